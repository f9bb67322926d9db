/*
 * Exercises the one-parameter profile search with round models whose rings move between two
 * shapes. ProfileProblem wires planes, profiles and optional defect points into a solver; the
 * tests then run the whole search, or its price evaluator and region oracle alone, and compare the
 * results with sizes worked out by hand. The callback shares two globals: it prices with gSlope
 * and logs into gLambdas. A test therefore sets gSlope before it searches, and those that change
 * it put -0.5 back at their end.
 */
#include "../AxisTurnFixtures.h"
#include "optimise/single/ProfileSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace profile_search_test {

using Rings = std::vector<std::pair<double, double>>;  // (radius, height)

// Each callback call appends here, searches included, so the log has a meaning only when it is
// cleared just before the call under test.
std::vector<double> gLambdas;
double gSlope = -0.5;  // value = s (1 + slope lambda)

double CurveValue(const double* lambda, double s, PARAMETRIC_DIAMOND*)
{
    gLambdas.push_back(*lambda);
    return s * (1 + gSlope * *lambda);
}

// A round model whose rings move from shape0 (lambda 0) to shape1 (lambda
// 1) in a box rough.
struct ProfileProblem {
    PLACEMENT_SOLVER solver;
    // rough owns the planes, pointers holds addresses into it, and the solver refers to both kinds
    // of storage; rough must not grow once the addresses are taken.
    std::vector<PLANE> rough;
    std::vector<PLANE*> pointers;
    std::vector<DEVORU> defects;

    ProfileProblem(const Rings& shape0, const Rings& shape1, double hx = 2, double hz = 1)
    {
        std::vector<CUT_SECTION> s0, s1;
        for (const auto& [r, z] : shape0)
            s0.push_back(CUT_SECTION{CUT_SECTION_RING, 0, nullptr, r, z, M_PI * r * r});
        for (const auto& [r, z] : shape1)
            s1.push_back(CUT_SECTION{CUT_SECTION_RING, 0, nullptr, r, z, M_PI * r * r});
        CUT_SECTION* arrays[2] = {s0.data(), s1.data()};
        // One ring count is passed for both shapes, so shape0 and shape1 must have the same length
        // and matching order.
        solver.setProfiles(2, static_cast<int>(s0.size()), arrays);
        // A chain of n points has n - 1 edges. With this count at zero the oracle passes over
        // defect points, as a test below relies on.
        solver.modelPlaneCount = solver.pointCount - 1;
        // A point is in the rough when normal . p + d <= 0 for each plane: with hx = 2 the first
        // one reads x - 2 <= 0.
        rough = {PLANE(DEVORU(1, 0, 0), -hx), PLANE(DEVORU(-1, 0, 0), -hx), PLANE(DEVORU(0, 1, 0), -hx),
                 PLANE(DEVORU(0, -1, 0), -hx), PLANE(DEVORU(0, 0, 1), -hz), PLANE(DEVORU(0, 0, -1), -hz)};
        for (PLANE& p : rough)
            pointers.push_back(&p);
        solver.planes = new PLANE*[pointers.size()];
        std::copy(pointers.begin(), pointers.end(), solver.planes);
        solver.planeCount = static_cast<int32_t>(pointers.size());
        solver.startSize = 10;
        solver.tolerance = 1e-7;
        solver.budget = 2000;
        solver.valueCallback = &CurveValue;
    }
    // The vector is destroyed before the solver, being declared later, so the borrowed pointer is
    // cleared while both still exist.
    ~ProfileProblem() { solver.defects = nullptr; }
    void addDefect(const DEVORU& p)
    {
        // push_back may move the storage, so the solver's pointer and count are set again after
        // every addition.
        defects.push_back(p);
        solver.defects = defects.data();
        solver.defectCount = static_cast<int32_t>(defects.size());
    }
};

const Rings kCylinder = {{1, -0.5}, {1, 0.5}};
const Rings kWide = {{2, -0.5}, {2, 0.5}};

TEST(PlaceProfile, BestValueAtTheFirstShapePlacesIt)
{
    gSlope = -0.5;
    ProfileProblem problem(kCylinder, kWide);
    PLACEMENT out;
    // A start value other than 0 shows that the search writes t itself.
    out.t = 0.3;
    ASSERT_GT(placeProfile(problem.solver, out), 0);
    EXPECT_NEAR(out.t, 0, 1e-9);
    EXPECT_NEAR(out.a, 2, 1e-5);
    EXPECT_EQ(out.b, 0);
    // The price rising with the parameter moves to the wide shape, which
    // fits at 1 (value 2 (1 + 0.5 / 2)... the best of the curve).
    gSlope = 3;
    // At parameter t the radius is s (1 + t), so the box allows s = 2 / (1 + t). With slope 3 the
    // value 2 (1 + 3 t) / (1 + t) climbs from 2 at t = 0 to 4 at t = 1.
    ProfileProblem rising(kCylinder, kWide);
    ASSERT_GT(placeProfile(rising.solver, out), 0);
    EXPECT_NEAR(out.t, 1, 1e-6);
    EXPECT_NEAR(out.a, 1, 1e-5);
    gSlope = -0.5;
}

