/*
 * Reads and writes the fixed picture record: three 10-byte names, two doubles and two 32-bit
 * integers, 30 + 16 + 8 = 54 bytes, in the same order both ways.
 */
#include "level/level_picture.h"

#include "base/binary_io.h"
#include "base/fatal.h"

level_picture::level_picture(std::FILE* file) {
    if (!read_bytes(file, picture, PICTURE_NAME_SIZE) ||
        !read_bytes(file, texture, PICTURE_NAME_SIZE) ||
        !read_bytes(file, mask, PICTURE_NAME_SIZE)) {
        internal_error("Nemo sp!");
    }
    // A stored name may fill all ten bytes; forcing the last to zero keeps later string reads
    // inside the field.
    picture[PICTURE_NAME_SIZE - 1] = 0;
    texture[PICTURE_NAME_SIZE - 1] = 0;
    mask[PICTURE_NAME_SIZE - 1] = 0;
    std::int32_t distance, clip;
    if (!read_f64(file, &pos.x) || !read_f64(file, &pos.y) || !read_i32(file, &distance) ||
        !read_i32(file, &clip)) {
        internal_error("Nem olvas file-bol sprite::sprite-ban!");
    }
    depth = distance;
    clipping = clip;
}

// Names are written at full width, including the bytes after the terminator.
void level_picture::save(std::FILE* file) const {
    if (!write_bytes(file, picture, PICTURE_NAME_SIZE) ||
        !write_bytes(file, texture, PICTURE_NAME_SIZE) ||
        !write_bytes(file, mask, PICTURE_NAME_SIZE) || !write_f64(file, pos.x) ||
        !write_f64(file, pos.y) || !write_i32(file, depth) || !write_i32(file, clipping)) {
        internal_error("Nir sp!");
    }
}
