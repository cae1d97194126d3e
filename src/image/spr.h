#pragma once
// SPR files: a picture with its transparency run list, so that a sprite need
// not be rebuilt on load.
//
//   "-", width (16-bit), height (16-bit), width x height pixels row 0 first,
//   "SPRITE" and a zero byte, list length L (16-bit), L bytes of "K"/"N" runs.
//
// pic8::spritesave writes this form.

#include <cstdio>

class pic8;

// Reads an SPR picture. Without an open file the name is opened through
// qopen; with one, reading starts at its current position and the file stays
// open.
void spritebeolvaso(pic8* pic, const char* name, std::FILE* file);
