/*
 * Paints one line of text over the bottom 18 rows of the back buffer, using just two colours
 * picked from the palette by brightness. The text is first written on two scratch strips with
 * different blanks; comparing them yields a mask of the letters, which is then copied in the
 * lightest colour on the darkest. Without letters or a palette the buffer is left untouched.
 */
#include "render/status_line.h"

#include "image/font.h"
#include "image/picture.h"

namespace {

constexpr int STRIP_HEIGHT = 18;
constexpr int TEXT_LEFT = 8;
constexpr int TEXT_BASELINE = 14;  // the glyphs hang above it
// The text is written on two blank colours; its letters are the pixels that
// differ from the blank in either, whatever colour the font's ink is.
constexpr unsigned char BLANK_1 = 0;
constexpr unsigned char BLANK_2 = 255;

int brightness(const unsigned char* palette, int colour) {
    // The components weigh 3, 6 and 1, so an entry of three 63s scores 630, the highest possible.
    return palette[3 * colour] * 3 + palette[3 * colour + 1] * 6 + palette[3 * colour + 2];
}

unsigned char extreme_colour(const unsigned char* palette, bool lightest) {
    int best = 0;
    for (int colour = 1; colour < 256; ++colour) {
        const int b = brightness(palette, colour);
        const int current = brightness(palette, best);
        // Strict comparisons keep the lowest index among equally bright entries.
        if (lightest ? b > current : b < current) {
            best = colour;
        }
    }
    return static_cast<unsigned char>(best);
}

}  // namespace

void draw_status_line(picture* back, font* letters, const unsigned char* palette,
                      const char* text) {
    if (!letters || !palette) {
        return;
    }
    const int width = back->get_xsize();
    picture on_first(width, STRIP_HEIGHT);
    picture on_second(width, STRIP_HEIGHT);
    on_first.fill(BLANK_1);
    on_second.fill(BLANK_2);
    letters->write(&on_first, TEXT_LEFT, TEXT_BASELINE, text);
    letters->write(&on_second, TEXT_LEFT, TEXT_BASELINE, text);
    const unsigned char ink = extreme_colour(palette, true);
    const unsigned char dark = extreme_colour(palette, false);
    for (int y = 0; y < STRIP_HEIGHT; ++y) {
        // The strips count rows from the top and the back buffer from the bottom, so the baseline
        // row 14 lands on row 3.
        const int back_row = STRIP_HEIGHT - 1 - y;
        for (int x = 0; x < width; ++x) {
            // Ink of colour 0 vanishes on the first strip but shows on the second; ink of colour
            // 255 does the reverse.
            const bool letter =
                on_first.get_pixel(x, y) != BLANK_1 || on_second.get_pixel(x, y) != BLANK_2;
            back->put_pixel(x, back_row, letter ? ink : dark);
        }
    }
}
