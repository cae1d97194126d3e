#include "platform/pad.h"

#include "platform/keyboard.h"

namespace {

constexpr int BUTTON_COUNT = static_cast<int>(pad_button::count);
constexpr int AXIS_COUNT = static_cast<int>(pad_axis::count);
// Without this the last buttons of pad 0 would share codes with the first ones of pad 1.
static_assert(BUTTON_COUNT <= PAD_CODE_STRIDE, "a pad's buttons fit its range of codes");
static_assert(PAD_COUNT == PAD_CODE_PADS, "every pad has its range of codes");

struct button_names {
    const char* script;  // SDL's game controller name, "" for the stick directions
    const char* shown;
};

// Indexed by the value of pad_button, both from code to name and from name to button, so the rows
// must keep the order of the enum.
constexpr button_names BUTTON_NAMES[BUTTON_COUNT] = {
    {"a", "A"},
    {"b", "B"},
    {"x", "X"},
    {"y", "Y"},
    {"back", "Back"},
    {"guide", "Guide"},
    {"start", "Start"},
    {"leftstick", "LS"},
    {"rightstick", "RS"},
    {"leftshoulder", "LB"},
    {"rightshoulder", "RB"},
    {"dpup", "Up"},
    {"dpdown", "Down"},
    {"dpleft", "Left"},
    {"dpright", "Right"},
    {"lefttrigger", "LT"},
    {"righttrigger", "RT"},
    {"", "LS Left"},
    {"", "LS Right"},
    {"", "LS Up"},
    {"", "LS Down"},
    {"", "RS Left"},
    {"", "RS Right"},
    {"", "RS Up"},
    {"", "RS Down"},
};

// In the order of pad_axis. The two trigger names are button names as well; which one is meant
// depends on the lookup used.
constexpr const char* AXIS_NAMES[AXIS_COUNT] = {"leftx",  "lefty",       "rightx",
                                                "righty", "lefttrigger", "righttrigger"};

struct pad_state {
    bool connected = false;
    bool down[BUTTON_COUNT] = {};
};

// Device state the platform layer owns for the program's life, behind
// the functions of its header.
pad_state pads[PAD_COUNT];
pad_stand_in stand_ins[MAX_PAD_STAND_INS];
int stand_in_count = 0;

bool valid_pad(int pad) {
    return pad >= 0 && pad < PAD_COUNT;
}

// The key a button types in the menus, 0 for none: the d-pad and the left
// stick are the arrows, A and Start are Enter, B and Back are Esc.
int menu_key(pad_button button) {
    switch (button) {
        case pad_button::dpad_up:
        case pad_button::left_stick_up:
            return KEY_UP;
        case pad_button::dpad_down:
        case pad_button::left_stick_down:
            return KEY_DOWN;
        case pad_button::dpad_left:
        case pad_button::left_stick_left:
            return KEY_LEFT;
        case pad_button::dpad_right:
        case pad_button::left_stick_right:
            return KEY_RIGHT;
        case pad_button::a:
        case pad_button::start:
            return KEY_ENTER;
        case pad_button::b:
        case pad_button::back:
            return KEY_ESC;
        default:
            return 0;
    }
}

// Goes down at PAD_AXIS_PRESS, up inside the dead zone, stays otherwise.
bool axis_button_down(bool was_down, double amount) {
    // With 0.5 and 0.3 as thresholds, the amounts 0.4, 0.5, 0.4, 0.29 from a button that is up
    // give up, down, down, up.
    if (amount >= PAD_AXIS_PRESS) {
        return true;
    }
    if (amount < PAD_AXIS_DEAD_ZONE) {
        return false;
    }
    return was_down;
}

void set_axis_button(int pad, pad_button button, double amount) {
    // Checked here as well as in pad_button_changed, because the old state is read from pads
    // before that call.
    if (pad < 0 || pad >= PAD_COUNT) {
        return;
    }
    const bool was_down = pads[pad].down[static_cast<int>(button)];
    pad_button_changed(pad, button, axis_button_down(was_down, amount));
}

// A stick axis as its two directions (negative, positive).
void stick_moved(int pad, pad_button negative, pad_button positive, double value) {
    // At -0.6 the negative side gets 0.6 and goes down, while the positive side gets -0.6 and goes
    // up. One event can therefore swap the two directions.
    set_axis_button(pad, negative, -value);
    set_axis_button(pad, positive, value);
}

}  // namespace

int pad_key_code(int pad, pad_button button) {
    return PAD_CODE_FIRST + pad * PAD_CODE_STRIDE + static_cast<int>(button);
}

bool is_pad_key_code(int code) {
    const int offset = code - PAD_CODE_FIRST;
    // The offset must be known not to be negative before the remainder is taken. The remainder
    // then rejects the codes between a pad's last button and the start of the next pad's range.
    return offset >= 0 && offset < PAD_COUNT * PAD_CODE_STRIDE &&
           offset % PAD_CODE_STRIDE < BUTTON_COUNT;
}

