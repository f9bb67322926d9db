/*
 * Checks the least-squares solution of equations a u + b v + c = 0 on small systems worked out by
 * hand, and the refusal of systems that leave an unknown open.
 */
#include "Geometry/numeric/fits/TwoUnknowns.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SolveTwoUnknownsL2, ExactAndLeastSquaresSolutions)
{
    // u = 2, v = -1 satisfies both equations: (1, 0, -2) and (0, 1, 1).
    const DEVORU exact[2] = {DEVORU(1, 0, -2), DEVORU(0, 1, 1)};
    POINT2_RESULT r = SolveTwoUnknownsL2(exact, 2);
    ASSERT_TRUE(r.valid);
    EXPECT_NEAR(r.point.x, 2, 1e-14);
    EXPECT_NEAR(r.point.y, -1, 1e-14);

    // u = 1 and u = 3 pull equally: u = 2; v = 5 from the third line.
    const DEVORU spread[3] = {DEVORU(1, 0, -1), DEVORU(1, 0, -3), DEVORU(0, 2, -10)};
    r = SolveTwoUnknownsL2(spread, 3);
    ASSERT_TRUE(r.valid);
    EXPECT_NEAR(r.point.x, 2, 1e-14);
    EXPECT_NEAR(r.point.y, 5, 1e-14);
}

TEST(SolveTwoUnknownsL2, TooFewOrUndeterminedIsInvalid)
{
    const DEVORU one[1] = {DEVORU(1, 1, 1)};
    POINT2_RESULT r = SolveTwoUnknownsL2(one, 1);
    EXPECT_FALSE(r.valid);
    // A refused result carries a zero point, not a partial solution.
    EXPECT_EQ(r.point.x, 0);
    EXPECT_EQ(r.point.y, 0);
    // With a count of 0 a null array is accepted as input and simply refused.
    EXPECT_FALSE(SolveTwoUnknownsL2(nullptr, 0).valid);

    // No equation involves v.
    const DEVORU noV[3] = {DEVORU(1, 0, -1), DEVORU(2, 0, -1), DEVORU(3, 0, 0)};
    // Three equations are enough by count, but any v fits them equally well.
    r = SolveTwoUnknownsL2(noV, 3);
    EXPECT_FALSE(r.valid);
    EXPECT_EQ(r.point.x, 0);
    EXPECT_EQ(r.point.y, 0);
}
