/*
 * Checks the constraint oracle of a five-variable placement problem, and the placement routine for
 * it, on a small fixture whose violations can be computed directly. A placement is two numbers
 * whose length is the scale, followed by the three shift components. At such a point the oracle
 * gives either a violated plane, as five coefficients and a constant, or a forbidden region, as a
 * list of half-spaces holding the point. Tests set up points, planes, zones and tolerance in the
 * problem before they build the oracle on its solver. The last test runs the whole placement and
 * judges its result with the fixture's own measures.
 */
#include "mainlib/StationSettings.h"
#include "optimise/DiamondProblems.h"
#include "optimise/single/AxisTurnSearch.h"
#include "../AxisTurnFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace axis_turn_search_test {

using axis_turn_fixtures::CubeProblem;

TEST(AxisTurnOracle, ViolatedPlaneHasTheWorstViolationAsItsValue)
{
    CubeProblem problem;
    AxisTurnOracle oracle(problem.solver);
    // A fixed seed repeats the same points from run to run, but the standard leaves the
    // distribution's algorithm open, so the checks below ask for a minimum number of hits and not
    // an exact one.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> pick(-1.5, 1.5);
    int found = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const double x[5] = {pick(random), pick(random), pick(random) / 2, pick(random) / 2, pick(random) / 2};
        const double worst = problem.worstViolation(x);
        double plane[6];
        const bool violated = oracle.findViolatedPlane(x, plane);
        // Both directions are tested: the oracle must report a plane exactly when the directly
        // computed worst violation reaches the tolerance, equality included.
        ASSERT_EQ(violated, worst >= problem.solver.tolerance) << trial;
        if (!violated)
            continue;
        ++found;
        // The constant term sits last, so the plane's value at x is plane[5] plus the dot product
        // of the first five entries with x. It has to equal the worst violation, not just be
        // positive.
        double value = plane[5];
        for (int k = 0; k < 5; ++k)
            value += plane[k] * x[k];
        EXPECT_NEAR(value, worst, 1e-9);
    }
    // Guards against a run in which nearly every trial took the early continue and the value check
    // hardly ran.
    EXPECT_GT(found, 50);
}

TEST(AxisTurnOracle, ReportedRegionsHoldThePoint)
{
    CubeProblem problem;
    problem.addDefects({DEVORU(0.1, 0.05, 0), DEVORU(-0.2, 0.1, 0.1), DEVORU(0.3, -0.3, 0.2)});
    AxisTurnOracle oracle(problem.solver);
    std::mt19937 random(9);
    std::uniform_real_distribution<double> pick(-0.5, 0.5);
    int regions = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const double x[5] = {pick(random) * 2, pick(random) * 2, pick(random) / 2, pick(random) / 2, pick(random) / 2};
        FORBIDDEN_REGION<5> region;
        if (!oracle.findRegion(x, region))
            continue;
        ++regions;
        // The region is tested with the oracle's own eps, since a point on its boundary may fall
        // slightly outside by rounding.
        EXPECT_TRUE(insideAllPlanes<5>(region, DEVORU_N<5>(x[0], x[1], x[2], x[3], x[4]), oracle.eps)) << trial;
    }
    EXPECT_GT(regions, 20);
}

