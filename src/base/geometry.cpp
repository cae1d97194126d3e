/*
 * Answers contact, distance, intersection and crossing queries by projecting onto a direction with
 * dot and measuring sideways with dot against perp. Segments are passed as a start and an offset,
 * not two end points. The segment tests run a line test twice, once from each segment's side, and
 * need both to succeed.
 */
#include "base/geometry.h"

#include <cmath>

bool segment_circle_contact(const vec2& c, double r, const segment& segment, vec2* point) {
    vec2 v = c - segment.start;
    double t = dot(v, segment.direction);
    if (t < 0.0) {
        if (length(c - segment.start) < r) {
            *point = segment.start;
            return true;
        }
        return false;
    }
    if (t > segment.length) {
        vec2 end = segment.start + segment.direction * segment.length;
        if (length(c - end) < r) {
            *point = end;
            return true;
        }
        return false;
    }
    // The direction has unit length, so t is the distance along the segment and h the signed
    // distance from its line.
    double h = dot(perp(segment.direction), v);
    if (h < -r || h > r) {
        return false;
    }
    *point = segment.start + segment.direction * t;
    return true;
}

double point_segment_distance(const vec2& p, const vec2& a, const vec2& d) {
    vec2 v = p - a;
    double t = dot(d, v);
    if (t <= 0.0) {
        return length(v);
    }
    // d is not normalised, so t is the projection times |d| and is compared with |d| squared: d =
    // (4, 0), v = (3, 2) gives 12 < 16, hence distance 2.
    if (dot(d, d) > t) {
        return std::fabs(dot(perp(unit(d)), v));
    }
    return length(v - d);
}

double point_line_distance(const vec2& p, const vec2& a, const vec2& d) {
    return std::fabs(dot(perp(unit(d)), p - a));
}

vec2 line_intersection(const vec2& p, vec2& d, vec2 q, vec2& e) {
    vec2 n = perp(d);
    double k = dot(n, e);
    if (std::fabs(k) < 1e-8) {
        if (dot(d, e) < 0.0) {
            q = q + e;
            e = -e;
        }
        // d and e now point the same way; the result is whichever of p and q lies further along d.
        if (dot(d, q - p) > 0.0) {
            return q;
        }
        return p;
    }
    normalise(d);
    normalise(e);
    k = dot(n, e);
    // n keeps the length d had before normalising; it cancels in f / k.
    double f = dot(n, q - p);
    return q - e * (f / k);
}

vec2 circle_intersection(const vec2& a, const vec2& b, double ra, double rb) {
    vec2 v = b - a;
    double d = length(v);
    if (!(ra + rb > d)) {
        d = ra + rb - 1e-6;
    }
    // With d = 1, ra = 3, rb = 1, ra becomes 1.99999, which keeps the root's argument below
    // positive.
    if (!(ra < rb + d)) {
        ra = rb + d - 1e-5;
    }
    if (!(rb < d + ra)) {
        rb = d + ra - 1e-5;
    }
    vec2 u = v * (1.0 / d);
    vec2 n = perp(u);
    // Distance from a to the foot of the height: ra = 3, rb = 4, d = 5 gives m = 1.8 and h = 2.4.
    double m = (ra * ra - rb * rb + d * d) / (d * 2.0);
    double h = checked_sqrt(ra * ra - m * m);
    return a + u * m + n * h;
}

bool line_circle_intersection(const vec2& c, vec2& d, const vec2& p, double r, vec2* point) {
    normalise(d);
    vec2 u = unit(d);
    vec2 w = p - c;
    vec2 f = u * dot(u, w);
    double q = point_line_distance(p, c, u);
    if (r * r - q * q < 0.0) {
        return false;
    }
    // Half the chord; subtracting it from the foot of p picks the earlier meeting point.
    double s = std::sqrt(r * r - q * q);
    *point = c + f - u * s;
    return true;
}

bool crosses_line(const vec2& d, const vec2& r, const vec2& e) {
    vec2 n = perp(d);
    // A point exactly on the line counts with the negative side.
    bool first_positive = dot(n, r) > 0.0;
    bool second_positive = dot(n, r + e) > 0.0;
    return first_positive != second_positive;
}

bool segments_cross(const vec2& a, const vec2& b, const vec2& c, const vec2& d) {
    return crosses_line(b, c - a, d) && crosses_line(d, a - c, b);
}

namespace {

// +1 or -1 outside the dead band around the line, 0 inside it.
int tolerant_side(const vec2& n, const vec2& x) {
    // This is the distance times the length of n, so a longer d narrows the band.
    double v = dot(n, x);
    if (v > 1e-8) {
        return 1;
    }
    if (v < -1e-8) {
        return -1;
    }
    return 0;
}

}  // namespace

bool crosses_line_tolerant(const vec2& d, const vec2& r, const vec2& e) {
    vec2 n = perp(d);
    int first = tolerant_side(n, r);
    int second = tolerant_side(n, r + e);
    bool same_side = (first == 1 && second == 1) || (first == -1 && second == -1);
    return !same_side;
}

bool segments_cross_tolerant(const vec2& a, const vec2& b, const vec2& c, const vec2& d) {
    return crosses_line_tolerant(b, c - a, d) && crosses_line_tolerant(d, a - c, b);
}
