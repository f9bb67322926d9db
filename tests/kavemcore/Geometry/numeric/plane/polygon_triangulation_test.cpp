// Plane polygon triangulation: weights and combiners, the ear clipper's
// half-edges, flips, the exact programme against exhaustive search, the
// positivity test, convex pieces, degenerate rings and throwing weights.
#include "Geometry/numeric/plane/PolygonTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace polygon_triangulation_test {

const double PI = 3.14159265358979323846;

typedef std::vector<DEVORU2> Ring;
// One entry per triangle, holding vertex numbers of the ring. Comparing two of these also compares
// the order of the triangles and their first corners.
typedef std::vector<std::vector<int>> Triangles;

Triangles trianglesOf(const TRIPLE_BUFFER& t)
{
    Triangles out;
    for (uint32_t i = 0; i < t.count; ++i)
        out.push_back({t.data[i].index[0], t.data[i].index[1], t.data[i].index[2]});
    return out;
}

// Twice the signed area of the triangle on three vertices of p, positive when they turn
// counter-clockwise. The indices must be in range, as nothing is checked here.
double area2(const Ring& p, int i, int j, int k)
{
    return (p[size_t(j)].x - p[size_t(i)].x) * (p[size_t(k)].y - p[size_t(i)].y) -
           (p[size_t(j)].y - p[size_t(i)].y) * (p[size_t(k)].x - p[size_t(i)].x);
}

// Half the sum of the cross products of neighbouring vertices, with the modulo closing the ring.
// The unit square gives (0 + 1 + 1 + 0) / 2 = 1, and the reversed ring gives -1.
double ringArea(const Ring& p)
{
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const DEVORU2& u = p[i];
        const DEVORU2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - u.y * v.x;
    }
    return a / 2;
}

// A simple counter-clockwise polygon: star-shaped round the origin with
// random radii, at random but increasing angles.
Ring randomStar(std::mt19937& rng, int n)
{
    // A jitter of at most 0.4 of a step keeps neighbouring angles at least 0.2 steps apart, so
    // they increase. Even with n = 4 the widest gap is 1.8 steps or 162 degrees, which keeps the
    // origin inside.
    std::uniform_real_distribution<double> radius(0.25, 1.5), jitter(-0.4, 0.4);
    Ring p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * PI * (i + jitter(rng)) / n;
        const double r = radius(rng);
        p.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return p;
}

Ring regular(int n, double r = 1)
{
    Ring p;
    for (int i = 0; i < n; ++i)
        p.emplace_back(r * std::cos(2 * PI * i / n), r * std::sin(2 * PI * i / n));
    return p;
}

// n - 2 triangles of distinct vertex indices that use every side once in
// its direction and every other chord once in each direction.
::testing::AssertionResult coversRing(const Triangles& t, int n)
{
    if (static_cast<int>(t.size()) != n - 2)
        return ::testing::AssertionFailure() << t.size() << " triangles for " << n << " vertices";
    // Counts how often each directed edge is used. The triangle {0, 1, 2} adds 0->1, 1->2 and
    // 2->0.
    std::map<std::pair<int, int>, int> directed;
    for (const auto& x : t) {
        for (int i : x)
            if (i < 0 || i >= n)
                return ::testing::AssertionFailure() << "vertex " << i;
        if (x[0] == x[1] || x[1] == x[2] || x[0] == x[2])
            return ::testing::AssertionFailure() << "a vertex twice in one triangle";
        for (int i = 0; i < 3; ++i)
            ++directed[{x[size_t(i)], x[size_t((i + 1) % 3)]}];
    }
    for (const auto& [e, count] : directed) {
        // The modulo makes the closing edge a side too: with n = 4 the edge 3->0 is one, while
        // 0->3 is not and is therefore reported.
        const bool side = e.second == (e.first + 1) % n;
        // Looked up with count and at, because operator[] would insert missing edges into the map
        // while it is being walked.
        const int reverse = directed.count({e.second, e.first}) ? directed.at({e.second, e.first}) : 0;
        if (count != 1 || reverse != (side ? 0 : 1))
            return ::testing::AssertionFailure() << "edge " << e.first << "->" << e.second;
    }
    return ::testing::AssertionSuccess();
}

// Positive triangles of a valid triangulation whose areas add up to the
// polygon's.
::testing::AssertionResult positiveTriangulation(const Triangles& t, const Ring& p)
{
    const int n = static_cast<int>(p.size());
    ::testing::AssertionResult covers = coversRing(t, n);
    // Leaves before any area is taken, since the area function needs indices that have been
    // checked.
    if (!covers)
        return covers;
    double sum = 0;
    for (const auto& x : t) {
        const double a = area2(p, x[0], x[1], x[2]);
        // Written as a negation so that an area that is not a number is refused too.
        if (!(a > 0))
            return ::testing::AssertionFailure() << "triangle " << x[0] << " " << x[1] << " " << x[2] << " of area "
                                                 << a / 2;
        sum += a / 2;
    }
    const double area = ringArea(p);
    // The tolerance is relative to the ring's area, which has to be positive: for a clockwise ring
    // the right side is negative and the check fails whatever the sum is.
    if (std::fabs(sum - area) > 1e-12 * area)
        return ::testing::AssertionFailure() << "areas add up to " << sum << ", not " << area;
    return ::testing::AssertionSuccess();
}

