// The cut builders' facet geometry helpers.

#include "Diamond/FacetGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace facet;

// Exercises the plane, line and angle helpers on small inputs whose results can be worked out by
// hand. The tests are independent of one another and keep no shared state; ExpectPoint compares a
// point by coordinate within 1e-12. Beside the regular results they pin down what the helpers
// return for degenerate input, such as parallel lines, coinciding planes and zero vectors.
void ExpectPoint(const DEVORU& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
    EXPECT_NEAR(p.z, z, 1e-12);
}

TEST(FacetGeometry, Determinants)
{
    EXPECT_DOUBLE_EQ(Det2(1, 2, 3, 4), -2);
    EXPECT_DOUBLE_EQ(Det3(1, 0, 0, 0, 1, 0, 0, 0, 1), 1);
    EXPECT_DOUBLE_EQ(Det3(1, 2, 3, 1, 2, 3, 4, 5, 6), 0);
    // Expansion along the first row: 2 * (3 - 2) + 1 * (1 - 3) = 0.
    EXPECT_DOUBLE_EQ(Det3(2, 0, 1, 1, 3, 2, 1, 1, 1), 0 * 1 + 2 * (3 - 2) - 0 + 1 * (1 - 3));
}

TEST(FacetGeometry, BisectorApexAndTiltedPlane)
{
    DEVORU apex;
    // The segment lies at distance 1 from the z axis, and at 45 degrees that gives a rise of 1.
    // The next case has distance 2 and slope 0.5, which gives 1 again.
    BisectorApex(apex, -1, 1, 1, 1, std::numbers::pi / 4);
    ExpectPoint(apex, 0, 0, 1);
    // A vertical segment: the bisector crosses x = 0 at y = 0.
    BisectorApex(apex, 2, -1, 2, 1, std::atan(0.5));
    ExpectPoint(apex, 0, 0, 1);
    // The tilted plane holds the segment at its height and rises by the
    // angle towards the middle.
    const Plane plane = TiltedSegmentPlane(-1, 1, 1, 1, 0.5, std::numbers::pi / 4);
    EXPECT_NEAR(plane.at(DEVORU(-1, 1, 0.5)), 0, 1e-12);
    // A point beyond the segment's end, on the same line and at the same height, still lies in the
    // plane.
    EXPECT_NEAR(plane.at(DEVORU(3, 1, 0.5)), 0, 1e-12);
    // One unit inwards at 45 degrees adds 1 to the starting height of 0.5.
    EXPECT_NEAR(plane.at(DEVORU(0, 0, 1.5)), 0, 1e-12);
    EXPECT_NEAR(PlaneTilt(DEVORU(-1, 1, 0.5), DEVORU(1, 1, 0.5), DEVORU(0, 0, 1.5)), std::numbers::pi / 4, 1e-12);
}

TEST(FacetGeometry, PlanLines)
{
    double x = 0, y = 0;
    IntersectPlanLines(x, y, PlanLine{1, 0, -1}, PlanLine{0, 1, -2});
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    // The lines y = 1 and y = 3 do not meet; instead of an error the result is the point halfway
    // between them, at y = 2.
    IntersectPlanLines(x, y, PlanLine{0, 1, -1}, PlanLine{0, 1, -3});
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    // The line is y = x + 1, so (4, 5) lies on it outside the two given points.
    const PlanLine through = LineThroughPoints2D(0, 1, 2, 3);
    EXPECT_NEAR(through.a * 4 + through.b * 5 + through.c, 0, 1e-12);
    const PlanLine slanted = LineThroughPointAtAngle2D(1, 1, std::numbers::pi / 4);
    EXPECT_NEAR(slanted.a * 3 + slanted.b * 3 + slanted.c, 0, 1e-12);
    EXPECT_NEAR(AngleBetweenLines2D(1, 0, 1, 1), std::numbers::pi / 4, 1e-12);
    EXPECT_NEAR(AngleBetweenLines2D(1, 0, 0, 1), std::numbers::pi / 2, 1e-12);
    // Offset: a unit normal with the origin behind, moved outwards.
    PlanLine line{0, 2, -4};  // y = 2
    // 2y - 4 = 0 is first scaled to y - 2 = 0, so that the offset counts in real length; moving by
    // 1 gives y = 3.
    OffsetLine2D(line, 1);
    EXPECT_NEAR(line.a * 0 + line.b * 3 + line.c, 0, 1e-12);
}

