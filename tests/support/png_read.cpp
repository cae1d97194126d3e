/*
 * Reads an 8-bit palette PNG into plain vectors with libpng. The public function opens and closes
 * the file, while the helper decodes it; a file that cannot be opened or decoded, or is of another
 * kind, gives an empty picture.
 */
#include "support/png_read.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace torv_test {

namespace {

// libpng leaves through png_jmpbuf on an error; the caller closes the file.
indexed_png read_from(std::FILE* f) {
    indexed_png image;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error in a later libpng call jumps back here with a nonzero value. A new empty picture is
    // returned, so a half-filled image is never handed out.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return indexed_png{};
    }
    png_init_io(png, f);
    png_read_info(png, info);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
        png_get_bit_depth(png, info) == 8) {
        image.width = static_cast<int>(png_get_image_width(png, info));
        image.height = static_cast<int>(png_get_image_height(png, info));
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        for (int i = 0; i < count; ++i) {
            image.rgb_palette.insert(image.rgb_palette.end(),
                                     {colours[i].red, colours[i].green, colours[i].blue});
        }
        image.indices.resize(static_cast<std::size_t>(image.width) * image.height);
        // Rows go one after another into a single block: with width 4, row 2 starts at index 8.
        for (int y = 0; y < image.height; ++y) {
            png_read_row(png, &image.indices[static_cast<std::size_t>(y) * image.width], nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

}  // namespace

indexed_png read_indexed_png(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return indexed_png{};
    }
    indexed_png image = read_from(f);
    std::fclose(f);
    return image;
}

}  // namespace torv_test
