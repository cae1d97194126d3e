// The level images: sky and ground from the polygons, pictures merged by
// clipping and distance, the front split, ground runs, drawing windows.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "image/picture.h"
#include "lgr/graphics_set.h"
#include "render/level_image.h"
#include "render/level_images.h"
#include "render_fixture.h"
#include "sim/bike.h"
#include "support/fatal_test.h"

using namespace render_test;

namespace {

// The room of most tests (file coordinates, y down), its walls off the
// pixel centres: sky inside -24.2 < x < 24.2 and, in segment coordinates,
// -2.3 < y < 8.3.
const std::vector<vec2> BOX = {{-24.2, -8.3}, {24.2, -8.3}, {24.2, 2.3}, {-24.2, 2.3}};

// Even-odd test of a point (segment coordinates) against polygons in file
// coordinates; `margin` tells how close it lies to an edge.
bool inside_polygons(vec2 p, const std::vector<std::vector<vec2>>& polygons, double* margin) {
    bool inside = false;
    *margin = 1e9;
    for (const auto& poly : polygons) {
        for (size_t i = 0; i < poly.size(); ++i) {
            const vec2 a(poly[i].x, -poly[i].y);
            const vec2 b(poly[(i + 1) % poly.size()].x, -poly[(i + 1) % poly.size()].y);
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
                inside = !inside;
            }
            const vec2 d = b - a;
            double t = dot(p - a, d) / dot(d, d);
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            *margin = std::min(*margin, length(p - (a + d * t)));
        }
    }
    return inside;
}

// Every pixel of the window at image pixel (X0, Y0) of the scene's back
// image shows sky exactly where its centre lies inside the polygons, and the
// texture pixel it should.
void expect_sky_where_inside(scene& s, const std::vector<std::vector<vec2>>& polygons, int X0,
                             int Y0, int w, int h);

// What a window shows where nothing but sky or ground lies: the tiled
// textures, ground by image column and row, sky by half the window's first
// column and the target row.
int plain_pixel(const graphics_set& set, bool sky, int X0, int c, int Y0, int r) {
    if (sky) {
        picture* t = set.sky_tiled;
        return t->row_pointer(r % t->get_ysize())[(X0 / 2 + c) % set.sky_period];
    }
    picture* t = set.ground_tiled;
    return t->row_pointer((Y0 + r) % t->get_ysize())[(X0 + c) % set.ground_period];
}

void expect_sky_where_inside(scene& s, const std::vector<std::vector<vec2>>& polygons, int X0,
                             int Y0, int w, int h) {
    const window win = draw(s.back(), X0, Y0, w, h);
    int checked = 0;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            double margin = 0;
            const bool sky =
                inside_polygons(pixel_centre(s.back(), X0 + c, Y0 + r), polygons, &margin);
            if (margin < 1e-6) {
                continue;  // a centre on an edge may go either way
            }
            ++checked;
            ASSERT_EQ(win.at(c, r), plain_pixel(s.set(), sky, X0, c, Y0, r))
                << "column " << c << " row " << r;
        }
    }
    EXPECT_GT(checked, w * h * 9 / 10);
}

// Every row of the room's height is ground, one stretch of sky, ground.
void scene_rows_are_one_stretch_of_sky(scene& s, vec2 lower_left, int rows) {
    const pixel_pos corner = pixel_position(s.back(), lower_left);
    for (int row = corner.y + 1; row < corner.y + rows; ++row) {
        int count = 0;
        const image_run* runs = s.back().row_runs(row, &count);
        ASSERT_EQ(count, 3) << "row " << row;
        EXPECT_EQ(runs[1].content, PX_SKY);
    }
}

}  // namespace

