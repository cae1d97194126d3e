/*
 * Writes small fonts and pictures to disk, loads them back through font and sampled_picture, and
 * checks pixels, text layout and the refusal of broken files. Tests that use files call
 * enter_game_directory() first, since fonts are written to ../files but opened by bare name
 * through the archive. glyph() and save_font() make good fonts, while header() and record() build
 * raw bytes, so that a bad case can spoil one part at a time.
 */
#include "image/font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "image/picture.h"
#include "image/sampled_picture.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_file;
using torv_test::write_file;

// Fonts are read through archive_open: development mode, loose files in ../files.
void enter_game_directory() {
    // Both directories are made before the chdir because the paths are relative. A failed
    // ASSERT_EQ returns from this function alone, not from the test that called it.
    fs::create_directory("files");
    fs::create_directory("game");
    ASSERT_EQ(::chdir("game"), 0);
    write_file("message.inf", "");
    write_file("files.inf", "");
    archive_init();
}

// A glyph: a w x h box of colour ink with a transparent (colour 0) notch at
// its top left corner, or fully opaque.
std::unique_ptr<picture> glyph(int w, int h, unsigned char ink, bool notch = true) {
    auto p = std::make_unique<picture>(w, h);
    p->fill(ink);
    if (notch) {
        p->put_pixel(0, 0, 0);
    }
    // Done after the last pixel is set, so that the run list describes the finished picture.
    p->make_sprite(0);
    return p;
}

// Writes a font of the glyphs into ../files/name.
void save_font(const char* name, const std::vector<font_file_glyph>& glyphs) {
    write_font_file((std::string("../files/") + name).c_str(), glyphs);
}

struct two_glyph_font {
    std::unique_ptr<picture> a = glyph(6, 8, 7);
    std::unique_ptr<picture> b = glyph(3, 4, 9);
    // The list holds plain pointers into a and b, so the struct must stay alive while the list is
    // in use.
    std::vector<font_file_glyph> list() const { return {{'a', 2, a.get()}, {'b', -1, b.get()}}; }
};

TEST(Abc8, WriterAndLoaderAgree) {
    enter_game_directory();
    two_glyph_font src;
    save_font("kisbetu1.abc", src.list());
    font font("kisbetu1.abc");
    EXPECT_EQ(font.success, 1);
    EXPECT_EQ(font.spacing(), 0);
    for (int c = 0; c < 256; ++c) {
        if (c != 'a' && c != 'b') {
            EXPECT_EQ(font.glyph(c), nullptr) << c;
        }
    }
    ASSERT_NE(font.glyph('a'), nullptr);
    ASSERT_NE(font.glyph('b'), nullptr);
    EXPECT_EQ(font.offset('a'), 2);
    EXPECT_EQ(font.offset('b'), -1);
    for (auto [c, pic] : {std::pair{'a', src.a.get()}, std::pair{'b', src.b.get()}}) {
        picture* g = font.glyph(c);
        ASSERT_EQ(g->get_xsize(), pic->get_xsize());
        ASSERT_EQ(g->get_ysize(), pic->get_ysize());
        for (int y = 0; y < g->get_ysize(); ++y) {
            for (int x = 0; x < g->get_xsize(); ++x) {
                EXPECT_EQ(g->get_pixel(x, y), pic->get_pixel(x, y));
            }
        }
        // The lengths are asserted first because the comparison below reads that many bytes from
        // each list.
        ASSERT_EQ(g->run_list_length, pic->run_list_length);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(g->run_list), g->run_list_length),
                  std::string(reinterpret_cast<char*>(pic->run_list), pic->run_list_length));
    }
    // The file layout: magic, count, then the first record's keyword and code.
    const std::string bytes = read_file("../files/kisbetu1.abc");
    // The lengths are given explicitly because the strings contain zero bytes. The count 2 is
    // stored in two bytes, low byte first, and so is the offset 2 after the 'a'.
    EXPECT_EQ(bytes.substr(0, 6), std::string("RA1\0\2\0", 6));
    EXPECT_EQ(bytes.substr(6, 10), std::string("EGYMIX\0a\2\0", 10));
    // 6 bytes of header and 10 of keyword, code and offset put the start of the glyph at byte 16.
    EXPECT_EQ(bytes[16], '-');
}

