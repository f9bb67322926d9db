// The vertex-cone searches against small half-space oracles.
#include "Geometry/numeric/VertexCones.h"
#include "VertexConeFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vertex_cone_search_test {

using namespace vertex_cone_fixtures;

// Tolerance handed to every search. A plane or region counts as violated from this value on, yet
// the answers below are checked to 1e-9, because a cut puts the new apex on the plane itself and
// not EPS away from it.
constexpr double EPS = 1e-3;

enum class Search { Convex, Branching };

// Runs one search over the simplex of half-width v, with the objective c
// (value = c.apex).
struct SearchRun {
    VERTEX_CONE_LIST cones;
    CUT_PLANE6_LIST planes;
    REGION_LIST regions;
    LinearValue value;
    DEVORU6 result{0.0};

    // The member value is ready before the body runs, so the cones are created and sorted with the
    // same objective that search() uses later.
    explicit SearchRun(const DEVORU6& c, double v = 1) : value(c) { MakeSimplexCones(cones, planes, v, value); }

    bool search(Search kind, CONSTRAINT_ORACLE& oracle, int maxCount = 800)
    {
        // The convex search takes only the coefficients of the objective. It never sees planes or
        // regions, so those two lists change in a branching run alone.
        if (kind == Search::Convex)
            return SearchConesConvex(maxCount, cones, oracle, EPS, value.c, result);
        return SearchCones(maxCount, cones, planes, regions, EPS, oracle, value, result);
    }
};

const Search KINDS[] = {Search::Convex, Search::Branching};

const char* Name(Search kind) { return kind == Search::Convex ? "convex" : "branching"; }

TEST(VertexConeSearch, OracleThatNeverObjectsGetsTheFirstApexAtOnce)
{
    for (Search kind : KINDS) {
        SCOPED_TRACE(Name(kind));
        SearchRun run(DEVORU6(1, 2, 3, 4, 5, 6));
        // Copied before the search, since the list may change during it. The later comparison is
        // exact because an accepted apex goes through no arithmetic.
        const DEVORU6 first = run.cones.first()->apex;
        HalfSpaceOracle oracle;
        oracle.minValue = -1e9;
        EXPECT_TRUE(run.search(kind, oracle));
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(run.result.v[k], first.v[k]);
        // One question of each kind is enough to accept a point, and the list keeps its 7 cones,
        // one for each vertex of a simplex in six dimensions.
        EXPECT_EQ(oracle.planeCalls, 1);
        EXPECT_EQ(oracle.regionCalls, 1);
        EXPECT_EQ(run.cones.listSize, 7u);
    }
}

TEST(VertexConeSearch, EmptyConeListReturnsFalseWithoutAskingTheOracle)
{
    for (Search kind : KINDS) {
        SCOPED_TRACE(Name(kind));
        SearchRun run(DEVORU6(1.0));
        run.cones.deleteAll();
        HalfSpaceOracle oracle;
        EXPECT_FALSE(run.search(kind, oracle));
        EXPECT_EQ(oracle.planeCalls, 0);
    }
}

TEST(VertexConeSearch, HalfSpacesLeadToTheBestFeasibleVertex)
{
    // Maximise (1, 2, ..., 6).x over the simplex of half-width 1 cut to
    // x_k <= 0.5: the answer is (0.5, ..., 0.5).
    for (Search kind : KINDS) {
        SCOPED_TRACE(Name(kind));
        SearchRun run(DEVORU6(1, 2, 3, 4, 5, 6));
        HalfSpaceOracle oracle;
        oracle.minValue = -1e9;
        // The plane x_k - 0.5 is positive on the side to be cut away. The corner (0.5, ..., 0.5)
        // has the sum 3, while the simplex reaches up to 11 - 5 = 6, so the corner lies inside and
        // its value is 0.5 * 21 = 10.5.
        for (int k = 0; k < 6; ++k)
            oracle.addHalfSpace(Axis(k), -0.5);
        ASSERT_TRUE(run.search(kind, oracle));
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(run.result.v[k], 0.5, 1e-9) << k;
        EXPECT_TRUE(Descending(run.cones));
    }
}

