#pragma once
// The flow around a run: the level list, playing internal levels in order,
// the result text and the best-time tables, the menu after a run (play
// again, play next or skip, replay, save the replay, best times), and the
// same for external level files.

#include <string>

class level;
class state;
struct gui_context;
struct play_context;
struct run_result;

// Every screen here plays with the program's play context: its bikes,
// recorders, view and settings, and with the program's state: the players,
// their progress, the best times and the options.

// "Play" of the main menu: the level list until Esc.
void play(gui_context& gui, state& s, play_context& context);

// Plays internal levels from index level (0-based) on; returns the index
// the list preselects next.
int play_internal_levels(gui_context& gui, state& s, play_context& play, int level);

// The external file list and its play loop.
void external_level_menu(gui_context& gui, state& s, play_context& play);

// Plays the external level file name (as in "lev\"), with its after-run
// menu, until that menu is left. False when the level was refused.
bool play_external_level(gui_context& gui, state& s, play_context& play, const char* name);

// The result text of a run on internal level `level` or on the external
// file `external` (null for internal levels); enters the time into the
// level's table and writes an external level's tables back (external levels
// keep them in shown, the level played).
std::string result_text(state& s, const run_result& result, level* shown, int level,
                        const char* external);

// The menu after a run: 0 back to the list, 1 play again, 2 play next,
// 3 skip.
int after_run_menu(gui_context& gui, state& s, play_context& play, int level, int next_is_default,
                   const std::string& text, const char* external);

// Shows the skip counts (or the refusal); whether level may be skipped.
bool may_skip_level(gui_context& gui, state& s, int level);

// Lets the player type a replay file name of 1..8 letters and digits into
// name (at least 9 bytes); 1 with a name, 0 on Esc.
int file_name_entry(gui_context& gui, char* name);

// The "Loading" screen shown before every level load.
void loading_screen(gui_context& gui);

// Shows the recorders' last run again and again until Esc.
void replay_last_run(gui_context& gui, const state& s, play_context& play);

// Copies the state's play mode, Flag Tag and keys into play's settings
// (the loader and the view read their options from the state themselves).
// Called before every level load, run and replay.
void apply_play_settings(play_context& play, const state& s);
