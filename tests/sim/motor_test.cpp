/*
 * Steps a simulated bike by a fixed time step and compares its motion with values worked out by
 * hand, from the start pose and resets to throttle, brake, spin impulses and landing. The flight
 * fixture owns the level, the riders and the clock, and its step helper hands the clock's value to
 * the simulation before advancing it. The ground fixture swaps the line grid and lets the bike
 * settle first. Some tests without a fixture call the resets or impulse rules directly, which
 * keeps suspension forces out of the numbers. Many doubles are compared exactly, so even a
 * reordered sum in the simulation can fail here.
 */
#include "base/units.h"
#include "sim/bike.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "sim/contact.h"
#include "sim_fixtures.h"
#include "support/fatal_test.h"

namespace {

using sim_test::grid_level;
using sim_test::slab;

// With an acceleration of 10, one step changes a velocity by 0.055.
constexpr double dt = 0.0055;

// A closed room far larger than the bike: about 2.5 time units of free fall
// from the start in any direction.
std::vector<vec2> wall(double x) {
    // The block is one unit thick and extends away from the room: wall(-30) covers x -31 to -30,
    // wall(30) covers 30 to 31.
    return {vec2(x, 21), vec2(x, -30), vec2(x + (x < 0 ? -1 : 1), -30),
            vec2(x + (x < 0 ? -1 : 1), 21)};
}

// Steps go through the `lines` pointer, so a derived fixture changes the ground by re-aiming it.
// `m` refers into `bikes`, so a test can call physics_setup(bikes) again and keep using `m`.
struct BikeInFlight : ::testing::Test {
    grid_level level{{slab(-30, 30, -30), slab(-30, 30, 21), wall(-30), wall(30)}};
    // The lines the bike moves against.
    segment_grid* lines = &level.grid();
    riders bikes;
    bike& m = bikes.a;
    double t = 0;
    void SetUp() override {
        // Both calls are needed: the first gives the pose, the second clears the held brake and
        // impulse state.
        physics_setup(bikes);
        new_run_reset(m);
    }
    void step(bool throttle = false, bool brake = false, bool cw = false, bool ccw = false) {
        // The simulation gets the time at which the step starts, so an impulse requested in the
        // first step records 0.0.
        step_bike(*lines, m, t, dt, throttle, brake, cw, ccw, nullptr);
        t += dt;
    }
};

// The wheels of the start configuration standing on a long flat line.
struct BikeOnGround : BikeInFlight {
    // The wheels start at y 3.0 with radius 0.4, so their lowest points lie at 2.6, already 0.003
    // below this line.
    grid_level ground{{slab(-60, 60, 2.603)}};
    void SetUp() override {
        BikeInFlight::SetUp();
        lines = &ground.grid();
        // Settling takes 300 x 0.0055 = 1.65 time units, and the clock is not set back afterwards.
        for (int i = 0; i < 300; i++) {
            step();
        }
    }
};

// Forces between the three bodies cancel in the momentum sum, which leaves outside influences such
// as gravity and contact. The pointer to member lets one loop serve both axes.
double mass_weighted_velocity(const bike& m, double vec2::*axis) {
    const body* bodies[] = {&m.chassis, &m.wheel_front, &m.wheel_rear};
    double momentum = 0;
    double mass = 0;
    for (const body* b : bodies) {
        momentum += b->mass * (b->vel.*axis);
        mass += b->mass;
    }
    return momentum / mass;
}

// 0.4 is the wheel radius. Walls and ceiling count as well, since the whole grid is queried.
bool touches_ground(segment_grid& lines, const bike& m) {
    return contact_points(lines, m.wheel_front.pos, 0.4).n > 0 ||
           contact_points(lines, m.wheel_rear.pos, 0.4).n > 0;
}

TEST(Bike, StartConfigurationAndViewScale) {
    riders bikes;
    physics_setup(bikes);
    // The fixtures ride the first bike, so checking the second shows that setup fills both. The
    // inertia must keep its last digit: the comparison is exact and 60.5 is a different double.
    // The front wheel has the smaller x, so direction 0 faces negative x.
    const bike& m = bikes.b;
    EXPECT_STREQ(m.chassis.name, "Test elso");
    EXPECT_STREQ(m.wheel_front.name, "Kerek elso");
    EXPECT_STREQ(m.wheel_rear.name, "Kerek hatso");
    EXPECT_EQ(m.chassis.inertia, 60.50000000000001);
    EXPECT_EQ(m.chassis.mass, 200.0);
    EXPECT_EQ(m.chassis.radius, 0.3);
    EXPECT_EQ(m.wheel_front.inertia, 0.32);
    EXPECT_EQ(m.wheel_rear.pos, vec2(3.6, 3.0));
    EXPECT_EQ(m.wheel_front.pos, vec2(1.9, 3.0));
    EXPECT_EQ(m.hip, vec2(2.75, 4.04));
    EXPECT_EQ(m.gravity, 1);
    EXPECT_EQ(m.direction, 0);
    EXPECT_EQ(pixels_per_unit, 48.0);
    EXPECT_EQ(units_per_pixel, 1.0 / 48.0);
    EXPECT_EQ(nav_divisor, 10);
}

// The two resets divide the state: new_run_reset clears the controls and impulses, reset_bike
// restores pose, direction and gravity. Neither clears food_eaten.
TEST(Bike, ResetKeepsTheRunStateAndNewRunResetKeepsDirectionAndGravity) {
    bike m;
    reset_bike(m);
    m.direction = 1;
    m.gravity = 3;
    m.food_eaten = 4;
    m.brake_held = 1;
    m.rot_cw_active = 1;
    m.rot_cw_start = 2.0;
    new_run_reset(m);
    EXPECT_EQ(m.direction, 1);
    EXPECT_EQ(m.gravity, 3);
    EXPECT_EQ(m.brake_held, 0);
    EXPECT_EQ(m.rot_cw_active, 0);
    // -1.0 marks an idle impulse; 0.0 could not, being a possible start time and a possible saved
    // spin.
    EXPECT_EQ(m.rot_cw_start, -1.0);
    EXPECT_EQ(m.rot_ccw_saved, -1.0);

    m.brake_held = 1;
    m.chassis.pos = vec2(50, 50);
    reset_bike(m);
    EXPECT_EQ(m.chassis.pos, vec2(2.75, 3.6));
    EXPECT_EQ(m.direction, 0);
    EXPECT_EQ(m.gravity, 1);
    EXPECT_EQ(m.brake_held, 1);
    EXPECT_EQ(m.food_eaten, 4);
}

// In free flight the suspension forces cancel: the mass-weighted velocity of
// the three bodies gains gravity x 10 x dt per step, whatever the controls.
TEST_F(BikeInFlight, CentreOfMassFallsFreelyWhateverTheControls) {
    // Gravity codes choose a direction: 0 up, 1 down, 2 negative x, 3 positive x. Under code 3 a
    // step must add 0.055 to the x velocity and nothing to y.
    const struct {
        int gravity;
        vec2 g;
    } cases[] = {{1, vec2(0, -1)}, {0, vec2(0, 1)}, {2, vec2(-1, 0)}, {3, vec2(1, 0)}};
    for (const auto& c : cases) {
        physics_setup(bikes);
        new_run_reset(m);
        t = 0;
        m.gravity = c.gravity;
        // A fixed seed repeats the same control sequence for each gravity; the unsigned
        // multiplication below wraps by definition.
        unsigned noise = 12345;
        int steps = 0;
        // Contact is tested before the step, because a touching wheel brings in a ground force and
        // the sum no longer holds.
        while (!touches_ground(*lines, m) && steps < 2000) {
            double vx = mass_weighted_velocity(m, &vec2::x);
            double vy = mass_weighted_velocity(m, &vec2::y);
            noise = noise * 1103515245u + 12345u;
            // Bits 16 and 17 hold throttle and brake for about half the steps. The two four-bit
            // fields are zero about once in 16 steps, so spins are requested more rarely.
            step(noise & 0x10000, noise & 0x20000, (noise & 0x3c0000) == 0,
                 (noise & 0x3c00000) == 0);
            EXPECT_NEAR(mass_weighted_velocity(m, &vec2::x) - vx, c.g.x * 10 * dt, 1e-9);
            EXPECT_NEAR(mass_weighted_velocity(m, &vec2::y) - vy, c.g.y * 10 * dt, 1e-9);
            steps++;
        }
        // Falling from y 3 to -30 takes sqrt(2 x 33 / 10) = 2.57 time units, some 467 steps. The
        // lower bound catches a loop that ended almost at once.
        EXPECT_GT(steps, 100) << c.gravity;
        EXPECT_LT(steps, 2000) << c.gravity;
    }
}

TEST_F(BikeInFlight, WithGravityUpTheBikeFallsUpwards) {
    m.gravity = 0;
    for (int i = 0; i < 100; i++) {
        step();
    }
    // 100 steps give a speed of 5.5 and a climb of about 0.5 x 10 x 0.55 squared = 1.51, which the
    // 1.4 below leaves room for.
    EXPECT_NEAR(m.chassis.vel.y, 100 * 10 * dt, 1e-9);
    EXPECT_GT(m.chassis.pos.y, 3.6 + 1.4);
    EXPECT_GT(m.head.y, m.chassis.pos.y);  // still the right way up
}

TEST_F(BikeInFlight, ThrottleSpinsTheDrivenWheelTo110AndNoFurther) {
    // Torque over inertia times dt is 10.3125 per step. Ten steps reach 103.125, still under 110,
    // so an eleventh is added and the spin stops at 113.4375. The limit gates the torque and does
    // not clamp the result.
    const double per_step = 600 / 0.32 * dt;
    for (int direction : {0, 1}) {
        physics_setup(bikes);
        new_run_reset(m);
        m.direction = direction;
        body& driven = direction == 0 ? m.wheel_rear : m.wheel_front;
        body& other = direction == 0 ? m.wheel_front : m.wheel_rear;
        // The driven wheel changes with the direction, and so does its sign of spin: the rear
        // turns positive, the front negative.
        double sense = direction == 0 ? 1.0 : -1.0;
        double previous = 0;
        for (int i = 0; i < 40; i++) {
            step(true);
            double spin = driven.omega * sense;
            if (previous < 110) {
                EXPECT_NEAR(spin, previous + per_step, 1e-9) << i;
            } else {
                EXPECT_EQ(spin, previous) << i;
            }
            previous = spin;
        }
        EXPECT_GE(previous, 110.0);
        EXPECT_LT(previous, 110.0 + per_step);
        EXPECT_EQ(other.omega, 0.0);
    }
}

TEST_F(BikeOnGround, ThrottleDrivesTheBikeTheWayItFaces) {
    double x0 = m.chassis.pos.x;
    for (int i = 0; i < 200; i++) {
        step(true);
    }
    EXPECT_LT(m.chassis.pos.x, x0 - 0.5);
    EXPECT_GT(m.wheel_rear.omega, 0.0);
    // Rolling without slip: a positive spin moves the wheel towards negative x at 0.4 times that
    // spin.
    EXPECT_NEAR(m.wheel_rear.omega * 0.4, -m.wheel_rear.vel.x, 1e-9);

    // The bike is still rolling the other way here, so the 800 steps must first stop it and then
    // speed it up.
    m.direction = 1;
    for (int i = 0; i < 800; i++) {
        step(true);
    }
    EXPECT_GT(m.chassis.vel.x, 1.0);
}

TEST_F(BikeInFlight, BrakeLocksTheWheelsToTheChassis) {
    for (int i = 0; i < 12; i++) {
        step(true);
    }
    ASSERT_GT(m.wheel_rear.omega, 100.0);
    // Taken before the first braked step, because the latch stores the offsets as they are when
    // the brake goes down.
    double rear_offset = m.wheel_rear.angle - m.chassis.angle;
    double front_offset = m.wheel_front.angle - m.chassis.angle;
    for (int i = 0; i < 200; i++) {
        step(true, true);  // throttle too: the brake replaces it
        EXPECT_EQ(m.brake_offset_rear, rear_offset);
        EXPECT_EQ(m.brake_offset_front, front_offset);
    }
    EXPECT_NEAR(m.wheel_rear.angle - m.chassis.angle, rear_offset, 1e-3);
    EXPECT_NEAR(m.wheel_rear.omega, m.chassis.omega, 1e-3);
    EXPECT_NEAR(m.wheel_front.angle - m.chassis.angle, front_offset, 1e-3);

    // A locked wheel turns with the chassis.
    step(false, true, true);
    // Eleven steps cover 0.0605 time units, less than the 0.1 an impulse lasts, so the chassis is
    // still spinning when checked.
    for (int i = 0; i < 10; i++) {
        step(false, true);
    }
    EXPECT_LT(m.chassis.omega, -1.0);
    EXPECT_LT(m.wheel_rear.omega, 0.5 * m.chassis.omega);  // a free wheel would keep 0

    // Released and pressed again: the latch takes the new offsets.
    step();
    // An angle set by hand between release and press shows a fresh latch; a stale offset would
    // differ from 1.0 - chassis_angle.
    m.wheel_front.angle = 1.0;
    double chassis_angle = m.chassis.angle;
    step(false, true);
    EXPECT_EQ(m.brake_offset_front, 1.0 - chassis_angle);
}

// Wrapping subtracts 6.283184, slightly less than 2 pi, at most once per step: 10.0 becomes
// 3.716816 and needs a second step to reach -2.566368. The wheels do not spin here, so nothing
// else alters the angles.
TEST_F(BikeInFlight, WheelAnglesWrapOncePerStepWithoutBrake) {
    m.wheel_rear.angle = 3.2;
    m.wheel_front.angle = 10.0;
    step();
    EXPECT_EQ(m.wheel_rear.angle, 3.2 - 6.283184);
    EXPECT_EQ(m.wheel_front.angle, 10.0 - 6.283184);
    EXPECT_NEAR(m.wheel_front.angle, 3.716816, 1e-12);
    step();
    EXPECT_EQ(m.wheel_front.angle, 10.0 - 6.283184 - 6.283184);

    m.wheel_rear.angle = -3.2;
    step(false, true);  // held brake: no wrap
    EXPECT_NEAR(m.wheel_rear.angle, -3.2, 1e-9);
}

TEST_F(BikeInFlight, ClockwiseImpulseRunsForOneTenthThenEnds) {
    step(false, false, true);
    EXPECT_EQ(m.chassis.omega, -12.0);
    EXPECT_EQ(m.rot_cw_active, 1);
    EXPECT_EQ(m.rot_cw_saved, 0.0);
    EXPECT_EQ(m.rot_cw_start, 0.0);
    // The last step in this loop starts at 18 x 0.0055 = 0.099. The one after it starts at 0.1045,
    // past the limit, and ends the impulse.
    while (t <= 0.1) {
        step();
        EXPECT_EQ(m.rot_cw_active, 1);
        EXPECT_LT(m.chassis.omega, -8.0);  // the wheels drag a little
    }
    step();  // the first step that starts after 0.1
    EXPECT_EQ(m.rot_cw_active, 0);
    EXPECT_EQ(m.rot_cw_start, -1.0);
    EXPECT_EQ(m.rot_cw_saved, -1.0);
    EXPECT_NEAR(m.chassis.omega, 0.0, 0.05);
}

// The impulse rules on their own, without the suspension's torques.
TEST(RotationImpulses, AtRestMinusTwelveForATenthThenZero) {
    bike m;
    reset_bike(m);
    new_run_reset(m);
    rotation_impulses(m, 0.0, true, false);
    EXPECT_EQ(m.chassis.omega, -12.0);
    // The last call here is at 0.099 and the next at 0.1001, so the limit is bracketed closely.
    for (double t = 0.0055; t <= 0.1; t += 0.0055) {
        rotation_impulses(m, t, false, false);
        EXPECT_EQ(m.chassis.omega, -12.0);
    }
    rotation_impulses(m, 0.1001, false, false);
    EXPECT_EQ(m.chassis.omega, 0.0);
    EXPECT_EQ(m.rot_cw_active, 0);
}

TEST(RotationImpulses, EndingGivesBackAtMostTheStartingSpinDecayed) {
    struct {
        double start, during, end;
    } cases[] = {
        {5.0, 0.0, 2.0},    // spin +5 in flight: back to 5, decayed to 2
        {1.0, 0.0, 0.0},    // decays to 0, never past it
        {-4.0, 0.0, -4.0},  // clockwise spin kept: only positive spin decays
        {0.0, -9.0, 0.0},   // slowed during the impulse: still capped at 0
    };
    for (const auto& c : cases) {
        bike m;
        reset_bike(m);
        new_run_reset(m);
        m.chassis.omega = c.start;
        // For a start of 5 the spin drops to -7; the call at 1.2, more than 0.1 later, adds 12
        // back and takes 3 off, giving 2. A start of 1 would pass zero, so it stops there.
        rotation_impulses(m, 1.0, true, false);
        EXPECT_EQ(m.chassis.omega, c.start - 12);
        m.chassis.omega += c.during;
        rotation_impulses(m, 1.2, false, false);
        if (c.during == 0.0) {
            EXPECT_EQ(m.chassis.omega, c.end) << c.start;
        } else {
            EXPECT_EQ(m.chassis.omega, std::min(c.start - 12 + c.during + 12, c.start)) << c.start;
        }
    }
    // Counter-clockwise mirrored: -5 comes back as -2.
    bike m;
    reset_bike(m);
    new_run_reset(m);
    m.chassis.omega = -5.0;
    rotation_impulses(m, 1.0, false, true);
    EXPECT_EQ(m.chassis.omega, 7.0);
    rotation_impulses(m, 1.2, false, false);
    EXPECT_EQ(m.chassis.omega, -2.0);
}

// If requests stacked, the spin would be -24 and the saved spin -12. Ending the first impulse
// before saving gives -12 and 0.
TEST(RotationImpulses, ANewRequestEndsTheRunningImpulse) {
    bike m;
    reset_bike(m);
    new_run_reset(m);
    rotation_impulses(m, 0.0, true, false);
    rotation_impulses(m, 0.05, true, false);  // ends the first (back to 0), starts again
    EXPECT_EQ(m.chassis.omega, -12.0);
    EXPECT_EQ(m.rot_cw_start, 0.05);
    EXPECT_EQ(m.rot_cw_saved, 0.0);
}

// The hip has its own velocity, so a jump in chassis spin must be passed on to it: 12 x 0.44 =
// 5.28 towards positive x.
TEST(RotationImpulses, HipFollowsTheChangeOfSpin) {
    bike m;
    reset_bike(m);
    new_run_reset(m);
    rotation_impulses(m, 0.0, true, false);
    // perp(hip - chassis) = perp((0, 0.44)) = (-0.44, 0), times -12.
    EXPECT_NEAR(m.hip_velocity.x, 0.44 * 12, 1e-12);
    EXPECT_EQ(m.hip_velocity.y, 0.0);
}

TEST_F(BikeInFlight, BothImpulsesInOneStepCancel) {
    // The copy is taken before the step and then stepped from the same time 0.0, so the two bikes
    // differ in the requests alone.
    bike plain = m;
    step(false, false, true, true);
    step_bike(*lines, plain, 0.0, dt, false, false, false, false, nullptr);
    EXPECT_EQ(m.chassis.omega, 0.0);
    EXPECT_EQ(m.rot_cw_active, 1);
    EXPECT_EQ(m.rot_ccw_active, 1);
    const body* a[] = {&m.chassis, &m.wheel_front, &m.wheel_rear};
    const body* b[] = {&plain.chassis, &plain.wheel_front, &plain.wheel_rear};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(a[i]->pos, b[i]->pos);
        EXPECT_EQ(a[i]->vel, b[i]->vel);
        EXPECT_EQ(a[i]->omega, b[i]->omega);
        EXPECT_EQ(a[i]->angle, b[i]->angle);
    }
    EXPECT_EQ(m.hip, plain.hip);
    EXPECT_EQ(m.hip_velocity, plain.hip_velocity);
}

