// SPR sprites, read from an open file as fonts do, drawn with their run list,
// then written by the program's own writer and read back.

#include <cstdio>
#include <cstring>
#include <memory>

#include "entries.h"
#include "harness.h"
#include "image/picture.h"

namespace torv_fuzz {

namespace {

constexpr long long ROUND_TRIP_PIXELS = 1 << 17;

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// A read-only stream over the input bytes.
file_ptr open_memory(const std::uint8_t* data, std::size_t size) {
    static std::uint8_t nothing[1];
    void* bytes = const_cast<std::uint8_t*>(size ? data : nothing);
    file_ptr f(fmemopen(bytes, size, "rb"));
    if (!f) {
        report("spr: fmemopen failed");
    }
    return f;
}

void run_spr(const std::uint8_t* data, std::size_t size) {
    file_ptr input = open_memory(data, size);
    picture picture("fuzz.spr", input.get());
    check(picture.success == 1 && picture.run_list && picture.run_list_length > 0,
          "spr: a sprite that loaded has no run list");

    if (static_cast<long long>(picture.get_xsize()) * picture.get_ysize() > ROUND_TRIP_PIXELS) {
        return;
    }
    // Drawing walks the run list, whatever it says, inside both pictures.
    ::picture canvas(picture.get_xsize(), picture.get_ysize());
    blit(&canvas, &picture, 0, 0);
    blit(&canvas, &picture, -3, 2);
    blit(&canvas, &picture, 1, -1, 1, 1, picture.get_xsize() - 2, picture.get_ysize() - 2);

    picture.write_spr("again.spr");
    file_ptr written(std::fopen("again.spr", "rb"));
    check(written != nullptr, "spr: the written sprite cannot be opened");
    ::picture again("again.spr", written.get());
    bool same = again.get_xsize() == picture.get_xsize() &&
                again.get_ysize() == picture.get_ysize() &&
                again.run_list_length == picture.run_list_length &&
                std::memcmp(again.run_list, picture.run_list, picture.run_list_length) == 0;
    for (int y = 0; same && y < picture.get_ysize(); ++y) {
        same = std::memcmp(again.row_pointer(y), picture.row_pointer(y), picture.get_xsize()) == 0;
    }
    check(same, "spr: written and read back, the sprite differs");
}

}  // namespace

const target spr_target = {"spr", run_spr, nullptr};

}  // namespace torv_fuzz
