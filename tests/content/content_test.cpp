// The shipped content, loaded through the game's own loaders: the archive
// members, the menu pictures and fonts, the graphics sets, and rebuilding it
// to the same bytes.

#include <gtest/gtest.h>

#include <strings.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "archive/archive.h"
#include "archive/readme.h"
#include "image/font.h"
#include "image/pcx.h"
#include "image/picture.h"
#include "image/sampled_picture.h"
#include "lgr/graphics_set.h"
#include "support/fatal_test.h"

namespace fs = std::filesystem;

namespace {

const std::string GAME = std::string(TORV_BINARY_DIR) + "/game";

void open_archive() {
    archive_init_from((GAME + "/torv.res").c_str());
}

std::string member_text(const char* name) {
    std::FILE* f = archive_open(name, "rb");
    std::string text;
    int c;
    // The member's own length bounds the read; the handle reads on past it.
    int size = 0;
    for (int i = 0; i < archive_member_count(); i++) {
        if (strcasecmp(archive_member(i).name, name) == 0)
            size = archive_member(i).size;
    }
    while (size-- > 0 && (c = std::fgetc(f)) != EOF)
        text.push_back(char(c));
    archive_close(f);
    return text;
}

int sum6(const unsigned char* pal, int i) {
    return pal[i * 3] + pal[i * 3 + 1] + pal[i * 3 + 2];
}

void copy_sets_here() {
    fs::create_directories("lgr");
    for (const char* set : {"default.lgr", "desert.lgr", "winter.lgr", "lgrlist.txt"}) {
        fs::copy_file(GAME + "/lgr/" + set, std::string("lgr/") + set,
                      fs::copy_options::overwrite_existing);
    }
}

}  // namespace

TEST(ContentArchive, HoldsTheStartUpMembers) {
    open_archive();
    std::set<std::string> names;
    for (int i = 0; i < archive_member_count(); i++) {
        names.insert(archive_member(i).name);
        EXPECT_GT(archive_member(i).size, 0);
    }
    for (const char* need : {"intro.pcx", "szoveg1.pcx", "szoveg2.pcx", "sisak.pcx", "menu.abc",
                             "kisbetu1.abc", "kisbetu2.abc", "desclist.txt", "kiment.leb"}) {
        EXPECT_TRUE(names.count(need)) << need;
    }
}

TEST(ContentArchive, DescriptionListHas55ShortLines) {
    open_archive();
    std::istringstream in(member_text("desclist.txt"));
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        n++;
        EXPECT_LE(line.size(), 30u) << "line " << n;
        EXPECT_FALSE(line.empty()) << "line " << n;
    }
    EXPECT_EQ(n, 55);
}

TEST(ContentArchive, ReadmeComesOutAsWritten) {
    open_archive();
    extract_readme();
    EXPECT_EQ(torv_test::read_file("readme.txt"),
              torv_test::read_file(torv_test::source_path("assets/text/readme.txt")));
}

TEST(ContentMenu, PicturesHaveTheirSizesAndReservedColours) {
    open_archive();
    picture intro("intro.pcx");
    EXPECT_EQ(intro.get_xsize(), 640);
    EXPECT_EQ(intro.get_ysize(), 480);
    EXPECT_EQ(get_pixel(&intro, 0, 0), 254);  // the title picture lies on colour 254
    picture tile1("szoveg1.pcx"), tile2("szoveg2.pcx");
    EXPECT_EQ(tile1.get_xsize(), tile2.get_xsize());
    EXPECT_EQ(tile1.get_ysize(), tile2.get_ysize());

    unsigned char pal[768];
    read_pcx_palette("intro.pcx", pal);
    // Dialogs and buttons are pale, with black text and outlines readable.
    EXPECT_GT(sum6(pal, 4), 150);
    EXPECT_GT(sum6(pal, 8), 150);
    EXPECT_NE(sum6(pal, 4), sum6(pal, 8));
    // The ball colour over the intro's background stands out from it.
    EXPECT_GT(std::abs(sum6(pal, 248) - sum6(pal, 254)), 40);
    // The menu pictures share the title picture's palette.
    unsigned char pal2[768];
    for (const char* other : {"szoveg1.pcx", "szoveg2.pcx", "sisak.pcx"}) {
        read_pcx_palette(other, pal2);
        EXPECT_EQ(0, std::memcmp(pal, pal2, 768)) << other;
    }
}

