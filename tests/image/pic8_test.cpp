/*
 * Checks pictures from their byte layout up to the sprites built on them. A test typically fills a
 * picture from a function of x and y, makes one call, and compares each pixel with a value worked
 * out separately from the coordinates. Refused calls are matched by their message, so changing a
 * text in the program breaks these tests. Storage depends on a global odd-row mode that is read
 * when a picture is built, so a test that turns it on must turn it off again before other pictures
 * are made.
 */
#include "image/picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "image_helpers.h"
#include "platform/screen.h"
#include "support/fatal_test.h"

using image_test::make_picture;
using image_test::pixels;

namespace {

namespace fs = std::filesystem;

// A picture written to and read back from a path whose directories hold
// dots: the extension is the file name's (a build under ~/.cache, say).
TEST(Pic8Files, TheExtensionIsTheFileNamesNotADirectorys) {
    fs::create_directories("a.b/c.d");
    fs::create_directories("a.b/up.per");
    // x stays below 7, so the 15 pixels hold 15 different values from 0 to 18 and a swapped row or
    // column would show.
    auto pic =
        make_picture(5, 3, [](int x, int y) { return static_cast<unsigned char>(x + 7 * y); });
    // The order of the entries matters: the second gives pic a run list, so the third shows that a
    // sprite saved as PCX reads back without one.
    struct picture_file {
        const char* path;
        bool sprite;
    } files[] = {
        {"a.b/c.d/name.pcx", false}, {"a.b/name.spr", true}, {"a.b/up.per/NAME.PCX", false}};
    for (const picture_file& f : files) {
        SCOPED_TRACE(f.path);
        if (f.sprite) {
            pic->make_sprite(0);
        }
        pic->save(f.path);
        std::FILE* in = std::fopen(f.path, "rb");
        ASSERT_NE(in, nullptr);
        picture back(f.path, in);
        // The reader leaves the stream open, and closing it stays with the caller.
        std::fclose(in);
        EXPECT_EQ(pixels(back), pixels(*pic));
        EXPECT_EQ(back.run_list != nullptr, f.sprite);
    }
}

TEST(Pic8Files, ADotOnlyInADirectoryIsNoExtension) {
    // The directory has to exist, so that the refusals below can only come from the name.
    fs::create_directories("a.b");
    auto pic = make_picture(2, 2, [](int, int) { return 1; });
    EXPECT_FATAL(pic->save("a.b/name"), "pic8::save-ben nem talalt pontot nevben!: ");
    EXPECT_FATAL(picture("a.b/name"), "pic8 konstruktor nem talalt pontot nevben!: ");
}

// Switches the odd-row mode on for one scope.
struct odd_rows_on {
    // The mode is global and the destructor sets it to false rather than to its earlier value, so
    // nested guards would leave it off after the inner one ends.
    odd_rows_on() { set_odd_row_mode(true); }
    ~odd_rows_on() { set_odd_row_mode(false); }
};

// The layout expected for one size. The stride is the width, plus 1 in odd-row mode, rounded up to
// a multiple of 4: 640 stays 640, but with odd rows 641 becomes 644. Each rows_per_block here
// equals 65280 / stride rounded down, as in 65280 / 644 = 101, and blocks is ysize divided by
// that, rounded up.
struct storage_case {
    int xsize, ysize;
    bool odd;
    int stride, rows_per_block, blocks;
};

TEST(PictureStorage, StrideRowsPerBlockAndBlocks) {
    const storage_case cases[] = {
        {641, 10, false, 644, 101, 1}, {640, 480, false, 640, 102, 5},
        {640, 480, true, 644, 101, 5}, {4, 3, false, 4, 16320, 1},
        {5, 1, false, 8, 8160, 1},     {3, 2, true, 4, 16320, 1},
        {4, 2, true, 8, 8160, 1},      {32767, 5, false, 32768, 1, 5},
    };
    for (const storage_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xsize << "x" << c.ysize << " odd " << c.odd);
        set_odd_row_mode(c.odd);
        picture pic(c.xsize, c.ysize);
        // Switched off before the assertions, since a failing ASSERT leaves the test at once. The
        // picture keeps the layout it was built with.
        set_odd_row_mode(false);
        EXPECT_EQ(pic.stride, c.stride);
        ASSERT_EQ(pic.block_count, c.blocks);
        for (int y = 0; y < c.ysize; ++y) {
            const int block = y / c.rows_per_block;
            // The extra byte follows the picture's row number, not the row's place in its block.
            // With 101 rows per block, row 101 is the first of block 1 and still starts at 0 * 644
            // + 1 = 1.
            const int offset = (y % c.rows_per_block) * c.stride + ((c.odd && (y & 1)) ? 1 : 0);
            ASSERT_EQ(pic.row_pointer(y), pic.blocks[block] + offset) << "row " << y;
        }
        EXPECT_EQ(pic.get_xsize(), c.xsize);
        EXPECT_EQ(pic.get_ysize(), c.ysize);
    }
}

