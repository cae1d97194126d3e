#pragma once
// The rules of the flow around a run that need no screen: entering a finish
// time into a top-ten table, the result text, which of "Play next" and
// "Skip level" the after-run menu offers, and counting the skips.

#include <string>

struct top_ten;
struct player_record;

// Internal levels that can be played, and most levels skipped at a time.
inline constexpr int PLAYABLE_LEVELS = 55;
inline constexpr int MAX_SKIPS = 5;

// The start of every result text: the menu centres the text behind it.
inline constexpr const char* RESULT_PREFIX = "*$$^&|@";

// What entering a time into a table did.
enum class top_ten_outcome { not_entered, entered, best_time, top_ten };

// Enters the time with the two names into the table (kept sorted, best
// first; a time equal to an older one goes behind it). A full table whose
// last time is better takes nothing; an equal last time is replaced.
top_ten_outcome enter_top_ten(top_ten& table, int time, const char* name_a, const char* name_b);

// The text appended to the result for an outcome ("" for none).
const char* top_ten_text(top_ten_outcome outcome);

// The result text before the table: the failure with who died first
// (dead_player 1 or 2), or the time, for two players with the finisher.
std::string result_heading(int result, int single, int player_a_finished, int dead_player);

// Which extra row the after-run menu offers after internal level `level`.
struct after_run_offer {
    bool next = false;
    bool skip = false;
};
after_run_offer offered_rows(int single, bool internal, int level, int passed);

// Levels 0 .. level-1 the player skipped.
int skipped_before(const player_record& player, int level);

// Flag time (simulation units) in hundredths of a second.
int flag_time_hundredths(double time);
