/*
 * Composes each menu frame off screen and then copies it to the display. The gui's screen buffer
 * holds the first tile pattern with the texts and the working copy holds the second; a normal
 * frame starts as a copy of the former, over which balls and helmet are painted.
 * create_menu_pictures has to run before menu_screen, as it makes both pictures, the tiles, the
 * font and the helmet frames. While the transition is pending, a menu_screen call loops inside
 * run_transition; later calls draw one frame each, and menu_screen_state carries the clock
 * readings between them.
 */
#include "gui/menu_screen.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "base/fatal.h"
#include "gui/gui_context.h"
#include "gui/menu.h"
#include "gui/menu_balls.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "platform/keyboard.h"
#include "platform/palette.h"
#include "platform/timer.h"

namespace {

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

// Steps each row's start left by whole tiles until it is at or beyond the left edge, so no gap is
// left there. With a tile 200 wide, row 2 starts at 220 and moves to 20, then -180. The second
// pattern is laid on the first tile's grid.
void tile_backgrounds(gui_context& gui) {
    menu_screen_state& m = gui.menu_state;
    const int w = m.tile1->get_xsize();
    const int h = m.tile1->get_ysize();
    int k = 0;
    for (int y = TILE_TOP; y < HEIGHT; y += h, ++k) {
        int x = TILE_ROW_SHIFT * k;
        while (x > 0) {
            x -= w;
        }
        for (; x < WIDTH; x += w) {
            blit(gui.screen_buffer, m.tile1, x, y);
            blit(m.working_copy, m.tile2, x, y);
        }
    }
}

void write_texts(font* menu_font, picture* target, const text_list* list, int dy) {
    for (int i = 0; i < list->count; ++i) {
        const text_list_entry& s = list->entries[i];
        menu_font->write(target, s.x, s.y + dy, s.text);
    }
}

void prepare_backgrounds(gui_context& gui, text_list* list) {
    list->drawn = 1;
    tile_backgrounds(gui);
    write_texts(gui.menu_font(), gui.screen_buffer, list, 0);
    // The texts go into the second pattern too, so they stay visible where a ball copies from it.
    write_texts(gui.menu_font(), gui.menu_state.working_copy, list, 0);
}

// Copies a disc of source into the composition, one run of bytes per row.
void disc_copy(const menu_screen_state& m, vec2 c, double r, picture* source) {
    if (m.balls.leaving &&
        (c.x < LEAVING_LOW || c.y < LEAVING_LOW || c.x > LEAVING_HIGH || c.y > LEAVING_HIGH)) {
        return;
    }
    // Written as a negation so that a NaN height also returns here, before the conversion to int.
    if (!(c.y + r > 0.0 && c.y - r < HEIGHT)) {
        return;
    }
    double first = std::trunc(c.y - r);
    if (first < 0.0) {
        first = 0.0;
    }
    // The source tells the two uses apart: the working copy means a ball's body, the other picture
    // a spot on it.
    const unsigned char flat = source == m.working_copy ? RISING_BALL_COLOUR : RISING_FILL_COLOUR;
    for (int i = static_cast<int>(first); i < c.y + r && i < HEIGHT; ++i) {
        // Half the chord of this row by Pythagoras: with r = 10, a row 6 from the centre gives e =
        // 64 and h = 8, so a centre at x = 100 fills columns 92 to 108.
        const double e = r * r - (i - c.y) * (i - c.y);
        if (e < 0.5) {
            continue;
        }
        const double h = std::sqrt(e);
        // Both ends are clamped to the screen. A disc wholly off one side gets equal ends and is
        // dropped by the x1 >= x2 test.
        const double left = std::fmin(std::fmax(std::trunc(c.x - h), 0.0), WIDTH - 1.0);
        const double right = std::fmin(std::fmax(std::trunc(c.x + h), 0.0), WIDTH - 1.0);
        const int x1 = static_cast<int>(left);
        const int x2 = static_cast<int>(right);
        if (x1 >= x2) {
            continue;
        }
        unsigned char* to = m.composition->row_pointer(i) + x1;
        if (i < m.rising_edge) {
            std::memset(to, flat, x2 - x1 + 1);
        } else {
            std::memcpy(to, source->row_pointer(i) + x1, x2 - x1 + 1);
        }
    }
}

// Paints the body first, then two spots of a quarter radius on opposite sides of the centre, which
// make the spin visible. With r = 40 and angle 0 they have radius 10 and lie 20 pixels left and
// right. The body would cover them if it came later.
void draw_balls(const gui_context& gui, double dy) {
    const menu_screen_state& m = gui.menu_state;
    for (int i = 0; i < m.balls.n; ++i) {
        const menu_ball& g = m.balls.ball[i];
        const vec2 p(g.p.x, g.p.y + dy);
        disc_copy(m, p, g.r, m.working_copy);
        const vec2 d(0.5 * g.r * std::cos(g.a), 0.5 * g.r * std::sin(g.a));
        disc_copy(m, p + d, 0.25 * g.r, gui.screen_buffer);
        disc_copy(m, p - d, 0.25 * g.r, gui.screen_buffer);
    }
}

picture* helmet_frame(const menu_screen_state& m, double game_time) {
    if (m.animated) {
        return m.helmet_frames->frame_at_time(game_time);
    }
    return m.helmet_frames->get(STILL_HELMET_FRAME);
}

// One frame of the rising transition; false once it is over.
bool transition_frame(gui_context& gui, text_list* list, double t) {
    menu_screen_state& m = gui.menu_state;
    if (m.transition_not_started) {
        // The only step the balls get during the transition, so they stand still while the screen
        // rises.
        m.balls.advance(1e-9);
        m.transition_not_started = 0;
        m.transition_start = t;
        tile_backgrounds(gui);
    }
    // After 100 clock units 230 rows have risen and the edge is at row 250; the end comes after
    // about 209 units.
    const int q = static_cast<int>(std::trunc((t - m.transition_start) * RISING_SPEED));
    if (q >= HEIGHT) {
        return false;
    }
    m.composition->fill(RISING_FILL_COLOUR);
    blit(m.composition, gui.screen_buffer, 0, HEIGHT - q);
    m.rising_edge = HEIGHT - q;
    if (m.animated) {
        draw_balls(gui, q - HEIGHT);
    }
    write_texts(gui.menu_font(), m.composition, list, q - HEIGHT);
    blit(m.composition, helmet_frame(m, (t - m.transition_start) * CLOCK_TO_GAME_TIME),
         list->marker_x - 20, list->marker_y + q - 486);
    // Drawn last, so it lies over the menu rows it shares, sinking by as much as the menu rises.
    blit(m.composition, m.intro_picture, 0, q);
    blit_to_screen(m.composition);
    return true;
}

// Runs the transition inside one call; keys are dropped, Esc cuts it short.
void run_transition(gui_context& gui, text_list* list, double t) {
    menu_screen_state& m = gui.menu_state;
    if (gui.menu_palette) {
        gui.menu_palette->set();
    }
    while (true) {
        if (key_waiting() && wait_key() == KEY_ESC) {
            return;
        }
        if (!transition_frame(gui, list, t)) {
            m.transition_pending = 0;
            m.last_frame_time = t;
            m.rising_edge = 0;
            return;
        }
        t = timer_get();
        // Moved along after each frame, so ball_step counts its still period from the last one.
        m.transition_end_time = t;
        m.transition_pending = 0;
    }
}

double ball_step(menu_screen_state& m, double t) {
    double dt;
    if (m.transition_end_time + STILL_AFTER_TRANSITION > t) {
        dt = 1e-13;
    } else {
        dt = t - m.last_frame_time;
        // Keeps the still period from starting again when the clock restarts near 0, since -100 +
        // 10 is below any such time.
        m.transition_end_time = -100.0;
    }
    // Also stored during the still period, so the first real step covers one frame and not the
    // whole wait.
    m.last_frame_time = t;
    // The clock starts again at every run.
    if (dt < 0.0) {
        dt = 0.001;
    }
    // 5 clock units give 18 simulation units. The limit takes effect above about 27.8 clock units,
    // so after a long pause the balls do not catch up.
    dt = dt * CLOCK_TO_BALL_TIME;
    if (dt > LONGEST_BALL_STEP) {
        dt = LONGEST_BALL_STEP;
    }
    return dt;
}

}  // namespace

