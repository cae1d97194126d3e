// A whole session on game pads alone in the real window: SDL's virtual
// joysticks under Xvfb, from the intro through the player choice and Play
// to a finished level and back to the main menu; the same with two pads in
// a two-player run, one of them unplugged and plugged in again in the
// middle of it. The same steps as a headless script first, so that
// a failure in the window is not one of the steps.

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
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
#include "window_session.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// One step: seconds after the step before, and a pad command of the
// headless scripts ("pad 1 press a").
struct pad_step {
    double gap;
    std::string command;
};

// Level 1 of the test game: the bike falls onto the exit, the throttle
// held all the while.
std::vector<pad_step> session_steps(bool two_players) {
    std::vector<pad_step> steps = {
        {0.0, "pad 1 add"},
        {0.5, "pad 1 press a"},      // the intro
        {1.8, "pad 1 press a"},      // the player chooser: the preselected player
        {1.0, "pad 1 press a"},      // Play
        {1.0, "pad 1 press start"},  // level 1 (A would throttle at once)
        {0.0, "pad 1 axis righttrigger 1"},
    };
    if (two_players) {
        steps.insert(steps.begin() + 1, {0.1, "pad 2 add"});
        // Unplugged in the run and plugged in again: its throttle lets go
        // and takes hold again.
        steps.push_back({0.0, "pad 2 axis righttrigger 1"});
        steps.push_back({0.2, "pad 2 remove"});
        steps.push_back({0.2, "pad 2 add"});
        steps.push_back({0.1, "pad 2 axis righttrigger 1"});
    }
    steps.push_back({2.5, "pad 1 axis righttrigger 0"});
    // The after-run menu, the level list, the main menu.
    steps.push_back({0.5, "pad 1 press b"});
    steps.push_back({0.8, two_players ? "pad 2 press b" : "pad 1 press b"});
    return steps;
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

int play_headless(const std::vector<pad_step>& steps) {
    e2e::session s;
    for (const pad_step& step : steps) {
        s.event(step.command, step.gap);
    }
    s.wait(1.0).event("quit");
    return e2e::run(s).exit_code;
}

// --- The window: the game in a child process, its pads virtual joysticks
// worked by a thread of its own by the real clock ---

constexpr Sint16 AXIS_MIN = -32768;

struct virtual_pads {
    SDL_Joystick* joysticks[PAD_COUNT] = {nullptr, nullptr};

    void add(int pad) {
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0);
        joysticks[pad] = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        if (joysticks[pad]) {
            SDL_JoystickSetVirtualAxis(joysticks[pad], SDL_CONTROLLER_AXIS_TRIGGERLEFT, AXIS_MIN);
            SDL_JoystickSetVirtualAxis(joysticks[pad], SDL_CONTROLLER_AXIS_TRIGGERRIGHT, AXIS_MIN);
        }
    }
    void remove(int pad) {
        SDL_Joystick* j = joysticks[pad];
        if (!j) {
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        SDL_JoystickClose(j);
        joysticks[pad] = nullptr;
    }
    void button(int pad, int b, bool down) {
        SDL_JoystickSetVirtualButton(joysticks[pad], b, down ? 1 : 0);
    }
    // value: -1..1 for the sticks, 0..1 for the triggers.
    void axis(int pad, int a, double value) {
        const bool trigger =
            a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        const double raw = trigger ? -32768.0 + value * 65535.0 : value * 32767.0;
        SDL_JoystickSetVirtualAxis(joysticks[pad], a, static_cast<Sint16>(raw));
    }
};

void sleep_seconds(double s) {
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

// Works the pads as the script says, then closes the window.
void drive(const script& input, double longest_start) {
    virtual_pads pads;
    // The game's start-up (fonts, pictures, levels) comes first; its first
    // present is the intro, which then waits for a key.
    const auto called = std::chrono::steady_clock::now();
    while (platform_presents() == 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - called).count() <
               longest_start) {
        sleep_seconds(0.05);
    }
    sleep_seconds(0.5 * window::patience());
    const auto start = std::chrono::steady_clock::now();
    for (const script_event& e : input.events) {
        const double now =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sleep_seconds(e.time - now);
        switch (e.action) {
            case script_action::pad_add:
                pads.add(e.pad);
                break;
            case script_action::pad_remove:
                pads.remove(e.pad);
                break;
            case script_action::pad_down:
            case script_action::pad_up:
                pads.button(e.pad, e.code, e.action == script_action::pad_down);
                break;
            case script_action::pad_axis:
                pads.axis(e.pad, e.code, e.value);
                break;
            default:
                break;
        }
    }
    sleep_seconds(1.0);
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

// The game on the window backend in a child process; its exit code.
int play_in_window(const std::vector<pad_step>& steps) {
    std::string text;
    double t = 0.0;
    // Twice the headless gaps: by the real clock a loaded machine is late
    // with a screen, and a press that comes before its screen is lost.
    const double slack = 2.0 * window::patience();
    for (const pad_step& step : steps) {
        t += step.gap * slack;
        text += "at " + std::to_string(t) + " " + step.command + "\n";
    }
    script input;
    std::string error;
    if (!parse_script(text, "steps", input, error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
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
        std::thread(drive, input, 30.0 * window::patience()).detach();
        start_game(program_state);
    }
    int status = 0;
    const double limit = (t + 40.0) * window::patience();
    const auto start = std::chrono::steady_clock::now();
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >
            limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        sleep_seconds(0.1);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class WindowPadSession : public ::testing::TestWithParam<bool> {};

TEST_P(WindowPadSession, PadsAloneGoFromTheIntroToTheExitAndBack) {
    const bool two_players = GetParam();
    const std::vector<pad_step> steps = session_steps(two_players);
    {
        window::in_directory dir("headless");
        make_game(two_players);
        ASSERT_EQ(play_headless(steps), 0);
        ASSERT_GT(best_time(two_players), 0) << "the steps do not ride to the exit";
    }
    ASSERT_EQ(window::missing_tools(), "");
    window::x_server server;
    ASSERT_EQ(server.error(), "");
    window::in_directory dir("window");
    make_game(two_players);
    ASSERT_EQ(play_in_window(steps), 0);
    EXPECT_GT(best_time(two_players), 0) << "level 1 was not finished in the window";
}

INSTANTIATE_TEST_SUITE_P(Players, WindowPadSession, ::testing::Values(false, true),
                         [](const auto& param_info) {
                             return param_info.param ? "TwoPads" : "OnePad";
                         });

}  // namespace