TEST(PictureStorage, FullScreenPictureHasFourBlocksOf102AndOneOf72) {
    picture pic(640, 480);
    ASSERT_EQ(pic.block_count, 5);
    EXPECT_EQ(pic.row_pointer(101), pic.blocks[0] + 101 * 640);
    EXPECT_EQ(pic.row_pointer(102), pic.blocks[1]);
    // Four blocks of 102 rows end at row 407, so row 408 opens the fifth. That leaves 480 - 408 =
    // 72 rows, the last of them at index 71.
    EXPECT_EQ(pic.row_pointer(408), pic.blocks[4]);
    EXPECT_EQ(pic.row_pointer(479), pic.blocks[4] + 71 * 640);
    // Every row is cleared, and writing the last pixel of the last block
    // stays inside it (the tracked allocator would notice a stray write only
    // later; the sanitizer build at once).
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(pic.get_pixel(x, y), 0);
        }
    }
    pic.put_pixel(639, 479, 9);
    EXPECT_EQ(pic.get_pixel(639, 479), 9);
}

TEST(PictureStorage, OddRowsKeepTheirPixelsApart) {
    odd_rows_on on;
    // Width 4 in odd-row mode: stride 8, odd rows start one byte in.
    auto pic = make_picture(4, 4, [](int x, int y) { return 10 * y + x + 1; });
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // The values run from 1 to 34 without repeats and are all written before the first
            // read, so a row overlapping another would show up as a wrong number.
            EXPECT_EQ(pic->get_pixel(x, y), 10 * y + x + 1);
        }
    }
}

TEST(PictureStorage, AllocationChecks) {
    picture pic(3, 3);
    // The constructor has already allocated, and a second allocation on the same picture is
    // refused rather than replacing the first.
    EXPECT_FATAL(pic.allocate(3, 3), "Bhiba pic8::lefoglalban!");
    EXPECT_FATAL(picture(0, 5), "sizep tul pici pic8::lefoglalban!");
    EXPECT_FATAL(picture(5, 0), "sizep tul pici pic8::lefoglalban!");
    EXPECT_FATAL(picture(-3, 2), "sizep tul pici pic8::lefoglalban!");
    EXPECT_FATAL(picture(2, -1), "sizep tul pici pic8::lefoglalban!");
    {
        // Odd-row mode would give a zero-wide picture a 4-byte stride.
        odd_rows_on on;
        EXPECT_FATAL(picture(0, 5), "sizep tul pici pic8::lefoglalban!");
    }
}

