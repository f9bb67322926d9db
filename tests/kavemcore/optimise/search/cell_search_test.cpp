/*
 * Checks a search for the highest-valued vertex over convex cells held as vertex graphs, first on
 * single cells and then on a whole list of them. A cell starts as a simplex and is changed by
 * planes: a cut drops the part where the plane's value is positive, a split moves that part to a
 * second cell. ExpectConsistent then walks the links and facet ids that the change rewired. In the
 * search, cells stand in order of their best vertex, a forbidden region splits the top one, and
 * pieces beyond the capacity wait in a reserve. Cells and vertices are recycled through shared
 * pools.
 */
#include "optimise/search/CellSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace cell_search_test {

// value = c.x
template <int D>
class LinearValue final : public PointEvaluator<D> {
public:
    // All zero unless a test sets them, which makes every vertex tie at 0; tests that care about
    // the best vertex must fill this in.
    double c[D]{};
    // Lets a test see that a cut evaluates the new vertices and not the ones it keeps.
    int calls = 0;
    double value(const double* x) override
    {
        ++calls;
        double v = 0;
        for (int k = 0; k < D; ++k)
            v += c[k] * x[k];
        return v;
    }
};

// A snapshot in list order. The pointers still belong to the cell and its pools, so take a new
// snapshot after a cut or split.
template <int D>
std::vector<CELL_VERTEX<D>*> VerticesOf(const SEARCH_CELL<D>& cell)
{
    std::vector<CELL_VERTEX<D>*> out;
    for (LIST_ITEM* q = cell.vertices.fPtr; q; q = q->nextPtr)
        out.push_back(static_cast<CELL_VERTEX<D>*>(q));
    return out;
}

// Every vertex has D neighbours in the cell and D ascending facet ids; a
// neighbour shares D - 1 facets and links back through the one it leaves.
template <int D>
void ExpectConsistent(const SEARCH_CELL<D>& cell)
{
    // A failed ASSERT leaves this helper but not the calling test, which goes on with the broken
    // cell.
    const auto vs = VerticesOf(cell);
    for (CELL_VERTEX<D>* v : vs) {
        // Strictly ascending, so this rules out duplicate ids as well as a wrong order.
        for (int k = 0; k + 1 < D; ++k)
            ASSERT_LT(v->facetIds[k], v->facetIds[k + 1]);
        for (int k = 0; k < D; ++k) {
            CELL_VERTEX<D>* w = v->neighbours[k];
            // Catches a link left pointing at a vertex that a cut has removed.
            ASSERT_NE(std::find(vs.begin(), vs.end(), w), vs.end());
            int back = -1, shared = 0;
            for (int j = 0; j < D; ++j) {
                if (w->neighbours[j] == v)
                    back = j;
                shared += std::count(v->facetIds, v->facetIds + D, w->facetIds[j]) > 0;
            }
            ASSERT_GE(back, 0);
            ASSERT_EQ(shared, D - 1);
            // Slot k of neighbours is the vertex reached by leaving facet facetIds[k]. In two
            // dimensions, take v on facets {0, 3} and w on {1, 3}: they share one, D - 1, and w's
            // link to v sits in slot 0, whose id 1 v does not have.
            ASSERT_EQ(std::count(v->facetIds, v->facetIds + D, w->facetIds[back]), 0);
        }
    }
}

template <int D>
void Centroid(const SEARCH_CELL<D>& cell, double (&c)[D])
{
    // The mean of the vertices, not the centre of mass; for a convex cell of full dimension it
    // lies strictly inside. An empty cell gives the origin, as the loop that divides by the size
    // never runs.
    std::fill(c, c + D, 0.0);
    const auto vs = VerticesOf(cell);
    for (CELL_VERTEX<D>* v : vs)
        for (int k = 0; k < D; ++k)
            c[k] += CoordD(v->point, k) / vs.size();
}

// A random plane through the cell's centroid.
template <int D>
void RandomPlane(const SEARCH_CELL<D>& cell, std::mt19937& rng, double (&plane)[D + 1])
{
    // Independent normal coordinates favour no direction. The offset is minus normal times
    // centroid, so the plane passes through the inside and has vertices on both sides: each cut
    // removes something and leaves something.
    std::normal_distribution<double> n(0, 1);
    double c[D];
    Centroid(cell, c);
    plane[D] = 0;
    for (int k = 0; k < D; ++k) {
        plane[k] = n(rng);
        plane[D] -= plane[k] * c[k];
    }
}

