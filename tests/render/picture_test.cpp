// Pictures, masked textures, grass and killer marks in the level images.

#include <gtest/gtest.h>

#include "image/picture.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "render/level_image.h"
#include "render/level_images.h"
#include "render_fixture.h"
#include "sim/bike.h"
#include "sim/object_rules.h"
#include "sim/track.h"
#include "support/fatal_test.h"

using namespace render_test;

namespace {

// In level units with y growing downwards: the floor is at 2.3 and the right wall at 24.2, which
// the clipping test straddles.
const std::vector<vec2> BOX = {{-24.2, -8.3}, {24.2, -8.3}, {24.2, 2.3}, {-24.2, 2.3}};
// Each picture has one colour, so a pixel tells which picture it came from. The values must stay
// outside those is_sky() and is_ground() accept, or a picture showing in the wrong place would
// pass as background.
constexpr int PA = 250;
constexpr int PB = 251;
constexpr int PC = 252;

// The top-left pixel of a solid picture is transparent, so the tests skip that pixel or its whole
// column.
std::vector<picture_file> two_pictures() {
    return {solid_picture("pa", 40, 20, PA), solid_picture("pb", 40, 20, PB),
            solid_picture("pc", 30, 6, PC)};
}

// A picture to add to the scene; a smaller distance is nearer to the viewer.
struct placed {
    const char* name;
    int distance;
    int clipping;
};

// Pictures laid on the same spot, in the order they are added, and the colour expected on each
// side of a wall.
struct clipping_case {
    const char* name;
    std::vector<placed> pictures;
    int over_sky;     // what a picture pixel over sky shows; -1 the sky
    int over_ground;  // likewise over ground
};

}  // namespace

TEST(pictures, clipping_and_distance_decide_what_shows) {
    const int G = CLIPPING_GROUND, S = CLIPPING_SKY, U = CLIPPING_UNCLIPPED;
    // Clipping first removes a picture from the side it may not cover, then the smallest distance
    // wins among those left, and the first added wins a tie. With pa unclipped at 300 and pb
    // clipped to sky at 100, pb shows over sky, while over ground only pa remains.
    const std::vector<clipping_case> cases = {
        {"ground clipping", {{"pa", 300, G}}, -1, PA},
        {"sky clipping", {{"pa", 300, S}}, PA, -1},
        {"unclipped", {{"pa", 300, U}}, PA, PA},
        {"sky clipping never covers a ground picture", {{"pa", 300, G}, {"pb", 100, S}}, PB, PA},
        {"unclipped over a ground picture at equal distance",
         {{"pa", 300, G}, {"pb", 300, U}},
         PB,
         PA},
        {"unclipped over a farther ground picture", {{"pa", 300, G}, {"pb", 299, U}}, PB, PB},
        {"of two equal distances the first stays", {{"pa", 300, U}, {"pb", 300, U}}, PA, PA},
        {"the first stays, other order", {{"pb", 300, U}, {"pa", 300, U}}, PB, PB},
        {"the nearer sky picture", {{"pa", 300, S}, {"pb", 200, S}}, PB, -1},
        {"a nearer sky picture stays under a farther unclipped one",
         {{"pa", 300, U}, {"pb", 100, S}},
         PB,
         PA},
        {"behind the bikes too", {{"pa", 700, G}, {"pb", 600, U}}, PB, PB},
    };
    for (const clipping_case& c : cases) {
        SCOPED_TRACE(c.name);
        scene s({BOX}, two_pictures());
        // Straddling the right wall (x = 24.2): about half over sky.
        const vec2 pos(23.8, -3);
        // The order of adding must be kept, since it settles equal distances.
        for (const placed& p : c.pictures) {
            s.add_picture(p.name, pos, p.distance, p.clipping);
        }
        s.build();
        const pixel_pos corner = picture_corner(s.back(), pos);
        // Image rows count upwards, so the picture fills rows corner.y - 19 to corner.y. The
        // window leaves a margin around it, and drawing both images finds the picture whichever
        // side of the bikes it is on.
        const window w = draw_both(s.images(), corner.x - 5, corner.y - 30, 60, 40);
        int over_sky = 0, over_ground = 0;
        for (int j = 0; j < 20; ++j) {
            for (int u = 0; u < 40; ++u) {
                if (u == 0 && j == 0) {
                    continue;  // the transparent pixel
                }
                const int X = corner.x + u, Y = corner.y - j;
                const int got = w.at(X - (corner.x - 5), Y - (corner.y - 30));
                // The side is decided by the pixel's centre, as the wall falls inside a pixel
                // column.
                const bool sky = pixel_centre(s.back(), X, Y).x < 24.2;
                const int want = sky ? c.over_sky : c.over_ground;
                if (want < 0) {
                    ASSERT_TRUE(sky ? is_sky(got) : is_ground(got)) << u << " " << j << " " << got;
                } else {
                    ASSERT_EQ(got, want) << u << " " << j;
                }
                ++(sky ? over_sky : over_ground);
            }
        }
        // The wall lies 0.4 units, about 19 pixels, into the picture, so each side gets around 400
        // pixels. The limits make sure that neither half of the check was skipped.
        EXPECT_GT(over_sky, 100);
        EXPECT_GT(over_ground, 100);
    }
}

