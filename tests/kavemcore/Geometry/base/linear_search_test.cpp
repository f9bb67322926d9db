/*
 * Checks the linear vertex search on cones small enough to work out by hand. AddCone builds a
 * start vertex, cutBestEdge and branchRegionBestEdge replace it by pivots on violated half-spaces,
 * and searchLinear and pivotToFeasible work towards a feasible point by asking ListOracle what is
 * still violated. A half-space is violated where normal . point + offset is above zero by the
 * tolerance, and the objective c gives a vertex its value. In the single-step tests the cut
 * vertices go to a pool list supplied by the caller. A threshold of -1e300 keeps dropping by value
 * out of tests that are about something else.
 */
#include "Geometry/base/VertexSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace linear_search_test {

// A vertex at apex with the negative axes as edges, valued by c.
template <int D>
CONE_VERTEX<D>* AddCone(VERTEX_LIST<D>& list, const DEVORU_D<D>& apex, const DEVORU_D<D>& c)
{
    auto* v = new CONE_VERTEX<D>;
    v->apex = apex;
    for (int k = 0; k < D; ++k) {
        v->edges[k] = FilledD<D>(0.0);
        CoordD(v->edges[k], k) = -1;
    }
    // Must agree with c, since vertices are kept or dropped by this value: c = (1, 1, 1) and apex
    // (5, 5, 5) give 15.
    v->value = DotD<D>(c, apex);
    list.addLast(v);
    return v;
}

template <int D>
DEVORU_D<D> Filled(double v)
{
    return FilledD<D>(v);
}

// Half-spaces handed out in turn; then the region, once, then nothing.
template <int D>
class ListOracle final : public SearchOracle<D> {
public:
    // Both vectors own their half-spaces; the destructor frees them, so tests fill them with plain
    // new.
    std::vector<HALF_SPACE_ITEM<D>*> planes;
    std::vector<HALF_SPACE_ITEM<D>*> region;
    bool regionGiven = false;

    ~ListOracle()
    {
        for (auto* p : planes)
            delete p;
        for (auto* p : region)
            delete p;
    }
    // The first listed half-space violated at point.
    bool violatedPlane(const DEVORU_D<D>& point, HALF_SPACE_ITEM<D>& plane) override
    {
        // Answers in list order, not by largest violation. A point on a plane gives 0, below 1e-9,
        // so a vertex just pivoted onto a plane is not cut by it again.
        for (auto* p : planes)
            if (p->valueAt(point) >= 1e-9) {
                plane.normal = p->normal;
                plane.offset = p->offset;
                return true;
            }
        return false;
    }
    bool violatedRegion(const DEVORU_D<D>&, FORBIDDEN_REGION<D>& out) override
    {
        // Without the flag the same region would be handed out on every call and the search could
        // not finish.
        if (regionGiven)
            return false;
        regionGiven = true;
        // Copies are handed out because branching empties the region it is given, while the
        // originals stay here for the destructor.
        for (auto* p : region)
            out.addLast(new HALF_SPACE_ITEM<D>(p->normal, p->offset));
        return !region.empty();
    }
};

TEST(LinearVertexSearch, EdgesQualifyFromMinusOneMillionth)
{
    struct Case {
        double slope;
        unsigned left;
    } cases[] = {{-1e-6, 1}, {-1e-7, 0}};
    // The origin violates the plane by 1e-6. With slope -1e-6 the step along edge 0 is 1e-6 / 1e-6
    // = 1, which puts the pivot at x = -1. With slope -1e-7 no edge qualifies and the vertex goes
    // without a successor.
    for (const Case& t : cases) {
        VERTEX_LIST<2> vertices, pool;
        const DEVORU_N<2> c(0.0, 0.0);
        AddCone<2>(vertices, DEVORU_N<2>(0.0, 0.0), c);
        // a.e0 = slope, a.e1 = 1 (leaves the half-space): only edge 0 may enter
        const HALF_SPACE_ITEM<2> plane(DEVORU_N<2>(-t.slope, -1.0), 1e-6);
        cutBestEdge<2>(plane, vertices, 1e-9, -1e300, c, pool);
        ASSERT_EQ(vertices.listSize, t.left) << t.slope;
        EXPECT_EQ(pool.listSize, 1u);  // the cut vertex
        if (t.left) {
            EXPECT_NEAR(CoordD(vertices.first()->apex, 0), -1, 1e-12);
        }
    }
}

