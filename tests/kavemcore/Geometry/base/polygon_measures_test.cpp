// Measures of plane polygons.
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/Hulls.h"
#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/base/PolygonMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace polygon_measures_test {

namespace {

using Ring = std::vector<DEVORU2>;

// The index convention in the tests below: edge e runs from vertex e - 1 to vertex e, and edge 0
// is the closing edge from the last vertex to the first. Here edge 1 is the bottom and edge 2 the
// right side.
const Ring unitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Ring clockwiseSquare{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
// Counter-clockwise with a single right turn, at (1, 1), so it is simple but not convex.
const Ring lHexagon{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
const Ring rectangle{{0, 0}, {4, 0}, {4, 1}, {0, 1}};
// The edges cross at (1, 1) and form two triangles of equal size and opposite orientation.
const Ring figureEight{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
// The star of a regular pentagon: turns left everywhere, winds twice.
Ring pentagram()
{
    Ring r;
    for (int k = 0; k < 5; ++k) {
        // Visits the corners of the pentagon in the order 0, 2, 4, 1, 3.
        const double t = 2 * std::numbers::pi * ((2 * k) % 5) / 5;
        r.push_back(DEVORU2(std::cos(t), std::sin(t)));
    }
    return r;
}

int size(const Ring& r) { return static_cast<int>(r.size()); }

// Convex counter-clockwise polygons: hulls of random point sets.
std::vector<Ring> randomConvexPolygons(unsigned seed, int count)
{
    // A fixed seed gives the same polygons in every run with the same library.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> coord(-3, 3);
    std::vector<Ring> polygons;
    // Loops on the number of polygons kept, not on the tries, because a hull with fewer than three
    // vertices is dropped.
    while (static_cast<int>(polygons.size()) < count) {
        // Between 3 and 42 points. The y range is scaled to 0.3 of the x range, which makes flat
        // shapes whose width and diameter differ clearly.
        Ring points(3 + gen() % 40);
        for (DEVORU2& p : points)
            p = DEVORU2(coord(gen), 0.3 * coord(gen));
        DEVORU2_BUFFER hull;
        ConvexHull2D(points.data(), size(points), hull);
        if (hull.count >= 3)
            polygons.emplace_back(hull.data, hull.data + hull.count);
    }
    return polygons;
}

// Distance to the infinite line through a and b, as the cross product divided by the length of ab.
// The points a and b must differ, or the division is by zero.
double lineDistance(const DEVORU2& a, const DEVORU2& b, const DEVORU2& p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / std::hypot(dx, dy);
}

}  // namespace

TEST(PolygonArea2D, OrientationAndDegenerateCounts)
{
    EXPECT_EQ(PolygonArea2D(unitSquare.data(), 4), 1);
    // The area is signed: counter-clockwise is positive, and the same square walked the other way
    // gives -1.
    EXPECT_EQ(PolygonArea2D(clockwiseSquare.data(), 4), -1);
    EXPECT_EQ(PolygonArea2D(unitSquare.data(), 2), 0);
    EXPECT_EQ(PolygonArea2D(lHexagon.data(), 6), 3);
    // The two loops have opposite signs and cancel.
    EXPECT_EQ(PolygonArea2D(figureEight.data(), 4), 0);
    // Far from the origin.
    Ring shifted = lHexagon;
    for (DEVORU2& p : shifted)
        p = DEVORU2(p.x + 1e6, p.y - 1e6);
    // Exact equality still holds: the coordinates are integers near 1e6, so their products are
    // near 1e12 and a double holds them without rounding.
    EXPECT_EQ(PolygonArea2D(shifted.data(), 6), 3);
}

TEST(PolygonPerimeter2D, ClosedRing)
{
    EXPECT_EQ(PolygonPerimeter2D(unitSquare.data(), 4), 4);
    EXPECT_EQ(PolygonPerimeter2D(lHexagon.data(), 6), 8);
    // Two points count as a closed ring, so the length 4 is walked twice.
    EXPECT_EQ(PolygonPerimeter2D(rectangle.data(), 2), 8);  // there and back
    EXPECT_EQ(PolygonPerimeter2D(rectangle.data(), 1), 0);
}

TEST(ConvexPolygonDiameter, SquareAndRectangle)
{
    // Started outside the valid range, so an index that is not written fails the checks.
    int i = -1, j = -1;
    EXPECT_DOUBLE_EQ(ConvexPolygonDiameter(4, unitSquare.data(), i, j), std::sqrt(2.0));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 2);
    // Both diagonals have length sqrt(4*4 + 1*1); of the tied pairs (0, 2) and (1, 3) the first is
    // expected.
    EXPECT_DOUBLE_EQ(ConvexPolygonDiameter(4, rectangle.data(), i, j), std::sqrt(17.0));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 2);
    // One point has distance 0 to itself, and both indices must be reset to 0 from the earlier
    // result.
    EXPECT_EQ(ConvexPolygonDiameter(1, rectangle.data(), i, j), 0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 0);
    EXPECT_EQ(ConvexPolygonDiameter(2, rectangle.data(), i, j), 4);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 1);
}

