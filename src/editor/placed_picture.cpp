#include "editor/placed_picture.h"

#include <cstring>

#include "base/fatal.h"
#include "base/units.h"
#include "lgr/graphics_set.h"

namespace {

constexpr int SPRITE_NAME_LENGTH = SPRITE_NAME_SIZE - 2;  // 8 characters
constexpr int DEFAULT_DISTANCE = 100;
constexpr int DEFAULT_SIZE_PIXELS = 20;

void copy_sprite_name(char* field, const char* name) {
    if (!name) {
        name = "";
    }
    if (std::strlen(name) > SPRITE_NAME_LENGTH) {
        hiba("87vgrg");
    }
    std::memset(field, 0, SPRITE_NAME_SIZE);
    std::strcpy(field, name);
}

vekt2 size_of(int xsize, int ysize) {
    return vekt2(xsize * units_per_pixel, ysize * units_per_pixel);
}

void take_picture(sprite& s, const lgrfile& lgr) {
    const int index = lgr.find_picture(s.picture);
    if (index < 0) {
        s.picture[0] = 0;
        return;
    }
    const lgr_picture& found = lgr.kepek[index];
    s.size = size_of(found.xsize, found.ysize);
    s.tavolsag = found.tavolsag;
    s.clipping = found.clipping;
}

void take_texture_and_mask(sprite& s, const lgrfile& lgr) {
    if (s.mask[0]) {
        const int index = lgr.find_mask(s.mask);
        if (index < 0) {
            s.mask[0] = 0;
        } else {
            const lgr_mask& found = lgr.maszkok[index];
            s.size = size_of(found.xsize, found.ysize);
        }
    }
    if (s.texture[0]) {
        const int index = lgr.find_texture(s.texture);
        if (index < 0) {
            s.texture[0] = 0;
        } else {
            const lgr_texture& found = lgr.texturak[index];
            s.tavolsag = found.tavolsag;
            s.clipping = found.clipping;
        }
    }
}

}  // namespace

sprite make_placed_picture(const lgrfile* lgr, const char* picture_name, const char* texture_name,
                           const char* mask_name, vekt2 position) {
    if (!lgr) {
        hiba("7uyhfg");
    }
    sprite s;
    copy_sprite_name(s.picture, picture_name);
    copy_sprite_name(s.texture, texture_name);
    copy_sprite_name(s.mask, mask_name);
    s.pos = position;
    s.tavolsag = DEFAULT_DISTANCE;
    s.clipping = CLIPPING_UNCLIPPED;
    s.size = size_of(DEFAULT_SIZE_PIXELS, DEFAULT_SIZE_PIXELS);
    if (s.picture[0] && (s.texture[0] || s.mask[0])) {
        hiba("sp::sp-ban sok nev egy poligonban!");
    }
    if (s.picture[0]) {
        take_picture(s, *lgr);
    } else {
        take_texture_and_mask(s, *lgr);
    }
    return s;
}
