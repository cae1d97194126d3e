/*
 * Checks how a graphics set is loaded from an .lgr file: what a good set turns into in memory, and
 * which fatal message each kind of bad file ends in. The loading tests build one full set with the
 * real builder, load it and compare its textures, run lists, bikes and colours with values worked
 * out from the fixture's pixel formulas. The refusal tests assemble a file in memory, change one
 * thing, install it under lgr/ and load it by name. The last test damages a good file at random
 * and also compares the allocation count after each load. Files are reused by name, so each
 * install has to come right before its load.
 */
#include "lgr/graphics_set.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/files.h"
#include "image/picture.h"
#include "image/sampled_picture.h"
#include "lgr/graphics_set_builder.h"
#include "lgr/picture_list.h"
#include "lgr_fixture.h"
#include "platform/palette.h"
#include "support/fatal_test.h"

namespace {

using lgr_fixture::stored;

// The stone picture: T is the transparent colour (its top-left pixel).
constexpr int T = 5;
// Indexed [y][x]. The rows cover a run between two gaps, a row with nothing to draw, and single
// pixels at both edges with a gap of four between them.
const int STONE[3][6] = {{T, T, 60, 61, T, T}, {T, T, T, T, T, T}, {62, T, T, T, T, 63}};

std::string stone_pcx() {
    return lgr_fixture::pcx(6, 3, [](int x, int y) { return STONE[y][x]; });
}

// hole: 5 x 2 with its top-left colour transparent.
std::string hole_pcx() {
    // Row 0 is 8 70 70 8 8 and row 1 is all 70, so one row has a gap on both sides of its run and
    // the other has none.
    return lgr_fixture::pcx(5, 2,
                            [](int x, int y) { return (y == 0 && (x == 0 || x >= 3)) ? 8 : 70; });
}

// Adds to the base set what the loading tests need: a grass texture, a texture wider than 640, a
// decoration, masks with and without transparency, and one grass picture of each direction. The
// food numbers are 1, 2 and 4, with 3 left out on purpose.
std::vector<stored> full_directory() {
    std::vector<stored> p = lgr_fixture::base_pictures();
    p.push_back({"qgrass.pcx", lgr_fixture::pcx(64, 20, [](int x, int y) { return x ^ y; })});
    p.push_back({"zz.pcx", lgr_fixture::pcx_filled(700, 2, 77)});
    p.push_back({"stone.pcx", stone_pcx()});
    p.push_back({"hole.pcx", hole_pcx()});
    p.push_back({"solid.pcx", lgr_fixture::pcx(4, 3, [](int x, int) { return x; })});
    p.push_back({"qfood2.pcx", lgr_fixture::strip(80)});
    p.push_back({"qfood4.pcx", lgr_fixture::strip(40)});
    p.push_back({"qup_a.pcx", lgr_fixture::pcx_filled(30, 45, 1)});
    p.push_back({"qdown_b.pcx", lgr_fixture::pcx_filled(20, 45, 2)});
    return p;
}

// "opt" has no picture in the directory, which the optional kind permits. Clipping is written both
// as a letter and as the whole word "ground"; the two forms must load as the same value.
const char* const FULL_LIST =
    "sky text 500 s\n"
    "ground text 100 g\n"
    "zz text 10 u\n"
    "qgrass text 450 g\n"
    "stone pict 300 ground\n"
    "hole mask\n"
    "solid mask no\n"
    "opt opti\n"
    "qfood1 mask\n"
    "qfood2 mask\n"
    "qfood4 mask\n"
    "qup_a mask\n"
    "qdown_b mask\n";

// Builds the full set with the real builder and loads it.
std::unique_ptr<graphics_set> build_and_load_full_set() {
    lgr_fixture::write_directory(full_directory(), FULL_LIST);
    // An empty file is put in place first and the builder then writes the real one. The path given
    // to the builder has a backslash and a capital extension, and the load asks for "full", so
    // these spellings have to lead to the built file and not to the empty one.
    lgr_fixture::install("FULL", "");
    write_lgr_file("lgr\\FULL.LGR");
    return std::make_unique<graphics_set>("full");
}

// Flattens the run list into (length, kind) pairs: kind 0 is transparent, 1 is opaque, and the
// pair 0, 2 ends a row. run_count includes the row ends, so the first row of hole gives four
// pairs: 1,0 2,1 2,0 0,2.
std::vector<int> mask_runs(const graphics_set& set, int i) {
    const mask_picture& m = set.masks[i];
    return std::vector<int>(m.runs, m.runs + 2 * m.run_count);
}

TEST(LgrFile, BuiltSetLoadsIntoDrawingForms) {
    std::unique_ptr<graphics_set> set = build_and_load_full_set();

    // Textures: sorted by name, "qgrass" last.
    ASSERT_EQ(set->texture_count, 4);
    // These positions are used as indexes further down: 0 is ground, 1 sky, 2 zz and 3 qgrass. In
    // plain name order qgrass would come before sky.
    EXPECT_STREQ(set->textures[0].name, "ground");
    EXPECT_STREQ(set->textures[1].name, "sky");
    EXPECT_STREQ(set->textures[2].name, "zz");
    EXPECT_STREQ(set->textures[3].name, "qgrass");
    EXPECT_EQ(set->textures[3].depth, 450);
    EXPECT_EQ(set->textures[3].clipping, CLIP_GROUND);
    EXPECT_EQ(set->textures[3].is_grass, 1);
    EXPECT_EQ(set->textures[1].is_grass, 0);
    EXPECT_EQ(set->textures[1].depth, 500);
    EXPECT_EQ(set->textures[1].clipping, CLIP_SKY);
    EXPECT_EQ(set->textures[2].clipping, CLIP_UNCLIPPED);
    EXPECT_EQ(set->has_grass_texture, 1);

    // 250 wide: widened to 750 with a period of 250, upside down.
    const texture_picture& sky = set->textures[1];
    ASSERT_EQ(sky.image->get_xsize(), 750);
    EXPECT_EQ(sky.image->get_ysize(), 4);
    // xsize keeps the width of the original picture, which is the repeat period, while the image
    // itself is three periods wide.
    EXPECT_EQ(sky.xsize, 250);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 750; x += 7) {
            // The source pixel is x * 3 + y * 5, and 3 - y turns the four rows over. At x = 252, y
            // = 0 this is 2 * 3 + 3 * 5 = 21, the pixel at x = 2 of the last source row.
            ASSERT_EQ(get_pixel(sky.image, x, y), ((x % 250) * 3 + (3 - y) * 5) % 256)
                << x << "," << y;
        }
    }
    // 600 wide: kept as it is.
    EXPECT_EQ(set->textures[0].image->get_xsize(), 600);
    EXPECT_EQ(set->textures[0].xsize, 600);
    // Row 0 of the loaded image is source row 2, the last one, so the value is 10 + 14 = 24.
    EXPECT_EQ(get_pixel(set->textures[0].image, 10, 0), (10 + 2 * 7) % 256);

    // The decoration picture as run-length rows.
    ASSERT_EQ(set->decoration_count, 1);
    const decoration& stone = set->decorations[0];
    EXPECT_STREQ(stone.name, "stone");
    EXPECT_EQ(stone.depth, 300);
    EXPECT_EQ(stone.clipping, CLIP_GROUND);
    EXPECT_EQ(stone.xsize, 6);
    EXPECT_EQ(stone.ysize, 3);
    // Each run is a skip count and a length, two bytes each with the high byte first, followed by
    // its pixels; 0xFFFF ends the row. The skip counts from the end of the previous run: in row 2
    // the pixel 62 ends at x = 1, and a skip of 4 leads to 63 at x = 5. Transparent pixels after
    // the last run are not stored, so an empty row is just the end mark.
    const unsigned char expected[] = {0,    2,    0,    2,   60, 61, 0xFF, 0xFF,  // row 0
                                      0xFF, 0xFF,                                 // row 1
                                      0,    0,    0,    1,   62, 0,  4,    0,
                                      1,    63,   0xFF, 0xFF};  // row 2
    EXPECT_EQ(0, std::memcmp(stone.data, expected, sizeof expected));

    // Masks: runs per row; without transparency one opaque run per row.
    ASSERT_EQ(set->mask_count, 2);
    EXPECT_STREQ(set->masks[0].name, "hole");
    EXPECT_EQ(mask_runs(*set, 0), (std::vector<int>{1, 0, 2, 1, 2, 0, 0, 2, 5, 1, 0, 2}));
    EXPECT_EQ(set->masks[1].xsize, 4);
    EXPECT_EQ(set->masks[1].ysize, 3);
    // Listed with "no" transparency, so colour 0 in its first column is opaque like the rest: each
    // row is one run of 4 and a row end.
    EXPECT_EQ(mask_runs(*set, 1), (std::vector<int>{4, 1, 0, 2, 4, 1, 0, 2, 4, 1, 0, 2}));

    // Grass pictures in file order; food kinds stop at the gap (1, 2, 4 -> 2).
    ASSERT_EQ(set->grass_count, 2);
    // grass_up is 1 for a qup_ picture and 0 for a qdown_ picture, and it shares its index with
    // grass.
    EXPECT_EQ(set->grass_up[0], 1);
    EXPECT_EQ(set->grass_up[1], 0);
    EXPECT_EQ(set->grass[1]->get_xsize(), 20);
    EXPECT_EQ(set->food_kinds, 2);
    // The food array is indexed by number less one, so this is qfood2, whose 80 pixels make two
    // frames of 40. qfood4 is still loaded into food[3], though food_kinds leaves it out.
    EXPECT_EQ(set->food[1]->count(), 2);
    ASSERT_NE(set->food[3], nullptr);

    // An 80-pixel killer strip gives two frames.
    ASSERT_EQ(set->killer->count(), 2);
    EXPECT_EQ(set->exit->count(), 1);
    // Frame k is filled with 100 + k. The point (5, 5) keeps clear of the corner pixel, which has
    // colour 0.
    EXPECT_EQ(get_pixel(set->killer->get(1), 5, 5), 101);
    EXPECT_NE(set->killer->get(1)->run_list, nullptr);

    // Lookups ignore letter case; an empty name is never found.
    EXPECT_EQ(set->find_picture("STONE"), 0);
    EXPECT_EQ(set->find_picture(""), -1);
    // hole was loaded as a mask. Pictures, masks and textures are looked up separately, so a name
    // of one kind is not found among the others.
    EXPECT_EQ(set->find_picture("hole"), -1);
    EXPECT_EQ(set->find_mask("Solid"), 1);
    EXPECT_EQ(set->find_texture("QGRASS"), 3);
    EXPECT_EQ(set->find_texture("stone"), -1);

    EXPECT_EQ(set->frame->get_xsize(), 16);
}

