// L1 and Lp solutions of overdetermined equations in two unknowns.
#include "Geometry/numeric/fits/TwoUnknowns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace two_unknowns_robust_test {

double residual(const DEVORU& e, const DEVORU2& p) { return e.x * p.x + e.y * p.y + e.z; }

// The sum that the L1 solution minimises.
double sumAbs(const std::vector<DEVORU>& e, const DEVORU2& p)
{
    double s = 0;
    for (const DEVORU& q : e)
        s += std::fabs(residual(q, p));
    return s;
}

// The sum that the Lp solution of a kind minimises. The exponent is 1 + 1/kind: 4/3, 6/5, 8/7 and
// 10/9 for kinds 3, 5, 7 and 9, so a larger kind comes closer to the L1 sum.
double lpSum(const std::vector<DEVORU>& e, const DEVORU2& p, int kind)
{
    double s = 0;
    for (const DEVORU& q : e)
        s += std::pow(std::fabs(residual(q, p)), 1 + 1.0 / kind);
    return s;
}

const int kinds[4] = {3, 5, 7, 9};

// Noisy equations of the line y = 0.5 x + 3 as (x, 1, -y) rows.
std::vector<DEVORU> noisyLine(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(-10, 10), noise(-1, 1);
    std::vector<DEVORU> e;
    for (int i = 0; i < n; ++i) {
        const double xi = x(random);
        // With u as slope and v as intercept, the true line (0.5, 3) misses this row by just the
        // noise, at most 1.
        e.push_back(DEVORU(xi, 1, -(0.5 * xi + 3 + noise(random))));
    }
    return e;
}

TEST(TwoUnknowns, TwoEquationsGiveTheirCommonSolution)
{
    // 2u + v = 5 and u - v = 1: (2, 1).
    const DEVORU two[2] = {DEVORU(2, 1, -5), DEVORU(1, -1, -1)};
    int first = -1, second = -1;
    POINT2_RESULT r = SolveTwoUnknownsL1(two, 2, first, second);
    ASSERT_TRUE(r.valid);
    EXPECT_NEAR(r.point.x, 2, 1e-14);
    EXPECT_NEAR(r.point.y, 1, 1e-14);
    // The two indices name the equations that the L1 solution satisfies, so they must differ.
    EXPECT_NE(first, second);
    r = SolveTwoUnknownsL2(two, 2);
    ASSERT_TRUE(r.valid);
    EXPECT_NEAR(r.point.x, 2, 1e-14);
    // Both equations can be met exactly, so all the norms have the same minimum, zero, at the same
    // point.
    for (int kind : kinds) {
        r = SolveTwoUnknownsLp(kind, two, 2);
        ASSERT_TRUE(r.valid);
        EXPECT_NEAR(r.point.x, 2, 1e-14);
        EXPECT_NEAR(r.point.y, 1, 1e-14);
    }
    EXPECT_FALSE(SolveTwoUnknownsL1Simple(two, 1).valid);
    EXPECT_FALSE(SolveTwoUnknownsL2(two, 1).valid);
    EXPECT_FALSE(SolveTwoUnknownsP43(two, 1).valid);
    EXPECT_FALSE(SolveTwoUnknownsLp(4, two, 2).valid);  // no such kind
    // u + v = 0 and 2u + 2v = -1 contradict each other; the determinant 1 * 2 - 2 * 1 is 0.
    const DEVORU parallel[2] = {DEVORU(1, 1, 0), DEVORU(2, 2, 1)};
    EXPECT_FALSE(SolveTwoUnknownsP65(parallel, 2).valid);
    EXPECT_FALSE(SolveTwoUnknownsL1Simple(parallel, 2).valid);
}

TEST(TwoUnknowns, PointsOnALineGiveItsSlopeAndIntercept)
{
    // 18 and 19 lie on either side of the switch between the two L1 searches, and 3 and 4 lie
    // below the size from which the Lp answer must equal the least-squares one bit for bit.
    for (int n : {3, 4, 6, 18, 19, 40}) {
        std::vector<DEVORU> e;
        for (int i = 0; i < n; ++i) {
            const double x = i * 0.7 - 3;
            e.push_back(DEVORU(x, 1, -(2 * x - 1)));
        }
        const POINT2_RESULT l1 = SolveTwoUnknownsL1Simple(e.data(), n);
        const POINT2_RESULT l2 = SolveTwoUnknownsL2(e.data(), n);
        ASSERT_TRUE(l1.valid && l2.valid) << n;
        EXPECT_NEAR(l1.point.x, 2, 1e-12) << n;
        EXPECT_NEAR(l1.point.y, -1, 1e-12) << n;
        EXPECT_NEAR(l2.point.x, 2, 1e-12) << n;
        EXPECT_NEAR(l2.point.y, -1, 1e-12) << n;
        for (int kind : kinds) {
            const POINT2_RESULT lp = SolveTwoUnknownsLp(kind, e.data(), n);
            ASSERT_TRUE(lp.valid) << n << " " << kind;
            EXPECT_NEAR(lp.point.x, 2, 1e-12) << n << " " << kind;
            EXPECT_NEAR(lp.point.y, -1, 1e-12) << n << " " << kind;
            if (n >= 5) {  // consistent: the least-squares point unchanged
                EXPECT_EQ(lp.point.x, l2.point.x);
                EXPECT_EQ(lp.point.y, l2.point.y);
            }
        }
    }
}

