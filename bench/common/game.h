#pragma once
// The shipped content for the benchmarks: a scratch directory that sees the
// built game directory's archive and graphics sets, made the current
// directory once, and the internal levels found in the archive.

#include <string>
#include <vector>

// The game directory: $TORV_GAME_DIR, else <build>/game.
std::string game_directory();

// Makes a fresh scratch directory (torv.res, lgr/ linked from the game
// directory, an empty lev/ and rec/) the current directory, opens the
// archive, installs a fatal sink that prints the message and exits with 1,
// and sets up the physics. Runs once; later calls do nothing.
void enter_game();

// Numbers of the internal levels present in the archive, in order.
std::vector<int> internal_levels_present();

struct loaded_level;

// The benchmarks' loaded level: the level, its graphics set, grid and images.
loaded_level& bench_level();

// Loads internal level n for play as the game does, with the level images
// in high detail or, with high_detail 0, in low detail.
void load_internal_level(int n, int high_detail = 1);

// The internal level with the most pictures, and the one whose polygons
// span the largest area (each measured by loading them all once).
int internal_level_with_most_pictures();
int largest_internal_level();

// Picture count and polygon extent (level units) of the level in bench_level().
int picture_count();
double polygon_area();
