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
    pic8 picture("fuzz.spr", input.get());
    check(picture.success == 1 && picture.sprite && picture.sprite_length > 0,
          "spr: a sprite that loaded has no run list");

    if (static_cast<long long>(picture.getxsize()) * picture.getysize() > ROUND_TRIP_PIXELS) {
        return;
    }
    // Drawing walks the run list, whatever it says, inside both pictures.
    pic8 canvas(picture.getxsize(), picture.getysize());
    blt8(&canvas, &picture, 0, 0);
    blt8(&canvas, &picture, -3, 2);
    blt8(&canvas, &picture, 1, -1, 1, 1, picture.getxsize() - 2, picture.getysize() - 2);

    picture.spritesave("again.spr");
    file_ptr written(std::fopen("again.spr", "rb"));
    check(written != nullptr, "spr: the written sprite cannot be opened");
    pic8 again("again.spr", written.get());
    bool same = again.getxsize() == picture.getxsize() && again.getysize() == picture.getysize() &&
                again.sprite_length == picture.sprite_length &&
                std::memcmp(again.sprite, picture.sprite, picture.sprite_length) == 0;
    for (int y = 0; same && y < picture.getysize(); ++y) {
        same = std::memcmp(again.getptr(y), picture.getptr(y), picture.getxsize()) == 0;
    }
    check(same, "spr: written and read back, the sprite differs");
}

}  // namespace

const target spr_target = {"spr", run_spr, nullptr};

}  // namespace torv_fuzz
