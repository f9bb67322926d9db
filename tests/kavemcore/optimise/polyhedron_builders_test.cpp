// Polyhedron append and the box builders.

#include "../Geometry/PolyhedronTestSupport.h"
#include "optimise/PolyhedronBuilders.h"

#include <gtest/gtest.h>

using namespace polytest;

namespace polyhedron_builders_test {

// Copies a side's loop with its closing index, so a square side gives five entries, the first
// repeated at the end. Comparing whole vectors therefore checks the length and the closing index
// as well.
std::vector<uint16_t> Loop(const POLYHEDRON& p, int side)
{
    const uint16_t* loop = p.sides[side].loop;
    return std::vector<uint16_t>(loop, loop + SideLoopLength(loop));
}

}  // namespace polyhedron_builders_test

using polyhedron_builders_test::Loop;

// Pins the numbering that callers of the builder can index by: corner 6 lies opposite corner 0,
// and the sides run bottom, four walls, top.
TEST(MakeBoxPolyhedron, CornersSidesAndPlanes)
{
    std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(DEVORU(0, 0, 0), DEVORU(1, 2, 3)));
    ASSERT_EQ(box->vertexCount, 8);
    EXPECT_EQ(box->boneCount, 12);
    ASSERT_EQ(box->sideCount, 6);
    EXPECT_TRUE(Near(box->vertices[6], DEVORU(1, 2, 3))) << "vertex 6";
    EXPECT_TRUE(Near(box->vertices[1], DEVORU(1, 0, 0))) << "vertex 1";
    EXPECT_TRUE(Near(box->vertices[7], DEVORU(0, 2, 3))) << "vertex 7";
    // The bottom loop runs 0, 3, 2, 1, which by the right-hand rule gives a normal along -z, out
    // of the box.
    EXPECT_EQ(Loop(*box, 0), (std::vector<uint16_t>{0, 3, 2, 1, 0}));
    EXPECT_TRUE(Near(box->sides[0].plane.normal, DEVORU(0, 0, -1))) << "side 0 normal";
    // Planes satisfy normal . p + d = 0, and the bottom passes through the origin, so d is 0.
    EXPECT_NEAR(box->sides[0].plane.d, 0.0, 1e-12);
    // Every side faces out, the volume is the box's.
    const DEVORU normals[6] = {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    for (int j = 0; j < 6; ++j)
        EXPECT_TRUE(Near(box->sides[j].plane.normal, normals[j])) << "normal";
    EXPECT_NEAR(box->volume(), 6.0, 1e-12);
    EXPECT_EQ(box->containsPoint(DEVORU(0.5, 1, 1.5)), 1);
}

// The target has room for two cubes and the copy goes into the second half, so the untouched first
// half shows that nothing is written below the offsets.
TEST(AppendPolyhedron, CopiesAtOffsets)
{
    const auto cube = Cube();
    POLYHEDRON dst(16, 24, 12);
    // The offsets come in the order vertices, bones, sides; then the reverse flag and an optional
    // transform, null for a plain copy.
    ASSERT_TRUE(AppendPolyhedron(&dst, cube.get(), 8, 12, 6, 0, nullptr));
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(Near(dst.vertices[i], DEVORU(0, 0, 0))) << "first half";
        EXPECT_TRUE(Near(dst.vertices[8 + i], cube->vertices[i])) << "copy";
    }
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(dst.sides[j].loop, nullptr);
        // Loop entries are vertex indices, so each one, the closing index included, must move by
        // the vertex offset of 8 or the copied side would refer to the first half.
        std::vector<uint16_t> expected = Loop(*cube, j);
        for (uint16_t& v : expected)
            v += 8;
        EXPECT_EQ(Loop(dst, 6 + j), expected);
    }
    // A bone holds two vertex indices and two side indices, which shift by different offsets: 8
    // for the vertices and 6 for the sides.
    for (int i = 0; i < cube->boneCount; ++i) {
        const POLY_BONE& from = cube->bones[i];
        const POLY_BONE& to = dst.bones[12 + i];
        EXPECT_EQ(to.first, from.first + 8);
        EXPECT_EQ(to.second, from.second + 8);
        EXPECT_EQ(to.firstSide, from.firstSide + 6);
        EXPECT_EQ(to.secondSide, from.secondSide + 6);
        EXPECT_EQ(dst.bones[i].first, 0);
    }
}

// Reversal turns a loop round but keeps its starting corner: 0 1 2 3 0 becomes 0 3 2 1 0, and with
// the vertex offset of 5 it reads 5 8 7 6 5.
TEST(AppendPolyhedron, ReversedLoopsKeepTheirFirstIndex)
{
    // Two sides back to back on one square; each loop closes on its first index and 0xFFFF ends
    // the list.
    const uint16_t loops[] = {0, 1, 2, 3, 0, 0, 3, 2, 1, 0, 0xFFFF};
    POLYHEDRON square(loops);
    POLYHEDRON dst(square.vertexCount + 5, square.boneCount, square.sideCount);
    ASSERT_TRUE(AppendPolyhedron(&dst, &square, 5, 0, 0, 1, nullptr));
    const uint16_t o = 5;
    EXPECT_EQ(Loop(dst, 0), (std::vector<uint16_t>{o, 3 + o, 2 + o, 1 + o, o}));
    EXPECT_EQ(Loop(dst, 1), (std::vector<uint16_t>{o, 1 + o, 2 + o, 3 + o, o}));
    // Bones keep their side order.
    EXPECT_EQ(dst.bones[0].firstSide, square.bones[0].firstSide);
    EXPECT_EQ(dst.bones[0].first, square.bones[0].first + o);
}

