/*
 * Checks intersections and clipping of lines, segments, planes, spheres and ellipsoids. Overloads
 * of one function turn the different result records into a common outcome, so a single table of
 * named calls and expected outcomes can drive most of the checks. The remaining tests take slanted
 * planes and put the answer back into the plane equation: a point p is on the plane when (normal |
 * p) + d is 0, and on the inner side when it is negative.
 */
#include "Geometry/numeric/SpacePrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace space_primitives_test {

// Every result record seen as a valid flag and up to two points.
struct OUTCOME {
    bool valid;
    DEVORU a{0, 0, 0}, b{0, 0, 0};
};

// A point fills a alone; b keeps its zero default, which matches expected entries that leave it
// out.
OUTCOME Of(const POINT_RESULT& r) { return OUTCOME{r.valid, r.point}; }
// The direction goes into a and the point into b, so a line case lists its direction first. This
// also fixes the sign of the direction and which point of the line is returned.
OUTCOME Of(const LINE3_RESULT& r) { return OUTCOME{r.valid, r.line.direction, r.line.point}; }
OUTCOME Of(const SEGMENT3_RESULT& r) { return OUTCOME{r.valid, r.segment.start, r.segment.end}; }

// One row of the table. The call is wrapped in run, so it takes place inside the checking loop,
// where a failure can be reported with the name.
struct CASE {
    std::string name;
    std::function<OUTCOME()> run;
    OUTCOME expected;
};

// Objects at namespace scope are initialised in the order they are written, so O has to stand
// before unitBall, which copies it. The lambdas in the table can use these constants without a
// capture.
const DEVORU O(0, 0, 0);
const PLANE planeX(DEVORU(1, 0, 0), 0), planeY(DEVORU(0, 1, 0), 0), planeZ(DEVORU(0, 0, 1), 0);
const SPHERE unitBall{1, O};
const SEGMENT3 acrossZ{DEVORU(0, 0, -1), DEVORU(0, 0, 1)};

ORIENTED_BODY Ellipsoid(const DEVORU& halfSizes, const SPIN& rotation, const DEVORU& centre)
{
    ORIENTED_BODY e;
    e.halfSizes = halfSizes;
    e.rotation = rotation;
    e.centre = centre;
    // Set by hand even when a half size is 0, so the flat cases reach the intersection functions
    // with a body marked valid.
    e.valid = true;
    return e;
}

void ExpectNear(const DEVORU& got, const DEVORU& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-12) << what;
    EXPECT_NEAR(got.y, want.y, 1e-12) << what;
    EXPECT_NEAR(got.z, want.z, 1e-12) << what;
}


