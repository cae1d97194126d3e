// Level files, with their best-times trailer: read as an external level,
// then saved and read back.

#include <cstring>
#include <memory>
#include <string>

#include "entries.h"
#include "harness.h"
#include "level/level.h"

namespace torv_fuzz {

namespace {

// The search stays within the field's size, so a field without a zero is detected without reading
// past its end.
bool terminated(const char* field, std::size_t size) {
    return std::memchr(field, 0, size) != nullptr;
}

void check_toplist(const top_ten& list) {
    check(list.count >= 0 && list.count <= TOP_TEN_SIZE, "level: best-times count out of range");
    // Every slot is checked, not just the first `count`, so the names in unused slots need their
    // zero too.
    for (int i = 0; i < TOP_TEN_SIZE; ++i) {
        check(terminated(list.name1[i], TOP_TEN_NAME_SIZE) &&
                  terminated(list.name2[i], TOP_TEN_NAME_SIZE),
              "level: best-times name without its zero");
    }
}

// What a level that loaded must look like, whatever the file held.
void check_loaded(const level& level) {
    check(terminated(level.level_name, LEVEL_NAME_SIZE) &&
              terminated(level.graphics_set_name, LEVEL_GRAPHICS_SET_NAME_SIZE) &&
              terminated(level.ground_name, TEXTURE_NAME_SIZE) &&
              terminated(level.sky_name, TEXTURE_NAME_SIZE),
          "level: a name field without its zero");
    // Empty slots are null and are skipped; an array without a single polygon passes.
    for (const polygon* polygon : level.polygons) {
        if (polygon) {
            // The capacity must cover the vertex count, because same_polygon later reads that many
            // points from the array.
            check(polygon->vertex_count >= 3 && polygon->vertex_count <= MAX_VERTICES &&
                      polygon->capacity >= polygon->vertex_count,
                  "level: polygon vertex count out of range");
        }
    }
    for (const level_object* object : level.objects) {
        if (object) {
            // Animations count from zero, so OBJECT_ANIM_COUNT itself is already out of range.
            check(object->anim >= 0 && object->anim < OBJECT_ANIM_COUNT,
                  "level: object animation out of range");
        }
    }
    for (const level_picture* picture : level.pictures) {
        if (picture) {
            check(terminated(picture->picture, PICTURE_NAME_SIZE) &&
                      terminated(picture->texture, PICTURE_NAME_SIZE) &&
                      terminated(picture->mask, PICTURE_NAME_SIZE),
                  "level: picture name without its zero");
        }
    }
    check_toplist(level.best_times_tables.single);
    check_toplist(level.best_times_tables.multi);
}

bool same_double(double a, double b) {
    // Comparing the bytes makes a NaN equal to itself when its bits are kept, and tells 0.0 from
    // -0.0; == would do the opposite in both cases.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_point(const vec2& a, const vec2& b) {
    return same_double(a.x, b.x) && same_double(a.y, b.y);
}

// Saving may turn a polygon around; its vertices stay the same otherwise.
bool same_polygon(const polygon& a, const polygon& b) {
    // Equal counts are needed before the loop, which uses one n to index both arrays.
    if (a.vertex_count != b.vertex_count || a.grass != b.grass) {
        return false;
    }
    const int n = a.vertex_count;
    bool forward = true;
    bool backward = true;
    // Both directions are followed in one pass. With four vertices A B C D, a saved D C B A keeps
    // `backward` true, as index 0 is compared with index 3. A shifted start such as B C D A
    // matches neither way, unless points coincide.
    for (int i = 0; i < n; ++i) {
        forward = forward && same_point(a.points[i], b.points[i]);
        backward = backward && same_point(a.points[i], b.points[n - 1 - i]);
    }
    return forward || backward;
}

void check_same_level(const level& a, const level& b) {
    check(std::strcmp(a.level_name, b.level_name) == 0 &&
              std::strcmp(a.graphics_set_name, b.graphics_set_name) == 0 &&
              std::strcmp(a.ground_name, b.ground_name) == 0 &&
              std::strcmp(a.sky_name, b.sky_name) == 0,
          "level: names changed by saving");
    check(a.topology_errors == b.topology_errors && a.locked == b.locked,
          "level: flags changed by saving");
    for (int i = 0; i < MAX_POLYGONS; ++i) {
        // Slots are compared by index, so a polygon that moved to another slot counts as changed.
        // The null test comes first: past it, a non-null a.polygons[i] means that b has one too.
        if ((a.polygons[i] == nullptr) != (b.polygons[i] == nullptr) ||
            (a.polygons[i] && !same_polygon(*a.polygons[i], *b.polygons[i]))) {
            report("level: polygon " + std::to_string(i) + " changed by saving");
        }
    }
    for (int i = 0; i < MAX_OBJECTS; ++i) {
        const level_object* x = a.objects[i];
        const level_object* y = b.objects[i];
        // Two empty slots are the same. The fields are read only when x is set, and y is then set
        // as well.
        const bool same = (x == nullptr) == (y == nullptr) &&
                          (!x || (same_point(x->pos, y->pos) && x->type == y->type &&
                                  x->gravity == y->gravity && x->anim == y->anim));
        if (!same) {
            report("level: object " + std::to_string(i) + " changed by saving");
        }
    }
    for (int i = 0; i < MAX_PICTURES; ++i) {
        const level_picture* x = a.pictures[i];
        const level_picture* y = b.pictures[i];
        // Names are compared up to their zero, so leftover bytes behind it may differ; position,
        // depth and clipping must match exactly.
        const bool same =
            (x == nullptr) == (y == nullptr) &&
            (!x ||
             (std::strcmp(x->picture, y->picture) == 0 &&
              std::strcmp(x->texture, y->texture) == 0 && std::strcmp(x->mask, y->mask) == 0 &&
              same_point(x->pos, y->pos) && x->depth == y->depth && x->clipping == y->clipping));
        if (!same) {
            report("level: picture " + std::to_string(i) + " changed by saving");
        }
    }
}

void run_level_once(const std::uint8_t* data, std::size_t size) {
    write_file("lev/fuzz.lev", data, size);
    // A refusal while reading is not caught here and makes the input rejected. The unique_ptr owns
    // the level, so it is also freed when a later check throws.
    std::unique_ptr<level> level(level::read_path("lev/fuzz.lev"));
    check_loaded(*level);

    // A level that loads can be written (unless the writer's own checks
    // refuse it), and what was written loads again as the same level.
    if (!completes([&] { level->save_path("lev/again.lev"); })) {
        // The input still counts as accepted: it did load, and there is no complete file to read
        // back.
        return;
    }
    // The leading :: is needed because the local variable `level` hides the type of that name.
    std::unique_ptr<::level> again;
    if (!completes([&] { again.reset(level::read_path("lev/again.lev")); })) {
        // The file came from the program's own writer, so a refusal here is a finding and not a
        // rejected input. completes has stored the text that last_message returns.
        report(std::string("level: a saved level does not load: ") + last_message());
    }
    check_same_level(*level, *again);
}

}  // namespace

// The null cleanup makes run_once go straight from the handle check to the allocation count.
const target level_target = {"level", run_level_once, nullptr};

}  // namespace torv_fuzz
