/*
 * Runs the loop from which the game's other screens are opened and to which they return. On entry
 * it sets the menu palette, saves the state and opens the command line's file, if there is one,
 * before the menu first appears. After that, each chosen row calls one screen, and Esc leads to
 * the quit question, whose "No" comes back to the loop.
 */
#include "ui/main_menu.h"

#include <cstring>
#include <memory>

#include "base/fatal.h"
#include "editor/editor.h"
#include "gui/dialog.h"
#include "gui/gui_context.h"
#include "gui/menu.h"
#include "gui/menu_screen.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "platform/keyboard.h"
#include "platform/palette.h"
#include "play/play_context.h"
#include "state/best_times.h"
#include "state/state.h"
#include "state/stats.h"
#include "ui/best_times_screens.h"
#include "ui/options.h"
#include "ui/play_flow.h"
#include "ui/quit_menu.h"
#include "ui/replay_menu.h"

// The editor keeps the name of its file in the state's field.
static_assert(EDITOR_FILE_NAME_SIZE == STATE_FILE_NAME_SIZE);

namespace {

// The order must match main_rows, since the menu's chosen index is compared with these values;
// MAIN_ROWS stays last because it is the count.
enum main_row { PLAY, REPLAY, DEMO, OPTIONS, HELP, BEST_TIMES, EDITOR, MAIN_ROWS };

const char* const main_rows[MAIN_ROWS] = {"Play", "Replay",     "Demo",  "Options",
                                          "Help", "Best Times", "Editor"};

// Waits over the menu screen until Esc or Enter.
void wait_for_esc_or_enter(gui_context& gui, text_list& list) {
    // Without this, a key still waiting from before, such as the Enter that chose the row, could
    // close the screen at once.
    clear_waiting_keys();
    while (true) {
        if (key_waiting()) {
            const int key = wait_key();
            if (key == KEY_ESC || key == KEY_ENTER) {
                return;
            }
            continue;
        }
        menu_screen(gui, &list);
    }
}

void open_command_file(gui_context& gui, state& s, play_context& play, const command_file& file) {
    if (file.what == command_file::level) {
        play_external_level(gui, s, play, file.name.c_str());
    } else if (file.what == command_file::replay) {
        std::string name = file.name;
        // Cuts from the first dot, so "name.rec" becomes "name". The name must have a dot: erase
        // throws when find gives npos.
        name.erase(name.find('.'));
        show_replay_file(gui, s, play, name.c_str(), true, false);
    }
    // Set whatever was opened, so that the menu that follows has its own colours.
    gui.menu_palette->set();
}

}  // namespace

void quit_question(gui_context& gui, const state& s) {
    std::strcpy(gui.menu_rows.text[0], "Yes");
    std::strcpy(gui.menu_rows.text[1], "No");
    menu question(gui);
    question.set_title("Do you want to quit?");
    question.title_y = 50;
    question.visible = 6;
    question.x = 300;
    question.y = 200;
    question.spacing = 40;
    // Esc does not answer this question; the player has to choose one of the rows.
    question.esc_allowed = 0;
    question.set_rows(2, 0);
    if (question.choose() != 0) {
        return;
    }
    // Must come before quit_game, which ends the program.
    write_stats(s);
    quit_game(gui);
}

void help_screen(gui_context& gui) {
    // Fixed texts for the default keys; they do not follow what the player has assigned in the
    // controls screens.
    static const char* const lines[7][2] = {
        {"UP", "- Accelerate"},
        {"DOWN", "- Block Wheels"},
        {"LEFT", "- Rotate AntiClockwise"},
        {"RIGHT", "- Rotate Clockwise"},
        {"SPACE", "- Turn Around"},
        {"V", "- View Box Toggle"},
        {"T", "- Time Display Toggle"},
    };
    text_list list(gui.menu_font());
    list.add_centered("Default controls:", 320, 20);
    for (int k = 0; k < 7; ++k) {
        // Both columns use the same height, from 80 for the first row to 80 + 32 * 6 = 272 for the
        // last.
        list.add(lines[k][0], 90, 80 + 32 * k);
        list.add(lines[k][1], 220, 80 + 32 * k);
    }
    list.add_centered("After you have eaten all the fruits,", 320, 368);
    list.add_centered("touch the flower!", 320, 400);
    wait_for_esc_or_enter(gui, list);
}

void main_menu(gui_context& gui, state& s, play_context& context, const command_file& file) {
    gui.menu_palette->set();
    // Saved before anything is opened, so the state on disk is current even if the program ends
    // during a command line replay or level.
    s.save();
    open_command_file(gui, s, context, file);
    // The main menu never returns: what the editor keeps between stays
    // lives as long as the program.
    editor_memory editor_memory_kept;
    for (int i = 0; i < MAIN_ROWS; ++i) {
        std::strcpy(gui.menu_rows.text[i], main_rows[i]);
    }
    // Built once and used for every round, unlike the menus of the best times, which are built
    // each time they are shown.
    const auto the_main_menu = std::make_unique<menu>(gui);
    the_main_menu->set_title("Main Menu");
    the_main_menu->visible = 7;
    the_main_menu->x = 200;
    the_main_menu->y = 100;
    the_main_menu->spacing = 50;
    the_main_menu->esc_allowed = 1;
    the_main_menu->set_rows(MAIN_ROWS, 0);
    while (true) {
        switch (the_main_menu->choose()) {
            case PLAY:
                play(gui, s, context);
                break;
            case REPLAY:
                replay_menu(gui, s, context);
                break;
            case DEMO:
                demo(gui, s, context);
                break;
            case OPTIONS:
                options_menu(gui, s, context.loaded);
                break;
            case HELP:
                help_screen(gui);
                break;
            case BEST_TIMES:
                best_times_menu(gui, s);
                break;
            case EDITOR:
                // The editor works on the state's own file name field, so the name it leaves there
                // goes out with the next s.save().
                editor_main(gui, context, editor_memory_kept, s.editor_file, s.sound_is_on() != 0);
                break;
            // Esc gives a negative index, which matches no row and ends up here.
            default:
                // Saved before the question because "Yes" does not return; after "No" the state
                // has been saved all the same.
                s.save();
                quit_question(gui, s);
                break;
        }
    }
}