TEST(PicturePixels, OutsideReadsZeroAndWritesNothing) {
    // Width 4 has no padding: a write past the row's end would land in the next row.
    auto pic = make_picture(4, 2, [](int, int) { return 5; });
    EXPECT_EQ(get_pixel(pic.get(), -1, 0), 0);
    EXPECT_EQ(get_pixel(pic.get(), 4, 0), 0);
    EXPECT_EQ(get_pixel(pic.get(), 0, 2), 0);
    EXPECT_EQ(get_pixel(pic.get(), 0, -1), 0);
    pic->put_pixel(4, 0, 9);
    // One byte before row 1 is the last pixel of row 0, so an unchecked write here would also show
    // in the comparison below.
    pic->put_pixel(-1, 1, 9);
    pic->put_pixel(0, 2, 9);
    pic->put_pixel(0, -1, 9);
    EXPECT_EQ(pixels(*pic), std::vector<unsigned char>(8, 5));
}

TEST(PicturePixels, RefusedWithoutPixels) {
    // A picture without storage stops the program even for coordinates that would be ignored on a
    // real one, and reading shares its message with writing.
    picture empty;
    EXPECT_FATAL(empty.put_pixel(0, 0, 1), "pic8::ppixelben success = 0!");
    EXPECT_FATAL(get_pixel(&empty, 0, 0), "pic8::ppixelben success = 0!");
    EXPECT_FATAL(empty.row_pointer(0), "pic8::getptr success = 0!");
    picture pic(3, 3);
    // Unlike the pixel calls, which ignore a place outside, row_pointer has no harmless answer to
    // give and refuses the row.
    EXPECT_FATAL(pic.row_pointer(-1), "pic8::getptr y kint van!");
    EXPECT_FATAL(pic.row_pointer(3), "pic8::getptr y kint van!");
}

TEST(PicturePhysical, PixelsGoToTheScreenOrAreRefused) {
    std::unique_ptr<picture> screen(picture::new_physical(SCREEN_XSIZE, SCREEN_YSIZE));
    screen->put_pixel(3, 2, 77);
    // Screen memory is one run of rows without padding, so (3, 2) lies at 2 * SCREEN_XSIZE + 3.
    EXPECT_EQ(video_memory()[2 * SCREEN_XSIZE + 3], 77);
    screen->put_pixel(SCREEN_XSIZE, 0, 78);  // outside: nothing
    // This byte is pixel (0, 1), where a write past the end of row 0 would land.
    EXPECT_EQ(video_memory()[SCREEN_XSIZE], 0);
    // The bounds are tested before the kind of picture: outside the screen the answer is 0, while
    // inside it the next line is refused.
    EXPECT_EQ(get_pixel(screen.get(), -1, 0), 0);
    EXPECT_FATAL(get_pixel(screen.get(), 0, 0), "gpixel fizikaira!");
    EXPECT_FATAL(screen->row_pointer(0), "pic8::getptr meghivasa fizikai kepernyore!");
    EXPECT_FATAL(screen->fill_box(0, 0, 1, 1, 3), "pic8::fillbox meghivasa fizikai kepernyore!");
    EXPECT_FATAL(screen->save("snap.pcx"), "Fizikai kepernyore save hivasa!");
    // Filling the whole screen is allowed, although fill_box on it is not.
    screen->fill(6);
    EXPECT_EQ(video_memory()[0], 6);
    EXPECT_EQ(video_memory()[SCREEN_XSIZE * SCREEN_YSIZE - 1], 6);
}

TEST(PictureDrawing, FillBoxMatchesTheClippedRectangle) {
    // Two opposite corners, both inside the box, given in either order.
    struct box {
        int x1, y1, x2, y2;
    };
    // The cases cover swapped corners, boxes partly or wholly outside on different sides, a single
    // row, a single column and a box larger than the picture.
    const box boxes[] = {{1, 1, 3, 2},    {3, 2, 1, 1},  {-5, -5, 1, 0}, {4, 3, 20, 20},
                         {-3, 2, 100, 2}, {7, 0, 9, 5},  {0, 6, 3, 9},   {-2, -2, -1, -1},
                         {5, 0, 5, 4},    {-9, -9, 9, 9}};
    for (const box& b : boxes) {
        SCOPED_TRACE(testing::Message() << b.x1 << "," << b.y1 << " " << b.x2 << "," << b.y2);
        picture pic(6, 5);
        pic.fill_box(b.x1, b.y1, b.x2, b.y2, 4);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                // Nothing is clipped here, because the loops visit only pixels that exist. For
                // {-3, 2, 100, 2} the test holds for x 0 to 5 in row 2.
                const bool in = x >= std::min(b.x1, b.x2) && x <= std::max(b.x1, b.x2) &&
                                y >= std::min(b.y1, b.y2) && y <= std::max(b.y1, b.y2);
                ASSERT_EQ(pic.get_pixel(x, y), in ? 4 : 0) << x << "," << y;
            }
        }
    }
}

