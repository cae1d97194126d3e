/*
 * Builds levels in memory, reads them from files and answers questions about their geometry and
 * objects. The public constructors and read_path all start from the empty level, then either add
 * default content or hand an open file to read, which fills the slots in file order and verifies
 * the checksum last. The level owns what its slot arrays point to, and a null slot is an unused
 * one. Play code works on objects with negated y, and objects_flipped records which convention
 * currently holds, so that checksum gives the same sum in both.
 */
#include "level/level.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "base/binary_io.h"
#include "base/fatal.h"
#include "base/files.h"
#include "base/scramble.h"
#include "level/internal_levels.h"
#include "level/level_file_format.h"

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed open never reaches fclose.
struct file_closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

// size includes the terminator: longer text is cut to size - 1 characters, and strncpy zero-fills
// the rest of a shorter one.
void copy_name(char* field, int size, const char* text) {
    std::strncpy(field, text, size - 1);
    field[size - 1] = 0;
}

std::string external_name(const char* name) {
    return std::string("lev\\") + name;
}

// Reads one range-coded header value and returns its w.
double read_range_value(std::FILE* file, double scaled_checksum, const range_code& range,
                        const char* outside_message) {
    double stored;
    if (!read_f64(file, &stored)) {
        internal_error("Nem tudott olvasni lev file-bol!");
    }
    // The file holds w less the scaled checksum, so the sum restores it: with a checksum of 50, a
    // stored 70 means w = 120. The header can thus be decoded only after the checksum has been
    // read.
    const double w = stored + scaled_checksum;
    // Written so that NaN is outside too.
    if (!(w >= range.lower && w <= range.upper)) {
        internal_error(outside_message);
    }
    return w;
}

// Counts are stored as doubles. The result is not range checked here; each caller must do that
// before using it as a loop bound.
int read_count(std::FILE* file, const char* short_message) {
    double stored;
    if (!read_f64(file, &stored)) {
        internal_error(short_message);
    }
    return count_from_double(stored);
}

}  // namespace

level::level(empty_tag) {
    copy_name(level_name, LEVEL_NAME_SIZE, "Unnamed");
    copy_name(graphics_set_name, LEVEL_GRAPHICS_SET_NAME_SIZE, "DEFAULT");
    copy_name(ground_name, TEXTURE_NAME_SIZE, "ground");
    copy_name(sky_name, TEXTURE_NAME_SIZE, "sky");
}

// The box spans 48 by 10 units, and both objects lie inside it, as y = 0.5 is between -8 and 2.
// Two objects are also the minimum sort_objects_for_play accepts.
level::level() : level(empty_tag{}) {
    const vec2 box[4] = {{-24, -8}, {24, -8}, {24, 2}, {-24, 2}};
    polygons[0] = new polygon(box, 4, 0);
    objects[0] = new level_object(vec2(-2, 0.5), OBJECT_EXIT);
    objects[1] = new level_object(vec2(2, 0.5), OBJECT_START);
}

// Delegating to the empty constructor makes the object complete before
// reading starts, so a fatal path that unwinds still runs the destructor.
level::level(const char* name) : level(empty_tag{}) {
    read_graphics_set_list();
    const int internal = internal_level_number(name);
    // An internal name goes to the archive without a look at the disk, so an external file of that
    // name is not loaded through here.
    if (internal > 0) {
        read_internal(internal, name);
        return;
    }
    file_handle file(open_file(external_name(name), "rb"));
    if (!file) {
        internal_error("topol::topol-ban nem tudta nyitni file-t!: ", name);
    }
    read(file.get(), name, true);
}

// The path is used as given, with no "lev\" prefix and no test for internal names. The unique_ptr
// frees a half-read level if a fatal path unwinds; on success the caller takes ownership.
level* level::read_path(const std::string& path) {
    std::unique_ptr<level> loaded(new level(empty_tag{}));
    file_handle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        internal_error("topol::topol-ban nem tudta nyitni file-t!: ", path.c_str());
    }
    loaded->read(file.get(), path.c_str(), true);
    return loaded.release();
}

// Deleting null does nothing, so unused slots and a partly read level need no special care.
level::~level() {
    for (polygon* polygon : polygons) {
        delete polygon;
    }
    for (level_object* object : objects) {
        delete object;
    }
    for (level_picture* picture : pictures) {
        delete picture;
    }
}

