#pragma once
// Measures of a level's shape, read from its polygons: whether its ground
// follows curves or only straight lines and corners, and its silhouette, the
// pattern of air and ground over its extent.

#include <vector>

#include "base/vec2.h"

class level;

// A curved section: at least CURVE_MIN_VERTICES consecutive vertices of a
// ground polygon, joined by short edges, where the outline turns gently at
// every vertex (never a corner) and most vertices turn at all, together
// turning by a fair angle over a fair length. A long straight line cut into
// pieces, a staircase or a zigzag is none.
constexpr int CURVE_MIN_VERTICES = 8;
constexpr double CURVE_MAX_EDGE = 2.5;          // units
constexpr double CURVE_MAX_TURN_DEGREES = 30;   // at any one vertex
constexpr double CURVE_MIN_TURN_DEGREES = 0.3;  // counts as turning
constexpr double CURVE_TURNING_SHARE = 0.75;    // of the vertices that turn
constexpr double CURVE_MIN_TOTAL_DEGREES = 30;  // summed over the section
constexpr double CURVE_MIN_LENGTH = 4;          // units

// The curved sections of one closed outline, as their vertex counts.
std::vector<int> curved_sections(const std::vector<vec2>& outline);

// The curved sections of every ground (non-grass) polygon of a level.
int curved_section_count(const level& level);

// The level's air and ground sampled on a grid laid over the extent of its
// ground polygons: true where a cell's centre is in the air.
constexpr int SILHOUETTE_COLUMNS = 64;
constexpr int SILHOUETTE_ROWS = 32;
std::vector<bool> silhouette(const level& level);

// The share of cells (0..1) where two silhouettes differ.
double silhouette_difference(const std::vector<bool>& a, const std::vector<bool>& b);
