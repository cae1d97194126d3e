/*
 * Measures a level's ground polygons in two independent ways. For curves, each outline vertex is
 * first reduced to its turn, its next edge and a gentle flag; runs of gentle vertices are then
 * gathered round the closed outline and kept if they pass the section thresholds. For the
 * silhouette, the ground's bounding box is sampled on a fixed grid, so two levels compare cell by
 * cell whatever their size or position.
 */
#include "level_shape.h"

#include <algorithm>
#include <cmath>

#include "level/level.h"

namespace {

constexpr double DEGREES_PER_RADIAN = 180.0 / 3.14159265358979323846;

// How far the outline turns at b, coming from a and going on to c (degrees,
// 0 when it goes straight on).
double turn_degrees(vec2 a, vec2 b, vec2 c) {
    const double ux = b.x - a.x, uy = b.y - a.y;
    const double vx = c.x - b.x, vy = c.y - b.y;
    // Cross and dot product give the signed angle; dropping the sign makes left and right bends
    // add up alike. Going (0,0), (1,0), (1,1) has cross 1 and dot 0, so 90 degrees.
    return std::fabs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy)) * DEGREES_PER_RADIAN;
}

double edge_length(vec2 a, vec2 b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

struct vertex_shape {
    bool gentle = false;  // short edges on both sides, no corner
    double turn = 0;      // degrees
    double next_edge = 0;
};

// The run may wrap past the last vertex, hence the modulo. Only edges inside the run count towards
// its length: 8 vertices give 7 edges, and at least 6 of the 8 must turn.
bool qualifies(const std::vector<vertex_shape>& shapes, int first, int count) {
    const int n = static_cast<int>(shapes.size());
    int turning = 0;
    double total = 0, length = 0;
    for (int k = 0; k < count; k++) {
        const vertex_shape& v = shapes[(first + k) % n];
        turning += v.turn >= CURVE_MIN_TURN_DEGREES;
        total += v.turn;
        if (k + 1 < count) {
            length += v.next_edge;
        }
    }
    return count >= CURVE_MIN_VERTICES && turning >= CURVE_TURNING_SHARE * count &&
           total >= CURVE_MIN_TOTAL_DEGREES && length >= CURVE_MIN_LENGTH;
}

}  // namespace

std::vector<int> curved_sections(const std::vector<vec2>& outline) {
    const int n = static_cast<int>(outline.size());
    std::vector<vertex_shape> shapes(n);
    for (int i = 0; i < n; i++) {
        const vec2 a = outline[(i + n - 1) % n], b = outline[i], c = outline[(i + 1) % n];
        shapes[i].turn = turn_degrees(a, b, c);
        shapes[i].next_edge = edge_length(b, c);
        shapes[i].gentle = shapes[i].turn <= CURVE_MAX_TURN_DEGREES &&
                           edge_length(a, b) <= CURVE_MAX_EDGE &&
                           shapes[i].next_edge <= CURVE_MAX_EDGE;
    }
    std::vector<int> sections;
    // The whole outline gentle: one section round it (a circle).
    if (std::all_of(shapes.begin(), shapes.end(), [](const vertex_shape& v) { return v.gentle; })) {
        if (qualifies(shapes, 0, n)) {
            sections.push_back(n);
        }
        return sections;
    }
    // Otherwise start after a vertex that is not gentle, so that no run is
    // cut in two where the outline closes.
    int start = 0;
    // Needs no bounds check: the all-gentle case has returned above, so some vertex stops it.
    while (shapes[start].gentle) {
        start++;
    }
    int run_first = -1, run_count = 0;
    // Ends on start itself, which is not gentle and so closes a run still open. With n = 10 and
    // start = 3 the order is 4 to 9, then 0 to 3.
    for (int k = 1; k <= n; k++) {
        const int i = (start + k) % n;
        if (shapes[i].gentle) {
            if (run_count == 0) {
                run_first = i;
            }
            run_count++;
            continue;
        }
        if (run_count > 0 && qualifies(shapes, run_first, run_count)) {
            sections.push_back(run_count);
        }
        run_count = 0;
    }
    return sections;
}

int curved_section_count(const level& level) {
    int count = 0;
    for (const polygon* p : level.polygons) {
        if (!p || p->grass) {
            continue;
        }
        const std::vector<vec2> outline(p->points, p->points + p->vertex_count);
        count += static_cast<int>(curved_sections(outline).size());
    }
    return count;
}

std::vector<bool> silhouette(const level& level) {
    double x1 = 1e18, y1 = 1e18, x2 = -1e18, y2 = -1e18;
    for (const polygon* p : level.polygons) {
        for (int i = 0; p && !p->grass && i < p->vertex_count; i++) {
            x1 = std::min(x1, p->points[i].x);
            x2 = std::max(x2, p->points[i].x);
            y1 = std::min(y1, p->points[i].y);
            y2 = std::max(y2, p->points[i].y);
        }
    }
    std::vector<bool> cells;
    for (int row = 0; row < SILHOUETTE_ROWS; row++) {
        for (int column = 0; column < SILHOUETTE_COLUMNS; column++) {
            // Cells go row by row from the lowest y. Over a ground 128 units wide each cell is 2
            // wide, and the first centre lies at x1 + 1.
            const vec2 centre(x1 + (x2 - x1) * (column + 0.5) / SILHOUETTE_COLUMNS,
                              y1 + (y2 - y1) * (row + 0.5) / SILHOUETTE_ROWS);
            cells.push_back(level.is_in_air(nullptr, &centre) != 0);
        }
    }
    return cells;
}

// Cells are paired by index, so both grids need the same layout; 512 differing cells of 2048 give
// 0.25.
double silhouette_difference(const std::vector<bool>& a, const std::vector<bool>& b) {
    int differ = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); i++) {
        differ += a[i] != b[i];
    }
    return a.empty() ? 0.0 : static_cast<double>(differ) / static_cast<double>(a.size());
}
