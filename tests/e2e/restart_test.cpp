// The restart key in a whole session: Backspace in the middle of a run
// starts the same level again at once, with no after-run menu in between,
// and leaves the best times as Esc does.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_game.h"
#include "support/fatal_test.h"

namespace {

constexpr double FRAME = 1.0 / 60.0;
constexpr int FIRST_FRAMES = 8;
// Pixels by which two frames of a falling bike a frame apart differ.
constexpr int NEARLY_THE_SAME = 300;

// The frame without the running time in its top right corner: the first
// frame of a run comes a frame of the clock sooner or later depending on
// what was shown before it.
std::vector<unsigned char> without_time(std::vector<unsigned char> frame) {
    for (int y = 0; y <= 60 && !frame.empty(); ++y) {
        for (int x = 440; x < 640; ++x) {
            frame[static_cast<std::size_t>(y) * 640 + x] = 0;
        }
    }
    return frame;
}

int differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        n += a[i] != b[i] ? 1 : 0;
    }
    return n;
}

void still_objects(state& s) {
    s.animated_objects = 0;
}

TEST(InstantRestart, BackspaceMidRunRidesAgainFromTheStartWithinAFrame) {
    e2e::game_setup setup;
    setup.first_levels = {e2e::level_kind::stand};
    e2e::make_game_dir(setup);
    e2e::write_state({"alice"}, still_objects);
    e2e::session s;
    s.past_intro().press("enter").press("enter");  // the player, Play
    s.press("enter");                              // level 1
    for (int i = 0; i < FIRST_FRAMES; ++i) {
        s.shot("first" + std::to_string(i) + ".pcx", FRAME);
    }
    s.wait(1.0).hold("up", 0.1).release("up", 0.8).wait(0.5);
    s.shot("before.pcx", 0.1);
    s.press("backspace", 0.1);
    for (int i = 0; i < 3; ++i) {
        s.shot("again" + std::to_string(i) + ".pcx", i == 0 ? 0.0 : FRAME);
    }
    s.shot("riding_again.png", 0.5);
    s.press("esc", 1.0).shot("after_run.pcx", 0.6);
    s.press("esc").press("esc", 0.6);  // the list, the main menu
    s.press("esc").press("enter").press("enter", 0.6).press("enter");
    const e2e::result r = e2e::run(s);
    EXPECT_EQ(r.exit_code, 0) << r.output;

    std::vector<std::vector<unsigned char>> first;
    for (int i = 0; i < FIRST_FRAMES; ++i) {
        first.push_back(without_time(e2e::frame_pixels("first" + std::to_string(i) + ".pcx")));
        ASSERT_EQ(first.back().size(), 640u * 480u) << i;
    }
    const auto before = without_time(e2e::frame_pixels("before.pcx"));
    ASSERT_FALSE(before.empty());
    // Within a frame of the key the screen shows one of the first frames of
    // a run of level 1: the bike back at the start.
    // Within a frame of the key the screen shows the start of a run of
    // level 1: the bike back at the start, a frame or two of falling from
    // one of the first run's first frames (the run's clock starts with the
    // run, not with a present).
    int restarted_at = -1;
    std::string seen;
    for (int i = 0; i < 3; ++i) {
        const auto again = without_time(e2e::frame_pixels("again" + std::to_string(i) + ".pcx"));
        ASSERT_EQ(again.size(), 640u * 480u) << i;
        int closest = 640 * 480;
        for (const auto& f : first) {
            closest = std::min(closest, differing(again, f));
        }
        seen += " " + std::to_string(closest);
        if (closest <= NEARLY_THE_SAME && restarted_at < 0) {
            restarted_at = i;
        }
    }
    EXPECT_GE(restarted_at, 0) << "no frame after the key is the start of a run:" << seen;
    EXPECT_LE(restarted_at, 1) << seen;
    for (const auto& f : first) {
        EXPECT_GT(differing(f, before), 20 * NEARLY_THE_SAME)
            << "the bike had left the start before the key";
    }
    EXPECT_TRUE(e2e::png_written("riding_again.png"));
    EXPECT_FALSE(e2e::frame_pixels("after_run.pcx").empty());
    // Both runs were left (Backspace, then Esc): no time entered, no level
    // passed.
    const state st = e2e::read_state();
    const player_record* alice = e2e::player(st, "alice");
    ASSERT_TRUE(alice);
    EXPECT_EQ(alice->levels_completed, 0);
    EXPECT_EQ(st.times[0].single.count, 0);
}

}  // namespace
