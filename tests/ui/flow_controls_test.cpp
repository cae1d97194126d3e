// Key names, assigning a key (never Enter or Esc, Esc cancels, a key taken
// from another control leaves it without one), the option rows and the
// hidden screen's substitution.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_context.h"
#include "level/level.h"
#include "platform/keyboard.h"
#include "platform/pad.h"
#include "play/level_loading.h"
#include "state/state.h"
#include "support/fatal_test.h"
#include "ui/controls.h"
#include "ui/hidden_screen.h"
#include "ui/options.h"

namespace {

// Feeds key presses, row choices and names into the controls, options and hidden screen code and
// checks what comes back and what changes in the saved state. The fixture builds a new state and
// initialises the keyboard before each test that uses it, so those start from the default keys and
// options with nothing held. The pads lie outside the fixture, which is why the two tests pressing
// pad buttons reset them at both ends. Option rows are built from the state on each call, so a
// choice is checked by asking for them again.
class fresh_state : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_state = std::make_unique<state>();
        keyboard_init();
    }
    void TearDown() override { saved_state.reset(); }
    gui_context gui;
    std::unique_ptr<state> saved_state;
};

// Letters 97 to 122 are shown as themselves, so 96 and 123 sit just outside both ends and fall
// back to the number. Code 0 is how a control without a key is stored. Pads count from 0 in the
// code but from 1 in the name: pad 0 gives Pad 1.
TEST(KeyNames, AsShownInTheControlLists) {
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {118, "v"},
        {97, "a"},
        {122, "z"},
        {14, "Backspace"},
        {22, "Up"},
        {33, "PageUp"},
        {35, "Left"},
        {37, "Right"},
        {40, "Down"},
        {41, "PageDown"},
        {0, "???"},
        {71, "Key code: 71"},
        {32, "Key code: 32"},
        {96, "Key code: 96"},
        {123, "Key code: 123"},
        {3, "Key code: 3"},
        {296, "Key code: 296"},
        {pad_key_code(0, pad_button::a), "Pad 1 A"},
        {pad_key_code(1, pad_button::right_trigger), "Pad 2 RT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key_name(c.code), c.name) << c.code;
    }
}

using AssignKey = fresh_state;

// give_key writes through the pointer and sets the other control that held the code to 0, so one
// key does not work two controls. The pointer has to lead into the same state that is passed.
TEST_F(AssignKey, TakingUpFromPlayerALeavesItWithoutKey) {
    state& s = *saved_state;
    give_key(*saved_state, &s.keys_b[KEY_THROTTLE], KEY_UP);
    EXPECT_EQ(s.keys_b[KEY_THROTTLE], KEY_UP);
    EXPECT_EQ(s.keys_a[KEY_THROTTLE], 0);
    EXPECT_EQ(key_name(s.keys_a[KEY_THROTTLE]), "???");
    // Nothing else changed.
    EXPECT_EQ(s.keys_a[KEY_BRAKE], 40);
    EXPECT_EQ(s.key_screenshot, 105);
}

TEST_F(AssignKey, AProgramKeyCanBeTakenToo) {
    state& s = *saved_state;
    give_key(*saved_state, &s.keys_a[KEY_TOGGLE_TIME], 105);
    EXPECT_EQ(s.key_screenshot, 0);
    EXPECT_EQ(s.keys_a[KEY_TOGGLE_TIME], 105);
    // Giving a control its own key again changes nothing else.
    give_key(*saved_state, &s.keys_a[KEY_TOGGLE_TIME], 105);
    // Here the target itself already holds the code, so a search for old holders that did not
    // leave it out would end with 0 in it.
    EXPECT_EQ(s.keys_a[KEY_TOGGLE_TIME], 105);
}

TEST_F(AssignKey, HeldKeysInOrderNeverEnterOrEsc) {
    EXPECT_EQ(held_key_to_assign(), 0);
    keyboard_press(KEY_ENTER);
    EXPECT_EQ(held_key_to_assign(), 0) << "Enter is never taken";
    keyboard_press('x');
    keyboard_press(KEY_UP);
    // Enter, x and Up are all held by now. Up is 22 and x is 120, so Up wins although it was
    // pressed later.
    EXPECT_EQ(held_key_to_assign(), KEY_UP) << "the lowest held code first";
    keyboard_press(KEY_ESC);
    // -1 is kept apart from 0, which says that nothing usable is held yet; Esc gives it even with
    // x and Up still down.
    EXPECT_EQ(held_key_to_assign(), -1) << "Esc held cancels";
    keyboard_release(KEY_ESC);
    keyboard_release(KEY_UP);
    EXPECT_EQ(held_key_to_assign(), 'x');
}

