// Runs driven by control scripts.

#include <gtest/gtest.h>

#include <string>

#include "play/scripted_run.h"
#include "tick_fixtures.h"

namespace {

using tick_test::play_level;

// The food lies at x -2.5 and the exit at -5, so a bike that just holds the throttle meets the
// food first. The exit counts once the food is eaten, which makes "0 throttle" a complete winning
// script.
std::vector<level_object> food_and_exit() {
    return {level_object(vec2(-2.5, 1.5), OBJECT_FOOD), level_object(vec2(-5, 1.5), OBJECT_EXIT)};
}

// EXPECT is used because ASSERT can't leave a function that returns a value. On a parse error the
// test is marked failed and the script still comes back, so callers that index the changes check
// their number first.
control_script parsed(const std::string& text) {
    control_script s;
    std::string error;
    EXPECT_TRUE(parse_control_script(text, "t", s, error)) << error;
    return s;
}

TEST(ControlScript, Parses) {
    const control_script s = parsed(
        "# a comment\n"
        "\n"
        "0 throttle   # held from the start\n"
        "0.5 throttle left turn\n"
        "1.25 B: brake right\n"
        "2 -\n"
        "2 A: -");
    // Seven lines give five changes, because the comment and the blank line add none. The ASSERT
    // guards the indexing below.
    ASSERT_EQ(s.changes.size(), 5u);
    // The player prefixes make this a two-player script. The plain script at the end of the test
    // has none and stays single.
    EXPECT_TRUE(s.two_players);
    EXPECT_TRUE(s.changes[0].throttle);
    EXPECT_FALSE(s.changes[0].brake);
    EXPECT_TRUE(s.changes[1].left && s.changes[1].turn && s.changes[1].throttle);
    EXPECT_FALSE(s.changes[1].right);
    EXPECT_EQ(s.changes[2].player, 1);
    EXPECT_DOUBLE_EQ(s.changes[2].seconds, 1.25);
    EXPECT_TRUE(s.changes[2].brake && s.changes[2].right);
    // A line gives the whole set of keys held from then on, so "-" lets go of the throttle that an
    // earlier line held.
    EXPECT_FALSE(s.changes[3].throttle || s.changes[3].turn);
    EXPECT_EQ(s.changes[4].player, 0);
    EXPECT_EQ(s.changes[4].line, 7);
    EXPECT_FALSE(parsed("0 throttle\n").two_players);
}

// The messages are compared in full, with the script name and line number in front. Times may
// repeat, as the two lines at 2 in the test above show, but may not go back.
TEST(ControlScript, RejectsBadLines) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 throttle\nsoon throttle", "t:2: \"soon\" is not a time in seconds"},
        {"-1 throttle", "t:1: \"-1\" is not a time in seconds"},
        {"1 throttle\n0.5 brake", "t:2: the time goes back"},
        {"1", "t:1: no keys (\"-\" for none)"},
        {"1 B:", "t:1: no keys (\"-\" for none)"},
        {"1 - throttle", "t:1: \"-\" stands alone"},
        {"1 throttle jump", "t:1: unknown key \"jump\""},
        {"1 C: throttle", "t:1: unknown key \"C:\""},
        {"nan throttle", "t:1: \"nan\" is not a time in seconds"},
    };
    for (const auto& c : cases) {
        control_script s;
        std::string error;
        EXPECT_FALSE(parse_control_script(c.text, "t", s, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    control_script s;
    std::string error;
    EXPECT_FALSE(load_control_script("missing.controls", s, error));
    EXPECT_EQ(error, "cannot read missing.controls");
}

class Scripted : public ::testing::Test {
  protected:
    void SetUp() override { keyboard_init(); }

    play_context play;
    const recorder& recorder_a = play.recorders.a;
};

TEST_F(Scripted, FinishesAndIsTheSameEveryTime) {
    play_level level(play.loaded, food_and_exit());
    const control_script script = parsed("0 throttle\n");
    const scripted_run_result first = play_scripted_run(play, script, "run.lev", 600);
    EXPECT_EQ(first.outcome, run_outcome::finished);
    EXPECT_GT(first.hundredths, 0);
    EXPECT_EQ(first.food_eaten, 1);
    EXPECT_EQ(first.food_total, 1);
    std::vector<float> xs;
    for (int i = 0; i < recorder_a.sample_count(); i++) {
        xs.push_back(recorder_a.sample_x(i));
    }
    // The first run ate the food and left it inactive. Both runs play on the same level, so each
    // object must be made active again or the second run would start without food. Empty slots are
    // null.
    for (level_object* k : level.level().objects) {
        if (k) {
            k->active = 1;
        }
    }
    const scripted_run_result second = play_scripted_run(play, script, "run.lev", 600);
    EXPECT_EQ(second.hundredths, first.hundredths);
    ASSERT_EQ(recorder_a.sample_count(), static_cast<int>(xs.size()));
    for (int i = 0; i < recorder_a.sample_count(); i++) {
        // The floats are compared exactly, since the same script must give the same run and not
        // just a similar one.
        ASSERT_EQ(recorder_a.sample_x(i), xs[i]) << i;
    }
    EXPECT_STREQ(recorder_a.level_name(), "run.lev");
    // The run leaves the clock and the keys as they were.
    EXPECT_EQ(key_held(DEFAULT_CONTROLS_A.throttle), 0);
}

TEST_F(Scripted, LimitLeavesTheRunUnfinished) {
    play_level level(play.loaded, food_and_exit());
    // The script holds no key, so the limit of 2 seconds ends the run and not a finish.
    const scripted_run_result r = play_scripted_run(play, parsed("0 -\n"), "run.lev", 2.0);
    EXPECT_EQ(r.outcome, run_outcome::unfinished);
    EXPECT_EQ(r.food_eaten, 0);
    // Two seconds of game time were recorded, and not much more.
    EXPECT_NEAR(recorder_a.sample_count(), 2.0 * 30, 3);
}

TEST_F(Scripted, KeysTakeEffectAtTheirTime) {
    play_level level(play.loaded, food_and_exit());
    play_scripted_run(play, parsed("1 throttle\n1.5 -\n"), "run.lev", 2.0);
    // Samples are 1/30 s apart; bit 0 of their flags is the throttle, which
    // follows the script within a frame (1/60 s).
    ASSERT_GE(recorder_a.sample_count(), 59);
    // The throttle is held from 1 s to 1.5 s, which is sample 30 to sample 45. Those two lie on
    // the change itself and may fall either way, so they are left out: up to 29 and from 46 it
    // must be off, from 31 to 44 on.
    for (int i = 0; i < 59; i++) {
        const int throttle = recorder_a.sample_flags(i) & 1;
        if (i <= 29 || i >= 46) {
            EXPECT_EQ(throttle, 0) << i;
        } else if (i >= 31 && i <= 44) {
            EXPECT_EQ(throttle, 1) << i;
        }
    }
}

TEST_F(Scripted, TurnsOncePerLineAndRotates) {
    play_level level(play.loaded, food_and_exit(), tick_test::room{-10.0, 30.0});
    const scripted_run_result r = play_scripted_run(
        play, parsed("0 turn\n0.2 turn\n0.2 turn\n0.5 right\n0.6 -\n"), "run.lev", 1.0);
    EXPECT_EQ(r.outcome, run_outcome::unfinished);
    int turns = 0, cw = 0;
    for (int i = 0; i < recorder_a.event_count(); i++) {
        turns += recorder_a.event(i).type == EVENT_TURNED;
        cw += recorder_a.event(i).type == EVENT_ROTATE_CW;
    }
    // Each line with "turn" is one turn, even straight after another or at the same time, as at
    // 0.2. Three turns from direction 0 go 1, 0, 1. The rotation key is held for 0.1 s, too short
    // for a repeat.
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(play.bikes.a.direction, 1);
    EXPECT_EQ(cw, 1);
}

TEST_F(Scripted, TwoPlayers) {
    play_level level(play.loaded, food_and_exit());
    const scripted_run_result r =
        play_scripted_run(play, parsed("0 brake\n0 B: throttle\n"), "run.lev", 600);
    EXPECT_EQ(r.outcome, run_outcome::finished);
    EXPECT_EQ(r.food_eaten, 1);
    EXPECT_EQ(play.bikes.b.food_eaten, 1);
    EXPECT_EQ(play.recorders.multiplayer, 1);
    // A only brakes, so B eats the food and reaches the exit.
    EXPECT_EQ(r.player_a_finished, 0);
}

}  // namespace