TEST(SpacePrimitives, TableOfCases)
{
    // With centre (1, 1, 1) and half size 2 along x, the long axis runs from x = -1 to x = 3.
    const ORIENTED_BODY long211 = Ellipsoid(DEVORU(2, 1, 1), SPIN().setIdentity(), DEVORU(1, 1, 1));
    // Turned a quarter about z: the long axis runs along y.
    const ORIENTED_BODY turned = Ellipsoid(DEVORU(2, 1, 1), SPIN(DEVORU(0, 0, 1), M_PI / 2), O);
    // No thickness along y: the x axis meets this body, but line and segment are both expected to
    // be refused.
    const ORIENTED_BODY flat = Ellipsoid(DEVORU(2, 0, 1), SPIN().setIdentity(), O);
    // Rows with {false} name no points, as these are not compared. Clipping keeps the inner side
    // and the direction of the segment: from (2, 0, 1) to (0, 0, -1) the plane z = 0 is met
    // halfway, so the result starts at (1, 0, 0) and keeps its end.
    const std::vector<CASE> cases = {
        {"three axis planes", [] { return Of(PlanesIntersectionPoint(planeX, planeY, planeZ)); }, {true, O}},
        {"two parallel planes", [] { return Of(PlanesIntersectionLine(planeZ, PLANE(DEVORU(0, 0, 2), -3))); },
         {false}},
        {"z = 0 and x = 0", [] { return Of(PlanesIntersectionLine(planeZ, planeX)); }, {true, DEVORU(0, 1, 0), O}},
        // The point solves both planes: x + y = 2 meets z = 1 (offsets kept).
        {"x + y = 2 and z = 1",
         [] { return Of(PlanesIntersectionLine(PLANE(DEVORU(1, 1, 0), -2), PLANE(DEVORU(0, 0, 1), -1))); },
         {true, DEVORU(std::sqrt(0.5), -std::sqrt(0.5), 0), DEVORU(1, 1, 1)}},
        {"line crosses z = 2",
         [] { return Of(LinePlaneIntersection(PLANE(DEVORU(0, 0, 1), -2), LINE3{DEVORU(1, 0, 1), O})); },
         {true, DEVORU(2, 0, 2)}},
        {"line parallel to plane",
         [] { return Of(LinePlaneIntersection(planeZ, LINE3{DEVORU(1, 1, 0), DEVORU(0, 0, 1)})); }, {false}},
        {"segment through z = 0", [] { return Of(SegmentPlaneIntersection(planeZ, acrossZ)); }, {true, O}},
        {"segment in z = 0",
         [] { return Of(SegmentPlaneIntersection(planeZ, SEGMENT3{DEVORU(-1, 0, 0), DEVORU(1, 0, 0)})); }, {false}},
        {"segment above z = 0",
         [] { return Of(SegmentPlaneIntersection(planeZ, SEGMENT3{DEVORU(0, 0, 1), DEVORU(1, 0, 2)})); }, {false}},
        {"clip keeps the lower half", [] { return Of(ClipSegmentByPlane(planeZ, acrossZ)); },
         {true, DEVORU(0, 0, -1), O}},
        {"clip of a downward segment",
         [] { return Of(ClipSegmentByPlane(planeZ, SEGMENT3{DEVORU(2, 0, 1), DEVORU(0, 0, -1)})); },
         {true, DEVORU(1, 0, 0), DEVORU(0, 0, -1)}},
        {"clip of a segment inside", [] { return Of(ClipSegmentByPlane(-planeZ, acrossZ)); },
         {true, O, DEVORU(0, 0, 1)}},
        {"clip with both ends at z >= 0",
         [] { return Of(ClipSegmentByPlane(planeZ, SEGMENT3{O, DEVORU(1, 1, 1)})); }, {false}},
        {"x axis through the unit sphere",
         [] { return Of(LineSphereIntersection(LINE3{DEVORU(1, 0, 0), O}, unitBall)); },
         {true, DEVORU(-1, 0, 0), DEVORU(1, 0, 0)}},
        {"line missing the sphere",
         [] { return Of(LineSphereIntersection(LINE3{DEVORU(1, 0, 0), DEVORU(0, 2, 0)}, unitBall)); }, {false}},
        {"line without direction", [] { return Of(LineSphereIntersection(LINE3{O, O}, unitBall)); }, {false}},
        {"segment into the sphere",
         [] { return Of(ClipSegmentBySphere(SEGMENT3{DEVORU(-2, 0, 0), O}, unitBall)); },
         {true, DEVORU(-1, 0, 0), O}},
        {"segment beyond the sphere",
         [] { return Of(ClipSegmentBySphere(SEGMENT3{DEVORU(2, 0, 0), DEVORU(3, 0, 0)}, unitBall)); }, {false}},
        {"point segment outside",
         [] { return Of(ClipSegmentBySphere(SEGMENT3{DEVORU(5, 0, 0), DEVORU(5, 0, 0)}, unitBall)); }, {false}},
        {"point segment inside",
         [] { return Of(ClipSegmentBySphere(SEGMENT3{DEVORU(0.5, 0, 0), DEVORU(0.5, 0, 0)}, unitBall)); },
         {true, DEVORU(0.5, 0, 0), DEVORU(0.5, 0, 0)}},
        {"long axis of an ellipsoid",
         [&] { return Of(LineEllipsoidIntersection(LINE3{DEVORU(1, 0, 0), DEVORU(1, 1, 1)}, long211)); },
         {true, DEVORU(-1, 1, 1), DEVORU(3, 1, 1)}},
        {"turned ellipsoid along y",
         [&] { return Of(LineEllipsoidIntersection(LINE3{DEVORU(0, 1, 0), O}, turned)); },
         {true, DEVORU(0, -2, 0), DEVORU(0, 2, 0)}},
        {"segment clipped by the ellipsoid",
         [&] { return Of(ClipSegmentByEllipsoid(SEGMENT3{DEVORU(1, 1, 1), DEVORU(5, 1, 1)}, long211)); },
         {true, DEVORU(1, 1, 1), DEVORU(3, 1, 1)}},
        {"segment missing the ellipsoid",
         [&] { return Of(ClipSegmentByEllipsoid(SEGMENT3{DEVORU(1, 3, 1), DEVORU(5, 3, 1)}, long211)); }, {false}},
        {"flat ellipsoid, line", [&] { return Of(LineEllipsoidIntersection(LINE3{DEVORU(1, 0, 0), O}, flat)); },
         {false}},
        {"flat ellipsoid, segment",
         [&] { return Of(ClipSegmentByEllipsoid(SEGMENT3{DEVORU(-3, 0, 0), DEVORU(3, 0, 0)}, flat)); }, {false}},
    };
    for (const CASE& c : cases) {
        const OUTCOME got = c.run();
        // A wrong flag ends the whole test, as the points would mean nothing; wrong coordinates
        // are reported and the loop goes on.
        ASSERT_EQ(got.valid, c.expected.valid) << c.name;
        if (!got.valid)
            continue;
        ExpectNear(got.a, c.expected.a, c.name);
        ExpectNear(got.b, c.expected.b, c.name);
    }
}

