#include "editor/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "editor_fixture.h"
#include "level/level.h"
#include "support/fatal_test.h"

namespace {

using editor_test::box;
using editor_test::make_level;

class ViewTest : public ::testing::Test {
  protected:
    void use(std::unique_ptr<level> level) { level_ = std::move(level); }
    void SetUp() override { use(std::make_unique<level>()); }
    double width() const { return view.x2 - view.x1; }
    // The view of program start.
    editor_view view;
    std::unique_ptr<level> level_;
};

TEST_F(ViewTest, WidestViewHasZoomOne) {
    set_view(view, level_.get(), vec2(0, 0), 170.0);
    EXPECT_EQ(zoom_value(view), 1.0);
    EXPECT_DOUBLE_EQ(view.y2 - view.y1, MAX_VIEW_HEIGHT);
    // Wider requests are held at the widest view.
    set_view(view, level_.get(), vec2(0, 0), 1000.0);
    EXPECT_EQ(width(), 170.0);
    set_view(view, level_.get(), vec2(0, 0), 1e-9);
    EXPECT_DOUBLE_EQ(width(), 0.017);
    EXPECT_DOUBLE_EQ(zoom_value(view), 170.0 / 0.017);
}

TEST_F(ViewTest, SetViewDerivesScaleCentreAndRadius) {
    set_view(view, level_.get(), vec2(3, -2), 53.2);
    EXPECT_DOUBLE_EQ(view.x1, 3 - 26.6);
    EXPECT_DOUBLE_EQ(view.y1, -2 - 53.2 / VIEW_ASPECT / 2);
    EXPECT_DOUBLE_EQ(view.pixels_per_unit, 10.0);
    EXPECT_DOUBLE_EQ(view.units_per_pixel, 0.1);
    EXPECT_DOUBLE_EQ(view.centre.x, 3.0);
    EXPECT_DOUBLE_EQ(view.centre.y, -2.0);
    EXPECT_DOUBLE_EQ(view.radius, 53.2 * std::sqrt(2.0) * 0.5 * 1.01);
    EXPECT_NEAR(near_distance(view), 1.0, 1e-12);
}

struct zoom_out_case {
    double from;
    double to;
};

TEST_F(ViewTest, ZoomOutAboveTwoThirdsOfTheWidestGivesTheWidest) {
    const zoom_out_case cases[] = {
        {113.34, 170.0}, {120.0, 170.0},  {169.99, 170.0}, {170.0, 170.0},
        {100.0, 150.0},  {113.3, 169.95}, {0.017, 0.0255},
    };
    for (const zoom_out_case& c : cases) {
        SCOPED_TRACE(c.from);
        set_view(view, level_.get(), vec2(0, 0), c.from);
        zoom_out(view, level_.get());
        EXPECT_NEAR(width(), c.to, 1e-9);
    }
    set_view(view, level_.get(), vec2(0, 0), 113.34);
    zoom_out(view, level_.get());
    EXPECT_EQ(zoom_value(view), 1.0);
}

TEST_F(ViewTest, ConversionsRoundToTheNearestPixelTowardZero) {
    set_view(view, level_.get(), vec2(0, 0), 53.2);  // 10 pixels per unit
    // x1 = -26.6: level x -26.6 is pixel 107.
    EXPECT_EQ(to_screen_x(view, -26.6), 107);
    EXPECT_EQ(to_screen_x(view, -26.6 + 0.04), 107);   // 0.4 pixels: 107.9 -> 107
    EXPECT_EQ(to_screen_x(view, -26.6 + 0.06), 108);   // 0.6 pixels: 108.1 -> 108
    EXPECT_EQ(to_screen_x(view, -26.6 + 0.149), 108);  // 1.49 pixels: 108.99 -> 108
    EXPECT_EQ(to_screen_x(view, -26.6 + 0.151), 109);
    // Far left of the screen: -107.7 + 0.5 + 107 = -0.2 truncates to 0, not -1.
    EXPECT_EQ(to_screen_x(view, -26.6 - 10.77), 0);
    EXPECT_EQ(to_screen_x(view, -26.6 - 10.87), -1);
    EXPECT_DOUBLE_EQ(to_level_x(view, 107), view.x1);
    EXPECT_DOUBLE_EQ(to_level_x(view, 117), view.x1 + 1.0);
    EXPECT_DOUBLE_EQ(to_level_y(view, 36), view.y1);
    EXPECT_DOUBLE_EQ(to_level_y(view, 46), view.y1 + 1.0);
    EXPECT_EQ(to_screen_y(view, view.y1 + 4.0), 76);
    for (int sx : {107, 300, 639}) {
        EXPECT_EQ(to_screen_x(view, to_level_x(view, sx)), sx);
    }
    // A point no int can hold does not break the conversion.
    EXPECT_EQ(to_screen_x(view, 1e300), 2147483647);
}

TEST_F(ViewTest, ZeroWidthIsTheDivisionCheck) {
    view.x1 = view.x2 = 4.0;
    EXPECT_FATAL(zoom_value(view), "getzoomvalue-ban 0-val osztas!");
}

// A level 400 units wide (x 0 .. 400) and 300 high (y 0 .. 300).
std::unique_ptr<level> wide_level() {
    return make_level({box(0, 0, 400, 300)}, vec2(10, 10), vec2(20, 10));
}

TEST_F(ViewTest, ViewStaysNearAWideLevel) {
    use(wide_level());
    // Both rules apply; the second wins: the view's right edge may not pass
    // minx + 170.
    set_view(view, level_.get(), vec2(200, 150), 169.0);
    EXPECT_DOUBLE_EQ(view.x2, 170.0);
    EXPECT_DOUBLE_EQ(view.x1, 1.0);
    EXPECT_DOUBLE_EQ(view.y2, MAX_VIEW_HEIGHT);
    // Only the first rule: the left edge is brought up to maxx - 170.
    set_view(view, level_.get(), vec2(0, 0), 20.0);
    EXPECT_DOUBLE_EQ(view.x1, 230.0);
    EXPECT_DOUBLE_EQ(view.y1, 300.0 - MAX_VIEW_HEIGHT);
    EXPECT_DOUBLE_EQ(view.centre.x, 240.0);
    // A view asked for beyond minx + 170 ends there, whatever else applies.
    for (double cx : {160.0, 250.0, 390.0}) {
        set_view(view, level_.get(), vec2(cx, 100), 30.0);
        EXPECT_DOUBLE_EQ(view.x2, 170.0) << cx;
        EXPECT_DOUBLE_EQ(view.x1, 140.0) << cx;
    }
    // The same in y with the widest view's height in place of 170.
    set_view(view, level_.get(), vec2(100, 290), 30.0);
    EXPECT_DOUBLE_EQ(view.y2, MAX_VIEW_HEIGHT);
}

TEST_F(ViewTest, ViewMovesFreelyOverASmallLevel) {
    set_view(view, level_.get(), vec2(40, 30), 20.0);  // default level: 48 x 10 units
    EXPECT_DOUBLE_EQ(view.centre.x, 40.0);
    EXPECT_DOUBLE_EQ(view.centre.y, 30.0);
}

TEST_F(ViewTest, ZoomRectThinnerThanLimitChangesNothing) {
    set_view(view, level_.get(), vec2(1, 2), 30.0);
    const double before[4] = {view.x1, view.y1, view.x2, view.y2};
    const double rects[][4] = {
        {0, 0, 0.9e-7, 5}, {0, 0, 5, 0.9e-7}, {5, 5, 5 - 0.5e-7, 0}, {2, 2, 2, 2}};
    for (const auto& r : rects) {
        zoom_to_rect(view, level_.get(), r[0], r[1], r[2], r[3]);
        EXPECT_EQ(view.x1, before[0]);
        EXPECT_EQ(view.y1, before[1]);
        EXPECT_EQ(view.x2, before[2]);
        EXPECT_EQ(view.y2, before[3]);
    }
}

TEST_F(ViewTest, ZoomRectFitsTheLongerSide) {
    // Wider than the working area: the width decides; corners in any order.
    zoom_to_rect(view, level_.get(), 10, 4, -10, 2);
    EXPECT_DOUBLE_EQ(width(), 20.0);
    EXPECT_DOUBLE_EQ(view.centre.x, 0.0);
    EXPECT_DOUBLE_EQ(view.centre.y, 3.0);
    // Taller: the height decides.
    zoom_to_rect(view, level_.get(), 0, 0, 2, 10);
    EXPECT_DOUBLE_EQ(width(), 10 * VIEW_ASPECT);
    EXPECT_DOUBLE_EQ(view.y2 - view.y1, 10.0);
}

TEST_F(ViewTest, ZoomFillShowsTheLevelWithAMargin) {
    zoom_fill(view, level_.get());  // default level: x -24 .. 24, y -8 .. 2
    EXPECT_DOUBLE_EQ(width(), 48 * 1.05);
    EXPECT_DOUBLE_EQ(view.centre.x, 0.0);
    EXPECT_DOUBLE_EQ(view.centre.y, -3.0);
}

TEST_F(ViewTest, ZoomFillIncludesPicturesAndObjects) {
    level_->pictures[0] = new level_picture();
    level_->pictures[0]->pos = vec2(60, 0);
    level_->pictures[0]->size = vec2(500, 500);  // the far corner does not count
    zoom_fill(view, level_.get());
    EXPECT_DOUBLE_EQ(width(), 84 * 1.05);
    EXPECT_DOUBLE_EQ(view.centre.x, 18.0);
}

TEST_F(ViewTest, ZoomFillOfAHugeLevelGivesTheWidestView) {
    use(make_level({box(-100, 0, 100, 3)}, vec2(0, 1), vec2(1, 1)));  // 200 > 170/1.05
    zoom_fill(view, level_.get());
    EXPECT_EQ(zoom_value(view), 1.0);
    use(make_level({box(0, 0, 3, 180)}, vec2(1, 1), vec2(2, 1)));
    zoom_fill(view, level_.get());
    EXPECT_EQ(zoom_value(view), 1.0);
}

}  // namespace
