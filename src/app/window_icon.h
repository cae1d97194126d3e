#pragma once
// The window's icon: the helmet of the game's menus as the desktop icons
// show it, drawn by the content build (tools/mkicon) and compiled into the
// program, so that the window has it wherever the game's data lies.

// window_icon_size * window_icon_size pixels of red, green, blue and alpha
// bytes, row 0 at the top.
extern const int window_icon_size;
extern const unsigned char window_icon_pixels[];
