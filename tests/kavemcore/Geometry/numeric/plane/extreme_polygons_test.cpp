/*
 * Checks the planar routines that pick the largest triangle or quadrilateral from a set of points,
 * those that find the smallest triangle or parallelogram around one, and the ordered hull.
 * Expected values come from closed formulas for regular polygons or from slow exhaustive searches
 * over hull edges. Regular and RandomPoints build inputs, Area measures results, and
 * ExpectEncloses verifies that a triangle holds its points. Output arrays filled with (7, 7)
 * beforehand show whether a refused call wrote to them. Between DEVORU2 values, & is the cross
 * product, positive when the second vector lies counter-clockwise of the first.
 */
#include "Geometry/base/Circles.h"
#include "Geometry/base/Hulls.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/plane/ExtremePolygons2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace extreme_polygons_test {

const double pi = std::numbers::pi;

// Corners run counter-clockwise from angle turn on a circle about the origin. The apothem is r
// cos(pi / n), which several expected areas below rely on.
std::vector<DEVORU2> Regular(int n, double r, double turn = 0)
{
    std::vector<DEVORU2> p;
    for (int i = 0; i < n; ++i)
        p.emplace_back(r * std::cos(turn + 2 * pi * i / n), r * std::sin(turn + 2 * pi * i / n));
    return p;
}

// n points of the box [-1, 1] x [-h, h], from a fixed seed.
std::vector<DEVORU2> RandomPoints(uint32_t seed, int n, double h)
{
    // A linear congruential step, wrapping modulo 2^32 by unsigned arithmetic. The low 8 bits are
    // dropped, the upper 24 divided by 2^24 give [0, 1), and the last step maps that to [-1, 1).
    auto draw = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) / double(1 << 24) * 2 - 1;
    };
    std::vector<DEVORU2> points;
    for (int i = 0; i < n; ++i) {
        // Drawn in its own statement because the order in which function arguments are evaluated
        // is unspecified; x has to take the earlier number for the points to be the same with
        // every compiler.
        const double x = draw();
        points.emplace_back(x, h * draw());
    }
    return points;
}

double Area(const DEVORU2* corners, int n) { return PolygonArea2D(corners, n); }

// Every point on or inside the counter-clockwise convex polygon of corners.
void ExpectEncloses(const DEVORU2* corners, int m, const std::vector<DEVORU2>& points)
{
    // A cross product of two lengths scales like an area, so the slack is taken relative to the
    // polygon's area and the test works at different sizes.
    const double size = std::fabs(Area(corners, m));
    for (int k = 0; k < m; ++k) {
        // The wrap by % m adds the closing side from the last corner to corner 0. The interior is
        // on the left of e, so a point beyond that side gives a negative cross product.
        const DEVORU2 e = corners[(k + 1) % m] - corners[k];
        for (const DEVORU2& p : points)
            EXPECT_GE(e & (p - corners[k]), -1e-9 * size) << "side " << k;
    }
}

TEST(MaxAreaPolygonsOfPoints, RegularOctagon)
{
    const double R = 2;
    const std::vector<DEVORU2> octagon = Regular(8, R);
    DEVORU2 t[3], q[4];
    ASSERT_TRUE(MaxAreaTriangleOfPoints2D(t, octagon.data(), 8));
    // Arcs of 2, 3 and 3 steps, or 90, 135 and 135 degrees, give R^2 / 2 times the sum of their
    // sines, about 4.83 here.
    EXPECT_NEAR(Area(t, 3), (1 + std::sqrt(2.0)) / 2 * R * R, 1e-12);
    // The first best triple in visiting order: corners 0, 2 and 5.
    EXPECT_EQ(t[0], octagon[0]);
    EXPECT_EQ(t[1], octagon[2]);
    EXPECT_EQ(t[2], octagon[5]);
    ASSERT_TRUE(MaxAreaQuadrilateralOfPoints2D(q, octagon.data(), 8));
    // Alternate corners form a square of diagonal 2R, so the area is 2 R^2 = 8. The odd corners
    // form an equal square; the checks on q[0] and q[1] fix which of the two is returned.
    EXPECT_NEAR(Area(q, 4), 2 * R * R, 1e-12);
    EXPECT_EQ(q[0], octagon[0]);
    EXPECT_EQ(q[1], octagon[2]);
}

