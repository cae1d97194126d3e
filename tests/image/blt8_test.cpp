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

struct blt_args {
    int x, y, x1, y1, x2, y2;
};

// What a copy must do, pixel by pixel: source pixel (sx, sy) of the
// rectangle lands on dest (x + sx - x1, y + sy - y1) when both exist; a
// sprite's transparent pixels are left out.
std::vector<unsigned char> expected_copy(pic8& dest, pic8& source, blt_args a, int transparent) {
    std::vector<unsigned char> out = pixels(dest);
    int x1 = a.x1, y1 = a.y1, x2 = a.x2, y2 = a.y2;
    if (x1 == BLT_DEFAULT) {
        x1 = 0;
        y1 = 0;
        x2 = source.getxsize() - 1;
        y2 = source.getysize() - 1;
    }
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    for (int sy = y1; sy <= y2; ++sy) {
        for (int sx = x1; sx <= x2; ++sx) {
            const int dx = a.x + sx - x1;
            const int dy = a.y + sy - y1;
            if (sx < 0 || sy < 0 || sx >= source.getxsize() || sy >= source.getysize() || dx < 0 ||
                dy < 0 || dx >= dest.getxsize() || dy >= dest.getysize()) {
                continue;
            }
            const unsigned char p = source.gpixel(sx, sy);
            if (p != transparent) {
                out[dy * dest.getxsize() + dx] = p;
            }
        }
    }
    return out;
}

TEST(Blt8, NegativeTargetCutsTheSourceLeftEdge) {
    auto source = make_picture(10, 3, [](int x, int y) { return 1 + x + 10 * y; });
    pic8 dest(20, 5);
    blt8(&dest, source.get(), -5, 0);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 20; ++x) {
            const int expected = (x < 5 && y < 3) ? 1 + (x + 5) + 10 * y : 0;
            EXPECT_EQ(dest.gpixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Blt8, OnlyX1DecidesTheWholeSource) {
    auto source = make_picture(6, 4, [](int x, int y) { return 1 + x + 6 * y; });
    pic8 dest(8, 8);
    const blt_args a{1, 2, BLT_DEFAULT, 3, 4, 5};
    const auto expected = expected_copy(dest, *source, {1, 2, BLT_DEFAULT, 0, 0, 0}, -1);
    blt8(&dest, source.get(), a.x, a.y, a.x1, a.y1, a.x2, a.y2);
    EXPECT_EQ(pixels(dest), expected);
}

TEST(Blt8, DefaultY2NeedsAllDefaults) {
    auto source = make_picture(6, 4, [](int, int) { return 1; });
    pic8 dest(8, 8);
    const char* message = "blt8 hivasa y2 == -10000 (default), de elotte nem mind!";
    EXPECT_FATAL(blt8(&dest, source.get(), 0, 0, 0, 0, 10, BLT_DEFAULT), message);
    EXPECT_FATAL(blt8(&dest, source.get(), 0, 0, 5, BLT_DEFAULT, BLT_DEFAULT, BLT_DEFAULT),
                 message);
    EXPECT_FATAL(blt8(&dest, source.get(), 0, 0, BLT_DEFAULT, 2, BLT_DEFAULT, BLT_DEFAULT),
                 message);
}

TEST(Blt8, Refusals) {
    pic8 a(4, 4);
    auto sprite = make_picture(4, 4, [](int x, int) { return x; });
    sprite->makesprite(0);
    std::unique_ptr<pic8> screen1(pic8::new_physical(640, 480));
    std::unique_ptr<pic8> screen2(pic8::new_physical(640, 480));
    EXPECT_FATAL(blt8(nullptr, &a, 0, 0), "blt8 hivasa, dest vagy source NULL!");
    EXPECT_FATAL(blt8(&a, nullptr, 0, 0), "blt8 hivasa, dest vagy source NULL!");
    EXPECT_FATAL(blt8(screen1.get(), screen2.get(), 0, 0),
                 "blt8 hivasa, dest es source is fizikai kepernyo!");
    EXPECT_FATAL(blt8(sprite.get(), &a, 0, 0), "blt8 hivasa, de dest sprite!");
}

// Random rectangles, targets and sizes, with corners in either order and
// reaching past every edge, against the pixel-by-pixel rule.
TEST(Blt8, ClippingMatchesThePixelRule) {
    std::mt19937 random(12345);
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 3000; ++round) {
        const bool as_sprite = round % 2 == 1;
        auto source = make_picture(in(1, 12), in(1, 12), [&](int, int) { return in(0, 3); });
        if (as_sprite) {
            source->makesprite(0);
        }
        auto dest = make_picture(in(1, 12), in(1, 12), [](int x, int y) { return 100 + x + y; });
        blt_args a{in(-15, 20), in(-15, 20), in(-15, 20), in(-15, 20), in(-15, 20), in(-15, 20)};
        if (in(0, 3) == 0) {
            a.x1 = a.y1 = a.x2 = a.y2 = BLT_DEFAULT;
        }
        SCOPED_TRACE(testing::Message()
                     << "round " << round << " source " << source->getxsize() << "x"
                     << source->getysize() << " dest " << dest->getxsize() << "x"
                     << dest->getysize() << " at " << a.x << "," << a.y << " rect " << a.x1 << ","
                     << a.y1 << " " << a.x2 << "," << a.y2 << (as_sprite ? " sprite" : ""));
        const auto expected = expected_copy(*dest, *source, a, as_sprite ? 0 : -1);
        blt8(dest.get(), source.get(), a.x, a.y, a.x1, a.y1, a.x2, a.y2);
        ASSERT_EQ(pixels(*dest), expected);
    }
}

