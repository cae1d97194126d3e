#pragma once
// Watching recorded runs: the replay files of rec\ with the Randomizer, and
// the built-in demos of the archive. They show the replays through the
// program's play context (its recorders, view and settings), which take
// the play settings from the program's state.

class state;
struct gui_context;
struct play_context;

// "Replay" of the main menu: the file list until Esc (not shown without
// replay files).
void replay_menu(gui_context& gui, const state& s, play_context& play);

// How a replay file was shown.
enum class replay_outcome {
    ended,        // played to its end (or its length was shown)
    left,         // left with Esc
    refused,      // a message screen was shown; the key that closed it was not Esc
    refused_esc,  // the same, closed with Esc
};

// Shows the replay file name (without ".rec") from rec\: its length when
// length_only is set, else the run, again and again until Esc when looping,
// or once. A missing or changed level is reported on a message screen.
replay_outcome show_replay_file(gui_context& gui, const state& s, play_context& play,
                                const char* name, bool looping, bool length_only);

// "Demo" of the main menu: random demos until one is left with Esc.
void demo(gui_context& gui, const state& s, play_context& play);

// The Randomizer's next pick among files (0-based) given the last two picks
// (-1 for none), drawn first with first_draw and then with redraw().
int randomizer_pick(int files, long first_draw, int last, int before_last, int (*redraw)());
