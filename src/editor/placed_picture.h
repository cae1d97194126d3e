#pragma once
// A picture the designer places, made from names of the graphics set.

#include "base/vec2.h"
#include "level/level_picture.h"

class graphics_set;

// A picture (top-left corner at position) from names of the graphics set:
// a picture, or a texture with a mask. Names the set lacks are cleared;
// size, distance and clipping come from the set where it has them.
level_picture make_placed_picture(const graphics_set* lgr, const char* picture_name,
                                  const char* texture_name, const char* mask_name, vec2 position);

// The letter of a clipping value: "G", "S" or "U".
const char* clipping_letter(int clipping);
