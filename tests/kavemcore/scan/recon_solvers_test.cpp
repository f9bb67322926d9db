// Range vertices, their refits, merges and boundary lines; the slope
// polygon of corner projections with its intercepts; sinusoid fits over
// item ranges and planes through point pairs; the solvers' working arrays.

#include "RingZones.h"
#include "Geometry/numeric/fits/Sinusoid.h"
#include "scan/ProfileZones.h"
#include "scan/ReconSolvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace recon_solvers_test {

using ringzones::Even;
using ringzones::kPi;
using ringzones::MakeZone;
using ringzones::SetLine;
using ringzones::Zone;

// Slope line a X + b Y + c = 0 (a = cos, b = sin) through point p.
std::function<void(int, ZONE_LINE&)> Through(const std::function<DEVORU2(int)>& point)
{
    return [point](int, ZONE_LINE& l) {
        const DEVORU2 p = point(0);
        const double slope = l.contour->cosine * p.x + l.contour->sine * p.y;
        SetLine(l, slope, 0, 0);
    };
}

std::vector<RANGE_VERTEX*> Chain(LIST& list)
{
    std::vector<RANGE_VERTEX*> v;
    for (LIST_ITEM* i = list.fPtr; i; i = i->nextPtr)
        v.push_back(static_cast<RANGE_VERTEX*>(i));
    return v;
}

// The range vertices of the zone, built into vertices.
std::vector<RANGE_VERTEX*> Vertices(const Zone& zone, double relTol, LIST& vertices)
{
    buildRangeVertices(zone.profile, vertices, relTol);
    return Chain(vertices);
}

template <class T>
std::vector<T*> Items(const LIST& list)
{
    std::vector<T*> v;
    for (LIST_ITEM* i = list.fPtr; i; i = i->nextPtr)
        v.push_back(static_cast<T*>(i));
    return v;
}

void AddVertex(LIST& list, int first, int last, double x = 0, double y = 0)
{
    auto* v = new RANGE_VERTEX(first, last);
    v->x = x;
    v->y = y;
    list.addLast(v);
}

// --------------------------------------------------------------------------
// Working arrays.

TEST(ReconSolverArrays, DevoruBufferOfNothingReservesEightOnFirstAppend)
{
    DEVORU_BUFFER b(0, 0);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.capacity, 0u);
    *b.addNew() = DEVORU(1, 2, 3);
    EXPECT_EQ(b.capacity, 8u);
    EXPECT_EQ(b.count, 1u);
    DEVORU_BUFFER sized(5, 2);  // capacity 5, count 2
    EXPECT_EQ(sized.count, 2u);
    EXPECT_EQ(sized.capacity, 5u);
    const DEVORU_ARRAY_REF view(b.data, 1);
    EXPECT_EQ(view.data[0].z, 3);
}

TEST(ReconSolverArrays, PairBufferAppendGrowsByDoublingAndIgnoresEmpty)
{
    PAIR_BUFFER a;
    const PAIR_BUFFER empty;
    a.append(empty);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.capacity, 0u);
    const WORD_PAIR three[3] = {{1, 2}, {3, 4}, {5, 6}};
    a.append(three, 3);
    EXPECT_EQ(a.capacity, 3u);  // exactly what is needed from nothing
    const WORD_PAIR* block = a.data;
    a.append(empty);
    EXPECT_EQ(a.data, block);
    EXPECT_EQ(a.count, 3u);
    a.append(three, 3);
    a.append(three, 1);
    EXPECT_EQ(a.capacity, 12u);
    EXPECT_EQ(a.count, 7u);
    EXPECT_EQ(a.data[6].second, 2u);
}

TEST(ReconSolverArrays, LevelLinesResizeDiscardsContent)
{
    LEVEL_LINES_ARRAY lines(3);
    for (int i = 0; i < 3; ++i) {
        lines.data[i].present = 1;
        lines.data[i].a[2] = 7;
    }
    lines.resize(5);
    ASSERT_EQ(lines.count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines.data[i].present, 0);
        EXPECT_EQ(lines.data[i].a[2], 0);
    }
}