struct Options : fresh_state {
    loaded_level loaded;
};

// Flag Tag is inserted at index 1 in multiplayer, which moves the rows below it down by one.
// choose_option counts in the list as it stands, so index 1 is Player A in single player and Flag
// Tag after the first choice.
TEST_F(Options, SinglePlayerRowsAndFlagTagInMultiplayer) {
    std::vector<option_row> rows = option_rows(*saved_state);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].label, "Play mode:");
    EXPECT_EQ(rows[0].value, "Single Player");
    EXPECT_EQ(rows[1].label, "Player A:");
    EXPECT_EQ(rows[8].label, "Swap Bikes:");
    EXPECT_EQ(rows[8].value, "No");
    EXPECT_EQ(rows[9].label, "Customize Controls ...");
    EXPECT_EQ(rows[9].value, "");
    for (const option_row& r : rows) {
        EXPECT_NE(r.label, "Flag Tag:");
    }
    choose_option(gui, *saved_state, loaded, 0);
    rows = option_rows(*saved_state);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0].value, "Multiplayer");
    EXPECT_EQ(rows[1].label, "Flag Tag:");
    EXPECT_EQ(rows[1].value, "Off");
    choose_option(gui, *saved_state, loaded, 1);
    EXPECT_EQ(option_rows(*saved_state)[1].value, "On");
    EXPECT_EQ(saved_state->flag_tag, 1);
}

TEST_F(Options, EachRowToggles) {
    const struct {
        int row;
        const char* label;
        const char* before;
        const char* after;
    } cases[] = {
        {3, "Sound:", "Enabled", "Disabled"},
        {4, "Sound Optimization:", "Best Quality", "Compatibility"},
        {5, "Animated Menus:", "Yes", "No"},
        {6, "Video Detail:", "High", "Low"},
        {7, "Animated Objects:", "Yes", "No"},
        {8, "Swap Bikes:", "No", "Yes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(option_rows(*saved_state)[c.row].label, c.label);
        EXPECT_EQ(option_rows(*saved_state)[c.row].value, c.before) << c.label;
        choose_option(gui, *saved_state, loaded, c.row);
        EXPECT_EQ(option_rows(*saved_state)[c.row].value, c.after) << c.label;
    }
    EXPECT_EQ(saved_state->sound_on, 0);
    EXPECT_EQ(saved_state->sound_compatibility, 1);
    // The menu has its own copy of this setting in gui, and it has to follow the saved one.
    EXPECT_EQ(saved_state->animated_menus, 0);
    EXPECT_FALSE(gui.menu_state.animated);
    EXPECT_EQ(saved_state->video_detail_high, 0);
    EXPECT_EQ(saved_state->animated_objects, 0);
    // The row shows the opposite of what is stored: Swap Bikes Yes means bikes_kept 0.
    EXPECT_EQ(saved_state->bikes_kept, 0);
}

TEST_F(Options, VideoDetailDiscardsTheLoadedLevel) {
    loaded.owned_level = std::make_unique<level>();
    choose_option(gui, *saved_state, loaded, 6);
    EXPECT_EQ(loaded.current(), nullptr);
    // The next load builds the images in the new detail.
    EXPECT_EQ(loaded.high_detail, 0);
    // The second choice runs with no level loaded, so discarding has to work on nothing too.
    choose_option(gui, *saved_state, loaded, 6);
    EXPECT_EQ(loaded.high_detail, 1);
}

TEST(HiddenScreen, OnlyTheAccessNameOpensIt) {
    const std::string name = hidden_access_name();
    ASSERT_EQ(name.size(), 8u);
    for (char c : name) {
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(c))) << name;
    }
    // The comparison covers the whole name and its case: one letter more, one less or a capital
    // first letter is refused.
    EXPECT_TRUE(opens_hidden_screen(name.c_str(), name.c_str()));
    EXPECT_FALSE(opens_hidden_screen((name + "x").c_str(), name.c_str()));
    EXPECT_FALSE(opens_hidden_screen(name.substr(1).c_str(), name.c_str()));
    std::string upper = name;
    upper[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[0])));
    EXPECT_FALSE(opens_hidden_screen(upper.c_str(), name.c_str()));
    EXPECT_TRUE(opens_hidden_screen("otherkey", "otherkey"));
    EXPECT_FALSE(opens_hidden_screen(name.c_str(), "otherkey"));
}