// The signature shared by the ready-made triangulations, so that one loop can put them all through
// the same rings.
typedef TRIPLE_BUFFER& (*ENTRY)(const DEVORU2*, int, TRIPLE_BUFFER&);
struct NamedEntry {
    const char* name;
    ENTRY entry;
};
const NamedEntry ENTRIES[] = {
    {"TriangulateMaxMinArea", TriangulateMaxMinArea},
    {"TriangulateMaxMinShape", TriangulateMaxMinShape},
    {"TriangulateMaxShapeSum", TriangulateMaxShapeSum},
    {"TriangulateMaxMinCornerTangent", TriangulateMaxMinCornerTangent},
    {"TriangulateMaxCornerAngleSum", TriangulateMaxCornerAngleSum},
    {"OptimalTriangulationMaxMinArea", OptimalTriangulationMaxMinArea},
    {"OptimalTriangulationMaxMinShape", OptimalTriangulationMaxMinShape},
    {"OptimalTriangulationMaxShapeSum", OptimalTriangulationMaxShapeSum},
    {"OptimalTriangulationMaxMinCornerTangent", OptimalTriangulationMaxMinCornerTangent},
    {"OptimalTriangulationMaxCornerAngleSum", OptimalTriangulationMaxCornerAngleSum},
};

typedef bool (*POSITIVITY)(const DEVORU2*, int);
const POSITIVITY POSITIVITY_TESTS[] = {IsPolygonPositiveByArea, IsPolygonPositiveByShape,
                                      IsPolygonPositiveByCornerTangent};

Triangles run(ENTRY entry, const Ring& p)
{
    // Starts from a buffer that already holds a triple. An entry that appended instead of
    // replacing would show an extra {9, 9, 9}, also for rings too small to have a triangle.
    TRIPLE_BUFFER t;
    *t.addNew() = {{9, 9, 9}};  // replaced
    return trianglesOf(entry(p.data(), static_cast<int>(p.size()), t));
}

// ---------------------------------------------------------------------------

TEST(TriangleWeights, RightTriangleAndDegenerateCases)
{
    // Vertices 3 and 4 are the same place, and 0, 1 and 5 lie on one line, which supplies the
    // degenerate triangles.
    const Ring p = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(0, 1), DEVORU2(5, 5), DEVORU2(5, 5), DEVORU2(2, 0)};
    const TriangleDoubleArea area(p.data());
    const TriangleShapeRatio shape(p.data());
    const TriangleCornerTangent tangent(p.data());
    const TriangleCornerAngle angle(p.data());
    struct Case {
        int i, j, k;
        double area, shape, tangent;
    };
    // The area column is the doubled area. The shape column is that value over the sum of the
    // squared sides: 1 / (1 + 2 + 1) = 0.25 for the first triangle and 1 / (1 + 5 + 2) = 1/8 for
    // the last. In the last one the sides meeting at (0, 1) have cross product 1 and dot product
    // 3, which gives the tangent 1/3.
    const Case cases[] = {
        {0, 1, 2, 1, 0.25, 1},          // 45 degrees at 1 and at 2; 1 comes first
        {0, 2, 1, -1, -0.25, -1},       // clockwise
        {1, 2, 0, 1, 0.25, 1},
        {3, 3, 4, 0, 0, 0},             // one point: no side, no corner
        {0, 1, 5, 0, 0, 0},             // collinear
        {1, 5, 2, 1, 1.0 / 8, 1.0 / 3}, // the sharpest corner is at 5: d = 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.i << " " << c.j << " " << c.k);
        EXPECT_DOUBLE_EQ(area.weight(c.i, c.j, c.k), c.area);
        EXPECT_DOUBLE_EQ(shape.weight(c.i, c.j, c.k), c.shape);
        EXPECT_DOUBLE_EQ(tangent.weight(c.i, c.j, c.k), c.tangent);
        // The angle weight is the arc tangent of the tangent weight, sign included, so a clockwise
        // triangle gets a negative angle and a flat one 0.
        EXPECT_DOUBLE_EQ(angle.weight(c.i, c.j, c.k), std::atan(c.tangent));
    }
}

