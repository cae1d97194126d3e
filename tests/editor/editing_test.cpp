// The level operations of the editor: vertex editing, picking, the crossing
// search, point separation, bounding boxes and the symbols drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "base/units.h"
#include "editor/level_drawing.h"
#include "editor/placed_picture.h"
#include "editor/view.h"
#include "editor_fixture.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "lgr_fixture.h"
#include "sim/bike.h"
#include "support/fatal_test.h"

namespace {

using editor_test::base_colour;
using editor_test::box;
using editor_test::make_level;

// The vector is a by-value parameter that dies on return, so the polygon must hold its own copy of
// the vertices for the tests to read them afterwards. Grass is off unless a test passes 1.
std::unique_ptr<polygon> polygon_of(std::vector<vec2> v, int grass = 0) {
    return std::make_unique<polygon>(v.data(), static_cast<int>(v.size()), grass);
}

// Copies vertex_count entries rather than capacity, so spare slots stay out of comparisons and the
// result is a snapshot that later edits of the polygon do not alter.
std::vector<vec2> vertices_of(const polygon& g) {
    return std::vector<vec2>(g.points, g.points + g.vertex_count);
}

TEST(PolygonEditing, DefaultPolygonIsTheNewLevelBox) {
    polygon g;
    EXPECT_EQ(g.vertex_count, 4);
    EXPECT_EQ(g.capacity, 10);
    EXPECT_EQ(g.grass, 0);
    EXPECT_EQ(vertices_of(g), (std::vector<vec2>{{-24, -8}, {24, -8}, {24, 2}, {-24, 2}}));
}

TEST(PolygonEditing, InsertingCopiesTheVertexAfterItAndGrowsByTen) {
    polygon g;  // 4 vertices, 10 slots
    // Vertex k is copied into slot k + 1 and the rest move up: with k = 1, (24, -8) then stands at
    // both 1 and 2. The result 1 means the insertion was made.
    ASSERT_EQ(g.duplicate_vertex(1), 1);
    EXPECT_EQ(vertices_of(g),
              (std::vector<vec2>{{-24, -8}, {24, -8}, {24, -8}, {24, 2}, {-24, 2}}));
    ASSERT_EQ(g.duplicate_vertex(4), 1);  // after the last
    EXPECT_EQ(g.points[5], vec2(-24, 2));
    std::vector<int> capacities;
    // The polygon has 6 vertices here. Each round overwrites the last one with (i, i) and then
    // duplicates it, so the copy is what the next round overwrites. Slot 5 + i keeps (i, i), and
    // 25 rounds lead to 31 vertices.
    for (int i = 0; i < 25; ++i) {
        g.set_vertex(g.vertex_count - 1, vec2(i, i));
        ASSERT_EQ(g.duplicate_vertex(g.vertex_count - 1), 1);
        capacities.push_back(g.capacity);
        // The bound is strict: a polygon that reaches 10 vertices must already have 20 slots, so
        // one slot stays free after an insertion.
        ASSERT_LT(g.vertex_count, g.capacity);
    }
    EXPECT_EQ(g.vertex_count, 31);
    EXPECT_EQ(g.capacity, 40);
    EXPECT_EQ(std::set<int>(capacities.begin(), capacities.end()), (std::set<int>{10, 20, 30, 40}));
    // Everything inserted survived the moves to bigger arrays.
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(g.points[5 + i], vec2(i, i));
    }
}

TEST(PolygonEditing, DeletingAVertexKeepsATriangle) {
    auto g = polygon_of(box(0, 0, 2, 1));
    g->delete_vertex(1);
    EXPECT_EQ(vertices_of(*g), (std::vector<vec2>{{0, 0}, {2, 1}, {0, 1}}));
    // With three vertices left the call changes nothing and raises no fatal error, so a caller who
    // needs to know must compare vertex_count.
    g->delete_vertex(0);
    EXPECT_EQ(g->vertex_count, 3);
    EXPECT_EQ(vertices_of(*g), (std::vector<vec2>{{0, 0}, {2, 1}, {0, 1}}));
}

