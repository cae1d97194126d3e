// The level operations only the editor uses: picking, line-art drawing,
// vertex editing, and the crossing search and point separation of the
// topology check.

#include <cmath>
#include <cstring>

#include "editor/dialog.h"
#include "editor/view.h"
#include "frame/fatal.h"
#include "frame/random.h"
#include "level/topol.h"
#include "sim/geometry.h"

namespace {

constexpr double PI = 3.141592;
constexpr int CAPACITY_STEP = 10;
// Start value for the bounding box, far outside any level coordinate, so that the first point
// replaces it.
constexpr double FAR_START = 1e11;

// Vertices closer than this in both x and y count as one place.
constexpr double CLOSE_POINTS = 2e-7;

// A chain of strokes for one letter of an object symbol, as offsets from
// the centre inside x -0.15..0.15, y -0.3..0.3 (y down). Strokes that meet
// another at their end leave out the end, so no pixel is toggled twice.
struct stroke_chain {
    // Number of points used, not of lines: a chain of 4 points draws 3 lines.
    int count;
    vekt2 points[12];
};

const stroke_chain LETTER_E[] = {
    {4, {{0.15, -0.3}, {-0.15, -0.3}, {-0.15, 0.3}, {0.15, 0.3}}},
    {2, {{0.1, 0.0}, {-0.15, 0.0}}},
};
const stroke_chain LETTER_F[] = {
    {3, {{0.15, -0.3}, {-0.15, -0.3}, {-0.15, 0.3}}},
    {2, {{0.1, 0.0}, {-0.15, 0.0}}},
};
// The lower leg ends on the upper arm. The arm runs from (0.15, -0.3) to (-0.15, 0.05), so at x =
// -0.05 its y is 0.05 - 0.35 / 3 = -0.0667. Moving the arm means working out this point again.
const stroke_chain LETTER_K[] = {
    {2, {{-0.15, -0.3}, {-0.15, 0.3}}},
    {2, {{0.15, -0.3}, {-0.15, 0.05}}},
    {2, {{0.15, 0.3}, {-0.05, -0.0667}}},
};
const stroke_chain LETTER_S[] = {
    {12,
     {{0.15, -0.25},
      {0.1, -0.3},
      {-0.1, -0.3},
      {-0.15, -0.25},
      {-0.15, -0.05},
      {-0.1, 0.0},
      {0.1, 0.0},
      {0.15, 0.05},
      {0.15, 0.25},
      {0.1, 0.3},
      {-0.1, 0.3},
      {-0.15, 0.25}}},
};

// N comes from the array itself, so a letter can gain or lose chains without a change here.
template <int N>
void draw_letter(const vekt2& centre, const stroke_chain (&letter)[N]) {
    for (const stroke_chain& chain : letter) {
        for (int i = 0; i + 1 < chain.count; i++) {
            vonal(centre + chain.points[i], centre + chain.points[i + 1], 0);
        }
    }
}

double edge_min(double a, double b) {
    return a < b ? a : b;
}
double edge_max(double a, double b) {
    return a > b ? a : b;
}

}  // namespace

// --- gyuru ---

