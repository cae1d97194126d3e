/*
 * Puts balls of known place, size and speed into a ball_simulation and compares contact times,
 * motion and energy with values worked out by hand. The tests build a set first, then read
 * wall_time() or pair_time(), or let time pass with advance(), which handles the contacts falling
 * due and counts them in events_done(). The field is 640 by 480 pixels with y growing downwards,
 * and a wall contact happens one radius before the centre would reach the wall.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gui/menu_balls.h"
#include "support/fatal_test.h"

namespace {

menu_ball at_rest(double x, double y, double r) {
    menu_ball g{};
    g.p0 = vec2(x, y);
    g.p = g.p0;
    g.r = r;
    return g;
}

menu_ball moving(double x, double y, double r, double vx, double vy, double omega = 0.0) {
    menu_ball g = at_rest(x, y, r);
    g.v = vec2(vx, vy);
    g.omega = omega;
    return g;
}

// A ball set without the warm-up, so that the first step moves.
class Balls : public ::testing::Test {
  protected:
    void build(const std::vector<menu_ball>& balls) {
        set.build(balls.data(), static_cast<int>(balls.size()));
        // Steps are swallowed while the sum of the earlier ones is below one, so a sum of 1.0 lets
        // the first advance() move the balls by its full length.
        set.warmup = 1.0;
    }
    ball_simulation set;
};

TEST_F(Balls, ReachesTheTopWallAtTime96AndComesBack) {
    build({moving(200, 120, 24, 0, -1), at_rest(500, 400, 30)});
    EXPECT_DOUBLE_EQ(set.wall_time(0, WALL_TOP), 96.0);
    // A wall the ball moves along or away from is never reached, and a ball at rest reaches none.
    EXPECT_EQ(set.wall_time(0, WALL_BOTTOM), NEVER);
    EXPECT_EQ(set.wall_time(0, WALL_LEFT), NEVER);
    EXPECT_EQ(set.wall_time(1, WALL_TOP), NEVER);
    set.advance(95.0);
    EXPECT_DOUBLE_EQ(set.ball[0].p.y, 25.0);
    EXPECT_EQ(set.ball[0].v.y, -1.0);
    // The ball touches at y 24 after one more unit, then travels back for the other four: 24 + 4 =
    // 28.
    set.advance(5.0);
    EXPECT_DOUBLE_EQ(set.ball[0].p.y, 28.0);
    EXPECT_EQ(set.ball[0].v.x, 0.0);
    EXPECT_EQ(set.ball[0].v.y, 1.0);
    EXPECT_EQ(set.ball[0].omega, 0.0);
    EXPECT_EQ(set.events_done(), 1);
}

// One moving ball of radius 20 and the time until its edge touches the given wall.
struct wall_case {
    vec2 p, v;
    int wall;
    double expected;
};

TEST_F(Balls, WallTimesOfEveryWall) {
    const wall_case cases[] = {
        {{100, 200}, {0, 2}, WALL_BOTTOM, (480 - 20 - 200) / 2.0},
        {{100, 200}, {4, 0}, WALL_RIGHT, (640 - 20 - 100) / 4.0},
        {{100, 200}, {-0.5, 0}, WALL_LEFT, (100 - 20) / 0.5},
        {{100, 200}, {0, -1}, WALL_TOP, 180.0},
        // Already touching the wall: no further contact.
        {{20, 200}, {-1, 0}, WALL_LEFT, NEVER},
        {{100, 200}, {1, 0}, WALL_LEFT, NEVER},
    };
    for (const wall_case& c : cases) {
        // Each case needs a simulation of its own, because build() on a set already built is a
        // fatal error. The warm-up does not matter here, as no time passes.
        ball_simulation s;
        menu_ball b = moving(c.p.x, c.p.y, 20, c.v.x, c.v.y);
        menu_ball other = at_rest(500, 100, 20);
        menu_ball balls[] = {b, other};
        s.build(balls, 2);
        EXPECT_DOUBLE_EQ(s.wall_time(0, c.wall), c.expected) << c.p.x << "," << c.p.y;
    }
}

TEST_F(Balls, HeadOnCollisionOfEqualBallsExchangesVelocities) {
    build({moving(100, 240, 30, 1, 0), moving(300, 240, 30, -1, 0)});
    // 140 pixels between the surfaces, closing at 2 a unit.
    EXPECT_DOUBLE_EQ(set.pair_time(0, 1), 70.0);
    // The balls touch at 70 with ball 0 at x 170; the remaining 10 units carry it back to 160.
    set.advance(80.0);
    EXPECT_EQ(set.events_done(), 1);
    EXPECT_NEAR(set.ball[0].v.x, -1.0, 1e-6);
    EXPECT_NEAR(set.ball[1].v.x, 1.0, 1e-6);
    EXPECT_EQ(set.ball[0].v.y, 0.0);
    EXPECT_EQ(set.ball[1].v.y, 0.0);
    EXPECT_EQ(set.ball[0].omega, 0.0);
    EXPECT_EQ(set.ball[1].omega, 0.0);
    EXPECT_NEAR(set.ball[0].p.x, 170.0 - 10.0, 1e-5);
}

TEST_F(Balls, CollisionKeepsMomentumAndEnergyAndSpinsWithFriction) {
    // An off-centre hit: the friction sets both balls spinning.
    build({moving(100, 200, 24, 3, 0), at_rest(250, 230, 50)});
    const double before = set.energy();
    // A ball's mass counts as its radius squared, so the weights are 576 and 2500.
    const vec2 momentum_before = (24.0 * 24.0) * set.ball[0].v + (50.0 * 50.0) * set.ball[1].v;
    const double t = set.pair_time(0, 1);
    // The centres lie 30 apart in y, less than the 74 of both radii together, so the balls must
    // meet.
    ASSERT_LT(t, NEVER);
    set.collide(0, 1, t);
    EXPECT_NEAR(set.energy(), before, 0.001);
    EXPECT_NE(set.ball[0].omega, 0.0);
    EXPECT_NE(set.ball[1].omega, 0.0);
    // The friction impulse acts in opposite directions on the two balls:
    // linear momentum is kept.
    const vec2 momentum_after = (24.0 * 24.0) * set.ball[0].v + (50.0 * 50.0) * set.ball[1].v;
    EXPECT_NEAR(momentum_after.x, momentum_before.x, 1e-6);
    EXPECT_NEAR(momentum_after.y, momentum_before.y, 1e-6);
}

TEST_F(Balls, GrazingSpinningContactStillKeepsTheEnergy) {
    // A fast-spinning ball barely touching another: the friction takes much
    // more energy than a normal push of the usual size gives back.
    build({moving(100, 200, 24, 1, 0, 40.0), at_rest(200, 273.9, 50)});
    const double before = set.energy();
    // The centres pass 73.9 apart against radii adding up to 74. They touch when the x distance is
    // the root of 74 * 74 - 73.9 * 73.9, about 3.85, so t is near 96.15.
    const double t = set.pair_time(0, 1);
    ASSERT_LT(t, NEVER);
    set.collide(0, 1, t);
    EXPECT_NEAR(set.energy(), before, 0.001);
}

TEST_F(Balls, EnergyKeptOverThousandsOfCollisions) {
    set.build();
    const double start = set.energy();
    double worst = 0.0;
    // The frame limit ends the loop even if contacts stop coming; the count checked afterwards
    // then fails.
    for (int frame = 0; frame < 100000 && set.events_done() < 5000; ++frame) {
        set.advance(10.0);
        // Keeps the largest deviation seen after any frame, so a drift that later cancels out
        // still counts.
        worst = std::fmax(worst, std::fabs(set.energy() - start));
        for (int i = 0; i < set.n; ++i) {
            const menu_ball& g = set.ball[i];
            ASSERT_GT(g.p.x, g.r - 1e-6);
            ASSERT_LT(g.p.x, 640 - g.r + 1e-6);
            ASSERT_GT(g.p.y, g.r - 1e-6);
            ASSERT_LT(g.p.y, 480 - g.r + 1e-6);
        }
    }
    EXPECT_GE(set.events_done(), 5000);
    EXPECT_LT(worst, 0.001) << "drift over " << set.events_done() << " events";
}

TEST_F(Balls, TheStartSetAndItsWarmUp) {
    set.build();
    EXPECT_EQ(set.n, 9);
    EXPECT_EQ(set.ball[4].p0.x, 320.0);
    EXPECT_EQ(set.ball[4].p0.y, 240.0);
    EXPECT_EQ(set.ball[8].r, 50.0);
    EXPECT_EQ(set.ball[3].r, 24.0);
    EXPECT_NEAR(set.ball[0].v.y, -1.0, 1e-6);
    EXPECT_LT(set.ball[0].v.x, 0.0);
    // The first unit of time requested is swallowed.
    set.advance(0.6);
    // This step takes the sum from 0.6 to 1.2 and is swallowed whole: the 0.2 above one moves
    // nothing.
    set.advance(0.6);
    EXPECT_NEAR(set.ball[0].p.y, 120.0, 1e-9);
    set.advance(2.0);
    EXPECT_NEAR(set.ball[0].p.y, 118.0, 1e-5);
}

TEST_F(Balls, CachedTimesSurviveEventsOfOtherBalls) {
    // Ball 0 bounces off the left wall; balls 1 and 2 approach each other.
    build({moving(30, 100, 20, -1, 0), moving(200, 300, 20, 1, 0), moving(400, 300, 20, -1, 0)});
    set.advance(5.0);  // ball 0's wall contact at 10 is computed
    // Rows of the table are n + 4 entries long, here 7, so the pair (1, 2) is entry 9. Times count
    // from the present: 160 pixels closing at 2 a unit give 80 at the start and 75 after 5 units.
    const double pair_12 = set.table[1 * (3 + 4) + 2];
    ASSERT_DOUBLE_EQ(pair_12, 80.0 - 5.0);
    set.advance(10.0);  // the bounce, at 10
    EXPECT_EQ(set.events_done(), 1);
    // Kept, only moved by the rebase; ball 0's own entries were recomputed.
    EXPECT_DOUBLE_EQ(set.table[1 * 7 + 2], 80.0 - 15.0);
    EXPECT_DOUBLE_EQ(set.ball[0].v.x, 1.0);
}

TEST_F(Balls, QuickStepsMoveWithoutEvents) {
    build({moving(100, 100, 20, 1, 0.5, 0.25), at_rest(500, 400, 20)});
    set.advance(1.0);
    set.advance(2.0);
    set.advance(3.0);
    EXPECT_EQ(set.events_done(), 0);
    // The three steps add up to 6 units: 6 pixels in x, 3 in y and a turn of 6 * 0.25 = 1.5.
    EXPECT_DOUBLE_EQ(set.ball[0].p.x, 106.0);
    EXPECT_DOUBLE_EQ(set.ball[0].p.y, 103.0);
    EXPECT_DOUBLE_EQ(set.ball[0].a, 1.5);
}

TEST_F(Balls, LeavingBallsPassTheWallsButStillCollide) {
    build({moving(100, 240, 30, -1, 0), moving(400, 240, 30, 1, 0), at_rest(600, 240, 30)});
    set.set_leaving();
    set.advance(150.0);
    // With the walls in force this ball would have turned at x 30; now it is at 100 - 150 = -50.
    EXPECT_LT(set.ball[0].p.x, 0.0);
    EXPECT_EQ(set.ball[0].v.x, -1.0);
    // Ball 1 hit ball 2 at 140 and stopped; ball 2 flies on through the wall.
    EXPECT_NEAR(set.ball[1].v.x, 0.0, 1e-6);
    EXPECT_NEAR(set.ball[2].v.x, 1.0, 1e-6);
    set.advance(100.0);
    EXPECT_GT(set.ball[2].p.x, 640.0);
}

TEST(BallsErrors, BuildTwiceAndAdvanceUnbuilt) {
    ball_simulation set;
    EXPECT_FATAL(set.advance(2.0), "Nem konstrualtad golyokat!");
    set.build();
    // The refused calls must leave the set usable: reset() then clears it and a new build()
    // succeeds.
    EXPECT_FATAL(set.build(), "Nem destrualtad golyokat!");
    set.reset();
    set.build();
    EXPECT_EQ(set.n, 9);
}

}  // namespace
