#pragma once
// 256-colour PCX files: version 5, run-length encoded, one plane of 8 bits,
// the palette in the last 768 bytes after the marker byte 12.

#include <cstdio>

class picture;
class palette;

// Reads the picture (top line into row 0). Without an open file the name is
// opened through archive_open; with one, reading starts at its current position and
// the file stays open. The palette is not read.
void load_pcx(picture* pic, const char* name, std::FILE* file);

// Reads the palette of a PCX file into 768 bytes, in the display's 6-bit
// scale. Returns 1.
int read_pcx_palette(const char* name, unsigned char* palette);

// Writes the picture as a disk file. The palette is 768 bytes of 6-bit
// components; without one a grey ramp is written.
void save_pcx_file(const char* name, picture* pic, const unsigned char* palette);

// Writes the same bytes into an open file, naming name in its messages; the
// file is closed before a failure is reported when close_on_failure is set.
void write_pcx_bytes(std::FILE* f, const char* name, picture* pic, const unsigned char* palette,
                     bool close_on_failure);

// A new palette from the one stored at the end of a PCX file. For the file
// named exactly "intro.pcx" entry 0 is made black.
palette* palette_from_pcx(const char* name);
