#pragma once
// The subcommands of levtool. Each gets the arguments after its own name and
// returns the exit code. A new subcommand is a function in a file of its own
// and one row in the table of main.cpp.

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
