/*
 * Checks the two traces a key press can leave: an entry in the queue of typed keys, read with
 * key_waiting and wait_key, and a held state, read with key_held. The two are independent, so
 * clearing or reading one need not change the other. They are kept between calls, so every test
 * starts with keyboard_init. Most tests feed events directly; two run on a headless backend, whose
 * virtual time delivers a scripted key or lets a short tap grow old.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "headless_fixture.h"

namespace {

// Asks key_waiting before each wait_key, so it never waits for a key that is not there. Keys
// beyond max stay in the queue.
int take_all(int* out, int max) {
    int n = 0;
    while (key_waiting() && n < max) {
        out[n++] = wait_key();
    }
    return n;
}

}  // namespace

TEST(Keyboard, ShiftMakesUpperCaseInTheQueueButHeldStateStaysLowerCase) {
    keyboard_init();
    keyboard_press(KEY_SHIFT);
    // Under Shift the letter is queued as 'A' while the digit stays '1'. The held state belongs to
    // the key, so it is found under 'a' only.
    keyboard_press('a');
    keyboard_press('1');
    EXPECT_EQ(key_held('a'), 1);
    EXPECT_EQ(key_held(KEY_SHIFT), 1);
    EXPECT_EQ(key_held('A'), 0);
    keyboard_release(KEY_SHIFT);
    keyboard_press('b');
    int keys[8];
    ASSERT_EQ(take_all(keys, 8), 3) << "Shift itself is never queued";
    EXPECT_EQ(keys[0], 'A');
    EXPECT_EQ(keys[1], '1');
    EXPECT_EQ(keys[2], 'b');
}

TEST(Keyboard, TheThirtyFirstUnreadKeyIsLost) {
    keyboard_init();
    for (int i = 0; i < 31; ++i) {
        // The letters start again after 'z'. The press that gets lost is the newest, an 'e' (30 %
        // 26 = 4), and the thirty older ones keep their order.
        keyboard_press('a' + i % 26);
    }
    int keys[40];
    ASSERT_EQ(take_all(keys, 40), 30);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(keys[i], 'a' + i % 26) << i;
    }
    keyboard_press(KEY_ESC);
    EXPECT_EQ(wait_key(), KEY_ESC) << "room again once read";
}

TEST(Keyboard, HeldStateFollowsPressAndRelease) {
    keyboard_init();
    keyboard_press(KEY_UP);
    keyboard_press(KEY_UP);  // auto-repeat
    EXPECT_EQ(key_held(KEY_UP), 1);
    EXPECT_EQ(key_held(KEY_UP), 1) << "a query consumes nothing";
    keyboard_release(KEY_UP);
    EXPECT_EQ(key_held(KEY_UP), 0);
    int keys[4];
    EXPECT_EQ(take_all(keys, 4), 2) << "repeats are typed keys too";
}

TEST(Keyboard, AKeyHeldWhenTheQueueIsClearedTypesAgainOnlyAfterItsRelease) {
    keyboard_init();
    keyboard_press(KEY_UP);   // the throttle of a run
    keyboard_press(KEY_ESC);  // a key that was let go before the clear
    keyboard_release(KEY_ESC);
    // Keys down at this moment are marked: Up is still held, Esc is not. Repeats of Up are then
    // kept out of the queue until it is released, while Esc is queued at once.
    clear_waiting_keys();    // a menu opens
    keyboard_press(KEY_UP);  // the window system repeats the throttle
    keyboard_press(KEY_UP);
    keyboard_press(KEY_ESC);  // a fresh press
    EXPECT_EQ(key_held(KEY_UP), 1) << "still held for whoever looks";
    int keys[8];
    ASSERT_EQ(take_all(keys, 8), 1);
    EXPECT_EQ(keys[0], KEY_ESC);
    keyboard_release(KEY_UP);
    keyboard_press(KEY_UP);  // pressed anew
    keyboard_press(KEY_UP);  // and its own repeat
    EXPECT_EQ(take_all(keys, 8), 2);
    EXPECT_EQ(keys[0], KEY_UP);
    // Losing the focus lets every key go, the held-through-clear ones too.
    clear_waiting_keys();
    // Without this the next press of Up would count as a repeat of a key held through the clear,
    // and nothing would be queued.
    keyboard_release_all();
    keyboard_press(KEY_UP);
    EXPECT_EQ(take_all(keys, 8), 1);
}

TEST(Keyboard, CodesOutsideTheTableHaveNoHeldState) {
    keyboard_init();
    // These codes go into the queue like others, but key_held answers 0 for them, as it does for a
    // negative code.
    keyboard_press(126);
    keyboard_press(200);
    EXPECT_EQ(key_held(0), 0);
    EXPECT_EQ(key_held(126), 0);
    EXPECT_EQ(key_held(200), 0);
    EXPECT_EQ(key_held(-3), 0);
    EXPECT_EQ(wait_key(), 126) << "but they are typed";
    EXPECT_EQ(wait_key(), 200);
}

TEST(Keyboard, ClearDropsTheQueueAndKeepsHeldKeys) {
    keyboard_init();
    keyboard_press('x');
    keyboard_press('y');
    clear_waiting_keys();
    EXPECT_EQ(key_waiting(), 0);
    EXPECT_EQ(key_held('x'), 1);
    keyboard_release_all();
    EXPECT_EQ(key_held('x'), 0);
    EXPECT_EQ(key_held('y'), 0);
}

TEST(Keyboard, TypedCharacterIsQueuedForTheKeyThatProducedIt) {
    keyboard_init();
    // The first argument sets the held state and the second is what gets queued. '(' is code 40.
    keyboard_press_typed('9', '(');
    EXPECT_EQ(key_held('9'), 1);
    EXPECT_EQ(wait_key(), KEY_DOWN) << "'(' and the Down arrow are one key code";
}

TEST(Keyboard, WaitKeyWaitsForTheScriptedKeyInVirtualTime) {
    installed_headless h("at 2.5 press x\n");
    keyboard_init();
    EXPECT_EQ(key_waiting(), 0);
    EXPECT_EQ(wait_key(), 'x');
    // wait_key moves virtual time on itself until the script's key arrives, and must return within
    // two frames of it.
    EXPECT_GE(h->seconds(), 2.5);
    EXPECT_LT(h->seconds(), 2.5 + 2 * HEADLESS_FRAME_SECONDS);
}

// Taps: a key down and up again with no query of the held state in
// between. Each case feeds events and queries in order and checks what the
// queries of the tapped key answer.
namespace {

enum class step { press, release, query_other, query_key_expect_1, query_key_expect_0 };

struct tap_case {
    const char* what;
    std::vector<step> steps;
};

}  // namespace

TEST(Keyboard, ATapAnswersHeldToTheNextQueryOnceAndHeldKeysAreUnchanged) {
    // A release leaves one extra held answer only if no query of any key came between press and
    // release. That answer waits for a query of the same key and is used up by it, so press,
    // release, query, query gives 1 and then 0. A second tap before the query adds nothing.
    const tap_case cases[] = {
        {"down and up between two queries: held once",
         {step::press, step::release, step::query_key_expect_1, step::query_key_expect_0}},
        {"a tap seen by another key's query first is still the key's next answer",
         {step::press, step::release, step::query_other, step::query_key_expect_1,
          step::query_key_expect_0}},
        {"held across a query: released means released, as before",
         {step::press, step::query_key_expect_1, step::release, step::query_key_expect_0}},
        {"held across another key's query: no tap",
         {step::press, step::query_other, step::release, step::query_key_expect_0}},
        {"an auto-repeat while held does not make the release a tap",
         {step::press, step::query_key_expect_1, step::press, step::release,
          step::query_key_expect_0}},
        {"two taps between queries are one",
         {step::press, step::release, step::press, step::release, step::query_key_expect_1,
          step::query_key_expect_0}},
        {"a release without a press is no tap", {step::release, step::query_key_expect_0}},
    };
    for (const tap_case& c : cases) {
        // Starts afresh so that a tap left by one case cannot answer in the next.
        keyboard_init();
        for (step s : c.steps) {
            switch (s) {
                case step::press:
                    keyboard_press(' ');
                    break;
                case step::release:
                    keyboard_release(' ');
                    break;
                case step::query_other:
                    // The answer is ignored; what matters is that a query took place.
                    key_held(KEY_UP);
                    break;
                case step::query_key_expect_1:
                    EXPECT_EQ(key_held(' '), 1) << c.what;
                    break;
                case step::query_key_expect_0:
                    EXPECT_EQ(key_held(' '), 0) << c.what;
                    break;
            }
        }
    }
}

TEST(Keyboard, ATapIsForTheNextFrameOnlyAndClearingDropsIt) {
    installed_headless h;
    keyboard_init();
    keyboard_press('x');
    keyboard_release('x');
    h->wait_for_input();  // one frame: the next frame's query still takes it
    EXPECT_EQ(key_held('x'), 1);

    keyboard_press('x');
    keyboard_release('x');
    // A tap lasts one frame, as shown above, and is gone after three. What happens after two is
    // not pinned down here.
    for (int i = 0; i < 3; ++i) {
        h->wait_for_input();
    }
    EXPECT_EQ(key_held('x'), 0) << "three frames later the tap is old";

    keyboard_press('x');
    keyboard_release('x');
    clear_waiting_keys();
    EXPECT_EQ(key_held('x'), 0) << "a screen that drops the waiting keys drops taps";

    keyboard_press('x');
    keyboard_release('x');
    keyboard_release_all();
    EXPECT_EQ(key_held('x'), 0);
}

TEST(Keyboard, ExtendedKeysAndPadButtonsHaveHeldStatesOfTheirOwn) {
    keyboard_init();
    const int extended = KEY_EXTENDED_FIRST + 40;
    // Button 3 of the second pad: each pad has a block of PAD_CODE_STRIDE codes, so taking one
    // stride away gives the same button on the first pad.
    const int pad = PAD_CODE_FIRST + PAD_CODE_STRIDE + 3;
    keyboard_press(extended);
    // keyboard_hold sets only the held state and keyboard_type only fills the queue, whereas
    // keyboard_press does both.
    keyboard_hold(pad);
    EXPECT_EQ(key_held(extended), 1);
    EXPECT_EQ(key_held(pad), 1);
    EXPECT_EQ(key_held(40), 0) << "the scan code's plain code is another key";
    EXPECT_EQ(key_held(pad - PAD_CODE_STRIDE), 0) << "the same button of the other pad";
    EXPECT_TRUE(has_held_state(extended));
    // The two codes just outside the ranges: one before the first extended key, and one after the
    // last button of the last pad.
    EXPECT_FALSE(has_held_state(KEY_EXTENDED_FIRST - 1));
    EXPECT_FALSE(has_held_state(PAD_CODE_FIRST + PAD_CODE_PADS * PAD_CODE_STRIDE));
    EXPECT_EQ(wait_key(), extended) << "an extended key is typed";
    EXPECT_EQ(key_waiting(), 0) << "holding a pad button types nothing by itself";
    keyboard_type(KEY_ENTER);
    EXPECT_EQ(wait_key(), KEY_ENTER);
    EXPECT_EQ(key_held(KEY_ENTER), 0) << "typing alone holds nothing";
}
