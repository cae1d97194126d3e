#pragma once
// The player screens: typing a name, creating a player, choosing Player A or
// Player B from the list (and deleting a player from it).

class state;
struct gui_context;

// Lets the player type a name of 1..8 letters and digits into name (at
// least 9 bytes). 1 with a name; 0 when Esc cancelled (name left empty).
// Without cancel_allowed Esc ends the program.
int enter_name(gui_context& gui, char* name, int cancel_allowed);

// The same entry under another prompt (the replay's file name, for one).
int enter_short_name(gui_context& gui, const char* prompt, char* name, int cancel_allowed);

// Creates a player and makes it Player A (for_b 0) or Player B; the first
// player becomes both. Ends the program when the list is full, or when the
// entry was cancelled and there is no player at all.
void create_player(gui_context& gui, state& s, int for_b, int cancel_allowed);

// The player list: "Create New Player" and every player. From the options
// Esc returns, and Enter with "v" and "t" held deletes the chosen player
// (when there are at least two); otherwise Esc ends the program.
void choose_player(gui_context& gui, state& s, int for_b, int from_options);