TEST(pictures, distance_499_covers_the_bikes_and_500_does_not) {
    for (const int distance : {499, 500}) {
        SCOPED_TRACE(distance);
        scene s({BOX}, two_pictures());
        const vec2 pos(0, -3);
        s.add_picture("pa", pos, distance, CLIPPING_UNCLIPPED);
        s.build();
        const pixel_pos corner = picture_corner(s.back(), pos);
        const int X0 = corner.x - 5, Y0 = corner.y - 25;
        // The last argument, 7, fills the window beforehand, so a 7 left in it marks a pixel the
        // image does not draw.
        const window back = draw(s.back(), X0, Y0, 50, 30, 7);
        const window front = draw(s.front(), X0, Y0, 50, 30, 7);
        for (int j = 0; j < 20; ++j) {
            for (int u = 1; u < 40; ++u) {
                const int c = corner.x + u - X0, r = corner.y - j - Y0;
                // Each picture pixel belongs to one image alone: a front picture leaves a hole in
                // the back image, and a back picture leaves the front empty.
                EXPECT_EQ(back.at(c, r), distance < 500 ? 7 : PA);
                EXPECT_EQ(front.at(c, r), distance < 500 ? PA : 7);
            }
        }
        // Beside the picture the back shows sky and the front nothing.
        EXPECT_TRUE(is_sky(back.at(0, 0)));
        EXPECT_EQ(front.at(0, 0), 7);
        EXPECT_TRUE(is_sky(back.at(5, 25)));  // its transparent corner
    }
}

TEST(pictures, low_detail_leaves_pictures_and_grass_out) {
    scene s({BOX}, two_pictures());
    const vec2 pos(0, -3);
    s.add_picture("pa", pos, 300, CLIPPING_UNCLIPPED);
    s.add_picture("pb", vec2(2, -3), 600, CLIPPING_UNCLIPPED);
    s.build(0);
    // An image row without content is a single run of PX_EMPTY, so the count is checked before the
    // run itself.
    for (int row = 0; row < s.front().row_count(); ++row) {
        int count = 0;
        const image_run* runs = s.front().row_runs(row, &count);
        ASSERT_EQ(count, 1);
        ASSERT_EQ(runs[0].content, PX_EMPTY);
    }
    const pixel_pos corner = picture_corner(s.back(), pos);
    // The window reaches over both places: pb would start 2 * 48 = 96 pixels to the right and end
    // at 136, inside the 140.
    const window w = draw(s.back(), corner.x, corner.y - 19, 140, 20);
    for (int v : w.pixels) {
        ASSERT_TRUE(is_sky(v));
    }
}

TEST(pictures, pictures_far_outside_the_level_are_skipped_and_later_ones_drawn) {
    scene s({BOX}, two_pictures());
    // This picture lies 10000 pixels left of the room's left wall. Skipping it must not end the
    // pass over the pictures, so pb is placed inside the room after it.
    s.add_picture("pa", vec2(-24.2 - 10000.0 / 48, -3), 300, CLIPPING_UNCLIPPED);
    s.add_picture("pb", vec2(0, -3), 300, CLIPPING_UNCLIPPED);
    s.build();
    const pixel_pos corner = picture_corner(s.back(), vec2(0, -3));
    const window w = draw_both(s.images(), corner.x, corner.y - 19, 40, 20);
    EXPECT_EQ(w.at(10, 10), PB);
}

