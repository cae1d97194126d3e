/*
 * Reads an 8-bit palette PNG through libpng, either into a caller's picture with a success flag or
 * as a returned picture. The second form calls the first and turns failure into an empty picture.
 */
#include "support/png_reader.h"

#include <png.h>

#include <cstdio>

namespace torv_test {

bool read_indexed_png(const std::string& path, indexed_png& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // An error inside libpng returns to this setjmp with a nonzero value, so the block is skipped
    // and control falls through to the clean-up with ok still false.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_read_info(png, info);
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
            png_get_bit_depth(png, info) == 8) {
            out.width = static_cast<int>(png_get_image_width(png, info));
            out.height = static_cast<int>(png_get_image_height(png, info));
            png_colorp colours = nullptr;
            int count = 0;
            png_get_PLTE(png, info, &colours, &count);
            out.rgb_palette.clear();
            for (int i = 0; i < count; ++i) {
                out.rgb_palette.insert(out.rgb_palette.end(),
                                       {colours[i].red, colours[i].green, colours[i].blue});
            }
            out.indices.assign(static_cast<std::size_t>(out.width) * out.height, 0);
            // libpng fills the picture through these row pointers, so indices must keep its size
            // until the read is done.
            std::vector<png_bytep> rows(out.height);
            for (int y = 0; y < out.height; ++y) {
                rows[y] = out.indices.data() + static_cast<std::size_t>(y) * out.width;
            }
            png_read_image(png, rows.data());
            ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}

indexed_png read_indexed_png(const std::string& path) {
    indexed_png image;
    // A failed read may have set the size or palette already, so a new empty picture is returned
    // in place of image.
    if (!read_indexed_png(path, image)) {
        return indexed_png{};
    }
    return image;
}

}  // namespace torv_test