TEST(WeightCombiners, Values)
{
    const CombineMin min;
    // Adds only when both values are positive. Otherwise the lower one comes back, so 2 and -1
    // give -1 and not 1, and good triangles cannot make up for a bad one.
    const CombinePositiveSum sum;
    EXPECT_EQ(sum.combine(2, 3), 5);
    EXPECT_EQ(sum.combine(2, -1), -1);
    EXPECT_EQ(sum.combine(-1, 2), -1);
    EXPECT_EQ(sum.combine(0, 2), 0);
    EXPECT_EQ(min.combine(3, 2), 2);
    EXPECT_EQ(min.combine(2, 3), 2);
    // Of equal values the second is returned.
    EXPECT_TRUE(std::signbit(min.combine(0.0, -0.0)));
    // Equal zeros of different sign tell which argument came back, as == cannot separate them.
    EXPECT_FALSE(std::signbit(min.combine(-0.0, 0.0)));
    EXPECT_TRUE(std::signbit(sum.combine(0.0, -0.0)));
}

TEST(PolygonTriangulation, TriangleAndTooFewVertices)
{
    const Ring tri = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(0, 1)};
    for (const NamedEntry& e : ENTRIES) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(run(e.entry, tri), (Triangles{{0, 1, 2}}));
        // A negative n is raised to 0 before the range is built, because an end before the
        // beginning would not be a valid range.
        for (int n : {2, 1, 0, -3})
            EXPECT_TRUE(run(e.entry, Ring(tri.begin(), tri.begin() + std::max(n, 0))).empty());
    }
    for (POSITIVITY positive : POSITIVITY_TESTS) {
        EXPECT_TRUE(positive(tri.data(), 3));
        EXPECT_FALSE(positive(tri.data(), 2));
        EXPECT_FALSE(positive(tri.data(), 0));
    }
    // Room for the 3 * 3 - 6 = 3 half-edges of one triangle.
    HALF_EDGE he[3] = {};
    EXPECT_EQ(EarClipTriangulate(tri.data(), 2, he), 0);
    ASSERT_EQ(EarClipTriangulate(tri.data(), 3, he), 3);
    for (int e = 0; e < 3; ++e) {
        EXPECT_EQ(he[e].origin, e);
        EXPECT_EQ(he[e].next, (e + 1) % 3);
        // The total number of half-edges, one past the last index, marks a half-edge without a
        // twin.
        EXPECT_EQ(he[e].twin, 3);
    }
}

TEST(PolygonTriangulation, UnitSquareOptimalTakesTheSmallerSplit)
{
    const Ring sq = {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)};
    TRIPLE_BUFFER t;
    // Both diagonals give two triangles of doubled area 1, so the values tie. The side 3-0 then
    // takes vertex 1 as its third corner and not 2, and the rest is {1, 2, 3}.
    TriangulateOptimal(TriangleDoubleArea(sq.data()), CombineMin(), 4, t);
    EXPECT_EQ(trianglesOf(t), (Triangles{{0, 1, 3}, {1, 2, 3}}));
}

TEST(PolygonTriangulation, ClockwiseRingIsNotPositive)
{
    Ring p = regular(7);
    EXPECT_TRUE(IsPolygonPositiveByArea(p.data(), 7));
    // Reversing a convex ring makes each of its triangles clockwise, so no triangulation can have
    // a positive weight.
    std::reverse(p.begin(), p.end());
    for (POSITIVITY positive : POSITIVITY_TESTS)
        EXPECT_FALSE(positive(p.data(), 7));
}

// The half-edges of the ear clipper, before and after flips: triangles
// cycle, twins run the other way, only the later triangle of a pair holds
// the twin, and n - 3 edges are interior.
::testing::AssertionResult validHalfEdges(const std::vector<HALF_EDGE>& he, int n, bool fresh)
{
    // Three half-edges for each of the n - 2 triangles. The same number is the mark for no twin.
    const int m = 3 * n - 6;
    int interior = 0;
    for (int e = 0; e < m; ++e) {
        const HALF_EDGE& h = he[size_t(e)];
        // The range test comes first, as next is used as an index right after it. Three steps
        // along next must lead back to e.
        if (h.next < 0 || h.next >= m || he[size_t(he[size_t(h.next)].next)].next != e)
            return ::testing::AssertionFailure() << "half-edge " << e << " in no triangle";
        // Fresh from the clipper, a triangle takes three neighbouring slots, so e / 3 is its
        // number. Flips relink half-edges across these slots, and the test is dropped after them.
        if (fresh && h.next / 3 != e / 3)
            return ::testing::AssertionFailure() << "half-edge " << e << " leaves its triangle";
        // Either a side of the polygon, or the half of a diagonal whose partner holds the link.
        if (h.twin == m)
            continue;
        ++interior;
        const HALF_EDGE& t = he[size_t(h.twin)];
        // The twin has to start where this half-edge ends and end where it starts.
        if (t.origin != he[size_t(h.next)].origin || he[size_t(t.next)].origin != h.origin)
            return ::testing::AssertionFailure() << "half-edge " << e << " and its twin disagree";
        // A link is held at one end only. In a fresh triangulation it points back to a lower
        // index, so a walk in index order finds the twin already filled in.
        if (t.twin != m || (fresh && h.twin >= e))
            return ::testing::AssertionFailure() << "half-edge " << e << ": twin in the wrong triangle";
    }
    // Each of the n - 3 diagonals has been counted once, through the one half that holds the link.
    if (interior != n - 3)
        return ::testing::AssertionFailure() << interior << " interior edges";
    return ::testing::AssertionSuccess();
}

