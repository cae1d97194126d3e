// The play view's layout: screen size keys, one or two views, the navigator
// geometry, the camera, which bike pictures a view uses, the reach of object
// drawing, and screenshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "image/pcx.h"
#include "image/picture.h"
#include "render/play_view.h"
#include "sim/bike.h"
#include "sim/rider_state.h"
#include "support/fatal_test.h"
#include "view_fixture.h"

namespace {

using torv_test::read_file;
using torv_test::write_file;

// Checks how a play_view_state becomes screen geometry. The size keys change screen_scale, and
// compute_view_layout then turns that scale and its second argument (0 for one view, 1 for two)
// into view.layout, so a test has to call it again after a change before it reads the layout. The
// camera test passes that layout on to view_camera. The other tests cover helpers that need no
// layout: the bike picture set, the object reach, and screenshots, which go as numbered files into
// the working directory. Expected screen edges are inclusive.
struct layout_want {
    int width, height, screen_x1, screen_y1, screen_x2, screen_y2;
};

void expect_layout(const view_layout& l, const layout_want& want) {
    EXPECT_EQ(l.width, want.width);
    EXPECT_EQ(l.height, want.height);
    EXPECT_EQ(l.screen_x1, want.screen_x1);
    EXPECT_EQ(l.screen_y1, want.screen_y1);
    EXPECT_EQ(l.screen_x2, want.screen_x2);
    EXPECT_EQ(l.screen_y2, want.screen_y2);
}

TEST(ViewLayout, ScreenSizeKeysStayWithinTheirLimits) {
    play_view_state view;
    EXPECT_EQ(view.screen_scale, 1.0);
    compute_view_layout(view, 0);
    expect_layout(view.layout, {640, 480, 0, 0, 639, 479});

    // Cleared first, so that the 10 below can only come from the key.
    view.relayout_frames = 0;
    screen_size_down(view);
    EXPECT_EQ(view.relayout_frames, 10);
    compute_view_layout(view, 0);
    // One step divides the scale by 1.1: 640 / 1.1 = 581.8 and 480 / 1.1 = 436.4. The view is
    // centred, so x1 = (640 - 582) / 2 = 29 and x2 = 29 + 582 - 1 = 610.
    expect_layout(view.layout, {582, 436, 29, 22, 610, 457});
    // Four steps in all would give 1 / 1.1^4 = 0.683, so the last one is held at the lower limit.
    for (int i = 0; i < 3; i++) {
        screen_size_down(view);
    }
    EXPECT_EQ(view.screen_scale, 0.7);
    compute_view_layout(view, 0);
    expect_layout(view.layout, {448, 336, 96, 72, 543, 407});
    screen_size_down(view);
    EXPECT_EQ(view.screen_scale, 0.7);

    // Back up: the last step passes 1.0 and is held there; the factor
    // 1.001 absorbs the rounding of the steps in between.
    for (int i = 0; i < 3; i++) {
        screen_size_up(view);
    }
    compute_view_layout(view, 0);
    EXPECT_EQ(view.layout.width, 596);  // 0.7 x 1.1^3
    view.relayout_frames = 0;
    // 0.7 x 1.1^4 = 1.025 would pass the upper limit. A step that is cut short still asks for a
    // new layout.
    screen_size_up(view);
    EXPECT_EQ(view.relayout_frames, 10);
    EXPECT_EQ(view.screen_scale, 1.0);
    compute_view_layout(view, 0);
    expect_layout(view.layout, {640, 480, 0, 0, 639, 479});
}

TEST(ViewLayout, TwoViewsOneAboveTheOther) {
    play_view_state view;
    compute_view_layout(view, 1);
    // The upper view takes rows 246..479 and the lower one 0..233, which leaves 12 rows between
    // them.
    expect_layout(view.layout, {640, 234, 0, 246, 639, 479});
    EXPECT_EQ(view.layout.lower_screen_y1, 0);
    EXPECT_EQ(view.layout.lower_screen_y2, 233);
    // The width still follows the screen size.
    view.screen_scale = 0.7;
    compute_view_layout(view, 1);
    // 448 is 0.7 x 640, but the height stays 234; with a single view both shrink.
    expect_layout(view.layout, {448, 234, 96, 246, 543, 479});
}

TEST(ViewLayout, CameraConstantsAndNavigatorGeometry) {
    play_view_state view;
    compute_view_layout(view, 0);
    const view_layout& l = view.layout;
    // A level unit is 48 pixels. The travel is the view's 13.33 units less a margin of 2 on both
    // sides.
    EXPECT_DOUBLE_EQ(l.side_margin, 96.0 / 48);
    EXPECT_DOUBLE_EQ(l.travel, 640.0 / 48 - 4);
    EXPECT_DOUBLE_EQ(l.half_height, 5.0);
    EXPECT_EQ(l.clip_x2, 637.0);
    EXPECT_EQ(l.clip_y2, 477.0);
    EXPECT_EQ(l.nav_width, 140);
    EXPECT_EQ(l.nav_height, 70);
    EXPECT_EQ(l.nav_margin, 40);
    // The room the map has to slide in: 640 - 2 x 40 - 140 = 420.
    EXPECT_EQ(l.nav_free_width, 420);

    compute_view_layout(view, 1);
    EXPECT_EQ(l.nav_width, 97);
    EXPECT_EQ(l.nav_height, 48);
    EXPECT_EQ(l.nav_free_width, 640 - 80 - 97);
    EXPECT_EQ(l.clip_y2, 231.0);
}

TEST(ViewLayout, TheCameraKeepsTheBikeAtTheSideMargin) {
    play_view_state view;
    compute_view_layout(view, 0);
    bike bike;
    bike.chassis.pos = vec2(10, 3);
    rider_state v;
    v.shown_direction_animation.slide = 0.0;
    // The camera is the view's lower-left corner: the bike stands 2 units right of it and at half
    // height, which gives (8, -2).
    vec2 camera = view_camera(view.layout, bike, v);
    EXPECT_DOUBLE_EQ(camera.x, 10 - 2.0);
    EXPECT_DOUBLE_EQ(camera.y, 3 - 5.0);
    // Slide 1: the margin from the right edge.
    v.shown_direction_animation.slide = 1.0;
    // The camera moves left by the travel, to -1.33. The right edge is then at 12, 2 units past
    // the bike at 10.
    camera = view_camera(view.layout, bike, v);
    EXPECT_DOUBLE_EQ(camera.x + 640.0 / 48 - bike.chassis.pos.x, 2.0);
}

TEST(ViewLayout, BikePicturesFollowThePlayerAndSwapBikes) {
    // Without swapping player A's bike (own in view 1, other in view 0)
    // uses the first set.
    view_options options;
    options.swap_bikes = 0;
    EXPECT_EQ(bike_picture_set(options, 1, true), 0);
    EXPECT_EQ(bike_picture_set(options, 0, false), 0);
    EXPECT_EQ(bike_picture_set(options, 0, true), 1);
    EXPECT_EQ(bike_picture_set(options, 1, false), 1);
    options.swap_bikes = 1;
    EXPECT_EQ(bike_picture_set(options, 1, true), 1);
    EXPECT_EQ(bike_picture_set(options, 0, false), 1);
    EXPECT_EQ(bike_picture_set(options, 0, true), 0);
    EXPECT_EQ(bike_picture_set(options, 1, false), 0);
}

TEST(ViewLayout, ObjectsNearTheCameraAreDrawn) {
    struct reach_case {
        int x, y;
        bool drawn;
    };
    // The camera is at (1000, 2000). The reach runs from 42 pixels before it to 640 across and 480
    // up, bounds included, so each bound is tried with its last drawn and first undrawn value.
    const reach_case cases[] = {
        {1000 - 42, 2000, true},  {1000 - 43, 2000, false}, {1000, 2000 - 42, true},
        {1000, 2000 - 43, false}, {1640, 2480, true},       {1641, 2000, false},
        {1000, 2481, false},
    };
    for (const reach_case& c : cases) {
        EXPECT_EQ(object_within_reach(c.x, c.y, 1000, 2000), c.drawn) << c.x << "," << c.y;
    }
}

// Gives each test a back buffer whose bottom line differs from the rest, so that a picture saved
// upside down is noticed.
class ScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set = view_test::load_set();
        back.fill(3);
        for (int x = 0; x < 640; x++) {
            back.put_pixel(x, 0, 200);  // the bottom screen line
        }
    }
    std::unique_ptr<graphics_set> set;
    picture back{640, 480};
};

