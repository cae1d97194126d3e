#include "gui/menu_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "gui/gui_context.h"
#include "gui/menu.h"
#include "gui/menu_balls.h"
#include "image/picture.h"
#include "platform/keyboard.h"
#include "platform/timer.h"
#include "state/state.h"
#include "ui/menu_fixture.h"

namespace {

using namespace menu_fixture;

// The clock in clock units, set by the test; every reading keeps a copy of
// the screen as it was at that moment.
double clock_units = 0.0;
std::vector<std::vector<unsigned char>> screens_seen;
std::vector<double> times_seen;
bool keep_screens = false;
// Added to the clock after every reading.
double clock_tick = 0.0;

double clock_seconds() {
    if (keep_screens) {
        screens_seen.emplace_back(video_memory(), video_memory() + 640 * 480);
        times_seen.push_back(clock_units);
    }
    const double seconds = clock_units / (TIMER_TICKS_PER_SECOND * 10.0);
    clock_units += clock_tick;
    return seconds;
}

class MenuScreenTest : public menu_test {
  protected:
    void TearDown() override {
        keep_screens = false;
        clock_tick = 0.0;
        screens_seen.clear();
        times_seen.clear();
        menu_test::TearDown();
    }
    // The clock of the test from now on, starting at 0.
    void own_clock(double tick = 0.0) {
        clock_units = 0.0;
        clock_tick = 0.0;
        set_timer_source(clock_seconds);
        timer_reset();
        clock_tick = tick;
    }
    // The screen drawn for the frame of clock time t.
    static const std::vector<unsigned char>& frame_at(double t) {
        for (std::size_t i = 0; i + 1 < times_seen.size(); ++i) {
            if (std::fabs(times_seen[i] - t) < 1e-9) {
                return screens_seen[i + 1];
            }
        }
        ADD_FAILURE() << "no frame at " << t;
        return screens_seen.front();
    }
    static unsigned char at(const std::vector<unsigned char>& s, int x, int y) {
        return s[y * 640 + x];
    }
    // The ball step the next menu screen call makes (read from the warm-up
    // sum, which adds up the steps requested).
    double next_step(text_list& list) {
        gui.menu_state.balls.warmup = 0.0;
        menu_screen(gui, &list);
        return gui.menu_state.balls.warmup;
    }
};

TEST_F(MenuScreenTest, TimeStepRules) {
    start();
    own_clock();
    text_list list(gui.menu_font());
    clock_units = 5.0;  // the first 10 units after the (absent) transition
    EXPECT_DOUBLE_EQ(next_step(list), 1e-13 * 3.6);
    clock_units = 25.0;
    EXPECT_DOUBLE_EQ(next_step(list), 20.0 * 3.6);
    clock_units = 26.0;
    EXPECT_NEAR(next_step(list), 3.6, 1e-9);
    clock_units = 26.0 + 40.0;  // more than 27.8 units
    EXPECT_DOUBLE_EQ(next_step(list), 100.0);
    timer_reset();  // a run resets the clock
    EXPECT_DOUBLE_EQ(next_step(list), 0.001 * 3.6);
}

TEST_F(MenuScreenTest, BackgroundTilesWithBothPatternsAndTexts) {
    start();
    text_list list(gui.menu_font());
    list.add("Text", 300, 100);
    menu_screen(gui, &list, 1);
    EXPECT_EQ(list.drawn, 1);
    // Tile rows start at y -47; row k is shifted by 110 k - 64 j.
    // Row 0 starts at x 0: screen (0, 0) is tile pixel (0, 47).
    EXPECT_EQ(get_pixel(gui.screen_buffer, 0, 0), get_pixel(gui.menu_state.tile1, 0, 47));
    EXPECT_EQ(get_pixel(gui.menu_state.working_copy, 0, 0), get_pixel(gui.menu_state.tile2, 0, 47));
    // Row 1 (y 1..48) starts at 110 - 2 * 64 = -18.
    EXPECT_EQ(get_pixel(gui.screen_buffer, 0, 1), get_pixel(gui.menu_state.tile1, 18, 0));
    EXPECT_EQ(get_pixel(gui.screen_buffer, 5, 30), get_pixel(gui.menu_state.tile1, 23, 29));
    // Row 2 (y 49..96) starts at 220 - 4 * 64 = -36.
    EXPECT_EQ(get_pixel(gui.menu_state.working_copy, 0, 49),
              get_pixel(gui.menu_state.tile2, 36, 0));
    // The text is in both pictures, its glyphs standing on the baseline.
    EXPECT_EQ(get_pixel(gui.screen_buffer, 302, 99), INK);
    EXPECT_EQ(get_pixel(gui.menu_state.working_copy, 302, 88), INK);
    EXPECT_NE(get_pixel(gui.screen_buffer, 302, 100), INK);
    // Still: the screen is the background alone.
    EXPECT_EQ(0, std::memcmp(video_memory(), gui.screen_buffer->row_pointer(0), 640));
    EXPECT_EQ(screen(320, 240), get_pixel(gui.screen_buffer, 320, 240));
}

TEST_F(MenuScreenTest, BallsShowTheWorkingCopyWithTwoSpots) {
    start();
    text_list list(gui.menu_font());
    list.set_marker(-100, -100);
    menu_screen(gui, &list);
    const menu_ball& big = gui.menu_state.balls.ball[8];  // r 50, hardly moved yet
    const int cx = static_cast<int>(big.p.x);
    const int cy = static_cast<int>(big.p.y);
    EXPECT_EQ(screen(cx, cy), get_pixel(gui.menu_state.working_copy, cx, cy));
    const int sx = static_cast<int>(std::lround(big.p.x + 0.5 * big.r * std::cos(big.a)));
    const int sy = static_cast<int>(std::lround(big.p.y + 0.5 * big.r * std::sin(big.a)));
    EXPECT_EQ(screen(sx, sy), get_pixel(gui.screen_buffer, sx, sy));
    EXPECT_EQ(screen(cx, cy - 45), get_pixel(gui.menu_state.working_copy, cx, cy - 45));
    EXPECT_EQ(screen(cx, cy - 52), get_pixel(gui.screen_buffer, cx, cy - 52));
    EXPECT_EQ(screen(cx + 52, cy), get_pixel(gui.screen_buffer, cx + 52, cy));
}

TEST_F(MenuScreenTest, WithoutAnimationNoBallsButTheyMoveOn) {
    start();
    gui.menu_state.animated = false;
    own_clock();
    text_list list(gui.menu_font());
    list.set_marker(200, 200);
    for (int i = 1; i <= 30; ++i) {
        clock_units = 10.0 * i;
        menu_screen(gui, &list);
    }
    // No pixel of the second pattern anywhere.
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_NE(screen(x, y), TILE2_A) << x << "," << y;
            ASSERT_NE(screen(x, y), TILE2_B) << x << "," << y;
        }
    }
    EXPECT_FALSE(gui.menu_state.balls.ball[0].p == vec2(200.0, 120.0));
    // The helmet stands still at frame 25.
    EXPECT_EQ(screen(180 + 15, 193 + 20), HELMET_BASE + 25);
    gui.menu_state.animated = true;
    clock_units += 1.0;
    menu_screen(gui, &list);
    // Every ball clear of the helmet shows the working copy at its centre.
    int shown = 0;
    for (int i = 0; i < gui.menu_state.balls.n; ++i) {
        const menu_ball& b = gui.menu_state.balls.ball[i];
        const int x = static_cast<int>(b.p.x);
        const int y = static_cast<int>(b.p.y);
        if (std::abs(x - 200) > 80 || std::abs(y - 213) > 80) {
            EXPECT_EQ(screen(x, y), get_pixel(gui.menu_state.working_copy, x, y)) << i;
            ++shown;
        }
    }
    EXPECT_GT(shown, 0);
}

