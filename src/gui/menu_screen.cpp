#include "gui/menu_screen.h"

#include <cmath>
#include <cstring>
#include <new>

#include "base/fatal.h"
#include "gui/dialog.h"
#include "gui/menu.h"
#include "gui/menu_balls.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "platform/keyboard.h"
#include "platform/palette.h"
#include "platform/timer.h"

pic8* menu_working_copy = nullptr;
pic8* menu_tile1 = nullptr;
pic8* menu_tile2 = nullptr;
framelist* helmet_frames = nullptr;
pic8* intro_picture = nullptr;

namespace {

bool animated_menus = true;

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
// Tile rows start above the screen, and each row is shifted 110 pixels.
constexpr int TILE_TOP = -47;
constexpr int TILE_ROW_SHIFT = 110;
// Screen rows risen per clock unit during the transition.
constexpr double RISING_SPEED = 2.3;
// Clock units after the transition in which the balls stand still.
constexpr double STILL_AFTER_TRANSITION = 10.0;
constexpr double CLOCK_TO_BALL_TIME = 3.6;
constexpr double LONGEST_BALL_STEP = 100.0;
constexpr double CLOCK_TO_GAME_TIME = 0.0024;
constexpr int STILL_HELMET_FRAME = 25;
// Beyond these a leaving ball is no longer drawn.
constexpr double LEAVING_LOW = -500.0;
constexpr double LEAVING_HIGH = 1500.0;

pic8* composition = nullptr;
int transition_pending = 1;
int transition_not_started = 1;
double transition_start = 0.0;
double last_frame_time = 0.0;
double transition_end_time = 0.0;
// Rows above it belong to the intro side of the rising screen.
int rising_edge = 0;

void tile_backgrounds() {
    const int w = menu_tile1->getxsize();
    const int h = menu_tile1->getysize();
    int k = 0;
    for (int y = TILE_TOP; y < HEIGHT; y += h, ++k) {
        int x = TILE_ROW_SHIFT * k;
        while (x > 0) {
            x -= w;
        }
        for (; x < WIDTH; x += w) {
            blt8(Buffsima, menu_tile1, x, y);
            blt8(menu_working_copy, menu_tile2, x, y);
        }
    }
}

void write_texts(pic8* target, const szoveglista* list, int dy) {
    for (int i = 0; i < list->count; ++i) {
        const szoveglista_sor& s = list->sorok[i];
        font_menu->write(target, s.x, s.y + dy, s.text);
    }
}

void prepare_backgrounds(szoveglista* list) {
    list->drawn = 1;
    tile_backgrounds();
    write_texts(Buffsima, list, 0);
    write_texts(menu_working_copy, list, 0);
}

// Copies a disc of source into the composition, one run of bytes per row.
void disc_copy(vekt2 c, double r, pic8* source) {
    if (menu_balls.leaving &&
        (c.x < LEAVING_LOW || c.y < LEAVING_LOW || c.x > LEAVING_HIGH || c.y > LEAVING_HIGH)) {
        return;
    }
    if (!(c.y + r > 0.0 && c.y - r < HEIGHT)) {
        return;
    }
    double first = std::trunc(c.y - r);
    if (first < 0.0) {
        first = 0.0;
    }
    const unsigned char flat =
        source == menu_working_copy ? RISING_BALL_COLOUR : RISING_FILL_COLOUR;
    for (int i = static_cast<int>(first); i < c.y + r && i < HEIGHT; ++i) {
        const double e = r * r - (i - c.y) * (i - c.y);
        if (e < 0.5) {
            continue;
        }
        const double h = std::sqrt(e);
        const double left = std::fmin(std::fmax(std::trunc(c.x - h), 0.0), WIDTH - 1.0);
        const double right = std::fmin(std::fmax(std::trunc(c.x + h), 0.0), WIDTH - 1.0);
        const int x1 = static_cast<int>(left);
        const int x2 = static_cast<int>(right);
        if (x1 >= x2) {
            continue;
        }
        unsigned char* to = composition->getptr(i) + x1;
        if (i < rising_edge) {
            std::memset(to, flat, x2 - x1 + 1);
        } else {
            std::memcpy(to, source->getptr(i) + x1, x2 - x1 + 1);
        }
    }
}

void draw_balls(double dy) {
    for (int i = 0; i < menu_balls.n; ++i) {
        const golyo& g = menu_balls.ball[i];
        const vekt2 p(g.p.x, g.p.y + dy);
        disc_copy(p, g.r, menu_working_copy);
        const vekt2 d(0.5 * g.r * std::cos(g.a), 0.5 * g.r * std::sin(g.a));
        disc_copy(p + d, 0.25 * g.r, Buffsima);
        disc_copy(p - d, 0.25 * g.r, Buffsima);
    }
}

pic8* helmet_frame(double game_time) {
    if (menus_animated()) {
        return helmet_frames->attime(game_time);
    }
    return helmet_frames->get(STILL_HELMET_FRAME);
}

// One frame of the rising transition; false once it is over.
bool transition_frame(szoveglista* list, double t) {
    if (transition_not_started) {
        menu_balls.advance(1e-9);
        transition_not_started = 0;
        transition_start = t;
        tile_backgrounds();
    }
    const int q = static_cast<int>(std::trunc((t - transition_start) * RISING_SPEED));
    if (q >= HEIGHT) {
        return false;
    }
    composition->fill(RISING_FILL_COLOUR);
    blt8(composition, Buffsima, 0, HEIGHT - q);
    rising_edge = HEIGHT - q;
    if (menus_animated()) {
        draw_balls(q - HEIGHT);
    }
    write_texts(composition, list, q - HEIGHT);
    blt8(composition, helmet_frame((t - transition_start) * CLOCK_TO_GAME_TIME),
         list->marker_x - 20, list->marker_y + q - 486);
    blt8(composition, intro_picture, 0, q);
    blttoscreen(composition);
    return true;
}

// Runs the transition inside one call; keys are dropped, Esc cuts it short.
void run_transition(szoveglista* list, double t) {
    if (Pmenupal) {
        Pmenupal->set();
    }
    while (true) {
        if (mk_kbhit() && mk_getkey() == KEY_ESC) {
            return;
        }
        if (!transition_frame(list, t)) {
            transition_pending = 0;
            last_frame_time = t;
            rising_edge = 0;
            return;
        }
        t = timer_get();
        transition_end_time = t;
        transition_pending = 0;
    }
}

double ball_step(double t) {
    double dt;
    if (transition_end_time + STILL_AFTER_TRANSITION > t) {
        dt = 1e-13;
    } else {
        dt = t - last_frame_time;
        transition_end_time = -100.0;
    }
    last_frame_time = t;
    // The clock starts again at every run.
    if (dt < 0.0) {
        dt = 0.001;
    }
    dt = dt * CLOCK_TO_BALL_TIME;
    if (dt > LONGEST_BALL_STEP) {
        dt = LONGEST_BALL_STEP;
    }
    return dt;
}

}  // namespace

