// Fonts: read through archive_open, used to draw and measure every character, then
// written by the program's own writer and read back.

#include <cstring>
#include <vector>

#include "entries.h"
#include "harness.h"
#include "image/font.h"
#include "image/picture.h"

namespace torv_fuzz {

namespace {

bool same_glyph(picture* a, picture* b) {
    if (!a || !b) {
        // At least one pointer is null here, so they are equal only when both glyphs are missing;
        // a glyph on one side alone counts as a difference.
        return a == b;
    }
    // The sizes and the run list length are compared before any bytes, so that each memcmp below
    // reads the same extent on both sides.
    if (a->get_xsize() != b->get_xsize() || a->get_ysize() != b->get_ysize() ||
        a->run_list_length != b->run_list_length ||
        std::memcmp(a->run_list, b->run_list, a->run_list_length) != 0) {
        return false;
    }
    for (int y = 0; y < a->get_ysize(); ++y) {
        if (std::memcmp(a->row_pointer(y), b->row_pointer(y), a->get_xsize()) != 0) {
            return false;
        }
    }
    return true;
}

void run_font(const std::uint8_t* data, std::size_t size) {
    use_development_archive();
    write_file("../files/fuzz.abc", data, size);
    font font("fuzz.abc");
    check(font.success == 1, "font: loaded without success");

    char text[256];
    // Code c goes to index c - 1, so 1 to 255 fill indexes 0 to 254. Code 0 is left out because it
    // would end the string at once.
    for (int c = 1; c < 256; ++c) {
        text[c - 1] = static_cast<char>(c);
    }
    text[255] = 0;
    picture canvas(320, 200);
    font.set(1);
    font.write(&canvas, 0, 100, text);
    font.write_centered(&canvas, 160, 20, text);
    font.text_width(text);

    std::vector<font_file_glyph> glyphs;
    for (int c = 0; c < 256; ++c) {
        // Code 0 takes part here, unlike in the text above. Characters without a glyph are left
        // out of the list and must come back as null.
        if (picture* g = font.glyph(static_cast<unsigned char>(c))) {
            glyphs.push_back(
                {static_cast<unsigned char>(c), font.offset(static_cast<unsigned char>(c)), g});
        }
    }
    // The writer gets a path relative to the work directory, the reader just the name, which
    // development mode looks up in ../files.
    write_font_file("..\\files\\again.abc", glyphs);
    ::font again("again.abc");
    for (int c = 0; c < 256; ++c) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The offset is asked for only where a glyph exists; same_glyph has by then made sure that
        // both fonts have one.
        if (!same_glyph(font.glyph(u), again.glyph(u)) ||
            (font.glyph(u) && font.offset(u) != again.offset(u))) {
            report("font: written and read back, glyph " + std::to_string(c) + " differs");
        }
    }
}

}  // namespace

const target font_target = {"font", run_font, nullptr};

}  // namespace torv_fuzz
