/*
 * Simulates spinning balls that bounce off each other and the walls of a box, jumping from contact
 * to contact instead of testing for overlaps each frame. build places the balls, and advance moves
 * them in straight lines up to the next predicted contact. The predictions sit in a table that
 * earliest fills on demand; carry_out changes the velocities and drops just the entries of the
 * balls involved. rebase then makes the end of the step time zero again. A second build needs
 * reset first.
 */
#include "gui/menu_balls.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <new>

#include "base/fatal.h"
#include "base/random.h"

namespace {

constexpr double BOX_WIDTH = 640.0;
constexpr double BOX_HEIGHT = 480.0;
// The first ball's start direction: almost straight up.
constexpr double START_ANGLE = 0.0005;
// The warm-up swallows the first simulation time unit requested.
constexpr double WARMUP_LENGTH = 1.0;
constexpr double WARMUP_STEP = 1e-11;
// The energy search: evaluations, and how much each bisection step shrinks.
constexpr int SEARCH_EVALUATIONS = 30;
constexpr double BISECTION_FACTOR = 0.5001;
constexpr double ENERGY_TOLERANCE = 0.001;

}  // namespace

ball_simulation::~ball_simulation() {
    delete[] table;
}

void ball_simulation::reset() {
    delete[] table;
    table = nullptr;
    n = 0;
    for (menu_ball& g : ball) {
        g = menu_ball{};
    }
    next_event = NOT_COMPUTED;
    elapsed = 0.0;
    warmup = 0.0;
    built = 0;
    leaving = 0;
    events_ = 0;
}

void ball_simulation::build() {
    menu_ball start[BALL_COUNT] = {};
    const double radius[3] = {24.0, 30.0, 50.0};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            menu_ball& g = start[i + 3 * j];
            // Neighbouring centres are 120 apart and the largest sum of radii is 50 + 50 = 100, so
            // no two balls start in contact.
            g.p0 = vec2(200.0 + 120.0 * i, 120.0 + 120.0 * j);
            g.p = g.p0;
            g.r = radius[i];
        }
    }
    // The generator is seeded here for the rest of the program; the start
    // direction itself is fixed, so every session's balls move the same way.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    random_int(1000);
    start[0].v = vec2(-std::sin(START_ANGLE), -std::cos(START_ANGLE));
    build(start, BALL_COUNT);
}

void ball_simulation::build(const menu_ball* balls, int count) {
    if (built) {
        internal_error("Nem destrualtad golyokat!");
    }
    if (count < 2 || count > BALL_COUNT) {
        internal_error("golyok::build-ben rossz szam!");
    }
    n = count;
    for (int i = 0; i < n; ++i) {
        ball[i] = balls[i];
    }
    next_event = NOT_COMPUTED;
    elapsed = 0.0;
    const int size = (n + BALL_WALLS) * (n + BALL_WALLS);
    table = new (std::nothrow) double[size];
    if (!table) {
        internal_error("Out of memory!");
    }
    for (int i = 0; i < size; ++i) {
        table[i] = NOT_COMPUTED;
    }
    built = 1;
}

// Moves the reference point along the same straight path, so event times already in the table stay
// valid.
void ball_simulation::advance_ball(int i, double t) {
    menu_ball& g = ball[i];
    g.p0 = g.p0 + (t - g.t0) * g.v;
    g.a0 = (t - g.t0) * g.omega + g.a0;
    g.t0 = t;
}

// Both balls are first brought to the later of their reference times. From there the distance
// equals the sum of the radii at the roots of a quadratic, and the smaller root is the first
// touch. Centres 100 apart, closing head-on at 10, with radii 24 and 30: alpha is 100, beta -2000,
// d 1166400, so the wait is (2000 - 1080) / 200 = 4.6, and 100 - 46 = 54.
double ball_simulation::pair_time(int ia, int ib) {
    if (ball[ia].t0 < ball[ib].t0) {
        advance_ball(ia, ball[ib].t0);
    } else {
        advance_ball(ib, ball[ia].t0);
    }
    const menu_ball& a = ball[ia];
    const menu_ball& b = ball[ib];
    const vec2 vertex_distance = a.v - b.v;
    const vec2 dp = b.p0 - a.p0;
    const double alpha = length_squared(vertex_distance);
    if (alpha == 0.0) {
        return NEVER;
    }
    const double beta = -2.0 * dot(vertex_distance, dp);
    // The centres are not getting closer. This also keeps a pair that has just bounced apart from
    // being found again at the same contact.
    if (beta >= 0.0) {
        return NEVER;
    }
    const double reach = a.r + b.r;
    const double d = beta * beta - 4.0 * alpha * (length_squared(dp) - reach * reach);
    if (d <= 0.0) {
        return NEVER;
    }
    return (-beta - std::sqrt(d)) / (2.0 * alpha) + a.t0;
}