template <class T>
class CellDims : public ::testing::Test {};
// Typed tests take types and not numbers, so the dimension is wrapped in one.
template <int N>
struct Dim {
    static constexpr int D = N;
};
using CellDimList = ::testing::Types<Dim<2>, Dim<4>, Dim<5>, Dim<8>, Dim<9>, Dim<10>>;
TYPED_TEST_SUITE(CellDims, CellDimList);

TYPED_TEST(CellDims, RandomCutsAndSplitsKeepTheCellSimple)
{
    constexpr int D = TypeParam::D;
    CELL_POOLS<D> pools;
    LinearValue<D> value;
    SEARCH_CELL<D> cell, other;
    cell.initSimplex(1.0, pools);
    ASSERT_EQ(cell.vertices.listSize, unsigned(D + 1));
    ExpectConsistent(cell);
    // The seed depends on nothing but the dimension, so a failing sequence can be run again.
    std::mt19937 rng(275 + D);
    const int steps = D >= 8 ? 6 : 25;
    for (int step = 0; step < steps; ++step) {
        double plane[D + 1];
        RandomPlane(cell, rng, plane);
        // Steps 2, 5, 8 and so on split, the rest cut: eight splits in 25 steps, two in 6.
        if (step % 3 == 2) {
            // Hands the previous piece back to the pools before the split fills this cell again.
            other.reset(pools);
            const int id = cell.nextFacetId;
            ASSERT_TRUE(cell.split(plane, value, pools, other));
            // The dividing plane takes one id, and both halves count on from the same number.
            EXPECT_EQ(cell.nextFacetId, id + 1);
            EXPECT_EQ(other.nextFacetId, id + 1);
            ExpectConsistent(other);
            for (CELL_VERTEX<D>* v : VerticesOf(other)) {
                double h = plane[D];
                for (int k = 0; k < D; ++k)
                    h += plane[k] * CoordD(v->point, k);
                // The split-off piece holds the side where the plane's value is positive, and the
                // cell keeps the negative side, checked below. The margin allows for rounding in
                // the new vertices.
                EXPECT_GE(h, -1e-9);
            }
        } else {
            ASSERT_TRUE(cell.cut(plane, value, pools));
        }
        // A cell of full dimension needs at least D + 1 vertices; fewer would mean that it had
        // collapsed.
        ASSERT_GT(cell.vertices.listSize, unsigned(D));
        ExpectConsistent(cell);
        for (CELL_VERTEX<D>* v : VerticesOf(cell)) {
            double h = plane[D];
            for (int k = 0; k < D; ++k)
                h += plane[k] * CoordD(v->point, k);
            EXPECT_LE(h, 1e-9);
        }
    }
}

// Corners cut off one after the other: facet ids grow past 1024, where
// packed ten-bit keys would alias.
TEST(SearchCell, LinksStayRightPastTenBitFacetIds)
{
    CELL_POOLS<4> pools;
    LinearValue<4> value;
    value.c[0] = 1, value.c[1] = 0.7, value.c[2] = 0.3, value.c[3] = 0.1;
    SEARCH_CELL<4> cell;
    cell.initSimplex(1.0, pools);
    const double shift[4] = {0.25, 0.25, 0.25, 0.25};
    // Translating subtracts the shift, so the corner (1, 0, 0, 0) goes to (0.75, -0.25, -0.25,
    // -0.25). It also leaves best set, which the loop reads before its first findBest.
    cell.translate(shift, value);
    for (int step = 0; step < 1150; ++step) {
        // Cuts off the best vertex by a plane across the direction to it,
        // a quarter of the way from the centre.
        const CELL_VERTEX<4>& b = *cell.best;
        double plane[5], length = 0;
        for (int k = 0; k < 4; ++k)
            length += CoordD(b.point, k) * CoordD(b.point, k);
        length = std::sqrt(length);
        // With a unit normal towards the vertex, the plane stands at 0.98 of its distance from the
        // origin. The vertex's own plane value is 0.02 times that length, which is positive, so
        // each step is sure to remove it and use an id.
        plane[4] = -0.98 * length;
        for (int k = 0; k < 4; ++k)
            plane[k] = CoordD(b.point, k) / length;
        const int id = cell.nextFacetId;
        ASSERT_TRUE(cell.cut(plane, value, pools)) << step;
        ASSERT_EQ(cell.nextFacetId, id + 1);
        // The cut has just removed the best vertex, so a new one must be chosen before the next
        // step reads it.
        cell.findBest();
    }
    EXPECT_GT(cell.nextFacetId, 1100);
    ExpectConsistent(cell);
    int highest = 0;
    // Ids ascend within a vertex, so the last slot holds its largest. In ten bits, 1025 would read
    // as 1.
    for (CELL_VERTEX<4>* v : VerticesOf(cell))
        highest = std::max(highest, v->facetIds[3]);
    EXPECT_GT(highest, 1024);
}

