/*
 * Turns a vector in place, and ends the program when a square root is asked of a negative number.
 */
#include "base/vec2.h"

#include <cmath>

#include "base/fatal.h"
#include "base/portable_math.h"

void negative_sqrt_error() {
    internal_error("Gyokvonas negativ szammal!");
}

void rotate(vec2& a, double angle) {
    double c = portable_cos(angle);
    double s = portable_sin(angle);
    // The new vector is complete before it is assigned, so both components come from the old a.
    a = vec2(c * a.x - s * a.y, c * a.y + s * a.x);
}
