/*
 * Copies an indexed image row by row into a picture, which then saves itself together with the
 * palette.
 */
#include "pcx_out.h"

#include <cstring>

#include "image/picture.h"

void write_pcx(const std::string& path, const indexed_image& img, const unsigned char* palette) {
    picture pic(img.w, img.h);
    for (int y = 0; y < img.h; y++) {
        std::memcpy(pic.row_pointer(y), &img.px[std::size_t(y) * img.w], img.w);
    }
    pic.save(path.c_str(), palette);
}