TEST(ReconSolverArrays, WeightedCosSinFit)
{
    const double angles[3] = {0, kPi / 2, 1.0};
    const double values[3] = {2, 3, 100};
    const double weights[3] = {1, 1, 0};
    double x = -1, y = -1;
    ASSERT_TRUE(FitCosSinWeighted(3, values, angles, weights, x, y));
    EXPECT_NEAR(x, 2, 1e-12);
    EXPECT_NEAR(y, 3, 1e-12);
    x = y = -1;
    EXPECT_FALSE(FitCosSinWeighted(1, values, angles, weights, x, y));
    EXPECT_FALSE(FitCosSinWeighted(2, values, angles, weights + 1, x, y));  // one weight 0: singular
    EXPECT_EQ(x, -1);
}

// --------------------------------------------------------------------------
// Merge heap.

TEST(ReconMergeHeap, KeysFollowSlotsAndTiesStay)
{
    RANGE_VERTEX a, x, y, z;
    MERGE_HEAP heap(4);
    a.key = 0;
    ASSERT_TRUE(heap.push({1, 0, 0, &a}));
    x.key = 1;
    heap.push({3, 0, 0, &x});
    y.key = 2;
    heap.push({3, 0, 0, &y});
    z.key = 3;
    heap.push({1, 0, 0, &z});  // equal to its grandparent: stops below it
    EXPECT_FALSE(heap.push({0, 0, 0, &z}));
    EXPECT_EQ(heap.at(1).vertex, &a);
    EXPECT_EQ(heap.at(2).vertex, &z);
    EXPECT_EQ(heap.at(4).vertex, &x);
    for (int s = 1; s <= heap.size(); ++s)
        EXPECT_EQ(heap.at(s).vertex->key, s - 1);

    EXPECT_EQ(heap.popTop().vertex, &a);
    // x moved to the top; of the tied children z (1) and y (3) z wins.
    EXPECT_EQ(heap.at(1).vertex, &z);
    EXPECT_EQ(heap.popTop().vertex, &z);
    // x (3) and y (3) tie: the left child is taken, and an equal child is
    // not exchanged.
    EXPECT_EQ(heap.at(1).vertex, &y);
    EXPECT_EQ(heap.at(2).vertex, &x);
    EXPECT_EQ(y.key, 0);
    EXPECT_EQ(x.key, 1);
}

// --------------------------------------------------------------------------
// Range vertices.

// A range whose lines have no minimax point has no fit: its cost is
// infinite, never below a merge tolerance; a range with one has its
// residual.
TEST(ReconRangeVertices, ARangeWithoutAFitCostsInfinitely)
{
    const struct {
        const char* name;
        std::vector<DEVORU> lines;  // a X + b Y + c = 0
        bool fits;
        double err;
    } cases[] = {
        {"two parallel lines", {DEVORU(1, 0, -1), DEVORU(1, 0, -3)}, false, 0},
        {"three lines, two directions", {DEVORU(1, 0, -1), DEVORU(0, 1, -1), DEVORU(1, 0, -3)}, false, 0},
        {"two crossing lines", {DEVORU(1, 0, -1), DEVORU(0, 1, -2)}, true, 0},
        {"three sides of a triangle", {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(-M_SQRT1_2, -M_SQRT1_2, 1)}, true,
         1 / (1 + M_SQRT2)},  // the incircle
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GROWABLE_ARRAY<LINE2> buffer;
        const int n = static_cast<int>(c.lines.size());
        const MINIMAX_FIT f = fitRangeMinimax(c.lines.data(), n, buffer, 0, n - 1);
        if (c.fits) {
            EXPECT_NEAR(f.err, c.err, 1e-9);
        } else {
            EXPECT_TRUE(std::isinf(f.err) && f.err > 0) << f.err;
        }
    }
}

