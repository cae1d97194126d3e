/*
 * Converts a level between its in-memory form and JSON text, and writes such text out as a level
 * file. Going out, level_to_json walks the polygon, object and picture slots and turns known type,
 * gravity and clipping numbers into names. Coming in, level_from_json pulls values through small
 * checking helpers that carry a path such as "objects[3].anim", so the first bad value ends in bad
 * with its place named. write_level_from_json chains the parse, the save and the optional trailer
 * in that order. Both directions share the name tables, and a key renamed in one must be renamed
 * in the other.
 */
#include "level/level_json.h"

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "base/binary_io.h"
#include "base/fatal.h"
#include "level/level_file_format.h"

using json = nlohmann::ordered_json;

// Reads up to the first zero byte, so the field passed in must be terminated.
std::string latin1_to_utf8(const char* bytes) {
    std::string out;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(bytes); *c; c++) {
        if (*c < 0x80) {
            out += static_cast<char>(*c);
        } else {
            // Two bytes carry the 8 bits: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (*c >> 6));
            out += static_cast<char>(0x80 | (*c & 0x3F));
        }
    }
    return out;
}

namespace {

// Never returns, so the helpers below can use a value right after its check without an else
// branch.
[[noreturn]] void bad(const std::string& what) {
    fatal_error("Bad level text:", what.c_str());
}

// Back to bytes; only U+0001..U+00FF are possible.
std::string utf8_to_latin1(const std::string& text, const std::string& where) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); i++) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            // Undoes latin1_to_utf8: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9. Lead bytes 0xC2 and
            // 0xC3 cover exactly U+0080..U+00FF; the ++i consumes the second byte of the pair.
            out += static_cast<char>(((c & 0x03) << 6) | (text[++i] & 0x3F));
        } else {
            bad(where + ": only characters up to U+00FF can be stored");
        }
    }
    return out;
}

// ---- symbolic values ----

const char* const type_names[] = {nullptr, "exit", "food", "killer", "start"};
// The position in each table is the stored number, matching the FOOD_GRAVITY_ and CLIPPING_
// constants, so reordering entries changes what existing texts mean.
const char* const gravity_names[] = {"none", "up", "down", "left", "right"};
const char* const clipping_names[] = {"U", "G", "S"};

// A known value by name, anything else as its number.
json symbol(int value, const char* const* names, int count) {
    // Type 0 has a null entry and so is written as the number 0; type 3 becomes "killer" and type
    // 7 stays 7. symbolic accepts both forms, so unknown values survive the round trip.
    if (value >= 0 && value < count && names[value]) {
        return names[value];
    }
    return value;
}

// ---- reading JSON without exceptions ----

const json& member(const json& object, const char* key, const std::string& where) {
    // The key has to be checked first: operator[] on a const json must not be used with a key that
    // is absent.
    if (!object.is_object() || !object.contains(key)) {
        bad(where + ": \"" + key + "\" is missing");
    }
    return object[key];
}

// Whole numbers pass too, so a coordinate may be written as 5 instead of 5.0.
double number(const json& value, const std::string& where) {
    if (!value.is_number()) {
        bad(where + ": a number is expected");
    }
    return value.get<double>();
}

// Refuses anything written as a floating-point number, even 3.0, instead of rounding it.
int integer(const json& value, const std::string& where) {
    if (!value.is_number_integer()) {
        bad(where + ": an integer is expected");
    }
    // Non-negative numbers are parsed as unsigned. They are compared in that type because a huge
    // one would wrap in a signed conversion: 18446744073709551615 would turn into -1 and pass the
    // range check.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > 2147483647u) {
            bad(where + ": out of range");
        }
        return static_cast<int>(v);
    }
    const auto v = value.get<std::int64_t>();
    if (v < -2147483647 - 1 || v > 2147483647) {
        bad(where + ": out of range");
    }
    return static_cast<int>(v);
}

// Both bounds are inclusive.
int integer_in(const json& value, int lower, int upper, const std::string& where) {
    const int v = integer(value, where);
    if (v < lower || v > upper) {
        bad(where + ": must be " + std::to_string(lower) + ".." + std::to_string(upper));
    }
    return v;
}