TEST(ConvexPolygonDiameter, MatchesAllPairsOnConvexPolygons)
{
    for (const Ring& poly : randomConvexPolygons(11, 300)) {
        // The reference answer tries every pair of vertices.
        double best = 0;
        for (const DEVORU2& a : poly)
            for (const DEVORU2& b : poly)
                best = std::max(best, std::hypot(a.x - b.x, a.y - b.y));
        int i = -1, j = -1;
        const double d = ConvexPolygonDiameter(size(poly), poly.data(), i, j);
        ASSERT_NEAR(d, best, 1e-12);
        ASSERT_GE(i, 0);
        ASSERT_LT(j, size(poly));
        // The indices must belong to the returned distance. The order of the pair is left open,
        // since ties may be settled differently.
        ASSERT_DOUBLE_EQ(std::hypot(poly[i].x - poly[j].x, poly[i].y - poly[j].y), d);
    }
}

TEST(ConvexPolygonMinWidth, RectangleAlongItsLongSide)
{
    DEVORU2 normal(9, 9);
    int edge = -1, vertex = -1;
    // The bottom and the top edge both give width 1. Edge 1, from (0, 0) to (4, 0), comes first;
    // its normal points up into the rectangle, and vertex 2 is the first of the two vertices at
    // the full distance.
    EXPECT_EQ(ConvexPolygonMinWidth(4, rectangle.data(), normal, edge, vertex), 1);
    EXPECT_EQ(edge, 1);
    EXPECT_EQ(vertex, 2);
    EXPECT_EQ(normal.x, 0);
    EXPECT_EQ(normal.y, 1);
    // The same rectangle starting at another corner: the long side is the
    // closing edge 0.
    const Ring turned{{0, 1}, {0, 0}, {4, 0}, {4, 1}};
    // Edge 0 runs from (4, 1) to (0, 1), so the inside is below it and the normal is (0, -1).
    // Vertex 1 at (0, 0) is the first of the farthest ones.
    EXPECT_EQ(ConvexPolygonMinWidth(4, turned.data(), normal, edge, vertex), 1);
    EXPECT_EQ(edge, 0);
    EXPECT_EQ(vertex, 1);
    EXPECT_EQ(normal.x, 0);
    EXPECT_EQ(normal.y, -1);
}

TEST(ConvexPolygonMinWidth, DegenerateCounts)
{
    DEVORU2 normal(9, 9);
    int edge = -1, vertex = -1;
    // A single point has no edge to take a normal from; (1, 0) is expected in its place.
    EXPECT_EQ(ConvexPolygonMinWidth(1, rectangle.data(), normal, edge, vertex), 0);
    EXPECT_EQ(normal.x, 1);
    EXPECT_EQ(normal.y, 0);
    const Ring segment{{1, 1}, {1, 3}};
    // The width of a segment is 0, and the normal is the left one of the direction from (1, 1) up
    // to (1, 3), which is (-1, 0).
    EXPECT_EQ(ConvexPolygonMinWidth(2, segment.data(), normal, edge, vertex), 0);
    EXPECT_EQ(normal.x, -1);
    EXPECT_EQ(normal.y, 0);
}