TEST_F(MenuScreenTest, HelmetFramesAreRebuiltWithTheirTopLine) {
    start();
    ASSERT_EQ(gui.menu_state.helmet_frames->count(), HELMET_FRAMES);
    for (int i = 0; i < HELMET_FRAMES; i += 5) {
        picture* f = gui.menu_state.helmet_frames->get(i);
        ASSERT_EQ(f->get_xsize(), 40);
        ASSERT_EQ(f->get_ysize(), 41);
        const unsigned char c = static_cast<unsigned char>(HELMET_BASE + i);
        // The helmet's top row (columns 10..29) is row 1, upright.
        EXPECT_EQ(get_pixel(f, 10, 1), c);
        EXPECT_EQ(get_pixel(f, 29, 1), c);
        EXPECT_EQ(get_pixel(f, 9, 1), HELMET_BACK);
        EXPECT_EQ(get_pixel(f, 20, 31), c);
        EXPECT_EQ(get_pixel(f, 20, 32), HELMET_BACK);
        // Row 0: a line four pixels in from each end: columns 14..25.
        for (int x = 0; x < 40; ++x) {
            EXPECT_EQ(get_pixel(f, x, 0), x >= 14 && x <= 25 ? c : HELMET_BACK) << i << ":" << x;
        }
        EXPECT_NE(f->run_list, nullptr);
    }
    // As a sprite the background is transparent.
    picture canvas(40, 41);
    canvas.fill(7);
    blit(&canvas, gui.menu_state.helmet_frames->get(0), 0, 0);
    EXPECT_EQ(get_pixel(&canvas, 0, 0), 7);
    EXPECT_EQ(get_pixel(&canvas, 14, 0), HELMET_BASE);
}

