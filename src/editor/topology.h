#pragma once
// The topology check: can the level be played? Its polygons must not cross,
// it must not have too many vertices, every object must lie near the
// polygons and the start object must be in the air.

#include <string>
#include <vector>

#include "base/vec2.h"

class level;
struct editor_session;

// Total vertices a level may have.
inline constexpr int MAX_LEVEL_VERTICES = 5000;
// How far beyond the polygons' extent an object may lie.
inline constexpr double BORDER_MARGIN = 1.0;

enum class topology_error {
    none,
    too_many_vertices,
    crossing,
    object_outside,
    start_in_ground,
};

// The first error found, with where it is.
struct topology_result {
    topology_error error = topology_error::none;
    int vertex_count = 0;    // all polygons, grass included
    vec2 where;              // the crossing point, or the object's centre
    int polygon = -1;        // crossing: the slot of the polygon whose edge crosses,
    int edge = -1;           //   that edge (from vertex edge to the next),
    int other_polygon = -1;  //   and the slot of the polygon it crosses
    int object = -1;         // the object's slot
};

// The check without a screen. It first moves vertices that lie on their
// successor apart and nudges folded-back vertices of the non-grass
// polygons sideways; these small moves stay in the level.
topology_result find_topology_error(level* level);

// The check of the editor on the edited level: shows the "please wait" box and, with
// report set, the first error in a dialog with the view moved onto it (or
// that everything is all right). Returns 1 if an error was found.
int check_topology(editor_session& s, int report);

// The lines of the dialog that reports an error (empty for none).
std::vector<std::string> topology_error_lines(const topology_result& result);
