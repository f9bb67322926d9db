// The page triangulation of a polyhedron's sides, its volume and centroid.
#include "../PolyhedronTestSupport.h"

#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "optimise/PolyhedronTriangulation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace polyhedron_centroid_test {

using namespace polytest;

// Stretches the corners of the unit cube by a, b and c and moves them by lo, so the box has its
// low corner at lo and a volume of a * b * c.
std::unique_ptr<POLYHEDRON> Box(double a, double b, double c, const DEVORU& lo)
{
    std::vector<DEVORU> points = CubePoints();
    for (DEVORU& p : points)
        p = DEVORU(lo.x + a * p.x, lo.y + b * p.y, lo.z + c * p.z);
    return Make(CubeLoops(), points);
}

// Every loop started at its (s % n)-th corner.
void TurnLoops(POLYHEDRON& poly)
{
    for (int s = 0; s < poly.sideCount; ++s) {
        uint16_t* loop = poly.sides[s].loop;
        // The loop length counts the closing repeat of the first index, so n is the number of
        // distinct corners.
        const int n = SideLoopLength(loop) - 1;
        // The loop is rewritten in place, so the turned order has to be taken from a copy.
        std::vector<uint16_t> old(loop, loop + n);
        for (int k = 0; k < n; ++k)
            loop[k] = old[(k + s) % n];
        // The closing index must follow the new first corner, or the loop would no longer be
        // closed.
        loop[n] = loop[0];
    }
}

TEST(TriangulatePolyhedron, FansEverySideIntoPages)
{
    const auto cube = Cube();
    TRIANGLE_PAGES pages;
    // Each of the six sides has four corners and fans into two triangles, 6 * 2 = 12.
    ASSERT_EQ(TriangulatePolyhedron(*cube, pages), 12);
    // The first side 0 3 2 1 fans from 0.
    const uint32_t* t0 = pages.triangle(0);
    const uint32_t* t1 = pages.triangle(1);
    EXPECT_EQ(std::vector<uint32_t>(t0, t0 + 3), (std::vector<uint32_t>{0, 3, 2}));
    EXPECT_EQ(std::vector<uint32_t>(t1, t1 + 3), (std::vector<uint32_t>{0, 2, 1}));
    EXPECT_NE(pages.pages[0], nullptr);
    // Pages are allocated on demand, and twelve triangles stay within the first one.
    EXPECT_EQ(pages.pages[1], nullptr);

    // Past the last page nothing is stored.
    EXPECT_TRUE(pages.set(TRIANGLE_PAGES::PAGE_SIZE, 1, 2, 3));
    EXPECT_EQ(pages.triangle(TRIANGLE_PAGES::PAGE_SIZE)[2], 3u);
    EXPECT_FALSE(pages.set(TRIANGLE_PAGES::PAGE_COUNT * TRIANGLE_PAGES::PAGE_SIZE, 1, 2, 3));
}

TEST(TriangulatePolyhedron, SidesNamingMissingVerticesAreLeftOut)
{
    auto cube = Cube();
    // Index 40 is beyond the cube's eight vertices. The whole side is dropped, not just the
    // triangle touching it, so 12 - 2 = 10 remain.
    cube->sides[0].loop[1] = 40;  // 0 40 2 1 0
    TRIANGLE_PAGES pages;
    EXPECT_EQ(TriangulatePolyhedron(*cube, pages), 10);
}

TEST(PolyhedronCentroid, BoxCentreWhateverTheVertexOrder)
{
    const DEVORU lo(-1, 2, 0.5);
    auto box = Box(1, 2, 3, lo);
    // Half of each extent above lo, here (-0.5, 3, 2).
    const DEVORU centre = lo + DEVORU(0.5, 1, 1.5);
    DEVORU c;
    PolyhedronCentroid(*box, c);
    EXPECT_TRUE(Near(c, centre, 1e-12));
    // Turned loops fan from other corners and so split the sides along other diagonals, which must
    // not move the centroid.
    TurnLoops(*box);
    PolyhedronCentroid(*box, c);
    EXPECT_TRUE(Near(c, centre, 1e-12));

    TRIANGLE_PAGES pages;
    const int count = TriangulatePolyhedron(*box, pages);
    EXPECT_NEAR(VolumeAndCentroid(count, pages, box->vertices, box->vertexCount, c), 6, 1e-12);
}

TEST(PolyhedronCentroid, NoVolumeGivesTheVertexMean)
{
    // Without sides, and as two faces back to back.
    auto bare = std::make_unique<POLYHEDRON>(3, 0, 0);
    bare->vertices[0] = DEVORU(0, 0, 0);
    bare->vertices[1] = DEVORU(3, 0, 0);
    bare->vertices[2] = DEVORU(0, 3, 3);
    // Starts away from the expected mean, so a call that leaves c untouched fails.
    DEVORU c(9, 9, 9);
    PolyhedronCentroid(*bare, c);
    EXPECT_TRUE(Near(c, DEVORU(1, 1, 1)));

    // The same square with both windings. The signed volumes cancel to exactly 0, and c falls back
    // to the mean of the four vertices, (1, 1, 0).
    auto flat = Make({0, 1, 2, 3, 0, 0, 3, 2, 1, 0, END}, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    TRIANGLE_PAGES pages;
    const int count = TriangulatePolyhedron(*flat, pages);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(VolumeAndCentroid(count, pages, flat->vertices, flat->vertexCount, c), 0);
    EXPECT_TRUE(Near(c, DEVORU(1, 1, 0)));

    // With no vertices there is nothing to average. The result must be the origin, not a division
    // by zero or the (1, 1, 0) left from above.
    POLYHEDRON empty;
    PolyhedronCentroid(empty, c);
    EXPECT_TRUE(Near(c, DEVORU(0, 0, 0)));
}

}  // namespace polyhedron_centroid_test
