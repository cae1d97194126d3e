#pragma once
// Times as text, and the best-times screens: the time shown on the play
// screen, the Best Times menu with its level lists, and one top-ten table.

#include <string>

struct toplist;

// Room for any time text (hours included), terminator included.
inline constexpr int IDO_TEXT_SIZE = 20;

// Formats hundredths as MM:SS:HH, or HH:MM:SS:HH when hours are allowed and
// there are any; without hours a time of an hour or more shows 59:59:99.
void ido2string(int time, char* out, int hours_allowed);

// The best time of a level (an internal pseudo name or an external file
// name, the latter from the current level) without hours, or empty.
void besttime_text(const char* level_name, int single, char* out);

// The top-ten screen of one table, until Esc or Enter; nothing for an empty
// table.
void show_toplist(const toplist& table, const char* title, int single);

// The row of a level (1..54) in the best-times level list: its number and
// title, padded to the names column, and the best entry's names or "-".
std::string best_times_row(int level, int single);

// The main menu's "Best Times": single or multiplayer, then the levels the
// players have reached, then a level's table.
void best_times_menu();

// Levels shown in the best-times lists and in stats.txt.
inline constexpr int LISTED_LEVELS = 54;
