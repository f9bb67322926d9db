// The natural cubic spline, plane sections as contour lists and the
// matrix-vector product.

#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/NaturalCubicSpline.h"
#include "scan/SectionPolyhedron.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace spline_section_test {

TEST(NaturalCubicSpline, StraightLineSamplesGiveItsCoefficients)
{
    // The samples lie on 2t + 1. Each interval gives the same four numbers because the cubics are
    // written in t itself, not in the distance from the interval's left knot.
    const double t[] = {0, 1, 2, 3}, v[] = {1, 3, 5, 7};
    NaturalCubicSpline s(4, t, v);
    for (int k = 0; k < 3; ++k) {
        const auto& c = s.coefficients(k);
        EXPECT_NEAR(c[0], 0, 1e-12) << k;
        EXPECT_NEAR(c[1], 0, 1e-12) << k;
        EXPECT_NEAR(c[2], 2, 1e-12) << k;
        EXPECT_NEAR(c[3], 1, 1e-12) << k;
    }
}

TEST(NaturalCubicSpline, PassesThroughItsKnotsWithOneFourOneRows)
{
    // Uneven spacing: the rows stay 1, 4, 1.
    const double t[] = {0, 0.5, 2, 2.5, 4}, v[] = {0, 1, -1, 0.5, 2};
    NaturalCubicSpline s(5, t, v);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(s.value(t[i]), v[i], 1e-12) << i;
    // The knot slopes D solve 2 D0 + D1 = 3 s0 and D0 + 4 D1 + D2 = 3 s0 + 3 s1.
    const auto slope = [&](int k, double x) {
        // Coefficients run from the highest power down, so this is 3 c3 x^2 + 2 c2 x + c1 in
        // nested form.
        const auto& c = s.coefficients(k);
        return (3 * c[0] * x + 2 * c[1]) * x + c[2];
    };
    // Here s0 = 1 / 0.5 = 2 and s1 = -2 / 1.5 = -1.333, so the second row must come to 6 - 4 = 2.
    const double s0 = (v[1] - v[0]) / (t[1] - t[0]), s1 = (v[2] - v[1]) / (t[2] - t[1]);
    EXPECT_NEAR(2 * slope(0, t[0]) + slope(0, t[1]), 3 * s0, 1e-9);
    EXPECT_NEAR(slope(0, t[0]) + 4 * slope(1, t[1]) + slope(1, t[2]), 3 * s0 + 3 * s1, 1e-9);
    // Neighbouring cubics share the slope at their common knot.
    EXPECT_NEAR(slope(1, t[2]), slope(2, t[2]), 1e-9);
}

TEST(NaturalCubicSpline, TwoKnotsTakeTheChordSlope)
{
    // With two knots the rows are 2 D0 + D1 = 3s and D0 + 2 D1 = 3s, so both slopes equal the
    // chord's 2 and the cubic is a straight line.
    const double t[] = {1, 3}, v[] = {2, 6};
    NaturalCubicSpline s(2, t, v);
    EXPECT_NEAR(s.value(2), 4, 1e-12);
    EXPECT_NEAR(s.coefficients(0)[0], 0, 1e-12);
    EXPECT_NEAR(s.coefficients(0)[1], 0, 1e-12);
}

TEST(NaturalCubicSpline, OutsideTheKnots)
{
    const double t[] = {0, 1, 2}, v[] = {0, 1, 4};
    NaturalCubicSpline s(3, t, v);
    // Before the first knot the index is -1 and past the last it is the number of intervals. An
    // inner knot belongs to the interval it starts.
    EXPECT_EQ(s.intervalOf(-1), -1);
    EXPECT_EQ(s.intervalOf(1), 1);
    EXPECT_EQ(s.intervalOf(2), 1);  // the last knot belongs to the last interval
    EXPECT_EQ(s.intervalOf(2.5), 2);
    EXPECT_NEAR(s.value(2), 4, 1e-12);
    EXPECT_EQ(s.value(2.0000001), 0);
    EXPECT_EQ(s.value(-0.1), 0);
    const auto& last = s.coefficients(1);
    // Only the interval is clamped, not the abscissa: the last cubic is continued to t = 3,
    // whereas value() gives 0 outside the knots.
    EXPECT_NEAR(s.valueClamped(3), ((last[0] * 3 + last[1]) * 3 + last[2]) * 3 + last[3], 1e-12);

    const double one = 7;
    // One knot makes no interval, so value() is 0 even at the knot, while valueClamped() returns
    // the single sample everywhere.
    NaturalCubicSpline single(1, t, &one);
    EXPECT_EQ(single.valueClamped(-5), 7);
    EXPECT_EQ(single.value(0), 0);
}