TEST(FacetGeometry, ThreePlanes)
{
    DEVORU p;
    EXPECT_TRUE(IntersectThreePlanes(p, Plane{1, 0, 0, -1}, Plane{0, 1, 0, -2}, Plane{0, 0, 1, -3}));
    ExpectPoint(p, 1, 2, 3);
    // Filled with other numbers first, so the zeros show that a failed call clears the point and
    // does not leave it as it was.
    p = DEVORU(5, 5, 5);
    EXPECT_FALSE(IntersectThreePlanes(p, Plane{1, 0, 0, -1}, Plane{1, 0, 0, -1}, Plane{0, 0, 1, -3}));
    ExpectPoint(p, 0, 0, 0);
    const Plane through = PlaneThroughPoints(DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1));
    EXPECT_NEAR(through.at(DEVORU(1.0 / 3, 1.0 / 3, 1.0 / 3)), 0, 1e-12);
    // A plane of zeros would pass the check above for any point; the origin must therefore lie off
    // the plane.
    EXPECT_NE(through.at(DEVORU(0, 0, 0)), 0);
}

TEST(FacetGeometry, SignsAndConvexity)
{
    // Values this close to zero count as zero, while 1e-9 in size already has a sign.
    EXPECT_EQ(SignWithTolerance(5e-11), 0);
    EXPECT_EQ(SignWithTolerance(-1e-9), -1);
    EXPECT_EQ(SignWithTolerance(2), 1);
    std::vector<DEVORU> square = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(1, 1, 0), DEVORU(0, 1, 0)};
    EXPECT_TRUE(IsConvexPlanPolygon(square));
    // The same square in the opposite winding; the test must not depend on the direction.
    EXPECT_TRUE(IsConvexPlanPolygon(std::vector<DEVORU>(square.rbegin(), square.rend())));
    // The doubled corner makes an edge of no length, which must not count as a change of turn.
    std::vector<DEVORU> repeated = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(1, 0, 0), DEVORU(1, 1, 0),
                                    DEVORU(0, 1, 0)};
    EXPECT_TRUE(IsConvexPlanPolygon(repeated));
    // The corner (1, 0.5) is pulled inwards between (2, 0) and (2, 2), so the turn changes sign
    // there.
    std::vector<DEVORU> reflex = {DEVORU(0, 0, 0), DEVORU(2, 0, 0), DEVORU(1, 0.5, 0), DEVORU(2, 2, 0),
                                  DEVORU(0, 2, 0)};
    EXPECT_FALSE(IsConvexPlanPolygon(reflex));
    // A ridge over the origin: each plane has the other point on the
    // origin's side; a valley has not.
    EXPECT_TRUE(OriginSideTest(DEVORU(1, 0, 1), DEVORU(-1, 0, 1), DEVORU(0, 1, 0.5), DEVORU(0, -1, 0.5)));
    EXPECT_FALSE(OriginSideTest(DEVORU(1, 0, 1), DEVORU(-1, 0, 1), DEVORU(0, 1, 2), DEVORU(0, -1, 2)));
}

TEST(FacetGeometry, MeasuresAndProjections)
{
    // Opposite directions give 0 and not pi: the angle is taken between lines, without regard to
    // their sense.
    EXPECT_NEAR(AngleBetweenDirections(DEVORU(0, 0, 1), DEVORU(0, 0, -1)), 0, 1e-12);
    EXPECT_NEAR(AngleBetweenDirections(DEVORU(0, 0, 1), DEVORU(1, 0, 1)), std::numbers::pi / 4, 1e-12);
    // A zero vector has no direction; the result is 0 and not the NaN that dividing by its length
    // would give.
    EXPECT_EQ(AngleBetweenDirections(DEVORU(0, 0, 0), DEVORU(1, 0, 0)), 0);
    EXPECT_NEAR(TriangleHeight(DEVORU(0, 3, 0), DEVORU(-1, 0, 0), DEVORU(4, 0, 0)), 3, 1e-12);
    EXPECT_DOUBLE_EQ(DevoruLength3(2, 3, 6), 7);

    DEVORU p(1, 2, 5);
    // The normal has length 2, so the projection must allow for its scale; the plane is z = 1 and
    // the point drops from 5 to 1.
    ProjectPointOnPlane(p, PlaneFromNormalAndPoint(DEVORU(0, 0, 2), DEVORU(0, 0, 1)));
    ExpectPoint(p, 1, 2, 1);
    DEVORU q(1, 2, 3);
    // A plane with a zero normal gives no direction to project along, and the point ends at the
    // origin.
    ProjectPointOnPlane(q, Plane{});
    ExpectPoint(q, 0, 0, 0);

    const Plane floor{0, 0, 1, 0};
    DEVORU hit;
    EXPECT_TRUE(IntersectLineWithPlane(hit, DEVORU(1, 1, 2), DEVORU(0, 0, 1), floor));
    ExpectPoint(hit, 1, 1, 0);
    // Here the direction runs against the floor's normal (0, 0, 1) and the call returns false,
    // although the same line was accepted above with the direction along the normal.
    EXPECT_FALSE(IntersectLineWithPlane(hit, DEVORU(1, 1, 2), DEVORU(0, 0, -1), floor));
}

}  // namespace
