// What the game sounds like, from headless captures (--audio OUT.wav) of
// scripted runs: the WAV's time is the script's time, so the script says
// where to listen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "e2e_game.h"
#include "replay/recorder.h"
#include "sim/event_queue.h"
#include "support/fatal_test.h"
#include "support/sound_analysis.h"

namespace {

using torv_test::fundamental;
using torv_test::largest_step;
using torv_test::rms;
using torv_test::stereo_sound;

constexpr double FRAME = 1.0 / 60.0;
// Game time units per second (the clock's 182 ticks of 0.0024).
constexpr double UNITS_PER_SECOND = 182.0 * 0.0024;

void quit_through_menu(e2e::session& s) {
    s.press("esc").press("enter").press("enter", 0.6).press("enter");
}

// Esc out of the run, then out of the after-run menu and the level list.
void leave_run(e2e::session& s, double gap = 0.3) {
    s.press("esc", gap).press("esc", 0.5).press("esc", 0.5);
}

stereo_sound capture(const e2e::session& s, const char* file = "run.wav") {
    const e2e::result r = e2e::run(s, {"--audio", file});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    stereo_sound sound;
    EXPECT_TRUE(torv_test::read_wav(file, sound)) << file;
    return sound;
}

// The menus, then level 1 (a flat floor to ride on), where the bike has
// landed and settled.
e2e::session riding_level_one() {
    e2e::make_game_dir({3, {}, {e2e::level_kind::stand}});
    e2e::session s;
    s.past_intro().press("enter");
    s.press("enter").press("enter");
    return s.wait(2.5);
}

void idle(state& s) {
    s.sound_on = 1;
}

void sound_off(state& s) {
    s.sound_on = 0;
}

void compatibility(state& s) {
    s.sound_on = 1;
    s.sound_compatibility = 1;
}

void two_players(state& s) {
    s.sound_on = 1;
    s.single_play = 0;
}

double pitch_at(const stereo_sound& s, double from, double seconds = 0.15) {
    return fundamental(s.mono(), s.at(from), s.at(from + seconds), s.rate);
}

TEST(SoundCapture, SoundDisabledIsSilence) {
    e2e::session s = riding_level_one();
    e2e::write_state({"alice"}, sound_off);
    s.hold("up", 0.1).release("up", 1.5);
    leave_run(s);
    const double end = s.now();
    quit_through_menu(s);
    const stereo_sound sound = capture(s);
    EXPECT_GE(sound.frames(), sound.at(end)) << "the capture lasts the whole session";
    EXPECT_GT(sound.frames(), 0u);
    EXPECT_TRUE(torv_test::all_silent(sound.left));
    EXPECT_TRUE(torv_test::all_silent(sound.right));
}

TEST(SoundCapture, EnginePitchRisesWithThrottleAndFallsWhenReleased) {
    e2e::session s = riding_level_one();
    e2e::write_state({"alice"}, idle);
    const double idling = s.now() - 0.3;
    s.hold("up", 0.0).wait(1.5);
    const double revving = s.now() - 0.2;
    // Let go, and brake until the wheels stand.
    s.release("up", 0.0).hold("down", 0.0).wait(1.5);
    const double braked = s.now() - 0.2;
    s.release("down", 0.0);
    leave_run(s);
    quit_through_menu(s);
    const stereo_sound sound = capture(s);
    const double before = pitch_at(sound, idling);
    const double during = pitch_at(sound, revving);
    const double after = pitch_at(sound, braked);
    ASSERT_GT(before, 0.0) << "an engine note while the bike stands";
    EXPECT_GT(during, 1.3 * before) << "throttle revs the engine up";
    EXPECT_LT(after, 0.8 * during) << "released, it falls back";
    // Louder with the throttle on.
    const std::vector<float> m = sound.mono();
    EXPECT_GT(rms(m, sound.at(revving), sound.at(revving + 0.15)),
              1.4 * rms(m, sound.at(idling), sound.at(idling + 0.15)));
}

TEST(SoundCapture, SilentInTheMenusAndAtTheStartAndEndOfARunWithoutClicks) {
    e2e::session s;
    e2e::make_game_dir({3, {}, {e2e::level_kind::stand}});
    e2e::write_state({"alice"}, idle);
    s.past_intro().press("enter");
    const double menus = s.now();
    s.press("enter").press("enter").wait(2.5);
    s.hold("up", 0.0).release("up", 0.5).press("esc", 0.2);
    const double left_run = s.now();
    s.press("esc", 0.6).press("esc", 0.5);
    const double in_menu = s.now();
    s.wait(0.5);
    quit_through_menu(s);
    const stereo_sound sound = capture(s);
    const std::vector<float> m = sound.mono();
    EXPECT_TRUE(torv_test::all_silent({m.begin(), m.begin() + sound.at(menus)}));
    EXPECT_TRUE(torv_test::all_silent({m.begin() + sound.at(in_menu), m.end()}));
    const std::size_t onset = torv_test::first_above(m, 1e-4f);
    ASSERT_LT(onset, sound.at(left_run)) << "the run has sound";
    // Where the sound stopped for good.
    std::size_t last = onset;
    for (std::size_t i = onset; i < m.size(); ++i) {
        if (m[i] != 0.0f) {
            last = i;
        }
    }
    ASSERT_GT(last, onset);
    const double idle_steps = largest_step(m, onset + sound.at(0.1), onset + sound.at(0.5));
    ASSERT_GT(idle_steps, 0.0);
    for (const std::size_t edge : {onset, last}) {
        const std::size_t from = edge > 480 ? edge - 480 : 0;
        for (const std::vector<float>* side : {&sound.left, &sound.right}) {
            EXPECT_LE(largest_step(*side, from, edge + 480), 2.0 * idle_steps)
                << "a click at " << edge / static_cast<double>(sound.rate) << " s";
        }
    }
}

TEST(SoundCapture, QuittingDuringARunStopsTheSoundAtOnce) {
    e2e::session s = riding_level_one();
    e2e::write_state({"alice"}, idle);
    s.hold("up", 0.0).wait(0.5);
    // The session's quit comes a second after its last step, mid-run.
    const double quit = s.now() + 1.0;
    const stereo_sound sound = capture(s);
    const std::vector<float> m = sound.mono();
    EXPECT_GT(rms(m, sound.at(quit - 0.2), sound.at(quit - FRAME)), 0.02) << "riding is heard";
    EXPECT_TRUE(torv_test::all_silent({m.begin() + sound.at(quit + FRAME), m.end()}));
    // The game saves and ends within a frame or two of the quit; what was
    // mixed in that time must be silence, and there must be some.
    EXPECT_GT(static_cast<double>(sound.frames()) / sound.rate, quit + FRAME + 0.005);
}

TEST(SoundCapture, TheSameScriptGivesTheSameBytes) {
    e2e::session s = riding_level_one();
    e2e::write_state({"alice"}, idle);
    s.hold("up", 0.0).release("up", 1.0).hold("space", 0.1).release("space", 0.1);
    leave_run(s);
    quit_through_menu(s);
    capture(s, "first.wav");
    e2e::write_state({"alice"}, idle);
    capture(s, "second.wav");
    const std::string first = torv_test::read_file("first.wav");
    EXPECT_GT(first.size(), 44u + 4u * 48000u);
    EXPECT_TRUE(first == torv_test::read_file("second.wav"));
}

TEST(SoundCapture, CompatibilityMixesAtALowerRateWithTheSameEngine) {
    e2e::session s = riding_level_one();
    const double standing = s.now() - 0.4;
    leave_run(s);
    quit_through_menu(s);
    e2e::write_state({"alice"}, idle);
    const stereo_sound best = capture(s, "best.wav");
    e2e::write_state({"alice"}, compatibility);
    const stereo_sound low = capture(s, "low.wav");
    EXPECT_GE(best.rate, 44100);
    EXPECT_LT(low.rate, best.rate);
    const double best_pitch = pitch_at(best, standing, 0.3);
    const double low_pitch = pitch_at(low, standing, 0.3);
    ASSERT_GT(best_pitch, 0.0);
    EXPECT_NEAR(low_pitch, best_pitch, 0.03 * best_pitch);
}

// The first sample of sound at or after `from`, and the first silent
// stretch (10 ms of zeros) after that.
std::size_t next_sound(const std::vector<float>& m, std::size_t from) {
    return torv_test::first_above(m, 1e-4f, from);
}

std::size_t next_silence(const std::vector<float>& m, std::size_t from, std::size_t stretch) {
    std::size_t zeros = 0;
    for (std::size_t i = from; i < m.size(); ++i) {
        zeros = m[i] == 0.0f ? zeros + 1 : 0;
        if (zeros == stretch) {
            return i + 1 - stretch;
        }
    }
    return m.size();
}

TEST(SoundCapture, AReplaySoundsLikeTheRun) {
    e2e::session s = riding_level_one();
    e2e::write_state({"alice"}, idle);
    s.hold("up", 0.0).wait(1.2).release("up", 0.0).wait(0.6);
    // Out of the run; "Replay" is two rows below "Play again".
    s.press("esc", 0.0).press_times("down", 2).press("enter").wait(6.0);
    leave_run(s, 0.5);
    quit_through_menu(s);
    const stereo_sound sound = capture(s);
    const std::vector<float> m = sound.mono();
    const std::size_t run = next_sound(m, 0);
    const std::size_t run_end = next_silence(m, run, sound.at(0.01));
    const std::size_t replay = next_sound(m, run_end);
    ASSERT_LT(replay, m.size()) << "the replay is heard";
    const double run_seconds = static_cast<double>(run_end - run) / sound.rate;
    ASSERT_GT(run_seconds, 3.5);
    // Standing after the landing, revving, and rolling on after the throttle.
    for (const double after : {2.0, 2.9, 3.4, run_seconds - 0.3}) {
        const double live = pitch_at(sound, static_cast<double>(run) / sound.rate + after);
        const double again = pitch_at(sound, static_cast<double>(replay) / sound.rate + after);
        ASSERT_GT(live, 0.0) << after;
        EXPECT_NEAR(again, live, 0.05 * live) << after << " s into the run";
        const std::size_t a = run + sound.at(after);
        const std::size_t b = replay + sound.at(after);
        const std::size_t length = sound.at(0.15);
        EXPECT_NEAR(rms(m, b, b + length), rms(m, a, a + length), 0.2 * rms(m, a, a + length))
            << after << " s into the run";
    }
}

TEST(SoundCapture, TwoPlayersAreTwoEngines) {
    e2e::session s = riding_level_one();
    e2e::write_state({"alice", "bob"}, two_players);
    const double standing = s.now() - 0.4;
    leave_run(s);
    quit_through_menu(s);
    const stereo_sound two = capture(s, "two.wav");
    const std::size_t from = two.at(standing);
    const std::size_t to = two.at(standing + 0.3);
    const double left_pitch = fundamental(two.left, from, to, two.rate);
    const double right_pitch = fundamental(two.right, from, to, two.rate);
    ASSERT_GT(left_pitch, 0.0);
    ASSERT_GT(right_pitch, 0.0);
    EXPECT_GT(std::fabs(right_pitch / left_pitch - 1.0), 0.05)
        << "player A's engine on the left, B's on the right";
    // One engine is the same on both sides, only quieter on one; two are
    // not.
    double both = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        both += static_cast<double>(two.left[i]) * two.right[i];
    }
    const double n = static_cast<double>(to - from);
    const double correlation = both / n / (rms(two.left, from, to) * rms(two.right, from, to));
    EXPECT_LT(correlation, 0.9);
}