TEST(SearchCell, PlaneCutTwoNewVerticesJoinedInTheplane)
{
    CELL_POOLS<2> pools;
    LinearValue<2> value;
    SEARCH_CELL<2> cell;
    cell.initSimplex(1.0, pools);
    const double plane[3] = {1, 0, -0.5};  // keeps x < 0.5
    ASSERT_TRUE(cell.cut(plane, value, pools));
    const auto vs = VerticesOf(cell);
    ASSERT_EQ(vs.size(), 4u);
    // The kept corners (0, 0) and (0, 1) come first in the list, and the new vertices are appended
    // after them.
    CELL_VERTEX<2>* a = vs[2];
    CELL_VERTEX<2>* b = vs[3];
    EXPECT_DOUBLE_EQ(CoordD(a->point, 0), 0.5);
    EXPECT_DOUBLE_EQ(CoordD(b->point, 0), 0.5);
    // The two share the new facet, whose id 3 follows the simplex's 0 to 2 and so sorts into slot
    // 1. The link between them leaves the other facet, in slot 0.
    EXPECT_EQ(a->neighbours[0], b);
    EXPECT_EQ(b->neighbours[0], a);
    EXPECT_EQ(a->facetIds[1], 3);
    EXPECT_EQ(b->facetIds[1], 3);
    EXPECT_EQ(value.calls, 2);
    ExpectConsistent(cell);
}

TEST(SearchCell, FacetIdsAreUsedByRemovingCutsAndEverySplit)
{
    CELL_POOLS<2> pools;
    LinearValue<2> value;
    SEARCH_CELL<2> cell, target;
    cell.initSimplex(1.0, pools);
    // The largest plane value at a corner is 1 - 5 = -4, so nothing lies on the side to be
    // removed.
    const double missing[3] = {1, 1, -5};  // every vertex below
    ASSERT_TRUE(cell.cut(missing, value, pools));
    EXPECT_EQ(cell.nextFacetId, 3);
    EXPECT_EQ(cell.vertices.listSize, 3u);
    // Unlike the cut, a split uses up an id even when the target stays empty.
    ASSERT_TRUE(cell.split(missing, value, pools, target));
    EXPECT_EQ(cell.nextFacetId, 4);
    EXPECT_EQ(target.nextFacetId, 4);
    EXPECT_EQ(target.vertices.listSize, 0u);
    // The value is 1 at every point, so all vertices go. The cut still answers true: an empty cell
    // is a result, not a failure.
    const double everything[3] = {0, 0, 1};
    ASSERT_TRUE(cell.cut(everything, value, pools));
    cell.findBest();
    EXPECT_EQ(cell.vertices.listSize, 0u);
    EXPECT_EQ(cell.best, nullptr);
}

// A vertex within 1e-10 of the plane is removed; the new vertices then
// coincide with it. One just outside that band stays.
TEST(SearchCell, VertexWithinTheBandCountsAsOnThePlane)
{
    // The corner (1, 0) has plane values 5e-11, -5e-11 and -2e-10. The first two are above -1e-10
    // and remove it, although the second lies on the kept side.
    for (const double offset : {-1 + 5e-11, -1 - 5e-11, -1 - 2e-10}) {
        const bool removed = offset > -1 - 1e-10;
        CELL_POOLS<2> pools;
        LinearValue<2> value;
        SEARCH_CELL<2> cell;
        cell.initSimplex(1.0, pools);
        const double plane[3] = {1, 0, offset};
        ASSERT_TRUE(cell.cut(plane, value, pools));
        // Removing the corner leaves two vertices and adds one on each of its two edges: 3 - 1 + 2
        // = 4.
        EXPECT_EQ(cell.vertices.listSize, removed ? 4u : 3u) << offset;
        EXPECT_EQ(cell.nextFacetId, removed ? 4 : 3) << offset;
        int atCorner = 0;
        for (CELL_VERTEX<2>* v : VerticesOf(cell))
            atCorner += v->point.v[0] == 1.0 && v->point.v[1] == 0.0;
        EXPECT_EQ(atCorner, removed ? 2 : 1) << offset;
        ExpectConsistent(cell);
    }
}