TEST(EarClipTriangulate, HalfEdgesOfRandomPolygons)
{
    std::mt19937 rng(117);
    for (int round = 0; round < 200; ++round) {
        const int n = 4 + round % 30;
        const Ring p = randomStar(rng, n);
        std::vector<HALF_EDGE> he(size_t(3 * n - 6));
        ASSERT_EQ(EarClipTriangulate(p.data(), n, he.data()), 3 * n - 6);
        ASSERT_TRUE(validHalfEdges(he, n, true)) << "round " << round;
        // Works in place on the clipper's output, so the same array is checked again with the
        // looser rules.
        ImproveTriangulationByFlips(TriangleCornerTangent(p.data()), CombineMin(), he.data(), 3 * n - 6);
        ASSERT_TRUE(validHalfEdges(he, n, false)) << "round " << round;
    }
}

TEST(ImproveTriangulationByFlips, FlipsTheThinDiagonalAndIgnoresBadSizes)
{
    // Ear clipping starts with the ear at 1, a sliver; the other diagonal
    // gives two triangles of area 0.55.
    const Ring kite = {DEVORU2(0, 0), DEVORU2(1, -0.1), DEVORU2(2, 0), DEVORU2(1, 1)};
    std::vector<HALF_EDGE> he(6);
    ASSERT_EQ(EarClipTriangulate(kite.data(), 4, he.data()), 6);
    EXPECT_EQ(he[0].origin, 0);
    EXPECT_EQ(he[1].origin, 1);
    const std::vector<HALF_EDGE> clipped = he;
    // Five half-edges are no whole number of triangles, and three are a single triangle with no
    // diagonal to flip. Both calls must change nothing, although the full array of six has a flip
    // worth making.
    ImproveTriangulationByFlips(TriangleDoubleArea(kite.data()), CombineMin(), he.data(), 5);
    ImproveTriangulationByFlips(TriangleDoubleArea(kite.data()), CombineMin(), he.data(), 3);
    for (size_t e = 0; e < 6; ++e)
        EXPECT_EQ(he[e].origin, clipped[e].origin);

    // Sets, because neither the order of the triangles nor their first corners matter here. The
    // flip raises the smallest doubled area from 0.2 to 1.1.
    std::set<std::set<int>> got;
    for (const auto& x : run(TriangulateMaxMinArea, kite))
        got.insert({x[0], x[1], x[2]});
    EXPECT_EQ(got, (std::set<std::set<int>>{{0, 1, 3}, {1, 2, 3}}));
    EXPECT_TRUE(positiveTriangulation(run(TriangulateMaxMinArea, kite), kite));
}

TEST(PolygonTriangulation, EveryEntryOnRandomSimplePolygons)
{
    std::mt19937 rng(2404);
    for (int round = 0; round < 120; ++round) {
        // Sizes from 4 to 40 vertices.
        const int n = 4 + round % 37;
        const Ring p = randomStar(rng, n);
        for (const NamedEntry& e : ENTRIES) {
            ASSERT_TRUE(positiveTriangulation(run(e.entry, p), p)) << e.name << ", round " << round;
        }
        for (POSITIVITY positive : POSITIVITY_TESTS)
            EXPECT_TRUE(positive(p.data(), n)) << "round " << round;
    }
}

// The best combined value over every triangulation, enumerated one by one.
double exhaustiveBest(const TRIANGLE_WEIGHT& w, const WEIGHT_COMBINER& c, int n)
{
    // Lists the triangulations of the part from vertex j to k that is closed by the chord j-k,
    // each as the weights of its triangles. It is held in a std::function because the lambda has
    // to call itself.
    std::function<std::vector<std::vector<double>>(int, int)> all = [&](int j, int k) {
        std::vector<std::vector<double>> out;
        // A single side has one triangulation, without triangles. Returning one empty list and not
        // none keeps the loops over left and right running.
        if (k - j < 2)
            return std::vector<std::vector<double>>{{}};
        // The chord j-k belongs to exactly one triangle, and s is its third corner. Trying each s
        // with each pair of left and right parts reaches every triangulation once.
        for (int s = j + 1; s < k; ++s)
            for (const auto& left : all(j, s))
                for (const auto& right : all(s, k)) {
                    std::vector<double> weights = left;
                    weights.insert(weights.end(), right.begin(), right.end());
                    weights.push_back(w.weight(j, s, k));
                    out.push_back(weights);
                }
        return out;
    };
    double best = -std::numeric_limits<double>::infinity();
    for (const auto& weights : all(0, n - 1)) {
        // The fold starts from the first weight and not from 0, which would be wrong for a
        // minimum. It needs at least one triangle.
        double v = weights[0];
        for (size_t i = 1; i < weights.size(); ++i)
            v = c.combine(v, weights[i]);
        best = std::max(best, v);
    }
    return best;
}

