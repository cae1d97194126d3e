/*
 * Advances a bike, modelled as a chassis and two wheels on damped springs plus a hip point for the
 * rider. Each step turns the controls into wheel torques, works out both suspensions, applies
 * rotation impulses, moves the hip, hands every body to integrate and places the head last. Brake,
 * impulse and hip velocity state carries over between steps, so steps must run in time order.
 * reset_bike restores the pose and new_run_reset the control state; neither covers the other's
 * fields.
 */
#include "sim/bike.h"

#include <cmath>
#include <cstring>

#include "base/portable_math.h"
#include "sim/contact.h"

namespace {

constexpr double gravity_acceleration = 10.0;
constexpr double suspension_stiffness = 10000;
constexpr double suspension_damping = 1000;
constexpr double suspension_dead_zone = 0.0001;
constexpr double throttle_torque = 600;
constexpr double throttle_cutoff = 110;
constexpr double brake_stiffness = 1000;
constexpr double brake_damping = 100;
constexpr double rotation_impulse = 12.0;
constexpr double rotation_length = 0.4 * 0.25;
constexpr double rotation_after_decay = 3.0;
constexpr double hip_stiffness = 10000 * 5.0;
constexpr double hip_damping = 1000 * 3.0;
constexpr double hip_reset_height = 0.22;
constexpr double head_up = 0.63;
constexpr double head_forward = 0.09;
constexpr double wrap_pi = 3.141592;
constexpr double half_pi = 3.141592 * 0.5;

// The start configuration: the centres of the three bodies and the hip.
constexpr vec2 chassis_start(2.75, 3.6);
constexpr vec2 front_wheel_start(1.9, 3.0);
constexpr vec2 rear_wheel_start(3.6, 3.0);
constexpr vec2 hip_start(2.75, 4.04);

// Derived from the start configuration, in chassis axes.
constexpr vec2 front_rest_offset(front_wheel_start.x - chassis_start.x,
                                 front_wheel_start.y - chassis_start.y);
constexpr vec2 rear_rest_offset(rear_wheel_start.x - chassis_start.x,
                                rear_wheel_start.y - chassis_start.y);
constexpr double hip_rest_height = hip_start.y - chassis_start.y;

void set_body(body& b, const char* name, double radius, double mass, double inertia,
              const vec2& pos) {
    b = body();
    std::strncpy(b.name, name, sizeof b.name - 1);
    b.radius = radius;
    b.mass = mass;
    b.inertia = inertia;
    b.pos = pos;
}

struct suspension_result {
    vec2 wheel_force;
    vec2 chassis_force;
    double chassis_torque = 0.0;
};

// The spring-damper between the chassis anchor (rest offset turned with the
// chassis) and wheel w; also raises m.bump. k is the chassis' down axis.
suspension_result suspension(bike& m, const body& w, const vec2& rest, double wheel_torque,
                             const vec2& e1, const vec2& e2, const vec2& k) {
    const body& ch = m.chassis;
    suspension_result out;
    vec2 a = e1 * rest.x + e2 * rest.y;
    vec2 anchor = ch.pos + a;
    vec2 d = anchor - w.pos;

    vec2 f;
    vec2 b;
    double torque = 0.0;
    // Inside the dead zone the spring gives neither force nor torque, but the damping below still
    // acts.
    if (!(std::fabs(d.x) <= suspension_dead_zone && std::fabs(d.y) <= suspension_dead_zone)) {
        double len = length(a);
        vec2 ua = a * (1.0 / len);
        vec2 pa = perp(ua);
        double along = suspension_stiffness * dot(d, ua);
        double across = suspension_stiffness * dot(d, pa);
        f = ua * along + pa * across;
        b = -f;
        // The chassis feels -f at the anchor, a lever of len along ua, so only the across part
        // turns it.
        torque = -across * len;
    }

    vec2 r = w.pos - ch.pos;
    double dist = length(r);
    vec2 ur = r * (1.0 / dist);
    vec2 pr = perp(r);
    vec2 pur = perp(ur);
    // Velocity of the chassis carried out to the wheel's centre, less the wheel's own, so a bike
    // turning or sliding as one rigid piece meets no damping.
    vec2 rel = (pr * ch.omega + ch.vel) - w.vel;
    vec2 o = ur * (suspension_damping * dot(rel, ur));
    vec2 u = pur * (suspension_damping * dot(rel, pur));
    // Opposite forces on the two centres, dist apart, balance the wheel's torque. At the rest
    // offset dist is about 1.04, so a torque of 600 gives about 577 each way. The centres must not
    // coincide, since dist divides.
    vec2 reaction = pur * (wheel_torque / dist);

    out.wheel_force = f + o + u - reaction;
    out.chassis_torque = torque - dot(u, pr);
    out.chassis_force = b - o - u + reaction;

    double squeeze = dot(d, k);
    double closing = dot(rel, k);
    // Counts only while the anchor is past the wheel along k and still closing. Both wheels share
    // m.bump, which keeps the larger value and must be zeroed before the first call of a step.
    if (squeeze > 0.0 && closing > 0.0) {
        double value = squeeze * closing;
        if (value > m.bump) {
            m.bump = value;
        }
    }
    return out;
}

// Removes one turn at most, so it relies on being called often: 3.2 becomes 3.2 - 6.283184 =
// -3.083184.
void wrap_angle(double& angle) {
    if (angle < -wrap_pi) {
        angle += 2 * wrap_pi;
    } else if (angle > wrap_pi) {
        angle -= 2 * wrap_pi;
    }
}

// A damped spring holding the wheel at a fixed angle to the chassis; 0.1 ahead at equal spin gives
// a torque of -100.
double brake_torque(const body& wheel, const body& chassis, double offset) {
    return -brake_stiffness * (wheel.angle - (chassis.angle + offset)) -
           brake_damping * (wheel.omega - chassis.omega);
}

// Gives back the spin taken at the start, capped at the saved value, then lowers a positive result
// by 3 without crossing zero. A spin of 5 starts the impulse at -7; with nothing else acting, the
// end restores 5 and leaves 2. A saved spin of 2 ends at 0.
void end_cw_impulse(bike& m) {
    double& omega = m.chassis.omega;
    omega += rotation_impulse;
    if (omega > m.rot_cw_saved) {
        omega = m.rot_cw_saved;
    }
    if (omega > 0.0) {
        omega -= rotation_after_decay;
        if (omega < 0.0) {
            omega = 0.0;
        }
    }
    m.rot_cw_active = 0;
    m.rot_cw_saved = -1.0;
    m.rot_cw_start = -1.0;
}

void end_ccw_impulse(bike& m) {
    double& omega = m.chassis.omega;
    omega -= rotation_impulse;
    if (omega < m.rot_ccw_saved) {
        omega = m.rot_ccw_saved;
    }
    if (omega < 0.0) {
        omega += rotation_after_decay;
        if (omega > 0.0) {
            omega = 0.0;
        }
    }
    m.rot_ccw_active = 0;
    m.rot_ccw_saved = -1.0;
    m.rot_ccw_start = -1.0;
}

}  // namespace

