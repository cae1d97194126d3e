/*
 * Looks up the descriptor of the window's X connection once, then sleeps on it with ppoll, so that
 * arriving input ends the rest early. A window without such a connection gets sleeps of at most
 * STEP_SECONDS.
 */
#include "platform/sdl/sdl_display_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Without a connection to watch, input is looked for this often.
constexpr double STEP_SECONDS = 0.002;

}  // namespace

void display_wait::attach(SDL_Window* window) {
    connection_ = -1;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        connection_ = ConnectionNumber(info.info.x11.display);
    }
}

void display_wait::rest(double seconds) const {
    if (seconds <= 0) {
        return;
    }
    if (connection_ < 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, STEP_SECONDS)));
        return;
    }
    pollfd p{connection_, POLLIN, 0};
    const double whole = std::floor(seconds);
    // ppoll wants whole seconds and nanoseconds below one billion apart: 2.25 becomes 2 and
    // 250000000.
    timespec t{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
    ppoll(&p, 1, &t, nullptr);
}
