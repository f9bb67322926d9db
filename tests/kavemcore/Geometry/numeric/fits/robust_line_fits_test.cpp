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
    // This is the cross product of u with c - p, which equals the distance only while u has unit
    // length. With u = (1, 0), c = (0, 0) and p = (5, 3) it gives 3.
    return std::fabs(u.x * (c.y - p.y) - u.y * (c.x - p.x));
}

// Points of y = 0.5 x + 1, 10 apart in x, with small alternating noise and
// three outliers far off the line but well inside its length.
std::vector<DEVORU2> NoisyLine(int n)
{
    std::vector<DEVORU2> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(10 * i, 5 * i + 1 + (i % 2 ? 0.001 : -0.001));
    // The indices need n of at least 4, and they are three different points only from n = 8 on.
    // For n = 20 they are 3, 10 and 18, which later tests name directly. For n = 5 the first and
    // last coincide, which is harmless where that size is used just for refusals.
    points[3].y += 8;
    points[n / 2].y -= 6;
    points[n - 2].y += 5;
    return points;
}

// Count, points, then the direction and a point of the line as outputs. The wrappers below bring
// fits with different extra arguments to this one form, so that a single loop can test them.
typedef std::function<bool(int, const DEVORU2*, DEVORU2&, DEVORU2&)> LINE_FIT;