TEST(pictures, a_texture_through_a_mask_shows_the_texture_where_the_mask_covers) {
    std::vector<picture_file> extra = two_pictures();
    extra.push_back({"tx", 7, 5, [](int x, int y) { return 91 + x + y % 2; }, "tx text 300 u"});
    // The mask is open at its top-left 5 x 5 corner (colour 0 is transparent).
    extra.push_back({"mk", 20, 10, [](int x, int y) { return x < 5 && y < 5 ? 0 : 1; }, "mk mask"});
    // The mask gives the shape, 20 by 10 pixels, and the texture, 7 by 5, repeats within it.
    scene s({BOX}, extra);
    const vec2 pos(0, -3);
    s.add_masked("tx", "mk", pos, 300, CLIPPING_UNCLIPPED);
    s.build();
    const int t = s.set().find_texture("tx");
    ASSERT_GE(t, 0);
    const texture_picture& texture = s.set().textures[t];
    const pixel_pos corner = picture_corner(s.back(), pos);
    const window w = draw_both(s.images(), corner.x, corner.y - 9, 20, 10);
    for (int i = 0; i < 10; ++i) {
        for (int u = 0; u < 20; ++u) {
            const int X = corner.x + u, Y = corner.y - i;
            // i counts rows down from the picture's top, while window rows count up from its
            // bottom, so row i is window row 9 - i.
            const int got = w.at(u, 9 - i);
            if (u < 5 && i < 5) {
                EXPECT_TRUE(is_sky(got)) << u << " " << i;
            } else {
                // The texture is tiled from the image's origin and not from the picture's corner,
                // hence the remainders of X and Y. The width to wrap by is the set's xsize and the
                // height is that of the stored image.
                EXPECT_EQ(got, texture.image->row_pointer(
                                   Y % texture.image->get_ysize())[X % texture.xsize])
                    << u << " " << i;
            }
        }
    }
}

// ------------------------------------------------------------ grass

namespace {

// The colour of the rising grass picture; the falling one uses 254, so the two can be told apart.
constexpr int BLADE = 253;

// The heights carry the slope: 41 rows stand for a flat piece, and each row more for one pixel of
// climb or descent over the picture's 20 columns. The open corner of the rising picture lets the
// tests see what is drawn behind it.
std::vector<picture_file> grass_pictures() {
    std::vector<picture_file> extra = two_pictures();
    extra.push_back(
        {"qgrass", 16, 4, [](int x, int y) { return 91 + (x + y) % 8; }, "qgrass text 450 g"});
    // Rising, 41 high (climbs 0): its top-left 10 x 10 corner is open.
    extra.push_back(
        {"qup_a", 20, 41, [](int x, int y) { return x < 10 && y < 10 ? 0 : BLADE; }, "qup_a mask"});
    // Falling, 45 high (descends 4).
    extra.push_back({"qdown_b", 20, 45, [](int x, int y) { return x == 0 && y == 0 ? 0 : 254; },
                     "qdown_b mask"});
    return extra;
}

}  // namespace

TEST(grass, pictures_laid_along_a_flat_line_with_their_filler) {
    scene s({BOX}, grass_pictures());
    // A line 1.7 units below the room's floor, from x = -10 to 10.
    s.add_grass_polygon({{-10, 4}, {0, 4}, {10, 4}});
    // The points lie on one line, so the closing edge from 10 back to -10 is the longest and draws
    // nothing; the two shorter edges carry the grass.
    s.build();
    // There are 48 pixels to a level unit, and y is negated because image rows count upwards.
    const int start = trunc_int((-10 - s.back().origin().x) * 48);
    const int line = trunc_int((-4 - s.back().origin().y) * 48);
    // The flat picture is 41 rows high and centred on the line, from 20 rows below it to 20 above.
    const int bottom = line - 20;
    const int g = s.set().find_texture("qgrass");
    picture* grass_texture = s.set().textures[g].image;
    auto texture_pixel = [&](int X, int Y) {
        return grass_texture->row_pointer(
            Y % grass_texture->get_ysize())[X % s.set().textures[g].xsize];
    };
    const window w = draw(s.back(), start - 10, bottom - 10, 600, 90);
    // Checks the first 25 pictures, 500 of the line's 960 columns.
    for (int x = start; x < start + 20 * 25; ++x) {
        const int u = (x - start) % 20;
        // Of the 61 rows the lower 41 are the picture and the upper 20 the filler. Both the filler
        // and the picture's open corner show the grass texture, tiled from the image's origin.
        for (int i = 0; i < 41 + 20; ++i) {
            const int Y = bottom + i;
            const int got = w.at(x - (start - 10), Y - (bottom - 10));
            const int prow = 40 - i;  // picture row, from its top
            if (i < 41 && !(u < 10 && prow < 10)) {
                ASSERT_EQ(got, BLADE) << x - start << " " << i;
            } else {
                ASSERT_EQ(got, texture_pixel(x, Y)) << x - start << " " << i;
            }
        }
        // Below the pictures and above the filler the ground shows.
        EXPECT_TRUE(is_ground(w.at(x - (start - 10), 9)));
        EXPECT_TRUE(is_ground(w.at(x - (start - 10), 10 + 61)));
    }
}

