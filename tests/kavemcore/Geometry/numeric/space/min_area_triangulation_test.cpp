// Least-area triangulations of polygons in space and strips between two
// polylines, checked against exhaustive searches on small cases.
#include "Geometry/numeric/space/MinAreaTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace min_area_triangulation_test {

const double PI = 3.14159265358979323846;

double weight(const DEVORU& a, const DEVORU& b, const DEVORU& c) { return abs((a & b) + (b & c) + (c & a)); }

typedef std::vector<std::vector<int>> Triangles;

Triangles triangulate(const std::vector<DEVORU>& p)
{
    std::vector<INDEX_TRIPLE> out(p.size() > 2 ? p.size() - 2 : 1, INDEX_TRIPLE{{-1, -1, -1}});
    const int count = MinAreaTriangulation(static_cast<int>(p.size()), p.data(), out.data());
    Triangles t;
    for (int i = 0; i < count; ++i)
        t.push_back({out[size_t(i)].index[0], out[size_t(i)].index[1], out[size_t(i)].index[2]});
    return t;
}

double total(const std::vector<DEVORU>& p, const Triangles& t)
{
    double sum = 0;
    for (const auto& x : t)
        sum += weight(p[size_t(x[0])], p[size_t(x[1])], p[size_t(x[2])]);
    return sum;
}

// n - 2 triangles (i < k < j) of the polygon: every side used once, every
// other chord twice.
::testing::AssertionResult isTriangulation(const Triangles& t, int n)
{
    if (static_cast<int>(t.size()) != n - 2)
        return ::testing::AssertionFailure() << t.size() << " triangles for " << n << " corners";
    std::map<std::pair<int, int>, int> uses;
    for (const auto& x : t) {
        if (!(0 <= x[0] && x[0] < x[1] && x[1] < x[2] && x[2] < n))
            return ::testing::AssertionFailure() << "bad triangle " << x[0] << " " << x[1] << " " << x[2];
        ++uses[{x[0], x[1]}];
        ++uses[{x[1], x[2]}];
        ++uses[{x[0], x[2]}];
    }
    for (const auto& [edge, count] : uses) {
        const bool side = edge.second == edge.first + 1 || (edge.first == 0 && edge.second == n - 1);
        if (count != (side ? 1 : 2))
            return ::testing::AssertionFailure() << "chord " << edge.first << "-" << edge.second << " used " << count;
    }
    return ::testing::AssertionSuccess();
}

// The least total over every triangulation, enumerated one by one.
double bruteForceMinimum(const std::vector<DEVORU>& p)
{
    std::function<std::vector<double>(int, int)> totals = [&](int i, int j) -> std::vector<double> {
        if (j - i < 2)
            return {0.0};
        std::vector<double> out;
        for (int k = i + 1; k < j; ++k)
            for (double left : totals(i, k))
                for (double right : totals(k, j))
                    out.push_back(left + right + weight(p[size_t(i)], p[size_t(k)], p[size_t(j)]));
        return out;
    };
    const std::vector<double> all = totals(0, static_cast<int>(p.size()) - 1);
    return *std::min_element(all.begin(), all.end());
}

std::vector<DEVORU> randomCorners(std::mt19937& rng, int n)
{
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<DEVORU> p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * PI * i / n;
        p.emplace_back(std::cos(a) + 0.4 * u(rng), std::sin(a) + 0.4 * u(rng), 0.8 * u(rng));
    }
    return p;
}

TEST(MinAreaTriangulation, FewCorners)
{
    EXPECT_TRUE(triangulate({}).empty());
    EXPECT_TRUE(triangulate({DEVORU(0, 0, 0), DEVORU(1, 0, 0)}).empty());
    EXPECT_EQ(triangulate({DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0)}), (Triangles{{0, 1, 2}}));
    INDEX_TRIPLE untouched{{7, 7, 7}};
    EXPECT_EQ(MinAreaTriangulation(-4, nullptr, &untouched), 0);
    EXPECT_EQ(untouched.index[0], 7);
}

TEST(MinAreaTriangulation, PlanarConvexPolygonKeepsItsArea)
{
    // A regular 9-gon of radius 2 in a tilted plane.
    const DEVORU u(1 / std::sqrt(2.0), 0, 1 / std::sqrt(2.0)), v(0, 1, 0);
    std::vector<DEVORU> p;
    const int n = 9;
    for (int i = 0; i < n; ++i)
        p.push_back(DEVORU(1, 2, 3) + u * (2 * std::cos(2 * PI * i / n)) + v * (2 * std::sin(2 * PI * i / n)));
    const Triangles t = triangulate(p);
    ASSERT_TRUE(isTriangulation(t, n));
    const double area = 0.5 * n * 4 * std::sin(2 * PI / n);
    EXPECT_NEAR(total(p, t) / 2, area, 1e-12);
}

