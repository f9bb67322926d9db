// The skeleton's plane and space geometry: sign rules, intersections and
// their degenerate cases.

#include "cutplugins/skeleton/CutGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The tolerance is 1e-7 because expected coordinates are typed to seven decimals: sqrt(0.75) is
// 0.86602540378, so 0.8660254 is off by about 4e-9.
void ExpectPoint(CutPoint2 p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-7);
    EXPECT_NEAR(p.y, y, 1e-7);
}

void ExpectPoint(CutPoint3 p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-12);
    EXPECT_NEAR(p.y, y, 1e-12);
    EXPECT_NEAR(p.z, z, 1e-12);
}

void ExpectPlane(const CutPlane3& p, double nx, double ny, double nz, double d)
{
    EXPECT_NEAR(p.nx, nx, 1e-12);
    EXPECT_NEAR(p.ny, ny, 1e-12);
    EXPECT_NEAR(p.nz, nz, 1e-12);
    EXPECT_NEAR(p.d, d, 1e-12);
}

TEST(SkeletonGeometry, RecordsStartAtZero)
{
    // A const object without an initialiser compiles only if its type initialises itself, so these
    // declarations already demand built-in defaults.
    const CutPlane3 plane;
    const CutLine3 line;
    const CutMatrix3 m;
    EXPECT_EQ(plane.nx + plane.ny + plane.nz + plane.d, 0.0);
    EXPECT_EQ(line.direction.z + line.point.x, 0.0);
    EXPECT_EQ(Determinant3(m), 0.0);
}

TEST(SkeletonGeometry, CirclesMeetLeftPointFirst)
{
    CutPoint2 a, b;
    // With both radii 1 and the centres 1 apart, the common chord sits at x = 0.5 and h = sqrt(1 -
    // 0.25). Point a lies to the left when looking from the first centre to the second, so the
    // order of the circles decides which point comes first.
    ASSERT_EQ(IntersectCircles2(MakeCircle2({0, 0}, 1), MakeCircle2({1, 0}, 1), a, b), 1);
    ExpectPoint(a, 0.5, 0.8660254);
    ExpectPoint(b, 0.5, -0.8660254);
}

TEST(SkeletonGeometry, CirclesThatCannotMeetLeaveTheOutputs)
{
    struct Case {
        CutCircle2 c1, c2;
    } cases[] = {
        {{{0, 0}, 1}, {{3, 0}, 1}},    // apart
        {{{0, 0}, 3}, {{0.5, 0}, 1}},  // nested
        {{{0, 0}, 1}, {{0, 0}, 1}},    // concentric and equal
    };
    for (const Case& c : cases) {
        // Different seeds for a and b expose a swap as well as a stray write.
        CutPoint2 a{7, 7}, b{8, 8};
        EXPECT_EQ(IntersectCircles2(c.c1, c.c2, a, b), 0);
        ExpectPoint(a, 7, 7);
        ExpectPoint(b, 8, 8);
    }
}

TEST(SkeletonGeometry, CirclesNestedWithinTheToleranceTouch)
{
    // Inner circle touching from inside, radius short by 1e-8: h² < 0.
    CutPoint2 a, b;
    // Here x = (1 + 4 - (1 - 1e-8)²) / 2, about 2 + 1e-8, so h² = 4 - x² is about -4e-8. Its plain
    // square root would be NaN, hence the finite check; both points collapse to (2, 0).
    ASSERT_EQ(IntersectCircles2(MakeCircle2({0, 0}, 2), MakeCircle2({1, 0}, 1 - 1e-8), a, b), 1);
    EXPECT_TRUE(std::isfinite(a.y));
    ExpectPoint(a, 2, 0);
    ExpectPoint(b, 2, 0);
}