TEST(Abc8, LengthCountsSpacingAfterEveryGlyphAndFixedSpaces) {
    enter_game_directory();
    two_glyph_font src;
    save_font("kisbetu2.abc", src.list());
    save_font("MENU.ABC", src.list());
    font small("kisbetu2.abc");
    small.set(1);
    // Each 'a' is 6 wide plus 1 of spacing, so "aa" is 14. A space adds a plain 5 with no spacing:
    // 7 + 5 + 7 = 19.
    EXPECT_EQ(small.text_width("aa"), 14);
    EXPECT_EQ(small.text_width("a a"), 19);
    EXPECT_EQ(small.text_width("a?a"), 14);  // no glyph, no width
    // The second argument replaces the font's own spacing: (6 + 3) + (3 + 3) = 15.
    EXPECT_EQ(small.text_width("ab", 3), 15);
    EXPECT_EQ(small.text_width(""), 0);
    font menu("menu.abc");
    menu.set(2);
    // A space counts 10 here, against 5 above. The file was saved as MENU.ABC and is opened in
    // lower case.
    EXPECT_EQ(menu.text_width("a a"), 8 + 10 + 8);
}

// Columns of row y in which pic has colour c.
std::string columns_of(picture& pic, int y, unsigned char c) {
    // One character per column lets find and rfind give the first and last column drawn, and makes
    // a failure readable.
    std::string s;
    for (int x = 0; x < pic.get_xsize(); ++x) {
        s += pic.get_pixel(x, y) == c ? '#' : '.';
    }
    return s;
}

TEST(Abc8, WriteDrawsGlyphsAtTheirOffsetsAndSkipsUnknownCharacters) {
    enter_game_directory();
    two_glyph_font src;
    save_font("kisbetu1.abc", src.list());
    font font("kisbetu1.abc");
    font.set(1);
    picture pic(40, 20);
    pic.fill(1);
    const char* text = "a ?b";
    // The return value points behind the last character handled, here the terminating zero.
    EXPECT_EQ(font.write(&pic, 2, 3, text), text + 4);
    // 'a' at x 2 with its top at y 3 + 2; its notch stays background.
    EXPECT_EQ(pic.get_pixel(2, 5), 1);
    EXPECT_EQ(pic.get_pixel(3, 5), 7);
    EXPECT_EQ(pic.get_pixel(2, 6), 7);
    // The 6x8 glyph covers x 2 to 7 and y 5 to 12, so this is its last pixel and the next check is
    // just outside.
    EXPECT_EQ(pic.get_pixel(7, 12), 7);
    EXPECT_EQ(pic.get_pixel(8, 12), 1);
    EXPECT_EQ(pic.get_pixel(2, 4), 1);
    // ' ' adds 5, '?' nothing: 'b' at 2 + 7 + 5 = 14, top at 3 - 1.
    EXPECT_EQ(columns_of(pic, 3, 9), std::string(14, '.') + "###" + std::string(23, '.'));
    // The glyph 'b' covers rows 2 to 5. Its notch takes column 14 out of row 2, and row 6 is just
    // below it.
    EXPECT_EQ(columns_of(pic, 2, 9), std::string(15, '.') + "##" + std::string(23, '.'));
    EXPECT_EQ(columns_of(pic, 6, 9), std::string(40, '.'));
}

TEST(Abc8, WriteCenteredStartsHalfTheWidthLeft) {
    enter_game_directory();
    auto w = glyph(49, 5, 3, false);
    save_font("kisbetu1.abc", {{'w', 0, w.get()}});
    font font("kisbetu1.abc");
    font.set(1);
    // Each 'w' takes 49 + 1, so the text is 100 wide and starts at 320 - 50 = 270.
    ASSERT_EQ(font.text_width("ww"), 100);
    picture pic(640, 10);
    font.write_centered(&pic, 320, 0, "ww", 1);
    const std::string row = columns_of(pic, 2, 3);
    EXPECT_EQ(row.find('#'), 270u);
    EXPECT_EQ(row.rfind('#'), 270u + 49 + 1 + 48);
    // The centre is found with the font's spacing even when another is drawn.
    picture wide(640, 10);
    font.write_centered(&wide, 320, 0, "ww", 11);
    // Centring with the drawn spacing of 11 would give a width of 120 and a start at 260.
    EXPECT_EQ(columns_of(wide, 2, 3).find('#'), 270u);
}

