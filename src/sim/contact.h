#pragma once
// Ground contact and the integration of one body over one step.
//
// A wheel is a circle touching at most two points of the level's lines: with
// no contact it flies, with one it rolls around it without slipping, with two
// it is wedged and stops. Landing hard removes the velocity into the ground
// and reports an impact event.
//
// Both operations query the segment grid they are given (its enumeration
// cursor moves); the radius passed to contact_points must not exceed the
// max_radius the grid was built with.

#include "base/geometry.h"
#include "base/vec2.h"
#include "sim/body.h"

class event_queue;
class segment_grid;

struct contact_result {
    int n = 0;  // 0, 1 or 2 contact points
    vec2 c1;
    vec2 c2;
    segment* s1 = nullptr;  // the line under c1, or none
    segment* s2 = nullptr;  // the line under c2, or none
};

// The first two distinct points (at least 0.1 apart) where the circle touches
// a line of the cell containing c; closer points merge into their midpoint.
contact_result contact_points(segment_grid& grid, const vec2& c, double r);

// Advances b by dt under force f and torque tau. With with_contact the body
// is pushed out of the ground and held, rolled or wedged by its contacts. A
// hard landing goes into impacts (type 1, the strength, object -1) unless
// it is null.
void integrate(segment_grid& grid, body& b, const vec2& f, double tau, double dt, bool with_contact,
               event_queue* impacts);
