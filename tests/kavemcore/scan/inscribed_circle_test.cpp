// The largest circle inscribed in a plane polygon.
#include "scan/InscribedCircle.h"

#include "Geometry/base/Circles.h"
#include "Geometry/numeric/plane/InscribedCircle2D.h"
#include "Geometry/numeric/plane/PolygonInscribedCircle2D.h"
#include "Geometry/numeric/plane/PolygonTriangulation.h"
#include "Geometry/polyhedron/PlaneSection.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "scan/OutlineProjection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace inscribed_circle_test {

// Compares LargestInscribedCircle with circles known from geometry and, on random rings, with two
// separate plane searches. Radius runs the search over a ring of space points in a given plane and
// turns its outcome into one number, -1 when no circle is found. It passes -1 as the radius that
// is enough, which no circle undercuts in these tests, so the search runs to its best result. The
// steps beneath are tested too: the two-dimensional search, the projected polygon with its lines
// and triangles, the list wrappers and the test for a point inside a polyhedron.
double Radius(const std::vector<DEVORU>& ring, const PLANE& plane, DEVORU* centre = nullptr)
{
    INSCRIBED_CIRCLE c{};
    if (!LargestInscribedCircle(ring.data(), static_cast<int>(ring.size()), plane, c, -1.0))
        return -1;
    if (centre)
        *centre = c.centre;
    EXPECT_EQ(c.radius, c.radius2);
    return c.radius;
}

// The plane z = 0. Points p on a plane satisfy normal | p + offset = 0, so the plane z = 1 has
// offset -1.
const PLANE kFloor(DEVORU(0, 0, 1), 0);

TEST(InscribedCircle, ASquareOfSide2HasRadius1AtItsCentreEitherWayRound)
{
    std::vector<DEVORU> square = {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
    DEVORU centre;
    EXPECT_NEAR(1.0, Radius(square, kFloor, &centre), 1e-9);
    EXPECT_NEAR(2.0, centre.x, 1e-9);
    EXPECT_NEAR(2.0, centre.y, 1e-9);
    EXPECT_EQ(0.0, centre.z);
    // Walking the ring the other way turns the edge normals round; the radius must not depend on
    // it.
    std::vector<DEVORU> reversed(square.rbegin(), square.rend());
    EXPECT_NEAR(1.0, Radius(reversed, kFloor), 1e-9);
}

TEST(InscribedCircle, AThinStripGivesHalfItsWidthAndRepeatsChangeNothing)
{
    std::vector<DEVORU> strip = {{0, 0, 0}, {10, 0, 0}, {10, 0.4, 0}, {0, 0.4, 0}};
    EXPECT_NEAR(0.2, Radius(strip, kFloor), 1e-9);
    // The doubled corner makes an edge of length 0, which has no direction and must not become a
    // boundary line.
    std::vector<DEVORU> repeated = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0.4, 0}, {0, 0.4, 0}};
    EXPECT_NEAR(0.2, Radius(repeated, kFloor), 1e-9);
}

TEST(InscribedCircle, AnLShapeTakesTheCircleOfItsWiderArm)
{
    // Arms 4 x 1 and 1 x 2.
    std::vector<DEVORU> l = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    DEVORU centre;
    // The best circle touches the sides x = 0 and y = 0 and the inner corner (1, 1). With its
    // centre at (r, r), (1 - r) * sqrt 2 = r gives r = 2 - sqrt 2 = 0.586, between half an arm's
    // width and the limit of 0.61.
    const double r = Radius(l, kFloor, &centre);
    EXPECT_GT(r, 0.5 - 1e-9);
    EXPECT_LT(r, 0.61);
    EXPECT_GT(centre.x, 0);
    EXPECT_LT(centre.y, 2);
}

TEST(InscribedCircle, ASlantedPlaneGivesACentreOnIt)
{
    // The square x in [0, 2], z = 1, in the plane z = 1 (normal (0, 0, 1),
    // offset -1).
    std::vector<DEVORU> square = {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};
    DEVORU centre;
    EXPECT_NEAR(1.0, Radius(square, PLANE(DEVORU(0, 0, 1), -1), &centre), 1e-9);
    EXPECT_NEAR(1.0, centre.z, 1e-9);
    EXPECT_NEAR(1.0, centre.x, 1e-9);
}

