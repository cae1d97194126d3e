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

// --- polygon ---

polygon::polygon() {
    const vec2 box[4] = {{-24, -8}, {24, -8}, {24, 2}, {-24, 2}};
    capacity = CAPACITY_STEP;
    vertex_count = 4;
    // Room for 10 vertices with 4 in use, so the first insertions need no new array.
    points = new vec2[capacity];
    for (int i = 0; i < vertex_count; i++) {
        points[i] = box[i];
    }
    grass = 0;
}

void polygon::set_vertex(int k, vec2 point) {
    if (k < 0 || k >= vertex_count) {
        internal_error("gyuru::ujkoord-ban k < 0 || k >= pontszam!");
    }
    points[k] = point;
}

// Only the vertices in use are copied; spare slots hold nothing of value. The array moves, so
// pointers and references into points are invalid afterwards.
void polygon::grow() {
    vec2* grown = new vec2[capacity + CAPACITY_STEP];
    for (int i = 0; i < vertex_count; i++) {
        grown[i] = points[i];
    }
    delete[] points;
    points = grown;
    capacity += CAPACITY_STEP;
}

int polygon::duplicate_vertex(int k) {
    // A full polygon is an expected case and returns 0 unchanged, whereas a bad index is a program
    // error.
    if (vertex_count + 1 > MAX_VERTICES) {
        return 0;
    }
    if (k < 0 || k >= vertex_count) {
        internal_error("gyuru::beszur-ban k >= pontszam!");
    }
    if (vertex_count >= capacity) {
        grow();  // a polygon made without spare slots
    }
    // Runs from the end down so that no vertex is overwritten before it has moved. With A B C and
    // k = 1, C moves to slot 3, B to slot 2, giving A B B C.
    for (int i = vertex_count; i > k + 1; i--) {
        points[i] = points[i - 1];
    }
    points[k + 1] = points[k];
    vertex_count++;
    // Keeps at least one spare slot after each insertion: on reaching 10 of 10 the capacity
    // becomes 20.
    if (vertex_count >= capacity) {
        grow();
    }
    return 1;
}

void polygon::delete_vertex(int k) {
    if (k < 0 || k >= vertex_count) {
        internal_error("gyuru::torol-ben k < 0 || k >= pontszam!");
    }
    // A triangle is left as it is, without notice to the caller, so a polygon never drops below
    // three vertices here.
    if (vertex_count < 4) {
        return;
    }
    for (int i = k; i + 1 < vertex_count; i++) {
        points[i] = points[i + 1];
    }
    vertex_count--;
}

// Compares squared distances and takes one root at the end. On a tie the lower index wins.
double polygon::closest_vertex(vec2 point, int* index) const {
    double best = 1e15;
    int best_index = 0;
    for (int i = 0; i < vertex_count; i++) {
        const double d = length_squared(points[i] - point);
        if (d < best) {
            best = d;
            best_index = i;
        }
    }
    *index = best_index;
    return std::sqrt(best);
}

// Tests the segment from r to r + v against the edges in index order and stops at the first that
// crosses, which need not be the one nearest r. hit is written only when 1 is returned. Grass
// polygons must be filtered out by the caller.
int polygon::first_crossing(vec2 r, vec2 v, int k, vec2* hit) const {
    if (grass) {
        internal_error("0i9p9");
    }
    const int n = vertex_count;
    const vec2 end = r + v;
    const double xmin = edge_min(r.x, end.x);
    const double xmax = edge_max(r.x, end.x);
    const double ymin = edge_min(r.y, end.y);
    const double ymax = edge_max(r.y, end.y);
    // When k is given, edge k and its two neighbours are skipped, because edges that share a
    // vertex would meet there. The indices wrap: with n = 4 and k = 0, edges 3, 0 and 1 are left
    // out. A negative k skips none.
    int skip_before = -1, skip_after = -1;
    if (k >= 0) {
        skip_before = k > 0 ? k - 1 : n - 1;
        skip_after = k + 1 < n ? k + 1 : 0;
    }
    for (int h = 0; h < n; h++) {
        const vec2& from = points[h];
        // The last edge closes the polygon by running back to vertex 0.
        const vec2& to = points[h + 1 < n ? h + 1 : 0];
        // Edges whose extent misses the segment's cannot cross it.
        if ((from.x < xmin && to.x < xmin) || (from.x > xmax && to.x > xmax) ||
            (from.y < ymin && to.y < ymin) || (from.y > ymax && to.y > ymax)) {
            continue;
        }
        if (k >= 0 && (h == k || h == skip_before || h == skip_after)) {
            continue;
        }
        const vec2 edge = to - from;
        if (segments_cross(r, v, from, edge)) {
            vec2 d = v;
            vec2 e = edge;
            *hit = line_intersection(r, d, from, e);
            return 1;
        }
    }
    return 0;
}

