// Outlier-tolerant line fits, the absolute-deviation plane and polynomial
// least squares.
#include "Geometry/numeric/fits/LineFits2D.h"
#include "Geometry/numeric/fits/RobustLineFits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace robust_line_fits_test {

// Distance of p from the line through c along the unit u.
double Off(const DEVORU2& u, const DEVORU2& c, const DEVORU2& p)
{
    return std::fabs(u.x * (c.y - p.y) - u.y * (c.x - p.x));
}

// Points of y = 0.5 x + 1, 10 apart in x, with small alternating noise and
// three outliers far off the line but well inside its length.
std::vector<DEVORU2> NoisyLine(int n)
{
    std::vector<DEVORU2> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(10 * i, 5 * i + 1 + (i % 2 ? 0.001 : -0.001));
    points[3].y += 8;
    points[n / 2].y -= 6;
    points[n - 2].y += 5;
    return points;
}

typedef std::function<bool(int, const DEVORU2*, DEVORU2&, DEVORU2&)> LINE_FIT;

const std::vector<std::pair<const char*, LINE_FIT>>& RobustFits()
{
    static const std::vector<std::pair<const char*, LINE_FIT>> fits = {
        {"reweighted", [](int n, const DEVORU2* p, DEVORU2& u, DEVORU2& c) { return ReweightedLineFit(n, p, u, c); }},
        {"tukey",
         [](int n, const DEVORU2* p, DEVORU2& u, DEVORU2& c) {
             std::vector<double> w(n);
             return TukeyLineFit(n, p, w.data(), u, c);
         }},
        {"lmeds", [](int n, const DEVORU2* p, DEVORU2& u, DEVORU2& c) { return LmedsLineFit(n, p, u, c, 200); }},
        {"l1", [](int n, const DEVORU2* p, DEVORU2& u, DEVORU2& c) { return L1LineFit(n, p, u, c); }},
    };
    return fits;
}

TEST(RobustLineFits, OutliersDoNotPullTheLine)
{
    for (int n : {12, 40}) {  // both searches of the absolute-distance fit
        const std::vector<DEVORU2> points = NoisyLine(n);
        for (const auto& [name, fit] : RobustFits()) {
            DEVORU2 u, c;
            ASSERT_TRUE(fit(n, points.data(), u, c)) << name;
            EXPECT_GE(u.y, 0) << name;
            EXPECT_NEAR(u.x * u.x + u.y * u.y, 1, 1e-12) << name;
            EXPECT_NEAR(u.y / u.x, 0.5, 0.01) << name << " n=" << n;
            EXPECT_LT(Off(u, c, DEVORU2(0, 1)), 0.1) << name << " n=" << n;
        }
        // Plain least squares is pulled away.
        DEVORU2 u, c;
        ASSERT_TRUE(LineFitLS(n, points.data(), u, c));
        EXPECT_GT(Off(u, c, DEVORU2(0, 1)) + std::fabs(u.y / u.x - 0.5), 0.2) << n;
    }
}

TEST(RobustLineFits, CollinearPointsEndAtOnceWithUnitWeights)
{
    // Along (1, -1): every fit turns the direction to (-1, 1) / sqrt 2.
    std::vector<DEVORU2> points;
    for (int i = 0; i < 9; ++i)
        points.emplace_back(2 + i, 3 - i);
    const double r = 1 / std::sqrt(2.0);
    for (const auto& [name, fit] : RobustFits()) {
        DEVORU2 u, c;
        ASSERT_TRUE(fit(9, points.data(), u, c)) << name;
        EXPECT_NEAR(u.x, -r, 1e-12) << name;
        EXPECT_NEAR(u.y, r, 1e-12) << name;
        EXPECT_NEAR(Off(u, c, points[0]), 0, 1e-12) << name;
    }
    std::vector<double> w(9, -1);
    DEVORU2 u, c;
    ASSERT_TRUE(ReweightedLineFit(9, points.data(), w.data(), u, c));
    for (double x : w)
        EXPECT_EQ(x, 1);
    w.assign(9, -1);
    ASSERT_TRUE(TukeyLineFit(9, points.data(), w.data(), u, c));
    for (double x : w)
        EXPECT_EQ(x, 1);
    w.assign(9, -1);
    ASSERT_TRUE(LmedsLineWeights(9, points.data(), w.data(), u, c, 50));
    for (double x : w)
        EXPECT_EQ(x, 1);
}

