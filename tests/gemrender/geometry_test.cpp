/*
 * Checks the renderer's small mathematical helpers against results worked out by hand: rays, a
 * low-discrepancy sequence, planes, rotations, similarity maps, linear solvers and vector
 * utilities. The tests build their own inputs and share no state. Results the arithmetic should
 * give exactly are compared with EXPECT_EQ or a tolerance of 0, the others to within rounding.
 */
#include "gemrender/Geometry.h"
#include "gemrender/Ray.h"

#include "RenderTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace gemrender;


TEST(RayTest, ConstructorsNormaliseAndClampIntensity)
{
    // (0, 3, 4) has length 5, which gives the unit direction (0, 0.6, 0.8); the amplitude is the
    // square root of the intensity, sqrt(2.25) = 1.5.
    const CRay white(DEVORU(0, 3, 4), 2.25);
    expectNear(white.direction, DEVORU(0, 0.6, 0.8));
    EXPECT_EQ(white.state, RAY_LIVE);
    EXPECT_EQ(white.kind, RAY_WHITE);
    EXPECT_EQ(white.wavelength, 560);
    EXPECT_DOUBLE_EQ(white.amplitude, 1.5);

    // A negative intensity is stored as 0, which keeps the square root for the amplitude defined.
    // Passing a wavelength makes the ray monochrome; without one it is white at 560.
    const CRay mono(DEVORU(0, 0, -2), 480, -1.0);
    EXPECT_EQ(mono.kind, RAY_MONOCHROME);
    EXPECT_EQ(mono.wavelength, 480);
    EXPECT_EQ(mono.intensity, 0.0);
    EXPECT_EQ(mono.amplitude, 0.0);

    const CRay copy(mono);
    expectNear(copy.direction, DEVORU(0, 0, -1));
    EXPECT_EQ(copy.wavelength, 480);
}

TEST(RayTest, UnsetWorkRay)
{
    const CRay r;
    expectNear(r.direction, DEVORU(1, 0, 0), 0);
    EXPECT_EQ(r.state, RAY_TERMINATED);
    EXPECT_EQ(r.kind, RAY_WHITE);
    EXPECT_EQ(r.wavelength, 560);
    EXPECT_EQ(r.intensity, 0.0);
}

TEST(RayTest, SetIntensityKeepsAmplitudeOnlyWhileLive)
{
    CRay r(DEVORU(1, 0, 0), 1.0);
    r.SetIntensity(4);
    EXPECT_EQ(r.amplitude, 2.0);
    // NaN is stored as 0, like a negative value. Once the ray is terminated an intensity of 9 is
    // still stored, but the amplitude reads 0 and not 3.
    r.SetIntensity(NAN);
    EXPECT_EQ(r.intensity, 0.0);
    r.state = RAY_TERMINATED;
    r.SetIntensity(9);
    EXPECT_EQ(r.intensity, 9.0);
    EXPECT_EQ(r.amplitude, 0.0);

    r.SetDirection(DEVORU(0, 0, 0));
    expectNear(r.direction, DEVORU(0, 0, 0), 0);
}

TEST(HaltonSequenceTest, FirstValuesInBasesTwoAndThree)
{
    HaltonPair pair;
    // The index starts at 1 and its digits are mirrored about the point: 1, 10, 11, 100 in base 2
    // become 0.1, 0.01, 0.11, 0.001, that is 0.5, 0.25, 0.75, 0.125.
    EXPECT_EQ(pair.base2.Next(), 0.5);
    EXPECT_EQ(pair.base2.Next(), 0.25);
    EXPECT_EQ(pair.base2.Next(), 0.75);
    EXPECT_EQ(pair.base2.Next(), 0.125);
    EXPECT_DOUBLE_EQ(pair.base3.Next(), 1.0 / 3);
    EXPECT_DOUBLE_EQ(pair.base3.Next(), 2.0 / 3);
    EXPECT_DOUBLE_EQ(pair.base3.Next(), 1.0 / 9);
}