// The inverse of symbol: "left" in gravity_names gives 3, while an integer is taken as it is,
// whether or not it has a name. Names must match exactly, including case.
int symbolic(const json& value, const char* const* names, int count, const std::string& where) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        for (int i = 0; i < count; i++) {
            // The null entry for type 0 must be skipped, since comparing a string with a null
            // pointer is undefined.
            if (names[i] && text == names[i]) {
                return i;
            }
        }
        bad(where + ": unknown value \"" + text + "\"");
    }
    return integer(value, where);
}

// size counts the terminating zero, so a 10-byte field takes at most 9 characters. The length is
// measured after conversion to Latin-1, where an accented letter counts as one.
void name_field(const json& value, char* field, int size, const std::string& where) {
    if (!value.is_string()) {
        bad(where + ": a string is expected");
    }
    const std::string bytes = utf8_to_latin1(value.get_ref<const std::string&>(), where);
    if (static_cast<int>(bytes.size()) > size - 1) {
        bad(where + ": longer than " + std::to_string(size - 1) + " characters");
    }
    // Clearing the whole field supplies the terminator and leaves no old bytes behind the name,
    // which matters because level files store the full field.
    std::memset(field, 0, size);
    std::memcpy(field, bytes.data(), bytes.size());
}

// Returns the same array it was given, so the result is valid only as long as the parsed document
// is.
const json& array(const json& value, std::size_t most, const std::string& where) {
    if (!value.is_array()) {
        bad(where + ": an array is expected");
    }
    if (value.size() > most) {
        bad(where + ": more than " + std::to_string(most) + " entries");
    }
    return value;
}

vec2 point(const json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 2) {
        bad(where + ": a point [x, y] is expected");
    }
    return vec2(number(value[0], where), number(value[1], where));
}

// ---- best times ----

json top_ten_to_json(const top_ten& table) {
    // Starts as an explicit array because a default json value is null, and an empty table would
    // then print as null, which array() refuses on reading.
    json entries = json::array();
    // The second bound keeps the loop inside the table even if count is larger than its capacity.
    for (int i = 0; i < table.count && i < TOP_TEN_SIZE; i++) {
        entries.push_back({{"time", table.time[i]},
                           {"name1", latin1_to_utf8(table.name1[i])},
                           {"name2", latin1_to_utf8(table.name2[i])}});
    }
    return entries;
}

// Entries keep the order of the text; nothing here sorts them by time. Slots after the last entry
// stay zero.
void top_ten_from_json(const json& value, top_ten& table, const std::string& where) {
    std::memset(&table, 0, sizeof table);
    const json& entries = array(value, TOP_TEN_SIZE, where);
    for (std::size_t i = 0; i < entries.size(); i++) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        table.time[i] = integer(member(entries[i], "time", at), at + ".time");
        name_field(member(entries[i], "name1", at), table.name1[i], TOP_TEN_NAME_SIZE,
                   at + ".name1");
        name_field(member(entries[i], "name2", at), table.name2[i], TOP_TEN_NAME_SIZE,
                   at + ".name2");
    }
    // The count comes from the array length, which array() has already limited to TOP_TEN_SIZE.
    table.count = static_cast<int>(entries.size());
}

}  // namespace

