// The level operations only the editor uses: picking, vertex editing, and
// the crossing search and point separation of the topology check.

#include <cmath>
#include <cstring>

#include "base/fatal.h"
#include "base/geometry.h"
#include "base/random.h"
#include "level/level.h"

namespace {

constexpr int CAPACITY_STEP = 10;
constexpr double FAR_START = 1e11;

// Vertices closer than this in both x and y count as one place.
constexpr double CLOSE_POINTS = 2e-7;

double edge_min(double a, double b) {
    return a < b ? a : b;
}
double edge_max(double a, double b) {
    return a > b ? a : b;
}

}  // namespace

// --- gyuru ---

gyuru::gyuru() {
    const vekt2 box[4] = {{-24, -8}, {24, -8}, {24, 2}, {-24, 2}};
    capacity = CAPACITY_STEP;
    pontszam = 4;
    points = new vekt2[capacity];
    for (int i = 0; i < pontszam; i++) {
        points[i] = box[i];
    }
    grass = 0;
}

void gyuru::ujkoord(int k, vekt2 point) {
    if (k < 0 || k >= pontszam) {
        hiba("gyuru::ujkoord-ban k < 0 || k >= pontszam!");
    }
    points[k] = point;
}

void gyuru::grow() {
    vekt2* grown = new vekt2[capacity + CAPACITY_STEP];
    for (int i = 0; i < pontszam; i++) {
        grown[i] = points[i];
    }
    delete[] points;
    points = grown;
    capacity += CAPACITY_STEP;
}

int gyuru::beszur(int k) {
    if (pontszam + 1 > MAXPONT) {
        return 0;
    }
    if (k < 0 || k >= pontszam) {
        hiba("gyuru::beszur-ban k >= pontszam!");
    }
    if (pontszam >= capacity) {
        grow();  // a polygon made without spare slots
    }
    for (int i = pontszam; i > k + 1; i--) {
        points[i] = points[i - 1];
    }
    points[k + 1] = points[k];
    pontszam++;
    if (pontszam >= capacity) {
        grow();
    }
    return 1;
}

void gyuru::torol(int k) {
    if (k < 0 || k >= pontszam) {
        hiba("gyuru::torol-ben k < 0 || k >= pontszam!");
    }
    if (pontszam < 4) {
        return;
    }
    for (int i = k; i + 1 < pontszam; i++) {
        points[i] = points[i + 1];
    }
    pontszam--;
}

double gyuru::closest_vertex(vekt2 point, int* index) const {
    double best = 1e15;
    int best_index = 0;
    for (int i = 0; i < pontszam; i++) {
        const double d = length_squared(points[i] - point);
        if (d < best) {
            best = d;
            best_index = i;
        }
    }
    *index = best_index;
    return std::sqrt(best);
}

int gyuru::first_crossing(vekt2 r, vekt2 v, int k, vekt2* hit) const {
    if (grass) {
        hiba("0i9p9");
    }
    const int n = pontszam;
    const vekt2 end = r + v;
    const double xmin = edge_min(r.x, end.x);
    const double xmax = edge_max(r.x, end.x);
    const double ymin = edge_min(r.y, end.y);
    const double ymax = edge_max(r.y, end.y);
    int skip_before = -1, skip_after = -1;
    if (k >= 0) {
        skip_before = k > 0 ? k - 1 : n - 1;
        skip_after = k + 1 < n ? k + 1 : 0;
    }
    for (int h = 0; h < n; h++) {
        const vekt2& from = points[h];
        const vekt2& to = points[h + 1 < n ? h + 1 : 0];
        // Edges whose extent misses the segment's cannot cross it.
        if ((from.x < xmin && to.x < xmin) || (from.x > xmax && to.x > xmax) ||
            (from.y < ymin && to.y < ymin) || (from.y > ymax && to.y > ymax)) {
            continue;
        }
        if (k >= 0 && (h == k || h == skip_before || h == skip_after)) {
            continue;
        }
        const vekt2 edge = to - from;
        if (segments_cross(r, v, from, edge)) {
            vekt2 d = v;
            vekt2 e = edge;
            *hit = line_intersection(r, d, from, e);
            return 1;
        }
    }
    return 0;
}

