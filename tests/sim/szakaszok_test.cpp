#include "sim/segment_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "level/level.h"
#include "level/polygon.h"
#include "support/fatal_test.h"

namespace {

// Polygons here are in level-file coordinates (y down), as add_polygon takes them.
void add(segment_grid& grid, std::vector<vec2> points) {
    grid.add_polygon(points.data(), static_cast<int>(points.size()));
}

std::vector<segment*> cell_list(segment_grid& grid, vec2 p) {
    std::vector<segment*> list;
    grid.enumerate_cell(p);
    while (segment* s = grid.next_in_cell()) {
        list.push_back(s);
    }
    return list;
}

TEST(SegmentGrid, SquareLevelGivesFourLinesWithYNegated) {
    segment_grid grid;
    add(grid, {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)});
    ASSERT_EQ(grid.count(), 4);
    grid.build_cells(0.4);
    EXPECT_EQ(grid.origin(), vec2(-6, -16));
    EXPECT_EQ(grid.cell_columns(), 23);
    EXPECT_EQ(grid.cell_rows(), 23);

    grid.reset_cursor();
    segment* first = grid.next_segment();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->start, vec2(0, 0));
    EXPECT_EQ(first->vector, vec2(10, 0));
    segment* second = grid.next_segment();
    EXPECT_EQ(second->start, vec2(10, 0));
    EXPECT_EQ(second->vector, vec2(0, -10));
    EXPECT_EQ(second->direction, vec2(0, -1));
    EXPECT_EQ(second->length, 10.0);
    segment* third = grid.next_segment();
    EXPECT_EQ(third->start, vec2(10, -10));
    segment* closing = grid.next_segment();
    EXPECT_EQ(closing->start, vec2(0, -10));
    EXPECT_EQ(closing->vector, vec2(0, 10));
    EXPECT_EQ(grid.next_segment(), nullptr);
    grid.reset_cursor();
    EXPECT_EQ(grid.next_segment(), first);
}

// What the physics relies on: from any point, every line closer than max_radius
// is in the list of the point's cell, in the order the lines were added.
TEST(SegmentGrid, EveryCellListsAllLinesWithinReach) {
    segment_grid grid;
    add(grid, {vec2(0, 0), vec2(7.3, 1.1), vec2(9.9, 8.45), vec2(4.2, 6.0), vec2(0.7, 9.6)});
    add(grid, {vec2(2.5, 3.5), vec2(3.5, 3.25), vec2(3.0, 5.0)});
    add(grid, {vec2(-3, -2), vec2(-2.99, 4.5), vec2(-3.5, 4.4)});  // nearly vertical
    grid.build_cells(0.4);
    int checked = 0;
    for (double x = -8.0; x <= 14.0; x += 0.173) {
        for (double y = -14.0; y <= 6.0; y += 0.191) {
            vec2 p(x, y);
            std::vector<segment*> list = cell_list(grid, p);
            for (size_t i = 1; i < list.size(); i++) {
                EXPECT_LT(list[i - 1], list[i]) << "cell order at " << x << "," << y;
            }
            std::set<segment*> listed(list.begin(), list.end());
            grid.reset_cursor();
            while (segment* s = grid.next_segment()) {
                if (point_segment_distance(p, s->start, s->vector) < 0.4) {
                    EXPECT_TRUE(listed.count(s)) << "line missing at " << x << "," << y;
                    checked++;
                }
            }
        }
    }
    EXPECT_GT(checked, 500);
    // Far from every line the list is empty.
    EXPECT_TRUE(cell_list(grid, vec2(6.5, -4.5)).empty());
}

TEST(SegmentGrid, VerticalLineReachesNeighbourColumnsWithinTheMargin) {
    // x = 10.3 lies 0.3 from the column edges 10 / 11 of a grid with origin
    // x = -6 (column 16 covers 10 .. 11): the margin 0.6 reaches column 15,
    // not column 17. At x = 10.5 both neighbours are reached.
    for (double x : {10.3, 10.5}) {
        segment_grid grid;
        add(grid, {vec2(0, 0), vec2(x, 0), vec2(x, 5)});
        grid.build_cells(0.4);
        ASSERT_EQ(grid.origin().x, -6.0);
        segment* vertical = nullptr;
        grid.reset_cursor();
        grid.next_segment();
        vertical = grid.next_segment();
        ASSERT_EQ(vertical->vector.x, 0.0);
        auto lists = [&](double px) {
            std::vector<segment*> l = cell_list(grid, vec2(px, -2.5));
            return std::find(l.begin(), l.end(), vertical) != l.end();
        };
        EXPECT_TRUE(lists(9.5)) << x;
        EXPECT_TRUE(lists(10.5)) << x;
        EXPECT_EQ(lists(11.5), x == 10.5) << x;
        EXPECT_FALSE(lists(8.5)) << x;
    }
}