TEST(AxisTurnOracle, PointOnAFramePlaneIsTestedInBothOctants)
{
    // The only model point lies 0.5e-5 off the plane p1 = 0: planes whose
    // turned normals point either way along e1 both see it; one 2e-5 off
    // is left to the side it lies on.
    const double x[5] = {1, 0, 0, 0, 0};
    // For both signs the plane's value at x is about 1 - 0.5 = 0.5, far above rounding, so the
    // answer depends only on which octant the point is tried in.
    for (double sign : {-1.0, 1.0}) {
        CubeProblem problem;
        problem.setPoints({DEVORU(0.5e-5, 0, 1)});
        problem.setRough({PLANE(DEVORU(sign, 0, 1), -0.5)});
        AxisTurnOracle oracle(problem.solver);
        double plane[6];
        ASSERT_TRUE(oracle.findViolatedPlane(x, plane)) << sign;
        // The coefficient of the first variable is the normal times the point: sign x 0.5e-5 from
        // x plus 1 from z.
        EXPECT_NEAR(plane[0], sign * 0.5e-5 + 1, 1e-12);
        EXPECT_NEAR(plane[2], sign, 0);
    }
    CubeProblem problem;
    problem.setPoints({DEVORU(2e-5, 0, 1)});
    // This plane's value at x is also about 0.5, so the false answer comes from the octant split
    // alone.
    problem.setRough({PLANE(DEVORU(-1, 0, 1), -0.5)});
    AxisTurnOracle oracle(problem.solver);
    double plane[6];
    EXPECT_FALSE(oracle.findViolatedPlane(x, plane));
}

TEST(AxisTurnOracle, ViolationOfExactlyEpsIsReported)
{
    CubeProblem problem;
    problem.setPoints({DEVORU(1, 0, 0)});
    problem.setRough({PLANE(DEVORU(1, 0, 0), -1)});
    // The tolerance and the shift of 0.25 are exact in binary, so 1 + 0.25 - 1 equals the
    // tolerance without rounding and tests the boundary itself; the shift of 0.2 stays below it.
    problem.solver.tolerance = 0.25;
    AxisTurnOracle oracle(problem.solver);
    const double x[5] = {1, 0, 0.25, 0, 0};
    double plane[6];
    EXPECT_TRUE(oracle.findViolatedPlane(x, plane));
    const double y[5] = {1, 0, 0.2, 0, 0};
    EXPECT_FALSE(oracle.findViolatedPlane(y, plane));
    // Comparisons with NaN are false, so a NaN placement yields no violated plane.
    const double nan[5] = {NAN, 0, 0, 0, 0};
    EXPECT_FALSE(oracle.findViolatedPlane(nan, plane));
}

TEST(AxisTurnOracle, DeeperCheckWins)
{
    // At scale 1 about the origin: a defect point at the centre (depth
    // 1/sqrt 3) and a zone z >= 0.5 (depth 0.5/sqrt 3) or a zone that holds
    // the whole model, measured to the same depth as the defect point.
    const double x[5] = {1, 0, 0, 0, 0};
    const double q = 1 / std::sqrt(3.0);
    struct Case {
        double zoneFrom;
        bool zoneWins;
    } cases[] = {{0.5, false}, {-0.3, true}};
    for (const Case& c : cases) {
        CubeProblem problem;
        // Raising the defect point to z = 0.2 lowers its depth to 0.8q, below the zone's q, so the
        // zone must win; at the centre its depth q beats the zone's 0.5q.
        problem.addDefects({DEVORU(0, 0, c.zoneWins ? 0.2 : 0)});
        axis_turn_fixtures::TestZones zones;
        zones.add({PLANE(DEVORU(0, 0, 1), -c.zoneFrom)}, 0.0);
        problem.solver.zones = &zones;
        AxisTurnOracle oracle(problem.solver);
        FORBIDDEN_REGION<5> points, fromZones, answered;
        ASSERT_TRUE(oracle.findRegion(x, answered));
        const double dp = oracle.regionFromPoints(x, points);
        const double dz = oracle.regionFromZones(x, fromZones);
        EXPECT_NEAR(dp, c.zoneWins ? 0.8 * q : q, 1e-9);
        EXPECT_NEAR(dz, c.zoneWins ? q : 0.5 * q, 1e-6);
        // The answer is recognised by its number of half-spaces and the offset of its first one,
        // compared with the region built by the winning check alone.
        const FORBIDDEN_REGION<5>& expected = c.zoneWins ? fromZones : points;
        ASSERT_EQ(answered.listSize, expected.listSize);
        EXPECT_NEAR(static_cast<HALF_SPACE_ITEM<5>*>(answered.fPtr)->offset,
                    static_cast<HALF_SPACE_ITEM<5>*>(expected.fPtr)->offset, 1e-12);
        // The zones are declared after the problem and destroyed before it, so the pointer is
        // cleared while they still exist.
        problem.solver.zones = nullptr;
    }
}

