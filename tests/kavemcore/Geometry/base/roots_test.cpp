// Roots of numbers and closed-form and numeric polynomial solvers.
#include "Geometry/base/Roots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace roots_test {

namespace {

// Infinity and NaN serve as inputs that the solvers must survive. A NaN result is checked with
// std::isnan, because NaN compares unequal even to itself and EXPECT_EQ would fail on it.
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Coefficients (below the leading 1, descending) of prod (x - r).
std::vector<double> fromRoots(const std::vector<double>& roots)
{
    // Begin with the constant polynomial 1 and multiply in one factor at a time. For roots {1, 2},
    // c goes from {1} to {1, -1} to {1, -3, 2}, and the caller receives {-3, 2}.
    std::vector<double> c = {1};
    for (double r : roots) {
        std::vector<double> next(c.size() + 1, 0.0);
        for (size_t i = 0; i < c.size(); ++i) {
            next[i] += c[i];
            next[i + 1] -= r * c[i];
        }
        c = next;
    }
    // The solvers take monic polynomials with the leading 1 implied, so it must go. After this
    // c[0] belongs to the second highest power and the last element is the constant term.
    c.erase(c.begin());
    return c;
}

// Sorts a copy, so the solver's own order stays available to the caller. A NaN among the roots
// would break the strict ordering that std::sort needs, so pass only ordered numbers.
std::vector<double> sortedRoots(const double* roots, int n)
{
    std::vector<double> v(roots, roots + n);
    std::sort(v.begin(), v.end());
    return v;
}

// Compares two lists of roots regardless of order, with an absolute tolerance. A repeated root has
// to occur as often in one list as in the other. The expected list is taken by value because it is
// sorted in place.
void expectRoots(const double* roots, int n, std::vector<double> expected, double tol)
{
    // A wrong count must stop here, or the loop below could index past the end of the expected
    // list. ASSERT_EQ returns from this helper only, so the calling test carries on.
    ASSERT_EQ(n, static_cast<int>(expected.size()));
    std::sort(expected.begin(), expected.end());
    const std::vector<double> found = sortedRoots(roots, n);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(found[i], expected[i], tol) << "root " << i;
}

}  // namespace

TEST(Roots, CubeRoots)
{
    // These roots are exactly representable, so equality is demanded rather than closeness.
    EXPECT_EQ(CubeRoot(27), 3);
    EXPECT_EQ(SignedCubeRoot(-8), -2);
    EXPECT_EQ(SignedCubeRoot(0), 0);
    EXPECT_EQ(CubeRoot(0.125), 0.5);
    // Across the whole range, subnormal numbers included, within an ulp or two.
    for (double x : {1e-310, 3e-200, 1e-20, 0.3, 1.0, 2.0, 7.9, 8.0, 8.1, 1000.0, 123456.789, 1e150, 1.7e308}) {
        const double r = CubeRoot(x);
        // The tolerance scales with the root. Even for the subnormal 1e-310 the root is about
        // 4.6e-104, a normal number with full precision, so a relative bound still makes sense
        // there.
        EXPECT_NEAR(r, std::cbrt(x), 3e-16 * std::cbrt(x)) << x;
        EXPECT_EQ(SignedCubeRoot(-x), -r);
    }
}