struct logged_event {
    double time;  // game time units
    int type;
    double value;
};

// The events of a saved replay with their times, to a thousandth of a unit.
std::vector<logged_event> events_of(const char* replay_file) {
    recording recorders;
    replay_level_path(recorders, replay_file);
    recorders.a.rewind();
    std::vector<logged_event> events;
    constexpr double STEP = 0.001;
    for (double t = 0.0; t < 20.0; t += STEP) {
        int type = 0;
        double value = 0.0;
        int subject = 0;
        while (recorders.a.next_due_event(t, &type, &value, &subject)) {
            events.push_back({t, type, value});
        }
    }
    return events;
}

// Where the sound first grows to twice the loudest it was in the 0.1 s
// before `from`, looking from `from` on in 1 ms blocks.
double transient_after(const stereo_sound& s, double from) {
    const std::vector<float> m = s.mono();
    const std::size_t block = s.at(0.001);
    double before = 0.0;
    for (std::size_t i = s.at(from - 0.1); i + block <= s.at(from); i += block) {
        before = std::max(before, rms(m, i, i + block));
    }
    for (std::size_t i = s.at(from); i + block < m.size(); i += block) {
        if (rms(m, i, i + block) > 2.0 * before) {
            return static_cast<double>(i) / s.rate;
        }
    }
    return -1.0;
}

