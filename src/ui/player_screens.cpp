/*
 * Lets the player type names and pick, create or delete players. choose_player() fills the shared
 * menu rows, runs the list and acts on the chosen row; create_player() gets the name through
 * enter_name(), which shares the typing loop of enter_short_name() with the replay file entry. The
 * state's player_a and player_b hold names copied from the records, not indices. Esc returns to
 * the caller where cancelling is allowed and otherwise leads to quit_game().
 */
#include "ui/player_screens.h"

#include <cctype>
#include <cstring>

#include "base/fatal.h"
#include "gui/gui_context.h"
#include "gui/menu.h"
#include "gui/menu_screen.h"
#include "platform/keyboard.h"
#include "state/players.h"
#include "state/state.h"
#include "ui/quit_menu.h"

namespace {

// The most players the list takes (one slot stays free).
constexpr int MOST_PLAYERS = MAX_PLAYERS - 1;

// Letters and digits only, so a typed name can hold no dot or path separator when it becomes a
// file name.
bool name_character(int key) {
    return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') || (key >= '0' && key <= '9');
}

}  // namespace

// name needs MAX_PLAYER_NAME + 1 bytes and is emptied first; it is empty again after a cancel and
// never empty after Enter.
int enter_short_name(gui_context& gui, const char* prompt, char* name, int cancel_allowed) {
    name[0] = 0;
    text_list list(gui.menu_font());
    bool changed = true;
    while (true) {
        if (!key_waiting()) {
            // The text lines are rebuilt only after a change, while the screen is drawn on each
            // pass without a key.
            if (changed) {
                char shown[MAX_PLAYER_NAME + 2];
                std::strcpy(shown, name);
                std::strcat(shown, "_");
                list.clear();
                list.add_centered(prompt, 320, 180);
                list.add_centered(shown, 320, 240);
                changed = false;
            }
            menu_screen(gui, &list);
            continue;
        }
        const int key = wait_key();
        const std::size_t length = std::strlen(name);
        if (name_character(key)) {
            if (length < MAX_PLAYER_NAME) {
                name[length] = static_cast<char>(key);
                name[length + 1] = 0;
                changed = true;
            }
        } else if (key == KEY_BACKSPACE) {
            if (length > 0) {
                name[length - 1] = 0;
                changed = true;
            }
        } else if (key == KEY_ENTER) {
            if (length > 0) {
                return 1;
            }
        } else if (key == KEY_ESC) {
            if (cancel_allowed) {
                name[0] = 0;
                return 0;
            }
            quit_game(gui);
        }
    }
}

int enter_name(gui_context& gui, char* name, int cancel_allowed) {
    return enter_short_name(gui, "Please enter your name:", name, cancel_allowed);
}

void create_player(gui_context& gui, state& s, int for_b, int cancel_allowed) {
    if (s.player_count > MOST_PLAYERS - 1) {
        fatal_error("Sorry, no more players can get onto the list!");
    }
    if (MAX_PLAYERS > gui.menu_rows.capacity) {
        internal_error("MAXJATEKOS > Maxrubrikaszam!");
    }
    player_record& p = s.players[s.player_count];
    // The slot past the last player serves as the typing buffer. It counts as a player only once
    // player_count grows, so a cancelled entry adds nothing to the list.
    std::memset(&p, 0, sizeof p);
    if (enter_name(gui, p.name, cancel_allowed)) {
        copy_player_name(for_b ? s.player_b : s.player_a, p.name);
        ++s.player_count;
        // The first player becomes both A and B, so both names refer to an existing record.
        if (s.player_count == 1) {
            copy_player_name(for_b ? s.player_a : s.player_b, p.name);
        }
    }
    if (s.player_count == 0) {
        quit_game(gui);
    }
}

void choose_player(gui_context& gui, state& s, int for_b, int from_options) {
    std::strcpy(gui.menu_rows.text[0], "Create New Player");
    for (int i = 0; i < s.player_count; ++i) {
        if (std::strlen(s.players[i].name) > MAX_MENU_ROW_LENGTH) {
            internal_error("Tul hosszu nev jatekosvalasztas-ban!");
        }
        std::strcpy(gui.menu_rows.text[i + 1], s.players[i].name);
    }
    menu player_list(gui);
    player_list.set_title("Choose Player");
    player_list.x = 200;
    player_list.y = 100;
    player_list.spacing = 36;
    player_list.visible = 10;
    player_list.esc_allowed = 1;
    // Deleting is open only with two players or more, so one is left.
    player_list.watch_hidden = from_options && s.player_count >= 2;
    player_list.set_rows(s.player_count + 1, 0);
    if (s.player_count > 0) {
        player_list.selected = s.player_index(for_b ? s.player_b : s.player_a) + 1;
    }
    const int chosen = player_list.choose();
    if (chosen < 0) {
        if (from_options) {
            return;
        }
        quit_game(gui);
    }
    if (chosen == 0) {
        create_player(gui, s, for_b, from_options);
        return;
    }
    // Tested after row 0 has been dealt with, so chosen - 1 is a player index here.
    if (player_list.hidden_combination) {
        delete_player(s, chosen - 1);
        return;
    }
    copy_player_name(for_b ? s.player_b : s.player_a, s.players[chosen - 1].name);
}
