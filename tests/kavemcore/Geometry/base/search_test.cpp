// Brent's root finder and the one-dimensional searches.
#include "Geometry/base/Search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace {

// A function object over a lambda that counts its evaluations.
class Function : public REAL_FUNCTION {
public:
    explicit Function(std::function<double(double)> f) : f_(std::move(f)) {}
    double value(double x) override
    {
        ++calls;
        return f_(x);
    }
    // The count runs on over all searches that use the same object and is not reset. Check it
    // before a second search, or build a new object for each case.
    int calls = 0;

private:
    std::function<double(double)> f_;
};

// This is 2^-53, half the spacing of doubles just above 1, so the largest relative error of
// rounding to nearest.
constexpr double EPS = 0x1p-53;

}  // namespace

TEST(Search, Constants)
{
    // About 0.618. The next constant is 1 minus this, about 0.382, and also its square.
    EXPECT_EQ(goldenRatio, (std::sqrt(5.0) - 1) * 0.5);
    EXPECT_EQ(goldenComplement, 0.3819660112501051);
    EXPECT_EQ(brentSearchEpsilon, std::sqrt(machineEpsilon) * 0x1p-11);
}

TEST(MonicQuintic, HornerValue)
{
    MONIC_QUINTIC p(0, 0, 0, 0, -32);
    EXPECT_EQ(p.value(2), 0);
    MONIC_QUINTIC q(1, -2, 3, -4, 5);
    // Horner's scheme at 2 runs 1, 3, 4, 11, 18, 41, which equals the sum written out here.
    EXPECT_EQ(q.value(2), 32 + 16 - 16 + 12 - 8 + 5);
    EXPECT_EQ(q.value(-1), -1 + 1 + 2 + 3 + 4 + 5);
}

TEST(BrentRoot, SquareRootOfTwo)
{
    Function f([](double x) { return x * x - 2; });
    double root = 0;
    ASSERT_TRUE(BrentRoot(0, 2, f, 0, root));
    // The bound is about 3.1e-16 and doubles near the root lie 2.2e-16 apart, so only the nearest
    // double and its direct neighbours pass.
    EXPECT_NEAR(root, std::numbers::sqrt2, 2 * EPS * std::numbers::sqrt2);
    // Reversed ends and a negative tolerance (taken as 0) change nothing.
    double reversed = 0;
    ASSERT_TRUE(BrentRoot(2, 0, f, -1, reversed));
    EXPECT_NEAR(reversed, std::numbers::sqrt2, 2 * EPS * std::numbers::sqrt2);
    // A coarse tolerance stops early.
    double coarse = 0;
    ASSERT_TRUE(BrentRoot(0, 2, f, 0.1, coarse));
    EXPECT_NEAR(coarse, std::numbers::sqrt2, 0.1);
}

TEST(BrentRoot, RefusesBracketsWithoutSignChange)
{
    Function f([](double x) { return x * x - 2; });
    double root = -99;
    // The ends give 2 and 7, and in the next call -1 and -1. The second bracket holds no root, and
    // neither shows a change of sign. The -99 checks that a refusal leaves the output alone.
    EXPECT_FALSE(BrentRoot(2, 3, f, 0, root));
    EXPECT_FALSE(BrentRoot(-1, 1, f, 0, root));
    EXPECT_EQ(root, -99);
    // An infinite end would never shrink.
    EXPECT_FALSE(BrentRoot(-std::numeric_limits<double>::infinity(), 0, f, 0, root));
    // The signs do differ in this last call, infinity against -2, so the refusal rests on the
    // infinite end alone.
    EXPECT_EQ(root, -99);
}

TEST(BrentRoot, ZeroAtAnEnd)
{
    Function f([](double x) { return x - 1; });
    double root = -99;
    ASSERT_TRUE(BrentRoot(1, 5, f, 0, root));
    EXPECT_EQ(root, 1);
    // The two calls are the evaluations at the ends; a zero found there must end the search at
    // once.
    EXPECT_EQ(f.calls, 2);
    ASSERT_TRUE(BrentRoot(-3, 1, f, 0, root));
    EXPECT_EQ(root, 1);
}

TEST(BrentRoot, HardFunctions)
{
    const struct {
        std::function<double(double)> f;
        double a, b, root, tol;
        int maxCalls;
    } cases[] = {
        // Flat triple root at 0: ends where x^3 underflows.
        {[](double x) { return x * x * x; }, -1, 2, 0, 1e-100, 2000},
        {[](double x) { return std::cos(x) - x; }, 0, 1, 0.7390851332151607, 4e-16, 20},
        {[](double x) { return x < 0.3 ? -1.0 : 1.0; }, 0, 1, 0.3, 1e-15, 100},  // jump
        {[](double x) { return std::exp(x) - 1e6; }, 0, 50, std::log(1e6), 1e-14, 100},
    };
    for (const auto& c : cases) {
        Function f(c.f);
        double root = 0;
        ASSERT_TRUE(BrentRoot(c.a, c.b, f, 0, root));
        EXPECT_NEAR(root, c.root, c.tol);
        // The bounds guard against slow convergence. The triple root gets 2000 because halving a
        // bracket of width 3 down to 1e-100 already takes more than 330 steps.
        EXPECT_LE(f.calls, c.maxCalls);
    }
}