TEST(Roots, OtherIndices)
{
    // Each row pairs a function with an argument and its root, such as -243 = (-3)^5. For the rows
    // with root 0 the tolerance is 0 too, so these must come out as exactly 0.
    const struct {
        double (*f)(double);
        double x, expected;
    } cases[] = {
        {SignedFifthRoot, 32, 2},       {SignedFifthRoot, -243, -3},     {SignedFifthRoot, 1e-300, 1e-60},
        {SignedSeventhRoot, 128, 2},    {SignedSeventhRoot, -2187, -3},  {SignedSeventhRoot, 1e280, 1e40},
        {SignedNinthRoot, -512, -2},    {SignedSixthRoot, 64, 2},        {SignedTenthRoot, 1024, 2},
        {FourthRoot, 16, 2},            {EighthRoot, 256, 2},            {SignedFifthRoot, 0, 0},
        {SignedSeventhRoot, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.f(c.x), c.expected, 4e-16 * std::fabs(c.expected)) << c.x;
    // Only positive arguments are compared with std::pow, which gives NaN for a negative base and
    // a fractional exponent.
    for (double x : {0.01, 0.7, 3.0, 77.0, 5e9})
        EXPECT_NEAR(SignedFifthRoot(x), std::pow(x, 0.2), 4e-16 * std::pow(x, 0.2));
    for (double x : {0.01, 0.7, 3.0, 77.0, 5e9})
        EXPECT_NEAR(SignedSeventhRoot(x), std::pow(x, 1.0 / 7), 4e-16 * std::pow(x, 1.0 / 7));
}

TEST(Roots, NonFiniteArgumentsEnd)
{
    EXPECT_EQ(CubeRoot(INF), INF);
    EXPECT_EQ(SignedCubeRoot(-INF), -INF);
    EXPECT_EQ(SignedFifthRoot(INF), INF);
    EXPECT_EQ(SignedSeventhRoot(-INF), -INF);
    EXPECT_TRUE(std::isnan(SignedCubeRoot(NaN)));
    EXPECT_TRUE(std::isnan(CubeRoot(-1)));  // outside its domain
    EXPECT_EQ(CubeRoot(0), 0);
}

TEST(Roots, Quadratic)
{
    // The value -99 marks elements the solver has not written. The arguments are the b and c of
    // x^2 + bx + c, and in the cases below the root of larger magnitude comes first: 2 before 1,
    // -2 before -1, -5 before 0.
    double r[2] = {-99, -99};
    ASSERT_EQ(SolveQuadratic(-3, 2, r), 2);
    EXPECT_EQ(r[0], 2);
    EXPECT_EQ(r[1], 1);
    ASSERT_EQ(SolveQuadratic(3, 2, r), 2);
    EXPECT_EQ(r[0], -2);
    EXPECT_EQ(r[1], -1);
    ASSERT_EQ(SolveQuadratic(5, 0, r), 2);
    EXPECT_EQ(r[0], -5);
    EXPECT_EQ(r[1], 0);
    ASSERT_EQ(SolveQuadratic(2, 1, r), 2);  // double root
    EXPECT_EQ(r[0], -1);
    EXPECT_EQ(r[1], -1);
    // With no real roots the count is 0 and the marker must survive.
    r[0] = r[1] = -99;
    EXPECT_EQ(SolveQuadratic(0, 1, r), 0);
    EXPECT_EQ(r[0], -99);
    // No cancellation in the small root.
    ASSERT_EQ(SolveQuadratic(-1e8, 1, r), 2);
    // The roots multiply to 1. The textbook difference 1e8 - sqrt(1e16 - 4) is about 2e-8, close
    // to the 1.5e-8 spacing of doubles near 1e8, so it would leave hardly one correct digit in the
    // small root.
    EXPECT_DOUBLE_EQ(r[0], 1e8);
    EXPECT_DOUBLE_EQ(r[1], 1e-8);
}

TEST(Roots, Cubic)
{
    double r[3];
    ASSERT_EQ(SolveCubic(-6, 11, -6, r), 3);
    // Values and order are both fixed here, so a solver change that merely reorders the roots
    // fails this test, though it would pass expectRoots.
    EXPECT_EQ(r[0], 2);
    EXPECT_EQ(r[1], 3);
    EXPECT_EQ(r[2], 1);

    ASSERT_EQ(SolveCubic(-1, -2, 0, r), 3);  // x (x - 2)(x + 1)
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 2);
    EXPECT_EQ(r[2], -1);

    ASSERT_EQ(SolveCubic(0, 1, -2, r), 1);  // (x - 1)(x^2 + x + 2)
    EXPECT_NEAR(r[0], 1, 1e-15);

    // The order within a set matters: equal roots stand first and a simple root stands last,
    // because the choice of tolerance and the single-root check below index them by position.
    const std::vector<std::vector<double>> sets = {
        {1, 2, 3}, {-5, 0.25, 7}, {1e-3, 2e-3, -4e3}, {1e5, -1e-5, 3}, {-2, -2, 5}, {0.5, 0.5, 0.5}};
    for (const auto& roots : sets) {
        const auto c = fromRoots(roots);
        const int n = SolveCubic(c[0], c[1], c[2], r);
        // For well separated roots the tolerance follows the largest one: {1e-3, 2e-3, -4e3} is
        // allowed an error of 4e-6.
        const double scale = std::max({std::fabs(roots[0]), std::fabs(roots[1]), std::fabs(roots[2])});
        // A triple root is found only to about the cube root of the precision.
        // Deflating by the largest root loses what it holds of the small ones.
        const double tol = roots[0] == roots[2] ? 1e-4 : roots[0] == roots[1] ? 1e-7 : 1e-9 * scale;
        // Rounding can turn a double root into a complex pair, which leaves one real root. That
        // one must be the last of the set, for example 5 in {-2, -2, 5}.
        if (n == 3)
            expectRoots(r, n, roots, tol);
        else
            EXPECT_NEAR(r[0], roots[2], tol);
    }
}

