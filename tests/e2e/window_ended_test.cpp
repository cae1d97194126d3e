// The game in a real window, ended from outside: its window closed, or a
// signal (kill, Ctrl+C in its terminal, a logout). The state and stats.txt
// are saved and the program ends at once, without the exit screen or a key
// to wait for.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "e2e_game.h"
#include "support/fatal_test.h"
#include "window_session.h"

namespace {

namespace fs = std::filesystem;

struct signal_case {
    const char* name;
    int number;  // 0: the window is closed instead
};

void PrintTo(const signal_case& c, std::ostream* out) {
    *out << c.name;
}

class EndedFromOutside : public ::testing::TestWithParam<signal_case> {};

TEST_P(EndedFromOutside, SavesTheStateAndEndsWithinASecond) {
    ASSERT_EQ(window::missing_tools(), "");
    window::x_server x;
    ASSERT_EQ(x.error(), "");
    e2e::make_game_dir();
    e2e::write_state({"alice"});
    window::game_process game;
    ASSERT_TRUE(game.started());

    // The intro, then the player chooser after a key.
    bool ok = false;
    const window::rgb_picture intro = window::wait_for(
        [](const window::rgb_picture& p) { return p.distinct_colours() > 8; }, 10.0, ok);
    ASSERT_TRUE(ok) << game.output();
    ASSERT_TRUE(window::xdotool("key space"));
    window::wait_for([&](const window::rgb_picture& p) { return p.differing_pixels(intro) > 500; },
                     10.0, ok);
    ASSERT_TRUE(ok) << "the intro stayed";

    // What the game read at the start is gone: only the quit writes it again.
    fs::remove("state.dat");
    fs::remove("stats.txt");
    const auto sent = std::chrono::steady_clock::now();
    if (GetParam().number == 0) {
        ASSERT_TRUE(window::close_window());
    } else {
        ASSERT_TRUE(game.send_signal(GetParam().number));
    }
    const int code = game.wait_for_exit(1.0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    const std::string output = game.output();
    EXPECT_EQ(code, 0) << output;
    EXPECT_LE(seconds, 1.0 * window::patience());
    EXPECT_EQ(output.find("Press a key!"), std::string::npos) << output;
    ASSERT_TRUE(fs::exists("state.dat"));
    const state st = e2e::read_state();
    ASSERT_EQ(st.player_count, 1);
    EXPECT_STREQ(st.players[0].name, "alice");
    EXPECT_NE(torv_test::read_file("stats.txt").find("alice"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Ways, EndedFromOutside,
                         ::testing::Values(signal_case{"window_closed", 0},
                                           signal_case{"SIGTERM", SIGTERM},
                                           signal_case{"SIGINT", SIGINT},
                                           signal_case{"SIGHUP", SIGHUP}),
                         [](const ::testing::TestParamInfo<signal_case>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