TEST(MinAreaTriangulation, NonPlanarQuadrilateralTakesTheSmallerDiagonal)
{
    struct Case {
        const char* name;
        double z0, z1, z2, z3;
        Triangles expected;
    };
    // Lifting one corner of the unit square favours the diagonal that keeps
    // it in one triangle only (sqrt(3) / 2 + 1 / 2 against sqrt(2)). The
    // chord's triangle comes first, then the chain below it.
    const Case cases[] = {
        {"corner 1 lifted", 0, 1, 0, 0, {{0, 2, 3}, {0, 1, 2}}},
        {"corner 3 lifted", 0, 0, 0, 1, {{0, 2, 3}, {0, 1, 2}}},
        {"corner 0 lifted", 1, 0, 0, 0, {{0, 1, 3}, {1, 2, 3}}},
        {"corner 2 lifted", 0, 0, 1, 0, {{0, 1, 3}, {1, 2, 3}}},
        {"symmetric saddle", 0, 1, 0, 1, {{0, 1, 3}, {1, 2, 3}}},
        {"planar", 0, 0, 0, 0, {{0, 1, 3}, {1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<DEVORU> p = {DEVORU(0, 0, c.z0), DEVORU(1, 0, c.z1), DEVORU(1, 1, c.z2),
                                       DEVORU(0, 1, c.z3)};
        EXPECT_EQ(triangulate(p), c.expected);
    }
}

TEST(MinAreaTriangulation, EqualsExhaustiveMinimumOnSmallPolygons)
{
    std::mt19937 rng(165);
    for (int n = 4; n <= 9; ++n) {
        for (int round = 0; round < 12; ++round) {
            const std::vector<DEVORU> p = randomCorners(rng, n);
            const Triangles t = triangulate(p);
            ASSERT_TRUE(isTriangulation(t, n));
            const double best = bruteForceMinimum(p);
            EXPECT_NEAR(total(p, t), best, 1e-12 * best) << "n = " << n << ", round " << round;
        }
    }
}

TEST(MinAreaTriangulation, StackTableLimitAndHeapTables)
{
    EXPECT_EQ(MinAreaTableCells(42), MIN_AREA_STACK_CELLS);
    EXPECT_GT(MinAreaTableCells(43), MIN_AREA_STACK_CELLS);
    EXPECT_EQ(MinAreaTableCells(2), 0u);

    // Either side of the limit, and well beyond it: a valid triangulation no
    // larger than any fan, and the minimum of a top-down search.
    std::mt19937 rng(820);
    for (int n : {42, 43, 80}) {
        SCOPED_TRACE(n);
        const std::vector<DEVORU> p = randomCorners(rng, n);
        const Triangles t = triangulate(p);
        ASSERT_TRUE(isTriangulation(t, n));
        const double got = total(p, t);
        for (int apex = 0; apex < n; ++apex) {
            double fan = 0;
            for (int i = 1; i + 1 < n; ++i)
                fan += weight(p[size_t(apex)], p[size_t((apex + i) % n)], p[size_t((apex + i + 1) % n)]);
            EXPECT_LE(got, fan * (1 + 1e-12));
        }
        std::map<std::pair<int, int>, double> memo;
        std::function<double(int, int)> best = [&](int i, int j) -> double {
            if (j - i < 2)
                return 0;
            auto it = memo.find({i, j});
            if (it != memo.end())
                return it->second;
            double b = INFINITY;
            for (int k = i + 1; k < j; ++k)
                b = std::min(b, best(i, k) + best(k, j) + weight(p[size_t(i)], p[size_t(k)], p[size_t(j)]));
            return memo[{i, j}] = b;
        };
        EXPECT_NEAR(got, best(0, n - 1), 1e-12 * got);
    }
}

struct Table {
    std::vector<double> cost;
    std::vector<int> split;
};

Table laneTable(const std::vector<DEVORU>& p, MIN_AREA_LANES lanes)
{
    const int n = static_cast<int>(p.size());
    Table t{std::vector<double>(MinAreaTableCells(n)), std::vector<int>(MinAreaTableCells(n))};
    MinAreaTriangulationTable(n, p.data(), t.cost.data(), t.split.data(), lanes);
    return t;
}

// The plain recurrence's table: every split of every chain tried in order,
// the first of equal sums kept.
void plainTable(const std::vector<DEVORU>& p, std::vector<double>& cost, std::vector<int>& split)
{
    const int n = static_cast<int>(p.size());
    const size_t cells = MinAreaTableCells(n);
    cost.assign(cells, 0);
    split.assign(cells, -1);
    auto cell = [](int i, int j) { return size_t(j - 1) * size_t(j - 2) / 2 + size_t(i); };
    auto at = [&](int i, int j) { return j - i < 2 ? 0.0 : cost[cell(i, j)]; };
    for (int g = 2; g < n; ++g) {
        for (int i = 0; i + g < n; ++i) {
            const int j = i + g;
            double best = INFINITY;
            int bestK = -1;
            for (int k = i + 1; k < j; ++k) {
                const double s = (at(i, k) + at(k, j)) + weight(p[size_t(i)], p[size_t(k)], p[size_t(j)]);
                if (s < best || bestK < 0) {
                    best = s;
                    bestK = k;
                }
            }
            cost[cell(i, j)] = best;
            split[cell(i, j)] = bestK;
        }
    }
}

// The table is the plain recurrence's, bit for bit, in every lane width,
// for polygons about the lane widths in size and beyond: random corners;
// corners on a small grid (many ties); noisy circles in a coordinate plane
// and in a tilted one, where every split of a chain ties to a rounding;
// regular polygons, where every triangulation has the same area; a noisy
// circle a little off its plane, near the origin and far from it, where the
// cross products cancel; and circles in z = 0 so small or so large that the
// squares of their weights underflow or overflow.
TEST(MinAreaTriangulation, TableIsThePlainRecurrences)
{
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> grid(-2, 2);
    std::uniform_real_distribution<double> noise(-1, 1);
    const DEVORU u(0.6, 0, 0.8), v(0, 1, 0);
    enum { RANDOM, GRID, FLAT_X, FLAT_Y, FLAT_Z, TILTED, REGULAR_Z, REGULAR_TILTED, NEARLY_FLAT, FAR_NEARLY_FLAT, TINY, HUGE, KINDS };
    for (int n : {5, 7, 8, 9, 10, 11, 12, 13, 16, 17, 42, 43, 120, 250}) {
        for (int kind = 0; kind < KINDS; ++kind) {
            std::vector<DEVORU> p = randomCorners(rng, n);
            for (int i = 0; i < n; ++i) {
                DEVORU& q = p[size_t(i)];
                const double a = 2 * PI * i / n, c = std::cos(a), s = std::sin(a);
                // A signed zero at every other corner.
                const double zero = i % 2 ? -0.0 : 0.0;
                if (kind == GRID)
                    q = DEVORU(grid(rng), grid(rng), grid(rng));
                else if (kind == FLAT_X)
                    q = DEVORU(zero, q.x, q.y);
                else if (kind == FLAT_Y)
                    q = DEVORU(q.y, zero, q.x);
                else if (kind == FLAT_Z || kind == TINY || kind == HUGE)
                    q.z = zero;
                else if (kind == TILTED)
                    q = DEVORU(1, 2, 3) + u * q.x + v * q.y;
                else if (kind == REGULAR_Z)
                    q = DEVORU(3 * c, 3 * s, zero);
                else if (kind == REGULAR_TILTED)
                    q = DEVORU(1, 2, 3) + u * (3 * c) + v * (3 * s);
                else if (kind == NEARLY_FLAT)
                    q.z = 0.15 + 0.002 * noise(rng);
                else if (kind == FAR_NEARLY_FLAT)
                    q = DEVORU(3e5 + q.x, -7e5 + q.y, 2e5 + 0.002 * noise(rng));
                if (kind == TINY)
                    q = q * 1e-80;
                if (kind == HUGE)
                    q = q * 1e77;
            }
            std::vector<double> plainCost;
            std::vector<int> plainSplit;
            plainTable(p, plainCost, plainSplit);
            const size_t cells = MinAreaTableCells(n);
            for (const MIN_AREA_LANES lanes : {MIN_AREA_LANES::WIDEST, MIN_AREA_LANES::FOURS, MIN_AREA_LANES::PAIRS}) {
                const Table t = laneTable(p, lanes);
                size_t differ = 0;
                for (size_t c = 0; c < cells; ++c)
                    differ += std::memcmp(&t.cost[c], &plainCost[c], sizeof(double)) != 0 || t.split[c] != plainSplit[c];
                EXPECT_EQ(differ, 0u) << "lanes " << int(lanes) << ", n = " << n << ", corners of kind " << kind;
            }
        }
    }
}

// Corners so far out that every weight overflows: all sums are infinite,
// so no split beats a chain's first one, in every lane width, and the
// triangles stay inside the polygon.
TEST(MinAreaTriangulation, InfiniteSumsKeepTheFirstSplit)
{
    std::mt19937 rng(160);
    for (int n : {12, 43, 80}) {
        std::vector<DEVORU> p = randomCorners(rng, n);
        for (DEVORU& q : p)
            q = q * 1e160;
        for (const MIN_AREA_LANES lanes : {MIN_AREA_LANES::WIDEST, MIN_AREA_LANES::FOURS, MIN_AREA_LANES::PAIRS}) {
            const Table t = laneTable(p, lanes);
            size_t other = 0;
            for (int j = 2; j < n; ++j)
                for (int i = 0; i + 2 <= j; ++i)
                    other += t.split[size_t(j - 1) * size_t(j - 2) / 2 + size_t(i)] != i + 1;
            EXPECT_EQ(other, 0u) << "n = " << n << ", lanes " << int(lanes);
        }
        EXPECT_TRUE(isTriangulation(triangulate(p), n)) << "n = " << n;
    }
}

TEST(MinAreaTriangulation, UnfoldsDepthFirstLowerChainsFirst)
{
    // Each triangle (i, k, j) closes the chain i .. j and is followed by the
    // whole of the chain i .. k, then by k .. j.
    std::mt19937 rng(3);
    for (int n : {7, 12, 43}) {
        const std::vector<DEVORU> p = randomCorners(rng, n);
        const Triangles t = triangulate(p);
        ASSERT_TRUE(isTriangulation(t, n));
        std::vector<std::pair<int, int>> pending = {{0, n - 1}};
        for (const auto& x : t) {
            ASSERT_FALSE(pending.empty());
            ASSERT_EQ(pending.back(), std::make_pair(x[0], x[2])) << "n = " << n;
            pending.pop_back();
            if (x[2] - x[1] >= 2)
                pending.emplace_back(x[1], x[2]);
            if (x[1] - x[0] >= 2)
                pending.emplace_back(x[0], x[1]);
        }
        EXPECT_TRUE(pending.empty());
    }
}

// ---------------------------------------------------------------------------

struct Strip {
    Triangles triangles;
    int count = 0;
};

Strip strip(const std::vector<DEVORU>& a, const std::vector<DEVORU>& b, bool closed)
{
    const int l = static_cast<int>(a.size()), m = static_cast<int>(b.size());
    std::vector<INDEX_TRIPLE> out(size_t(l + m + 1), INDEX_TRIPLE{{-1, -1, -1}});
    Strip s;
    s.count = TriangulateBetweenPolylines(l, a.data(), m, b.data(), closed, out.data());
    for (int i = 0; i < s.count; ++i)
        s.triangles.push_back({out[size_t(i)].index[0], out[size_t(i)].index[1], out[size_t(i)].index[2]});
    return s;
}

// Every edge of both curves used by exactly one triangle, each triangle
// spanning both curves, indices in the common numbering.
::testing::AssertionResult isStrip(const Strip& s, int l, int m, bool closed)
{
    std::map<std::pair<int, int>, int> edges;
    for (const auto& x : s.triangles) {
        int onFirst = 0;
        for (int i : x) {
            if (i < 0 || i >= l + m)
                return ::testing::AssertionFailure() << "index " << i;
            onFirst += i < l;
        }
        if (onFirst == 0 || onFirst == 3)
            return ::testing::AssertionFailure() << "a triangle on one curve";
        // The curve edge is the pair of corners on the same curve.
        std::vector<int> same;
        for (int i : x)
            if ((i < l) == (onFirst == 2))
                same.push_back(i);
        ++edges[{same[0], same[1]}];
    }
    const int expected = closed ? l + m : l + m - 2;
    if (static_cast<int>(edges.size()) != expected)
        return ::testing::AssertionFailure() << edges.size() << " curve edges used";
    for (const auto& [e, count] : edges) {
        const bool first = e.first < l;
        const int base = first ? 0 : l, size = first ? l : m;
        const int from = e.first - base, to = e.second - base;
        if (count != 1 || !(to == from + 1 || (closed && from == size - 1 && to == 0)))
            return ::testing::AssertionFailure() << "edge " << e.first << "-" << e.second << " used " << count;
    }
    return ::testing::AssertionSuccess();
}

// The least total over every monotone walk through both curves.
double bruteForceStrip(const std::vector<DEVORU>& a, const std::vector<DEVORU>& b, bool closed)
{
    const size_t l = a.size(), m = b.size();
    const size_t rows = closed ? l + 1 : l, cols = closed ? m + 1 : m;
    auto A = [&](size_t r) { return a[r % l]; };
    auto B = [&](size_t c) { return b[c % m]; };
    double best = INFINITY;
    std::function<void(size_t, size_t, double)> walk = [&](size_t r, size_t c, double sum) {
        if (r + 1 == rows && c + 1 == cols) {
            best = std::min(best, sum);
            return;
        }
        if (r + 1 < rows)
            walk(r + 1, c, sum + weight(A(r), A(r + 1), B(c)));
        if (c + 1 < cols)
            walk(r, c + 1, sum + weight(A(r), B(c), B(c + 1)));
    };
    walk(0, 0, 0);
    return best;
}

double stripTotal(const Strip& s, const std::vector<DEVORU>& a, const std::vector<DEVORU>& b)
{
    std::vector<DEVORU> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return total(all, s.triangles);
}

TEST(TriangulateBetweenPolylines, TooShortCurvesGiveNothing)
{
    const std::vector<DEVORU> two = {DEVORU(0, 0, 0), DEVORU(1, 0, 0)}, one = {DEVORU(0, 1, 0)};
    for (bool closed : {false, true}) {
        EXPECT_EQ(strip(one, two, closed).count, 0);
        EXPECT_EQ(strip(two, one, closed).count, 0);
    }
}

TEST(TriangulateBetweenPolylines, TwoOpenSegments)
{
    // A unit square: both splits tie and the first curve's step wins last.
    const std::vector<DEVORU> a = {DEVORU(0, 0, 0), DEVORU(1, 0, 0)}, b = {DEVORU(0, 1, 0), DEVORU(1, 1, 0)};
    const Strip s = strip(a, b, false);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.triangles, (Triangles{{2, 0, 3}, {0, 1, 3}}));
}

TEST(TriangulateBetweenPolylines, TwoClosedTrianglesGiveSixAroundAPrism)
{
    // A right prism over a triangle: the strip covers its side walls.
    const std::vector<DEVORU> a = {DEVORU(0, 0, 0), DEVORU(3, 0, 0), DEVORU(0, 4, 0)};
    std::vector<DEVORU> b;
    for (const DEVORU& p : a)
        b.push_back(p + DEVORU(0, 0, 2));
    const Strip s = strip(a, b, true);
    EXPECT_EQ(s.count, 6);
    EXPECT_TRUE(isStrip(s, 3, 3, true));
    EXPECT_NEAR(stripTotal(s, a, b) / 2, (3 + 4 + 5) * 2.0, 1e-12);
}

TEST(TriangulateBetweenPolylines, EqualsExhaustiveMinimum)
{
    std::mt19937 rng(1024);
    std::uniform_real_distribution<double> u(-0.3, 0.3);
    for (int round = 0; round < 60; ++round) {
        const bool closed = round % 2 == 1;
        const int l = 2 + round % 4, m = 2 + (round / 4) % 4;
        std::vector<DEVORU> a, b;
        for (int i = 0; i < l; ++i)
            a.emplace_back(std::cos(2 * PI * i / l) + u(rng), std::sin(2 * PI * i / l) + u(rng), u(rng));
        for (int i = 0; i < m; ++i)
            b.emplace_back(1.3 * std::cos(2 * PI * i / m) + u(rng), 1.3 * std::sin(2 * PI * i / m) + u(rng),
                           1 + u(rng));
        const Strip s = strip(a, b, closed);
        ASSERT_EQ(s.count, closed ? l + m : l + m - 2);
        ASSERT_TRUE(isStrip(s, l, m, closed)) << "round " << round;
        const double best = bruteForceStrip(a, b, closed);
        EXPECT_NEAR(stripTotal(s, a, b), best, 1e-12 * best) << "round " << round;
    }
}

TEST(TriangulateBetweenPolylines, LargeGridsOnTheHeap)
{
    // 40 x 40 cells open and 41 x 41 closed exceed the stack grid.
    std::vector<DEVORU> a, b;
    for (int i = 0; i < 40; ++i) {
        a.emplace_back(std::cos(2 * PI * i / 40), std::sin(2 * PI * i / 40), 0);
        b.emplace_back(std::cos(2 * PI * i / 40), std::sin(2 * PI * i / 40), 1);
    }
    for (bool closed : {false, true}) {
        const Strip s = strip(a, b, closed);
        ASSERT_TRUE(isStrip(s, 40, 40, closed));
        // Matching corners: each wall quad is split, none is skipped.
        const double wall = 2 * std::sin(PI / 40);
        EXPECT_NEAR(stripTotal(s, a, b) / 2, wall * (closed ? 40 : 39), 1e-9);
    }
}

}  // namespace
