#pragma once
// A picture placed in a level for decoration: a plain picture of the graphics
// set, or a texture shown through a mask.

#include <cstdio>

#include "base/vec2.h"

constexpr int SPRITE_NAME_SIZE = 10;  // bytes of a name field, NUL included (at most 8 used)

// sprite::clipping
constexpr int CLIPPING_UNCLIPPED = 0;  // "U"
constexpr int CLIPPING_GROUND = 1;     // "G": only where it lies over ground
constexpr int CLIPPING_SKY = 2;        // "S": only where it lies over sky

class sprite {
  public:
    sprite() = default;

    // Reads one 54-byte picture record. size stays zero; the level loader
    // takes it from the graphics set.
    explicit sprite(std::FILE* file);

    // Writes the picture record (size is not stored).
    void save(std::FILE* file) const;

    char picture[SPRITE_NAME_SIZE] = {};
    char texture[SPRITE_NAME_SIZE] = {};
    char mask[SPRITE_NAME_SIZE] = {};
    vekt2 pos;         // top-left corner
    vekt2 size;        // level units, from the graphics set
    int tavolsag = 0;  // distance 1..999: smaller hides larger
    int clipping = 0;
};