const std::vector<std::pair<const char*, LINE_FIT>>& RobustFits()
{
    // Built on the first call and kept for the whole run, so the returned reference stays good.
    static const std::vector<std::pair<const char*, LINE_FIT>> fits = {
        {"reweighted", [](int n, const DEVORU2* p, DEVORU2& u, DEVORU2& c) { return ReweightedLineFit(n, p, u, c); }},
        {"tukey",
         [](int n, const DEVORU2* p, DEVORU2& u, DEVORU2& c) {
             // This fit writes its weights into a buffer of n values owned by the caller. The
             // wrapper gives it one and drops it afterwards.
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
            // A line has two unit directions. The fits return the one with y not negative, which
            // makes their results comparable.
            EXPECT_GE(u.y, 0) << name;
            EXPECT_NEAR(u.x * u.x + u.y * u.y, 1, 1e-12) << name;
            EXPECT_NEAR(u.y / u.x, 0.5, 0.01) << name << " n=" << n;
            EXPECT_LT(Off(u, c, DEVORU2(0, 1)), 0.1) << name << " n=" << n;
        }
        // Plain least squares is pulled away.
        DEVORU2 u, c;
        ASSERT_TRUE(LineFitLS(n, points.data(), u, c));
        // The pull may show as an offset at x = 0, as a wrong slope or as both, so the two errors
        // are added before they are compared with the bound.
        EXPECT_GT(Off(u, c, DEVORU2(0, 1)) + std::fabs(u.y / u.x - 0.5), 0.2) << n;
    }
}

TEST(RobustLineFits, CollinearPointsEndAtOnceWithUnitWeights)
{
    // Along (1, -1): every fit turns the direction to (-1, 1) / sqrt 2.
    std::vector<DEVORU2> points;
    // The points run (2, 3), (3, 2), (4, 1) and on, all with x + y = 5. The direction of travel
    // has negative y, so the sign rule for directions has to reverse it.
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
    // Filled with -1, a value no fit should leave behind, so a 1 afterwards proves that the call
    // wrote the weight. The buffer is reset in this way before each further fit.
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
    // These points are not collinear, so residuals do exist, yet the weights must stay at 1 and
    // the line must equal the plain least-squares one.
    const std::vector<DEVORU2> points = {{0, 0}, {1, 0}, {2, 3}};
    std::vector<double> w(3, -1);
    DEVORU2 u, c, lsU, lsC;
    ASSERT_TRUE(ReweightedLineFit(3, points.data(), w.data(), u, c));
    ASSERT_TRUE(LineFitLS(3, points.data(), lsU, lsC));
    EXPECT_EQ(w, std::vector<double>(3, 1));
    // The absolute dot product accepts either sign, so this compares the lines and not the sense
    // of their directions.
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
    // Besides dropping the three outliers, the fit must keep at least half of the points; a result
    // that rejected nearly everything would pass the checks above.
    EXPECT_GE(kept, 10);
    ASSERT_TRUE(TukeyLineFit(20, points.data(), w.data(), u, c));
    EXPECT_EQ(w[3], 0);
    EXPECT_GT(w[5], 0.5);
}

TEST(RobustLineFits, Refusals)
{
    const std::vector<DEVORU2> same(5, DEVORU2(1, 1));
    const DEVORU2 one(0, 0);
    // The outputs start at 9 and are looked at once, after the last call. A refusal anywhere in
    // between that wrote to these components would show there.
    DEVORU2 u(9, 9), c(9, 9);
    std::vector<double> w(5);
    EXPECT_FALSE(LineFitLS(1, &one, u, c));
    EXPECT_FALSE(ReweightedLineFit(1, &one, u, c));
    EXPECT_FALSE(TukeyLineFit(1, &one, w.data(), u, c));
    EXPECT_FALSE(LmedsLineFit(1, &one, u, c, 10));
    EXPECT_FALSE(LmedsLineFit(5, same.data(), u, c, 10));  // no usable pair
    // The temporary vector lives until the end of the full expression, so its data pointer is
    // still good during the call.
    EXPECT_FALSE(LmedsLineFit(5, NoisyLine(5).data(), u, c, 0));
    EXPECT_FALSE(L1LineFit(1, &one, u, c));
    EXPECT_FALSE(L1LineFit(5, same.data(), u, c));
    const std::vector<double> zero(5, 0);
    EXPECT_FALSE(WeightedLineFitLS(5, NoisyLine(5).data(), zero.data(), u, c));
    // A refused fit leaves the caller's line alone, so a caller may keep an earlier line and fall
    // back on it.
    EXPECT_EQ(u.x, 9);
    EXPECT_EQ(c.y, 9);
}

TEST(LmedsLineFit, RepeatableAndIndependentOfTheProcessGenerator)
{
    const std::vector<DEVORU2> points = NoisyLine(30);
    DEVORU2 u1, c1;
    ASSERT_TRUE(LmedsLineFit(30, points.data(), u1, c1, 7));
    // The first number after this seed is noted, the generator is seeded again, and the fit runs
    // before the next draw. Had the fit drawn from rand or seeded it, that draw would most likely
    // differ from the noted one.
    std::srand(99);
    const int before = std::rand();
    std::srand(99);
    DEVORU2 u2, c2;
    ASSERT_TRUE(LmedsLineFit(30, points.data(), u2, c2, 7));
    // The call leaves the process-wide generator where it was.
    EXPECT_EQ(std::rand(), before);
    // Equality is exact on purpose: the same input must follow the same path through the search,
    // not merely end near the same line.
    EXPECT_EQ(u1.x, u2.x);
    EXPECT_EQ(u1.y, u2.y);
    EXPECT_EQ(c1.x, c2.x);
    EXPECT_EQ(c1.y, c2.y);

    // Calls on several threads at once give the same line.
    std::vector<DEVORU2> us(4), cs(4);
    std::vector<std::thread> threads;
    // Each thread writes only its own elements of us and cs and just reads the points, so no lock
    // is needed. The index t is captured by value because the loop changes it while threads are
    // running.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 50; ++k)
                LmedsLineFit(30, points.data(), us[t], cs[t], 7);
        });
    // Joining comes before the results are read, and before the vectors that the threads hold by
    // reference go out of scope.
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(us[t].x, u1.x);
        EXPECT_EQ(cs[t].y, c1.y);
    }
}

TEST(L1LineFit, PassesThroughTwoPointsAndReportsTheirMidpoint)
{
    // A line through two of the points costs just the height of the third. The heights are 3, 3.79
    // and 2.83, so the side from (4, 0) to (1, 3) is the cheapest. The checks below accept any
    // pair.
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
    // The fixed seed makes the points and weights repeat from run to run.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> d(-10, 10);
    for (int n : {7, 25, 60}) {
        std::vector<DEVORU2> points;
        for (int i = 0; i < n; ++i)
            points.emplace_back(d(random), d(random));
        std::vector<double> w(n);
        // A draw from [-10, 10) is mapped to a weight in [0.5, 1.5); a draw of 0 gives 1. No
        // weight gets near zero, so every point counts in the fit.
        for (double& x : w)
            x = 0.5 + (d(random) + 10) / 20;
        DEVORU2 u, c;
        ASSERT_TRUE(WeightedL1LineFit(n, points.data(), w.data(), u, c));
        const LINE2_FIT fit = FitLine2L1Weighted(points.data(), n, w.data());
        ASSERT_TRUE(fit.valid);
        // One fit returns a direction and a point, the other a normal and an offset. They describe
        // the same line if the direction is perpendicular to the normal and the point satisfies
        // the normal's equation, whatever signs were chosen.
        EXPECT_NEAR(std::fabs(u.x * fit.normal.x + u.y * fit.normal.y), 0, 1e-12) << n;
        EXPECT_NEAR(fit.normal.x * c.x + fit.normal.y * c.y + fit.offset, 0, 1e-9) << n;
    }
}

