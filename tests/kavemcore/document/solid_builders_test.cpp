// The solid over a height field and the slab carved by a polyhedron.
#include "CubePolyhedron.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/SurfaceGrid.h"

#include <gtest/gtest.h>

#include <memory>

namespace solid_builders {

double Flat(double, double)
{
    return 1.0;
}

// On a cell of x * y the two diagonal sums of corner heights differ by dx * dy, so the four
// corners never share a plane and the cell must be split.
double Saddle(double x, double y)
{
    return x * y;
}

int SidesOfLength(const POLYHEDRON& p, int n)
{
    int count = 0;
    // The loop length counts one more than the side has corners, hence the - 1. Each comparison
    // adds 0 or 1.
    for (int i = 0; i < p.sideCount; ++i)
        count += SideLoopLength(p.sides[i].loop) - 1 == n;
    return count;
}

// Every vertex lies on or behind every side's plane of a convex solid.
void ExpectOutwardPlanes(const POLYHEDRON& p)
{
    // The average of the vertices lies inside a convex solid, so a negative value at that point
    // means that the side's normal points away from it.
    const DEVORU centre = p.vertexCentre();
    for (int i = 0; i < p.sideCount; ++i)
        EXPECT_LT((p.sides[i].plane.normal | centre) + p.sides[i].plane.d, 0) << "side " << i;
}

TEST(HeightField, AFlatFieldKeepsQuadsAndASaddleMakesTwoTrianglesACell)
{
    struct Case {
        SurfaceHeightFunction f;
        int cellSides;
        int triangles;
    } cases[] = {{&Flat, 9, 0}, {&Saddle, 18, 18}};
    for (const Case& c : cases) {
        std::unique_ptr<POLYHEDRON> p(MakeTestSurface(3, 3, c.f));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(16 + 4, p->vertexCount);
        EXPECT_EQ(c.cellSides + 5, p->sideCount);
        // This keeps Euler's rule V - E + F = 2. The flat field has 20 vertices and 14 sides, so
        // 32 bones; the saddle has 23 sides and 41 bones. The five extra sides are four walls and
        // the bottom.
        EXPECT_EQ(16 + c.cellSides + 7, p->boneCount);
        EXPECT_EQ(c.triangles, SidesOfLength(*p, 3));
    }
}

TEST(HeightField, AOneByOneFlatGridIsABoxWithOutwardSides)
{
    std::unique_ptr<POLYHEDRON> p(MakeTestSurface(1, 1, &Flat));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(8, p->vertexCount);
    EXPECT_EQ(6, p->sideCount);
    EXPECT_EQ(12, p->boneCount);
    // [-1, 1]^2 from the bottom at -3 up to 1.
    EXPECT_NEAR(16.0, p->volume(), 1e-9);
    ExpectOutwardPlanes(*p);
}

TEST(HeightField, RowsRunDownInYAndColumnsRightInX)
{
    SURFACE_GRID* grid = MakeSurfaceGrid(2, 4);
    ASSERT_NE(nullptr, grid);
    // Two cells across and four down make 3 x 5 = 15 nodes.
    double X[15], Y[15];
    // The last two arguments are the steps in x and y. Row 4 lies at 1 - 4 x 0.5 = -1 and column 2
    // at -1 + 2 x 1 = 1.
    grid->fillCoordinates(X, Y, -1.0, 1.0, 1.0, -0.5);
    EXPECT_EQ(-1.0, X[grid->vertex(0, 0)]);
    EXPECT_EQ(1.0, Y[grid->vertex(0, 2)]);
    EXPECT_EQ(1.0, X[grid->vertex(4, 2)]);
    EXPECT_EQ(-1.0, Y[grid->vertex(4, 0)]);
    FreeHeightGrid(grid);
}

TEST(HeightField, BadGridsAndParametersMakeNothing)
{
    EXPECT_EQ(nullptr, MakeSurfaceGrid(-1, 2));
    EXPECT_EQ(nullptr, MakeSurfaceGrid(300, 300));  // more nodes than 16-bit loops hold
    EXPECT_EQ(nullptr, MakeTestSurface(0, 3, &Flat));
    SURFACE_GRID* grid = MakeSurfaceGrid(2, 2);
    HeightFieldParameters wrong;
    // The cell count is right for a 2 x 2 grid, so the node count alone causes the refusal.
    wrong.cellCount = 4;
    wrong.nodeCount = 8;  // the grid has 9
    wrong.height = &Flat;
    EXPECT_EQ(nullptr, BuildHeightFieldPolyhedron(*grid, wrong));
    FreeHeightGrid(grid);
    FreeHeightGrid(nullptr);
}

TEST(SideSlab, TheSlabOfACubesTopIsTheBoxLessTheCube)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1.0));
    std::unique_ptr<POLYHEDRON> slab(BuildSideSlab(*cube, 1));
    ASSERT_NE(nullptr, slab);
    EXPECT_EQ(16, slab->vertexCount);
    // 12 bones of the cube, 12 of the box and two more; with 16 vertices and 12 sides this gives V
    // - E + F = 2.
    EXPECT_EQ(26, slab->boneCount);
    EXPECT_EQ(12, slab->sideCount);
    // The box: a rhombus of half-diagonals 1 + 200 and 200, 200 deep.
    const double r = 200.0;
    // A rhombus has an area of twice the product of its half-diagonals: 2 x 201 x 200 = 80400,
    // times the depth of 200.
    const double box = 2 * r * (1 + r) * r;
    EXPECT_NEAR(box - 8.0, slab->volume(), 1e-6 * box);
    // The cube's other sides face inward: the cube's centre lies in front
    // of each.
    for (int i : {0, 2, 3, 4, 5})
        EXPECT_GT(slab->sides[i].plane.d, 0) << "side " << i;
    // The slab's first eight vertices are the cube's own, in the same order.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(cube->vertices[i].z, slab->vertices[i].z);
}

TEST(SideSlab, ALargeBodyWidensTheBoxToTwiceItsExtent)
{
    // At 300 the cube is larger than the 200 used for a small body, so a fixed box would not
    // contain it.
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(300.0));
    std::unique_ptr<POLYHEDRON> slab(BuildSideSlab(*cube, 1));
    ASSERT_NE(nullptr, slab);
    // The box's bottom lies below the cube's bottom (at -300).
    for (int i = 12; i < 16; ++i)
        EXPECT_LT(slab->vertices[i].z, -300.0);
    EXPECT_GT(slab->volume(), 0);
    // A cube has sides 0 to 5, so 6 and -1 are the nearest indices outside on either end.
    EXPECT_EQ(nullptr, BuildSideSlab(*cube, 6));
    EXPECT_EQ(nullptr, BuildSideSlab(*cube, -1));
}

TEST(SideSlab, ACallersReachWidensTheBox)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1.0));
    // The third argument replaces the reach of 200 that the unit cube gets by default.
    std::unique_ptr<POLYHEDRON> slab(BuildSideSlab(*cube, 1, 500.0));
    ASSERT_NE(nullptr, slab);
    const double r = 500.0;
    const double box = 2 * r * (1 + r) * r;
    EXPECT_NEAR(box - 8.0, slab->volume(), 1e-6 * box);
}

}  // namespace solid_builders
