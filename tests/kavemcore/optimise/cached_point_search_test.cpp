/*
 * Checks a five-coordinate search whose state is kept between calls, and a scan that places a
 * model at successive values of one free parameter. A SCAN_CONTEXT carries a kind and an owned
 * state: the cached tests hand the same context, or a clone of it, to placeAxisTurnCached again
 * and read the cells straight from the QuickSearchCache behind it. For the scan, CubeDiamond acts
 * as the solver's diamond and records each value it is given, while CurveValue looks up the worth
 * of a step in a table. The expected best step and number of rebuilds follow from that table and
 * from the value at which the cube starts to refuse.
 */
#include "../Geometry/PolyhedronTestSupport.h"
#include "AxisTurnFixtures.h"
#include "document/DiamondPrice.h"
#include "optimise/ParametricModel.h"
#include "optimise/single/QuickPointSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace cached_point_search_test {

using axis_turn_fixtures::CubeProblem;

// Walks the active and the reserve cells alike; two empty lists give true. The static_cast holds
// only while every item of both lists is a SEARCH_CELL<5>.
bool PendingEmpty(const CellSearch<5>& search)
{
    for (const LIST* list : {&search.active, &search.reserve})
        for (const LIST_ITEM* q = list->fPtr; q; q = q->nextPtr)
            if (static_cast<const SEARCH_CELL<5>*>(q)->pending.fPtr)
                return false;
    return true;
}

class CountedState final : public SCAN_STATE {
public:
    // The counter is held by reference, so it must outlive the state; the test declares it before
    // the context that owns the state.
    explicit CountedState(int& deleted) : deleted_(deleted) {}
    ~CountedState() override { ++deleted_; }
    SCAN_STATE* clone() const override { return nullptr; }

private:
    int& deleted_;
};

TEST(CachedAxisTurn, SecondCallContinuesFromTheKeptCells)
{
    CubeProblem problem;
    problem.setBallRough(1);
    problem.addDefects({DEVORU(0, 0, 0.1), DEVORU(0.2, -0.1, 0)});
    problem.solver.budget = 100;
    int deleted = 0;
    SCAN_CONTEXT context;
    context.kind = QUICK_CACHE_PROFILE;
    // A state of another kind cannot be read as search cells, so the call has to drop it and
    // install its own: the counter reaches 1 and the kind changes.
    context.state.reset(new CountedState(deleted));
    PLACEMENT first;
    first.t = 0.5;
    ASSERT_TRUE(placeAxisTurnCached(problem.solver, context, first));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(context.kind, QUICK_CACHE_AXIS_TURN);
    EXPECT_EQ(first.t, 0.5);
    auto* cache = dynamic_cast<QuickSearchCache<5>*>(context.state.get());
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(PendingEmpty(cache->search));
    EXPECT_EQ(cache->search.capacity, 100);
    const double x[5] = {first.a, first.b, first.shift.x, first.shift.y, first.shift.z};
    EXPECT_LE(problem.worstViolation(x), 1e-5);
    EXPECT_GT(std::hypot(first.a, first.b), 0.2);

    // The kept cells already end at the answer: the clone and the context
    // give it again from where they stand.
    SCAN_CONTEXT* copy = CloneScanContext(&context);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind, QUICK_CACHE_AXIS_TURN);
    PLACEMENT again, cloned;
    ASSERT_TRUE(placeAxisTurnCached(problem.solver, context, again));
    // The same object is still in place, so the second call went on with the kept cells and built
    // no new cache.
    EXPECT_EQ(context.state.get(), cache);
    ASSERT_TRUE(placeAxisTurnCached(problem.solver, *copy, cloned));
    for (const PLACEMENT* p : {&again, &cloned}) {
        EXPECT_NEAR(p->a, first.a, 1e-12);
        EXPECT_NEAR(p->b, first.b, 1e-12);
        EXPECT_NEAR(p->shift.z, first.shift.z, 1e-12);
    }
    EXPECT_TRUE(PendingEmpty(cache->search));
    FreeScanContext(copy);
    context.state.reset();
}

TEST(CachedAxisTurn, ThousandStepsWithoutAnAnswerFail)
{
    // The octahedron in the cube takes more than 1500 steps.
    CubeProblem problem;
    SCAN_CONTEXT context;
    PLACEMENT out;
    // A marker: 9 must still stand after the failure, which shows that a is not written without an
    // answer.
    out.a = 9;
    EXPECT_FALSE(placeAxisTurnCached(problem.solver, context, out));
    EXPECT_EQ(out.a, 9);
    EXPECT_TRUE(PendingEmpty(static_cast<QuickSearchCache<5>*>(context.state.get())->search));
    context.state.reset();
}