TEST(Roots, DepressedCubic)
{
    double r[3];
    ASSERT_EQ(SolveDepressedCubic(-7, 6, r), 3);  // (x - 1)(x - 2)(x + 3)
    EXPECT_NEAR(r[0], -3, 1e-15);
    expectRoots(r, 3, {-3, 1, 2}, 1e-14);
    ASSERT_EQ(SolveDepressedCubic(-7, -6, r), 3);  // the mirror image
    EXPECT_NEAR(r[0], 3, 1e-15);
    // With q = 0 the cubic is x(x^2 - 4). The root 0 comes first, and the tolerance of 0 below
    // demands exactly -2 and 2 for the others.
    ASSERT_EQ(SolveDepressedCubic(-4, 0, r), 3);
    EXPECT_EQ(r[0], 0);
    expectRoots(r, 3, {-2, 0, 2}, 0);
}

TEST(Roots, DepressedCubicExtremeRatios)
{
    // The direct formula takes p^3 and q^2, which overflow or underflow for these values: 1e300
    // cubed is infinite and 1e-200 squared is 0. The expected root comes from the two terms that
    // dominate.
    const struct {
        double p, q, root;
    } cases[] = {
        {1, -1e-200, 1e-200},          // p x dominates: the root is about -q/p
        {1e300, -1, 1e-300},
        {1e300, 1e-10, -1e-310},
        {1e-300, -1e-300, 1e-100},     // x^3 dominates
        {-1e200, -1e-300, 1e100},
        {0, -1e300, 1e100},
        {0, -5e-324, std::cbrt(5e-324)},
    };
    for (const auto& c : cases) {
        double r[3];
        const int n = SolveDepressedCubic(c.p, c.q, r);
        ASSERT_GE(n, 1);
        // The tolerance is relative. For the root -1e-310 it would be 1e-324, which rounds to 0,
        // so that case must match exactly.
        EXPECT_NEAR(r[0], c.root, 1e-14 * std::fabs(c.root)) << c.p << " " << c.q;
    }
}

