/*
 * Checks the outline builders by their return codes and by the geometry of the 32 points they
 * write. Zero means the outline was built, while 1, 2 and 3 tell the refusals apart. Accepted
 * outlines run clockwise from the top at point 0 to the bottom at point 16, and are measured for
 * size, symmetry and winding.
 */
#include "Geometry/PointedOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pointed_outline_test {

TEST(PointedOutline, RightAngledTipFromHalvesIsRefused)
{
    std::vector<DEVORU2> out(32, DEVORU2(7, 7));
    EXPECT_EQ(PointedOutlineFromHalves(0.5, 0, 0.5, 0, out.data()), 2);
    // tan(angle) L not above 2.
    EXPECT_EQ(PointedOutline(1, 0, 1, 0.5, 32, out.data()), 2);
    EXPECT_EQ(PointedOutlineFromHalves(-0.1, 0, 0.5, 0, out.data()), 1);
    EXPECT_EQ(PointedOutlineFromHalves(0.5, 0, -0.1, 0, out.data()), 3);
}

TEST(PointedOutline, BadSquarenessOrCountAnswersThreeBeforeWriting)
{
    // The value 7 marks untouched points, so a builder that wrote before refusing would show.
    std::vector<DEVORU2> out(32, DEVORU2(7, 7));
    EXPECT_EQ(PointedOutline(1, 5, 2, 1.2, 32, out.data()), 3);
    EXPECT_EQ(PointedOutline(1, -1, 2, 1.2, 32, out.data()), 3);
    EXPECT_EQ(PointedOutline(1, 0, 2, 1.2, 30, out.data()), 3);
    for (const DEVORU2& p : out) {
        EXPECT_EQ(p.x, 7);
        EXPECT_EQ(p.y, 7);
    }
}

TEST(PointedOutline, DefaultsAtWidthOneSpanTheWidthAndLength)
{
    DEVORU2 out[32];
    ASSERT_EQ(PointedOutlineScaled(1.5, 0.34, 0, 0, 0, 1, 32, out), 0);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const DEVORU2& p : out) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(maxX - minX, 1, 1e-12);
    EXPECT_NEAR(out[0].y, 0.75, 1e-12);
    EXPECT_NEAR(out[16].y, -0.75, 1e-12);
    EXPECT_NEAR(maxY, 0.75, 1e-12);
    EXPECT_NEAR(minY, -0.75, 1e-12);
    EXPECT_NEAR(out[0].x, 0, 1e-15);
    EXPECT_NEAR(out[16].x, 0, 1e-15);
    // Mirror symmetric, clockwise from the top.
    for (int k = 1; k < 16; ++k) {
        // Points 0 and 16 lie on the axis and have no partner; the others pair as 17 with 15, up
        // to 31 with 1.
        EXPECT_DOUBLE_EQ(out[16 + k].x, -out[16 - k].x);
        EXPECT_DOUBLE_EQ(out[16 + k].y, out[16 - k].y);
    }
    // Twice the signed area by the shoelace sum, negative for a clockwise run.
    double area2 = 0;
    for (int i = 0; i < 32; ++i) {
        const DEVORU2& a = out[i];
        const DEVORU2& b = out[(i + 1) % 32];
        area2 += a.x * b.y - b.x * a.y;
    }
    EXPECT_LT(area2, 0);
}

TEST(PointedOutline, UnitTopPutsTheTopAtOne)
{
    DEVORU2 out[32];
    ASSERT_EQ(PointedOutlineUnitTop(1.5, 0, 0, 0, out), 0);
    EXPECT_DOUBLE_EQ(out[0].y, 1);
    // A length of 1.5 spans 3 here, from 1 down to -2.
    EXPECT_NEAR(out[16].y, 1 - 3, 1e-12);
    EXPECT_EQ(PointedOutlineUnitTop(0.4, 0, 0, 0, out), 1);
}

TEST(PointedOutline, PositivePowUnderflowsToZero)
{
    EXPECT_EQ(PositivePow(0, 0), 1);
    EXPECT_EQ(PositivePow(0, 2), 0);
    // The square, 1e-400, is below the smallest double.
    EXPECT_EQ(PositivePow(1e-200, 2), 0);
    EXPECT_DOUBLE_EQ(PositivePow(2, 10), 1024);
    EXPECT_DOUBLE_EQ(PositivePow(0.25, 0.5), 0.5);
}

}  // namespace pointed_outline_test