TEST(ReconRangeVertices, ThreeItemsKeepTwoLineVerticesAtTheirCrossings)
{
    const double slopes[3] = {1.0, 2.0, 0.5};
    auto zone = MakeZone(3, Even(3), [&](int k, ZONE_LINE& l) { SetLine(l, slopes[k], 0, 0); });
    LIST vertices;
    buildRangeVertices(zone->profile, vertices, 0.007);
    DEVORU_ARRAY lines;
    ASSERT_TRUE(SlopeLinesOfSet(zone->profile, lines));
    const auto v = Chain(vertices);
    ASSERT_EQ(v.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v[i]->key, 1);
        EXPECT_EQ(v[i]->first, (i + 2) % 3);
        EXPECT_EQ(v[i]->last, i);
        const DEVORU& p = lines.data[v[i]->first];
        const DEVORU& q = lines.data[v[i]->last];
        EXPECT_NEAR(p.x * v[i]->x + p.y * v[i]->y + p.z, 0, 1e-12);
        EXPECT_NEAR(q.x * v[i]->x + q.y * v[i]->y + q.z, 0, 1e-12);
    }
}

TEST(ReconRangeVertices, ConcurrentLinesMergeDownToThree)
{
    // Four lines through one point: one merge leaves three vertices at cost
    // 0 (had it gone on, one of 4 lines would be left); the two two-line
    // vertices beside the merged one then go.
    for (int n : {4, 12}) {
        auto zone = MakeZone(
            n, [](int k) { return 0.1 * k; }, Through([](int) { return DEVORU2(1, 1); }));
        LIST vertices;
        const auto v = Vertices(*zone, 0.007, vertices);
        ASSERT_FALSE(v.empty());
        if (n == 4) {
            ASSERT_EQ(v.size(), 1u);
            EXPECT_EQ((v[0]->last - v[0]->first + 4) % 4, 2);
            continue;
        }
        for (RANGE_VERTEX* r : v) {
            EXPECT_NEAR(r->x, 1, 1e-9);
            EXPECT_NEAR(r->y, 1, 1e-9);
        }
    }
}

TEST(ReconRangeVertices, ZeroToleranceMergesNothing)
{
    for (double relTol : {0.0, 0.007}) {
        // relTol 0, or slopes of mean 0: no cost is below tau = 0.
        auto zone = MakeZone(12, Even(12), [&](int k, ZONE_LINE& l) {
            const double t = 2 * kPi * k / 12;
            SetLine(l, relTol == 0 ? 1.0 + 0.1 * k : std::cos(t) + 0.3 * std::sin(t) + 0.2 * std::cos(3 * t + 0.4), 0,
                    0);
        });
        LIST vertices;
        buildRangeVertices(zone->profile, vertices, relTol);
        EXPECT_EQ(vertices.listSize, 12u) << relTol;
        for (RANGE_VERTEX* r : Chain(vertices))
            EXPECT_EQ(r->key, 1);
    }
}

TEST(ReconRangeVertices, RingOfSixteenRidges)
{
    std::vector<double> hw, hv;
    for (int j = 0; j < 16; ++j) {
        hw.push_back(1.0 + 0.05 * ((j * 7) % 5));
        hv.push_back(2.0);
    }
    const ringzones::FacetRing ring(hw, hv);
    auto zone = ring.zone(360);
    LIST vertices;
    // A tolerance that no merge across two ridges meets.
    buildRangeVertices(zone->profile, vertices, 1e-6);
    const auto v = Chain(vertices);
    ASSERT_EQ(v.size(), 16u);
    for (RANGE_VERTEX* r : v) {
        // Slope lines put the cosine first: the ridge's point swapped.
        const int j = ring.ridge((r->first + 2) % 360, 360);
        EXPECT_EQ(ring.ridge((r->last + 358) % 360, 360), j) << r->first << " " << r->last;
        EXPECT_NEAR(r->x, ring.w[j].y, 1e-9) << r->first << " " << r->last;
        EXPECT_NEAR(r->y, ring.w[j].x, 1e-9);
    }
}

TEST(ReconRangeVertices, InvalidSetLeavesTheListAlone)
{
    auto zone = MakeZone(8, Even(8), [](int, ZONE_LINE& l) { SetLine(l, 1, 0, 0); });
    zone->profile.valid = false;
    LIST vertices;
    AddVertex(vertices, 1, 2);
    buildRangeVertices(zone->profile, vertices, 0.007);
    EXPECT_EQ(vertices.listSize, 1u);
}