// Exactly as many points as corners: their own order, even clockwise;
// clockwise sets score negative, and the least negative wins.
TEST(MaxAreaPolygonsOfPoints, OrderAndSignOfTheScore)
{
    const DEVORU2 cw3[3] = {DEVORU2(0, 0), DEVORU2(0, 1), DEVORU2(1, 0)};
    DEVORU2 t[3];
    ASSERT_TRUE(MaxAreaTriangleOfPoints2D(t, cw3, 3));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(t[k], cw3[k]);

    const DEVORU2 cw4[4] = {DEVORU2(0, 0), DEVORU2(0, 1), DEVORU2(1, 1), DEVORU2(1, 0)};
    DEVORU2 q[4];
    ASSERT_TRUE(MaxAreaQuadrilateralOfPoints2D(q, cw4, 4));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(q[k], cw4[k]);

    // A convex clockwise pentagon: every score is negative, and the thin
    // triple 1, 2, 3 (area -0.1) wins over the start (0, 1, 2) of area -1.
    const DEVORU2 cw[5] = {DEVORU2(0, 0), DEVORU2(0, 2), DEVORU2(1, 2.1), DEVORU2(2, 2), DEVORU2(2, 0)};
    ASSERT_TRUE(MaxAreaTriangleOfPoints2D(t, cw, 5));
    EXPECT_NEAR(Area(t, 3), -0.1, 1e-12);
    EXPECT_EQ(t[0], cw[1]);
    EXPECT_EQ(t[2], cw[3]);
    ASSERT_TRUE(MaxAreaQuadrilateralOfPoints2D(q, cw, 5));
    EXPECT_NEAR(Area(q, 4), -2.1, 1e-12);
    // Two quadrilaterals tie at -2.1: corners 0, 1, 2, 3 and corners 1, 2, 3, 4. Asking for cw[3]
    // in last place requires the first of them.
    EXPECT_EQ(q[3], cw[3]);
}

TEST(MaxAreaPolygonsOfPoints, TooFewPointsWriteNothing)
{
    const DEVORU2 p[3] = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(0, 1)};
    DEVORU2 t[3] = {DEVORU2(7, 7), DEVORU2(7, 7), DEVORU2(7, 7)};
    DEVORU2 q[4] = {DEVORU2(7, 7), DEVORU2(7, 7), DEVORU2(7, 7), DEVORU2(7, 7)};
    // Each count is one short of the corners wanted. The array p does hold a third point, but a
    // count of 2 keeps it from the triangle routine.
    EXPECT_FALSE(MaxAreaTriangleOfPoints2D(t, p, 2));
    EXPECT_FALSE(MaxAreaQuadrilateralOfPoints2D(q, p, 3));
    EXPECT_EQ(t[0], DEVORU2(7, 7));
    EXPECT_EQ(q[0], DEVORU2(7, 7));
}

TEST(MinAreaEnclosingTriangle, TriangleAndSquare)
{
    const DEVORU2 tri[3] = {DEVORU2(0, 0), DEVORU2(3, 1), DEVORU2(1, 2)};
    DEVORU2 t[3];
    // A triangle is its own smallest enclosure. The corners must come back exactly and in the
    // given order, without rounding from intersecting side lines.
    ASSERT_TRUE(MinAreaEnclosingTriangle2D(t, tri, 3));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(t[k], tri[k]);

    const std::vector<DEVORU2> square = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    ASSERT_TRUE(MinAreaEnclosingTriangle2D(t, square.data(), 4));
    // A triangle around a parallelogram has at least twice its area, hence 2 for the unit square.
    // Several triangles reach that, so only area and containment are tested.
    EXPECT_NEAR(Area(t, 3), 2, 1e-12);
    ExpectEncloses(t, 3, square);
}

// A triangle around a regular polygon holds its inscribed circle, so its
// area is at least 3 sqrt 3 r^2 for the apothem r; polygons of 3k corners
// reach it with three alternate sides extended (the hexagon: 1.5 times its
// area).
TEST(MinAreaEnclosingTriangle, RegularPolygonsReachTheInscribedCircleBound)
{
    for (int n : {6, 9, 12, 15}) {
        for (double turn : {0.0, 0.3, 1.1}) {
            SCOPED_TRACE(testing::Message() << n << " corners, turned " << turn);
            const std::vector<DEVORU2> p = Regular(n, 1, turn);
            DEVORU2 t[3];
            ASSERT_TRUE(MinAreaEnclosingTriangle2D(t, p.data(), n));
            // For n = 6, r^2 = 0.75 and the bound is 2.25 sqrt 3, about 3.897. The hexagon itself
            // has area 1.5 sqrt 3, about 2.598, which agrees with the factor 1.5 checked after the
            // loops.
            const double r = std::cos(pi / n);
            EXPECT_NEAR(Area(t, 3), 3 * std::sqrt(3.0) * r * r, 1e-9);
            ExpectEncloses(t, 3, p);
        }
    }
    const std::vector<DEVORU2> hexagon = Regular(6, 1);
    DEVORU2 t[3];
    ASSERT_TRUE(MinAreaEnclosingTriangle2D(t, hexagon.data(), 6));
    EXPECT_NEAR(Area(t, 3), 1.5 * Area(hexagon.data(), 6), 1e-9);
}

