/*
 * Checks how a palette is read from a PCX file, how it reaches the presented frame and how its
 * six-bit components scale to eight bits. The PCX test builds its own files and game directory,
 * and must do so before archive_init and the first read.
 */
#include "platform/palette.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "archive/archive.h"
#include "headless_fixture.h"
#include "image/pcx.h"
#include "image/picture.h"
#include "platform/screen.h"

namespace {

// A 4x2 PCX with entry 0 = (10, 20, 30) and entry 255 = (63, 0, 33), read
// as loose development files from ../files.
void make_picture(const char* name) {
    unsigned char palette[768] = {};
    palette[0] = 10;
    palette[1] = 20;
    palette[2] = 30;
    // Entry 255 starts at 255 * 3 = 765; its green at 766 stays 0.
    palette[765] = 63;
    palette[767] = 33;
    picture picture(4, 2);
    save_pcx_file((std::string("../files/") + name).c_str(), &picture, palette);
}

void enter_game_directory() {
    std::filesystem::create_directory("files");
    std::filesystem::create_directory("game");
    // make_picture writes to ../files, so the test has to enter game before it makes a picture.
    ASSERT_EQ(::chdir("game"), 0);
    torv_test::write_file("message.inf", "");
    torv_test::write_file("files.inf", "");
}

}  // namespace

TEST(Palette, IntroPcxGetsABlackFirstEntryOnlyUnderItsExactName) {
    enter_game_directory();
    make_picture("intro.pcx");
    make_picture("other.pcx");
    archive_init();
    struct {
        const char* name;
        int first_red;
    } cases[] = {{"intro.pcx", 0}, {"INTRO.PCX", 10}, {"Intro.pcx", 10}, {"other.pcx", 10}};
    // The file is found in any case, but only the exact lower-case name blackens entry 0:
    // INTRO.PCX keeps its red of 10 and green of 20.
    for (const auto& c : cases) {
        palette* p = palette_from_pcx(c.name);
        EXPECT_EQ(p->bytes()[0], c.first_red) << c.name;
        EXPECT_EQ(p->bytes()[1], c.first_red ? 20 : 0) << c.name;
        EXPECT_EQ(p->bytes()[765], 63) << c.name;
        EXPECT_EQ(p->bytes()[767], 33) << c.name;
        // The palette belongs to the caller.
        delete p;
    }
}

TEST(Palette, SetPutsThePaletteIntoThePresentedFrame) {
    installed_headless h;
    unsigned char bytes[768];
    for (int i = 0; i < 768; ++i) {
        bytes[i] = static_cast<unsigned char>(i % 64);
    }
    palette palette(bytes);
    bytes[0] = 99;  // the palette keeps its own copy
    palette.set();
    platform_poll();
    ASSERT_EQ(h->frames_presented(), 1) << "a new palette alone is shown";
    EXPECT_EQ(h->last_palette()[0], 0);
    EXPECT_EQ(h->last_palette()[767], 767 % 64);
}

TEST(Palette, SixBitComponentsScaleToTheFullRange) {
    EXPECT_EQ(palette_to_8bit(0), 0);
    EXPECT_EQ(palette_to_8bit(63), 255);
    // 32 * 255 / 63 is about 129.5 and must give 130; a plain shift by two bits would give 128.
    EXPECT_EQ(palette_to_8bit(32), 130);
    EXPECT_EQ(palette_to_8bit(64 + 63), 255) << "only the low six bits count";
}
