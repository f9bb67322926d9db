// Two-, three- and four-unknown linear systems.
#include "Geometry/base/LinearSystems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace linear_systems_test {

namespace {

// Put into entries that must not be read: arithmetic with it yields NaN, and NaN fails every
// EXPECT_EQ.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Preset into outputs to show that a refused system writes nothing. The value is exact in binary,
// so EXPECT_EQ can compare it.
constexpr double UNTOUCHED = -12345.5;

// Largest absolute difference between left and right side over the rows. Column N holds the
// right-hand side, so each sum starts at -a[i][N] and ends at 0 for an exact solution. Needs the
// system as it was before elimination, which works because solve leaves s.a as it is.
template <int N>
double residual(const double (&a)[N][N + 1], const double* x)
{
    double worst = 0;
    for (int i = 0; i < N; ++i) {
        double sum = -a[i][N];
        for (int j = 0; j < N; ++j)
            sum += a[i][j] * x[j];
        worst = std::max(worst, std::fabs(sum));
    }
    return worst;
}

}  // namespace

TEST(LinearSystem2, SolvesAndRefuses)
{
    // Each row reads a0 * x0 + a1 * x1 = right-hand side: the first case is x0 + x1 = 3 and x0 -
    // x1 = 1, hence 2 and 1. The refused cases have consistent right-hand sides, so it is the
    // missing rank that is refused, not a contradiction.
    const struct {
        LINEAR_SYSTEM2 system;
        bool solvable;
        double x0, x1;
    } cases[] = {
        {{{{1, 1, 3}, {1, -1, 1}}}, true, 2, 1},
        {{{{0, 1, 2}, {3, 0, 6}}}, true, 2, 2},    // row 1 is the pivot, a00 = 0
        {{{{4, 1, 9}, {2, 3, 7}}}, true, 2, 1},    // row 0 is the pivot
        {{{{1, 2, 3}, {2, 4, 6}}}, false, 0, 0},   // dependent rows
        {{{{2, 4, 6}, {1, 2, 3}}}, false, 0, 0},
        {{{{0, 1, 1}, {0, 2, 2}}}, false, 0, 0},   // no x0 at all
        {{{{0, 0, 0}, {0, 0, 0}}}, false, 0, 0},
    };
    for (const auto& c : cases) {
        // Reset for each case, so that a value left by an earlier solve cannot pass for an
        // untouched output.
        double x0 = UNTOUCHED, x1 = UNTOUCHED;
        ASSERT_EQ(c.system.solve(x0, x1), c.solvable);
        if (c.solvable) {
            EXPECT_DOUBLE_EQ(x0, c.x0);
            EXPECT_DOUBLE_EQ(x1, c.x1);
        } else {
            EXPECT_EQ(x0, UNTOUCHED);
            EXPECT_EQ(x1, UNTOUCHED);
        }
    }
}

TEST(LinearSystem2, SymmetricReadsOnlyUpperTriangle)
{
    // The solution is x0 = 13/11 and x1 = 14/11, neither exact in binary. The exact comparison
    // below therefore asks both solvers for the same rounding, not just for close results.
    const LINEAR_SYSTEM2 full = {{{4, 1, 6}, {1, 3, 5}}};
    LINEAR_SYSTEM2 upper = full;
    upper.a[1][0] = NaN;
    double x0, x1, y0, y1;
    ASSERT_TRUE(full.solve(x0, x1));
    ASSERT_TRUE(upper.solveSymmetric(y0, y1));
    EXPECT_EQ(x0, y0);
    EXPECT_EQ(x1, y1);
}

TEST(LinearSystem3, IdentityAndMissingUnknown)
{
    const LINEAR_SYSTEM3 identity = {{{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}}};
    double x0, x1, x2;
    ASSERT_TRUE(identity.solve(x0, x1, x2));
    EXPECT_EQ(x0, 1);
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(x2, 3);

    // x0 and x1 alone are determined by the first two rows, x2 is free.
    const LINEAR_SYSTEM3 noX2 = {{{1, 1, 0, 3}, {1, -1, 0, 1}, {2, 0, 0, 4}}};
    // The first two rows give x0 = 2 and x1 = 1, and the third agrees with 2 * 2 = 4. The system
    // is still refused, and the two determined unknowns are not written either.
    x0 = x1 = x2 = UNTOUCHED;
    EXPECT_FALSE(noX2.solve(x0, x1, x2));
    EXPECT_EQ(x0, UNTOUCHED);
    EXPECT_EQ(x1, UNTOUCHED);
    EXPECT_EQ(x2, UNTOUCHED);
}

TEST(LinearSystem3, EveryPivotRowAndSingularity)
{
    // The largest x2 coefficient sits in row 0, 1 and 2 in turn.
    const LINEAR_SYSTEM3 cases[] = {
        {{{1, 2, 9, 1}, {3, -1, 2, 2}, {0, 4, 1, 3}}},
        {{{1, 2, 1, 1}, {3, -1, 9, 2}, {0, 4, 2, 3}}},
        {{{1, 2, 1, 1}, {3, -1, 2, 2}, {5, 4, 9, 3}}},
        {{{1, 2, -9, 1}, {3, -1, 9, 2}, {0, 4, 2, 3}}},  // ties between rows 0 and 1
    };
    // The solutions are not listed; putting x back into the rows checks them whichever row was the
    // pivot.
    for (const LINEAR_SYSTEM3& s : cases) {
        double x[3];
        ASSERT_TRUE(s.solve(x[0], x[1], x[2]));
        EXPECT_LT(residual<3>(s.a, x), 1e-14);
    }
    // Dependent rows (exact in binary), the x2 pivot in row 2, 0 and 1.
    const LINEAR_SYSTEM3 singular[] = {
        {{{1, 2, 2, 1}, {3, 1, 2, 2}, {4, 3, 4, 3}}},
        {{{1, 2, 8, 1}, {2, 1, 4, 1}, {-1, 1, 4, 0}}},
        {{{1, 2, 4, 1}, {2, 1, 8, 1}, {1, -1, 4, 0}}},
    };
    // Here row 2 is row 0 + row 1, row 0 - row 1 and row 1 - row 0 in turn. The x2 pivots are 4 or
    // 8, so ratios such as 2/4 and 4/8 carry no rounding and the singularity shows up as an exact
    // zero.
    for (const LINEAR_SYSTEM3& s : singular) {
        double x0 = UNTOUCHED, x1 = UNTOUCHED, x2 = UNTOUCHED;
        EXPECT_FALSE(s.solve(x0, x1, x2));
        EXPECT_EQ(x0, UNTOUCHED);
        EXPECT_EQ(x2, UNTOUCHED);
    }
}

