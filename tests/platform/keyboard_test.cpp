#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "headless_fixture.h"

namespace {

int take_all(int* out, int max) {
    int n = 0;
    while (mk_kbhit() && n < max) {
        out[n++] = mk_getkey();
    }
    return n;
}

}  // namespace

TEST(Keyboard, ShiftMakesUpperCaseInTheQueueButHeldStateStaysLowerCase) {
    mk_init();
    keyboard_press(KEY_SHIFT);
    keyboard_press('a');
    keyboard_press('1');
    EXPECT_EQ(mk_keydown('a'), 1);
    EXPECT_EQ(mk_keydown(KEY_SHIFT), 1);
    EXPECT_EQ(mk_keydown('A'), 0);
    keyboard_release(KEY_SHIFT);
    keyboard_press('b');
    int keys[8];
    ASSERT_EQ(take_all(keys, 8), 3) << "Shift itself is never queued";
    EXPECT_EQ(keys[0], 'A');
    EXPECT_EQ(keys[1], '1');
    EXPECT_EQ(keys[2], 'b');
}

TEST(Keyboard, TheThirtyFirstUnreadKeyIsLost) {
    mk_init();
    for (int i = 0; i < 31; ++i) {
        keyboard_press('a' + i % 26);
    }
    int keys[40];
    ASSERT_EQ(take_all(keys, 40), 30);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(keys[i], 'a' + i % 26) << i;
    }
    keyboard_press(KEY_ESC);
    EXPECT_EQ(mk_getkey(), KEY_ESC) << "room again once read";
}

TEST(Keyboard, HeldStateFollowsPressAndRelease) {
    mk_init();
    keyboard_press(KEY_UP);
    keyboard_press(KEY_UP);  // auto-repeat
    EXPECT_EQ(mk_keydown(KEY_UP), 1);
    EXPECT_EQ(mk_keydown(KEY_UP), 1) << "a query consumes nothing";
    keyboard_release(KEY_UP);
    EXPECT_EQ(mk_keydown(KEY_UP), 0);
    int keys[4];
    EXPECT_EQ(take_all(keys, 4), 2) << "repeats are typed keys too";
}

TEST(Keyboard, CodesOutsideTheTableHaveNoHeldState) {
    mk_init();
    keyboard_press(126);
    keyboard_press(200);
    EXPECT_EQ(mk_keydown(0), 0);
    EXPECT_EQ(mk_keydown(126), 0);
    EXPECT_EQ(mk_keydown(200), 0);
    EXPECT_EQ(mk_keydown(-3), 0);
    EXPECT_EQ(mk_getkey(), 126) << "but they are typed";
    EXPECT_EQ(mk_getkey(), 200);
}

TEST(Keyboard, ClearDropsTheQueueAndKeepsHeldKeys) {
    mk_init();
    keyboard_press('x');
    keyboard_press('y');
    mk_clear();
    EXPECT_EQ(mk_kbhit(), 0);
    EXPECT_EQ(mk_keydown('x'), 1);
    keyboard_release_all();
    EXPECT_EQ(mk_keydown('x'), 0);
    EXPECT_EQ(mk_keydown('y'), 0);
}

TEST(Keyboard, TypedCharacterIsQueuedForTheKeyThatProducedIt) {
    mk_init();
    keyboard_press_typed('9', '(');
    EXPECT_EQ(mk_keydown('9'), 1);
    EXPECT_EQ(mk_getkey(), KEY_DOWN) << "'(' and the Down arrow are one key code";
}

TEST(Keyboard, GetkeyWaitsForTheScriptedKeyInVirtualTime) {
    installed_headless h("at 2.5 press x\n");
    mk_init();
    EXPECT_EQ(mk_kbhit(), 0);
    EXPECT_EQ(mk_getkey(), 'x');
    EXPECT_GE(h->seconds(), 2.5);
    EXPECT_LT(h->seconds(), 2.5 + 2 * HEADLESS_FRAME_SECONDS);
}
