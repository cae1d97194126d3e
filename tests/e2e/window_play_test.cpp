// A run in a real window, ridden with real X key events: throttle, a turn,
// the brake, the time display switched off, the view made smaller; then the
// game's own screenshot key, whose file must hold the picture the X server
// shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// The game looks at keys held from one frame to the next: a key goes down,
// stays a few frames, comes up and stays up a few frames.
bool tap(const std::string& x_key) {
    const bool down = window::xdotool("keydown " + x_key);
    pause(0.1);
    const bool up = window::xdotool("keyup " + x_key);
    pause(0.1);
    return down && up;
}

void still_objects(state& s) {
    s.animated_objects = 0;
}

void make_game() {
    e2e::game_setup setup;
    setup.first_levels = {e2e::level_kind::stand};
    e2e::make_game_dir(setup);
    e2e::write_state({"alice"}, still_objects);
}

struct box {
    int x1, y1, x2, y2;
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
};

// The view after four presses of the decrease key (scale 0.7), and the
// corner of the full view where the running time is.
constexpr box SMALL_VIEW{96, 72, 543, 407};
constexpr box FULL_VIEW_TIME{440, 0, 639, 60};
constexpr box SMALL_VIEW_TIME{344, 72, 543, 122};

int differing_outside(const rgb_picture& a, const rgb_picture& b, const box& inner) {
    return a.differing_pixels(b) - a.differing_pixels(b, inner.x1, inner.y1, inner.x2, inner.y2);
}

// Pixels of the time display's dark digits; the sky has none.
int dark_pixels(const rgb_picture& p, const box& b) {
    int n = 0;
    for (int y = b.y1; y <= b.y2; ++y) {
        for (int x = b.x1; x <= b.x2; ++x) {
            const unsigned char* c = &p.rgb[(static_cast<std::size_t>(y) * window::WIDTH + x) * 3];
            n += c[0] + c[1] + c[2] < 200 ? 1 : 0;
        }
    }
    return n;
}

rgb_picture wait_for_file(const std::string& pcx, double seconds, bool& ok) {
    rgb_picture shot;
    window::wait_for(
        [&](const rgb_picture&) {
            shot = window::read_pcx_as_shown(pcx);
            return shot.complete();
        },
        seconds, ok);
    return shot;
}

// Presses the screenshot key while reading the screen as fast as it can be
// read; the shot must be one of the frames seen. The bike never stands quite
// still, and a busy machine reads fewer frames than the game draws, so a shot
// whose frame fell between two reads is taken again (the file removed, the
// next shot gets the same name); a shot that matches no frame three times
// fails. Returns the shot (empty when no file came).
rgb_picture shot_while_reading(const std::string& pcx, const std::string& shots) {
    const std::string name = pcx.substr(0, pcx.find('.'));
    rgb_picture shot;
    int least = window::WIDTH * window::HEIGHT;
    for (int attempt = 0; attempt < 3 && least != 0; ++attempt) {
        std::remove(pcx.c_str());
        const bool pressed = window::xdotool("keydown i");
        const std::vector<rgb_picture> frames = window::burst(0.4);
        const bool released = window::xdotool("keyup i");
        EXPECT_TRUE(pressed && released);
        bool ok = false;
        shot = wait_for_file(pcx, 3.0, ok);
        if (!ok) {
            return shot;
        }
        window::save_png(shot, shots + "/" + name + ".png");
        std::size_t closest = 0;
        least = window::WIDTH * window::HEIGHT;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const int d = frames[i].differing_pixels(shot);
            if (d < least) {
                least = d;
                closest = i;
            }
        }
        if (!frames.empty()) {
            window::save_png(frames[closest], shots + "/" + name + "_window.png");
        }
        std::printf(
            "%s: %zu frames read while the key was down, the closest differs in %d pixels\n",
            pcx.c_str(), frames.size(), least);
    }
    EXPECT_EQ(least, 0) << pcx << " is none of the frames shown, three times";
    return shot;
}

