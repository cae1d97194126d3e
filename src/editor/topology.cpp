/*
 * Looks for the first error that makes a level invalid: too many vertices, crossing ground edges,
 * an object beyond the borders, or a start object inside ground. find_topology_error first adjusts
 * the polygons, then runs the checks in that order and stops at the first hit, so the result
 * describes one error and where it is. topology_error_lines turns the result into text without
 * showing it. check_topology runs both for the editor and moves the view to the place of the
 * error. Grass polygons count towards the vertex limit but are left out of the crossing search.
 */
#include "editor/topology.h"

#include <cstdio>

#include "editor/session.h"
#include "editor/view.h"
#include "gui/dialog.h"
#include "level/level.h"

namespace {

// View widths that show an error: a crossing at the closest zoom (set_view
// raises the width to its minimum), an object with its surroundings.
constexpr double CROSSING_VIEW_WIDTH = 1e-7;
constexpr double OBJECT_VIEW_WIDTH = 1.5;

struct box {
    double xmin, ymin, xmax, ymax;
};

box polygon_box(const polygon& polygon) {
    // Starts inside out, with the minimum above the maximum, so the first point added replaces
    // both limits.
    box b{1e11, 1e11, -1e11, -1e11};
    polygon.extend_box(&b.xmin, &b.ymin, &b.xmax, &b.ymax);
    return b;
}

// Also false for an empty slot, so callers can pass a slot without testing it for null first.
bool ground(const polygon* polygon) {
    return polygon && !polygon->grass;
}

// Changes the level: points may be moved. It has to run before the checks so that they see the
// final coordinates. Points are separated in all polygons, grass included, before the second pass
// looks at the ground ones.
void prepare_polygons(level* level) {
    for (polygon* polygon : level->polygons) {
        if (polygon) {
            polygon->separate_close_points();
        }
    }
    for (polygon* polygon : level->polygons) {
        if (ground(polygon)) {
            polygon->orientation();  // only for its nudging of folded vertices
        }
    }
}

int count_vertices(const level* level) {
    int count = 0;
    for (const polygon* polygon : level->polygons) {
        if (polygon) {
            count += polygon->vertex_count;
        }
    }
    return count;
}

// Every edge of every ground polygon against every ground polygon. The
// polygon boxes only spare calls that could not find anything.
bool find_crossing(const level* level, topology_result* result) {
    // Only the entries of ground polygons are filled in. The others hold no value, so the inner
    // loop has to test ground(other) before it reads a box.
    box boxes[MAX_POLYGONS];
    for (int q = 0; q < MAX_POLYGONS; q++) {
        if (ground(level->polygons[q])) {
            boxes[q] = polygon_box(*level->polygons[q]);
        }
    }
    for (int p = 0; p < MAX_POLYGONS; p++) {
        const polygon* polygon = level->polygons[p];
        if (!ground(polygon)) {
            continue;
        }
        const int n = polygon->vertex_count;
        for (int s = 0; s < n; s++) {
            const vec2 from = polygon->points[s];
            // The last edge closes the polygon: with 4 vertices, edge 3 runs from point 3 to point
            // 0.
            const vec2 to = polygon->points[s + 1 < n ? s + 1 : 0];
            const vec2 along = to - from;
            const double xmin = from.x < to.x ? from.x : to.x;
            const double xmax = from.x < to.x ? to.x : from.x;
            const double ymin = from.y < to.y ? from.y : to.y;
            const double ymax = from.y < to.y ? to.y : from.y;
            // Starts at 0 and includes p itself, since a polygon can cross its own outline.
            for (int q = 0; q < MAX_POLYGONS; q++) {
                const auto* other = level->polygons[q];
                if (!ground(other)) {
                    continue;
                }
                const box& b = boxes[q];
                // The comparisons are strict, so an edge that just touches a box is still tested
                // exactly.
                if (xmax < b.xmin || xmin > b.xmax || ymax < b.ymin || ymin > b.ymax) {
                    continue;
                }
                vec2 hit;
                // The edge is passed as a start and a direction, not as two end points. When a
                // polygon is tested against itself, its own edge s is left out, as it would meet
                // itself; -1 leaves out none.
                if (other->first_crossing(from, along, q == p ? s : -1, &hit)) {
                    result->error = topology_error::crossing;
                    result->where = hit;
                    result->polygon = p;
                    result->edge = s;
                    result->other_polygon = q;
                    return true;
                }
            }
        }
    }
    return false;
}

bool find_object_outside(const level* level, topology_result* result) {
    double xmin, ymin, xmax, ymax;
    level->bounding_box(0, &xmin, &ymin, &xmax, &ymax);
    // Objects may lie outside the polygons by up to the margin. One exactly on the widened limit
    // still counts as inside, and only its position is tested, not its size.
    xmin -= BORDER_MARGIN;
    ymin -= BORDER_MARGIN;
    xmax += BORDER_MARGIN;
    ymax += BORDER_MARGIN;
    for (int i = 0; i < MAX_OBJECTS; i++) {
        const level_object* object = level->objects[i];
        if (!object) {
            continue;
        }
        const vec2& p = object->pos;
        if (p.x < xmin || p.x > xmax || p.y < ymin || p.y > ymax) {
            result->error = topology_error::object_outside;
            result->where = p;
            result->object = i;
            return true;
        }
    }
    return false;
}

bool find_start_in_ground(const level* level, topology_result* result) {
    for (int i = 0; i < MAX_OBJECTS; i++) {
        const level_object* object = level->objects[i];
        if (!object || object->type != OBJECT_START) {
            continue;
        }
        // Stops at the first start object that is not in the air and records its slot as well as
        // its position.
        if (!level->is_in_air(nullptr, &object->pos)) {
            result->error = topology_error::start_in_ground;
            result->where = object->pos;
            result->object = i;
            return true;
        }
    }
    return false;
}

// A dialog of up to 8 lines.
void show_lines(gui_context& gui, const std::vector<std::string>& lines) {
    // Unused lines stay null, and lines after the eighth are dropped. The start error has 7 lines,
    // so its last pointer is null. The pointers refer to the caller's strings, which outlive the
    // dialog.
    const char* l[8] = {};
    for (std::size_t i = 0; i < lines.size() && i < 8; i++) {
        l[i] = lines[i].c_str();
    }
    dialog(gui, l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
}

}  // namespace

topology_result find_topology_error(level* level) {
    topology_result result;
    prepare_polygons(level);
    result.vertex_count = count_vertices(level);
    // Tested first, so an oversized level is reported before the search that sets each edge
    // against each ground polygon. The count is stored either way, since the error text needs it.
    if (result.vertex_count > MAX_LEVEL_VERTICES) {
        result.error = topology_error::too_many_vertices;
        return result;
    }
    // The order decides what is reported when a level has several errors: a crossing hides an
    // outside object, and that hides a start in ground. Each function fills the result only when
    // it returns true.
    if (find_crossing(level, &result) || find_object_outside(level, &result) ||
        find_start_in_ground(level, &result)) {
        return result;
    }
    return result;
}

// Gives no lines when there is no error, so an empty list means the level passed.
std::vector<std::string> topology_error_lines(const topology_result& result) {
    switch (result.error) {
        case topology_error::none:
            return {};
        case topology_error::too_many_vertices: {
            char count_line[80];
            std::snprintf(count_line, sizeof count_line, "There are %d vertices now in the level.",
                          result.vertex_count);
            return {"Error: The number of vertices must be less than 5000!", count_line,
                    "Please delete some vertices or polygons from this level!"};
        }
        case topology_error::crossing:
            return {"Error: Two lines are intersecting each others!",
                    "After this dialog you will see the intersection.",
                    "Use Zoomout to see where it is located!"};
        case topology_error::object_outside:
            return {"Error: An object is outside the level borders!",
                    "After this dialog you will see the object.",
                    "Use Zoomout to see where it is located!"};
        case topology_error::start_in_ground:
            return {
                "Error: The start object, which determines the place of the left wheel when "
                "you start to",
                "play on a particular level, is inside ground!",
                "If you cannot resolve this error message, you should try to move this "
                "object inside",
                "ground, because it is possible that you have mixed up which is the ground and",
                "which is the air.",
                "After this dialog you will see the object.",
                "Use Zoomout to see where it is located!"};
    }
    return {};
}

// Returns 0 for a good level and 1 for an error. With report 0 the outcome is not shown and the
// view stays where it is; only the waiting message appears.
int check_topology(editor_session& s, int report) {
    dialog(s.gui, "Checking Topology, please wait!", "GOMBOK", "VISSZATER");
    const topology_result result = find_topology_error(s.edited_level());
    if (result.error == topology_error::none) {
        if (report) {
            dialog(s.gui, "Everything seems to be all right.");
        }
        return 0;
    }
    if (!report) {
        return 1;
    }
    switch (result.error) {
        case topology_error::crossing:
            set_view(s.area.view, s.edited_level(), result.where, CROSSING_VIEW_WIDTH);
            show_lines(s.gui, topology_error_lines(result));
            break;
        case topology_error::object_outside:
            set_view(s.area.view, s.edited_level(), result.where, OBJECT_VIEW_WIDTH);
            show_lines(s.gui, topology_error_lines(result));
            break;
        case topology_error::start_in_ground:
            show_lines(s.gui, topology_error_lines(result));
            set_view(s.area.view, s.edited_level(), result.where, OBJECT_VIEW_WIDTH);
            break;
        // Too many vertices has no single place to show, so the view is left alone and only the
        // text appears.
        default:
            show_lines(s.gui, topology_error_lines(result));
            break;
    }
    // The dialogs and the changed view both leave the screen out of date, so everything is drawn
    // again.
    s.redraw_all = 1;
    return 1;
}
