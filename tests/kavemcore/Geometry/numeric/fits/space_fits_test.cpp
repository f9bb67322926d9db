// Best lines, planes and spheres of points and the equivalent shapes of a
// solid; the least-squares solve into a caller's workspace.
#include "../../FaceSetFixtures.h"
#include "Geometry/numeric/DenseSolvers.h"
#include "Geometry/numeric/fits/SpaceFits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace space_fits_test {

constexpr double kPi = 3.14159265358979323846;

// The worst distance of the points from the plane, taken without sign. For a plane midway through
// the points this is half the width of the slab that holds them, which is the quantity the
// minimal-width tests compare. An empty list gives 0.
double Cost(const PLANE& plane, const std::vector<DEVORU>& points)
{
    double cost = 0;
    for (const DEVORU& p : points)
        cost = std::fmax(cost, std::fabs(plane.distance(p)));
    return cost;
}

TEST(PrincipalFits, PlaneOfPointsOnZ2AndLineOfPointsOnX)
{
    const DEVORU points[5] = {DEVORU(0, 0, 2), DEVORU(3, 1, 2), DEVORU(-1, 4, 2), DEVORU(2, -2, 2), DEVORU(5, 5, 2)};
    const PLANE_RESULT plane = PrincipalPlaneOfPoints(points, 5);
    ASSERT_TRUE(plane.valid);
    // A plane holds the points with normal . p + d = 0, and the fit may return either of two
    // opposite normals. So the normal is tested by size alone, and d against the sign that came
    // out: z = 2 gives d = -2 for an upward normal and +2 for a downward one.
    EXPECT_NEAR(std::fabs(plane.plane.normal.z), 1, 1e-12);
    EXPECT_NEAR(plane.plane.d, -2 * plane.plane.normal.z, 1e-12);

    const DEVORU onX[3] = {DEVORU(-1, 0, 0), DEVORU(2, 0, 0), DEVORU(5, 0, 0)};
    const LINE3_RESULT line = PrincipalLineOfPoints(onX, 3);
    ASSERT_TRUE(line.valid);
    EXPECT_NEAR(std::fabs(line.line.direction.x), 1, 1e-12);
    // The line passes through the mean of the points: (-1 + 2 + 5) / 3 = 2.
    EXPECT_NEAR(line.line.point.x, 2, 1e-12);

    const double weights[3] = {1, 1, 1};
    EXPECT_TRUE(PrincipalLineOfWeightedPoints(onX, 3, weights).valid);
    EXPECT_FALSE(PrincipalPlaneOfPoints(points, 0).valid);
    // A segment whose ends coincide has no length and no direction, so neither a line nor a plane
    // can come from it, although the count is not zero.
    const SEGMENT3 zero[1] = {{DEVORU(1, 1, 1), DEVORU(1, 1, 1)}};
    EXPECT_FALSE(PrincipalLineOfSegments(zero, 1).valid);
    EXPECT_FALSE(PrincipalPlaneOfSegments(zero, 1).valid);
    EXPECT_FALSE(PrincipalPlaneOfWeightedPoints(onX, 0, weights).valid);
}

TEST(MinimalWidthPlane, RegularTetrahedronGivesAnEdgePairPlane)
{
    // The edge from the first to the second corner lies in x = 1 and the opposite edge in x = -1,
    // so the plane x = 0 is 1 away from all four corners. Halving the width across a face gives 2
    // / sqrt(3), about 1.155, which is worse.
    const std::vector<DEVORU> t = {DEVORU(1, 1, 1), DEVORU(1, -1, -1), DEVORU(-1, 1, -1), DEVORU(-1, -1, 1)};
    const PLANE_RESULT r = MinimalWidthPlane(t.data(), 4);
    ASSERT_TRUE(r.valid);
    // Opposite edges lie 2 apart; a face plane leaves the far corner 4/sqrt(3)
    // away.
    EXPECT_NEAR(Cost(r.plane, t), 1, 1e-12);
    // The sizes of a unit vector's components add up to 1 only when it lies along an axis. The
    // three pairs of opposite edges give equally good planes, so x, y or z is accepted.
    EXPECT_NEAR(std::fabs(r.plane.normal.x) + std::fabs(r.plane.normal.y) + std::fabs(r.plane.normal.z), 1, 1e-12);
}