gyuru::gyuru() {
    // A new polygon starts as a box 48 wide and 10 high, and the user shapes it from there.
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

// Moves the vertices to an array with CAPACITY_STEP more slots. Pointers and references into
// points are invalid afterwards.
void gyuru::grow() {
    vekt2* grown = new vekt2[capacity + CAPACITY_STEP];
    for (int i = 0; i < pontszam; i++) {
        grown[i] = points[i];
    }
    delete[] points;
    points = grown;
    capacity += CAPACITY_STEP;
}

// Doubles vertex k: the copy lands at k + 1, and the two coincide until one of them is moved, for
// example with ujkoord. Returns 0, with a message to the user, when the polygon is full, and 1
// otherwise.
int gyuru::beszur(int k) {
    if (pontszam + 1 > MAXPONT) {
        dialog("You cannot add more points to this GYURU!");
        return 0;
    }
    if (k < 0 || k >= pontszam) {
        hiba("gyuru::beszur-ban k >= pontszam!");
    }
    if (pontszam >= capacity) {
        grow();  // a polygon made without spare slots
    }
    // Runs from the end down so that no vertex is overwritten before it is copied. With 5 vertices
    // and k = 1, slots 4, 3 and 2 move to 5, 4 and 3, and slot 2 then takes the copy. For the last
    // vertex nothing moves.
    for (int i = pontszam; i > k + 1; i--) {
        points[i] = points[i - 1];
    }
    points[k + 1] = points[k];
    pontszam++;
    // Keeps at least one slot spare after each insertion: reaching 10 vertices with a capacity of
    // 10 grows the array to 20.
    if (pontszam >= capacity) {
        grow();
    }
    return 1;
}

void gyuru::torol(int k) {
    if (k < 0 || k >= pontszam) {
        hiba("gyuru::torol-ben k < 0 || k >= pontszam!");
    }
    // A polygon needs three vertices, so deleting from a triangle silently does nothing.
    if (pontszam < 4) {
        return;
    }
    for (int i = k; i + 1 < pontszam; i++) {
        points[i] = points[i + 1];
    }
    pontszam--;
}

// Draws one of the two edges at vertex k: the one to the next vertex if forward is set, else the
// one from the previous vertex. Both wrap around the end of the list. An edge is passed to vonal
// in the same direction whichever of its ends is asked for.
void gyuru::kirajz(int k, int forward, int dotted) {
    if (k < 0 || k >= pontszam) {
        hiba("gyuru::kirajz-ban k < 0 || k >= pontszam!");
    }
    if (forward) {
        vonal(points[k], points[k + 1 < pontszam ? k + 1 : 0], dotted);
    } else {
        vonal(points[k > 0 ? k - 1 : pontszam - 1], points[k], dotted);
    }
}

void gyuru::osszrajz() {
    if (pontszam < 3 || pontszam > MAXPONT) {
        hiba("gyuru::osszrajz-ban pontszam < 3 || pontszam > MAXPONT!");
    }
    // Going forward from each vertex covers every edge exactly once, the closing one included.
    for (int k = 0; k < pontszam; k++) {
        kirajz(k, 1, 0);
    }
}

double gyuru::closest_vertex(vekt2 point, int* index) const {
    // Compares squared distances and takes the root once at the end. With no vertices the result
    // is about 3.2e7, beyond the 1e6 limit in nearest_vertex, so such a polygon is not picked.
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

// Tests the segment from r to r + v against the edges and stores the intersection point in hit. It
// stops at the first crossing in vertex order, which need not be the one nearest to r. hit is left
// alone when 0 is returned. Grass polygons must not be passed here.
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
    // k >= 0 means that the segment is edge k of this same polygon. That edge and its two
    // neighbours, which share an end point with it, are left out, since they would always touch.
    // With 4 vertices and k = 0, edges 3, 0 and 1 are skipped. A negative k tests all edges.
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

// Moves a vertex that practically coincides with its successor, the last one being compared with
// the first.
void gyuru::separate_close_points() {
    for (int i = 0; i < pontszam; i++) {
        const vekt2& next = points[i + 1 < pontszam ? i + 1 : 0];
        if (std::fabs(points[i].x - next.x) < CLOSE_POINTS &&
            std::fabs(points[i].y - next.y) < CLOSE_POINTS) {
            // The fixed part of the shift, 0.0002, is a thousand times CLOSE_POINTS; the random
            // part varies the shift from vertex to vertex.
            points[i].x += 0.0002 + random_int(1000) * 0.0002 / 1200;
            points[i].y += 0.0002 + random_int(1000) * 0.0002 / 1200;
        }
    }
}

// Only ever widens the box, so the caller must set start values first and can run several polygons
// through the same four numbers.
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

// --- kerek ---

void kerek::draw() const {
    constexpr int SIDES = 16;
    constexpr double RADIUS = 0.4;
    for (int j = 0; j < SIDES; j++) {
        // Each side spans an eighth of PI, and the angle is measured from the y axis: side 0
        // starts at (0, 0.4) from the centre, side 4 at about (0.4, 0).
        const double a1 = j * 2 * PI / SIDES;
        const double a2 = (j + 1) * 2 * PI / SIDES;
        vonal(pos + vekt2(RADIUS * std::sin(a1), RADIUS * std::cos(a1)),
              pos + vekt2(RADIUS * std::sin(a2), RADIUS * std::cos(a2)), 0);
    }
    constexpr double CROSS = 0.02;
    vonal(pos + vekt2(-CROSS, -CROSS), pos + vekt2(CROSS, CROSS), 0);
    vonal(pos + vekt2(CROSS, -CROSS), pos + vekt2(-CROSS, CROSS), 0);
    switch (type) {
        case KEREK_EXIT:
            draw_letter(pos, LETTER_E);
            break;
        case KEREK_FOOD:
            draw_letter(pos, LETTER_F);
            break;
        case KEREK_KILLER:
            draw_letter(pos, LETTER_K);
            break;
        case KEREK_START:
            draw_letter(pos, LETTER_S);
            break;
        default:
            hiba("iugiffiif");
    }
}

// --- topol ---

void topol::boundingbox(int flag, double* xmin, double* ymin, double* xmax, double* ymax) const {
    *xmin = FAR_START;
    *ymin = FAR_START;
    *xmax = -FAR_START;
    *ymax = -FAR_START;
    // Empty slots in the array are null. If nothing at all is found, the box stays inverted, with
    // xmin greater than xmax.
    for (const gyuru* polygon : polygons) {
        if (polygon) {
            polygon->extend_box(xmin, ymin, xmax, ymax);
        }
    }
    // Without the flag only polygons, grass included, count; with it, the positions of objects and
    // pictures widen the box too. Only their pos is used, not their extent.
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

// Finds the polygon vertex closest to the point, within neardist. If there is none it returns null
// with distance at 1e9 and index unchanged, so index may be read only after a hit.
gyuru* topol::nearest_vertex(vekt2 point, int* index, double* distance, const gyuru* excluded) {
    *distance = 1e9;
    double best = 1e6;
    gyuru* found = nullptr;
    int found_index = 0;
    for (gyuru* polygon : polygons) {
        if (!polygon || polygon == excluded) {
            continue;
        }
        // What is hidden in the view cannot be picked; grass and ordinary polygons have separate
        // switches.
        if (polygon->grass ? !view_grass : !view_polygons) {
            continue;
        }
        int i;
        const double d = polygon->closest_vertex(point, &i);
        // Strictly less, so of two equally near vertices the one in the earlier polygon wins.
        if (d < best) {
            best = d;
            found = polygon;
            found_index = i;
        }
    }
    if (!found || best > neardist()) {
        return nullptr;
    }
    *index = found_index;
    *distance = best;
    return found;
}

// Works like nearest_vertex for objects, measured to their centre. No view switch applies, as
// draw_all shows objects regardless.
kerek* topol::nearest_object(vekt2 point, double* distance) {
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
    if (!found || best > neardist()) {
        return nullptr;
    }
    *distance = best;
    return found;
}

// Measures to the picture's pos, not to its nearest edge or pixel. Hidden pictures give null with
// distance at 1e9.
sprite* topol::nearest_picture(vekt2 point, double* distance) {
    *distance = 1e9;
    if (!view_pictures) {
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
    if (!found || best > neardist()) {
        return nullptr;
    }
    *distance = best;
    return found;
}

// Uses the same view switches as the nearest_ functions, so what can be picked matches what is
// drawn. A new switch has to be added in both places.
void topol::draw_all() {
    for (gyuru* polygon : polygons) {
        if (polygon && (polygon->grass ? view_grass : view_polygons)) {
            polygon->osszrajz();
        }
    }
    for (const kerek* object : kerektomb) {
        if (object) {
            object->draw();
        }
    }
    if (view_pictures) {
        for (const sprite* picture : sprites) {
            if (picture) {
                picture->draw();
            }
        }
    }
}