TEST(WindowSession, RideAndTheGamesOwnScreenshotMatchesTheWindow) {
    ASSERT_EQ(window::missing_tools(), "");
    const std::string shots = window::shot_dir("play_session");
    const std::vector<window::step> menus = {
        {"intro", {}, 0.3},
        {"choose_player", {"space"}, 1.8},
        {"main_menu", {"enter"}},
        {"level_list", {"enter"}},
    };
    const std::vector<window::step> leaving = {
        {"after_run", {"esc"}},     {"level_list_again", {"esc"}}, {"main_menu_again", {"esc"}},
        {"quit_question", {"esc"}}, {"exit_screen", {"enter"}},    {"error_screen", {"enter"}, 0.6},
    };
    // The same keys on the headless backend give the frame picture around
    // the smaller view and the screens after the run.
    std::vector<window::step> steps = menus;
    steps.push_back(
        {"small_view",
         {"enter", "wait:0.3", "space", "t", "kpminus", "kpminus", "kpminus", "kpminus"},
         5.0});
    steps.insert(steps.end(), leaving.begin(), leaving.end());
    std::string headless_dir;
    {
        window::in_directory dir("headless");
        headless_dir = dir.path();
        make_game();
        ASSERT_EQ(window::play_headless(steps, shots), 0);
    }
    const rgb_picture headless_small = window::read_pcx_as_shown(headless_dir + "/small_view.pcx");
    ASSERT_TRUE(headless_small.complete());

    window::x_server x;
    ASSERT_EQ(x.error(), "");
    window::in_directory dir("window");
    make_game();
    window::game_process game;
    ASSERT_TRUE(game.started());
    const auto shown_menus = window::play_in_window(menus, headless_dir, shots, 8.0);
    ASSERT_EQ(shown_menus.size(), menus.size());
    ASSERT_TRUE(shown_menus.back().matched) << shown_menus.back().name;

    // The run: the bike falls a little onto the floor, turns round, the
    // running time goes off and the view gets smaller.
    const rgb_picture list = window::grab();
    ASSERT_TRUE(tap("Return"));
    bool ok = false;
    window::wait_for([&](const rgb_picture& p) { return p.differing_pixels(list) > 100000; }, 5.0,
                     ok);
    ASSERT_TRUE(ok) << "the run did not start";
    pause(0.3);
    const rgb_picture landed = window::grab();
    window::save_png(landed, shots + "/landed.png");
    EXPECT_GT(dark_pixels(landed, FULL_VIEW_TIME), 100) << "the running time is shown";
    ASSERT_TRUE(tap("space"));
    window::save_png(window::grab(), shots + "/turning.png");
    ASSERT_TRUE(tap("t"));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(tap("KP_Subtract"));
    }
    const rgb_picture small = window::wait_for(
        [&](const rgb_picture& p) { return differing_outside(p, headless_small, SMALL_VIEW) == 0; },
        3.0, ok);
    window::save_png(small, shots + "/small_view.png");
    ASSERT_TRUE(ok) << "the frame picture around a view of scale 0.7";
    EXPECT_EQ(dark_pixels(small, SMALL_VIEW_TIME), 0) << "the time display is off";
    pause(1.0);  // the bike settles on its springs

    // The game's own screenshot is one of the frames the window showed.
    const rgb_picture snap = shot_while_reading("snap00.pcx", shots);
    ASSERT_TRUE(snap.complete()) << "no snap00.pcx";

    // Turning back and riding off to the right, away from the exit: the
    // camera follows the bike, and a shot taken on the way is the next
    // number, around the same frame picture.
    ASSERT_TRUE(tap("space"));
    ASSERT_TRUE(window::xdotool("keydown Up"));
    pause(0.6);
    const rgb_picture riding = window::grab();
    window::save_png(riding, shots + "/riding.png");
    const rgb_picture snap_riding = shot_while_reading("snap01.pcx", shots);
    ASSERT_TRUE(window::xdotool("keyup Up"));
    ASSERT_TRUE(snap_riding.complete()) << "no snap01.pcx";
    EXPECT_GT(riding.differing_pixels(small, 96, 240, 543, 407), 20000) << "the ground moved";
    EXPECT_EQ(differing_outside(snap_riding, snap, SMALL_VIEW), 0);
    EXPECT_GT(snap_riding.differing_pixels(snap), 20000);
    ASSERT_TRUE(window::xdotool("keydown Down"));
    pause(0.4);
    ASSERT_TRUE(window::xdotool("keyup Down"));

    const auto shown_after = window::play_in_window(leaving, headless_dir, shots, 8.0);
    ASSERT_EQ(shown_after.size(), leaving.size()) << shown_after.back().name;
    for (const window::screen_result& r : shown_after) {
        EXPECT_TRUE(r.matched) << r.name << ": " << r.differing << " pixels differ";
    }
    ASSERT_TRUE(window::xdotool("key Return"));
    EXPECT_EQ(game.wait_for_exit(5.0), 0) << game.output();
}

}  // namespace
