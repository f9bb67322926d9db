// Best points of sets of planes (least squares, L1, Lp, minimax) and of
// lines.
#include "Geometry/numeric/PointsOfPlanes.h"
#include "Geometry/numeric/fits/TwoUnknowns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace best_points_test {

// The plane as normal and offset, with n | x + d zero at through. The normal is scaled before d is
// taken from it, so that both belong to the same unit normal and n | x + d is a signed distance.
// Normal (1, 0, 0) through (1, 2, 3) gives d = -1.
PLANE unitPlane(const DEVORU& normal, const DEVORU& through)
{
    DEVORU n = normal;
    n.setLength(1);
    return PLANE(n, -(n | through));
}

// A failed ASSERT_TRUE leaves only this helper; the calling test goes on with its next statement.
void expectNear(const POINT_RESULT& r, const DEVORU& p, double tolerance)
{
    ASSERT_TRUE(r.valid);
    EXPECT_NEAR(r.point.x, p.x, tolerance);
    EXPECT_NEAR(r.point.y, p.y, tolerance);
    EXPECT_NEAR(r.point.z, p.z, tolerance);
}

const int kinds[4] = {3, 5, 7, 9};

TEST(BestPointsOfPlanes, AxisPlanesWithCopies)
{
    const DEVORU p(1, 2, 3);
    std::vector<PLANE> planes = {unitPlane(DEVORU(1, 0, 0), p), unitPlane(DEVORU(0, 1, 0), p),
                                 unitPlane(DEVORU(0, 0, 1), p)};
    expectNear(MinimaxPointOfPlanes(planes.data(), 3), p, 1e-15);
    // Each pass checks first and then appends one copy, so n runs from 3 to 10. Every plane holds
    // p, where all distances are zero, so the copies must not move the best point.
    for (int copies = 0; copies < 8; ++copies) {
        const int n = static_cast<int>(planes.size());
        expectNear(LeastSquaresPointOfPlanes(planes.data(), n), p, 1e-14);
        expectNear(L1PointOfPlanes(planes.data(), n), p, 1e-14);
        for (int kind : kinds)
            expectNear(LpPointOfPlanes(kind, planes.data(), n), p, 1e-12);
        // With only three directions, any four of these planes include two that coincide.
        if (n > 3) {  // no four planes in general position
            EXPECT_FALSE(MinimaxPointOfPlanes(planes.data(), n).valid);
        }
        planes.push_back(planes[copies % 3]);
    }
}

TEST(BestPointsOfPlanes, L1IgnoresAnOutlierThatPullsLeastSquares)
{
    const DEVORU p(0.5, -1, 2);
    const DEVORU normals[6] = {DEVORU(1, 0.2, 0),  DEVORU(0.1, 1, 0.3), DEVORU(0, 0.2, 1),
                               DEVORU(1, 1, 0.4), DEVORU(-0.3, 1, 1), DEVORU(1, -0.5, 1)};
    std::vector<PLANE> planes;
    for (const DEVORU& n : normals)
        planes.push_back(unitPlane(n, p));
    // The outlier gets index 6. Its distance from p is 60 / sqrt(3), about 34.6, while the six
    // other planes pass through p.
    planes.push_back(unitPlane(DEVORU(1, 1, 1), p + DEVORU(20, 20, 20)));
    // Starting at -1 makes an index that was never written fail the check below.
    int indices[3] = {-1, -1, -1};
    const POINT_RESULT l1 = L1PointOfPlanesWithIndices(planes.data(), 7, indices);
    expectNear(l1, p, 1e-12);
    for (int index : indices) {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 6);  // never the outlier
    }
    const POINT_RESULT ls = LeastSquaresPointOfPlanes(planes.data(), 7);
    ASSERT_TRUE(ls.valid);
    EXPECT_GT(std::fabs(ls.point.x - p.x) + std::fabs(ls.point.y - p.y) + std::fabs(ls.point.z - p.z), 0.5);
}

TEST(BestPointsOfPlanes, L1BeyondTheInPlaceWorkArrays)
{
    // 120 planes through a point, a quarter of them moved far off.
    std::mt19937 random(13);
    std::uniform_real_distribution<double> draw(-1, 1);
    const DEVORU p(3, -1, 0.25);
    std::vector<PLANE> planes;
    for (int i = 0; i < 120; ++i) {
        // Indices 3, 7, ... 119 are moved, 30 planes in all, each by up to 10 along every axis.
        // The 90 others still meet in p and must outweigh them.
        const DEVORU offset = i % 4 == 3 ? DEVORU(draw(random), draw(random), draw(random)) * 10 : DEVORU(0, 0, 0);
        planes.push_back(unitPlane(DEVORU(draw(random), draw(random), draw(random)), p + offset));
    }
    expectNear(L1PointOfPlanes(planes.data(), 120), p, 1e-9);
}

