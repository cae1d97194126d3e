/*
 * Fills the editor's 256 colours as 8-bit components and makes the display's palette from them,
 * scaled down to 0..63. The order of filling matters, as the upper half is computed from the
 * finished lower half.
 */
#include "editor/colours.h"

#include "platform/palette.h"

void editor_palette_rgb(unsigned char rgb[768]) {
    auto set = [&](int i, int r, int g, int b) {
        rgb[3 * i] = static_cast<unsigned char>(r);
        rgb[3 * i + 1] = static_cast<unsigned char>(g);
        rgb[3 * i + 2] = static_cast<unsigned char>(b);
    };
    // Grey filler; it must come first, as entries 39, 59 and 62 are overwritten below.
    for (int i = 11; i < 64; ++i) {
        set(i, 128, 128, 128);
    }
    set(0, 0, 0, 0);
    set(1, 122, 131, 181);
    set(2, 48, 56, 107);
    set(3, 171, 146, 142);
    set(4, 252, 218, 213);
    set(5, 0, 0, 0);
    set(6, 213, 148, 139);
    set(7, 223, 209, 206);
    set(8, 198, 202, 231);
    set(9, 255, 255, 255);
    set(10, 180, 120, 110);
    set(39, 0, 0, 0);
    set(59, 0, 0, 0);
    set(62, 255, 255, 255);
    for (int i = 64; i < 128; ++i) {
        // k holds three base-4 digits, red the highest: index 91 gives k = 27, digits 1, 2, 3 and
        // the colour 72, 136, 200.
        const int k = i - 64;
        set(i, (k / 16) * 64 + 8, ((k / 4) % 4) * 64 + 8, (k % 4) * 64 + 8);
    }
    for (int i = 128; i < 256; ++i) {
        const int j = i - 128;
        const int sum = rgb[3 * j] + rgb[3 * j + 1] + rgb[3 * j + 2];
        const int v = sum >= 384 ? 0 : 255;
        set(i, v, v, v);
    }
}

std::unique_ptr<palette> make_editor_palette() {
    unsigned char rgb[768];
    editor_palette_rgb(rgb);
    unsigned char six_bit[768];
    for (int i = 0; i < 768; ++i) {
        six_bit[i] = static_cast<unsigned char>(rgb[i] / 4);
    }
    return std::make_unique<palette>(six_bit);
}
