#pragma once
// Textures (repeating pictures for ground, sky and masked areas), the grass
// pictures that line grass polygons, and the masks.

#include <string>
#include <vector>

#include "image.h"
#include "theme.h"

struct named_picture {
    std::string name;  // without extension
    rgba_image image;
    std::string list_line;  // its pictures.lst line
    float dither = 0.5f;
};

// "ground", "sky", "qgrass" and the theme's other textures.
std::vector<named_picture> draw_textures(const set_theme& theme);
// The qup_/qdown_ pictures.
std::vector<named_picture> draw_grass(const set_theme& theme);
std::vector<named_picture> draw_masks();
