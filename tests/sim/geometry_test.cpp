#include "base/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/vec2.h"
#include "support/fatal_test.h"

namespace {

TEST(Vec2, TurnsAndRotates) {
    EXPECT_EQ(perp(vec2(1, 0)), vec2(0, 1));
    EXPECT_EQ(perp_cw(vec2(1, 0)), vec2(0, -1));
    vec2 a(1, 0);
    rotate(a, 3.141592653589793 / 2);
    EXPECT_NEAR(a.x, 0.0, 1e-15);
    EXPECT_NEAR(a.y, 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(cross(vec2(1, 0), vec2(0, 1)), 1.0);
    EXPECT_DOUBLE_EQ(length(unit(vec2(3, -4))), 1.0);
}

TEST(CheckedSqrt, RefinesAndRejectsNegatives) {
    EXPECT_EQ(checked_sqrt(0.0), 0.0);
    EXPECT_EQ(checked_sqrt(0.25), 0.5);
    double r = std::sqrt(2.0);
    EXPECT_EQ(checked_sqrt(2.0), (r + 2.0 / r) * 0.5);
    EXPECT_FATAL(checked_sqrt(-1e-12), "Gyokvonas negativ szammal!");
}

segment make_segment(vec2 start, vec2 end) {
    segment s;
    s.start = start;
    s.vector = end - start;
    s.length = length(s.vector);
    s.direction = unit(s.vector);
    return s;
}

TEST(SegmentCircleContact, MiddleIsInclusiveEndsAreStrict) {
    segment s = make_segment(vec2(0, 0), vec2(2, 0));
    struct {
        vec2 centre;
        bool contact;
        vec2 point;
    } cases[] = {
        {vec2(1, 0.5), true, vec2(1, 0)},      // exactly R from the middle
        {vec2(1, -0.5), true, vec2(1, 0)},     // the other side
        {vec2(1, 0.5000001), false, {}},       // just beyond
        {vec2(-0.5, 0), false, {}},            // exactly R from the start
        {vec2(-0.4999, 0), true, vec2(0, 0)},  // inside R of the start
        {vec2(2.5, 0), false, {}},             // exactly R from the end
        {vec2(2.3, 0.3), true, vec2(2, 0)},    // inside R of the end
        {vec2(0, 0.5), true, vec2(0, 0)},      // t = 0 is the inner part
    };
    for (const auto& c : cases) {
        vec2 p(99, 99);
        EXPECT_EQ(segment_circle_contact(c.centre, 0.5, s, &p), c.contact)
            << c.centre.x << "," << c.centre.y;
        if (c.contact) {
            EXPECT_NEAR(p.x, c.point.x, 1e-15);
            EXPECT_NEAR(p.y, c.point.y, 1e-15);
        }
    }
}

TEST(Distances, PointToSegmentAndLine) {
    EXPECT_NEAR(point_segment_distance(vec2(2, 1), vec2(0, 0), vec2(1, 0)), std::sqrt(2.0), 1e-15);
    EXPECT_DOUBLE_EQ(point_segment_distance(vec2(0.5, 1), vec2(0, 0), vec2(1, 0)), 1.0);
    EXPECT_DOUBLE_EQ(point_segment_distance(vec2(-1, 0), vec2(0, 0), vec2(1, 0)), 1.0);
    EXPECT_DOUBLE_EQ(point_segment_distance(vec2(1, -3), vec2(0, 0), vec2(4, 0)), 3.0);
    EXPECT_DOUBLE_EQ(point_line_distance(vec2(7, -3), vec2(0, 0), vec2(4, 0)), 3.0);
}

TEST(LineIntersection, CrossingLinesNormaliseTheirDirections) {
    vec2 d(2, 0);
    vec2 e(0, 3);
    vec2 p = line_intersection(vec2(0, 0), d, vec2(1, -1), e);
    EXPECT_NEAR(p.x, 1.0, 1e-15);
    EXPECT_NEAR(p.y, 0.0, 1e-15);
    EXPECT_EQ(d, vec2(1, 0));
    EXPECT_EQ(e, vec2(0, 1));
}

TEST(LineIntersection, ParallelLinesGiveOneOfTheGivenPoints) {
    struct {
        vec2 q, e, expected;
    } cases[] = {
        {vec2(5, 1), vec2(1, 0), vec2(5, 1)},     // q ahead of p
        {vec2(5, 1), vec2(-1, 0), vec2(4, 1)},    // reversed: q + e
        {vec2(-5, 1), vec2(1, 0), vec2(0, 0)},    // q behind: p
        {vec2(3, 0), vec2(2, 1e-9), vec2(3, 0)},  // nearly parallel
    };
    for (auto c : cases) {
        vec2 d(1, 0);
        vec2 p = line_intersection(vec2(0, 0), d, c.q, c.e);
        EXPECT_EQ(p, c.expected);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(CircleIntersection, PointsAndCorrections) {
    // Touching circles: d is pulled in to a + b - 1e-6, so the point lies just
    // above the axis instead of on it.
    vec2 p = circle_intersection(vec2(0, 0), vec2(2, 0), 1, 1);
    EXPECT_NEAR(p.x, 0.9999995, 1e-6);
    EXPECT_NEAR(p.y, 0.001, 1e-8);

    p = circle_intersection(vec2(0, 0), vec2(2, 0), 1.5, 1.5);
    EXPECT_NEAR(p.x, 1.0, 1e-15);
    EXPECT_NEAR(p.y, std::sqrt(1.25), 1e-15);

    // Left of the direction a -> b.
    p = circle_intersection(vec2(2, 0), vec2(0, 0), 1.5, 1.5);
    EXPECT_LT(p.y, 0.0);

    // One circle holds the other: the large radius shrinks to b + d - 1e-5.
    p = circle_intersection(vec2(0, 0), vec2(1, 0), 3, 1);
    EXPECT_NEAR(length(p), 1.99999, 1e-9);
    EXPECT_NEAR(length(p - vec2(1, 0)), 1.0, 1e-9);
    p = circle_intersection(vec2(0, 0), vec2(1, 0), 1, 3);
    EXPECT_NEAR(length(p), 1.0, 1e-9);
    EXPECT_NEAR(length(p - vec2(1, 0)), 1.99999, 1e-9);
}

TEST(LineCircleIntersection, FirstMeetingPointAlongTheLine) {
    vec2 d(2, 0);
    vec2 p;
    ASSERT_TRUE(line_circle_intersection(vec2(-5, 0), d, vec2(0, 0), 1, &p));
    EXPECT_NEAR(p.x, -1.0, 1e-15);
    EXPECT_NEAR(p.y, 0.0, 1e-15);
    EXPECT_EQ(d, vec2(1, 0));

    vec2 back(-1, 0);
    ASSERT_TRUE(line_circle_intersection(vec2(5, 0.6), back, vec2(0, 0), 1, &p));
    EXPECT_NEAR(p.x, 0.8, 1e-12);
    EXPECT_NEAR(p.y, 0.6, 1e-15);

    vec2 miss(1, 0);
    EXPECT_FALSE(line_circle_intersection(vec2(-5, 1.01), miss, vec2(0, 0), 1, &p));
}

TEST(SegmentsCross, StrictAndTolerant) {
    struct {
        vec2 c, d;
        bool strict, tolerant;
    } cases[] = {
        {vec2(1, -1), vec2(0, 2), true, true},
        {vec2(1, 0), vec2(0, 2), true, true},      // end on the segment, upwards
        {vec2(1, 0), vec2(0, -1), false, true},    // end on it, downwards: 0 is the "v <= 0" side
        {vec2(1, 1e-9), vec2(0, 2), false, true},  // inside the dead band
        {vec2(1, 0.1), vec2(0, 2), false, false},
        {vec2(3, -1), vec2(0, 2), false, false},  // beyond the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(segments_cross(vec2(0, 0), vec2(2, 0), c.c, c.d), c.strict)
            << c.c.x << "," << c.c.y << " " << c.d.x << "," << c.d.y;
        EXPECT_EQ(segments_cross_tolerant(vec2(0, 0), vec2(2, 0), c.c, c.d), c.tolerant)
            << c.c.x << "," << c.c.y << " " << c.d.x << "," << c.d.y;
    }
    EXPECT_TRUE(crosses_line(vec2(1, 0), vec2(0, 1), vec2(0, -1)));
    EXPECT_FALSE(crosses_line(vec2(1, 0), vec2(0, 1), vec2(0, -0.5)));
    EXPECT_TRUE(crosses_line_tolerant(vec2(1, 0), vec2(0, 1), vec2(0, -1 + 1e-9)));
}

}  // namespace
