// The natural cubic spline, plane sections as contour lists and the
// matrix-vector product.

#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/NaturalCubicSpline.h"
#include "scan/SectionPolyhedron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace spline_section_test {

TEST(NaturalCubicSpline, StraightLineSamplesGiveItsCoefficients)
{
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
        const auto& c = s.coefficients(k);
        return (3 * c[0] * x + 2 * c[1]) * x + c[2];
    };
    const double s0 = (v[1] - v[0]) / (t[1] - t[0]), s1 = (v[2] - v[1]) / (t[2] - t[1]);
    EXPECT_NEAR(2 * slope(0, t[0]) + slope(0, t[1]), 3 * s0, 1e-9);
    EXPECT_NEAR(slope(0, t[0]) + 4 * slope(1, t[1]) + slope(1, t[2]), 3 * s0 + 3 * s1, 1e-9);
    // Neighbouring cubics share the slope at their common knot.
    EXPECT_NEAR(slope(1, t[2]), slope(2, t[2]), 1e-9);
}

TEST(NaturalCubicSpline, TwoKnotsTakeTheChordSlope)
{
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
    EXPECT_EQ(s.intervalOf(-1), -1);
    EXPECT_EQ(s.intervalOf(1), 1);
    EXPECT_EQ(s.intervalOf(2), 1);  // the last knot belongs to the last interval
    EXPECT_EQ(s.intervalOf(2.5), 2);
    EXPECT_NEAR(s.value(2), 4, 1e-12);
    EXPECT_EQ(s.value(2.0000001), 0);
    EXPECT_EQ(s.value(-0.1), 0);
    const auto& last = s.coefficients(1);
    EXPECT_NEAR(s.valueClamped(3), ((last[0] * 3 + last[1]) * 3 + last[2]) * 3 + last[3], 1e-12);

    const double one = 7;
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

// Sides bottom, top, front, back, left, right of a unit cube from the
// origin.
std::unique_ptr<POLYHEDRON> Cube()
{
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0,
                                     2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};
    auto p = std::make_unique<POLYHEDRON>(loops);
    const DEVORU corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i)
        p->vertices[i] = corners[i];
    p->computeSidePlanes();
    return p;
}

TEST(SectionPolyhedron, CubeCutAcrossGivesOneSquareOnThePlane)
{
    auto cube = Cube();
    const PLANE plane(DEVORU(0, 0, 1), -0.25);
    auto section = SectionPolyhedron(*cube, plane, plane.normal);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->contours.size(), 1u);
    const auto& ring = section->contours[0];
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
    const PLANE plane(n, -(n | DEVORU(0.5, 0.5, 0.5)));
    auto section = SectionPolyhedron(*cube, plane, n);
    ASSERT_NE(section, nullptr);
    for (const DEVORU& p : section->contours.at(0))
        EXPECT_NEAR((plane.normal | p) + plane.d, 0, 1e-12);
}

TEST(SectionPolyhedron, PlaneMissingTheBodyGivesNone)
{
    auto cube = Cube();
    EXPECT_EQ(SectionPolyhedron(*cube, PLANE(DEVORU(0, 0, 1), -2), DEVORU(0, 0, 1)), nullptr);
}

}  // namespace spline_section_test
