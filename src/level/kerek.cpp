/*
 * Loads and saves one kerek as a fixed sequence of two doubles and three 32-bit integers: x, y,
 * type, gravity, anim. The constructor and save must keep the same order, or saved files no longer
 * read back.
 */
#include "level/kerek.h"

#include "frame/fatal.h"
#include "level/binary_io.h"

kerek::kerek(std::FILE* file) {
    std::int32_t type_value, gravity_value, anim_value;
    if (!read_f64(file, &pos.x) || !read_f64(file, &pos.y) || !read_i32(file, &type_value) ||
        !read_i32(file, &gravity_value) || !read_i32(file, &anim_value)) {
        hiba("Nem olvas file-bol kerek::kerek-ben!");
    }
    // Of the values read, only anim is range checked, before it reaches the field;
    // KEREK_ANIM_COUNT itself is already out of range.
    if (anim_value < 0 || anim_value >= KEREK_ANIM_COUNT) {
        hiba("65767yr");
    }
    type = type_value;
    gravity = gravity_value;
    anim = anim_value;
}

void kerek::save(std::FILE* file) const {
    if (!write_f64(file, pos.x) || !write_f64(file, pos.y) || !write_i32(file, type) ||
        !write_i32(file, gravity) || !write_i32(file, anim)) {
        hiba("Nem ir file-ba kerek::save-ben!");
    }
}