// cw and ccw act as presses: a call with either set ends a running impulse and starts a new one.
// Otherwise an impulse ends once t is more than 0.1 past its start. Ends come before starts, so
// the saved spin is free of the earlier impulse.
void rotation_impulses(bike& m, double t, bool cw, bool ccw) {
    double& omega = m.chassis.omega;
    double omega_before = omega;
    if (m.rot_cw_active && (cw || ccw || t > m.rot_cw_start + rotation_length)) {
        end_cw_impulse(m);
    }
    if (m.rot_ccw_active && (cw || ccw || t > m.rot_ccw_start + rotation_length)) {
        end_ccw_impulse(m);
    }
    if (cw) {
        m.rot_cw_active = 1;
        m.rot_cw_saved = omega;
        m.rot_cw_start = t;
        omega -= rotation_impulse;
    }
    if (ccw) {
        m.rot_ccw_active = 1;
        m.rot_ccw_saved = omega;
        m.rot_ccw_start = t;
        omega += rotation_impulse;
    }
    if (cw || ccw) {
        // The hip follows the turn of the chassis.
        m.hip_velocity += perp(m.hip - m.chassis.pos) * (omega - omega_before);
    }
}

namespace {

vec2 gravity_direction(int gravity) {
    switch (gravity) {
        case 0:
            return vec2(0.0, 1.0);
        case 2:
            return vec2(-1.0, 0.0);
        case 3:
            return vec2(1.0, 0.0);
        default:
            return vec2(0.0, -1.0);
    }
}

// The chassis is read only, so the hip never pushes back on it. Velocity is advanced first, and
// the new velocity then moves the hip.
void rider_update(bike& m, const vec2& g, const vec2& e2, double dt) {
    const body& ch = m.chassis;
    m.hip = ch.pos + e2 * hip_reset_height;
    vec2 target = ch.pos + e2 * hip_rest_height;
    vec2 spring = (target - m.hip) * hip_stiffness;
    vec2 chassis_at_hip = perp(m.hip - ch.pos) * ch.omega + ch.vel;
    vec2 damping = (m.hip_velocity - chassis_at_hip) * hip_damping;
    vec2 weight = g * ch.mass * gravity_acceleration;
    m.hip_velocity += (spring - damping + weight) * (1.0 / ch.mass) * dt;
    m.hip += m.hip_velocity * dt;
}

}  // namespace