// Folds the weights of a finished triangulation in the order of its triangles, which must not be
// empty.
double combinedValue(const TRIANGLE_WEIGHT& w, const WEIGHT_COMBINER& c, const Triangles& t)
{
    double v = w.weight(t[0][0], t[0][1], t[0][2]);
    for (size_t i = 1; i < t.size(); ++i)
        v = c.combine(v, w.weight(t[i][0], t[i][1], t[i][2]));
    return v;
}

TEST(TriangulateOptimal, EqualsExhaustiveSearchAndBoundsTheFlips)
{
    std::mt19937 rng(6117);
    const CombineMin min;
    const CombinePositiveSum sum;
    for (int round = 0; round < 40; ++round) {
        // At most 9 vertices, since the number of triangulations grows fast: a ring of 9 already
        // has 429.
        const int n = 4 + round % 6;
        const Ring p = randomStar(rng, n);
        const TriangleDoubleArea area(p.data());
        const TriangleShapeRatio shape(p.data());
        const TriangleCornerAngle angle(p.data());
        const std::pair<const TRIANGLE_WEIGHT*, const WEIGHT_COMBINER*> setups[] = {
            {&area, &min}, {&shape, &min}, {&shape, &sum}, {&angle, &sum}};
        for (auto [w, c] : setups) {
            TRIPLE_BUFFER optimal, flipped;
            TriangulateOptimal(*w, *c, n, optimal);
            TriangulateByFlips(*w, *c, p.data(), n, flipped);
            const double best = exhaustiveBest(*w, *c, n);
            // Values are compared and not triangles, because several triangulations may share the
            // best value. The tolerance covers sums added up in another order.
            EXPECT_NEAR(combinedValue(*w, *c, trianglesOf(optimal)), best, 1e-12) << "round " << round;
            // Flips may stop at a triangulation that no single flip improves, so their value is
            // bounded by the best one and need not reach it.
            EXPECT_LE(combinedValue(*w, *c, trianglesOf(flipped)), best + 1e-12) << "round " << round;
        }
    }
}

TEST(TriangulateByFlips, OrderOfLowestHalfEdges)
{
    // A convex ring without flips (a weight that never improves): the ear
    // clipper's fan round vertex 0, each triangle from its first half-edge.
    struct ConstantWeight final : TRIANGLE_WEIGHT {
        // With equal weights everywhere no flip gains anything, so the clipper's own triangles
        // come through unchanged.
        double weight(int, int, int) const override { return 1; }
    };
    const Ring p = regular(6);
    TRIPLE_BUFFER t;
    TriangulateByFlips(ConstantWeight(), CombineMin(), p.data(), 6, t);
    EXPECT_EQ(trianglesOf(t), (Triangles{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}));
}

// ---------------------------------------------------------------------------
// Degenerate rings

