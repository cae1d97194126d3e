#pragma once
// The main menu, the hub of the game: Play, Replay, Demo, Options, Help,
// Best Times and the Editor; Esc asks whether to quit.

#include <string>

class state;
struct gui_context;
struct play_context;

// What the command line asked to open straight after the player was
// chosen: an external level to play or a replay to show.
struct command_file {
    enum kind { none, level, replay } what = none;
    std::string name;  // the file name inside lev\ or rec\ ("name.lev", "name.rec")
};

// Enters the main menu (after the command line's file, if any) with the
// program's state and play context; never returns.
[[noreturn]] void main_menu(gui_context& gui, state& s, play_context& context,
                            const command_file& file = {});

// "Do you want to quit?": returns on "No"; "Yes" writes stats.txt and ends
// the program through the exit screen.
void quit_question(gui_context& gui, const state& s);

// The help screen until Esc or Enter.
void help_screen(gui_context& gui);
