/*
 * Checks the game timer: its rate, its limit on jumps, its refusal to go back and its reset. The
 * first four tests swap the time source for a variable they set by hand, so the expected counts
 * follow from exact seconds. The last two use the headless backend's clock, which moves with
 * presented frames and with readings of the timer. Each test resets the timer after its clock is
 * in place, because counts start from the source's time at the reset.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

#include "headless_fixture.h"
#include "platform/screen.h"

namespace {

double fake_seconds = 0.0;
double read_fake() {
    return fake_seconds;
}

// One test's fake clock, restored afterwards.
struct fake_clock {
    // The start time is stored before the source is installed, so read_fake cannot return a
    // previous test's time.
    explicit fake_clock(double start) {
        fake_seconds = start;
        set_timer_source(read_fake);
    }
    ~fake_clock() { set_timer_source(nullptr); }
};

// 1193182 / 65535 is about 18.207 ticks a second, and ten units per tick make about 182.07.
constexpr double UNITS_PER_SECOND = 10.0 * 1193182.0 / 65535.0;

}  // namespace

TEST(Timer, CountsTenthsOfTicksSinceTheReset) {
    fake_clock clock(1000.0);
    timer_reset();
    EXPECT_DOUBLE_EQ(timer_get(), 0.0);
    fake_seconds = 1000.25;
    EXPECT_NEAR(timer_get(), 0.25 * UNITS_PER_SECOND, 1e-6);
    fake_seconds = 1000.5;
    EXPECT_NEAR(timer_get(), 0.5 * UNITS_PER_SECOND, 1e-6);
    EXPECT_NEAR(UNITS_PER_SECOND, 182.07, 0.01);
}

TEST(Timer, AStallAdvancesTheClockByTenTicksOnly) {
    fake_clock clock(50.0);
    timer_reset();
    fake_seconds = 50.1;
    // This reading sets the point the stall is measured from. The next gap of 2 seconds would be
    // about 364 units, but counts as 100.
    double before = timer_get();
    fake_seconds = 52.1;  // a 2 second stall
    double after = timer_get();
    EXPECT_NEAR(after - before, 100.0, 1e-9);
    // Later readings go on from there at the normal rate.
    fake_seconds = 52.2;
    EXPECT_NEAR(timer_get() - after, 0.1 * UNITS_PER_SECOND, 1e-6);
}

TEST(Timer, NeverRunsBackwards) {
    fake_clock clock(10.0);
    timer_reset();
    fake_seconds = 10.4;
    double high = timer_get();
    fake_seconds = 10.1;  // the source went back
    EXPECT_DOUBLE_EQ(timer_get(), high);
    fake_seconds = 10.3;
    EXPECT_DOUBLE_EQ(timer_get(), high) << "held until the source catches up";
    fake_seconds = 10.5;
    // Still measured from the reset: 0.5 s gives about 91 units, so the step back neither loses
    // nor adds time.
    EXPECT_NEAR(timer_get(), 0.5 * UNITS_PER_SECOND, 1e-6);
}

TEST(Timer, ResetStartsAgainFromZero) {
    fake_clock clock(3.0);
    timer_reset();
    fake_seconds = 3.3;
    // 0.3 s is about 54.6 units, so there is a real count for the second reset to clear.
    EXPECT_GT(timer_get(), 50.0);
    timer_reset();
    EXPECT_DOUBLE_EQ(timer_get(), 0.0);
}

TEST(Timer, HeadlessClockAdvancesOneFramePerPresent) {
    installed_headless h;
    timer_reset();
    double start = timer_get();
    for (int i = 0; i < 30; ++i) {
        mark_screen_changed();
        present_screen();
    }
    EXPECT_NEAR(timer_get() - start, 30 * HEADLESS_FRAME_SECONDS * UNITS_PER_SECOND, 1e-6);
}

TEST(Timer, HeadlessWaitOnTheClockAloneEnds) {
    installed_headless h;
    timer_reset();
    double t = timer_get();
    // The body is empty and nothing is presented, so the loop ends only if reading the timer
    // itself moves the headless clock.
    while (timer_get() < t + 50.0) {
    }
    EXPECT_EQ(h->frames_presented(), 0);
    EXPECT_NEAR(h->seconds(), 50.0 / UNITS_PER_SECOND, 2 * HEADLESS_FRAME_SECONDS);
}
