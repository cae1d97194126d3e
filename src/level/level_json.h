#pragma once
// The readable text form of a level file (JSON): what level sources,
// fixtures and designers use. Every field of the file is kept, objects in
// file coordinates; doubles are printed so that they read back exactly.
// Name bytes are taken as Latin-1 so that any byte survives the round trip.

#include <string>

#include "level/level.h"

// The JSON text of a level. with_best_times: whether its file carries a
// best-times trailer (then "besttimes" holds both tables, else null).
std::string level_to_json(const level& level, bool with_best_times);

// A level from JSON text. On bad input ends in the fatal path with a user
// message naming the problem. *with_best_times tells whether the text asks
// for a best-times trailer. "level_id" is not read: writing a level derives
// it from the content.
level* level_from_json(const std::string& text, bool* with_best_times);

// Writes the JSON text as a level file at path (through level::save_path,
// then the trailer when asked for).
void write_level_from_json(const std::string& text, const std::string& path);

// A name field of a level (Latin-1 bytes) as UTF-8 text.
std::string latin1_to_utf8(const char* bytes);

// Whether the level file at path has a best-times trailer at the given offset.
bool file_has_best_times_trailer(const std::string& path, int best_times_offset);
