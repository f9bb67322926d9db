/*
 * Gives a RenderBody polyhedra whose facet directions are known and checks the records it keeps
 * per side: whether the side is open, how much it glows and whether it is typed. The setters
 * change those records, and the tests read them back through Sides(). The later tests swap the
 * polyhedron for a moved copy or for one made for a viewing direction, and check which one
 * Current() returns and which records go with it. The body takes its source by pointer, so each
 * test declares the polyhedron first and it outlives the body.
 */
#include "gemrender/ConvexFacets.h"
#include "gemrender/Crystal.h"
#include "gemrender/Geometry.h"
#include "gemrender/RenderBody.h"

#include "RenderTestUtil.h"
#include "Stones.h"

#include <gtest/gtest.h>

#include <cmath>

namespace render_body_test {

using namespace gemrender;

namespace {

const CONFORM kIdentity(makeSpin(1, 0, 0, 0), DEVORU(0, 0, 0), 1);

// Sides whose normals make the given d with the normal of side 0, (0, 0, 1).
POLYHEDRON sidesFacing(const std::vector<double>& ds)
{
    // One side more than ds has values: side 0 is the reference, so ds[i] belongs to side i + 1.
    POLYHEDRON p(0, 0, int(ds.size()) + 1);
    p.sides[0].plane = PLANE(DEVORU(0, 0, 1), -1);
    // With x = sqrt(1 - d * d) the normal has length 1 and its dot product with (0, 0, 1) is d
    // itself: 0.01 gives about (0.99995, 0, 0.01). Each d must lie in [-1, 1], or the root is NaN.
    for (size_t i = 0; i < ds.size(); ++i)
        p.sides[i + 1].plane = PLANE(DEVORU(std::sqrt(1 - ds[i] * ds[i]), 0, ds[i]), -1);
    return p;
}

std::vector<int> opened(const RenderBody& b)
{
    std::vector<int> out;
    for (const SideRecord& s : b.Sides())
        out.push_back(s.open);
    return out;
}

std::vector<double> glows(const RenderBody& b)
{
    std::vector<double> out;
    for (const SideRecord& s : b.Sides())
        out.push_back(s.glow);
    return out;
}

using Ints = std::vector<int>;
using Doubles = std::vector<double>;

}  // namespace

// The values sit on and just past both limits, which fixes the comparisons as strict. A side faces
// the table's way when d > 0.01 and faces away when d < -0.01, so exactly 0.01 and -0.01 belong to
// the band between.
TEST(RenderBodyTest, ThresholdsAroundTheTableDirection)
{
    // Sides: the table, then d = 0.01, 0.0101, -0.0101, -0.01, 0.
    const POLYHEDRON p = sidesFacing({0.01, 0.0101, -0.0101, -0.01, 0});
    const CIsotropicCrystal crystal;
    RenderBody body(kIdentity, &p, &crystal);
    EXPECT_EQ(opened(body), (Ints{1, 1, 1, 1, 1, 1}));

    body.SetFacingOnly(true);
    EXPECT_EQ(opened(body), (Ints{1, 0, 1, 0, 0, 0}));
    body.SetFacingOnly(false);
    EXPECT_EQ(opened(body), (Ints{1, 1, 1, 1, 1, 1}));

    body.SetFacingWeight(0.5);
    EXPECT_EQ(glows(body), (Doubles{0, 0.5, 0, 0.5, 0.5, 0.5}));
    // The side weight replaces the glows and is not added to them: side 3 lies outside the band
    // and falls from 0.5 to 0.
    body.SetSideWeight(0.25);
    EXPECT_EQ(glows(body), (Doubles{0, 0.25, 0, 0, 0.25, 0.25}));

    body.SetTypedSetting(TYPED_BACK, 0.3);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(body.Sides()[i].typed, i == 3) << i;
        EXPECT_EQ(body.Sides()[i].typedWeight, i == 3 ? 0.3 : 0.0) << i;
    }
    body.SetTypedSetting(TYPED_NON_FRONT, 0.4);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(body.Sides()[i].typed, i != 0 && i != 2) << i;
    EXPECT_EQ(body.TypedValue(), 0.4);
    body.SetTypedSetting(3, 0.4);
    for (const SideRecord& s : body.Sides())
        EXPECT_EQ(s.typed + s.typedWeight, 0.0);
    EXPECT_EQ(body.TypedValue(), 0.0);
}

