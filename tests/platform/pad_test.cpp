#include "platform/pad.h"

#include <gtest/gtest.h>

#include <set>

#include "headless_fixture.h"
#include "platform/keyboard.h"

namespace {

class Pads : public ::testing::Test {
  protected:
    void SetUp() override {
        keyboard_init();
        pads_reset();
        set_pad_stand_ins(nullptr, 0);
        // The tests press buttons without connecting a pad first, so both are plugged in here,
        // after the reset.
        pad_connected(0);
        pad_connected(1);
    }
    void TearDown() override {
        pads_reset();
        set_pad_stand_ins(nullptr, 0);
    }

    // Reads a button the way a keyboard key is read, through its key code; the result is 1 or 0.
    static int held(int pad, pad_button b) { return key_held(pad_key_code(pad, b)); }
};

// Takes one typed key, or gives 0 when none is waiting. The check comes first because wait_key on
// an empty queue would go on waiting.
int take_typed() {
    return key_waiting() ? wait_key() : 0;
}

}  // namespace

TEST_F(Pads, EveryButtonOfBothPadsHasACodeNoKeyboardKeyUses) {
    std::set<int> codes;
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        for (int b = 0; b < static_cast<int>(pad_button::count); ++b) {
            const int code = pad_key_code(pad, static_cast<pad_button>(b));
            // insert reports false for a code already in the set, so two buttons that share a
            // code, on one pad or across both, fail here.
            EXPECT_TRUE(codes.insert(code).second) << code << " twice";
            EXPECT_TRUE(is_pad_key_code(code));
            EXPECT_TRUE(has_held_state(code));
            // Keys: 1..255, the extended keys above them.
            EXPECT_GE(code, KEY_EXTENDED_FIRST + KEY_EXTENDED_COUNT);
        }
    }
    for (int code : {0, 1, 28, 126, 255, KEY_EXTENDED_FIRST + 40}) {
        EXPECT_FALSE(is_pad_key_code(code)) << code;
    }
}

// Pads count from 0 in the code and from 1 in the names: right_trigger of pad 1 reads "Pad 2 RT".
TEST_F(Pads, ButtonsAreNamedByPadAndButton) {
    const struct {
        int pad;
        pad_button button;
        const char* name;
    } cases[] = {
        {0, pad_button::a, "Pad 1 A"},
        {1, pad_button::right_trigger, "Pad 2 RT"},
        {0, pad_button::left_shoulder, "Pad 1 LB"},
        {1, pad_button::dpad_left, "Pad 2 Left"},
        {0, pad_button::left_stick_down, "Pad 1 LS Down"},
        {1, pad_button::start, "Pad 2 Start"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pad_key_name(pad_key_code(c.pad, c.button)), c.name);
    }
    EXPECT_EQ(pad_key_name('a'), "");
}

TEST_F(Pads, ButtonsAreHeldAndTheMenuButtonsTypeTheirKeys) {
    const struct {
        pad_button button;
        // 0 means the button is held but types nothing, which matches what take_typed gives for an
        // empty queue.
        int typed;
    } cases[] = {
        {pad_button::a, KEY_ENTER},
        {pad_button::start, KEY_ENTER},
        {pad_button::b, KEY_ESC},
        {pad_button::back, KEY_ESC},
        {pad_button::dpad_up, KEY_UP},
        {pad_button::dpad_down, KEY_DOWN},
        {pad_button::dpad_left, KEY_LEFT},
        {pad_button::dpad_right, KEY_RIGHT},
        {pad_button::x, 0},
        {pad_button::right_shoulder, 0},
    };
    for (const auto& c : cases) {
        pad_button_changed(1, c.button, true);
        EXPECT_EQ(held(1, c.button), 1) << pad_key_name(pad_key_code(1, c.button));
        EXPECT_EQ(held(0, c.button), 0) << "only pad 2's";
        EXPECT_EQ(take_typed(), c.typed) << pad_key_name(pad_key_code(1, c.button));
        pad_button_changed(1, c.button, true);  // the same state again types nothing
        EXPECT_EQ(take_typed(), 0);
        pad_button_changed(1, c.button, false);
        EXPECT_EQ(held(1, c.button), 0);
    }
    // A key typed by a release would wait in the queue and upset the next case; this check catches
    // one left by the last case.
    if (const int typed = take_typed()) {
        ADD_FAILURE() << "a release typed " << typed;
    }
    EXPECT_EQ(key_held(KEY_ENTER), 0) << "the pad types Enter but holds no key";
}

