#pragma once
// The animated objects (strips of 40-pixel frames), the view frame tile and
// the colour picture of a graphics set.

#include "image.h"
#include "theme.h"

rgba_image draw_killer(const set_theme& theme);
rgba_image draw_exit(const set_theme& theme);
// Food kinds 1..4 are the theme's fruit; 5..8 the food that turns gravity
// up, down, left and right (a level gives such food the animation number of
// its direction).
inline constexpr int ORDINARY_FOOD_KINDS = 4;
rgba_image draw_food(const set_theme& theme, int kind);
int food_kinds(const set_theme& theme);
rgba_image draw_view_frame(const set_theme& theme);
rgba_image draw_colours(const set_theme& theme);
