/*
 * Moves one circular body through one step against the level's lines. integrate gathers up to two
 * touching points, pushes the body out of them, drops the points it is leaving, and then flies,
 * rolls or stops by how many remain. The order matters: the drop tests use the position after the
 * push, and each held contact changes the velocity that the next one sees.
 */
#include "sim/contact.h"

#include "base/fatal.h"
#include "sim/event_queue.h"
#include "sim/segment_grid.h"

namespace {

constexpr double merge_distance = 0.1;
constexpr double depenetration_margin = 0.005;
constexpr double keep_approach_speed = 0.01;
constexpr double motion_test_speed = 1.0;
constexpr double impact_event_speed = 1.5;

void push_impact(double speed, event_queue* impacts) {
    // Just above the reporting speed of 1.5 this gives about 0.19; from a speed of 7.92 on the cap
    // of 0.99 applies.
    double value = speed / 0.8 * 0.1;
    if (value > 0.99) {
        value = 0.99;
    }
    if (impacts) {
        impacts->push(EVENT_IMPACT, value, -1);
    }
}

// Leaves an overlap of 0.005 instead of bare touching: with radius 0.4 and distance 0.38 the body
// moves out by 0.015, to 0.395.
void push_out(body& b, const vec2& c) {
    vec2 away = b.pos - c;
    double dist = length(away);
    if (dist < b.radius - depenetration_margin) {
        b.pos += unit(away) * (b.radius - depenetration_margin - dist);
    }
}

// Does the contact at c stay active? If so the velocity into it is removed
// (and a hard landing reported).
bool holds(body& b, const vec2& c, const vec2& f, event_queue* impacts) {
    vec2 u = unit(b.pos - c);
    double a = dot(b.vel, u);
    // a is the speed along the outward normal, negative on approach. Release needs both no real
    // approach and a force pointing away; while the force presses inwards, even outward speed is
    // removed.
    if (a > -keep_approach_speed && dot(f, u) > 0.0) {
        return false;
    }
    vec2 w = u * a;
    b.vel -= w;
    double speed = length(w);
    if (speed > impact_event_speed) {
        push_impact(speed, impacts);
    }
    return true;
}

// Pivoting about q, does the wheel turn towards p (so the contact at p is
// kept)? The turning tendency s is l * dot(n, x) + spin.
bool keeps(const body& b, const vec2& p, const vec2& q, const vec2& x, double spin) {
    vec2 v = b.pos - q;
    double l = length(v);
    // n is at right angles to the line from pivot to centre, so the sign of s tells which way the
    // centre swings. A zero product keeps the contact.
    vec2 n = perp(v * (1.0 / l));
    double s = l * dot(n, x) + spin;
    return dot(p - q, n) * s >= 0.0;
}

bool keeps_by_motion(const body& b, const vec2& p, const vec2& q) {
    return keeps(b, p, q, b.vel, b.omega);
}

bool keeps_by_force(const body& b, const vec2& p, const vec2& q, const vec2& f, double tau) {
    return keeps(b, p, q, f, tau);
}

void check_contacts(const contact_result& k) {
    if (k.n == 0 && (k.s1 || k.s2)) {
        internal_error("uiwdyhf");
    }
    if (k.n == 1 && (!k.s1 || k.s2)) {
        internal_error("uihfwdyhf");
    }
    if (k.n == 2 && (!k.s1 || !k.s2)) {
        internal_error("uiwoighdyhf");
    }
}

void fly(body& b, const vec2& f, double tau, double dt) {
    b.omega += tau / b.inertia * dt;
    b.angle += b.omega * dt;
    // Velocity is updated before position, so the move already uses the new speed.
    b.vel += f * (1.0 / b.mass) * dt;
    b.pos += b.vel * dt;
}

// Rolls without slipping around the contact point c.
void roll(body& b, const vec2& c, const vec2& f, double tau, double dt) {
    vec2 u = unit(b.pos - c);
    vec2 t = perp(u);
    double d = length(b.pos - c);
    // Rolling ties spin to travel: the old omega is replaced by the one matching the speed along
    // the ground.
    b.omega = dot(b.vel, t) / b.radius;
    double turning = tau + dot(f, t) * b.radius;
    // The divisor is the moment of inertia about the contact point (parallel axis theorem), not
    // about the centre.
    b.omega += turning / (b.mass * d * d + b.inertia) * dt;
    b.angle += b.omega * dt;
    b.vel = t * (b.omega * b.radius);
    b.pos += b.vel * dt;
}

}  // namespace

contact_result contact_points(segment_grid& grid, const vec2& c, double r) {
    contact_result k;
    grid.enumerate_cell(c);
    while (segment* s = grid.next_in_cell()) {
        vec2 p;
        if (!segment_circle_contact(c, r, *s, &p)) {
            continue;
        }
        if (k.n == 0) {
            k.c1 = p;
            k.s1 = s;
            k.n = 1;
        } else if (k.n == 1) {
            k.c2 = p;
            k.s2 = s;
            k.n = 2;
            if (length(k.c1 - k.c2) >= merge_distance) {
                return k;
            }
            // The midpoint is compared with later points: 0 and 0.06 on a line merge to 0.03, so a
            // third at 0.12 is 0.09 away and merges too. Clearing s2 keeps the pairing
            // check_contacts demands.
            k.c1 = (k.c1 + k.c2) * 0.5;
            k.s2 = nullptr;
            k.n = 1;
        } else {
            internal_error("Egyszerre kettonel tobb talppontszam is van");
        }
    }
    return k;
}

void integrate(segment_grid& grid, body& b, const vec2& f, double tau, double dt, bool with_contact,
               event_queue* impacts) {
    contact_result k;
    if (with_contact) {
        k = contact_points(grid, b.pos, b.radius);
        check_contacts(k);
    }
    int n = k.n;
    vec2 c1 = k.c1;
    vec2 c2 = k.c2;

    if (n >= 1) {
        push_out(b, c1);
    }
    if (n >= 2) {
        push_out(b, c2);
    }

    if (n == 2 && length(b.vel) > motion_test_speed) {
        if (!keeps_by_motion(b, c1, c2)) {
            n = 1;
            // A lone contact must sit in c1, where the rolling step looks for it.
            c1 = c2;
        } else if (!keeps_by_motion(b, c2, c1)) {
            n = 1;
        }
    }
    if (n == 2 && length(b.vel) < motion_test_speed) {
        if (!keeps_by_force(b, c1, c2, f, tau)) {
            n = 1;
            c1 = c2;
        } else if (!keeps_by_force(b, c2, c1, f, tau)) {
            n = 1;
        }
    }
    // c2 is settled first, so c1 is tested with the velocity that c2 left.
    if (n == 2 && !holds(b, c2, f, impacts)) {
        n = 1;
    }
    if (n >= 1 && !holds(b, c1, f, impacts)) {
        if (n == 2) {
            n = 1;
            c1 = c2;
        } else {
            n = 0;
        }
    }

    if (n == 0) {
        fly(b, f, tau, dt);
    } else if (n == 1) {
        roll(b, c1, f, tau, dt);
    } else {
        b.vel = zero_vector;
        b.omega = 0.0;
    }
}
