#pragma once
// A picture placed in a level for decoration: a plain picture of the graphics
// set, or a texture shown through a mask.

#include <cstdio>

#include "base/vec2.h"

constexpr int PICTURE_NAME_SIZE = 10;  // bytes of a name field, NUL included (at most 8 used)

// level_picture::clipping
constexpr int CLIPPING_UNCLIPPED = 0;  // "U"
constexpr int CLIPPING_GROUND = 1;     // "G": only where it lies over ground
constexpr int CLIPPING_SKY = 2;        // "S": only where it lies over sky

class level_picture {
  public:
    level_picture() = default;

    // Reads one 54-byte picture record. size stays zero; the level loader
    // takes it from the graphics set.
    explicit level_picture(std::FILE* file);

    // Writes the picture record (size is not stored).
    void save(std::FILE* file) const;

    char picture[PICTURE_NAME_SIZE] = {};
    char texture[PICTURE_NAME_SIZE] = {};
    char mask[PICTURE_NAME_SIZE] = {};
    vec2 pos;       // top-left corner
    vec2 size;      // level units, from the graphics set
    int depth = 0;  // distance 1..999: smaller hides larger
    int clipping = 0;
};
