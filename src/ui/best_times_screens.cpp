/*
 * Leads from a choice of single or multiplayer times to a list of levels and on to one level's
 * top-ten table, and leaving a screen returns to the one that opened it. Tables come from
 * best_times_table, and both the list and the table screen build their name text with entry_names.
 * The menus share the row texts in gui.menu_rows, so a screen has to fill its rows before it calls
 * set_rows. The int single runs through all of it and picks the table, the titles and the columns.
 */
#include "ui/best_times_screens.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "gui/gui_context.h"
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
// Spaces always left between a title and the names.
constexpr std::size_t COLUMN_GAP_SPACES = 2;

// Entry i counts from 0; the second name is read only for multiplayer tables.
std::string entry_names(const top_ten& t, int i, int single) {
    std::string names = t.name1[i];
    if (!single) {
        names += "  ";
        names += t.name2[i];
    }
    return names;
}

int text_width(font* menu_font, const std::string& text) {
    return menu_font->text_width(text.c_str());
}

// Gives 0 when there are no players or none has completed a level.
int best_of_all_players(const state& s) {
    int best = 0;
    for (int i = 0; i < s.player_count; ++i) {
        best = std::max(best, static_cast<int>(s.players[i].levels_completed));
    }
    return best;
}

// Text that is empty or all spaces counts in full; "ab  " has its last other character at 1, so 4
// - 1 - 1 = 2.
std::size_t trailing_spaces(const std::string& text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? text.size() : text.size() - 1 - last;
}

// "N title", padded to the right column, then the best entry's names. A
// title as wide as the column or wider still keeps two spaces before the
// names, so the two never run together. The row must fit the menu's 40
// characters: the title loses its end where the names and the gap need the
// room.
std::string level_row(font* menu_font, int level, const top_ten& t, int single) {
    const std::string right = t.count > 0 ? entry_names(t, 0, single) : "-";
    // Sizes are unsigned, so this counts on names that leave room for at least the gap. With 10
    // characters of names in a row of 40, longest is 30 and the title is cut to 28.
    const std::size_t longest = MAX_MENU_ROW_LENGTH - right.size();
    std::string left = std::to_string(level) + " " + level_title(level - 1);
    if (left.size() > longest - COLUMN_GAP_SPACES) {
        left.resize(longest - COLUMN_GAP_SPACES);
    }
    // The length limit ends the padding even when the column width is not reached; the cut above
    // has already kept room for the two spaces.
    while ((text_width(menu_font, left) < LEFT_COLUMN_WIDTH ||
            trailing_spaces(left) < COLUMN_GAP_SPACES) &&
           left.size() < longest) {
        left += ' ';
    }
    return left + right;
}

void level_list(gui_context& gui, const state& s, int single) {
    // The list goes one level past the best player's progress: 5 completed levels give 6 rows, and
    // none gives 1.
    const int levels = std::min(best_of_all_players(s) + 1, LISTED_LEVELS);
    for (int level = 1; level <= levels; ++level) {
        std::strcpy(gui.menu_rows.text[level - 1],
                    best_times_row(gui.menu_font(), s, level, single).c_str());
    }
    menu level_menu(gui);
    level_menu.set_title(single ? "Single Player Best Times" : "Multi Player Best Times");
    level_menu.x = 90;
    level_menu.y = 90;
    level_menu.spacing = 33;
    level_menu.visible = 11;
    level_menu.esc_allowed = 1;
    level_menu.set_rows(levels, 0);
    while (true) {
        const int chosen = level_menu.choose();
        if (chosen < 0) {
            return;
        }
        // Rows and level_title count from 0, while the tables and the shown numbers count from 1.
        const int level = chosen + 1;
        const std::string title = std::to_string(level) + ": " + level_title(chosen);
        show_top_ten(gui, best_times_table(s, level, single), title.c_str(), single);
    }
}

}  // namespace

void show_top_ten(gui_context& gui, const top_ten& t, const char* title, int single) {
    if (t.count <= 0) {
        return;
    }
    // Two names need more room, so the multiplayer columns stand 320 apart instead of 240.
    const int name_x = single ? 120 : 80;
    const int time_x = single ? 360 : 400;
    text_list list(gui.menu_font());
    list.add_centered(title, 320, 37);
    for (int i = 0; i < t.count && i < TOP_TEN_SIZE; ++i) {
        const int y = 110 + 34 * i;
        std::string names = entry_names(t, i, single);
        // Names lose characters from the end until they stop at least 4 short of the time column;
        // a single player's names may reach x = 356.
        while (!names.empty() && name_x + text_width(gui.menu_font(), names) > time_x - 4) {
            names.pop_back();
        }
        list.add(names.c_str(), name_x, y);
        char time[TIME_TEXT_SIZE];
        format_time(t.time[i], time, 0);
        list.add(time, time_x, y);
    }
    while (true) {
        // Waiting keys are taken before the next drawing, and keys other than Esc and Enter are
        // dropped.
        if (key_waiting()) {
            const int key = wait_key();
            if (key == KEY_ESC || key == KEY_ENTER) {
                return;
            }
        } else {
            menu_screen(gui, &list);
        }
    }
}

std::string best_times_row(font* menu_font, const state& s, int level, int single) {
    return level_row(menu_font, level, best_times_table(s, level, single), single);
}

void best_times_menu(gui_context& gui, const state& s) {
    while (true) {
        // Written again on every round, because level_list puts its level rows into the same
        // texts.
        std::strcpy(gui.menu_rows.text[0], "Single Player Times");
        std::strcpy(gui.menu_rows.text[1], "Multi Player Times");
        menu kind_menu(gui);
        kind_menu.set_title("Best Times");
        kind_menu.x = 200;
        kind_menu.y = 100;
        kind_menu.spacing = 50;
        kind_menu.visible = 7;
        kind_menu.esc_allowed = 1;
        // The cursor starts on the kind of play the state is set to.
        kind_menu.selected = s.single_play ? 0 : 1;
        kind_menu.set_rows(2, 0);
        const int chosen = kind_menu.choose();
        if (chosen < 0) {
            return;
        }
        level_list(gui, s, chosen == 0);
    }
}