TEST(ConvexPolygonMinWidth, MatchesEveryEdgeOnConvexPolygons)
{
    for (const Ring& poly : randomConvexPolygons(12, 300)) {
        const int n = size(poly);
        // The smallest width of a convex polygon is reached with one of the two parallel lines
        // lying along an edge. So it is enough to take the farthest vertex from each edge and then
        // the smallest of those distances.
        double best = INFINITY;
        for (int e = 0; e < n; ++e) {
            const DEVORU2& a = poly[e > 0 ? e - 1 : n - 1];
            const DEVORU2& b = poly[e];
            double width = 0;
            for (const DEVORU2& p : poly)
                width = std::max(width, lineDistance(a, b, p));
            best = std::min(best, width);
        }
        DEVORU2 normal;
        int edge = -1, vertex = -1;
        const double w = ConvexPolygonMinWidth(n, poly.data(), normal, edge, vertex);
        ASSERT_NEAR(w, best, 1e-12);
        ASSERT_NEAR(std::hypot(normal.x, normal.y), 1, 1e-15);
        // The normal points from the edge into the polygon, and the vertex
        // is at the width.
        const DEVORU2& a = poly[edge > 0 ? edge - 1 : n - 1];
        // A signed height, without fabs: a normal pointing out of the polygon would make it
        // negative and fail.
        const double h = normal.x * (poly[vertex].x - a.x) + normal.y * (poly[vertex].y - a.y);
        ASSERT_NEAR(h, w, 1e-12);
    }
}

TEST(ConvexPolygonMeasures, OtherInputEndsWithinTheArray)
{
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> coord(-1, 1);
    // None of these is a convex counter-clockwise polygon. The last has five equal points, so its
    // edges all have length zero.
    std::vector<Ring> inputs{lHexagon, clockwiseSquare, figureEight, pentagram(), Ring(5, DEVORU2(2, 2))};
    for (int k = 0; k < 200; ++k) {
        Ring r(2 + gen() % 12);
        for (DEVORU2& p : r)
            p = DEVORU2(coord(gen), coord(gen));
        inputs.push_back(r);
    }
    for (const Ring& r : inputs) {
        // For such input the results need not be the true diameter or width. What must hold is
        // that the search ends and that the indices can be used on the array.
        int i = -1, j = -1, edge = -1, vertex = -1;
        DEVORU2 normal;
        const double d = ConvexPolygonDiameter(size(r), r.data(), i, j);
        EXPECT_GE(d, 0);
        EXPECT_TRUE(i >= 0 && i < size(r) && j >= 0 && j < size(r));
        ConvexPolygonMinWidth(size(r), r.data(), normal, edge, vertex);
        EXPECT_TRUE(edge >= 0 && edge < size(r) && vertex >= 0 && vertex < size(r));
    }
}

TEST(ExtremeProjections2D, FirstExtremes)
{
    const Ring points{{1, 0}, {3, 0}, {0, 5}, {3, 1}, {0, 2}};
    int lo = -1, hi = -1;
    // The projections are 1, 3, 0, 3, 0, so the spread is 3. Ties go to the first point: index 2
    // rather than 4 for the smallest, 1 rather than 3 for the largest.
    EXPECT_EQ(ExtremeProjections2D(points.data(), 5, DEVORU2(1, 0), lo, hi), 3);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 1);
    // The direction is not normalised. The projections are 0, 0, -10, -2, -4, which is twice the
    // height range of 5.
    EXPECT_EQ(ExtremeProjections2D(points.data(), 5, DEVORU2(0, -2), lo, hi), 10);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 0);
    // With no points the spread is 0 and both indices are set to 0.
    EXPECT_EQ(ExtremeProjections2D(points.data(), 0, DEVORU2(1, 0), lo, hi), 0);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
}

