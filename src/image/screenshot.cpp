#include "image/screenshot.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/fatal.h"
#include "base/files.h"
#include "base/safe_file.h"
#include "image/pcx.h"
#include "image/picture.h"
#include "platform/backend.h"

namespace {

// snap9999.pcx is the last name that fits eight characters.
constexpr int SNAPSHOT_NAMES = 10000;
constexpr int PALETTE_COLOURS = 256;

// Without a palette the PCX writer stores a grey ramp; so does the PNG.
unsigned char colour_component(const unsigned char* palette, int i) {
    return palette ? palette_to_8bit(palette[i]) : static_cast<unsigned char>(i / 3);
}

// The PNG holds the same indices as the PCX, with the palette's colours
// widened from 6 to 8 bits the way the screen shows them. libpng leaves
// through png_jmpbuf on an error.
void write_png_image(png_structp png, png_infop info, picture* pic, const unsigned char* palette,
                     std::vector<unsigned char>& row) {
    // zlib's usual level: nearly as small as the best, and quick enough not
    // to hold up the frame that takes the shot.
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pic->get_xsize()),
                 static_cast<png_uint_32>(pic->get_ysize()), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[PALETTE_COLOURS];
    for (int i = 0; i < PALETTE_COLOURS; ++i) {
        colours[i].red = colour_component(palette, 3 * i);
        colours[i].green = colour_component(palette, 3 * i + 1);
        colours[i].blue = colour_component(palette, 3 * i + 2);
    }
    png_set_PLTE(png, info, colours, PALETTE_COLOURS);
    png_write_info(png, info);
    for (int y = 0; y < pic->get_ysize(); ++y) {
        std::memcpy(row.data(), pic->row_pointer(y), row.size());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
}

bool write_png_bytes(std::FILE* file, picture* pic, const unsigned char* palette) {
    std::vector<unsigned char> row(static_cast<std::size_t>(pic->get_xsize()));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    write_png_image(png, info, pic, palette, row);
    png_destroy_write_struct(&png, &info);
    return true;
}

const char* png_name_of(const char* pcx_name, char (&buffer)[16]) {
    std::snprintf(buffer, sizeof buffer, "%s", pcx_name);
    char* dot = std::strrchr(buffer, '.');
    std::snprintf(dot, sizeof buffer - static_cast<std::size_t>(dot - buffer), ".png");
    return buffer;
}

// The PNG beside a written snapNN.pcx. It is a convenience copy: a failure
// leaves no file and no message, and the PCX stands as written.
void save_png_beside(const char* pcx_name, picture* pic, const unsigned char* palette) {
    char buffer[16];
    safe_file out(resolve_path(png_name_of(pcx_name, buffer)));
    if (out.file() && write_png_bytes(out.file(), pic, palette)) {
        out.commit();
    }
}

}  // namespace

const char* snapshot_name(int n, char (&buffer)[16]) {
    std::snprintf(buffer, sizeof buffer, n <= 9 ? "snap0%d.pcx" : "snap%d.pcx", n);
    return buffer;
}

int save_snapshot(picture* pic, const unsigned char* palette) {
    for (int n = 0; n < SNAPSHOT_NAMES; n++) {
        char buffer[16];
        const char* name = snapshot_name(n, buffer);
        if (file_exists(name)) {
            continue;
        }
        safe_file out(resolve_path(name));
        if (!out.file()) {
            return -1;
        }
        write_pcx_bytes(out.file(), name, pic, palette, false);
        switch (out.commit_new()) {
            case safe_file::new_file::done:
                save_png_beside(name, pic, palette);
                return n;
            case safe_file::new_file::name_taken:
                continue;
            case safe_file::new_file::failed:
                internal_error("pcxsave-ben nem ir!: ", name);
        }
    }
    return -1;
}