TEST(PictureDrawing, SegmentsRecolourThroughTheTable) {
    unsigned char table[256];
    for (int i = 0; i < 256; ++i) {
        // 255 - i never equals i, so a recoloured pixel always differs from its original.
        table[i] = static_cast<unsigned char>(255 - i);
    }
    auto pic = make_picture(5, 4, [](int x, int y) { return x + 10 * y; });
    pic->recolour_horizontal_run(1, 2, 4, table);  // up to the last column
    // The two runs must not share a pixel: this table undoes itself when applied twice, which
    // would make a pixel hit by both look untouched. The horizontal run starts at x = 1, so (0, 2)
    // belongs to the vertical one alone.
    pic->recolour_vertical_run(0, 1, 3, table);    // down to the last row
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            const int original = x + 10 * y;
            const bool hit = (y == 2 && x >= 1) || (x == 0 && y >= 1);
            EXPECT_EQ(pic->get_pixel(x, y), hit ? 255 - original : original) << x << "," << y;
        }
    }
    const char* message = "pic8::vizszegmens-ben x, y kilog!";
    EXPECT_FATAL(pic->recolour_horizontal_run(-1, 0, 1, table), message);
    EXPECT_FATAL(pic->recolour_horizontal_run(0, -1, 1, table), message);
    // Runs are refused rather than clipped when they leave the picture: 2 + 4 = 6 exceeds the
    // width of 5, while 1 + 4 = 5 above just fits.
    EXPECT_FATAL(pic->recolour_horizontal_run(2, 0, 4, table), message);
    EXPECT_FATAL(pic->recolour_horizontal_run(0, 4, 1, table), message);
    EXPECT_FATAL(pic->recolour_vertical_run(-1, 0, 1, table), message);
    EXPECT_FATAL(pic->recolour_vertical_run(0, -1, 1, table), message);
    EXPECT_FATAL(pic->recolour_vertical_run(5, 0, 1, table), message);
    EXPECT_FATAL(pic->recolour_vertical_run(0, 2, 3, table), message);
}

