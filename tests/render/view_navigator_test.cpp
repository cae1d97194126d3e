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
std::vector<point> rings(pic8& pic, unsigned char colour) {
    std::vector<point> found;
    for (int y = 1; y < pic.getysize() - 1; y++) {
        for (int x = 1; x < pic.getxsize() - 1; x++) {
            bool ring = true;
            for (int dy = -1; dy <= 1 && ring; dy++) {
                for (int dx = -1; dx <= 1 && ring; dx++) {
                    if ((dx || dy) && pic.gpixel(x + dx, y + dy) != colour) {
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
        food = level.add(vekt2(1, 0.5), KEREK_FOOD);  // 1 right, 0.5 down of the bike
        level.add(vekt2(3, -1), KEREK_KILLER);
        level.build();
        // The objects as in a run: y up.
        Ptop->flip_objects();
        screen_scale = 1.0;
        Play_mode.single = 1;
        Play_mode.flag_tag = 0;
        View_options.swap_bikes = 0;
    }
    void TearDown() override { Ptop->unflip_objects(); }

    // The map of view number n, the own bike at (0, 0).
    std::unique_ptr<pic8> draw(int height, double slide, int n = 1, const motor* other = nullptr) {
        beallitmereteket(height == 480 ? 0 : 1);
        auto pic = view_test::blank(640, height, OUTSIDE);
        navigator(n, pic.get(), slide, vekt2(0, 0), other);
        return pic;
    }

    view_test::scene level;
    kerek* food = nullptr;
};

void expect_frame(pic8& pic, int left, int right, int top, unsigned char colour) {
    for (int y = 0; y <= top; y++) {
        EXPECT_EQ(pic.gpixel(left, y), colour) << y;
        EXPECT_EQ(pic.gpixel(right, y), colour) << y;
        EXPECT_EQ(pic.gpixel(left - 1, y), OUTSIDE) << y;
        EXPECT_EQ(pic.gpixel(right + 1, y), OUTSIDE) << y;
    }
    for (int x = left; x <= right; x++) {
        EXPECT_EQ(pic.gpixel(x, 0), colour) << x;
        EXPECT_EQ(pic.gpixel(x, top), colour) << x;
        EXPECT_EQ(pic.gpixel(x, top + 1), OUTSIDE) << x;
    }
}

TEST_F(NavigatorTest, MapAndFrameSlideWithTheCamera) {
    auto pic = draw(480, 0.0);
    // Margin 40 from the left, 140 x 70 inside the frame.
    expect_frame(*pic, 39, 180, 71, Plgr->nav_frame_colour);
    std::vector<point> own = rings(*pic, Plgr->nav_bike1_colour);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_LE(std::abs(own[0].x - (40 + 28)), 1);  // 20 % of the width
    EXPECT_LE(std::abs(own[0].y - (1 + 35)), 1);   // half height

    pic = draw(480, 1.0);
    // Margin 40 from the right: 460 .. 599.
    expect_frame(*pic, 459, 600, 71, Plgr->nav_frame_colour);
    own = rings(*pic, Plgr->nav_bike1_colour);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_LE(std::abs(own[0].x - (460 + 112)), 1);  // 80 % of the width
}

TEST_F(NavigatorTest, SplitViewMapIsSmaller) {
    auto pic = draw(234, 0.0);
    expect_frame(*pic, 39, 40 + 97, 49, Plgr->nav_frame_colour);
}

TEST_F(NavigatorTest, RingsOfFoodAndExitWhereTheyLie) {
    auto pic = draw(480, 0.0);
    const point own = rings(*pic, Plgr->nav_bike1_colour).at(0);
    // 4.8 map pixels per level unit.
    std::vector<point> f = rings(*pic, Plgr->nav_food_colour);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_LE(std::abs(f[0].x - (own.x + 5)), 1);
    EXPECT_LE(std::abs(f[0].y - (own.y - 2)), 1);
    std::vector<point> e = rings(*pic, Plgr->nav_object_colour[0]);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_LE(std::abs(e[0].x - (own.x - 10)), 1);
    EXPECT_LE(std::abs(e[0].y - (own.y - 2)), 1);
    // The killer is part of the map image.
    EXPECT_EQ(rings(*pic, Plgr->nav_killer_colour[0]).size(), 1u);

    // Eaten food goes; the exit goes in two-player Flag Tag play.
    food->active = 0;
    Play_mode.single = 0;
    Play_mode.flag_tag = 1;
    pic = draw(480, 0.0);
    EXPECT_TRUE(rings(*pic, Plgr->nav_food_colour).empty());
    EXPECT_TRUE(rings(*pic, Plgr->nav_object_colour[0]).empty());
    EXPECT_EQ(rings(*pic, Plgr->nav_killer_colour[0]).size(), 1u);
}

TEST_F(NavigatorTest, TheOtherBikeInsideTheMapOnly) {
    motor other;
    other.chassis.pos = vekt2(4, 0);
    auto pic = draw(480, 0.0, 1, &other);
    const point own = rings(*pic, Plgr->nav_bike1_colour).at(0);
    std::vector<point> o = rings(*pic, Plgr->nav_bike2_colour);
    ASSERT_EQ(o.size(), 1u);
    EXPECT_LE(std::abs(o[0].x - (own.x + 19)), 1);
    EXPECT_EQ(o[0].y, own.y);

    other.chassis.pos = vekt2(40, 0);
    pic = draw(480, 0.0, 1, &other);
    EXPECT_TRUE(rings(*pic, Plgr->nav_bike2_colour).empty());

    // On top of each other the own ring is drawn last.
    other.chassis.pos = vekt2(0, 0);
    pic = draw(480, 0.0, 1, &other);
    EXPECT_EQ(rings(*pic, Plgr->nav_bike1_colour).size(), 1u);
    EXPECT_TRUE(rings(*pic, Plgr->nav_bike2_colour).empty());
}

TEST_F(NavigatorTest, BikeColoursBelongToThePlayers) {
    motor other;
    other.chassis.pos = vekt2(4, 0);
    struct colour_case {
        int swap;
        int view;
        bool own_first;
    };
    for (const colour_case c : {colour_case{0, 1, true}, colour_case{0, 0, false},
                                colour_case{1, 1, false}, colour_case{1, 0, true}}) {
        View_options.swap_bikes = c.swap;
        auto pic = draw(480, 0.0, c.view, &other);
        const std::vector<point> first = rings(*pic, Plgr->nav_bike1_colour);
        const std::vector<point> second = rings(*pic, Plgr->nav_bike2_colour);
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        // The own bike is the left one.
        EXPECT_EQ(first[0].x < second[0].x, c.own_first) << c.swap << " " << c.view;
    }
}

TEST(Kigyuru, EightPixelsAroundAKeptCentre) {
    pic8 pic(10, 8);
    pic.fill(1);
    kigyuru(&pic, 1, 1, 9);
    int coloured = 0;
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 10; x++) {
            coloured += pic.gpixel(x, y) == 9;
        }
    }
    EXPECT_EQ(coloured, 8);
    EXPECT_EQ(pic.gpixel(1, 1), 1);
    EXPECT_EQ(pic.gpixel(0, 0), 9);
    EXPECT_EQ(pic.gpixel(2, 2), 9);
    for (const point p : {point{0, 3}, point{9, 3}, point{3, 0}, point{3, 7}, point{-4, 3}}) {
        EXPECT_FATAL(kigyuru(&pic, p.x, p.y, 9), "kigyuru-ben x, vagy y lelog!");
    }
}

}  // namespace
