/*
 * Shows the keys of the controls and lets the player change them. Each row of a list carries a
 * pointer into the state, so control_list needs no knowledge of which control it shows: it either
 * hands the row to assign_row or calls back to open another screen. While a key is being assigned,
 * held_key_to_assign is polled and give_key stores the result, taking the code away from any other
 * control. Code 0 means that a control has no key.
 */
#include "ui/controls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gui/gui_context.h"
#include "gui/menu.h"
#include "platform/keyboard.h"
#include "platform/pad.h"
#include "state/state.h"

namespace {

// Plain codes run from 1 to this; 0 is left out because it stands for no key.
constexpr int HIGHEST_KEY_CODE = 255;
constexpr const char* CONTROLS_TITLE = "Customize controls";

// One row of a control list: its label and the key it shows (null for the
// rows that open another screen).
struct control_row {
    const char* label;
    // Points into the state, so the state must outlive the list, and a changed or reset key shows
    // at the next fill_rows without building the rows again.
    std::int32_t* key;
};

// Shared by the list and the waiting screen, so that the rows stay in place when a key is being
// assigned.
void set_layout(menu& controls_menu, const char* title) {
    controls_menu.set_title(title);
    controls_menu.visible = 10;
    controls_menu.x = 60;
    controls_menu.tab_x = 400;
    controls_menu.y = 86;
    controls_menu.spacing = 40;
    controls_menu.esc_allowed = 1;
}

// A waiting_row of -1 matches no row, so all keys are shown. Texts longer than a menu row are cut
// by snprintf.
void fill_rows(gui_context& gui, const std::vector<control_row>& rows, int waiting_row) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::snprintf(gui.menu_rows.text[i], MENU_ROW_SIZE, "%s", rows[i].label);
        std::string shown;
        if (static_cast<int>(i) == waiting_row) {
            shown = "_";
        } else if (rows[i].key) {
            shown = key_name(*rows[i].key);
        }
        // Written even when empty: the row texts are shared, and a row without a key would
        // otherwise show what an earlier list left there.
        std::snprintf(gui.menu_rows.tab[i], MENU_ROW_SIZE, "%s", shown.c_str());
    }
}

// Assigning: the list shown once with "_" for the row's key, then polled.
void assign_row(gui_context& gui, state& s, const std::vector<control_row>& rows, int row) {
    fill_rows(gui, rows, row);
    menu controls_menu(gui);
    set_layout(controls_menu, CONTROLS_TITLE);
    controls_menu.selected = row;
    controls_menu.set_rows(static_cast<int>(rows.size()), 1);
    controls_menu.choose(nullptr, 0, 1);
    // The pad button that chose this row may still be down; without this list it would be assigned
    // at the first poll.
    std::vector<int> still_held = held_pad_buttons();
    while (true) {
        // Negative cancels and leaves the old key, positive is the new code, and 0 means poll
        // again.
        const int key = held_key_to_assign(still_held);
        if (key < 0) {
            return;
        }
        if (key > 0) {
            give_key(s, rows[row].key, key);
            return;
        }
        controls_menu.redraw();
    }
}

// Shows a control list until Esc; rows without a key call open(row).
template <typename Open>
void control_list(gui_context& gui, state& s, const char* title,
                  const std::vector<control_row>& rows, Open open) {
    // Kept outside the loop because the menu is built anew each round; the cursor then returns to
    // the row last chosen.
    int selected = 0;
    while (true) {
        // Filled again each round, since assigning a key or visiting another screen changes the
        // shared row texts and perhaps the keys.
        fill_rows(gui, rows, -1);
        menu controls_menu(gui);
        set_layout(controls_menu, title);
        controls_menu.selected = selected;
        controls_menu.set_rows(static_cast<int>(rows.size()), 1);
        const int chosen = controls_menu.choose();
        if (chosen < 0) {
            return;
        }
        selected = chosen;
        if (rows[chosen].key) {
            assign_row(gui, s, rows, chosen);
        } else {
            open(chosen);
        }
    }
}

}  // namespace

// Pad codes are tested first, then letters, then the named keys; the number is the last resort, so
// a code without a name can still be told apart.
std::string key_name(int code) {
    if (is_pad_key_code(code)) {
        return pad_key_name(code);
    }
    if (code >= 'a' && code <= 'z') {
        return std::string(1, static_cast<char>(code));
    }
    switch (code) {
        case 0:
            return "???";
        case KEY_BACKSPACE:
            return "Backspace";
        case KEY_UP:
            return "Up";
        case KEY_PGUP:
            return "PageUp";
        case KEY_LEFT:
            return "Left";
        case KEY_RIGHT:
            return "Right";
        case KEY_DOWN:
            return "Down";
        case KEY_PGDN:
            return "PageDown";
        default:
            return "Key code: " + std::to_string(code);
    }
}

