// The game in a real window: a new player, the level list, a run left with
// Esc, the options and the quit, driven by real X key events; every screen
// read back from the X server is the one the headless run draws.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_game.h"
#include "support/fatal_test.h"
#include "window_session.h"

namespace {

void make_game() {
    e2e::game_setup setup;
    setup.first_levels = {e2e::level_kind::stand};
    e2e::make_game_dir(setup);
    e2e::write_state({"alice"});
}

void expect_screens_shown(const std::vector<window::step>& steps,
                          const std::vector<window::screen_result>& shown) {
    ASSERT_EQ(shown.size(), steps.size())
        << "the window stopped at " << shown.back().name << " (" << shown.back().differing
        << " pixels differ after " << shown.back().seconds << " s)";
    for (const window::screen_result& r : shown) {
        EXPECT_TRUE(r.matched) << r.name << ": " << r.differing << " pixels differ";
    }
}

TEST(WindowSession, NewPlayerLevelOneOptionsAndQuit) {
    ASSERT_EQ(window::missing_tools(), "");
    const std::string shots = window::shot_dir("game_session");
    // The run goes by the real clock in the window: the running time and
    // the bike's last settling may differ from the headless frame.
    const int run_tolerance = 2000;
    const std::vector<window::step> steps = {
        {"intro", {}, 0.3},
        {"choose_player", {"space"}, 1.8},
        {"create_new_player", {"up"}},
        {"name_entry", {"enter"}},
        {"name_typed", {"type:bob"}},
        {"main_menu", {"enter"}},
        {"level_list", {"enter"}},
        {"playing", {"enter"}, 2.0, run_tolerance},
        {"after_esc", {"esc"}},
        {"level_list_again", {"esc"}},
        {"main_menu_again", {"esc"}},
        {"options", {"down", "down", "down", "enter"}},
        {"main_menu_after_options", {"esc"}},
        {"quit_question", {"esc"}},
        {"exit_screen", {"enter"}},
        {"error_screen", {"enter"}, 0.6},
    };
    std::string headless_dir;
    {
        window::in_directory dir("headless");
        headless_dir = dir.path();
        make_game();
        ASSERT_EQ(window::play_headless(steps, shots), 0);
    }
    // The headless screens are what the steps say: each new, none black.
    window::rgb_picture previous;
    for (const window::step& st : steps) {
        const window::rgb_picture p =
            window::read_pcx_as_shown(headless_dir + "/" + st.name + ".pcx");
        ASSERT_TRUE(p.complete()) << st.name;
        EXPECT_GT(p.distinct_colours(), 8) << st.name;
        EXPECT_GT(p.differing_pixels(previous), 500) << st.name << " is the screen before it";
        previous = p;
    }

    window::x_server x;
    ASSERT_EQ(x.error(), "");
    window::in_directory dir("window");
    make_game();
    window::game_process game;
    ASSERT_TRUE(game.started());
    const std::vector<window::screen_result> shown =
        window::play_in_window(steps, headless_dir, shots, 8.0);
    expect_screens_shown(steps, shown);
    ASSERT_TRUE(window::xdotool("key Return"));
    const int code = game.wait_for_exit(5.0);
    const std::string output = game.output();
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("DOS-os kilepes!"), std::string::npos) << output;
    for (const window::screen_result& r : shown) {
        std::printf("%-24s %5.2f s  %d pixels differ\n", r.name.c_str(), r.seconds, r.differing);
    }

    const state st = e2e::read_state();
    ASSERT_EQ(st.player_count, 2);
    EXPECT_STREQ(st.player_a, "bob");
    EXPECT_STREQ(st.player_b, "alice");
    EXPECT_NE(e2e::player(st, "bob"), nullptr);
    EXPECT_NE(torv_test::read_file("stats.txt").find("bob"), std::string::npos);
}

}  // namespace
