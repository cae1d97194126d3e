// What a desktop sees of the game's window: the game's icon on it, and a
// request for full screen when --fullscreen asks for it (a bare X server
// has no window manager to grant it, so the request is what is seen).

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "e2e_game.h"
#include "window_session.h"

namespace {

// Starts the game and waits for its first screen.
void wait_for_the_intro(window::game_process& game) {
    ASSERT_TRUE(game.started());
    bool ok = false;
    window::wait_for([](const window::rgb_picture& p) { return p.distinct_colours() > 8; }, 10.0,
                     ok);
    ASSERT_TRUE(ok) << game.output();
}

TEST(WindowOnTheDesktop, CarriesTheGamesIcon) {
    ASSERT_EQ(window::missing_tools(), "");
    window::x_server x;
    ASSERT_EQ(x.error(), "");
    e2e::make_game_dir();
    window::game_process game;
    wait_for_the_intro(game);
    // Width, height, then one ARGB pixel each, the top row first.
    const std::vector<long> icon = window::window_property("_NET_WM_ICON");
    ASSERT_GE(icon.size(), 2u);
    const long width = icon[0];
    const long height = icon[1];
    EXPECT_GE(width, 48);
    EXPECT_EQ(width, height);
    ASSERT_EQ(static_cast<long>(icon.size()), 2 + width * height);
    std::set<unsigned long> colours;
    int opaque = 0;
    for (std::size_t i = 2; i < icon.size(); ++i) {
        const unsigned long argb = static_cast<unsigned long>(icon[i]) & 0xffffffffUL;
        colours.insert(argb);
        opaque += (argb >> 24) == 0xff;
    }
    EXPECT_GT(colours.size(), 50u) << "a picture, not a plain square";
    EXPECT_GT(opaque, width * height / 3);
    EXPECT_LT(opaque, width * height) << "a round icon with clear corners";
    EXPECT_EQ(icon[2] >> 24 & 0xff, 0) << "the top-left corner is clear";
}

struct screen_case {
    const char* option;
    bool full_screen;
};

void PrintTo(const screen_case& c, std::ostream* out) {
    *out << c.option;
}

class WindowOrFullScreen : public ::testing::TestWithParam<screen_case> {};

TEST_P(WindowOrFullScreen, AsTheCommandLineAsks) {
    ASSERT_EQ(window::missing_tools(), "");
    window::x_server x;
    ASSERT_EQ(x.error(), "");
    e2e::make_game_dir();
    window::full_screen_watch watch;
    window::game_process game({GetParam().option});
    wait_for_the_intro(game);
    EXPECT_EQ(watch.asked(0.5), GetParam().full_screen) << GetParam().option;
}

INSTANTIATE_TEST_SUITE_P(Options, WindowOrFullScreen,
                         ::testing::Values(screen_case{"--window", false},
                                           screen_case{"--fullscreen", true}),
                         [](const ::testing::TestParamInfo<screen_case>& param_info) {
                             return std::string(param_info.param.full_screen ? "fullscreen"
                                                                             : "window");
                         });

}  // namespace
