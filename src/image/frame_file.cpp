/*
 * Picks the format of a saved screen frame by its name: ".png" in any letter case goes to the PNG
 * writer, and every other name becomes a PCX written from a temporary picture.
 */
#include "image/frame_file.h"

#include <cstring>

#include "image/pcx.h"
#include "image/picture.h"
#include "image/png_file.h"
#include "platform/screen.h"

namespace {

// Letters of s are lowered but suffix is not, so suffix must be lower case.
bool ends_with_ignoring_case(const std::string& s, const char* suffix) {
    std::size_t n = std::strlen(suffix);
    if (s.size() < n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        char a = s[s.size() - n + i];
        if (a >= 'A' && a <= 'Z') {
            a = static_cast<char>(a + 32);
        }
        if (a != suffix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool save_frame(const std::string& file, const unsigned char* frame, const unsigned char* palette) {
    if (ends_with_ignoring_case(file, ".png")) {
        return write_indexed_png(file, frame, SCREEN_XSIZE, SCREEN_YSIZE, palette);
    }
    picture picture(SCREEN_XSIZE, SCREEN_YSIZE);
    for (int y = 0; y < SCREEN_YSIZE; ++y) {
        std::memcpy(picture.row_pointer(y), frame + y * SCREEN_XSIZE, SCREEN_XSIZE);
    }
    // A failed write ends in internal_error here.
    save_pcx_file(file.c_str(), &picture, palette);
    return true;
}