TEST(SearchCell, LinkingGrowsTheEntryArrayToTheNeed)
{
    CELL_POOLS<10> pools;
    // Swaps in an array far too small for the cut below, so linking has to enlarge it.
    pools.entries.reset(new RIDGE_ENTRY<10>[2]);
    pools.entryCapacity = 2;
    LinearValue<10> value;
    SEARCH_CELL<10> cell;
    cell.initSimplex(1.0, pools);
    double plane[11] = {};
    plane[0] = -1;
    plane[10] = 0.5;  // keeps x0 > 0.5: one vertex, ten new ones
    ASSERT_TRUE(cell.cut(plane, value, pools));
    EXPECT_EQ(cell.vertices.listSize, 11u);
    // Ten new vertices each have nine neighbours in the cutting plane: 90 link ends, or 45 pairs.
    EXPECT_EQ(pools.entryCapacity, 45);
    ExpectConsistent(cell);
}

// The first vertex's ids no longer match what its neighbours say: the
// ridges of the new vertices do not close. The cut fails and empties the
// cell, the buckets are clear, and a search releases that cell and goes on
// with the others.
void BreakFirstVertex(SEARCH_CELL<4>& cell) { static_cast<CELL_VERTEX<4>*>(cell.vertices.fPtr)->facetIds[0] = 0; }

TEST(SearchCell, UnclosedRidgesEmptyTheCell)
{
    CELL_POOLS<4> pools;
    LinearValue<4> value;
    SEARCH_CELL<4> cell;
    cell.initSimplex(1.0, pools);
    BreakFirstVertex(cell);
    const double plane[5] = {0, -1, -1, -1, 0.1};  // removes the origin and (1, 0, 0, 0)
    EXPECT_FALSE(cell.cut(plane, value, pools));
    EXPECT_EQ(cell.vertices.listSize, 0u);
    // The buckets belong to the pools and serve later cuts too. An entry left behind by the failed
    // cut could be paired with a vertex of another cell.
    for (RIDGE_ENTRY<4>* head : pools.buckets)
        EXPECT_EQ(head, nullptr);
    cell.initSimplex(1.0, pools);
    EXPECT_TRUE(cell.cut(plane, value, pools));
    // Three corners stay, and each of the two removed ones had an edge to all three: 3 + 2 * 3 =
    // 9.
    EXPECT_EQ(cell.vertices.listSize, 9u);
    ExpectConsistent(cell);
}

TEST(CellSearch, CellWithUnclosedRidgesIsReleased)
{
    CellSearch<4> search(0, 10);
    LinearValue<4> value;
    value.c[0] = 1;
    search.start(1);
    const double none[4] = {0, 0, 0, 0};
    // A zero shift moves nothing but gives the vertices their values and the cell its best one.
    search.translateAll(none, value);
    auto* bigger = new SEARCH_CELL<4>;
    bigger->initSimplex(2, search.pools);
    bigger->translate(none, value);
    BreakFirstVertex(*bigger);
    // Its best value is 2 against 1 for the cell already there, so placing it first keeps the list
    // in descending order.
    search.active.addFirst(bigger);
    const double plane[5] = {0, -1, -1, -1, 0.1};
    search.cutAll(plane, value);
    ASSERT_EQ(search.active.listSize, 1u);
    EXPECT_NE(search.firstCell(), bigger);
    EXPECT_EQ(search.firstCell()->vertices.listSize, 9u);
    // The failed cell has gone back to the pool for reuse and is not left empty in the active
    // list.
    EXPECT_EQ(search.pools.cellPool.listSize, 1u);
}

// ---------------------------------------------------------------------------

// value = 1 near the corner (-50, 50) of the translated triangle, else 0.
class StepValue final : public PointEvaluator<2> {
public:
    // The corner gives 50 + 50 = 100, above the threshold. Once a region has cut it off, all
    // pieces are worth 0, which makes ties on purpose.
    double value(const double* x) override { return -x[0] + x[1] >= 99.5 ? 1 : 0; }
};

