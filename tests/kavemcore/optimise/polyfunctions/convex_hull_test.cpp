// The user diamond's convex hull of a polyhedron's vertices.

#include "../../Geometry/PolyhedronTestSupport.h"
#include "Diamond/UserDiamond/ConvexRebuilds.h"
#include "Diamond/UserDiamond/UserDiamond.h"

#include <gtest/gtest.h>

#include <memory>

using namespace polytest;

// Hull counts are those of a box in both cases: the prism has ten vertices, but the notch corner
// (2, 1) gives none to the hull, so eight remain and the volume is 4 * 2 * 1 = 8.
TEST(ConvexHull, OfACubeAndOfANotchedBox)
{
    const USERDIAMOND maker;
    const struct {
        const char* what;
        std::unique_ptr<POLYHEDRON> body;
        double volume;
    } cases[] = {
        {"cube of half size 1", Cube(-1, 1), 8},
        // A prism over a notched rectangle: the notch corner lies inside.
        {"notched box", Prism({{0, 0}, {4, 0}, {4, 2}, {2, 1}, {0, 2}}, 0, 1), 8},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<POLYHEDRON> hull(maker.convexHull(c.body.get()));
        ASSERT_TRUE(hull) << c.what;
        EXPECT_EQ(hull->vertexCount, 8) << c.what;
        EXPECT_EQ(hull->boneCount, 12) << c.what;
        EXPECT_EQ(hull->sideCount, 6) << c.what;
        EXPECT_NEAR(hull->volume(), c.volume, 1e-9) << c.what;
        // The factor pulls each vertex slightly toward the origin, which belongs to both hulls, so
        // rounding at the far faces cannot decide the result.
        for (int i = 0; i < c.body->vertexCount; ++i)
            EXPECT_TRUE(hull->containsPoint(c.body->vertices[i] * (1 - 1e-9))) << c.what << " " << i;
    }
}

TEST(ConvexHull, NoSolidNoHull)
{
    const USERDIAMOND maker;
    EXPECT_EQ(maker.convexHull(nullptr), nullptr);
    // Four corners of a unit square in z = 0, with vertex 0 left at the origin: they span no
    // volume, so there is no hull.
    POLYHEDRON flat(4, 0, 0);
    flat.vertices[1] = DEVORU(1, 0, 0);
    flat.vertices[2] = DEVORU(0, 1, 0);
    flat.vertices[3] = DEVORU(1, 1, 0);
    EXPECT_EQ(maker.convexHull(&flat), nullptr);
}

TEST(ConvexHull, MatchingPlanesOnce)
{
    const PLANE a(DEVORU(0, 0, 1), -1);
    const PLANE nearA(DEVORU(0, std::sin(0.005 * M_PI / 180), std::cos(0.005 * M_PI / 180)), -1.00005);
    const PLANE tilted(DEVORU(0, std::sin(0.02 * M_PI / 180), std::cos(0.02 * M_PI / 180)), -1);
    const PLANE shifted(DEVORU(0, 0, 1), -1.001);
    EXPECT_TRUE(PlanesMatch(a, nearA));
    EXPECT_FALSE(PlanesMatch(a, tilted));
    EXPECT_FALSE(PlanesMatch(a, shifted));
    // The same plane facing the other way counts as a different one.
    EXPECT_FALSE(PlanesMatch(a, -a));

    std::vector<PLANE> planes = {a, shifted, nearA, tilted};
    RemoveDuplicatePlanes(planes);
    ASSERT_EQ(planes.size(), 3u);  // a goes, the later nearA stays
    EXPECT_EQ(planes[0].d, shifted.d);
    EXPECT_EQ(planes[1].d, nearA.d);
}
