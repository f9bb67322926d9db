/*
 * Tests cutting simple polygons into convex pieces and, built on that, splitting the facets of a
 * polyhedron. Polygons run counter-clockwise and pieces come back as lists of vertex indices. Two
 * properties are checked together throughout: each piece is convex, and the signed areas add up to
 * the area of the polygon, which exposes gaps and overlaps. Lower steps, namely triangle quality,
 * ear clipping and edge flips, are tested first, then hand-made shapes, then generated ones from
 * fixed seeds.
 */
#include "gemrender/ConvexDecompose.h"
#include "gemrender/ConvexFacets.h"

#include "RenderTestUtil.h"
#include "Stones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <numbers>
#include <set>

using namespace gemrender;

namespace {

using Pieces = std::vector<std::vector<int>>;

// Copies the nested list into plain vectors for comparison. Every item of the outer list must
// itself be a TarlList, because the static_cast isn't checked at run time.
Pieces piecesOf(const TarlList& out)
{
    Pieces pieces;
    for (const TarlItem* p = out.first; p; p = p->next) {
        pieces.emplace_back();
        for (const TarlItem* x = static_cast<const TarlList*>(p)->first; x; x = x->next)
            pieces.back().push_back(x->info);
    }
    return pieces;
}

// Walks all corners with wrap-around and rejects a clockwise turn. Collinear corners pass thanks
// to the small tolerance, and so does a piece with fewer than three vertices, so a caller that
// cares has to test the size separately.
bool convex(const std::vector<DEVORU2>& poly, const std::vector<int>& piece)
{
    const size_t n = piece.size();
    for (size_t k = 0; k < n; ++k) {
        const DEVORU2 a = poly[piece[k]], b = poly[piece[(k + 1) % n]], c = poly[piece[(k + 2) % n]];
        if (((b - a) & (c - b)) < -1e-12)
            return false;
    }
    return true;
}

double area(const std::vector<DEVORU2>& poly, const std::vector<int>& piece)
{
    std::vector<DEVORU2> pts;
    for (int i : piece)
        pts.push_back(poly[i]);
    return polygonArea(pts.data(), int(pts.size()));
}

// Vertex 3, at (1, 1), is the only reflex corner, and the area is 3. The prism further down uses
// the same outline.
const std::vector<DEVORU2> kL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

}  // namespace

TEST(ConvexDecomposeTest, QualityAndCombine)
{
    const std::vector<DEVORU2> right = {{0, 0}, {1, 0}, {0, 1}};
    const TQ_MinTan<double, DEVORU2> q(right.data());
    // The quality is the tangent of the smallest angle, here tan 45° = 1. Its sign follows the
    // orientation, so the same corners taken clockwise give -1, and collinear points give 0.
    EXPECT_NEAR(q(0, 1, 2), 1.0, 1e-15);
    EXPECT_NEAR(q(0, 2, 1), -1.0, 1e-15);
    const std::vector<DEVORU2> line = {{0, 0}, {1, 0}, {2, 0}};
    const TQ_MinTan<double, DEVORU2> flat(line.data());
    EXPECT_EQ(flat(0, 1, 2), 0.0);
    EXPECT_EQ(Min2a<double>()(3, 3), 3.0);
    EXPECT_EQ(Min2a<double>()(2, 3), 2.0);
}