TEST(SkeletonGeometry, LineMeetsCircleLargerCoordinateFirst)
{
    const CutCircle2 unit = MakeCircle2({0, 0}, 1);
    CutLine2 line;
    CutPoint2 a, b;
    // A line is a·x + b·y = c, here y = 0.5, which cuts the unit circle at x = ±sqrt(0.75). The
    // larger x comes first; on the vertical line below, x ties and the larger y decides.
    ASSERT_EQ(MakeLine2WithNormal({0, 1}, {0, 0.5}, line), 1);
    ASSERT_EQ(IntersectLineCircle2(unit, line, a, b), 1);
    ExpectPoint(a, 0.8660254, 0.5);
    ExpectPoint(b, -0.8660254, 0.5);

    ASSERT_EQ(MakeLine2WithNormal({1, 0}, {0.5, 0}, line), 1);
    ASSERT_EQ(IntersectLineCircle2(unit, line, a, b), 1);
    ExpectPoint(a, 0.5, 0.8660254);
    ExpectPoint(b, 0.5, -0.8660254);

    // The outputs still hold the previous hits, so they are reseeded before the miss at y = -2.
    a = {7, 7};
    b = {8, 8};
    ASSERT_EQ(MakeLine2WithNormal({0, 1}, {0, -2}, line), 1);
    EXPECT_EQ(IntersectLineCircle2(unit, line, a, b), 0);
    ExpectPoint(a, 7, 7);
    ExpectPoint(b, 8, 8);
}

TEST(SkeletonGeometry, LineSignRules)
{
    const struct {
        CutPoint2 p0, p1;
        double a, b, c;
    } through[] = {
        {{0, 0}, {1, 0}, 0, -1, 0},
        {{0, 0}, {0, 1}, -1, 0, 0},
        {{1, 0}, {1, 1}, 1, 0, 1},
    };
    // The second and third lines both run upwards yet get opposite normals: at x = 1 the normal
    // points away from the origin, which makes c positive.
    for (const auto& t : through) {
        const CutLine2 line = MakeLine2ThroughPoints(t.p0, t.p1);
        EXPECT_NEAR(line.a, t.a, 1e-15);
        EXPECT_NEAR(line.b, t.b, 1e-15);
        EXPECT_NEAR(line.c, t.c, 1e-15);
    }
    CutLine2 line{0, -2, 0};
    ASSERT_EQ(NormalizeLine2(line), 1);
    EXPECT_EQ(line.b, 1.0);
    // The length of (3, 4) is 5, giving (0.6, 0.8, -1); the negative c then flips all three signs.
    line = {3, 4, -5};
    ASSERT_EQ(NormalizeLine2(line), 1);
    EXPECT_NEAR(line.a, -0.6, 1e-15);
    EXPECT_NEAR(line.b, -0.8, 1e-15);
    EXPECT_NEAR(line.c, 1, 1e-15);
    // A zero normal has no direction, so the call reports 0 and c keeps its value.
    line = {0, 0, 3};
    EXPECT_EQ(NormalizeLine2(line), 0);
    EXPECT_EQ(line.c, 3.0);
}

TEST(SkeletonGeometry, ParallelLinesDoNotMeet)
{
    CutPoint2 out{5, 5};
    EXPECT_EQ(IntersectLines2({0, 1, 1}, {0, 2, 5}, out), 0);
    ExpectPoint(out, 5, 5);
    ASSERT_EQ(IntersectLines2({1, 0, 2}, {0, 1, 3}, out), 1);
    ExpectPoint(out, 2, 3);
}

TEST(SkeletonGeometry, PlanesFollowTheSignRuleNotThePointOrder)
{
    CutPlane3 plane;
    ASSERT_EQ(MakePlane3ThroughPoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, plane), 1);
    ExpectPlane(plane, 0, 0, 1, 0);
    // Moving the third point to the other side reverses the cross product, but the stored normal
    // stays (0, 0, 1). At z = -2 the normal turns down instead, so that d is +2.
    ASSERT_EQ(MakePlane3ThroughPoints({0, 0, 0}, {1, 0, 0}, {0, -1, 0}, plane), 1);
    ExpectPlane(plane, 0, 0, 1, 0);
    ASSERT_EQ(MakePlane3ThroughPoints({0, 0, -2}, {1, 0, -2}, {0, 1, -2}, plane), 1);
    ExpectPlane(plane, 0, 0, -1, 2);
    EXPECT_EQ(MakePlane3ThroughPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, plane), 0);
}