TEST(PictureDrawing, LinesAreClippedAndOnlyStraight) {
    picture pic(10, 4);
    // The ends are given right to left and both lie outside, so the whole of row 1 is drawn.
    pic.line(100, 1, -5, 1, 3);
    pic.line(2, -7, 2, 2, 5);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 10; ++x) {
            int expected = 0;
            if (y == 1) {
                expected = 3;
            }
            // The vertical line is drawn second, so the crossing at (2, 1) must hold 5 and not 3.
            // This test therefore comes after the one for row 1.
            if (x == 2 && y <= 2) {
                expected = 5;
            }
            EXPECT_EQ(pic.get_pixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_FATAL(pic.line(0, 0, 1, 1, 3),
                 "pic8::line egyenlore csak vizszintes es fuggoleges vonalakat tud!");
}

TEST(PictureDrawing, RunLengthStopsAtChangeOrEnd) {
    auto pic = make_picture(5, 1, [](int x, int) { return x < 3 ? 5 : 7; });
    EXPECT_EQ(pic->run_length(0, 0, 5), 3);
    // The 5s cover x 0 to 2, so starting at 1 leaves two of them.
    EXPECT_EQ(pic->run_length(1, 0, 5), 2);
    // Here the limit ends the count, before the run of three does.
    EXPECT_EQ(pic->run_length(0, 0, 2), 2);
    EXPECT_EQ(pic->run_length(3, 0, 5), 2);
    EXPECT_EQ(pic->run_length(4, 0, 5), 1);
    EXPECT_EQ(pic->run_length(3, 0, 50), 2);  // never past the row
}

TEST(PictureDrawing, FlipVerticalSwapsRowContents) {
    for (bool odd : {false, true}) {
        set_odd_row_mode(odd);
        auto pic = make_picture(3, 5, [](int x, int y) { return 10 * y + x; });
        set_odd_row_mode(false);
        // The addresses are noted before the flip because it must exchange the bytes and leave
        // each row where it was. Code holding a row pointer then stays valid.
        unsigned char* row_pointers[5];
        for (int y = 0; y < 5; ++y) {
            row_pointers[y] = pic->row_pointer(y);
        }
        pic->flip_vertical();
        for (int y = 0; y < 5; ++y) {
            EXPECT_EQ(pic->row_pointer(y), row_pointers[y]);
            for (int x = 0; x < 3; ++x) {
                // Row 0 ends up with 40 to 42, and row 2, the middle of five, is its own mirror
                // and keeps 20 to 22.
                EXPECT_EQ(pic->get_pixel(x, y), 10 * (4 - y) + x);
            }
        }
    }
}

TEST(PictureWindow, DrawsIntoTheOuterPicture) {
    picture outer(640, 480);
    // The height a window is built with limits how many rows it can show later, while its width is
    // replaced: 10 becomes 199 - 100 + 1 = 100, both corners being included.
    picture window(10, 480);
    window.make_window_onto(100, 50, 199, 149, &outer);
    EXPECT_EQ(window.get_xsize(), 100);
    EXPECT_EQ(window.get_ysize(), 100);
    window.put_pixel(0, 0, 7);
    window.put_pixel(99, 99, 8);
    window.put_pixel(100, 0, 9);  // outside the window: nothing
    EXPECT_EQ(outer.get_pixel(100, 50), 7);
    EXPECT_EQ(outer.get_pixel(199, 149), 8);
    EXPECT_EQ(outer.get_pixel(200, 50), 0);
    window.fill_box(0, 0, 1000, 0, 3);
    // The box is cut at the window's edges and not at the outer picture's, so only x 100 to 199 of
    // row 50 change.
    EXPECT_EQ(outer.get_pixel(99, 50), 0);
    EXPECT_EQ(outer.get_pixel(199, 50), 3);
    EXPECT_EQ(outer.get_pixel(200, 50), 0);
    // The window can be moved again.
    window.make_window_onto(0, 0, 639, 479, &outer);
    // With the window over the whole outer picture both use the same coordinates, and the 8
    // written through the earlier position is found again.
    EXPECT_EQ(window.get_pixel(199, 149), 8);
}

TEST(PictureWindow, RefusesWindowsOutsideTheScreenOrTooTall) {
    picture outer(640, 480);
    picture window(10, 480);
    EXPECT_FATAL(window.make_window_onto(-1, 0, 9, 9, &outer), "pic8::keszitbelsot!");
    EXPECT_FATAL(window.make_window_onto(0, 0, 640, 9, &outer), "pic8::keszitbelsot!");
    EXPECT_FATAL(window.make_window_onto(0, 0, 9, 480, &outer), "pic8::keszitbelsot!");
    // The right edge lies left of the left edge, so the rectangle is empty.
    EXPECT_FATAL(window.make_window_onto(5, 0, 4, 9, &outer), "pic8::keszitbelsot!");
    picture short_window(10, 20);
    // Rows 0 to 20 are 21 rows, one more than the 20 this picture was built with.
    EXPECT_FATAL(short_window.make_window_onto(0, 0, 9, 20, &outer), "pic8::keszitbelsot!");
    picture small_outer(50, 50);
    // Column 50 is on the screen but beyond the outer picture, whose last column is 49.
    EXPECT_FATAL(window.make_window_onto(0, 0, 50, 10, &small_outer), "pic8::keszitbelsot!");
}

TEST(PictureWindow, SharedRowsFollowTheOwner) {
    picture owner(640, 480);
    picture header;
    header.share_rows(&owner);
    header.put_pixel(5, 0, 4);
    EXPECT_EQ(owner.get_pixel(5, 0), 4);
    // After the drop the header is refused like a picture that never had pixels, while the owner's
    // rows live on.
    header.drop_shared_rows();
    EXPECT_FATAL(header.put_pixel(5, 0, 4), "pic8::ppixelben success = 0!");
    EXPECT_EQ(owner.get_pixel(5, 0), 4);
}

// The run list as (kind, count) text: "N20 K20 ...".
std::string runs(const picture& pic) {
    std::string out;
    // The list is a sequence of byte pairs, a letter and then a count. Testing i + 1 keeps a lone
    // last byte from being read as a pair.
    for (int i = 0; i + 1 < pic.run_list_length; i += 2) {
        if (!out.empty()) {
            out += ' ';
        }
        out += static_cast<char>(pic.run_list[i]);
        out += std::to_string(pic.run_list[i + 1]);
    }
    return out;
}

TEST(PictureSprite, RunListsOfTypicalRows) {
    auto half = make_picture(40, 40, [](int x, int) { return x < 20 ? 0 : 3; });
    half->make_sprite(0);
    std::string expected;
    for (int y = 0; y < 40; ++y) {
        // N counts transparent pixels and K drawn ones, row after row with nothing marking where a
        // row ends.
        expected += y ? " N20 K20" : "N20 K20";
    }
    EXPECT_EQ(runs(*half), expected);

    auto opaque = make_picture(600, 1, [](int, int) { return 1; });
    opaque->make_sprite(0);
    // A count has to fit in one byte, so longer runs are split: 600 = 255 + 255 + 90.
    EXPECT_EQ(runs(*opaque), "K255 K255 K90");

    auto clear = make_picture(300, 1, [](int, int) { return 0; });
    clear->make_sprite(0);
    EXPECT_EQ(runs(*clear), "N255 N45");

    auto alternating = make_picture(5, 2, [](int x, int y) { return (x + y) % 2 ? 9 : 2; });
    alternating->make_sprite(2);
    // Row 0 reads 2 9 2 9 2 and row 1 reads 9 2 9 2 9. The first ends transparent and the second
    // starts drawn, so the alternation carries on across the rows.
    EXPECT_EQ(runs(*alternating), "N1 K1 N1 K1 N1 K1 N1 K1 N1 K1");
}

TEST(PictureSprite, DefaultTransparentColourIsTheTopLeftPixel) {
    auto pic = make_picture(4, 1, [](int x, int) { return x == 2 ? 0 : 7; });
    // The row is 7 7 0 7, so without an argument the 7s become transparent and only the 0 is
    // drawn.
    pic->make_sprite();
    EXPECT_EQ(runs(*pic), "N2 K1 N1");
    // Building again replaces the list.
    pic->make_sprite(0);
    EXPECT_EQ(runs(*pic), "K2 N1 K1");
}

TEST(PictureSprite, ListMustStayBelow20000Bytes) {
    auto checker = [](int x, int) { return x % 2; };
    auto fits = make_picture(9999, 1, checker);
    fits->make_sprite(0);
    // Alternating pixels give one pair of two bytes for each pixel: 9999 * 2 = 19998, whereas
    // 10000 pixels would reach 20000 exactly and be refused.
    EXPECT_EQ(fits->run_list_length, 19998);
    auto too_long = make_picture(10000, 1, checker);
    EXPECT_FATAL(too_long->make_sprite(0), "Nem fer be egy szegmensbe spriteadat!");
    // The refusal must not leave a partial list attached to the picture.
    EXPECT_EQ(too_long->run_list, nullptr);
}

TEST(FrameList, CutsFlipsAndMakesSprites) {
    // Frame i of the strip has colour 10 + i on a background of 1, with a
    // mark in its top-left corner so that the flip shows.
    auto strip = make_picture(120, 40, [](int x, int y) {
        if (x % 40 < 20) {
            return 1;
        }
        return (y < 3 ? 50 : 10) + x / 40;
    });
    frame_list frames(strip.get(), "kill.pcx");
    ASSERT_EQ(frames.count(), 3);
    for (int i = 0; i < 3; ++i) {
        picture* frame = frames.get(i);
        ASSERT_EQ(frame->get_xsize(), 40);
        ASSERT_EQ(frame->get_ysize(), 40);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                // Frame i starts at column 40 * i of the strip and is stored upside down, so its
                // row 0 is the strip's row 39.
                ASSERT_EQ(frame->get_pixel(x, y), strip->get_pixel(40 * i + x, 39 - y));
            }
        }
        ASSERT_NE(frame->run_list, nullptr);
        // Seven characters hold the first row's two runs: the background of 1 came out transparent
        // and the coloured half drawn.
        EXPECT_EQ(runs(*frame).substr(0, 7), "N20 K20");
    }
    EXPECT_FATAL(frames.get(3), "678673");
    EXPECT_FATAL(frames.get(-1), "678673");
}