// Items 0..6 meet at A, 7..13 at B (moved near line 6 when shared), 14 and
// 15 anywhere.
std::unique_ptr<Zone> TwoPointZone(bool shared, double miss)
{
    const DEVORU2 A(1.0, 0.5), B(0.5, 1.4);
    // Views over less than half a turn: every range's minimax point is found.
    return MakeZone(
        16, [](int k) { return 0.1 * k; },
        [=](int k, ZONE_LINE& l) {
            const double c = l.contour->cosine, s = l.contour->sine;
            double slope = k <= 6 ? c * A.x + s * A.y : k <= 13 ? c * B.x + s * B.y : (k == 14 ? 0.7 : 1.9);
            if (shared && k >= 7 && k <= 13) {
                // B moved across line 6 until that line misses it by miss.
                const double c6 = std::cos(0.6), s6 = std::sin(0.6);
                const double off = (c6 * A.x + s6 * A.y) - (c6 * B.x + s6 * B.y) + miss;
                const DEVORU2 b(B.x + off * c6, B.y + off * s6);
                slope = c * b.x + s * b.y;
            }
            SetLine(l, slope, 0, 0);
        });
}

TEST(ReconRangeVertices, IsolatedTwoLineVerticesGoAndRunsKeepTheirInside)
{
    auto zone = TwoPointZone(false, 0);
    LIST vertices;
    const auto v = Vertices(*zone, 1e-6, vertices);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0]->first, 0);
    EXPECT_EQ(v[0]->last, 6);
    EXPECT_NEAR(v[0]->x, 1.0, 1e-9);
    EXPECT_NEAR(v[0]->y, 0.5, 1e-9);
    EXPECT_EQ(v[1]->first, 7);
    EXPECT_EQ(v[1]->last, 13);
    EXPECT_NEAR(v[1]->x, 0.5, 1e-9);
    EXPECT_NEAR(v[1]->y, 1.4, 1e-9);
    // [13, 14] and [15, 0] were the ends of a run of three two-line vertices.
    EXPECT_EQ(v[2]->first, 14);
    EXPECT_EQ(v[2]->last, 15);
    EXPECT_EQ(v[2]->key, 1);
    EXPECT_EQ(v[0]->key, 0);
}

TEST(ReconRangeVertices, SharedLineGoesToTheSideThatGainsMore)
{
    // Line 6 passes exactly through A and exactly through B's shifted point:
    // both drops are 0 and the ranges stay.
    {
        auto zone = TwoPointZone(true, 0);
        LIST vertices;
        const auto v = Vertices(*zone, 1e-6, vertices);
        ASSERT_GE(v.size(), 2u);
        EXPECT_EQ(v[0]->last, 6);
        EXPECT_EQ(v[1]->first, 6);
    }
    // Line 6 misses B's point a little: B's run drops more without it.
    {
        auto zone = TwoPointZone(true, 2e-4);
        LIST vertices;
        const auto v = Vertices(*zone, 0.01, vertices);
        ASSERT_GE(v.size(), 2u);
        EXPECT_EQ(v[0]->first, 0);
        EXPECT_EQ(v[0]->last, 6);
        EXPECT_EQ(v[1]->first, 7);
    }
}

// --------------------------------------------------------------------------
// Refits, merges and boundary lines.

