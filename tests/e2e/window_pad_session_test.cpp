// A whole session on game pads alone in the real window: SDL's virtual
// joysticks under Xvfb, from the intro through the player choice and Play
// to a finished level and back to the main menu; the same with two pads in
// a two-player run, one of them unplugged and plugged in again in the
// middle of it. The same screens are played as a headless script first:
// its captures show that the steps lead where they should, and the window
// must show each of them before it is sent the next step's input.

#include <SDL.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/error_screen.h"
#include "app/startup.h"
#include "base/fatal.h"
#include "e2e_game.h"
#include "platform/backend.h"
#include "platform/headless/script.h"
#include "platform/pad.h"
#include "platform/sdl/sdl_backend.h"
#include "state/state.h"
#include "virtual_pad.h"
#include "window_session.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A pad command of the headless scripts ("pad 1 press a"), some seconds
// after the one before.
struct pad_command {
    double gap;
    std::string command;
};

// Rows of the screen, top and bottom included.
struct row_band {
    int top = 0;
    int bottom = -1;  // none
};

// One screen of the session: the commands that lead to it, the seconds the
// headless run lets pass before its capture, and the rows in which the
// window may differ from that capture (everywhere else it must be the same).
struct pad_screen {
    std::string name;
    std::vector<pad_command> input;
    double settle;
    row_band may_differ;
};

// The run goes by the real clock in the window: the time the after-run menu
// shows may be a hundredth or so off the headless one, and the line with it,
// centred, moves with its width. Its rows, for one player and for two.
constexpr row_band TIME_LINE_ONE_PLAYER = {360, 400};
constexpr row_band TIME_LINE_TWO_PLAYERS = {310, 350};
constexpr row_band NO_ROWS = {};
constexpr double MENU_SETTLE = 0.8;

// Level 1 of the test game: the bike falls onto the exit, the throttle held
// until the after-run menu is up.
std::vector<pad_screen> session_screens(bool two_players) {
    // A screen's first command comes a little after its capture before it:
    // a command in the same poll as a capture would come before the frame.
    std::vector<pad_screen> screens = {
        {"intro", {{0.0, "pad 1 add"}}, 0.5, NO_ROWS},
        {"choose_player", {{0.3, "pad 1 press a"}}, 1.8, NO_ROWS},
        {"main_menu", {{0.3, "pad 1 press a"}}, MENU_SETTLE, NO_ROWS},   // the preselected player
        {"level_list", {{0.3, "pad 1 press a"}}, MENU_SETTLE, NO_ROWS},  // Play
        // Level 1 by Start (A would throttle at once).
        {"after_run",
         {{0.3, "pad 1 press start"}, {0.0, "pad 1 axis righttrigger 1"}},
         3.0,
         two_players ? TIME_LINE_TWO_PLAYERS : TIME_LINE_ONE_PLAYER},
        {"level_list_again",
         {{0.3, "pad 1 axis righttrigger 0"}, {0.0, "pad 1 press b"}},
         MENU_SETTLE,
         NO_ROWS},
        {"main_menu_again",
         {{0.3, two_players ? "pad 2 press b" : "pad 1 press b"}},
         MENU_SETTLE,
         NO_ROWS},
    };
    if (two_players) {
        screens[0].input.push_back({0.1, "pad 2 add"});
        // Unplugged in the run and plugged in again: its throttle lets go
        // and takes hold again.
        std::vector<pad_command>& run = screens[4].input;
        run.push_back({0.0, "pad 2 axis righttrigger 1"});
        run.push_back({0.2, "pad 2 remove"});
        run.push_back({0.2, "pad 2 add"});
        run.push_back({0.1, "pad 2 axis righttrigger 1"});
        screens[5].input.push_back({0.0, "pad 2 axis righttrigger 0"});
    }
    return screens;
}

void make_game(bool two_players) {
    e2e::make_game_dir();
    if (two_players) {
        e2e::write_state({"alice", "bob"}, [](state& s) { s.single_play = 0; });
    } else {
        e2e::write_state({"alice"});
    }
}

// What the session came to: level 1's best time in the table played.
int best_time(bool two_players) {
    const state st = e2e::read_state();
    const top_ten& t = two_players ? st.times[0].multi : st.times[0].single;
    return t.count > 0 ? t.time[0] : -1;
}

// Plays the screens on the headless backend, capturing <name>.pcx after
// each; its exit code.
int play_headless(const std::vector<pad_screen>& screens) {
    e2e::session s;
    for (const pad_screen& screen : screens) {
        for (const pad_command& c : screen.input) {
            s.event(c.command, c.gap);
        }
        s.shot(screen.name + ".pcx", screen.settle);
    }
    s.wait(1.0).event("quit");
    return e2e::run(s).exit_code;
}

// --- The window: the game in a child process, its pads virtual joysticks
// worked by a thread of its own; the test reads the screen back and lets the
// thread send a screen's input only once the screen before it is shown ---