TEST(InscribedCircle, TooFewPointsFindNothing)
{
    // The centre starts at (5, 5) to show that a failed search resets it to 0 and does not leave
    // the old value.
    double centre[2] = {5, 5};
    const double two[4] = {0, 0, 1, 1};
    EXPECT_EQ(0.0, InscribedCircle2D(two, 2, centre));
    EXPECT_EQ(0.0, centre[0]);
    EXPECT_EQ(0.0, centre[1]);
    const double triangle[6] = {0, 0, 3, 0, 0, 4};
    // Sides 3, 4 and 5 give the inradius (3 + 4 - 5) / 2 = 1.
    EXPECT_NEAR(1.0, InscribedCircle2D(triangle, 3, centre), 1e-9);
    EXPECT_NEAR(1.0, centre[0], 1e-9);
    EXPECT_NEAR(1.0, centre[1], 1e-9);
    // Three points, two of them the same: no polygon.
    std::vector<DEVORU> doubled = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    // Once the repeat is dropped two points remain, too few for a polygon although three were
    // passed.
    EXPECT_EQ(-1, Radius(doubled, kFloor));
}

TEST(InscribedCircle, ATriangleGivesItsIncircleAndAPlaneAtHeightTwoItsCentres)
{
    // Sides 5, 12, 13: inradius 2 at (2, 2), in the plane z = 2.
    const std::vector<DEVORU> triangle = {{0, 0, 2}, {12, 0, 2}, {0, 5, 2}};
    DEVORU centre;
    const double r = Radius(triangle, PLANE(DEVORU(0, 0, 1), -2), &centre);
    const double expected = (12 + 5 - 13) / 2.0;
    EXPECT_NEAR(r, expected, 1e-9);
    EXPECT_NEAR(centre.x, expected, 1e-9);
    EXPECT_NEAR(centre.y, expected, 1e-9);
    EXPECT_NEAR(centre.z, 2, 1e-12);
    const std::vector<DEVORU> two = {{0, 0, 2}, {1, 0, 2}};
    EXPECT_EQ(Radius(two, PLANE(DEVORU(0, 0, 1), -2)), -1);
}

TEST(InscribedCircle, EnoughStopsAtTheFirstCircleThatLarge)
{
    std::vector<DEVORU> l = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    INSCRIBED_CIRCLE all{}, first{}, large{};
    ASSERT_TRUE(LargestInscribedCircle(l.data(), 6, kFloor, all, -1));
    // With 0.1 as enough, the search may return a circle smaller than the best, but none below
    // 0.1.
    ASSERT_TRUE(LargestInscribedCircle(l.data(), 6, kFloor, first, 0.1));
    EXPECT_GE(first.radius, 0.1);
    EXPECT_LE(first.radius, all.radius);
    // A demand that no circle meets is not a failure: the best circle comes back and the answer is
    // still true.
    ASSERT_TRUE(LargestInscribedCircle(l.data(), 6, kFloor, large, all.radius + 1));
    EXPECT_EQ(large.radius, all.radius);
    // The list wrappers answer as the search does.
    SECTION_CONTOUR section;
    // The section holds space points, the outline plane points. Both describe the same ring, so
    // the radii must agree exactly, without a tolerance.
    OUTLINE_LOOP outline;
    for (const DEVORU& p : l) {
        section.addPoint(p);
        outline.points.emplace_back(p.x, p.y);
    }
    INSCRIBED_CIRCLE a{}, b{};
    ASSERT_TRUE(InscribedCircleOfList(section, kFloor, a, -1));
    ASSERT_TRUE(InscribedCircleOfList(outline, kFloor, b, -1));
    EXPECT_EQ(a.radius, all.radius);
    EXPECT_EQ(b.radius, all.radius);
    EXPECT_EQ(b.centre.x, all.centre.x);
}