void StartTriangle(CellSearch<2>& search, PointEvaluator<2>& value)
{
    // The shift is subtracted, so (0, 0), (100, 0) and (0, 100) become (-50, -50), (50, -50) and
    // (-50, 50).
    search.start(100);
    const double shift[2] = {50, 50};
    search.translateAll(shift, value);
}

// Five lines at distance 5 around the corner b = (-50, 50), outward
// normals fanned inside the corner: the region is the part of the cell
// near b.
void FanRegion(FORBIDDEN_REGION<2>& region, int count = 5)
{
    for (int i = 0; i < count; ++i) {
        // Directions from b at -85, -77, -69, -61 and -53 degrees: from nearly straight down the
        // left side towards the slanted side, which leaves b at -45.
        const double angle = (-85 + 8 * i) * std::numbers::pi / 180;
        const double ux = std::cos(angle), uy = std::sin(angle);
        // Written out, the value is 5 - u.(x - b): 5 at b itself and 0 at distance 5 along u. So b
        // lies inside all the half-planes and the region covers it.
        region.addLast(new HALF_SPACE_ITEM<2>(DEVORU_N<2>(-ux, -uy), 5 + ux * -50 + uy * 50));
    }
}

double PlaneValue(const HALF_SPACE_ITEM<2>& h, const double (&x)[2]) { return h.normal.v[0] * x[0] + h.normal.v[1] * x[1] + h.offset; }

TEST(CellSearch, CutRemovingEveryCellLeavesNoBestVertex)
{
    CellSearch<2> search(0, 10);
    LinearValue<2> value;
    value.c[0] = 1;
    StartTriangle(search, value);
    ASSERT_NE(search.bestVertex(), nullptr);
    EXPECT_DOUBLE_EQ(search.bestVertex()->value, 50);
    const double everything[3] = {0, 0, 1};
    search.cutAll(everything, value);
    EXPECT_EQ(search.bestVertex(), nullptr);
    EXPECT_EQ(search.active.listSize, 0u);
}

// Pieces of equal value: each new piece goes before the equal ones, so the
// last piece comes first; piece j lies outside plane j and inside the ones
// before it.
TEST(CellSearch, RegionSplitsTheTopCellIntoOrderedPieces)
{
    CellSearch<2> search(0, 100);
    StepValue value;
    StartTriangle(search, value);
    ASSERT_DOUBLE_EQ(search.bestVertex()->value, 1);
    FORBIDDEN_REGION<2> region;
    FanRegion(region);
    search.addRegion(region, value);
    ASSERT_EQ(search.active.listSize, 5u);
    std::vector<const HALF_SPACE_ITEM<2>*> planes;
    for (LIST_ITEM* q = region.fPtr; q; q = q->nextPtr)
        planes.push_back(static_cast<HALF_SPACE_ITEM<2>*>(q));
    // The list runs from the last piece to the first, so the plane index counts down with it.
    int j = 4;
    for (LIST_ITEM* q = search.active.fPtr; q; q = q->nextPtr, --j) {
        auto& cell = *static_cast<SEARCH_CELL<2>*>(q);
        EXPECT_EQ(cell.best->value, 0);
        EXPECT_EQ(cell.pending.listSize, 0u);
        ExpectConsistent(cell);
        double c[2];
        // Piece vertices lie on the planes themselves, so the side is tested at the centroid, well
        // away from them.
        Centroid(cell, c);
        EXPECT_LT(PlaneValue(*planes[j], c), 0) << j;
        for (int i = 0; i < j; ++i)
            EXPECT_GE(PlaneValue(*planes[i], c), 0) << j << " " << i;
    }
}