TEST(ProfilePriceEvaluator, PricesTheClampedPositionAndNothingAtSizeZero)
{
    ProfileProblem problem(kCylinder, kWide);
    ProfilePriceEvaluator evaluator(problem.solver);
    gSlope = 1;
    struct Case {
        // p is size times parameter, so the callback gets p / s held to [0, 1]: s = 2, p = 4 gives
        // 2, held to 1, and the value 2 (1 + 1) = 4. A lambda of -1 marks the cases where no call
        // may happen.
        double s, p, lambda, value;
    } cases[] = {{2, -1, 0, 2}, {2, 4, 1, 4}, {2, 1, 0.5, 3}, {0, 1, -1, 0}, {-1, 1, -1, 0}};
    for (const Case& c : cases) {
        gLambdas.clear();
        CONE_VERTEX<5> v;
        // With the product as fifth coordinate, a ring radius such as s (1 + lambda) = s + p stays
        // linear in the vertex.
        v.apex = DEVORU_N<5>(0, 0, 0, c.s, c.p);
        evaluator.evaluate(v);
        EXPECT_EQ(v.value, c.value) << c.s << " " << c.p;
        if (c.lambda < 0)
            EXPECT_TRUE(gLambdas.empty());
        else
            EXPECT_EQ(gLambdas, std::vector<double>{c.lambda});
    }
    gSlope = -0.5;
}

TEST(ProfileOracle, DefectInsideOnlyAtTheLargerParameterIsFound)
{
    ProfileProblem problem(kCylinder, kWide);
    problem.addDefect(DEVORU(1.5, 0, 0));
    ProfileOracle oracle(problem.solver);
    FORBIDDEN_REGION<5> none, region;
    // At size 1 the radius is 1 for parameter 0, which leaves the defect at x = 1.5 outside, and 2
    // for parameter 1, which covers it by 0.5.
    const double small[5] = {0, 0, 0, 1, 0}, large[5] = {0, 0, 0, 1, 1};
    EXPECT_FALSE(oracle.findRegion(small, none));
    ASSERT_TRUE(oracle.findRegion(large, region));
    EXPECT_NEAR(oracle.lastDepth, 0.5, 1e-9);
    // The region must hold the position that caused it and must not hold the allowed one, or the
    // search would lose a valid placement.
    EXPECT_TRUE(insideAllPlanes<5>(region, DEVORU_N<5>(0, 0, 0, 1, 1), 1e-7));
    EXPECT_FALSE(insideAllPlanes<5>(region, DEVORU_N<5>(0, 0, 0, 1, 0), 1e-7));
    EXPECT_FALSE(oracle.findRegion(DEVORU_N<5>(0, 0, 0, 0, 0).v, region));  // size 0: no region

    // The search prefers the wide shape, and keeps the point outside.
    gSlope = 3;
    PLACEMENT out;
    ASSERT_GT(placeProfile(problem.solver, out), 0);
    // The defect is taken relative to the placed centre; it is clear of the model when it lies
    // beyond the side or beyond either cap.
    const DEVORU w = problem.defects[0] - out.shift;
    const double radius = out.a * (1 + out.t), rho = std::hypot(w.x, w.y);
    EXPECT_TRUE(rho >= radius - 1e-4 || std::fabs(w.z) >= 0.5 * out.a - 1e-4) << rho << " " << radius;
    gSlope = -0.5;
}

