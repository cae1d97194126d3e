// Writing level files and their best-times trailer, and the level identifier
// that a written level carries.

#include <cstring>
#include <vector>

#include "base/binary_io.h"
#include "base/fatal.h"
#include "base/files.h"
#include "base/safe_file.h"
#include "base/scramble.h"
#include "level/level.h"
#include "level/level_file_format.h"

namespace {

constexpr long LEVEL_ID_OFFSET = 7;

double range_value(const range_code& range, int flag) {
    return flag ? range.value_on : range.value_off;
}

}  // namespace

void level::save(const char* name) {
    save_path(resolve_path(std::string("lev\\") + name));
}

void level::save_path(const std::string& path) {
    safe_file out(path);
    if (!out.file()) {
        fatal_error("Could not open file!", path.c_str());
    }
    if (!write(out.file()) || !out.commit()) {
        fatal_error("Could not write file:", path.c_str());
    }
}

bool level::try_save(const char* name) {
    safe_file out(resolve_path(std::string("lev\\") + name));
    return out.file() && write(out.file()) && out.commit();
}

// The records go first and the header fields that depend on them after:
// polygon::save may turn polygons around, and the integrity sum and level_id
// must describe the vertices exactly in the order they are stored.
bool level::write(std::FILE* file) {
    const bool was_flipped = objects_flipped != 0;
    unflip_objects();
    // Puts the objects back into the convention they had; false for the
    // failure paths.
    auto written_back = [this](bool flipped) {
        if (flipped) {
            flip_objects();
        }
        return false;
    };

    const int header_written = write_bytes(file, LEVEL_MAGIC, 5) &&
                               write_bytes(file, LEVEL_RESERVED, 2) && write_i32(file, 0) &&
                               write_f64(file, 0.0) && write_f64(file, 0.0) &&
                               write_f64(file, 0.0) && write_f64(file, 0.0) &&
                               write_bytes(file, level_name, LEVEL_NAME_SIZE) &&
                               write_bytes(file, graphics_set_name, LEVEL_GRAPHICS_SET_NAME_SIZE) &&
                               write_bytes(file, ground_name, TEXTURE_NAME_SIZE) &&
                               write_bytes(file, sky_name, TEXTURE_NAME_SIZE);
    if (!header_written) {
        return written_back(was_flipped);
    }

    int polygon_count = 0;
    for (const polygon* polygon : polygons) {
        polygon_count += polygon ? 1 : 0;
    }
    int object_count = 0;
    for (const level_object* object : objects) {
        object_count += object ? 1 : 0;
    }
    if (!write_f64(file, polygon_count) || !write_f64(file, object_count)) {
        return written_back(was_flipped);
    }
    for (polygon* polygon : polygons) {
        if (polygon) {
            polygon->save(file, this);
        }
    }
    for (const level_object* object : objects) {
        if (object) {
            object->save(file);
        }
    }
    int picture_count = 0;
    for (const level_picture* picture : pictures) {
        picture_count += picture ? 1 : 0;
    }
    if (!write_f64(file, picture_count)) {
        return written_back(was_flipped);
    }
    for (const level_picture* picture : pictures) {
        if (picture) {
            picture->save(file);
        }
    }

    const long end_of_level = std::ftell(file);
    level_id = content_level_id();
    const double scaled_checksum = checksum() * CHECKSUM_SCALE;
    const bool fields_written =
        std::fseek(file, LEVEL_ID_OFFSET, SEEK_SET) == 0 && write_i32(file, level_id) &&
        write_f64(file, scaled_checksum) &&
        write_f64(file, range_value(SPARE_RANGE, 0) - scaled_checksum) &&
        write_f64(file, range_value(TOPOLOGY_ERRORS_RANGE, topology_errors) - scaled_checksum) &&
        write_f64(file, range_value(LOCKED_RANGE, locked) - scaled_checksum);
    if (!fields_written) {
        return written_back(was_flipped);
    }
    // A saved file has no trailer, so its best times are gone. Keep the
    // level in memory as it would read back from the file: empty best times,
    // and the trailer offset at the new end, so that a later save_best_times
    // adds the trailer there and never writes into the new level records.
    std::memset(&best_times_tables, 0, sizeof best_times_tables);
    best_times_offset = static_cast<int>(end_of_level);

    written_back(was_flipped);
    return true;
}

