// Engine helpers over vectors, planes, segments and placements.
#include "Geometry/base/DevoruHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace helpers_test {

namespace {

::testing::AssertionResult near3(const DEVORU& v, const DEVORU& w, double tol)
{
    // The bound is inclusive and applies to each component on its own, so tol 0 demands equal
    // values. A NaN component makes its comparison false and lands in the failure branch below, so
    // near3 also catches results of a division by zero.
    if (std::fabs(v.x - w.x) <= tol && std::fabs(v.y - w.y) <= tol && std::fabs(v.z - w.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ") is not ("
                                         << w.x << ", " << w.y << ", " << w.z << ")";
}

::testing::AssertionResult near2(const DEVORU2& v, const DEVORU2& w, double tol)
{
    if (std::fabs(v.x - w.x) <= tol && std::fabs(v.y - w.y) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ") is not (" << w.x << ", " << w.y
                                         << ")";
}

DEVORU randomVector(std::mt19937& random)
{
    std::uniform_real_distribution<double> u(-10, 10);
    // The order in which the three arguments are evaluated is unspecified in C++, so which draw
    // becomes x, y or z may differ between compilers. Use this only where arbitrary vectors will
    // do, not where fixed coordinates are expected from a seed.
    return DEVORU(u(random), u(random), u(random));
}

// Spells out the matrix form of a CONFORM field by field, so that
// PlacementsMapPointsAndPlanesAlike can compare TransformPoint with calling the CONFORM itself.
// The r rows hold the bare rotation and the s rows the same rotation times the scale; both sets
// must come from the same spin.
PLACEMENT_MATRIX placementOf(const CONFORM& c)
{
    const MATRIX r(c.spin);
    PLACEMENT_MATRIX m;
    m.scale = c.scale;
    m.r0 = DEVORU(r.m[0][0], r.m[0][1], r.m[0][2]);
    m.r1 = DEVORU(r.m[1][0], r.m[1][1], r.m[1][2]);
    m.r2 = DEVORU(r.m[2][0], r.m[2][1], r.m[2][2]);
    m.s0 = c.scale * m.r0;
    m.s1 = c.scale * m.r1;
    m.s2 = c.scale * m.r2;
    m.t = c.shift;
    return m;
}

}  // namespace

TEST(DevoruHelpers, Orthogonal)
{
    // These values pin which perpendicular is chosen, not merely that one is. (4, 3, 0) gives (-3,
    // 4, 0) / 5 within the xy plane, while (3, 4, 0) gives +z, and the zero vector still gets a
    // unit vector.
    const struct {
        DEVORU v, expected;
    } cases[] = {
        {DEVORU(0, 0, 0), DEVORU(1, 0, 0)},
        {DEVORU(0, 0, 2), DEVORU(1, 0, 0)},  // through the last branch
        {DEVORU(4, 3, 0), DEVORU(-0.6, 0.8, 0)},
        {DEVORU(3, 4, 0), DEVORU(0, 0, 1)},
        {DEVORU(0, -5, 0), DEVORU(0, 0, -1)},
        {DEVORU(1, 1, 1), DEVORU(-1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(near3(c.v.orthogonal(), c.expected, 1e-15));

    std::mt19937 random(3);
    for (int i = 0; i < 200; ++i) {
        const DEVORU v = randomVector(random);
        const DEVORU u = v.orthogonal();
        EXPECT_NEAR(u | u, 1, 1e-14);
        // The dot product grows with v, whose length can reach about 17, so its rounding error
        // gets more room than that of the unit length check.
        EXPECT_NEAR(u | v, 0, 1e-13);
    }
}

TEST(DevoruHelpers, RescalingsLeaveZeroAlone)
{
    DEVORU zero(0, 0, 0);
    // Scaling a zero vector by wanted / actual length would be 0 / 0. The exact checks below fail
    // on NaN, so each of the chained setters has to leave zero as it is.
    zero.setLength(5).setL1Length(5).setMaxNorm(5);
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
    EXPECT_EQ(zero.z, 0);

    DEVORU v(3, -4, 0);
    // The setters change the object they are called on, so each works on a temporary copy and v
    // stays (3, -4, 0) for the next line. Its length is 5, its L1 length 7 and its max norm 4,
    // which gives the factors 2, 2 and 0.5 here.
    EXPECT_TRUE(near3(DEVORU(v).setLength(10), DEVORU(6, -8, 0), 1e-14));
    EXPECT_TRUE(near3(DEVORU(v).setL1Length(14), DEVORU(6, -8, 0), 1e-14));
    EXPECT_TRUE(near3(DEVORU(v).setMaxNorm(2), DEVORU(1.5, -2, 0), 1e-15));
    EXPECT_EQ(L1Norm(v), 7);
    EXPECT_EQ(MaxNorm(v), 4);

    DEVORU2 zero2(0, 0);
    zero2.setLength(1).setL1Length(1).setMaxNorm(1);
    EXPECT_EQ(zero2.x, 0);
    EXPECT_EQ(zero2.y, 0);
    DEVORU2 w(-3, 4);
    EXPECT_TRUE(near2(DEVORU2(w).setLength(10), DEVORU2(-6, 8), 1e-14));
    EXPECT_TRUE(near2(DEVORU2(w).setL1Length(1), DEVORU2(-3.0 / 7, 4.0 / 7), 1e-15));
    EXPECT_TRUE(near2(DEVORU2(w).setMaxNorm(1), DEVORU2(-0.75, 1), 1e-15));
    EXPECT_EQ(L1Norm2(w), 7);
    EXPECT_EQ(MaxNorm2(w), 4);
}

TEST(DevoruHelpers, SegmentProjection)
{
    // The segment lies on the x axis from 0 to 4, so x alone decides: 0 and 4 still count as on
    // the segment, -1 and 6 do not.
    const SEGMENT3 s{DEVORU(0, 0, 0), DEVORU(4, 0, 0)};
    const struct {
        DEVORU p;
        int onSegment;
        DEVORU closest;
    } cases[] = {
        {DEVORU(1, 2, 0), 1, DEVORU(1, 0, 0)},
        {DEVORU(0, 5, 5), 1, DEVORU(0, 0, 0)},   // at the ends: still on it
        {DEVORU(4, 0, 1), 1, DEVORU(4, 0, 0)},
        {DEVORU(-1, 1, 0), 0, DEVORU(0, 0, 0)},
        {DEVORU(6, 0, -2), 0, DEVORU(4, 0, 0)},
    };
    for (const auto& c : cases) {
        const SEGMENT_PROJECTION r = SegmentProjection(s, c.p);
        EXPECT_EQ(r.onSegment, c.onSegment);
        // The projected point is compared only when it falls on the segment. For the misses the
        // table holds the nearer end, which is what SegmentClosestPoint must return, as for x = 6,
        // where it is (4, 0, 0).
        if (c.onSegment) {
            EXPECT_TRUE(near3(r.point, c.closest, 1e-15));
        }
        EXPECT_TRUE(near3(SegmentClosestPoint(s, c.p), c.closest, 1e-15));
    }
    // A segment of length 0 projects everything onto its point.
    const SEGMENT3 dot{DEVORU(1, 2, 3), DEVORU(1, 2, 3)};
    // Dividing by the squared length 0 would give NaN. Tolerance 0 asks for the end point itself,
    // although the query point is elsewhere.
    const SEGMENT_PROJECTION r = SegmentProjection(dot, DEVORU(5, 5, 5));
    EXPECT_EQ(r.onSegment, 1);
    EXPECT_TRUE(near3(r.point, DEVORU(1, 2, 3), 0));
    EXPECT_TRUE(near3(SegmentClosestPoint(dot, DEVORU(5, 5, 5)), DEVORU(1, 2, 3), 0));

    const SEGMENT2 s2{DEVORU2(1, 1), DEVORU2(1, 5)};
    SEGMENT_PROJECTION2 r2 = SegmentProjection2D(s2, DEVORU2(-2, 2));
    EXPECT_EQ(r2.onSegment, 1);
    EXPECT_TRUE(near2(r2.point, DEVORU2(1, 2), 1e-15));
    // Along the segment from y = 1 to y = 5 the point at y = 7 has the parameter 6 / 4 = 1.5,
    // beyond the end, so the closest point is clamped to (1, 5).
    r2 = SegmentProjection2D(s2, DEVORU2(0, 7));
    EXPECT_EQ(r2.onSegment, 0);
    EXPECT_TRUE(near2(SegmentClosestPoint2D(s2, DEVORU2(0, 7)), DEVORU2(1, 5), 0));
    EXPECT_TRUE(near2(SegmentClosestPoint2D(s2, DEVORU2(0, -7)), DEVORU2(1, 1), 0));
    const SEGMENT2 dot2{DEVORU2(3, 3), DEVORU2(3, 3)};
    r2 = SegmentProjection2D(dot2, DEVORU2(0, 0));
    EXPECT_EQ(r2.onSegment, 1);
    EXPECT_TRUE(near2(r2.point, DEVORU2(3, 3), 0));
}

TEST(DevoruHelpers, MaxAndMinOfThreeTakeTheFirstOfEqualValues)
{
    // b and c are equal in value but are separate objects. The results are compared as addresses,
    // so the tests can tell which of the two was taken, which a comparison of values could not.
    const double a = 2, b = 5, c = 5, d = 1;
    EXPECT_EQ(MaxOf3(a, b, c), &b);
    EXPECT_EQ(MaxOf3(c, b, a), &c);
    EXPECT_EQ(MinOf3(a, b, d), &d);
    EXPECT_EQ(MinOf3(b, c, b), &b);
}

TEST(DevoruHelpers, PlaneThroughThreePoints)
{
    PLANE p;
    // Counter-clockwise seen from +z.
    p.setThrough(DEVORU(0, 0, 1), DEVORU(1, 0, 1), DEVORU(0, 1, 1));
    EXPECT_TRUE(near3(p.normal, DEVORU(0, 0, 1), 1e-15));
    // A plane holds the points with normal | p + d = 0, so the plane z = 1 with normal +z has d =
    // -1.
    EXPECT_NEAR(p.d, -1, 1e-15);

    std::mt19937 random(11);
    for (int i = 0; i < 200; ++i) {
        const DEVORU a = randomVector(random), b = randomVector(random), c = randomVector(random);
        p.setThrough(a, b, c);
        EXPECT_NEAR(p.normal | p.normal, 1, 1e-14);
        EXPECT_NEAR(p.distance(a), 0, 1e-11);
        EXPECT_NEAR(p.distance(b), 0, 1e-11);
        EXPECT_NEAR(p.distance(c), 0, 1e-11);
        // Fixes the side the normal points to: along the cross product of a - b and b - c. The
        // distance checks above would also accept the opposite normal.
        EXPECT_GT(p.normal | ((a - b) & (b - c)), 0);
    }
}

TEST(DevoruHelpers, PlaneThroughDegeneratePoints)
{
    PLANE p;
    // Collinear along x: a unit normal perpendicular to x, through the line.
    p.setThrough(DEVORU(0, 2, 3), DEVORU(1, 2, 3), DEVORU(3, 2, 3));
    EXPECT_NEAR(p.normal | p.normal, 1, 1e-15);
    EXPECT_EQ(p.normal.x, 0);
    EXPECT_NEAR(p.distance(DEVORU(0, 2, 3)), 0, 1e-15);
    EXPECT_NEAR(p.distance(DEVORU(3, 2, 3)), 0, 1e-15);

    // Collinear along a slanted line.
    const DEVORU dir(1, -2, 0.5);
    // The points sit at 0, 3 and -1 times dir from (1, 1, 1), so the first one lies between the
    // others and the edges have different lengths and directions.
    p.setThrough(DEVORU(1, 1, 1), DEVORU(1, 1, 1) + 3 * dir, DEVORU(1, 1, 1) - dir);
    EXPECT_NEAR(p.normal | p.normal, 1, 1e-15);
    EXPECT_NEAR(p.normal | dir, 0, 1e-15);
    EXPECT_NEAR(p.distance(DEVORU(1, 1, 1) + dir), 0, 1e-14);

    // Coincident points: normal (1, 0, 0) through the point.
    p.setThrough(DEVORU(2, 5, 7), DEVORU(2, 5, 7), DEVORU(2, 5, 7));
    EXPECT_TRUE(near3(p.normal, DEVORU(1, 0, 0), 0));
    EXPECT_EQ(p.d, -2);

    // Two coincident points: a normal of the longer of the two equal edges,
    // b - c (e1 wins ties over e2, e3 must be strictly longer).
    p.setThrough(DEVORU(0, 0, 0), DEVORU(0, 0, 0), DEVORU(0, 0, 4));
    // The equal edges b - c = (0, 0, -4) and c - a = (0, 0, 4) point in opposite directions, so
    // the sign of the normal shows which one was used.
    EXPECT_TRUE(near3(p.normal, DEVORU(-1, 0, 0), 0));
    EXPECT_EQ(p.d, 0);
}

TEST(DevoruHelpers, PlaneProjectionsAndReflections)
{
    const PLANE p(DEVORU(0, 0, 2), -4);  // z = 2, normal not of length 1
    // distance() is normal | p + d without dividing by the length of the normal: 2 * 3 - 4 = 2,
    // although the point is 1 away from the plane. Callers get true distances only from a unit
    // normal.
    EXPECT_EQ(p.distance(DEVORU(1, 1, 3)), 2);
    // Projecting must divide by normal | normal: the distance value is 2 * 5 - 4 = 6, and 6 / 4 =
    // 1.5 times the normal (0, 0, 2) moves the point down by 3 to z = 2. The reflection moves it
    // twice as far, to z = -1.
    EXPECT_TRUE(near3(p.projectPoint(DEVORU(1, 1, 5)), DEVORU(1, 1, 2), 1e-15));
    EXPECT_TRUE(near3(p.reflectPoint(DEVORU(1, 1, 5)), DEVORU(1, 1, -1), 1e-15));

    // With a zero normal normal | normal is 0, so there is nothing to divide by. Points and planes
    // must come back unchanged instead of turning into NaN.
    const PLANE zero(DEVORU(0, 0, 0), 3);
    EXPECT_TRUE(near3(zero.projectPoint(DEVORU(1, 2, 3)), DEVORU(1, 2, 3), 0));
    EXPECT_TRUE(near3(zero.reflectPoint(DEVORU(1, 2, 3)), DEVORU(1, 2, 3), 0));
    const PLANE q(DEVORU(1, 0, 0), 1);
    const PLANE same = zero.reflectPlane(q);
    EXPECT_TRUE(near3(same.normal, q.normal, 0));
    EXPECT_EQ(same.d, q.d);

    // The mirror image of a plane holds the mirror images of its points.
    std::mt19937 random(5);
    for (int i = 0; i < 50; ++i) {
        PLANE mirror, plane;
        mirror.setThrough(randomVector(random), randomVector(random), randomVector(random));
        // Scaling the normal and d by the same factor keeps the plane where it is but makes its
        // normal longer than 1. Scaling only one of them would move the plane.
        mirror.normal = 1.7 * mirror.normal;
        mirror.d *= 1.7;
        const DEVORU a = randomVector(random), b = randomVector(random), c = randomVector(random);
        plane.setThrough(a, b, c);
        const PLANE image = mirror.reflectPlane(plane);
        EXPECT_NEAR(image.distance(mirror.reflectPoint(a)), 0, 1e-11);
        EXPECT_NEAR(image.distance(mirror.reflectPoint(b)), 0, 1e-11);
        EXPECT_NEAR(image.distance(mirror.reflectPoint(c)), 0, 1e-11);
        EXPECT_NEAR(mirror.distance(mirror.projectPoint(a)), 0, 1e-11);
    }
}

TEST(DevoruHelpers, PlaneFrameIsRightHanded)
{
    // The squares 0.1296 + 0.2304 + 0.64 add up to 1. The last check needs this unit normal, since
    // u & w of two perpendicular unit vectors has length 1.
    const PLANE p(DEVORU(0.36, 0.48, 0.8), 1);
    DEVORU u, w;
    PlaneFrame(p, u, w);
    EXPECT_NEAR(u | u, 1, 1e-15);
    EXPECT_NEAR(w | w, 1, 1e-15);
    EXPECT_NEAR(u | p.normal, 0, 1e-15);
    EXPECT_NEAR(w | u, 0, 1e-15);
    EXPECT_TRUE(near3(u & w, p.normal, 1e-15));
}

TEST(DevoruHelpers, PlacementsMapPointsAndPlanesAlike)
{
    // The turn, the shift and the scale all differ from the identity, so leaving one out or
    // applying them in the wrong order would show in the comparisons.
    const CONFORM map(SPIN(DEVORU(1, 2, -1), 0.7), DEVORU(3, -1, 2), 2.5);
    const PLACEMENT_MATRIX m = placementOf(map);
    const MATRIX rows(map.spin);
    std::mt19937 random(9);
    for (int i = 0; i < 50; ++i) {
        const DEVORU a = randomVector(random), b = randomVector(random), c = randomVector(random);
        PLANE plane;
        plane.setThrough(a, b, c);
        // TransformPoint writes into its argument. The copies keep a, b and c for map(a) and for
        // the rotation further down.
        DEVORU ta = a, tb = b, tc = c;
        TransformPoint(ta, m);
        TransformPoint(tb, m);
        TransformPoint(tc, m);
        EXPECT_TRUE(near3(ta, map(a), 1e-12));
        PLANE image = plane;
        TransformPlane(image, m);
        // The image plane goes through the images of the points...
        EXPECT_NEAR(image.distance(ta), 0, 1e-10);
        EXPECT_NEAR(image.distance(tb), 0, 1e-10);
        EXPECT_NEAR(image.distance(tc), 0, 1e-10);
        // ...with the normal turned, not scaled.
        EXPECT_NEAR(image.normal | image.normal, 1, 1e-14);

        DEVORU ra = a;
        RotatePoint(ra, rows);
        EXPECT_TRUE(near3(ra, map.spin(a), 1e-12));
        PLANE turned = plane;
        RotatePlane(turned, rows);
        EXPECT_TRUE(near3(turned.normal, map.spin(plane.normal), 1e-14));
        // Turning about the origin does not change how far the plane is from the origin, so only
        // the normal changes and d must be left exactly as it was.
        EXPECT_EQ(turned.d, plane.d);
    }
}

TEST(DevoruHelpers, LineThroughTwoPoints)
{
    LINE2 line;
    line.setThrough(DEVORU2(2, 3), DEVORU2(2, 3));
    EXPECT_TRUE(near2(line.normal, DEVORU2(1, 0), 0));
    EXPECT_EQ(line.c, -2);

    line.setThrough(DEVORU2(1, 1), DEVORU2(4, 5));
    // The direction (3, 4) / 5 turned to its right gives (0.8, -0.6), and c = -(0.8 * 1 - 0.6 * 1)
    // = -0.2 puts the first point on the line.
    EXPECT_TRUE(near2(line.normal, DEVORU2(0.8, -0.6), 1e-15));
    EXPECT_NEAR(line.c, -0.2, 1e-15);
    // Points right of a -> b are positive, as for the library's constructor.
    const LINE2 library(DEVORU2(1, 1), DEVORU2(4, 5));
    EXPECT_TRUE(near2(line.normal, library.normal, 1e-15));
    EXPECT_NEAR(line.c, library.c, 1e-15);
}

TEST(DevoruHelpers, PlaneDirectionAngles)
{
    const double pi = std::numbers::pi;
    DEVORU2 v;
    // The second argument says that the angle is in degrees. Angles run clockwise here: 90 gives
    // (0, -1), that is (cos, -sin), and angle() undoes the same sign.
    v.setAngle(90, true);
    EXPECT_TRUE(near2(v, DEVORU2(0, -1), 1e-15));
    EXPECT_NEAR(v.angle(), pi / 2, 1e-15);
    v.setAngle(pi / 6, false);
    EXPECT_TRUE(near2(v, DEVORU2(std::sqrt(3.0) / 2, -0.5), 1e-15));
    EXPECT_NEAR(v.angle(), pi / 6, 1e-15);
    v.setAngle(-135, true);
    // angle() is signed: -135 degrees comes back as -0.75 pi, not as 1.25 pi.
    EXPECT_NEAR(v.angle(), -0.75 * pi, 1e-15);
}

TEST(DevoruHelpers, ComposeRotations)
{
    DEVORU2 a, b;
    a.setAngle(30, true);
    b.setAngle(60, true);
    DEVORU2 expected;
    expected.setAngle(90, true);
    EXPECT_TRUE(near2(ComposeRotation2D(a, b), expected, 1e-15));

    // A product that drifted from length 1 is brought back.
    const DEVORU2 r = ComposeRotation2D(DEVORU2(0.6, 0.8), DEVORU2(0, 1.1));
    // The plain product is (0.6 * 0 - 0.8 * 1.1, 0.6 * 1.1 + 0.8 * 0) = (-0.88, 0.66), of length
    // 1.1. Dividing by that length gives (-0.8, 0.6).
    EXPECT_NEAR(r.x * r.x + r.y * r.y, 1, 1e-15);
    EXPECT_TRUE(near2(r, DEVORU2(-0.8, 0.6), 1e-15));
    // Within the tolerance it is left alone.
    const DEVORU2 exact = ComposeRotation2D(DEVORU2(1, 0), DEVORU2(0.6, 0.8));
    // Compared exactly, because a needless rescaling could already change the last bits of 0.6 and
    // 0.8.
    EXPECT_EQ(exact.x, 0.6);
    EXPECT_EQ(exact.y, 0.8);
    // A zero argument gives zero, not NaN.
    const DEVORU2 zero = ComposeRotation2D(DEVORU2(0, 0), a);
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
}

TEST(MulMatrixDevoru, RowsTimesTheVector)
{
    const MATRIX identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    DEVORU out;
    EXPECT_EQ(&MulMatrixDevoru(out, identity, DEVORU(1, -2, 3)), &out);
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(out.y, -2);
    EXPECT_EQ(out.z, 3);
    const MATRIX m(1, 2, 3, 0, 1, 0, -1, 0, 2);
    DEVORU v(1, 1, 1);
    // The output is also the input, so all three rows must be computed before anything is stored.
    // If x = 6 were written first, the last row would give -6 + 2 = -4 instead of 1.
    MulMatrixDevoru(v, m, v);  // in place
    EXPECT_EQ(v.x, 6);
    EXPECT_EQ(v.y, 1);
    EXPECT_EQ(v.z, 1);
}

TEST(SubtractDevorus, DifferenceIntoOutAlsoInPlace)
{
    DEVORU out;
    // The output comes last here, while MulMatrixDevoru takes it first. Both return a reference to
    // that same output object.
    EXPECT_EQ(&SubtractDevorus(DEVORU(1, 2, 3), DEVORU(0.5, -2, 3), out), &out);
    EXPECT_EQ(out.x, 0.5);
    EXPECT_EQ(out.y, 4);
    EXPECT_EQ(out.z, 0);
    DEVORU a(1, 1, 1);
    // Here the output is the second operand, so each component has to be read before it is
    // overwritten: 0 - 1 = -1.
    SubtractDevorus(DEVORU(0, 0, 0), a, a);
    EXPECT_EQ(a.x, -1);
    EXPECT_EQ(a.z, -1);
}

}  // namespace helpers_test
