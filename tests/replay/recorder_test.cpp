/*
 * Checks the recorder in memory, feeding it made-up bikes at chosen times. Poses, rider values and
 * flag-tag state go in through store, which keeps them as coded samples at a fixed interval; the
 * sample accessors show those codes, and recall turns them back into poses at times between
 * samples. Events form a second list, filled by add_event and handed out by next_due_event. A
 * recording starts with begin and is stored with rising times, and the tests call rewind before
 * they play samples back.
 */
#include "replay/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "sim/rider_state.h"
#include "support/fatal_test.h"

namespace {

// Pi is cut to six decimals, and the expected angles depend on that: with a fuller pi, code 9990
// would play back about 1.3e-6 away, far outside the 1e-9 allowed in the angle test.
constexpr double TWO_PI = 2.0 * 3.141592;

// A bike whose chassis sits at (x, y) with its wheels and hip at fixed
// offsets, for feeding the recorder.
bike bike_at(double x, double y) {
    bike m;
    reset_bike(m);
    m.chassis.pos = vec2(x, y);
    m.wheel_front.pos = vec2(x - 0.85, y - 0.6);
    m.wheel_rear.pos = vec2(x + 0.85, y - 0.6);
    m.hip = vec2(x, y + 0.44);
    return m;
}

// Stores one sample per call at sample k's time (just after it, so that the
// accumulated sample time is surely reached).
void store_sample(recorder& r, int k, const bike& m, rider_state& v, const flag_tag_state& flag) {
    r.store(k * SAMPLE_INTERVAL + 1e-9, m, v, flag);
}

TEST(Recorder, SampleCountFollowsTheRunLength) {
    for (double length : {0.3, 1.0, 2.5, 10.0}) {
        recorder r;
        r.begin("a.lev");
        rider_state v;
        flag_tag_state flag;
        // As run_level steps: a first step of 1e-6, then steps of 0.0055.
        double t = 1e-6;
        while (t < length) {
            r.store(t, bike_at(10.0 * t, 0.0), v, flag);
            t += 0.0055;
        }
        // The loop stops short of length, so this call takes the recorder to the exact end of the
        // run. Without it a sample due within the last partial step could be missing from the
        // count.
        r.store(length, bike_at(10.0 * length, 0.0), v, flag);
        // One sample at the start plus one for each whole interval of 0.4368 / 30. For a length of
        // 1.0, 30 / 0.4368 is 68.68, which gives 68 + 1 = 69.
        EXPECT_EQ(r.sample_count(), static_cast<int>(std::floor(length * 30 / 0.4368)) + 1)
            << length;
        // Samples lie on the path at their own times (the bike moves at 10 units
        // per time unit); the first is where the bike was at the first step.
        EXPECT_NEAR(r.sample_x(0), 1e-5, 1e-6);
        // Sample times fall between the steps, so store has to interpolate. Sample 1 belongs at
        // 0.01456, between the steps near 0.0110 and 0.0165, and must hold 0.1456; taking the
        // nearer step would give 0.165.
        for (int i = 1; i < r.sample_count(); i++) {
            ASSERT_NEAR(r.sample_x(i), 10.0 * i * SAMPLE_INTERVAL, 1e-4) << i;
        }
    }
}

TEST(Recorder, StopsAtTheSampleLimitAndPlaybackEnds) {
    recorder r;
    r.begin("a.lev");
    rider_state v;
    flag_tag_state flag;
    // The last 50 calls find the recorder full. They must neither fail nor change the samples
    // already held.
    for (int k = 0; k < MAX_SAMPLES + 50; k++) {
        store_sample(r, k, bike_at(k * 0.01, 1.0), v, flag);
    }
    EXPECT_EQ(r.sample_count(), MAX_SAMPLES);
    EXPECT_FLOAT_EQ(r.sample_x(MAX_SAMPLES - 1), (MAX_SAMPLES - 1) * 0.01f);

    r.rewind();
    bike m = bike_at(0, 0);
    EXPECT_EQ(r.recall((MAX_SAMPLES - 2) * SAMPLE_INTERVAL, m, v, flag), 1);
    EXPECT_FALSE(r.ended());
    // The first recall past the end still returns 1 and gives the last pose, but sets ended.
    // Neighbouring samples are 0.01 apart, so the tolerance below tells the last one from the one
    // before it.
    EXPECT_EQ(r.recall((MAX_SAMPLES + 100) * SAMPLE_INTERVAL, m, v, flag), 1);
    EXPECT_TRUE(r.ended());
    EXPECT_NEAR(m.chassis.pos.x, (MAX_SAMPLES - 1) * 0.01, 1.001e-3);
    // Throttle is set by hand so that the next recall, which returns 0, can be seen to put the
    // rider values back to idle.
    v.throttle = 1;
    EXPECT_EQ(r.recall((MAX_SAMPLES + 200) * SAMPLE_INTERVAL, m, v, flag), 0);
    EXPECT_EQ(v.engine, 1.0);
    EXPECT_EQ(v.throttle, 0);
    EXPECT_EQ(v.bump, 0.0);
}

TEST(Recorder, PlaybackInterpolatesPositionsAndKeepsFlags) {
    recorder r;
    r.begin("a.lev");
    rider_state v;
    flag_tag_state flag;
    v.bump = 0.5;
    v.engine = 1.6;
    // Each value changes at a different sample: direction at 5, holder at 3, touching at 7,
    // throttle at each one. A recall that took a flag from the wrong sample or mixed two flags
    // would show.
    for (int k = 0; k < 10; k++) {
        bike m = bike_at(k * 1.0, 2.0 * k);
        m.direction = k >= 5;
        v.throttle = k % 2;
        flag.holder = k >= 3;
        flag.touching = k >= 7;
        store_sample(r, k, m, v, flag);
    }
    // Engine is coded as (1.6 - 1) * 250 = 150.
    EXPECT_EQ(r.sample_pitch(0), 150);
    // Bump is coded as 0.5 * 125 = 62.5 and truncated to 62, so it plays back as 0.496 and not as
    // 0.5.
    EXPECT_EQ(r.sample_bump(0), 62);
    r.rewind();
    bike m = bike_at(0, 0);
    rider_state out;
    flag_tag_state recalled;
    // Both fields start at the opposite of what sample 4 holds, so the checks pass only if recall
    // writes them.
    recalled.holder = 0;
    recalled.touching = 1;
    ASSERT_EQ(r.recall(4.25 * SAMPLE_INTERVAL, m, out, recalled), 1);
    EXPECT_NEAR(m.chassis.pos.x, 4.25, 1e-6);
    EXPECT_NEAR(m.chassis.pos.y, 8.5, 1e-6);
    // Offsets are kept in thousandths, truncated.
    EXPECT_NEAR(m.wheel_front.pos.x, 4.25 - 0.85, 1.001e-3);
    EXPECT_NEAR(m.wheel_rear.pos.y, 8.5 - 0.6, 1.001e-3);
    EXPECT_NEAR(m.hip.y, 8.5 + 0.44, 1.001e-3);
    // Flags and player values come from the earlier sample, uninterpolated.
    EXPECT_EQ(m.direction, 0);
    EXPECT_EQ(out.throttle, 0);
    EXPECT_EQ(recalled.holder, 1);
    EXPECT_EQ(recalled.touching, 0);
    EXPECT_DOUBLE_EQ(out.engine, 150 / 250.0 + 1.0);
    EXPECT_DOUBLE_EQ(out.bump, 62 / 125.0);
    // At 7.5 the earlier sample is 7, where direction, throttle and touching are all 1, the
    // reverse of the first recall.
    ASSERT_EQ(r.recall(7.5 * SAMPLE_INTERVAL, m, out, recalled), 1);
    EXPECT_EQ(m.direction, 1);
    EXPECT_EQ(out.throttle, 1);
    EXPECT_EQ(recalled.touching, 1);
}

// Angles that give the codes a and b (chassis) and wa, wb (wheels).
struct angle_case {
    int a, b;    // chassis codes of samples 2 and 3
    int wa, wb;  // wheel codes
    // Expected codes midway between samples 2 and 3, with 10000 codes to a chassis turn and 250 to
    // a wheel turn. From 9990 to 10 the way leads 20 codes through zero, so the middle is 0. From
    // 500 to 9400 the gap of 8900 is not taken as a wrap, and the middle is the plain mean, 4950.
    double chassis_halfway;
    double wheel_halfway;
};

TEST(Recorder, AnglesInterpolateThroughTheFullTurn) {
    const angle_case cases[] = {
        {9990, 10, 245, 5, 0.0, 0.0},           // forwards through the turn
        {10, 9990, 5, 245, 0.0, 0.0},           // backwards through it
        {1000, 3000, 100, 200, 2000.0, 150.0},  // an ordinary stretch
        {500, 9400, 10, 225, 4950.0, 117.5},    // a jump within the limits
    };
    for (const angle_case& c : cases) {
        recorder r;
        r.begin("a.lev");
        rider_state v;
        flag_tag_state flag;
        for (int k = 0; k < 4; k++) {
            bike m = bike_at(0, 0);
            // The code changes between samples 2 and 3 because the first two samples are not
            // interpolated; a change placed there would test nothing.
            const int code = k < 3 ? c.a : c.b;
            const int wheel = k < 3 ? c.wa : c.wb;
            // The half code puts the angle in the middle of its step, so rounding errors cannot
            // push the truncated code to a neighbour.
            m.chassis.angle = (code + 0.5) * TWO_PI / 10000;
            m.wheel_front.angle = (wheel + 0.5) * TWO_PI / 250;
            m.wheel_rear.angle = (wheel + 0.5) * TWO_PI / 250 - TWO_PI;  // wraps to the same
            store_sample(r, k, m, v, flag);
        }
        ASSERT_EQ(r.sample_angle(2), c.a);
        ASSERT_EQ(r.sample_angle(3), c.b);
        ASSERT_EQ(r.sample_front_rotation(3), c.wb);
        ASSERT_EQ(r.sample_rear_rotation(3), c.wb);
        r.rewind();
        bike m = bike_at(0, 0);
        r.recall(2.5 * SAMPLE_INTERVAL, m, v, flag);
        EXPECT_NEAR(m.chassis.angle, c.chassis_halfway * TWO_PI / 10000, 1e-6) << c.a;
        EXPECT_NEAR(m.wheel_front.angle, c.wheel_halfway * TWO_PI / 250, 1e-6) << c.wa;
        EXPECT_NEAR(m.wheel_rear.angle, c.wheel_halfway * TWO_PI / 250, 1e-6) << c.wa;
        // The first two samples are taken as they are.
        r.recall(0.5 * SAMPLE_INTERVAL, m, v, flag);
        EXPECT_NEAR(m.chassis.angle, c.a * TWO_PI / 10000, 1e-9);
    }
}

TEST(Recorder, NegativeAndBrakeHeldAnglesStayInRange) {
    recorder r;
    r.begin("a.lev");
    rider_state v;
    flag_tag_state flag;
    bike m = bike_at(0, 0);
    m.chassis.angle = -2499.5 * TWO_PI / 10000;  // a quarter turn clockwise
    m.wheel_front.angle = 3.0 * TWO_PI + 1;      // a locked wheel several turns on
    m.wheel_rear.angle = 0.0;
    v.bump = 40.0;  // a hard landing
    store_sample(r, 0, m, v, flag);
    // -2499.5 codes plus a full turn of 10000 is 7500.5, truncated to 7500.
    EXPECT_EQ(r.sample_angle(0), 7500);
    // The three whole turns drop out and 1 radian is left: 250 / 6.283184 is 39.79, so the code is
    // 39.
    EXPECT_EQ(r.sample_front_rotation(0), static_cast<int>(1 * 250 / TWO_PI));
    // A wheel angle of exactly zero is coded as the full turn, 250, and not as 0. Code that reads
    // rotations must accept 250 as well as 0 to 249.
    EXPECT_EQ(r.sample_rear_rotation(0), 250);
    // 40 * 125 would be 5000, so the bump code is held at 255, the most a byte can carry.
    EXPECT_EQ(r.sample_bump(0), 255);
}

TEST(Recorder, EventsComeBackInOrderWhenDue) {
    recorder r;
    r.begin("a.lev");
    r.add_event(0.5, 0, 0.0, 7);
    r.add_event(1.0, 4, 0.99, -1);
    r.add_event(2.0, 1, 0.25, -1);
    r.add_event(1.99999, 6, 0.99, -1);  // within the tolerance
    // Measured from the last event held.
    EXPECT_FATAL(r.add_event(1.9, 7, 0.99, -1), "t1: kulonbseg: -0.099990\n");
    // The refused event is not stored. The message gives 1.9 - 1.99999 = -0.09999, counted from
    // the event added last and not from the latest time, 2.0.
    EXPECT_EQ(r.event_count(), 4);

    int type;
    double value;
    int subject;
    EXPECT_EQ(r.next_due_event(0.4, &type, &value, &subject), 0);
    // Two events are due at 1.0, but a call hands out one at a time, so callers must repeat it
    // until it returns 0. An event whose time equals the one asked for counts as due.
    ASSERT_EQ(r.next_due_event(1.0, &type, &value, &subject), 1);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(subject, 7);
    ASSERT_EQ(r.next_due_event(1.0, &type, &value, &subject), 1);
    EXPECT_EQ(type, 4);
    EXPECT_FLOAT_EQ(value, 0.99f);
    EXPECT_EQ(subject, -1);
    EXPECT_EQ(r.next_due_event(1.5, &type, &value, &subject), 0);
    EXPECT_EQ(r.next_due_event(3.0, &type, &value, &subject), 1);
    EXPECT_EQ(r.next_due_event(3.0, &type, &value, &subject), 1);
    EXPECT_EQ(r.next_due_event(100.0, &type, &value, &subject), 0);
}

TEST(Recorder, EventsBeyondTheLimitAreDropped) {
    recorder r;
    r.begin("a.lev");
    // Unlike an event out of order, one too many is dropped without a fatal error, and the earlier
    // events stay.
    for (int i = 0; i < MAX_RECORDED_EVENTS + 10; i++) {
        r.add_event(i * 0.001, 1, 0.5, -1);
    }
    EXPECT_EQ(r.event_count(), MAX_RECORDED_EVENTS);
    EXPECT_DOUBLE_EQ(r.event(MAX_RECORDED_EVENTS - 1).time, (MAX_RECORDED_EVENTS - 1) * 0.001);
}

TEST(Recorder, StampSpreadsTheCountOverBit7) {
    flag_tag_state flag;
    flag.holder = 0;
    flag.touching = 0;
    for (int count : {STAMP_MINIMUM - 1, STAMP_MINIMUM, 1234}) {
        recorder r;
        r.begin("a.lev");
        rider_state v;
        for (int k = 0; k < count; k++) {
            bike m = bike_at(k * 0.1, 0);
            v.throttle = 1;
            m.direction = 1;
            store_sample(r, k, m, v, flag);
        }
        ASSERT_EQ(r.sample_count(), count);
        r.rewind();
        bike before = bike_at(0, 0);
        rider_state vb;
        r.recall(20.3 * SAMPLE_INTERVAL, before, vb, flag);
        // finish writes the sample count into bit 7 of 32 successive samples, lowest bit first, if
        // there are at least STAMP_MINIMUM samples. For 1234 = 1024 + 128 + 64 + 16 + 2, the
        // marked samples are those 1, 4, 6, 7 and 10 places after STAMP_FIRST_SAMPLE.
        r.finish();
        unsigned stamp = 0;
        for (int i = 0; i < count; i++) {
            const int f = r.sample_flags(i);
            // Throttle and direction are 1, holder and touching 0, which makes 3 in the low seven
            // bits; the stamp must leave these as they were.
            EXPECT_EQ(f & 0x7f, 3) << i;
            const bool stamped = i >= STAMP_FIRST_SAMPLE && i < STAMP_FIRST_SAMPLE + 32;
            if (f & 0x80) {
                EXPECT_TRUE(stamped) << i;
                stamp |= 1u << (i - STAMP_FIRST_SAMPLE);
            }
        }
        EXPECT_EQ(stamp, count < STAMP_MINIMUM ? 0u : static_cast<unsigned>(count));
        r.rewind();
        bike after = bike_at(0, 0);
        rider_state va;
        r.recall(20.3 * SAMPLE_INTERVAL, after, va, flag);
        // Playback has to ignore bit 7, so the same time gives the same pose and flags before and
        // after the stamp.
        EXPECT_EQ(after.chassis.pos.x, before.chassis.pos.x);
        EXPECT_EQ(after.direction, before.direction);
        EXPECT_EQ(va.throttle, vb.throttle);
    }
}

TEST(Recorder, ChecksOfItsOwnUse) {
    recorder r;
    // This name has 13 characters; the longest accepted here has 12, eight before the dot and
    // three after it. A refused begin does not keep the recorder from being started again.
    EXPECT_FATAL(r.begin("abcdefgh.levx"), "875h8uyf");
    r.begin("abcdefgh.lev");
    EXPECT_STREQ(r.level_name(), "abcdefgh.lev");
    bike m = bike_at(0, 0);
    rider_state v;
    flag_tag_state flag;
    EXPECT_FATAL(r.recall(0.0, m, v, flag), "recall-ban betoltve <= 0!");
    EXPECT_FATAL(r.save("x.rec", nullptr, 1, 0, 0), "save-ben betoltve == 0!");
}

}  // namespace
