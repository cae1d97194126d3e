#include "platform/backend.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/fatal.h"
#include "platform/screen.h"

namespace {

backend* installed = nullptr;
unsigned char palette[768];
bool palette_changed = false;
quit_handler on_quit = quit_by_fatal_path;
bool quitting = false;
long presents = 0;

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
    if (!installed) {
        return;
    }
    if (take_screen_changed() || palette_changed) {
        present_screen();
    }
    installed->poll();
}

void platform_wait() {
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
    on_quit = handler ? handler : quit_by_fatal_path;
}

void quit_by_fatal_path() {
    fatal_error("DOS-os kilepes!");
}

void request_quit() {
    if (quitting) {
        std::exit(0);
    }
    quitting = true;
    try {
        on_quit();
    } catch (...) {
        // Only test sinks throw; the program goes on as if never asked.
        quitting = false;
        throw;
    }
    // A handler that returns has not ended the program: do it here.
    std::exit(0);
}
