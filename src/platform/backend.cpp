#include "platform/backend.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "base/fatal.h"
#include "platform/screen.h"

namespace {

// The installed backend and what stands between it and the program (the
// palette on show, the quit), for the program's life.
backend* installed = nullptr;
unsigned char palette[768];
bool palette_changed = false;
quit_handler on_quit = quit_by_fatal_path;
bool quitting = false;
// Atomic: a test's driving thread watches it to know the program is up.
std::atomic<long> presents{0};

// The signal that asked to quit, until it is answered; 0 for none.
volatile std::sig_atomic_t quit_signal = 0;

void on_quit_signal(int signal_number) {
    if (quit_signal != 0) {
        // Asked twice and not answered yet: the program does not poll.
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
        return;
    }
    quit_signal = signal_number;
}

void answer_quit_signal() {
    if (quit_signal != 0 && !quitting) {
        quit_signal = 0;
        request_quit();
    }
}

}  // namespace

backend* set_backend(backend* b) {
    backend* previous = installed;
    installed = b;
    return previous;
}

backend* current_backend() {
    return installed;
}

void present_screen() {
    take_screen_changed();
    palette_changed = false;
    ++presents;
    if (installed) {
        installed->present(video_memory(), palette);
    }
}

long platform_presents() {
    return presents;
}

void platform_poll() {
    answer_quit_signal();
    if (!installed) {
        return;
    }
    if (take_screen_changed() || palette_changed) {
        present_screen();
    }
    installed->poll();
}

void platform_wait() {
    answer_quit_signal();
    if (!installed) {
        // Nothing can arrive; do not spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    if (take_screen_changed() || palette_changed) {
        present_screen();
    }
    installed->wait_for_input();
}

double platform_seconds() {
    answer_quit_signal();
    if (installed) {
        return installed->seconds();
    }
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

void set_display_palette(const unsigned char* p) {
    std::memcpy(palette, p, sizeof palette);
    palette_changed = true;
}

const unsigned char* display_palette() {
    return palette;
}

void set_quit_handler(quit_handler handler) {
    if (handler) {
        on_quit = std::move(handler);
    } else {
        on_quit = quit_by_fatal_path;
    }
}

void quit_by_fatal_path() {
    fatal_error("DOS-os kilepes!");
}

void request_quit() {
    if (quitting) {
        std::exit(0);
    }
    quitting = true;
    // A copy: the handler may install another (the error screen does).
    const quit_handler handler = on_quit;
    try {
        handler();
    } catch (...) {
        // Only test sinks throw; the program goes on as if never asked.
        quitting = false;
        throw;
    }
    // A handler that returns has not ended the program: do it here.
    std::exit(0);
}

void install_quit_signals() {
    struct sigaction action = {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal_number, &action, nullptr);
    }
}