menu_screen_state::~menu_screen_state() {
    delete working_copy;
    delete tile1;
    delete tile2;
    delete helmet_frames;
    delete intro_picture;
    delete composition;
}

void create_menu_pictures(gui_context& gui) {
    // An existing screen buffer marks an earlier run; the test comes before any pointer is
    // overwritten.
    if (gui.screen_buffer) {
        internal_error("initmenukep1-ben Buffsima!");
    }
    menu_screen_state& m = gui.menu_state;
    gui.screen_buffer = new picture(WIDTH, HEIGHT);
    m.working_copy = new picture(WIDTH, HEIGHT);
    m.tile1 = new picture("szoveg1.pcx");
    m.tile2 = new picture("szoveg2.pcx");
    gui.fonts->menu = std::make_unique<font>("menu.abc");
    gui.fonts->menu->set(2);
    picture strip("sisak.pcx");
    m.helmet_frames = make_helmet_frames(&strip);
    m.balls.build();
}

frame_list* make_helmet_frames(picture* strip) {
    strip->flip_vertical();
    frame_list* frames = new frame_list(strip, "sisak.pcx");
    for (int i = 0; i < frames->count(); ++i) {
        rebuild_helmet_frame(frames->get(i));
    }
    return frames;
}

void rebuild_helmet_frame(picture* frame) {
    const unsigned char c0 = get_pixel(frame, 0, 0);
    picture work(FRAME_SIZE, FRAME_SIZE + 1);
    work.fill(c0);
    blit(&work, frame, 0, 1);
    // Finds the first and last columns of the old top row, now row 1, that differ from the corner
    // colour c0.
    int first = 0;
    while (first < FRAME_SIZE && get_pixel(&work, first, 1) == c0) {
        ++first;
    }
    int last = FRAME_SIZE - 1;
    while (last >= 1 && get_pixel(&work, last, 1) == c0) {
        --last;
    }
    // A frame whose top row is empty gets no line.
    if (first < FRAME_SIZE && last >= 1) {
        const unsigned char colour = get_pixel(&work, first + 3, 1);
        // The line is drawn to the right edge and then cut back, leaving columns first + 4 to last
        // - 4. With first = 10 and last = 29 that is 14 to 25, in the colour of column 13.
        for (int x = first + 4; x < FRAME_SIZE; ++x) {
            work.put_pixel(x, 0, colour);
        }
        for (int x = last - 3; x < FRAME_SIZE; ++x) {
            work.put_pixel(x, 0, c0);
        }
    }
    // The frame list keeps its pointer: the picture is replaced in place.
    frame->~picture();
    new (frame) picture(FRAME_SIZE, FRAME_SIZE + 1);
    blit(frame, &work, 0, 0);
    // Done after the copy, because blit refuses a sprite as its target.
    frame->make_sprite();
}