TEST(ConvexDecomposeTest, TriangulationsCoverThePolygon)
{
    std::vector<DEVORU2> star;
    for (int i = 0; i < 10; ++i) {
        const double t = std::numbers::pi * i / 5, r = i % 2 ? 0.4 : 1.0;
        star.emplace_back(r * std::cos(t), r * std::sin(t));
    }
    // The cast only adds const, so that both pointers have one type and the braced list can be
    // deduced.
    for (const std::vector<DEVORU2>* poly : {&kL, const_cast<const std::vector<DEVORU2>*>(&star)}) {
        const int n = int(poly->size());
        const TQ_MinTan<double, DEVORU2> q(poly->data());
        std::vector<Triangle> tri;
        ASSERT_EQ(Triangulate(n, q, Min2a<double>(), poly->data(), tri), n - 2);
        double sum = 0;
        for (const Triangle& t : tri) {
            const double a = area(*poly, {t.v[0], t.v[1], t.v[2]});
            // A positive signed area for each triangle means none is flipped or degenerate; only
            // then does the matching sum show that the triangles cover the polygon without
            // overlap.
            EXPECT_GT(a, 0);
            sum += a;
        }
        EXPECT_NEAR(sum, polygonArea(poly->data(), n), 1e-12);
    }
    std::vector<Triangle> none;
    EXPECT_EQ(Triangulate(2, TQ_MinTan<double, DEVORU2>(kL.data()), Min2a<double>(), kL.data(), none), 0);

    // The flips raise the smallest angle: a thin fan over a convex
    // polygon becomes a better triangulation.
    std::vector<DEVORU2> oval;
    for (int i = 0; i < 12; ++i)
        oval.emplace_back(3 * std::cos(std::numbers::pi * i / 6), std::sin(std::numbers::pi * i / 6));
    const TQ_MinTan<double, DEVORU2> q(oval.data());
    std::vector<HalfEdge> records;
    const int m = EarClip(12, oval.data(), records);
    auto worst = [&](const std::vector<HalfEdge>& r) {
        double w = 1e9;
        // Reads triangle t from records 3t to 3t + 2, both before and after the flips.
        // FlipToMaxMin must therefore keep each triangle in its own three consecutive records.
        for (int t = 0; t < m / 3; ++t)
            w = std::min(w, q(r[3 * t].start, r[3 * t + 1].start, r[3 * t + 2].start));
        return w;
    };
    const double before = worst(records);
    FlipToMaxMin(q, Min2a<double>(), m, records);
    EXPECT_GE(worst(records), before);
    for (int r = 0; r < m; ++r) {
        EXPECT_EQ(records[records[records[r].next].next].next, r);
        // The value m, one past the last record, means no partner. A shared edge is linked from
        // one side only: the record that is pointed to holds m itself, and it starts where this
        // record ends, since the two run in opposite directions.
        const int p = records[r].partner;
        if (p != m) {
            EXPECT_EQ(records[p].partner, m);
            EXPECT_EQ(records[p].start, records[records[r].next].start);
        }
    }
}

TEST(ConvexDecomposeTest, PiecesAreConvexAndCutOnlyAtReflexVertices)
{
    TarlList out;
    // Puts an old entry into the list first. The expected result holds just the new piece, so
    // ConvexDecompose must empty the output before filling it; the calls below reuse the same list
    // and rely on that too.
    out.Append(new TarlList);
    ConvexDecompose({{0, 0}, {1, 0}, {0, 1}}, out);
    EXPECT_EQ(piecesOf(out), (Pieces{{0, 1, 2}}));
    ConvexDecompose({{0, 0}, {2, 0}, {3, 2}, {0, 1}}, out);
    EXPECT_EQ(piecesOf(out), (Pieces{{0, 1, 2, 3}}));

    ConvexDecompose(kL, out);
    // One cut from the reflex vertex 3 to vertex 0 is enough. Both ends appear in both pieces, and
    // each piece has an area of 1.5.
    EXPECT_EQ(piecesOf(out), (Pieces{{3, 4, 5, 0}, {0, 1, 2, 3}}));

    // A comb: every piece convex, the areas adding up.
    const std::vector<DEVORU2> comb = {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1},
                                       {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    ConvexDecompose(comb, out);
    double sum = 0;
    for (const auto& piece : piecesOf(out)) {
        EXPECT_TRUE(convex(comb, piece));
        sum += area(comb, piece);
    }
    EXPECT_NEAR(sum, polygonArea(comb.data(), int(comb.size())), 1e-12);
}

TEST(ConvexDecomposeTest, RandomStarPolygonsFallIntoConvexPieces)
{
    uint32_t state = 2024;
    // A small generator with a fixed start value, so every run sees the same polygons. The upper
    // 24 bits of the state are divided by 2^24, giving values from 0 up to but not including 1.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 24);
    };
    for (int round = 0; round < 200; ++round) {
        const int n = 4 + round % 17;
        std::vector<DEVORU2> poly;
        for (int i = 0; i < n; ++i) {
            // The jitter stays below one step, so the angles keep rising. For n = 4 neighbours are
            // less than 1.8 * 90 = 162 degrees apart, which keeps the origin inside and the
            // polygon free of crossings.
            const double t = 2 * std::numbers::pi * (i + 0.8 * next()) / n, r = 0.2 + next();
            poly.emplace_back(r * std::cos(t), r * std::sin(t));
        }
        TarlList out;
        ConvexDecompose(poly, out);
        double sum = 0;
        std::set<int> seen;
        for (const auto& piece : piecesOf(out)) {
            EXPECT_TRUE(convex(poly, piece)) << round;
            EXPECT_GE(piece.size(), 3u);
            sum += area(poly, piece);
            seen.insert(piece.begin(), piece.end());
        }
        EXPECT_NEAR(sum, polygonArea(poly.data(), n), 1e-9) << round;
        // Every vertex has to turn up in some piece; matching areas alone wouldn't notice a
        // dropped collinear vertex.
        EXPECT_EQ(int(seen.size()), n) << round;
    }
}