TEST(L1PlaneFitThroughOrigin, ExactPlaneAndOutliers)
{
    for (int n : {9, 40}) {  // both searches
        std::vector<double> x, y, z;
        for (int i = 0; i < n; ++i) {
            // The different rates and factors scatter x and y so that they are not proportional.
            // Proportional columns would leave A and B undetermined.
            x.push_back(std::cos(i * 1.3) * (1 + i % 5));
            y.push_back(std::sin(i * 0.7) * (2 + i % 3));
            z.push_back(2 * x.back() - 3 * y.back());
        }
        z[1] += 50;
        z[n - 1] -= 70;
        double A = 0, B = 0;
        int first = -1, second = -1;
        ASSERT_TRUE(L1PlaneFitThroughOrigin(n, x.data(), y.data(), z.data(), A, B, first, second)) << n;
        // Least absolute deviations let the plane pass exactly through two good samples, so the
        // large errors in z have no effect on the coefficients and the tolerance can be this
        // tight.
        EXPECT_NEAR(A, 2, 1e-9) << n;
        EXPECT_NEAR(B, -3, 1e-9) << n;
        ASSERT_NE(first, second);
        // The two reported indices must be samples that the plane really meets, which ties the
        // indices to the coefficients returned with them.
        for (int i : {first, second})
            EXPECT_NEAR(A * x[i] + B * y[i], z[i], 1e-9) << n;
    }
    // With x = y = 0 no A and B can change the plane's value, so there is nothing to solve for. A
    // single sample gives one equation for two unknowns and is refused as well.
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
    // The arguments are the sample count, x, y, the number of coefficients (not the degree) and
    // the output, constant term first.
    typedef bool (*FIT)(int, const double*, const double*, int, double*);
    for (FIT fit : {PolynomialFitQR, PolynomialFitGS}) {
        // Fewer samples than coefficients: the line through them, the rest 0.
        const double x2[2] = {1, 3}, y2[2] = {2, 8};
        // Through (1, 2) and (3, 8) the slope is 6 / 2 = 3 and the constant 2 - 3 = -1. The 9s
        // show that the two spare coefficients are really set to 0 and not just skipped.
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
    const double s = TukeyLineScale(20, points.data(), w.data(), u, c, false, 5);
    // The noise of 0.001 in y is about 0.0009 measured across the line. The bounds lie around
    // that, while a plain root mean square that included the outliers would be above 1.
    EXPECT_GT(s, 0.0005);
    EXPECT_LT(s, 0.003);
    EXPECT_NEAR(u.y / u.x, 0.5, 1e-4);
    EXPECT_EQ(0, w[3]);
    EXPECT_GT(w[4], 0.5);

    for (int i = 0; i < 20; ++i)  // exactly on a line: no spread, weights 1
        points[static_cast<size_t>(i)] = DEVORU2(i, 2 * i);
    EXPECT_LT(TukeyLineScale(20, points.data(), w.data(), u, c, false, 5), 1e-8);
    EXPECT_EQ(std::vector<double>(20, 1), w);
    // A result of 0 is not a failure: three points or no refits still give a line, just without an
    // estimate of the spread. Only -1, as for the single point below, reports that no line was
    // found.
    EXPECT_EQ(0, TukeyLineScale(3, points.data(), w.data(), u, c, false, 5));
    EXPECT_EQ(0, TukeyLineScale(20, points.data(), w.data(), u, c, false, 0));
    EXPECT_EQ(-1, TukeyLineScale(1, points.data(), w.data(), u, c, false, 5));
}

namespace robust_line_fits_test {

// The scale-reweighted fits as one signature: n, points, weights, line,
// keepWeights, refits.
typedef std::function<double(int, const DEVORU2*, double*, DEVORU2&, DEVORU2&, bool, int)> SCALE_FIT;

const std::vector<std::pair<const char*, SCALE_FIT>>& ScaleFits()
{
    // The closing false makes A and B start with a fit of their own instead of the line already
    // held in u and c. With keep set, that first fit uses the weights the caller passed in.
    static const std::vector<std::pair<const char*, SCALE_FIT>> fits = {
        {"tukey", [](int n, const DEVORU2* p, double* w, DEVORU2& u, DEVORU2& c, bool keep,
                     int refits) { return TukeyLineScale(n, p, w, u, c, keep, refits); }},
        {"A", [](int n, const DEVORU2* p, double* w, DEVORU2& u, DEVORU2& c, bool keep,
                 int refits) { return FitLineRobustA(n, p, w, u, c, keep, refits, false); }},
        {"B", [](int n, const DEVORU2* p, double* w, DEVORU2& u, DEVORU2& c, bool keep,
                 int refits) { return FitLineRobustB(n, p, w, u, c, keep, refits, false); }},
    };
    return fits;
}

// Signed distance of p from the line, provided the normal has unit length; it is 0 for points on
// the line.
double Value(const LINE2& line, const DEVORU2& p) { return line.normal.x * p.x + line.normal.y * p.y + line.c; }

}  // namespace robust_line_fits_test

TEST(RobustLineFits, ScaleFitsFollowTheLineAndStopOnExactPoints)
{
    using namespace robust_line_fits_test;
    const std::vector<DEVORU2> noisy = NoisyLine(20);
    std::vector<DEVORU2> exact;
    // These points satisfy y = 5 - 2x, so the line must pass through (0, 5), which is checked
    // below although it is not one of the points.
    for (int i = 0; i < 20; ++i)
        exact.emplace_back(1 + i, 3 - 2 * i);
    for (const auto& [name, fit] : ScaleFits()) {
        std::vector<double> w(20, -1);
        DEVORU2 u, c;
        const double s = fit(20, noisy.data(), w.data(), u, c, false, 30);
        EXPECT_GT(s, 0) << name;
        // A keeps a weight of 0.01 on the outliers, which pull it a little.
        const bool keepsOutliers = name[0] == 'A';
        EXPECT_LT(s, keepsOutliers ? 0.5 : 0.01) << name;
        EXPECT_NEAR(u.y / u.x, 0.5, keepsOutliers ? 0.01 : 1e-3) << name;
        // This order holds for each of the three kinds, whether they drop an outlier or only
        // reduce it: point 3 is an outlier and point 4 is not.
        EXPECT_LT(w[3], w[4]) << name;

        w.assign(20, -1);
        EXPECT_LT(fit(20, exact.data(), w.data(), u, c, false, 30), 1e-8) << name;
        EXPECT_EQ(std::vector<double>(20, 1.0), w) << name;
        EXPECT_NEAR(Off(u, c, DEVORU2(0, 5)), 0, 1e-9) << name;
        // Three points: one weighted fit, scale 0.
        EXPECT_EQ(0, fit(3, noisy.data(), w.data(), u, c, false, 30)) << name;
        // Weights that sum to 0, kept: the first fit fails.
        w.assign(20, 0.0);
        EXPECT_EQ(-1, fit(20, noisy.data(), w.data(), u, c, true, 30)) << name;
        EXPECT_EQ(-1, fit(1, noisy.data(), w.data(), u, c, false, 30)) << name;
        EXPECT_EQ(-1, fit(20, nullptr, w.data(), u, c, false, 30)) << name;
        EXPECT_EQ(-1, fit(20, noisy.data(), nullptr, u, c, false, 30)) << name;
    }
    // The A weights never fall below 0.01; B's and Tukey's drop outliers.
    std::vector<double> w(20);
    DEVORU2 u, c;
    FitLineRobustA(20, noisy.data(), w.data(), u, c, false, 30, false);
    EXPECT_EQ(0.01, w[3]);
    FitLineRobustB(20, noisy.data(), w.data(), u, c, false, 30, false);
    EXPECT_EQ(0, w[3]);
    // From a given line with no refits the line stays as it was.
    u = DEVORU2(1, 0);
    c = DEVORU2(7, 7);
    // With true the given line is the start, and no refits means that nothing replaces it. The
    // start is far from the data, so any fit would be seen to move it.
    EXPECT_EQ(0, FitLineRobustB(20, noisy.data(), w.data(), u, c, false, 0, true));
    EXPECT_EQ(7, c.x);
}

TEST(RobustLineFits, TukeyOnACopyLeavesTheCallersWeights)
{
    const std::vector<DEVORU2> noisy = robust_line_fits_test::NoisyLine(20);
    // Two equal sets of weights: one goes to the fit that works on a copy, the other to the fit
    // that writes in place. The same scale and direction from both show that only the handling of
    // the weights differs.
    std::vector<double> w(20, 1.0), given(20, 1.0);
    DEVORU2 u, c, u2, c2;
    const double s = FitLineTukeyOnCopy(20, noisy.data(), given.data(), u, c, 5);
    EXPECT_EQ(std::vector<double>(20, 1.0), given);
    EXPECT_EQ(s, TukeyLineScale(20, noisy.data(), w.data(), u2, c2, true, 5));
    EXPECT_EQ(0, w[3]);
    EXPECT_EQ(u.x, u2.x);
    EXPECT_EQ(-1, FitLineTukeyOnCopy(20, noisy.data(), nullptr, u, c, 5));

    LINE2 line(DEVORU2(0, 1), 9), copy = line;
    ASSERT_TRUE(FitNormalLineTukeyOnCopy(20, noisy.data(), given.data(), copy));
    EXPECT_EQ(std::vector<double>(20, 1.0), given);
    // This variant writes into the weights it is given, so it has to run after the check that the
    // copying one left them at 1.
    ASSERT_TRUE(FitNormalLineTukeyWeighted(20, noisy.data(), line, given.data()));
    EXPECT_EQ(0, given[3]);
    EXPECT_NEAR(line.normal.x, copy.normal.x, 1e-12);
    EXPECT_NEAR(line.c, copy.c, 1e-12);
}

TEST(RobustLineFits, BestOfTwoAndNormalLines)
{
    using robust_line_fits_test::Value;
    // Twenty collinear points through the origin, in several directions.
    for (double angle : {0.0, 0.3, 1.2, 2.0, 2.9}) {
        std::vector<DEVORU2> points;
        for (int i = 0; i < 20; ++i)
            points.emplace_back((i - 7) * std::cos(angle), (i - 7) * std::sin(angle));
        LINE2 line;
        ASSERT_TRUE(FitNormalLineBestOfTwo(20, points.data(), line)) << angle;
        // The true c is 0 here, so rounding alone could make it slightly negative. The sign rule
        // has to hold even then.
        EXPECT_GE(line.c, 0) << angle;
        for (const DEVORU2& p : points)
            EXPECT_LE(std::fabs(line.normal.x * p.x + line.normal.y * p.y), 1e-6) << angle;
    }
    // Vertical and horizontal sets (with an outlier) for every kind.
    std::vector<DEVORU2> vertical, horizontal;
    for (int i = 0; i < 12; ++i) {
        vertical.emplace_back(-2, i);
        horizontal.emplace_back(i, 3);
    }
    // The robust kinds also with an outlier.
    for (const auto& [kind, outlier] : std::vector<std::pair<int, double>>{{0, 0}, {1, 0}, {2, 0}, {1, 1}, {2, 1}}) {
        // The coordinate is set afresh in each round, not added to, so an outlier never carries
        // over from one kind to the next.
        vertical[5].x = -2 + outlier;
        horizontal[5].y = 3 + outlier;
        LINE2 v, h;
        ASSERT_TRUE(FitNormalLineByKind(12, vertical.data(), v, kind)) << kind;
        ASSERT_TRUE(FitNormalLineByKind(12, horizontal.data(), h, kind)) << kind;
        EXPECT_NEAR(std::fabs(v.normal.x), 1, 1e-9) << kind;
        EXPECT_NEAR(v.normal.y, 0, 1e-9) << kind;
        EXPECT_NEAR(h.normal.x, 0, 1e-9) << kind;
        EXPECT_NEAR(std::fabs(h.normal.y), 1, 1e-9) << kind;
        // A c that is not negative settles the sign of the normal: x = -2 becomes normal (1, 0)
        // with c = 2, and y = 3 becomes normal (0, -1) with c = 3.
        EXPECT_GE(v.c, 0) << kind;
        EXPECT_GE(h.c, 0) << kind;
        EXPECT_NEAR(Value(v, vertical[0]), 0, 1e-9) << kind;
        EXPECT_NEAR(Value(h, horizontal[0]), 0, 1e-9) << kind;
    }
    // A line that none of these points would produce, so that a write by a refused call shows.
    // Kinds other than 0, 1 and 2 are refused, as are a single point and a null pointer.
    LINE2 untouched(DEVORU2(0.6, 0.8), 5);
    EXPECT_FALSE(FitNormalLineByKind(12, vertical.data(), untouched, 3));
    EXPECT_FALSE(FitNormalLineByKind(12, vertical.data(), untouched, -1));
    EXPECT_FALSE(FitNormalLineByKind(1, vertical.data(), untouched, 2));
    EXPECT_FALSE(FitNormalLineByKind(12, nullptr, untouched, 0));
    EXPECT_EQ(0.6, untouched.normal.x);
    EXPECT_EQ(5, untouched.c);
    DEVORU2 u, c;
    EXPECT_FALSE(FitLineBestOfTwo(0, vertical.data(), u, c));
    // Outliers do not pull the best of two.
    const std::vector<DEVORU2> noisy = robust_line_fits_test::NoisyLine(20);
    ASSERT_TRUE(FitLineBestOfTwo(20, noisy.data(), u, c));
    EXPECT_NEAR(u.y / u.x, 0.5, 1e-3);
    EXPECT_LT(robust_line_fits_test::Off(u, c, DEVORU2(0, 1)), 0.01);
}

TEST(RobustLineFits, NormalLineMeasures)
{
    const std::vector<DEVORU2> points = {{0, 5}, {1, 1}, {2, -1}, {3, 4}, {4, 2}};
    LINE2 line(DEVORU2(0, 1), 0);  // y = 0
    LINE2 shifted = line;
    // The values on the line are the y coordinates, the lowest being -1. Adding 1 to c brings that
    // point to 0 and the others to the positive side, so a second call finds nothing below zero to
    // correct.
    ShiftNormalLineToSupport(5, points.data(), shifted);
    EXPECT_EQ(1, shifted.c);  // touches (2, -1)
    ShiftNormalLineToSupport(5, points.data(), shifted);
    EXPECT_EQ(1, shifted.c);  // all on the positive side: unchanged
    ShiftNormalLineToSupport(0, points.data(), line);
    ShiftNormalLineToSupport(5, nullptr, line);
    EXPECT_EQ(0, line.c);
    // The result is the squared distance, here 5 * 5 from the first point, so callers must compare
    // it with a squared tolerance.
    EXPECT_EQ(25, MaxNormalLineDistanceSq(5, points.data(), line));
    EXPECT_EQ(0, MaxNormalLineDistanceSq(0, points.data(), line));
    EXPECT_EQ(0, MaxNormalLineDistanceSq(5, nullptr, line));
    // Residuals 0 (first point), 1, 1, 4, 2: the lower median is 1.
    EXPECT_EQ(1, MedianAbsLineResidual(5, points.data(), line));
    EXPECT_EQ(1, MedianAbsLineResidual(4, points.data(), line));  // 0, 1, 1, 4
    // For an even count the lower of the two middle residuals is taken and not their mean, which
    // would be 0.5 here.
    EXPECT_EQ(0, MedianAbsLineResidual(2, points.data(), line));  // 0, 1
    EXPECT_EQ(0, MedianAbsLineResidual(0, points.data(), line));
    EXPECT_EQ(0, MedianAbsLineResidual(5, nullptr, line));
}

TEST(RobustLineFits, HomogeneousLineAndPlaneOfSegments)
{
    // x + 2y = 4 as homogeneous points (w = 2): A = 1/4, B = 1/2.
    std::vector<double> xs, ys, ws, weights(8, -1);
    // Dividing by w = 2 gives the points (i, (4 - i) / 2). For i = 0 that is (0, 2), and 0.5 * 2 =
    // 1 agrees with the form A x + B y = 1.
    for (int i = 0; i < 8; ++i) {
        xs.push_back(2 * i);
        ys.push_back(2 * (4 - i) / 2.0);
        ws.push_back(2);
    }
    for (bool best : {false, true}) {
        double A = 9, B = 9;
        ASSERT_TRUE(FitLineHomogeneous(8, xs.data(), ys.data(), ws.data(), weights.data(), A, B, best)) << best;
        EXPECT_NEAR(0.25, A, 1e-12) << best;
        EXPECT_NEAR(0.5, B, 1e-12) << best;
    }
    EXPECT_EQ(std::vector<double>(8, 1.0), weights);  // written by the mean-scale fit
    // Through the origin there is no such form: false, A and B stay.
    const std::vector<double> diagonal = {1, 2, 3, 4};
    const std::vector<double> ones(4, 1.0);
    double A = 7, B = 8;
    // A x + B y = 1 can never hold at the origin, so a line through it has no finite A and B,
    // whichever fit is chosen.
    EXPECT_FALSE(FitLineHomogeneous(4, diagonal.data(), diagonal.data(), ones.data(), nullptr, A, B, false));
    EXPECT_FALSE(FitLineHomogeneous(4, diagonal.data(), diagonal.data(), ones.data(), nullptr, A, B, true));
    std::vector<double> zeroW = ws;
    // A point with w = 0 lies at infinity and cannot be divided out, so one such entry refuses the
    // whole fit.
    zeroW[2] = 0;
    EXPECT_FALSE(FitLineHomogeneous(8, xs.data(), ys.data(), zeroW.data(), nullptr, A, B, false));
    EXPECT_FALSE(FitLineHomogeneous(2, xs.data(), ys.data(), ws.data(), nullptr, A, B, false));
    EXPECT_FALSE(FitLineHomogeneous(8, nullptr, ys.data(), ws.data(), nullptr, A, B, false));
    EXPECT_EQ(7, A);
    EXPECT_EQ(8, B);

    const SEGMENT3 crossing[2] = {{DEVORU(0, 0, 1), DEVORU(2, 1, 1)}, {DEVORU(0, 3, 1), DEVORU(1, -1, 1)}};
    DEVORU normal(9, 9, 9), point(9, 9, 9);
    ASSERT_TRUE(FitPlaneToSegments(2, crossing, normal, point));
    EXPECT_NEAR(0, normal.x, 1e-12);
    EXPECT_NEAR(0, normal.y, 1e-12);
    EXPECT_NEAR(1, std::fabs(normal.z), 1e-12);
    // The point is the mean of the four segment ends: (0 + 2 + 0 + 1) / 4 in x and (0 + 1 + 3 - 1)
    // / 4 in y. The longer segment does not weigh more.
    EXPECT_NEAR(0.75, point.x, 1e-12);
    EXPECT_NEAR(0.75, point.y, 1e-12);
    EXPECT_NEAR(1, point.z, 1e-12);
    // Segments on two skew lines of the plane x + y + z = 3: its normal.
    const SEGMENT3 slanted[3] = {{DEVORU(3, 0, 0), DEVORU(0, 3, 0)},
                                 {DEVORU(0, 0, 3), DEVORU(1, 1, 1)},
                                 {DEVORU(2, 0, 1), DEVORU(0, 1, 2)}};
    ASSERT_TRUE(FitPlaneToSegments(3, slanted, normal, point));
    const double r = 1 / std::sqrt(3.0);
    EXPECT_NEAR(r, std::fabs(normal.x), 1e-12);
    // The sign of the normal is open, so its size is checked once and the three components are
    // then compared with each other.
    EXPECT_NEAR(normal.x, normal.y, 1e-12);
    EXPECT_NEAR(normal.x, normal.z, 1e-12);
    normal = DEVORU(5, 5, 5);
    // A single segment lies in infinitely many planes, so it is refused and the earlier normal
    // stays.
    EXPECT_FALSE(FitPlaneToSegments(1, crossing, normal, point));
    EXPECT_FALSE(FitPlaneToSegments(2, nullptr, normal, point));
    EXPECT_EQ(5, normal.x);
}