TEST(CellSearch, RegionSplitsOnlyFromTheTolerance)
{
    struct Case {
        double tolerance, margin;
        bool split;
    } cases[] = {{0, 0, true}, {0.5, 0.4, false}, {0.5, 0.5, true}, {1e-9, 0, false}};
    // At the corner the region's value equals the margin. With tolerance 0.5, a margin of 0.4 does
    // not split and 0.5 does; with tolerance 0, merely touching the boundary is enough.
    for (const Case& c : cases) {
        CellSearch<2> search(c.tolerance, 10);
        LinearValue<2> value;
        value.c[0] = -1, value.c[1] = 1;
        StartTriangle(search, value);
        FORBIDDEN_REGION<2> region;  // y - 50 + margin >= tolerance at the corner (-50, 50)
        region.addLast(new HALF_SPACE_ITEM<2>(DEVORU_N<2>(0.0, 1.0), -50 + c.margin));
        search.addRegion(region, value);
        SEARCH_CELL<2>& top = *search.firstCell();
        // A region that does not split the cell stays pending on it, to be tested again later.
        EXPECT_EQ(top.pending.listSize, c.split ? 0u : 1u) << c.tolerance;
        EXPECT_EQ(top.vertices.listSize, c.split ? 4u : 3u) << c.tolerance;
    }
}

// The triangle valued -x + y, best at (-50, 50).
void StartLinear(CellSearch<2>& search, LinearValue<2>& value)
{
    value.c[0] = -1, value.c[1] = 1;
    StartTriangle(search, value);
}

// x <= -40 and y >= 35: the corner (-50, 50), split into two pieces.
void CornerRegion(FORBIDDEN_REGION<2>& corner)
{
    corner.addLast(new HALF_SPACE_ITEM<2>(DEVORU_N<2>(-1.0, 0.0), -40));
    corner.addLast(new HALF_SPACE_ITEM<2>(DEVORU_N<2>(0.0, 1.0), -35));
}

TEST(CellSearch, RegionWithoutPlanesIsIgnored)
{
    CellSearch<2> search(0, 10);
    LinearValue<2> value;
    StartLinear(search, value);
    FORBIDDEN_REGION<2> empty;
    // With no planes there is no condition to fail, and read literally the region would cover
    // everything; it must neither split the cell nor become pending.
    search.addRegion(empty, value);
    ASSERT_EQ(search.active.listSize, 1u);
    EXPECT_EQ(search.firstCell()->pending.listSize, 0u);
    EXPECT_EQ(search.firstCell()->vertices.listSize, 3u);
}

TEST(CellSearch, OnlyTheTopCellIsTested)
{
    CellSearch<2> search(0, 10);
    LinearValue<2> value;
    StartLinear(search, value);
    FORBIDDEN_REGION<2> first;
    first.addLast(new HALF_SPACE_ITEM<2>(DEVORU_N<2>(1.0, 0.0), 20));   // x >= -20
    first.addLast(new HALF_SPACE_ITEM<2>(DEVORU_N<2>(-1.0, 0.0), -20));  // x <= -20: only the line x = -20
    search.addRegion(first, value);
    ASSERT_EQ(search.active.listSize, 1u);  // the corner is outside: nothing split
    ASSERT_EQ(search.firstCell()->pending.listSize, 1u);
    FORBIDDEN_REGION<2> corner;
    CornerRegion(corner);
    search.addRegion(corner, value);
    // Both pieces take over the regions still pending on the cell they came from.
    ASSERT_EQ(search.active.listSize, 2u);
    for (LIST_ITEM* q = search.active.fPtr; q; q = q->nextPtr)
        EXPECT_EQ(static_cast<SEARCH_CELL<2>*>(q)->pending.listSize, 1u);  // first still untested
}

void CountedPieces(CellSearch<2>& search, StepValue& value, FORBIDDEN_REGION<2>& region)
{
    StartTriangle(search, value);
    FanRegion(region);
    search.addRegion(region, value);
}

TEST(CellSearch, PiecesBeyondCapacityGoToAnOrderedTrimmedReserve)
{
    CellSearch<2> search(0, 2);
    StepValue value;
    FORBIDDEN_REGION<2> region;
    CountedPieces(search, value, region);  // five pieces: capacity + 3
    EXPECT_EQ(search.active.listSize, 2u);
    // The reserve is trimmed to the capacity as well: of five pieces two are active, two wait, and
    // one goes back to the pool.
    ASSERT_EQ(search.reserve.listSize, 2u);
    const LIST_ITEM* a = search.reserve.fPtr;
    // Reserve cells are keyed by vertex count, so those with the fewest vertices come first.
    EXPECT_EQ(a->key, int(static_cast<const SEARCH_CELL<2>*>(a)->vertices.listSize));
    EXPECT_LE(a->key, a->nextPtr->key);
    EXPECT_EQ(search.pools.cellPool.listSize, 1u);
}