// Leaves the level unchanged. Empty slots are skipped, so entries close up: objects in slots 0 and
// 2 become entries 0 and 1. The ordered json type prints keys in the order they are assigned here.
std::string level_to_json(const level& level, bool with_best_times) {
    json out;
    out["level_id"] = level.level_id;
    out["name"] = latin1_to_utf8(level.level_name);
    out["lgr"] = latin1_to_utf8(level.graphics_set_name);
    out["ground"] = latin1_to_utf8(level.ground_name);
    out["sky"] = latin1_to_utf8(level.sky_name);
    out["topology_errors"] = level.topology_errors != 0;
    out["locked"] = level.locked != 0;

    json polygons = json::array();
    for (const polygon* polygon : level.polygons) {
        if (!polygon) {
            continue;
        }
        json points = json::array();
        for (int i = 0; i < polygon->vertex_count; i++) {
            points.push_back({polygon->points[i].x, polygon->points[i].y});
        }
        polygons.push_back({{"grass", polygon->grass}, {"points", points}});
    }
    out["polygons"] = polygons;

    json objects = json::array();
    for (const level_object* object : level.objects) {
        if (!object) {
            continue;
        }
        // While objects_flipped is set the y in memory has the opposite sign from the file, so 2.5
        // is printed as -2.5. Without this the same level would give different text depending on
        // its current state.
        const double y = level.objects_flipped ? -object->pos.y : object->pos.y;
        objects.push_back({{"type", symbol(object->type, type_names, 5)},
                           {"x", object->pos.x},
                           {"y", y},
                           {"gravity", symbol(object->gravity, gravity_names, 5)},
                           {"anim", object->anim}});
    }
    out["objects"] = objects;

    json pictures = json::array();
    for (const level_picture* picture : level.pictures) {
        if (!picture) {
            continue;
        }
        pictures.push_back({{"picture", latin1_to_utf8(picture->picture)},
                            {"texture", latin1_to_utf8(picture->texture)},
                            {"mask", latin1_to_utf8(picture->mask)},
                            {"x", picture->pos.x},
                            {"y", picture->pos.y},
                            {"distance", picture->depth},
                            {"clipping", symbol(picture->clipping, clipping_names, 3)}});
    }
    out["pictures"] = pictures;

    if (with_best_times) {
        out["besttimes"] = {{"single", top_ten_to_json(level.best_times_tables.single)},
                            {"multi", top_ten_to_json(level.best_times_tables.multi)}};
    } else {
        // The key is written even without a trailer, because level_from_json requires it to be
        // present.
        out["besttimes"] = nullptr;
    }
    // dump throws on strings that are not valid UTF-8, which is why names go through
    // latin1_to_utf8 first.
    return out.dump(2) + "\n";
}

