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

inline gyuru* polygon(std::initializer_list<vekt2> points, int grass = 0) {
    return new gyuru(points.begin(), static_cast<int>(points.size()), grass);
}

inline void set_name(char* field, std::size_t size, const char* text) {
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

inline sprite* picture(const char* pic, const char* texture, const char* mask, vekt2 pos,
                       int distance, int clipping) {
    sprite* s = new sprite;
    set_name(s->picture, sizeof s->picture, pic);
    set_name(s->texture, sizeof s->texture, texture);
    set_name(s->mask, sizeof s->mask, mask);
    s->pos = pos;
    s->tavolsag = distance;
    s->clipping = clipping;
    return s;
}

// The level of the byte-offset tests: one square (4 vertices), an exit and a
// start, one picture. Its file is 344 bytes: header 146, polygon 72, objects
// 64, picture count 8, picture 54.
inline std::unique_ptr<topol> small_level() {
    auto level = std::make_unique<topol>();
    delete level->polygons[0];
    level->polygons[0] = polygon({{-10, -5}, {10, -5}, {10, 5}, {-10, 5}});
    level->sprites[0] = picture("tree", "", "", {1.5, -2.25}, 500, CLIPPING_SKY);
    return level;
}

// A level with every feature: nested ground polygons, grass, gravity food,
// killers, a picture, a texture through a mask, names, both flags.
inline std::unique_ptr<topol> full_level() {
    auto level = std::make_unique<topol>();
    delete level->polygons[0];
    level->polygons[0] = polygon({{-30, -20}, {30, -20}, {30, 10}, {-30, 10}});
    level->polygons[1] = polygon({{-5, -5}, {5, -5}, {5, 0.125}, {-5, 0.1}});
    level->polygons[2] = polygon({{-20, 5}, {-10, 5.5}, {0, 5.25}, {10, 6}}, 1);
    level->polygons[4] = polygon({{-3, -3}, {-1, -3}, {-2, -1.0 / 3}});
    level->kerektomb[2] = new kerek({3.75, -1}, KEREK_FOOD, FOOD_GRAVITY_UP, 4);
    level->kerektomb[3] = new kerek({-7, 2.5}, KEREK_KILLER, 0, 0);
    level->kerektomb[4] = new kerek({8.125, -3}, KEREK_FOOD, FOOD_GRAVITY_RIGHT, 8);
    level->sprites[0] = picture("tree", "", "", {1.5, -2.25}, 500, CLIPPING_SKY);
    level->sprites[1] = picture("", "stone", "maskbig", {-4, 3.0 / 7}, 999, CLIPPING_GROUND);
    set_name(level->level_name, sizeof level->level_name, "The Full Level");
    set_name(level->lgr_name, sizeof level->lgr_name, "forest");
    set_name(level->ground_name, sizeof level->ground_name, "mud");
    set_name(level->sky_name, sizeof level->sky_name, "dusk");
    level->topology_errors = 1;
    level->locked = 1;
    return level;
}

inline void fill_toplist(toplist& table, int count, int first_time, const char* prefix) {
    std::memset(&table, 0, sizeof table);
    table.count = count;
    for (int i = 0; i < count; i++) {
        table.time[i] = first_time + 37 * i;
        std::snprintf(table.name1[i], TOPLIST_NAME_SIZE, "%s%d", prefix, i);
        std::snprintf(table.name2[i], TOPLIST_NAME_SIZE, "B%s%d", prefix, i);
    }
}

// Saves to lev\NAME and returns the file's bytes.
inline std::string saved_bytes(topol& level, const char* name) {
    make_lev_dir();
    level.save(name);
    return torv_test::read_file(std::string("lev/") + name);
}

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
constexpr std::size_t OFF_BELYEG = 11;
constexpr std::size_t OFF_SARVAR = 19;
constexpr std::size_t OFF_HIBA = 27;
constexpr std::size_t OFF_LEZART = 35;
constexpr std::size_t OFF_GYURUSZAM = 130;
constexpr std::size_t OFF_KEREKSZAM = 138;
constexpr std::size_t OFF_POLYGON = 146;
constexpr std::size_t OFF_OBJECTS = 218;
constexpr std::size_t OFF_SPRITESZAM = 282;
constexpr std::size_t OFF_SPRITE = 290;
constexpr std::size_t SMALL_LEVEL_SIZE = 344;

}  // namespace level_test
