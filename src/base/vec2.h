#pragma once
// The 2D vector of the whole program: level vertices, object centres, bike
// bodies and camera positions. Plain doubles, no invariant.
//
// Every operation is written out in the order its formula gives, because the
// physics must come out bit for bit the same on every build.

#include <cmath>

struct vec2 {
    double x = 0.0;
    double y = 0.0;

    constexpr vec2() = default;
    constexpr vec2(double x_, double y_) : x(x_), y(y_) {}

    vec2& operator+=(const vec2& b) {
        x = x + b.x;
        y = y + b.y;
        return *this;
    }
    vec2& operator-=(const vec2& b) {
        x = x - b.x;
        y = y - b.y;
        return *this;
    }
};

// The three shared constants: unit x, unit y and the zero vector.
inline constexpr vec2 unit_x{1.0, 0.0};
inline constexpr vec2 unit_y{0.0, 1.0};
inline constexpr vec2 zero_vector{0.0, 0.0};

inline vec2 operator+(const vec2& a, const vec2& b) {
    return vec2(a.x + b.x, a.y + b.y);
}
inline vec2 operator-(const vec2& a, const vec2& b) {
    return vec2(a.x - b.x, a.y - b.y);
}
inline vec2 operator-(const vec2& a) {
    return vec2(-a.x, -a.y);
}
inline vec2 operator*(const vec2& a, double s) {
    return vec2(s * a.x, s * a.y);
}
inline vec2 operator*(double s, const vec2& a) {
    return vec2(s * a.x, s * a.y);
}
inline bool operator==(const vec2& a, const vec2& b) {
    return a.x == b.x && a.y == b.y;
}

inline double dot(const vec2& a, const vec2& b) {
    return a.x * b.x + a.y * b.y;
}
inline double cross(const vec2& a, const vec2& b) {
    return a.x * b.y - a.y * b.x;
}
inline double length_squared(const vec2& a) {
    return a.x * a.x + a.y * a.y;
}

// The internal error of checked_sqrt ("Gyokvonas negativ szammal!").
[[noreturn]] void negative_sqrt_error();

// Square root with one Newton refinement step. A negative argument is an
// internal error. Inline: the physics takes several per step.
inline double checked_sqrt(double v) {
    if (v < 0.0) {
        negative_sqrt_error();
    }
    double r = std::sqrt(v);
    if (r != 0.0) {
        return (r + v / r) * 0.5;
    }
    return 0.0;
}

inline double length(const vec2& a) {
    return checked_sqrt(length_squared(a));
}

// a must not be the zero vector.
inline vec2 unit(const vec2& a) {
    return a * (1.0 / length(a));
}
inline void normalise(vec2& a) {
    a = unit(a);
}

// a turned by +90 degrees and by -90 degrees.
inline vec2 perp(const vec2& a) {
    return vec2(-a.y, a.x);
}
inline vec2 perp_cw(const vec2& a) {
    return vec2(a.y, -a.x);
}

// Turns a counter-clockwise by angle (radians), in place.
void rotate(vec2& a, double angle);
