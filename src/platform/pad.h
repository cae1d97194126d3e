#pragma once
// Game pads: two pads, their buttons held under key codes of their own
// (platform/keyboard.h), the sticks and triggers turned into buttons, and the
// menu keys the d-pad and the face buttons type. Fed by the backends.

#include <string>

// The buttons a pad has here; the sticks count as four buttons each, a
// trigger as one. The first fifteen are in the order of SDL's game
// controller buttons.
enum class pad_button : int {
    a,
    b,
    x,
    y,
    back,
    guide,
    start,
    left_stick,
    right_stick,
    left_shoulder,
    right_shoulder,
    dpad_up,
    dpad_down,
    dpad_left,
    dpad_right,
    left_trigger,
    right_trigger,
    left_stick_left,
    left_stick_right,
    left_stick_up,
    left_stick_down,
    right_stick_left,
    right_stick_right,
    right_stick_up,
    right_stick_down,
    count
};

enum class pad_axis : int { left_x, left_y, right_x, right_y, left_trigger, right_trigger, count };

// Pads 0 and 1: the first plays rider A, the second rider B.
constexpr int PAD_COUNT = 2;

// A stick or trigger goes down at PAD_AXIS_PRESS and up again only when it
// falls back inside the dead zone, PAD_AXIS_DEAD_ZONE: a stick resting
// near a threshold does not flicker.
constexpr double PAD_AXIS_PRESS = 0.5;
constexpr double PAD_AXIS_DEAD_ZONE = 0.3;

// The key code of a pad's button, and back.
int pad_key_code(int pad, pad_button button);
bool is_pad_key_code(int code);
// "Pad 1 A", "Pad 2 RT"; "" for a code that is no pad button.
std::string pad_key_name(int code);

// The names scripts use, as in SDL's game controller names ("a", "dpleft",
// "lefttrigger"); false for an unknown name.
bool pad_button_named(const std::string& name, pad_button& button);
bool pad_axis_named(const std::string& name, pad_axis& axis);

// --- Riding ---

// A pad button that works a rider's control beside its key: while the
// button is held, control_held(key_code) answers 1.
struct pad_stand_in {
    int pad;
    pad_button button;
    int key_code;
};

constexpr int MAX_PAD_STAND_INS = 32;

// Replaces the stand-ins (at most MAX_PAD_STAND_INS are kept).
void set_pad_stand_ins(const pad_stand_in* list, int count);
// key_held of the code, or of a pad button standing in for it.
int control_held(int code);

// --- Fed by the backends ---

void pad_connected(int pad);
// Every button of the pad goes up.
void pad_disconnected(int pad);
bool pad_is_connected(int pad);
void pad_button_changed(int pad, pad_button button, bool down);
// value in -1..1 (sticks, down and right positive) or 0..1 (triggers).
void pad_axis_moved(int pad, pad_axis axis, double value);
// No pad plugged in, none of their buttons down (the stand-ins stay).
void pads_reset();
// Every button of every pad up (the window lost the focus, and with it the
// pads' events until it has it again).
void pads_release_buttons();
