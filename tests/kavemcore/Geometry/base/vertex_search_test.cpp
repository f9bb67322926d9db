/*
 * Exercises a search for the best point of a region bounded by half-spaces, in 2 to 10 variables.
 * Each vertex carries a position, one edge direction per variable and a value from an evaluator;
 * vertex lists run from the highest value down. The tests build starting simplices and prisms, cut
 * vertices off with half-spaces, check the ordered list operations, then run whole searches in
 * which an oracle supplies violated planes or forbidden regions. A half-space's value is normal
 * times point plus offset: positive values are the side that gets cut away.
 */
#include "Geometry/base/VertexSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vertex_search_test {

// Copies the item pointers in list order, so a test can index vertices and compare identity as
// well as order. The pointers stay usable only while the items exist.
template <int D>
std::vector<CONE_VERTEX<D>*> Vertices(const VERTEX_LIST<D>& list)
{
    std::vector<CONE_VERTEX<D>*> out;
    for (LIST_ITEM* item = list.fPtr; item; item = item->nextPtr)
        out.push_back(static_cast<CONE_VERTEX<D>*>(item));
    return out;
}

// value = base + c.apex
template <int D>
class LinearEvaluator final : public VertexEvaluator<D> {
public:
    double c[D];
    double base = 0;
    int calls = 0;

    explicit LinearEvaluator(double all, double base_ = 0) : base(base_)
    {
        for (double& k : c)
            k = all;
    }
    // Starts from base and adds the terms in index order. The run test relies on that order when
    // it compares a value exactly with its own left-to-right sum.
    void evaluate(CONE_VERTEX<D>& v) override
    {
        ++calls;
        v.value = base;
        for (int k = 0; k < D; ++k)
            v.value += c[k] * CoordD(v.apex, k);
    }
};

// Appends at the end without looking at value, so a caller that needs a sorted list must add in
// descending order. Edge k gets a 1 in coordinate k.
template <int D>
CONE_VERTEX<D>* AddVertex(VERTEX_LIST<D>& list, double value, double first = 0)
{
    auto* v = new CONE_VERTEX<D>;
    v->value = value;
    CoordD(v->apex, 0) = first;
    for (int k = 0; k < D; ++k)
        CoordD(v->edges[k], k) = 1;
    list.addLast(v);
    return v;
}

TEST(VertexSearchSetUp, SimplexOfFourVariables)
{
    VERTEX_LIST<4> vertices;
    FORBIDDEN_REGION<4> planes;
    LinearEvaluator<4> constant(0.0);
    initSimplex(vertices, planes, 1.0, constant);
    // With size 1 the simplex is x_k >= -1 together with a coordinate sum of at most 4, hence 7 -
    // 1 - 1 - 1 = 4 for the first four rows. The constant evaluator makes all values tie, so the
    // order checked here does not come from sorting.
    const double expected[5][4] = {{7, -1, -1, -1}, {-1, 7, -1, -1}, {-1, -1, 7, -1}, {-1, -1, -1, 7}, {-1, -1, -1, -1}};
    const auto vs = Vertices(vertices);
    ASSERT_EQ(vs.size(), 5u);
    for (int j = 0; j < 5; ++j)
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(vs[j]->apex.v[k], expected[j][k]);
            // Every edge is a unit vector towards another vertex.
            const auto& e = vs[j]->edges[k];
            EXPECT_NEAR(DotD<4>(e, e), 1, 1e-12);
        }
    ASSERT_EQ(planes.listSize, 5u);
    const auto* last = static_cast<const HALF_SPACE_ITEM<4>*>(planes.lPtr);
    // The slanted facet comes last in the list. Its normal is (1, 1, 1, 1) divided by its length
    // 2, and at (7, -1, -1, -1) it gives 0.5 * 4 - 2 = 0.
    for (int k = 0; k < 4; ++k)
        EXPECT_DOUBLE_EQ(last->normal.v[k], 0.5);
    EXPECT_DOUBLE_EQ(last->offset, -2);
    // Every vertex lies on D facets.
    for (const auto* v : vs) {
        int on = 0;
        for (LIST_ITEM* q = planes.fPtr; q; q = q->nextPtr)
            on += std::fabs(static_cast<HALF_SPACE_ITEM<4>*>(q)->valueAt(v->apex)) < 1e-12;
        EXPECT_EQ(on, 4);
    }
}