TEST(RenderBodyTest, RebuildAppliesTheStoredSettings)
{
    const POLYHEDRON p = sidesFacing({0.01, 0.0101, -0.0101, -0.01, 0});
    RenderBody body(kIdentity, &p, nullptr);
    body.SetFacingWeight(0.5);
    body.SetSideWeight(1e-6);
    body.SetFacingOnly(true);
    body.SetTypedSetting(TYPED_BACK, 0.3);
    body.Rebuild();
    // A side weight of 1e-6 is not applied again: the facing weight stays.
    EXPECT_EQ(glows(body), (Doubles{0, 0.5, 0, 0.5, 0.5, 0.5}));
    EXPECT_EQ(opened(body), (Ints{1, 0, 1, 0, 0, 0}));
    EXPECT_EQ(body.Sides()[3].typed, 1);

    // The reset clears the glows, opens the sides and drops the facing-only setting, but the typed
    // weight survives it.
    body.ResetSideRecords();
    EXPECT_EQ(glows(body), (Doubles{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(opened(body), (Ints{1, 1, 1, 1, 1, 1}));
    EXPECT_FALSE(body.FacingOnly());
    EXPECT_EQ(body.Sides()[3].typedWeight, 0.3);
}

TEST(RenderBodyTest, ChessboardClosesTheBlackCells)
{
    const POLYHEDRON p(0, 0, 20);
    RenderBody body(kIdentity, &p, nullptr);
    body.SetChessboard(true);
    // These are the cells of a 4 by 4 board, numbered row by row, whose row plus column is even:
    // side 7 is row 1, column 3, sum 4. Sides 16 to 19 lie off the board and stay open.
    const Ints closed = {0, 2, 5, 7, 8, 10, 13, 15};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(body.Sides()[i].open, std::find(closed.begin(), closed.end(), i) == closed.end()) << i;
    body.SetOpenFlags(false, false);
    EXPECT_EQ(body.Sides()[0].open, 1);

    // Sizes around the start of the pattern: with four sides or fewer nothing closes, and the
    // fifth side brings the first closed one.
    for (int n : {0, 3, 4, 5}) {
        const POLYHEDRON few(0, 0, n);
        RenderBody small(kIdentity, &few, nullptr);
        small.SetChessboard(true);
        int shut = 0;
        for (const SideRecord& s : small.Sides())
            shut += !s.open;
        EXPECT_EQ(shut, n == 5 ? 1 : 0) << n;
    }
}

TEST(RenderBodyTest, ChessboardWithFacingOnlyNeedsBoth)
{
    POLYHEDRON p = sidesFacing(std::vector<double>(19, 0.5));
    p.sides[2].plane.normal = DEVORU(0, 0, -1);
    RenderBody body(kIdentity, &p, nullptr);
    // Side 0 has d = 1 and so faces the right way; it is the board alone that closes it.
    body.SetOpenFlags(true, true);
    EXPECT_EQ(body.Sides()[0].open, 0);  // a black cell
    EXPECT_EQ(body.Sides()[1].open, 1);
    EXPECT_EQ(body.Sides()[2].open, 0);  // faces away
    EXPECT_EQ(body.Sides()[3].open, 1);
    EXPECT_EQ(body.Sides()[19].open, 1);
}

TEST(RenderBodyTest, SetPolyhedronWorksOnAMovedCopy)
{
    const POLYHEDRON stone = stones::roundStone();
    RenderBody body(kIdentity, &stone, nullptr);
    body.SetFacingOnly(true);
    body.SetTypedSetting(TYPED_BACK, 0.2);
    const DEVORU shift(0.5, -1, 2);
    // The facing and typed settings were made before the move and are not repeated, so the flags
    // checked below show that they carry over to the new records.
    body.SetPolyhedron(shift);

    const POLYHEDRON& moved = body.Current();
    ASSERT_NE(&moved, &stone);
    expectNear(stone.vertices[0], DEVORU(0.55, 0, 0.35));
    expectNear(moved.vertices[0], stone.vertices[0] + shift);
    ASSERT_EQ(int(body.Sides().size()), moved.SideCount());
    EXPECT_EQ(int(body.Bones().size()), moved.BoneCount());
    EXPECT_EQ(body.Bones()[0].values[1], 1.0f);
    for (int i = 0; i < moved.SideCount(); ++i) {
        expectNear(moved.sides[i].plane.normal, stone.sides[i].plane.normal);
        // A plane holds the points with normal | x + d = 0, so moving it by shift lowers d by
        // normal | shift. A normal of (0, 0, 1) with d = -1 ends at -1 - 2 = -3.
        EXPECT_NEAR(moved.sides[i].plane.d, stone.sides[i].plane.d - (stone.sides[i].plane.normal | shift), 1e-12);
        const double d = moved.sides[i].plane.normal.z;
        EXPECT_EQ(body.Sides()[i].open, d > 0.01) << i;
        EXPECT_EQ(body.Sides()[i].typed, d < -0.01) << i;
    }
}

TEST(RenderBodyTest, AxisTurnsWithTheStone)
{
    const POLYHEDRON stone = stones::cube();
    RenderBody body(CONFORM(SPIN(DEVORU(1, 0, 0), std::acos(-1.0)), DEVORU(0, 0, 0), 1), &stone, nullptr);
    // The half turn about x flips the signs of y and z. An axis tipped by 0.785 from +z towards +x
    // therefore keeps its x and points down.
    expectNear(body.Axis(), DEVORU(std::sin(0.785), 0, -std::cos(0.785)));
    body.opticAxisRotation = makeSpin(1, 0, 0, 0);
    expectNear(body.Axis(), DEVORU(0, 0, -1));
}

TEST(RenderBodyTest, ViewPolyhedronStartsFromTheCurrentOneAndGivesItBack)
{
    const POLYHEDRON stone = stones::roundStone();
    RenderBody body(kIdentity, &stone, nullptr);
    const DEVORU shift(0.5, -1, 2);
    body.SetPolyhedron(shift);
    const POLYHEDRON* moved = &body.Current();
    body.SetFacingOnly(true);
    // These two values are written straight into the record and follow from no setting. Finding
    // them again at the end shows that the records were kept, not worked out anew.
    body.SideRecords()[3].reserved = 1;  // a highlighted facet
    body.SideRecords()[3].values[0] = 0.25f;
    const std::vector<SideRecord> before = body.Sides();

    const DEVORU direction = DEVORU(0.3, -0.2, -1).fix(1);
    body.SetViewPolyhedron(direction);
    ASSERT_TRUE(body.HasViewPolyhedron());
    POLYHEDRON expected;
    moved->copyTo(expected);
    ConvexFacetsByDepth(expected, direction);
    const POLYHEDRON& viewed = body.Current();
    ASSERT_NE(&viewed, moved);
    ASSERT_EQ(viewed.SideCount(), expected.SideCount());
    for (int i = 0; i < viewed.SideCount(); ++i)
        EXPECT_EQ(viewed.sides[i].loop, expected.sides[i].loop) << i;
    expectNear(viewed.vertices[0], stone.vertices[0] + shift);  // the shifted copy, not the source
    EXPECT_EQ(int(body.Sides().size()), viewed.SideCount());
    EXPECT_EQ(body.Sides()[3].reserved, 0);  // fresh records

    // A second rebuild during the same pass still returns to the moved one.
    body.SetViewPolyhedron(-direction);
    body.RestoreViewPolyhedron();
    EXPECT_FALSE(body.HasViewPolyhedron());
    // Compares addresses: the same moved polyhedron has to come back, not an equal copy of it.
    EXPECT_EQ(&body.Current(), moved);
    ASSERT_EQ(body.Sides().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(body.Sides()[i].open, before[i].open) << i;
        EXPECT_EQ(body.Sides()[i].reserved, before[i].reserved) << i;
    }
    EXPECT_EQ(body.Sides()[3].values[0], 0.25f);

    body.RestoreViewPolyhedron();  // nothing to give back
    EXPECT_EQ(&body.Current(), moved);
}

}  // namespace render_body_test