TEST(SolveTridiagonal, SolvesASmallSystem)
{
    // [2 1 0; 1 4 1; 0 1 2] x = [4 12 8] has x = (1, 2, 3).
    const double a[] = {0, 1, 1}, c[] = {1, 1, 0}, b[] = {2, 4, 2}, r[] = {4, 12, 8};
    double x[3];
    SolveTridiagonal(3, a, c, b, r, x);
    EXPECT_NEAR(x[0], 1, 1e-12);
    EXPECT_NEAR(x[1], 2, 1e-12);
    EXPECT_NEAR(x[2], 3, 1e-12);
}

// The natural spline by its knot moments M (M0 = Mn = 0) on equal spacing h.
double NaturalSplineByMoments(int n, const double* t, const double* v, double x)
{
    // One spacing stands for all, so the knots must be equally spaced and there must be at least
    // two.
    const double h = t[1] - t[0];
    std::vector<double> m(n, 0.0), cp(n, 0.0), rp(n, 0.0);
    // Forward elimination of M[i-1] + 4 M[i] + M[i+1] = 6 * second difference / h^2. The first row
    // has no left neighbour term because M0 is 0.
    for (int i = 1; i + 1 < n; ++i) {
        const double r = 6 * (v[i + 1] - 2 * v[i] + v[i - 1]) / (h * h);
        const double d = 4 - (i > 1 ? cp[i - 1] : 0);
        cp[i] = 1 / d;
        rp[i] = (r - (i > 1 ? rp[i - 1] : 0)) / d;
    }
    // Back substitution; m[n - 1] keeps its initial 0, which is the natural end condition.
    for (int i = n - 2; i >= 1; --i)
        m[i] = rp[i] - cp[i] * m[i + 1];
    int k = 0;
    // Stops at the last interval. An x on an inner knot stays in the interval to its left, which
    // gives the same value.
    while (k + 2 < n && x > t[k + 1])
        ++k;
    const double a = t[k + 1] - x, b = x - t[k];
    // At x = t[k], b is 0 and a is h, so the two moment terms cancel as m h^2 / 6 - m h^2 / 6 and
    // v[k] remains.
    return m[k] * a * a * a / (6 * h) + m[k + 1] * b * b * b / (6 * h) + (v[k] / h - m[k] * h / 6) * a +
        (v[k + 1] / h - m[k + 1] * h / 6) * b;
}

TEST(NaturalCubicSpline, EqualSpacingIsTheNaturalSpline)
{
    const double t[] = {0, 1, 2, 3, 4, 5}, v[] = {1, -2, 0.5, 3, 2, -1};
    NaturalCubicSpline s(6, t, v);
    // 0.125 is exact in binary, so the loop hits the knots and the end value 5 without drift.
    for (double x = 0; x <= 5; x += 0.125)
        EXPECT_NEAR(s.value(x), NaturalSplineByMoments(6, t, v, x), 1e-12) << x;
}

TEST(NaturalCubicSpline, UnevenSamplesOfACubicKeepTheOneFourOneRows)
{
    const double t[] = {0, 0.3, 1.5, 2}, v[] = {0, 0.027, 3.375, 8};  // x^3
    NaturalCubicSpline s(4, t, v);
    const auto slope = [&](int k, double x) { return CUBIC(s.coefficients(k)).derivative(1, x); };
    double d[4] = {slope(0, 0), slope(0, 0.3), slope(1, 1.5), slope(2, 2)};
    double c[3];
    for (int j = 0; j < 3; ++j)
        c[j] = (v[j + 1] - v[j]) / (t[j + 1] - t[j]);
    EXPECT_NEAR(2 * d[0] + d[1], 3 * c[0], 1e-12);
    EXPECT_NEAR(d[0] + 4 * d[1] + d[2], 3 * c[0] + 3 * c[1], 1e-12);
    EXPECT_NEAR(d[1] + 4 * d[2] + d[3], 3 * c[1] + 3 * c[2], 1e-12);
    EXPECT_NEAR(d[2] + 2 * d[3], 3 * c[2], 1e-12);
    // The spacing-weighted row of a natural spline does not hold.
    const double h0 = 0.3, h1 = 1.2;
    // With unequal spacing the usual natural spline weights its rows by the interval widths. The
    // difference must be clearly non-zero, so switching to those rows would fail here.
    EXPECT_GT(std::fabs(h1 * d[0] + 2 * (h0 + h1) * d[1] + h0 * d[2] - 3 * (h1 * c[0] + h0 * c[1])), 1e-3);
}

