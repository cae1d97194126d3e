#pragma once
// 256-colour PCX files: version 5, run-length encoded, one plane of 8 bits,
// the palette in the last 768 bytes after the marker byte 12.

#include <cstdio>

class pic8;
class ddpal;

// Reads the picture (top line into row 0). Without an open file the name is
// opened through qopen; with one, reading starts at its current position and
// the file stays open. The palette is not read.
void pcxbeolvaso(pic8* pic, const char* name, std::FILE* file);

// Reads the palette of a PCX file into 768 bytes, in the display's 6-bit
// scale. Returns 1.
int pcxtopal(const char* name, unsigned char* palette);

// Writes the picture as a disk file. The palette is 768 bytes of 6-bit
// components; without one a grey ramp is written.
void pcxsave(const char* name, pic8* pic, const unsigned char* palette);

// Writes the same bytes into an open file, naming name in its messages; the
// file is closed before a failure is reported when close_on_failure is set.
void pcxwrite(std::FILE* f, const char* name, pic8* pic, const unsigned char* palette,
              bool close_on_failure);

// A new palette from the one stored at the end of a PCX file. For the file
// named exactly "intro.pcx" entry 0 is made black.
ddpal* pcxpal(const char* name);
