// Whole frames and views: the Flag Tag time in the middle, the best time of
// the run, the background behind smaller views, and the frame's checks.

#include <gtest/gtest.h>

#include <memory>

#include "image/picture.h"
#include "image/screen_pictures.h"
#include "platform/backend.h"
#include "platform/screen.h"
#include "render/play_view.h"
#include "render/time_display.h"
#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "sim/object_rules.h"
#include "sim/rider_state.h"
#include "sim/run_start.h"
#include "sim/view_hooks.h"
#include "support/fatal_test.h"
#include "view_fixture.h"

namespace {

// The mark used in the masks of changed pixels; blank masks are filled with 0, so any other value
// would do.
constexpr unsigned char INK = 1;

// Sets up a two-player Flag Tag run without a screen: both bikes and riders stand at the start,
// and views are drawn into plain pictures. Tests change the mode, flag times or view state and
// then draw.
class ViewFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The images are built before the objects are flipped and sorted for play, and both bikes
        // are prepared only on the level in its play form. TearDown undoes the flip.
        level.build();
        level.shown().flip_objects();
        level.shown().sort_objects_for_play();
        physics_setup(bikes);
        prepare_run(level.shown(), &bikes.a);
        prepare_run(level.shown(), &bikes.b);
        clear_rider_state(a);
        clear_rider_state(b);
        view.relayout_frames = 0;
        mode.single = 0;
        mode.flag_tag = 1;
    }
    void TearDown() override { level.shown().unflip_objects(); }

    // The pixels that the time display changes in view n at time t, as INK
    // on 0.
    std::unique_ptr<picture> time_pixels(int n, double t) {
        // The layout must be computed first, since the pictures take their size from it.
        compute_view_layout(view, 1);
        const view_layout& l = view.layout;
        auto without = view_test::blank(l.width, l.height, 0);
        auto with = view_test::blank(l.width, l.height, 0);
        const bike& own = n == 1 ? bikes.a : bikes.b;
        const bike& other = n == 1 ? bikes.b : bikes.a;
        const rider_state& v = n == 1 ? a : b;
        const rider_state& w = n == 1 ? b : a;
        // The two draws differ only in the argument that turns the time on, so scenery and bikes
        // cancel out in the comparison. A digit pixel that happened to match the background would
        // be missing from the mask, and the digit would then not be read.
        draw_view(view, level.images(), n, without.get(), t, own, v, 0, 0, &other, &w,
                  flag_of_run());
        draw_view(view, level.images(), n, with.get(), t, own, v, 0, 1, &other, &w, flag_of_run());
        auto mask = view_test::blank(l.width, l.height, 0);
        for (int y = 0; y < l.height; y++) {
            for (int x = 0; x < l.width; x++) {
                if (with->get_pixel(x, y) != without->get_pixel(x, y)) {
                    mask->put_pixel(x, y, INK);
                }
            }
        }
        return mask;
    }

    // The run's flag as the loops hand it to the view: only in two-player
    // Flag Tag play.
    const flag_tag_state* flag_of_run() const {
        return !mode.single && mode.flag_tag ? &flag : nullptr;
    }

    view_test::scene level;
    play_view_state view;
    riders bikes;
    play_mode mode;
    flag_tag_state flag;
    rider_state a;
    rider_state b;
};

TEST_F(ViewFrameTest, EachViewShowsItsPlayersFlagTime) {
    // Hundredths are cut off, not rounded: 10.0 shows 22:89, so 1.0 is about 2.289 s and shows
    // 02:28, and the run time 2.0 is about 4.578 s and shows 04:57.
    flag.time_a = 10.0;  // 00:22:89
    flag.time_b = 1.0;   // 00:02:28
    set_best_time_text(view, "01:00:00");
    // The right-hand text takes 21 + 33 = 54 pixels and keeps the same 28 pixel margin as the left
    // one, so it starts at 640 - 82 = 558. The middle text starts halfway between the two, at (28
    // + 558) / 2 = 293.
    const int right = 640 - (28 + 3 * 7 + 3 * 11);
    const int middle = (28 + right) / 2;
    auto mask = time_pixels(1, 2.0);
    const digit_metrics m = digit_metrics_for(640, 234);
    EXPECT_EQ(view_test::read_time(*mask, m, 28, 204, INK), "01:00:00");
    EXPECT_EQ(view_test::read_time(*mask, m, middle, 204, INK), "00:22:89");
    EXPECT_EQ(view_test::read_time(*mask, m, right, 204, INK), "00:04:57");
    mask = time_pixels(0, 2.0);
    EXPECT_EQ(view_test::read_time(*mask, m, middle, 204, INK), "00:02:28");

    // Without Flag Tag there is no middle time.
    mode.flag_tag = 0;
    mask = time_pixels(1, 2.0);
    // An empty string means that no digit was found at that place, so this proves the middle time
    // is absent, while the right-hand time stays where it was.
    EXPECT_EQ(view_test::read_time(*mask, m, middle, 204, INK), "");
    EXPECT_EQ(view_test::read_time(*mask, m, right, 204, INK), "00:04:57");
}

