/*
 * Builds the list of pad buttons that stand in for keys and hands it to set_pad_stand_ins. It
 * starts from a table of default buttons, drops those whose own key code the settings already use,
 * and pairs the rest with the key codes of the rider on that pad. The codes are copied at the time
 * of the call, so changed settings take effect only after another call.
 */
#include "play/pad_controls.h"

#include <vector>

#include "platform/keyboard.h"
#include "platform/pad.h"

namespace {

struct default_button {
    pad_button button;
    int player_controls::*control;
};

const default_button DEFAULT_BUTTONS[] = {
    {pad_button::right_trigger, &player_controls::throttle},
    {pad_button::a, &player_controls::throttle},
    {pad_button::left_trigger, &player_controls::brake},
    {pad_button::x, &player_controls::brake},
    {pad_button::dpad_left, &player_controls::rotate_left},
    {pad_button::left_stick_left, &player_controls::rotate_left},
    {pad_button::dpad_right, &player_controls::rotate_right},
    {pad_button::left_stick_right, &player_controls::rotate_right},
    {pad_button::b, &player_controls::change_direction},
    {pad_button::left_shoulder, &player_controls::change_direction},
    {pad_button::right_shoulder, &player_controls::change_direction},
};

// Both riders' codes are pooled with the screen keys, so a button of pad 1 given to rider B also
// loses its default job for rider A.
std::vector<int> assigned_codes(const play_settings& s) {
    std::vector<int> codes{s.key_bigger, s.key_smaller, s.key_screenshot};
    for (const player_controls* c : {&s.controls_a, &s.controls_b}) {
        codes.insert(codes.end(),
                     {c->throttle, c->brake, c->rotate_right, c->rotate_left, c->change_direction,
                      c->toggle_navigator, c->toggle_time, c->toggle_show});
    }
    return codes;
}

bool contains(const std::vector<int>& codes, int code) {
    for (int c : codes) {
        if (c == code) {
            return true;
        }
    }
    return false;
}

}  // namespace

void use_default_pad_controls(const play_settings& settings) {
    const std::vector<int> assigned = assigned_codes(settings);
    std::vector<pad_stand_in> list;
    // Indexed by pad number; the two entries mean the loop below needs PAD_COUNT to be exactly 2.
    const player_controls* riders[PAD_COUNT] = {&settings.controls_a, &settings.controls_b};
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        for (const default_button& d : DEFAULT_BUTTONS) {
            if (!contains(assigned, pad_key_code(pad, d.button))) {
                list.push_back({pad, d.button, riders[pad]->*d.control});
            }
        }
        if (!contains(assigned, pad_key_code(pad, pad_button::back))) {
            list.push_back({pad, pad_button::back, KEY_ESC});
        }
    }
    set_pad_stand_ins(list.data(), static_cast<int>(list.size()));
}