TEST(ReconVertexRefits, MergesOfCloseNeighbours)
{
    auto zone = MakeZone(12, Even(12), Through([](int) { return DEVORU2(0.5, 0.25); }));
    struct Case {
        std::vector<DEVORU2> points;
        double maxSq;
        size_t left;
    };
    const Case cases[] = {
        {{{1, 1}, {1, 1}, {5, 5}}, 0.0, 2},           // coincident points merge at maxSq 0
        {{{0, 0}, {0.1, std::sqrt(0.09)}}, 0.16, 1},  // distance^2 0.1
        {{{0, 0}, {1, 0}, {1, 1}}, 0.5, 3},           // all too far apart
    };
    for (const Case& c : cases) {
        for (int l1 = 0; l1 < 2; ++l1) {
            LIST vertices;
            const int per = 12 / static_cast<int>(c.points.size());
            for (size_t i = 0; i < c.points.size(); ++i)
                AddVertex(vertices, static_cast<int>(i) * per, static_cast<int>(i + 1) * per - 1, c.points[i].x,
                          c.points[i].y);
            if (l1)
                mergeCloseVerticesL1(zone->profile, vertices, c.maxSq);
            else
                mergeCloseVertices(zone->profile, vertices, c.maxSq);
            EXPECT_EQ(vertices.listSize, c.left) << c.maxSq;
        }
    }
    // The coincident pair: the first vertex took the second's range and the
    // lines' common point.
    LIST vertices;
    AddVertex(vertices, 0, 3, 1, 1);
    AddVertex(vertices, 4, 7, 1, 1);
    AddVertex(vertices, 8, 11, 5, 5);
    mergeCloseVertices(zone->profile, vertices, 0);
    const auto v = Chain(vertices);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0]->first, 0);
    EXPECT_EQ(v[0]->last, 7);
    EXPECT_NEAR(v[0]->x, 0.5, 1e-12);
    EXPECT_NEAR(v[0]->y, 0.25, 1e-12);
    // Two vertices: the last one takes the first one's range.
    LIST pair;
    AddVertex(pair, 0, 4, 0, 0);
    AddVertex(pair, 5, 9, 0.1, std::sqrt(0.09));
    mergeCloseVertices(zone->profile, pair, 0.16);
    ASSERT_EQ(pair.listSize, 1u);
    EXPECT_EQ(Chain(pair)[0]->first, 5);
    EXPECT_EQ(Chain(pair)[0]->last, 4);
}

TEST(ReconVertexRefits, RefitsTakeTheRangeAndZeroOnFailure)
{
    auto zone = MakeZone(12, Even(12), Through([](int) { return DEVORU2(-0.4, 0.7); }));
    RANGE_VERTEX v(0, 0);
    refitVertexLeastSquares(v, zone->profile, 10, 2);  // 10, 11, 0, 1, 2
    EXPECT_EQ(v.first, 10);
    EXPECT_EQ(v.last, 2);
    EXPECT_NEAR(v.x, -0.4, 1e-12);
    EXPECT_NEAR(v.y, 0.7, 1e-12);
    refitVertexL1(v, zone->profile, 3, 7);
    EXPECT_NEAR(v.x, -0.4, 1e-12);
    EXPECT_NEAR(v.y, 0.7, 1e-12);
    // One line, or the empty range first = last + 1: no point.
    for (int last : {3, 2}) {
        v.x = v.y = 9;
        refitVertexLeastSquares(v, zone->profile, 3, last);
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, 0);
        v.x = v.y = 9;
        refitVertexL1(v, zone->profile, 3, last);
        EXPECT_EQ(v.x, 0);
    }
    LSQ_VERTEX_FIT fit(zone->profile);
    EXPECT_TRUE(fit.fit(0, 11).valid);
    EXPECT_FALSE(fit.fit(5, 4).valid);
}

// Directions set by hand: item i looks along dirs[i] (cos, sin).
std::unique_ptr<Zone> DirectionZone(const std::vector<DEVORU2>& dirs)
{
    auto zone = MakeZone(static_cast<int>(dirs.size()), Even(static_cast<int>(dirs.size())),
                         [](int, ZONE_LINE& l) { SetLine(l, 1, 0, 0); });
    for (size_t i = 0; i < dirs.size(); ++i) {
        zone->rs->contours.data[i].cosine = dirs[i].x;
        zone->rs->contours.data[i].sine = dirs[i].y;
    }
    return zone;
}

