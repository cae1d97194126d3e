#pragma once
// The options menu: play mode, Flag Tag, players A and B, the sound
// preferences, animated menus, video detail, animated objects, swapping the
// bikes, and the way to the controls.

#include <string>
#include <vector>

class state;
struct gui_context;
struct loaded_level;

// Shows the options until Esc, then saves the state.
void options_menu(gui_context& gui, state& s, loaded_level& loaded);

// One row of the options as shown: label and value.
struct option_row {
    std::string label;
    std::string value;
};
// The rows for the current state (the Flag Tag row only in two-player mode).
std::vector<option_row> option_rows(const state& s);

// Changes the setting of row `row` of option_rows() as choosing it does
// (the player rows and the controls row open their screens). A change of
// the video detail drops the loaded level, built with the old one.
void choose_option(gui_context& gui, state& s, loaded_level& loaded, int row);