TEST(SoundCapture, AnImpactSoundsAtItsRecordedTime) {
    e2e::session s = riding_level_one();
    e2e::write_state({"alice"}, idle);
    // The bike lands on the floor after the start; the run left, "Save play".
    s.press("esc", 0.0).press_times("down", 3).press("enter").type("landing").press("enter");
    s.press("esc", 0.5).press("esc", 0.5);
    quit_through_menu(s);
    const stereo_sound sound = capture(s);
    const std::vector<logged_event> events = events_of("rec/landing.rec");
    const auto strongest =
        std::max_element(events.begin(), events.end(), [](const auto& a, const auto& b) {
            return (a.type == EVENT_IMPACT ? a.value : -1.0) <
                   (b.type == EVENT_IMPACT ? b.value : -1.0);
        });
    ASSERT_NE(strongest, events.end());
    ASSERT_EQ(strongest->type, EVENT_IMPACT) << "the landing is an impact";
    ASSERT_GT(strongest->value, 0.2);
    // Game time 0 is where the run's sound begins.
    const std::size_t onset = torv_test::first_above(sound.mono(), 1e-4f);
    ASSERT_LT(onset, sound.frames());
    const double expected =
        static_cast<double>(onset) / sound.rate + strongest->time / UNITS_PER_SECOND;
    const double heard = transient_after(sound, expected - 3.0 * FRAME);
    EXPECT_NEAR(heard, expected, FRAME + 0.003);
}