TEST(PlaneThroughPointsTest, GeneralAndCollinearPoints)
{
    // The plane is (normal | x) + d = 0, so z = 1 with an upward normal has d = -1. The order of
    // the points decides which way the normal faces.
    const PLANE p = PlaneThroughPoints(DEVORU(0, 0, 1), DEVORU(1, 0, 1), DEVORU(0, 1, 1));
    expectNear(p.normal, DEVORU(0, 0, 1));
    EXPECT_NEAR(p.d, -1, 1e-15);

    // On a line along (1, 1, 0): the normal lies across it and the
    // centroid (2, 2, 3) is on the plane.
    const DEVORU a(1, 1, 3), b(2, 2, 3), c(3, 3, 3);
    // Collinear points give no usable cross product, and many normals would fit, so only the
    // properties of the answer are checked and not one particular vector.
    const PLANE q = PlaneThroughPoints(a, b, c);
    EXPECT_NEAR(abs(q.normal), 1, 1e-15);
    EXPECT_NEAR(q.normal | DEVORU(1, 1, 0), 0, 1e-15);
    EXPECT_NEAR((q.normal | DEVORU(2, 2, 3)) + q.d, 0, 1e-14);
}

TEST(SpinBetweenTest, TurnsOneDirectionOntoAnother)
{
    struct Case {
        DEVORU a, b;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}},
        {{0, 0, 2}, {1, 1, 1}},
        {{1, 2, 3}, {-3, 0.5, 1}},
    };
    for (const Case& c : cases) {
        const SPIN s = SpinBetween(c.a, c.b);
        // SpinBetween gets the vectors at their own lengths; a rotation keeps length, so both are
        // brought to length 1 before the comparison.
        DEVORU a = c.a, b = c.b;
        expectNear(s(setLength(a, 1)), setLength(b, 1));
    }
    const SPIN same = SpinBetween(DEVORU(0, 2, 0), DEVORU(0, 1, 0));
    EXPECT_EQ(same.w, 1.0);
    EXPECT_EQ(same.x, 0.0);

    // Opposite directions leave the axis open: any axis across z will do. The test therefore
    // checks w = cos(90 degrees) = 0 and the image, not the axis.
    const SPIN half = SpinBetween(DEVORU(0, 0, 1), DEVORU(0, 0, -1));
    EXPECT_EQ(half.w, 0.0);
    expectNear(half(DEVORU(0, 0, 1)), DEVORU(0, 0, -1));

    EXPECT_EQ(SpinBetween(DEVORU(0, 0, 0), DEVORU(1, 0, 0)).w, 1.0);
}

TEST(SpinRenormalisingTest, RebuildsFromAngleAndAxis)
{
    const SPIN drifted = renormalized(makeSpin(1 + 1e-15, 1e-9, 0, 0));
    EXPECT_EQ(drifted.w, 1.0);
    EXPECT_EQ(drifted.x, 0.0);

    const SPIN s = renormalized(makeSpin(0.6 * 1.01, 0.8 * 1.01, 0, 0));
    EXPECT_NEAR(s.w * s.w + s.x * s.x, 1, 1e-15);

    const SPIN own = SpinFromOwnAxisAngle(makeSpin(std::cos(0.3), 0, std::sin(0.3), 0));
    EXPECT_NEAR(own.w, std::cos(0.3), 1e-15);
    EXPECT_NEAR(own.y, std::sin(0.3), 1e-15);
    // w = -1 is the identity rotation too, and comes back in the form with w = 1.
    EXPECT_EQ(SpinFromOwnAxisAngle(makeSpin(-1, 0, 0, 0)).w, 1.0);

    expectNear(SpinAxis(makeSpin(1, 0, 0, 0)), DEVORU(1, 0, 0), 0);
    expectNear(SpinAxis(makeSpin(0.5, 0, 0, -3)), DEVORU(0, 0, -1), 0);
}

