// The deepest point inside a polyhedron and its cache of answers.
#include "../Geometry/PolyhedronTestSupport.h"
#include "crystal/SurfaceDistance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace surface_distance_test {

using polytest::Near;

TEST(SignedSqrt, KeepsTheSignAndFlushesTinyValues)
{
    // Only small positive input is flushed: 1e-32 gives 0 but 4e-32 gives 2e-16. On the negative
    // side -1e-40 still gives its root, -1e-20.
    const struct {
        double x, expected;
    } cases[] = {{-4, -2}, {4, 2}, {0, 0}, {1e-32, 0}, {1e-33, 0}, {4e-32, 2e-16}, {-1e-40, -1e-20}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, SignedSqrt(c.x)) << c.x;
}

TEST(ProjectOnto, TakesTheComponentAlongTheFirstVector)
{
    // The length of the first vector cancels: (2,0,0)|(3,4,5) = 6, divided by the squared length 4
    // is 1.5, and 1.5 * (2,0,0) = (3,0,0).
    EXPECT_TRUE(Near(DEVORU(3, 0, 0), ProjectOnto(DEVORU(2, 0, 0), DEVORU(3, 4, 5), "test")));
    // Its sign cancels too: the product is -2, the squared length 2, and -1 * (-1,-1,0) = (1,1,0).
    EXPECT_TRUE(Near(DEVORU(1, 1, 0), ProjectOnto(DEVORU(-1, -1, 0), DEVORU(2, 0, 7), "test")));
}

class SurfaceFinder : public ::testing::Test {
protected:
    // Spans 0 to 2 on each axis, so the centre (1,1,1) is the deepest point, 1 from every side.
    std::unique_ptr<POLYHEDRON> cube = polytest::Cube(0, 2);
};

TEST_F(SurfaceFinder, QueryGivesNormalAndSurfacePointOfEachFeature)
{
    // Components of the unit normals that point diagonally away from a bone and from a vertex.
    const double r2 = std::sqrt(0.5), r3 = std::sqrt(1.0 / 3);
    // Distances are signed: negative inside, 0 on the surface, positive outside. The normal points
    // outward in each case, also for the point inside.
    const struct {
        const char* what;
        DEVORU point;
        double distance;
        DEVORU normal;
        DEVORU surface;
    } cases[] = {
        {"inside below the top", {1, 1, 1.5}, -0.5, {0, 0, 1}, {1, 1, 2}},
        {"outside a side", {1, -1, 1}, 1, {0, -1, 0}, {1, 0, 1}},
        {"outside a bone", {3, 3, 1}, std::sqrt(2.0), {r2, r2, 0}, {2, 2, 1}},
        {"outside a vertex", {3, 3, 3}, std::sqrt(3.0), {r3, r3, r3}, {2, 2, 2}},
        {"exactly on a side", {0.5, 1.5, 2}, 0, {0, 0, 1}, {0.5, 1.5, 2}},
    };
    const SurfaceDistanceFinder finder(cube.get());
    for (const auto& c : cases) {
        DEVORU normal, surface;
        // No case expects 99, so a query that leaves the distance unwritten is noticed.
        double distance = 99;
        ASSERT_TRUE(finder.query(c.point, normal, distance, surface)) << c.what;
        EXPECT_NEAR(c.distance, distance, 1e-12) << c.what;
        EXPECT_TRUE(Near(c.normal, normal, 1e-12)) << c.what;
        EXPECT_TRUE(Near(c.surface, surface, 1e-12)) << c.what;
    }
    // query only answers; the cache is filled by offered points, not by these calls.
    EXPECT_EQ(0, finder.cacheSize());
}

TEST_F(SurfaceFinder, AVertexOnASideIsAtDistanceZeroAndItsOwnSurfacePoint)
{
    SurfaceDistanceFinder finder(cube.get());
    POLYHEDRON points(1, 0, 0);
    // Lies within the side y = 2. The coordinates are exact in binary, which is why the checks
    // below allow no tolerance.
    points.vertices[0] = DEVORU(1, 2, 1);
    DEVORU normal, surface, vertex;
    double distance = 99;
    // A null placement takes the vertices as they stand. A depth of 0 is still accepted as the
    // first best.
    ASSERT_TRUE(finder.deepestVertex(normal, &distance, &surface, &vertex, points, nullptr));
    EXPECT_EQ(0.0, distance);
    EXPECT_TRUE(Near(DEVORU(1, 2, 1), surface, 0));
    EXPECT_TRUE(Near(DEVORU(0, 1, 0), normal, 0));
}