TEST(ReconVertexRefits, SplitSharedLines)
{
    // P at (0, 0), S at (1, 0), 20 items looking along def except where
    // set; with orient 1 the pair (P, S) has v = P - S = (-1, 0), and the
    // wrap pair (S, P) v = (1, 0), which item 0 (1, 0) and S's last item
    // (-1, 0) make leave alone.
    struct Case {
        DEVORU2 def;
        std::vector<std::pair<int, DEVORU2>> set;
        int p[2], s[2];
        int want[4];  // P.first, P.last, S.first, S.last
    };
    const Case cases[] = {
        // d(5) = 0 exactly at the shared line of long ranges: kept.
        {{-1, 0}, {{0, {1, 0}}, {5, {0, 1}}}, {0, 5}, {5, 10}, {0, 5, 5, 10}},
        // d(S.first) < 0: S gives lines back up to the first with d >= 0.
        {{1, 0}, {{8, {-1, 0}}, {15, {-1, 0}}}, {0, 5}, {5, 15}, {0, 7, 8, 15}},
        // A three-line P gives no lines back: the shared line stays with it.
        {{-1, 0}, {{0, {1, 0}}}, {0, 2}, {2, 8}, {0, 2, 3, 8}},
    };
    for (const Case& c : cases) {
        std::vector<DEVORU2> dirs(20, c.def);
        for (const auto& [i, d] : c.set)
            dirs[i] = d;
        auto zone = DirectionZone(dirs);
        LIST chain;
        AddVertex(chain, c.p[0], c.p[1], 0, 0);
        AddVertex(chain, c.s[0], c.s[1], 1, 0);
        splitSharedLines(zone->profile, chain, 1);
        const auto v = Chain(chain);
        EXPECT_EQ(v[0]->first, c.want[0]);
        EXPECT_EQ(v[0]->last, c.want[1]);
        EXPECT_EQ(v[1]->first, c.want[2]);
        EXPECT_EQ(v[1]->last, c.want[3]);
    }
}

// --------------------------------------------------------------------------
// Slope polygon.

TEST(ReconSlopePolygon, SectorsOfCorners)
{
    auto zone = MakeZone(28, Even(28), [](int, ZONE_LINE& l) { SetLine(l, 1, 0, 0); });
    struct Case {
        std::vector<int> corners;
        std::vector<std::pair<int, int>> sectors;
    };
    const Case cases[] = {
        {{3, 10, 17, 24}, {{25, 2}, {4, 9}, {11, 16}, {18, 23}}},
        {{0, 5, 6}, {{7, 27}, {1, 4}, {6, 5}}},
        {{5, 6, 27}, {{0, 4}, {6, 5}, {7, 26}}},
    };
    for (const Case& c : cases) {
        LIST corners, sectors;
        for (int k : c.corners) {
            auto* item = new LIST_ITEM;
            item->key = k;
            corners.addLast(item);
        }
        sectorsOfCorners(zone->profile, corners, sectors);
        const auto v = Chain(sectors);
        ASSERT_EQ(v.size(), c.sectors.size());
        for (size_t i = 0; i < v.size(); ++i) {
            EXPECT_EQ(v[i]->first, c.sectors[i].first);
            EXPECT_EQ(v[i]->last, c.sectors[i].second);
        }
    }
}

// An octagon of slopes and one of intercepts with the same edge normals.
struct Octagon : ringzones::FacetRing {
    Octagon() : FacetRing({1.0, 0.9, 1.1, 0.95, 1.05, 0.85, 1.0, 0.92}, {2.0, 2.3, 1.8, 2.2, 1.9, 2.4, 2.05, 2.1}) {}
};

void ExpectOctagonEdges(const Octagon& o, const LIST& edges)
{
    const auto e = Items<PLANE_ITEM>(edges);
    ASSERT_EQ(e.size(), 8u);
    for (int j = 0; j < 8; ++j) {
        // Edge j runs from vertex j to vertex j + 1; its intercept belongs
        // to the same corner of the V octagon.
        for (int k : {j, (j + 1) % 8}) {
            EXPECT_NEAR(e[j]->a * o.w[k].x + e[j]->b * o.w[k].y + e[j]->c, 0, 1e-9) << j;
            EXPECT_NEAR(e[j]->a * o.v[k].x + e[j]->b * o.v[k].y + e[j]->d, 0, 1e-9) << j;
        }
        EXPECT_LT(e[j]->c, 0);
    }
}

TEST(ReconSlopePolygon, OctagonFromCorners)
{
    const Octagon o;
    auto zone = o.zone(64);
    LIST corners, edges;
    for (int j = 0; j < 8; ++j) {
        auto* item = new LIST_ITEM;
        item->key = 8 * j;
        corners.addLast(item);
    }
    buildSlopePolygonFromCorners(zone->profile, corners, edges);
    ExpectOctagonEdges(o, edges);
    int j = 0;
    for (auto* e : Items<PLANE_ITEM>(edges))
        EXPECT_EQ(e->key, 8 * j++);
}