TEST(ConvexFacetsTest, SplitsSortsAndKeepsTheBody)
{
    // Drops the axis with the largest normal component and orders the other two so that first
    // cross second points along the normal: z cross y is -x for the first case. A
    // counter-clockwise loop then stays counter-clockwise in the plane. The tie between y and z in
    // the second case drops y.
    EXPECT_EQ(ChooseAxisPair(DEVORU(-2, 1, 1)), std::pair(2, 1));
    EXPECT_EQ(ChooseAxisPair(DEVORU(0, 1, 1)), std::pair(2, 0));
    EXPECT_EQ(ChooseAxisPair(DEVORU(0, 0, -1)), std::pair(1, 0));

    POLYHEDRON cube = stones::cube();
    const double volume = cube.volume();
    EXPECT_TRUE(IsFacetConvex(0, cube));
    ConvexFacetsByDepth(cube, DEVORU(0, 0, -1));
    ASSERT_EQ(cube.SideCount(), 6);
    // For the direction (0, 0, -1), the facet that faces against it comes first and the one that
    // faces along it comes last.
    expectNear(cube.sides[0].plane.normal, DEVORU(0, 0, 1));
    expectNear(cube.sides[5].plane.normal, DEVORU(0, 0, -1));
    EXPECT_EQ(cube.BoneCount(), 12);
    EXPECT_NEAR(cube.volume(), volume, 1e-12);

    // An L-shaped prism: its two L faces are split, on their own planes.
    std::vector<DEVORU> v;
    for (const DEVORU2& p : kL)
        v.emplace_back(p.x, p.y, 0);
    for (const DEVORU2& p : kL)
        v.emplace_back(p.x, p.y, 1);
    // Twelve vertices for two copies of the L, no bones yet, and eight sides: two L faces and six
    // walls. Each loop repeats its first index at the end, and the bottom loop runs backwards so
    // that its normal points out of the body.
    POLYHEDRON prism(12, 0, 8);
    prism.vertices = v;
    prism.sides[0].loop = {6, 7, 8, 9, 10, 11, 6};
    prism.sides[1].loop = {0, 5, 4, 3, 2, 1, 0};
    for (int i = 0; i < 6; ++i) {
        const uint16_t j = uint16_t((i + 1) % 6);
        prism.sides[2 + i].loop = {uint16_t(i), j, uint16_t(j + 6), uint16_t(i + 6), uint16_t(i)};
    }
    prism.computeSidePlanes();
    const double prismVolume = prism.volume();
    EXPECT_NEAR(prismVolume, 3, 1e-12);
    EXPECT_FALSE(IsFacetConvex(0, prism));
    EXPECT_TRUE(IsFacetConvex(2, prism));
    ConvexFacetsByDepth(prism, DEVORU(0, 0, -1));
    // Each L face becomes two convex pieces while the six walls stay whole: 2 * 2 + 6 = 10. The
    // two pieces of the top face lead the order, so sides 0 and 1 both face up.
    ASSERT_EQ(prism.SideCount(), 10);
    for (int f = 0; f < 2; ++f) {
        expectNear(prism.sides[f].plane.normal, DEVORU(0, 0, 1));
        EXPECT_TRUE(IsFacetConvex(f, prism));
    }
    EXPECT_NEAR(prism.volume(), prismVolume, 1e-12);
    // The prism was built without bones, so any found here were made by the split.
    EXPECT_GT(prism.BoneCount(), 0);

    // Three collinear vertices count as convex.
    POLYHEDRON flat(4, 0, 1);
    flat.vertices = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(2, 0, 0), DEVORU(1, 1, 0)};
    flat.sides[0].loop = {0, 1, 2, 3, 0};
    flat.computeSidePlanes();
    EXPECT_TRUE(IsFacetConvex(0, flat));

    POLYHEDRON empty;
    ConvexFacetsByDepth(empty, DEVORU(0, 0, 1));
    EXPECT_EQ(empty.SideCount(), 0);
}

