/*
 * Turns a loaded picture into a flat block of bytes with a fixed row distance of 256. Both
 * constructors hand a heap picture to convert, which takes it over and destroys it.
 */
#include "image/sampled_picture.h"

#include <cstring>
#include <memory>
#include <new>

#include "base/fatal.h"
#include "image/picture.h"

namespace {
constexpr int ROW_STRIDE = 256;
}

sampled_picture::sampled_picture(const char* name) {
    convert(new picture(name));
}

sampled_picture::sampled_picture(picture* picture) {
    convert(picture);
}

sampled_picture::~sampled_picture() {
    delete[] pixels;
}

void sampled_picture::convert(picture* loaded) {
    // The source goes away in every case, the fatal ones included.
    std::unique_ptr<picture> source(loaded);
    // The top left pixel decides the transparent colour.
    transparent_colour = get_pixel(source.get(), 0, 0);
    xsize = source->get_xsize();
    ysize = source->get_ysize();
    if (xsize >= ROW_STRIDE || ysize >= ROW_STRIDE) {
        internal_error("kiskepben size > 255!");
    }
    size = ysize * ROW_STRIDE;
    // Asks for at least one byte, so a height of zero still gives a valid block.
    pixels = new (std::nothrow) unsigned char[size > 0 ? size : 1];
    if (!pixels) {
        fatal_error("memory!");
    }
    // Comes before the copy, which overwrites only the first xsize bytes of each row.
    std::memset(pixels, transparent_colour, size);
    for (int y = 0; y < ysize; ++y) {
        for (int x = 0; x < xsize; ++x) {
            pixels[x + ROW_STRIDE * y] = get_pixel(source.get(), x, y);
        }
    }
}