// c = (1, 2) and a = (1, 2) give both edges the ratio 1; edge 1 has the
// more negative a.e.
TEST(LinearVertexSearch, TiesGoToTheFirstEdgeOrTheSteeperOne)
{
    // The origin has value 1 on the plane. Edge 0 has a.e = -1, step 1 and pivot (-1, 0); edge 1
    // has a.e = -2, step 0.5 and pivot (0, -0.5). Both pivots have c . apex = -1, so only the tie
    // rule decides, and the two functions decide differently: the cut takes the first edge, the
    // branch the steeper one.
    const DEVORU_N<2> c(1.0, 2.0);
    {
        VERTEX_LIST<2> vertices, pool;
        AddCone<2>(vertices, DEVORU_N<2>(0.0, 0.0), c);
        cutBestEdge<2>(HALF_SPACE_ITEM<2>(DEVORU_N<2>(1.0, 2.0), 1), vertices, 1e-9, -1e300, c, pool);
        ASSERT_EQ(vertices.listSize, 1u);
        EXPECT_DOUBLE_EQ(vertices.first()->apex.v[0], -1);
        EXPECT_DOUBLE_EQ(vertices.first()->apex.v[1], 0);
    }
    {
        VERTEX_LIST<2> vertices, pool;
        AddCone<2>(vertices, DEVORU_N<2>(0.0, 0.0), c);
        FORBIDDEN_REGION<2> region;
        region.addLast(new HALF_SPACE_ITEM<2>(DEVORU_N<2>(1.0, 2.0), 1));
        branchRegionBestEdge<2>(region, vertices, 1e-9, 10, -1e300, c, pool);
        ASSERT_EQ(vertices.listSize, 1u);
        EXPECT_DOUBLE_EQ(vertices.first()->apex.v[0], 0);
        EXPECT_DOUBLE_EQ(vertices.first()->apex.v[1], -0.5);
        // Branching uses up the region, so a caller cannot branch on the same one twice.
        EXPECT_EQ(region.listSize, 0u);
    }
}

TEST(LinearVertexSearch, PivotsAtTheThresholdAndFromParallelEdgesAreDropped)
{
    const DEVORU_N<2> c(0.0, 1.0);
    VERTEX_LIST<2> vertices, pool;
    AddCone<2>(vertices, DEVORU_N<2>(0.0, 0.0), c);
    // pivots along edge 1 to y = -1: value -1, the threshold
    cutBestEdge<2>(HALF_SPACE_ITEM<2>(DEVORU_N<2>(0.0, 1.0), 1), vertices, 1e-9, -2, c, pool);
    ASSERT_EQ(vertices.listSize, 1u);
    EXPECT_DOUBLE_EQ(vertices.first()->value, -1);
    // to y = -2: value -2, not above the threshold
    cutBestEdge<2>(HALF_SPACE_ITEM<2>(DEVORU_N<2>(0.0, 1.0), 2), vertices, 1e-9, -2, c, pool);
    EXPECT_EQ(vertices.listSize, 0u);
    // The origin and the vertex at y = -1 have both been cut; the rejected pivot at y = -2 adds
    // nothing to the vertex list.
    EXPECT_EQ(pool.listSize, 2u);

    CONE_VERTEX<2>* v = AddCone<2>(vertices, DEVORU_N<2>(0.0, 0.0), c);
    v->edges[1] = v->edges[0];  // parallel: the projection of edge 1 has length 0
    cutBestEdge<2>(HALF_SPACE_ITEM<2>(DEVORU_N<2>(1.0, 0.0), 1), vertices, 1e-9, -1e300, c, pool);
    EXPECT_EQ(vertices.listSize, 0u);
}

// Two equal half-spaces give two equal pivots: the four-variable instance
// keeps one, the three-variable one both.
TEST(LinearVertexSearch, FourVariablesCollapseRepeatedPoints)
{
    auto branch = [](auto dim) {
        // The dimension travels in the argument's type, because the value of a function parameter
        // is not a constant expression and could not be a template argument.
        constexpr int D = decltype(dim)::value;
        VERTEX_LIST<D> vertices, pool;
        const DEVORU_D<D> c = Filled<D>(1.0);
        AddCone<D>(vertices, Filled<D>(0.0), c);
        FORBIDDEN_REGION<D> region;
        for (int i = 0; i < 2; ++i) {
            DEVORU_D<D> n = Filled<D>(0.0);
            CoordD(n, 0) = 1;
            region.addLast(new HALF_SPACE_ITEM<D>(n, 1));
        }
        branchRegionBestEdge<D>(region, vertices, 1e-9, 10, -1e300, c, pool);
        return vertices.listSize;
    };
    EXPECT_EQ(branch(std::integral_constant<int, 4>{}), 1u);
    EXPECT_EQ(branch(std::integral_constant<int, 3>{}), 2u);
}

