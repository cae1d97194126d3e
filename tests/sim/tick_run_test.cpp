// Whole runs through run_level and the replay loop on a virtual clock.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "play/run_loop.h"
#include "sim/flag_tag.h"
#include "support/fatal_test.h"
#include "tick_fixtures.h"

namespace {

using tick_test::frame_hook;
using tick_test::object_index;
using tick_test::play_level;
using tick_test::room;
using tick_test::seconds_per_step;
using tick_test::virtual_clock;

// Food 2.5 units and the exit 5 units ahead of a bike riding towards -x on
// the floor (held throttle reaches them before the bike tips over).
std::vector<level_object> food_and_exit() {
    return {level_object(vec2(-2.5, 1.5), OBJECT_FOOD), level_object(vec2(-5, 1.5), OBJECT_EXIT)};
}

struct frame_record {
    double time;
    vec2 chassis;
    vec2 wheel_front;
    int food;
};

class Run : public ::testing::Test {
  protected:
    void SetUp() override {
        keyboard_init();
        play.recorders.a.begin("run.lev");
        play.recorders.b.begin("run.lev");
    }
    void TearDown() override { keyboard_release_all(); }

    // Plays one run at one physics step per frame, logging every frame.
    run_result play_logged(std::vector<frame_record>& log) {
        virtual_clock clock(seconds_per_step());
        frame_hook hook([&](const frame_view& f) {
            log.push_back(
                {f.time, f.bike_a->chassis.pos, f.bike_a->wheel_front.pos, f.bike_a->food_eaten});
        });
        return run_level(play, &hook, settings, "run.lev");
    }

