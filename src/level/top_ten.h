#pragma once
// Best-time tables: the same 344-byte layout in level files and in state.dat,
// so the structures are written and read as they lie in memory.

#include <cstdint>

constexpr int TOPLIST_SIZE = 10;       // entries of one table
constexpr int TOPLIST_NAME_SIZE = 15;  // bytes of one player name, NUL included

// One top-ten table, best time first.
struct toplist {
    std::int32_t count;                           // 0..10
    std::int32_t time[TOPLIST_SIZE];              // hundredths of a second
    char name1[TOPLIST_SIZE][TOPLIST_NAME_SIZE];  // the player (player A in two-player runs)
    char name2[TOPLIST_SIZE][TOPLIST_NAME_SIZE];  // player B, kept but not shown in single play
};
static_assert(sizeof(toplist) == 344, "toplist is stored byte for byte");

// A level's two tables.
struct besttimes {
    toplist single;  // single-player runs
    toplist multi;   // two-player runs
};
static_assert(sizeof(besttimes) == 688, "besttimes is stored byte for byte");

// Makes a table read from a file safe to use: a count outside 0..10 empties
// it, and every name is NUL-terminated. Returns false when the count was bad.
bool sanitize_toplist(toplist& table);