TEST(ReconSlopePolygon, OctagonFromLines)
{
    const Octagon o;
    auto zone = o.zone(64);
    LIST sectors, edges;
    for (int j = 0; j < 8; ++j)
        AddVertex(sectors, 8 * j - 7 + (j == 0 ? 64 : 0), 8 * j - 1 + (j == 0 ? 64 : 0));
    // The lines are not contiguous in a profile: copy them.
    std::vector<ZONE_LINE> lines;
    for (int k = 0; k < 64; ++k)
        lines.push_back(zone->profile.items.data[k].line);
    buildSlopePolygonFromLines(64, lines.data(), sectors, edges);
    const auto v = Chain(sectors);
    for (int j = 0; j < 8; ++j) {
        EXPECT_NEAR(v[j]->x, o.w[j].x, 1e-9);
        EXPECT_NEAR(v[j]->y, o.w[j].y, 1e-9);
    }
    ExpectOctagonEdges(o, edges);
}

TEST(ReconSlopePolygon, FailuresAndRefusals)
{
    const Octagon o;
    auto zone = o.zone(64);
    // Two corners: edges keep what they had.
    {
        LIST corners, edges;
        for (int k : {0, 32}) {
            auto* item = new LIST_ITEM;
            item->key = k;
            corners.addLast(item);
        }
        edges.addLast(new PLANE_ITEM(1, 2, 3, 4));
        buildSlopePolygonFromCorners(zone->profile, corners, edges);
        EXPECT_EQ(edges.listSize, 1u);
    }
    // A corner outside the profile: nothing is read, nothing built.
    {
        LIST corners, edges;
        for (int k : {0, 16, 64}) {
            auto* item = new LIST_ITEM;
            item->key = k;
            corners.addLast(item);
        }
        buildSlopePolygonFromCorners(zone->profile, corners, edges);
        EXPECT_EQ(edges.listSize, 0u);
    }
    // Sectors in an order whose edges do not turn one way.
    {
        std::vector<ZONE_LINE> lines;
        for (int k = 0; k < 64; ++k)
            lines.push_back(zone->profile.items.data[k].line);
        LIST sectors, edges;
        const int order[8] = {0, 2, 1, 3, 4, 6, 5, 7};
        for (int j : order)
            AddVertex(sectors, (8 * j - 7 + 64) % 64, (8 * j - 1 + 64) % 64);
        buildSlopePolygonFromLines(64, lines.data(), sectors, edges);
        EXPECT_EQ(edges.listSize, 0u);
    }
}

// --------------------------------------------------------------------------
// Sinusoid fits over ranges.

// Ridge P + z Q seen by items whose index is in the run; other items see
// garbage.
std::unique_ptr<Zone> RidgeZone(int n, DEVORU2 P, DEVORU2 Q, const std::function<bool(int)>& onRidge)
{
    return MakeZone(n, Even(n), [=](int k, ZONE_LINE& l) {
        const double s = l.contour->sine, c = l.contour->cosine;
        if (onRidge(k))
            SetLine(l, Q.x * s + Q.y * c, P.x * s + P.y * c, 0);
        else
            SetLine(l, 5.0 + k, -3.0 * k, 0);
    });
}

TEST(ReconRangeFits, RangesAreNormalisedAndRefused)
{
    const DEVORU2 P(0.4, -0.3), Q(0.1, 0.2);
    auto zone = RidgeZone(30, P, Q, [](int k) { return k >= 29 || k <= 2; });
    DEVORU2 a(9, 9), b(9, 9);
    ASSERT_TRUE(fitRangeAtHeight(zone->profile, -1, 2, 0.5, a));
    EXPECT_NEAR(a.x, P.x + 0.5 * Q.x, 1e-12);
    EXPECT_NEAR(a.y, P.y + 0.5 * Q.y, 1e-12);
    ASSERT_TRUE(fitRangeAtTwoHeights(zone->profile, 29, 32, 0.0, 1.0, a, b));
    EXPECT_NEAR(b.x, P.x + Q.x, 1e-12);
    EXPECT_FALSE(fitRangeAtHeight(zone->profile, 5, 5, 0.5, a));
    // Fewer than two valid lines.
    for (int k = 1; k <= 2; ++k)
        zone->profile.items.data[k].line.valid = 0;
    zone->profile.items.data[29].line.valid = 0;
    EXPECT_FALSE(fitRangeAtHeight(zone->profile, -1, 2, 0.5, a));
    // Four items refuse every range.
    auto four = RidgeZone(4, P, Q, [](int) { return true; });
    EXPECT_FALSE(fitRangeAtHeight(four->profile, 0, 3, 0.5, a));
    EXPECT_FALSE(fitRangeAtTwoHeights(four->profile, 1, 2, 0.0, 1.0, a, b));
    RANGE_POINT r1, r2;
    EXPECT_FALSE(fitRangeAtMeanLevels(four->profile, 0, 2, r1, r2));
    EXPECT_EQ(r1.h, 0);
}