TEST(LgrFile, BikesRidersPaletteAndColours) {
    std::unique_ptr<graphics_set> set = build_and_load_full_set();

    for (int b = 0; b < 2; ++b) {
        SCOPED_TRACE(b);
        const bike_pictures& m = set->bikes[b];
        const sampled_picture* pieces[4] = {m.bike1, m.bike2, m.bike3, m.bike4};
        for (int k = 0; k < 4; ++k) {
            // The rectangle is left, top, right, bottom with both ends included, hence the + 1 in
            // the sizes.
            const int* r = BIKE_PIECES[k];
            ASSERT_EQ(pieces[k]->xsize, r[2] - r[0] + 1);
            ASSERT_EQ(pieces[k]->ysize, r[3] - r[1] + 1);
            EXPECT_EQ(pieces[k]->pixel(0, 0), lgr_fixture::bike_pixel(b, r[0], r[1]));
            // Row 9 at the right edge, together with the top-left corner, pins the position of the
            // piece: a cut shifted by a pixel or mirrored would read other points of the bike
            // picture.
            EXPECT_EQ(pieces[k]->pixel(pieces[k]->xsize - 1, 9),
                      lgr_fixture::bike_pixel(b, r[2], r[1] + 9));
            // All four pieces share the first one's transparent colour.
            EXPECT_EQ(pieces[k]->transparent_colour, lgr_fixture::bike_pixel(b, 3, 36));
        }
        const char* prefix = b == 0 ? "Q1" : "Q2";
        const struct {
            const sampled_picture* part;
            const char* name;
        } parts[] = {{m.body, "BODY"},     {m.thigh, "THIGH"},   {m.leg, "LEG"},
                     {m.wheel, "WHEEL"},   {m.susp1, "SUSP1"},   {m.susp2, "SUSP2"},
                     {m.forarm, "FORARM"}, {m.up_arm, "UP_ARM"}, {m.head, "HEAD"}};
        for (const auto& p : parts) {
            // Each part is filled with one colour of its own, so a part loaded into the wrong
            // field shows up here.
            EXPECT_EQ(p.part->pixel(3, 3), lgr_fixture::part_colour(std::string(prefix) + p.name))
                << p.name;
        }
    }
    // The same object under a second name, not a copy.
    EXPECT_EQ(set->head2, set->bikes[1].head);
    EXPECT_EQ(set->flag->pixel(1, 1), lgr_fixture::part_colour("QFLAG"));

    // The palette comes from the first bike picture, in 6-bit components.
    EXPECT_EQ(0, std::memcmp(set->palette_components, lgr_fixture::palette(), 768));
    ASSERT_NE(set->pal, nullptr);
    EXPECT_EQ(0, std::memcmp(set->pal->bytes(), lgr_fixture::palette(), 768));
    // Bright colours map to the first darkest (7), dark ones to the first
    // brightest (100).
    EXPECT_EQ(set->contrast_colours[0], 7);
    // Entries 7, 9 and 50 have each component below 20 and count as dark. Entry 51, right after
    // 50, does not, and goes to 7.
    EXPECT_EQ(set->contrast_colours[7], 100);
    EXPECT_EQ(set->contrast_colours[9], 100);
    EXPECT_EQ(set->contrast_colours[50], 100);
    EXPECT_EQ(set->contrast_colours[51], 7);
    EXPECT_EQ(set->contrast_colours[100], 7);

    // qcolors: the pixel at x = 6 of rows 6, 18, ... 102.
    for (int x = 0; x < 640; x += 33) {
        // The picture is made of bands 12 rows high with colour 150 + y / 12, and the rows read
        // are the middles of the bands. Row 6 gives 150, row 18 gives 151, and so on to row 102,
        // which gives 158. A row read from a neighbouring band is off by at least one.
        EXPECT_EQ(set->nav_ground_row[x], 150);
        EXPECT_EQ(set->nav_sky_row[x], 151);
    }
    EXPECT_EQ(set->nav_frame_colour, 152);
    EXPECT_EQ(set->colour42[0], 153);
    EXPECT_EQ(set->colour42[1], 153);
    EXPECT_EQ(set->nav_bike1_colour, 154);
    EXPECT_EQ(set->nav_bike2_colour, 155);
    EXPECT_EQ(set->nav_object_colour[2], 156);
    EXPECT_EQ(set->nav_food_colour, 157);
    EXPECT_EQ(set->nav_killer_colour[0], 158);
    EXPECT_EQ(set->nav_killer_colour[2], 158);
}

