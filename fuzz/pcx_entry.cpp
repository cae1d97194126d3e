// PCX pictures and their palettes, read through archive_open as the menus do, then
// written by the program's own writer and read back.

#include <cstring>
#include <memory>

#include "entries.h"
#include "harness.h"
#include "image/pcx.h"
#include "image/picture.h"

namespace torv_fuzz {

namespace {

// Round trips of pictures larger than this are skipped (they only cost time).
constexpr long long ROUND_TRIP_PIXELS = 1 << 17;
constexpr int ROUND_TRIP_WIDTH = 2048;
constexpr long long MAX_PIXELS_PER_BYTE = 64;

bool same_pixels(picture& a, picture& b) {
    if (a.get_xsize() != b.get_xsize() || a.get_ysize() != b.get_ysize()) {
        return false;
    }
    for (int y = 0; y < a.get_ysize(); ++y) {
        if (std::memcmp(a.row_pointer(y), b.row_pointer(y), a.get_xsize()) != 0) {
            return false;
        }
    }
    return true;
}

const char* const TOO_LARGE = "pcx: a picture larger than its data can describe was allocated";

// The picture size the header claims (0 when it cannot be read).
long long claimed_pixels(const std::uint8_t* data, std::size_t size) {
    if (size < 128) {
        return 0;
    }
    auto word = [&](int at) { return static_cast<short>(data[at] | data[at + 1] << 8); };
    const int width = static_cast<short>(word(8) - word(4) + 1);
    const int height = static_cast<short>(word(10) - word(6) + 1);
    return width > 0 && height > 0 ? static_cast<long long>(width) * height : 0;
}

void run_pcx(const std::uint8_t* data, std::size_t size) {
    // Once that fault is known, a campaign need not spend its time on
    // allocating such pictures again and again.
    if (claimed_pixels(data, size) > MAX_PIXELS_PER_BYTE * static_cast<long long>(size) &&
        is_known_finding(TOO_LARGE)) {
        report(TOO_LARGE);
    }
    use_development_archive();
    write_file("../files/fuzz.pcx", data, size);
    picture picture("fuzz.pcx");
    check(picture.success == 1 && picture.get_xsize() > 0 && picture.get_ysize() > 0,
          "pcx: a picture that loaded has no size");
    // An encoded byte gives at most 63 pixels: a picture far larger than its
    // file was allocated without data to fill it (bytes per line below the
    // width), which a crafted file can use to ask for a gigabyte.
    check(static_cast<long long>(picture.get_xsize()) * picture.get_ysize() <=
              MAX_PIXELS_PER_BYTE * static_cast<long long>(size),
          TOO_LARGE);
    unsigned char palette[768];
    const bool has_palette = completes([&] { read_pcx_palette("fuzz.pcx", palette); });
    if (has_palette) {
        for (unsigned char c : palette) {
            check(c < 64, "pcx: palette component beyond 6 bits");
        }
    }

    // (The writer's run search is quadratic in the width: wide pictures
    // only cost time here.)
    if (static_cast<long long>(picture.get_xsize()) * picture.get_ysize() > ROUND_TRIP_PIXELS ||
        picture.get_xsize() > ROUND_TRIP_WIDTH) {
        return;
    }
    save_pcx_file("..\\files\\again.pcx", &picture, has_palette ? palette : nullptr);
    ::picture again("again.pcx");
    check(same_pixels(picture, again), "pcx: written and read back, the pixels differ");
    unsigned char palette_again[768];
    read_pcx_palette("again.pcx", palette_again);
    if (has_palette) {
        check(std::memcmp(palette, palette_again, sizeof palette) == 0,
              "pcx: written and read back, the palette differs");
    }
}

}  // namespace

const target pcx_target = {"pcx", run_pcx, nullptr};

}  // namespace torv_fuzz
