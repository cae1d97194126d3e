#pragma once
// Geometric queries on points, segments, lines and circles, shared by the
// physics, the level model, the editor and the rider drawing. Plain value
// computations: no allocation, no state.

#include "base/vec2.h"

// One collision line of the level, in simulation coordinates (y up).
struct segment {
    vec2 start;           // first vertex
    vec2 vector;          // end - start
    vec2 direction;       // unit(vector), set when the line is entered in the grid
    double length = 0.0;  // length(vector), likewise
};

// Does the circle (centre c, radius r) touch the segment? On contact the
// touching point goes to *point. The end points count only when strictly
// closer than r; the inner part counts up to and including r.
bool segment_circle_contact(const vec2& c, double r, const segment& segment, vec2* point);

// Distance from p to the segment a ... a + d. d must not be zero.
double point_segment_distance(const vec2& p, const vec2& a, const vec2& d);

// Distance from p to the infinite line through a along d. d must not be zero.
double point_line_distance(const vec2& p, const vec2& a, const vec2& d);

// Intersection of the lines p + s*d and q + t*e. d and e are normalised in
// place when the lines are not parallel (e may also be reversed when they
// are). Parallel lines give one of the two points, never a far-away point.
vec2 line_intersection(const vec2& p, vec2& d, vec2 q, vec2& e);

// A point at distance ra from a and rb from b, on the left of a -> b. Radii
// and distance that cannot form a triangle are nudged until they can.
// a and b must differ.
vec2 circle_intersection(const vec2& a, const vec2& b, double ra, double rb);

// First meeting point, going along d, of the line c + s*d with the circle
// (p, r). d is normalised in place and must not be zero. Returns false when
// the line misses the circle.
bool line_circle_intersection(const vec2& c, vec2& d, const vec2& p, double r, vec2* point);

// Do r and r + e lie on different sides of the line through the origin along d?
bool crosses_line(const vec2& d, const vec2& r, const vec2& e);

// Do the segments a ... a + b and c ... c + d cross?
bool segments_cross(const vec2& a, const vec2& b, const vec2& c, const vec2& d);

// The same two tests with a dead band of 1e-8 around the line: a point inside
// the band counts as lying on either side.
bool crosses_line_tolerant(const vec2& d, const vec2& r, const vec2& e);
bool segments_cross_tolerant(const vec2& a, const vec2& b, const vec2& c, const vec2& d);