TEST_F(BikeInFlight, HipIsReseatedOnTheChassisEveryStep) {
    for (int i = 0; i < 30; i++) {
        m.hip = m.hip + vec2(1.0, -0.7);  // knocked far away
        m.hip_velocity = vec2(3, 4);
        // Pose and angle are read before the step, since the seat is computed from where the
        // chassis was when the step began.
        vec2 chassis_pos = m.chassis.pos;
        double theta = m.chassis.angle;
        vec2 e2(-std::sin(theta), std::cos(theta));
        step(i % 3 == 0, i % 5 == 0, i == 7, false);
        vec2 seated = chassis_pos + e2 * 0.22;
        // Undoing the step's own movement recovers the point at which the hip was seated.
        vec2 moved_from = m.hip - m.hip_velocity * dt;
        EXPECT_NEAR(moved_from.x, seated.x, 1e-12) << i;
        EXPECT_NEAR(moved_from.y, seated.y, 1e-12) << i;
    }
}

TEST_F(BikeInFlight, HeadSitsAboveTheHipLeaningForward) {
    step();
    double theta = m.chassis.angle;
    vec2 e1(std::cos(theta), std::sin(theta));
    vec2 e2 = perp(e1);
    vec2 back = m.hip + e2 * 0.63 - e1 * 0.09;
    EXPECT_NEAR(m.head.x, back.x, 1e-15);
    EXPECT_NEAR(m.head.y, back.y, 1e-15);
    m.direction = 1;
    // Recomputes the head from the current pose without a step, so the axes taken above still
    // apply.
    head_update(m);
    vec2 front = m.hip + e2 * 0.63 + e1 * 0.09;
    EXPECT_NEAR(m.head.x, front.x, 1e-15);
    EXPECT_NEAR(m.head.y, front.y, 1e-15);
}