TEST(LgrFile, LevelTexturesAreTiledBeyondOneScreen) {
    std::unique_ptr<graphics_set> set = build_and_load_full_set();
    // The two names differ in letter case from each other, and the sky also from its stored name;
    // the lookup must accept both.
    set->prepare_level_textures("SKY", "ground");
    // Period 250: (k - 1) * 250 >= 640 gives k = 4.
    ASSERT_NE(set->sky_tiled, nullptr);
    EXPECT_EQ(set->sky_period, 250);
    EXPECT_EQ(set->sky_tiled->get_xsize(), 1000);
    EXPECT_EQ(set->ground_period, 600);
    // With period 600, two copies leave 600 < 640, so it takes three. The spare period is what
    // lets a screen of 640 pixels start at any offset within the first period without running off
    // the picture.
    EXPECT_EQ(set->ground_tiled->get_xsize(), 1800);
    for (int x = 0; x < 1000; x += 3) {
        // The texture image is itself three periods wide, so x % 250 compares each tile with the
        // first period alone.
        ASSERT_EQ(get_pixel(set->sky_tiled, x, 1), get_pixel(set->textures[1].image, x % 250, 1))
            << x;
    }
    for (int x = 0; x < 1800; x += 5) {
        ASSERT_EQ(get_pixel(set->ground_tiled, x, 2), get_pixel(set->textures[0].image, x % 600, 2))
            << x;
    }

    // Unchanged names keep the pictures; a changed one is rebuilt.
    picture* sky = set->sky_tiled;
    picture* ground = set->ground_tiled;
    // "sky" after "SKY" counts as unchanged, because letter case does not matter. The test
    // compares pointers, so it would notice a rebuild that gives an equal picture at another
    // address.
    set->prepare_level_textures("sky", "zz");
    EXPECT_EQ(set->sky_tiled, sky);
    EXPECT_NE(set->ground_tiled, ground);
    EXPECT_EQ(set->ground_period, 700);
    // Period 700 is already past 640, so two copies are enough: (2 - 1) * 700 >= 640.
    EXPECT_EQ(set->ground_tiled->get_xsize(), 1400);

    // Each failure has its own message, so a swapped check for sky and ground would be noticed.
    // The empty sky name is refused with a message different from that of an unknown one.
    EXPECT_FATAL(set->prepare_level_textures("nosuch", "zz"), "oijhoe");
    EXPECT_FATAL(set->prepare_level_textures("sky", "nosuch"), "879grtjoi");
    EXPECT_FATAL(set->prepare_level_textures("", "zz"), "ydsgyhi");
}