void reset_bike(bike& m) {
    set_body(m.chassis, "Test elso", 0.3, 200, 200.0 * (0.55 * 0.55), chassis_start);
    set_body(m.wheel_front, "Kerek elso", 0.4, 10, 0.32, front_wheel_start);
    set_body(m.wheel_rear, "Kerek hatso", 0.4, 10, 0.32, rear_wheel_start);
    m.direction = 0;
    m.shown_direction = 0;
    m.gravity = 1;
    m.hip = hip_start;
    m.hip_velocity = zero_vector;
}

void physics_setup(riders& bikes) {
    reset_bike(bikes.a);
    reset_bike(bikes.b);
}

// The saved and start values are read only while an active flag is set, so clearing the flags is
// what stops an old impulse from ending in the new run.
void new_run_reset(bike& m) {
    m.brake_held = 0;
    m.brake_offset_front = 0.0;
    m.brake_offset_rear = 0.0;
    m.rot_cw_active = 0;
    m.rot_ccw_active = 0;
    m.rot_cw_start = -1.0;
    m.rot_ccw_start = -1.0;
    m.rot_cw_saved = -1.0;
    m.rot_ccw_saved = -1.0;
}

void step_bike(segment_grid& grid, bike& m, double t, double dt, bool throttle, bool brake,
               bool rotate_cw, bool rotate_ccw, event_queue* impacts) {
    m.bump = 0.0;
    double theta = m.chassis.angle;
    vec2 e1(portable_cos(theta), portable_sin(theta));
    vec2 e2 = perp(e1);

    // The offsets are taken only on the step the brake goes on; updating brake_held before this
    // test would hide the press.
    if (!m.brake_held && brake) {
        m.brake_offset_front = m.wheel_front.angle - m.chassis.angle;
        m.brake_offset_rear = m.wheel_rear.angle - m.chassis.angle;
    }
    m.brake_held = brake ? 1 : 0;

    double torque_front = 0.0;
    double torque_rear = 0.0;
    if (throttle) {
        if (m.direction == 0) {
            if (m.wheel_rear.omega < throttle_cutoff) {
                torque_rear = throttle_torque;
            }
        } else if (m.direction == 1) {
            if (m.wheel_front.omega > -throttle_cutoff) {
                torque_front = -throttle_torque;
            }
        }
    }
    // Braking replaces the throttle torque. Wheel angles stay unwrapped meanwhile, since a jump of
    // a full turn against the stored offset would add a torque of about 6283.
    if (brake) {
        torque_front = brake_torque(m.wheel_front, m.chassis, m.brake_offset_front);
        torque_rear = brake_torque(m.wheel_rear, m.chassis, m.brake_offset_rear);
    } else {
        wrap_angle(m.wheel_front.angle);
        wrap_angle(m.wheel_rear.angle);
    }

    // The bump direction, once for both suspensions.
    double down = m.chassis.angle - half_pi;
    vec2 k(portable_cos(down), portable_sin(down));
    suspension_result front =
        suspension(m, m.wheel_front, front_rest_offset, torque_front, e1, e2, k);
    suspension_result rear = suspension(m, m.wheel_rear, rear_rest_offset, torque_rear, e1, e2, k);

    // Runs after the suspensions, whose damping uses the spin before the impulse, and before
    // rider_update, which reads the new spin and hip velocity.
    rotation_impulses(m, t, rotate_cw, rotate_ccw);

    vec2 g = gravity_direction(m.gravity);
    rider_update(m, g, e2, dt);

    // Suspension forces for both wheels are already fixed here, so the integrate calls below
    // cannot influence each other's spring forces within a step.
    vec2 chassis_force =
        (front.chassis_force + rear.chassis_force) + g * m.chassis.mass * gravity_acceleration;
    integrate(grid, m.chassis, chassis_force, front.chassis_torque + rear.chassis_torque, dt, false,
              impacts);
    vec2 front_force = front.wheel_force + g * m.wheel_front.mass * gravity_acceleration;
    integrate(grid, m.wheel_front, front_force, torque_front, dt, true, impacts);
    vec2 rear_force = rear.wheel_force + g * m.wheel_rear.mass * gravity_acceleration;
    integrate(grid, m.wheel_rear, rear_force, torque_rear, dt, true, impacts);

    head_update(m);
}

// Depends on the current hip, chassis angle and direction, so it must follow changes to them. At
// angle 0 with the hip at (2.75, 4.04), direction 0 puts the head at (2.66, 4.67), towards the
// front wheel.
void head_update(bike& m) {
    double theta = m.chassis.angle;
    vec2 e1(portable_cos(theta), portable_sin(theta));
    vec2 e2 = perp(e1);
    vec2 up = m.hip + e2 * head_up;
    if (m.direction == 0) {
        m.head = up - e1 * head_forward;
    } else {
        m.head = up + e1 * head_forward;
    }
}