TEST(Abc8, DrawingWithAFontThatDidNotLoad) {
    enter_game_directory();
    two_glyph_font src;
    save_font("kisbetu1.abc", src.list());
    font font("kisbetu1.abc");
    // Cleared by hand on a font that loaded well, to reach the checks in write and text_width.
    font.success = 0;
    picture pic(10, 10);
    EXPECT_FATAL(font.write(&pic, 0, 0, "a"), "abc8::write, pedig nem success!");
    EXPECT_FATAL(font.text_width("a"), "abc8::len, pedig nem success!");
}

struct bad_font_case {
    const char* what;
    std::string bytes;
    const char* message;
    // Without this, a failing case would be printed as raw bytes instead of by its name.
    friend void PrintTo(const bad_font_case& c, std::ostream* os) { *os << c.what; }
};

// The record is 27 bytes long: keyword and zero at 0 to 6, code at 7, offset at 8 and 9, then the
// glyph from 10. The bad cases cut at these places: 9 bytes split the offset, 20 end inside the
// word SPRITE.
std::string record(char c) {
    // A 1x1 opaque glyph: "-", 1, 1, pixel, "SPRITE", list length 2, "K" 1.
    return std::string("EGYMIX\0", 7) + c + std::string("\0\0", 2) +
           std::string("-\1\0\1\0\5SPRITE\0\2\0K\1", 17);
}

std::string header(int count) {
    // Masking each byte lets a negative count through as well: -1 becomes ff ff, and 300 becomes
    // 44 and 1.
    return std::string("RA1\0", 4) + static_cast<char>(count & 0xff) +
           static_cast<char>((count >> 8) & 0xff);
}

class BadFontTest : public ::testing::TestWithParam<bad_font_case> {};

TEST_P(BadFontTest, IsRefused) {
    enter_game_directory();
    write_file("../files/bad.abc", GetParam().bytes);
    EXPECT_FATAL(font("bad.abc"), GetParam().message);
}

// TooMany carries one record for a count of 300 and still expects the count message, so the count
// has to be checked before the records are read. MissingRecord promises two and supplies one,
// which is an ordinary read error.
INSTANTIATE_TEST_SUITE_P(
    Abc8, BadFontTest,
    ::testing::Values(
        bad_font_case{"NoGlyphs", header(0), "abc file darabszama nem stimmel!"},
        bad_font_case{"TooMany", header(300) + record('a'), "abc file darabszama nem stimmel!"},
        bad_font_case{"Negative", header(-1), "abc file darabszama nem stimmel!"},
        bad_font_case{"Magic", std::string("RA2\0\1\0", 6) + record('a'),
                      "Nem ervenyes abc file elso negy byte alapjan!: "},
        bad_font_case{"Twice", header(2) + record('a') + record('a'),
                      "Egy karakter ketszer van meg abc file-ban!: "},
        bad_font_case{"Keyword", header(1) + "EGYMIY" + record('a').substr(6),
                      "Nem talalta meg EGYMIX-et!: "},
        bad_font_case{"ShortMagic", "RA", "Nem tudja olvasni abc-t!: "},
        bad_font_case{"ShortCount", header(1).substr(0, 5), "Nem tudja olvasni abc-t!: "},
        bad_font_case{"MissingRecord", header(2) + record('a'), "Nem tudja olvasni abc-t!: "},
        bad_font_case{"ShortOffset", header(1) + record('a').substr(0, 9),
                      "Nem tudja olvasni abc-t!: "},
        bad_font_case{"BrokenGlyph", header(1) + record('a').substr(0, 20),
                      "Nem tudott olvasni SPRITE file-bol!: "}),
    [](const ::testing::TestParamInfo<bad_font_case>& param_info) {
        // Test names may not contain spaces or punctuation, which is why the cases are named in
        // one word.
        return param_info.param.what;
    });

