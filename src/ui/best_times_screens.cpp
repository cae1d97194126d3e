#include "ui/best_times_screens.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "gui/menu.h"
#include "gui/menu_screen.h"
#include "image/font.h"
#include "level/level_titles.h"
#include "platform/keyboard.h"
#include "state/best_times.h"
#include "state/state.h"

namespace {

// The level lists: the left column is padded to this width in the menu font.
constexpr int LEFT_COLUMN_WIDTH = 184;

std::string entry_names(const toplist& t, int i, int single) {
    std::string names = t.name1[i];
    if (!single) {
        names += "  ";
        names += t.name2[i];
    }
    return names;
}

int text_width(const std::string& text) {
    return font_menu->len(text.c_str());
}

int best_of_all_players() {
    int best = 0;
    for (int i = 0; i < Pstate->player_count; ++i) {
        best = std::max(best, static_cast<int>(Pstate->players[i].sikerespalyakszama));
    }
    return best;
}

// "N title", padded to the right column, then the best entry's names. The
// row must fit the menu's 40 characters: the title loses its end and the
// padding stops short where the names need the room.
std::string level_row(int level, const toplist& t, int single) {
    const std::string right = t.count > 0 ? entry_names(t, 0, single) : "-";
    const std::size_t longest = MAXRUBRIKAHOSSZ - right.size();
    std::string left = std::to_string(level) + " " + level_title(level - 1);
    if (left.size() > longest - 1) {
        left.resize(longest - 1);
    }
    while (text_width(left) < LEFT_COLUMN_WIDTH && left.size() < longest) {
        left += ' ';
    }
    return left + right;
}

void level_list(int single) {
    const int levels = std::min(best_of_all_players() + 1, LISTED_LEVELS);
    for (int level = 1; level <= levels; ++level) {
        std::strcpy(Rubrikak[level - 1], best_times_row(level, single).c_str());
    }
    valaszt2 menu;
    menu.set_title(single ? "Single Player Best Times" : "Multi Player Best Times");
    menu.x = 90;
    menu.y = 90;
    menu.spacing = 33;
    menu.visible = 11;
    menu.esc_allowed = 1;
    menu.bead(levels, 0);
    while (true) {
        const int chosen = menu.valassz();
        if (chosen < 0) {
            return;
        }
        const int level = chosen + 1;
        const std::string title = std::to_string(level) + ": " + level_title(chosen);
        show_toplist(best_times_table(level, single), title.c_str(), single);
    }
}

}  // namespace

void show_toplist(const toplist& t, const char* title, int single) {
    if (t.count <= 0) {
        return;
    }
    const int name_x = single ? 120 : 80;
    const int time_x = single ? 360 : 400;
    szoveglista list;
    list.add_centered(title, 320, 37);
    for (int i = 0; i < t.count && i < TOPLIST_SIZE; ++i) {
        const int y = 110 + 34 * i;
        std::string names = entry_names(t, i, single);
        while (!names.empty() && name_x + text_width(names) > time_x - 4) {
            names.pop_back();
        }
        list.add(names.c_str(), name_x, y);
        char time[IDO_TEXT_SIZE];
        ido2string(t.time[i], time, 0);
        list.add(time, time_x, y);
    }
    while (true) {
        if (mk_kbhit()) {
            const int key = mk_getkey();
            if (key == KEY_ESC || key == KEY_ENTER) {
                return;
            }
        } else {
            menu_screen(&list);
        }
    }
}

std::string best_times_row(int level, int single) {
    return level_row(level, best_times_table(level, single), single);
}

void best_times_menu() {
    while (true) {
        std::strcpy(Rubrikak[0], "Single Player Times");
        std::strcpy(Rubrikak[1], "Multi Player Times");
        valaszt2 menu;
        menu.set_title("Best Times");
        menu.x = 200;
        menu.y = 100;
        menu.spacing = 50;
        menu.visible = 7;
        menu.esc_allowed = 1;
        menu.selected = Pstate->single_play ? 0 : 1;
        menu.bead(2, 0);
        const int chosen = menu.valassz();
        if (chosen < 0) {
            return;
        }
        level_list(chosen == 0);
    }
}