void set_menus_animated(bool on) {
    animated_menus = on;
}

bool menus_animated() {
    return animated_menus;
}

void initmenukep1() {
    if (Buffsima) {
        hiba("initmenukep1-ben Buffsima!");
    }
    Buffsima = new pic8(WIDTH, HEIGHT);
    menu_working_copy = new pic8(WIDTH, HEIGHT);
    menu_tile1 = new pic8("szoveg1.pcx");
    menu_tile2 = new pic8("szoveg2.pcx");
    font_menu = new abc8("menu.abc");
    font_menu->set(2);
    pic8 strip("sisak.pcx");
    helmet_frames = make_helmet_frames(&strip);
    menu_balls.build();
}

framelist* make_helmet_frames(pic8* strip) {
    strip->flipvertical();
    framelist* frames = new framelist(strip, "sisak.pcx");
    for (int i = 0; i < frames->count(); ++i) {
        rebuild_helmet_frame(frames->get(i));
    }
    return frames;
}

void rebuild_helmet_frame(pic8* frame) {
    const unsigned char c0 = gpixel(frame, 0, 0);
    pic8 work(FRAME_SIZE, FRAME_SIZE + 1);
    work.fill(c0);
    blt8(&work, frame, 0, 1);
    int first = 0;
    while (first < FRAME_SIZE && gpixel(&work, first, 1) == c0) {
        ++first;
    }
    int last = FRAME_SIZE - 1;
    while (last >= 1 && gpixel(&work, last, 1) == c0) {
        --last;
    }
    // A frame whose top row is empty gets no line.
    if (first < FRAME_SIZE && last >= 1) {
        const unsigned char colour = gpixel(&work, first + 3, 1);
        for (int x = first + 4; x < FRAME_SIZE; ++x) {
            work.ppixel(x, 0, colour);
        }
        for (int x = last - 3; x < FRAME_SIZE; ++x) {
            work.ppixel(x, 0, c0);
        }
    }
    // The frame list keeps its pointer: the picture is replaced in place.
    frame->~pic8();
    new (frame) pic8(FRAME_SIZE, FRAME_SIZE + 1);
    blt8(frame, &work, 0, 0);
    frame->makesprite();
}

void menu_screen(szoveglista* list, int still) {
    if (!composition) {
        composition = new pic8(WIDTH, HEIGHT);
    }
    if (transition_pending && !intro_picture) {
        transition_pending = 0;
    }
    if (!list->drawn && !transition_pending) {
        prepare_backgrounds(list);
    }
    const double t = timer_get();
    if (transition_pending) {
        run_transition(list, t);
        return;
    }
    menu_balls.advance(ball_step(t));
    blt8(composition, Buffsima, 0, 0);
    const bool animated = menus_animated();
    if (!still && animated) {
        draw_balls(0.0);
    }
    if (!still) {
        blt8(composition, helmet_frame(t * CLOCK_TO_GAME_TIME), list->marker_x - 20,
             list->marker_y - 7);
    }
    blttoscreen(composition);
}

void drop_intro_picture() {
    delete intro_picture;
    intro_picture = nullptr;
}

pic8* menu_composition() {
    return composition;
}

void reset_menu_screen() {
    delete composition;
    composition = nullptr;
    transition_pending = 1;
    transition_not_started = 1;
    transition_start = 0.0;
    last_frame_time = 0.0;
    transition_end_time = 0.0;
    rising_edge = 0;
    animated_menus = true;
}
