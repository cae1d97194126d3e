#pragma once
// readme.txt travels inside the archive as the member kiment.leb: a 4-byte
// little-endian count, then that many bytes XOR-ed with a 20-byte key.

#include <string>

// Writes readme.txt into the current directory from the archive member
// (overwriting it). Only the first call of a run does anything.
void extract_readme();

// The member kiment.leb for a readme text (used by the content build).
std::string make_readme_member(const std::string& text);