// The crossing point is solved on the plane along its steepest axis, so it
// lies on the plane to rounding even for a segment nearly in it.
TEST(SpacePrimitives, CrossingPointLiesOnThePlane)
{
    // The normal is not quite of unit length, its square being 0.9949. The plane value is -0.94 at
    // the start of the segment and 1.135 at its end, so there is a crossing.
    const PLANE plane(DEVORU(0.3, -0.2, 0.93), -0.7);
    const SEGMENT3 segment{DEVORU(-5, 3, 2.0), DEVORU(7, -1, -0.5)};
    const POINT_RESULT p = SegmentPlaneIntersection(plane, segment);
    ASSERT_TRUE(p.valid);
    EXPECT_NEAR((plane.normal | p.point) + plane.d, 0, 1e-15);
    const SEGMENT3_RESULT kept = ClipSegmentByPlane(plane, segment);
    ASSERT_TRUE(kept.valid);
    // The start is on the inner side: the part kept runs to the crossing.
    EXPECT_LT((plane.normal | segment.start) + plane.d, 0);
    // Compared exactly, without a tolerance: the start must be passed on unchanged, and clipping
    // must arrive at the very same crossing point as the intersection call.
    EXPECT_EQ(kept.segment.start.x, segment.start.x);
    EXPECT_EQ(kept.segment.end.x, p.point.x);
    EXPECT_EQ(kept.segment.end.z, p.point.z);
}

// Lines of two planes lie in both, whatever axis dominates the first
// normal and whichever branch of the elimination is taken.
TEST(SpacePrimitives, PlanesLineLiesInBothPlanes)
{
    // The largest component of the first normal is z, y, z and x in turn, so each axis gets its
    // case.
    const PLANE pairs[][2] = {
        {PLANE(DEVORU(1, 2, 3), 4), PLANE(DEVORU(-2, 1, 0.5), -1)},
        {PLANE(DEVORU(0.1, 5, -1), 2), PLANE(DEVORU(3, 0.2, 1), 7)},
        {PLANE(DEVORU(0, 1, -4), -3), PLANE(DEVORU(1, 1, 1), 0.5)},
        {PLANE(DEVORU(2, 0, 1), 1), PLANE(DEVORU(0, 2, 1), -1)},
    };
    for (const auto& pair : pairs) {
        const LINE3_RESULT r = PlanesIntersectionLine(pair[0], pair[1]);
        ASSERT_TRUE(r.valid);
        EXPECT_NEAR(abs(r.line.direction), 1, 1e-15);
        // A direction perpendicular to both normals and one point that solves both equations put
        // the entire line in both planes.
        for (const PLANE& p : pair) {
            EXPECT_NEAR(p.normal | r.line.direction, 0, 1e-14);
            EXPECT_NEAR((p.normal | r.line.point) + p.d, 0, 1e-13);
        }
    }
}

// 1 + 4 + 9 = 14 is exact in floating point, so no tolerance is needed.
TEST(SpacePrimitives, SquaredLength) { EXPECT_EQ(SquaredLength(DEVORU(1, -2, 3)), 14); }

}  // namespace space_primitives_test
