#include "app/error_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "archive/archive.h"
#include "image/font.h"
#include "image/picture.h"
#include "support/fatal_test.h"

namespace {

// A font whose only glyph, 'x', is a 10x12 box of colour 200, loaded the way
// the game loads fonts (through the archive's development mode).
std::unique_ptr<font> box_font() {
    std::filesystem::create_directory("files");
    std::filesystem::create_directory("game");
    EXPECT_EQ(::chdir("game"), 0);
    torv_test::write_file("files.inf", "");
    torv_test::write_file("message.inf", "");
    archive_reset();
    archive_init();
    picture glyph(10, 12);
    glyph.fill(200);
    glyph.make_sprite(0);
    write_font_file("../files/menu.abc", {{'x', 0, &glyph}});
    return std::make_unique<font>("menu.abc");
}

// A 100x50 tile whose pixel (x, y) is x + y (mod 100), so each tile position
// can be read back from the picture.
std::unique_ptr<picture> numbered_tile() {
    auto tile = std::make_unique<picture>(100, 50);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 100; ++x) {
            tile->put_pixel(x, y, static_cast<unsigned char>((x + y) % 100));
        }
    }
    return tile;
}

TEST(ErrorScreen, TilesAsBricks) {
    auto font = box_font();
    auto tile = numbered_tile();
    picture screen(640, 480);
    draw_error_screen(&screen, tile.get(), font.get(), {});
    // Row 0 of tiles starts at x = 0; row 1 (y 50..99) half a tile to the left.
    EXPECT_EQ(screen.get_pixel(0, 0), 0);
    EXPECT_EQ(screen.get_pixel(130, 10), 40);
    EXPECT_EQ(screen.get_pixel(0, 50), 50);  // tile column 50 at x = 0
    EXPECT_EQ(screen.get_pixel(49, 50), 99);
    EXPECT_EQ(screen.get_pixel(50, 50), 0);                  // the next tile starts at x = 50
    EXPECT_EQ(screen.get_pixel(639, 479), (89 + 29) % 100);  // row 9 starts at x = -50
}

TEST(ErrorScreen, CentresEachLineInTheMenuFont) {
    auto font = box_font();
    font->set(2);
    auto tile = numbered_tile();
    picture screen(640, 480);
    // Two lines: y = 220 - 40 = 180 and 220; "xx" is 2 * (10 + 2) = 24 wide,
    // so it starts at x = 320 - 12.
    draw_error_screen(&screen, tile.get(), font.get(), {"xx", "x"});
    EXPECT_EQ(screen.get_pixel(308, 180), 200);
    EXPECT_NE(screen.get_pixel(307, 180), 200);
    EXPECT_EQ(screen.get_pixel(327, 191), 200);
    EXPECT_NE(screen.get_pixel(308, 179), 200);
    // "x" is 12 wide: from 314.
    EXPECT_EQ(screen.get_pixel(314, 220), 200);
    EXPECT_NE(screen.get_pixel(313, 220), 200);
}

}  // namespace