void level::save_best_times(const char* name) {
    save_best_times_path(resolve_path(std::string("lev\\") + name));
}

// The level part of the old file is copied to a new file, the trailer added,
// and the new file moved over the old one, so a failure keeps the old file.
void level::save_best_times_path(const std::string& path) {
    if (best_times_offset < 6) {
        internal_error("hjdvgyj");
    }
    std::FILE* old_file = std::fopen(path.c_str(), "rb");
    if (!old_file) {
        fatal_error("Could not open file!", path.c_str());
    }
    safe_file out(path);
    if (!out.file()) {
        std::fclose(old_file);
        fatal_error("Could not open file!", path.c_str());
    }
    std::vector<unsigned char> block(65536);
    long left = best_times_offset;
    while (left > 0) {
        const std::size_t size = left < 65536 ? static_cast<std::size_t>(left) : 65536;
        if (!read_bytes(old_file, block.data(), size)) {
            // The file is shorter than the level it held when it was read.
            std::fclose(old_file);
            fatal_error("Could not write to file:", path.c_str());
        }
        if (!write_bytes(out.file(), block.data(), size)) {
            std::fclose(old_file);
            fatal_error("Could not write file:", path.c_str());
        }
        left -= static_cast<long>(size);
    }
    std::fclose(old_file);

    ::best_times_tables scrambled = best_times_tables;
    scramble(&scrambled, sizeof scrambled, level_file_key);
    const bool written = write_i32(out.file(), BEST_TIMES_START_MARKER) &&
                         write_bytes(out.file(), &scrambled, sizeof scrambled) &&
                         write_i32(out.file(), BEST_TIMES_END_MARKER);
    if (!written || !out.commit()) {
        fatal_error("Could not write file:", path.c_str());
    }
}

namespace {

// 64-bit FNV-1a.
class content_hash {
  public:
    void add_bytes(const void* data, std::size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; i++) {
            value_ = (value_ ^ bytes[i]) * 1099511628211ull;
        }
    }
    void add(double v) { add_bytes(&v, sizeof v); }
    void add(int v) {
        const std::int32_t w = v;
        add_bytes(&w, sizeof w);
    }
    void add(std::uint64_t v) { add_bytes(&v, sizeof v); }
    std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_ = 14695981039346656037ull;
};

// The same for a polygon and for its reversal, since saving may reverse it.
std::uint64_t polygon_hash(const polygon& polygon) {
    content_hash forward;
    content_hash backward;
    for (int i = 0; i < polygon.vertex_count; i++) {
        const vec2& f = polygon.points[i];
        const vec2& b = polygon.points[polygon.vertex_count - 1 - i];
        forward.add(f.x);
        forward.add(f.y);
        backward.add(b.x);
        backward.add(b.y);
    }
    return forward.value() < backward.value() ? forward.value() : backward.value();
}

int object_order_key(const level_object& object) {
    switch (object.type) {
        case OBJECT_KILLER:
            return 1;
        case OBJECT_FOOD:
            return 2;
        case OBJECT_EXIT:
            return 3;
        default:
            return 10;
    }
}

}  // namespace

// Pictures and names do not take part: they do not change how a run goes.
// Objects are taken in the order a run puts them in (killers, food, exit,
// start, each group in slot order), because replays name objects by that
// order.
int level::content_level_id() const {
    content_hash hash;
    for (const polygon* polygon : polygons) {
        if (polygon) {
            hash.add(polygon->grass);
            hash.add(polygon->vertex_count);
            hash.add(polygon_hash(*polygon));
        }
    }
    for (const int key : {1, 2, 3, 10}) {
        for (const level_object* object : objects) {
            if (!object || object_order_key(*object) != key) {
                continue;
            }
            hash.add(object->pos.x);
            hash.add(objects_flipped ? -object->pos.y : object->pos.y);
            hash.add(object->type);
            hash.add(object->gravity);
            hash.add(object->anim);
        }
    }
    const std::uint64_t h = hash.value();
    const std::int32_t id = static_cast<std::int32_t>(static_cast<std::uint32_t>(h ^ (h >> 32)));
    // 0 is the identifier of a level never saved.
    return id == 0 ? 1 : id;
}
