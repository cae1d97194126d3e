/*
 * Checks how integrate() moves a wheel for one step and how contact_points() finds where it
 * touches the ground. Most tests build a small level, place the wheel at a chosen distance from a
 * line, step it, and compare speed, position and logged events with values worked out by hand. The
 * distances matter: with radius 0.4 the wheel touches below 0.4 and is pushed out only when nearer
 * than 0.395, so starts at 0.397 or 0.398 give contact without a correction. Many comparisons are
 * exact, so the order of arithmetic in integrate() counts as well.
 */
#include "sim/contact.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim_fixtures.h"
#include "support/fatal_test.h"

namespace {

using sim_test::event_log;
using sim_test::grid_level;
using sim_test::slab;

constexpr double dt = 0.0055;

// The numbers are chosen for easy checks: mass x radius squared + inertia is 1.6 + 0.32 = 1.92.
body wheel_at(vec2 pos) {
    body b;
    b.radius = 0.4;
    b.mass = 10;
    b.inertia = 0.32;
    b.pos = pos;
    return b;
}

const vec2 weight(0, -100);  // gravity x mass x 10 of a wheel

TEST(Contact, DroppedWheelComesToRestOnTheLineAndThenRolls) {
    grid_level level({slab(-20, 20, 0)});
    event_log log;
    body b = wheel_at(vec2(0, 2));
    double landing_speed = 0;
    int landed_at = -1;
    for (int i = 0; i < 400; i++) {
        // Kept from before the step because the event is expected to carry the speed at which the
        // wheel arrived, and the step itself sets that speed to zero.
        double before = b.vel.y;
        size_t events_before = log.events().size();
        integrate(level.grid(), b, weight, 0, dt, true, log.queue());
        if (log.events().size() > events_before && landed_at < 0) {
            landed_at = i;
            landing_speed = -before;
        }
        if (landed_at >= 0) {
            // One step at about 5.7 covers some 0.03, so free fall carries the wheel down to about
            // 0.38 before contact is noticed. From the landing step on it must stay within the
            // 0.005 margin.
            EXPECT_GE(b.pos.y, 0.395) << i;
            EXPECT_LE(b.pos.y, 0.4) << i;
        }
    }
    ASSERT_GE(landed_at, 0);
    // Exactly one event in 400 steps: a wheel at rest must not report a new impact at each step.
    ASSERT_EQ(log.events().size(), 1u);
    EXPECT_EQ(log.events()[0].type, 1);
    EXPECT_EQ(log.events()[0].object, -1);
    // This is speed / 8. A fall from 2 to the line ends at about 5.7, giving about 0.71, which is
    // below the 0.99 cap tested further down.
    EXPECT_NEAR(log.events()[0].value, landing_speed / 0.8 * 0.1, 1e-12);
    EXPECT_EQ(b.vel, vec2(0, 0));
    EXPECT_EQ(b.pos.x, 0.0);

    // Pushed along the line it rolls: omega follows the speed, height stays.
    double height = b.pos.y;
    b.vel = vec2(2, 0);
    for (int i = 0; i < 100; i++) {
        integrate(level.grid(), b, weight, 0, dt, true, log.queue());
    }
    // The sign is negative because rolling to the right turns the wheel clockwise.
    EXPECT_NEAR(b.omega, -2 / 0.4, 1e-12);
    EXPECT_NEAR(b.vel.x, 2.0, 1e-12);
    EXPECT_NEAR(b.pos.x, 100 * 2 * dt, 1e-9);
    EXPECT_NEAR(b.pos.y, height, 1e-12);
    // 100 steps make 0.55 time units, so the angle ends at -2.75. This also shows that the drop
    // added no turn.
    EXPECT_NEAR(b.angle, -5.0 * 100 * dt, 1e-9);
}

TEST(Contact, LandingSpeedsAndImpactEvents) {
    // Above the threshold the value is speed / 8, capped at 0.99: 4 gives 0.5, while 8 would give
    // 1. A speed of 1.5 is still silent and 2 is not.
    struct {
        double speed;
        bool event;
        double value;
    } cases[] = {
        {1.0, false, 0},  {1.5, false, 0},   {2.0, true, 0.25},
        {4.0, true, 0.5}, {8.0, true, 0.99}, {20.0, true, 0.99},
    };
    grid_level level({slab(-20, 20, 0)});
    for (const auto& c : cases) {
        event_log log;
        body b = wheel_at(vec2(0, 0.398));
        b.vel = vec2(0, -c.speed);
        integrate(level.grid(), b, weight, 0, dt, true, log.queue());
        EXPECT_EQ(b.vel, vec2(0, 0)) << c.speed;  // the speed into the ground is gone
        EXPECT_EQ(b.pos, vec2(0, 0.398)) << c.speed;
        ASSERT_EQ(log.events().size(), c.event ? 1u : 0u) << c.speed;
        if (c.event) {
            // The tolerance also shows that the gravity of this step is left out: it would add
            // 0.055 to the speed and turn 0.25 into about 0.257.
            EXPECT_NEAR(log.events()[0].value, c.value, 1e-15) << c.speed;
        }
    }
}

TEST(Contact, DeepWheelIsPushedBackToTheMargin) {
    grid_level level({slab(-20, 20, 0)});
    body b = wheel_at(vec2(1, 0.2));
    integrate(level.grid(), b, weight, 0, dt, true, nullptr);
    // The target is the radius less 0.005, not the full radius, so the wheel stays in contact on
    // the next step instead of hovering.
    EXPECT_NEAR(b.pos.y, 0.395, 1e-15);
    EXPECT_EQ(b.pos.x, 1.0);
}

TEST(Contact, WheelLeavingWithGravityAwayFliesFreely) {
    grid_level level({slab(-20, 20, 0)});
    const vec2 upwards(0, 100);
    // The force pulls away from the ground, so the speed towards the line decides. Approaching at
    // 0.005 still counts as leaving; approaching at 0.02 counts as a touch, which stops the wheel
    // for this step.
    struct {
        double vy;
        bool flies;
    } cases[] = {{0.5, true}, {-0.005, true}, {-0.02, false}};
    for (const auto& c : cases) {
        body b = wheel_at(vec2(0, 0.397));
        b.vel = vec2(0, c.vy);
        integrate(level.grid(), b, upwards, 0, dt, true, nullptr);
        if (c.flies) {
            // The factor 1.0 / 10 is the inverse mass, multiplied in this order because the result
            // is compared exactly. For 0.5 the new speed is 0.555.
            double vy = c.vy + 100 * (1.0 / 10) * dt;
            EXPECT_EQ(b.vel.y, vy) << c.vy;
            EXPECT_EQ(b.pos.y, 0.397 + vy * dt) << c.vy;
        } else {
            EXPECT_EQ(b.vel, vec2(0, 0)) << c.vy;
            EXPECT_EQ(b.pos.y, 0.397) << c.vy;
        }
    }
}

TEST(Contact, SpinningWheelPutDownTakesTheRollingOmega) {
    grid_level level({slab(-20, 20, 0)});
    body b = wheel_at(vec2(0, 0.397));
    b.vel = vec2(1, 0);
    b.omega = 50;
    integrate(level.grid(), b, weight, 0, dt, true, nullptr);
    // The spin of 50 is discarded, not turned into speed: omega becomes -1 / 0.4. The divisor is
    // the radius, not the distance 0.397, which would give about -2.52.
    EXPECT_EQ(b.omega, -2.5);
    EXPECT_EQ(b.vel, vec2(1, 0));
}

// The notch y = 0.4 |x|: a wheel 0.397 from both walls touches them at two
// points about 0.3 apart.
std::vector<vec2> notch() {
    return {vec2(-5, 2), vec2(0, 0), vec2(5, 2), vec2(5, -2), vec2(-5, -2)};
}
// A point at height y above the corner is y / sqrt(1 + 0.4 * 0.4) from each wall, so this height
// of about 0.428 makes both distances 0.397.
const vec2 in_notch(0, 0.397 * std::sqrt(1.16));

TEST(Contact, WheelInANotchWedges) {
    grid_level level({notch()});
    contact_result k = contact_points(level.grid(), in_notch, 0.4);
    ASSERT_EQ(k.n, 2);
    // The feet of the two perpendiculars lie 0.147 to either side of the middle, so about 0.295
    // apart, far enough to stay separate points.
    EXPECT_NEAR(length(k.c1 - k.c2), 0.3, 0.01);

    body still = wheel_at(in_notch);
    integrate(level.grid(), still, vec2(0, 0), 0, dt, true, nullptr);
    EXPECT_EQ(still.vel, vec2(0, 0));
    EXPECT_EQ(still.pos, in_notch);

    body falling = wheel_at(in_notch);
    // This velocity heads into both walls, at about 0.35 into the left one and 0.58 into the right
    // one, so neither contact is released.
    falling.vel = vec2(0.3, -0.5);
    falling.omega = 4;
    for (int i = 0; i < 50; i++) {
        integrate(level.grid(), falling, weight, 0, dt, true, nullptr);
        EXPECT_EQ(falling.vel, vec2(0, 0));
        EXPECT_EQ(falling.omega, 0.0);
        // Compared exactly over 50 steps: a wedged wheel must not creep, not even by rounding.
        EXPECT_EQ(falling.pos, in_notch);
    }
}

TEST(Contact, WheelPushedAlongTheNotchLeavesTheFarWall) {
    grid_level level({notch()});
    body b = wheel_at(in_notch);
    // Against the left wall's normal (0.4, 1) the force gives 120 - 100 = 20, so the wheel leaves
    // it. Against the right wall's (-0.4, 1) it gives -220, so the wheel stays pressed there.
    // Along that wall 300 - 40 = 260 drives it upwards.
    integrate(level.grid(), b, vec2(300, -100), 0, dt, true, nullptr);
    // It rolls up the right wall: tangent to it and away from the left one.
    EXPECT_GT(b.vel.x, 0.0);
    EXPECT_NEAR(b.vel.y / b.vel.x, 0.4, 1e-12);
}

TEST(Contact, ClosePointsOnAJointMergeIntoTheirMidpoint) {
    // The two top lines meet at (0, 0) with a slope change of only 0.001. The nearest points are
    // (0, 0) and about (0.0004, 0), so their midpoint has x near 0.0002.
    grid_level level({{vec2(-10, 0), vec2(0, 0), vec2(10, 0.01), vec2(10, -5), vec2(-10, -5)}});
    contact_result k = contact_points(level.grid(), vec2(0, 0.397), 0.4);
    ASSERT_EQ(k.n, 1);
    EXPECT_EQ(k.s2, nullptr);
    ASSERT_NE(k.s1, nullptr);
    // The merged contact keeps the first of the two segments.
    EXPECT_EQ(k.s1->start, vec2(-10, 0));
    EXPECT_GT(k.c1.x, 0.0);
    EXPECT_LT(k.c1.x, 0.001);
    EXPECT_NEAR(k.c1.y, 0.0, 1e-6);

    EXPECT_EQ(contact_points(level.grid(), vec2(0, 0.5), 0.4).n, 0);
}

// Rolling down a straight incline under gravity alone, the speed along the
// slope grows each step by dot(F, t) r^2 / (m d^2 + I) dt.
TEST(Contact, WheelRollsDownAnInclineAtTheRollingRate) {
    const vec2 top(-10, 4);
    const vec2 slope = unit(vec2(20, -8));
    grid_level level({{top, vec2(10, -4), vec2(10, -6), vec2(-10, -6)}});
    const vec2 normal = perp(slope);  // out of the ground
    // Starts 5 along a slope about 21.5 long. The 200 steps cover about 1.9, so the wheel never
    // reaches an end of the line.
    body b = wheel_at(top + slope * 5.0 + normal * 0.397);
    double speed = 0;
    for (int i = 0; i < 200; i++) {
        // Taken before the step, because the expected gain depends on the distance at which the
        // step begins.
        double d = point_line_distance(b.pos, top, slope);
        // The model's tangent is -slope; measured along the slope the signs cancel.
        double along_slope = dot(weight, slope);
        double expected_gain = along_slope * 0.4 * 0.4 / (10 * d * d + 0.32) * dt;
        integrate(level.grid(), b, weight, 0, dt, true, nullptr);
        double new_speed = dot(b.vel, slope);
        EXPECT_NEAR(new_speed - speed, expected_gain, 1e-12) << i;
        EXPECT_NEAR(b.omega * 0.4, -new_speed, 1e-12) << i;
        speed = new_speed;
    }
    // The loop checks each step and this checks the sum: the rate is about 3.13, so 200 steps
    // reach a speed of about 3.45. It uses the starting distance, which the last check shows has
    // not drifted.
    double rolling_rate = dot(weight, slope) * 0.16 / (10 * 0.397 * 0.397 + 0.32);
    EXPECT_NEAR(speed, 200 * rolling_rate * dt, 1e-9);
    EXPECT_NEAR(point_line_distance(b.pos, top, slope), 0.397, 1e-12);
}

TEST(Contact, IntegrationWithoutContactIsFreeFlight) {
    grid_level level({slab(-20, 20, 0)});
    body b = wheel_at(vec2(0, 0.1));  // inside the ground, but not asked
    b.vel = vec2(1, 2);
    integrate(level.grid(), b, vec2(10, -100), 0.64, dt, false, nullptr);
    EXPECT_EQ(b.omega, 0.64 / 0.32 * dt);
    // Angle and position advance with the already updated omega and velocity. Here the velocity
    // becomes (1.0055, 1.945) first, and the move uses those values, not (1, 2).
    EXPECT_EQ(b.angle, b.omega * dt);
    EXPECT_EQ(b.vel, vec2(1 + 10 * (1.0 / 10) * dt, 2 + -100 * (1.0 / 10) * dt));
    EXPECT_EQ(b.pos, vec2(0 + b.vel.x * dt, 0.1 + b.vel.y * dt));
}

}  // namespace