// The matrix swaps x and y and doubles z before the shift is added: (1, 1, 1) goes to (1, 1, 2)
// and then to (11, 21, 32).
TEST(AppendPolyhedron, TransformAndRoom)
{
    const auto cube = Cube();
    const POLYHEDRON_TRANSFORM swapXY = {{0, 1, 0, 1, 0, 0, 0, 0, 2}, {10, 20, 30}};
    POLYHEDRON dst(8, 12, 6);
    ASSERT_TRUE(AppendPolyhedron(&dst, cube.get(), 0, 0, 0, 0, &swapXY));
    EXPECT_TRUE(Near(dst.vertices[1], DEVORU(10, 21, 30))) << "(1,0,0)";
    EXPECT_TRUE(Near(dst.vertices[6], DEVORU(11, 21, 32))) << "(1,1,1)";
    // No room, a negative offset or no polyhedron: nothing changes.
    POLYHEDRON small(8, 12, 6);
    // The target is exactly the cube's size, so an offset of 1 in any one of the three arrays
    // already runs past its end.
    EXPECT_FALSE(AppendPolyhedron(&small, cube.get(), 1, 0, 0, 0, nullptr));
    EXPECT_FALSE(AppendPolyhedron(&small, cube.get(), 0, 1, 0, 0, nullptr));
    EXPECT_FALSE(AppendPolyhedron(&small, cube.get(), 0, 0, 1, 0, nullptr));
    EXPECT_FALSE(AppendPolyhedron(&small, cube.get(), -1, 0, 0, 0, nullptr));
    EXPECT_FALSE(AppendPolyhedron(nullptr, cube.get(), 0, 0, 0, 0, nullptr));
    EXPECT_FALSE(AppendPolyhedron(&small, nullptr, 0, 0, 0, 0, nullptr));
    EXPECT_TRUE(Near(small.vertices[0], DEVORU(0, 0, 0))) << "unchanged";
    EXPECT_EQ(small.sides[0].loop, nullptr);
}

// The frame comes from side 0: n is its normal, e1 here runs along y, and e2 = n x e1 = (-1, 0,
// 0). Since e2 points along -x, the low corner has the largest x, which puts corner 0 at (1, 0,
// 0).
TEST(MakeOrientedBox, FrameOfTheFirstSide)
{
    // The box (0,0,0)-(1,2,3) with its top first: side 0 faces +z.
    const auto box = Make({4, 5, 6, 7, 4, 0, 3, 2, 1, 0, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1, 2, 3, 7, 6, 2, 3, 0, 4, 7, 3, END},
                          {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {0, 2, 3}});
    EXPECT_TRUE(Near(box->sides[0].plane.normal, DEVORU(0, 0, 1))) << "side 0";
    std::unique_ptr<POLYHEDRON> oriented(MakeOrientedBox(*box));
    ASSERT_NE(oriented, nullptr);
    ASSERT_EQ(oriented->vertexCount, 8);
    // Corner 0 is the low corner in (e1, e2, n); corner 1 steps along e1,
    // corner 3 along e2, corner 4 along n: e1 = (0,1,0), e2 = (-1,0,0).
    const DEVORU c0 = oriented->vertices[0];
    EXPECT_TRUE(Near(c0, DEVORU(1, 0, 0))) << "corner 0";
    // The extents along e1, e2 and n are 2, 1 and 3; dividing by them leaves unit axes to compare.
    EXPECT_TRUE(Near((oriented->vertices[1] - c0) / 2, DEVORU(0, 1, 0))) << "e1";
    EXPECT_TRUE(Near(oriented->vertices[3] - c0, DEVORU(-1, 0, 0))) << "e2";
    EXPECT_TRUE(Near((oriented->vertices[4] - c0) / 3, DEVORU(0, 0, 1))) << "n";
    EXPECT_TRUE(Near(oriented->vertices[6], DEVORU(0, 2, 3))) << "corner 6";
    EXPECT_NEAR(oriented->volume(), 6.0, 1e-12);
    // Each corner is blended toward the centre (0.5, 1, 1.5) by one part in 1e9, so it lies just
    // inside and rounding on the surface does not matter.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(oriented->containsPoint(box->vertices[i] * (1 - 1e-9) + DEVORU(0.5, 1, 1.5) * 1e-9), 1);
}

TEST(MakeOrientedBox, HoldsTheBodyAndRefusesEmptyOnes)
{
    // The box holds every vertex, and its top faces along side 0's normal.
    const auto tetra = Tetrahedron();
    std::unique_ptr<POLYHEDRON> box(MakeOrientedBox(*tetra));
    ASSERT_NE(box, nullptr);
    // A side's distance is positive outside it, so a vertex inside or on the box gives at most
    // zero, up to rounding.
    for (int i = 0; i < tetra->vertexCount; ++i)
        for (int j = 0; j < box->sideCount; ++j)
            EXPECT_LE(box->sides[j].plane.distance(tetra->vertices[i]), 1e-12);
    EXPECT_TRUE(Near(box->sides[5].plane.normal, tetra->sides[0].plane.normal)) << "top";

    POLYHEDRON empty;
    EXPECT_EQ(MakeOrientedBox(empty), nullptr);
    const uint16_t loops[] = {0, 1, 2, 0, 0xFFFF};
    POLYHEDRON unset(loops);  // vertices but no normal
    // A zero normal gives no direction to build the frame from, so the builder returns null
    // although vertices exist.
    for (int j = 0; j < unset.sideCount; ++j)
        unset.sides[j].plane = PLANE(DEVORU(0, 0, 0), 0);
    EXPECT_EQ(MakeOrientedBox(unset), nullptr);
}