std::string pad_key_name(int code) {
    if (!is_pad_key_code(code)) {
        return "";
    }
    const int offset = code - PAD_CODE_FIRST;
    const int pad = offset / PAD_CODE_STRIDE;
    // Pads count from 0 in codes but from 1 in names: offset PAD_CODE_STRIDE + 1 is pad 1, button
    // b, shown as "Pad 2 B".
    return "Pad " + std::to_string(pad + 1) + " " + BUTTON_NAMES[offset % PAD_CODE_STRIDE].shown;
}

// The row number found is the button's value; button is left untouched when the name is unknown.
bool pad_button_named(const std::string& name, pad_button& button) {
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (*BUTTON_NAMES[i].script && name == BUTTON_NAMES[i].script) {
            button = static_cast<pad_button>(i);
            return true;
        }
    }
    return false;
}

bool pad_axis_named(const std::string& name, pad_axis& axis) {
    for (int i = 0; i < AXIS_COUNT; ++i) {
        if (name == AXIS_NAMES[i]) {
            axis = static_cast<pad_axis>(i);
            return true;
        }
    }
    return false;
}

void set_pad_stand_ins(const pad_stand_in* list, int count) {
    stand_in_count = 0;
    for (int i = 0; i < count && stand_in_count < MAX_PAD_STAND_INS; ++i) {
        stand_ins[stand_in_count++] = list[i];
    }
}

int control_held(int code) {
    // Every button is asked, so that each one's tap is taken in this frame.
    int held = key_held(code);
    for (int i = 0; i < stand_in_count; ++i) {
        const pad_stand_in& s = stand_ins[i];
        // The code is compared before key_held is called, so a button standing in for another
        // control does not lose its tap to this query.
        if (code != 0 && s.key_code == code && key_held(pad_key_code(s.pad, s.button))) {
            held = 1;
        }
    }
    return held;
}

void pad_connected(int pad) {
    if (valid_pad(pad)) {
        pads[pad].connected = true;
    }
}

void pad_disconnected(int pad) {
    if (!valid_pad(pad)) {
        return;
    }
    // The buttons go up through pad_button_changed so that the keyboard releases their codes too;
    // clearing the flags alone would leave those codes held.
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        pad_button_changed(pad, static_cast<pad_button>(i), false);
    }
    pads[pad].connected = false;
}

bool pad_is_connected(int pad) {
    return valid_pad(pad) && pads[pad].connected;
}

// Acts only when the state changes. An axis can report many values while its button stays down,
// and without the comparison each would hold the code and type the menu key again. The connected
// flag is not consulted.
void pad_button_changed(int pad, pad_button button, bool down) {
    const int index = static_cast<int>(button);
    if (!valid_pad(pad) || index < 0 || index >= BUTTON_COUNT) {
        return;
    }
    bool& was_down = pads[pad].down[index];
    if (down == was_down) {
        return;
    }
    was_down = down;
    const int code = pad_key_code(pad, button);
    if (!down) {
        keyboard_release(code);
        return;
    }
    keyboard_hold(code);
    // Typed once for each press, in addition to the held code, and needs no release. Buttons
    // without a menu key give 0 and type nothing.
    if (const int key = menu_key(button)) {
        keyboard_type(key);
    }
}

void pad_axis_moved(int pad, pad_axis axis, double value) {
    if (!valid_pad(pad)) {
        return;
    }
    switch (axis) {
        case pad_axis::left_x:
            stick_moved(pad, pad_button::left_stick_left, pad_button::left_stick_right, value);
            break;
        case pad_axis::left_y:
            stick_moved(pad, pad_button::left_stick_up, pad_button::left_stick_down, value);
            break;
        case pad_axis::right_x:
            stick_moved(pad, pad_button::right_stick_left, pad_button::right_stick_right, value);
            break;
        case pad_axis::right_y:
            stick_moved(pad, pad_button::right_stick_up, pad_button::right_stick_down, value);
            break;
        case pad_axis::left_trigger:
            set_axis_button(pad, pad_button::left_trigger, value);
            break;
        case pad_axis::right_trigger:
            set_axis_button(pad, pad_button::right_trigger, value);
            break;
        case pad_axis::count:
            break;
    }
}

// Clears the flags directly and tells the keyboard nothing, unlike pads_release_buttons.
void pads_reset() {
    for (pad_state& p : pads) {
        p = pad_state{};
    }
}

// The pads stay connected. A trigger still resting at 0.4 stays up afterwards, since it has to
// reach PAD_AXIS_PRESS again to go down.
void pads_release_buttons() {
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        for (int i = 0; i < BUTTON_COUNT; ++i) {
            pad_button_changed(pad, static_cast<pad_button>(i), false);
        }
    }
}
