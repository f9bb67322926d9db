// Polyhedron repair: pairing side edges, closing holes by stretching
// neighbours or by new sides, and the face mesh it works on.

#include "../Geometry/PolyhedronTestSupport.h"
#include "ClosedSurface.h"
#include "Geometry/polyhedron/PolyhedronRepair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace polyhedron_repair_test {

using namespace polytest;

namespace {

std::unique_ptr<POLYHEDRON> Repaired(const POLYHEDRON& in)
{
    auto out = std::make_unique<POLYHEDRON>();
    RepairPolyhedron(in, *out);
    return out;
}

// Every directed loop edge has its partner run the other way, and every
// bone has two different sides.
// Closed loops, and every bone with two different sides.
void ExpectClosed(const POLYHEDRON& p, const char* what)
{
    ExpectClosedLoops(p, what);
    for (int i = 0; i < p.boneCount; ++i)
        EXPECT_NE(p.bones[i].firstSide, p.bones[i].secondSide) << what << ": bone " << i;
}

// The cube's loops without the top (side 1), in the order of CubeLoops.
std::vector<uint16_t> OpenTopLoops()
{
    return {0, 3, 2, 1, 0, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END};
}

}  // namespace

TEST(PolyhedronRepair, ClosedCubeKeepsItsShape)
{
    const auto cube = Cube();
    const auto r = Repaired(*cube);
    EXPECT_EQ(r->vertexCount, 8);
    EXPECT_EQ(r->sideCount, 6);
    EXPECT_EQ(r->boneCount, 12);
    EXPECT_NEAR(r->volume(), 1, 1e-12);
    ExpectClosed(*r, "cube");
    // The input is not changed.
    EXPECT_EQ(cube->sideCount, 6);
}

TEST(PolyhedronRepair, HolesClosedByNewSides)
{
    // A missing top: one square side facing up.
    const auto open = Make(OpenTopLoops(), CubePoints());
    const auto square = Repaired(*open);
    EXPECT_EQ(square->sideCount, 6);
    ExpectClosed(*square, "open top");
    EXPECT_NEAR(square->volume(), 1, 1e-12);
    bool up = false;
    for (int j = 0; j < square->sideCount; ++j)
        up |= Near(square->sides[j].plane.normal, DEVORU(0, 0, 1)) && std::fabs(square->sides[j].plane.d + 1) < 1e-12;
    EXPECT_TRUE(up);

    // The same with one top corner raised: two triangles on the diagonal of
    // the smaller turn.
    auto corners = CubePoints();
    corners[6] = DEVORU(1, 1, 1.5);
    const auto bent = Repaired(*Make(OpenTopLoops(), corners));
    EXPECT_EQ(bent->sideCount, 7);
    ExpectClosed(*bent, "raised corner");
    EXPECT_GT(bent->volume(), 1);
}

TEST(PolyhedronRepair, TJunctionsAreClosedByTheNeighbours)
{
    // The front of the cube in two halves split at P = (0.5, 0, 0) and
    // M = (0.5, 0, 1), which the bottom and the top do not name.
    auto points = CubePoints();
    points.push_back(DEVORU(0.5, 0, 0));  // 8: P
    points.push_back(DEVORU(0.5, 0, 1));  // 9: M
    const auto split = Make({0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 8, 9, 4, 0, 8, 1, 5, 9, 8, 2, 3, 7, 6, 2,
                             0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END},
                            points);
    ASSERT_EQ(split->sideCount, 7);
    const auto r = Repaired(*split);
    EXPECT_EQ(r->sideCount, 7);  // no new side
    EXPECT_EQ(r->vertexCount, 10);
    ExpectClosed(*r, "T-junctions");
    EXPECT_NEAR(r->volume(), 1, 1e-12);
}

TEST(PolyhedronRepair, TriangularHoleOfOneSideGivesUpAVertex)
{
    // The front side runs 1 -> 5 -> 8 -> 4 with 8 = (0.5, 0, 1) on the top
    // edge, which the top does not name: the hole 4 -> 8 -> 5 has two
    // edges of the front, which lets 8 go.
    auto points = CubePoints();
    points.push_back(DEVORU(0.5, 0, 1));
    const auto p = Make({0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 8, 4, 0, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END},
                        points);
    const auto r = Repaired(*p);
    EXPECT_EQ(r->sideCount, 6);
    ExpectClosed(*r, "vertex removal");
    for (int j = 0; j < r->sideCount; ++j)
        for (int k = 0; k + 1 < SideLoopLength(r->sides[j].loop); ++k)
            EXPECT_FALSE(Near(r->vertices[r->sides[j].loop[k]], DEVORU(0.5, 0, 1)));
    EXPECT_NEAR(r->volume(), 1, 1e-12);
}