TEST_F(BikeOnGround, BikeStandsOnItsWheelsAndBumpsWhenLanding) {
    // A resting wheel sinks in slightly: its centre must stay 0.394 to 0.4 above the line.
    EXPECT_NEAR(m.wheel_front.pos.y - 2.603, 0.397, 0.003);
    EXPECT_NEAR(m.wheel_rear.pos.y - 2.603, 0.397, 0.003);
    EXPECT_LT(length(m.chassis.vel), 0.05);
    EXPECT_GT(m.chassis.pos.y, m.wheel_front.pos.y);

    // Dropped from higher up the suspension is squeezed on landing.
    physics_setup(bikes);
    new_run_reset(m);
    step_bike(*lines, m, 0, dt, false, false, false, false, nullptr);
    EXPECT_EQ(m.bump, 0.0);  // nothing moves relative to the chassis yet
    // Wheels, chassis and hip rise together, so the suspension sees no stretch. The fall of 1.0
    // takes about 81 steps, well within the 200 below.
    for (auto* b : {&m.chassis, &m.wheel_front, &m.wheel_rear}) {
        b->pos = b->pos + vec2(0, 1.0);
    }
    m.hip = m.hip + vec2(0, 1.0);
    double largest = 0;
    for (int i = 0; i < 200; i++) {
        step();
        largest = std::max(largest, m.bump);
    }
    EXPECT_GT(largest, 0.0);
}

}  // namespace

