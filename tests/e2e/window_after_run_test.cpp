// A first finish of level 1 in a real window, ridden the way a player rides
// it: the throttle is still held when the bike reaches the exit and for a
// while after the after-run menu has come up. The X server repeats a held
// key; those repeats belong to the run, and the menu must still open on
// "Play next".

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e_game.h"
#include "support/fatal_test.h"
#include "window_session.h"

namespace {

using window::rgb_picture;

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void make_game() {
    e2e::game_setup setup;
    setup.first_levels = {e2e::level_kind::finish};
    e2e::make_game_dir(setup);
    e2e::write_state({"alice"});
}

// The menu's rows and its marker; the result text below them carries the
// finish time, which the real clock may make a hundredth different.
constexpr int ROWS_X1 = 0;
constexpr int ROWS_Y1 = 90;
constexpr int ROWS_X2 = 639;
constexpr int ROWS_Y2 = 340;

int rows_differing(const rgb_picture& a, const rgb_picture& b) {
    return a.differing_pixels(b, ROWS_X1, ROWS_Y1, ROWS_X2, ROWS_Y2);
}

TEST(WindowSession, FirstFinishWithTheThrottleHeldPreselectsPlayNext) {
    ASSERT_EQ(window::missing_tools(), "");
    const std::string shots = window::shot_dir("after_run_session");
    const std::vector<window::step> menus = {
        {"intro", {}, 0.3},
        {"choose_player", {"space"}, 1.8},
        {"main_menu", {"enter"}},
        {"level_list", {"enter"}},
    };
    // Headless, the two screens of the after-run menu: "Play next" chosen
    // (as it opens) and "Play again" (one Up later).
    std::vector<window::step> steps = menus;
    steps.push_back({"play_next_chosen", {"enter"}, 3.0});
    steps.push_back({"play_again_chosen", {"up"}});
    std::string headless_dir;
    {
        window::in_directory dir("headless");
        headless_dir = dir.path();
        make_game();
        ASSERT_EQ(window::play_headless(steps, shots), 0);
    }
    const rgb_picture next = window::read_pcx_as_shown(headless_dir + "/play_next_chosen.pcx");
    const rgb_picture again = window::read_pcx_as_shown(headless_dir + "/play_again_chosen.pcx");
    ASSERT_TRUE(next.complete() && again.complete());
    ASSERT_GT(rows_differing(next, again), 50) << "the marker stands on another row";

    window::x_server x;
    ASSERT_EQ(x.error(), "");
    window::in_directory dir("window");
    make_game();
    window::game_process game;
    ASSERT_TRUE(game.started());
    const auto shown = window::play_in_window(menus, headless_dir, shots, 8.0);
    ASSERT_EQ(shown.size(), menus.size());
    ASSERT_TRUE(shown.back().matched) << shown.back().name;

    // Enter starts level 1 and the throttle goes down at once; it stays down
    // through the finish, the end of the run and well into the menu, long
    // enough for the X server to repeat it many times.
    ASSERT_TRUE(window::xdotool("keydown Return sleep 0.06 keyup Return"));
    ASSERT_TRUE(window::xdotool("keydown Up"));
    bool ok = false;
    const rgb_picture held = window::wait_for(
        [&](const rgb_picture& p) { return rows_differing(p, next) == 0; }, 4.0, ok);
    pause(1.5);
    const rgb_picture still_held = window::grab();
    ASSERT_TRUE(window::xdotool("keyup Up"));
    window::save_png(held, shots + "/window_throttle_held.png");
    window::save_png(still_held, shots + "/window_throttle_still_held.png");
    EXPECT_TRUE(ok) << "the menu never showed \"Play next\" chosen; " << rows_differing(held, next)
                    << " pixels of its rows differ";
    EXPECT_EQ(rows_differing(still_held, next), 0)
        << "the held throttle moved the highlight (to \"Play again\": "
        << (rows_differing(still_held, again) == 0 ? "yes" : "no") << ")";

    // A fresh press of Up in the menu still moves the highlight.
    pause(0.3);
    ASSERT_TRUE(window::xdotool("keydown Up sleep 0.06 keyup Up"));
    const rgb_picture moved = window::wait_for(
        [&](const rgb_picture& p) { return rows_differing(p, again) == 0; }, 3.0, ok);
    window::save_png(moved, shots + "/window_after_up.png");
    EXPECT_TRUE(ok) << "a new press of Up did not reach the menu";

    // Esc twice to the main menu, Esc for the quit question, then Enter
    // through the exit and error screens.
    for (const char* key : {"Escape", "Escape", "Escape", "Return", "Return"}) {
        pause(0.6);
        ASSERT_TRUE(window::xdotool(std::string("keydown ") + key + " sleep 0.06 keyup " + key));
    }
    pause(0.6);
    ASSERT_TRUE(window::xdotool("key Return"));
    EXPECT_EQ(game.wait_for_exit(5.0), 0) << game.output();
}

}  // namespace
