#include "level/level_picture.h"

#include "base/binary_io.h"
#include "base/fatal.h"

sprite::sprite(std::FILE* file) {
    if (!read_bytes(file, picture, SPRITE_NAME_SIZE) ||
        !read_bytes(file, texture, SPRITE_NAME_SIZE) || !read_bytes(file, mask, SPRITE_NAME_SIZE)) {
        hiba("Nemo sp!");
    }
    picture[SPRITE_NAME_SIZE - 1] = 0;
    texture[SPRITE_NAME_SIZE - 1] = 0;
    mask[SPRITE_NAME_SIZE - 1] = 0;
    std::int32_t distance, clip;
    if (!read_f64(file, &pos.x) || !read_f64(file, &pos.y) || !read_i32(file, &distance) ||
        !read_i32(file, &clip)) {
        hiba("Nem olvas file-bol sprite::sprite-ban!");
    }
    tavolsag = distance;
    clipping = clip;
}

void sprite::save(std::FILE* file) const {
    if (!write_bytes(file, picture, SPRITE_NAME_SIZE) ||
        !write_bytes(file, texture, SPRITE_NAME_SIZE) ||
        !write_bytes(file, mask, SPRITE_NAME_SIZE) || !write_f64(file, pos.x) ||
        !write_f64(file, pos.y) || !write_i32(file, tavolsag) || !write_i32(file, clipping)) {
        hiba("Nir sp!");
    }
}
