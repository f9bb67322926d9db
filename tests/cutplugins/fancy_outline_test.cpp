// The outline curves of the pear, oval and marquise cuts.

#include "cutplugins/fancy/FancyOutline.h"
#include "cutplugins/fancy/MoonCut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace fancy;

namespace {

// A default block with an instance that points into it. The slots must be declared before the
// instance, because members are built in that order and the instance takes slots.data(). A copied
// Block would still point at the vector of the one it was copied from.
struct Block {
    std::vector<double> slots{kMoonDefaultBlock, kMoonDefaultBlock + kMoonSlots};
    CuttingInstance instance{nullptr, slots.data(), kMoonBlockBytes, nullptr};
};

TEST(FancyOutline, GuardedPower)
{
    EXPECT_EQ(guardedPow(0, 0), 1);
    EXPECT_EQ(guardedPow(0, 2), 0);
    // 0.5^1000 is about 9e-302, which a double can hold, yet the guard returns a flat 0. 0.5^900,
    // about 1.2e-271, still comes out as a real power, so the cut-off lies between the two.
    EXPECT_EQ(guardedPow(0.5, 1000), 0);
    EXPECT_EQ(guardedPow(7, 0), 1);
    EXPECT_NEAR(guardedPow(2, 10), 1024, 1e-9);
    EXPECT_NEAR(guardedPow(0.5, 900), std::pow(0.5, 900), 1e-280);
}

TEST(FancyOutline, SuperellipseRangeAndShapes)
{
    OutlinePoint out[8];
    // The marker 9 shows that refused calls write nothing: a shape value just outside its range at
    // either end, or a null target. A count of zero is no refusal; it returns 1 and also writes
    // nothing.
    out[0] = {9, 9};
    EXPECT_EQ(superellipseOutline(8, 0, 1, 1, 0.995, out), 0);
    EXPECT_EQ(superellipseOutline(8, 0, 1, 1, -1.0001, out), 0);
    EXPECT_EQ(superellipseOutline(8, 0, 1, 1, 0, nullptr), 0);
    EXPECT_EQ(out[0].x, 9);
    EXPECT_EQ(superellipseOutline(0, 0, 1, 1, 0, out), 1);
    EXPECT_EQ(out[0].x, 9);

    // s = -1: a rhombus, each point on |x| + |y| = 1.
    OutlinePoint rhombus[64];
    ASSERT_EQ(superellipseOutline(64, 0, 1, 1, -1, rhombus), 1);
    for (const OutlinePoint& p : rhombus) {
        EXPECT_NEAR(std::fabs(p.x) + std::fabs(p.y), 1, 1e-12);
    }
    // s = 0: the ellipse.
    OutlinePoint ellipse[64];
    // The second argument is 0.1 here and 0 for the rhombus, and the points still lie on the curve
    // with half axes 2 and 1.
    ASSERT_EQ(superellipseOutline(64, 0.1, 2, 1, 0, ellipse), 1);
    for (const OutlinePoint& p : ellipse) {
        EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1, 1e-12);
    }
}

TEST(FancyOutline, DefaultOvalAndMarquise)
{
    Block block;
    GirdleOutline oval;
    ASSERT_EQ(ovalGirdleOutline(block.instance, oval), 1);
    // The outline runs through 64 points from the +y side: 0 at the top, 16 at +x, 32 at the
    // bottom and 48 at -x. Widths are 1, so y ends at 0.5 and the girdle of 0.05 puts the two
    // rings at z = 0.025 and -0.025.
    EXPECT_NEAR(oval.upper(0).x, 0, 1e-15);
    EXPECT_NEAR(oval.upper(0).y, 0.5, 1e-15);
    EXPECT_NEAR(oval.upper(16).x, 0.75, 1e-12);
    EXPECT_NEAR(oval.upper(16).y, 0, 1e-10);
    EXPECT_NEAR(oval.upper(48).x, -0.75, 1e-12);
    EXPECT_EQ(oval.upper(16).z, 0.025);
    EXPECT_EQ(oval.lower(16).z, -0.025);
    EXPECT_EQ(oval.lower(5).x, oval.upper(5).x);

    GirdleOutline lens;
    ASSERT_EQ(marquiseGirdleOutline(block.instance, lens), 1);
    // The same block gives a longer marquise than oval: the ratio word 1.5 means a length of 2 *
    // 1.5 - 1 = 2, so the tip is at 1.0 and not at 0.75.
    EXPECT_NEAR(lens.upper(16).x, 1.0, 1e-12);
    EXPECT_NEAR(lens.upper(16).y, 0, 1e-12);
    EXPECT_NEAR(lens.upper(48).x, -1.0, 1e-12);
    EXPECT_NEAR(lens.upper(32).x, 0, 1e-12);
    EXPECT_NEAR(lens.upper(32).y, -0.5, 1e-12);
    EXPECT_NEAR(lens.upper(0).y, 0.5, 1e-12);
    // Symmetric about both axes.
    for (int i = 1; i < 16; ++i) {
        EXPECT_NEAR(lens.upper(32 - i).y, -lens.upper(i).y, 1e-12) << i;
        EXPECT_NEAR(lens.upper(64 - i).x, -lens.upper(i).x, 1e-12) << i;
    }

    // A lens it can not build leaves the outline as it was.
    GirdleOutline untouched;
    untouched.upper(3).x = 7;
    EXPECT_EQ(lensGirdleOutline(0.05, 0.4, 0, untouched), 0);
    EXPECT_EQ(untouched.upper(3).x, 7);
    EXPECT_EQ(untouched.upper(0).y, 0);
}

