#pragma once
// Changes to the player list of the state.

#include "state/state.h"

// Copies a player's name into a Player A / B field (cut to fit).
void copy_player_name(char (&to)[STATE_NAME_SIZE], const char* from);

// Deletes player record index: later records move down; a Player A or B
// name that was the deleted one becomes the first player's.
void delete_player(state& s, int index);