TEST(Roots, NonFiniteCoefficientsGiveNaN)
{
    // Failure shows up as at least one reported root whose first entry is NaN, not as a count of
    // 0, which would read as having no real roots.
    const struct {
        double p, q;
    } cases[] = {{0, -INF}, {0, INF}, {INF, -1}, {-INF, 1}, {NaN, -1}, {1, NaN}};
    for (const auto& c : cases) {
        double r[3];
        const int n = SolveDepressedCubic(c.p, c.q, r);
        ASSERT_GE(n, 1);
        EXPECT_TRUE(std::isnan(r[0]));
    }
    double r[3];
    ASSERT_GE(SolveCubic(1, 2, -INF, r), 1);
    EXPECT_TRUE(std::isnan(r[0]));
    ASSERT_GE(SolveCubic(1e300, 1, 1, r), 1);  // a^2 overflows
    EXPECT_TRUE(std::isnan(r[0]));
}

TEST(Roots, Quartic)
{
    double r[4];
    // In y = x^2 this is y^2 - 5y + 4, with y = 4 and y = 1, which gives the exact pairs 2, -2 and
    // 1, -1 in that order.
    ASSERT_EQ(SolveQuartic(0, -5, 0, 4, r), 4);
    EXPECT_EQ(r[0], 2);
    EXPECT_EQ(r[1], -2);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(r[3], -1);

    // Constant term 0, with and without the cubic term.
    ASSERT_EQ(SolveQuartic(-6, 11, -6, 0, r), 4);
    EXPECT_EQ(r[0], 0);
    expectRoots(r, 4, {0, 1, 2, 3}, 1e-14);
    ASSERT_EQ(SolveQuartic(0, -7, 6, 0, r), 4);
    EXPECT_EQ(r[0], 0);
    expectRoots(r, 4, {-3, 0, 1, 2}, 1e-14);

    EXPECT_EQ(SolveQuartic(0, 0, 0, 1, r), 0);   // x^4 + 1
    EXPECT_EQ(SolveQuartic(0, 3, 0, 2, r), 0);   // (x^2 + 1)(x^2 + 2)
    // Here y = x^2 is 4 or -4, and only 4 yields real x, hence two roots.
    ASSERT_EQ(SolveQuartic(0, 0, 0, -16, r), 2);  // x^4 - 16
    expectRoots(r, 2, {-2, 2}, 1e-15);

    const std::vector<std::vector<double>> sets = {{1, 2, -3, 0.5}, {-1, -2, -3, -4}, {10, 20, 30, 40}, {0.1, 0.2, 5, -7}};
    for (const auto& roots : sets) {
        const auto c = fromRoots(roots);
        ASSERT_EQ(SolveQuartic(c[0], c[1], c[2], c[3], r), 4);
        expectRoots(r, 4, roots, 1e-9);
    }
    // Two real roots and a complex pair through the resolvent cubic:
    // (x - 1)(x + 2)(x^2 + 2x + 5).
    ASSERT_EQ(SolveQuartic(3, 5, 1, -10, r), 2);
    expectRoots(r, 2, {-2, 1}, 1e-12);
}

TEST(Roots, Quintic)
{
    double r[5];
    // The constant term e is P(0), minus the product of the roots. Its sign, with that of P at -1
    // or 1, shows where a real root must lie. The first set has e = 60 and P(-1) = 360, and P
    // falls to minus infinity on the left, so a root lies below -1.
    const std::vector<std::vector<double>> sets = {
        {-5, 2, 3, 4, 0.5},           // e > 0, P(-1) > 0: root below -1
        {-0.5, 2, 3, 4, 5},           // e > 0: root in [-1, 0]
        {1, -2, 3, -0.5, 4},          // e < 0: root in [0, 1]
        {-1, -2, -3, -4, 7},          // e < 0, P(1) < 0: root above 1
        {0, 1, 2, 3, 4},              // e = 0
        {-20, -10, 0.001, 15, 30},
    };
    for (const auto& roots : sets) {
        const auto c = fromRoots(roots);
        const MONIC_QUINTIC q(c[0], c[1], c[2], c[3], c[4]);
        const int n = SolveQuintic(q, r);
        ASSERT_EQ(n, 5);
        expectRoots(r, 5, roots, 1e-8);
        // The record given is left as it was.
        EXPECT_EQ(q.a, c[0]);
        EXPECT_EQ(q.e, c[4]);
    }
    // x^5 - 32 has one real root, 2, found by the numeric search.
    ASSERT_EQ(SolveQuintic(MONIC_QUINTIC(0, 0, 0, 0, -32), r), 1);
    EXPECT_NEAR(r[0], 2, 1e-15);
    // The polynomial x^5 reports its root once per multiplicity, five times in all.
    ASSERT_EQ(SolveQuintic(MONIC_QUINTIC(0, 0, 0, 0, 0), r), 5);
    EXPECT_EQ(r[0], 0);
}

