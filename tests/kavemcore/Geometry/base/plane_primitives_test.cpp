// Point-in-polygon and the line, segment and circle intersections.
#include "Geometry/base/Circles.h"
#include "Geometry/base/PlanePrimitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace plane_primitives_test {

namespace {

const std::vector<DEVORU2> unitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// An L: the reflex vertex is (1, 1).
const std::vector<DEVORU2> lHexagon{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

struct InsideCase {
    DEVORU2 p;
    bool inside;
};

void expectPoint(const POINT2_RESULT& r, double x, double y)
{
    EXPECT_EQ(r.valid, 1);
    EXPECT_DOUBLE_EQ(r.point.x, x);
    EXPECT_DOUBLE_EQ(r.point.y, y);
}

void expectInvalid(const POINT2_RESULT& r)
{
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(r.point.x, 0);
    EXPECT_EQ(r.point.y, 0);
}

}  // namespace

TEST(PointInPolygon2D, UnitSquareBorderCountsAsInside)
{
    const InsideCase cases[] = {
        {{0, 0}, true},   {{0.5, 0}, true},   {{0.5, 0.5}, true},   {{2, 0.5}, false}, {{1, 1}, true},
        {{1, 0.5}, true}, {{0.5, 1}, true},   {{0, 0.5}, true},     {{-0.1, 0.5}, false},
        {{0.5, 1.0000001}, false},            {{-1, 1}, false},     {{2, 0}, false},   {{-1, 0}, false},
    };
    std::vector<DEVORU2> clockwise(unitSquare.rbegin(), unitSquare.rend());
    for (const InsideCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p.x << ", " << c.p.y << ")");
        EXPECT_EQ(PointInPolygon2D(c.p, unitSquare.data(), 4), c.inside);
        EXPECT_EQ(PointInPolygon2D(c.p, clockwise.data(), 4), c.inside);
    }
}

TEST(PointInPolygon2D, ConcavePolygonWithRaysThroughVertices)
{
    const InsideCase cases[] = {
        {{0.5, 1}, true},    // level with the horizontal edge at y = 1
        {{1.5, 1}, true},    // on that edge
        {{3, 1}, false},     {{-1, 1}, false},   {{1.5, 1.5}, false},  // in the notch
        {{0.5, 1.5}, true},  {{1.5, 0.5}, true}, {{1, 1.5}, true},     {{-1, 2}, false},
        {{0.5, 2}, true},    {{1, 2}, true},     {{2, 2}, false},
    };
    for (const InsideCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.p.x << ", " << c.p.y << ")");
        EXPECT_EQ(PointInPolygon2D(c.p, lHexagon.data(), 6), c.inside);
    }
}

TEST(PointInPolygon2D, NoPointsAndOnePoint)
{
    const DEVORU2 q(3, 4);
    EXPECT_FALSE(PointInPolygon2D(q, nullptr, 0));
    EXPECT_FALSE(PointInPolygon2D(q, &q, -1));
    EXPECT_TRUE(PointInPolygon2D(q, &q, 1));
    const DEVORU2 other(3, 4.5);
    EXPECT_FALSE(PointInPolygon2D(other, &q, 1));
}

TEST(IntersectLines2D, CrossingAndParallel)
{
    expectPoint(IntersectLines2D(LINE2(DEVORU2(1, 0), -1), LINE2(DEVORU2(0, 1), -2)), 1, 2);
    // Normals need not be of unit length.
    expectPoint(IntersectLines2D(LINE2(DEVORU2(2, 0), -2), LINE2(DEVORU2(1, -1), 0)), 1, 1);
    expectInvalid(IntersectLines2D(LINE2(DEVORU2(1, 0), -1), LINE2(DEVORU2(2, 0), -5)));
    expectInvalid(IntersectLines2D(LINE2(DEVORU2(1, 1), 0), LINE2(DEVORU2(1, 1), 0)));
}

TEST(IntersectLineSegment2D, Cases)
{
    const LINE2 y2(DEVORU2(0, 1), -2);
    const LINE2 x1(DEVORU2(1, 0), -1);
    // Crossing, through both branches of the formula.
    expectPoint(IntersectLineSegment2D(y2, SEGMENT2{{0, 0}, {2, 4}}), 1, 2);
    expectPoint(IntersectLineSegment2D(x1, SEGMENT2{{0, 0}, {2, 4}}), 1, 2);
    // A segment ending on the line gives that end, from either side.
    expectPoint(IntersectLineSegment2D(y2, SEGMENT2{{0, 0}, {1, 2}}), 1, 2);
    expectPoint(IntersectLineSegment2D(y2, SEGMENT2{{3, 2}, {5, 7}}), 3, 2);
    // Lying in the line, or not reaching it.
    expectInvalid(IntersectLineSegment2D(y2, SEGMENT2{{0, 2}, {3, 2}}));
    expectInvalid(IntersectLineSegment2D(y2, SEGMENT2{{0, 0}, {1, 1}}));
    expectInvalid(IntersectLineSegment2D(y2, SEGMENT2{{0, 3}, {1, 5}}));
    // Tiny values whose product underflows are still on one side.
    const LINE2 tiny(DEVORU2(0, 1), 0);
    expectInvalid(IntersectLineSegment2D(tiny, SEGMENT2{{0, 1e-200}, {1, 2e-200}}));
}

