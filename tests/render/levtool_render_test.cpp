// levtool render: a level drawn through its real level images into a PNG,
// checked by reading the PNG back with libpng.

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "level/level.h"
#include "level/level_fixtures.h"
#include "lgr/graphics_set.h"
#include "render_fixture.h"
#include "support/fatal_test.h"
#include "support/png_reader.h"

using namespace render_test;

namespace {

const std::string LEVTOOL = std::string(TORV_BINARY_DIR) + "/tools/levtool";

// Level x and (segment) y of the lines' extent, and the tool's border.
constexpr double LEFT = -10, RIGHT = 10, BOTTOM = -2, TOP = 6;
constexpr double BORDER = 2;
constexpr int PICTURE_COLOUR = 250;

using png_picture = torv_test::indexed_png;

bool read_png(const std::string& path, png_picture& out) {
    return torv_test::read_indexed_png(path, out);
}

// lev/box.lev: a room of sky (LEFT..RIGHT, BOTTOM..TOP) in ground, an exit,
// a start and one picture in front, drawn with the test set lgr/TEST.lgr.
void make_level() {
    // Only lgr/TEST.lgr is needed: the tool loads the set itself.
    load_set({solid_picture("pa", 40, 20, PICTURE_COLOUR)});
    auto level = std::make_unique<::level>();
    delete level->polygons[0];
    level->polygons[0] =
        level_test::make_polygon({{LEFT, -TOP}, {RIGHT, -TOP}, {RIGHT, -BOTTOM}, {LEFT, -BOTTOM}});
    std::snprintf(level->graphics_set_name, sizeof level->graphics_set_name, "TEST");
    level->pictures[0] = level_test::picture("pa", "", "", vec2(4, -4), 300, CLIPPING_UNCLIPPED);
    level_test::make_lev_dir();
    level->save("box.lev");
}

int run(const std::string& arguments) {
    return std::system((LEVTOOL + " " + arguments + " > out.txt 2> err.txt").c_str());
}

// The PNG pixel showing level position (x, y) (segment coordinates).
int pixel_at(const png_picture& png, double scale, double x, double y) {
    const int column = static_cast<int>((x - (LEFT - BORDER)) * 48 * scale);
    const int row = static_cast<int>((TOP + BORDER - y) * 48 * scale);
    return png.at(column, row);
}

struct look {
    const char* what;
    double x;
    double y;
    bool sky;
};

// Points at least half a unit from every edge, picture and object.
const look LOOKS[] = {
    {"inside, left", -8, 3, true},       {"inside, top right", 8, 5, true},
    {"inside, low", 6, -1.2, true},      {"left of the room", -11, 2, false},
    {"right of the room", 11, 2, false}, {"above the room", 0, 7, false},
    {"below the room", -5, -3, false},
};

class LevtoolRender : public ::testing::TestWithParam<double> {};

}  // namespace

TEST_P(LevtoolRender, DrawsSkyGroundAndPicturesWhereTheyAre) {
    const double scale = GetParam();
    make_level();
    char arguments[128];
    std::snprintf(arguments, sizeof arguments, "render lev/box.lev box.png --game . --scale %g",
                  scale);
    ASSERT_EQ(run(arguments), 0) << torv_test::read_file("err.txt");
    png_picture png;
    ASSERT_TRUE(read_png("box.png", png));
    // Rooms of one colour squeeze into a small part of their pixels: the
    // picture data is compressed, not stored.
    EXPECT_LT(std::filesystem::file_size("box.png"), png.indices.size() / 10);
    // The lines' extent and the border on each side, in pixels; the image
    // origin's snap to the pixel grid may cost one.
    const double width = (RIGHT - LEFT + 2 * BORDER) * 48 * scale;
    const double height = (TOP - BOTTOM + 2 * BORDER) * 48 * scale;
    EXPECT_NEAR(png.width, width, 1.0);
    EXPECT_NEAR(png.height, height, 1.0);
    for (const look& l : LOOKS) {
        const int v = pixel_at(png, scale, l.x, l.y);
        EXPECT_EQ(is_sky(v), l.sky) << l.what << ": " << v;
        EXPECT_EQ(is_ground(v), !l.sky) << l.what << ": " << v;
    }
    // The picture's top-left corner lies at (4, 4); it is 40 x 20 pixels.
    EXPECT_EQ(pixel_at(png, scale, 4.4, 3.8), PICTURE_COLOUR);
}

INSTANTIATE_TEST_SUITE_P(Scales, LevtoolRender, ::testing::Values(1.0, 0.5));

TEST(LevtoolRenderErrors, AMissingLevelOrABadScaleIsRefused) {
    make_level();
    EXPECT_NE(run("render lev/none.lev out.png --game ."), 0);
    EXPECT_NE(run("render lev/box.lev out.png --scale 9"), 0);
    EXPECT_NE(run("render lev/box.lev"), 0);
    EXPECT_NE(torv_test::read_file("err.txt").find("render takes a level file"), std::string::npos)
        << torv_test::read_file("err.txt");
}