TEST(ConvexDecomposeTest, RandomMonotonePolygonsAndCombsFallIntoConvexPieces)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<std::vector<DEVORU2>> polygons;
    // x-monotone: a lower chain left to right, an upper chain back; neither
    // convex nor, in general, star-shaped.
    for (int round = 0; round < 150; ++round) {
        const int n = 3 + round % 12;
        // Sorted positions go alternately to the lower chain, with y at or below 0, and the upper
        // one, with y at or above 0. The chains can't cross, and the end points at -0.1 and 1.1
        // lie beyond every x.
        std::vector<double> xs(2 * n);
        for (double& x : xs)
            x = unit(rng);
        std::sort(xs.begin(), xs.end());
        std::vector<DEVORU2> poly{{-0.1, 0}};
        for (int i = 0; i < n; ++i)
            poly.emplace_back(xs[2 * i], -unit(rng));
        poly.emplace_back(1.1, 0);
        for (int i = n - 1; i >= 0; --i)
            poly.emplace_back(xs[2 * i + 1], unit(rng));
        polygons.push_back(poly);
    }
    // Combs with teeth of random depth.
    for (int teeth = 1; teeth < 12; ++teeth) {
        std::vector<DEVORU2> comb{{0, 0}, {double(2 * teeth + 1), 0}};
        // Goes back from right to left, so the outline stays counter-clockwise. For teeth = 1 the
        // base is 3 wide and carries two teeth, over 2..3 and 0..1, with the gap floor at 0.5
        // between them; the last tooth has no gap after it.
        for (int t = teeth; t >= 0; --t) {
            const double top = 1 + 2 * unit(rng);
            comb.emplace_back(2 * t + 1, top);
            comb.emplace_back(2 * t, top);
            if (t > 0) {
                comb.emplace_back(2 * t, 0.5);
                comb.emplace_back(2 * t - 1, 0.5);
            }
        }
        polygons.push_back(comb);
    }
    for (size_t k = 0; k < polygons.size(); ++k) {
        const std::vector<DEVORU2>& poly = polygons[k];
        TarlList out;
        ConvexDecompose(poly, out);
        double sum = 0;
        for (const auto& piece : piecesOf(out)) {
            EXPECT_TRUE(convex(poly, piece)) << k;
            sum += area(poly, piece);
        }
        EXPECT_NEAR(sum, polygonArea(poly.data(), int(poly.size())), 1e-9) << k;
    }
}
