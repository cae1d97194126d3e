// The objects of a view: where they are drawn, which frame, the bobbing, the
// "Animated Objects:" option, and which objects are left out.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "image/picture.h"
#include "render/play_view.h"
#include "sim/object_rules.h"
#include "support/fatal_test.h"
#include "view_fixture.h"

namespace {

constexpr unsigned char GROUND_MARK = 7;

// The strips of the fixture set show colour 100 + frame; frame 0's pixel
// (0, 0) is transparent.
class ViewObjectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        food = level.add(vec2(2, -2), OBJECT_FOOD);
        killer = level.add(vec2(-5, -2), OBJECT_KILLER);
        level.build();
        exit = level.shown().objects[0];
        ASSERT_EQ(exit->type, OBJECT_EXIT);
        food->anim_phase = 0.0;
        exit->anim_phase = 0.0;
    }

    // A 640 x 480 view whose lower-left pixel shows level position (-8, -5)
    // (simulation coordinates), drawn at time t.
    std::unique_ptr<picture> draw(double t) {
        auto pic = view_test::blank(640, 480, GROUND_MARK);
        draw_view_objects(options, level.images(), pic.get(), t, camera,
                          !mode.single && mode.flag_tag);
        return pic;
    }

    // Where an object's frame corner lands in that view.
    void corner(const level_object* object, int* x, int* y) const {
        const pixel_pos c = pixel_position(*level.images().back, camera);
        *x = object->image_x - c.x;
        *y = object->image_y - c.y;
    }

    view_test::scene level;
    view_options options;
    play_mode mode;  // one player
    vec2 camera{-8, -5};
    level_object* food = nullptr;
    level_object* killer = nullptr;
    level_object* exit = nullptr;
};

TEST_F(ViewObjectsTest, FramesFollowTheTimeAndFoodBobs) {
    // t = 0.1: frame trunc(0.1 / 0.014) mod 1 of the one-frame strips, the
    // killer's two frames give frame 7 mod 2 = 1; the bob is
    // trunc(sin(1.55) * 5) = 4 pixels up.
    auto pic = draw(0.1);
    int x, y;
    corner(food, &x, &y);
    EXPECT_EQ(pic->get_pixel(x + 20, y + 4 + 20), 100);
    EXPECT_EQ(pic->get_pixel(x + 20, y + 4 - 1), GROUND_MARK);
    EXPECT_EQ(pic->get_pixel(x + 20, y + 4), 100);
    corner(killer, &x, &y);
    EXPECT_EQ(pic->get_pixel(x + 20, y), 101);  // no bob
    EXPECT_EQ(pic->get_pixel(x + 20, y - 1), GROUND_MARK);
    corner(exit, &x, &y);
    EXPECT_EQ(pic->get_pixel(x + 20, y + 4), 100);

    // Not animated: frame 0, no bob.
    options.animated_objects = 0;
    pic = draw(0.1);
    corner(killer, &x, &y);
    EXPECT_EQ(pic->get_pixel(x + 20, y), 100);
    corner(food, &x, &y);
    EXPECT_EQ(pic->get_pixel(x + 20, y), 100);
    EXPECT_EQ(pic->get_pixel(x + 20, y + 39), 100);
    EXPECT_EQ(pic->get_pixel(x + 20, y + 40), GROUND_MARK);
}

TEST_F(ViewObjectsTest, BobbingGoesDownToo) {
    // sin(15.5 * 0.3) = sin(4.65) < 0: trunc(-4.98...) = -4.
    auto pic = draw(0.3);
    int x, y;
    corner(food, &x, &y);
    const int bob = static_cast<int>(std::trunc(std::sin(15.5 * 0.3) * 5));
    ASSERT_EQ(bob, -4);
    EXPECT_EQ(pic->get_pixel(x + 20, y - 4), 100);
    EXPECT_EQ(pic->get_pixel(x + 20, y - 5), GROUND_MARK);
}

TEST_F(ViewObjectsTest, EatenFoodTheStartAndTheFlagTagExitAreLeftOut) {
    food->active = 0;
    auto pic = draw(0.0);
    int x, y;
    corner(food, &x, &y);
    EXPECT_EQ(pic->get_pixel(x + 20, y + 20), GROUND_MARK);
    corner(level.shown().objects[1], &x, &y);  // the start
    ASSERT_EQ(level.shown().objects[1]->type, OBJECT_START);
    EXPECT_EQ(pic->get_pixel(x + 20, y + 20), GROUND_MARK);
    corner(exit, &x, &y);
    EXPECT_EQ(pic->get_pixel(x + 20, y + 20), 100);

    // Two players: the exit stays without Flag Tag and goes with it.
    mode.single = 0;
    pic = draw(0.0);
    EXPECT_EQ(pic->get_pixel(x + 20, y + 20), 100);
    mode.flag_tag = 1;
    pic = draw(0.0);
    EXPECT_EQ(pic->get_pixel(x + 20, y + 20), GROUND_MARK);
    corner(killer, &x, &y);
    EXPECT_EQ(pic->get_pixel(x + 20, y + 20), 100);
}

TEST_F(ViewObjectsTest, AnObjectOfAnotherTypeIsAnInternalError) {
    food->type = 7;
    EXPECT_FATAL(draw(0.0), "HIBA6751353");
    options.animated_objects = 0;
    EXPECT_FATAL(draw(0.0), "6754783");
}

}  // namespace
