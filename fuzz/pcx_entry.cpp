// PCX pictures and their palettes, read through qopen as the menus do, then
// written by the program's own writer and read back.

#include <cstring>
#include <memory>

#include "entries.h"
#include "harness.h"
#include "image/pcx.h"
#include "image/pic8.h"

namespace torv_fuzz {

namespace {

// Round trips of pictures larger than this are skipped (they only cost time).
constexpr long long ROUND_TRIP_PIXELS = 1 << 17;
constexpr long long MAX_PIXELS_PER_BYTE = 64;

bool same_pixels(pic8& a, pic8& b) {
    if (a.getxsize() != b.getxsize() || a.getysize() != b.getysize()) {
        return false;
    }
    for (int y = 0; y < a.getysize(); ++y) {
        if (std::memcmp(a.getptr(y), b.getptr(y), a.getxsize()) != 0) {
            return false;
        }
    }
    return true;
}

void run_pcx(const std::uint8_t* data, std::size_t size) {
    use_development_qopen();
    write_file("../files/fuzz.pcx", data, size);
    pic8 picture("fuzz.pcx");
    check(picture.success == 1 && picture.getxsize() > 0 && picture.getysize() > 0,
          "pcx: a picture that loaded has no size");
    // An encoded byte gives at most 63 pixels: a picture far larger than its
    // file was allocated without data to fill it (bytes per line below the
    // width), which a crafted file can use to ask for a gigabyte.
    check(static_cast<long long>(picture.getxsize()) * picture.getysize() <=
              MAX_PIXELS_PER_BYTE * static_cast<long long>(size),
          "pcx: a picture larger than its data can describe was allocated");
    unsigned char palette[768];
    const bool has_palette = completes([&] { pcxtopal("fuzz.pcx", palette); });
    if (has_palette) {
        for (unsigned char c : palette) {
            check(c < 64, "pcx: palette component beyond 6 bits");
        }
    }

    if (static_cast<long long>(picture.getxsize()) * picture.getysize() > ROUND_TRIP_PIXELS) {
        return;
    }
    pcxsave("..\\files\\again.pcx", &picture, has_palette ? palette : nullptr);
    pic8 again("again.pcx");
    check(same_pixels(picture, again), "pcx: written and read back, the pixels differ");
    unsigned char palette_again[768];
    pcxtopal("again.pcx", palette_again);
    if (has_palette) {
        check(std::memcmp(palette, palette_again, sizeof palette) == 0,
              "pcx: written and read back, the palette differs");
    }
}

}  // namespace

const target pcx_target = {"pcx", run_pcx, nullptr};

}  // namespace torv_fuzz