TEST(VertexSearchSetUp, PrismAndOtherDimensions)
{
    VERTEX_LIST<5> prism;
    FORBIDDEN_REGION<5> prismPlanes;
    LinearEvaluator<5> up(1.0);
    initPrism(prism, prismPlanes, 1.0, up, -2, 3);
    // The prism is a simplex in the first four variables times the interval [-2, 3] in the fifth:
    // 5 * 2 vertices, and 5 + 2 facets.
    EXPECT_EQ(prism.listSize, 10u);
    EXPECT_EQ(prismPlanes.listSize, 7u);
    for (const auto* v : Vertices(prism)) {
        EXPECT_TRUE(v->apex.v[4] == -2 || v->apex.v[4] == 3);
        // The last edge runs along the interval to the twin vertex at the other end, so it points
        // up from -2 and down from 3.
        EXPECT_EQ(v->edges[4].v[4], v->apex.v[4] == -2 ? 1 : -1);
    }
    // Three variables are DEVORU; the list is sorted by value.
    VERTEX_LIST<3> three;
    FORBIDDEN_REGION<3> threePlanes;
    LinearEvaluator<3> v3(1.0);
    initSimplex(three, threePlanes, 2.0, v3);
    const auto vs = Vertices(three);
    ASSERT_EQ(vs.size(), 4u);
    // Size 2 bounds the sum by 3 * 2 = 6, reached at a vertex such as (10, -2, -2). The corner
    // (-2, -2, -2) has the sum -6 and therefore sorts last.
    EXPECT_EQ(vs[0]->value, 10 - 4);
    EXPECT_EQ(vs[3]->apex.x, -2);
    VERTEX_LIST<10> ten;
    FORBIDDEN_REGION<10> tenPlanes;
    LinearEvaluator<10> v10(1.0);
    initSimplex(ten, tenPlanes, 1.0, v10);
    EXPECT_EQ(ten.listSize, 11u);
    EXPECT_EQ(tenPlanes.listSize, 11u);
}

TEST(VertexSearchSetUp, SymmetryWedge)
{
    for (int n : {1, 2, 8}) {
        SCOPED_TRACE(n);
        VERTEX_LIST<4> vertices;
        FORBIDDEN_REGION<4> planes;
        LinearEvaluator<4> value(0.0, 100);
        initSimplex(vertices, planes, 1.0, value);
        cutSymmetryWedge(vertices, planes, n, 1e-9, value);
        // One copy needs no wedge. Two leave a half-plane, which one half-space bounds; eight
        // leave a 45 degree sector, which takes two.
        EXPECT_EQ(planes.listSize, 5u + (n == 1 ? 0 : n == 2 ? 1 : 2));
        if (n == 2) {
            // The wedge plane sits in front of the simplex facets. It reads -x1 <= 0, so the half
            // with x1 >= 0 is kept.
            const auto* wedge = static_cast<const HALF_SPACE_ITEM<4>*>(planes.fPtr);
            EXPECT_EQ(wedge->normal.v[1], -1);
            EXPECT_EQ(wedge->normal.v[0], 0);
            EXPECT_EQ(wedge->offset, 0);
        }
        for (const auto* v : Vertices(vertices)) {
            // Without a wedge the vertices at x1 = -1 remain, so the bounds below would not hold.
            if (n == 1)
                break;
            EXPECT_GE(v->apex.v[1], -1e-9);
            if (n == 8) {
                EXPECT_LE(v->apex.v[1], v->apex.v[0] + 1e-9);  // within 45 degrees
            }
        }
        if (n == 1) {
            EXPECT_EQ(Vertices(vertices)[0]->apex.v[0], 7);  // untouched
        }
    }
}

