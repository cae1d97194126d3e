// Shows known pictures in a real window and reports the input it receives,
// one line at a time on standard output, for the window test:
//   READY back     the back buffer is shown (rows 0..239 colour 1, 240..479
//                  colour 2, a 80 x 60 block of colour 3 at row 0, column 0)
//   KEY n          a typed key code
//   READY blt      after the first key: a picture copied with blit_to_screen
//                  (colour 3, rows 0..99 colour 4, block 600..639 x 440..479
//                  colour 5)
//   LEFT x y / RIGHT x y   a button press and the pointer's position
//   IDLE cpu wall  after Esc: processor and wall seconds of the input loop
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "image/picture.h"
#include "image/screen_pictures.h"
#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/palette.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_backend.h"

namespace {

double cpu_seconds() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double wall_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void set_test_palette() {
    unsigned char p[768] = {};
    const unsigned char entries[6][3] = {{0, 0, 0},  {63, 0, 0},  {0, 63, 0},
                                         {0, 0, 63}, {63, 63, 0}, {32, 16, 8}};
    for (int i = 0; i < 6; ++i) {
        for (int c = 0; c < 3; ++c) {
            p[3 * i + c] = entries[i][c];
        }
    }
    palette(p).set();
}

}  // namespace

int main() {
    std::string error;
    std::unique_ptr<backend> window = open_sdl_backend(error);
    if (!window) {
        std::fprintf(stderr, "probe: %s\n", error.c_str());
        return 1;
    }
    set_backend(window.get());
    set_graphics_mode(4);
    create_back_buffer();
    keyboard_init();
    mouse_init(640, 480);
    set_test_palette();

    picture* frame = lock_frame();
    frame->fill_box(0, 0, 639, 239, 1);
    frame->fill_box(0, 240, 639, 479, 2);
    frame->fill_box(0, 0, 79, 59, 3);
    unlock_frame();
    say("READY back");
    say("KEY " + std::to_string(wait_key()));

    picture picture(640, 480);
    picture.fill(3);
    picture.fill_box(0, 0, 639, 99, 4);
    picture.fill_box(600, 440, 639, 479, 5);
    blit_to_screen(&picture);
    key_waiting();  // shown at the next poll
    say("READY blt");

    double cpu0 = cpu_seconds();
    double wall0 = wall_seconds();
    for (;;) {
        if (key_waiting()) {
            int k = wait_key();
            say("KEY " + std::to_string(k));
            if (k == KEY_ESC) {
                break;
            }
        }
        int x = 0, y = 0;
        if (take_left_click()) {
            get_mouse_position(&x, &y);
            say("LEFT " + std::to_string(x) + " " + std::to_string(y));
        }
        if (take_right_click()) {
            get_mouse_position(&x, &y);
            say("RIGHT " + std::to_string(x) + " " + std::to_string(y));
        }
    }
    say("IDLE " + std::to_string(cpu_seconds() - cpu0) + " " +
        std::to_string(wall_seconds() - wall0));
    set_backend(nullptr);
    return 0;
}