// The pads of the script, by its pad numbers less one.
struct virtual_pads {
    std::unique_ptr<virtual_pad> plugged[PAD_COUNT];

    void add(int pad) { plugged[pad] = std::make_unique<virtual_pad>(); }
    void remove(int pad) { plugged[pad].reset(); }
    void button(int pad, int b, bool down) {
        if (plugged[pad]) {
            plugged[pad]->button(static_cast<SDL_GameControllerButton>(b), down);
        }
    }
    // position: -1..1 for the sticks, 0..1 for the triggers.
    void axis(int pad, int a, double position) {
        if (plugged[pad]) {
            plugged[pad]->axis_position(static_cast<SDL_GameControllerAxis>(a), position);
        }
    }
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void sleep_seconds(double s) {
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

// What the test tells the pads' thread, one byte at a time.
constexpr char NEXT_SCREEN = 'n';
constexpr char FINISH = 'f';

// A screen's input as a script whose clock starts at the screen's start;
// the gaps are the headless ones, longer where the build is slow.
script screen_input(const pad_screen& screen) {
    std::string text;
    double t = 0.0;
    for (const pad_command& c : screen.input) {
        t += c.gap * window::patience();
        text += "at " + std::to_string(t) + " " + c.command + "\n";
    }
    script input;
    std::string error;
    if (!parse_script(text, screen.name, input, error)) {
        ADD_FAILURE() << error;
    }
    return input;
}

// SDL looks at a virtual pad's buttons once a poll: a button let go before
// the game's next poll was never pressed for it. A loaded machine can take
// longer than a press lasts between two frames, so a button is let go only
// once the game has shown two frames since it went down (it polls before
// each).
void wait_for_two_frames(long presents_at_press) {
    const auto start = std::chrono::steady_clock::now();
    while (platform_presents() < presents_at_press + 2 &&
           seconds_since(start) < 5.0 * window::patience()) {
        sleep_seconds(0.005);
    }
}

void work_pads(virtual_pads& pads, const script& input) {
    const auto start = std::chrono::steady_clock::now();
    long presents_at_press = 0;
    for (const script_event& e : input.events) {
        sleep_seconds(e.time - seconds_since(start));
        switch (e.action) {
            case script_action::pad_add:
                pads.add(e.pad);
                break;
            case script_action::pad_remove:
                pads.remove(e.pad);
                break;
            case script_action::pad_down:
                pads.button(e.pad, e.code, true);
                presents_at_press = platform_presents();
                break;
            case script_action::pad_up:
                wait_for_two_frames(presents_at_press);
                pads.button(e.pad, e.code, false);
                break;
            case script_action::pad_axis:
                pads.axis(e.pad, e.code, e.value);
                break;
            default:
                break;
        }
    }
}

// The pads' thread: each screen's input when the test asks for it, then
// the pads unplugged and the window closed.
void drive(std::vector<script> inputs, int orders, double longest_start) {
    virtual_pads pads;
    // The game's start-up (fonts, pictures, levels) comes first; its first
    // present is the intro, which then waits for a key.
    const auto called = std::chrono::steady_clock::now();
    while (platform_presents() == 0 && seconds_since(called) < longest_start) {
        sleep_seconds(0.05);
    }
    std::size_t next = 0;
    char order = 0;
    while (read(orders, &order, 1) == 1 && order == NEXT_SCREEN && next < inputs.size()) {
        work_pads(pads, inputs[next++]);
    }
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        pads.remove(pad);
    }
    sleep_seconds(0.5);
    // Closing the window twice: the second close ends the game at once,
    // whatever screen the first one brought up.
    for (int i = 0; i < 2; ++i) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        sleep_seconds(1.0);
    }
}

// The game on the window backend in a child process, its pads worked by a
// thread that takes its orders from one end of the socket pair (the test
// keeps the other).
pid_t start_game_in_window(const std::vector<pad_screen>& screens, const int ends[2]) {
    std::vector<script> inputs;
    for (const pad_screen& screen : screens) {
        inputs.push_back(screen_input(screen));
    }
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    close(ends[1]);
    const int orders = ends[0];
#ifdef __SANITIZE_ADDRESS__
    __lsan_disable();  // the display and bus libraries keep memory to the end
#endif
    std::string why;
    std::unique_ptr<backend> window = open_sdl_backend(why);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", why.c_str());
        std::_Exit(3);
    }
    set_backend(window.release());
    set_fatal_sink(game_fatal_sink);
    std::unique_ptr<state> program_state;
    set_quit_handler([&program_state] { quit_by_window(program_state.get()); });
    // On a loaded machine the start-up has taken over 8 s.
    std::thread(drive, inputs, orders, 30.0 * window::patience()).detach();
    start_game(program_state);
}