// The caller owns the returned level and must delete it.
level* level_from_json(const std::string& text, bool* with_best_times) {
    // The false argument turns exceptions off: a syntax error gives a discarded value, tested
    // next.
    const json in = json::parse(text, nullptr, false);
    if (in.is_discarded()) {
        bad("not valid JSON");
    }
    if (!in.is_object()) {
        bad("the level must be a JSON object");
    }
    std::unique_ptr<level> parsed(new level());
    // Frees whatever a new level holds in these slots. The loops below assign only as many slots
    // as the text has entries and do not free what was there.
    for (polygon*& polygon : parsed->polygons) {
        delete polygon;
        polygon = nullptr;
    }
    for (level_object*& object : parsed->objects) {
        delete object;
        object = nullptr;
    }

    name_field(member(in, "name", "level"), parsed->level_name, LEVEL_NAME_SIZE, "name");
    name_field(member(in, "lgr", "level"), parsed->graphics_set_name, LEVEL_GRAPHICS_SET_NAME_SIZE,
               "lgr");
    name_field(member(in, "ground", "level"), parsed->ground_name, TEXTURE_NAME_SIZE, "ground");
    name_field(member(in, "sky", "level"), parsed->sky_name, TEXTURE_NAME_SIZE, "sky");
    for (const char* flag : {"topology_errors", "locked"}) {
        const json& value = member(in, flag, "level");
        if (!value.is_boolean()) {
            bad(std::string(flag) + ": true or false is expected");
        }
        (std::strcmp(flag, "locked") == 0 ? parsed->locked : parsed->topology_errors) =
            value.get<bool>() ? 1 : 0;
    }

    // The limit is checked before any slot is filled, so the index i below stays under
    // MAX_POLYGONS; objects and pictures are guarded the same way.
    const json& polygons = array(member(in, "polygons", "level"), MAX_POLYGONS, "polygons");
    if (polygons.empty()) {
        bad("polygons: a level needs at least one polygon");
    }
    for (std::size_t i = 0; i < polygons.size(); i++) {
        const std::string at = "polygons[" + std::to_string(i) + "]";
        const int grass = integer(member(polygons[i], "grass", at), at + ".grass");
        const json& points = array(member(polygons[i], "points", at), MAX_VERTICES, at + ".points");
        if (points.size() < 3) {
            bad(at + ".points: a polygon needs at least 3 points");
        }
        std::unique_ptr<vec2[]> vertices(new vec2[points.size()]);
        for (std::size_t j = 0; j < points.size(); j++) {
            vertices[j] = point(points[j], at + ".points[" + std::to_string(j) + "]");
        }
        parsed->polygons[i] = new polygon(vertices.get(), static_cast<int>(points.size()), grass);
    }

    const json& objects = array(member(in, "objects", "level"), MAX_OBJECTS, "objects");
    if (objects.empty()) {
        bad("objects: a level needs at least one object");
    }
    for (std::size_t i = 0; i < objects.size(); i++) {
        const std::string at = "objects[" + std::to_string(i) + "]";
        const json& o = objects[i];
        level_object* object = new level_object;
        parsed->objects[i] = object;
        object->type = symbolic(member(o, "type", at), type_names, 5, at + ".type");
        object->pos =
            vec2(number(member(o, "x", at), at + ".x"), number(member(o, "y", at), at + ".y"));
        object->gravity = symbolic(member(o, "gravity", at), gravity_names, 5, at + ".gravity");
        // Checked here because level_object's file constructor ends in internal_error for an anim
        // outside 0..8, so a level written with one could not be loaded again.
        object->anim = integer_in(member(o, "anim", at), 0, OBJECT_ANIM_COUNT - 1, at + ".anim");
    }

    // Unlike polygons and objects, pictures may be an empty array.
    const json& pictures = array(member(in, "pictures", "level"), MAX_PICTURES, "pictures");
    for (std::size_t i = 0; i < pictures.size(); i++) {
        const std::string at = "pictures[" + std::to_string(i) + "]";
        const json& p = pictures[i];
        level_picture* picture = new level_picture;
        parsed->pictures[i] = picture;
        name_field(member(p, "picture", at), picture->picture, PICTURE_NAME_SIZE, at + ".picture");
        name_field(member(p, "texture", at), picture->texture, PICTURE_NAME_SIZE, at + ".texture");
        name_field(member(p, "mask", at), picture->mask, PICTURE_NAME_SIZE, at + ".mask");
        picture->pos =
            vec2(number(member(p, "x", at), at + ".x"), number(member(p, "y", at), at + ".y"));
        picture->depth = integer(member(p, "distance", at), at + ".distance");
        picture->clipping =
            symbolic(member(p, "clipping", at), clipping_names, 3, at + ".clipping");
    }

    // null means no trailer. Anything else must be an object holding both tables, though either
    // table may be empty.
    const json& times = member(in, "besttimes", "level");
    *with_best_times = !times.is_null();
    if (*with_best_times) {
        top_ten_from_json(member(times, "single", "besttimes"), parsed->best_times_tables.single,
                          "besttimes.single");
        top_ten_from_json(member(times, "multi", "besttimes"), parsed->best_times_tables.multi,
                          "besttimes.multi");
    }
    return parsed.release();
}

void write_level_from_json(const std::string& text, const std::string& path) {
    bool with_best_times = false;
    std::unique_ptr<level> level(level_from_json(text, &with_best_times));
    // save_path zeroes the tables of the level it writes, so they are copied beforehand and put
    // back for the trailer.
    const ::best_times_tables times = level->best_times_tables;
    // Must come before save_best_times_path, which copies the first best_times_offset bytes of the
    // existing file; this call creates that file and sets the offset to its end.
    level->save_path(path);
    if (with_best_times) {
        level->best_times_tables = times;
        level->save_best_times_path(path);
    }
}

bool file_has_best_times_trailer(const std::string& path, int best_times_offset) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    std::int32_t marker = 0;
    // The steps run in order and stop at the first failure. In a file without a trailer the offset
    // is the end of the file, so the marker read fails and the answer is false. Only the start
    // marker is compared.
    const bool found = std::fseek(file, best_times_offset, SEEK_SET) == 0 &&
                       read_i32(file, &marker) && marker == BEST_TIMES_START_MARKER;
    std::fclose(file);
    return found;
}