TEST(VertexSearchLists, TiesGoBeforeEqualOnInsertAndAfterOnMerge)
{
    VERTEX_LIST<2> list;
    CONE_VERTEX<2>* a = AddVertex(list, 3);
    CONE_VERTEX<2>* b = AddVertex(list, 2);
    auto* c = new CONE_VERTEX<2>;
    c->value = 2;
    insertByValue(list, c);
    auto* d = new CONE_VERTEX<2>;
    d->value = 1;
    insertByValue(list, d);
    // The values are 3, 2, 2, 1: the inserted c stands before b, which has the same value.
    EXPECT_EQ(Vertices(list), (std::vector<CONE_VERTEX<2>*>{a, c, b, d}));

    VERTEX_LIST<2> source;
    CONE_VERTEX<2>* e = AddVertex(source, 3);
    CONE_VERTEX<2>* f = AddVertex(source, 1.5);
    mergeByValue(list, source);
    // The merged e follows a at the same value 3, the opposite of the insert rule. The items
    // themselves move over, which leaves the source empty.
    EXPECT_EQ(Vertices(list), (std::vector<CONE_VERTEX<2>*>{a, e, c, b, f, d}));
    EXPECT_EQ(source.listSize, 0u);

    source.cPtr = nullptr;
    AddVertex(source, 0.5);
    CONE_VERTEX<2>* g = AddVertex(source, 2.5);
    source.cPtr = g;
    moveCurrentByValue(source, list);
    // 2.5 belongs between e at 3 and c at 2, which is index 2. Only the current item moves; the
    // vertex at 0.5 stays in the source.
    EXPECT_EQ(Vertices(list)[2], g);
    EXPECT_EQ(source.listSize, 1u);

    // maxVertices + 1 lose the last; maxVertices keep all.
    VERTEX_LIST<2> pool;
    keepBestVertices(list, 7, pool);
    EXPECT_EQ(list.listSize, 7u);
    keepBestVertices(list, 6, pool);
    EXPECT_EQ(list.listSize, 6u);
    // The list held seven vertices, so a limit of six takes off the last one, d with value 1, and
    // hands it to the pool.
    EXPECT_EQ(static_cast<CONE_VERTEX<2>*>(pool.lPtr), d);

    FORBIDDEN_REGION<2> none;
    EXPECT_EQ(minPlaneValue(none, DEVORU_D<2>(5.0, 5.0)), 0);
    none.addLast(new HALF_SPACE_ITEM<2>(DEVORU_D<2>(1.0, 0.0), -1));
    none.addLast(new HALF_SPACE_ITEM<2>(DEVORU_D<2>(0.0, 1.0), 0));
    // The two planes give 5 - 1 = 4 and 3 + 0 = 3, and the smaller counts. With no planes the
    // result is 0, as checked above.
    EXPECT_EQ(minPlaneValue(none, DEVORU_D<2>(5.0, 3.0)), 3);
}

