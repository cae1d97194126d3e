/*
 * Pixel operations on full-colour and indexed pictures, and the PNG writer. Colours are kept
 * straight, not multiplied by alpha, so blending has to divide by the resulting coverage. An
 * indexed picture becomes full colour through its palette, after which it can be composed,
 * enlarged or written like a drawn one.
 */
#include "image.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

// Alpha 127 becomes 0 and 128 becomes 255. Clearing the colour as well makes all transparent
// pixels identical.
void harden_alpha(rgba_image& img) {
    for (rgba& p : img.px) {
        p.a = p.a >= 128 ? 255 : 0;
        if (p.a == 0) {
            p.r = p.g = p.b = 0;
        }
    }
}

// The palette's own alpha is ignored. With -1 no pixel matches, since an index is 0 to 255, and
// the picture comes out fully opaque.
rgba_image expand(const indexed_image& img, const palette256& pal, int transparent) {
    rgba_image out(img.w, img.h);
    for (std::size_t i = 0; i < img.px.size(); i++) {
        rgba c = pal.entry[img.px[i]];
        c.a = img.px[i] == transparent ? 0 : 255;
        out.px[i] = c;
    }
    return out;
}

void write_png(const std::string& path, const rgba_image& img) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        throw std::runtime_error("cannot write " + path);
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error inside libpng jumps back to this point, which releases the structures and the file
    // before throwing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("png error " + path);
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, img.w, img.h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.h; y++) {
        // A pixel is four bytes in the order red, green, blue, alpha, just as PNG expects them, so
        // a row is handed over without conversion.
        png_write_row(png, reinterpret_cast<png_const_bytep>(&img.px[std::size_t(y) * img.w]));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Parts of src outside dst are skipped, so the position may be negative. Source 200 at alpha 128
// over opaque 100 leaves the old pixel a share of 127 and gives (200*128 + 100*127) / 255 = 150.
void compose(rgba_image& dst, const rgba_image& src, int x0, int y0) {
    for (int y = 0; y < src.h; y++) {
        int dy = y + y0;
        if (dy < 0 || dy >= dst.h) {
            continue;
        }
        for (int x = 0; x < src.w; x++) {
            int dx = x + x0;
            if (dx < 0 || dx >= dst.w) {
                continue;
            }
            const rgba& s = src.at(x, y);
            rgba& d = dst.at(dx, dy);
            int a = s.a;
            int da = d.a * (255 - a) / 255;
            int oa = a + da;
            // Both pixels are fully clear here, and the divisions below would be by zero.
            if (oa == 0) {
                d = rgba{};
                continue;
            }
            d.r = std::uint8_t((s.r * a + d.r * da) / oa);
            d.g = std::uint8_t((s.g * a + d.g * da) / oa);
            d.b = std::uint8_t((s.b * a + d.b * da) / oa);
            d.a = std::uint8_t(oa);
        }
    }
}

rgba_image enlarge(const rgba_image& img, int f) {
    rgba_image out(img.w * f, img.h * f);
    for (int y = 0; y < out.h; y++) {
        for (int x = 0; x < out.w; x++) {
            out.at(x, y) = img.at(x / f, y / f);
        }
    }
    return out;
}