TEST(Roots, QuinticExtremeAndNonFiniteCoefficients)
{
    double r[5];
    // The bound of the bracket overflows; the root does not.
    const MONIC_QUINTIC huge(1e308, 0, 0, -1e308, 1e308);
    ASSERT_GE(SolveQuintic(huge, r), 1);
    EXPECT_TRUE(std::isfinite(r[0]));
    // For large x the terms x^5 and 1e308 x^4 dwarf the rest, so the root is about -1e308. The
    // allowed 1e293 is a relative error of 1e-15.
    EXPECT_NEAR(r[0], -1e308, 1e293);

    ASSERT_EQ(SolveQuintic(MONIC_QUINTIC(0, 0, 0, 0, INF), r), 1);
    EXPECT_TRUE(std::isnan(r[0]));
    ASSERT_EQ(SolveQuintic(MONIC_QUINTIC(NaN, 0, 0, 0, 1), r), 1);
    EXPECT_TRUE(std::isnan(r[0]));
}

TEST(Roots, Polynomial)
{
    double re[6], im[6];
    // Degree 0 must be refused without reading the coefficients, since the pointer is null.
    EXPECT_FALSE(SolvePolynomial(0, nullptr, re, im));
    const double linear[1] = {-2.5};
    ASSERT_TRUE(SolvePolynomial(1, linear, re, im));
    EXPECT_EQ(re[0], 2.5);
    EXPECT_EQ(im[0], 0);

    // (x - 1)(x - 2)(x + 3)(x - 5) (x^2 + 1).
    auto c = fromRoots({1, 2, -3, 5});
    std::vector<double> full(6, 0.0);
    // Multiply by x^2 + 1.
    std::vector<double> p = {1, c[0], c[1], c[2], c[3]};
    std::vector<double> q(7, 0.0);
    // Adding p at offset 0 multiplies it by x^2, and at offset 2 by 1. The leading 1 was put back
    // into p for this, and the copy after the loop drops it again by starting at q[1].
    for (size_t i = 0; i < p.size(); ++i) {
        q[i] += p[i];
        q[i + 2] += p[i];
    }
    for (int i = 0; i < 6; ++i)
        full[i] = q[i + 1];
    ASSERT_TRUE(SolvePolynomial(6, full.data(), re, im));
    std::vector<std::pair<double, double>> found;
    for (int i = 0; i < 6; ++i)
        found.emplace_back(re[i], im[i]);
    // Pairs sort by real part, then by imaginary part. So -i precedes i, as expected below, when
    // both members of the conjugate pair have the same real part.
    std::sort(found.begin(), found.end());
    const std::pair<double, double> expected[6] = {{-3, 0}, {0, -1}, {0, 1}, {1, 0}, {2, 0}, {5, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(found[i].first, expected[i].first, 1e-10);
        EXPECT_NEAR(found[i].second, expected[i].second, 1e-10);
    }

    // The quintic's roots agree with the companion-matrix ones.
    const auto five = fromRoots({-20, -10, 0.001, 15, 30});
    ASSERT_TRUE(SolvePolynomial(5, five.data(), re, im));
    expectRoots(re, 5, {-20, -10, 0.001, 15, 30}, 1e-9);
}

}  // namespace roots_test