// The cube [-1, 1]^3 as a cut that answers no query: its vertex sections
// and side planes.
class CubeCut final : public DIAMOND_PRICE {
public:
    CubeCut() : DIAMOND_PRICE(polytest::CubeLoops().data())
    {
        const auto points = polytest::CubePoints(-1, 1);
        for (int i = 0; i < vertexCount; ++i)
            vertices[i] = points[i];
        computeSidePlanes();
    }
    int initVertex() override { return 0; }
    int cutKind() override { return 0; }
    DIAMOND_PRICE* cloneSelf() override { return nullptr; }
    DIAMOND_PRICE* cloneCutting() override { return nullptr; }
    int copyCutting(DIAMOND_PRICE*) override { return 0; }
    int query(void*, int) override { return 1; }
};

// One free parameter that changes nothing of the cube; refuses values at
// or above refuseFrom.
class CubeDiamond final : public PARAMETRIC_DIAMOND {
public:
    CubeDiamond() { parametricCut_ = &cut; }
    int setParameters(const double* values) override
    {
        // Recorded before the refusal is decided, so a refused value counts as a rebuild too: with
        // refuseFrom 0.5 the values 0, 0.125, 0.25, 0.375 and 0.5 give five.
        set.push_back(values[0]);
        return values[0] < refuseFrom - 1e-12 ? 1 : 0;
    }
    int setParametersAgain(const double* values) override { return setParameters(values); }
    int parameterCount() const override { return 1; }
    double evaluate(const double*, double) override { return 0; }
    double evaluateMass(const double*, double) override { return 0; }

    CubeCut cut;
    std::vector<double> set;
    double refuseFrom = 2;
    std::vector<double> curve;  // the value at step k of 9
};

double CurveValue(const double* t, double, PARAMETRIC_DIAMOND* diamond)
{
    const auto& curve = static_cast<CubeDiamond*>(diamond)->curve;
    // Step k of nine has the parameter k / 8, so 0.625 finds entry 5. Rounding keeps a value
    // slightly below its step from reading the entry before.
    return curve[static_cast<size_t>(std::lround(*t * 8))];
}

TEST(ScanAxisTurnParameter, KeepsTheBestStepAndStopsOnAFall)
{
    struct Case {
        int steps;
        std::vector<double> curve;
        double refuseFrom;
        bool placed;
        double bestT;
        // Counts the values set, the one that ends the scan included. In the second row the value
        // falls from 5 to 4.99 after step 4, by 0.2 percent, so six were set and the best is 4 /
        // 8.
        size_t rebuilt;
    } cases[] = {
        {1, {5}, 2, true, 0, 1},
        {9, {1, 2, 3, 4, 5, 4.99, 3, 2, 1}, 2, true, 0.5, 6},
        {9, {1, 2, 3, 4, 5, 4.999, 5, 1, 1}, 2, true, 0.75, 8},  // a fall of 0.02 % goes on
        {9, {3, 3, 3, 3, 3, 3, 3, 3, 3}, 2, true, 1, 9},         // the later of equal values
        {9, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0.5, true, 0.375, 5},   // a failed step keeps the steps before
        {9, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, false, 0, 1},
    };
    for (const Case& c : cases) {
        CubeProblem problem;
        problem.setBallRough(2);
        problem.solver.form = 5;
        problem.solver.budget = 100;
        problem.solver.scanSteps = c.steps;
        CubeDiamond diamond;
        diamond.curve = c.curve;
        diamond.refuseFrom = c.refuseFrom;
        problem.solver.diamond = &diamond;
        problem.solver.valueCallback = &CurveValue;
        PLACEMENT out;
        out.t = -1;
        ASSERT_EQ(scanAxisTurnParameter(problem.solver, out), c.placed) << c.steps << " " << c.bestT;
        EXPECT_EQ(diamond.set.size(), c.rebuilt) << c.bestT;
        if (!c.placed) {
            EXPECT_EQ(out.t, -1);
            continue;
        }
        EXPECT_NEAR(out.t, c.bestT, 1e-12);
        EXPECT_EQ(problem.solver.pointCount, 8);
        EXPECT_EQ(problem.solver.modelPlaneCount, 6);
        // The cube's corners lie sqrt 3 from its centre, so in a ball of radius 2 it fits at 2 /
        // sqrt 3, about 1.155.
        EXPECT_NEAR(std::hypot(out.a, out.b), 2 / std::sqrt(3.0), 0.02);
    }
}

}  // namespace cached_point_search_test