double ball_simulation::wall_time(int i, int w) const {
    if (leaving) {
        return NEVER;
    }
    const menu_ball& g = ball[i];
    const double x = g.p0.x;
    const double y = g.p0.y;
    switch (w) {
        case WALL_TOP:
            // Only a ball heading for the wall and not yet touching it gets a time: at y = 120
            // with r = 24 and speed 1 upward, contact comes 96 later.
            if (g.v.y < 0.0 && y > g.r) {
                return g.t0 - (y - g.r) / g.v.y;
            }
            break;
        case WALL_BOTTOM:
            if (g.v.y > 0.0 && BOX_HEIGHT - g.r > y) {
                return (BOX_HEIGHT - g.r - y) / g.v.y + g.t0;
            }
            break;
        case WALL_RIGHT:
            if (g.v.x > 0.0 && BOX_WIDTH - g.r > x) {
                return g.t0 + (BOX_WIDTH - g.r - x) / g.v.x;
            }
            break;
        case WALL_LEFT:
            if (g.v.x < 0.0 && x > g.r) {
                return g.t0 - (x - g.r) / g.v.x;
            }
            break;
        default:
            break;
    }
    return NEVER;
}

namespace {

struct collision_parts {
    double ma, mb, ia, ib;
    vec2 va, vb;              // velocities before
    vec2 tangent;             // tau
    vec2 delta_a, delta_b;    // the mirror changes of the normal parts
    double j;                 // friction impulse
    double omega_a, omega_b;  // spin rates after the friction
};

// Twice the kinetic energy after the collision for a scale k of the normal
// change; the velocities are returned through a2 and b2.
double energy_for(const collision_parts& c, double k, vec2& a2, vec2& b2) {
    a2 = c.va + (c.j / c.ma) * c.tangent - k * c.delta_a;
    b2 = c.vb - (c.j / c.mb) * c.tangent - k * c.delta_b;
    return c.ia * c.omega_a * c.omega_a + c.ma * length_squared(a2) + c.mb * length_squared(b2) +
           c.ib * c.omega_b * c.omega_b;
}

}  // namespace

// Friction changes the tangential speeds and the spins, then the normal push is scaled until the
// energy is back at e0. Weighted by mass, delta_a and delta_b cancel, so any scale k keeps the
// total momentum.
void ball_simulation::collide(int ia, int ib, double t) {
    advance_ball(ia, t);
    advance_ball(ib, t);
    menu_ball& a = ball[ia];
    menu_ball& b = ball[ib];

    collision_parts c;
    c.ma = a.r * a.r;
    c.mb = b.r * b.r;
    c.ia = 0.5 * c.ma * a.r * a.r;
    c.ib = 0.5 * c.mb * b.r * b.r;
    c.va = a.v;
    c.vb = b.v;
    const double m = c.ma + c.mb;
    const vec2 vc = (c.ma / m) * a.v + (c.mb / m) * b.v;
    const double e0 = c.ia * a.omega * a.omega + c.ma * length_squared(a.v) +
                      c.mb * length_squared(b.v) + c.ib * b.omega * b.omega;

    const vec2 normal = (1.0 / (a.r + b.r)) * (a.p0 - b.p0);
    c.delta_a = (2.0 * dot(normal, a.v - vc)) * normal;
    c.delta_b = (2.0 * dot(normal, b.v - vc)) * normal;

    const vec2 e = unit(b.p0 - a.p0);
    c.tangent = vec2(-e.y, e.x);
    const double ua = dot(c.tangent, a.v);
    const double ub = dot(c.tangent, b.v);
    // The bracket is the sliding speed of the two surfaces, and the divisor is how much a unit of
    // impulse reduces it, so the factor 0.5 halves the sliding.
    c.j = 0.5 * (ub - ua - a.omega * a.r - b.omega * b.r) /
          (1.0 / c.ma + 1.0 / c.mb + a.r * a.r / c.ia + b.r * b.r / c.ib);
    c.omega_a = a.omega + a.r * c.j / c.ia;
    c.omega_b = b.omega + b.r * c.j / c.ib;

    // Find the scale of the normal change that gives the energy back which
    // the friction took: grow it until the energy is too high, then bisect.
    double k = 1.0;
    double step = 0.5;
    bool growing = true;
    vec2 a2, b2;
    double energy = 0.0;
    for (int evaluation = 1;; ++evaluation) {
        energy = energy_for(c, k, a2, b2);
        if (growing && energy > e0) {
            growing = false;
        }
        // Leaving before k changes keeps a2, b2 and energy matched to the last scale tried.
        if (evaluation == SEARCH_EVALUATIONS) {
            break;
        }
        if (growing) {
            k *= 2.0;
            step *= 2.0;
        } else {
            k = energy > e0 ? k - step : k + step;
            step *= BISECTION_FACTOR;
        }
    }
    if (std::fabs(energy - e0) > ENERGY_TOLERANCE) {
        // A nearly grazing contact needs a scale the search cannot reach in
        // its evaluations: the energy is a parabola in k, so solve it.
        vec2 a_rest, b_rest;
        const double at_zero = energy_for(c, 0.0, a_rest, b_rest);
        const double curve = c.ma * length_squared(c.delta_a) + c.mb * length_squared(c.delta_b);
        const double lost = e0 - at_zero;
        if (curve > 0.0 && lost >= 0.0) {
            // The energy is at_zero + curve * (k * k - k), and the larger root is the one that
            // pushes the balls apart. With lost = 2 and curve = 1, k = 0.5 * (1 + 3) = 2, and 4 -
            // 2 = 2.
            k = 0.5 * (1.0 + std::sqrt(1.0 + 4.0 * lost / curve));
            energy = energy_for(c, k, a2, b2);
        }
        if (std::fabs(energy - e0) > ENERGY_TOLERANCE) {
            // No normal push can give the energy back: the surfaces slide
            // without friction this time.
            c.j = 0.0;
            c.omega_a = a.omega;
            c.omega_b = b.omega;
            energy = energy_for(c, 1.0, a2, b2);
        }
    }
    a.omega = c.omega_a;
    b.omega = c.omega_b;
    a.v = a2;
    b.v = b2;
    if (std::fabs(energy - e0) > ENERGY_TOLERANCE) {
        internal_error("fabs( ujenergia - oldenergia ) > 0.001!");
    }
}