TEST(PolygonEditing, IndexChecks) {
    auto g = polygon_of(box(0, 0, 2, 1));
    // Four vertices make 0 to 3 the valid indices, so 4 and -1 test the nearest wrong value on
    // either side.
    EXPECT_FATAL(g->set_vertex(4, vec2()), "gyuru::ujkoord-ban k < 0 || k >= pontszam!");
    EXPECT_FATAL(g->set_vertex(-1, vec2()), "gyuru::ujkoord-ban k < 0 || k >= pontszam!");
    EXPECT_FATAL(g->duplicate_vertex(4), "gyuru::beszur-ban k >= pontszam!");
    EXPECT_FATAL(g->delete_vertex(4), "gyuru::torol-ben k < 0 || k >= pontszam!");
    EXPECT_FATAL(g->delete_vertex(-1), "gyuru::torol-ben k < 0 || k >= pontszam!");
    const working_area area;
    EXPECT_FATAL(toggle_edge(area, *g, 4, 1, 0), "gyuru::kirajz-ban k < 0 || k >= pontszam!");
    // The count is written directly because delete_vertex refuses to go below three, which leaves
    // no regular way to reach this check. It is set back afterwards so that the polygon is
    // destroyed with its real count.
    g->vertex_count = 2;
    EXPECT_FATAL(toggle_polygon(area, *g),
                 "gyuru::osszrajz-ban pontszam < 3 || pontszam > MAXPONT!");
    g->vertex_count = 4;
}