TEST(MinimalWidthPlane, FewAndCollinearPoints)
{
    const DEVORU line[5] = {DEVORU(0, 0, 0), DEVORU(1, 1, 1), DEVORU(2, 2, 2), DEVORU(3, 3, 3), DEVORU(4, 4, 4)};
    // Validity is not a plain test for collinear points: two points are refused, and so are three
    // or five on one line, but exactly four on one line yield a plane that holds them all.
    EXPECT_FALSE(MinimalWidthPlane(line, 2).valid);
    EXPECT_FALSE(MinimalWidthPlane(line, 3).valid);
    EXPECT_FALSE(MinimalWidthPlane(line, 5).valid);
    const PLANE_RESULT four = MinimalWidthPlane(line, 4);
    ASSERT_TRUE(four.valid);
    EXPECT_NEAR(Cost(four.plane, std::vector<DEVORU>(line, line + 4)), 0, 1e-12);

    // The point that spans the plane with the two farthest ones is the first.
    const std::vector<DEVORU> three = {DEVORU(0, 0, 1), DEVORU(1, 0, 1), DEVORU(0, 1, 1)};
    const PLANE_RESULT r = MinimalWidthPlane(three.data(), 3);
    ASSERT_TRUE(r.valid);
    EXPECT_NEAR(Cost(r.plane, three), 0, 1e-12);
}

TEST(MinimalWidthPlane, SlabOfAFlatBox)
{
    std::vector<DEVORU> points;
    // The three low bits of i pick the corner: i = 5 has bits 0 and 2 set and gives (3, -2, 0.75).
    // The box measures 6 by 4 by 0.5, so its thinnest slab lies across z, with half width 0.25.
    for (int i = 0; i < 8; ++i)
        points.push_back(DEVORU(i & 1 ? 3 : -3, i & 2 ? 2 : -2, i & 4 ? 0.75 : 0.25));
    // The centre of the box lies on the expected middle plane and must not change the answer.
    points.push_back(DEVORU(0, 0, 0.5));
    const PLANE_RESULT r = MinimalWidthPlane(points.data(), static_cast<int>(points.size()));
    ASSERT_TRUE(r.valid);
    EXPECT_NEAR(std::fabs(r.plane.normal.z), 1, 1e-12);
    EXPECT_NEAR(Cost(r.plane, points), 0.25, 1e-12);
}

// Spreads n points over the sphere, one on each of n evenly spaced heights, turning by a fixed
// angle from one to the next. For n = 4 the heights are -0.75, -0.25, 0.25 and 0.75; they never
// reach the poles, so r stays above zero and no two points coincide.
std::vector<DEVORU> SpherePoints(const DEVORU& centre, double radius, int n)
{
    std::vector<DEVORU> points;
    for (int i = 0; i < n; ++i) {
        const double z = -1 + (2.0 * i + 1) / n, phi = 2.399963229728653 * i;
        const double r = std::sqrt(1 - z * z);
        points.push_back(centre + radius * DEVORU(r * std::cos(phi), r * std::sin(phi), z));
    }
    return points;
}

TEST(SphereFits, ExactSphereIsRecovered)
{
    for (int n : {4, 30, 200}) {
        const std::vector<DEVORU> points = SpherePoints(DEVORU(1, -2, 3), 2.5, n);
        const SPHERE_RESULT a = FitSphereAlgebraic(points.data(), n);
        ASSERT_TRUE(a.valid) << n;
        EXPECT_NEAR(a.radius, 2.5, 1e-9);
        EXPECT_NEAR(abs(a.centre - DEVORU(1, -2, 3)), 0, 1e-9);
        // Starts at -1 so that the check below also proves the count was written. Points exactly
        // on a sphere must need a single solve.
        int solves = -1;
        const SPHERE_RESULT g = FitSphereGeometric(points.data(), n, &solves);
        ASSERT_TRUE(g.valid);
        EXPECT_EQ(solves, 1);
        EXPECT_NEAR(g.radius, 2.5, 1e-9);
    }
    // Three points lie on infinitely many spheres, so both fits must refuse them.
    const std::vector<DEVORU> three = SpherePoints(DEVORU(0, 0, 0), 1, 3);
    EXPECT_FALSE(FitSphereAlgebraic(three.data(), 3).valid);
    EXPECT_FALSE(FitSphereGeometric(three.data(), 3).valid);
}