TEST(HiddenScreen, SubstitutionRoundTripsAndHidesTheText) {
    const std::string plain = "Keep the head up! ~09 {x}";
    for (int key : {1, 695, 1234}) {
        const std::string scrambled = hidden_scramble(plain, key);
        EXPECT_NE(scrambled, plain);
        EXPECT_EQ(scrambled.size(), plain.size());
        EXPECT_EQ(scrambled.find_first_of(' '), plain.find_first_of(' ')) << "spaces stay";
        EXPECT_EQ(hidden_unscramble(scrambled, key), plain) << key;
    }
    // 0x7f is one past ~, the last printable ASCII character. It cannot be turned back, and the
    // program ends with a fatal message instead of giving wrong text.
    EXPECT_FATAL(hidden_unscramble("abc\x7f", 695), "B508976!");
}

TEST(HiddenScreen, FourReadableLines) {
    for (int i = 0; i < HIDDEN_LINE_COUNT; ++i) {
        const std::string line = hidden_line(i);
        ASSERT_FALSE(line.empty());
        int letters = 0;
        for (char c : line) {
            letters += std::isalpha(static_cast<unsigned char>(c)) ? 1 : 0;
        }
        EXPECT_GT(letters * 2, static_cast<int>(line.size())) << line;
        // A 640 wide screen has 480 pixels right of x 160, which is 16 for each of 30 characters.
        EXPECT_LE(line.size(), 30u) << "fits the screen from x 160";
    }
    EXPECT_EQ(hidden_line(0), "You found the hidden door!");
}

TEST_F(AssignKey, PadButtonsAndExtendedKeysAreAssignedAfterTheKeyboardsCodes) {
    pads_reset();
    pad_connected(1);
    pad_button_changed(1, pad_button::y, true);
    EXPECT_EQ(held_key_to_assign(), pad_key_code(1, pad_button::y));
    keyboard_press(KEY_EXTENDED_FIRST + 40);
    // Each press adds to those still held, so the answer moves to the stronger group each time:
    // pad button, then extended key, then q.
    EXPECT_EQ(held_key_to_assign(), KEY_EXTENDED_FIRST + 40) << "keys before pad buttons";
    keyboard_press('q');
    EXPECT_EQ(held_key_to_assign(), 'q');
    pads_reset();
}

TEST_F(AssignKey, ThePadButtonThatChoseTheRowIsTakenOnlyWhenPressedAgain) {
    pads_reset();
    pad_connected(0);
    const int a = pad_key_code(0, pad_button::a);
    pad_button_changed(0, pad_button::a, true);  // A chose the row (it typed Enter)
    std::vector<int> still_held = held_pad_buttons();
    ASSERT_EQ(still_held, std::vector<int>{a});
    EXPECT_EQ(held_key_to_assign(still_held), 0) << "still the press that chose";
    pad_button_changed(0, pad_button::a, false);
    // The list is taken by reference, and this call, made while the button is up, is what removes
    // it. Without a call between the release and the next press, the new press would still count
    // as the old one.
    EXPECT_EQ(held_key_to_assign(still_held), 0);
    EXPECT_TRUE(still_held.empty());
    pad_button_changed(0, pad_button::a, true);
    EXPECT_EQ(held_key_to_assign(still_held), a) << "pressed again, it is the key";
    pads_reset();
}

TEST_F(AssignKey, PadAndExtendedCodesSurviveStateDat) {
    state& s = *saved_state;
    give_key(*saved_state, &s.keys_a[KEY_THROTTLE], pad_key_code(1, pad_button::right_trigger));
    give_key(*saved_state, &s.keys_b[KEY_BRAKE], KEY_EXTENDED_FIRST + 39);
    s.save();
    const state loaded;  // read back from state.dat
    EXPECT_EQ(key_name(loaded.keys_a[KEY_THROTTLE]), "Pad 2 RT");
    EXPECT_EQ(loaded.keys_b[KEY_BRAKE], KEY_EXTENDED_FIRST + 39);
    EXPECT_EQ(loaded.keys_a[KEY_BRAKE], 40) << "the others as they were";
}

}  // namespace