TEST(SegmentGrid, LevelGivesTheLinesOfItsNonGrassPolygons) {
    level level;  // the new level: one box polygon
    vec2 tuft[] = {vec2(0, 0), vec2(1, 0), vec2(0, 1)};
    level.polygons[5] = new polygon(tuft, 3, 1);
    vec2 rock[] = {vec2(3, 1), vec2(4, 1), vec2(4, 0)};
    level.polygons[7] = new polygon(rock, 3, 0);
    segment_grid grid(level);
    ASSERT_EQ(grid.count(), 7);
    grid.reset_cursor();
    EXPECT_EQ(grid.next_segment()->start, vec2(-24, 8));
    for (int i = 0; i < 3; i++) {
        grid.next_segment();
    }
    segment* first_of_rock = grid.next_segment();
    EXPECT_EQ(first_of_rock->start, vec2(3, -1));
    EXPECT_EQ(first_of_rock->vector, vec2(1, 0));

    level.polygons[0]->grass = 1;
    level.polygons[7]->grass = 1;
    segment_grid only_grass(level);
    EXPECT_FATAL(only_grass.build_cells(0.4), "szakaszok::rendez-ben szam <= 0!");
}

TEST(SegmentGrid, WidthLimit) {
    segment_grid wide_enough;
    add(wide_enough, {vec2(0, 0), vec2(187, 0), vec2(187, 1)});
    wide_enough.build_cells(0.4);
    EXPECT_EQ(wide_enough.cell_columns(), 200);

    segment_grid too_wide;
    add(too_wide, {vec2(0, 0), vec2(195, 0), vec2(195, 1)});
    EXPECT_FATAL(too_wide.build_cells(0.4), "xdim > 200 || ydim > 200!");

    segment_grid too_tall;
    add(too_tall, {vec2(0, 0), vec2(1, 0), vec2(1, 195)});
    EXPECT_FATAL(too_tall.build_cells(0.4), "xdim > 200 || ydim > 200!");
}

TEST(SegmentGrid, ChecksAndMessages) {
    segment_grid empty;
    EXPECT_FATAL(empty.build_cells(0.4), "szakaszok::rendez-ben szam <= 0!");
    EXPECT_FATAL(empty.enumerate_cell(vec2(0, 0)), "szakaszok::felsorolasreset-ban !tertomb!");

    segment_grid zero_edge;
    add(zero_edge, {vec2(0, 0), vec2(5, 0), vec2(5, 0), vec2(0, 3)});
    EXPECT_FATAL(zero_edge.build_cells(0.4), "Vonal hossza tul kicsi!");

    segment_grid twice;
    add(twice, {vec2(0, 0), vec2(5, 0), vec2(0, 3)});
    twice.build_cells(0.4);
    EXPECT_FATAL(twice.build_cells(0.4), "szakaszok::rendez-ban nodetomb != NULL!");

    // A line with a NaN end stops with a message instead of walking a
    // nonsensical cell range.
    segment_grid broken;
    add(broken, {vec2(0, 0), vec2(5, 0), vec2(NAN, 3)});
    EXPECT_FATAL(broken.build_cells(0.4), "szakaszok::beindexelvonalat-ban r.x+v.x+maxtav < 0!");
}

TEST(SegmentGrid, SegmentLimit) {
    segment_grid grid;
    std::vector<vec2> big;
    for (int i = 0; i < 1000; i++) {
        big.push_back(vec2(i * 0.1, (i % 2) * 0.1));
    }
    for (int k = 0; k < 5; k++) {
        add(grid, big);
    }
    std::vector<vec2> rest(big.begin(), big.begin() + 130);
    add(grid, rest);
    EXPECT_EQ(grid.count(), segment_grid::MAX_SEGMENTS);
    EXPECT_FATAL(add(grid, {vec2(0, 0), vec2(1, 0), vec2(0, 1)}),
                 "szakaszok::szakaszok-ban z >= Szakaszmaxszam!");
}

TEST(SegmentGrid, EnumerationClampsAndStopsBeyondTheFarEdge) {
    segment_grid grid;
    add(grid, {vec2(0, 0), vec2(10, 0), vec2(10, 10), vec2(0, 10)});
    grid.build_cells(0.4);
    // Origin (-6, -16), 23 x 23 cells: x from -6 to 17, y from -16 to 7.
    // Far below and left is clamped to cell (0, 0), which holds no line.
    EXPECT_EQ(cell_list(grid, vec2(-100, -100)), cell_list(grid, vec2(-5.5, -15.5)));
    EXPECT_TRUE(cell_list(grid, vec2(-100, -100)).empty());
    // q.x = cell_columns exactly uses the last column.
    EXPECT_EQ(cell_list(grid, vec2(17.0, 0.0)), cell_list(grid, vec2(16.5, 0.0)));
    EXPECT_EQ(cell_list(grid, vec2(2.0, 7.0)), cell_list(grid, vec2(2.0, 6.5)));
    // Just short of one cell beyond is still clamped.
    EXPECT_EQ(cell_list(grid, vec2(17.99, 0.0)), cell_list(grid, vec2(16.5, 0.0)));
    EXPECT_EQ(cell_list(grid, vec2(2.0, 7.99)), cell_list(grid, vec2(2.0, 6.5)));
    // One full cell beyond a far edge (on either axis, or both) is empty space.
    const vec2 beyond[] = {vec2(18.0, 0.0),  vec2(0.0, 8.0),  vec2(1e6, 1e6),
                           vec2(18.0, -100), vec2(-100, 8.0), vec2(18.0, 6.5)};
    for (const vec2& p : beyond) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        // A previous enumeration left half-read must not leak into this one.
        grid.enumerate_cell(vec2(10.0, -5.0));
        ASSERT_NE(grid.next_in_cell(), nullptr);
        EXPECT_TRUE(cell_list(grid, p).empty());
    }
}

}  // namespace