TEST_F(MenuScreenTest, HelmetStripTooShort) {
    start();
    picture strip(40 * 20, 40);
    frame_list* frames = make_helmet_frames(&strip);
    frame_list* kept = gui.menu_state.helmet_frames;
    gui.menu_state.helmet_frames = frames;
    gui.menu_state.animated = false;
    text_list list(gui.menu_font());
    EXPECT_FATAL(menu_screen(gui, &list), "678673");
    gui.menu_state.helmet_frames = kept;
    delete frames;
}

TEST_F(MenuScreenTest, RisingTransitionOverTheSinkingIntro) {
    start("", true);
    // Frames at q = 0 (clock 50), q = 240 (154.35), ... and the end at 480.
    own_clock(104.35 / 2);
    text_list list(gui.menu_font());
    list.add("Main Menu", 250, 300);
    list.set_marker(170, 250);
    keep_screens = true;
    clock_units = 50.0;
    menu_screen(gui, &list);
    keep_screens = false;
    clock_tick = 0.0;
    ASSERT_EQ(times_seen.size(), 5u);
    const std::vector<unsigned char>& q0 = frame_at(50.0);
    const std::vector<unsigned char>& q240 = frame_at(154.35);
    // q = 0: the intro on colour 254, nothing of the menu.
    for (int y = 0; y < 480; y += 3) {
        for (int x = 0; x < 640; x += 3) {
            const unsigned char c = at(q0, x, y);
            ASSERT_TRUE(c == RISING_FILL_COLOUR || c == INTRO_INK) << x << "," << y;
        }
    }
    EXPECT_EQ(at(q0, 5, 150), INTRO_INK);
    EXPECT_EQ(at(q0, 5, 250), RISING_FILL_COLOUR);
    // q = 240: the menu's top row is screen row 240, the intro starts there.
    EXPECT_EQ(at(q240, 5, 239), RISING_FILL_COLOUR);
    EXPECT_EQ(at(q240, 5, 100), RISING_FILL_COLOUR);
    for (int y = 240; y < 340; ++y) {
        EXPECT_EQ(at(q240, 5, y), get_pixel(gui.screen_buffer, 5, y - 240)) << y;
    }
    EXPECT_EQ(at(q240, 5, 340), INTRO_INK);
    EXPECT_EQ(at(q240, 5, 439), INTRO_INK);
    EXPECT_EQ(at(q240, 5, 440), get_pixel(gui.screen_buffer, 5, 200));
    // The text rises with the screen: baseline 300 - 240 = 60.
    bool text = false;
    for (int x = 250; x < 330; ++x) {
        text = text || at(q240, x, 59) == INK;
    }
    EXPECT_TRUE(text);
    // Balls above the rising edge are flat discs: the big ball of the
    // bottom row (y 360) shows at 120 in colour 248.
    EXPECT_EQ(at(q240, 440, 120), RISING_BALL_COLOUR);
    // After the end, normal frames follow: the background with its text.
    clock_units = 300.0;
    menu_screen(gui, &list);
    EXPECT_EQ(list.drawn, 1);
    EXPECT_EQ(screen(5, 150), get_pixel(gui.screen_buffer, 5, 150));
    EXPECT_NE(screen(5, 150), INTRO_INK);
}