TEST(RobustLineFits, ThreePointsAreNotReweighted)
{
    const std::vector<DEVORU2> points = {{0, 0}, {1, 0}, {2, 3}};
    std::vector<double> w(3, -1);
    DEVORU2 u, c, lsU, lsC;
    ASSERT_TRUE(ReweightedLineFit(3, points.data(), w.data(), u, c));
    ASSERT_TRUE(LineFitLS(3, points.data(), lsU, lsC));
    EXPECT_EQ(w, std::vector<double>(3, 1));
    EXPECT_NEAR(std::fabs(u.x * lsU.x + u.y * lsU.y), 1, 1e-12);
    EXPECT_NEAR(c.x, lsC.x, 1e-12);
    EXPECT_NEAR(c.y, lsC.y, 1e-12);
}

TEST(RobustLineFits, OutlierWeightsFallToZero)
{
    const std::vector<DEVORU2> points = NoisyLine(20);
    std::vector<double> w(20);
    DEVORU2 u, c;
    ASSERT_TRUE(LmedsLineWeights(20, points.data(), w.data(), u, c, 100));
    EXPECT_EQ(w[3], 0);
    EXPECT_EQ(w[10], 0);
    EXPECT_EQ(w[18], 0);
    int kept = 0;
    for (double x : w)
        kept += x > 0;
    EXPECT_GE(kept, 10);
    ASSERT_TRUE(TukeyLineFit(20, points.data(), w.data(), u, c));
    EXPECT_EQ(w[3], 0);
    EXPECT_GT(w[5], 0.5);
}

TEST(RobustLineFits, Refusals)
{
    const std::vector<DEVORU2> same(5, DEVORU2(1, 1));
    const DEVORU2 one(0, 0);
    DEVORU2 u(9, 9), c(9, 9);
    std::vector<double> w(5);
    EXPECT_FALSE(LineFitLS(1, &one, u, c));
    EXPECT_FALSE(ReweightedLineFit(1, &one, u, c));
    EXPECT_FALSE(TukeyLineFit(1, &one, w.data(), u, c));
    EXPECT_FALSE(LmedsLineFit(1, &one, u, c, 10));
    EXPECT_FALSE(LmedsLineFit(5, same.data(), u, c, 10));  // no usable pair
    EXPECT_FALSE(LmedsLineFit(5, NoisyLine(5).data(), u, c, 0));
    EXPECT_FALSE(L1LineFit(1, &one, u, c));
    EXPECT_FALSE(L1LineFit(5, same.data(), u, c));
    const std::vector<double> zero(5, 0);
    EXPECT_FALSE(WeightedLineFitLS(5, NoisyLine(5).data(), zero.data(), u, c));
    EXPECT_EQ(u.x, 9);
    EXPECT_EQ(c.y, 9);
}

TEST(LmedsLineFit, RepeatableAndIndependentOfTheProcessGenerator)
{
    const std::vector<DEVORU2> points = NoisyLine(30);
    DEVORU2 u1, c1;
    ASSERT_TRUE(LmedsLineFit(30, points.data(), u1, c1, 7));
    std::srand(99);
    const int before = std::rand();
    std::srand(99);
    DEVORU2 u2, c2;
    ASSERT_TRUE(LmedsLineFit(30, points.data(), u2, c2, 7));
    // The call leaves the process-wide generator where it was.
    EXPECT_EQ(std::rand(), before);
    EXPECT_EQ(u1.x, u2.x);
    EXPECT_EQ(u1.y, u2.y);
    EXPECT_EQ(c1.x, c2.x);
    EXPECT_EQ(c1.y, c2.y);

    // Calls on several threads at once give the same line.
    std::vector<DEVORU2> us(4), cs(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 50; ++k)
                LmedsLineFit(30, points.data(), us[t], cs[t], 7);
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(us[t].x, u1.x);
        EXPECT_EQ(cs[t].y, c1.y);
    }
}

TEST(L1LineFit, PassesThroughTwoPointsAndReportsTheirMidpoint)
{
    const std::vector<DEVORU2> points = {{0, 0}, {4, 0}, {1, 3}};
    DEVORU2 u, c;
    ASSERT_TRUE(L1LineFit(3, points.data(), u, c));
    int through = 0;
    for (const DEVORU2& p : points)
        through += Off(u, c, p) < 1e-12;
    EXPECT_EQ(through, 2);
    bool midpoint = false;
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            midpoint = midpoint ||
                (std::fabs(c.x - (points[i].x + points[j].x) / 2) < 1e-12 &&
                 std::fabs(c.y - (points[i].y + points[j].y) / 2) < 1e-12);
    EXPECT_TRUE(midpoint);
}