TEST(Abc8, MissingLooseFontFile) {
    enter_game_directory();
    EXPECT_FATAL(font("nothere.abc"), "Nem tudta megnyitni abc konstruktor file-t!: ");
}

TEST(Abc8, EveryTruncationEndsInAFatalErrorAndNoCrash) {
    enter_game_directory();
    two_glyph_font src;
    save_font("whole.abc", src.list());
    const std::string bytes = read_file("../files/whole.abc");
    // Covers every proper prefix, from the empty file to one byte short of the whole.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        write_file("../files/cut.abc", bytes.substr(0, n));
        bool fatal = false;
        try {
            font font("cut.abc");
        } catch (const torv_test::fatal_exit&) {
            fatal = true;
        }
        EXPECT_TRUE(fatal) << "prefix of " << n << " bytes loaded";
    }
}

TEST(Abc8, WriterRefusesBadGlyphLists) {
    enter_game_directory();
    auto a = glyph(2, 2, 4);
    EXPECT_FATAL(write_font_file("x.abc", {}), "abc8_save-ben rossz darabszam!: ");
    EXPECT_FATAL(write_font_file("x.abc", {{'a', 0, a.get()}, {'a', 0, a.get()}}),
                 "abc8_save-ben rossz karakter!: ");
}

TEST(SampledPicture, RowsAre256BytesPaddedWithTheTransparentColour) {
    auto pic = std::make_unique<picture>(3, 2);
    pic->fill(6);
    pic->put_pixel(0, 0, 9);
    pic->put_pixel(2, 1, 4);
    // release() gives up the test's ownership, so the picture must not be used through pic
    // afterwards.
    sampled_picture k(pic.release());
    // The transparent colour comes from the top left pixel, which was set to 9 for this reason.
    EXPECT_EQ(k.transparent_colour, 9);
    EXPECT_EQ(k.xsize, 3);
    EXPECT_EQ(k.ysize, 2);
    // Two rows of 256 bytes each, whatever the picture's width.
    EXPECT_EQ(k.size, 512);
    EXPECT_EQ(k.pixels[0], 9);
    EXPECT_EQ(k.pixels[1], 6);
    EXPECT_EQ(k.pixels[256 + 2], 4);
    EXPECT_EQ(k.pixel(2, 1), 4);
    for (int x = 3; x < 256; ++x) {
        EXPECT_EQ(k.pixels[x], 9);
        EXPECT_EQ(k.pixels[256 + x], 9);
    }
}

TEST(SampledPicture, LargestPictureConvertsAndLargerOnesStop) {
    auto big = std::make_unique<picture>(255, 255);
    for (int y = 0; y < 255; ++y) {
        for (int x = 0; x < 255; ++x) {
            big->put_pixel(x, y, static_cast<unsigned char>(x ^ y));
        }
    }
    sampled_picture k(big.release());
    EXPECT_EQ(k.size, 255 * 256);
    EXPECT_EQ(k.pixel(254, 254), 0);
    EXPECT_EQ(k.pixel(200, 17), 200 ^ 17);
    // Column 255 lies beyond the picture and holds padding in the transparent colour, which is 0 ^
    // 0 = 0 here.
    EXPECT_EQ(k.pixels[255 + 256 * 100], 0);

    // Width and height are each one too large in turn, so both limits are tested separately.
    EXPECT_FATAL(sampled_picture(new picture(256, 10)), "kiskepben size > 255!");
    EXPECT_FATAL(sampled_picture(new picture(10, 256)), "kiskepben size > 255!");
}

TEST(SampledPicture, LoadsAPictureFile) {
    enter_game_directory();
    auto pic = std::make_unique<picture>(5, 4);
    pic->fill(2);
    pic->put_pixel(4, 3, 8);
    pic->save("small.pcx");  // the writer takes the type from the first dot
    // Saved in the current directory and then moved, since the first dot of a path beginning with
    // ../ is not the one before the type.
    fs::rename("small.pcx", "../files/small.pcx");
    sampled_picture k("small.pcx");
    EXPECT_EQ(k.xsize, 5);
    EXPECT_EQ(k.ysize, 4);
    EXPECT_EQ(k.pixel(4, 3), 8);
    EXPECT_EQ(k.pixel(1, 1), 2);
}

}  // namespace