TEST(ReconRangeFits, MeanLevelsWrittenEvenWhenTheFitFails)
{
    const DEVORU2 P(0.4, -0.3), Q(0.1, 0.2);
    auto zone = RidgeZone(12, P, Q, [](int k) { return k < 6; });
    RANGE_POINT r1, r2;
    ASSERT_TRUE(fitRangeAtMeanLevels(zone->profile, 0, 5, r1, r2));
    EXPECT_DOUBLE_EQ(r1.h, 0.1);
    EXPECT_DOUBLE_EQ(r2.h, 0.9);
    EXPECT_NEAR(r2.x, P.x + 0.9 * Q.x, 1e-9);
    for (int k = 0; k < 12; ++k)
        zone->profile.items.data[k].line.valid = 0;
    RANGE_POINT f1, f2;
    EXPECT_FALSE(fitRangeAtMeanLevels(zone->profile, 0, 5, f1, f2));
    EXPECT_DOUBLE_EQ(f1.h, 0.1);
    EXPECT_DOUBLE_EQ(f2.h, 0.9);
    EXPECT_EQ(f1.x, 0);
}

TEST(ReconRangeFits, PlanesOfThreePairs)
{
    // Ridges of a triangular prism-like ring round the axis.
    LIST pairs, planes;
    const DEVORU2 r[3] = {{1, 0}, {-0.5, 0.8}, {-0.5, -0.8}};
    for (const DEVORU2& p : r) {
        auto* item = new POINT_PAIR_ITEM;
        item->p1 = DEVORU(p.x, p.y, 0);
        item->p2 = DEVORU(0.8 * p.x, 0.8 * p.y, 1);
        pairs.addLast(item);
    }
    planesOfPointPairs(pairs, planes);
    const auto e = Items<PLANE_ITEM>(planes);
    ASSERT_EQ(e.size(), 3u);
    const auto pp = Items<POINT_PAIR_ITEM>(pairs);
    // The first plane holds the last and the first pair.
    for (const DEVORU& q : {pp[2]->p1, pp[2]->p2, pp[0]->p1, pp[0]->p2})
        EXPECT_NEAR(e[0]->a * q.x + e[0]->b * q.y + e[0]->c * q.z + e[0]->d, 0, 1e-9);
    const DEVORU centroid(0, 0, 0.5);
    for (auto* p : e)
        EXPECT_LT(p->a * centroid.x + p->b * centroid.y + p->c * centroid.z + p->d, 0);
    // Two pairs give nothing; point pairs of ranges come from the robust fit.
    LIST two, none;
    two.addLast(new POINT_PAIR_ITEM);
    two.addLast(new POINT_PAIR_ITEM);
    planesOfPointPairs(two, none);
    EXPECT_EQ(none.listSize, 0u);

    const DEVORU2 P(0.4, -0.3), Q(0.1, 0.2);
    auto zone = RidgeZone(12, P, Q, [](int k) { return k < 6; });
    LIST ranges, out;
    AddVertex(ranges, 0, 5);
    AddVertex(ranges, 6, 6);  // one item: refused
    pointPairsOfRanges(zone->profile, ranges, out);
    ASSERT_EQ(out.listSize, 1u);
    const auto* got = static_cast<POINT_PAIR_ITEM*>(out.fPtr);
    EXPECT_NEAR(got->p1.x, P.x + 0.1 * Q.x, 1e-9);
    EXPECT_NEAR(got->p2.y, P.y + 0.9 * Q.y, 1e-9);
    EXPECT_DOUBLE_EQ(got->p2.z, 0.9);
}

}  // namespace recon_solvers_test