TEST(BrentRoot, NaNValuesEndByBisection)
{
    Function f([](double x) { return x < 0.5 ? -1.0 : std::numeric_limits<double>::quiet_NaN(); });
    double root = 0;
    // One end gives -1 and the other NaN, which is accepted. No true root exists, so only success
    // and a result inside the bracket are required.
    EXPECT_TRUE(BrentRoot(0, 1, f, 0, root));
    EXPECT_GE(root, 0);
    EXPECT_LE(root, 1);
}

TEST(BrentRoot, RefusesNonFiniteInput)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    Function line([](double x) { return x - 0.25; });
    Function never([](double) { return std::numeric_limits<double>::quiet_NaN(); });
    double root = 7;
    // With NaN at both ends there is no sign to start from, so the bracket is refused. The 7 in
    // root must survive each refusal.
    EXPECT_FALSE(BrentRoot(0, 1, never, 0, root));
    EXPECT_FALSE(BrentRoot(0, 1, never, 1e-6, root));
    EXPECT_FALSE(BrentRoot(0, nan, line, 0, root));
    EXPECT_FALSE(BrentRoot(0, 1, line, nan, root));
    EXPECT_FALSE(BrentRoot(0, 1, line, inf, root));
    EXPECT_EQ(root, 7);
}

TEST(Searches, FindMinimaAndMaxima)
{
    Function bowl([](double x) { return (x - 1) * (x - 1); });
    Function cap([](double x) { return -(x - 1) * (x - 1); });
    // The ends may come in either order, here 3 before -1.
    EXPECT_NEAR(GoldenSectionMinimize(3, -1, bowl, 1e-6), 1, 1e-6);
    EXPECT_NEAR(GoldenSectionMaximize(3, -1, cap, 1e-6), 1, 1e-6);
    EXPECT_NEAR(BrentMinimize(3, -1, bowl, 1e-6), 1, 1e-6);
    EXPECT_NEAR(BrentMaximize(-1, 3, cap, 1e-6), 1, 1e-6);

    // x^4 - 3x has its minimum at (3/4)^(1/3).
    Function quartic([](double x) { return x * x * x * x - 3 * x; });
    // The derivative 4x^3 - 3 is zero where x^3 = 3/4.
    const double expected = std::cbrt(0.75);
    EXPECT_NEAR(GoldenSectionMinimize(0, 2, quartic, 1e-9), expected, 1e-8);
    EXPECT_NEAR(BrentMinimize(0, 2, quartic, 1e-9), expected, 1e-8);

    // Near a smooth extremum values differ only beyond sqrt(EPS) of it.
    Function sine([](double x) { return std::sin(x); });
    // A step d away from the peak lowers the sine by d^2/2. For d = 1e-8 that is 5e-17, less than
    // the spacing of doubles just below 1, so the requested 1e-9 cannot be reached.
    EXPECT_NEAR(BrentMaximize(0, 3, sine, 1e-9), std::numbers::pi / 2, 3e-8);
    EXPECT_NEAR(GoldenSectionMaximize(0, 3, sine, 1e-9), std::numbers::pi / 2, 3e-8);
    EXPECT_NEAR(BrentMinimize(3, 6, sine, 1e-9), 1.5 * std::numbers::pi, 3e-8);
}

TEST(Searches, MonotoneFunctionsEndAtTheEnds)
{
    Function line([](double x) { return 2 * x + 1; });
    const double tol = 1e-8;
    // The extremum lies at an end of the interval, so the search can only close in on it. The
    // result must come within a few tolerances and never leave the interval.
    EXPECT_LT(BrentMinimize(0, 1, line, tol), 3 * tol);
    EXPECT_GE(BrentMinimize(0, 1, line, tol), 0);
    EXPECT_GT(BrentMaximize(0, 1, line, tol), 1 - 3 * tol);
    EXPECT_LE(BrentMaximize(0, 1, line, tol), 1);
    EXPECT_LT(GoldenSectionMinimize(0, 1, line, tol), 2 * tol);
    EXPECT_GT(GoldenSectionMaximize(0, 1, line, tol), 1 - 2 * tol);
}

TEST(Searches, NonFiniteEndsOrToleranceAnswerNaN)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    Function bowl([](double x) { return x * x; });
    using Search = double (*)(double, double, REAL_FUNCTION&, double);
    // All four searches share one signature, so each of them runs through the same table of bad
    // ends and tolerances.
    const Search searches[] = {GoldenSectionMinimize, GoldenSectionMaximize, BrentMinimize, BrentMaximize};
    const struct {
        double a, b, tol;
    } cases[] = {{-inf, 1, 1e-6}, {0, inf, 1e-6}, {nan, 1, 1e-6}, {0, 1, nan}, {0, 1, inf}, {-inf, inf, 0}};
    for (Search search : searches)
        for (const auto& c : cases)
            EXPECT_TRUE(std::isnan(search(c.a, c.b, bowl, c.tol))) << c.a << " " << c.b << " " << c.tol;
}

TEST(Searches, NaNFunctionStillEnds)
{
    Function nan([](double) { return std::numeric_limits<double>::quiet_NaN(); });
    // Every comparison with NaN is false, so no position is meaningful. The test requires only
    // that each search ends and answers within the interval.
    for (double x : {GoldenSectionMinimize(0, 1, nan, 1e-6), GoldenSectionMaximize(0, 1, nan, 1e-6),
                     BrentMinimize(0, 1, nan, 1e-6), BrentMaximize(0, 1, nan, 1e-6)}) {
        EXPECT_GE(x, 0);
        EXPECT_LE(x, 1);
    }
}