// Random point sets through both hull front ends: the triangle holds every
// point, and is no larger than any triangle of three hull edge lines.
TEST(MinAreaEnclosingTriangle, PointSetFrontEndsEncloseEveryPoint)
{
    for (int round = 0; round < 20; ++round) {
        const std::vector<DEVORU2> points = RandomPoints(12345 + 7 * round, 30, 0.6);
        DEVORU2_BUFFER hull;
        ConvexHull2D(points.data(), 30, hull);
        const double hullArea = Area(hull.data, static_cast<int>(hull.count));
        DEVORU2 t1[3], t2[3];
        ASSERT_TRUE(MinAreaEnclosingTriangleOfPoints2D(t1, points.data(), 30)) << round;
        ASSERT_TRUE(MinAreaEnclosingTriangleOfPointSet2D(t2, points.data(), 30)) << round;
        ExpectEncloses(t1, 3, points);
        ExpectEncloses(t2, 3, points);
        EXPECT_GE(Area(t1, 3), hullArea);
        // Different triangles can share the smallest area, so the two front ends are compared by
        // area and not corner by corner.
        EXPECT_NEAR(Area(t1, 3), Area(t2, 3), 1e-9 * Area(t1, 3));
        // No worse than the triangle bounded by any three hull edge lines that
        // enclose the hull.
        const int h = static_cast<int>(hull.count);
        // Stays at 1e300 when no three edge lines close around the hull, as with a square; the
        // comparison after the loops then holds trivially.
        double flushBest = 1e300;
        for (int i = 0; i < h; ++i)
            for (int j = i + 1; j < h; ++j)
                for (int k = j + 1; k < h; ++k) {
                    const int e[3] = {i, j, k};
                    DEVORU2 c[3];
                    bool ok = true;
                    for (int s = 0; s < 3 && ok; ++s) {
                        const DEVORU2 p0 = hull.data[e[s]], d0 = hull.data[(e[s] + 1) % h] - p0;
                        const DEVORU2 p1 = hull.data[e[(s + 1) % 3]], d1 = hull.data[(e[(s + 1) % 3] + 1) % h] - p1;
                        const double det = d0 & d1;
                        // Edges i < j < k follow the hull counter-clockwise. Their lines bound a
                        // triangle around it only if each turns left into the next by less than
                        // 180 degrees, k back to i included; otherwise two are parallel or the
                        // region is open.
                        if (!(det > 0)) {
                            ok = false;
                            break;
                        }
                        // Solves (p1 + u d1 - p0) & d0 = 0 for u, which gives the point of the
                        // second line lying on the first. The divisor is -det, already known to be
                        // nonzero.
                        c[s] = p1 + ((p0 - p1) & d0) / (d1 & d0) * d1;
                    }
                    if (ok)
                        flushBest = std::fmin(flushBest, std::fabs(Area(c, 3)));
                }
        // An upper bound only: the smallest triangle may have a side that touches the hull at a
        // single vertex, and can then be smaller than any triangle of edge lines.
        EXPECT_LE(Area(t1, 3), flushBest * (1 + 1e-9)) << round;
    }
}

TEST(MinAreaEnclosingTriangle, TooFewPointsFail)
{
    const DEVORU2 p[2] = {DEVORU2(0, 0), DEVORU2(1, 0)};
    DEVORU2 t[3] = {DEVORU2(7, 7), DEVORU2(7, 7), DEVORU2(7, 7)};
    EXPECT_FALSE(MinAreaEnclosingTriangle2D(t, p, 2));
    EXPECT_FALSE(MinAreaEnclosingTriangleOfPointSet2D(t, p, 2));
    EXPECT_FALSE(MinAreaEnclosingTriangle2D(t, p, 0));
    EXPECT_EQ(t[0], DEVORU2(7, 7));
}

