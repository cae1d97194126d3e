#pragma once
// The ghost's files: a player's best run of a level kept as a replay in
// ghosts\ (one file per level and player, an 8.3 name made from both), and
// the player's choice of showing it, kept in a small settings file of its
// own beside state.dat.

#include <string>

class recorder;
struct ghost_run;
struct top_ten;

// "ghosts\" and the file name of the ghost of that level file for that
// player, e.g. "ghosts\3f9a01c2.rec".
std::string ghost_file_name(const char* level_name, const char* player);

// Whether a finish of time hundredths takes first place of the table (a
// time equal to the first goes behind it).
bool takes_first_place(const top_ten& table, int hundredths);

// Saves the run just recorded in a as the ghost (through a temporary file);
// false when it could not be written.
bool save_ghost(recorder& a, const char* level_name, const char* player, int level_id);

// Loads the ghost of the level for the player into ghost (loaded then
// says whether there is one): none when the file is missing, damaged or of
// another level_id. Reads the player's choice once.
void load_ghost(ghost_run& ghost, const char* level_name, const char* player, int level_id);

// Writes the choice when the run changed it.
void keep_ghost_choice(ghost_run& ghost);
