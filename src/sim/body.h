#pragma once
// One rigid circular body of a bike: the chassis or a wheel.

#include "base/vec2.h"

struct body {
    char name[32] = {};  // for messages only
    double angle = 0.0;  // radians, counter-clockwise
    double omega = 0.0;  // angular velocity, radians per time unit
    double radius = 0.0;
    double mass = 0.0;
    double inertia = 0.0;  // moment of inertia
    vec2 pos;              // centre
    vec2 vel;              // velocity
};
