// The piecewise-linear function over sample points.

#include "optimise/PiecewiseLinear.h"

#include <gtest/gtest.h>

namespace piecewise_linear_test {

TEST(PiecewiseLinearFunction, SegmentsBetweenPoints)
{
    const double xs[] = {1, 3}, ys[] = {10, 30};
    PiecewiseLinearFunction f;
    // Two points give one segment, of slope (30 - 10) / (3 - 1) = 10 and intercept 0, which also
    // serves x outside the points.
    f.build(xs, ys, 2, false);
    ASSERT_EQ(f.count(), 1);
    EXPECT_DOUBLE_EQ(f.value(0), 0);  // the first segment extended
    EXPECT_DOUBLE_EQ(f.value(2), 20);
    EXPECT_DOUBLE_EQ(f.value(1e6), 1e7);
    EXPECT_EQ(f.upper(0), 3 + 1e100);

    const double xs3[] = {0, 2, 4}, ys3[] = {0, 4, 0};
    // The slopes are 2 and -2 with intercepts 0 and 8. At x = 2 the right segment gives -2 * 2 + 8
    // = 4.
    f.build(xs3, ys3, 3, false);
    EXPECT_DOUBLE_EQ(f.value(1), 2);
    EXPECT_DOUBLE_EQ(f.value(2), 4);  // at an inner point: the segment to its right
    EXPECT_DOUBLE_EQ(f.value(3), 2);
    EXPECT_EQ(f.upper(0), 2);
    EXPECT_EQ(f.slope(1), -2);
    EXPECT_EQ(f.intercept(1), 8);
}

TEST(PiecewiseLinearFunction, ReversedEqualsForward)
{
    const double up[] = {0, 1, 5, 6}, upY[] = {3, -1, 7, 7.5};
    const double down[] = {6, 5, 1, 0}, downY[] = {7.5, 7, -1, 3};
    PiecewiseLinearFunction forward, reversed;
    forward.build(up, upY, 4, false);
    // The last argument says that the points run from the largest x down; the segments must still
    // come out in rising order.
    reversed.build(down, downY, 4, true);
    ASSERT_EQ(reversed.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reversed.upper(i), forward.upper(i)) << i;
        EXPECT_DOUBLE_EQ(reversed.slope(i), forward.slope(i)) << i;
        EXPECT_DOUBLE_EQ(reversed.intercept(i), forward.intercept(i)) << i;
    }
}

TEST(PiecewiseLinearFunction, CloseXGivesTheSecondY)
{
    const double xs[] = {2, 2 + 5e-7}, ys[] = {1, 9};
    PiecewiseLinearFunction f;
    // The points are 5e-7 apart, and dividing by that would give a slope of 1.6e7. They count as
    // one x instead, and the function is the constant 9 everywhere.
    f.build(xs, ys, 2, false);
    for (double x : {-1e9, 0.0, 2.0, 1e9})
        EXPECT_EQ(f.value(x), 9) << x;
}

TEST(PiecewiseLinearFunction, WithoutSegmentsIsZero)
{
    PiecewiseLinearFunction f;
    EXPECT_EQ(f.value(1), 0);
    const double x = 1, y = 5;
    f.build(&x, &y, 1, false);
    EXPECT_EQ(f.count(), 0);
    EXPECT_EQ(f.value(1), 0);

    // A refused build also drops the segments of an earlier one.
    const double xs[] = {1, 3}, ys[] = {10, 30};
    f.build(xs, ys, 2, false);
    ASSERT_EQ(f.count(), 1);
    f.build(xs, ys, 1, true);
    EXPECT_EQ(f.count(), 0);
    EXPECT_EQ(f.value(2), 0);
    f.build(xs, ys, 0, false);
    EXPECT_EQ(f.value(2), 0);
}

TEST(Point2Difference, ComponentByComponent)
{
    const double a[] = {5, -1}, b[] = {2, 3};
    double d[2];
    // The function returns its output array, so a call can stand inside an expression.
    EXPECT_EQ(Point2Difference(d, a, b), d);
    EXPECT_EQ(d[0], 3);
    EXPECT_EQ(d[1], -4);
}

}  // namespace piecewise_linear_test
