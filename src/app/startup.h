#pragma once
// The game's start-up in its fixed order, ending in the player selection and
// the main menu, and the pieces of it that stand on their own: the menu
// palette, the memory check and merging merge.dat into the best times.

#include <cstddef>
#include <memory>

#include "ui/main_menu.h"

class state;
struct gui_context;
struct top_ten;

// Runs the start-up and the game; never returns. The backend and the fatal
// sink are installed by the caller, who also keeps program_state: start-up
// makes the program's state there once the screen is up (the sound and the
// quit read it from there).
[[noreturn]] void start_game(std::unique_ptr<state>& program_state, const command_file& file = {});

// Builds the gui's menu palette from the palette of "intro.pcx" and keeps
// that raw palette there too. Once per program.
void load_menu_palette(gui_context& gui);

// The memory check: 100 blocks of 100,000 bytes must be obtainable (unless
// nemmem.inf exists). A block that cannot be had ends the program telling
// how many hundreds of kilobytes are missing. get returns null on failure.
using block_source = void* (*)(std::size_t size);
void memory_check(block_source get = nullptr, void (*put)(void*) = nullptr);

// Merges table b (from merge.dat) into a: both sorted together by time, then
// name, then second name (the file's entry behind an equal one of a), a
// file entry equal to the one before it dropped, at most 10 kept. Single
// tables drop the second names.
void merge_top_ten(top_ten& a, const top_ten& b, bool single);

// Merges every level's tables of other into s.
void merge_states(state& s, const state& other);

// Merges "merge.dat" into the state when the file exists.
void merge_merge_dat(state& s);

// Called when the window is closed or a quit signal comes: saves the state
// (when start-up has made it) and stats.txt, then ends the program at once
// (exit code 0).
[[noreturn]] void quit_by_window(state* program_state);
