/*
 * Checks the layer that turns a point cloud into a FACE_SET or a list of planes, and the convexity
 * test on such sets. A face stores a ring of corner indexes, the faces across its edges and the
 * matching edge numbers there; the tests walk these links both ways. Unlike BuildConvexHull, which
 * leaves its outputs alone on degenerate input, these functions empty a result that held something
 * before.
 */
#include "Geometry/numeric/hull/HullFaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

// Half edge 1 about the origin, with x, y and z taken from bits 0, 1 and 2 of the index.
const DEVORU kCube[8] = {DEVORU(-1, -1, -1), DEVORU(1, -1, -1), DEVORU(-1, 1, -1), DEVORU(1, 1, -1),
                         DEVORU(-1, -1, 1),  DEVORU(1, -1, 1),  DEVORU(-1, 1, 1),  DEVORU(1, 1, 1)};

} // namespace

TEST(HullFaces, TetrahedronNeighboursNameTheOthers)
{
    const DEVORU pts[4] = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};
    FACE_SET set;
    ConvexHullFaces(pts, 4, set);
    ASSERT_EQ(set.points.count, 4);
    ASSERT_EQ(set.faces.count, 4);
    for (int i = 0; i < 4; ++i) {
        const FACE& f = set.faces.data[i];
        ASSERT_EQ(f.count, 3);
        // The ring repeats its first corner at the end, so edge j is ring()[j] to ring()[j + 1]
        // without wrapping the index.
        EXPECT_EQ(f.ring()[3], f.ring()[0]);
        // In a tetrahedron each face touches the three others, so its neighbours must be all face
        // numbers but its own.
        std::set<int> others(f.neighbours(), f.neighbours() + 3);
        std::set<int> expected;
        for (int k = 0; k < 4; ++k)
            if (k != i)
                expected.insert(k);
        EXPECT_EQ(others, expected) << i;
        for (int j = 0; j < 3; ++j) {
            const FACE& g = set.faces.data[f.neighbours()[j]];
            const int m = f.neighbourEdges()[j];
            // The shared edge runs the other way in the neighbour: where f goes from ring()[j] to
            // ring()[j + 1], g goes from ring()[m] to ring()[m + 1] with the ends swapped.
            EXPECT_EQ(f.ring()[j], g.ring()[m + 1]);
            EXPECT_EQ(f.ring()[j + 1], g.ring()[m]);
        }
    }
    EXPECT_NEAR(set.volume(), 1.0 / 6.0, 1e-12);
    EXPECT_TRUE(IsConvexFaceSet(set));
}

TEST(HullFaces, CubeFacesAndPlanes)
{
    FACE_SET set;
    ConvexHullFaces(kCube, 8, set);
    EXPECT_EQ(set.points.count, 8);
    // Coplanar triangles are not merged, so the six sides stay twelve faces.
    EXPECT_EQ(set.faces.count, 12);
    EXPECT_NEAR(set.volume(), 8, 1e-12);
    EXPECT_TRUE(IsConvexFaceSet(set));

    RECORD32_BUFFER planes;
    ConvexHullPlanes(kCube, 8, planes);
    ASSERT_EQ(planes.count, 12u);
    // Each of the six planes (x = +-1, y = +-1, z = +-1) twice.
    std::vector<int> seen(6, 0);
    for (uint32_t i = 0; i < planes.count; ++i) {
        const PLANE& p = planes.data[i];
        // The planes satisfy normal | p + d = 0 with outward normals, so the origin, 1 inside each
        // side, has height d = -1.
        EXPECT_NEAR(p.d, -1, 1e-12);
        const double c[3] = {p.normal.x, p.normal.y, p.normal.z};
        for (int a = 0; a < 3; ++a) {
            // The slot is 2 * axis plus 1 for a positive normal: x = -1 goes to 0, z = +1 to 5.
            if (std::fabs(std::fabs(c[a]) - 1) < 1e-12)
                ++seen[2 * a + (c[a] > 0 ? 1 : 0)];
        }
    }
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(seen[k], 2) << k;
}

TEST(HullFaces, DegenerateInputGivesEmptyResults)
{
    const DEVORU flat[5] = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(1, 1, 0), DEVORU(0.3, 0.2, 0)};
    for (int n : {0, 1, 3}) {
        FACE_SET set;
        // Filled beforehand, so that an early return which forgot to clear the set would fail the
        // test.
        set.makeBox(1, 1, 1);
        ConvexHullFaces(kCube, n, set);
        EXPECT_EQ(set.points.count, 0) << n;
        EXPECT_EQ(set.faces.count, 0) << n;
        RECORD32_BUFFER planes;
        planes.setCount(3);
        ConvexHullPlanes(kCube, n, planes);
        EXPECT_EQ(planes.count, 0u) << n;
    }
    FACE_SET set;
    // Enough points this time, but all in the plane z = 0.
    ConvexHullFaces(flat, 5, set);
    EXPECT_EQ(set.faces.count, 0);
    EXPECT_EQ(set.points.count, 0);
}

TEST(HullFaces, InnerPointsDroppedFarthestFirst)
{
    std::vector<DEVORU> pts(kCube, kCube + 8);
    pts.push_back(DEVORU(0.1, 0.2, 0.3));
    pts.push_back(DEVORU(-0.5, 0.5, 0));
    pts.push_back(DEVORU(3, 0.5, 0.5));  // farthest from the origin
    FACE_SET set;
    ConvexHullFaces(pts.data(), static_cast<int>(pts.size()), set);
    ASSERT_GT(set.points.count, 0);
    // Points are stored in insertion order, and (3, 0.5, 0.5) with squared length 9.5 beats the
    // corners with 3.
    EXPECT_EQ(set.points.data[0].x, 3);
    for (int i = 0; i < set.points.count; ++i) {
        const DEVORU& p = set.points.data[i];
        EXPECT_FALSE(p.x == 0.1 && p.y == 0.2);
        EXPECT_FALSE(p.x == -0.5 && p.y == 0.5);
    }
    EXPECT_TRUE(IsConvexFaceSet(set));
}

TEST(HullFaces, ConvexityTest)
{
    FACE_SET set;
    EXPECT_TRUE(IsConvexFaceSet(set));  // no faces
    set.makeBox(1, 2, 3);
    EXPECT_TRUE(IsConvexFaceSet(set));
    // A box has faces 0 to 5, so 6 is the first number past the end. A bad link must give false,
    // not a read outside the array.
    for (int bad : {-1, -7, 6, 100}) {
        FACE_SET box;
        box.makeBox(1, 2, 3);
        box.faces.data[3].neighbours()[2] = bad;
        EXPECT_FALSE(IsConvexFaceSet(box)) << bad;
    }
    // Pushing one corner of a box inward makes a reflex edge.
    FACE_SET dented;
    ConvexHullFaces(kCube, 8, dented);
    // Picks the corner (1, 1, 1). Its three nearest corners span the plane x + y + z = 1, and the
    // new place with sum 0.6 lies below that, which makes a dent.
    for (int i = 0; i < dented.points.count; ++i)
        if (dented.points.data[i].x > 0 && dented.points.data[i].y > 0 && dented.points.data[i].z > 0)
            dented.points.data[i] = DEVORU(0.2, 0.2, 0.2);
    // The stored planes still belong to the old corner and have to be renewed before the convexity
    // test.
    dented.computePlanes();
    EXPECT_FALSE(IsConvexFaceSet(dented));
}
