#include "level/level_object.h"

#include "base/binary_io.h"
#include "base/fatal.h"

// The record is 32 bytes: the five fields and 4 bytes of padding at the end,
// which a reader skips and a writer fills with zeros.
namespace {
constexpr int OBJECT_RECORD_PADDING = 4;
}  // namespace

level_object::level_object(std::FILE* file) {
    std::int32_t type_value, gravity_value, anim_value;
    unsigned char padding[OBJECT_RECORD_PADDING];
    if (!read_f64(file, &pos.x) || !read_f64(file, &pos.y) || !read_i32(file, &type_value) ||
        !read_i32(file, &gravity_value) || !read_i32(file, &anim_value) ||
        !read_bytes(file, padding, OBJECT_RECORD_PADDING)) {
        internal_error("Nem olvas file-bol kerek::kerek-ben!");
    }
    if (anim_value < 0 || anim_value >= OBJECT_ANIM_COUNT) {
        internal_error("65767yr");
    }
    type = type_value;
    gravity = gravity_value;
    anim = anim_value;
}

void level_object::save(std::FILE* file) const {
    const unsigned char zeros[OBJECT_RECORD_PADDING] = {};
    if (!write_f64(file, pos.x) || !write_f64(file, pos.y) || !write_i32(file, type) ||
        !write_i32(file, gravity) || !write_i32(file, anim) ||
        !write_bytes(file, zeros, OBJECT_RECORD_PADDING)) {
        internal_error("Nem ir file-ba kerek::save-ben!");
    }
}