TEST_F(ScreenshotTest, TheWholeScreenTopLineFirstWithTheSetsPalette) {
    // The result is the number in the file name, so no snap00.pcx may exist beforehand.
    EXPECT_EQ(save_screenshot(&back, (*set)), 0);
    ASSERT_TRUE(std::filesystem::exists("snap00.pcx"));
    std::FILE* f = std::fopen("snap00.pcx", "rb");
    ASSERT_TRUE(f);
    picture saved;
    load_pcx(&saved, "snap00.pcx", f);
    std::fclose(f);
    ASSERT_EQ(saved.get_xsize(), 640);
    ASSERT_EQ(saved.get_ysize(), 480);
    // The back buffer counts rows from the bottom, but the file starts with the top line. Loading
    // puts the first file line at row 0, so the bottom screen line comes back at row 479.
    EXPECT_EQ(saved.get_pixel(5, 479), 200);
    EXPECT_EQ(saved.get_pixel(5, 0), 3);
    // The back buffer is as it was.
    EXPECT_EQ(back.get_pixel(5, 0), 200);
    const std::string bytes = read_file("snap00.pcx");
    // A 256-colour PCX file ends with its palette, 256 x 3 bytes.
    const std::string palette = bytes.substr(bytes.size() - 768);
    for (int i = 0; i < 768; i++) {
        // The set's components are scaled from 6 to 8 bits, so 63 becomes 252. The cast keeps
        // bytes above 127 from comparing as negative where char is signed.
        ASSERT_EQ(static_cast<unsigned char>(palette[i]), (*set).palette_components[i] << 2) << i;
    }
    // Nothing is left beside it but its PNG copy.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("snap", 0) == 0 || name.rfind(".torv-save", 0) == 0) {
            files.push_back(name);
        }
    }
    // directory_iterator promises no order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"snap00.pcx", "snap00.png"}));
}

TEST_F(ScreenshotTest, NumberedWithoutOverwriting) {
    for (int i = 0; i <= 9; i++) {
        write_file("snap0" + std::to_string(i) + ".pcx", "keep");
    }
    EXPECT_EQ(save_screenshot(&back, (*set)), 10);
    EXPECT_TRUE(std::filesystem::exists("snap10.pcx"));
    EXPECT_EQ(save_screenshot(&back, (*set)), 11);
    for (int i = 0; i <= 9; i++) {
        EXPECT_EQ(read_file("snap0" + std::to_string(i) + ".pcx"), "keep");
    }
    // A gap is filled first.
    std::filesystem::remove("snap03.pcx");
    EXPECT_EQ(save_screenshot(&back, (*set)), 3);
}

TEST_F(ScreenshotTest, OnceForEveryRequest) {
    play_view_state view;
    EXPECT_FALSE(take_screenshot_request(view));
    request_screenshot(view);
    EXPECT_TRUE(take_screenshot_request(view));
    EXPECT_FALSE(take_screenshot_request(view));
}

}  // namespace