TEST(WidthDirection, SmallestAndLargestOfARectangle)
{
    // Along (-sin t, cos t) the rectangle is 4 |sin t| + |cos t| wide.
    DEVORU2 direction;
    int lo = -1, hi = -1;
    const double narrow = MinWidthDirection(rectangle.data(), 4, DEVORU2(0, 1), 60, 1e-9, direction, lo, hi);
    // At t = 0 the width is 1 and grows by about 4 |t| to either side. This sharp minimum fixes
    // the direction well, so it can be held to 1e-8.
    EXPECT_NEAR(narrow, 1, 1e-8);
    EXPECT_NEAR(direction.x, 0, 1e-8);
    EXPECT_NEAR(direction.y, 1, 1e-8);
    // Two vertices tie at each end of the narrow direction, so the test looks at their height and
    // not at their index.
    EXPECT_EQ(rectangle[lo].y, 0);
    EXPECT_EQ(rectangle[hi].y, 1);
    // Along (cos t, sin t): 4 cos t + sin t, largest at tan t = 1/4.
    const double wide = MaxWidthDirection(rectangle.data(), 4, DEVORU2(1, 0), 60, 1e-9, direction, lo, hi);
    // The largest width is the diagonal from vertex 0 to vertex 2. The width hardly changes near
    // this maximum, so the width can be checked far more tightly than the direction.
    EXPECT_NEAR(wide, std::sqrt(17.0), 1e-12);
    EXPECT_NEAR(direction.y / direction.x, 0.25, 1e-6);  // flat at the top
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 2);
}

