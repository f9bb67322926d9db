// The grid and spline searches of a function's largest value.

#include "Geometry/base/Search.h"
#include "scan/recognition/MaximumSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace maximum_search_test {

// 1 - (x - 0.3)^2, counting its calls.
class HILL : public REAL_FUNCTION {
public:
    double value(double x) override
    {
        ++calls;
        return 1 - (x - 0.3) * (x - 0.3);
    }
    int calls = 0;
};

// Steps the task until it is done; the number of steps, or -1 past limit.
int RunToEnd(TASK& task, int limit = 10000)
{
    for (int i = 1; i <= limit; ++i)
        if (task.step() == 1)
            return i;
    return -1;
}

double WidthOfFirst(const MAXIMUM_SEARCH_TASK& task)
{
    const SEARCH_PIECE* p = static_cast<const SEARCH_PIECE*>(task.pieces.fPtr);
    return p->right - p->left;
}

std::unique_ptr<MAXIMUM_SEARCH_TASK> Make(bool spline, REAL_FUNCTION& f, double a, double b, double tolerance,
                                          double fraction, int n, int k, int s)
{
    if (spline)
        return std::make_unique<SPLINE_MAXIMUM_TASK>(f, a, b, tolerance, fraction, n, k, s);
    return std::make_unique<GRID_MAXIMUM_TASK>(f, a, b, tolerance, fraction, n, k, s);
}

class MaximumSearch : public ::testing::TestWithParam<bool> {};

TEST_P(MaximumSearch, FindsTheTopOfAHill)
{
    HILL f;
    auto task = Make(GetParam(), f, 1, 0, 1e-6, 0.5, 10, 3, 4);
    EXPECT_GT(RunToEnd(*task), 0);
    ASSERT_GT(task->pointCount(), 0);
    std::vector<double> values(task->pointCount()), xs(task->pointCount());
    task->copyPoints(values.data(), xs.data());
    EXPECT_NEAR(xs[0], 0.3, 1e-6);
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_GE(values[i - 1], values[i]);  // best first
}

TEST_P(MaximumSearch, NarrowOrBadToleranceGivesTheMidpoint)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double tolerance : {5.0, 0.0, nan, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(tolerance);
        HILL f;
        auto task = Make(GetParam(), f, 0.5, 0.1, tolerance, 0.5, 10, 3, 4);
        ASSERT_EQ(task->pointCount(), 1);
        double value = 0, x = 0;
        task->copyPoints(&value, &x);
        EXPECT_DOUBLE_EQ(x, 0.3);
        EXPECT_EQ(task->pieces.listSize, 0u);
        EXPECT_EQ(task->step(), 1);
    }
}

TEST_P(MaximumSearch, NegativeSettingsActAsTheirAbsoluteValues)
{
    HILL f;
    auto task = Make(GetParam(), f, 0, 1, -1e-6, -0.5, 10, 3, 4);
    EXPECT_EQ(task->widthTolerance, 1e-6);
    EXPECT_EQ(task->valueFraction, 0.5);
    EXPECT_GT(RunToEnd(*task), 0);
    std::vector<double> values(task->pointCount()), xs(task->pointCount());
    task->copyPoints(values.data(), xs.data());
    EXPECT_NEAR(xs[0], 0.3, 1e-6);
}

TEST_P(MaximumSearch, TinyToleranceStillEnds)
{
    // The quotient passes the int range: clamped, and the pieces keep
    // halving until they are narrower than the doubles allow.
    HILL f;
    auto task = Make(GetParam(), f, 0, 1e300, 1e-300, 0.5, 4, 1, 2);
    EXPECT_EQ(task->pieces.listSize, 1u);
    EXPECT_EQ(task->step(), 0);
    EXPECT_EQ(task->subdivisions, 2);
    EXPECT_LT(f.calls, 100);
}

INSTANTIATE_TEST_SUITE_P(Variants, MaximumSearch, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Spline" : "Grid"; });

TEST(GridMaximumSearch, OneKeptPieceHalvesAtEachStep)
{
    HILL f;
    GRID_MAXIMUM_TASK task(f, 0, 1, 1e-3, 0.5, 4, 1, 2);
    ASSERT_EQ(task.pieces.listSize, 1u);
    EXPECT_EQ(task.pointCount(), 2);  // n + 1 points, the n - K last dropped
    double width = WidthOfFirst(task);
    EXPECT_DOUBLE_EQ(width, 0.25);
    for (int i = 0; i < 5; ++i) {
        const SEARCH_PIECE* b = static_cast<const SEARCH_PIECE*>(task.pieces.fPtr);
        const struct {
            double left, right, leftValue, rightValue;
        } before = {b->left, b->right, b->leftValue, b->rightValue};
        ASSERT_EQ(task.step(), 0);
        ASSERT_EQ(task.pieces.listSize, 1u);
        EXPECT_DOUBLE_EQ(WidthOfFirst(task), width / 2);
        width /= 2;
        // One half of the piece before, the better one.
        const SEARCH_PIECE* p = static_cast<const SEARCH_PIECE*>(task.pieces.fPtr);
        EXPECT_TRUE(p->left == before.left || p->right == before.right);
        EXPECT_EQ(p->bound, std::max(p->leftValue, p->rightValue));
        EXPECT_GE(p->bound, std::max(before.leftValue, before.rightValue));
    }
}

TEST(SplineMaximumSearch, PiecesAreBoundByTheSplineMaximum)
{
    HILL f;
    SPLINE_MAXIMUM_TASK task(f, 0, 1, 1e-3, 0.5, 2, 2, 2);
    ASSERT_EQ(task.pieces.listSize, 2u);
    const SEARCH_PIECE* first = static_cast<const SEARCH_PIECE*>(task.pieces.fPtr);
    // The spline bound lies above both end values of the piece holding 0.3.
    EXPECT_EQ(first->left, 0);
    EXPECT_GT(first->bound, std::max(first->leftValue, first->rightValue));
}

}  // namespace maximum_search_test
