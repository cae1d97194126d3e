#include "grass.h"

#include <algorithm>
#include <cmath>

namespace {

// The grass line sits this far above the surface, so that the turf covers
// the top pixels of the ground.
constexpr double GRASS_LIFT = 0.04;
// How far below the lowest point of the line the strip is closed.
constexpr double GRASS_DEPTH = 0.8;
// Sampling distance for the air above and the ground below an edge.
constexpr double PROBE = 0.02;
// The grass pictures follow slopes up to about 37 degrees; steeper edges get
// none.
constexpr double STEEPEST = 0.8;
// The last grass picture may reach past the end of its line by up to its
// width; lines that end at a wall stop this much short of it.
constexpr double WALL_GAP = 1.1;

bool inside(const std::vector<point>& ring, point p) {
    bool in = false;
    const std::size_t n = ring.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const point& a = ring[i];
        const point& b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            in = !in;
        }
    }
    return in;
}

struct piece {
    point a, b;
    bool whole_start, whole_end;  // not cut at that end
};

// The part of edge a->b inside the request, if it is a grassy surface.
bool surface_piece(const level_source& level, const grass_request& g, point a, point b,
                   piece* out) {
    if (b.x <= a.x + 1e-9 || std::fabs(b.y - a.y) > STEEPEST * (b.x - a.x)) {
        return false;
    }
    const double x1 = std::max(a.x, g.x1), x2 = std::min(b.x, g.x2);
    if (x2 <= x1 + 1e-6) {
        return false;
    }
    auto at = [&](double x) { return point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    const point p = at(x1), q = at(x2);
    if (std::min(p.y, q.y) < g.y1 || std::max(p.y, q.y) > g.y2) {
        return false;
    }
    const point mid = at((x1 + x2) / 2);
    if (!in_air(level, {mid.x, mid.y + PROBE}) || in_air(level, {mid.x, mid.y - PROBE})) {
        return false;
    }
    *out = {p, q, x1 == a.x, x2 == b.x};
    return true;
}

// Shortens a line at its right end by WALL_GAP when the ground goes up
// steeply there (a wall the grass would otherwise grow into).
void keep_off_wall(const level_source& level, std::vector<point>& line) {
    const point end = line.back();
    if (in_air(level, {end.x + 0.3, end.y + 0.3}) || end.x - line.front().x < 2 * WALL_GAP) {
        return;
    }
    const double stop = end.x - WALL_GAP;
    while (line.size() > 2 && line[line.size() - 2].x >= stop) {
        line.pop_back();
    }
    point& b = line.back();
    const point& a = line[line.size() - 2];
    b = {stop, a.y + (b.y - a.y) * (stop - a.x) / (b.x - a.x)};
}

outline strip(std::vector<point> line, const level_source& level, int source_line) {
    keep_off_wall(level, line);
    outline o;
    o.grass = true;
    o.line = source_line;
    double low = line.front().y;
    for (const point& p : line) {
        low = std::min(low, p.y);
    }
    low -= GRASS_DEPTH;
    o.points.push_back({line.back().x, low});
    o.points.push_back({line.front().x, low});
    for (const point& p : line) {
        o.points.push_back({p.x, p.y + GRASS_LIFT});
    }
    return o;
}

// The grass strips along one walk round a polygon.
void add_strips(const level_source& level, const grass_request& request,
                const std::vector<point>& ring, std::vector<outline>& out) {
    const std::size_t n = ring.size();
    // Start after an edge that is no surface, so that runs are not split at
    // the polygon's first vertex.
    std::size_t first = 0;
    piece unused;
    while (first < n &&
           surface_piece(level, request, ring[first], ring[(first + 1) % n], &unused)) {
        first++;
    }
    std::vector<point> line;
    auto flush = [&]() {
        if (line.size() >= 2) {
            out.push_back(strip(line, level, request.line));
        }
        line.clear();
    };
    for (std::size_t k = 1; k <= n; k++) {
        const std::size_t e = (first + k) % n;
        piece p;
        if (!surface_piece(level, request, ring[e], ring[(e + 1) % n], &p)) {
            flush();
            continue;
        }
        if (line.empty() || !p.whole_start) {
            flush();
            line.push_back(p.a);
        }
        line.push_back(p.b);
        if (!p.whole_end) {
            flush();
        }
    }
    flush();
}

}  // namespace

bool in_air(const level_source& level, point p) {
    int count = 0;
    for (const outline& o : level.outlines) {
        if (!o.grass && inside(o.points, p)) {
            count++;
        }
    }
    return count % 2 == 1;
}

std::vector<outline> make_grass(const level_source& level, const grass_request& request) {
    std::vector<outline> out;
    for (const outline& o : level.outlines) {
        if (o.grass) {
            continue;
        }
        // A surface runs towards growing x along the polygon or against it,
        // depending on how the polygon winds: walk it both ways.
        std::vector<point> backwards(o.points.rbegin(), o.points.rend());
        for (const std::vector<point>* ring :
             {&o.points, static_cast<const std::vector<point>*>(&backwards)}) {
            add_strips(level, request, *ring, out);
        }
    }
    return out;
}
