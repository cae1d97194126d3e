// The editor's topology check of a level of 5000 vertices (the most a level
// may have) that passes it: every edge is compared with every edge.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/figures.h"
#include "editor/topology.h"
#include "level/level.h"
#include "level/level_object.h"
#include "level/polygon.h"

namespace {

// Ten nested rings of 500 vertices, slightly wavy, so that the extents of
// all polygons overlap and no early answer is possible.
std::unique_ptr<level> level_of_5000_vertices() {
    auto level = std::make_unique<::level>();
    delete level->polygons[0];
    level->polygons[0] = nullptr;
    constexpr int RINGS = 10;
    constexpr int VERTICES = MAX_LEVEL_VERTICES / RINGS;
    for (int ring = 0; ring < RINGS; ring++) {
        std::vector<vec2> v;
        const double radius = 10.0 + 8.0 * ring;
        for (int i = 0; i < VERTICES; i++) {
            const double a = i * 2 * 3.141592653589793 / VERTICES;
            const double r = radius + 0.5 * std::sin(a * 17);
            v.emplace_back(r * std::cos(a), r * std::sin(a));
        }
        level->polygons[ring] = new polygon(v.data(), VERTICES, 0);
    }
    // Start and exit in the air between the two outermost rings.
    for (level_object*& object : level->objects) {
        delete object;
        object = nullptr;
    }
    const double between = 10.0 + 8.0 * (RINGS - 1.5);
    level->objects[0] = new level_object(vec2(between, 0.0), OBJECT_START);
    level->objects[1] = new level_object(vec2(between, 1.0), OBJECT_EXIT);
    return level;
}

void topology_5000(benchmark::State& state) {
    auto level = level_of_5000_vertices();
    for (auto _ : state) {
        const topology_result r = find_topology_error(level.get());
        if (r.error != topology_error::none || r.vertex_count != MAX_LEVEL_VERTICES) {
            state.SkipWithError("the generated level does not pass the topology check");
            return;
        }
    }
}

}  // namespace

void add_topology_figures() {
    figure f;
    f.unit = figure_unit::milliseconds;
    f.target_max = 200.0;
    add_figure("topology_5000_vertices", f, topology_5000);
}