TEST(PolygonEditing, ClosestVertexTakesTheFirstOfEquals) {
    auto g = polygon_of({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    int index = -1;
    // The centre of the square lies sqrt(2) from all four vertices and index 0 is reported, so a
    // later vertex must be strictly closer to replace an earlier one. The next point, (2, 1), ties
    // vertices 1 and 2 in the same way and gives 1.
    EXPECT_DOUBLE_EQ(g->closest_vertex(vec2(1, 1), &index), std::sqrt(2.0));
    EXPECT_EQ(index, 0);
    EXPECT_DOUBLE_EQ(g->closest_vertex(vec2(2, 1), &index), 1.0);
    EXPECT_EQ(index, 1);
    EXPECT_DOUBLE_EQ(g->closest_vertex(vec2(0.1, 2.5), &index), std::hypot(0.1, 0.5));
    EXPECT_EQ(index, 3);
}

TEST(PolygonEditing, FirstCrossingInEdgeOrderWithItsPoint) {
    // A square 0..4; the segment from (1, -1) down to (3, 5) crosses the top
    // edge (edge 0) at (4/3, 0) and the bottom edge (edge 2) at (8/3, 4).
    auto g = polygon_of(box(0, 0, 4, 4));
    vec2 hit;
    // The second vector is an offset from the first point and not an end point: (1, -1) + (2, 6) =
    // (3, 5). The top edge is met 1/6 of the way along and the bottom edge 5/6 along. Passing -1
    // skips no edge.
    ASSERT_EQ(g->first_crossing(vec2(1, -1), vec2(2, 6), -1, &hit), 1);
    EXPECT_NEAR(hit.x, 4.0 / 3, 1e-12);
    EXPECT_NEAR(hit.y, 0.0, 1e-12);
    // Skipping edge 0 and its neighbours 3 and 1 leaves edge 2.
    ASSERT_EQ(g->first_crossing(vec2(1, -1), vec2(2, 6), 0, &hit), 1);
    EXPECT_NEAR(hit.x, 8.0 / 3, 1e-12);
    EXPECT_NEAR(hit.y, 4.0, 1e-12);
    // k = 3 skips 2, 3 and 0 (cyclically).
    EXPECT_EQ(g->first_crossing(vec2(1, -1), vec2(2, 6), 3, &hit), 0);
    // k = 1 skips 0, 1, 2.
    EXPECT_EQ(g->first_crossing(vec2(1, -1), vec2(2, 6), 1, &hit), 0);
    // Inside without reaching an edge; and a segment beside the polygon.
    EXPECT_EQ(g->first_crossing(vec2(1, 1), vec2(2, 2), -1, &hit), 0);
    // The segment runs from (5, -1) to (5.5, 5), to the right of the square's x = 4 for its whole
    // length.
    EXPECT_EQ(g->first_crossing(vec2(5, -1), vec2(0.5, 6), -1, &hit), 0);
    // Grass polygons are not searched.
    auto grass = polygon_of(box(0, 0, 4, 4), 1);
    // A grass polygon is a fatal error here, not a result of 0, so callers must sort grass out
    // before they search.
    EXPECT_FATAL(grass->first_crossing(vec2(1, -1), vec2(2, 6), -1, &hit), "0i9p9");
}

TEST(PolygonEditing, FirstCrossingFindsEdgesTouchingTheSegmentsExtent) {
    // The edge's x range ends exactly where the segment's begins.
    auto g = polygon_of({{0, 0}, {2, 2}, {0, 2}});
    // The segment runs from (2, 0) back to (0, 2) and meets the diagonal edge 0 at (1, 1). Its x
    // decreases along the way, so an extent test must order the two ends before it compares them.
    vec2 hit;
    EXPECT_EQ(g->first_crossing(vec2(2, 0), vec2(-2, 2), -1, &hit), 1);
    // A long thin sliver: the segment crosses edge 0 only.
    auto sliver = polygon_of({{-10, 0}, {10, 0.001}, {10, 0.002}});
    // At x = 0 edge 0 is at y = 0.0005 and edge 2 at y = 0.001. The segment ends at -1 + 1.0006 =
    // 0.0006, past the first and short of the second.
    EXPECT_EQ(sliver->first_crossing(vec2(0, -1), vec2(0, 1.0006), -1, &hit), 1);
    EXPECT_NEAR(hit.y, 0.0005, 1e-12);
}

TEST(PolygonEditing, SeparateClosePointsMovesTheFirstOfAPair) {
    // Pairs (0, 1) and (2, 3) lie closer than 2e-7 in x and y; vertex 5 was
    // close to vertex 0 only before vertex 0 moved.
    auto g = polygon_of({{0, 0}, {0, 0}, {3, 0}, {3, 1e-7}, {1, 2}, {0, 1.5e-7}});
    // Pairs are taken in vertex order. Vertex 0 is shifted because of vertex 1, so when the
    // closing pair (5, 0) is reached the two are already at least 0.0002 apart and vertex 5 stays
    // put.
    g->separate_close_points();
    // The shift is checked as a range, not an exact value: per axis from 0.0002 up to about
    // 0.0003665, and towards larger x and y.
    const double least = 0.0002, most = 0.0002 + 999 * 0.0002 / 1200;
    auto expect_moved = [&](const vec2& now, const vec2& from) {
        // The 1e-15 allows for rounding: near x = 3 neighbouring doubles lie about 4e-16 apart, so
        // subtracting the start again does not give the exact shift.
        EXPECT_GE(now.x - from.x, least - 1e-15);
        EXPECT_LE(now.x - from.x, most + 1e-15);
        EXPECT_GE(now.y - from.y, least - 1e-15);
        EXPECT_LE(now.y - from.y, most + 1e-15);
    };
    expect_moved(g->points[0], vec2(0, 0));
    expect_moved(g->points[2], vec2(3, 0));
    for (int i : {1, 3, 4, 5}) {
        EXPECT_EQ(g->points[i],
                  (std::vector<vec2>{{0, 0}, {0, 0}, {3, 0}, {3, 1e-7}, {1, 2}, {0, 1.5e-7}})[i])
            << i;
    }
    // The last vertex and the first form a pair too.
    auto closed = polygon_of({{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    // In the closing pair the last vertex counts as the first of the two, so vertex 3 moves and
    // vertex 0 keeps its place.
    closed->separate_close_points();
    EXPECT_EQ(closed->points[0], vec2(0, 0));
    expect_moved(closed->points[3], vec2(0, 0));
}

TEST(PolygonEditing, ExtendBoxWidensOnly) {
    auto g = polygon_of({{1, 2}, {5, -3}, {2, 7}});
    // The box is both input and output, so it must hold sensible values before the call. Here x1
    // stays 0 although the smallest vertex x is 1, while the other three sides move out to -3, 5
    // and 7.
    double x1 = 0, y1 = 0, x2 = 3, y2 = 3;
    g->extend_box(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(y1, -3);
    EXPECT_EQ(x2, 5);
    EXPECT_EQ(y2, 7);
}

TEST(LevelEditing, BoundingBoxWithAndWithoutObjectsAndPictures) {
    level level;  // box -24..24, -8..2; exit (-2, 0.5), start (2, 0.5)
    level.objects[2] = new level_object(vec2(0, 40), OBJECT_FOOD);
    level.pictures[7] = new level_picture();
    level.pictures[7]->pos = vec2(-50, -20);
    level.pictures[7]->size = vec2(200, 100);  // the far corner is not counted
    // Left unset on purpose of the test: unlike extend_box, bounding_box has to fill in all four
    // values itself.
    double x1, y1, x2, y2;
    level.bounding_box(0, &x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{-24, -8, 24, 2}));
    // With 1 the objects and pictures count too. The picture's position gives -50 and -20, and the
    // food gives 40. Were the picture's size included, the far corner would be (150, 80) instead
    // of (24, 40).
    level.bounding_box(1, &x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{-50, -20, 24, 40}));
}

// The shapes stand 10 units apart against a pick radius of 1.0, so a point near one polygon cannot
// pick a vertex of another. This lets the tests tell an excluded or hidden polygon from one that
// merely lost to a neighbour.
class PickTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set_view(area.view, nullptr, vec2(0, 0), 53.2);  // near_distance 1.0
        level_ = make_level({box(0, 0, 10, 10), box(20, 0, 30, 10)});
        // The temporary vector from box lives until the end of this statement, which is long
        // enough for the constructor to read its vertices.
        level_->polygons[2] = new polygon(box(40, 0, 50, 10).data(), 4, 1);  // grass
        level_->pictures[3] = new level_picture();
        level_->pictures[3]->pos = vec2(5, 5);
    }
    // Picking needs the view and what it shows, not the buffer.
    working_area area;
    std::unique_ptr<level> level_;
};

TEST_F(PickTest, NearestVertexWithinThePickRadius) {
    const double near = near_distance(area.view);
    int index = -1;
    double d = 0;
    // Exactly the pick radius from vertex 0 of polygon 0 still counts.
    EXPECT_EQ(nearest_vertex(area, *level_, vec2(0, near), &index, &d, nullptr),
              level_->polygons[0]);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(d, near);
    EXPECT_EQ(nearest_vertex(area, *level_, vec2(10.3, 9.9), &index, &d, nullptr),
              level_->polygons[0]);
    EXPECT_EQ(index, 2);
    // A little beyond: none, and the distance says so.
    EXPECT_EQ(nearest_vertex(area, *level_, vec2(10 + near * 1.01, 10), &index, &d, nullptr),
              nullptr);
    // With nothing in reach the distance is set to 1e9, so a caller can compare the distances of
    // vertex, object and picture without first testing for null.
    EXPECT_EQ(d, 1e9);
    // The excluded polygon is passed over.
    EXPECT_EQ(nearest_vertex(area, *level_, vec2(20.5, 0), &index, &d, level_->polygons[1]),
              nullptr);
    // The point is 0.5 from vertex 0 of polygon 1. Excluding polygon 0 leaves that vertex to be
    // found, whereas excluding polygon 1 leaves nothing nearer than (10, 0), which is 9.5 too far.
    EXPECT_EQ(nearest_vertex(area, *level_, vec2(20.5, 0), &index, &d, level_->polygons[0]),
              level_->polygons[1]);
    EXPECT_EQ(index, 0);
}

TEST_F(PickTest, ViewOptionsDecideWhatCanBePicked) {
    int index;
    double d;
    EXPECT_EQ(nearest_vertex(area, *level_, vec2(40, 0), &index, &d, nullptr), level_->polygons[2]);
    // The grass and polygons options work independently: hiding grass leaves the solid polygons
    // pickable, and hiding polygons leaves the grass pickable.
    area.shown.grass = 0;
    EXPECT_EQ(nearest_vertex(area, *level_, vec2(40, 0), &index, &d, nullptr), nullptr);
    EXPECT_EQ(nearest_vertex(area, *level_, vec2(0, 0), &index, &d, nullptr), level_->polygons[0]);
    area.shown.grass = 1;
    area.shown.polygons = 0;
    EXPECT_EQ(nearest_vertex(area, *level_, vec2(0, 0), &index, &d, nullptr), nullptr);
    EXPECT_EQ(nearest_vertex(area, *level_, vec2(40, 0), &index, &d, nullptr), level_->polygons[2]);
    area.shown.polygons = 1;

    // The distance is measured to the picture's pos, here (5, 5), and not to its middle or nearest
    // side.
    EXPECT_EQ(nearest_picture(area, *level_, vec2(5.5, 5), &d), level_->pictures[3]);
    EXPECT_DOUBLE_EQ(d, 0.5);
    area.shown.pictures = 0;
    EXPECT_EQ(nearest_picture(area, *level_, vec2(5.5, 5), &d), nullptr);
    EXPECT_EQ(d, 1e9);
    area.shown.pictures = 1;
}

TEST_F(PickTest, NearestObject) {
    // exit (0, 0), start (0.5, 0)
    double d;
    // Both objects lie within the radius, the exit about 0.61 away and the start about 0.14, so
    // this checks that the nearer one wins and not the first in the array.
    EXPECT_EQ(nearest_object(area, *level_, vec2(0.6, 0.1), &d), level_->objects[1]);
    EXPECT_NEAR(d, std::hypot(0.1, 0.1), 1e-12);
    EXPECT_EQ(nearest_object(area, *level_, vec2(-0.2, 0), &d), level_->objects[0]);
    EXPECT_EQ(nearest_object(area, *level_, vec2(3, 3), &d), nullptr);
    EXPECT_EQ(d, 1e9);
}

// Drawing the level: symbols, outlines and polygons through toggle_line.
class DrawTest : public editor_test::ScreenTest {
  protected:
    void SetUp() override {
        // This has to come before set_view, because start assigns a fresh working_area and would
        // wipe out the view.
        start();
        // 100 pixels per unit; the small offset keeps round level coordinates
        // away from half pixels.
        set_view(area.view, nullptr, vec2(0.0012, 0.0023), 5.32);
    }
};

TEST_F(DrawTest, ObjectSymbolsDifferByLetterAndEraseThemselves) {
    std::vector<std::set<std::pair<int, int>>> symbols;
    for (int type = 1; type <= 4; ++type) {
        level_object k(vec2(0, 0), type);
        area.buffer_only = 1;
        draw_object(area, k);
        const auto changed = changed_pixels();
        symbols.emplace_back(changed.begin(), changed.end());
        // The 16-sided circle reaches 40 pixels from the centre, no further.
        const int cx = to_screen_x(area.view, 0), cy = to_screen_y(area.view, 0);  // 373.38, 257.77
        int reach = 0;
        for (auto [x, y] : changed) {
            // Reach is the larger of the horizontal and vertical distance, not the straight-line
            // one, so 40 means the symbol fits a square of 40 pixels either way and touches its
            // side.
            reach = std::max(reach, std::max(std::abs(x - cx), std::abs(y - cy)));
        }
        EXPECT_EQ(reach, 40) << type;
        // Toggling adds 128 to a byte, so a second pass wraps round to the start: 5 becomes 133
        // and then 5 again. The same pixels must be hit the same number of times for the buffer to
        // match the pattern.
        draw_object(area, k);
        EXPECT_TRUE(changed_pixels().empty()) << type;
        area.buffer_only = 0;
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            EXPECT_NE(symbols[i], symbols[j]) << i << " " << j;
        }
    }
    // All four side by side, to look at.
    area.buffer_only = 1;
    for (int type = 1; type <= 4; ++type) {
        // The centres run from x = -1.5 to 1.5 in steps of one unit, or 100 pixels, so circles
        // reaching 40 pixels do not overlap and cancel each other.
        draw_object(area, level_object(vec2(-1.5 + type - 1, -1), type));
    }
    save_buffer_png("objects.png");
    level_object bad(vec2(0, 0), 5);
    EXPECT_FATAL(draw_object(area, bad), "iugiffiif");
    area.buffer_only = 0;
}

TEST_F(DrawTest, DrawAllFollowsTheViewOptions) {
    auto level = make_level({box(-2, -1, 2, 1)}, vec2(-1, 0), vec2(1, 0));
    level->polygons[1] = new polygon(box(-2.2, 0.5, 2.2, 1.5).data(), 4, 1);
    level->pictures[0] = new level_picture();
    level->pictures[0]->pos = vec2(-0.5, -0.8);
    level->pictures[0]->size = vec2(0.4, 0.3);
    area.buffer_only = 1;
    // Each call draws, records the changed pixels and draws again to erase, so the next call
    // starts from the untouched pattern. The options must not change between the two passes.
    auto drawn = [&]() {
        draw_all(area, *level);
        auto changed = changed_pixels();
        draw_all(area, *level);  // and erased again
        EXPECT_TRUE(changed_pixels().empty());
        return std::set<std::pair<int, int>>(changed.begin(), changed.end());
    };
    const auto everything = drawn();
    // The picture's outline: its top-left corner pixel is toggled.
    EXPECT_TRUE(everything.count({to_screen_x(area.view, -0.5), to_screen_y(area.view, -0.8)}));
    // The options are switched off one after another and stay off, so each set is compared with
    // the one before it to show what that single option removed.
    area.shown.pictures = 0;
    const auto no_pictures = drawn();
    EXPECT_FALSE(no_pictures.count({to_screen_x(area.view, -0.5), to_screen_y(area.view, -0.8)}));
    area.shown.grass = 0;
    const auto no_grass = drawn();
    EXPECT_FALSE(no_grass.count({to_screen_x(area.view, 2.2), to_screen_y(area.view, 0.5)}));
    // The grass corner at x = 2.2 lies outside the solid box, which ends at x = 2, so no other
    // outline can account for this pixel.
    EXPECT_TRUE(no_pictures.count({to_screen_x(area.view, 2.2), to_screen_y(area.view, 0.5)}));
    area.shown.polygons = 0;
    const auto objects_only = drawn();
    EXPECT_FALSE(objects_only.count({to_screen_x(area.view, -2), to_screen_y(area.view, -1)}));
    // Two edges meet at this corner. If both toggled it, the two changes would cancel and the
    // pixel would be absent from the set.
    EXPECT_TRUE(no_grass.count({to_screen_x(area.view, -2), to_screen_y(area.view, -1)}));
    EXPECT_FALSE(objects_only.empty());
    area.buffer_only = 0;
}

TEST_F(DrawTest, ToggleEdgeTogglesOneEdgeEitherWay) {
    auto g = polygon_of(box(-1, -1, 1, 1));
    area.buffer_only = 1;
    // The fourth argument gives the direction: 0 takes the edge from the vertex before k, and 1
    // the edge to the vertex after it. So k = 2 with 0 and k = 1 with 1 name the same edge, and
    // both must touch identical pixels.
    toggle_edge(area, *g, 2, 0, 0);  // edge 1 -> 2
    const auto backward = changed_pixels();
    toggle_edge(area, *g, 1, 1, 0);  // the same edge, forward from 1: erases it
    EXPECT_TRUE(changed_pixels().empty());
    // changed_pixels scans row by row, so the front entry is the leftmost pixel of the topmost
    // changed row.
    EXPECT_EQ(backward.front().first, to_screen_x(area.view, 1));  // the right side, x = 1
    // Both calls wrap round the end of the array: going back from 0 leads to 3, and going forward
    // from 3 leads to 0.
    toggle_edge(area, *g, 0, 0, 0);                                // edge 3 -> 0
    toggle_edge(area, *g, 3, 1, 0);
    EXPECT_TRUE(changed_pixels().empty());
    area.buffer_only = 0;
}

// There is no SetUp here because the script has to be handed to start by the test itself.
class FullPolygonTest : public editor_test::ScreenTest {};

TEST_F(FullPolygonTest, InsertingShowsTheDialogAndChangesNothing) {
    // The enter key answers the dialog that insert_vertex puts up; the script is fixed before the
    // call because the call does not return until the dialog is done.
    start("at 0.3 press enter");
    std::vector<vec2> many;
    for (int i = 0; i < MAX_VERTICES; ++i) {
        // Neighbouring points on the unit circle differ, so a vertex copied or shifted by mistake
        // would show when the whole list is compared.
        many.push_back(vec2(std::cos(i * 0.00628), std::sin(i * 0.00628)));
    }
    auto g = polygon_of(many);
    editor_session& s = open_session();
    EXPECT_EQ(insert_vertex(gui, *g, 10), 0);
    EXPECT_EQ(g->vertex_count, MAX_VERTICES);
    EXPECT_EQ(vertices_of(*g), many);
    EXPECT_EQ(s.redraw_all, 1);
    // The one-line box with its "OK" is on the screen (70 high, centred).
    EXPECT_EQ(screen(320, 205), 0);
    // The box is still on the screen after the call has returned, which is why redraw_all must be
    // set. Its top row is 480 / 2 - 70 / 2 = 205, and 240 is its middle.
    EXPECT_EQ(screen(320, 240), DIALOG_BACKGROUND);
}

TEST(SpriteEditing, NeedsAGraphicsSet) {
    EXPECT_FATAL(make_placed_picture(nullptr, "tree", "", "", vec2()), "7uyhfg");
}

class SpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string list = lgr_fixture::BASE_LIST;
        // Each added list entry needs a picture file of the same name below. The stone line
        // carries a distance and a clipping letter, while the mask line has neither.
        list += "stone pict 300 g\nhole mask\n";
        auto pictures = lgr_fixture::base_pictures();
        pictures.push_back({"stone.pcx", lgr_fixture::pcx_filled(24, 12, 5)});
        pictures.push_back(
            {"hole.pcx", lgr_fixture::pcx(30, 10, [](int x, int) { return x < 15 ? 0 : 9; })});
        lgr_fixture::install("EDSET", lgr_fixture::assemble(list, pictures));
        set_ = std::make_unique<graphics_set>("edset");
    }
    std::unique_ptr<graphics_set> set_;
};