TEST(FrameList, StripWidthChecks) {
    auto strip = make_picture(100, 40, [](int, int) { return 0; });
    // The exception is caught by hand because the file name in detail(0) is checked as well as the
    // message.
    try {
        frame_list frames(strip.get(), "food.pcx");
        ADD_FAILURE() << "a 100-wide strip was accepted";
    } catch (const torv_test::fatal_exit& e) {
        EXPECT_STREQ(e.message(), "Picture xsize must be a multiply of 40!");
        EXPECT_STREQ(e.detail(0), "food.pcx");
    }
    // Pictures are at most 32767 wide, so only a picture claiming more can
    // carry too many frames; the check comes before any pixel is read.
    picture long_strip(40, 1);
    // 40040 is 1001 * 40, so it passes the check for a multiple of 40 and fails only on the number
    // of frames.
    long_strip.xsize = 40040;
    EXPECT_FATAL(frame_list(&long_strip, "x.pcx"),
                 "Too many frames in picture! Max frame is 1000!");
    // The true width goes back before the destructor runs, so that the picture matches its storage
    // again.
    long_strip.xsize = 40;
}

TEST(FrameList, AtTimeCountsFramesOf14Thousandths) {
    auto strip = make_picture(160, 40, [](int x, int) { return x / 40; });
    frame_list frames(strip.get(), "exit.pcx");
    EXPECT_EQ(frames.frame_at_time(0.0), frames.get(0));
    // 0.030 / 0.014 is 2.14, which gives frame 2. At 0.060 the quotient is 4.28, and frame 4 of a
    // strip of four wraps round to 0.
    EXPECT_EQ(frames.frame_at_time(0.030), frames.get(2));
    EXPECT_EQ(frames.frame_at_time(0.060), frames.get(0));
    EXPECT_EQ(frames.frame_at_time(0.0139), frames.get(0));
    EXPECT_EQ(frames.frame_at_time(0.0141), frames.get(1));
    // Far times stay in range; times before zero count back from the end.
    picture* far = frames.frame_at_time(1e12);
    // About 7.1e13 frames have passed by then, more than a 32-bit int can hold, so the test asks
    // only for one of the four frames and not for a particular one.
    EXPECT_TRUE(far == frames.get(0) || far == frames.get(1) || far == frames.get(2) ||
                far == frames.get(3));
    // -2.14 is cut toward zero to -2, and 4 - 2 gives frame 2. Rounding down to -3 would give
    // frame 1.
    EXPECT_EQ(frames.frame_at_time(-0.030), frames.get(2));
}

}  // namespace
