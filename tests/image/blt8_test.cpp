/*
 * Checks two picture operations, blit for copying a rectangle and resample for scaling, along with
 * the messages of their refusals. The tests give a source known pixel values, run the operation
 * and read the destination back. For blit, expected_copy states the copy rule a second time, one
 * pixel at a time; it starts from the destination as it stands, so a test has to call it before
 * blit changes that picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "image/picture.h"
#include "image_helpers.h"
#include "platform/screen.h"
#include "support/fatal_test.h"

using image_test::make_picture;
using image_test::pixels;

namespace {

// The target position (x, y), then two opposite corners of the source rectangle. Both corners
// belong to the rectangle, so x1 = 2, x2 = 4 means three columns.
struct blt_args {
    int x, y, x1, y1, x2, y2;
};

// What a copy must do, pixel by pixel: source pixel (sx, sy) of the
// rectangle lands on dest (x + sx - x1, y + sy - y1) when both exist; a
// sprite's transparent pixels are left out.
std::vector<unsigned char> expected_copy(picture& dest, picture& source, blt_args a,
                                         int transparent) {
    // Starting from the current destination means that pixels outside the copied area are compared
    // too and must keep their values.
    std::vector<unsigned char> out = pixels(dest);
    int x1 = a.x1, y1 = a.y1, x2 = a.x2, y2 = a.y2;
    // Only x1 is looked at here, so the other three corner values are overwritten whatever they
    // hold.
    if (x1 == BLIT_WHOLE) {
        x1 = 0;
        y1 = 0;
        x2 = source.get_xsize() - 1;
        y2 = source.get_ysize() - 1;
    }
    // After the swaps x1 and y1 are the smaller corner, and it is that corner which lands on (a.x,
    // a.y), whichever order the caller used.
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    for (int sy = y1; sy <= y2; ++sy) {
        for (int sx = x1; sx <= x2; ++sx) {
            // With a.x = -5 and x1 = 0, source column 5 lands on column 0, while columns 0 to 4
            // get a negative dx and are skipped below.
            const int dx = a.x + sx - x1;
            const int dy = a.y + sy - y1;
            if (sx < 0 || sy < 0 || sx >= source.get_xsize() || sy >= source.get_ysize() ||
                dx < 0 || dy < 0 || dx >= dest.get_xsize() || dy >= dest.get_ysize()) {
                continue;
            }
            const unsigned char p = source.get_pixel(sx, sy);
            // p is compared as an int from 0 to 255, so a transparent value of -1 matches no pixel
            // and everything is copied.
            if (p != transparent) {
                out[dy * dest.get_xsize() + dx] = p;
            }
        }
    }
    return out;
}

// Source columns 5 to 9 land on 0 to 4, so pixel (0, 0) must be 1 + 5 = 6. The source values start
// at 1 so that a copied pixel differs from the 0 of an untouched one.
TEST(Blt8, NegativeTargetCutsTheSourceLeftEdge) {
    auto source = make_picture(10, 3, [](int x, int y) { return 1 + x + 10 * y; });
    picture dest(20, 5);
    blit(&dest, source.get(), -5, 0);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 20; ++x) {
            const int expected = (x < 5 && y < 3) ? 1 + (x + 5) + 10 * y : 0;
            EXPECT_EQ(dest.get_pixel(x, y), expected) << x << "," << y;
        }
    }
}

// The corners 3, 4, 5 passed to blit must have no effect: the expected picture is built with zeros
// in their place. The 6x4 source at (1, 2) fits completely into the 8x8 destination, so nothing is
// clipped.
TEST(Blt8, OnlyX1DecidesTheWholeSource) {
    auto source = make_picture(6, 4, [](int x, int y) { return 1 + x + 6 * y; });
    picture dest(8, 8);
    const blt_args a{1, 2, BLIT_WHOLE, 3, 4, 5};
    const auto expected = expected_copy(dest, *source, {1, 2, BLIT_WHOLE, 0, 0, 0}, -1);
    blit(&dest, source.get(), a.x, a.y, a.x1, a.y1, a.x2, a.y2);
    EXPECT_EQ(pixels(dest), expected);
}

// Each call leaves y2 at its default while at least one other corner is given: x2 = 10, then x1 =
// 5, then y1 = 2. The reverse, x1 at its default with the rest given, is accepted, as the test
// above shows.
TEST(Blt8, DefaultY2NeedsAllDefaults) {
    auto source = make_picture(6, 4, [](int, int) { return 1; });
    picture dest(8, 8);
    const char* message = "blt8 hivasa y2 == -10000 (default), de elotte nem mind!";
    EXPECT_FATAL(blit(&dest, source.get(), 0, 0, 0, 0, 10, BLIT_WHOLE), message);
    EXPECT_FATAL(blit(&dest, source.get(), 0, 0, 5, BLIT_WHOLE, BLIT_WHOLE, BLIT_WHOLE), message);
    EXPECT_FATAL(blit(&dest, source.get(), 0, 0, BLIT_WHOLE, 2, BLIT_WHOLE, BLIT_WHOLE), message);
}

TEST(Blt8, Refusals) {
    picture a(4, 4);
    auto sprite = make_picture(4, 4, [](int x, int) { return x; });
    sprite->make_sprite(0);
    std::unique_ptr<picture> screen1(picture::new_physical(640, 480));
    std::unique_ptr<picture> screen2(picture::new_physical(640, 480));
    EXPECT_FATAL(blit(nullptr, &a, 0, 0), "blt8 hivasa, dest vagy source NULL!");
    EXPECT_FATAL(blit(&a, nullptr, 0, 0), "blt8 hivasa, dest vagy source NULL!");
    EXPECT_FATAL(blit(screen1.get(), screen2.get(), 0, 0),
                 "blt8 hivasa, dest es source is fizikai kepernyo!");
    EXPECT_FATAL(blit(sprite.get(), &a, 0, 0), "blt8 hivasa, de dest sprite!");
}

// Random rectangles, targets and sizes, with corners in either order and
// reaching past every edge, against the pixel-by-pixel rule.
TEST(Blt8, ClippingMatchesThePixelRule) {
    // The fixed seed repeats the same rounds on every run, so a failing round can be run again.
    std::mt19937 random(12345);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 3000; ++round) {
        const bool as_sprite = round % 2 == 1;
        auto source = make_picture(in(1, 12), in(1, 12), [&](int, int) { return in(0, 3); });
        if (as_sprite) {
            source->make_sprite(0);
        }
        // Destination values run from 100 to 122 and source values from 0 to 3, so a pixel copied
        // by mistake or left out by mistake always shows.
        auto dest = make_picture(in(1, 12), in(1, 12), [](int x, int y) { return 100 + x + y; });
        blt_args a{in(-15, 20), in(-15, 20), in(-15, 20), in(-15, 20), in(-15, 20), in(-15, 20)};
        if (in(0, 3) == 0) {
            a.x1 = a.y1 = a.x2 = a.y2 = BLIT_WHOLE;
        }
        SCOPED_TRACE(testing::Message()
                     << "round " << round << " source " << source->get_xsize() << "x"
                     << source->get_ysize() << " dest " << dest->get_xsize() << "x"
                     << dest->get_ysize() << " at " << a.x << "," << a.y << " rect " << a.x1 << ","
                     << a.y1 << " " << a.x2 << "," << a.y2 << (as_sprite ? " sprite" : ""));
        // Has to come before blit, because it reads the destination's old pixels. Odd rounds use
        // sprites with transparent value 0, even rounds copy every value.
        const auto expected = expected_copy(*dest, *source, a, as_sprite ? 0 : -1);
        blit(dest.get(), source.get(), a.x, a.y, a.x1, a.y1, a.x2, a.y2);
        ASSERT_EQ(pixels(*dest), expected);
    }
}

// Source columns 0 to 5 overlap target columns 2 to 7. A plain left-to-right byte copy would read
// pixels it had just written and give 0 1 0 1 0 1 0 1.
TEST(Blt8, CopyWithinOnePicture) {
    auto pic = make_picture(8, 1, [](int x, int) { return x; });
    blit(pic.get(), pic.get(), 2, 0, 0, 0, 5, 0);
    EXPECT_EQ(pixels(*pic), (std::vector<unsigned char>{0, 1, 0, 1, 2, 3, 4, 5}));
}

TEST(Blt8, ToAndFromTheScreen) {
    std::unique_ptr<picture> screen(picture::new_physical(SCREEN_XSIZE, SCREEN_YSIZE));
    auto pic = make_picture(30, 20, [](int x, int y) { return 1 + x + y; });
    blit(screen.get(), pic.get(), 610, 465);  // clipped at the right and bottom
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(video_memory()[(465 + y) * SCREEN_XSIZE + 610 + x], 1 + x + y);
        }
    }
    picture back(40, 40);
    // The rectangle includes both corners, so it is 30 columns by 15 rows and fills columns 5 to
    // 34 and rows 6 to 20 of back.
    blit(&back, screen.get(), 5, 6, 610, 465, 639, 479);
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(back.get_pixel(5 + x, 6 + y), 1 + x + y);
        }
    }
    // These two pixels lie just left of and just below the copied area, so a copy one pixel too
    // wide or too tall is noticed.
    EXPECT_EQ(back.get_pixel(4, 6), 0);
    EXPECT_EQ(back.get_pixel(5, 21), 0);
}

TEST(Blt8, SpritesDoNotGoToTheScreen) {
    std::unique_ptr<picture> screen(picture::new_physical(SCREEN_XSIZE, SCREEN_YSIZE));
    auto sprite = make_picture(10, 2, [](int x, int) { return x >= 3 && x < 7 ? 5 : 0; });
    sprite->make_sprite(0);  // rows: N3 K4 N3
    // The whole sprite contains the opaque run, columns 3 to 6, from its start. The next call
    // begins at column 4, inside that run, and ends in a different message.
    EXPECT_FATAL(blit(screen.get(), sprite.get(), 0, 0), "68464");
    EXPECT_FATAL(blit(screen.get(), sprite.get(), 0, 0, 4, 0, 9, 1), "t4ruh5t");
    // No opaque run inside the rectangle: nothing to refuse.
    blit(screen.get(), sprite.get(), 0, 0, 7, 0, 9, 1);
}

TEST(Blt8, BrokenRunListsAreCaughtOrCutShort) {
    auto source = make_picture(4, 2, [](int, int) { return 6; });
    picture dest(4, 2);
    // The first run covers two of the four columns; the code after it is neither K nor N and must
    // be refused.
    unsigned char bad[] = {'K', 2, 'X', 2};
    source->run_list = new unsigned char[4];
    std::memcpy(source->run_list, bad, 4);
    source->run_list_length = 4;
    EXPECT_FATAL(blit(&dest, source.get(), 0, 0), "Sprite blt-ban default parancsertelmezoben!");

    // A list that covers only the first row (e.g. from a damaged file):
    // the rest is not drawn, and nothing is read past the list.
    unsigned char short_list[] = {'K', 4};
    std::memcpy(source->run_list, short_list, 2);
    // The buffer still holds the bad code X right after these two bytes, so reading beyond the
    // length would meet it instead of stopping quietly.
    source->run_list_length = 2;
    blit(&dest, source.get(), 0, 0);
    EXPECT_EQ(pixels(dest), (std::vector<unsigned char>{6, 6, 6, 6, 0, 0, 0, 0}));
}

TEST(Sampling, TwoByTwoIntoFourByFourRepeatsEachPixel) {
    auto source = make_picture(2, 2, [](int x, int y) { return 1 + x + 2 * y; });
    picture dest(6, 6);
    resample(&dest, source.get(), 4, 4, 1, 1);  // corners in either order
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool in = x >= 1 && x <= 4 && y >= 1 && y <= 4;
            // Integer division pairs the columns: 1 and 2 take source column 0, 3 and 4 take
            // column 1. Pixel (3, 1) is therefore 1 + 1 + 0 = 2.
            const int expected = in ? 1 + (x - 1) / 2 + 2 * ((y - 1) / 2) : 0;
            EXPECT_EQ(dest.get_pixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Sampling, SamplesAtPixelCentres) {
    auto source = make_picture(3, 1, [](int x, int) { return 1 + x; });
    picture dest(2, 1);
    // Target column i reads source column (i + 0.5) * 3 / 2, rounded down: 0 and 2, hence the
    // values 1 and 3. Sampling at left edges would give columns 0 and 1 instead.
    resample(&dest, source.get());  // columns 0.75 and 2.25 of the source
    EXPECT_EQ(pixels(dest), (std::vector<unsigned char>{1, 3}));
    auto wide = make_picture(10, 1, [](int x, int) { return x; });
    picture narrow(3, 1);
    resample(&narrow, wide.get());  // 1.67, 5, 8.33
    EXPECT_EQ(pixels(narrow), (std::vector<unsigned char>{1, 5, 8}));
}

TEST(Sampling, Refusals) {
    picture a(4, 4);
    EXPECT_FATAL(resample(nullptr, &a, 0, 0, 1, 1), "mintavetel8-ban !pdest || !psour!");
    EXPECT_FATAL(resample(&a, nullptr), "mintavetel8-ban !pdest || !psour!");
    const char* outside = "pic8::mintavetel8-ban x1 < 0 || y1 < 0 || x2 >= xsize || y2 >= ysize!";
    // The picture is 4x4, so 3 is the last valid corner value. Each of the four calls breaks
    // exactly one of the limits.
    EXPECT_FATAL(resample(&a, &a, -1, 0, 1, 1), outside);
    EXPECT_FATAL(resample(&a, &a, 0, -1, 1, 1), outside);
    EXPECT_FATAL(resample(&a, &a, 0, 0, 4, 1), outside);
    EXPECT_FATAL(resample(&a, &a, 0, 0, 1, 4), outside);
}

}  // namespace
