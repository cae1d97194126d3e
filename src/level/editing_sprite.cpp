// The editor's side of a placed picture: making one from the graphics set's
// names, and its outline in the working area.

#include <cstring>

#include "editor/view.h"
#include "frame/fatal.h"
#include "level/sprite.h"
#include "lgr/lgrfile.h"
#include "sim/motor.h"

namespace {

constexpr int SPRITE_NAME_LENGTH = SPRITE_NAME_SIZE - 2;  // 8 characters
constexpr int DEFAULT_DISTANCE = 100;
constexpr int DEFAULT_SIZE_PIXELS = 20;

// A null name counts as the empty one. The zero fill clears what an earlier, longer name would
// leave behind the terminator, and the length limit keeps strcpy inside the field.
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

}  // namespace

// The three names fall into two exclusive kinds: a picture alone, or a texture and mask in some
// combination. A name the graphics set lacks is blanked instead of reported, so check the name
// fields after construction.
sprite::sprite(const char* picture_, const char* texture_, const char* mask_, vekt2 position) {
    if (!Plgr) {
        hiba("7uyhfg");
    }
    copy_sprite_name(picture, picture_);
    copy_sprite_name(texture, texture_);
    copy_sprite_name(mask, mask_);
    pos = position;
    // These defaults come before the lookups because each lookup overwrites only what it knows; an
    // unknown name leaves them standing.
    tavolsag = DEFAULT_DISTANCE;
    clipping = CLIPPING_UNCLIPPED;
    size = vekt2(DEFAULT_SIZE_PIXELS * units_per_pixel, DEFAULT_SIZE_PIXELS * units_per_pixel);
    if (picture[0] && (texture[0] || mask[0])) {
        hiba("sp::sp-ban sok nev egy poligonban!");
    }
    if (picture[0]) {
        const int index = Plgr->find_picture(picture);
        if (index < 0) {
            picture[0] = 0;
            return;
        }
        const lgr_picture& found = Plgr->kepek[index];
        size = vekt2(found.xsize * units_per_pixel, found.ysize * units_per_pixel);
        tavolsag = found.tavolsag;
        clipping = found.clipping;
        return;
    }
    // A mask supplies only the size, a texture only the distance and clipping. The two lookups are
    // therefore independent, and one failing does not undo the other.
    if (mask[0]) {
        const int index = Plgr->find_mask(mask);
        if (index < 0) {
            mask[0] = 0;
        } else {
            const lgr_mask& found = Plgr->maszkok[index];
            size = vekt2(found.xsize * units_per_pixel, found.ysize * units_per_pixel);
        }
    }
    if (texture[0]) {
        const int index = Plgr->find_texture(texture);
        if (index < 0) {
            texture[0] = 0;
        } else {
            const lgr_texture& found = Plgr->texturak[index];
            tavolsag = found.tavolsag;
            clipping = found.clipping;
        }
    }
}

// pos is one corner and size the offset to the opposite one, so the outline is four lines joined
// end to end.
void sprite::draw() const {
    const vekt2 right = pos + vekt2(size.x, 0.0);
    const vekt2 far = pos + size;
    const vekt2 down = pos + vekt2(0.0, size.y);
    vonal(pos, right, 0);
    vonal(right, far, 0);
    vonal(far, down, 0);
    vonal(down, pos, 0);
}