TEST(InscribedCircle, TheProjectedPolygonIsCounterClockwiseWithOutwardLinesAndTriangles)
{
    // Clockwise, with a repeated point.
    const std::vector<DEVORU> ring = {{0, 0, 0}, {0, 2, 0}, {0, 2, 0}, {3, 2, 0}, {3, 0, 0}};
    PROJECTED_POLYGON polygon;
    BuildProjectedPolygon(ring.data(), 5, DEVORU(1, 0, 0), DEVORU(0, 1, 0), polygon);
    ASSERT_EQ(polygon.points.size(), 4u);
    // From (1.5, 1) the long sides are 1 away and the short ones 1.5, which is why the expected
    // values alternate between -1 and -1.5. They are negative because the normals point outwards.
    ASSERT_EQ(polygon.lines.size(), 4u);
    EXPECT_EQ(polygon.triangleCount, 2);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR((polygon.lines[i].normal | DEVORU2(1.5, 1)) + polygon.lines[i].c, -1.0 - (i % 2) * 0.5, 1e-12) << i;
    EXPECT_EQ(PointInTriangles(polygon.triangles.data(), 2, DEVORU2(1.5, 1)), 1);
    EXPECT_EQ(PointInTriangles(polygon.triangles.data(), 2, DEVORU2(4, 1)), 0);
    // A hit in the second triangle moves it to the front.
    const TRIANGLE2 second = polygon.triangles[1];
    DEVORU2 inSecond(0, 0);
    for (double x = 0.05; x < 3; x += 0.1)
        for (double y = 0.05; y < 2; y += 0.1) {
            // Asks the first triangle alone. A grid point inside the 3 x 2 rectangle but not in
            // this triangle belongs to the second one.
            TRIANGLE2 one = polygon.triangles[0];
            if (!PointInTriangles(&one, 1, DEVORU2(x, y)))
                inSecond = DEVORU2(x, y);
        }
    ASSERT_EQ(PointInTriangles(polygon.triangles.data(), 2, inSecond), 1);
    EXPECT_EQ(polygon.triangles[0].edges[0].c, second.edges[0].c);
}

// Rings of k points at sorted random angles (a fixed seed), radii in
// [lo, 1]: convex on the unit circle for lo = 1, star-shaped otherwise.
std::vector<DEVORU2> RandomRing(std::mt19937& random, int k, double lo)
{
    // Angle i lies within the first 0.8 of its sector of 2 pi / k, so neighbours are at least 0.2
    // sectors apart and the angles rise without sorting. For k = 8 that is a gap of 9 degrees or
    // more.
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> angles;
    for (int i = 0; i < k; ++i)
        angles.push_back(2 * std::numbers::pi * (i + 0.8 * unit(random)) / k);
    std::vector<DEVORU2> ring;
    for (double a : angles) {
        // With lo = 1 the factor 1 - lo is 0 and the radius is exactly 1, though a random number
        // is still drawn.
        const double r = lo + (1 - lo) * unit(random);
        ring.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return ring;
}

double SearchRadius(const std::vector<DEVORU2>& ring)
{
    std::vector<DEVORU> ring3;
    for (const DEVORU2& p : ring)
        ring3.emplace_back(p.x, p.y, 0);
    return Radius(ring3, kFloor);
}

TEST(InscribedCircle, RandomRingsAgreeWithThePlaneSearches)
{
    // All rings draw from this one generator, so adding or moving a draw changes the rings that
    // follow. The rounds use 8 to 27 points.
    std::mt19937 random(3);
    for (int round = 0; round < 20; ++round) {
        const std::vector<DEVORU2> convex = RandomRing(random, 8 + round, 1);
        // The reference for convex rings handles convex polygons alone; the star-shaped rings
        // below need the general search.
        const CIRCLE2 reference = InscribedCircleOfConvexPolygon2D(convex.data(), static_cast<int>(convex.size()));
        ASSERT_TRUE(reference.valid);
        EXPECT_NEAR(SearchRadius(convex), reference.radius, 1e-6 * reference.radius) << round;
        const std::vector<DEVORU2> star = RandomRing(random, 8 + round, 0.6);
        const CIRCLE2 starReference = LargestInscribedCircle2D(star.data(), static_cast<int>(star.size()));
        ASSERT_TRUE(starReference.valid);
        EXPECT_NEAR(SearchRadius(star), starReference.radius, 1e-6 * starReference.radius) << round;
    }
}

TEST(HasNegativeDistance, InsideACubeOnlyAndNothingWithoutADistance)
{
    std::unique_ptr<POLYHEDRON> cube(MakeBoxPolyhedron(1, 1, 1));
    EXPECT_EQ(HasNegativeDistance(cube.get(), DEVORU(0.2, -0.3, 0.5)), 1);
    EXPECT_EQ(HasNegativeDistance(cube.get(), DEVORU(2, 0, 0)), 0);
    // In x and y this point lies within the cube; a single side with a positive distance is enough
    // to put it outside.
    EXPECT_EQ(HasNegativeDistance(cube.get(), DEVORU(0.5, 0.5, 3)), 0);
    EXPECT_EQ(HasNegativeDistance(nullptr, DEVORU(0, 0, 0)), 0);
    // Without sides no distance can be negative, so an empty polyhedron contains nothing.
    POLYHEDRON empty;
    EXPECT_EQ(HasNegativeDistance(&empty, DEVORU(0, 0, 0)), 0);
}

}  // namespace inscribed_circle_test
