// levtool check on level files written by the level writer.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "editor_fixture.h"
#include "level/level.h"
#include "support/fatal_test.h"

namespace {

using editor_test::box;
using editor_test::make_level;

using editor_test::levtool;
using run_result = torv_test::command_result;

// The file goes to lev under the current directory, which is also where levtool resolves the
// relative paths in the tests. create_directory does not throw when the directory is already
// there, so a test may save again and again.
void save(level& level, const std::string& name) {
    std::filesystem::create_directory("lev");
    level.save_path("lev/" + name);
}

TEST(LevtoolCheck, AllRight) {
    auto level = make_level({box(0, 0, 10, 10)}, vec2(2, 2), vec2(3, 2));
    save(*level, "good.lev");
    const run_result r = levtool("check lev/good.lev");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "lev/good.lev: Everything seems to be all right.\n");
}

// One faulty level and the complete output expected for it. make is a plain function pointer, so
// each level is built only when the loop reaches its case.
struct error_case {
    const char* what;
    std::unique_ptr<level> (*make)();
    const char* output;
};

// The right side of the first box, x = 10, meets the side y = 5 of the second, which gives the
// (10, 5) in the expected text.
std::unique_ptr<level> crossing() {
    return make_level({box(0, 0, 10, 10), box(5, 5, 15, 15)}, vec2(2, 2), vec2(3, 2));
}
std::unique_ptr<level> outside() {
    auto level = make_level({box(0, 0, 10, 10)}, vec2(2, 2), vec2(3, 2));
    // The box ends at x = 10 and an object may lie up to one unit beyond it, so x = 12 is clearly
    // outside. Slots 0 and 1 hold the exit and the start, which makes this object 2.
    level->objects[2] = new level_object(vec2(12, 3), OBJECT_KILLER);
    return level;
}
std::unique_ptr<level> start_in_ground() {
    // At x = 10.5 the start is outside the box, hence in ground, yet within the one unit allowed
    // beyond the borders. Farther out it would be an object outside the level instead.
    return make_level({box(0, 0, 10, 10)}, vec2(2, 2), vec2(10.5, 3));
}
std::unique_ptr<level> too_many() {
    std::vector<std::vector<vec2>> polygons;
    for (int p = 0; p < 6; ++p) {
        std::vector<vec2> zigzag;
        for (int i = 0; i < 900; ++i) {
            // Each polygon has 900 zigzag vertices and two closing ones, so six give 6 * 902 =
            // 5412. A polygon fills 1.5 of its 2 units of height, so neighbours never touch and
            // the count is the only fault.
            zigzag.push_back(vec2(i * 0.01, p * 2 + (i % 2) * 0.5));
        }
        zigzag.push_back(vec2(9, p * 2 + 1.5));
        zigzag.push_back(vec2(0, p * 2 + 1.5));
        polygons.push_back(zigzag);
    }
    return make_level(polygons, vec2(1, 1), vec2(1, 1.2));
}

TEST(LevtoolCheck, FirstErrorInWords) {
    const error_case cases[] = {
        {"Crossing", crossing,
         "lev/x.lev: Error: Two lines are intersecting each others!\n"
         "  edge 1 of polygon 0 crosses polygon 1 at (10.000000, 5.000000)\n"},
        {"Outside", outside,
         "lev/x.lev: Error: An object is outside the level borders!\n"
         "  object 2 at (12.000000, 3.000000)\n"},
        {"StartInGround", start_in_ground,
         "lev/x.lev: Error: The start object, which determines the place of the left wheel when "
         "you start to\n"
         "  play on a particular level, is inside ground!\n"
         "  object 1 at (10.500000, 3.000000)\n"},
        {"TooMany", too_many,
         "lev/x.lev: Error: The number of vertices must be less than 5000!\n"
         "  There are 5412 vertices now in the level.\n"},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.what);
        auto level = c.make();
        save(*level, "x.lev");
        const run_result r = levtool("check lev/x.lev");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.out, c.output);
    }
}

TEST(LevtoolCheck, BadUseAndUnreadableFiles) {
    // Bad use, here no file or two files, exits with 2; a file that cannot be read exits with 1.
    EXPECT_EQ(levtool("check").exit_code, 2);
    EXPECT_EQ(levtool("check a.lev b.lev").exit_code, 2);
    const run_result missing = levtool("check lev/none.lev");
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.out, "levtool: cannot open lev/none.lev\n");
    torv_test::write_file("junk.lev", "@@^!@ not a level");
    const run_result junk = levtool("check junk.lev");
    EXPECT_EQ(junk.exit_code, 1);
    EXPECT_NE(junk.out.find("levtool: "), std::string::npos);
}

TEST(LevtoolCheck, FarOutVerticesAreRefusedNotChecked) {
    // A fold at a place where the nudge of the check cannot move a vertex.
    auto level = make_level({box(0, 0, 10, 10)}, vec2(2, 2), vec2(3, 2));
    // Neighbouring doubles near 1e12 are about 0.00012 apart, so a smaller shift is lost in
    // rounding.
    level->polygons[1] = new polygon(box(1e12, 0, 1e12 + 4, 4).data(), 4, 0);
    save(*level, "far.lev");
    const run_result r = levtool("check lev/far.lev");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out,
              "lev/far.lev: Error: vertex 0 of polygon 1 lies too far out (beyond 1e+07 units).\n");
}

}  // namespace
