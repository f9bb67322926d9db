// The cushion girdle outline and the solvers beside it, on cushion blocks.

#include "cutplugins/cushion/common/Cushion01Parameters.h"
#include "cutplugins/skeleton/GirdleOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A cutcushion01 default block to change.
class Outline : public ::testing::Test {
protected:
    // Each test gets its own copy of the defaults, which it may change freely. The instance refers
    // to that array, so a change to block is seen by the next call without any further step.
    Outline()
    {
        std::memcpy(block, kCushion01DefaultBlock, sizeof block);
        instance.parameterBlock = block;
    }
    void ExpectUpper(int i, double x, double y)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(outline.upper(i).x, x, 1e-6);
        EXPECT_NEAR(outline.upper(i).y, y, 1e-6);
    }

    // An array and not a pointer, so that sizeof block in the memcpy calls covers all the words.
    double block[kCushion01Slots];
    CuttingInstance instance{};
    GirdleOutline outline;
};

TEST_F(Outline, DefaultBlockPoints)
{
    ASSERT_EQ(BuildGirdleOutline(instance, outline), 1);
    ExpectUpper(0, 0, 0.5);
    ExpectUpper(1, 0.078558, 0.497624);
    ExpectUpper(4, 0.311368, 0.462161);
    ExpectUpper(5, 0.338188, 0.455036);
    // At ratio 1 the corner point 8 lies on the diagonal, and points 4 and 12 are each other with
    // x and y swapped.
    ExpectUpper(8, 0.4108, 0.4108);
    ExpectUpper(12, 0.462161, 0.311368);
    ExpectUpper(16, 0.5, 0);
    for (int i = 0; i < 64; ++i) {
        // The girdle thickness 0.07 is split evenly about z = 0.
        EXPECT_EQ(outline.upper(i).z, 0.035);
        EXPECT_EQ(outline.lower(i).z, -0.035);
        EXPECT_EQ(outline.lower(i).x, outline.upper(i).x);
    }
    // Symmetric in both axes.
    for (int i = 1; i < 16; ++i) {
        EXPECT_EQ(outline.upper(32 - i).y, -outline.upper(i).y);
        EXPECT_EQ(outline.upper(64 - i).x, -outline.upper(i).x);
    }
}

TEST_F(Outline, LengthFollowsTheGirdleRatio)
{
    block[kGirdleRatio] = 1.2;
    ASSERT_EQ(BuildGirdleOutline(instance, outline), 1);
    // Only the length follows the ratio, 1.2 / 2 = 0.6; the half width at point 0 stays 0.5.
    ExpectUpper(16, 0.6, 0);
    ExpectUpper(0, 0, 0.5);
}

TEST_F(Outline, ImpossibleCornersBuildNothing)
{
    for (auto [slot, value] : {std::pair{kCornerRoundness, 1.3}, std::pair{kGirdleFacetPar2, -0.2}}) {
        std::memcpy(block, kCushion01DefaultBlock, sizeof block);
        block[slot] = value;
        GirdleOutline untouched;
        untouched.points[0] = {9, 9, 9};
        EXPECT_EQ(BuildGirdleOutline(instance, untouched), 0) << slot;
    }
    // A sagitta of zero gives infinite arcs: refused, not non-finite points.
    std::memcpy(block, kCushion01DefaultBlock, sizeof block);
    block[kRoundFirstDir] = 0;
    EXPECT_EQ(BuildGirdleOutline(instance, outline), 0);
}

TEST_F(Outline, AnotherReferencePointMovesOnlyTheSpans)
{
    // The ends and the corner, points 0, 8 and 16, are fixed, and the points between them shift.
    // As (0.4, 0.3) is off the diagonal, points 4 and 12 no longer mirror each other.
    ASSERT_EQ(BuildGirdleOutline(instance, outline, {0.4, 0.3}), 1);
    ExpectUpper(0, 0, 0.5);
    ExpectUpper(8, 0.4108, 0.4108);
    ExpectUpper(16, 0.5, 0);
    ExpectUpper(4, 0.267007, 0.472284);
    ExpectUpper(12, 0.482355, 0.213460);
}

TEST_F(Outline, StarFacetsOfTheDefaultBlock)
{
    // 2000 stands for no value of s: the function then uses the squareTable word of the block,
    // which is 0 by default.
    EXPECT_NEAR(ComputeStarFacets(instance, 2000), 0.49052587, 1e-8);
    EXPECT_NEAR(ComputeStarFacets(instance, 2000), 0.49052586910598694, 1e-12);
    // s = 0 is the block's own squareTable here.
    EXPECT_EQ(ComputeStarFacets(instance, 0), ComputeStarFacets(instance, 2000));
    EXPECT_NEAR(StarFactor(0.6, 0), 0.72426, 1e-5);
    EXPECT_EQ(StarFactor(0.6, 1), 1.0);
    EXPECT_NEAR(StarFactor(0.6, -1), 0.4, 1e-15);
}

TEST_F(Outline, SquareTableSolvesTheStarFacets)
{
    // The solver inverts ComputeStarFacets: s = 0 gives 0.4905, and raising s to 0.08697 gives the
    // 0.55 asked for.
    const double x = SolveSquareTable(instance, 0.55, -1, 1);
    EXPECT_NEAR(x, 0.0869727446, 1e-9);
    EXPECT_NEAR(ComputeStarFacets(instance, x), 0.55, 1e-5);
    // Reversed bounds are swapped; a start outside them begins at (hi - lo) / 2.
    EXPECT_NEAR(SolveSquareTable(instance, 0.55, 1, -1), x, 1e-12);
    // 5 is outside -1 to 1, so the search starts at (1 - (-1)) / 2 = 1, the upper edge and not the
    // middle, and must still reach the target.
    block[kSquareTable] = 5;
    const double fromOutside = SolveSquareTable(instance, 0.55, -1, 1);
    EXPECT_NEAR(ComputeStarFacets(instance, fromOutside), 0.55, 1e-5);
    // An unreachable target ends at the bracket's edge.
    block[kSquareTable] = 0;
    // Nothing in the result says that 50 was missed. A caller who needs to know has to put the
    // answer back through ComputeStarFacets.
    EXPECT_NEAR(SolveSquareTable(instance, 50, -1, 1), 1, 1e-12);
}

TEST_F(Outline, CrownHeightScales)
{
    const double before = CushionCrownHeight(instance);
    // The height grows through the slope of the crown, with the table width fixed: 1.5 *
    // tan(0.6109) = 1.0503, which makes the crown angle about 0.8099.
    ASSERT_EQ(ScaleCrownHeight(instance, 1.5), 1);
    EXPECT_NEAR(CushionCrownHeight(instance), 1.5 * before, 1e-15);
    EXPECT_NEAR(block[kCrownAngle], std::atan(1.5 * std::tan(0.6108652381979)), 1e-15);
    EXPECT_EQ(block[kTableDiameter], 0.6);
}

}  // namespace