TEST(PolyhedronRepair, FiveEdgeHoleIsTriangulated)
{
    // A pentagonal prism without its top, one top corner raised: no hole
    // corner lies on a wall across the hole, so the hole is cut into the
    // three triangles of least area; the cleaning then joins the two that
    // lie flat at z = 1 (their neighbours' planes meet at a corner).
    const auto prism = Prism(RegularPolygon(5, 1), 0, 1);
    std::vector<uint16_t> loops;
    for (int j = 0; j < prism->sideCount; ++j) {
        if (j == 1)
            continue;  // the top
        const uint16_t* loop = prism->sides[j].loop;
        loops.insert(loops.end(), loop, loop + SideLoopLength(loop));
    }
    loops.push_back(END);
    std::vector<DEVORU> points(prism->vertices, prism->vertices + prism->vertexCount);
    points[7].z = 1.3;
    const auto r = Repaired(*Make(loops, points));
    EXPECT_EQ(r->sideCount, 6 + 2);
    ExpectClosed(*r, "pentagon");
    // The prism and the pyramid of height 0.3 over the triangle 6, 7, 8.
    const DEVORU a = points[6], b = points[7] - DEVORU(0, 0, 0.3), c = points[8];
    const double pentagon = 2.5 * std::sin(2 * M_PI / 5);
    EXPECT_NEAR(r->volume(), pentagon + abs((b - a) & (c - a)) / 2 * 0.3 / 3, 1e-12);
}

TEST(PolyhedronRepair, LoopEdits)
{
    FaceMesh mesh;
    mesh.initFromPolyhedron(*Cube());
    // The bottom runs 0 -> 3 -> 2 -> 1.
    EXPECT_FALSE(InsertLoopVertex(0, 2, 9, mesh, 0));  // no such place
    EXPECT_TRUE(InsertLoopVertex(1, 0, 9, mesh, 0));   // across the loop's start
    EXPECT_EQ(SideLoopLength(mesh.sides[0].loop), 6);
    EXPECT_TRUE(InsertLoopVertex(9, 0, 1, mesh, 0));   // 1 -> 9 -> 0: 9 drops out
    EXPECT_EQ(SideLoopLength(mesh.sides[0].loop), 5);
    EXPECT_FALSE(RemoveLoopVertex(2, 3, 1, mesh, 0));
    EXPECT_TRUE(RemoveLoopVertex(3, 0, 1, mesh, 0));   // 1 -> 0 -> 3, the first index
    const uint16_t* loop = mesh.sides[0].loop;
    ASSERT_EQ(SideLoopLength(loop), 4);
    EXPECT_EQ(loop[0], loop[3]);
    EXPECT_FALSE(RemoveLoopVertex(0, 1, 2, mesh, 7));  // no such side
}

TEST(FaceMesh, VolumeAndPlanes)
{
    FaceMesh mesh;
    mesh.initFromPolyhedron(*Cube(-0.5, 0.5));
    EXPECT_NEAR(mesh.volume(), 1, 1e-12);
    for (int j = 0; j < mesh.ns; ++j)
        mesh.sides[j].plane = PLANE(DEVORU(0, 0, 0), 0);
    mesh.computePlanes();
    for (int j = 0; j < mesh.ns; ++j) {
        EXPECT_NEAR(abs(mesh.sides[j].plane.normal), 1, 1e-15);
        EXPECT_NEAR(mesh.sides[j].plane.d, -0.5, 1e-15);
    }
    // Mirror images of each other vanish from the body.
    BODY body;
    FaceMesh pair;
    pair.initFromPolyhedron(*Make({0, 1, 2, 0, 0, 2, 1, 0, END}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    FaceMeshToBody(pair, body);
    EXPECT_EQ(body.sides.listSize, 0u);
    EXPECT_EQ(body.bones.listSize, 0u);
}

}  // namespace polyhedron_repair_test