TEST(LinearSystem3, RandomSystems)
{
    // The fixed seed repeats the same systems on each run with a given library. The distribution's
    // algorithm is left to the library, so other platforms may see other numbers, and the residual
    // bound is looser than for the small integer cases.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int n = 0; n < 200; ++n) {
        LINEAR_SYSTEM3 s;
        for (auto& row : s.a)
            for (double& v : row)
                v = u(random);
        double x[3];
        ASSERT_TRUE(s.solve(x[0], x[1], x[2]));
        EXPECT_LT(residual<3>(s.a, x), 1e-9);
    }
}

TEST(LinearSystem3, SymmetricReadsOnlyUpperTriangle)
{
    const LINEAR_SYSTEM3 full = {{{4, 1, 2, 1}, {1, 5, 3, 2}, {2, 3, 6, 3}}};
    LINEAR_SYSTEM3 upper = full;
    // All three entries below the diagonal are poisoned; a single read of one would spread NaN
    // into the results.
    upper.a[1][0] = upper.a[2][0] = upper.a[2][1] = NaN;
    double x[3], y[3];
    ASSERT_TRUE(full.solve(x[0], x[1], x[2]));
    upper.solveSymmetric(y[0], y[1], y[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(x[i], y[i]);

    // A singular one writes nothing.
    LINEAR_SYSTEM3 singular = {{{1, 2, 3, 1}, {NaN, 4, 6, 2}, {NaN, NaN, 9, 3}}};
    // Read through the diagonal, the rows are 1, 2 and 3 times (1, 2, 3), so the matrix has rank
    // one. The outputs must be preset again because the solve above filled them.
    y[0] = y[1] = y[2] = UNTOUCHED;
    singular.solveSymmetric(y[0], y[1], y[2]);
    EXPECT_EQ(y[0], UNTOUCHED);
    EXPECT_EQ(y[1], UNTOUCHED);
    EXPECT_EQ(y[2], UNTOUCHED);
}

TEST(LinearSystem4, RandomSystemsAndEveryPivotRow)
{
    std::mt19937 random(4);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int n = 0; n < 200; ++n) {
        LINEAR_SYSTEM4 s;
        for (auto& row : s.a)
            for (double& v : row)
                v = u(random);
        // Put the largest x3 coefficient in each row in turn.
        s.a[n % 4][3] = 50;
        // The 50 exceeds every other entry, which stay within -10 and 10, so row n % 4 is sure to
        // be the x3 pivot. It has to be set after the random fill, which would overwrite it.
        double x[4];
        ASSERT_TRUE(s.solve(x[0], x[1], x[2], x[3]));
        EXPECT_LT(residual<4>(s.a, x), 1e-9);
    }
}

TEST(LinearSystem4, SingularLeavesOutputsUntouched)
{
    const LINEAR_SYSTEM4 cases[] = {
        // Row 3 = row 0 + row 1.
        {{{1, 2, 3, 4, 1}, {2, 1, 0, 4, 1}, {0, 1, 1, 2, 5}, {3, 3, 3, 8, 2}}},
        // No x3 at all.
        {{{1, 2, 3, 0, 1}, {2, 1, 0, 0, 1}, {0, 1, 1, 0, 5}, {3, 3, 1, 0, 2}}},
        // Rows 0 and 2 equal, the x3 pivot in row 1.
        {{{1, 2, 3, 4, 1}, {2, 1, 0, 8, 1}, {1, 2, 3, 4, 1}, {3, 3, 1, 2, 2}}},
    };
    for (const LINEAR_SYSTEM4& s : cases) {
        // All four outputs are checked, so a solver that stores some unknowns before it notices
        // the singularity fails here.
        double x[4] = {UNTOUCHED, UNTOUCHED, UNTOUCHED, UNTOUCHED};
        EXPECT_FALSE(s.solve(x[0], x[1], x[2], x[3]));
        for (double v : x)
            EXPECT_EQ(v, UNTOUCHED);
    }
}

TEST(MatrixN, ViewsCallerRows)
{
    double block[2][3] = {{1, 2, 3}, {4, 5, 6}};
    // The row pointers are in swapped order, so row 0 of the view is block[1]. A view that assumed
    // contiguous storage would read 3 instead of 6 below.
    double* rows[2] = {block[1], block[0]};
    const MATRIX_N m(rows, 2, 3);
    EXPECT_EQ(m.rowCount, 2u);
    EXPECT_EQ(m.columnCount, 3);
    EXPECT_EQ(m.rows[0][2], 6);
    // The const view fixes the pointers and sizes but not the elements; writing through it changes
    // the caller's block.
    m.rows[1][0] = 7;
    EXPECT_EQ(block[0][0], 7);
}

}  // namespace linear_systems_test
