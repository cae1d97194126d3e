#pragma once
// Times as text, and the best time a level shows during play.

class level;
class state;
struct top_ten;

// Room for any time text (hours included), terminator included.
inline constexpr int TIME_TEXT_SIZE = 20;

// Levels shown in the best-times lists and in stats.txt.
inline constexpr int LISTED_LEVELS = 54;

// Formats hundredths as MM:SS:HH, or HH:MM:SS:HH when hours are allowed and
// there are any; without hours a time of an hour or more shows 59:59:99.
void format_time(int time, char* out, int hours_allowed);

// The best time of a level (an internal pseudo name, from the state's
// tables, or an external file name, from shown, the level being played)
// without hours, or empty.
void level_best_time_text(const state& s, const level* shown, const char* level_name, int single,
                          char* out);
// The same for a level that keeps its own table (an external file name);
// an internal pseudo name is an internal error here.
void own_level_best_time_text(const level* shown, const char* level_name, int single, char* out);

// The state's table of internal level 1..90, single or multiplayer.
const top_ten& best_times_table(const state& s, int level, int single);