TEST(ConformTest, InverseAndComposeUndoAndChainMaps)
{
    const CONFORM a(SPIN(DEVORU(1, 2, 3), 0.7), DEVORU(1, -2, 0.5), 2.5);
    const CONFORM b(SPIN(DEVORU(0, 1, 0), -1.1), DEVORU(0, 3, 1), 0.5);
    const DEVORU p(0.3, -0.4, 2);

    expectNear(inverse(a)(a(p)), p);
    CONFORM ab = a;
    // compose changes its first argument, so it works on a copy; the result applies b first and
    // then a.
    compose(ab, b);
    expectNear(ab(p), a(b(p)));

    const CONFORM r = renormalizedCopy(CONFORM(makeSpin(1.01, 0, 0, 0), DEVORU(1, 2, 3), 2));
    EXPECT_EQ(r.spin.w, 1.0);
    EXPECT_EQ(r.scale, 2.0);
    expectNear(renormalizedCopyOwnAxis(a)(p), a(p));
}

TEST(LinearSolveTest, CramerAndInverseColumns)
{
    const double rows[3][4] = {{2, 1, 0, 3}, {0, 1, 1, 5}, {1, 0, 3, 10}};
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(SolveCramer3(rows, x, y, z));
    EXPECT_NEAR(2 * x + y, 3, 1e-14);
    EXPECT_NEAR(y + z, 5, 1e-14);
    EXPECT_NEAR(x + 3 * z, 10, 1e-14);

    // The second row is twice the first, so the determinant is 0. The solver must report this
    // without touching the outputs, which the values 7, 8 and 9 show.
    const double singular[3][4] = {{1, 2, 3, 1}, {2, 4, 6, 2}, {0, 1, 1, 0}};
    x = 7, y = 8, z = 9;
    EXPECT_FALSE(SolveCramer3(singular, x, y, z));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(z, 9);

    // Column k solves M c = e_k; for the second, 4z = 1 gives (0, 0, 0.25).
    const DEVORU r0(2, 0, 0), r1(0, 0, 4), r2(0, 1, 0);
    DEVORU c0, c1, c2;
    ASSERT_TRUE(Matrix3InverseColumns(r0, r1, r2, c0, c1, c2));
    expectNear(c0, DEVORU(0.5, 0, 0));
    expectNear(c1, DEVORU(0, 0, 0.25));
    expectNear(c2, DEVORU(0, 1, 0));
    EXPECT_FALSE(Matrix3InverseColumns(r0, r0, r2, c0, c1, c2));
}

TEST(VectorHelpersTest, RendererCopiesOfEngineHelpers)
{
    EXPECT_EQ(MachineEpsilon(), std::ldexp(1.0, -53));
    EXPECT_TRUE(isZero(DEVORU(0, -0.0, 0)));
    EXPECT_FALSE(isZero(DEVORU(0, 1e-300, 0)));

    for (const DEVORU v : {DEVORU(3, 1, 0), DEVORU(0, -2, 1), DEVORU(1, 0.5, 7)}) {
        DEVORU u, w;
        CompleteFrame(v, u, w);
        EXPECT_NEAR(abs(u), 1, 1e-15);
        EXPECT_NEAR(u | v, 0, 1e-15);
        expectNear(w, v & u);
    }
    expectNear(orthogonal(DEVORU(0, 0, 0)), DEVORU(1, 0, 0), 0);

    DEVORU zero(0, 0, 0);
    expectNear(setLength(zero, 5), DEVORU(0, 0, 0), 0);
    EXPECT_EQ(spinFromAxisAngle(DEVORU(0, 0, 0), 1).w, 1.0);

    const SPIN a = spinFromAxisAngle(DEVORU(0, 0, 3), std::numbers::pi / 2);
    expectNear(a(DEVORU(1, 0, 0)), DEVORU(0, 1, 0));
    DEVORU r0, r1, r2;
    // The three axes are the rows of the rotation matrix, so their dot products with p give the
    // turned point.
    getAxes(a, r0, r1, r2);
    const DEVORU p(1, 2, 3);
    expectNear(DEVORU(r0 | p, r1 | p, r2 | p), a(p));

    const SPIN p2 = SpinProduct(makeSpin(1.001, 0, 0, 0), makeSpin(0.6, 0.8, 0, 0));
    EXPECT_NEAR(p2.w * p2.w + p2.x * p2.x, 1, 1e-15);
}