TEST(VertexConeSearch, ForbiddenRegionMovesTheAnswerOut)
{
    // Maximise x0 over the simplex with { x0 >= 2 } forbidden, by every kind
    // of region cut.
    struct Case {
        const char* name;
        Search kind;
        int useAllPlanes;
    };
    const Case cases[] = {
        {"convex", Search::Convex, 0}, {"nearest", Search::Branching, 0}, {"all", Search::Branching, 1}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // The search starts at the vertex with x0 = 11, deep in the forbidden region.
        SearchRun run(DEVORU6(1, 0, 0, 0, 0, 0.001));
        HalfSpaceOracle oracle;
        oracle.minValue = -1e9;
        oracle.useAllPlanes = t.useAllPlanes;
        oracle.addRegionPlane(Axis(0), -2);
        ASSERT_TRUE(run.search(t.kind, oracle));
        EXPECT_NEAR(run.result.v[0], 2, 1e-9);
        // The starting apex is refused once and the final one has to be asked about again, which
        // makes at least two calls.
        EXPECT_GE(oracle.regionCalls, 2);
        // Only the branching search records the regions it has cut.
        if (t.kind == Search::Branching) {
            EXPECT_GE(run.regions.listSize, 1u);
        }
    }
}

TEST(VertexConeSearch, RegionWithoutPlanesNeverEmptiesTheConeList)
{
    // An oracle that answers "region found" without adding a plane: the
    // point is taken as it is instead of every cone being cut away.
    class EmptyRegionOracle final : public CONSTRAINT_ORACLE {
    public:
        bool violatedPlane(const DEVORU6&, CUT_PLANE6&) override { return false; }
        bool violatedRegion(const DEVORU6&, CUT_PLANE6_LIST&) override { return true; }
    };
    for (int useAll : {0, 1}) {
        SCOPED_TRACE(useAll);
        SearchRun run(DEVORU6(1.0));
        EmptyRegionOracle oracle;
        oracle.useAllPlanes = useAll;
        EXPECT_TRUE(run.search(Search::Branching, oracle));
        EXPECT_EQ(run.cones.listSize, 7u);
        EXPECT_EQ(run.regions.listSize, 0u);
    }
}

TEST(VertexConeSearch, NothingFeasibleAboveMinValueEmptiesTheList)
{
    for (Search kind : KINDS) {
        SCOPED_TRACE(Name(kind));
        SearchRun run(DEVORU6(1.0));
        HalfSpaceOracle oracle;
        oracle.minValue = 0;
        // The lowest sum on the simplex is -6, at (-1, ..., -1), so the plane value is at least 1
        // everywhere. A cone moved onto the plane has the value -7, below minValue 0, and is
        // dropped.
        oracle.addHalfSpace(DEVORU6(1.0), 7);  // sum x <= -7 misses the simplex
        EXPECT_FALSE(run.search(kind, oracle));
        EXPECT_EQ(run.cones.listSize, 0u);
    }
}

TEST(VertexConeSearch, ConeListStaysWithinMaxCount)
{
    // Cuts through the middle of the simplex make more cones than a list of
    // five may keep.
    for (Search kind : KINDS) {
        SCOPED_TRACE(Name(kind));
        SearchRun run(DEVORU6(1, 1.1, 1.2, 1.3, 1.4, 1.5));
        HalfSpaceOracle oracle;
        oracle.minValue = -1e9;
        // Watching the list from the oracle tests its length during the search, not just at the
        // end.
        oracle.watched = &run.cones;
        for (int k = 0; k < 6; ++k)
            oracle.addHalfSpace(Axis(k), -0.2 * k);
        // The bounds 0, 0.2, ..., 1 add up to 3, so this plane with sum x <= 2 cuts off the corner
        // they form and forces further cuts.
        oracle.addHalfSpace(DEVORU6(1.0), -2);
        // The result is not tested, since a list cut down to five cones may have lost the best
        // vertex.
        run.search(kind, oracle, 5);
        EXPECT_GT(oracle.planeCalls, 2);
        // Without this check the upper limit below would also pass if the list had never been seen
        // with a cone in it.
        EXPECT_GT(oracle.mostWatched, 0u);
        EXPECT_LE(oracle.mostWatched, 5u);
        EXPECT_LE(run.cones.listSize, 5u);
    }
}

}  // namespace vertex_cone_search_test