// Waits for the child to end; its exit code, or -1 when it does not end
// in time (it is then killed) or was killed.
int wait_for_exit(pid_t pid, double seconds) {
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (seconds_since(start) > seconds) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        sleep_seconds(0.1);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The pixels that differ between the pictures outside the band of rows.
int differing_outside(const window::rgb_picture& shown, const window::rgb_picture& expected,
                      const row_band& band) {
    const int all = shown.differing_pixels(expected);
    if (band.bottom < band.top || !shown.complete() || !expected.complete()) {
        return all;
    }
    return all - shown.differing_pixels(expected, 0, band.top, window::WIDTH - 1, band.bottom);
}

struct window_session {
    std::vector<window::screen_result> shown;
    int exit_code = -1;
};

// Plays the screens in the window: each screen's input, then the screen
// read back until it is the headless capture (<headless_dir>/<name>.pcx);
// each screen read is kept as <shots>/<name>.png. Stops at the first
// screen that does not come.
window_session play_in_window(const std::vector<pad_screen>& screens,
                              const std::string& headless_dir, const std::string& shots) {
    window_session out;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) {
        ADD_FAILURE() << "no socket pair";
        return out;
    }
    const pid_t pid = start_game_in_window(screens, ends);
    close(ends[0]);
    const int orders = ends[1];
    // A game that has ended takes no orders; no SIGPIPE for that.
    auto tell = [&](char order) { return send(orders, &order, 1, MSG_NOSIGNAL) == 1; };
    const double seconds_per_screen = 8.0 * window::patience();
    for (const pad_screen& screen : screens) {
        const window::rgb_picture expected =
            window::read_pcx_as_shown(headless_dir + "/" + screen.name + ".pcx");
        const auto start = std::chrono::steady_clock::now();
        const bool sent = tell(NEXT_SCREEN);
        // The first screen waits for the game's start-up too.
        const double seconds = out.shown.empty() ? 4 * seconds_per_screen : seconds_per_screen;
        bool ok = false;
        window::rgb_picture picture;
        if (sent && expected.complete()) {
            picture = window::wait_for(
                [&](const window::rgb_picture& p) {
                    return differing_outside(p, expected, screen.may_differ) == 0;
                },
                seconds, ok);
        }
        window::save_png(picture, shots + "/" + screen.name + ".png");
        out.shown.push_back(
            {screen.name, ok, picture.differing_pixels(expected), seconds_since(start)});
        if (!ok) {
            break;
        }
    }
    tell(FINISH);
    close(orders);
    out.exit_code = wait_for_exit(pid, 20.0 * window::patience());
    return out;
}

class WindowPadSession : public ::testing::TestWithParam<bool> {};

TEST_P(WindowPadSession, PadsAloneGoFromTheIntroToTheExitAndBack) {
    const bool two_players = GetParam();
    const std::vector<pad_screen> screens = session_screens(two_players);
    const std::string shots = window::shot_dir(two_players ? "pad_session_two" : "pad_session_one");
    std::string headless_dir;
    {
        window::in_directory dir("headless");
        headless_dir = dir.path();
        make_game(two_players);
        ASSERT_EQ(play_headless(screens), 0);
        ASSERT_GT(best_time(two_players), 0) << "the steps do not ride to the exit";
    }
    // Each screen is new: the window cannot show it before its input came.
    window::rgb_picture previous;
    for (const pad_screen& screen : screens) {
        const window::rgb_picture p =
            window::read_pcx_as_shown(headless_dir + "/" + screen.name + ".pcx");
        ASSERT_TRUE(p.complete()) << screen.name;
        window::save_png(p, shots + "/" + screen.name + "_headless.png");
        EXPECT_GT(p.differing_pixels(previous), 500) << screen.name << " is the screen before it";
        previous = p;
    }

    ASSERT_EQ(window::missing_tools(), "");
    window::x_server server;
    ASSERT_EQ(server.error(), "");
    window::in_directory dir("window");
    make_game(two_players);
    const window_session session = play_in_window(screens, headless_dir, shots);
    for (const window::screen_result& r : session.shown) {
        std::printf("%-18s %5.2f s  %d pixels differ\n", r.name.c_str(), r.seconds, r.differing);
    }
    ASSERT_EQ(session.shown.size(), screens.size())
        << "the window stopped at " << session.shown.back().name << " ("
        << session.shown.back().differing << " pixels differ after " << session.shown.back().seconds
        << " s)";
    for (const window::screen_result& r : session.shown) {
        EXPECT_TRUE(r.matched) << r.name;
    }
    EXPECT_EQ(session.exit_code, 0);
    EXPECT_GT(best_time(two_players), 0) << "level 1 was not finished in the window";
}

INSTANTIATE_TEST_SUITE_P(Players, WindowPadSession, ::testing::Values(false, true),
                         [](const auto& param_info) {
                             return param_info.param ? "TwoPads" : "OnePad";
                         });

}  // namespace
