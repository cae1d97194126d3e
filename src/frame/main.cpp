// The torv program. Chooses the platform backend from the command line:
//   torv                              the game in a window
//   torv --headless --script FILE     the game on the headless backend,
//                                     driven by an input script
// Start-up and the game flow are built up in frame/; until they exist the
// program shows a test picture of the platform layer: every palette entry,
// a band moving with the game clock, the pointer's swatch outlined; Esc
// (or closing the window) quits.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "frame/fatal.h"
#include "image/pic8.h"
#include "platform/backbuffer.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/palette.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/timer.h"

namespace {

struct options {
    bool headless = false;
    std::string script_file;
};

[[noreturn]] void usage(const char* problem) {
    std::fprintf(stderr, "torv: %s\nusage: torv [--headless --script FILE]\n", problem);
    std::exit(2);
}

options parse_options(int argc, char** argv) {
    options o;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            o.headless = true;
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            o.script_file = argv[++i];
        } else {
            usage((std::string("unknown argument '") + argv[i] + "'").c_str());
        }
    }
    if (o.headless && o.script_file.empty()) {
        usage("--headless needs --script FILE");
    }
    if (!o.headless && !o.script_file.empty()) {
        usage("--script goes with --headless");
    }
    return o;
}

// The backend lives for the whole program; the program ends through exit.
void install_backend(const options& o) {
    if (o.headless) {
        script s;
        std::string error;
        if (!load_script(o.script_file, s, error)) {
            std::fprintf(stderr, "torv: %s\n", error.c_str());
            std::exit(2);
        }
        set_backend(new headless_backend(std::move(s)));
        return;
    }
    std::string error;
    std::unique_ptr<backend> window = open_sdl_backend(error);
    if (!window) {
        std::fprintf(stderr, "torv: cannot open a window: %s\n", error.c_str());
        std::exit(1);
    }
    set_backend(window.release());
}

void make_test_palette() {
    unsigned char p[768];
    for (int i = 0; i < 256; ++i) {
        p[3 * i] = static_cast<unsigned char>((i & 7) * 9);
        p[3 * i + 1] = static_cast<unsigned char>(((i >> 3) & 7) * 9);
        p[3 * i + 2] = static_cast<unsigned char>((i >> 6) * 21);
    }
    p[0] = p[1] = p[2] = 0;
    p[765] = p[766] = p[767] = 63;
    ddpal(p).set();
}

// One frame: 16 x 16 swatches of 40 x 30 pixels (row 0 of the back buffer is
// the bottom line, so the grid is drawn bottom-up), a band at the clock.
void draw_test_frame(pic8* frame, double t, int mouse_x, int mouse_y) {
    frame->fill(0);
    for (int i = 0; i < 256; ++i) {
        int x = (i % 16) * 40;
        int y = 479 - (i / 16) * 30;
        frame->fillbox(x + 2, y - 2, x + 37, y - 27, static_cast<unsigned char>(i));
    }
    int band = static_cast<int>(t / 2) % 640;
    frame->fillbox(band, 0, band + 3, 479, 255);
    int sx = mouse_x / 40 * 40;
    int sy = 479 - mouse_y / 30 * 30;
    frame->line(sx, sy, sx + 39, sy, 255);
    frame->line(sx, sy - 29, sx + 39, sy - 29, 255);
    frame->line(sx, sy, sx, sy - 29, 255);
    frame->line(sx + 39, sy, sx + 39, sy - 29, 255);
}

void test_picture() {
    setmode8_l(4);
    init_d_dd();
    graphics_screen_flag = 1;
    mk_init();
    mouse_init(640, 480);
    mouse_setpos(320, 240);
    make_test_palette();
    timer_reset();
    for (;;) {
        while (mk_kbhit()) {
            if (mk_getkey() == KEY_ESC) {
                hibamem("DOS-os kilepes!");
            }
        }
        int mx = 0, my = 0;
        mouse_get(&mx, &my);
        pic8* frame = lbb_p();
        draw_test_frame(frame, timer_get(), mx, my);
        ulbb_p();
    }
}

}  // namespace

int main(int argc, char** argv) {
    install_backend(parse_options(argc, argv));
    test_picture();
}