TEST(SphereFits, GeometricFitMakesAtMostFifteenSolves)
{
    // A noisy cap: the distances pull the centre away from the algebraic one.
    std::vector<DEVORU> points = SpherePoints(DEVORU(0, 0, 0), 1, 40);
    std::vector<DEVORU> cap;
    // Of the 40 heights those from i = 24 on exceed 0.2, which leaves 16 points. The sine shifts
    // each radius by up to 5 percent and depends on i alone, so the noise is the same in each run.
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].z > 0.2)
            cap.push_back(points[i] * (1 + 0.05 * std::sin(7.0 * static_cast<double>(i))));
    int solves = 0;
    const SPHERE_RESULT g = FitSphereGeometric(cap.data(), static_cast<int>(cap.size()), &solves);
    ASSERT_TRUE(g.valid);
    // At least two solves shows that the noise made the iteration go on after its first step.
    EXPECT_GE(solves, 2);
    EXPECT_LE(solves, 15);
    // Its squared distance error is no worse than that of the algebraic fit.
    const SPHERE_RESULT a = FitSphereAlgebraic(cap.data(), static_cast<int>(cap.size()));
    auto error = [&](const SPHERE& s) {
        double e = 0;
        for (const DEVORU& p : cap)
            e += std::pow(abs(p - s.centre) - s.radius, 2);
        return e;
    };
    EXPECT_LE(error(g), error(a) * (1 + 1e-9));
}

TEST(EquivalentShapes, UnitCubeSphere)
{
    FACE_SET cube;
    face_set_fixtures::UnitCube(cube);
    const SPHERE_RESULT s = EquivalentSphereOfFaceSet(cube);
    ASSERT_TRUE(s.valid);
    // A ball of the cube's volume 1 has 4/3 pi r^3 = 1, so r is about 0.620.
    EXPECT_NEAR(s.radius, std::cbrt(3 / (4 * kPi)), 1e-12);
    EXPECT_NEAR(abs(s.centre - DEVORU(0.5, 0.5, 0.5)), 0, 1e-12);
    // The second moment of a unit-density ball along an axis is 4 pi r^5 / 15. Setting it to 1/12
    // gives r of about 0.630, a little more than the radius of equal volume.
    const AXES_ELLIPSOID e = EquivalentEllipsoidOfFaceSet(cube);
    ASSERT_TRUE(e.valid);
    // Equal moments 1/12 about every axis: a ball of radius
    // (15/(4 pi) / 12)^(1/5).
    EXPECT_NEAR(e.semiAxes.x, std::pow(15 / (4 * kPi) / 12, 0.2), 1e-9);
    EXPECT_NEAR(e.semiAxes.z, e.semiAxes.x, 1e-9);
    EXPECT_TRUE(EquivalentEllipsoidOfFaceSetAlt(cube).valid);
    // A face set with no faces encloses no volume, so there is nothing to match.
    FACE_SET none;
    EXPECT_FALSE(EquivalentSphereOfFaceSet(none).valid);
    EXPECT_FALSE(EquivalentEllipsoidOfFaceSet(none).valid);
}

TEST(SolveLeastSquaresInto, MatchesSolveLeastSquaresAndKeepsTheWorkspace)
{
    const double values[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    const double b[4] = {1, 2, 3.5, -0.5};
    // Each solver gets its own copy of the rows, so nothing one of them leaves in its matrix can
    // reach the other. The columns are orthogonal with squared length 3, which makes the solution
    // (4/3, 2).
    double rowsA[4][2], rowsB[4][2];
    double* pa[4];
    double* pb[4];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 2; ++j)
            rowsA[i][j] = rowsB[i][j] = values[i][j];
        pa[i] = rowsA[i];
        pb[i] = rowsB[i];
    }
    MATRIX_N a(pa, 4, 2), c(pb, 4, 2);
    double x[2], y[2];
    DOUBLE_BUFFER workspace;
    ASSERT_TRUE(SolveLeastSquares(a, b, 4, x, 2));
    ASSERT_TRUE(SolveLeastSquaresInto(c, b, 4, y, 2, workspace));
    // Compared without a tolerance: both entry points must carry out the same arithmetic in the
    // same order.
    EXPECT_EQ(x[0], y[0]);
    EXPECT_EQ(x[1], y[1]);
    // For 4 rows and 2 columns the workspace holds 9 numbers after the call.
    EXPECT_EQ(workspace.count, 4u + 2 + 3);
    // The right-hand side length must match the matrix's four rows; 3 is refused.
    EXPECT_FALSE(SolveLeastSquaresInto(c, b, 3, y, 2, workspace));
}

}  // namespace space_fits_test