TEST(NaturalCubicSpline, EqualAbscissasAreRefused)
{
    // The two knots at 1 enclose an interval of zero width, whose chord slope would divide by
    // zero. The whole spline is refused, not just that interval.
    const double t[] = {0, 1, 1, 2}, v[] = {0, 1, 2, 3};
    NaturalCubicSpline s(4, t, v);
    EXPECT_EQ(s.intervals(), 0);
    EXPECT_EQ(s.value(0.5), 0);
    EXPECT_EQ(s.valueClamped(0.5), 0);
    // Starts non-null, so the null found afterwards proves that maxima() wrote it.
    const double* values = &t[0];
    const int* kinds = nullptr;
    s.maxima(&values, &kinds);
    EXPECT_EQ(values, nullptr);
    EXPECT_EQ(s.maximumAt(0.5, nullptr), 0);
}

TEST(HermiteCubic, ReproducesEndValuesAndSlopes)
{
    // The arguments are both abscissas, then both values, then both slopes.
    const CUBIC c(HermiteCubic(1.5, 2.5, -1, 3, 0.5, -2));
    EXPECT_NEAR(c.value(1.5), -1, 1e-12);
    EXPECT_NEAR(c.value(2.5), 3, 1e-12);
    EXPECT_NEAR(c.derivative(1, 1.5), 0.5, 1e-12);
    EXPECT_NEAR(c.derivative(1, 2.5), -2, 1e-12);
    EXPECT_EQ(c.derivative(4, 2), 0);
}

TEST(CubicIntervalMaximum, CodesByCase)
{
    // Code 1 stands for the left end, 2 for the right end and 4 for a top inside the interval.
    // Without compareEnds an inner top is returned even when an end is higher.
    struct Case {
        const char* what;
        std::array<double, 4> block;  // c3, c2, c1, c0
        double x0, x1;
        bool compareEnds;
        int code;
        double value, at;
    } cases[] = {
        {"parabola, inner top", {0, -1, 1, -0.25}, 0, 1, true, 4, 0, 0.5},  // -(x - 0.5)^2
        {"cubic, inner top", {-1, 0, 3, 0}, 0, 2, true, 4, 2, 1},           // -x^3 + 3x
        {"falling line", {0, 0, -1, 0}, 0, 1, true, 1, 0, 0},
        {"rising line", {0, 0, 1, 0}, 0, 1, true, 2, 1, 1},
        // x^3 - 3x^2 + 2.25x: a top of 0.5 at 0.5 below the end value 6.75.
        {"low inner top, ends compared", {1, -3, 2.25, 0}, 0, 3, true, 2, 6.75, 3},
        {"low inner top, first root taken", {1, -3, 2.25, 0}, 0, 3, false, 4, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CUBIC f(c.block);
        // Neither -99 is an expected result, so an output left unwritten shows up.
        double value = -99, at = -99;
        EXPECT_EQ(CubicIntervalMaximum(c.block, c.x0, c.x1, f.value(c.x0), f.value(c.x1), c.compareEnds, &value, &at),
                  c.code);
        EXPECT_NEAR(value, c.value, 1e-12);
        EXPECT_NEAR(at, c.at, 1e-12);
    }
}

TEST(NaturalCubicSpline, MaximaAreFilledOnce)
{
    // The data are symmetric about 1.5, so the middle interval peaks there. The moments solve 4M +
    // M = -6, M = -1.2, which gives a top of 1 + 1.2 / 8 = 1.15.
    const double t[] = {0, 1, 2, 3}, v[] = {0, 1, 1, 0};
    NaturalCubicSpline s(4, t, v);
    double value = 0;
    EXPECT_EQ(s.maximumAt(1.5, &value), 4);  // searched alone before the table is filled
    EXPECT_GT(value, 1);
    const double *values = nullptr, *positions = nullptr;
    const int* kinds = nullptr;
    s.maximaWithPositions(&values, &positions, &kinds);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(kinds[0], 2);
    EXPECT_EQ(kinds[1], 4);
    EXPECT_NEAR(positions[1], 1.5, 1e-12);
    EXPECT_EQ(kinds[2], 1);
    const double* again = nullptr;
    s.maxima(&again, nullptr);
    // The same pointer means that the table was kept rather than built anew; it also shows that a
    // null kinds argument is accepted.
    EXPECT_EQ(again, values);
    EXPECT_EQ(s.maximumAt(1.5, &value), 4);
    EXPECT_EQ(value, values[1]);
    EXPECT_EQ(s.maximumAt(3.5, &value), 0);
}

TEST(SolveSmallSystem, ZeroPivotIsRefused)
{
    // The second row is all zeros, so no row exchange can supply a pivot. The output must keep its
    // old 7.
    const double m[] = {1, 2, 0, 0}, r[] = {1, 2};
    double out[2] = {7, 7};
    EXPECT_FALSE(SolveSmallSystem(2, m, r, out));
    EXPECT_EQ(out[0], 7);
    // Zero in the first place but solvable: the rows have to be exchanged before elimination, so a
    // zero there alone is no ground for refusal.
    const double good[] = {0, 2, 3, 1}, rg[] = {4, 5};  // 2y = 4, 3x + y = 5
    ASSERT_TRUE(SolveSmallSystem(2, good, rg, out));
    EXPECT_NEAR(out[0], 1, 1e-15);
    EXPECT_NEAR(out[1], 2, 1e-15);
}

TEST(CubicThroughPoints, RecoversAKnownCubic)
{
    CUBIC known;
    known.c[0] = 1;
    known.c[1] = -2;
    known.c[2] = 0.5;
    known.c[3] = 0.25;
    const double x[] = {-1, 0.5, 2, 3};
    double y[4];
    for (int i = 0; i < 4; ++i)
        y[i] = known.value(x[i]);
    CUBIC found;
    ASSERT_TRUE(CubicThroughFourPoints(x, y, found));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(found.c[i], known.c[i], 1e-12) << i;
    CUBIC withSlope;
    // Three points and one slope taken from the known cubic are again four conditions for four
    // coefficients.
    ASSERT_TRUE(CubicThroughThreePointsAndSlope(known, x, y, withSlope));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(withSlope.c[i], known.c[i], 1e-12) << i;
    // A repeated abscissa makes two rows of the system equal, which leaves it without a unique
    // solution.
    const double same[] = {1, 1, 2, 3};
    EXPECT_FALSE(CubicThroughFourPoints(same, y, found));
}

// Sides bottom, top, front, back, left, right of a unit cube from the
// origin.
std::unique_ptr<POLYHEDRON> Cube()
{
    // Each side lists its corners counter-clockwise as seen from outside and repeats the first to
    // close the loop; 0xFFFF ends the table. The bottom 0, 3, 2, 1 thus has its normal along -z.
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0,
                                     2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};
    auto p = std::make_unique<POLYHEDRON>(loops);
    const DEVORU corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i)
        p->vertices[i] = corners[i];
    // The planes are computed from the corners, so this must follow the loop that sets them.
    p->computeSidePlanes();
    return p;
}

