/*
 * Fits the picture into a window with integer arithmetic and converts palette entries to a
 * surface's pixel values.
 */
#include "platform/sdl/sdl_view.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/screen.h"

SDL_Rect picture_rect(int w, int h) {
    const int scale = std::min(w / SCREEN_XSIZE, h / SCREEN_YSIZE);
    SDL_Rect r;
    if (scale >= 1) {
        r.w = SCREEN_XSIZE * scale;
        r.h = SCREEN_YSIZE * scale;
    } else {
        // An area of 800 x 300 has scale 0, so the width is min(800, 300 * 640 / 480) = 400 and
        // the height 300.
        r.w = std::min(w, h * SCREEN_XSIZE / SCREEN_YSIZE);
        r.h = r.w * SCREEN_YSIZE / SCREEN_XSIZE;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

void palette_pixels(const unsigned char* palette, const SDL_PixelFormat* format, Uint32* out) {
    for (int i = 0; i < 256; ++i) {
        out[i] =
            SDL_MapRGB(format, palette_to_8bit(palette[3 * i]), palette_to_8bit(palette[3 * i + 1]),
                       palette_to_8bit(palette[3 * i + 2]));
    }
}
