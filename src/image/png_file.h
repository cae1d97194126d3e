#pragma once
// A small writer of 8-bit indexed PNG files (zlib-compressed), for looking at
// captured frames and level pictures.

#include <string>

// Writes width x height palette indices (row 0 at the top) with a palette of
// 256 entries of 0..63. Returns false when the file cannot be written.
bool write_indexed_png(const std::string& path, const unsigned char* pixels, int width, int height,
                       const unsigned char* palette);