TEST(SkeletonGeometry, PlanesMeetInAPoint)
{
    CutPoint3 out{9, 9, 9};
    ASSERT_EQ(IntersectPlanes3({1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, out), 1);
    ExpectPoint(out, 1, 2, 3);
    // Unlike the plane-line test, a failed solve here overwrites the output with zeros.
    EXPECT_EQ(IntersectPlanes3({1, 0, 0, 1}, {1, 0, 0, 2}, {0, 0, 1, 3}, out), 0);
    ExpectPoint(out, 0, 0, 0);
}

TEST(SkeletonGeometry, LineMeetsPlaneWithTheNormalRescaled)
{
    CutPoint3 out;
    // The plane (0, 0, 2, 1) has its normal scaled to length 1 while d stays 1, so the hit is at z
    // = 1 and not 0.5.
    ASSERT_EQ(IntersectLinePlane3(MakeLine3({0, 0, 1}, {1, 2, 5}), {0, 0, 2, 1}, out), 1);
    ExpectPoint(out, 1, 2, 1);
    out = {4, 4, 4};
    EXPECT_EQ(IntersectLinePlane3(MakeLine3({1, 0, 0}, {1, 2, 5}), {0, 0, 1, 1}, out), 0);
    ExpectPoint(out, 4, 4, 4);
}

TEST(SkeletonGeometry, LinearSolveAndInverse)
{
    const CutMatrix3 m{2, 0, 0, 0, 4, 0, 1, 0, 1};
    CutPoint3 out;
    // The nine values fill the matrix row by row: 2x = 2, 4y = 4 and x + z = 3 give (1, 1, 2).
    ASSERT_EQ(SolveLinear3(m, {2, 4, 3}, out), 1);
    ExpectPoint(out, 1, 1, 2);
    CutMatrix3 inverse;
    ASSERT_EQ(InvertMatrix3(inverse, m), 1);
    ExpectPoint(MultiplyMatrix3(inverse, MultiplyMatrix3(m, {3, -1, 7})), 3, -1, 7);
    const CutMatrix3 columns = MakeMatrix3FromColumns({1, 2, 3}, {4, 5, 6}, {7, 8, 10});
    ExpectPoint(Matrix3Row(columns, 1), 2, 5, 8);
    // A row index past the end yields the last row.
    ExpectPoint(Matrix3Row(columns, 9), 3, 6, 10);
    // The second column is twice the first, so the determinant is 0 and the earlier solution is
    // replaced by zeros.
    EXPECT_EQ(SolveLinear3(MakeMatrix3FromColumns({1, 2, 3}, {2, 4, 6}, {0, 0, 1}), {1, 1, 1}, out), 0);
    ExpectPoint(out, 0, 0, 0);
}

TEST(SkeletonGeometry, QuadraticRootsAndUnitVectors)
{
    double roots[2];
    ASSERT_EQ(SolveQuadratic(1, -3, 2, roots), 1);
    EXPECT_EQ(roots[0], 2.0);
    EXPECT_EQ(roots[1], 1.0);
    // The discriminant is -4. The roots held 2 and 1 before, so the zero sum shows that the
    // failing call writes them too.
    EXPECT_EQ(SolveQuadratic(1, 0, 1, roots), 0);
    EXPECT_EQ(roots[0] + roots[1], 0.0);

    CutPoint2 zero;
    EXPECT_EQ(NormalizePoint2(zero), 0);
    ExpectPoint(MakeUnit2XY(3, 4), 0.6, 0.8);
    ExpectPoint(MakeUnit3XYZ(0, 0, 0), 0, 0, 0);
    CutPlane3 parallel;
    CutPoint3 direction;
    // Normals of different length still count as parallel.
    EXPECT_EQ(PlaneNormalsCross({0, 0, 1, 1}, {0, 0, 2, 5}, direction), 0);
    ASSERT_EQ(PlaneNormalsCross({1, 0, 0, 1}, {0, 1, 0, 5}, direction), 1);
    ExpectPoint(direction, 0, 0, 1);
    EXPECT_EQ(MakePlane3NormalPoint({0, 0, 0}, {1, 1, 1}, parallel), 0);
}

}  // namespace