TEST(LgrFile, TransparentColourByCode) {
    // The four corners get different colours, none of them 0 or -1, so each code can be told apart
    // by its result.
    picture pic(3, 2);
    pic.put_pixel(0, 0, 1);
    pic.put_pixel(2, 0, 2);
    pic.put_pixel(0, 1, 3);
    pic.put_pixel(2, 1, 4);
    EXPECT_EQ(colour_for_transparency(TRANSPARENCY_NONE, &pic), -1);
    EXPECT_EQ(colour_for_transparency(TRANSPARENCY_ZERO, &pic), 0);
    EXPECT_EQ(colour_for_transparency(TRANSPARENCY_TOP_LEFT, &pic), 1);
    EXPECT_EQ(colour_for_transparency(TRANSPARENCY_TOP_RIGHT, &pic), 2);
    EXPECT_EQ(colour_for_transparency(TRANSPARENCY_BOTTOM_LEFT, &pic), 3);
    EXPECT_EQ(colour_for_transparency(TRANSPARENCY_BOTTOM_RIGHT, &pic), 4);
    // 16 is not a transparency code and ends in the fatal path instead of falling back to some
    // colour.
    EXPECT_FATAL(colour_for_transparency(16, &pic), "getatlatszosag");
}

// ---------------------------------------------------------------------------
// Sets put together by hand, for every refusal of the loader.