TEST(IsConvexPolygon2D, Cases)
{
    // The rule behind the rows is that no right turn may occur. Repeated points, straight turns
    // and rings without any area therefore pass, while a clockwise ring fails although its shape
    // is convex.
    const struct {
        Ring ring;
        bool convex;
    } cases[] = {
        {unitSquare, true},
        {clockwiseSquare, false},
        {lHexagon, false},
        {{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, true},          // repeated vertex
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, true},          // repeated first point
        {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, true},          // straight turn
        {{{0, 0}, {1, 0}, {1, 0.5}, {0.9, 0.6}, {1, 1}}, false},   // one right turn
        {Ring(4, DEVORU2(3, 3)), true},
        {{{0, 0}, {1, 1}}, true},
        {pentagram(), true},  // left turns only, wound twice
        {figureEight, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsConvexPolygon2D(c.ring.data(), size(c.ring)), c.convex) << ::testing::PrintToString(c.ring.size());
}

TEST(PolygonTurningNumber, Cases)
{
    // The repeats add edges of length zero at the closing corner. They have no direction and must
    // not change the count.
    Ring repeated = unitSquare;
    repeated.push_back(DEVORU2(0, 0));
    repeated.push_back(DEVORU2(0, 0));
    // The number is the sum of the turns over 360 degrees. The L has five left quarter turns and
    // one right one, 450 - 90 = 360, so 1; the star turns five times by 144 degrees, 720 in all,
    // so 2.
    const struct {
        Ring ring;
        int turns;
    } cases[] = {
        {unitSquare, 1}, {repeated, 1}, {clockwiseSquare, -1}, {figureEight, 0}, {lHexagon, 1},
        {pentagram(), 2}, {{{0, 0}, {1, 0}}, 0},
        {{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},  // a zero edge inside
    };
    for (const auto& c : cases)
        EXPECT_EQ(PolygonTurningNumber(c.ring.data(), size(c.ring)), c.turns) << c.ring.size();
    const Ring bad{{0, 0}, {NAN, 0}, {1, 1}};
    // A coordinate that is not a number must give 0.
    EXPECT_EQ(PolygonTurningNumber(bad.data(), 3), 0);
}

TEST(DistanceToPolygon2D, UnitSquareCases)
{
    // The distance is negative inside, 0 on the boundary and positive outside. When the nearest
    // point is a corner, onEdge is false and edge holds that corner's index: (2, 2) is nearest to
    // vertex 2. The centre is equally far from the four sides and gets the first, edge 0.
    const struct {
        DEVORU2 q;
        double distance;
        int edge;
        bool onEdge;
    } cases[] = {
        {{0.5, 0.5}, -0.5, 0, true}, {{2, 0.5}, 1, 2, true},  {{2, 2}, std::sqrt(2.0), 2, false},
        {{1, 0.5}, 0, 2, true},      {{1, 1}, 0, 2, false},   {{0.5, 0.1}, -0.1, 1, true},
        {{-1, -1}, std::sqrt(2.0), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.q.x << ", " << c.q.y << ")");
        double d = 7;
        int edge = -1;
        // Starts as the opposite of the expected value, so a call that leaves it unwritten fails.
        bool onEdge = !c.onEdge;
        ASSERT_TRUE(DistanceToPolygon2D(unitSquare.data(), 4, c.q, d, edge, onEdge));
        EXPECT_DOUBLE_EQ(d, c.distance);
        EXPECT_EQ(edge, c.edge);
        EXPECT_EQ(onEdge, c.onEdge);
    }
}

TEST(DistanceToPolygon2D, FewPoints)
{
    double d = 7;
    int edge = -1;
    bool onEdge = true;
    // Without points there is no distance: the call returns false and d keeps its old value.
    EXPECT_FALSE(DistanceToPolygon2D(unitSquare.data(), 0, DEVORU2(0, 0), d, edge, onEdge));
    EXPECT_EQ(d, 7);
    // Just the vertex (1, 1), and 3 and 4 away from it gives 5.
    ASSERT_TRUE(DistanceToPolygon2D(unitSquare.data() + 2, 1, DEVORU2(4, 5), d, edge, onEdge));
    EXPECT_EQ(d, 5);
    EXPECT_EQ(edge, 0);
    EXPECT_FALSE(onEdge);
    // A segment: the directed edge with the point on its left, 1 for
    // p0 -> p1.
    const Ring segment{{0, 0}, {2, 0}};
    ASSERT_TRUE(DistanceToPolygon2D(segment.data(), 2, DEVORU2(1, 1), d, edge, onEdge));
    EXPECT_EQ(d, 1);
    EXPECT_EQ(edge, 1);
    EXPECT_TRUE(onEdge);
    // Below the segment it is the way back, edge 0 from p1 to p0, that has the point on its left.
    // The distance stays positive because a segment has no inside.
    ASSERT_TRUE(DistanceToPolygon2D(segment.data(), 2, DEVORU2(1, -3), d, edge, onEdge));
    EXPECT_EQ(d, 3);
    EXPECT_EQ(edge, 0);
    // Past the end the nearest point is p1, at 3 and 4, so the distance is 5 and edge is that
    // vertex's index.
    ASSERT_TRUE(DistanceToPolygon2D(segment.data(), 2, DEVORU2(5, 4), d, edge, onEdge));
    EXPECT_EQ(d, 5);
    EXPECT_EQ(edge, 1);
    EXPECT_FALSE(onEdge);
    ASSERT_TRUE(DistanceToPolygon2D(segment.data(), 2, DEVORU2(-3, 4), d, edge, onEdge));
    EXPECT_EQ(d, 5);
    EXPECT_EQ(edge, 0);
    EXPECT_FALSE(onEdge);
}

TEST(DistanceToPolygon2D, MatchesNearestEdgeOfAnLShape)
{
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> coord(-1, 3);
    for (int k = 0; k < 2000; ++k) {
        const DEVORU2 q(coord(gen), coord(gen));
        double best = INFINITY;
        for (int i = 0; i < 6; ++i) {
            const SEGMENT2 s{lHexagon[i > 0 ? i - 1 : 5], lHexagon[i]};
            const DEVORU2 c = SegmentClosestPoint2D(s, q);
            best = std::min(best, std::hypot(c.x - q.x, c.y - q.y));
        }
        double d = 0;
        int edge = -1;
        bool onEdge = false;
        ASSERT_TRUE(DistanceToPolygon2D(lHexagon.data(), 6, q, d, edge, onEdge));
        ASSERT_NEAR(std::fabs(d), best, 1e-12);
        // The sign must agree with the separate inside test.
        ASSERT_EQ(d < 0, PointInPolygon2D(q, lHexagon.data(), 6));
        // The returned edge is checked by its distance and not by its index, because two edges
        // that meet at the nearest corner are equally close.
        const SEGMENT2 s{lHexagon[edge > 0 ? edge - 1 : 5], lHexagon[edge]};
        const DEVORU2 c = SegmentClosestPoint2D(s, q);
        ASSERT_NEAR(std::hypot(c.x - q.x, c.y - q.y), best, 1e-12);
    }
}

TEST(Centroid2D, MeanAndWeightedMean)
{
    DEVORU2 c(9, 9);
    // The mean of the vertices: the heights 0, 0, 1, 1 give 0.5.
    ASSERT_TRUE(Centroid2D(4, rectangle.data(), c));
    EXPECT_EQ(c.x, 2);
    EXPECT_EQ(c.y, 0.5);
    const double weights[] = {0, 3, 1, 0};
    ASSERT_TRUE(WeightedCentroid2D(4, rectangle.data(), weights, c));
    // (3*(4, 0) + 1*(4, 1)) / 4 = (4, 0.25).
    EXPECT_EQ(c.x, 4);
    EXPECT_EQ(c.y, 0.25);
    c = DEVORU2(9, 9);
    EXPECT_FALSE(Centroid2D(0, rectangle.data(), c));
    const double opposite[] = {1, -1, 0, 0};
    // The weights add up to 0, so there is nothing to divide by. The check after it covers both
    // failed calls: neither may write to c.
    EXPECT_FALSE(WeightedCentroid2D(4, rectangle.data(), opposite, c));
    EXPECT_EQ(c.x, 9);
}

TEST(SymmetricEigen2, EigenPairs)
{
    // Each row is a, b, c of the matrix (a b / b c). The rows cover diagonal matrices in both
    // orders, the zero matrix, a negative eigenvalue and entries of very different size.
    const double cases[][3] = {{2, 0, 1}, {1, 0, 2}, {2, 1, 2}, {0, 0, 0}, {3, -2, -1}, {1e-3, 5, 1e3}};
    for (const auto& m : cases) {
        const double a = m[0], b = m[1], c = m[2];
        SCOPED_TRACE(testing::Message() << a << " " << b << " " << c);
        double small = 0, large = 0;
        DEVORU2 smallAxis, largeAxis;
        SymmetricEigen2(a, b, c, small, smallAxis, large, largeAxis);
        EXPECT_LE(small, large);
        // The eigenvalues add up to the trace a + c. The tolerances grow with the size of the
        // values, since the rounding error does too.
        EXPECT_NEAR(small + large, a + c, 1e-12 * (1 + std::fabs(a) + std::fabs(c)));
        const double scale = 1e-12 * (1 + std::fabs(large) + std::fabs(small));
        for (const auto& [value, v] : {std::pair{small, smallAxis}, std::pair{large, largeAxis}}) {
            EXPECT_NEAR(std::hypot(v.x, v.y), 1, 1e-15);
            EXPECT_NEAR(a * v.x + b * v.y, value * v.x, scale);
            EXPECT_NEAR(b * v.x + c * v.y, value * v.y, scale);
        }
        // The small axis is the large one turned left by 90 degrees, and exactly so, which fixes
        // its sign.
        EXPECT_EQ(smallAxis.x, -largeAxis.y);
        EXPECT_EQ(smallAxis.y, largeAxis.x);
    }
    double small = 0, large = 0;
    DEVORU2 smallAxis, largeAxis;
    SymmetricEigen2(0, 0, 0, small, smallAxis, large, largeAxis);
    // Any direction is an eigenvector of the zero matrix; (1, 0) is the one expected.
    EXPECT_EQ(largeAxis.x, 1);
    EXPECT_EQ(largeAxis.y, 0);
}

TEST(PrincipalAxes2D, LargerAxisAcrossTheSpread)
{
    const Ring points{{-2, 1}, {2, 1}, {0, 1.5}, {0, 0.5}};
    DEVORU2 centre, smallAxis, largeAxis;
    double small = 0, large = 0;
    ASSERT_TRUE(PrincipalAxes2D(4, points.data(), centre, small, smallAxis, large, largeAxis));
    EXPECT_EQ(centre.x, 0);
    EXPECT_EQ(centre.y, 1);
    // The value of an axis is the sum of squared distances from the line along it, not divided by
    // the number of points. From the vertical line through (0, 1) that is 4 + 4 = 8, from the
    // horizontal one 0.25 + 0.25 = 0.5. So the large axis stands across the long spread.
    EXPECT_DOUBLE_EQ(large, 8);
    EXPECT_DOUBLE_EQ(small, 0.5);
    // An axis may point either way, so the sign is left out.
    EXPECT_NEAR(std::fabs(largeAxis.y), 1, 1e-15);
    EXPECT_NEAR(std::fabs(smallAxis.x), 1, 1e-15);
    // Weights leave out the spread points.
    const double weights[] = {0, 0, 1, 1};
    ASSERT_TRUE(WeightedPrincipalAxes2D(4, points.data(), weights, centre, small, smallAxis, large, largeAxis));
    // The two points left lie on a vertical line, 0.5 above and below the centre, so the vertical
    // axis now has value 0 and the horizontal one 0.5.
    EXPECT_DOUBLE_EQ(large, 0.5);
    EXPECT_DOUBLE_EQ(small, 0);
    EXPECT_NEAR(std::fabs(largeAxis.x), 1, 1e-15);
    EXPECT_FALSE(PrincipalAxes2D(0, points.data(), centre, small, smallAxis, large, largeAxis));
}

TEST(BoundingBox2D, BoxAndNormalizingMap)
{
    BOX2 box;
    BoundingBox2D(box, lHexagon.data(), 6);
    EXPECT_EQ(box.valid, 1);
    EXPECT_EQ(box.minX, 0);
    EXPECT_EQ(box.minY, 0);
    EXPECT_EQ(box.maxX, 2);
    EXPECT_EQ(box.maxY, 2);
    // The largest x comes first and both minima come last, so each point has to be tested against
    // both ends of the range.
    const Ring falling{{3, 5}, {1, 4}, {2, 9}, {-1, -2}};
    BoundingBox2D(box, falling.data(), 4);
    EXPECT_EQ(box.minX, -1);
    EXPECT_EQ(box.minY, -2);
    EXPECT_EQ(box.maxX, 3);
    EXPECT_EQ(box.maxY, 9);
    // With no points the box is cleared and marked invalid, without leftovers of the previous box.
    BoundingBox2D(box, falling.data(), 0);
    EXPECT_EQ(box.valid, 0);
    EXPECT_EQ(box.minX, 0);
    EXPECT_EQ(box.maxY, 0);

    // A tall box scales its height to 1.
    CONFORM2 conform;
    NormalizingConform2D(conform, BOX2{0, 0, 1, 4, 1});
    EXPECT_EQ(conform.valid, 1);
    // The longer side 4 gives the scale 1/4, and the shift takes the centre (0.5, 2) to the
    // origin: -0.25 * (0.5, 2) = (-0.125, -0.5).
    EXPECT_EQ(conform.scale, 0.25);
    EXPECT_EQ(conform.shift.x, -0.125);
    EXPECT_EQ(conform.shift.y, -0.5);
    // A box without extent has no scale to divide by, so the result is the identity marked
    // invalid.
    NormalizingConform2D(conform, BOX2{2, 3, 2, 3, 1});
    EXPECT_EQ(conform.valid, 0);
    EXPECT_EQ(conform.scale, 1);
    EXPECT_EQ(conform.cosine, 1);
    EXPECT_EQ(conform.sine, 0);
}

TEST(NormalizePoints2D, MapsIntoTheUnitBox)
{
    Ring points{{0, 0}, {4, 2}};
    CONFORM2 conform;
    NormalizePoints2D(conform, points.data(), 2);
    EXPECT_EQ(conform.valid, 1);
    // The points are changed in place: centre (2, 1) and scale 1/4 take (0, 0) to (-0.5, -0.25).
    EXPECT_EQ(points[0].x, -0.5);
    EXPECT_EQ(points[0].y, -0.25);
    EXPECT_EQ(points[1].x, 0.5);
    EXPECT_EQ(points[1].y, 0.25);
    Ring one{{3, 4}};
    NormalizePoints2D(conform, one.data(), 1);
    EXPECT_EQ(conform.valid, 0);
    EXPECT_EQ(one[0].x, 3);
}

TEST(TransformPoint2D, AffineAndRectangleCorners)
{
    DEVORU2 p(1, 2);
    // The new y needs the old x. If x were overwritten first, y would come out as -18 + 8 + 20 =
    // 10 and not 27.
    TransformPoint2D(p, AFFINE2{2, 3, -1, 4, 10, 20});
    EXPECT_EQ(p.x, 2 + 6 + 10);
    EXPECT_EQ(p.y, -1 + 8 + 20);

    DEVORU2 corners[4];
    // Half sizes 2 and 1 around the centre (10, 20). The corners start at (+2, +1) and go round
    // counter-clockwise.
    RectangleCorners2D(RECT2{2, 1, 1, 0, DEVORU2(10, 20)}, corners);
    const double plain[4][2] = {{12, 21}, {8, 21}, {8, 19}, {12, 19}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i].x, plain[i][0]);
        EXPECT_EQ(corners[i].y, plain[i][1]);
    }
    // Rotation (cos, sin) = (0, 1): (x, y) -> (y, -x).
    RectangleCorners2D(RECT2{2, 1, 0, 1, DEVORU2(10, 20)}, corners);
    // The first corner (2, 1) becomes (1, -2) and lands on (11, 18), so a positive sine turns
    // clockwise here.
    const double turned[4][2] = {{11, 18}, {11, 22}, {9, 22}, {9, 18}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(corners[i].x, turned[i][0]);
        EXPECT_EQ(corners[i].y, turned[i][1]);
    }
}

TEST(SegmentsIntersect2D, Cases)
{
    // Segments with parallel directions count as not meeting, even when they overlap or are the
    // same; otherwise a touch at an end point is enough.
    const struct {
        DEVORU2 a0, a1, b0, b1;
        bool meet;
    } cases[] = {
        {{0, 0}, {1, 0}, {1, 0}, {1, 1}, true},    // shared end point
        {{0, 0}, {2, 0}, {1, 0}, {3, 0}, false},   // collinear overlapping
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, true},    // crossing
        {{0, 0}, {2, 0}, {1, 0}, {1, 1}, true},    // touching the interior
        {{0, 0}, {1, 0}, {2, -1}, {2, 1}, false},  // apart
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, false},   // parallel
        {{0, 0}, {1, 1}, {1, 1}, {0, 0}, false},   // the same segment
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SegmentsIntersect2D(c.a0, c.a1, c.b0, c.b1), c.meet);
        // Swapping the two segments must not change the answer.
        EXPECT_EQ(SegmentsIntersect2D(c.b0, c.b1, c.a0, c.a1), c.meet);
    }
}

}  // namespace polygon_measures_test