TEST(PolygonTriangulation, DegenerateRingsStillGiveTriangles)
{
    struct Case {
        const char* name;
        Ring ring;
        int positive;  // by area; -1: either
    };
    // The rings fail for different reasons. A repeated vertex makes a side of length zero, and the
    // triangle on that side is flat in any triangulation. The collinear middle vertex is harmless,
    // as it can be joined to a vertex off its line.
    const Case cases[] = {
        {"collinear", {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(2, 0), DEVORU2(3, 0)}, 0},
        {"spike back", {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(1, 0), DEVORU2(1, 1)}, 0},
        {"one point", {DEVORU2(1, 1), DEVORU2(1, 1), DEVORU2(1, 1), DEVORU2(1, 1), DEVORU2(1, 1)}, 0},
        {"bow tie", {DEVORU2(0, 0), DEVORU2(1, 1), DEVORU2(1, 0), DEVORU2(0, 1)}, 0},
        {"clockwise", {DEVORU2(0, 0), DEVORU2(0, 1), DEVORU2(1, 1), DEVORU2(1, 0)}, 0},
        {"repeated vertex",
         {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(1, 0), DEVORU2(1, 1), DEVORU2(0, 1)}, 0},
        {"collinear middle", {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(2, 0), DEVORU2(2, 1), DEVORU2(0, 1)}, 1},
        {"not a number",
         {DEVORU2(0, 0), DEVORU2(1, 0), DEVORU2(NAN, 0), DEVORU2(1, 1), DEVORU2(0, 1)}, 0},
        {"infinite", {DEVORU2(0, 0), DEVORU2(INFINITY, 0), DEVORU2(1, 1), DEVORU2(0, 1)}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.ring.size());
        for (const NamedEntry& e : ENTRIES) {
            SCOPED_TRACE(e.name);
            const Triangles t = run(e.entry, c.ring);
            // The number of triangles depends on n alone, even where no sensible shape exists.
            ASSERT_EQ(static_cast<int>(t.size()), n - 2);
            for (const auto& x : t)
                for (int i : x)
                    ASSERT_TRUE(i >= 0 && i < n);
        }
        // For the infinite ring either answer is accepted, and only the triangles and pieces are
        // checked.
        if (c.positive >= 0) {
            EXPECT_EQ(IsPolygonPositiveByArea(c.ring.data(), n), c.positive == 1);
        }
        LIST pieces;
        ConvexDecomposePolygon(c.ring.data(), n, pieces);
        // The result is a list of lists: each item of pieces is itself a LIST, hence the cast, and
        // the key of each of its items is a vertex number.
        for (const LIST_ITEM* piece = pieces.fPtr; piece; piece = piece->nextPtr)
            for (const LIST_ITEM* v = static_cast<const LIST*>(piece)->fPtr; v; v = v->nextPtr)
                ASSERT_TRUE(v->key >= 0 && v->key < n);
    }
}

TEST(PolygonTriangulation, RandomSelfIntersectingRingsStayWellFormed)
{
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> coord(0, 4);  // a coarse grid: repeats and collinear runs
    for (int round = 0; round < 300; ++round) {
        const int n = 4 + round % 25;
        Ring p;
        for (int i = 0; i < n; ++i)
            p.emplace_back(coord(rng), coord(rng));
        std::vector<HALF_EDGE> he(size_t(3 * n - 6));
        ASSERT_EQ(EarClipTriangulate(p.data(), n, he.data()), 3 * n - 6);
        // The links are checked without looking at coordinates, so the rules also hold for rings
        // that cross themselves.
        ASSERT_TRUE(validHalfEdges(he, n, true)) << "round " << round;
        for (const NamedEntry& e : ENTRIES) {
            const Triangles t = run(e.entry, p);
            ASSERT_EQ(static_cast<int>(t.size()), n - 2) << e.name << ", round " << round;
            for (const auto& x : t)
                for (int i : x)
                    ASSERT_TRUE(i >= 0 && i < n);
        }
        // The answer is ignored, as it depends on the random ring. The call only has to come back.
        for (POSITIVITY positive : POSITIVITY_TESTS)
            positive(p.data(), n);
        LIST pieces;
        ConvexDecomposePolygon(p.data(), n, pieces);
        ASSERT_EQ(pieces.check(), nullptr);
        int corners = 0;
        for (const LIST_ITEM* piece = pieces.fPtr; piece; piece = piece->nextPtr) {
            ASSERT_GE(static_cast<const LIST*>(piece)->listSize, 3u);
            corners += static_cast<int>(static_cast<const LIST*>(piece)->listSize);
        }
        // k pieces from n - 2 triangles by removing n - 2 - k diagonals.
        EXPECT_EQ(corners, n + 2 * (static_cast<int>(pieces.listSize) - 1)) << "round " << round;
    }
}

TEST(PolygonTriangulation, CocircularAndLatticeRingsFinish)
{
    // Many ties between flips and rounding of rotated weights: the flip
    // pass must still come to an end.
    std::vector<Ring> rings;
    // The vertices lie on one circle, where flipping a diagonal often changes the weight by
    // rounding alone.
    for (int n : {4, 5, 6, 8, 12, 16, 24, 33, 48, 64})
        rings.push_back(regular(n, 3));
    Ring lattice;  // a staircase with long straight runs
    // Runs along the bottom from (0, 0) to (6, 0), then climbs back in unit steps through (6, 1),
    // (5, 1), (5, 2) to (0, 6), 19 vertices in all.
    for (int i = 0; i <= 6; ++i)
        lattice.emplace_back(i, 0);
    for (int i = 6; i > 0; --i) {
        lattice.emplace_back(i, 7 - i);
        lattice.emplace_back(i - 1, 7 - i);
    }
    rings.push_back(lattice);
    Ring grid;  // the border of a 5 x 5 square, every lattice point on it
    // Each of the four loops stops before its end corner, which the next one adds, so the 20
    // vertices are all different.
    for (int i = 0; i < 5; ++i)
        grid.emplace_back(i, 0);
    for (int i = 0; i < 5; ++i)
        grid.emplace_back(5, i);
    for (int i = 5; i > 0; --i)
        grid.emplace_back(i, 5);
    for (int i = 5; i > 0; --i)
        grid.emplace_back(0, i);
    rings.push_back(grid);
    for (const Ring& p : rings) {
        SCOPED_TRACE(p.size());
        for (const NamedEntry& e : ENTRIES) {
            const Triangles t = run(e.entry, p);
            // Only the edges are checked and not the signs of the areas, which on straight runs
            // may be zero.
            EXPECT_TRUE(coversRing(t, static_cast<int>(p.size()))) << e.name;
        }
    }
}