TEST(LinearVertexSearch, BranchMayPassTheCapAndTheSearchTrimsIt)
{
    const DEVORU c(1, 1, 1);
    VERTEX_LIST<3> vertices, pool;
    AddCone<3>(vertices, DEVORU(0, 0, 0), c);
    FORBIDDEN_REGION<3> region;
    region.addLast(new HALF_SPACE_ITEM<3>(DEVORU(1, 0, 0), 1));
    region.addLast(new HALF_SPACE_ITEM<3>(DEVORU(0, 1, 0), 1));
    region.addLast(new HALF_SPACE_ITEM<3>(DEVORU(0, 0, 1), 1));
    // With a cap of 1 all three pivots are still kept: the branch adds one per half-space and
    // leaves trimming to the search.
    branchRegionBestEdge<3>(region, vertices, 1e-9, 1, -1e300, c, pool);
    EXPECT_EQ(vertices.listSize, 3u);

    VERTEX_LIST<3> start;
    AddCone<3>(start, DEVORU(0, 0, 0), c);
    ListOracle<3> oracle;
    oracle.minValue = -1e300;
    // The pivots lie at x = -1, y = -2 and z = -3, with values -1, -2 and -3, so a cap of 1 must
    // keep the first.
    oracle.region = {new HALF_SPACE_ITEM<3>(DEVORU(1, 0, 0), 1), new HALF_SPACE_ITEM<3>(DEVORU(0, 1, 0), 2),
                     new HALF_SPACE_ITEM<3>(DEVORU(0, 0, 1), 3)};
    DEVORU point(9, 9, 9);
    ASSERT_TRUE(searchLinear<3>(1, start, oracle, 1e-9, c, point));
    EXPECT_EQ(start.listSize, 1u);
    EXPECT_DOUBLE_EQ(point.x, -1);  // the best of the three pivots
}

// Maximising x + y + z in the box 0 <= x, y, z <= 1 from (5, 5, 5).
TEST(LinearVertexSearch, SearchAndPivotReachTheBoxCorner)
{
    const DEVORU c(1, 1, 1);
    ListOracle<3> oracle;
    oracle.minValue = -1e300;
    // Each entry reads as coordinate - 1 <= 0. The lower bounds of the box are not listed, since
    // maximising from (5, 5, 5) never meets them.
    oracle.planes = {new HALF_SPACE_ITEM<3>(DEVORU(1, 0, 0), -1), new HALF_SPACE_ITEM<3>(DEVORU(0, 1, 0), -1),
                     new HALF_SPACE_ITEM<3>(DEVORU(0, 0, 1), -1)};
    VERTEX_LIST<3> vertices;
    AddCone<3>(vertices, DEVORU(5, 5, 5), c);
    DEVORU point(0, 0, 0);
    ASSERT_TRUE(searchLinear<3>(10, vertices, oracle, 1e-9, c, point));
    EXPECT_NEAR(point.x, 1, 1e-12);
    EXPECT_NEAR(point.y, 1, 1e-12);
    EXPECT_NEAR(point.z, 1, 1e-12);

    // The first three entries are the edges and the last is the apex, which is overwritten with
    // the result.
    DEVORU cone[4] = {DEVORU(-1, 0, 0), DEVORU(0, -1, 0), DEVORU(0, 0, -1), DEVORU(5, 5, 5)};
    pivotToFeasible<3>(oracle, c, 1e-9, cone);
    // Inside the box the sum reaches 3 only at (1, 1, 1), so one number identifies the corner.
    EXPECT_NEAR(cone[3].x + cone[3].y + cone[3].z, 3, 1e-12);

    ListOracle<3> silent;
    // An oracle with no half-spaces reports no violation, so neither the apex nor the edges may
    // change.
    DEVORU untouched[4] = {DEVORU(-1, 0, 0), DEVORU(0, -1, 0), DEVORU(0, 0, -1), DEVORU(5, 5, 5)};
    pivotToFeasible<3>(silent, c, 1e-9, untouched);
    EXPECT_EQ(untouched[3].x, 5);
    EXPECT_EQ(untouched[0].x, -1);
}

}  // namespace linear_search_test
