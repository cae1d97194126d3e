/*
 * Builds a placed picture from names: the names are checked and stored, defaults filled in, and
 * then whatever the graphics set knows overrides them. A name the set lacks is blanked, and the
 * defaults it would have replaced stay. Callers thus learn of a failed lookup from the empty name,
 * not from a return value.
 */
#include "editor/placed_picture.h"

#include <cstring>

#include "base/fatal.h"
#include "base/units.h"
#include "lgr/graphics_set.h"

namespace {

constexpr int PICTURE_NAME_LENGTH = PICTURE_NAME_SIZE - 2;  // 8 characters
constexpr int DEFAULT_DISTANCE = 100;
constexpr int DEFAULT_SIZE_PIXELS = 20;

// Takes null as an empty name. The whole field is zeroed first, so no old bytes remain after the
// terminator.
void copy_picture_name(char* field, const char* name) {
    if (!name) {
        name = "";
    }
    if (std::strlen(name) > PICTURE_NAME_LENGTH) {
        internal_error("87vgrg");
    }
    std::memset(field, 0, PICTURE_NAME_SIZE);
    std::strcpy(field, name);
}

vec2 size_of(int xsize, int ysize) {
    return vec2(xsize * units_per_pixel, ysize * units_per_pixel);
}

void take_picture(level_picture& s, const graphics_set& lgr) {
    const int index = lgr.find_picture(s.picture);
    if (index < 0) {
        s.picture[0] = 0;
        return;
    }
    const decoration& found = lgr.decorations[index];
    s.size = size_of(found.xsize, found.ysize);
    s.depth = found.depth;
    s.clipping = found.clipping;
}

void take_texture_and_mask(level_picture& s, const graphics_set& lgr) {
    // Size comes only from the mask, distance and clipping only from the texture, and either may
    // be missing: a texture without a known mask keeps the 20 by 20 pixel size.
    if (s.mask[0]) {
        const int index = lgr.find_mask(s.mask);
        if (index < 0) {
            s.mask[0] = 0;
        } else {
            const mask_picture& found = lgr.masks[index];
            s.size = size_of(found.xsize, found.ysize);
        }
    }
    if (s.texture[0]) {
        const int index = lgr.find_texture(s.texture);
        if (index < 0) {
            s.texture[0] = 0;
        } else {
            const texture_picture& found = lgr.textures[index];
            s.depth = found.depth;
            s.clipping = found.clipping;
        }
    }
}

}  // namespace

level_picture make_placed_picture(const graphics_set* lgr, const char* picture_name,
                                  const char* texture_name, const char* mask_name, vec2 position) {
    if (!lgr) {
        internal_error("7uyhfg");
    }
    level_picture s;
    copy_picture_name(s.picture, picture_name);
    copy_picture_name(s.texture, texture_name);
    copy_picture_name(s.mask, mask_name);
    s.pos = position;
    // The defaults go in before the lookup, which overwrites only what it finds.
    s.depth = DEFAULT_DISTANCE;
    s.clipping = CLIPPING_UNCLIPPED;
    s.size = size_of(DEFAULT_SIZE_PIXELS, DEFAULT_SIZE_PIXELS);
    if (s.picture[0] && (s.texture[0] || s.mask[0])) {
        internal_error("sp::sp-ban sok nev egy poligonban!");
    }
    if (s.picture[0]) {
        take_picture(s, *lgr);
    } else {
        take_texture_and_mask(s, *lgr);
    }
    return s;
}

// A value other than ground or sky gives U.
const char* clipping_letter(int clipping) {
    if (clipping == CLIPPING_GROUND) {
        return "G";
    }
    if (clipping == CLIPPING_SKY) {
        return "S";
    }
    return "U";
}