void menu_screen(gui_context& gui, text_list* list, int still) {
    menu_screen_state& m = gui.menu_state;
    if (!m.composition) {
        m.composition = new picture(WIDTH, HEIGHT);
    }
    // Without an intro picture there is nothing to sink away, so the transition is cancelled and
    // the backgrounds are prepared at once.
    if (m.transition_pending && !m.intro_picture) {
        m.transition_pending = 0;
    }
    if (!list->drawn && !m.transition_pending) {
        prepare_backgrounds(gui, list);
    }
    const double t = timer_get();
    if (m.transition_pending) {
        run_transition(gui, list, t);
        return;
    }
    m.balls.advance(ball_step(m, t));
    blit(m.composition, gui.screen_buffer, 0, 0);
    if (!still && m.animated) {
        draw_balls(gui, 0.0);
    }
    if (!still) {
        blit(m.composition, helmet_frame(m, t * CLOCK_TO_GAME_TIME), list->marker_x - 20,
             list->marker_y - 7);
    }
    blit_to_screen(m.composition);
}

void drop_intro_picture(menu_screen_state& state) {
    delete state.intro_picture;
    // The null pointer makes menu_screen cancel a pending transition and keeps the destructor from
    // deleting the picture twice.
    state.intro_picture = nullptr;
}