// ---------------------------------------------------------------------------
// Convex decomposition

std::vector<std::vector<int>> piecesOf(const LIST& pieces)
{
    // Copies the vertex numbers in list order, so the tests can compare both the order of the
    // pieces and their first vertices.
    std::vector<std::vector<int>> out;
    for (const LIST_ITEM* piece = pieces.fPtr; piece; piece = piece->nextPtr) {
        out.emplace_back();
        for (const LIST_ITEM* v = static_cast<const LIST*>(piece)->fPtr; v; v = v->nextPtr)
            out.back().push_back(v->key);
    }
    return out;
}

// Every piece convex, counter-clockwise and starting at its lowest vertex,
// the pieces' areas adding up to the polygon's, every vertex used, and no
// more pieces than two per reflex vertex plus one.
::testing::AssertionResult convexPieces(const std::vector<std::vector<int>>& pieces, const Ring& p)
{
    const int n = static_cast<int>(p.size());
    double sum = 0;
    std::set<int> used;
    for (const auto& piece : pieces) {
        const int k = static_cast<int>(piece.size());
        if (k < 3)
            return ::testing::AssertionFailure() << "a piece of " << k << " vertices";
        // The fixed start makes the way a piece is written down unique, so results can be compared
        // as plain lists.
        if (*std::min_element(piece.begin(), piece.end()) != piece[0])
            return ::testing::AssertionFailure() << "a piece not starting at its lowest vertex";
        Ring ring;
        for (int i = 0; i < k; ++i) {
            ring.push_back(p[size_t(piece[size_t(i)])]);
            used.insert(piece[size_t(i)]);
            // The doubled area over three neighbouring corners is negative at a reflex one. The
            // small allowance lets straight corners pass that rounding has pushed just below zero.
            const double turn = area2(p, piece[size_t(i)], piece[size_t((i + 1) % k)], piece[size_t((i + 2) % k)]);
            if (turn < -1e-12)
                return ::testing::AssertionFailure() << "a reflex corner at " << piece[size_t((i + 1) % k)];
        }
        sum += ringArea(ring);
    }
    const double area = ringArea(p);
    if (std::fabs(sum - area) > 1e-12 * area)
        return ::testing::AssertionFailure() << "pieces of area " << sum << " for " << area;
    if (static_cast<int>(used.size()) != n)
        return ::testing::AssertionFailure() << used.size() << " of " << n << " vertices used";
    // Counts the corners of the polygon that turn clockwise. Adding n before the modulo keeps the
    // index of the vertex before 0 from being negative.
    int reflex = 0;
    for (int i = 0; i < n; ++i)
        reflex += area2(p, (i + n - 1) % n, i, (i + 1) % n) < 0;
    // A reflex vertex needs at most two diagonals to be split into convex corners, and each
    // diagonal adds one piece. One reflex vertex thus allows 3 pieces.
    if (static_cast<int>(pieces.size()) > 2 * reflex + 1)
        return ::testing::AssertionFailure() << pieces.size() << " pieces for " << reflex << " reflex vertices";
    return ::testing::AssertionSuccess();
}

TEST(ConvexDecomposePolygon, ConvexPolygonIsOnePiece)
{
    for (int n : {4, 5, 9, 20}) {
        const Ring p = regular(n);
        LIST pieces;
        ConvexDecomposePolygon(p.data(), n, pieces);
        std::vector<int> all(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            all[size_t(i)] = i;
        // No corner is reflex, so every diagonal can go and the one piece lists the vertices from
        // 0 in order.
        EXPECT_EQ(piecesOf(pieces), std::vector<std::vector<int>>{all}) << n;
    }
}

TEST(ConvexDecomposePolygon, LShapeSplitsAtItsReflexVertex)
{
    const Ring p = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 1), DEVORU2(1, 1), DEVORU2(1, 2), DEVORU2(0, 2)};
    LIST pieces;
    ConvexDecomposePolygon(p.data(), 6, pieces);
    // The triangulation has the diagonals 0-3, 1-3 and 3-5. 0-3 goes first
    // (its merged corner 1, 3, 5 runs straight); the other two are needed
    // at the reflex vertex 3.
    const auto got = piecesOf(pieces);
    EXPECT_EQ(got, (std::vector<std::vector<int>>{{0, 1, 3, 5}, {1, 2, 3}, {3, 4, 5}}));
    // The pieces have areas 2, 0.5 and 0.5, which add up to the 3 of the L.
    EXPECT_TRUE(convexPieces(got, p));
}