// Grass polygons are no lines of the level, so the image frame does not
// cover them: grass too far out leaves the image, and a line longer than the
// profile holds is refused. (A gap in the profile, "o96ytuyg", cannot arise:
// consecutive edges share a vertex, so each contributing edge starts at or
// left of the last filled column.)
TEST(grass, lines_outside_the_image_or_too_long_are_refused) {
    // A grass line in a given room, and the message with which building the images must refuse it.
    struct grass_case {
        const char* what;
        std::vector<vec2> room;
        std::vector<vec2> grass;
        const char* message;  // null: drawn
    };
    // The room is 340 units or 16320 pixels wide, so the long lines stay inside the image and
    // their length alone decides.
    const std::vector<vec2> wide = {{-170, -8}, {170, -8}, {170, 2}, {-170, 2}};
    // The line starts half a pixel into a column (the origin lies on pixel
    // centres): spanning 9999 pixels it fills 10000 columns, 10000 pixels 10001.
    const double x0 = -100.0;
    const std::vector<grass_case> cases = {
        {"left of the image", BOX, {{-250, 4}, {-240, 4}, {-230, 4}}, "7yces"},
        {"below the image", BOX, {{-10, 40}, {0, 40}, {10, 40}}, "7yces"},
        {"10000 columns", wide, {{x0, 4}, {x0 + 100, 4}, {x0 + 9999.0 / 48, 4}}, nullptr},
        {"10001 columns", wide, {{x0, 4}, {x0 + 100, 4}, {x0 + 10000.0 / 48, 4}}, "uh9fdw"},
    };
    for (const grass_case& c : cases) {
        SCOPED_TRACE(c.what);
        scene s({c.room}, grass_pictures());
        s.add_grass_polygon(c.grass);
        // The grass is checked when the images are built, so adding such a polygon succeeds and
        // build() is the call that fails.
        if (c.message) {
            EXPECT_FATAL(s.build(), c.message);
            continue;
        }
        s.build();
        // The last pictures reach the line's end.
        const int end = trunc_int((c.grass.back().x - s.back().origin().x) * 48);
        const int line = trunc_int((-4 - s.back().origin().y) * 48);
        // Looks at the line's last 10 columns over the height of a flat picture. Either grass
        // colour will do, since the point is that the pictures reach this far.
        const window w = draw(s.back(), end - 10, line - 20, 10, 41);
        int blades = 0;
        for (int r = 0; r < w.h; ++r) {
            for (int col = 0; col < w.w; ++col) {
                blades += w.at(col, r) == BLADE || w.at(col, r) == 254;
            }
        }
        EXPECT_GT(blades, 0);
    }
}

TEST(grass, a_falling_line_picks_the_falling_picture) {
    scene s({BOX}, grass_pictures());
    // Falls 4 pixels per 20 columns, which the falling picture follows; the
    // closing edge is the longest and draws nothing.
    s.add_grass_polygon({{-10, 4}, {10, 8}, {-10.001, 4.001}});
    s.build();
    // The polygon's leftmost point, -10.001, is where the first picture begins.
    const int start = trunc_int((-10.001 - s.back().origin().x) * 48);
    const int line = trunc_int((-4 - s.back().origin().y) * 48);
    const window w = draw(s.back(), start, line - 40, 20, 60);
    int falling = 0;
    for (int r = 0; r < w.h; ++r) {
        for (int c = 1; c < 20; ++c) {
            // No pixel of the rising picture may appear, while the falling one must fill over 570
            // pixels, more than 30 rows of its 45 in each of 19 columns on average. Column 0 is
            // left out because of the transparent corner.
            ASSERT_NE(w.at(c, r), BLADE);
            falling += w.at(c, r) == 254;
        }
    }
    EXPECT_GT(falling, 19 * 30);
}

