#pragma once
// A picture the designer places, made from names of the graphics set.

#include "base/vec2.h"
#include "level/level_picture.h"

class lgrfile;

// A picture (top-left corner at position) from names of the graphics set:
// a picture, or a texture with a mask. Names the set lacks are cleared;
// size, distance and clipping come from the set where it has them.
sprite make_placed_picture(const lgrfile* lgr, const char* picture_name, const char* texture_name,
                           const char* mask_name, vekt2 position);