TEST_F(SpriteTest, PictureTakesSizeDistanceAndClippingFromTheSet) {
    // Null is accepted for the unused texture and mask, just as an empty string is in the other
    // tests.
    level_picture s = make_placed_picture(set_.get(), "stone", nullptr, nullptr, vec2(3, 4));
    EXPECT_STREQ(s.picture, "stone");
    EXPECT_EQ(s.pos, vec2(3, 4));
    EXPECT_DOUBLE_EQ(s.size.x, 24 * units_per_pixel);
    EXPECT_DOUBLE_EQ(s.size.y, 12 * units_per_pixel);
    EXPECT_EQ(s.depth, 300);
    EXPECT_EQ(s.clipping, CLIPPING_GROUND);
}

TEST_F(SpriteTest, TextureThroughMask) {
    level_picture s = make_placed_picture(set_.get(), "", "sky", "hole", vec2(1, 1));
    EXPECT_STREQ(s.texture, "sky");
    EXPECT_STREQ(s.mask, "hole");
    // The mask sets the outline, so its 30 x 10 pixels give the size whatever the dimensions of
    // the texture.
    EXPECT_DOUBLE_EQ(s.size.x, 30 * units_per_pixel);  // from the mask
    EXPECT_DOUBLE_EQ(s.size.y, 10 * units_per_pixel);
    EXPECT_EQ(s.depth, 500);  // from the texture
    EXPECT_EQ(s.clipping, CLIPPING_SKY);
}