struct crafted {
    // Only labels the failure trace; the outcome depends on bytes and message.
    const char* what;
    std::string bytes;
    const char* message;
};

// Takes out the first picture whose name matches exactly, letter case included, so the name has to
// be spelled as stored; with no match the list comes back unchanged. The loop must stop after the
// erase, which makes the iterator invalid.
std::vector<stored> without(std::vector<stored> p, const std::string& name) {
    for (auto it = p.begin(); it != p.end(); ++it) {
        if (it->name == name) {
            p.erase(it);
            break;
        }
    }
    return p;
}

// Appends at the end, so an added duplicate is met after the picture it repeats. The list is taken
// by value and the caller's base set stays as it was.
std::vector<stored> with(std::vector<stored> p, const std::string& name, const std::string& bytes) {
    p.push_back({name, bytes});
    return p;
}

// Overwrites bytes in place from the given offset. The length stays the same as long as the new
// bytes fit, so offsets worked out for the good file still hold.
std::string patched(std::string s, std::size_t at, const std::string& bytes) {
    s.replace(at, bytes.size(), bytes);
    return s;
}

// Low byte first, as the file stores its numbers: 1001 is 0x3E9 and becomes E9 03 00 00.
std::string le32(int v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) {
        s[i] = static_cast<char>((static_cast<unsigned>(v) >> (8 * i)) & 0xFF);
    }
    return s;
}

// Every case goes through the same file name, and the install replaces the file of the case
// before.
void expect_refused(const crafted& c) {
    SCOPED_TRACE(c.what);
    lgr_fixture::install("CRAFTED", c.bytes);
    EXPECT_FATAL(graphics_set set("crafted"), c.message);
}

