#pragma once
// The three fonts, rendered with FreeType from DejaVu (found through
// fontconfig).

#include <string>
#include <vector>

#include "image.h"

struct font_glyph {
    unsigned char code;
    short offset;        // added to the text's y for the glyph's top row
    rgba_image image;    // menu font: colours to be quantised
    indexed_image mono;  // small fonts: 1 = ink, 0 = clear
};

// The first and last character every font carries.
inline constexpr int FIRST_CHAR = 33;
inline constexpr int LAST_CHAR = 126;

// A text and the pixels it must fit in.
struct text_room {
    const char* text;
    int width;
};

// The menu font: light letters with a dark outline; y is the top of the
// capitals. The largest size at which every text fits its room.
std::vector<font_glyph> render_menu_font(const std::vector<text_room>& rooms);
// The small one-colour fonts; y is the baseline. Both have the same widths.
struct small_fonts {
    std::vector<font_glyph> regular;  // kisbetu1
    std::vector<font_glyph> bold;     // kisbetu2
};
small_fonts render_small_fonts();

// Width of a text as font::text_width measures it.
int text_width(const std::vector<font_glyph>& font, const char* text, int spacing, int space);

// Writes a .abc file; `colour_of` gives each glyph's indexed pixels.
void write_font(const std::string& path, const std::vector<indexed_image>& pixels,
                const std::vector<font_glyph>& glyphs, int transparent);
