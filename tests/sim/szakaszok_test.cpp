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
void add(szakaszok& grid, std::vector<vekt2> points) {
    grid.add_polygon(points.data(), static_cast<int>(points.size()));
}

std::vector<vonal*> cell_list(szakaszok& grid, vekt2 p) {
    std::vector<vonal*> list;
    grid.felsorolasreset(p);
    while (vonal* s = grid.getnext()) {
        list.push_back(s);
    }
    return list;
}

TEST(Szakaszok, SquareLevelGivesFourLinesWithYNegated) {
    szakaszok grid;
    add(grid, {vekt2(0, 0), vekt2(10, 0), vekt2(10, 10), vekt2(0, 10)});
    ASSERT_EQ(grid.count(), 4);
    grid.rendez(0.4);
    EXPECT_EQ(grid.origin(), vekt2(-6, -16));
    EXPECT_EQ(grid.xdim(), 23);
    EXPECT_EQ(grid.ydim(), 23);

    grid.reset_cursor();
    vonal* first = grid.next_segment();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->start, vekt2(0, 0));
    EXPECT_EQ(first->vector, vekt2(10, 0));
    vonal* second = grid.next_segment();
    EXPECT_EQ(second->start, vekt2(10, 0));
    EXPECT_EQ(second->vector, vekt2(0, -10));
    EXPECT_EQ(second->direction, vekt2(0, -1));
    EXPECT_EQ(second->length, 10.0);
    vonal* third = grid.next_segment();
    EXPECT_EQ(third->start, vekt2(10, -10));
    vonal* closing = grid.next_segment();
    EXPECT_EQ(closing->start, vekt2(0, -10));
    EXPECT_EQ(closing->vector, vekt2(0, 10));
    EXPECT_EQ(grid.next_segment(), nullptr);
    grid.reset_cursor();
    EXPECT_EQ(grid.next_segment(), first);
}

// What the physics relies on: from any point, every line closer than maxtav
// is in the list of the point's cell, in the order the lines were added.
TEST(Szakaszok, EveryCellListsAllLinesWithinReach) {
    szakaszok grid;
    add(grid, {vekt2(0, 0), vekt2(7.3, 1.1), vekt2(9.9, 8.45), vekt2(4.2, 6.0), vekt2(0.7, 9.6)});
    add(grid, {vekt2(2.5, 3.5), vekt2(3.5, 3.25), vekt2(3.0, 5.0)});
    add(grid, {vekt2(-3, -2), vekt2(-2.99, 4.5), vekt2(-3.5, 4.4)});  // nearly vertical
    grid.rendez(0.4);
    int checked = 0;
    for (double x = -8.0; x <= 14.0; x += 0.173) {
        for (double y = -14.0; y <= 6.0; y += 0.191) {
            vekt2 p(x, y);
            std::vector<vonal*> list = cell_list(grid, p);
            for (size_t i = 1; i < list.size(); i++) {
                EXPECT_LT(list[i - 1], list[i]) << "cell order at " << x << "," << y;
            }
            std::set<vonal*> listed(list.begin(), list.end());
            grid.reset_cursor();
            while (vonal* s = grid.next_segment()) {
                if (point_segment_distance(p, s->start, s->vector) < 0.4) {
                    EXPECT_TRUE(listed.count(s)) << "line missing at " << x << "," << y;
                    checked++;
                }
            }
        }
    }
    EXPECT_GT(checked, 500);
    // Far from every line the list is empty.
    EXPECT_TRUE(cell_list(grid, vekt2(6.5, -4.5)).empty());
}

TEST(Szakaszok, VerticalLineReachesNeighbourColumnsWithinTheMargin) {
    // x = 10.3 lies 0.3 from the column edges 10 / 11 of a grid with origin
    // x = -6 (column 16 covers 10 .. 11): the margin 0.6 reaches column 15,
    // not column 17. At x = 10.5 both neighbours are reached.
    for (double x : {10.3, 10.5}) {
        szakaszok grid;
        add(grid, {vekt2(0, 0), vekt2(x, 0), vekt2(x, 5)});
        grid.rendez(0.4);
        ASSERT_EQ(grid.origin().x, -6.0);
        vonal* vertical = nullptr;
        grid.reset_cursor();
        grid.next_segment();
        vertical = grid.next_segment();
        ASSERT_EQ(vertical->vector.x, 0.0);
        auto lists = [&](double px) {
            std::vector<vonal*> l = cell_list(grid, vekt2(px, -2.5));
            return std::find(l.begin(), l.end(), vertical) != l.end();
        };
        EXPECT_TRUE(lists(9.5)) << x;
        EXPECT_TRUE(lists(10.5)) << x;
        EXPECT_EQ(lists(11.5), x == 10.5) << x;
        EXPECT_FALSE(lists(8.5)) << x;
    }
}