namespace {

// A bike that leaves a small level beyond any edge, however fast, flies on
// through empty space: every step, gravity alone changes the mass-weighted
// velocity, and no grid query stops the game.
TEST(BikeOutsideTheLevel, FliesOnBeyondEveryEdge) {
    // Lines from x -3 to 3 at y 0 and -1: the grid spans x -9 .. 10, y -7 .. 7.
    grid_level level({slab(-3, 3, 0)});
    // The places below are chosen against these grid bounds, so a changed margin must stop the
    // test first.
    ASSERT_EQ(level.grid().cell_columns(), 19);
    ASSERT_EQ(level.grid().cell_rows(), 14);
    const struct {
        vec2 place;  // the chassis
        vec2 velocity;
    } cases[] = {
        {vec2(8, 2), vec2(60, 0)},     // crosses the far x edge at speed
        {vec2(0, 4), vec2(0, 80)},     // crosses the far y edge upwards
        {vec2(8, 4), vec2(50, 50)},    // both far edges
        {vec2(40, -20), vec2(0, 0)},   // starts beyond x, below the grid
        {vec2(-40, 30), vec2(-5, 0)},  // left of the level, beyond y
        {vec2(-40, -40), vec2(0, 0)},  // beyond both near edges
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.place.x << ", " << c.place.y);
        riders bikes;
        physics_setup(bikes);
        bike& m = bikes.a;
        new_run_reset(m);
        // One shift for the whole bike keeps its shape, and one velocity for the three bodies
        // keeps the suspension from reacting.
        const vec2 shift = c.place - m.chassis.pos;
        for (body* b : {&m.chassis, &m.wheel_front, &m.wheel_rear}) {
            b->pos = b->pos + shift;
            b->vel = c.velocity;
        }
        m.hip = m.hip + shift;
        m.head = m.head + shift;
        double t = 0;
        // 400 steps last 2.2 time units; at speed 60 that is 132 units, far past the edge at x 10.
        for (int i = 0; i < 400; i++) {
            const double vx = mass_weighted_velocity(m, &vec2::x);
            const double vy = mass_weighted_velocity(m, &vec2::y);
            ASSERT_NO_THROW(
                step_bike(level.grid(), m, t, dt, i % 3 == 0, false, false, false, nullptr))
                << i;
            t += dt;
            EXPECT_NEAR(mass_weighted_velocity(m, &vec2::x) - vx, 0.0, 1e-9) << i;
            EXPECT_NEAR(mass_weighted_velocity(m, &vec2::y) - vy, -10 * dt, 1e-9) << i;
        }
    }
}

}  // namespace