TEST(rasterizer, square_level_shows_sky_inside_and_ground_outside_pixel_by_pixel) {
    scene s({BOX});
    s.build();
    const pixel_pos corner = pixel_position(s.back(), vec2(-24.2, -2.3));
    expect_sky_where_inside(s, {BOX}, corner.x - 60, corner.y - 40, 200, 600);
    expect_sky_where_inside(s, {BOX}, corner.x + 2200, corner.y - 40, 200, 600);
    // A row through the room: ground up to the left wall, sky, ground on.
    const int row = corner.y + 100;
    int first_sky = 0;
    while (pixel_centre(s.back(), first_sky, row).x < -24.2) {
        ++first_sky;
    }
    int count = 0;
    const image_run* runs = s.back().row_runs(row, &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(runs[0].content, PX_GROUND);
    EXPECT_EQ(1 + runs[0].length, first_sky);
    EXPECT_EQ(runs[1].content, PX_SKY);
    EXPECT_EQ(runs[2].content, PX_GROUND);
    EXPECT_EQ(runs[2].length, LAST_RUN_LENGTH);
    EXPECT_LT(pixel_centre(s.back(), first_sky + runs[1].length - 1, row).x, 24.2);
    EXPECT_GT(pixel_centre(s.back(), first_sky + runs[1].length, row).x, 24.2);
}

TEST(rasterizer, polygons_sharing_an_edge_leave_no_seam) {
    // Two rooms side by side; their common wall is slanted and walked in
    // opposite directions.
    const std::vector<std::vector<vec2>> rooms = {
        {{-24.2, -8.3}, {0, -8.3}, {3, 2.3}, {-24.2, 2.3}},
        {{0, -8.3}, {24.2, -8.3}, {24.2, 2.3}, {3, 2.3}}};
    scene s(rooms);
    s.build();
    scene_rows_are_one_stretch_of_sky(s, vec2(-24.2, -2.3), 500);
    const pixel_pos seam = pixel_position(s.back(), vec2(0, -2.3));
    expect_sky_where_inside(s, {BOX}, seam.x - 100, seam.y - 20, 400, 560);
}

TEST(rasterizer, horizontal_segments_add_no_crossings_and_a_vertex_counts_once) {
    // A room with a pillar of ground (wound against the room, as level files
    // store nested polygons): its pointed top and its side vertices are
    // shared by two edges each, and its base is flat.
    const std::vector<std::vector<vec2>> polygons = {
        BOX, {{-2, -1}, {2, -1}, {4, -3}, {0.01, -5}, {-4, -3}}};
    scene s(polygons);
    s.build();
    const pixel_pos p = pixel_position(s.back(), vec2(-6, 0));
    expect_sky_where_inside(s, polygons, p.x, p.y, 12 * 48, 6 * 48);
}

namespace {

// A room whose floor falls to the right from (-16, top) to (-6, 0) along the
// given inner curve points, runs flat to a small pit at the right wall and
// rises at the left to a ledge at height 6 (file coordinates, y down). The
// pit's bottom at -4 puts the image rows where a shipped level has them.
std::vector<vec2> sloped_room(double top, const std::vector<vec2>& curve) {
    std::vector<vec2> room = {{-30, -24}, {10, -24}, {10, 4}, {8, 0}, {-6, 0}};
    room.insert(room.end(), curve.begin(), curve.end());
    room.push_back({-16, -top});
    room.push_back({-22, -6});
    room.push_back({-30, -6});
    return room;
}

std::vector<vec2> eased_curve(double top, int steps) {
    std::vector<vec2> curve;
    for (int k = 1; k < steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        curve.push_back({-6 - 10 * t, -top * (1 - std::cos(t * 3.141592653589793)) / 2});
    }
    return curve;
}

}  // namespace

TEST(rasterizer, a_slope_vertex_on_a_row_boundary_gives_its_row_one_crossing) {
    // The vertex (-16, top) lies on a row boundary, and the edge that ends
    // there computes it from start + vector, a rounding step off. The row
    // must still cross the floor once, not stay ground from the vertex to
    // the right wall. The first room has the points of the shipped level
    // where this showed.
    struct room_case {
        double top;
        std::vector<vec2> curve;
    };
    const room_case cases[] = {
        {3, {{-15.411764705882353, -2.9744596495258526}}},
        {3, eased_curve(3, 17)},
        {3, eased_curve(3, 9)},
        {2, eased_curve(2, 13)},
        {5, eased_curve(5, 17)},
        {1, eased_curve(1, 29)},
    };
    for (const room_case& c : cases) {
        SCOPED_TRACE("top " + std::to_string(c.top) + ", " + std::to_string(c.curve.size()) +
                     " curve points");
        const std::vector<vec2> room = sloped_room(c.top, c.curve);
        scene s({room});
        s.build();
        // Every row from the flat floor to well above the ledge: ground, one
        // stretch of sky, ground.
        scene_rows_are_one_stretch_of_sky(s, vec2(-6, 0), 12 * 48);
        const pixel_pos p = pixel_position(s.back(), vec2(-17, c.top - 1));
        expect_sky_where_inside(s, {room}, p.x, p.y, 4 * 48, 2 * 48);
    }
}

TEST(rasterizer, a_level_taller_than_12000_rows_stops) {
    scene s({{{-24, -105}, {24, -105}, {24, 105}, {-24, 105}}});
    EXPECT_FATAL(s.build(), "ecset::ecset sorszam-10 > MAXECSETSOR!");
}

TEST(rasterizer, sky_moves_at_half_the_camera_speed_and_not_vertically) {
    scene s({BOX});
    s.build();
    const pixel_pos p = pixel_position(s.back(), vec2(-10, 1));
    const int X = p.x - p.x % 2;
    const window base = draw(s.back(), X, p.y, 64, 32);
    const window right1 = draw(s.back(), X + 1, p.y, 64, 32);
    const window right2 = draw(s.back(), X + 2, p.y, 64, 32);
    const window up = draw(s.back(), X, p.y + 7, 64, 32);
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 64; ++c) {
            ASSERT_TRUE(is_sky(base.at(c, r)));
            EXPECT_EQ(right1.at(c, r), base.at(c, r));
            EXPECT_EQ(up.at(c, r), base.at(c, r));
            if (c < 63) {
                EXPECT_EQ(right2.at(c, r), base.at(c + 1, r));
            }
        }
    }
    // The ground keeps pace with the camera.
    const pixel_pos g = pixel_position(s.back(), vec2(-10, -6));
    const window ground = draw(s.back(), g.x, g.y, 64, 8);
    const window ground2 = draw(s.back(), g.x + 2, g.y, 64, 8);
    for (int c = 0; c < 62; ++c) {
        ASSERT_TRUE(is_ground(ground.at(c, 0)));
        EXPECT_EQ(ground2.at(c, 0), ground.at(c + 2, 0));
    }
}

