#pragma once
// The menu pictures: the title picture, the two background tiles and the
// turning helmet, all shown with the menu palette (the title picture's).

#include <cstdint>

#include "image.h"

inline constexpr int MENU_TILE = 128;
// The lit studs of the balls' pattern; also the balls above the rising screen.
inline constexpr std::uint32_t MENU_BALL_LIT = 0xa04218;
inline constexpr int HELMET_FRAMES = 32;

rgba_image draw_intro();
// pattern 1 is the plain background, pattern 2 what the balls show.
rgba_image draw_menu_tile(int pattern);
rgba_image draw_helmet_strip();
