#include "ui/main_menu.h"

#include <cstring>

#include "base/fatal.h"
#include "editor/editor.h"
#include "gui/dialog.h"
#include "gui/menu.h"
#include "gui/menu_screen.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "platform/keyboard.h"
#include "platform/palette.h"
#include "state/best_times.h"
#include "state/state.h"
#include "state/stats.h"
#include "ui/best_times_screens.h"
#include "ui/options.h"
#include "ui/play_flow.h"
#include "ui/quit_menu.h"
#include "ui/replay_menu.h"

namespace {

enum main_row { PLAY, REPLAY, DEMO, OPTIONS, HELP, BEST_TIMES, EDITOR, MAIN_ROWS };

const char* const main_rows[MAIN_ROWS] = {"Play", "Replay",     "Demo",  "Options",
                                          "Help", "Best Times", "Editor"};

// Waits over the menu screen until Esc or Enter.
void wait_for_esc_or_enter(szoveglista& list) {
    mk_clear();
    while (true) {
        if (mk_kbhit()) {
            const int key = mk_getkey();
            if (key == KEY_ESC || key == KEY_ENTER) {
                return;
            }
            continue;
        }
        menu_screen(&list);
    }
}

void open_command_file(const command_file& file) {
    if (file.what == command_file::level) {
        play_external_level(file.name.c_str());
    } else if (file.what == command_file::replay) {
        std::string name = file.name;
        name.erase(name.find('.'));
        show_replay_file(name.c_str(), true, false);
    }
    Pmenupal->set();
}

}  // namespace

void quit_question() {
    std::strcpy(Rubrikak[0], "Yes");
    std::strcpy(Rubrikak[1], "No");
    valaszt2 menu;
    menu.set_title("Do you want to quit?");
    menu.title_y = 50;
    menu.visible = 6;
    menu.x = 300;
    menu.y = 200;
    menu.spacing = 40;
    menu.esc_allowed = 0;
    menu.bead(2, 0);
    if (menu.valassz() != 0) {
        return;
    }
    write_stats(*Pstate);
    quit_game();
}

void help_screen() {
    static const char* const lines[7][2] = {
        {"UP", "- Accelerate"},
        {"DOWN", "- Block Wheels"},
        {"LEFT", "- Rotate AntiClockwise"},
        {"RIGHT", "- Rotate Clockwise"},
        {"SPACE", "- Turn Around"},
        {"V", "- View Box Toggle"},
        {"T", "- Time Display Toggle"},
    };
    szoveglista list;
    list.add_centered("Default controls:", 320, 20);
    for (int k = 0; k < 7; ++k) {
        list.add(lines[k][0], 90, 80 + 32 * k);
        list.add(lines[k][1], 220, 80 + 32 * k);
    }
    list.add_centered("After you have eaten all the fruits,", 320, 368);
    list.add_centered("touch the flower!", 320, 400);
    wait_for_esc_or_enter(list);
}

void main_menu(const command_file& file) {
    Pmenupal->set();
    Pstate->save();
    open_command_file(file);
    static valaszt2* menu = nullptr;
    if (!menu) {
        for (int i = 0; i < MAIN_ROWS; ++i) {
            std::strcpy(Rubrikak[i], main_rows[i]);
        }
        menu = new valaszt2;
        menu->set_title("Main Menu");
        menu->visible = 7;
        menu->x = 200;
        menu->y = 100;
        menu->spacing = 50;
        menu->esc_allowed = 1;
        menu->bead(MAIN_ROWS, 0);
    }
    while (true) {
        switch (menu->valassz()) {
            case PLAY:
                play();
                break;
            case REPLAY:
                replay_menu();
                break;
            case DEMO:
                demo();
                break;
            case OPTIONS:
                options_menu();
                break;
            case HELP:
                help_screen();
                break;
            case BEST_TIMES:
                best_times_menu();
                break;
            case EDITOR:
                editor_main();
                break;
            default:
                Pstate->save();
                quit_question();
                break;
        }
    }
}
