// The navigator map: its place and frame at either slide and view size, the
// rings of the bikes, food and exit, and the colour rule of "Swap Bikes:".

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "image/picture.h"
#include "render/navigator.h"
#include "render/play_view.h"
#include "sim/bike.h"
#include "sim/object_rules.h"
#include "support/fatal_test.h"
#include "view_fixture.h"

namespace {

constexpr unsigned char OUTSIDE = 3;

struct point {
    int x, y;
};

// Centres of every ring of the colour: the eight pixels around them have it.
std::vector<point> rings(picture& pic, unsigned char colour) {
    std::vector<point> found;
    for (int y = 1; y < pic.get_ysize() - 1; y++) {
        for (int x = 1; x < pic.get_xsize() - 1; x++) {
            bool ring = true;
            for (int dy = -1; dy <= 1 && ring; dy++) {
                for (int dx = -1; dx <= 1 && ring; dx++) {
                    if ((dx || dy) && pic.get_pixel(x + dx, y + dy) != colour) {
                        ring = false;
                    }
                }
            }
            if (ring) {
                found.push_back({x, y});
            }
        }
    }
    return found;
}

class NavigatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        food = level.add(vec2(1, 0.5), OBJECT_FOOD);  // 1 right, 0.5 down of the bike
        level.add(vec2(3, -1), OBJECT_KILLER);
        level.build();
        // The objects as in a run: y up.
        level.shown().flip_objects();
    }
    void TearDown() override { level.shown().unflip_objects(); }

    // The map of view number n, the own bike at (0, 0).
    std::unique_ptr<picture> draw(int height, double slide, int n = 1,
                                  const bike* other = nullptr) {
        compute_view_layout(view, height == 480 ? 0 : 1);
        auto pic = view_test::blank(640, height, OUTSIDE);
        navigator(view, level.images(), n, pic.get(), slide, vec2(0, 0), other,
                  !mode.single && mode.flag_tag);
        return pic;
    }

    view_test::scene level;
    play_view_state view;
    play_mode mode;  // one player
    level_object* food = nullptr;
};

void expect_frame(picture& pic, int left, int right, int top, unsigned char colour) {
    for (int y = 0; y <= top; y++) {
        EXPECT_EQ(pic.get_pixel(left, y), colour) << y;
        EXPECT_EQ(pic.get_pixel(right, y), colour) << y;
        EXPECT_EQ(pic.get_pixel(left - 1, y), OUTSIDE) << y;
        EXPECT_EQ(pic.get_pixel(right + 1, y), OUTSIDE) << y;
    }
    for (int x = left; x <= right; x++) {
        EXPECT_EQ(pic.get_pixel(x, 0), colour) << x;
        EXPECT_EQ(pic.get_pixel(x, top), colour) << x;
        EXPECT_EQ(pic.get_pixel(x, top + 1), OUTSIDE) << x;
    }
}

TEST_F(NavigatorTest, MapAndFrameSlideWithTheCamera) {
    auto pic = draw(480, 0.0);
    // Margin 40 from the left, 140 x 70 inside the frame.
    expect_frame(*pic, 39, 180, 71, level.set().nav_frame_colour);
    std::vector<point> own = rings(*pic, level.set().nav_bike1_colour);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_LE(std::abs(own[0].x - (40 + 28)), 1);  // 20 % of the width
    EXPECT_LE(std::abs(own[0].y - (1 + 35)), 1);   // half height

    pic = draw(480, 1.0);
    // Margin 40 from the right: 460 .. 599.
    expect_frame(*pic, 459, 600, 71, level.set().nav_frame_colour);
    own = rings(*pic, level.set().nav_bike1_colour);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_LE(std::abs(own[0].x - (460 + 112)), 1);  // 80 % of the width
}

TEST_F(NavigatorTest, SplitViewMapIsSmaller) {
    auto pic = draw(234, 0.0);
    expect_frame(*pic, 39, 40 + 97, 49, level.set().nav_frame_colour);
}

