#pragma once
// The animated objects (strips of 40-pixel frames), the view frame tile and
// the colour picture of a graphics set.

#include "image.h"
#include "theme.h"

rgba_image draw_killer();
rgba_image draw_exit();
// Food kind 1..4 of the theme.
rgba_image draw_food(const set_theme& theme, int kind);
int food_kinds(const set_theme& theme);
rgba_image draw_view_frame(const set_theme& theme);
rgba_image draw_colours(const set_theme& theme);
