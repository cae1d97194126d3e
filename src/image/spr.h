#pragma once
// SPR files: a picture with its transparency run list, so that a sprite need
// not be rebuilt on load.
//
//   "-", width (16-bit), height (16-bit), width x height pixels row 0 first,
//   "SPRITE" and a zero byte, list length L (16-bit), L bytes of "K"/"N" runs.
//
// picture::write_spr writes this form.

#include <cstdio>

class picture;

// Reads an SPR picture. Without an open file the name is opened through
// archive_open; with one, reading starts at its current position and the file stays
// open.
void load_spr(picture* pic, const char* name, std::FILE* file);
