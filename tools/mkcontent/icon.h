#pragma once
// The game's icon for the desktop and the window: the rider on the back
// wheel in front of the sun, as on the title picture, drawn from the same
// bike and rider pictures.

#include <string>

#include "image.h"

// The sizes of the desktop icons, in pixels.
inline constexpr int ICON_SIZES[] = {48, 64, 128, 256};
// The size compiled into the program for its window.
inline constexpr int WINDOW_ICON_SIZE = 64;

rgba_image draw_icon(int size);

// Writes DIR/SIZE.png for every icon size, and the window icon as a C++
// source defining window_icon_size and window_icon_pixels.
void write_icons(const std::string& dir, const std::string& window_icon_source);