// The smallest parallelogram over all pairs of edge directions, each pair
// of sides through an edge and the vertex farthest from it.
double FlushParallelogramArea(const std::vector<DEVORU2>& p)
{
    const int n = static_cast<int>(p.size());
    double best = 1e300;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Unit length makes cross products with di and dj distances from the edge lines, and
            // makes g the sine of the angle between the two directions.
            const DEVORU2 di = (p[(i + 1) % n] - p[i]).fix(1), dj = (p[(j + 1) % n] - p[j]).fix(1);
            const double g = di & dj;
            // Parallel directions, i equal to j included, bound no parallelogram and would divide
            // by zero.
            if (std::fabs(g) < 1e-12)
                continue;
            double wi = 0, wj = 0;
            for (const DEVORU2& q : p) {
                wi = std::fmax(wi, di & (q - p[i]));
                wj = std::fmax(wj, dj & (q - p[j]));
            }
            // Width across one edge times width across the other, over the sine between them. For
            // (0, 0), (3, 0), (4, 2), (1, 2) and its first two edges: 2 * (6 / sqrt 5) / (2 / sqrt
            // 5) = 6.
            best = std::fmin(best, wi * wj / std::fabs(g));
        }
    return best;
}

TEST(MinAreaEnclosingParallelogram, KnownPolygons)
{
    const std::vector<DEVORU2> square = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    DEVORU2 c[4];
    ASSERT_TRUE(MinAreaEnclosingParallelogram2D(c, square.data(), 4));
    EXPECT_NEAR(std::fabs(Area(c, 4)), 1, 1e-12);
    for (int k = 0; k < 4; ++k) {
        // The starting corner and direction are left open, so each result corner may match any
        // corner of the square. A corner taken twice would already have failed the area check,
        // since it leaves at most 0.5.
        bool isCorner = false;
        for (const DEVORU2& s : square)
            isCorner = isCorner || abs(c[k] - s) < 1e-12;
        EXPECT_TRUE(isCorner) << k;
    }
    const std::vector<DEVORU2> slanted = {DEVORU2(0, 0), DEVORU2(3, 0), DEVORU2(4, 2), DEVORU2(1, 2)};
    ASSERT_TRUE(MinAreaEnclosingParallelogram2D(c, slanted.data(), 4));
    EXPECT_NEAR(std::fabs(Area(c, 4)), 6, 1e-12);

    const std::vector<DEVORU2> hexagon = Regular(6, 1, 0.4);
    ASSERT_TRUE(MinAreaEnclosingParallelogram2D(c, hexagon.data(), 6));
    // Opposite sides are sqrt 3 apart and the best two directions meet at 60 degrees: 3 / sin 60 =
    // 2 sqrt 3.
    EXPECT_NEAR(std::fabs(Area(c, 4)), 2 * std::sqrt(3.0), 1e-12);
    // Regular 4k-gons: the square around the inscribed circle.
    for (int n : {8, 12, 16}) {
        const std::vector<DEVORU2> p = Regular(n, 1, 0.2);
        ASSERT_TRUE(MinAreaEnclosingParallelogram2D(c, p.data(), n));
        const double r = std::cos(pi / n);
        EXPECT_NEAR(std::fabs(Area(c, 4)), 4 * r * r, 1e-9) << n;
    }
}

TEST(MinAreaEnclosingParallelogram, RandomSetsMatchTheSearchOverEdgePairs)
{
    for (int round = 0; round < 25; ++round) {
        const std::vector<DEVORU2> points = RandomPoints(99 + 13 * round, 25, 0.4 + 0.02 * round);
        DEVORU2_BUFFER hull;
        ConvexHull2D(points.data(), 25, hull);
        // The search over edge pairs needs the hull ring: edges between unordered or inner points
        // would have points on both sides, and its widths count one side only.
        const std::vector<DEVORU2> h(hull.data, hull.data + hull.count);
        DEVORU2 c[4], d[4];
        ASSERT_TRUE(MinAreaEnclosingParallelogramOfPointSet2D(c, points.data(), 25)) << round;
        ASSERT_TRUE(MinAreaEnclosingParallelogramOfPoints2D(d, points.data(), 25)) << round;
        const double area = std::fabs(Area(c, 4));
        EXPECT_NEAR(area, FlushParallelogramArea(h), 1e-9 * area) << round;
        EXPECT_NEAR(std::fabs(Area(d, 4)), area, 1e-9 * area) << round;
    }
}