TEST(ContentMenu, HelmetStripCutsIntoEnoughFrames) {
    open_archive();
    picture strip("sisak.pcx");
    strip.flip_vertical();
    frame_list frames(&strip, "sisak.pcx");
    EXPECT_GE(frames.count(), 26);
    // Frame 25 (shown when menus are still) has a helmet in it.
    picture* f = frames.get(25);
    int opaque = 0;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++)
            opaque += get_pixel(f, x, y) != get_pixel(&strip, 0, 0);
    EXPECT_GT(opaque, 400);
}

TEST(ContentFonts, EveryPrintableCharacterAndTheWidestMenuLineFits) {
    open_archive();
    font menu("menu.abc");
    font regular_font("kisbetu1.abc");
    font bold_font("kisbetu2.abc");
    for (int c = 33; c <= 126; c++) {
        EXPECT_NE(menu.glyph(c), nullptr) << char(c);
        EXPECT_NE(regular_font.glyph(c), nullptr) << char(c);
        ASSERT_NE(bold_font.glyph(c), nullptr) << char(c);
        // The editor measures kisbetu2 text with kisbetu1.
        EXPECT_EQ(regular_font.glyph(c)->get_xsize(), bold_font.glyph(c)->get_xsize()) << char(c);
    }
    menu.set(2);
    EXPECT_LE(menu.text_width("Cannot find the lev file that corresponds"), 640);
    // Capitals are large: the helmet marker is 41 pixels tall.
    EXPECT_GE(menu.glyph('M')->get_ysize(), 18);
}

TEST(ContentFonts, SmallFontsDrawInColourZeroOnTheBaseline) {
    open_archive();
    for (const char* name : {"kisbetu1.abc", "kisbetu2.abc"}) {
        font font(name);
        font.set(1);
        picture target(100, 40);
        target.fill(77);
        font.write(&target, 10, 25, "Hxg");
        std::set<int> colours;
        int below = 0, above = 0;
        for (int y = 0; y < 40; y++) {
            for (int x = 0; x < 100; x++) {
                int c = get_pixel(&target, x, y);
                colours.insert(c);
                if (c != 77)
                    (y >= 25 ? below : above)++;
            }
        }
        EXPECT_EQ(colours, (std::set<int>{0, 77})) << name;
        EXPECT_GT(above, 20) << name;  // "H" stands on the reference line
        EXPECT_GT(below, 0) << name;   // "g" hangs below it
    }
}