TEST_F(SurfaceFinder, OfTwoVerticesOfEqualDepthTheFirstStaysTheBest)
{
    POLYHEDRON points(2, 0, 0);
    points.vertices[0] = DEVORU(1, 1, 1.5);  // 0.5 below the top
    points.vertices[1] = DEVORU(1, 1, 0.5);  // 0.5 above the bottom
    SurfaceDistanceFinder finder(cube.get());
    DEVORU normal, surface, vertex;
    double distance = 0;
    ASSERT_TRUE(finder.deepestVertex(normal, &distance, &surface, &vertex, points, nullptr));
    EXPECT_EQ(-0.5, distance);
    EXPECT_TRUE(Near(DEVORU(1, 1, 1.5), vertex, 0));
    EXPECT_TRUE(Near(DEVORU(0, 0, 1), normal, 0));
    // Both were asked: the second lies 1 from the first, so its bound is -0.5 - 1 = -1.5 and could
    // have beaten -0.5.
    EXPECT_EQ(2, finder.cacheSize());

    // Offered one by one, the second of equal depth is no new best either.
    SurfaceDistanceFinder single(cube.get());
    EXPECT_TRUE(single.offerPoint(normal, nullptr, nullptr, points.vertices[0]));
    EXPECT_FALSE(single.offerPoint(normal, nullptr, nullptr, points.vertices[1]));
    EXPECT_TRUE(Near(DEVORU(1, 1, 1.5), single.bestPoint(), 0));
}

TEST_F(SurfaceFinder, TheCacheSkipsPointsThatCannotBeatTheBest)
{
    SurfaceDistanceFinder finder(cube.get());
    DEVORU normal;
    const DEVORU shallow(1, 1, 1.5), centre(1, 1, 1);
    ASSERT_TRUE(finder.offerPoint(normal, nullptr, nullptr, shallow));
    // Without a deeper best a repeated point is asked again.
    EXPECT_FALSE(finder.offerPoint(normal, nullptr, nullptr, shallow));
    // The repeated point has the bound -0.5 - 0, equal to the best but not above it, so it is
    // asked and gets a second entry.
    EXPECT_EQ(2, finder.cacheSize());

    double distance = 0;
    DEVORU surface;
    // The centre is 0.5 from the cached points, so its bound of -1 lies below the best of -0.5 and
    // it must be asked.
    ASSERT_TRUE(finder.offerPoint(normal, &distance, &surface, centre));
    EXPECT_EQ(-1.0, distance);
    EXPECT_EQ(3, finder.cacheSize());
    // Now the repeated vertex and a neighbour whose bound from its cached
    // answer (-0.5 - 0.05) stays above -1 are skipped: no query, no entry.
    EXPECT_FALSE(finder.offerPoint(normal, nullptr, nullptr, shallow));
    EXPECT_FALSE(finder.offerPoint(normal, nullptr, nullptr, DEVORU(1, 1, 1.55)));
    EXPECT_EQ(3, finder.cacheSize());
    // A point no cached bound rules out is asked (-0.5 - 0.6, -1 - 0.1).
    EXPECT_FALSE(finder.offerPoint(normal, nullptr, nullptr, DEVORU(1, 1, 0.9)));
    // The answer was -0.9, no new best, yet it is cached: an entry is made for each point asked,
    // not for each success.
    EXPECT_EQ(4, finder.cacheSize());
    EXPECT_TRUE(Near(centre, finder.bestPoint(), 0));
}

TEST_F(SurfaceFinder, DeepestVertexMapsThePlacementAndCarriesTheBestOver)
{
    SurfaceDistanceFinder finder(cube.get());
    const std::unique_ptr<POLYHEDRON> small = polytest::Cube(0, 0.25);
    // Doubled and moved: vertices from (0.5, 0.5, 1.2) to (1, 1, 1.7); the
    // deepest is the corner (1, 1, 1.2), 0.8 below the top and 1 from the
    // nearest walls.
    const CONFORM placement(getIdentitySpin(), DEVORU(0.5, 0.5, 1.2), 2.0);
    DEVORU normal, surface, vertex;
    double distance = 0;
    ASSERT_TRUE(finder.deepestVertex(normal, &distance, &surface, &vertex, *small, &placement));
    EXPECT_NEAR(-0.8, distance, 1e-12);
    EXPECT_TRUE(Near(DEVORU(1, 1, 1.2), vertex, 1e-12));
    EXPECT_TRUE(Near(DEVORU(1, 1, 2), surface, 1e-12));
    EXPECT_TRUE(Near(DEVORU(0, 0, 1), normal, 1e-12));

    // A shallower body later does not beat it: false, outputs untouched.
    const std::unique_ptr<POLYHEDRON> near = polytest::Cube(1.8, 1.9);
    // The deepest corner of this body is (1.8,1.8,1.8), only 0.2 inside. It is measured against
    // the -0.8 left by the first body, since the best is kept from call to call.
    DEVORU untouched(7, 7, 7);
    EXPECT_FALSE(finder.deepestVertex(untouched, nullptr, nullptr, nullptr, *near, nullptr));
    EXPECT_TRUE(Near(DEVORU(7, 7, 7), untouched, 0));
    EXPECT_NEAR(-0.8, finder.bestDistance(), 1e-12);
}

TEST(SurfaceFinderWithoutSurface, AnswersNothing)
{
    // Without a polyhedron nothing can be measured, so an offered point becomes neither a best nor
    // a cache entry.
    SurfaceDistanceFinder finder(nullptr);
    DEVORU normal, surface;
    double distance = 0;
    EXPECT_FALSE(finder.query(DEVORU(0, 0, 0), normal, distance, surface));
    EXPECT_FALSE(finder.offerPoint(normal, nullptr, nullptr, DEVORU(0, 0, 0)));
    EXPECT_FALSE(finder.hasBest());
    EXPECT_EQ(0, finder.cacheSize());
}

}  // namespace surface_distance_test