TEST(LgrFileRefusal, BrokenContainer) {
    const std::string list = lgr_fixture::BASE_LIST;
    const std::vector<stored> base = lgr_fixture::base_pictures();
    const std::string good = lgr_fixture::assemble(list, base);
    // The header is the five characters "LGR12" and a four-byte picture count.
    const std::size_t block = 9;
    // The list block has a four-byte version, a four-byte entry count and 26 bytes for each entry.
    // The base list has two entries, so the first picture starts at 9 + 8 + 52 = 69, and its size
    // field follows 20 bytes later.
    const std::size_t first_picture = block + 8 + 26 * 2;

    lgr_fixture::install("GOOD", good);
    // The unchanged file must load first; otherwise the refusals below could come from a fault
    // shared by all cases.
    EXPECT_NO_THROW(graphics_set set("good"));

    // The first group patches or cuts the good bytes, and the later cases assemble a new file
    // whose count matches its pictures, so the container is sound and a later check has to refuse
    // it. For "lace", columns alternate between 0 and 1 with 0 transparent: 200 runs and a row end
    // in each of 200 rows make 40200 runs. The "killer of 90" fails because 90 is not a multiple
    // of 40.
    const crafted cases[] = {
        {"short header", good.substr(0, 4), "Corrupt LGR file!:"},
        {"not LGR", patched(good, 0, "LGX"), "This is not an LGR file!:"},
        {"version", patched(good, 3, "13"), "LGR file's version is too new!:"},
        {"no count", good.substr(0, 7), "Corrupt LGR file!:"},
        {"9 pictures", patched(good, 5, le32(9)), "Corrupt LGR file!:"},
        {"3501 pictures", patched(good, 5, le32(3501)), "Corrupt LGR file!:"},
        {"list version", patched(good, block, le32(1001)),
         "In LGR file the pictures.lst information has illegal version!"},
        {"list cut", good.substr(0, block + 20), "Cannot read pictures.lst information!"},
        // The count is refused before the table it announces is read.
        {"3011 list entries", patched(good, block + 4, le32(3011)).substr(0, block + 8),
         "Corrupt LGR file!:"},
        {"size 0", patched(good, first_picture + 20, le32(0)), "Corrupt LGR file!:"},
        {"size 10000001", patched(good, first_picture + 20, le32(10000001)), "Corrupt LGR file!:"},
        {"size past the end", patched(good, first_picture + 20, le32(int(good.size()))),
         "Corrupt LGR file!:"},
        {"end marker", patched(good, good.size() - 4, le32(187565544)), "Corrupt LGR file!:"},
        {"no end marker", good.substr(0, good.size() - 4), "Corrupt LGR file!:"},
        {"one texture", lgr_fixture::assemble(list, without(base, "ground.pcx")),
         "There must be at lease two textures in LGR file!"},
        {"no dot", lgr_fixture::assemble(list, with(base, "stone", stone_pcx())),
         "Cannot find dot in name:"},
        {"long name", lgr_fixture::assemble(list, with(base, "ninechars.pcx", stone_pcx())),
         "Filename is long in LGR file!:"},
        {"unlisted", lgr_fixture::assemble(list, with(base, "stone.pcx", stone_pcx())),
         "There is no line in PICTURES.LST corresponding to picture:"},
        {"listed as optional",
         lgr_fixture::assemble(list + "stone opti\n", with(base, "stone.pcx", stone_pcx())),
         "Corrupt LGR file!:"},
        {"picture not transparent",
         lgr_fixture::assemble(list + "stone pict 5 u no\n", with(base, "stone.pcx", stone_pcx())),
         "Picture must be transparent in lgr file!"},
        {"killer of 90",
         lgr_fixture::assemble(
             list, with(without(base, "QKILLER.pcx"), "qkiller.pcx", lgr_fixture::strip(90))),
         "Picture xsize must be a multiply of 40!"},
        {"food 2 without 1",
         lgr_fixture::assemble(
             list, with(without(base, "qfood1.pcx"), "QFOOD2.PCX", lgr_fixture::strip(40))),
         "Picture is missing from LGR file:"},
        {"duplicate picture",
         lgr_fixture::assemble(list + "stone pict 5 u\n", with(with(base, "stone.pcx", stone_pcx()),
                                                               "STONE.pcx", stone_pcx())),
         "Picture name is duplicated in LGR file!: "},
        {"duplicate mask",
         lgr_fixture::assemble(list + "hole mask\n",
                               with(with(base, "hole.pcx", hole_pcx()), "hole.pcx", hole_pcx())),
         "Mask name is duplicated in LGR file!: "},
        {"duplicate texture",
         lgr_fixture::assemble(list, with(base, "Sky.pcx", lgr_fixture::pcx_filled(8, 8, 3))),
         "Texture name is duplicated in LGR file!: "},
        {"duplicate grass texture",
         lgr_fixture::assemble(
             list, with(with(base, "qgrass.pcx", lgr_fixture::pcx_filled(8, 8, 3)), "QGRASS.pcx",
                        lgr_fixture::pcx_filled(8, 8, 3))),
         "Texture name is duplicated in LGR file!: "},
        {"decoration too big",
         lgr_fixture::assemble(list + "big pict 5 u t0\n",
                               with(base, "big.pcx", lgr_fixture::pcx_filled(1000, 700, 9))),
         "Picture is too big in lgr file! Picture name:"},
        {"mask too complicated",
         lgr_fixture::assemble(
             list + "lace mask t0\n",
             with(base, "lace.pcx", lgr_fixture::pcx(200, 200, [](int x, int) { return x % 2; }))),
         "Mask picture is too complicated!:"},
        {"texture too wide",
         lgr_fixture::assemble(list + "wide text 5 u\n",
                               with(base, "wide.pcx", lgr_fixture::pcx_filled(16384, 1, 9))),
         "Texture is too wide in lgr file!"},
    };
    for (const crafted& c : cases) {
        expect_refused(c);
    }
}