TEST(MinAreaEnclosingParallelogram, DegenerateInputFails)
{
    const DEVORU2 repeated[4] = {DEVORU2(0, 0), DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 0)};
    DEVORU2 c[4] = {DEVORU2(7, 7), DEVORU2(7, 7), DEVORU2(7, 7), DEVORU2(7, 7)};
    EXPECT_FALSE(MinAreaEnclosingParallelogram2D(c, repeated, 2));
    // With a count of 2 the points coincide; with 4 the ring has two edges of zero length and no
    // area.
    EXPECT_FALSE(MinAreaEnclosingParallelogram2D(c, repeated, 4));
    EXPECT_EQ(c[0], DEVORU2(7, 7));
}

// Each routine on a convex pentagon answers true; with one corner made
// NaN or infinite it answers false and writes nothing.
TEST(ExtremePolygons, NonFiniteCornersAreRefused)
{
    // The eight routines share this signature, so one loop can drive them. Their output buffer has
    // four slots, of which the triangle routines need three.
    typedef bool (*ROUTINE)(DEVORU2*, const DEVORU2*, int);
    const struct {
        const char* name;
        ROUTINE routine;
    } routines[] = {
        {"MaxAreaTriangleOfPoints2D", MaxAreaTriangleOfPoints2D},
        {"MaxAreaQuadrilateralOfPoints2D", MaxAreaQuadrilateralOfPoints2D},
        {"MinAreaEnclosingTriangle2D", MinAreaEnclosingTriangle2D},
        {"MinAreaEnclosingTriangleOfPoints2D", MinAreaEnclosingTriangleOfPoints2D},
        {"MinAreaEnclosingTriangleOfPointSet2D", MinAreaEnclosingTriangleOfPointSet2D},
        {"MinAreaEnclosingParallelogram2D", MinAreaEnclosingParallelogram2D},
        {"MinAreaEnclosingParallelogramOfPoints2D", MinAreaEnclosingParallelogramOfPoints2D},
        {"MinAreaEnclosingParallelogramOfPointSet2D", MinAreaEnclosingParallelogramOfPointSet2D},
    };
    const double bad[] = {std::nan(""), INFINITY, -INFINITY};
    const std::vector<DEVORU2> pentagon = Regular(5, 1.0);
    for (const auto& r : routines) {
        SCOPED_TRACE(r.name);
        DEVORU2 out[4];
        EXPECT_TRUE(r.routine(out, pentagon.data(), 5));
        // Three values, two corners and two coordinates make 12 refusals per routine. Corner 3 is
        // there so that inspecting the first point alone is not enough to pass.
        for (double value : bad)
            for (int corner : {0, 3})
                for (bool inX : {true, false}) {
                    std::vector<DEVORU2> p = pentagon;
                    (inX ? p[corner].x : p[corner].y) = value;
                    // The successful call left real corners in out, and the check for untouched
                    // output needs known values before each refused call.
                    for (DEVORU2& o : out)
                        o = DEVORU2(7, 7);
                    EXPECT_FALSE(r.routine(out, p.data(), 5)) << value << " at corner " << corner;
                    EXPECT_EQ(out[0], DEVORU2(7, 7));
                }
    }
}

TEST(OrderedConvexHull, StartsAtTheSmallestHullIndex)
{
    const DEVORU2 p[6] = {DEVORU2(0.5, 0.5), DEVORU2(1, 1), DEVORU2(0, 1), DEVORU2(0.2, 0.4), DEVORU2(0, 0), DEVORU2(1, 0)};
    DEVORU2_ARRAY out;
    // Points 0 and 3 lie inside the square. The hull runs counter-clockwise through indices 1, 2,
    // 4, 5, starting at the smallest index on it rather than at an extreme coordinate.
    ASSERT_EQ(OrderedConvexHull2D(p, 6, out), 4);
    EXPECT_EQ(out.data[0], p[1]);
    EXPECT_EQ(out.data[1], p[2]);
    EXPECT_EQ(out.data[2], p[4]);
    EXPECT_EQ(out.data[3], p[5]);
    const DEVORU2 cw[3] = {DEVORU2(0, 0), DEVORU2(0, 1), DEVORU2(1, 0)};
    // Three points keep their given order even though it is clockwise; a counter-clockwise result
    // would have cw[2] in second place.
    ASSERT_EQ(OrderedConvexHull2D(cw, 3, out), 3);
    EXPECT_EQ(out.data[1], cw[1]);
}

} // namespace extreme_polygons_test