TEST(IntersectSegments2D, Cases)
{
    expectPoint(IntersectSegments2D(SEGMENT2{{0, 0}, {2, 2}}, SEGMENT2{{0, 2}, {2, 0}}), 1, 1);
    // A shared end point is the meeting point, exactly.
    const POINT2_RESULT shared = IntersectSegments2D(SEGMENT2{{0, 0}, {1, 0}}, SEGMENT2{{1, 0}, {1, 1}});
    EXPECT_EQ(shared.valid, 1);
    EXPECT_EQ(shared.point.x, 1);
    EXPECT_EQ(shared.point.y, 0);
    // One touching the other's interior.
    expectPoint(IntersectSegments2D(SEGMENT2{{0, 0}, {2, 0}}, SEGMENT2{{1, 0}, {1, 1}}), 1, 0);
    // Collinear overlapping, parallel, and apart.
    expectInvalid(IntersectSegments2D(SEGMENT2{{0, 0}, {2, 0}}, SEGMENT2{{1, 0}, {3, 0}}));
    expectInvalid(IntersectSegments2D(SEGMENT2{{0, 0}, {2, 0}}, SEGMENT2{{0, 1}, {2, 1}}));
    expectInvalid(IntersectSegments2D(SEGMENT2{{0, 0}, {1, 0}}, SEGMENT2{{2, -1}, {2, 1}}));
}

TEST(ClipSegmentByLine2D, KeepsTheNegativeSide)
{
    const LINE2 x1(DEVORU2(1, 0), -1);  // negative where x < 1
    struct Case {
        SEGMENT2 in;
        SEGMENT2 out;
        int valid;
    };
    const Case cases[] = {
        {{{0, 0}, {2, 0}}, {{0, 0}, {1, 0}}, 1},    // end cut
        {{{2, 0}, {0, 0}}, {{1, 0}, {0, 0}}, 1},    // start cut
        {{{2, 2}, {0, 0}}, {{1, 1}, {0, 0}}, 1},
        {{{-1, 0}, {0, 5}}, {{-1, 0}, {0, 5}}, 1},  // wholly inside
        {{{1, 0}, {0, 0}}, {{1, 0}, {0, 0}}, 1},    // from the line inwards
        {{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}}, 1},    // inwards to the line
        {{{2, 0}, {3, 0}}, {{2, 0}, {3, 0}}, 0},    // outside
        {{{1, 0}, {1, 5}}, {{1, 0}, {1, 5}}, 0},    // in the line
        {{{1, 0}, {3, 0}}, {{1, 0}, {3, 0}}, 0},    // outside, touching
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.start.x << "," << c.in.start.y << " " << c.in.end.x << ","
                                        << c.in.end.y);
        const SEGMENT2_RESULT r = ClipSegmentByLine2D(x1, c.in);
        EXPECT_EQ(r.valid, c.valid);
        EXPECT_DOUBLE_EQ(r.start.x, c.out.start.x);
        EXPECT_DOUBLE_EQ(r.start.y, c.out.start.y);
        EXPECT_DOUBLE_EQ(r.end.x, c.out.end.x);
        EXPECT_DOUBLE_EQ(r.end.y, c.out.end.y);
    }
}

TEST(IntersectLineCircle2D, TangentSecantAndMiss)
{
    const CIRCLE2 unit{1, DEVORU2(0, 0), 1};
    const SEGMENT2_RESULT tangent = IntersectLineCircle2D(LINE2(DEVORU2(0, 1), -1), unit);
    EXPECT_EQ(tangent.valid, 1);
    EXPECT_EQ(tangent.start.x, 0);
    EXPECT_EQ(tangent.start.y, 1);
    EXPECT_EQ(tangent.end.x, 0);
    EXPECT_EQ(tangent.end.y, 1);

    const SEGMENT2_RESULT miss = IntersectLineCircle2D(LINE2(DEVORU2(0, 1), -2), unit);
    EXPECT_EQ(miss.valid, 0);

    // x = 0: start is the foot plus h (n.y, -n.x).
    const SEGMENT2_RESULT vertical = IntersectLineCircle2D(LINE2(DEVORU2(1, 0), 0), unit);
    EXPECT_EQ(vertical.valid, 1);
    EXPECT_DOUBLE_EQ(vertical.start.y, -1);
    EXPECT_DOUBLE_EQ(vertical.end.y, 1);

    // A normal of length 2 (y = 0.5) and a circle off the origin.
    const CIRCLE2 moved{2, DEVORU2(3, 1), 1};
    const SEGMENT2_RESULT secant = IntersectLineCircle2D(LINE2(DEVORU2(0, 2), -4), moved);  // y = 2
    EXPECT_EQ(secant.valid, 1);
    EXPECT_DOUBLE_EQ(secant.start.y, 2);
    EXPECT_DOUBLE_EQ(secant.end.y, 2);
    EXPECT_DOUBLE_EQ(std::min(secant.start.x, secant.end.x), 3 - std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(std::max(secant.start.x, secant.end.x), 3 + std::sqrt(3.0));

    EXPECT_EQ(IntersectLineCircle2D(LINE2(DEVORU2(0, 0), -1), unit).valid, 0);
}

}  // namespace plane_primitives_test
