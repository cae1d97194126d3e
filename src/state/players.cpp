/*
 * Copies names into the Player A and B fields and closes the gap in the record array when a player
 * is deleted.
 */
#include "state/players.h"

#include <cstring>

#include "base/fatal.h"
#include "state/state.h"

void copy_player_name(char (&to)[STATE_NAME_SIZE], const char* from) {
    std::size_t n = 0;
    while (n < STATE_NAME_SIZE - 1 && from[n]) {
        to[n] = from[n];
        ++n;
    }
    to[n] = 0;
}

void delete_player(state& s, int index) {
    if (index < 0 || index >= s.player_count) {
        internal_error("delete_player-ben rossz index!");
    }
    // Saved before the shift overwrites it. The fields are compared after the freed slot is
    // cleared, so deleting the last remaining player empties A and B if they held that name.
    char deleted[sizeof s.players[0].name];
    std::memcpy(deleted, s.players[index].name, sizeof deleted);
    for (int i = index; i < s.player_count - 1; ++i) {
        s.players[i] = s.players[i + 1];
    }
    --s.player_count;
    // The freed slot must not be found by name any more.
    std::memset(&s.players[s.player_count], 0, sizeof s.players[0]);
    if (std::strcmp(s.player_a, deleted) == 0) {
        copy_player_name(s.player_a, s.players[0].name);
    }
    if (std::strcmp(s.player_b, deleted) == 0) {
        copy_player_name(s.player_b, s.players[0].name);
    }
}
