/*
 * Feeds moves and presses into the mouse state and reads them back through get_mouse_position and
 * the click queries. Each test first calls mouse_init(640, 480), which sets the picture that
 * positions are clamped to. The tests that warp the pointer, run a script or present a frame also
 * install a headless backend.
 */
#include "platform/mouse.h"

#include <gtest/gtest.h>

#include "headless_fixture.h"

TEST(Mouse, PositionIsClampedToThePicture) {
    struct {
        int x, y, want_x, want_y;
    } cases[] = {
        {320, 240, 320, 240}, {-50, 10, 0, 10}, {5000, 479, 639, 479},
        {639, 480, 639, 479}, {10, -1, 10, 0},  {-1, -1, 0, 0},
    };
    mouse_init(640, 480);
    for (const auto& c : cases) {
        mouse_moved_to(c.x, c.y);
        // Outside the picture, so a call that wrote nothing would fail the checks.
        int x = -7, y = -7;
        get_mouse_position(&x, &y);
        EXPECT_EQ(x, c.want_x) << c.x << "," << c.y;
        EXPECT_EQ(y, c.want_y) << c.x << "," << c.y;
    }
}

TEST(Mouse, PressesCountUntilTheButtonIsQueried) {
    mouse_init(640, 480);
    EXPECT_EQ(take_left_click(), 0);
    mouse_pressed(MOUSE_LEFT);
    mouse_pressed(MOUSE_LEFT);
    EXPECT_EQ(take_right_click(), 0) << "buttons are counted apart";
    // Two presses give 1, not 2, and this one query clears both.
    EXPECT_EQ(take_left_click(), 1);
    EXPECT_EQ(take_left_click(), 0) << "the query took the presses";
    mouse_pressed(MOUSE_RIGHT);
    EXPECT_EQ(take_right_click(), 1);
    EXPECT_EQ(take_right_click(), 0);
}

TEST(Mouse, SetPositionMovesTheCursorAndWarpsThePointer) {
    installed_headless h;
    mouse_init(640, 480);
    set_mouse_position(355, 265);
    EXPECT_EQ(h->warped_x(), 355);
    EXPECT_EQ(h->warped_y(), 265);
    int x = 0, y = 0;
    get_mouse_position(&x, &y);
    EXPECT_EQ(x, 355);
    EXPECT_EQ(y, 265);
    set_mouse_position(700, -20);
    EXPECT_EQ(h->warped_x(), 639) << "the system pointer cannot leave the picture";
    EXPECT_EQ(h->warped_y(), 0);
}

TEST(Mouse, ScriptedMovesAndClicksArrive) {
    installed_headless h("at 0.1 mouse 100 200\nat 0.2 click right\n");
    mouse_init(640, 480);
    // Waiting moves the script's clock on; the move at 0.1 has arrived by the time the click at
    // 0.2 ends the loop.
    while (!take_right_click()) {
        h->wait_for_input();
    }
    int x = 0, y = 0;
    get_mouse_position(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    EXPECT_EQ(take_left_click(), 0);
}

TEST(Mouse, AClickIsTakenWhereTheButtonWentDownUntilTheNextFrame) {
    installed_headless h;
    mouse_init(640, 480);
    mouse_moved_to(100, 120);
    mouse_pressed(MOUSE_LEFT);
    mouse_moved_to(400, 300);   // a fast move within the same frame
    mouse_pressed(MOUSE_LEFT);  // a second press further on counts, but the first place stays
    // From here the position reads 100,120, the place of the first press, although the pointer is
    // already at 400,300; present_screen ends that.
    EXPECT_EQ(take_left_click(), 1);
    int x = 0, y = 0;
    get_mouse_position(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 120);
    present_screen();
    get_mouse_position(&x, &y);
    EXPECT_EQ(x, 400) << "the next frame follows the pointer again";
    EXPECT_EQ(y, 300);

    mouse_moved_to(50, 60);
    mouse_pressed(MOUSE_RIGHT);
    mouse_moved_to(700, 10);
    EXPECT_EQ(take_right_click(), 1);
    get_mouse_position(&x, &y);
    EXPECT_EQ(x, 50) << "the right button too";
    EXPECT_EQ(y, 60);
    // No frame is presented in this half, so only this call can release the position held at
    // 50,60.
    set_mouse_position(200, 200);
    get_mouse_position(&x, &y);
    EXPECT_EQ(x, 200) << "placing the pointer ends it at once";
}
