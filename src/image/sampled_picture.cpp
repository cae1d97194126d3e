#include "image/sampled_picture.h"

#include <cstring>
#include <memory>
#include <new>

#include "base/fatal.h"
#include "image/picture.h"

namespace {
constexpr int ROW_STRIDE = 256;
}

kiskep::kiskep(const char* name) {
    convert(new pic8(name));
}

kiskep::kiskep(pic8* picture) {
    convert(picture);
}

kiskep::~kiskep() {
    delete[] pixels;
}

void kiskep::convert(pic8* picture) {
    // The source goes away in every case, the fatal ones included.
    std::unique_ptr<pic8> source(picture);
    atlatszo = gpixel(source.get(), 0, 0);
    xsize = source->getxsize();
    ysize = source->getysize();
    if (xsize >= ROW_STRIDE || ysize >= ROW_STRIDE) {
        hiba("kiskepben size > 255!");
    }
    size = ysize * ROW_STRIDE;
    pixels = new (std::nothrow) unsigned char[size > 0 ? size : 1];
    if (!pixels) {
        hibamem("memory!");
    }
    std::memset(pixels, atlatszo, size);
    for (int y = 0; y < ysize; ++y) {
        for (int x = 0; x < xsize; ++x) {
            pixels[x + ROW_STRIDE * y] = gpixel(source.get(), x, y);
        }
    }
}