void gyuru::separate_close_points() {
    for (int i = 0; i < pontszam; i++) {
        const vekt2& next = points[i + 1 < pontszam ? i + 1 : 0];
        if (std::fabs(points[i].x - next.x) < CLOSE_POINTS &&
            std::fabs(points[i].y - next.y) < CLOSE_POINTS) {
            points[i].x += 0.0002 + random_int(1000) * 0.0002 / 1200;
            points[i].y += 0.0002 + random_int(1000) * 0.0002 / 1200;
        }
    }
}

void gyuru::extend_box(double* xmin, double* ymin, double* xmax, double* ymax) const {
    for (int i = 0; i < pontszam; i++) {
        const vekt2& p = points[i];
        if (p.x < *xmin) {
            *xmin = p.x;
        }
        if (p.x > *xmax) {
            *xmax = p.x;
        }
        if (p.y < *ymin) {
            *ymin = p.y;
        }
        if (p.y > *ymax) {
            *ymax = p.y;
        }
    }
}

// --- topol ---

void topol::boundingbox(int flag, double* xmin, double* ymin, double* xmax, double* ymax) const {
    *xmin = FAR_START;
    *ymin = FAR_START;
    *xmax = -FAR_START;
    *ymax = -FAR_START;
    for (const gyuru* polygon : polygons) {
        if (polygon) {
            polygon->extend_box(xmin, ymin, xmax, ymax);
        }
    }
    if (!flag) {
        return;
    }
    auto widen = [&](const vekt2& p) {
        *xmin = edge_min(*xmin, p.x);
        *xmax = edge_max(*xmax, p.x);
        *ymin = edge_min(*ymin, p.y);
        *ymax = edge_max(*ymax, p.y);
    };
    for (const kerek* object : kerektomb) {
        if (object) {
            widen(object->pos);
        }
    }
    for (const sprite* picture : sprites) {
        if (picture) {
            widen(picture->pos);
        }
    }
}

gyuru* topol::nearest_vertex(vekt2 point, int* index, double* distance, const gyuru* excluded,
                             const pick_filter& filter) {
    *distance = 1e9;
    double best = 1e6;
    gyuru* found = nullptr;
    int found_index = 0;
    for (gyuru* polygon : polygons) {
        if (!polygon || polygon == excluded) {
            continue;
        }
        if (polygon->grass ? !filter.grass : !filter.polygons) {
            continue;
        }
        int i;
        const double d = polygon->closest_vertex(point, &i);
        if (d < best) {
            best = d;
            found = polygon;
            found_index = i;
        }
    }
    if (!found || best > filter.radius) {
        return nullptr;
    }
    *index = found_index;
    *distance = best;
    return found;
}

kerek* topol::nearest_object(vekt2 point, double* distance, const pick_filter& filter) {
    *distance = 1e9;
    double best = 1e6;
    kerek* found = nullptr;
    for (kerek* object : kerektomb) {
        if (!object) {
            continue;
        }
        const double d = length(object->pos - point);
        if (d < best) {
            best = d;
            found = object;
        }
    }
    if (!found || best > filter.radius) {
        return nullptr;
    }
    *distance = best;
    return found;
}

sprite* topol::nearest_picture(vekt2 point, double* distance, const pick_filter& filter) {
    *distance = 1e9;
    if (!filter.pictures) {
        return nullptr;
    }
    double best = 1e6;
    sprite* found = nullptr;
    for (sprite* picture : sprites) {
        if (!picture) {
            continue;
        }
        const double d = length(picture->pos - point);
        if (d < best) {
            best = d;
            found = picture;
        }
    }
    if (!found || best > filter.radius) {
        return nullptr;
    }
    *distance = best;
    return found;
}