TEST(rasterizer, each_view_keeps_its_own_row_cursors) {
    scene s({BOX});
    s.build();
    const pixel_pos a = pixel_position(s.back(), vec2(-25, 0));
    const pixel_pos b = pixel_position(s.back(), vec2(20, 0));
    const window first = draw(s.back(), a.x, a.y, 100, 50, 0, 1);
    const window other = draw(s.back(), b.x, b.y, 100, 50, 0, 0);
    const window again = draw(s.back(), a.x, a.y, 100, 50, 0, 1);
    const window other_again = draw(s.back(), b.x, b.y, 100, 50, 0, 1);
    EXPECT_EQ(first.pixels, again.pixels);
    EXPECT_EQ(other.pixels, other_again.pixels);
    EXPECT_NE(first.pixels, other.pixels);
}

// A camera that has followed a bike out of the image: the window goes on
// showing the ground that lies all round the level, its texture continued,
// and nothing of the front image.
TEST(rasterizer, a_window_beyond_the_safety_border_continues_the_ground) {
    scene s({BOX});
    s.build();
    const int column_count = s.back().column_count();
    const int rows = s.back().row_count();
    const auto wrap = [](long long v, int p) { return static_cast<int>(((v % p) + p) % p); };
    const struct {
        int x, y;
    } corners[] = {{19, 500},
                   {0, 0},
                   {-5000, -3000},
                   {column_count - 40, 500},
                   {column_count + 5000, 500},
                   {500, rows - 40},
                   {500, rows + 3000},
                   {-100000, rows + 100000},
                   {column_count - 70, rows - 70}};
    picture* t = s.set().ground_tiled;
    for (const auto& c : corners) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const window back = draw(s.back(), c.x, c.y, 100, 100);
        const window front = draw(s.front(), c.x, c.y, 100, 100, 7);
        // Pixel positions truncate towards zero: left of and below the image
        // the window starts a pixel further in.
        const pixel_pos p = pixel_position(s.back(), camera_at(s.back(), c.x, c.y));
        for (int r = 0; r < 100; ++r) {
            for (int col = 0; col < 100; ++col) {
                const int ground = t->row_pointer(wrap(p.y + r, t->get_ysize()))[wrap(
                    static_cast<long long>(p.x) + col, s.set().ground_period)];
                ASSERT_EQ(back.at(col, r), ground) << col << ", " << r;
                ASSERT_EQ(front.at(col, r), 7) << col << ", " << r;
            }
        }
    }
    picture target(100, 100);
    EXPECT_FATAL(s.back().draw_window(1, &target, camera_at(s.back(), 500, 500), 0, 0, 0, 99),
                 "ecset::kitesz x1 >= x2 || y1 >= y2!");
}