TEST_F(Pads, SticksGoDownPastTheThresholdAndUpOnlyInsideTheDeadZone) {
    // Left stick x moved through a sequence: which of its left and right
    // buttons are held after each value.
    const struct {
        double value;
        bool left, right;
    } steps[] = {
        {0.0, false, false}, {0.2, false, false},  {0.45, false, false}, {0.5, false, true},
        {0.4, false, true},  {0.31, false, true},  {0.29, false, false}, {0.45, false, false},
        {-0.7, true, false}, {-0.35, true, false}, {0.9, false, true},   {0.0, false, false},
    };
    // The steps share one stick state, so their order matters. From rest 0.45 is too little and
    // 0.5 presses; after that 0.4 and 0.31 still hold the button, and 0.29 lets go. The move from
    // -0.35 to 0.9 must release left and press right in one call.
    for (const auto& s : steps) {
        pad_axis_moved(0, pad_axis::left_x, s.value);
        EXPECT_EQ(held(0, pad_button::left_stick_left), s.left ? 1 : 0) << s.value;
        EXPECT_EQ(held(0, pad_button::left_stick_right), s.right ? 1 : 0) << s.value;
    }
    // The sideways moves above can type arrow keys too, so the queue is emptied before the upward
    // push is checked.
    clear_waiting_keys();
    pad_axis_moved(0, pad_axis::left_y, -1.0);
    EXPECT_EQ(take_typed(), KEY_UP) << "the left stick is the arrows in the menus";
    // Still past the threshold, so the button was never let go and there is no new press to type.
    pad_axis_moved(0, pad_axis::left_y, -0.8);
    EXPECT_EQ(take_typed(), 0) << "once per push";
    pad_axis_moved(0, pad_axis::left_y, 0.0);
    pad_axis_moved(0, pad_axis::right_trigger, 0.6);
    EXPECT_EQ(held(0, pad_button::right_trigger), 1);
    // Triggers also hold between two limits: 0.35 keeps what 0.6 pressed, and 0.1 releases it.
    pad_axis_moved(0, pad_axis::right_trigger, 0.35);
    EXPECT_EQ(held(0, pad_button::right_trigger), 1);
    pad_axis_moved(0, pad_axis::right_trigger, 0.1);
    EXPECT_EQ(held(0, pad_button::right_trigger), 0);
}

TEST_F(Pads, UnpluggingLetsGoOfEveryButton) {
    pad_button_changed(0, pad_button::a, true);
    pad_axis_moved(0, pad_axis::left_x, -1.0);
    EXPECT_EQ(held(0, pad_button::a), 1);
    // No release events come before this, so unplugging itself must let go of both the button and
    // the direction made from the axis.
    pad_disconnected(0);
    EXPECT_FALSE(pad_is_connected(0));
    EXPECT_TRUE(pad_is_connected(1));
    EXPECT_EQ(held(0, pad_button::a), 0);
    EXPECT_EQ(held(0, pad_button::left_stick_left), 0);
    pad_connected(0);
    // A repeated state counts as no change, so this press registers only if unplugging also forgot
    // that A was down.
    pad_button_changed(0, pad_button::a, true);
    EXPECT_EQ(held(0, pad_button::a), 1) << "plugged in again, it works again";
}

TEST_F(Pads, AfterTheFocusIsLostTheNextPressOfAButtonCounts) {
    // The press and release went by while another window had the focus.
    pad_button_changed(0, pad_button::a, true);
    keyboard_release_all();
    // The pad keeps its own record of which buttons are down, apart from the keyboard's held keys.
    // Left at down, it would take the next press of A for a repeat and ignore it.
    pads_release_buttons();
    EXPECT_EQ(held(0, pad_button::a), 0);
    pad_button_changed(0, pad_button::a, true);
    EXPECT_EQ(held(0, pad_button::a), 1) << "the pad does not still think it is down";
    EXPECT_TRUE(pad_is_connected(0)) << "the pad stays plugged in";
}

TEST_F(Pads, StandInsWorkTheirKeysControlsAndTakeTheirTaps) {
    const pad_stand_in list[] = {
        {0, pad_button::right_trigger, KEY_UP},
        {0, pad_button::a, KEY_UP},
        {1, pad_button::b, 'z'},
    };
    set_pad_stand_ins(list, 3);
    EXPECT_EQ(control_held(KEY_UP), 0);
    keyboard_press(KEY_UP);
    EXPECT_EQ(control_held(KEY_UP), 1) << "the key itself";
    keyboard_release(KEY_UP);
    pad_button_changed(0, pad_button::a, true);
    EXPECT_EQ(control_held(KEY_UP), 1);
    EXPECT_EQ(control_held('z'), 0);
    EXPECT_EQ(key_held(KEY_UP), 0) << "the key's own state is not touched";
    // control_held has already seen this press, so the release leaves no tap behind.
    pad_button_changed(0, pad_button::a, false);
    EXPECT_EQ(control_held(KEY_UP), 0);
    pad_button_changed(1, pad_button::b, true);
    pad_button_changed(1, pad_button::b, false);
    // The button is up again by now, but nobody asked while it was down, so the press is kept and
    // reported once; the next query gives 0.
    EXPECT_EQ(control_held('z'), 1) << "a tap of the pad button";
    EXPECT_EQ(control_held('z'), 0);
    EXPECT_EQ(control_held(0), 0) << "no key";
}

TEST_F(Pads, ScriptNamesAreSDLsGameControllerNames) {
    const struct {
        const char* name;
        pad_button button;
    } buttons[] = {
        {"a", pad_button::a},
        {"back", pad_button::back},
        {"leftshoulder", pad_button::left_shoulder},
        {"rightshoulder", pad_button::right_shoulder},
        {"dpup", pad_button::dpad_up},
        {"dpright", pad_button::dpad_right},
        {"start", pad_button::start},
        {"y", pad_button::y},
    };
    for (const auto& c : buttons) {
        // count is no real button, so a lookup that succeeds without setting b fails the
        // comparison.
        pad_button b = pad_button::count;
        EXPECT_TRUE(pad_button_named(c.name, b)) << c.name;
        EXPECT_EQ(b, c.button) << c.name;
    }
    pad_button b;
    EXPECT_FALSE(pad_button_named("", b));
    EXPECT_FALSE(pad_button_named("trigger", b));
    pad_axis a = pad_axis::count;
    EXPECT_TRUE(pad_axis_named("righttrigger", a));
    EXPECT_EQ(a, pad_axis::right_trigger);
    EXPECT_TRUE(pad_axis_named("lefty", a));
    EXPECT_EQ(a, pad_axis::left_y);
    // Buttons and axes have separate names: "a" is a button but not an axis.
    EXPECT_FALSE(pad_axis_named("a", a));
}
