/*
 * Small maths helpers: a square root that reports negative input, and an in-place rotation.
 */
#include "sim/vekt2.h"

#include <cmath>

#include "frame/fatal.h"

double checked_sqrt(double v) {
    if (v < 0.0) {
        hiba("Gyokvonas negativ szammal!");
    }
    double r = std::sqrt(v);
    if (r != 0.0) {
        // One Newton step refines the library's root.
        return (r + v / r) * 0.5;
    }
    return 0.0;
}

void rotate(vekt2& a, double angle) {
    double c = std::cos(angle);
    double s = std::sin(angle);
    a = vekt2(c * a.x - s * a.y, c * a.y + s * a.x);
}
