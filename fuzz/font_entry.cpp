// Fonts: read through qopen, used to draw and measure every character, then
// written by the program's own writer and read back.

#include <cstring>
#include <vector>

#include "entries.h"
#include "harness.h"
#include "image/font.h"
#include "image/picture.h"

namespace torv_fuzz {

namespace {

bool same_glyph(pic8* a, pic8* b) {
    if (!a || !b) {
        return a == b;
    }
    if (a->getxsize() != b->getxsize() || a->getysize() != b->getysize() ||
        a->sprite_length != b->sprite_length ||
        std::memcmp(a->sprite, b->sprite, a->sprite_length) != 0) {
        return false;
    }
    for (int y = 0; y < a->getysize(); ++y) {
        if (std::memcmp(a->getptr(y), b->getptr(y), a->getxsize()) != 0) {
            return false;
        }
    }
    return true;
}

void run_font(const std::uint8_t* data, std::size_t size) {
    use_development_qopen();
    write_file("../files/fuzz.abc", data, size);
    abc8 font("fuzz.abc");
    check(font.success == 1, "font: loaded without success");

    char text[256];
    for (int c = 1; c < 256; ++c) {
        text[c - 1] = static_cast<char>(c);
    }
    text[255] = 0;
    pic8 canvas(320, 200);
    font.set(1);
    font.write(&canvas, 0, 100, text);
    font.writecentered(&canvas, 160, 20, text);
    font.len(text);

    std::vector<abc8_glyph> glyphs;
    for (int c = 0; c < 256; ++c) {
        if (pic8* g = font.glyph(static_cast<unsigned char>(c))) {
            glyphs.push_back(
                {static_cast<unsigned char>(c), font.offset(static_cast<unsigned char>(c)), g});
        }
    }
    abc8_save("..\\files\\again.abc", glyphs);
    abc8 again("again.abc");
    for (int c = 0; c < 256; ++c) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!same_glyph(font.glyph(u), again.glyph(u)) ||
            (font.glyph(u) && font.offset(u) != again.offset(u))) {
            report("font: written and read back, glyph " + std::to_string(c) + " differs");
        }
    }
}

}  // namespace

const target font_target = {"font", run_font, nullptr};

}  // namespace torv_fuzz