TEST(LgrFileRefusal, MissingFileAndUnsafeName) {
    EXPECT_FATAL(graphics_set set("nothere"), "Cannot find file:");
    // The file that the path below leads to has to exist, so that the refusal comes from the name
    // and not from a missing file.
    lgr_fixture::install(
        "GOOD", lgr_fixture::assemble(lgr_fixture::BASE_LIST, lgr_fixture::base_pictures()));
    // A name from a level file never leaves the lgr directory.
    EXPECT_FATAL(graphics_set set("../lgr/good"), "Cannot find file:");
}

TEST(LgrFileRefusal, EveryRequiredPictureIsAskedForInOrder) {
    const std::vector<stored> base = lgr_fixture::base_pictures();
    // This is the order in which the loader asks for the pictures, and the test depends on it:
    // with several missing, the first one asked for is the one named in the error.
    const char* order[] = {"q1body",  "q1thigh", "q1leg",    "q1bike",   "q1wheel",
                           "q1susp1", "q1susp2", "q1forarm", "q1up_arm", "q1head",
                           "q2body",  "q2thigh", "q2leg",    "q2bike",   "q2wheel",
                           "q2susp1", "q2susp2", "q2forarm", "q2up_arm", "q2head",
                           "qflag",   "qkiller", "qexit",    "qframe",   "qcolors"};
    for (std::size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(order[i]);
        // Without this one and every later one, this one is reported.
        std::vector<stored> p;
        // Filler to keep the picture count acceptable. For the first name all 25 fixed pictures
        // are dropped and three remain, and a file with so few is refused for its count before any
        // name is asked for. Grass pictures serve because they need no line in the list.
        for (int k = 0; k < 10; ++k) {
            p.push_back({"qup_" + std::to_string(k) + ".pcx", lgr_fixture::pcx_filled(1, 1, 3)});
        }
        for (const stored& s : base) {
            bool dropped = false;
            for (std::size_t j = i; j < std::size(order); ++j) {
                // Stored names mix capitals and small letters, so the comparison has to ignore
                // case.
                dropped = dropped || same_name(s.name, std::string(order[j]) + ".pcx");
            }
            if (!dropped) {
                p.push_back(s);
            }
        }
        lgr_fixture::install("CRAFTED", lgr_fixture::assemble(lgr_fixture::BASE_LIST, p));
        // Caught by hand because the detail, which carries the picture's name, is checked along
        // with the message.
        try {
            graphics_set set("crafted");
            ADD_FAILURE() << "loaded without " << order[i];
        } catch (const torv_test::fatal_exit& e) {
            EXPECT_STREQ(e.message(), "Picture not found in LGR file!: ");
            EXPECT_EQ(std::string(e.detail(0)), std::string(order[i]) + ".pcx");
        }
    }
}

TEST(LgrFileRefusal, BrokenPaletteTrailer) {
    std::vector<stored> p = lgr_fixture::base_pictures();
    for (stored& s : p) {
        if (s.name == "Q1BIKE.pcx") {
            // A PCX file with 256 colours ends with a 0x0C byte and 768 palette bytes, so that
            // byte is 769 from the end. This picture is the one the set's palette is read from.
            s.bytes[s.bytes.size() - 769] = 13;
        }
    }
    lgr_fixture::install("CRAFTED", lgr_fixture::assemble(lgr_fixture::BASE_LIST, p));
    EXPECT_FATAL(graphics_set set("crafted"), "Nem 0x0C a paletta elotti byte LGR-ben!: ");
}

TEST(LgrFileRefusal, PictureClaimingMorePixelsThanItsBytes) {
    std::vector<stored> p = lgr_fixture::base_pictures();
    std::string bytes = lgr_fixture::pcx_filled(8, 8, 3);
    // Bytes 8 to 11 of a PCX header are the last column and the last row, two bytes each. Both
    // become 0x7070 = 28784, and one more gives the size, since they are inclusive. That is over
    // 828 million pixels claimed by a tiny file.
    bytes[8] = bytes[9] = bytes[10] = bytes[11] = 0x70;  // 28785 x 28785
    bytes[66] = bytes[67] = 0;                           // and no bytes per line
    // sky2 has no line in the list, so the message expected below also shows that the size is
    // refused before the name is looked up there.
    p.push_back({"sky2.pcx", bytes});
    lgr_fixture::install("CRAFTED", lgr_fixture::assemble(lgr_fixture::BASE_LIST, p));
    EXPECT_FATAL(graphics_set set("crafted"), "Corrupt LGR file!:");
}

struct limit_case {
    const char* line;    // pictures.lst line for "p%d"
    const char* prefix;  // stored name prefix
    // How many pictures still fit on top of the base set. It is 98 for textures because sky and
    // ground already take two of the 100 places.
    int allowed;
    const char* message;
};