TEST(CellSearch, PruneDoesNotRefillButTheNextCutDoes)
{
    CellSearch<2> search(0, 2);
    StepValue value;
    FORBIDDEN_REGION<2> region;
    CountedPieces(search, value, region);
    // All pieces are worth exactly 0, and a value equal to the limit does not count as above it,
    // so the active list empties.
    search.pruneNotAbove(0);
    // A null best vertex therefore does not mean that the search is exhausted: cells may still
    // wait in the reserve.
    EXPECT_EQ(search.bestVertex(), nullptr);
    EXPECT_EQ(search.reserve.listSize, 2u);
    // The value is -1 at every point, so this cut removes nothing and serves just to trigger the
    // refill.
    const double nothing[3] = {0, 0, -1};
    search.cutAll(nothing, value);
    EXPECT_NE(search.bestVertex(), nullptr);
    EXPECT_EQ(search.active.listSize, 2u);
    EXPECT_EQ(search.reserve.listSize, 0u);
}

TEST(CellSearch, RefreshReranksTheCellOfALoweredVertex)
{
    CellSearch<2> search(0, 10);
    LinearValue<2> value;
    StartLinear(search, value);
    FORBIDDEN_REGION<2> corner;
    CornerRegion(corner);
    search.addRegion(corner, value);
    ASSERT_EQ(search.active.listSize, 2u);
    SEARCH_CELL<2>* top = search.firstCell();
    SEARCH_CELL<2>* second = static_cast<SEARCH_CELL<2>*>(top->nextPtr);
    CELL_VERTEX<2>* v = search.bestVertex();
    const double secondBest = second->best->value;
    // The top piece is worth 85 at (-50, 35) and the other 80 at (-40, 40). With its best lowered
    // to -920, the top piece falls back on 75 at (-40, 35), which ranks below 80.
    v->value = secondBest - 1000;
    search.refreshCellOf(v);
    EXPECT_EQ(search.firstCell(), second);
    EXPECT_NE(top->best, v);
    search.refreshCellOf(v);  // no cell has it as best: nothing
    EXPECT_EQ(search.firstCell(), second);
}

TEST(CellSearch, MergedCellsGoAfterEqualOnes)
{
    CELL_POOLS<2> pools;
    auto make = [&](LIST& list, double value, int tag) {
        auto* cell = new SEARCH_CELL<2>;
        cell->initSimplex(1, pools);
        cell->firstVertex()->value = value;
        cell->best = cell->firstVertex();
        // The key serves here as a name tag to read the order back; the merge goes by the best
        // vertex's value.
        cell->key = tag;
        list.addLast(cell);
    };
    LIST into, from;
    make(into, 3, 1), make(into, 2, 2), make(into, 1, 3);
    make(from, 2, 4), make(from, 0, 5);
    CellSearch<2>::mergeByBest(into, from);
    std::vector<int> order;
    for (LIST_ITEM* q = into.fPtr; q; q = q->nextPtr)
        order.push_back(q->key);
    // The values 3, 2, 1 merged with 2, 0 give 3, 2, 2, 1, 0, where tag 4 follows tag 2, the equal
    // cell already in the list.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 3, 5}));
    EXPECT_EQ(from.listSize, 0u);
    into.deleteAll();
}

TEST(CellSearch, PlaneKeysTruncateAndClamp)
{
    // The key is the value in millionths, cut off towards zero: -0.9 becomes 0, where rounding
    // down would give -1.
    EXPECT_EQ(CellSearch<4>::planeKey(-0.0000009), 0);
    EXPECT_EQ(CellSearch<4>::planeKey(0.0000009), 0);
    EXPECT_EQ(CellSearch<4>::planeKey(-0.0000019), -1);
    EXPECT_EQ(CellSearch<4>::planeKey(2147.25), 2147250000);
    // 3000 would be 3000000000, more than an int holds, and converting such a double is undefined,
    // so the limits are applied first. Clamping also keeps the order, as the last check shows.
    EXPECT_EQ(CellSearch<4>::planeKey(3000), INT32_MAX);
    EXPECT_EQ(CellSearch<4>::planeKey(-1e300), INT32_MIN);
    EXPECT_LT(CellSearch<4>::planeKey(2147.25), CellSearch<4>::planeKey(5000));
}

}  // namespace cell_search_test