TEST(L1LineFit, SharesItsSearchWithTheLineFit)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> d(-10, 10);
    for (int n : {7, 25, 60}) {
        std::vector<DEVORU2> points;
        for (int i = 0; i < n; ++i)
            points.emplace_back(d(random), d(random));
        std::vector<double> w(n);
        for (double& x : w)
            x = 0.5 + (d(random) + 10) / 20;
        DEVORU2 u, c;
        ASSERT_TRUE(WeightedL1LineFit(n, points.data(), w.data(), u, c));
        const LINE2_FIT fit = FitLine2L1Weighted(points.data(), n, w.data());
        ASSERT_TRUE(fit.valid);
        EXPECT_NEAR(std::fabs(u.x * fit.normal.x + u.y * fit.normal.y), 0, 1e-12) << n;
        EXPECT_NEAR(fit.normal.x * c.x + fit.normal.y * c.y + fit.offset, 0, 1e-9) << n;
    }
}

TEST(L1PlaneFitThroughOrigin, ExactPlaneAndOutliers)
{
    for (int n : {9, 40}) {  // both searches
        std::vector<double> x, y, z;
        for (int i = 0; i < n; ++i) {
            x.push_back(std::cos(i * 1.3) * (1 + i % 5));
            y.push_back(std::sin(i * 0.7) * (2 + i % 3));
            z.push_back(2 * x.back() - 3 * y.back());
        }
        z[1] += 50;
        z[n - 1] -= 70;
        double A = 0, B = 0;
        int first = -1, second = -1;
        ASSERT_TRUE(L1PlaneFitThroughOrigin(n, x.data(), y.data(), z.data(), A, B, first, second)) << n;
        EXPECT_NEAR(A, 2, 1e-9) << n;
        EXPECT_NEAR(B, -3, 1e-9) << n;
        ASSERT_NE(first, second);
        for (int i : {first, second})
            EXPECT_NEAR(A * x[i] + B * y[i], z[i], 1e-9) << n;
    }
    const double zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
    double A, B;
    int first, second;
    EXPECT_FALSE(L1PlaneFitThroughOrigin(3, zero, zero, one, A, B, first, second));
    EXPECT_FALSE(L1PlaneFitThroughOrigin(1, one, one, one, A, B, first, second));
    std::vector<double> zeros(20, 0), ones(20, 1);
    EXPECT_FALSE(L1PlaneFitThroughOrigin(20, zeros.data(), zeros.data(), ones.data(), A, B, first, second));
}

TEST(PolynomialFit, QRAndGramSchmidt)
{
    typedef bool (*FIT)(int, const double*, const double*, int, double*);
    for (FIT fit : {PolynomialFitQR, PolynomialFitGS}) {
        // Fewer samples than coefficients: the line through them, the rest 0.
        const double x2[2] = {1, 3}, y2[2] = {2, 8};
        double c[4] = {9, 9, 9, 9};
        ASSERT_TRUE(fit(2, x2, y2, 4, c));
        EXPECT_NEAR(c[0], -1, 1e-12);
        EXPECT_NEAR(c[1], 3, 1e-12);
        EXPECT_EQ(c[2], 0);
        EXPECT_EQ(c[3], 0);
        // A parabola from six samples.
        double x[6], y[6], q[3];
        for (int i = 0; i < 6; ++i) {
            x[i] = i - 2.5;
            y[i] = 1 - 2 * x[i] + 0.5 * x[i] * x[i];
        }
        ASSERT_TRUE(fit(6, x, y, 3, q));
        EXPECT_NEAR(q[0], 1, 1e-12);
        EXPECT_NEAR(q[1], -2, 1e-12);
        EXPECT_NEAR(q[2], 0.5, 1e-12);
        EXPECT_FALSE(fit(0, x, y, 3, q));
        EXPECT_FALSE(fit(6, x, y, 0, q));
    }
}

}  // namespace robust_line_fits_test

TEST(RobustLineFits, TukeyScaleIsTheRobustSpreadOfTheResiduals)
{
    std::vector<DEVORU2> points = robust_line_fits_test::NoisyLine(20);
    std::vector<double> w(20, -1);
    DEVORU2 u, c;
    const double s = TukeyLineScale(20, points.data(), w.data(), u, c, 5);
    EXPECT_GT(s, 0.0005);
    EXPECT_LT(s, 0.003);
    EXPECT_NEAR(u.y / u.x, 0.5, 1e-4);
    EXPECT_EQ(0, w[3]);
    EXPECT_GT(w[4], 0.5);

    for (int i = 0; i < 20; ++i)  // exactly on a line: no spread, weights 1
        points[static_cast<size_t>(i)] = DEVORU2(i, 2 * i);
    EXPECT_LT(TukeyLineScale(20, points.data(), w.data(), u, c, 5), 1e-8);
    EXPECT_EQ(std::vector<double>(20, 1), w);
    EXPECT_EQ(0, TukeyLineScale(3, points.data(), w.data(), u, c, 5));
    EXPECT_EQ(0, TukeyLineScale(20, points.data(), w.data(), u, c, 0));
    EXPECT_EQ(-1, TukeyLineScale(1, points.data(), w.data(), u, c, 5));
}