TEST(AxisTurnOracle, ExcludedRegionReachedByTheModel)
{
    // The region x >= 0.6 (bounded by x <= 5) holds the model's vertex
    // (1, 0, 0) to depth 0.4; with no side planes the same region is found
    // at that model point.
    const double x[5] = {1, 0, 0, 0, 0};
    for (int sides = 0; sides < 2; ++sides) {
        CubeProblem problem;
        problem.addGroup({PLANE(DEVORU(1, 0, 0), -0.6), PLANE(DEVORU(-1, 0, 0), 5)});
        // The second group spans y from 3 to 5, out of the model's reach here, so the region found
        // must come from the first group.
        problem.addGroup({PLANE(DEVORU(0, 1, 0), -3), PLANE(DEVORU(0, -1, 0), 5)});
        // A side plane count of zero leaves the model points as the only way to find the region.
        if (!sides)
            problem.solver.modelPlaneCount = 0;
        AxisTurnOracle oracle(problem.solver);
        FORBIDDEN_REGION<5> region;
        ASSERT_TRUE(oracle.findRegion(x, region)) << sides;
        ASSERT_EQ(region.listSize, 2u);
        // The smallest plane value is the depth: the vertex at x = 1 gives 1 - 0.6 = 0.4 and 5 - 1
        // = 4.
        EXPECT_NEAR(minPlaneValue<5>(region, DEVORU_N<5>(x[0], x[1], x[2], x[3], x[4])), 0.4, 1e-6);
        // At half scale the vertex reaches only x = 0.5, short of 0.6.
        const double clear[5] = {0.5, 0, 0, 0, 0};
        FORBIDDEN_REGION<5> none;
        EXPECT_FALSE(oracle.findRegion(clear, none));
    }
}

class PlaceAxisTurn : public ::testing::TestWithParam<int> {};

TEST_P(PlaceAxisTurn, FitsTheCubeAndAvoidsTheCentre)
{
    // The option row outlives this test, so its value is saved here and written back after the
    // loop.
    const int options = CorvaneOptions();
    auto* row = static_cast<int32_t*>(RegistryValueByName("Corvane options"));
    ASSERT_NE(row, nullptr);
    *row = GetParam();
    for (int defect = 0; defect < 2; ++defect) {
        CubeProblem problem;
        if (defect)
            problem.addDefects({DEVORU(0, 0, 0)});
        PLACEMENT out;
        // Set beforehand to show that the search leaves this member of the placement as it was.
        out.t = 0.75;
        ASSERT_EQ(placeAxisTurn(problem.solver, out), 1) << defect;
        EXPECT_EQ(out.t, 0.75);
        const double x[5] = {out.a, out.b, out.shift.x, out.shift.y, out.shift.z};
        EXPECT_LE(problem.worstViolation(x), problem.solver.tolerance + 1e-9);
        const double s = std::hypot(out.a, out.b);
        EXPECT_GT(s, defect ? 0.3 : 0.99);
        // Scaling the first two numbers by 1.01 enlarges the copy by one percent at the same turn
        // and shift. Near scale 1 that pushes it out by about 0.01, so exceeding 0.009 shows that
        // no room was left.
        const double larger[5] = {out.a * 1.01, out.b * 1.01, out.shift.x, out.shift.y, out.shift.z};
        // With a defect at the centre the scale may be much smaller, so the check is instead that
        // the centre lies on or outside a side of the placed model, within the tolerance.
        if (!defect)
            EXPECT_GT(problem.worstViolation(larger), 0.009);
        else
            EXPECT_GE(problem.sideValueOfCentre(x), -problem.solver.tolerance);
    }
    *row = options;
}

// Both option values run with and without the defect, which makes four placements.
INSTANTIATE_TEST_SUITE_P(CoarsePass, PlaceAxisTurn, ::testing::Values(1, 3));

}  // namespace axis_turn_search_test
