#pragma once
// Playing a level or showing a replay on screen from outside the menus: the
// command line, the editor's Save and Play, the replay menu.

struct gui_context;
struct play_context;
struct loaded_level;
struct recording;

// The file name NAME.EXT of a command-line argument that names a file of
// the game directory's folder ("lev" or "rec"): "lev/NAME.lev", its
// absolute form, or the bare name. False for anything else (another
// directory, a name that is no plain 8.3 name).
bool game_file_argument(const char* argument, const char* folder, char* name, int size);

// Plays lev\NAME on screen: loads it for play and runs it with play's view
// and settings.
// The finish time in hundredths, -1 for a failed or left run, -2 when the
// level was refused or missing (a message was shown).
int play_level_on_screen(gui_context& gui, play_context& play, const char* name);

// Shows rec\NAME on screen once: 0 when it ended, -1 when left with Esc, -2
// when its level is missing or has changed (a message was shown).
int show_replay_on_screen(gui_context& gui, play_context& play, const char* name);

// Loads the level of the replay in the recorders for play: 1 when it is
// there and is the level the replay was made on, else 0 with the two
// message lines in why (not shown). The loader's own messages go to gui.
int load_replay_level(loaded_level& loaded, const recording& recorders, int level_id,
                      const char** why1, const char** why2, gui_context* gui = nullptr);