// Tests each limit from both sides: a set exactly full must load, and the same set with one more
// picture must be refused.
TEST(LgrFileRefusal, Limits) {
    const limit_case cases[] = {
        {"pict 1 u", "p", 1000, "Too many pictures in lgr file!"},
        {"mask", "p", 200, "Too many masks in lgr file!"},
        {"text 1 u", "p", 98, "Too many textures in lgr file!"},
        {"", "qup_", 100, "Too many grass pictures in lgr file!"},
    };
    const std::string tiny = lgr_fixture::pcx_filled(1, 1, 4);
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string list = lgr_fixture::BASE_LIST;
        std::vector<stored> p = lgr_fixture::base_pictures();
        // Runs up to and including allowed, which makes one picture too many; the last one is
        // taken off again for the set that fits.
        for (int i = 0; i <= c.allowed; ++i) {
            std::string name = c.prefix + std::to_string(i);
            // Grass pictures are known by their name prefix and get no list line.
            if (*c.line) {
                list += name + " " + c.line + "\n";
            }
            p.push_back({name + ".pcx", tiny});
        }
        // One fewer loads.
        std::vector<stored> fits(p.begin(), p.end() - 1);
        // The list still has the line of the picture taken off, so this also shows that a listed
        // picture may be absent from the file.
        lgr_fixture::install("FITS", lgr_fixture::assemble(list, fits));
        EXPECT_NO_THROW(graphics_set set("fits"));
        lgr_fixture::install("CRAFTED", lgr_fixture::assemble(list, p));
        EXPECT_FATAL(graphics_set set("crafted"), c.message);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Damaged files: every load either succeeds or ends in the fatal path, and a
// refused load leaves no memory behind.

#include "base/allocator.h"

namespace {

TEST(LgrFileRobustness, DamagedFilesAreRefusedCleanly) {
    std::vector<stored> p = lgr_fixture::base_pictures();
    p.push_back({"stone.pcx", stone_pcx()});
    p.push_back({"hole.pcx", hole_pcx()});
    p.push_back({"qup_a.pcx", lgr_fixture::pcx_filled(30, 45, 1)});
    const std::string good = lgr_fixture::assemble(
        std::string(lgr_fixture::BASE_LIST) + "stone pict 1 u\nhole mask\n", p);
    // A fixed seed makes every run damage the same bytes, so a failing round can be repeated.
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        // Drops the low eight bits, which repeat with a short period in this kind of generator. n
        // must not be 0.
        return (seed >> 8) % n;
    };
    // Taken after the shared data is built, so the count to compare with does not move with it.
    const std::size_t before = allocation_count();
    int loaded = 0;
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        {
            std::string bytes = good;
            // One to four changes; a cut made by one of them shortens the file the next ones work
            // on.
            const int damage = 1 + static_cast<int>(next(4));
            for (int d = 0; d < damage; ++d) {
                const std::size_t at = next(static_cast<unsigned>(bytes.size()));
                switch (next(4)) {
                    case 0:
                        bytes[at] = static_cast<char>(next(256));
                        break;
                    case 1:
                        // Cuts the file at this point; at = 0 leaves nothing.
                        bytes.resize(at);
                        break;
                    case 2: {
                        // Read as a little-endian number this is 2147483647, the largest int,
                        // aimed at counts and sizes.
                        const char big[4] = {'\xff', '\xff', '\xff', '\x7f'};
                        // Near the end fewer than four bytes are left to replace, and the file
                        // grows: at the last byte by three.
                        bytes.replace(at, 4, big, 4);
                        break;
                    }
                    default:
                        bytes[at] = static_cast<char>(bytes[at] ^ (1 << next(8)));
                        break;
                }
                // The next round of damage picks a position modulo the size, so the size must not
                // become 0.
                if (bytes.empty()) {
                    bytes.assign(1, 'L');
                }
            }
            lgr_fixture::install("DAMAGED", bytes);
            try {
                // A set that loads is destroyed at the end of the try block, before the
                // allocations are counted.
                graphics_set set("damaged");
                ++loaded;
            } catch (const torv_test::fatal_exit&) {
                ++refused;
            }
        }
        // Stands outside the inner block, so the round's own strings are gone as well. The assert
        // stops at the first round that leaves memory behind and names it.
        ASSERT_EQ(allocation_count(), before) << "round " << round;
    }
    EXPECT_GT(refused, 0);
    // An exception of another type would escape the loop and fail the test, so reaching this point
    // means each round ended in one of the two ways.
    EXPECT_EQ(loaded + refused, 300);
}

}  // namespace
