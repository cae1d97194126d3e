// Shows known pictures in a real window and reports the input it receives,
// one line at a time on standard output, for the window test:
//   READY back     the back buffer is shown (rows 0..239 colour 1, 240..479
//                  colour 2, a 80 x 60 block of colour 3 at row 0, column 0)
//   KEY n          a typed key code
//   READY blt      after the first key: a picture copied with blttoscreen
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
    ddpal(p).set();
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
    setmode8_l(4);
    init_d_dd();
    mk_init();
    mouse_init(640, 480);
    set_test_palette();

    pic8* frame = lbb_p();
    frame->fillbox(0, 0, 639, 239, 1);
    frame->fillbox(0, 240, 639, 479, 2);
    frame->fillbox(0, 0, 79, 59, 3);
    ulbb_p();
    say("READY back");
    say("KEY " + std::to_string(mk_getkey()));

    pic8 picture(640, 480);
    picture.fill(3);
    picture.fillbox(0, 0, 639, 99, 4);
    picture.fillbox(600, 440, 639, 479, 5);
    blttoscreen(&picture);
    mk_kbhit();  // shown at the next poll
    say("READY blt");

    double cpu0 = cpu_seconds();
    double wall0 = wall_seconds();
    for (;;) {
        if (mk_kbhit()) {
            int k = mk_getkey();
            say("KEY " + std::to_string(k));
            if (k == KEY_ESC) {
                break;
            }
        }
        int x = 0, y = 0;
        if (mouse_left()) {
            mouse_get(&x, &y);
            say("LEFT " + std::to_string(x) + " " + std::to_string(y));
        }
        if (mouse_right()) {
            mouse_get(&x, &y);
            say("RIGHT " + std::to_string(x) + " " + std::to_string(y));
        }
    }
    say("IDLE " + std::to_string(cpu_seconds() - cpu0) + " " +
        std::to_string(wall_seconds() - wall0));
    set_backend(nullptr);
    return 0;
}
