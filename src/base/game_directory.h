#pragma once
// Where the game works. The program reads and writes every file in its game
// directory, which it makes its current directory: a build's game/, any
// directory holding torv.res, or the one given with --data-dir. An installed
// game's data lies read-only in share/torv/; it then works in a per-user
// directory ($XDG_DATA_HOME/torv, else ~/.local/share/torv) and reads the
// shipped data through the file layer (set_shipped_data_directory).

#include <string>

// What the choice looks at; every directory an absolute path.
struct game_directory_request {
    std::string data_dir;        // --data-dir, or empty
    std::string current;         // the current directory at start
    std::string program;         // the directory of the program file
    std::string installed_data;  // where an installed game keeps its data
    std::string xdg_data_home;   // $XDG_DATA_HOME, or empty
    std::string home;            // $HOME, or empty
};

struct game_directories {
    std::string game;     // the game directory
    std::string shipped;  // the read-only data; empty when the game directory holds it
};

// Whether a directory holds the game's data: torv.res (or files.inf, which
// makes the game read loose files instead).
bool holds_game_data(const std::string& directory);

// Chooses the game directory, in this order: --data-dir; the current
// directory, then the program's, when it holds the game's data and can be
// written; else the per-user directory. A game directory without the data
// reads it from the program's directory or the installed data, whichever
// holds it first. False, with the reason in why, when no data is found or
// there is no per-user directory to use.
bool choose_game_directories(const game_directory_request& request, game_directories& chosen,
                             std::string& why);

// Makes a game directory that reads shipped data ready to use: the
// directory itself, lev/ seeded with the shipped sample levels when it is
// new, rec/, lgr/ and its lgrlist.txt from the shipped data. Then checks that
// the directory can be written. False, with the reason in why, on failure.
bool prepare_game_directory(const game_directories& directories, std::string& why);

// Whether a file can be made in the directory (by making and removing one).
bool directory_is_writable(const std::string& directory);

// A level or replay named on the command line by any path is played from
// the game directory's lev/ or rec/ (directory): a file of a plain 8.3
// name is copied there, unless it is that very file or an equal copy is
// there already; a different file of that name is never replaced. Sets name
// to the file's name in the directory. False, with the reason in why, when
// the file cannot be placed.
bool place_in_game_directory(const std::string& source, const std::string& directory,
                             std::string& name, std::string& why);