TEST(BestPointsOfPlanes, LpAtTheTetrahedronCentreAndStationary)
{
    // A regular tetrahedron's face planes.
    const DEVORU corners[4] = {DEVORU(1, 1, 1), DEVORU(1, -1, -1), DEVORU(-1, 1, -1), DEVORU(-1, -1, 1)};
    std::vector<PLANE> faces;
    // Face i leaves out corner i: face 0 is x + y + z = -1. All four faces are equally far from
    // the origin, which makes it the best point for every kind. The order of the corners reverses
    // its turning sense from one face to the next, so the result must not depend on which side a
    // normal points to.
    for (int i = 0; i < 4; ++i) {
        PLANE f;
        f.setThrough(corners[(i + 1) % 4], corners[(i + 2) % 4], corners[(i + 3) % 4]);
        faces.push_back(f);
    }
    for (int kind : kinds)
        expectNear(LpPointOfPlanes(kind, faces.data(), 4), DEVORU(0, 0, 0), 1e-12);

    // Random four and five planes: the gradient of the Lp sum vanishes.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> draw(-1, 1);
    for (int n : {4, 5, 7})
        for (int trial = 0; trial < 5; ++trial) {
            std::vector<PLANE> planes;
            for (int i = 0; i < n; ++i)
                planes.push_back(unitPlane(DEVORU(draw(random), draw(random), draw(random)),
                                           DEVORU(draw(random), draw(random), draw(random))));
            for (int kind : kinds) {
                const POINT_RESULT r = LpPointOfPlanes(kind, planes.data(), n);
                ASSERT_TRUE(r.valid);
                DEVORU g(0, 0, 0);
                double scale = 0;
                // Each plane pulls along its normal with a strength taken from its signed
                // distance. At the minimum these pulls cancel, so g is tested without knowing the
                // point in advance.
                for (const PLANE& q : planes) {
                    const double f = SignedRootOfKind(kind, (q.normal | r.point) + q.d);
                    g = g + q.normal * f;
                    scale += std::fabs(f);
                }
                // Relative to the summed sizes of the pulls, so that planes far from the point and
                // planes near it are judged alike.
                const double tolerance = 1e-7 * scale;
                EXPECT_LT(std::fabs(g.x) + std::fabs(g.y) + std::fabs(g.z), tolerance) << n << " " << kind;
            }
        }
}

// Two planes share a whole line and a single line is near to all its own points, so neither input
// fixes one point.
TEST(BestPointsOfPlanes, TooFewPlanesOrLines)
{
    const PLANE two[2] = {PLANE(DEVORU(1, 0, 0), 0), PLANE(DEVORU(0, 1, 0), 0)};
    EXPECT_FALSE(LeastSquaresPointOfPlanes(two, 2).valid);
    EXPECT_FALSE(L1PointOfPlanes(two, 2).valid);
    EXPECT_FALSE(PointOfPlanesP43(two, 2).valid);
    EXPECT_FALSE(MinimaxPointOfPlanes(two, 2).valid);
    const LINE3 one[1] = {LINE3{DEVORU(1, 0, 0), DEVORU(0, 0, 0)}};
    EXPECT_FALSE(NearestPointToLines(one, 1).valid);
    EXPECT_FALSE(MinimaxPointOfLines(one, 1).valid);
}

TEST(NearestPointToLines, SkewLinesGiveTheMidpointOfTheirPerpendicular)
{
    // A LINE3 holds its direction first, then a point on it. These are the x axis and the line x =
    // 0, z = 2, whose common perpendicular runs from (0, 0, 0) to (0, 0, 2). The given points lie
    // away from those feet, so merely averaging them, to (2.5, -1.5, 1), would fail.
    const LINE3 skew[2] = {LINE3{DEVORU(1, 0, 0), DEVORU(5, 0, 0)}, LINE3{DEVORU(0, 1, 0), DEVORU(0, -3, 2)}};
    expectNear(NearestPointToLines(skew, 2), DEVORU(0, 0, 1), 1e-14);
    expectNear(MinimaxPointOfLines(skew, 2), DEVORU(0, 0, 1), 1e-14);
    // Every point (0.5, 0, z) is equally near to both lines, so there is no single answer.
    const LINE3 parallel[2] = {LINE3{DEVORU(0, 0, 1), DEVORU(0, 0, 0)}, LINE3{DEVORU(0, 0, 1), DEVORU(1, 0, 0)}};
    EXPECT_FALSE(NearestPointToLines(parallel, 2).valid);
}

}  // namespace best_points_test
