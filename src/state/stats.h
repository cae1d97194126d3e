#pragma once
// stats.txt: every best time of the internal levels in plain text, with
// total times per player and for all players together, rewritten when the
// player quits.

#include <string>

class state;

// Each level adds at most this (and this when it has no time): ten minutes.
inline constexpr int STATS_LEVEL_CAP = 60000;

// The whole text of stats.txt for a state.
std::string stats_text(const state& s);

// Writes stats.txt in the current directory; the old file is replaced only
// by a complete new one.
void write_stats(const state& s);