    play_context play;
    play_settings settings;
    bike& bike_a = play.bikes.a;
    bike& bike_b = play.bikes.b;
    recorder& recorder_a = play.recorders.a;
    recorder& recorder_b = play.recorders.b;
};

TEST_F(Run, ThrottleToTheExit) {
    play_level level(play.loaded, food_and_exit());
    keyboard_press(DEFAULT_CONTROLS_A.throttle);
    std::vector<frame_record> log;
    const run_result result = play_logged(log);
    ASSERT_GT(result.time, 0);
    ASSERT_FALSE(log.empty());
    // The exit was reached in the step after the last frame drawn.
    const double end = log.back().time;
    EXPECT_EQ(result.time, static_cast<int>(end * 100 / 0.4368));
    EXPECT_EQ(bike_a.food_eaten, 1);
    EXPECT_EQ(result.player_a_finished, 1);
    EXPECT_EQ(result.first_dead_player, 0);
    EXPECT_EQ(result.total_food, 1);
    EXPECT_EQ(level.level().objects_flipped, 0);
    // Every step was recorded: samples up to the last step's end.
    EXPECT_EQ(recorder_a.sample_count(), static_cast<int>((end + 0.0055) * 30 / 0.4368) + 1);
    // The recording carries the run's events: the food and the exit.
    int touched = 0, eaten = 0;
    for (int i = 0; i < recorder_a.event_count(); i++) {
        touched += recorder_a.event(i).type == EVENT_OBJECT_TOUCHED;
        eaten += recorder_a.event(i).type == EVENT_FOOD_EATEN;
    }
    EXPECT_EQ(touched, 2);
    EXPECT_EQ(eaten, 1);
    // The finish waited 1000 ms of clock after the end.
    EXPECT_GE(virtual_clock::seconds() - (log.size() + 1) * seconds_per_step(), 182.0 / 182.07);
}

TEST_F(Run, ReplayPutsTheBikeWhereTheRunHadIt) {
    play_level level(play.loaded, food_and_exit());
    keyboard_press(DEFAULT_CONTROLS_A.throttle);
    std::vector<frame_record> run;
    ASSERT_GT(play_logged(run).time, 0);
    keyboard_release_all();
    const int run_samples = recorder_a.sample_count();
    for (level_object* k : level.level().objects) {
        if (k) {
            k->active = 1;
        }
    }

    // Play the recording back with one frame per sample interval.
    recorder_a.rewind();
    std::vector<frame_record> replay;
    int result;
    {
        virtual_clock clock(SAMPLE_INTERVAL / (TIMER_TICKS_PER_SECOND * 10.0 * 0.0024));
        frame_hook hook([&](const frame_view& f) {
            EXPECT_EQ(f.replay, 1);
            replay.push_back(
                {f.time, f.bike_a->chassis.pos, f.bike_a->wheel_front.pos, f.bike_a->food_eaten});
        });
        result = replay_loop(play, &hook, settings, "run.lev", 0);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(level.level().objects_flipped, 0);
    ASSERT_GE(static_cast<int>(replay.size()), run_samples - 2);

    // The run's pose at time t, between the two frames around it.
    auto run_at = [&](double t, frame_record& out) {
        for (std::size_t j = 1; j < run.size(); j++) {
            if (run[j].time >= t) {
                const double w = (t - run[j - 1].time) / (run[j].time - run[j - 1].time);
                out.chassis = run[j - 1].chassis + (run[j].chassis - run[j - 1].chassis) * w;
                // The recorder keeps the wheel's offset of the step that
                // reached the sample time.
                out.wheel_front = out.chassis + (run[j].wheel_front - run[j].chassis);
                out.food = run[j].food;
                return true;
            }
        }
        return false;
    };
    int compared = 0;
    double replay_food_time = -1, run_food_time = -1;
    for (const frame_record& r : replay) {
        frame_record expected;
        if (r.time < run.front().time || !run_at(r.time, expected)) {
            continue;
        }
        compared++;
        ASSERT_NEAR(r.chassis.x, expected.chassis.x, 1e-4) << r.time;
        ASSERT_NEAR(r.chassis.y, expected.chassis.y, 1e-4) << r.time;
        // Wheel offsets are kept in thousandths.
        ASSERT_NEAR(r.wheel_front.x, expected.wheel_front.x, 1.5e-3) << r.time;
        ASSERT_NEAR(r.wheel_front.y, expected.wheel_front.y, 1.5e-3) << r.time;
        if (r.food == 1 && replay_food_time < 0) {
            replay_food_time = r.time;
        }
    }
    EXPECT_GT(compared, run_samples - 5);
    for (const frame_record& f : run) {
        if (f.food == 1) {
            run_food_time = f.time;
            break;
        }
    }
    // The food disappears in the replay at the step in which it was eaten.
    ASSERT_GT(replay_food_time, 0);
    EXPECT_GE(replay_food_time, run_food_time - 0.0055 - 1e-9);
    EXPECT_LE(replay_food_time, run_food_time + SAMPLE_INTERVAL);
    EXPECT_EQ(bike_a.food_eaten, 1);
    EXPECT_EQ(level.level().objects[object_index(level.level(), OBJECT_FOOD)]->active, 0);
}

TEST_F(Run, HeadTouchEndsTheRunAfterTheEndWait) {
    play_level level(play.loaded, {level_object(vec2(-20, 1.5), OBJECT_EXIT)}, room{-1.1});
    std::vector<frame_record> log;
    const run_result result = play_logged(log);
    EXPECT_EQ(result.time, -1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(recorder_a.sample_count(), 1);
    EXPECT_EQ(recorder_a.sample_pitch(0), 0);
    EXPECT_EQ(result.first_dead_player, 0);
    EXPECT_EQ(result.player_a_finished, 0);
    EXPECT_GE(virtual_clock::seconds(), 182.0 / 182.07);
    EXPECT_EQ(level.level().objects_flipped, 0);
}

TEST_F(Run, EscWritesTheFrameRate) {
    play_level level(play.loaded, {level_object(vec2(-20, 1.5), OBJECT_EXIT)}, room{-10.0, 30.0});
    torv_test::write_file("f_rate.inf", "old");
    int frames = 0;
    int result;
    {
        virtual_clock clock(0.02);  // 50 frames a second
        frame_hook hook([&](const frame_view&) {
            if (++frames == 151) {
                keyboard_press(KEY_ESC);
            }
        });
        result = run_level(play, &hook, settings, "run.lev").time;
    }
    EXPECT_EQ(result, -1);
    const std::string rate = torv_test::read_file("f_rate.inf");
    EXPECT_TRUE(rate == "49" || rate == "50") << rate;
    EXPECT_EQ(level.level().objects_flipped, 0);
    // The run was recorded up to the Esc and stamped.
    EXPECT_GT(recorder_a.sample_count(), STAMP_MINIMUM);
    EXPECT_NE(recorder_a.sample_flags(STAMP_FIRST_SAMPLE) & 0x80, 0);
}

TEST_F(Run, EscWithoutTheMarkerWritesNothing) {
    play_level level(play.loaded, {level_object(vec2(-20, 1.5), OBJECT_EXIT)}, room{-10.0, 30.0});
    virtual_clock clock(0.02);
    frame_hook hook([&](const frame_view&) { keyboard_press(KEY_ESC); });
    EXPECT_EQ(run_level(play, &hook, settings, "run.lev").time, -1);
    EXPECT_FALSE(std::filesystem::exists("f_rate.inf"));
}

// The flag's first holder alternates over every run and replay of one play
// context, one-player ones included: the samples carry it.
TEST_F(Run, EveryRunAndReplayTakesTheNextFlagTurn) {
    play_level level(play.loaded, {level_object(vec2(-20, 1.5), OBJECT_EXIT)}, room{-10.0, 30.0});
    virtual_clock clock(0.02);
    frame_hook hook([&](const frame_view&) { keyboard_press(KEY_ESC); });
    ASSERT_EQ(play.next_flag_holder, 1);
    for (int holder : {1, 0, 1}) {
        recorder_a.begin("run.lev");
        recorder_b.begin("run.lev");
        EXPECT_EQ(run_level(play, &hook, settings, "run.lev").time, -1);
        keyboard_release_all();
        ASSERT_GE(recorder_a.sample_count(), 1);
        EXPECT_EQ((recorder_a.sample_flags(0) >> 2) & 1, holder);
        EXPECT_EQ(play.next_flag_holder, 1 - holder);
        EXPECT_EQ(play.last_flag_tag.holder, holder);
    }
    recorder_a.rewind();
    EXPECT_EQ(replay_loop(play, &hook, settings, "run.lev", 0), -1);
    EXPECT_EQ(play.next_flag_holder, 1);
}

TEST_F(Run, TwoPlayersShareFoodAndTheExit) {
    // A eats the food ahead of it and stops; B rides through to the exit,
    // which takes A's food into account.
    play_level level(play.loaded, food_and_exit());
    settings.single = 0;
    keyboard_press(DEFAULT_CONTROLS_B.throttle);
    keyboard_press(DEFAULT_CONTROLS_A.throttle);
    int frames = 0;
    run_result result;
    {
        virtual_clock clock(seconds_per_step());
        frame_hook hook([&](const frame_view& f) {
            EXPECT_EQ(f.single, 0);
            frames++;
            if (bike_a.food_eaten == 1) {
                keyboard_release(DEFAULT_CONTROLS_A.throttle);
                keyboard_press(DEFAULT_CONTROLS_A.brake);
            }
        });
        result = run_level(play, &hook, settings, "run.lev");
    }
    EXPECT_GT(result.time, 0);
    EXPECT_EQ(result.player_a_finished, 0);
    EXPECT_EQ(bike_a.food_eaten, 1);
    EXPECT_EQ(bike_b.food_eaten, 0);
    EXPECT_EQ(play.recorders.multiplayer, 1);
    EXPECT_GT(recorder_b.sample_count(), 10);
    EXPECT_GT(recorder_a.sample_count(), 10);
}

TEST_F(Run, MissingLevel) {
    EXPECT_FATAL(run_level(play, nullptr, settings, "run.lev"), "lejatszo-ban !Ptop!");
}

}  // namespace
