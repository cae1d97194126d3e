/*
 * Turns a level's polygons into a grid of free air cells, then floods that grid outward from a
 * target point to get path lengths. The grid is built in two passes: a parity count marks the air,
 * then cells too near an edge are cleared. A distance map fills its table once, in its
 * constructor, and lookups afterwards only read it. It keeps a pointer to the grid, not a copy, so
 * the grid must outlive every map made from it.
 */
#include "distance_map.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "level/level.h"
#include "level/polygon.h"

namespace {

// Free cells keep this far from every line.
constexpr double CLEARANCE = 0.25;
// Margin around the outermost vertices, so that cells beside them still lie inside the grid.
constexpr double BORDER = 2.0;

struct edge {
    vec2 a, b;
};

std::vector<edge> ground_edges(const level& level) {
    std::vector<edge> edges;
    for (const polygon* g : level.polygons) {
        if (!g || g->grass) {
            continue;
        }
        for (int i = 0; i < g->vertex_count; i++) {
            const vec2& p = g->points[i];
            // The modulo joins the last vertex back to the first, closing the outline.
            const vec2& q = g->points[(i + 1) % g->vertex_count];
            // Level y grows downwards, so it is negated for the y-up grid.
            edges.push_back({vec2(p.x, -p.y), vec2(q.x, -q.y)});
        }
    }
    return edges;
}

double segment_distance(vec2 p, const edge& e) {
    const double dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
    const double l2 = dx * dx + dy * dy;
    // Where p projects onto the edge, 0 at a and 1 at b. An edge of no length gives 0, which
    // avoids the division and measures to a. From (0,0) to (4,0) with p at (5,1), t is 1.25,
    // clamped to 1, so the distance is to b: about 1.41.
    double t = l2 > 0 ? ((p.x - e.a.x) * dx + (p.y - e.a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = e.a.x + t * dx - p.x, ey = e.a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

air_grid::air_grid(const level& level) {
    const std::vector<edge> edges = ground_edges(level);
    double x1 = 1e18, y1 = 1e18, x2 = -1e18, y2 = -1e18;
    for (const edge& e : edges) {
        x1 = std::min({x1, e.a.x, e.b.x});
        x2 = std::max({x2, e.a.x, e.b.x});
        y1 = std::min({y1, e.a.y, e.b.y});
        y2 = std::max({y2, e.a.y, e.b.y});
    }
    origin_ = vec2(x1 - BORDER, y1 - BORDER);
    width_ = static_cast<int>((x2 - x1 + 2 * BORDER) / cell_) + 1;
    height_ = static_cast<int>((y2 - y1 + 2 * BORDER) / cell_) + 1;
    free_.assign(static_cast<std::size_t>(width_) * height_, 0);

    // In the air: an odd number of crossings to the left along the row.
    std::vector<double> crossings;
    for (int y = 0; y < height_; y++) {
        const double cy = origin_.y + (y + 0.5) * cell_;
        crossings.clear();
        for (const edge& e : edges) {
            // Counting only one end as above makes a line passing through a shared vertex cross
            // once, and skips level edges, which would divide by zero below.
            if ((e.a.y > cy) != (e.b.y > cy)) {
                crossings.push_back(e.a.x + (cy - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (int x = 0; x < width_; x++) {
            const double cx = origin_.x + (x + 0.5) * cell_;
            // With crossings at 2, 5, 7 and 9, a centre at 3 has one to its left and is air; at 6
            // it has two and is not.
            const auto left = std::lower_bound(crossings.begin(), crossings.end(), cx);
            free_[y * width_ + x] = (left - crossings.begin()) % 2;
        }
    }
    // Clear of the lines.
    const int reach = static_cast<int>(std::ceil(CLEARANCE / cell_)) + 1;
    // Must follow the fill, since it only clears cells. Reach is 2 cells here, so just the edge's
    // widened bounding box is tested.
    for (const edge& e : edges) {
        int ax, ay, bx, by;
        cell_of(vec2(std::min(e.a.x, e.b.x), std::min(e.a.y, e.b.y)), &ax, &ay);
        cell_of(vec2(std::max(e.a.x, e.b.x), std::max(e.a.y, e.b.y)), &bx, &by);
        for (int y = std::max(0, ay - reach); y <= std::min(height_ - 1, by + reach); y++) {
            for (int x = std::max(0, ax - reach); x <= std::min(width_ - 1, bx + reach); x++) {
                const vec2 c(origin_.x + (x + 0.5) * cell_, origin_.y + (y + 0.5) * cell_);
                if (segment_distance(c, e) < CLEARANCE) {
                    free_[y * width_ + x] = 0;
                }
            }
        }
    }
}

void air_grid::cell_of(vec2 p, int* x, int* y) const {
    *x = std::clamp(static_cast<int>(std::floor((p.x - origin_.x) / cell_)), 0, width_ - 1);
    *y = std::clamp(static_cast<int>(std::floor((p.y - origin_.y) / cell_)), 0, height_ - 1);
}

distance_map::distance_map(const air_grid& grid, vec2 target) : grid_(&grid) {
    const int w = grid.width(), h = grid.height();
    distance_.assign(static_cast<std::size_t>(w) * h, static_cast<float>(UNREACHABLE));
    using item = std::pair<float, int>;
    // Ordered smallest first, as Dijkstra's algorithm needs.
    std::priority_queue<item, std::vector<item>, std::greater<item>> open;
    // The target's own neighbourhood counts as reached even where it is
    // close to a line (objects may sit near the ground).
    int tx, ty;
    grid.cell_of(target, &tx, &ty);
    for (int y = std::max(0, ty - 2); y <= std::min(h - 1, ty + 2); y++) {
        for (int x = std::max(0, tx - 2); x <= std::min(w - 1, tx + 2); x++) {
            distance_[y * w + x] = 0;
            open.push({0.0f, y * w + x});
        }
    }
    const int dx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    const int dy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    const float step[8] = {1, 1, 1, 1, 1.41421f, 1.41421f, 1.41421f, 1.41421f};
    while (!open.empty()) {
        const auto [d, i] = open.top();
        open.pop();
        // An outdated entry: the cell was reached by a shorter way after this was queued.
        if (d > distance_[i]) {
            continue;
        }
        const int x = i % w, y = i / w;
        for (int k = 0; k < 8; k++) {
            const int nx = x + dx[k], ny = y + dy[k];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || !grid.free(nx, ny)) {
                continue;
            }
            // Steps count in cells, and 0.25 is the cell size, so a diagonal costs about 0.354.
            const float nd = d + step[k] * 0.25f;
            if (nd < distance_[ny * w + nx]) {
                distance_[ny * w + nx] = nd;
                open.push({nd, ny * w + nx});
            }
        }
    }
}

double distance_map::at(vec2 p) const {
    int cx, cy;
    grid_->cell_of(p, &cx, &cy);
    const int w = grid_->width(), h = grid_->height();
    double best = UNREACHABLE;
    // Widens the square only until a reached cell turns up, at most 3 cells out, charging 0.25 per
    // ring: a neighbour at 4.0 gives 4.25. If none is found, the result stays exactly UNREACHABLE.
    for (int r = 0; r <= 3 && best >= UNREACHABLE; r++) {
        for (int y = std::max(0, cy - r); y <= std::min(h - 1, cy + r); y++) {
            for (int x = std::max(0, cx - r); x <= std::min(w - 1, cx + r); x++) {
                best = std::min(best, static_cast<double>(distance_[y * w + x]) + r * 0.25);
            }
        }
    }
    return best;
}