TEST(Blt8, CopyWithinOnePicture) {
    auto pic = make_picture(8, 1, [](int x, int) { return x; });
    blt8(pic.get(), pic.get(), 2, 0, 0, 0, 5, 0);
    EXPECT_EQ(pixels(*pic), (std::vector<unsigned char>{0, 1, 0, 1, 2, 3, 4, 5}));
}

TEST(Blt8, ToAndFromTheScreen) {
    std::unique_ptr<pic8> screen(pic8::new_physical(SCREEN_XSIZE, SCREEN_YSIZE));
    auto pic = make_picture(30, 20, [](int x, int y) { return 1 + x + y; });
    blt8(screen.get(), pic.get(), 610, 465);  // clipped at the right and bottom
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(video_memory()[(465 + y) * SCREEN_XSIZE + 610 + x], 1 + x + y);
        }
    }
    pic8 back(40, 40);
    blt8(&back, screen.get(), 5, 6, 610, 465, 639, 479);
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 30; ++x) {
            ASSERT_EQ(back.gpixel(5 + x, 6 + y), 1 + x + y);
        }
    }
    EXPECT_EQ(back.gpixel(4, 6), 0);
    EXPECT_EQ(back.gpixel(5, 21), 0);
}

TEST(Blt8, SpritesDoNotGoToTheScreen) {
    std::unique_ptr<pic8> screen(pic8::new_physical(SCREEN_XSIZE, SCREEN_YSIZE));
    auto sprite = make_picture(10, 2, [](int x, int) { return x >= 3 && x < 7 ? 5 : 0; });
    sprite->makesprite(0);  // rows: N3 K4 N3
    EXPECT_FATAL(blt8(screen.get(), sprite.get(), 0, 0), "68464");
    EXPECT_FATAL(blt8(screen.get(), sprite.get(), 0, 0, 4, 0, 9, 1), "t4ruh5t");
    // No opaque run inside the rectangle: nothing to refuse.
    blt8(screen.get(), sprite.get(), 0, 0, 7, 0, 9, 1);
}

TEST(Blt8, BrokenRunListsAreCaughtOrCutShort) {
    auto source = make_picture(4, 2, [](int, int) { return 6; });
    pic8 dest(4, 2);
    unsigned char bad[] = {'K', 2, 'X', 2};
    source->sprite = new unsigned char[4];
    std::memcpy(source->sprite, bad, 4);
    source->sprite_length = 4;
    EXPECT_FATAL(blt8(&dest, source.get(), 0, 0), "Sprite blt-ban default parancsertelmezoben!");

    // A list that covers only the first row (e.g. from a damaged file):
    // the rest is not drawn, and nothing is read past the list.
    unsigned char short_list[] = {'K', 4};
    std::memcpy(source->sprite, short_list, 2);
    source->sprite_length = 2;
    blt8(&dest, source.get(), 0, 0);
    EXPECT_EQ(pixels(dest), (std::vector<unsigned char>{6, 6, 6, 6, 0, 0, 0, 0}));
}

TEST(Mintavetel8, TwoByTwoIntoFourByFourRepeatsEachPixel) {
    auto source = make_picture(2, 2, [](int x, int y) { return 1 + x + 2 * y; });
    pic8 dest(6, 6);
    mintavetel8(&dest, source.get(), 4, 4, 1, 1);  // corners in either order
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool in = x >= 1 && x <= 4 && y >= 1 && y <= 4;
            const int expected = in ? 1 + (x - 1) / 2 + 2 * ((y - 1) / 2) : 0;
            EXPECT_EQ(dest.gpixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST(Mintavetel8, SamplesAtPixelCentres) {
    auto source = make_picture(3, 1, [](int x, int) { return 1 + x; });
    pic8 dest(2, 1);
    mintavetel8(&dest, source.get());  // columns 0.75 and 2.25 of the source
    EXPECT_EQ(pixels(dest), (std::vector<unsigned char>{1, 3}));
    auto wide = make_picture(10, 1, [](int x, int) { return x; });
    pic8 narrow(3, 1);
    mintavetel8(&narrow, wide.get());  // 1.67, 5, 8.33
    EXPECT_EQ(pixels(narrow), (std::vector<unsigned char>{1, 5, 8}));
}

TEST(Mintavetel8, Refusals) {
    pic8 a(4, 4);
    EXPECT_FATAL(mintavetel8(nullptr, &a, 0, 0, 1, 1), "mintavetel8-ban !pdest || !psour!");
    EXPECT_FATAL(mintavetel8(&a, nullptr), "mintavetel8-ban !pdest || !psour!");
    const char* outside = "pic8::mintavetel8-ban x1 < 0 || y1 < 0 || x2 >= xsize || y2 >= ysize!";
    EXPECT_FATAL(mintavetel8(&a, &a, -1, 0, 1, 1), outside);
    EXPECT_FATAL(mintavetel8(&a, &a, 0, -1, 1, 1), outside);
    EXPECT_FATAL(mintavetel8(&a, &a, 0, 0, 4, 1), outside);
    EXPECT_FATAL(mintavetel8(&a, &a, 0, 0, 1, 4), outside);
}

}  // namespace