TEST(ConvexDecomposePolygon, FewVerticesReuseTheFirstPiece)
{
    const Ring p = regular(3);
    // With three or fewer vertices the input itself is the answer. Even n = 0 leaves one piece,
    // which is then empty.
    for (int n : {3, 2, 0}) {
        LIST pieces;
        LIST* first = new LIST;
        // A stale item in the first piece, which must be gone afterwards although the piece itself
        // is kept.
        first->addLast(new LIST_ITEM);
        pieces.addLast(first);
        pieces.addLast(new LIST);
        pieces.addLast(new LIST);
        ConvexDecomposePolygon(p.data(), n, pieces);
        ASSERT_EQ(pieces.listSize, 1u);
        // The same object has to come back, refilled, while the two pieces behind it are dropped.
        EXPECT_EQ(pieces.fPtr, first);
        std::vector<int> all;
        for (int i = 0; i < n; ++i)
            all.push_back(i);
        EXPECT_EQ(piecesOf(pieces), std::vector<std::vector<int>>{all});
    }
    // Without a first piece to reuse, one has to be created.
    LIST empty;
    ConvexDecomposePolygon(p.data(), 3, empty);
    EXPECT_EQ(piecesOf(empty), (std::vector<std::vector<int>>{{0, 1, 2}}));
}

TEST(ConvexDecomposePolygon, RandomSimplePolygonsAndOldContentsReplaced)
{
    std::mt19937 rng(1187);
    // Declared outside the loop, so each round starts with the pieces of the round before and
    // shows that they are replaced.
    LIST pieces;
    pieces.addLast(new LIST);  // replaced on the first call
    for (int round = 0; round < 150; ++round) {
        const int n = 4 + round % 40;
        const Ring p = randomStar(rng, n);
        ConvexDecomposePolygon(p.data(), n, pieces);
        ASSERT_TRUE(convexPieces(piecesOf(pieces), p)) << "round " << round;
    }
}

// ---------------------------------------------------------------------------
// Weights that throw

class ThrowingWeight final : public TRIANGLE_WEIGHT {
public:
    // Passes calls on to the doubled area until the limit is used up. The first limit calls
    // succeed and the next one throws, so a limit of 0 throws at once.
    ThrowingWeight(const DEVORU2* points, int limit) : area_(points), limit_(limit) {}
    double weight(int i, int j, int k) const override
    {
        // Counted before the test, so the throwing call is included in calls.
        if (++calls > limit_)
            throw std::runtime_error("weight");
        return area_.weight(i, j, k);
    }
    // Mutable because weight is const, and public so that a test can read how many calls a routine
    // made.
    mutable int calls = 0;

private:
    TriangleDoubleArea area_;
    int limit_;
};

TEST(PolygonTriangulation, ThrowingWeightLeavesNothingBehind)
{
    // Every call of the weight throws in turn, in every phase of each
    // routine; a leak-checking build sees any scratch block left behind.
    std::mt19937 rng(2524);
    const Ring p = randomStar(rng, 14);
    const int n = 14;
    enum { FLIPS, OPTIMAL, POSITIVE };
    for (int routine : {FLIPS, OPTIMAL, POSITIVE}) {
        SCOPED_TRACE(routine);
        int needed = 0;
        {
            // A first run with a limit that is not reached counts the calls the routine makes.
            // That number then bounds the loop of throwing runs.
            ThrowingWeight counting(p.data(), std::numeric_limits<int>::max());
            TRIPLE_BUFFER t;
            if (routine == FLIPS)
                TriangulateByFlips(counting, CombineMin(), p.data(), n, t);
            else if (routine == OPTIMAL)
                TriangulateOptimal(counting, CombineMin(), n, t);
            else
                EXPECT_TRUE(TriangulationIsPositive(counting, p.data(), n));
            needed = counting.calls;
        }
        // More calls than the 12 triangles of the ring, so the limits below also reach beyond a
        // single pass that weighs each triangle once.
        ASSERT_GT(needed, n - 2);
        // Limit k throws on call k + 1, so the loop covers each call from the first to the last. A
        // fresh weight each time sets the count back to 0.
        for (int limit = 0; limit < needed; ++limit) {
            ThrowingWeight w(p.data(), limit);
            TRIPLE_BUFFER t;
            if (routine == FLIPS)
                EXPECT_THROW(TriangulateByFlips(w, CombineMin(), p.data(), n, t), std::runtime_error);
            else if (routine == OPTIMAL)
                EXPECT_THROW(TriangulateOptimal(w, CombinePositiveSum(), n, t), std::runtime_error);
            else
                EXPECT_THROW(TriangulationIsPositive(w, p.data(), n), std::runtime_error);
        }
    }
}

}  // namespace