void level::read(std::FILE* file, const char* name, bool external) {
    char magic[5];
    if (!read_bytes(file, magic, 5)) {
        internal_error("Nem tudott olvasni txt file-bol!");
    }
    // Only the first three of the five bytes are compared; the other two do not affect loading.
    if (std::memcmp(magic, LEVEL_MAGIC, 3) != 0) {
        internal_error("topol::topol( char* filenev )-ben nem stimmel eleje!");
    }
    unsigned char reserved[2];
    std::int32_t id;
    if (!read_bytes(file, reserved, 2) || !read_i32(file, &id)) {
        internal_error("Nem tudott olvasni lev file-bol!");
    }
    level_id = id;
    double scaled_checksum;
    if (!read_f64(file, &scaled_checksum)) {
        internal_error("Nem tudott olvasni lev file-bol double belyeget!");
    }
    // The value is dropped, but reading it moves the file on to the next field and its range check
    // still applies.
    read_range_value(file, scaled_checksum, SPARE_RANGE,
                     "topol::topol-ban sarvarertek kivul esik tartomanyon!");
    const double topology_errors_w =
        read_range_value(file, scaled_checksum, TOPOLOGY_ERRORS_RANGE,
                         "topol::topol-ban hibaertek kivul esik tartomanyon!");
    // The header stores a flag as a number within a range; lying above the threshold means 1, at
    // or below it 0.
    topology_errors = topology_errors_w > TOPOLOGY_ERRORS_RANGE.threshold ? 1 : 0;
    const double locked_w =
        read_range_value(file, scaled_checksum, LOCKED_RANGE,
                         "topol::topol-ban lezartertek kivul esik tartomanyon!");
    locked = locked_w > LOCKED_RANGE.threshold ? 1 : 0;

    if (!read_bytes(file, level_name, LEVEL_NAME_SIZE) ||
        !read_bytes(file, graphics_set_name, LEVEL_GRAPHICS_SET_NAME_SIZE) ||
        !read_bytes(file, ground_name, TEXTURE_NAME_SIZE) ||
        !read_bytes(file, sky_name, TEXTURE_NAME_SIZE)) {
        internal_error("Nem tudott olvasni lev file-bol!");
    }
    // A file may fill a name field to its last byte, so the terminator is forced before the names
    // are used as strings.
    level_name[LEVEL_NAME_SIZE - 1] = 0;
    graphics_set_name[LEVEL_GRAPHICS_SET_NAME_SIZE - 1] = 0;
    ground_name[TEXTURE_NAME_SIZE - 1] = 0;
    sky_name[TEXTURE_NAME_SIZE - 1] = 0;

    const int polygon_count =
        read_count(file, "topol::topol-ban nem tudta olvasni lebego gyuruszamot!");
    // The slot arrays have a fixed size, so this must precede the loop that fills them: 300
    // polygons still fit, 301 end the load.
    if (polygon_count > MAX_POLYGONS) {
        internal_error("topol::topol-ban gyuruszam > MAXGYURU!: ", name);
    }
    if (polygon_count <= 0) {
        internal_error("topol::topol-ban gyuruszam <= 0!");
    }
    const int object_count =
        read_count(file, "topol::topol-ban nem tudta olvasni lebego kerekszamot!");
    if (object_count > MAX_OBJECTS) {
        internal_error("topol::topol-ban kerekszam > MAXKEREK!: ", name);
    }
    if (object_count <= 0) {
        internal_error("topol::topol-ban kerekszam <= 0!");
    }
    for (int i = 0; i < polygon_count; i++) {
        polygons[i] = new polygon(file);
    }
    // Objects fill the slots from 0 without gaps, which sort_objects_for_play relies on.
    for (int i = 0; i < object_count; i++) {
        objects[i] = new level_object(file);
    }
    const int picture_count =
        read_count(file, "topol::topol-ban nem tudta olvasni lebego spriteszamot!");
    if (picture_count > MAX_PICTURES) {
        internal_error("topol::topol-ban kerekszam > MAXSPRITE!: ", name);
    }
    if (picture_count < 0) {
        internal_error("topol::topol-ban spriteszam < 0!");
    }
    for (int i = 0; i < picture_count; i++) {
        pictures[i] = new level_picture(file);
    }

    if (external) {
        // Taken before the trailer is read, so it marks the trailer's start even when the trailer
        // turns out to be unusable.
        best_times_offset = static_cast<int>(std::ftell(file));
        read_best_times_trailer(file);
    }

    // Runs last because the sum covers all polygons, objects and pictures. The negated comparison
    // also rejects a NaN difference.
    const double difference = std::fabs(checksum() * CHECKSUM_SCALE - scaled_checksum);
    if (!(difference <= CHECKSUM_TOLERANCE)) {
        fatal_error("Corrupt .LEV file!: ", name);
    }
}

// A trailer that is cut short, has a wrong end marker or an impossible table
// is ignored as a whole: the level loads with empty best times, and the next
// save_best_times writes a sound trailer at best_times_offset.
void level::read_best_times_trailer(std::FILE* file) {
    // Clearing first means that each early return below leaves empty tables.
    std::memset(&best_times_tables, 0, sizeof best_times_tables);
    std::int32_t marker;
    if (!read_i32(file, &marker) || marker != BEST_TIMES_START_MARKER) {
        return;
    }
    ::best_times_tables block;
    if (!read_bytes(file, &block, sizeof block)) {
        return;
    }
    // Only the block is scrambled; the markers on either side are compared as read. The work
    // happens on a local copy, which reaches the member only after every check has passed.
    scramble(&block, sizeof block, level_file_key);
    std::int32_t end_marker;
    if (!read_i32(file, &end_marker) || end_marker != BEST_TIMES_END_MARKER) {
        return;
    }
    const bool single_sound = sanitize_top_ten(block.single);
    const bool multi_sound = sanitize_top_ten(block.multi);
    if (!single_sound || !multi_sound) {
        return;
    }
    best_times_tables = block;
}