TEST(ContentSets, EverySetLoadsCompleteWithGrassAndTextures) {
    copy_sets_here();
    for (const char* name : {"default", "desert", "winter"}) {
        SCOPED_TRACE(name);
        graphics_set set(name);
        EXPECT_GE(set.find_texture("ground"), 0);
        EXPECT_GE(set.find_texture("sky"), 0);
        EXPECT_EQ(set.has_grass_texture, 1);
        EXPECT_GE(set.texture_count, 7);  // ground, sky, qgrass and more of each kind
        EXPECT_GE(set.decoration_count, 12);
        EXPECT_GE(set.mask_count, 3);
        EXPECT_GE(set.food_kinds, 3);
        int up = 0;
        for (int i = 0; i < set.grass_count; i++) {
            EXPECT_GE(set.grass[i]->get_ysize(), 41);
            up += set.grass_up[i];
        }
        EXPECT_GT(up, 3);
        EXPECT_GT(set.grass_count - up, 3);
        for (const bike_pictures& b : set.bikes) {
            for (sampled_picture* k : {b.bike1, b.bike2, b.bike3, b.bike4, b.body, b.thigh, b.leg,
                                       b.wheel, b.susp1, b.susp2, b.forarm, b.up_arm, b.head}) {
                ASSERT_NE(k, nullptr);
                EXPECT_GT(k->xsize, 8);
            }
        }
        // The pieces' transparent colour is the set's reserved clear colour,
        // shared by every picture drawn over the play view.
        EXPECT_EQ(set.bikes[0].bike1->transparent_colour, 0);
        EXPECT_EQ(set.bikes[0].wheel->transparent_colour, 0);
        // The navigator tells the two bikes, food and killers apart.
        std::set<int> marks = {set.nav_bike1_colour, set.nav_bike2_colour, set.nav_food_colour,
                               set.nav_killer_colour[0], set.nav_object_colour[0]};
        EXPECT_EQ(marks.size(), 5u);
        EXPECT_NE(set.nav_ground_row[0], set.nav_sky_row[0]);
        // Digits over the sky come out dark, over dark ground light.
        int sky = set.nav_sky_row[0];
        EXPECT_LT(sum6(set.palette_components, set.contrast_colours[sky]), 20);
        EXPECT_GT(sum6(set.palette_components, set.contrast_colours[0]), 170);
    }
}

// A level made for one set can be shown with the winter set: it has every
// picture, texture and mask name of the other two.
TEST(ContentSets, WinterHasEveryNameOfTheOtherSets) {
    copy_sets_here();
    graphics_set winter("winter");
    for (const char* name : {"default", "desert"}) {
        SCOPED_TRACE(name);
        graphics_set other(name);
        for (int i = 0; i < other.decoration_count; i++) {
            const char* picture_name = other.decorations[i].name;
            int found = winter.find_picture(picture_name);
            ASSERT_GE(found, 0) << picture_name;
            // Placed by the middle of its bottom edge, it keeps its place.
            EXPECT_NEAR(winter.decorations[found].xsize, other.decorations[i].xsize, 14)
                << picture_name;
            EXPECT_NEAR(winter.decorations[found].ysize, other.decorations[i].ysize, 14)
                << picture_name;
        }
        for (int i = 0; i < other.texture_count; i++) {
            EXPECT_GE(winter.find_texture(other.textures[i].name), 0) << other.textures[i].name;
        }
        for (int i = 0; i < other.mask_count; i++) {
            EXPECT_GE(winter.find_mask(other.masks[i].name), 0) << other.masks[i].name;
        }
    }
}

TEST(ContentSets, LevelListNamesExistingSets) {
    std::ifstream in(GAME + "/lgr/lgrlist.txt");
    std::string line;
    int lines = 0;
    std::set<int> levels;
    while (std::getline(in, line)) {
        int n = 0;
        char word[41] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %40s", &n, word), 2) << line;
        EXPECT_TRUE(n >= 1 && n <= 55) << line;
        levels.insert(n);
        std::string set = word;
        ASSERT_NE(set.find(".lgr"), std::string::npos) << line;
        EXPECT_TRUE(fs::exists(GAME + "/lgr/" + set)) << line;
        lines++;
    }
    EXPECT_EQ(levels.size(), 55u);
}

TEST(ContentBuild, RebuildingGivesTheSameBytes) {
    const std::string tool = std::string(TORV_BINARY_DIR) + "/tools/mkcontent";
    for (const char* dir : {"a", "b"}) {
        std::string cmd = tool + " " + dir + " " + dir + "/contact.png > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    int files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator("a")) {
        if (!e.is_regular_file())
            continue;
        fs::path rel = fs::relative(e.path(), "a");
        ASSERT_TRUE(fs::exists(fs::path("b") / rel)) << rel;
        EXPECT_EQ(torv_test::read_file(e.path().string()),
                  torv_test::read_file((fs::path("b") / rel).string()))
            << rel;
        files++;
    }
    EXPECT_GT(files, 100);
}
