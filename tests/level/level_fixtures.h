/*
 * Builds levels in memory, saves them under lev/ in the current directory, and reads or changes
 * single numbers in the saved bytes. small_level() and full_level() start from a newly constructed
 * level and fill its raw pointer slots with objects made by new. saved_bytes() turns a level into
 * a string, which the put and get helpers address by byte offset. The OFF_ constants hold only for
 * the file of small_level(), so a change to what that function builds moves the offsets after it
 * and the total size.
 */
#pragma once
// Small levels built by the tests, and byte patching of level files.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "level/level.h"
#include "support/fatal_test.h"

namespace level_test {

inline void make_lev_dir() {
    std::filesystem::create_directories("lev");
}

inline polygon* make_polygon(std::initializer_list<vec2> points, int grass = 0) {
    return new polygon(points.begin(), static_cast<int>(points.size()), grass);
}

// Clearing the whole field first makes the saved bytes independent of what it held before. At most
// size - 1 characters are copied, so the last byte stays zero and a longer text is cut. The size
// must be at least 1, as size - 1 would wrap around at 0.
inline void set_name(char* field, std::size_t size, const char* text) {
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

// Takes a picture name, or a texture with or without a mask, with "" for the names that are not
// used. The result comes from new and is meant for a picture slot of a level.
inline level_picture* picture(const char* pic, const char* texture, const char* mask, vec2 pos,
                              int distance, int clipping) {
    level_picture* s = new level_picture;
    set_name(s->picture, sizeof s->picture, pic);
    set_name(s->texture, sizeof s->texture, texture);
    set_name(s->mask, sizeof s->mask, mask);
    s->pos = pos;
    s->depth = distance;
    s->clipping = clipping;
    return s;
}

// The level of the byte-offset tests: one square (4 vertices), an exit and a
// start, one picture. Its file is 344 bytes: header 146, polygon 72, objects
// 64, picture count 8, picture 54.
inline std::unique_ptr<level> small_level() {
    auto level = std::make_unique<::level>();
    // Frees the polygon a new level starts with; overwriting the raw pointer would leak it.
    delete level->polygons[0];
    level->polygons[0] = make_polygon({{-10, -5}, {10, -5}, {10, 5}, {-10, 5}});
    level->pictures[0] = picture("tree", "", "", {1.5, -2.25}, 500, CLIPPING_SKY);
    return level;
}

// A level with every feature: nested ground polygons, grass, gravity food,
// killers, a picture, a texture through a mask, names, both flags.
inline std::unique_ptr<level> full_level() {
    auto level = std::make_unique<::level>();
    delete level->polygons[0];
    level->polygons[0] = make_polygon({{-30, -20}, {30, -20}, {30, 10}, {-30, 10}});
    // 0.1 here and -1.0 / 3 below have no exact binary form, so a text form that rounds them shows
    // up as a changed file.
    level->polygons[1] = make_polygon({{-5, -5}, {5, -5}, {5, 0.125}, {-5, 0.1}});
    level->polygons[2] = make_polygon({{-20, 5}, {-10, 5.5}, {0, 5.25}, {10, 6}}, 1);
    // Slot 3 stays empty, so code that stops at the first empty slot would lose this triangle.
    level->polygons[4] = make_polygon({{-3, -3}, {-1, -3}, {-2, -1.0 / 3}});
    // Slots 0 and 1 are left to the exit and the start that the new level already has.
    level->objects[2] = new level_object({3.75, -1}, OBJECT_FOOD, FOOD_GRAVITY_UP, 4);
    level->objects[3] = new level_object({-7, 2.5}, OBJECT_KILLER, 0, 0);
    level->objects[4] = new level_object({8.125, -3}, OBJECT_FOOD, FOOD_GRAVITY_RIGHT, 8);
    level->pictures[0] = picture("tree", "", "", {1.5, -2.25}, 500, CLIPPING_SKY);
    level->pictures[1] = picture("", "stone", "maskbig", {-4, 3.0 / 7}, 999, CLIPPING_GROUND);
    set_name(level->level_name, sizeof level->level_name, "The Full Level");
    set_name(level->graphics_set_name, sizeof level->graphics_set_name, "forest");
    set_name(level->ground_name, sizeof level->ground_name, "mud");
    set_name(level->sky_name, sizeof level->sky_name, "dusk");
    level->topology_errors = 1;
    level->locked = 1;
    return level;
}

// Fills rising times, so the table is in order: 2000 and a count of 10 give 2000, 2037 and so on
// up to 2333. Names follow the index, as in "Ann0" with "BAnn0". The count must not exceed the
// entries of the table; the rest stays zero.
inline void fill_toplist(top_ten& table, int count, int first_time, const char* prefix) {
    std::memset(&table, 0, sizeof table);
    table.count = count;
    for (int i = 0; i < count; i++) {
        table.time[i] = first_time + 37 * i;
        std::snprintf(table.name1[i], TOP_TEN_NAME_SIZE, "%s%d", prefix, i);
        std::snprintf(table.name2[i], TOP_TEN_NAME_SIZE, "B%s%d", prefix, i);
    }
}

// Saves to lev\NAME and returns the file's bytes.
inline std::string saved_bytes(level& level, const char* name) {
    make_lev_dir();
    level.save(name);
    return torv_test::read_file(std::string("lev/") + name);
}

// These helpers copy with memcpy because the fields are not aligned: the checksum, for one, starts
// at 11. They use the byte order of the machine and check no bounds, so the offset plus the width
// must lie inside the string.
inline void put_f64(std::string& bytes, std::size_t offset, double value) {
    std::memcpy(&bytes[offset], &value, 8);
}
inline void put_i32(std::string& bytes, std::size_t offset, std::int32_t value) {
    std::memcpy(&bytes[offset], &value, 4);
}
inline double get_f64(const std::string& bytes, std::size_t offset) {
    double value;
    std::memcpy(&value, &bytes[offset], 8);
    return value;
}
inline std::int32_t get_i32(const std::string& bytes, std::size_t offset) {
    std::int32_t value;
    std::memcpy(&value, &bytes[offset], 4);
    return value;
}

// Offsets in the file of small_level().
constexpr std::size_t OFF_LEVEL_ID = 7;
constexpr std::size_t OFF_SCALED_CHECKSUM = 11;
constexpr std::size_t OFF_SPARE = 19;
constexpr std::size_t OFF_TOPOLOGY_ERRORS = 27;
constexpr std::size_t OFF_LOCKED = 35;
constexpr std::size_t OFF_POLYGON_COUNT = 130;
constexpr std::size_t OFF_OBJECT_COUNT = 138;
// The parts follow one another: 146 + 72 for the polygon is 218, + 64 for the objects is 282, + 8
// for the picture count is 290, and + 54 for the picture is the file size of 344.
constexpr std::size_t OFF_POLYGON = 146;
constexpr std::size_t OFF_OBJECTS = 218;
constexpr std::size_t OFF_PICTURE_COUNT = 282;
constexpr std::size_t OFF_PICTURE = 290;
constexpr std::size_t SMALL_LEVEL_SIZE = 344;

}  // namespace level_test