TEST(ProfileOracle, WithoutEdgesOnlyExcludedRegionsAreChecked)
{
    ProfileProblem problem(kCylinder, kWide);
    problem.solver.modelPlaneCount = 0;
    problem.addDefect(DEVORU(0, 0, 0));
    // For excluded regions the sign is the other way round from the rough: inside means normal . p
    // + d >= 0 for all planes, here 0.5 <= x <= 5.
    std::vector<PLANE> group = {PLANE(DEVORU(1, 0, 0), -0.5), PLANE(DEVORU(-1, 0, 0), 5)};
    // The null pointer ends the group, as no length goes with it.
    std::vector<PLANE*> entry = {&group[0], &group[1], nullptr};
    SIDE_ENTRY excluded[1] = {entry.data()};
    const double x[5] = {0, 0, 0, 1, 0};
    {
        ProfileOracle oracle(problem.solver);
        FORBIDDEN_REGION<5> region;
        EXPECT_FALSE(oracle.findRegion(x, region));  // the defect point is not checked
    }
    problem.solver.excluded = excluded;
    problem.solver.excludedCount = 1;
    ProfileOracle oracle(problem.solver);
    FORBIDDEN_REGION<5> region;
    ASSERT_TRUE(oracle.findRegion(x, region));
    EXPECT_NEAR(oracle.lastDepth, 0.5, 1e-9);  // the ring of radius 1 reaches x = 1
    EXPECT_EQ(region.listSize, 2u);
    // The array is declared after the problem and so goes first; the solver must not keep its
    // address.
    problem.solver.excluded = nullptr;
    problem.solver.excludedCount = 0;
}

TEST(ProfileOracle, RepeatedPointsAndEdgesThroughTheOriginGiveFinitePlanes)
{
    // A cone with its apex at the model's origin (its slanted edge's line
    // passes through the origin) and a repeated ring.
    ProfileProblem problem({{0, 0}, {1, 1}, {1, 1}}, {{0, 0}, {2, 1}, {2, 1}}, 3, 3);
    problem.addDefect(DEVORU(0.2, 0, 0.8));
    axis_turn_fixtures::TestZones zones;
    // The zone starts at z = 0.7, while at size 1 the top ring lies at z = 1 and so reaches into
    // it.
    zones.add({PLANE(DEVORU(0, 0, 1), -0.7), PLANE(DEVORU(0, 0, -1), 5)}, 0.05);
    problem.solver.zones = &zones;
    ProfileOracle oracle(problem.solver);
    const double x[5] = {0, 0, 0, 1, 0};
    FORBIDDEN_REGION<5> region;
    ASSERT_TRUE(oracle.findRegion(x, region));
    // Normalising the zero-length edge between the repeated rings, or dividing by a zero offset,
    // would show up here as NaN or infinity.
    for (LIST_ITEM* q = region.fPtr; q; q = q->nextPtr) {
        const auto* h = static_cast<HALF_SPACE_ITEM<5>*>(q);
        for (double c : h->normal.v)
            EXPECT_TRUE(std::isfinite(c));
        EXPECT_TRUE(std::isfinite(h->offset));
    }
    FORBIDDEN_REGION<5> zone;
    // Cleared so that the depth checked next comes from the zone call and not from findRegion
    // above.
    oracle.lastDepth = 0;
    oracle.regionFromZones(x, zone);
    EXPECT_GT(oracle.lastDepth, 0);
    EXPECT_EQ(zone.listSize, 2u);
    for (LIST_ITEM* q = zone.fPtr; q; q = q->nextPtr)
        EXPECT_TRUE(std::isfinite(static_cast<HALF_SPACE_ITEM<5>*>(q)->offset));
    problem.solver.zones = nullptr;
}

TEST(PlaceProfileCached, CallsContinueTheListsAndOtherKindsRestart)
{
    gSlope = -0.5;
    ProfileProblem problem(kCylinder, kWide);
    SCAN_CONTEXT context;
    context.kind = 1;
    PLACEMENT first, second;
    ASSERT_TRUE(placeProfileCached(problem.solver, context, first));
    EXPECT_EQ(context.kind, PROFILE_CACHE_KIND);
    auto* cache = dynamic_cast<ProfileSearchCache*>(context.state.get());
    ASSERT_NE(cache, nullptr);
    const uint32_t vertices = cache->vertices.listSize;
    // Cloned before the second call, so the copy starts from the same lists as the original and
    // must reach the same answer by itself.
    SCAN_CONTEXT* copy = CloneScanContext(&context);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(placeProfileCached(problem.solver, context, second));
    EXPECT_EQ(context.state.get(), cache);
    // Nothing in the problem changed, so the repeated call needs no new cuts: the list keeps its
    // size and the answer is equal to the last bit.
    EXPECT_EQ(cache->vertices.listSize, vertices);
    EXPECT_EQ(second.a, first.a);
    PLACEMENT cloned;
    ASSERT_TRUE(placeProfileCached(problem.solver, *copy, cloned));
    EXPECT_EQ(cloned.a, first.a);
    EXPECT_NEAR(first.a, 2, 1e-5);
    FreeScanContext(copy);
    context.state.reset();
}

}  // namespace profile_search_test