// Cuts of the unit edges at the origin by x0 + x1 - 1 + shift >= eps.
TEST(VertexSearchCuts, EpsThresholdAndParallelEdges)
{
    const double eps = 0.25;
    const struct {
        const char* name;
        double offset;      // of the cutting half-space at the vertex
        double threshold;   // new vertices at value 1 + ...
        bool cut;
        size_t made;
    } cases[] = {
        {"value exactly eps is cut", eps, -1e9, true, 2},
        {"just below eps stays", std::nextafter(eps, 0.0), -1e9, false, 0},
        {"value equal to the threshold is dropped", 1.0, -1.0, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VERTEX_LIST<3> list;
        auto* v = new CONE_VERTEX<3>;
        v->apex = DEVORU(0, 0, 0);
        v->edges[0] = DEVORU(-1, 0, 0);
        v->edges[1] = DEVORU(0, -1, 0);
        v->edges[2] = DEVORU(0, 0, 1);  // parallel to the plane: no vertex
        list.addLast(v);
        VERTEX_LIST<3> pool;
        FORBIDDEN_REGION<3> planes;
        REGION_LIST regions;
        // value = x1 - x0: the vertex along edge 0 gets +offset, along 1 -offset.
        class Diff final : public VertexEvaluator<3> {
        public:
            void evaluate(CONE_VERTEX<3>& w) override { w.value = w.apex.y - w.apex.x; }
        } diff;
        cutAllEdges(HALF_SPACE_ITEM<3>(DEVORU(1, 1, 0), c.offset), list, pool, eps, c.threshold, planes, regions,
                    diff);
        // The plane is recorded even when it cuts no vertex, as in the second case.
        EXPECT_EQ(planes.listSize, 1u);
        if (!c.cut) {
            EXPECT_EQ(list.fPtr, v);
            continue;
        }
        EXPECT_EQ(list.listSize, c.made);
        for (const auto* w : Vertices(list)) {
            EXPECT_NEAR(w->apex.x + w->apex.y + c.offset, 0, 1e-15);
            // The edge parallel to the plane is carried over unchanged to each new vertex.
            EXPECT_EQ(w->edges[2].z, 1);
        }
    }
    // An empty list records nothing.
    VERTEX_LIST<3> empty, pool;
    FORBIDDEN_REGION<3> planes, region;
    REGION_LIST regions;
    LinearEvaluator<3> value(1.0);
    region.addLast(new HALF_SPACE_ITEM<3>(DEVORU(1, 0, 0), 0));
    cutAllEdges(HALF_SPACE_ITEM<3>(DEVORU(1, 0, 0), 1), empty, pool, eps, 0, planes, regions, value);
    cutRegionNearest(region, empty, pool, eps, 0, planes, regions, value);
    EXPECT_EQ(planes.listSize, 0u);
    EXPECT_EQ(regions.listSize, 0u);
    EXPECT_EQ(region.listSize, 1u);
}

// The box |x_k| <= 1 and the forbidden corner { x0 > 0.5, x1 > 0.5 }: the
// best sum of the coordinates left is 3.5.
class BoxCornerOracle final : public SearchOracle<4> {
public:
    double eps = 1e-7;
    bool strict = true;
    int regionsGiven = 0;

    // Reports the first box facet exceeded by at least eps, trying the upper bound before the
    // lower one for each variable. The whole normal is zeroed first, so that one component alone
    // is set whatever the plane held before.
    bool violatedPlane(const DEVORU_D<4>& p, HALF_SPACE_ITEM<4>& plane) override
    {
        for (int k = 0; k < 4; ++k)
            for (double s : {1.0, -1.0})
                if (s * p.v[k] - 1 >= eps) {
                    plane.normal = DEVORU_D<4>(0.0);
                    plane.normal.v[k] = s;
                    plane.offset = -1;
                    return true;
                }
        return false;
    }
    // Both coordinates must be at least eps inside the corner before planes are added. On the
    // boundary x0 = 0.5 the answer is false, which lets the search accept a point there.
    bool violatedRegion(const DEVORU_D<4>& p, FORBIDDEN_REGION<4>& planes) override
    {
        if (!(p.v[0] - 0.5 >= eps && p.v[1] - 0.5 >= eps))
            return false;
        ++regionsGiven;
        planes.addLast(new HALF_SPACE_ITEM<4>(DEVORU_D<4>(1.0, 0.0, 0.0, 0.0), -0.5));
        // Not strict: a half-space the point does not violate.
        planes.addLast(new HALF_SPACE_ITEM<4>(DEVORU_D<4>(0.0, 1.0, 0.0, 0.0), strict ? -0.5 : -5));
        return true;
    }
};

TEST(VertexSearchRuns, BoxWithForbiddenCorner)
{
    for (int every : {0, 1}) {
        SCOPED_TRACE(every);
        VERTEX_LIST<4> vertices;
        FORBIDDEN_REGION<4> planes;
        REGION_LIST regions;
        LinearEvaluator<4> sum(1.0);
        initSimplex(vertices, planes, 1.0, sum);
        BoxCornerOracle oracle;
        oracle.useAllPlanes = every;
        oracle.minValue = -1e9;
        DEVORU_D<4> point(0.0);
        ASSERT_TRUE(searchVertices(800, vertices, planes, regions, oracle.eps, oracle, sum, point));
        const double total = point.v[0] + point.v[1] + point.v[2] + point.v[3];
        EXPECT_NEAR(total, 3.5, 1e-6);
        // The accepted point must have left the corner through one of its two faces, so the
        // smaller of x0 and x1 is about 0.5 while the other variables reach 1.
        EXPECT_LE(std::fmin(point.v[0], point.v[1]), 0.5 + 1e-6);
        // The accepted vertex is first in the list. Exact equality works because total adds the
        // coordinates in the same order as the evaluator, with unit coefficients and base 0.
        EXPECT_EQ(vertices.first()->value, sum.base + total);
        EXPECT_GE(regions.listSize, 1u);
    }
    // A region that does not strictly hold the point is not carved.
    VERTEX_LIST<4> vertices;
    FORBIDDEN_REGION<4> planes;
    REGION_LIST regions;
    LinearEvaluator<4> sum(1.0);
    initSimplex(vertices, planes, 1.0, sum);
    BoxCornerOracle loose;
    loose.strict = false;
    DEVORU_D<4> point(0.0);
    ASSERT_TRUE(searchVertices(800, vertices, planes, regions, loose.eps, loose, sum, point));
    // The corner is not removed, so the box vertex (1, 1, 1, 1) with the sum 4 is accepted after
    // the oracle has been asked about a region once.
    EXPECT_NEAR(point.v[0] + point.v[1] + point.v[2] + point.v[3], 4, 1e-6);
    EXPECT_EQ(loose.regionsGiven, 1);
    EXPECT_EQ(regions.listSize, 0u);
}

// A vertex that is not finite is never accepted; the oracle is not asked.
TEST(VertexSearchRuns, NonFinitePointFails)
{
    class Counting final : public SearchOracle<2> {
    public:
        int calls = 0;
        // False means that no region is violated, so a search that did ask would get no objection
        // to the point. The count shows whether it asked.
        bool violatedRegion(const DEVORU_D<2>&, FORBIDDEN_REGION<2>&) override { return ++calls, false; }
    } disc;
    FORBIDDEN_REGION<2> planes;
    REGION_LIST regions;
    LinearEvaluator<2> value(1.0);
    DEVORU_D<2> point(0.0);
    VERTEX_LIST<2> odd;
    // The value is finite and only the first coordinate is NaN, so the failure has to come from
    // checking the position, not the value.
    AddVertex(odd, 1.0, NAN);
    disc.calls = 0;
    EXPECT_FALSE(searchVertices(4, odd, planes, regions, 0.0, disc, value, point));
    EXPECT_EQ(disc.calls, 0);
}

}  // namespace vertex_search_test