void polygon::separate_close_points() {
    for (int i = 0; i < vertex_count; i++) {
        const vec2& next = points[i + 1 < vertex_count ? i + 1 : 0];
        if (std::fabs(points[i].x - next.x) < CLOSE_POINTS &&
            std::fabs(points[i].y - next.y) < CLOSE_POINTS) {
            // Only the first vertex of a close pair moves. A draw of 600 shifts it by 0.0002 +
            // 0.0001 = 0.0003, far above CLOSE_POINTS.
            points[i].x += 0.0002 + random_int(1000) * 0.0002 / 1200;
            points[i].y += 0.0002 + random_int(1000) * 0.0002 / 1200;
        }
    }
}

// Only widens the bounds it is given, so the caller must set starting values. The four tests are
// separate because the first vertex may have to set both a minimum and a maximum.
void polygon::extend_box(double* xmin, double* ymin, double* xmax, double* ymax) const {
    for (int i = 0; i < vertex_count; i++) {
        const vec2& p = points[i];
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

// --- level ---

void level::bounding_box(int flag, double* xmin, double* ymin, double* xmax, double* ymax) const {
    *xmin = FAR_START;
    *ymin = FAR_START;
    *xmax = -FAR_START;
    *ymax = -FAR_START;
    // Without any polygons, and with flag 0, the result stays inverted, with minimum above
    // maximum.
    for (const polygon* polygon : polygons) {
        if (polygon) {
            polygon->extend_box(xmin, ymin, xmax, ymax);
        }
    }
    if (!flag) {
        return;
    }
    auto widen = [&](const vec2& p) {
        *xmin = edge_min(*xmin, p.x);
        *xmax = edge_max(*xmax, p.x);
        *ymin = edge_min(*ymin, p.y);
        *ymax = edge_max(*ymax, p.y);
    };
    // Uses y as currently held, so flipped objects widen the box at their negated position.
    for (const level_object* object : objects) {
        if (object) {
            widen(object->pos);
        }
    }
    for (const level_picture* picture : pictures) {
        if (picture) {
            widen(picture->pos);
        }
    }
}

// Asks each eligible polygon for its closest vertex and keeps the best. When nothing qualifies,
// distance is 1e9 and index is left untouched, so test the returned pointer before using index.
polygon* level::nearest_vertex(vec2 point, int* index, double* distance, const polygon* excluded,
                               const pick_filter& filter) {
    *distance = 1e9;
    // Also an upper limit: nothing at 1e6 or beyond is found, however large the radius.
    double best = 1e6;
    polygon* found = nullptr;
    int found_index = 0;
    for (polygon* polygon : polygons) {
        if (!polygon || polygon == excluded) {
            continue;
        }
        // A grass polygon answers to the grass switch and any other to the polygons switch, so the
        // two kinds can be hidden separately.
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
    // A vertex exactly at the radius still counts as picked.
    if (!found || best > filter.radius) {
        return nullptr;
    }
    *index = found_index;
    *distance = best;
    return found;
}

// The filter has no switch for objects, so only its radius matters here. Of equally near objects,
// the one in the lower slot wins.
level_object* level::nearest_object(vec2 point, double* distance, const pick_filter& filter) {
    *distance = 1e9;
    double best = 1e6;
    level_object* found = nullptr;
    for (level_object* object : objects) {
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

level_picture* level::nearest_picture(vec2 point, double* distance, const pick_filter& filter) {
    *distance = 1e9;
    // Comes after distance is set, so hidden pictures report 1e9 just as an empty search does.
    if (!filter.pictures) {
        return nullptr;
    }
    double best = 1e6;
    level_picture* found = nullptr;
    for (level_picture* picture : pictures) {
        if (!picture) {
            continue;
        }
        // Measured to pos, a corner of the picture, so a click in the middle of a large picture
        // can be out of reach.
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