TEST(Szakaszok, LevelGivesTheLinesOfItsNonGrassPolygons) {
    topol level;  // the new level: one box polygon
    vekt2 tuft[] = {vekt2(0, 0), vekt2(1, 0), vekt2(0, 1)};
    level.polygons[5] = new gyuru(tuft, 3, 1);
    vekt2 rock[] = {vekt2(3, 1), vekt2(4, 1), vekt2(4, 0)};
    level.polygons[7] = new gyuru(rock, 3, 0);
    szakaszok grid(level);
    ASSERT_EQ(grid.count(), 7);
    grid.reset_cursor();
    EXPECT_EQ(grid.next_segment()->start, vekt2(-24, 8));
    for (int i = 0; i < 3; i++) {
        grid.next_segment();
    }
    vonal* first_of_rock = grid.next_segment();
    EXPECT_EQ(first_of_rock->start, vekt2(3, -1));
    EXPECT_EQ(first_of_rock->vector, vekt2(1, 0));

    level.polygons[0]->grass = 1;
    level.polygons[7]->grass = 1;
    szakaszok only_grass(level);
    EXPECT_FATAL(only_grass.rendez(0.4), "szakaszok::rendez-ben szam <= 0!");
}

TEST(Szakaszok, WidthLimit) {
    szakaszok wide_enough;
    add(wide_enough, {vekt2(0, 0), vekt2(187, 0), vekt2(187, 1)});
    wide_enough.rendez(0.4);
    EXPECT_EQ(wide_enough.xdim(), 200);

    szakaszok too_wide;
    add(too_wide, {vekt2(0, 0), vekt2(195, 0), vekt2(195, 1)});
    EXPECT_FATAL(too_wide.rendez(0.4), "xdim > 200 || ydim > 200!");

    szakaszok too_tall;
    add(too_tall, {vekt2(0, 0), vekt2(1, 0), vekt2(1, 195)});
    EXPECT_FATAL(too_tall.rendez(0.4), "xdim > 200 || ydim > 200!");
}

TEST(Szakaszok, ChecksAndMessages) {
    szakaszok empty;
    EXPECT_FATAL(empty.rendez(0.4), "szakaszok::rendez-ben szam <= 0!");
    EXPECT_FATAL(empty.felsorolasreset(vekt2(0, 0)), "szakaszok::felsorolasreset-ban !tertomb!");

    szakaszok zero_edge;
    add(zero_edge, {vekt2(0, 0), vekt2(5, 0), vekt2(5, 0), vekt2(0, 3)});
    EXPECT_FATAL(zero_edge.rendez(0.4), "Vonal hossza tul kicsi!");

    szakaszok twice;
    add(twice, {vekt2(0, 0), vekt2(5, 0), vekt2(0, 3)});
    twice.rendez(0.4);
    EXPECT_FATAL(twice.rendez(0.4), "szakaszok::rendez-ban nodetomb != NULL!");

    // A line with a NaN end stops with a message instead of walking a
    // nonsensical cell range.
    szakaszok broken;
    add(broken, {vekt2(0, 0), vekt2(5, 0), vekt2(NAN, 3)});
    EXPECT_FATAL(broken.rendez(0.4), "szakaszok::beindexelvonalat-ban r.x+v.x+maxtav < 0!");
}

TEST(Szakaszok, SegmentLimit) {
    szakaszok grid;
    std::vector<vekt2> big;
    for (int i = 0; i < 1000; i++) {
        big.push_back(vekt2(i * 0.1, (i % 2) * 0.1));
    }
    for (int k = 0; k < 5; k++) {
        add(grid, big);
    }
    std::vector<vekt2> rest(big.begin(), big.begin() + 130);
    add(grid, rest);
    EXPECT_EQ(grid.count(), szakaszok::Szakaszmaxszam);
    EXPECT_FATAL(add(grid, {vekt2(0, 0), vekt2(1, 0), vekt2(0, 1)}),
                 "szakaszok::szakaszok-ban z >= Szakaszmaxszam!");
}

TEST(Szakaszok, EnumerationClampsAndStopsBeyondTheFarEdge) {
    szakaszok grid;
    add(grid, {vekt2(0, 0), vekt2(10, 0), vekt2(10, 10), vekt2(0, 10)});
    grid.rendez(0.4);
    // Origin (-6, -16), 23 x 23 cells: x from -6 to 17, y from -16 to 7.
    // Far below and left is clamped to cell (0, 0), which holds no line.
    EXPECT_EQ(cell_list(grid, vekt2(-100, -100)), cell_list(grid, vekt2(-5.5, -15.5)));
    EXPECT_TRUE(cell_list(grid, vekt2(-100, -100)).empty());
    // q.x = xdim exactly uses the last column.
    EXPECT_EQ(cell_list(grid, vekt2(17.0, 0.0)), cell_list(grid, vekt2(16.5, 0.0)));
    EXPECT_EQ(cell_list(grid, vekt2(2.0, 7.0)), cell_list(grid, vekt2(2.0, 6.5)));
    // Just short of one cell beyond is still clamped.
    EXPECT_EQ(cell_list(grid, vekt2(17.99, 0.0)), cell_list(grid, vekt2(16.5, 0.0)));
    EXPECT_EQ(cell_list(grid, vekt2(2.0, 7.99)), cell_list(grid, vekt2(2.0, 6.5)));
    // One full cell beyond a far edge (on either axis, or both) is empty space.
    const vekt2 beyond[] = {vekt2(18.0, 0.0),  vekt2(0.0, 8.0),  vekt2(1e6, 1e6),
                            vekt2(18.0, -100), vekt2(-100, 8.0), vekt2(18.0, 6.5)};
    for (const vekt2& p : beyond) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        // A previous enumeration left half-read must not leak into this one.
        grid.felsorolasreset(vekt2(10.0, -5.0));
        ASSERT_NE(grid.getnext(), nullptr);
        EXPECT_TRUE(cell_list(grid, p).empty());
    }
}

}  // namespace