TEST(grass, near_picture_pulls_the_grass_texture_below_it_to_the_front) {
    scene s({BOX}, grass_pictures());
    s.add_grass_polygon({{-10, 4}, {0, 4}, {10, 4}});
    // This first build is needed for the image's origin, from which the place of the near picture
    // is worked out.
    s.build();
    const int start = trunc_int((-10 - s.back().origin().x) * 48);
    const int line = trunc_int((-4 - s.back().origin().y) * 48);
    // Rebuild with a near picture whose lowest row lies right above the
    // filler's top row (line + 40).
    const int top_row = line + 41 + 5;
    // Turns the pixel back into a level position. The added half aims at the pixel's middle, so a
    // small rounding error cannot move the picture to a neighbouring pixel.
    const double y = -(s.back().origin().y + (top_row + 0.5) / 48);
    const double x = s.back().origin().x + (start + 100 + 0.5) / 48;
    s.add_picture("pc", vec2(x, y), 300, CLIPPING_UNCLIPPED);
    s.build();
    const window back = draw(s.back(), start + 90, line + 35, 50, 20, 7);
    const window front = draw(s.front(), start + 90, line + 35, 50, 20, 7);
    // Window row 5, the filler's top row; the row after it is the lowest of pc.
    const int r = line + 40 - (line + 35);
    for (int c = 0; c < 50; ++c) {
        // The window begins 10 columns left of pc, which is 30 wide, so pc covers columns 10 to
        // 39. There the grass texture moves from the back image to the front one, and elsewhere it
        // stays in the back.
        const bool below = c >= 10 && c < 40;  // under pc's lowest row
        if (below) {
            EXPECT_EQ(back.at(c, r), 7) << c;
            EXPECT_NE(front.at(c, r), 7) << c;
        } else {
            EXPECT_NE(back.at(c, r), 7) << c;
            EXPECT_EQ(front.at(c, r), 7) << c;
        }
        EXPECT_EQ(front.at(c, r + 1), c >= 10 && c < 40 ? PC : 7) << c;
    }
}

// ------------------------------------------------------------ navigator

TEST(navigator, killers_are_rings_and_objects_know_their_pixels) {
    scene s({BOX});
    s.add_object(vec2(-10, -1), OBJECT_KILLER);
    s.build();
    const level_object* killer = nullptr;
    // Slots of the object list can be null, so each is tested before use.
    for (const level_object* k : s.level().objects) {
        if (k && k->type == OBJECT_KILLER) {
            killer = k;
        }
    }
    ASSERT_TRUE(killer);
    const int x = killer->navigator_x, y = killer->navigator_y;
    const window w = draw(s.navigator(), x - 3, y - 3, 7, 7);
    const int sky = s.set().nav_sky_row[0];
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 7; ++c) {
            // The mark is the 8 pixels around the object's own pixel; the centre and everything
            // further out keep the navigator's sky colour.
            const bool ring = std::abs(c - 3) <= 1 && std::abs(r - 3) <= 1 && !(c == 3 && r == 3);
            EXPECT_EQ(w.at(c, r), ring ? s.set().nav_killer_colour[0] : sky) << c << " " << r;
        }
    }
    // The play image corner is 20 pixels left of and below the centre.
    const pixel_pos centre = pixel_position(s.back(), vec2(killer->pos.x, -killer->pos.y));
    EXPECT_NEAR(killer->image_x + 20, centre.x, 1);
    EXPECT_NEAR(killer->image_y + 20, centre.y, 1);
}

TEST(navigator, the_run_finds_objects_where_the_images_put_them_flipped_or_not) {
    scene s({BOX});
    s.add_object(vec2(-10.3, -1.7), OBJECT_KILLER);
    s.add_object(vec2(7.9, 1.2), OBJECT_FOOD);
    s.build();
    struct pixels {
        // The corner in the play image and the position in the navigator image.
        int x, y, nx, ny;
        // Compares all four members, so whole lists can be compared at once.
        bool operator==(const pixels&) const = default;
    };
    // Reads the positions stored in the objects at the time of the call, in list order, so lists
    // taken at different moments match entry by entry.
    auto positions = [&] {
        std::vector<pixels> out;
        for (const level_object* k : s.level().objects) {
            if (k) {
                out.push_back({k->image_x, k->image_y, k->navigator_x, k->navigator_y});
            }
        }
        return out;
    };
    const std::vector<pixels> from_images = positions();
    // The two objects added above and two that the scene already holds.
    ASSERT_EQ(from_images.size(), 4u);
    // A run without images computes them itself, before or after the
    // objects are flipped to the play convention.
    const object_placement placement = prepare_play_image_positions(track{s.level(), s.grid()});
    // The computed positions replace those the images stored, so the comparison is with the copy
    // taken before.
    EXPECT_TRUE(positions() == from_images);
    EXPECT_TRUE(placement.ready);
    EXPECT_DOUBLE_EQ(placement.origin.x, s.back().origin().x);
    EXPECT_DOUBLE_EQ(placement.origin.y, s.back().origin().y);
    // Flipping changes the objects' y convention but must not change the pixels found, whether
    // they are computed without images or stored from them.
    s.level().flip_objects();
    prepare_play_image_positions(track{s.level(), s.grid()});
    EXPECT_TRUE(positions() == from_images);
    store_object_positions(s.images());
    EXPECT_TRUE(positions() == from_images);
    // Gives the level back its objects in the convention the scene was built with.
    s.level().unflip_objects();
}
