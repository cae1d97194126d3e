#include "state/best_times.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/fatal.h"
#include "image/abc8.h"
#include "level/level_titles.h"
#include "level/topol.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "render/menu_screen.h"
#include "state/state.h"
#include "ui/menu.h"

namespace {

constexpr int LONGEST_LEVEL_NAME = 20;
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

const toplist& table_of(int level, int single) {
    const besttimes& b = Pstate->times[level - 1];
    return single ? b.single : b.multi;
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
        show_toplist(table_of(level, single), title.c_str(), single);
    }
}

}  // namespace

void ido2string(int time, char* out, int hours_allowed) {
    if (time < 0) {
        hiba("ido2string-ben ido < 0!");
    }
    int hundredths = time % 100;
    const int s = time / 100;
    int seconds = s % 60;
    int minutes = (s / 60) % 60;
    int hours = s / 3600;
    if (hours > 0 && !hours_allowed) {
        minutes = 59;
        seconds = 59;
        hundredths = 99;
        hours = 0;
    }
    if (hours > 0) {
        std::snprintf(out, IDO_TEXT_SIZE, "%02d:%02d:%02d:%02d", hours, minutes, seconds,
                      hundredths);
    } else {
        std::snprintf(out, IDO_TEXT_SIZE, "%02d:%02d:%02d", minutes, seconds, hundredths);
    }
}

void besttime_text(const char* level_name, int single, char* out) {
    if (std::strlen(level_name) > LONGEST_LEVEL_NAME) {
        hiba("4534516");
    }
    const toplist* table = nullptr;
    if (std::strlen(level_name) >= 5 && same_name(std::string_view(level_name, 5), "QWQUU")) {
        const int n = internal_level_number(level_name);
        if (n < 1) {
            hiba("67467524");
        }
        table = &table_of(n, single);
    } else {
        if (!Ptop) {
            hiba("78236");
        }
        table = single ? &Ptop->besttimes.single : &Ptop->besttimes.multi;
    }
    out[0] = 0;
    if (table->count > 0) {
        ido2string(table->time[0], out, 0);
    }
}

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
    return level_row(level, table_of(level, single), single);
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
