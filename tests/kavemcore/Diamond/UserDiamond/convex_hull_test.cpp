// The user diamond's convex hull of a polyhedron's vertices.

#include "../../Geometry/PolyhedronTestSupport.h"
#include "Diamond/UserDiamond/ConvexRebuilds.h"
#include "Diamond/UserDiamond/UserDiamond.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using namespace polytest;

// Checks a convex hull by its counts, its volume and the points it must contain, then the plane
// matching and duplicate removal by which near-equal planes become one. The removal keeps the last
// plane of a matching pair, first on four hand-made planes, then on thousands of random ones
// against a direct quadratic search.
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
        // Flat faces must come out whole: a box left in triangles would have 18 bones and 12
        // sides.
        EXPECT_EQ(hull->boneCount, 12) << c.what;
        EXPECT_EQ(hull->sideCount, 6) << c.what;
        EXPECT_NEAR(hull->volume(), c.volume, 1e-9) << c.what;
        // Shrinking toward the origin, which lies in both hulls, keeps rounding from pushing a
        // corner outside.
        for (int i = 0; i < c.body->vertexCount; ++i)
            EXPECT_TRUE(hull->containsPoint(c.body->vertices[i] * (1 - 1e-9))) << c.what << " " << i;
    }
}

TEST(ConvexHull, NoSolidNoHull)
{
    const USERDIAMOND maker;
    EXPECT_EQ(maker.convexHull(nullptr), nullptr);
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
    EXPECT_FALSE(PlanesMatch(a, -a));

    // nearA and tilted are 0.015 degrees apart, so both stay although each lies close to a.
    std::vector<PLANE> planes = {a, shifted, nearA, tilted};
    RemoveDuplicatePlanes(planes);
    ASSERT_EQ(planes.size(), 3u);  // a goes, the later nearA stays
    EXPECT_EQ(planes[0].d, shifted.d);
    EXPECT_EQ(planes[1].d, nearA.d);
}

// Many unit planes, some with near copies at and just past the match's
// angle and offset: the planes kept are those the plain pairwise rule keeps.
TEST(ConvexHull, DuplicatePlanesAmongManyAsThePairwiseRule)
{
    std::mt19937 random(41);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<PLANE> planes;
    for (int i = 0; i < 3000; ++i) {
        DEVORU n(unit(random), unit(random), unit(random));
        n = n / abs(n);
        const double d = -1 - 0.01 * unit(random);
        planes.emplace_back(n, d);
        // The remainders of i mix the cases: i = 3 turns and shifts by the small amounts, i = 0 by
        // the large ones, i = 15 pairs the small angle with the large offset.
        if (i % 3 == 0) {
            // A copy turned by 0.005 or 0.015 degrees about a side axis,
            // its offset moved by 5e-5 or 2e-4.
            DEVORU side = n & DEVORU(0.3, -0.5, 0.8);
            side = side / abs(side);
            const double angle = (i % 2 ? 0.005 : 0.015) * M_PI / 180;
            const DEVORU m = n * std::cos(angle) + side * std::sin(angle);
            planes.insert(planes.begin() + std::uniform_int_distribution<int>(0, int(planes.size()))(random),
                          PLANE(m / abs(m), d + (i % 5 ? 5e-5 : 2e-4)));
        }
    }
    std::vector<PLANE> expected;
    for (size_t i = 0; i < planes.size(); ++i) {
        // A later match drops a plane even when that later plane is itself dropped, so a chain of
        // matches can leave just its last.
        bool later = false;
        for (size_t j = i + 1; j < planes.size() && !later; ++j)
            later = PlanesMatch(planes[i], planes[j]);
        if (!later)
            expected.push_back(planes[i]);
    }
    // Without this, data holding no duplicates would pass unnoticed.
    ASSERT_LT(expected.size(), planes.size());
    std::vector<PLANE> kept = planes;
    RemoveDuplicatePlanes(kept);
    ASSERT_EQ(kept.size(), expected.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        // Exact equality holds because survivors keep their order and are not averaged with their
        // matches.
        EXPECT_EQ(kept[i].d, expected[i].d) << i;
        EXPECT_EQ(kept[i].normal.x, expected[i].normal.x) << i;
        EXPECT_EQ(kept[i].normal.y, expected[i].normal.y) << i;
    }
}