// The sound's changes from sample to sample, and their changes: the high
// part of a sound, where a bright tone stands out from an engine's rumble.
std::vector<float> highs(const std::vector<float>& x) {
    std::vector<float> h(x.size(), 0.0f);
    for (std::size_t i = 2; i < x.size(); ++i) {
        h[i] = x[i] - 2.0f * x[i - 1] + x[i - 2];
    }
    return h;
}

TEST(SoundCapture, EatingFoodSoundsAtItsRecordedTime) {
    e2e::make_game_dir({3, {}, {e2e::level_kind::food_ahead}});
    e2e::write_state({"alice"}, idle);
    e2e::session s;
    s.past_intro().press("enter").press("enter").press("enter").wait(2.5);
    // Up to speed, then rolling on into the food.
    s.hold("up", 0.0).wait(1.2).release("up", 0.0).wait(2.5);
    s.press("esc", 0.0).press_times("down", 3).press("enter").type("food").press("enter");
    s.press("esc", 0.5).press("esc", 0.5);
    quit_through_menu(s);
    const stereo_sound sound = capture(s);
    const std::vector<logged_event> events = events_of("rec/food.rec");
    const auto food = std::find_if(events.begin(), events.end(), [](const logged_event& e) {
        return e.type == EVENT_FOOD_EATEN;
    });
    ASSERT_NE(food, events.end()) << "the bike reached the food";
    const std::size_t onset = torv_test::first_above(sound.mono(), 1e-4f);
    const double expected = static_cast<double>(onset) / sound.rate + food->time / UNITS_PER_SECOND;
    stereo_sound high = sound;
    high.left = highs(sound.left);
    high.right = highs(sound.right);
    EXPECT_NEAR(transient_after(high, expected - 3.0 * FRAME), expected, FRAME + 0.003);
}

}  // namespace