TEST_F(NavigatorTest, RingsOfFoodAndExitWhereTheyLie) {
    auto pic = draw(480, 0.0);
    const point own = rings(*pic, level.set().nav_bike1_colour).at(0);
    // 4.8 map pixels per level unit.
    std::vector<point> f = rings(*pic, level.set().nav_food_colour);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_LE(std::abs(f[0].x - (own.x + 5)), 1);
    EXPECT_LE(std::abs(f[0].y - (own.y - 2)), 1);
    std::vector<point> e = rings(*pic, level.set().nav_object_colour[0]);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_LE(std::abs(e[0].x - (own.x - 10)), 1);
    EXPECT_LE(std::abs(e[0].y - (own.y - 2)), 1);
    // The killer is part of the map image.
    EXPECT_EQ(rings(*pic, level.set().nav_killer_colour[0]).size(), 1u);

    // Eaten food goes; the exit goes in two-player Flag Tag play.
    food->active = 0;
    mode.single = 0;
    mode.flag_tag = 1;
    pic = draw(480, 0.0);
    EXPECT_TRUE(rings(*pic, level.set().nav_food_colour).empty());
    EXPECT_TRUE(rings(*pic, level.set().nav_object_colour[0]).empty());
    EXPECT_EQ(rings(*pic, level.set().nav_killer_colour[0]).size(), 1u);
}

TEST_F(NavigatorTest, TheOtherBikeInsideTheMapOnly) {
    bike other;
    other.chassis.pos = vec2(4, 0);
    auto pic = draw(480, 0.0, 1, &other);
    const point own = rings(*pic, level.set().nav_bike1_colour).at(0);
    std::vector<point> o = rings(*pic, level.set().nav_bike2_colour);
    ASSERT_EQ(o.size(), 1u);
    EXPECT_LE(std::abs(o[0].x - (own.x + 19)), 1);
    EXPECT_EQ(o[0].y, own.y);

    other.chassis.pos = vec2(40, 0);
    pic = draw(480, 0.0, 1, &other);
    EXPECT_TRUE(rings(*pic, level.set().nav_bike2_colour).empty());

    // On top of each other the own ring is drawn last.
    other.chassis.pos = vec2(0, 0);
    pic = draw(480, 0.0, 1, &other);
    EXPECT_EQ(rings(*pic, level.set().nav_bike1_colour).size(), 1u);
    EXPECT_TRUE(rings(*pic, level.set().nav_bike2_colour).empty());
}

TEST_F(NavigatorTest, BikeColoursBelongToThePlayers) {
    bike other;
    other.chassis.pos = vec2(4, 0);
    struct colour_case {
        int swap;
        int view;
        bool own_first;
    };
    for (const colour_case c : {colour_case{0, 1, true}, colour_case{0, 0, false},
                                colour_case{1, 1, false}, colour_case{1, 0, true}}) {
        view.options.swap_bikes = c.swap;
        auto pic = draw(480, 0.0, c.view, &other);
        const std::vector<point> first = rings(*pic, level.set().nav_bike1_colour);
        const std::vector<point> second = rings(*pic, level.set().nav_bike2_colour);
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        // The own bike is the left one.
        EXPECT_EQ(first[0].x < second[0].x, c.own_first) << c.swap << " " << c.view;
    }
}

TEST(PixelRing, EightPixelsAroundAKeptCentre) {
    picture pic(10, 8);
    pic.fill(1);
    draw_ring(&pic, 1, 1, 9);
    int coloured = 0;
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 10; x++) {
            coloured += pic.get_pixel(x, y) == 9;
        }
    }
    EXPECT_EQ(coloured, 8);
    EXPECT_EQ(pic.get_pixel(1, 1), 1);
    EXPECT_EQ(pic.get_pixel(0, 0), 9);
    EXPECT_EQ(pic.get_pixel(2, 2), 9);
    for (const point p : {point{0, 3}, point{9, 3}, point{3, 0}, point{3, 7}, point{-4, 3}}) {
        EXPECT_FATAL(draw_ring(&pic, p.x, p.y, 9), "kigyuru-ben x, vagy y lelog!");
    }
}

}  // namespace