// ------------------------------------------------------------ ground runs

TEST(rasterizer, ground_runs_of_639_and_640_pixels_show_the_same_pixels) {
    const std::unique_ptr<graphics_set> set = load_set();
    set->prepare_level_textures("sky", "ground");
    auto image = std::make_unique<level_image>(5000, 100, PX_GROUND);
    image->set_sources(std::make_shared<level_image_sources>(set.get()));
    image->set_tiles(set->ground_tiled, set->ground_period, set->sky_tiled, set->sky_period);
    for (int row = 40; row < 60; ++row) {
        image->add_run(code_value(PX_SKY), 0, 100, 1999, row, COVER_ALL);
        image->add_run(code_value(PX_GROUND), 0, 200, 200 + 638 + (row % 2), row, COVER_ALL);
    }
    image->resolve_short_ground_runs();
    image->merge_codes();
    image->resolve_texture_runs();
    image->compact();
    image->free_build_pool();
    for (int row = 40; row < 60; ++row) {
        int count = 0;
        const image_run* runs = image->row_runs(row, &count);
        ASSERT_EQ(count, 5);
        EXPECT_EQ(runs[2].length, 639 + row % 2);
        EXPECT_EQ(runs[2].content >= PX_SOURCE, row % 2 == 0) << "row " << row;
    }
    const window w = draw(*image, 150, 40, 750, 20);
    for (int r = 0; r < 20; ++r) {
        for (int c = 50; c < 50 + 639 + r % 2; ++c) {
            ASSERT_EQ(w.at(c, r), plain_pixel(*set, false, 150, c, 40, r)) << c << " " << r;
        }
        EXPECT_TRUE(is_sky(w.at(50 + 639 + r % 2, r)));
    }
}

// ------------------------------------------------------------ merging

namespace {

struct merge_step {
    run_value value;
    int distance;
    int x1;
    int x2;
    int cover;
};

struct merge_case {
    const char* name;
    std::vector<merge_step> steps;
    std::vector<image_building_run> expected;  // the runs after the first
};

const run_value T = code_value(PX_TEXTURE + 5);
const run_value U = code_value(PX_TEXTURE + 6);
const run_value S0 = level_image_sources::value(0, 0);

}  // namespace

