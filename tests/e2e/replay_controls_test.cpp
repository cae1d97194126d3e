// The replay controls in a whole session, with the game's own font: Space
// holds the replay of the run just played, and the line at the bottom shows
// its time and speed only once a control has been used.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e_game.h"
#include "support/fatal_test.h"

namespace {

constexpr int STATUS_ROWS = 18;

void still_objects(state& s) {
    s.animated_objects = 0;
}

std::vector<unsigned char> bottom_rows(const std::vector<unsigned char>& frame) {
    return std::vector<unsigned char>(frame.end() - STATUS_ROWS * 640, frame.end());
}

TEST(ReplayControls, SpaceHoldsTheReplayAndTheStatusLineComesWithIt) {
    e2e::game_setup setup;
    setup.first_levels = {e2e::level_kind::stand};
    e2e::make_game_dir(setup);
    e2e::write_state({"alice"}, still_objects);
    e2e::session s;
    s.past_intro().press("enter").press("enter");  // the player, Play
    s.press("enter").hold("up", 0.6).release("up", 1.5).press("esc", 0.5);
    // The after-run menu: Play again, Skip level, Replay.
    s.press("down", 1.5).press("down").press("enter");
    s.shot("playing.pcx", 1.0).press("space", 0.1);
    s.shot("paused.pcx", 0.3).shot("still_paused.pcx", 0.5);
    s.press("space", 0.1).shot("going_on.pcx", 0.5);
    s.press("esc", 0.2).press("esc", 1.0).press("esc", 0.6);  // menu, list, main menu
    s.press("esc").press("enter").press("enter", 0.6).press("enter");
    const e2e::result r = e2e::run(s);
    EXPECT_EQ(r.exit_code, 0) << r.output;

    const auto playing = e2e::frame_pixels("playing.pcx");
    const auto paused = e2e::frame_pixels("paused.pcx");
    const auto still = e2e::frame_pixels("still_paused.pcx");
    const auto going = e2e::frame_pixels("going_on.pcx");
    for (const auto* f : {&playing, &paused, &still, &going}) {
        ASSERT_EQ(f->size(), 640u * 480u);
    }
    EXPECT_EQ(paused, still) << "half a second later the paused frame is the same";
    EXPECT_NE(going, paused) << "the replay went on";
    // The line: a dark strip with light letters, not there before Space.
    const auto line = bottom_rows(paused);
    const std::set<unsigned char> colours(line.begin(), line.end());
    EXPECT_EQ(colours.size(), 2u) << "letters and their strip";
    EXPECT_NE(bottom_rows(playing), line);
    EXPECT_NE(bottom_rows(going), line) << "the time moved on";
}

}  // namespace
