#pragma once
// Grass strips made from the ground's surface.

#include <vector>

#include "source.h"

// Grass polygons along the surfaces that the request covers: edges running
// towards growing x with air just above them and ground just below. Each
// run of joined edges gives one polygon whose grass line lies a little above
// the surface, closed by a long bottom edge first in vertex order (the edge
// that the grass drawing leaves out).
std::vector<outline> make_grass(const level_source& level, const grass_request& request);

// Whether a point lies in the air: inside an odd number of the level's
// non-grass polygons.
bool in_air(const level_source& level, point p);
