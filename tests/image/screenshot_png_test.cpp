// Screenshots as PNG beside the PCX: the same number, the same pixels, the
// palette's colours as the screen shows them, compressed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "image/pcx.h"
#include "image/picture.h"
#include "image/screenshot.h"
#include "image_helpers.h"
#include "platform/backend.h"
#include "support/fatal_test.h"
#include "support/png_reader.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_indexed_png;

// A fresh directory to work in while the object lives.
class scratch_directory {
  public:
    // The old path is stored before the body changes directory, and leftovers of an earlier run
    // are removed because existing files would alter the snapshot numbers.
    explicit scratch_directory(const std::string& name) : previous_(fs::current_path()) {
        fs::remove_all(name);
        fs::create_directory(name);
        fs::current_path(name);
    }
    ~scratch_directory() { fs::current_path(previous_); }

  private:
    fs::path previous_;
};

// A screen with structure (so that compression has work) and every colour.
std::unique_ptr<picture> test_screen() {
    return image_test::make_picture(640, 480, [](int x, int y) {
        // The upper half is made of flat 40 by 30 tiles in colours 0 to 127. In the lower half x
        // is multiplied by 7, an odd number, so any 256 neighbouring pixels of a row show all 256
        // colours.
        return y < 240 ? (x / 40 + y / 30 * 16) % 256 : (x * 7 + y * 3) % 256;
    });
}

std::vector<unsigned char> test_palette() {
    std::vector<unsigned char> p(768);
    for (int i = 0; i < 768; ++i) {
        // Entries stay within 0 to 63, and as 37 is odd each of those values occurs.
        p[i] = static_cast<unsigned char>((i * 37 + 11) % 64);
    }
    p[0] = 63;  // 63 is white on the screen: 255, not 252
    return p;
}

TEST(ScreenshotPng, SameNumberSamePixelsTrueColoursCompressed) {
    scratch_directory dir("png_same");
    // The contents need not be real pictures: the names alone push the next number to 2.
    torv_test::write_file("snap00.pcx", "an older shot");
    torv_test::write_file("snap01.pcx", "another");
    const auto screen = test_screen();
    const std::vector<unsigned char> palette = test_palette();
    ASSERT_EQ(save_snapshot(screen.get(), palette.data()), 2);
    EXPECT_FALSE(fs::exists("snap00.png")) << "older shots get no PNG";
    EXPECT_FALSE(fs::exists("snap01.png"));

    const auto pcx = image_test::read_through_open_file("snap02.pcx");
    ASSERT_TRUE(pcx);
    const torv_test::indexed_png png = read_indexed_png("snap02.png");
    ASSERT_EQ(png.width, 640) << "an 8-bit indexed PNG";
    ASSERT_EQ(png.height, 480);
    EXPECT_EQ(png.indices, image_test::pixels(*pcx));
    EXPECT_EQ(png.indices, image_test::pixels(*screen));
    ASSERT_EQ(png.rgb_palette.size(), 768u);
    for (int i = 0; i < 768; ++i) {
        ASSERT_EQ(png.rgb_palette[i], palette_to_8bit(palette[i])) << i;
    }
    EXPECT_EQ(png.rgb_palette[0], 255);
    EXPECT_LT(fs::file_size("snap02.png"), 640u * 480u / 2) << "compressed";
}

TEST(ScreenshotPng, AStalePngIsReplacedAndAnUnwritableOneLeavesThePcx) {
    scratch_directory dir("png_stale");
    torv_test::write_file("snap00.png", "not a picture");
    // A directory of that name cannot be replaced by a file, which makes the second PNG fail while
    // its PCX can still be written.
    fs::create_directory("snap01.png");
    const auto screen = test_screen();
    const std::vector<unsigned char> palette = test_palette();
    // The stale PNG does not use up number 0, since only snap00.png exists and not snap00.pcx.
    ASSERT_EQ(save_snapshot(screen.get(), palette.data()), 0);
    EXPECT_EQ(read_indexed_png("snap00.png").indices, image_test::pixels(*screen));
    ASSERT_EQ(save_snapshot(screen.get(), palette.data()), 1);
    EXPECT_TRUE(fs::is_directory("snap01.png")) << "left alone";
    EXPECT_TRUE(image_test::read_through_open_file("snap01.pcx"));
    for (const auto& entry : fs::directory_iterator(".")) {
        // rfind with position 0 returns 0 only when the name begins with the prefix, so this finds
        // temporary files left by either save.
        EXPECT_NE(entry.path().filename().string().rfind(".torv-save", 0), 0u)
            << entry.path() << " was left behind";
    }
}

}  // namespace
