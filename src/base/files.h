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

// std::fopen of the resolved path.
std::FILE* open_file(std::string_view name, const char* mode);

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
