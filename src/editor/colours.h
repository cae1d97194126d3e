#pragma once
// The editor's palette and the colours its screens use. The first colours
// are the frame and dialog colours, 64..127 a colour cube that previews of
// graphics-set pictures are drawn with, and 128..255 a contrasting grey
// for every colour below (toggled lines add 128).

#include <memory>

class palette;

inline constexpr int COLOUR_FRAME = 0;
inline constexpr int COLOUR_SCREEN = 1;
inline constexpr int COLOUR_SELECTED_TOOL = 2;
inline constexpr int COLOUR_PANEL = 3;
inline constexpr int COLOUR_LIST = 6;
inline constexpr int COLOUR_LIST_HIGHLIGHT = 7;
inline constexpr int COLOUR_FIELD = 9;
// The snapping grid: the palette's entry nearest to the working area's.
inline constexpr int COLOUR_GRID = 10;
inline constexpr int COLOUR_SHORTCUT = 247;

// The 768 components 0..255.
void editor_palette_rgb(unsigned char rgb[768]);
// The palette the display is given (the components / 4).
std::unique_ptr<palette> make_editor_palette();