std::vector<int> held_pad_buttons() {
    std::vector<int> held;
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        for (int b = 0; b < static_cast<int>(pad_button::count); ++b) {
            const int code = pad_key_code(pad, static_cast<pad_button>(b));
            if (key_held(code)) {
                held.push_back(code);
            }
        }
    }
    return held;
}

namespace {

// Every code that can be assigned, in the order they are tried.
std::vector<int> assignable_codes() {
    std::vector<int> codes;
    for (int code = 1; code <= HIGHEST_KEY_CODE; ++code) {
        codes.push_back(code);
    }
    // Extended codes that fall within 1..255 are already in the list from the first loop and are
    // not added twice.
    for (int code = KEY_EXTENDED_FIRST; code < KEY_EXTENDED_FIRST + KEY_EXTENDED_COUNT; ++code) {
        if (code > HIGHEST_KEY_CODE) {
            codes.push_back(code);
        }
    }
    for (int pad = 0; pad < PAD_COUNT; ++pad) {
        for (int b = 0; b < static_cast<int>(pad_button::count); ++b) {
            codes.push_back(pad_key_code(pad, static_cast<pad_button>(b)));
        }
    }
    return codes;
}

}  // namespace

int held_key_to_assign(std::vector<int>& still_held) {
    // Built at the first call and kept, since the polling runs through it again and again.
    static const std::vector<int> codes = assignable_codes();
    // The index moves on only past a code that stays, because erase shifts the next one into its
    // place. A button that was let go leaves the list, so pressing it again can assign it.
    for (std::size_t i = 0; i < still_held.size();) {
        if (key_held(still_held[i])) {
            ++i;
        } else {
            still_held.erase(still_held.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // The first match in list order wins: with 'a' and 'b' both held, 'a' is returned.
    for (int code : codes) {
        if (!key_held(code)) {
            continue;
        }
        if (code == KEY_ESC) {
            return -1;
        }
        const bool waiting_for_release =
            std::find(still_held.begin(), still_held.end(), code) != still_held.end();
        // A skipped code does not end the search, so another key held together with Enter is still
        // found.
        if (code != KEY_ENTER && !waiting_for_release) {
            return code;
        }
    }
    return 0;
}

// With nothing waiting for release, a pad button that is already down counts at once.
int held_key_to_assign() {
    std::vector<int> none;
    return held_key_to_assign(none);
}

void give_key(state& s, std::int32_t* control, int code) {
    std::vector<std::int32_t*> all;
    for (int i = 0; i < PLAYER_KEY_COUNT; ++i) {
        all.push_back(&s.keys_a[i]);
        all.push_back(&s.keys_b[i]);
    }
    // A control added to the state must be listed here too, or it could share its code with
    // another.
    all.insert(all.end(), {&s.key_inc_screen, &s.key_dec_screen, &s.key_screenshot});
    for (std::int32_t* other : all) {
        // Controls are compared by address, so giving a control the key it already has leaves it
        // unchanged.
        if (other != control && *other == code) {
            *other = 0;
        }
    }
    *control = code;
}

// Any nonzero for_b picks player B. Every row has a key, so the callback for opening another
// screen has nothing to do.
void customize_player(gui_context& gui, state& s, int for_b) {
    std::int32_t* k = for_b ? s.keys_b : s.keys_a;
    const std::vector<control_row> rows{
        {"Throttle", &k[KEY_THROTTLE]},
        {"Brake", &k[KEY_BRAKE]},
        {"Rotate left", &k[KEY_ROTATE_LEFT]},
        {"Rotate right", &k[KEY_ROTATE_RIGHT]},
        {"Change direction", &k[KEY_CHANGE_DIRECTION]},
        {"Toggle Navigator", &k[KEY_TOGGLE_NAVIGATOR]},
        {"Toggle Time", &k[KEY_TOGGLE_TIME]},
        {"Toggle Show/Hide", &k[KEY_TOGGLE_SHOW_HIDE]},
    };
    control_list(gui, s, for_b ? "Customize Player B" : "Customize Player A", rows, [](int) {});
}

void customize_controls(gui_context& gui, state& s) {
    const std::vector<control_row> rows{
        {"Reset all controls to default", nullptr},
        {"Customize Player A", nullptr},
        {"Customize Player B", nullptr},
        {"Inc. Screen Size", &s.key_inc_screen},
        {"Dec. Screen Size", &s.key_dec_screen},
        {"Make a Screenshot", &s.key_screenshot},
    };
    // Called with the index of a row without a key: 0 resets, 1 is player A and 2 is player B.
    // Moving those rows means changing these numbers as well.
    control_list(gui, s, CONTROLS_TITLE, rows, [&s, &gui](int row) {
        if (row == 0) {
            s.reset_keys();
        } else {
            customize_player(gui, s, row == 2);
        }
    });
}
