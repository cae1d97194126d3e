#pragma once
// The subcommands of levtool. Each gets the arguments after its own name and
// returns the exit code. A new subcommand is a function in a file of its own
// and one row in the table of main.cpp.

#include <string>

int levtool_info(int argc, char** argv);
int levtool_export(int argc, char** argv);
int levtool_import(int argc, char** argv);
int levtool_render(int argc, char** argv);
int levtool_check(int argc, char** argv);
int levtool_play(int argc, char** argv);
int levtool_solve(int argc, char** argv);

// Prints "levtool: " and the text to standard error and returns 2 (bad use).
int levtool_usage_error(const char* text);

// True when the file can be opened for reading; else says so on standard
// error.
bool levtool_readable(const char* path);

// Whether a replay can name the level file at path: the game finds a
// replay's level by its file name, which must be an 8.3 name. Else says so
// on standard error.
bool levtool_replay_can_name(const char* path);

// The name of the file at path, without its directories.
std::string levtool_file_name(const std::string& path);
