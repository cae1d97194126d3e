#pragma once
// One graphics set: every picture it holds, quantised to its palette, and
// the pictures.lst that describes the listed ones.

#include <string>
#include <vector>

#include "quantize.h"
#include "theme.h"

struct graphics_set {
    set_theme theme;
    palette_group group;
    std::vector<std::string> list_lines;  // pictures.lst
    // File names of the pictures kept readable under the time display.
    std::vector<std::string> under_digits;
};

// Palette index of every transparent pixel in a graphics set; the palette
// shows it black, so it also serves as the darkest colour.
inline constexpr int SET_TRANSPARENT = 0;
// A pure white entry, the brightest colour.
inline constexpr int SET_WHITE = 255;

void build_graphics_set(graphics_set& set, const set_theme& theme);
// Writes every picture as PCX and pictures.lst into dir.
void write_graphics_set(graphics_set& set, const std::string& dir);