// One set of pear proportions and the code expected for it, where 0 means that the pear can be
// built and 1, 2 and 3 are separate refusals.
struct PearCase {
    double L, lambda, delta, sigma;
    int result;
};

TEST(FancyOutline, PearOutlineRefusals)
{
    const PearCase cases[] = {
        {1.5, 0.34, 0, 0, 0},     {1.5, 0.8, 0, 0, 2},  {1.5, 1.2, 0, 0, 1}, {1.5, -0.2, 0, 0, 3},
        {1.5, 0.34, 0, 0.5, 3},   {1.5, 0.34, 0, -0.3, 3}, {1.5, 0.34, 0.7, 0, 2},
    };
    for (const PearCase& c : cases) {
        OutlinePoint points[64];
        points[5] = {3, 3};
        // Null points ask for the verdict alone. The code must match the call that writes, and a
        // refused call must leave the marker in place. The fourth argument is the x of the widest
        // point: 1.5 * 0.34 - 0.5 = 0.01 for the first case.
        EXPECT_EQ(pearOutline(nullptr, c.L, c.delta, c.L * c.lambda - 0.5, c.sigma), c.result)
            << c.L << " " << c.lambda << " " << c.delta << " " << c.sigma;
        EXPECT_EQ(pearOutline(points, c.L, c.delta, c.L * c.lambda - 0.5, c.sigma), c.result);
        if (c.result != 0) {
            EXPECT_EQ(points[5].x, 3);
        }
    }
}

TEST(FancyOutline, DefaultPear)
{
    Block block;
    GirdleOutline pear;
    ASSERT_EQ(pearGirdleOutline(block.instance, pear), 1);
    const double expected[][3] = {{0, 0.01, 0.5},     {4, 0.29503, 0.46652},  {8, 0.56455, 0.36791},
                                  {12, 0.80388, 0.20953}, {16, 1.0, 0},       {40, -0.35062, -0.35355},
                                  {48, -0.5, 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e[0]);
        EXPECT_NEAR(pear.upper(int(e[0])).x, e[1], 5e-6);
        EXPECT_NEAR(pear.upper(int(e[0])).y, e[2], 5e-6);
    }
    EXPECT_EQ(pear.upper(16).y, 0);
    for (int k = 1; k < 16; ++k) {
        // The lower side must equal the upper one exactly, not just closely, so that the two
        // halves can't drift apart by rounding.
        EXPECT_EQ(pear.upper(16 + k).x, pear.upper(16 - k).x);
        EXPECT_EQ(pear.upper(16 + k).y, -pear.upper(16 - k).y);
    }
    // With no point angle offset the pointed side is one circle arc.
    const double f = 2 * 1.5 * (1 - 0.34);
    const double r = (1 + f * f) / 4;
    for (int j = 1; j < 16; ++j) {
        EXPECT_NEAR(std::hypot(pear.upper(j).x - pear.upper(0).x, pear.upper(j).y - (0.5 - r)), r, 1e-12) << j;
    }
    EXPECT_EQ(pearShapeCheck(block.instance), 0);

    // A pear it can not build lies on the axis.
    block.slots[kMoonRoundShare] = 1.2;
    EXPECT_EQ(pearShapeCheck(block.instance), 1);
    // The outline call returns 1 even for this refused shape and leaves its points at zero, so
    // pearShapeCheck is what tells the two apart.
    ASSERT_EQ(pearGirdleOutline(block.instance, pear), 1);
    EXPECT_EQ(pear.upper(20).x, 0);
    EXPECT_EQ(pear.upper(20).y, 0);
}

TEST(FancyOutline, LineThroughPoints)
{
    CutLine3 line;
    // The direction is scaled to length 1: the difference (0, 0, 2) becomes (0, 0, 1). Two equal
    // points have no direction and give zeros, where dividing by their distance would give NaN.
    setLine3ThroughPoints(line, {1, 2, 3}, {1, 2, 5});
    EXPECT_EQ(line.direction.z, 1);
    EXPECT_EQ(line.point.y, 2);
    setLine3ThroughPoints(line, {1, 2, 3}, {1, 2, 3});
    EXPECT_EQ(line.direction.x, 0);
    EXPECT_EQ(line.direction.z, 0);
}

}  // namespace
