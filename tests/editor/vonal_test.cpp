/*
 * Draws lines and polygons with toggle_line and toggle_polygon on a fixture screen and compares
 * the changed pixels with a known base pattern. Endpoints are given as screen pixels, turned into
 * level points by at_pixel, and drawn through line(), which holds the screen lock around the call.
 * Toggling is its own inverse, so a test can draw the same line again to wipe it before the next
 * step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "editor/level_drawing.h"
#include "editor/view.h"
#include "editor_fixture.h"
#include "level/polygon.h"
#include "support/fatal_test.h"

namespace {

using editor_test::base_colour;

// The level point at the centre of screen pixel (sx, sy).
vec2 at_pixel(const editor_view& view, double sx, double sy) {
    // Counts in steps of units_per_pixel from pixel 0, so positions far off the screen, such as
    // -900 or 5000, work as well.
    return vec2(to_level_x(view, 0) + sx * view.units_per_pixel,
                to_level_y(view, 0) + sy * view.units_per_pixel);
}

class ToggleLineTest : public editor_test::ScreenTest {
  protected:
    void SetUp() override {
        start();
        set_view(area.view, nullptr, vec2(0, 0), 53.2);  // 10 pixels per unit, no level to clamp to
    }
    // toggle_line with the screen locked, as the editor calls it.
    void line(vec2 a, vec2 b, int dotted = 0) {
        lock_screen();
        toggle_line(area, a, b, dotted);
        unlock_screen();
    }
    // Every toggled pixel is the pattern + 128, on the screen as in the drawing buffer.
    void expect_consistent() {
        // Passes without a single check when nothing changed, so callers also test that something
        // was drawn.
        for (auto [x, y] : changed_pixels()) {
            EXPECT_EQ(buffer(x, y), base_colour(x, y) + 128) << x << "," << y;
            EXPECT_EQ(screen(x, y), buffer(x, y)) << x << "," << y;
        }
    }
    // A set drops the order in which pixels were reported, so two results compare by content
    // alone.
    static std::set<std::pair<int, int>> as_set(const std::vector<std::pair<int, int>>& v) {
        return {v.begin(), v.end()};
    }
};

struct line_case {
    const char* what;
    double x1, y1, x2, y2;  // screen pixels (may lie outside)
};

// The first six lines lie wholly inside the view; the last three have one or both ends outside and
// need cutting.
const line_case LINES[] = {
    {"Shallow", 150, 100, 400, 160},           {"Steep", 300, 50, 320, 450},
    {"Diagonal", 120, 60, 420, 360},           {"Reversed", 420, 360, 120, 200},
    {"Horizontal", 110, 300, 630, 300},        {"Vertical", 500, 40, 500, 470},
    {"EnteringFromLeft", -900, 100, 300, 250}, {"CrossingTheView", -2000, -1500, 2600, 2000},
    {"LeavingBelow", 200, 200, 260, 5000},
};

TEST_F(ToggleLineTest, LineTwiceLeavesScreenAndBufferUnchanged) {
    for (const line_case& c : LINES) {
        SCOPED_TRACE(c.what);
        const vec2 a = at_pixel(area.view, c.x1, c.y1), b = at_pixel(area.view, c.x2, c.y2);
        line(a, b);
        // Guards against a line that is cut away completely: even LeavingBelow runs from row 200
        // to the bottom edge.
        EXPECT_GT(changed_pixels().size(), 40u);
        expect_consistent();
        // The endpoints must come in the same order as before, because a reversed line leaves out
        // the other end and would not cancel this one.
        line(a, b);
        EXPECT_TRUE(changed_pixels().empty());
        // changed_pixels() also reports changes made to the buffer alone, so the screen is sampled
        // here on its own, every third column of every seventh row.
        for (int y = 0; y < 480; y += 7) {
            for (int x = 0; x < 640; x += 3) {
                ASSERT_EQ(screen(x, y), base_colour(x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(ToggleLineTest, PixelsStayInTheWorkingArea) {
    // This line reaches x 107 at about y 35.6, almost exactly the top left corner of the area. The
    // second one enters through the left edge near y 411.
    line(at_pixel(area.view, -500, -500), at_pixel(area.view, 1200, 1000));
    line(at_pixel(area.view, 20, 470), at_pixel(area.view, 700, 10));
    for (auto [x, y] : changed_pixels()) {
        EXPECT_GE(x, 107);
        EXPECT_GE(y, 36);
    }
    // The loop above would also pass on an empty list.
    EXPECT_FALSE(changed_pixels().empty());
}

TEST_F(ToggleLineTest, SecondEndpointIsLeftOut) {
    // Horizontal, from x 150 to 200: pixels 150..199.
    line(at_pixel(area.view, 150, 100), at_pixel(area.view, 200, 100));
    std::set<std::pair<int, int>> expected;
    for (int x = 150; x < 200; ++x) {
        expected.insert({x, 100});
    }
    EXPECT_EQ(as_set(changed_pixels()), expected);
    // Wipes the first line, so that the next result holds the reversed one alone.
    line(at_pixel(area.view, 150, 100), at_pixel(area.view, 200, 100));
    // Reversed: pixels 151..200.
    line(at_pixel(area.view, 200, 100), at_pixel(area.view, 150, 100));
    expected.clear();
    for (int x = 151; x <= 200; ++x) {
        expected.insert({x, 100});
    }
    EXPECT_EQ(as_set(changed_pixels()), expected);
}

TEST_F(ToggleLineTest, DottedLineTogglesEveryFourthPixelOfItsMajorAxis) {
    line(at_pixel(area.view, 150, 100), at_pixel(area.view, 201, 110), 1);
    std::set<int> xs;
    for (auto [x, y] : changed_pixels()) {
        xs.insert(x);
        EXPECT_NEAR(y, 100 + (x - 150) * 10.0 / 51.0, 0.51);
    }
    // The dots sit on screen columns divisible by 4, not at a fixed distance from the start: a
    // line from 150 has its first dot at 152, and the steep one below, from 41, at 44.
    EXPECT_EQ(xs, (std::set<int>{152, 156, 160, 164, 168, 172, 176, 180, 184, 188, 192, 196, 200}));
    line(at_pixel(area.view, 150, 100), at_pixel(area.view, 201, 110), 1);
    EXPECT_TRUE(changed_pixels().empty());
    // Steep: every fourth row.
    line(at_pixel(area.view, 300, 41), at_pixel(area.view, 305, 60), 1);
    std::set<int> ys;
    for (auto [x, y] : changed_pixels()) {
        ys.insert(y);
    }
    // Row 60 is divisible by 4 too, but it is the second endpoint and so is left out.
    EXPECT_EQ(ys, (std::set<int>{44, 48, 52, 56}));
}

TEST_F(ToggleLineTest, PolygonTogglesEachVertexOnce) {
    // Vertices on pixel centres, edges of every kind: shallow, steep, both
    // directions.
    const vec2 vertices[] = {at_pixel(area.view, 150, 100), at_pixel(area.view, 400, 130),
                             at_pixel(area.view, 420, 400), at_pixel(area.view, 300, 420),
                             at_pixel(area.view, 160, 300), at_pixel(area.view, 200, 200)};
    polygon polygon(vertices, 6, 0);
    lock_screen();
    toggle_polygon(area, polygon);
    unlock_screen();
    expect_consistent();
    for (const vec2& v : vertices) {
        const int x = to_screen_x(area.view, v.x), y = to_screen_y(area.view, v.y);
        // Each vertex belongs to two edges. An edge leaves out its second endpoint, so the vertex
        // is toggled by one of them; toggled by both, it would be back at its base colour.
        EXPECT_EQ(buffer(x, y), base_colour(x, y) + 128) << x << "," << y;
    }
    save_buffer_png("polygon.png");
    lock_screen();
    toggle_polygon(area, polygon);
    unlock_screen();
    EXPECT_TRUE(changed_pixels().empty());
}

TEST_F(ToggleLineTest, ShortAndFarLinesDrawNothing) {
    // The ends are about 0.7e-8 units apart, far less than a pixel.
    line(at_pixel(area.view, 300, 300), at_pixel(area.view, 300, 300) + vec2(0.5e-8, 0.5e-8));
    line(at_pixel(area.view, -5000, -5000),
         at_pixel(area.view, -4000, 6000));  // misses the view circle
    line(at_pixel(area.view, 5000, -9000), at_pixel(area.view, 5000, 9000));
    EXPECT_TRUE(changed_pixels().empty());
}

TEST_F(ToggleLineTest, BufferOnlyLeavesTheScreen) {
    // With this flag set, toggle_line is called directly instead of through line(), which would
    // take the lock.
    area.buffer_only = 1;
    toggle_line(area, at_pixel(area.view, 150, 100), at_pixel(area.view, 400, 300),
                0);  // no screen lock needed
    area.buffer_only = 0;
    EXPECT_FALSE(changed_pixels().empty());
    for (auto [x, y] : changed_pixels()) {
        EXPECT_EQ(screen(x, y), base_colour(x, y));
    }
}

TEST_F(ToggleLineTest, FarEndpointsAtTheClosestZoom) {
    set_view(area.view, nullptr, vec2(0.3, 0.2), 0.017);
    // One end a million units away: cut to the view circle, drawn through
    // the view along the true line.
    const vec2 a(-1e6, 0.2 - 1e6 * 0.25), b(0.3, 0.2);
    line(a, b);
    const auto changed = changed_pixels();
    EXPECT_GT(changed.size(), 100u);
    for (auto [x, y] : changed) {
        // The slope is about 0.25, so each column has its own point on the true line: x gives the
        // level y, which is turned back into a row. One pixel of rounding is allowed.
        const double wy = (b.y - a.y) / (b.x - a.x) * (to_level_x(area.view, x) - b.x) + b.y;
        EXPECT_NEAR(to_screen_y(area.view, wy), y, 1) << x;
    }
}

}  // namespace