TEST(TwoUnknowns, L1OptimumThroughAPairOnBothSearches)
{
    // 18 equations walk pairs, 19 descend by weighted medians: both reach
    // the least sum, which the best of all pair solutions also reaches.
    for (int n : {5, 18, 19, 60}) {
        const std::vector<DEVORU> e = noisyLine(n, 7 + n);
        int first = -1, second = -1;
        const POINT2_RESULT r = SolveTwoUnknownsL1(e.data(), n, first, second);
        ASSERT_TRUE(r.valid) << n;
        ASSERT_NE(first, second);
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        // A sum of absolute values is piecewise linear and convex, so its least value is reached
        // where two equations hold exactly. The returned indices must name such a pair.
        EXPECT_NEAR(residual(e[first], r.point), 0, 1e-12);
        EXPECT_NEAR(residual(e[second], r.point), 0, 1e-12);
        // Checks by brute force: solves all pairs, 1770 of them for n = 60, and keeps the smallest
        // sum.
        double best = 1e300;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const double det = e[i].x * e[j].y - e[j].x * e[i].y;
                // Cramer's rule for the pair. For (2, 1, -5) and (1, -1, -1) the determinant is -3
                // and the point (-6 / -3, -3 / -3) = (2, 1).
                const DEVORU2 p((e[i].y * e[j].z - e[j].y * e[i].z) / det, (e[j].x * e[i].z - e[i].x * e[j].z) / det);
                best = std::min(best, sumAbs(e, p));
            }
        // Compares the sums and not the points, since different points may share the least sum.
        EXPECT_NEAR(sumAbs(e, r.point), best, 1e-9 * best) << n;
    }
}

TEST(TwoUnknowns, L1RefusesEquationsWithoutUnknowns)
{
    // All coefficients of the unknowns are zero, so no pair has a solution. The counts 3 and 25
    // send this input through both searches.
    const DEVORU zero[3] = {DEVORU(0, 0, 1), DEVORU(0, 0, -2), DEVORU(0, 0, 3)};
    int first = -1, second = -1;
    EXPECT_FALSE(SolveTwoUnknownsL1(zero, 3, first, second).valid);
    std::vector<DEVORU> many(25, DEVORU(0, 0, 1));
    EXPECT_FALSE(SolveTwoUnknownsL1(many.data(), 25, first, second).valid);
}

TEST(TwoUnknowns, LpGradientVanishesAtTheAnswer)
{
    for (int n : {3, 4, 9, 30})
        for (unsigned seed = 1; seed <= 4; ++seed) {
            const std::vector<DEVORU> e = noisyLine(n, seed);
            for (int kind : kinds) {
                const POINT2_RESULT r = SolveTwoUnknownsLp(kind, e.data(), n);
                ASSERT_TRUE(r.valid);
                double gx = 0, gy = 0, scale = 0;
                for (const DEVORU& q : e) {
                    const double ri = residual(q, r.point);
                    // The derivative of |r|^(1 + 1/kind) by r, without its constant factor, which
                    // cannot change where the gradient is zero. The power is taken of the absolute
                    // value and the sign put back, because pow of a negative number with a
                    // fractional exponent gives NaN.
                    const double f = std::copysign(std::pow(std::fabs(ri), 1.0 / kind), ri);
                    gx += f * q.x;
                    gy += f * q.y;
                    // The gradient the terms would have if none cancelled. Measuring against it
                    // makes the bound independent of the size and number of the equations.
                    scale += std::fabs(f) * (std::fabs(q.x) + std::fabs(q.y));
                }
                EXPECT_LT(std::fabs(gx), 1e-6 * scale) << n << " " << kind << " " << seed;
                EXPECT_LT(std::fabs(gy), 1e-6 * scale) << n << " " << kind << " " << seed;
                // No nearby point does better.
                const double at = lpSum(e, r.point, kind);
                // The sum is convex, so four close diagonal neighbours that do no better support a
                // minimum over the whole plane. The tiny relative slack covers rounding.
                for (double dx : {-1e-4, 1e-4})
                    for (double dy : {-1e-4, 1e-4})
                        EXPECT_GE(lpSum(e, DEVORU2(r.point.x + dx, r.point.y + dy), kind), at * (1 - 1e-12));
            }
        }
}

TEST(TwoUnknowns, LpDescentImprovesOnLeastSquares)
{
    const std::vector<DEVORU> e = noisyLine(30, 3);
    const POINT2_RESULT l2 = SolveTwoUnknownsL2(e.data(), 30);
    for (int kind : kinds) {
        const POINT2_RESULT lp = SolveTwoUnknownsLp(kind, e.data(), 30);
        ASSERT_TRUE(lp.valid);
        // The least-squares point is one candidate for the Lp minimum, so the Lp answer may equal
        // its sum but not exceed it.
        EXPECT_LE(lpSum(e, lp.point, kind), lpSum(e, l2.point, kind));
        // The bounds are wide because 30 equations with noise up to 1 recover the line only
        // roughly.
        EXPECT_NEAR(lp.point.x, 0.5, 0.2);
        EXPECT_NEAR(lp.point.y, 3, 0.5);
    }
}

}  // namespace two_unknowns_robust_test
