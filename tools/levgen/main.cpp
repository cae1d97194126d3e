// levgen: level sources (assets/levels/*.lvl, described in the README there)
// to the JSON form of levels that "levtool import" writes as level files.
//   levgen json SOURCE.lvl PICTURES OUT.json   one level; PICTURES holds a
//                                              directory per graphics set
//   levgen titles OUT.txt SOURCE.lvl...        the description list: one
//                                              title a line, 55 lines

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "base/safe_file.h"
#include "catalogue.h"
#include "grass.h"
#include "source.h"

namespace {

using json = nlohmann::ordered_json;

constexpr double PIXELS_PER_UNIT = 48.0;
constexpr int INTERNAL_LEVELS = 55;
constexpr std::size_t INTERNAL_TITLE_LENGTH = 30;
constexpr std::size_t TITLE_LENGTH = 50;
// The segment grid takes 200 cells of one unit, the level's lines plus six
// units on each side.
constexpr double MAX_EXTENT = 187.0;
constexpr int MAX_VERTICES = 5000;
constexpr std::size_t MAX_POLYGONS = 300;
constexpr std::size_t MAX_OBJECTS = 52;

// The distance from a point to the nearest ground line.
double clearance(const level_source& level, point p) {
    double best = 1e18;
    for (const outline& o : level.outlines) {
        for (std::size_t i = 0; !o.grass && i < o.points.size(); i++) {
            const point& a = o.points[i];
            const point& b = o.points[(i + 1) % o.points.size()];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double l2 = dx * dx + dy * dy;
            const double t =
                l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
            best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
        }
    }
    return best;
}

// A wheel (radius 0.4) touches an object (radius 0.4) whose centre is nearer
// than 0.8 to the wheel's; the wheel's centre stays 0.4 clear of the
// ground. So some air point that clear must lie that close to the object.
bool touchable(const level_source& level, point p) {
    constexpr double WHEEL = 0.39;
    for (double r = 0; r <= 0.79; r += 0.05) {
        for (int i = 0; i < 48; i++) {
            const double a = i * 3.14159265358979 / 24;
            const point q{p.x + r * std::cos(a), p.y + r * std::sin(a)};
            if (in_air(level, q) && clearance(level, q) >= WHEEL) {
                return true;
            }
        }
    }
    return false;
}

int count_type(const level_source& level, const char* type) {
    return static_cast<int>(std::count_if(level.objects.begin(), level.objects.end(),
                                          [&](const object_source& o) { return o.type == type; }));
}

// The checks a level must pass to be playable that the source can answer;
// crossings are left to the topology check of the built file.
void check_level(const level_source& level, const std::vector<outline>& polygons) {
    const std::string& f = level.file;
    if (level.title.empty() || level.title.size() > TITLE_LENGTH) {
        source_error(f, 1, "a title of 1..50 characters is needed");
    }
    if (count_type(level, "start") != 1) {
        source_error(f, 1, "a level has exactly one start");
    }
    if (count_type(level, "exit") < 1 || count_type(level, "food") < 1) {
        source_error(f, 1, "a level needs an exit and at least one food");
    }
    if (level.objects.size() > MAX_OBJECTS) {
        source_error(f, 1, "more than 52 objects");
    }
    if (polygons.size() > MAX_POLYGONS) {
        source_error(f, 1, "more than 300 polygons");
    }
    double x1 = 1e18, x2 = -1e18, y1 = 1e18, y2 = -1e18;
    int vertices = 0;
    bool ground_lines = false;
    for (const outline& o : polygons) {
        vertices += static_cast<int>(o.points.size());
        ground_lines |= !o.grass;
        for (const point& p : o.points) {
            x1 = std::min(x1, p.x);
            x2 = std::max(x2, p.x);
            y1 = std::min(y1, p.y);
            y2 = std::max(y2, p.y);
        }
    }
    if (!ground_lines) {
        source_error(f, 1, "a level needs a polygon that is not grass");
    }
    if (vertices > MAX_VERTICES) {
        source_error(f, 1, std::to_string(vertices) + " vertices, at most 5000");
    }
    if (x2 - x1 > MAX_EXTENT || y2 - y1 > MAX_EXTENT) {
        char text[100];
        std::snprintf(text, sizeof text, "the level is %.1f x %.1f units, at most %.0f each",
                      x2 - x1, y2 - y1, MAX_EXTENT);
        source_error(f, 1, text);
    }
    // The topology check only asks this of the start; food or an exit
    // deep in the ground could never be touched.
    for (const object_source& o : level.objects) {
        if (o.type != "killer" && !touchable(level, o.pos)) {
            source_error(
                f, o.line,
                "the " + o.type + " lies out of a wheel's reach, in or too near the ground");
        }
    }
}

json polygon_json(const outline& o) {
    json points = json::array();
    for (const point& p : o.points) {
        points.push_back({p.x, 0.0 - p.y});
    }
    return {{"grass", o.grass ? 1 : 0}, {"points", points}};
}

// How far a picture dropped onto the ground sinks into it, so that it stands
// on slopes without a gap.
constexpr double PICTURE_SINK = 0.08;

// The height of the first ground below (x, y), searched in small steps.
double ground_below(const level_source& level, const picture_source& p) {
    if (!in_air(level, p.pos)) {
        source_error(level.file, p.line, "a dropped picture must start in the air");
    }
    for (double y = p.pos.y; y > p.pos.y - 200; y -= 0.01) {
        if (!in_air(level, {p.pos.x, y})) {
            return y - PICTURE_SINK;
        }
    }
    source_error(level.file, p.line, "no ground below this picture");
}

json picture_json(const level_source& level, const catalogue& set, picture_source p) {
    if (p.drop) {
        p.pos.y = ground_below(level, p);
    }
    const bool plain = !p.picture.empty();
    const catalogue_entry* look = plain ? set.find(p.picture, "pict") : set.find(p.texture, "text");
    const catalogue_entry* shape = plain ? look : set.find(p.mask, "mask");
    if (!look || !shape) {
        source_error(level.file, p.line,
                     "graphics set " + level.lgr + " has no " +
                         (plain   ? "picture " + p.picture
                          : !look ? "texture " + p.texture
                                  : "mask " + p.mask));
    }
    const double w = shape->width / PIXELS_PER_UNIT, h = shape->height / PIXELS_PER_UNIT;
    const char clip = p.clipping ? p.clipping : look->clipping;
    return {{"picture", p.picture},
            {"texture", p.texture},
            {"mask", p.mask},
            {"x", p.pos.x - w / 2},
            {"y", 0.0 - (p.pos.y + h)},
            {"distance", p.distance > 0 ? p.distance : look->distance},
            {"clipping", std::string(1, clip)}};
}

json level_json(const level_source& level, const std::string& pictures_dir) {
    std::vector<outline> polygons = level.outlines;
    for (const grass_request& g : level.grass) {
        std::vector<outline> strips = make_grass(level, g);
        if (strips.empty()) {
            source_error(level.file, g.line, "no ground surface to lay this grass on");
        }
        polygons.insert(polygons.end(), strips.begin(), strips.end());
    }
    check_level(level, polygons);

    const catalogue set(pictures_dir + "/" + level.lgr);
    for (const std::string* texture : {&level.ground, &level.sky}) {
        if (!set.find(*texture, "text")) {
            source_error(level.file, 1,
                         "graphics set " + level.lgr + " has no texture " + *texture);
        }
    }
    json out;
    out["level_id"] = 0;
    out["name"] = level.title;
    out["lgr"] = level.lgr;
    out["ground"] = level.ground;
    out["sky"] = level.sky;
    out["topology_errors"] = false;
    out["locked"] = false;
    json polygon_list = json::array();
    for (const outline& o : polygons) {
        polygon_list.push_back(polygon_json(o));
    }
    out["polygons"] = polygon_list;
    json objects = json::array();
    for (const object_source& o : level.objects) {
        objects.push_back({{"type", o.type},
                           {"x", o.pos.x},
                           {"y", 0.0 - o.pos.y},
                           {"gravity", o.gravity},
                           {"anim", o.anim}});
    }
    out["objects"] = objects;
    json pictures = json::array();
    for (const picture_source& p : level.pictures) {
        pictures.push_back(picture_json(level, set, p));
    }
    out["pictures"] = pictures;
    out["besttimes"] = nullptr;
    return out;
}

// A failed write leaves the old file: the build must not see a half-written
// output as up to date.
bool write_text(const std::string& path, const std::string& text) {
    safe_file out(path);
    if (!out.file() || std::fwrite(text.data(), 1, text.size(), out.file()) != text.size() ||
        !out.commit()) {
        std::fprintf(stderr, "levgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

int make_json(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: levgen json SOURCE.lvl PICTURES OUT.json\n");
        return 2;
    }
    const level_source level = read_level_source(argv[0]);
    return write_text(argv[2], level_json(level, argv[1]).dump(1) + "\n") ? 0 : 1;
}

int make_titles(int argc, char** argv) {
    if (argc < 1 || argc - 1 > INTERNAL_LEVELS) {
        std::fprintf(stderr, "usage: levgen titles OUT.txt SOURCE.lvl... (at most 55)\n");
        return 2;
    }
    std::string text;
    for (int n = 1; n <= INTERNAL_LEVELS; n++) {
        if (n >= argc) {
            text += "Itt nincs nev\n";
            continue;
        }
        const level_source level = read_level_source(argv[n]);
        if (level.title.empty() || level.title.size() > INTERNAL_TITLE_LENGTH) {
            source_error(level.file, 1, "an internal level's title has 1..30 characters");
        }
        text += level.title + "\n";
    }
    return write_text(argv[0], text) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "json") == 0) {
        return make_json(argc - 2, argv + 2);
    }
    if (argc >= 2 && std::strcmp(argv[1], "titles") == 0) {
        return make_titles(argc - 2, argv + 2);
    }
    std::fprintf(stderr,
                 "usage: levgen json SOURCE.lvl PICTURES OUT.json\n"
                 "       levgen titles OUT.txt SOURCE.lvl...\n");
    return 2;
}
