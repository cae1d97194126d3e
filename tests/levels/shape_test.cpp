// The internal levels have shape: most of them ride over curved ground, and
// no level looks like the one before it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "level/level.h"
#include "level/level_titles.h"
#include "level_lists.h"
#include "level_shape.h"

namespace {

constexpr double PI = 3.14159265358979323846;

std::vector<vec2> arc_points(double cx, double cy, double r, double from, double to, int n) {
    std::vector<vec2> points;
    for (int i = 0; i <= n; i++) {
        const double a = (from + (to - from) * i / n) * PI / 180;
        points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return points;
}

// An outline: the given path along the top, closed by a box below it.
std::vector<vec2> closed_below(std::vector<vec2> path, double bottom = -30) {
    path.emplace_back(path.back().x, bottom);
    path.emplace_back(path.front().x, bottom);
    return path;
}

struct shape_case {
    const char* what;
    std::vector<vec2> outline;
    std::vector<int> sections;
};

// Where a path meets the box below it the outline has a corner, so a path
// of 17 points gives a section of 15.
std::vector<shape_case> shape_cases() {
    std::vector<vec2> straight, stairs, zigzag, slope, short_arc;
    for (int i = 0; i <= 20; i++) {
        straight.emplace_back(i * 0.5, 0);
        zigzag.emplace_back(i * 0.6, i % 2 ? 0.4 : 0);
    }
    for (int i = 0; i <= 10; i++) {
        stairs.emplace_back(i, std::floor(i / 2.0));
        stairs.emplace_back(i + 0.5, std::floor(i / 2.0));
    }
    // An S-shaped slope as "ease" makes it: level at both ends.
    for (int i = 0; i <= 16; i++) {
        const double t = i / 16.0;
        slope.emplace_back(10 * t, 4 * (1 - std::cos(PI * t)) / 2);
    }
    return {
        {"a line cut into short pieces", closed_below(straight), {}},
        {"a staircase of short steps", closed_below(stairs), {}},
        {"a zigzag with sharp corners", closed_below(zigzag), {}},
        {"a box", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}},
        {"a bowl of 17 points", closed_below(arc_points(0, 6, 6, 180, 360, 16)), {15}},
        {"an S-shaped slope", closed_below(slope), {15}},
        {"a circle",
         [] {
             std::vector<vec2> c = arc_points(0, 0, 3, 0, 360, 24);
             c.pop_back();
             return c;
         }(),
         {24}},
        {"an arc too short to ride", closed_below(arc_points(0, 6, 0.5, 180, 360, 10)), {}},
        {"two bowls joined by a corner",
         [] {
             std::vector<vec2> path = arc_points(0, 6, 6, 180, 270, 10);
             const std::vector<vec2> second = arc_points(6, 0, 6, 180, 270, 10);
             path.insert(path.end(), second.begin() + 1, second.end());
             return closed_below(path);
         }(),
         {9, 9}},
    };
}

TEST(CurvedSections, FollowCurvesNotCornersOrLines) {
    for (const shape_case& c : shape_cases()) {
        EXPECT_EQ(curved_sections(c.outline), c.sections) << c.what;
    }
}

// The internal levels as built into the archive.
std::vector<std::unique_ptr<level>> internal_levels() {
    archive_reset();
    archive_init_from((std::string(TORV_BINARY_DIR) + "/game/torv.res").c_str());
    std::vector<std::unique_ptr<level>> levels;
    for (int n = 1; n <= INTERNAL_LEVEL_COUNT; n++) {
        levels.push_back(std::make_unique<level>(internal_level_file_name(n).c_str()));
    }
    return levels;
}

TEST(ShippedLevelShapes, TwoThirdsOfTheLevelsHaveCurvedGround) {
    const std::vector<std::string> names = level_lists::list_lines("internal.txt");
    const std::vector<std::unique_ptr<level>> levels = internal_levels();
    int curved = 0;
    std::string boxy;
    for (std::size_t i = 0; i < levels.size(); i++) {
        if (curved_section_count(*levels[i]) > 0) {
            curved++;
        } else {
            boxy += " " + std::to_string(i + 1) + "_" + names[i];
        }
    }
    EXPECT_GE(curved * 3, INTERNAL_LEVEL_COUNT * 2) << "levels without curved ground:" << boxy;
}

// Two levels in a row drawn over the same pattern of air and ground (a
// plain box after a plain box) look the same on the level list and in play.
constexpr double MIN_SILHOUETTE_DIFFERENCE = 0.08;

TEST(ShippedLevelShapes, NoLevelHasTheSilhouetteOfTheOneBefore) {
    const std::vector<std::unique_ptr<level>> levels = internal_levels();
    std::vector<bool> before = silhouette(*levels[0]);
    for (std::size_t i = 1; i < levels.size(); i++) {
        const std::vector<bool> now = silhouette(*levels[i]);
        EXPECT_GE(silhouette_difference(before, now), MIN_SILHOUETTE_DIFFERENCE)
            << "levels " << i << " and " << i + 1;
        before = now;
    }
}

TEST(ShippedLevelShapes, SilhouettesTellABoxFromABoxWithAHill) {
    level box;
    level hill;
    const std::vector<vec2> hill_outline = closed_below(arc_points(0, -20, 21, 60, 120, 20), -6);
    delete hill.polygons[0];
    hill.polygons[0] = new polygon(hill_outline.data(), static_cast<int>(hill_outline.size()), 0);
    EXPECT_EQ(silhouette_difference(silhouette(box), silhouette(box)), 0.0);
    EXPECT_GE(silhouette_difference(silhouette(box), silhouette(hill)), MIN_SILHOUETTE_DIFFERENCE);
}

}  // namespace