double level::checksum() const {
    double sum = 0.0;
    for (const polygon* polygon : polygons) {
        if (!polygon) {
            continue;
        }
        for (int i = 0; i < polygon->vertex_count; i++) {
            sum += polygon->points[i].x + polygon->points[i].y;
        }
    }
    for (const level_object* object : objects) {
        if (!object) {
            continue;
        }
        // Undoes the flip for the sum only: a stored y of 3 is held as -3 during play and counts
        // as 3 again here. Polygons and pictures are never flipped, so they need no such step.
        const double stored_y = objects_flipped ? -object->pos.y : object->pos.y;
        sum += object->pos.x + stored_y + object->type;
    }
    for (const level_picture* picture : pictures) {
        if (picture) {
            sum += picture->pos.x + picture->pos.y;
        }
    }
    return sum;
}

// Counts crossings from the test point towards a far one and returns their parity. Inside a single
// outer polygon the sum is 1, giving 1; inside a second polygon nested in it the sum is 2, giving
// 0. The polygon being tested is left out, since its own vertex lies on its outline.
int level::is_in_air(const polygon* polygon, const vec2* point) const {
    if ((polygon == nullptr) == (point == nullptr)) {
        internal_error("topol::levegoben-ben paramok nem stimmelnek!");
    }
    const vec2 test_point = polygon ? polygon->points[0] : *point;
    const vec2 far(27654.47537456558, 37850.5364775);
    int sum = 0;
    for (const auto* other : polygons) {
        if (other && !other->grass && other != polygon) {
            sum += other->crossings(test_point, far);
        }
    }
    return sum % 2;
}

namespace {

int play_order_key(const level_object* object) {
    switch (object->type) {
        case OBJECT_KILLER:
            return 1;
        case OBJECT_FOOD:
            return 2;
        case OBJECT_EXIT:
            return 3;
        // The start, and any type not named above, sorts last.
        default:
            return 10;
    }
}

}  // namespace

int level::sort_objects_for_play() {
    int n = 0;
    for (const level_object* object : objects) {
        if (object) {
            n++;
        }
    }
    // With n objects in total, the first n slots are all filled exactly when there is no gap. The
    // sort below dereferences them without further checks.
    for (int i = 0; i < n; i++) {
        if (!objects[i]) {
            internal_error("topol::killerekelore-ben hezagos kerek tomb!");
        }
    }
    if (n < 2) {
        internal_error("topol::killerekelore-ben szam < 2!");
    }
    // Bubble sort: n - 1 passes are enough, and the extra ones change nothing. The strict
    // comparison never swaps equal keys, which keeps the order stable. Start, food, killer becomes
    // killer, food, start, and the call returns 3 + 4 = 7.
    for (int pass = 0; pass < n + 4; pass++) {
        for (int l = 0; l < n - 1; l++) {
            if (play_order_key(objects[l + 1]) < play_order_key(objects[l])) {
                level_object* kept = objects[l];
                objects[l] = objects[l + 1];
                objects[l + 1] = kept;
            }
        }
    }
    return n + 4;
}

level_object* level::object_at(int index) {
    if (index < 0 || index >= MAX_OBJECTS) {
        internal_error("topol::getptrkerek-ben index < 0 || index >= MAXKEREK!");
    }
    if (!objects[index]) {
        internal_error("topol::getptrkerek-ben !pker!");
    }
    return objects[index];
}

// The flag makes a repeated call harmless; without it a second call would negate y back while play
// still expects it flipped.
void level::flip_objects() {
    if (objects_flipped) {
        return;
    }
    for (level_object* object : objects) {
        if (object) {
            object->pos.y = -object->pos.y;
        }
    }
    objects_flipped = 1;
}

void level::unflip_objects() {
    if (!objects_flipped) {
        return;
    }
    for (level_object* object : objects) {
        if (object) {
            object->pos.y = -object->pos.y;
        }
    }
    objects_flipped = 0;
}

int internal_level_number(const char* name) {
    // 12 is 5 letters, 3 digits and the 4 characters of the extension, so the fixed positions used
    // below are all inside the string.
    if (std::strlen(name) != 12) {
        return 0;
    }
    if (!same_name(std::string_view(name, 5), "QWQUU") || !same_name(name + 8, ".lev")) {
        return 0;
    }
    int n = 0;
    for (int i = 5; i < 8; i++) {
        if (name[i] < '0' || name[i] > '9') {
            return 0;
        }
        n = n * 10 + (name[i] - '0');
    }
    // "QWQUU007.LEV" gives 7, while 000 and 056 have the right form but lie outside 1..55 and give
    // 0.
    return n >= 1 && n <= INTERNAL_LEVEL_COUNT ? n : 0;
}

bool level_exists(const char* name) {
    // Internal names are accepted by their form alone; the archive is not consulted.
    return internal_level_number(name) > 0 || file_exists(external_name(name));
}
