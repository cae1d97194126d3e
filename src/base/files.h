#pragma once
// File names as the program writes them: DOS style ("lev\name.lev",
// "lgr\DEFAULT.LGR"), compared without regard to case. Every path the program
// builds goes through here: '\' becomes '/', and each part of the path is
// matched exactly first, else by the first directory entry equal to it
// ignoring case.

#include <cstdio>
#include <string>
#include <string_view>

// The path on disk for a program file name. Parts that match nothing are
// kept as written (so that a new file is created under the given name).
std::string resolve_path(std::string_view name);

// An installed game reads its shipped data (torv.res, the graphics sets)
// from a read-only directory beside the per-user game directory it works
// in. With such a directory set, a file of the game directory itself or of
// its lgr/ that is missing there is read from the shipped directory; lev/
// and rec/ are the player's alone (lev/ is seeded from the shipped samples
// on the first start). Writes always go to the game directory. Empty (the
// default): the game directory holds everything.
void set_shipped_data_directory(const std::string& directory);
const std::string& shipped_data_directory();

// The path to read a program file name from: resolve_path when that
// exists, else the same name in the shipped data directory when it exists
// there, else resolve_path.
std::string resolve_for_reading(std::string_view name);

// The shipped counterpart of a directory of the game directory whose files
// are read through (lgr/), for listings; empty for others or when there is
// no shipped data directory.
std::string shipped_counterpart(std::string_view directory);

// std::fopen of the resolved path (resolve_for_reading for modes that only
// read).
std::FILE* open_file(std::string_view name, const char* mode);

// Whether a plain file of that name can be read (from the game directory
// or the shipped data).
bool file_exists(std::string_view name);

// Removes a file; true on success.
bool remove_file(std::string_view name);

// A plain 8.3 file name: 1-8 characters, optionally a dot and 1-3 more, no
// separators, no "..", no leading dot, printable characters only. Names that
// come from inside files must pass this before they reach a path.
bool is_plain_83_name(std::string_view name);

// The last part of a path: what follows its last '/' or '\\'. The
// extension of a path is that of its file name, never of a directory above.
std::string_view file_name_of(std::string_view path);

// Case-insensitive comparison of two names.
bool same_name(std::string_view a, std::string_view b);
