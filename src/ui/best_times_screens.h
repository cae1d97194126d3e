#pragma once
// The best-times screens: the Best Times menu with its level lists, and one
// top-ten table.

#include <string>

class font;
class state;
struct gui_context;

struct top_ten;

// The top-ten screen of one table, until Esc or Enter; nothing for an empty
// table.
void show_top_ten(gui_context& gui, const top_ten& table, const char* title, int single);

// The row of a level (1..54) in the best-times level list: its number and
// title, padded to the names column, and the best entry's names or "-".
std::string best_times_row(font* menu_font, const state& s, int level, int single);

// The main menu's "Best Times": single or multiplayer, then the levels the
// players have reached, then a level's table.
void best_times_menu(gui_context& gui, const state& s);