TEST(rasterizer, merging_runs_into_a_row) {
    const int last = LAST_RUN_LENGTH;
    const std::vector<merge_case> cases = {
        {"inside a ground run",
         {{T, 300, 100, 199, COVER_GROUND}},
         {{1, 99, 0, code_value(PX_GROUND)},
          {100, 100, 300, T},
          {200, last - 199, 0, code_value(PX_GROUND)}}},
        {"the same code and distance join the run before",
         {{T, 300, 100, 199, COVER_GROUND}, {T, 300, 150, 249, COVER_GROUND}},
         {{1, 99, 0, code_value(PX_GROUND)},
          {100, 150, 300, T},
          {250, last - 249, 0, code_value(PX_GROUND)}}},
        {"a farther run stays behind, a nearer one covers",
         {{T, 300, 100, 199, COVER_GROUND},
          {U, 400, 90, 149, COVER_GROUND},
          {U, 200, 180, 219, COVER_GROUND}},
         {{1, 89, 0, code_value(PX_GROUND)},
          {90, 10, 400, U},
          {100, 80, 300, T},
          {180, 40, 200, U},
          {220, last - 219, 0, code_value(PX_GROUND)}}},
        {"equal distance: the first stays",
         {{T, 300, 100, 199, COVER_ALL}, {U, 300, 100, 199, COVER_ALL}},
         {{1, 99, 0, code_value(PX_GROUND)},
          {100, 100, 300, T},
          {200, last - 199, 0, code_value(PX_GROUND)}}},
        {"a split source keeps its columns",
         {{S0, 300, 100, 199, COVER_ALL}, {T, 100, 120, 129, COVER_ALL}},
         {{1, 99, 0, code_value(PX_GROUND)},
          {100, 20, 300, S0},
          {120, 10, 100, T},
          {130, 70, 300, S0.advanced(30)},
          {200, last - 199, 0, code_value(PX_GROUND)}}},
        {"a source covering a run's head advances it",
         {{S0, 300, 100, 199, COVER_ALL}, {T, 100, 50, 109, COVER_ALL}},
         {{1, 49, 0, code_value(PX_GROUND)},
          {50, 60, 100, T},
          {110, 90, 300, S0.advanced(10)},
          {200, last - 199, 0, code_value(PX_GROUND)}}},
        {"sources never join",
         {{S0, 300, 100, 149, COVER_ALL}, {S0.advanced(50), 300, 150, 199, COVER_ALL}},
         {{1, 99, 0, code_value(PX_GROUND)},
          {100, 50, 300, S0},
          {150, 50, 300, S0.advanced(50)},
          {200, last - 199, 0, code_value(PX_GROUND)}}},
        {"sky clipping: only over sky, at distance + 10000",
         {{code_value(PX_SKY), 0, 100, 199, COVER_ALL}, {T, 300, 150, 249, COVER_SKY}},
         {{1, 99, 0, code_value(PX_GROUND)},
          {100, 50, 0, code_value(PX_SKY)},
          {150, 50, 10300, T},
          {200, last - 199, 0, code_value(PX_GROUND)}}},
        {"ground clipping never covers sky",
         {{code_value(PX_SKY), 0, 100, 199, COVER_ALL}, {T, 300, 150, 249, COVER_GROUND}},
         {{1, 99, 0, code_value(PX_GROUND)},
          {100, 100, 0, code_value(PX_SKY)},
          {200, 50, 300, T},
          {250, last - 249, 0, code_value(PX_GROUND)}}},
    };
    for (const merge_case& c : cases) {
        level_image image(5000, 30, PX_GROUND);
        for (const merge_step& m : c.steps) {
            image.add_run(m.value, m.distance, m.x1, m.x2, 20, m.cover);
        }
        const std::vector<image_building_run> got = image.building_row(20);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, c.expected[i].x) << c.name << " run " << i;
            EXPECT_EQ(got[i].length, c.expected[i].length) << c.name << " run " << i;
            EXPECT_EQ(got[i].depth, c.expected[i].depth) << c.name << " run " << i;
            EXPECT_EQ(got[i].value, c.expected[i].value) << c.name << " run " << i;
        }
        image.compact();
        image.free_build_pool();
    }
}

TEST(rasterizer, merge_checks) {
    level_image image(5000, 30, PX_EMPTY);
    EXPECT_FATAL(image.add_run(T, 100, 10, 20, 5, COVER_ALL), "ecset::beepitegymadarabnyit-ban");
    EXPECT_FATAL(image.add_run(code_value(PX_EMPTY), 100, 10, 20, 5, COVER_HOLES),
                 "ecset::beepitegymadarabnyit-ban nem lehet ureset rarakni!");
    level_image ground(5000, 30, PX_GROUND);
    EXPECT_FATAL(ground.add_run(T, 100, 10, 20, 5, COVER_HOLES),
                 "ecset::beepitegymadarabnyit fazis == FAZIS_LYUKRA, megis fold vagy eg!");
    for (level_image* e : {&image, &ground}) {
        e->compact();
        e->free_build_pool();
    }
}
