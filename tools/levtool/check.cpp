// levtool check: the editor's topology check on a level file, for scripts.
// Prints the first error found (exit code 1) or that everything is all
// right (exit code 0).

#include <cmath>
#include <cstdio>
#include <memory>

#include "commands.h"
#include "editor/topology.h"
#include "level/level.h"

namespace {

// Beyond this the small nudges of the check no longer move a vertex (the
// spacing of doubles there exceeds them), so such a level is refused first.
constexpr double FAR_COORDINATE = 1e7;

bool usable(double v) {
    return std::isfinite(v) && std::fabs(v) < FAR_COORDINATE;
}

// A vertex too far out for the check, if there is one.
bool find_far_vertex(const level& level, int* polygon, int* vertex) {
    for (int p = 0; p < MAX_POLYGONS; p++) {
        const auto* g = level.polygons[p];
        for (int i = 0; g && i < g->vertex_count; i++) {
            if (!usable(g->points[i].x) || !usable(g->points[i].y)) {
                *polygon = p;
                *vertex = i;
                return true;
            }
        }
    }
    return false;
}

void print_location(const topology_result& r) {
    switch (r.error) {
        case topology_error::crossing:
            std::printf("  edge %d of polygon %d crosses polygon %d at (%.6f, %.6f)\n", r.edge,
                        r.polygon, r.other_polygon, r.where.x, r.where.y);
            break;
        case topology_error::object_outside:
        case topology_error::start_in_ground:
            std::printf("  object %d at (%.6f, %.6f)\n", r.object, r.where.x, r.where.y);
            break;
        default:
            break;
    }
}

}  // namespace

int levtool_check(int argc, char** argv) {
    if (argc != 1) {
        return levtool_usage_error("check takes one level file");
    }
    if (!levtool_readable(argv[0])) {
        return 1;
    }
    std::unique_ptr<level> level(level::read_path(argv[0]));
    int far_polygon, far_vertex;
    if (find_far_vertex(*level, &far_polygon, &far_vertex)) {
        std::printf("%s: Error: vertex %d of polygon %d lies too far out (beyond %g units).\n",
                    argv[0], far_vertex, far_polygon, FAR_COORDINATE);
        return 1;
    }
    const topology_result result = find_topology_error(level.get());
    if (result.error == topology_error::none) {
        std::printf("%s: Everything seems to be all right.\n", argv[0]);
        return 0;
    }
    // The dialog's lines without its hints about the editor's view.
    const std::vector<std::string> lines = topology_error_lines(result);
    std::printf("%s: %s\n", argv[0], lines[0].c_str());
    if (result.error == topology_error::too_many_vertices) {
        std::printf("  %s\n", lines[1].c_str());
    }
    if (result.error == topology_error::start_in_ground) {
        std::printf("  %s\n", lines[1].c_str());
    }
    print_location(result);
    return 1;
}