TEST_F(MenuScreenTest, EscBeforeTheFirstFrameKeepsTheTransitionPending) {
    start("", true);
    own_clock(30.0);
    text_list list(gui.menu_font());
    keyboard_press(KEY_ESC);
    keyboard_release(KEY_ESC);
    clock_units = 20.0;
    menu_screen(gui, &list);
    // Nothing was drawn; the next call starts the transition.
    EXPECT_EQ(gui.menu_state.composition->get_pixel(5, 150), 0);
    keep_screens = true;
    menu_screen(gui, &list);
    keep_screens = false;
    // Frames every 30 units: about 7 until 209 units have passed.
    ASSERT_GE(screens_seen.size(), 7u);
    EXPECT_LE(screens_seen.size(), 9u);
    EXPECT_EQ(at(screens_seen[1], 5, 150), INTRO_INK);
}

TEST_F(MenuScreenTest, EscDuringTheTransitionEndsIt) {
    // The Esc arrives while the transition runs (it takes about a second of
    // virtual time on the headless backend).
    start("at 0.3 press esc", true);
    text_list list(gui.menu_font());
    list.add("Menu", 300, 200);
    menu_screen(gui, &list);
    const double after = timer_get();
    EXPECT_LT(after, 150.0);
    EXPECT_GT(after, 40.0);
    // The next call draws a normal frame.
    menu_screen(gui, &list);
    EXPECT_EQ(screen(5, 150), get_pixel(gui.screen_buffer, 5, 150));
    EXPECT_EQ(list.drawn, 1);
}

TEST_F(MenuScreenTest, WithoutTheIntroNoTransition) {
    start("", true);
    drop_intro_picture(gui.menu_state);
    text_list list(gui.menu_font());
    menu_screen(gui, &list);
    EXPECT_EQ(list.drawn, 1);
    EXPECT_EQ(screen(5, 5), get_pixel(gui.screen_buffer, 5, 5));
}

TEST_F(MenuScreenTest, TransitionFramesLookRight) {
    start("at 0.25 shot rising.png\nat 2.0 shot settled.png", true);
    text_list list(gui.menu_font());
    list.add_centered("Main Menu", 320, 40);
    list.add("Play", 200, 100);
    list.set_marker(170, 100);
    for (int i = 0; i < 120; ++i) {
        menu_screen(gui, &list);
    }
    save_screen("menu_after_transition.png");
    // The transition is over: nothing of the intro or of the rising fill is
    // left, the tiles fill the background and the texts stand in place.
    EXPECT_TRUE(rows_with(INTRO_INK).empty());
    EXPECT_TRUE(rows_with(RISING_FILL_COLOUR).empty());
    int tile = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            tile += screen(x, y) == TILE1_A || screen(x, y) == TILE1_B;
        }
    }
    EXPECT_GT(tile, 640 * 480 / 2);
    const std::vector<int> ink = rows_with(INK);
    ASSERT_FALSE(ink.empty());
    EXPECT_EQ(ink.front(), 40 - GLYPH_H);
    EXPECT_EQ(ink.back(), 99);
}

}  // namespace