TEST_F(SpriteTest, UnknownNamesAreClearedAndDefaultsKept) {
    level_picture s = make_placed_picture(set_.get(), "nothere", "", "", vec2());
    EXPECT_STREQ(s.picture, "");
    EXPECT_EQ(s.depth, 100);
    EXPECT_EQ(s.clipping, CLIPPING_UNCLIPPED);
    EXPECT_DOUBLE_EQ(s.size.x, 20 * units_per_pixel);
    // Each name is looked up on its own: the unknown texture is cleared while the known mask
    // stays. Depth comes from the texture, so without one it keeps the default of 100.
    level_picture t = make_placed_picture(set_.get(), "", "nosuch", "hole", vec2());
    EXPECT_STREQ(t.texture, "");
    EXPECT_STREQ(t.mask, "hole");
    EXPECT_EQ(t.depth, 100);
}

TEST_F(SpriteTest, NameChecks) {
    // A nine-character name is a fatal error, unlike the shorter unknown names above, which are
    // merely cleared.
    EXPECT_FATAL(make_placed_picture(set_.get(), "ninechars", "", "", vec2()), "87vgrg");
    // Both names exist in the set, so it is the combination that is refused: a picture excludes a
    // texture, and equally a mask.
    EXPECT_FATAL(make_placed_picture(set_.get(), "stone", "sky", "", vec2()),
                 "sp::sp-ban sok nev egy poligonban!");
    EXPECT_FATAL(make_placed_picture(set_.get(), "stone", "", "hole", vec2()),
                 "sp::sp-ban sok nev egy poligonban!");
}

}  // namespace
