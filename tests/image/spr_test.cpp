/*
 * Checks the sprite file format in both directions: the exact bytes written, the picture and run
 * list read back, and the message for each kind of broken file. A small sprite of 5 by 3 pixels
 * serves as the known good file, and the tests damage or shorten it at offsets counted from its
 * layout. The offsets depend on that size, so changing the sample means changing them too. The
 * last test feeds randomly damaged files to the reader and draws whatever it accepts.
 */
#include "image/spr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/files.h"
#include "image/picture.h"
#include "image_helpers.h"
#include "support/fatal_test.h"

using image_test::bytes;
using image_test::make_picture;
using image_test::pixels;
using image_test::read_through_open_file;
using torv_test::read_file;
using torv_test::write_file;

namespace {

std::unique_ptr<picture> sample_sprite() {
    // Zeros fall where x + y is a multiple of 3 and become the transparent pixels. The others hold
    // different values from 11 to 23, so a shifted pixel would show.
    auto pic = make_picture(5, 3, [](int x, int y) { return (x + y) % 3 ? 10 + x + 5 * y : 0; });
    pic->make_sprite(0);
    return pic;
}

std::string run_list(const picture& pic) {
    // The length is passed explicitly because the bytes are binary and need not end in a zero.
    return std::string(reinterpret_cast<const char*>(pic.run_list), pic.run_list_length);
}

TEST(Spr, FileLayout) {
    auto pic = sample_sprite();
    pic->save("s.spr");
    // The header is a '-' and then width and height as two bytes each, low byte first. The pixels
    // follow row by row without the padding that rows have in memory.
    std::string expected = bytes({'-', 5, 0, 3, 0});
    for (unsigned char p : pixels(*pic)) {
        expected += static_cast<char>(p);
    }
    // The terminating zero belongs to the file and has to be added by hand, as the std::string
    // made from the literal leaves it out.
    expected += std::string("SPRITE") + '\0';
    expected += bytes({pic->run_list_length & 0xFF, pic->run_list_length >> 8});
    expected += run_list(*pic);
    EXPECT_EQ(read_file("s.spr"), expected);
}

class SprFiles : public image_test::loose_files {};

TEST_F(SprFiles, RoundTripKeepsPixelsSizesAndRuns) {
    // A width of 300 needs both size bytes, 44 + 1 * 256, so losing the high one would show.
    auto pic = make_picture(300, 17, [](int x, int y) { return (x / 9 + y) % 4 ? x % 251 : 0; });
    pic->make_sprite(0);
    // save() would take the first dot of "../" for the extension.
    pic->write_spr("../files/BIG.SPR");
    // The file was written in capitals and is asked for in lower case, so opening it must not
    // depend on the case.
    picture back("big.spr");
    EXPECT_EQ(back.get_xsize(), 300);
    EXPECT_EQ(back.get_ysize(), 17);
    EXPECT_EQ(pixels(back), pixels(*pic));
    EXPECT_EQ(run_list(back), run_list(*pic));
    EXPECT_EQ(back.success, 1);
    // The sprite read back draws like the original.
    picture a(320, 20), b(320, 20);
    a.fill(7);
    b.fill(7);
    // At (3, 2) the sprite fits entirely, 303 by 19 in 320 by 20, and the 7s show through wherever
    // a run is transparent.
    blit(&a, pic.get(), 3, 2);
    blit(&b, &back, 3, 2);
    EXPECT_EQ(pixels(a), pixels(b));
}

TEST_F(SprFiles, Missing) {
    EXPECT_FATAL(picture("none.spr"), "pic8 spritebeolvaso nem tudta megnyitni file-t!: ");
}

TEST(Spr, SeveralSpritesInOneOpenFile) {
    auto one = sample_sprite();
    auto two = make_picture(2, 2, [](int x, int) { return x ? 4 : 0; });
    two->make_sprite();
    std::FILE* f = std::fopen("pair.bin", "wb");
    ASSERT_NE(f, nullptr);
    one->save("one.spr", nullptr, f);
    two->save("two.spr", nullptr, f);
    // The mark behind the second sprite also shows later whether reading stops exactly at its end.
    EXPECT_EQ(std::fputc('!', f), '!');  // still open
    std::fclose(f);

    f = std::fopen("pair.bin", "rb");
    ASSERT_NE(f, nullptr);
    picture first("one.spr", f);
    // Reading continues where the first sprite ended, so one byte too many or too few there would
    // spoil this one.
    picture second("two.spr", f);
    EXPECT_EQ(std::fgetc(f), '!');
    std::fclose(f);
    EXPECT_EQ(pixels(first), pixels(*one));
    EXPECT_EQ(run_list(first), run_list(*one));
    EXPECT_EQ(pixels(second), pixels(*two));
    EXPECT_EQ(run_list(second), run_list(*two));
}

TEST(Spr, ReaderChecks) {
    auto pic = sample_sprite();
    pic->save("good.spr");
    const std::string good = read_file("good.spr");
    struct bad_case {
        const char* what;
        std::string file;
        const char* message;
    };
    std::string keyword = good;
    // The header takes 5 bytes and the pixels 15, so the keyword starts at 20, its last letter is
    // at 25 and its zero at 26.
    keyword[5 + 15 + 5] = 'F';  // SPRITF
    std::string no_zero = good;
    no_zero[5 + 15 + 6] = 'X';
    std::string zero_length = good.substr(0, 5 + 15 + 7) + bytes({0, 0});
    // Sizes are signed: 0xFB 0xFF reads as -5. In the last case 0xFF 0x7F is 32767 both ways,
    // about 1.07e9 pixels promised with two bytes behind them.
    const bad_case cases[] = {
        {"empty", "", "Nem tudott olvasni file-bol!: "},
        {"magic", "+" + good.substr(1), "SPRITE file elso karaktere nem 0x2d!: "},
        {"zero width", bytes({'-', 0, 0, 3, 0}) + good.substr(5),
         "Meretek kicsik SPRITE file-ban!: "},
        {"zero height", bytes({'-', 5, 0, 0, 0}) + good.substr(5),
         "Meretek kicsik SPRITE file-ban!: "},
        {"negative width", bytes({'-', 0xFB, 0xFF, 3, 0}) + good.substr(5),
         "Meretek kicsik SPRITE file-ban!: "},
        {"keyword", keyword, "Sprite kulcsszo nem stimmel SPRITE file-ban!: "},
        {"keyword end", no_zero, "Sprite kulcsszo nem stimmel SPRITE file-ban!: "},
        {"zero list length", zero_length, "Sprite hossza tul rovid SPRITE file-ban!: "},
        {"huge picture, tiny file", bytes({'-', 0xFF, 0x7F, 0xFF, 0x7F, 1, 2}),
         "Nem tudott olvasni SPRITE file-bol!: "},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file("bad.spr", c.file);
        try {
            read_through_open_file("bad.spr");
            ADD_FAILURE() << "accepted";
        } catch (const torv_test::fatal_exit& e) {
            EXPECT_STREQ(e.message(), c.message);
            EXPECT_STREQ(e.detail(1), "bad.spr");
        }
    }
}

TEST(Spr, EveryPrefixIsRefused) {
    auto pic = sample_sprite();
    pic->save("good.spr");
    const std::string good = read_file("good.spr");
    // The run list starts at byte 29, after header, pixels, keyword with its zero, and the two
    // length bytes. A file cut there or later fails with the message for the list.
    const std::size_t list_start = 5 + 15 + 7 + 2;
    for (std::size_t n = 0; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        write_file("cut.spr", good.substr(0, n));
        const char* expected = n == 0           ? "Nem tudott olvasni file-bol!: "
                               : n < list_start ? "Nem tudott olvasni SPRITE file-bol!: "
                                                : "Nem tudott olvasni SPRITE file-bol sprite-ot!: ";
        EXPECT_FATAL(read_through_open_file("cut.spr"), expected);
    }
}

TEST(Spr, WriterNeedsARunListAndLeavesNoFileWithout) {
    auto pic = make_picture(3, 3, [](int, int) { return 1; });
    EXPECT_FATAL(pic->save("plain.spr"), "Nem tudott irni SPRITE file-ba!: ");
    // The failed save must not leave a partial file under the name.
    EXPECT_FALSE(file_exists("plain.spr"));
    auto sprite = sample_sprite();
    // This picture does have a run list, so the failure comes from opening the file.
    EXPECT_FATAL(sprite->save("nodir\\s.spr"),
                 "pic8::spritesave-ben nem tudta megnyitni file-t!: ");
}

TEST(Spr, DamagedFilesReadSafely) {
    auto pic = make_picture(30, 6, [](int x, int y) { return (x + y) % 5 ? x : 0; });
    pic->make_sprite(0);
    pic->save("good.spr");
    const std::string good = read_file("good.spr");
    // A constant seed gives the same 1500 files on each run, so a failure can be repeated.
    std::mt19937 random(5);
    picture target(64, 16);
    int read_ok = 0;
    for (int round = 0; round < 1500; ++round) {
        // The + 1 lets the whole file be chosen as well as the empty one. The loop below skips an
        // empty file because random() % 0 is undefined.
        std::string file = good.substr(0, random() % (good.size() + 1));
        const int changes = 1 + random() % 3;
        for (int i = 0; i < changes && !file.empty(); ++i) {
            file[random() % file.size()] = static_cast<char>(random());
        }
        write_file("damaged.spr", file);
        try {
            auto back = read_through_open_file("damaged.spr");
            ++read_ok;
            // A damaged run list may stop the copy, but never reads or
            // writes outside the pictures.
            blit(&target, back.get(), -3, 5);
        } catch (const torv_test::fatal_exit&) {
        }
    }
    // Without one accepted file the drawing above would never have run and the test would prove
    // little.
    EXPECT_GT(read_ok, 0);
}

}  // namespace