TEST(SectionPolyhedron, CubeCutAcrossGivesOneSquareOnThePlane)
{
    auto cube = Cube();
    // The plane equation is normal * p + d = 0, so d = -0.25 puts the cut at z = 0.25.
    const PLANE plane(DEVORU(0, 0, 1), -0.25);
    auto section = SectionPolyhedron(*cube, plane, plane.normal);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->contours.size(), 1u);
    const auto& ring = section->contours[0];
    // Unlike the side loops, a section ring does not repeat its first point.
    ASSERT_EQ(ring.size(), 4u);
    for (const DEVORU& p : ring) {
        EXPECT_DOUBLE_EQ(p.z, 0.25);
        EXPECT_TRUE((p.x == 0 || p.x == 1) && (p.y == 0 || p.y == 1));
    }
}

TEST(SectionPolyhedron, SlantedPlaneLiesOnThePlane)
{
    auto cube = Cube();
    const DEVORU n = DEVORU(0.2, 0.1, 1).fix(1);
    // The | operator is the dot product; this d makes the plane pass through the cube's centre, so
    // it must cut.
    const PLANE plane(n, -(n | DEVORU(0.5, 0.5, 0.5)));
    auto section = SectionPolyhedron(*cube, plane, n);
    ASSERT_NE(section, nullptr);
    for (const DEVORU& p : section->contours.at(0))
        EXPECT_NEAR((plane.normal | p) + plane.d, 0, 1e-12);
}

TEST(SectionPolyhedron, PlaneMissingTheBodyGivesNone)
{
    auto cube = Cube();
    // This plane is z = 2, above the top at z = 1. A miss is reported as null, not as a section
    // without contours.
    EXPECT_EQ(SectionPolyhedron(*cube, PLANE(DEVORU(0, 0, 1), -2), DEVORU(0, 0, 1)), nullptr);
}

}  // namespace spline_section_test