double ball_simulation::energy() const {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const menu_ball& g = ball[i];
        const double mass = g.r * g.r;
        sum += 0.5 * mass * g.r * g.r * g.omega * g.omega + mass * length_squared(g.v);
    }
    return sum;
}

// When nothing is due the indices stay at 0 and 1, so check the returned time before using them.
// On a tie the entry met first wins.
double ball_simulation::earliest(int& best_i, int& best_k) {
    double best = NEVER;
    best_i = 0;
    best_k = 1;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            // This must be a reference: the computed time is stored in the table for later calls.
            double& t = entry(i, j);
            if (t < COMPUTED_LIMIT) {
                t = pair_time(i, j);
            }
            if (t < best) {
                best = t;
                best_i = i;
                best_k = j;
            }
        }
        for (int w = 0; w < BALL_WALLS; ++w) {
            double& t = entry(i, n + w);
            if (t < COMPUTED_LIMIT) {
                t = wall_time(i, w);
            }
            if (t < best) {
                best = t;
                best_i = i;
                best_k = n + w;
            }
        }
    }
    return best;
}

// earliest reads a pair under its lower index, so a ball's times lie partly in its row and partly
// in its column; both must go.
void ball_simulation::forget_ball(int i) {
    for (int k = 0; k < n + BALL_WALLS; ++k) {
        entry(i, k) = NOT_COMPUTED;
    }
    for (int c = 0; c < n; ++c) {
        entry(c, i) = NOT_COMPUTED;
    }
}

void ball_simulation::carry_out(int i, int k, double t) {
    ++events_;
    if (k < n) {
        collide(i, k, t);
        forget_ball(i);
        forget_ball(k);
        return;
    }
    // A wall time stored before leaving was set can still come due. The bounce is then skipped,
    // and wall_time answers NEVER from there on.
    if (!leaving) {
        advance_ball(i, t);
        menu_ball& g = ball[i];
        const int w = k - n;
        if (w == WALL_TOP || w == WALL_BOTTOM) {
            g.v.y = -g.v.y;
        } else {
            g.v.x = -g.v.x;
        }
    }
    forget_ball(i);
}

// Stored times must shift with the clock: with m = 3, a contact at 4.6 becomes 1.6. The earliest
// call that ended the loop in advance has filled each entry touched here, so none is still
// NOT_COMPUTED.
void ball_simulation::rebase(double m) {
    for (int i = 0; i < n; ++i) {
        menu_ball& g = ball[i];
        g.p0 = g.p0 + (m - g.t0) * g.v;
        g.p = g.p0;
        g.a0 = (m - g.t0) * g.omega + g.a0;
        g.a = g.a0;
        g.t0 = 0.0;
    }
    for (int i = 0; i < n; ++i) {
        for (int k = i + 1; k < n + BALL_WALLS; ++k) {
            entry(i, k) -= m;
        }
    }
    elapsed = 0.0;
    next_event -= m;
}

void ball_simulation::advance(double dt) {
    // A request during the warm-up counts in full but moves the balls only by WARMUP_STEP. With dt
    // = 0.4 the first three calls are swallowed and the fourth moves normally.
    if (warmup < WARMUP_LENGTH) {
        warmup += dt;
        dt = WARMUP_STEP;
    }
    if (!built) {
        internal_error("Nem konstrualtad golyokat!");
    }
    // No event falls in this step. Positions are worked out afresh from p0, which rebase set for
    // time zero, so rounding does not pile up from frame to frame. After build next_event is
    // NOT_COMPUTED, which sends the first call to the search below.
    if (next_event > COMPUTED_LIMIT && elapsed + dt < next_event) {
        elapsed += dt;
        for (int i = 0; i < n; ++i) {
            menu_ball& g = ball[i];
            g.p = g.p0 + elapsed * g.v;
            g.a = elapsed * g.omega + g.a0;
        }
        return;
    }
    const double m = elapsed + dt;
    // Each event can bring a new, earlier contact, so the table is searched again after every one.
    while (true) {
        int i = 0;
        int k = 1;
        const double t = earliest(i, k);
        next_event = t;
        if (t > m) {
            break;
        }
        carry_out(i, k, t);
    }
    rebase(m);
}
