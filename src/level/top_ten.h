#pragma once
// Best-time tables: the same 344-byte layout in level files and in state.dat,
// so the structures are written and read as they lie in memory.

#include <cstdint>

constexpr int TOP_TEN_SIZE = 10;       // entries of one table
constexpr int TOP_TEN_NAME_SIZE = 15;  // bytes of one player name, NUL included

// One top-ten table, best time first.
struct top_ten {
    std::int32_t count;                           // 0..10
    std::int32_t time[TOP_TEN_SIZE];              // hundredths of a second
    char name1[TOP_TEN_SIZE][TOP_TEN_NAME_SIZE];  // the player (player A in two-player runs)
    char name2[TOP_TEN_SIZE][TOP_TEN_NAME_SIZE];  // player B, kept but not shown in single play
};
static_assert(sizeof(top_ten) == 344, "toplist is stored byte for byte");

// A level's two tables.
struct best_times_tables {
    top_ten single;  // single-player runs
    top_ten multi;   // two-player runs
};
static_assert(sizeof(best_times_tables) == 688, "besttimes is stored byte for byte");

// Makes a table read from a file safe to use: a count outside 0..10 empties
// it, and every name is NUL-terminated. Returns false when the count was bad.
bool sanitize_top_ten(top_ten& table);