TEST_F(ViewFrameTest, TheBestTimeOfTheRun) {
    play_view drawing(view, level.images());
    top_ten& single = level.shown().best_times_tables.single;
    top_ten& multi = level.shown().best_times_tables.multi;
    single.count = 2;
    // Table times are in hundredths of a second: 12345 is 123.45 s, shown as 02:03:45, and 600 is
    // 6 s. The first entry is the one shown; the 20000 after it must not matter.
    single.time[0] = 12345;
    single.time[1] = 20000;
    multi.count = 1;
    multi.time[0] = 600;
    mode.single = 1;
    drawing.prepare_best_time_text("x.lev", mode.single);
    EXPECT_STREQ(view.best_time, "02:03:45");
    mode.single = 0;
    drawing.prepare_best_time_text("x.lev", mode.single);
    EXPECT_STREQ(view.best_time, "00:06:00");
    // The 600 is still in the table, so it is the count that decides whether there is a best time.
    multi.count = 0;
    drawing.prepare_best_time_text("x.lev", mode.single);
    EXPECT_STREQ(view.best_time, "");
    // Internal levels keep their times in the state; without one, none.
    mode.single = 1;
    // The single-player table still holds two times, yet the text is empty: for this name the
    // level's own tables are not consulted.
    drawing.prepare_best_time_text("QWQUU001.LEV", mode.single);
    EXPECT_STREQ(view.best_time, "");
    view.best_time_source = [](const ::level*, const char* name, int single_player, char* out) {
        std::snprintf(out, 9, "%s", single_player && name[0] == 'Q' ? "00:00:42" : "??");
    };
    drawing.prepare_best_time_text("QWQUU001.LEV", mode.single);
    EXPECT_STREQ(view.best_time, "00:00:42");
}

class FrameTest : public ViewFrameTest {
  protected:
    void SetUp() override {
        // The base set-up comes first because the frame takes its flag from the mode set there.
        // Bikes and riders are held by address, so later changes to them reach the frame, but a
        // test that changes the mode must set the flag again.
        ViewFrameTest::SetUp();
        set_backend(nullptr);
        set_graphics_mode(4);
        create_back_buffer();
        frame.bike_a = &bikes.a;
        frame.bike_b = &bikes.b;
        frame.player_a = &a;
        frame.player_b = &b;
        frame.flag_tag = flag_of_run();
        frame.toggles = &toggles;
        frame.time = 1.0;
    }
    // The screen pixel at back-buffer column x, row y (row 0 at the bottom).
    static unsigned char screen_at(int x, int y) { return video_memory()[(479 - y) * 640 + x]; }
    void draw_frame() { draw_play_frame(view, level.images(), frame); }

    view_toggles toggles;
    frame_view frame;
};

TEST_F(FrameTest, SmallerViewsSitOnTheFramePicture) {
    mode.single = 1;
    frame.single = 1;
    frame.flag_tag = flag_of_run();
    view.screen_scale = 0.7;
    request_view_redraw(view);
    draw_frame();
    EXPECT_EQ(view.relayout_frames, 9);
    // Outside the 448 x 336 view at (96, 72): the tiles from the lower left.
    picture* tile = level.set().frame;
    const int w = tile->get_xsize();
    const int h = tile->get_ysize();
    // Several points touch the view's edges from outside: column 95 and row 71 are the last before
    // it, and column 544 = 96 + 448 is the first after it.
    for (const auto& [x, y] : {std::pair{0, 0}, {95, 30}, {300, 71}, {639, 479}, {544, 200}}) {
        EXPECT_EQ(screen_at(x, y), tile->get_pixel(x % w, y % h)) << x << "," << y;
    }
    // The ten frames after the change repaint it; later frames leave it.
    for (int i = 0; i < 9; i++) {
        draw_frame();
    }
    EXPECT_EQ(view.relayout_frames, 0);
    // A mark outside the view, put straight into the back buffer, survives the next draw only if
    // the background is no longer repainted.
    picture* back = lock_frame();
    back->put_pixel(5, 5, 77);
    unlock_frame();
    draw_frame();
    EXPECT_EQ(screen_at(5, 5), 77);
}

TEST_F(FrameTest, SomebodyMustBeShown) {
    frame.single = 0;
    a.shown = 0;
    b.shown = 0;
    // With two players and neither shown there is no view to draw, and the frame must stop with a
    // fatal error.
    EXPECT_FATAL(draw_frame(), "g45jnuhbvfr");
}

// What the options source says when the view asks it.
view_options offered_options;

TEST_F(FrameTest, EveryFrameTakesTheOptionsFromTheSource) {
    frame.single = 1;
    draw_frame();
    EXPECT_EQ(view.options.animated_objects, 1);
    EXPECT_EQ(view.options.swap_bikes, 0);
    // The source is set once and reads the global at each call, so a change between frames shows
    // that the options are fetched anew for every frame.
    view.options_source = [] { return offered_options; };
    for (const view_options o : {view_options{0, 1}, view_options{1, 1}, view_options{0, 0}}) {
        offered_options = o;
        draw_frame();
        EXPECT_EQ(view.options.animated_objects, o.animated_objects);
        EXPECT_EQ(view.options.swap_bikes, o.swap_bikes);
        EXPECT_EQ(animated_objects_on(view.options), o.animated_objects != 0);
        EXPECT_EQ(bikes_swapped(view.options), o.swap_bikes != 0);
    }
}

TEST_F(FrameTest, OnlyOneShownPlayerGetsTheWholeScreen) {
    frame.single = 0;
    b.shown = 0;
    // The layout is kept between frames, so each change of who is shown is followed by a redraw
    // request. One shown player gets all 480 rows, whichever of the two it is; with both, each
    // view has 234.
    request_view_redraw(view);
    draw_frame();
    EXPECT_EQ(view.layout.height, 480);
    a.shown = 0;
    b.shown = 1;
    request_view_redraw(view);
    draw_frame();
    EXPECT_EQ(view.layout.height, 480);
    a.shown = 1;
    request_view_redraw(view);
    draw_frame();
    EXPECT_EQ(view.layout.height, 234);
}

}  // namespace
