// Vertex cones: the set-up polytopes, the list merge, the convex and the
// branching cuts, and the sector cuts.
#include "Geometry/numeric/VertexCones.h"
#include "VertexConeFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace vertex_cones_test {

using namespace vertex_cone_fixtures;

constexpr double EPS = 1e-3;

// Compares component by component with an absolute tolerance, and names the component that
// differs.
void ExpectNear6(const DEVORU6& a, const DEVORU6& b, double tolerance = 1e-12)
{
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(a.v[k], b.v[k], tolerance) << "component " << k;
}

// ---------------------------------------------------------------------------
// Set-up

struct SetUpCase {
    const char* name;
    bool prism;
    // Expected number of vertices, each with its own cone: 7 for a simplex in six dimensions, and
    // 6 * 2 = 12 for a prism over a simplex in five.
    size_t cones;
    // Expected number of facets: 7 for the simplex, and 6 sides plus bottom and top = 8 for the
    // prism.
    size_t planes;
};

// Checks the set-up through the facets instead of fixed coordinates. In six dimensions a vertex
// with six edges lies on exactly six facets, and the cuts rely on a cone having exactly six edges.
TEST(VertexConeSetUp, PolytopeVerticesLieOnSixFacetsWithUnitEdgesAlongThePolytope)
{
    const SetUpCase cases[] = {{"simplex", false, 7, 7}, {"prism", true, 12, 8}};
    for (const SetUpCase& t : cases) {
        SCOPED_TRACE(t.name);
        VERTEX_CONE_LIST cones;
        CUT_PLANE6_LIST planes;
        LinearValue value(DEVORU6(1, -2, 3, 0.5, -1, 4));
        const double v = 0.5;
        if (t.prism)
            MakePrismCones(cones, planes, v, value, 0, 1);
        else
            MakeSimplexCones(cones, planes, v, value);
        ASSERT_EQ(cones.listSize, t.cones);
        ASSERT_EQ(planes.listSize, t.planes);
        EXPECT_EQ(cones.check(), nullptr);
        EXPECT_TRUE(Descending(cones));
        // The value function is called once for each vertex and the result is kept in the cone.
        EXPECT_EQ(value.evaluated.size(), t.cones);

        for (const VERTEX_CONE* cone : Cones(cones)) {
            EXPECT_DOUBLE_EQ(cone->value, Dot(value.c, cone->apex));
            int onPlanes = 0;
            for (const CUT_PLANE6* plane : Planes(planes)) {
                const double a = plane->valueAt(cone->apex);
                // A plane value is negative or zero inside the polytope, so no vertex may be
                // beyond a facet.
                EXPECT_LE(a, 1e-12);
                // A facet that misses the apex sets no limit on the edges there, as an edge may
                // well run towards it.
                if (std::fabs(a) > 1e-12)
                    continue;
                ++onPlanes;
                // Every edge stays on the polytope's side of a facet
                // through its apex.
                for (const DEVORU6& e : cone->edges)
                    EXPECT_LE(Dot(plane->normal, e), 1e-12);
            }
            EXPECT_EQ(onPlanes, 6);
            for (const DEVORU6& e : cone->edges)
                EXPECT_NEAR(Dot(e, e), 1, 1e-14);
        }
    }
}

// Pins down coordinates and edge order. With half-width 1 the corner is (-1, ..., -1), and each of
// the other vertices has one coordinate raised by 12 to 11. Edge k of the vertex in x0 leads to
// the vertex in x_k for k = 1 to 5 shifted down by one place, and edge 5 leads to the corner.
TEST(VertexConeSetUp, SimplexVerticesAndPrismLevels)
{
    VERTEX_CONE_LIST cones;
    CUT_PLANE6_LIST planes;
    LinearValue value(Axis(0));
    MakeSimplexCones(cones, planes, 1, value);
    // The best vertex in x0 is (11, -1, ..., -1) and its edges point to the
    // other vertices.
    ExpectNear6(cones.first()->apex, DEVORU6(11, -1, -1, -1, -1, -1));
    EXPECT_EQ(cones.first()->value, 11);
    ExpectNear6(cones.first()->edges[0], Unit(DEVORU6(-12, 12, 0, 0, 0, 0)));
    ExpectNear6(cones.first()->edges[5], Unit(DEVORU6(-12, 0, 0, 0, 0, 0)));

    VERTEX_CONE_LIST prism;
    CUT_PLANE6_LIST prismPlanes;
    // The objective is the height x5 itself, so the first cone has to be one from the upper level.
    LinearValue up(Axis(5));
    MakePrismCones(prism, prismPlanes, 1, up, -2, 3);
    int high = 0;
    for (const VERTEX_CONE* cone : Cones(prism)) {
        const bool top = cone->apex.v[5] == 3;
        EXPECT_TRUE(top || cone->apex.v[5] == -2);
        high += top;
        // The last edge joins the two levels: down from x5 = 3, up from x5 = -2.
        ExpectNear6(cone->edges[5], Axis(5, top ? -1 : 1));
    }
    // Half of the 12 vertices belong to each level.
    EXPECT_EQ(high, 6);
    EXPECT_EQ(prism.first()->apex.v[5], 3);
}

// ---------------------------------------------------------------------------
// The list helpers

TEST(VertexConeLists, AllPlanesViolatedNeedsEveryPlaneAndAtLeastOne)
{
    CUT_PLANE6_LIST region;
    const DEVORU6 p(1, 0, 0, 0, 0, 0);
    // A region without planes holds no point. If it held every point, one empty record would rule
    // out all candidates.
    EXPECT_FALSE(AllPlanesViolated(region, p, EPS));
    region.addLast(new CUT_PLANE6(Axis(0), EPS - 1));  // value exactly eps
    EXPECT_TRUE(AllPlanesViolated(region, p, EPS));
    // At p the value is 0 + 0.5, well over eps, so both planes are violated and the point stays
    // inside.
    region.addLast(new CUT_PLANE6(Axis(1), 0.5));
    EXPECT_TRUE(AllPlanesViolated(region, p, EPS));
    region.addLast(new CUT_PLANE6(Axis(0), -0.9995));  // value 0.0005 < eps
    EXPECT_FALSE(AllPlanesViolated(region, p, EPS));
}

// Compares pointers, not values, which shows that the cones themselves move to the other list and
// which of several equal ones comes first. The merged values are 5, 4, 3, 3, 3, 3, 1, 0, where the
// first two threes belong to the receiving list.
TEST(VertexConeLists, MergeKeepsTheListsOwnConesFirstOnEqualValues)
{
    VERTEX_CONE_LIST into, from;
    std::vector<VERTEX_CONE*> mine, theirs;
    for (double value : {5.0, 3.0, 3.0, 1.0})
        mine.push_back(AddCone(into, DEVORU6(0.0), {}, value));
    for (double value : {4.0, 3.0, 3.0, 0.0})
        theirs.push_back(AddCone(from, DEVORU6(0.0), {}, value));
    MergeConeLists(into, from);
    // The source has to end up empty, first pointer included, because its cones now belong to the
    // other list.
    EXPECT_EQ(from.listSize, 0u);
    EXPECT_EQ(from.fPtr, nullptr);
    const std::vector<VERTEX_CONE*> expected = {mine[0],   theirs[0], mine[1], mine[2],
                                                theirs[1], theirs[2], mine[3], theirs[3]};
    EXPECT_EQ(Cones(into), expected);
    EXPECT_EQ(into.check(), nullptr);

    // An empty list takes the other's contents; an empty source changes
    // nothing.
    VERTEX_CONE_LIST empty;
    MergeConeLists(empty, into);
    EXPECT_EQ(Cones(empty), expected);
    EXPECT_EQ(into.listSize, 0u);
    MergeConeLists(empty, into);
    EXPECT_EQ(Cones(empty), expected);
}

TEST(VertexConeLists, KeepBestConesParksTheLowestInTheSpareListForReuse)
{
    VERTEX_CONE_LIST cones, spare;
    // The values fall from 1000 to 200, so the list is in descending order as it is built and its
    // last cone is the lowest.
    for (int k = 0; k < 801; ++k)
        AddCone(cones, Axis(0, 2), {Axis(0, -1)}, 1000 - k);
    VERTEX_CONE* lowest = static_cast<VERTEX_CONE*>(cones.lPtr);
    KeepBestCones(cones, 800, spare);
    EXPECT_EQ(cones.listSize, 800u);
    ASSERT_EQ(spare.listSize, 1u);
    EXPECT_EQ(spare.fPtr, lowest);
    EXPECT_FALSE(cones.contains(lowest));

    // A list already at the limit is left alone.
    KeepBestCones(cones, 800, spare);
    EXPECT_EQ(cones.listSize, 800u);

    // The parked cone is the item of the next new cone: cutting the first
    // cone by x0 <= 1 parks it behind the reused one.
    VERTEX_CONE_LIST one;
    VERTEX_CONE* first = AddCone(one, Axis(0, 2), {Axis(0, -1)}, 2);
    // The cone goes from x0 = 2 along -e0 to x0 = 1. Its new value 1 is above the minimum of -10,
    // so a new cone is needed and is taken from the spare list.
    CutConesByPlane(CUT_PLANE6(Axis(0), -1), one, EPS, -10, Axis(0), spare);
    ASSERT_EQ(one.listSize, 1u);
    EXPECT_EQ(one.fPtr, lowest);
    EXPECT_EQ(spare.fPtr, first);
}

// ---------------------------------------------------------------------------
// Convex cuts

TEST(VertexConeCuts, PlaneCutMovesTheApexAlongTheCheapestEnteringEdge)
{
    VERTEX_CONE_LIST cones, spare;
    const DEVORU6 slanted = Unit(DEVORU6(-1, 1, 0, 0, 0, 0));
    VERTEX_CONE* cone = AddCone(cones, Axis(0), {Axis(0, -1), slanted}, 1);
    // Edge 0 loses 1 of value for each unit of depth, edge 1 only 0.9. The apex is 0.5 too deep,
    // so going along edge 1 costs 0.45 and leaves 1 - 0.45 = 0.55, the highest value that the cut
    // cone still has on the plane.
    const DEVORU6 c(1, 0.1, 0, 0, 0, 0);
    // x0 <= 0.5: ratios c.E / b are 1 for edge 0 and 0.9 for edge 1.
    CutConesByPlane(CUT_PLANE6(Axis(0), -0.5), cones, EPS, 0, c, spare);

    ASSERT_EQ(cones.listSize, 1u);
    const VERTEX_CONE* made = cones.first();
    EXPECT_NE(made, cone);
    // Edge 1 comes down by 1 / sqrt(2) per unit, so the step is 0.5 * sqrt(2) and ends at (0.5,
    // 0.5).
    ExpectNear6(made->apex, DEVORU6(0.5, 0.5, 0, 0, 0, 0));
    EXPECT_NEAR(made->value, 0.55, 1e-14);
    // The edge that was followed keeps its direction, and the other entering edge is folded into
    // the plane: (-1, 0) - (-1, 1) = (0, -1).
    ExpectNear6(made->edges[1], slanted);
    ExpectNear6(made->edges[0], Axis(1, -1));  // projected into x0 = 0.5
    // Edges parallel to the plane have nothing to be projected away and stay the same.
    for (int k = 2; k < 6; ++k)
        ExpectNear6(made->edges[k], Axis(k));
    // The cut cone is parked with its apex moved.
    ASSERT_EQ(spare.listSize, 1u);
    EXPECT_EQ(spare.fPtr, cone);
    ExpectNear6(cone->apex, made->apex);
}

TEST(VertexConeCuts, PlaneCutLeavesConesBelowEpsAndDropsConesWithoutEnteringEdge)
{
    VERTEX_CONE_LIST cones, spare;
    // Value eps / 2 at the apex: not cut although edge 0 crosses the plane.
    VERTEX_CONE* near = AddCone(cones, Axis(0, EPS / 2), {Axis(0, -1)}, 3);
    // Value 1, but edge 0 enters only by -1e-7: removed, nothing new.
    VERTEX_CONE* flat = AddCone(cones, Axis(0, 1), {Unit(DEVORU6(-1e-7, 1, 0, 0, 0, 0))}, 2);
    // The minimum of -100 is far below the values here, so flat is removed for want of an entering
    // edge and not for its value.
    CutConesByPlane(CUT_PLANE6(Axis(0), 0), cones, EPS, -100, DEVORU6(1.0), spare);
    ASSERT_EQ(cones.listSize, 1u);
    EXPECT_EQ(cones.fPtr, near);
    ExpectNear6(near->apex, Axis(0, EPS / 2));
    ASSERT_EQ(spare.listSize, 1u);
    EXPECT_EQ(spare.fPtr, flat);
}

// The comparison with minValue is strict: a new cone has to be better than it, not just equal. The
// same cone and plane go through the convex cut, the branching cut and the region cut, which all
// have to agree.
TEST(VertexConeCuts, NewConeAtMinValueIsDropped)
{
    // A cone at x0 = 1 cut by x0 <= 0.5 along -e0: the new value is exactly
    // 0.5 with c = e0 (convex) or the linear value function (branching).
    struct Case {
        const char* name;
        double minValue;
        size_t kept;
    };
    const Case cases[] = {{"equal", 0.5, 0}, {"below", 0.25, 1}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        const CUT_PLANE6 plane(Axis(0), -0.5);
        {
            VERTEX_CONE_LIST cones, spare;
            AddCone(cones, Axis(0), {Axis(0, -1)}, 1);
            CutConesByPlane(plane, cones, EPS, t.minValue, Axis(0), spare);
            EXPECT_EQ(cones.listSize, t.kept);
        }
        {
            VERTEX_CONE_LIST cones, spare;
            CUT_PLANE6_LIST planes;
            REGION_LIST regions;
            LinearValue value(Axis(0));
            AddCone(cones, Axis(0), {Axis(0, -1)}, 1);
            BranchConesByPlane(plane, cones, spare, EPS, t.minValue, planes, regions, value);
            EXPECT_EQ(cones.listSize, t.kept);
            // The branching cut has to evaluate the new apex before it can compare it, so one
            // evaluation is counted even when the cone is dropped.
            EXPECT_EQ(value.evaluated.size(), 1u);
        }
        {
            VERTEX_CONE_LIST cones, spare;
            CUT_PLANE6_LIST region;
            // A region of one plane leaves a single way out, so its cut gives the same cone as the
            // plane cut.
            region.addLast(new CUT_PLANE6(Axis(0), -0.5));
            AddCone(cones, Axis(0), {Axis(0, -1)}, 1);
            CutConesByRegion(region, cones, EPS, 10, t.minValue, Axis(0), spare);
            EXPECT_EQ(cones.listSize, t.kept);
        }
    }
}

// A point leaves the region as soon as one of its planes is no longer violated, so each plane
// offers one new cone. From (1, 1) these are (0.5, 1) with the value 0.5 + 2 = 2.5 and (1, 0.5)
// with 1 + 1 = 2. With maxNew 1 only the first remains.
TEST(VertexConeCuts, RegionCutMakesOneConePerPlaneUpToMaxNewAndEmptiesTheRegion)
{
    struct Case {
        int maxNew;
        std::vector<DEVORU6> apexes;
    };
    const Case cases[] = {
        {10, {DEVORU6(0.5, 1, 0, 0, 0, 0), DEVORU6(1, 0.5, 0, 0, 0, 0)}},
        {1, {DEVORU6(0.5, 1, 0, 0, 0, 0)}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.maxNew);
        VERTEX_CONE_LIST cones, spare;
        CUT_PLANE6_LIST region;
        region.addLast(new CUT_PLANE6(Axis(0), -0.5));
        region.addLast(new CUT_PLANE6(Axis(1), -0.5));
        VERTEX_CONE* inside = AddCone(cones, DEVORU6(1, 1, 0, 0, 0, 0), {Axis(0, -1), Axis(1, -1)}, 3);
        // At the origin both planes have the value -0.5, so this cone is outside the region and
        // has to survive, although its edges are the same.
        VERTEX_CONE* outside = AddCone(cones, DEVORU6(0.0), {Axis(0, -1), Axis(1, -1)}, 0);
        const DEVORU6 c(1, 2, 0, 0, 0, 0);
        CutConesByRegion(region, cones, EPS, t.maxNew, -10, c, spare);

        // The cut uses up the region's planes, which leaves the list ready for the next answer of
        // an oracle.
        EXPECT_EQ(region.listSize, 0u);
        EXPECT_TRUE(spare.contains(inside));
        EXPECT_TRUE(cones.contains(outside));
        const auto after = Cones(cones);
        ASSERT_EQ(after.size(), t.apexes.size() + 1);
        for (size_t k = 0; k < t.apexes.size(); ++k) {
            ExpectNear6(after[k]->apex, t.apexes[k]);
            EXPECT_EQ(after[k]->value, Dot(c, t.apexes[k]));
        }
        EXPECT_EQ(after.back(), outside);
        EXPECT_TRUE(Descending(cones));
    }
}

// ---------------------------------------------------------------------------
// Branching cuts

// A cone at e0 with three edges entering x0 <= 0.5.
VERTEX_CONE* BranchingCone(VERTEX_CONE_LIST& cones)
{
    // The plane value falls by 1 per unit along edge 0 and by 1 / sqrt(2) along the slanted edges.
    // The other three edges run parallel to the plane and make no cones.
    return AddCone(cones, Axis(0),
                   {Axis(0, -1), Unit(DEVORU6(-1, 1, 0, 0, 0, 0)), Unit(DEVORU6(-1, 0, 1, 0, 0, 0))}, 1);
}

// Unlike the convex cut, which follows one edge, this one makes a cone for each entering edge. It
// can't choose by slope, since it knows the objective only through the values it gets.
TEST(VertexConeBranching, PlaneCutBranchesAlongEveryEnteringEdgeAndRecordsThePlane)
{
    VERTEX_CONE_LIST cones, spare;
    CUT_PLANE6_LIST planes;
    REGION_LIST regions;
    VERTEX_CONE* cone = BranchingCone(cones);
    // The constant 1 lifts the three values to 2, 1.5 and 1. Without it the cone at (0.5, 0, 0)
    // would have the value 0, equal to the minimum, and would be dropped.
    LinearValue value(DEVORU6(0, 1, 2, 0, 0, 0), 1);
    BranchConesByPlane(CUT_PLANE6(Axis(0), -0.5), cones, spare, EPS, 0, planes, regions, value);

    const auto made = Cones(cones);
    ASSERT_EQ(made.size(), 3u);
    ExpectNear6(made[0]->apex, DEVORU6(0.5, 0, 0.5, 0, 0, 0));
    ExpectNear6(made[1]->apex, DEVORU6(0.5, 0.5, 0, 0, 0, 0));
    ExpectNear6(made[2]->apex, DEVORU6(0.5, 0, 0, 0, 0, 0));
    for (const VERTEX_CONE* m : made)
        for (const DEVORU6& e : m->edges)
            EXPECT_NEAR(Dot(e, e), 1, 1e-14);
    // Along -e0 the slanted edges fold into x0 = 0.5.
    ExpectNear6(made[2]->edges[1], Axis(1));
    ExpectNear6(made[2]->edges[2], Axis(2));
    EXPECT_TRUE(spare.contains(cone));
    // The plane is kept so that later candidates can be tested against it.
    ASSERT_EQ(planes.listSize, 1u);
    EXPECT_EQ(Planes(planes)[0]->offset, -0.5);
}

TEST(VertexConeBranching, CandidatesAgainstTheRecordsAreNeverEvaluated)
{
    VERTEX_CONE_LIST cones, spare;
    CUT_PLANE6_LIST planes;
    REGION_LIST regions;
    BranchingCone(cones);
    planes.addLast(new CUT_PLANE6(Axis(1), -0.25));  // violated at (0.5, 0.5, 0, ...)
    auto* region = new CUT_PLANE6_LIST;              // holds (0.5, 0, 0.5, ...)
    // At x2 = 0.5 the two planes have the values 0.25 and 0.4, both over eps, so the candidate is
    // inside this region.
    region->addLast(new CUT_PLANE6(Axis(2), -0.25));
    region->addLast(new CUT_PLANE6(Axis(2), -0.1));
    regions.addLast(region);
    regions.addLast(new CUT_PLANE6_LIST);  // an empty region holds nothing

    // The objective is the same everywhere, so a candidate can't be missing because of its value,
    // only because of the records.
    LinearValue value(DEVORU6(0.0), 1);
    BranchConesByPlane(CUT_PLANE6(Axis(0), -0.5), cones, spare, EPS, 0, planes, regions, value);
    // Of three candidates one is evaluated: the tests against planes and regions come before the
    // call of the value function.
    ASSERT_EQ(value.evaluated.size(), 1u);
    ExpectNear6(value.evaluated[0], DEVORU6(0.5, 0, 0, 0, 0, 0));
    ASSERT_EQ(cones.listSize, 1u);
    ExpectNear6(cones.first()->apex, DEVORU6(0.5, 0, 0, 0, 0, 0));
}

TEST(VertexConeBranching, RegionCutsGoToTheNearestExitOrToEveryPlane)
{
    // Apex (1, 1) inside { x0 >= 0.5 + eps } and { x1 >= 0.8 + eps }; edges
    // -e0, -e1 and the diagonal.
    const DEVORU6 diagonal = Unit(DEVORU6(-1, -1, 0, 0, 0, 0));
    struct Case {
        const char* name;
        bool all;
        std::vector<DEVORU6> apexes;  // in evaluation order
    };
    // The diagonal lowers both coordinates alike, so it meets x1 = 0.8 after a drop of 0.2 and x0
    // = 0.5 after 0.5. The nearest exit is therefore (0.8, 0.8), and "all" adds (0.5, 0.5). The
    // order of evaluation also differs: edge by edge for "nearest", plane by plane for "all".
    const Case cases[] = {
        {"nearest", false,
         {DEVORU6(0.5, 1, 0, 0, 0, 0), DEVORU6(1, 0.8, 0, 0, 0, 0), DEVORU6(0.8, 0.8, 0, 0, 0, 0)}},
        {"all", true,
         {DEVORU6(0.5, 1, 0, 0, 0, 0), DEVORU6(0.5, 0.5, 0, 0, 0, 0), DEVORU6(1, 0.8, 0, 0, 0, 0),
          DEVORU6(0.8, 0.8, 0, 0, 0, 0)}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        VERTEX_CONE_LIST cones, spare;
        CUT_PLANE6_LIST planes, region;
        REGION_LIST regions;
        // An older record, to show that the new region is put in front of it and that an empty one
        // blocks no candidate.
        regions.addLast(new CUT_PLANE6_LIST);
        region.addLast(new CUT_PLANE6(Axis(0), -0.5));
        region.addLast(new CUT_PLANE6(Axis(1), -0.8));
        VERTEX_CONE* cone = AddCone(cones, DEVORU6(1, 1, 0, 0, 0, 0), {Axis(0, -1), Axis(1, -1), diagonal}, 5);
        AddCone(cones, DEVORU6(0.0), {}, 0.5);  // outside: passed over
        LinearValue value(DEVORU6(1, 1, 0, 0, 0, 0));
        if (t.all)
            BranchConesByRegionAll(region, cones, spare, EPS, 0.1, planes, regions, value);
        else
            BranchConesByRegionNearest(region, cones, spare, EPS, 0.1, planes, regions, value);

        ASSERT_EQ(value.evaluated.size(), t.apexes.size());
        for (size_t k = 0; k < t.apexes.size(); ++k)
            ExpectNear6(value.evaluated[k], t.apexes[k], 1e-12);
        EXPECT_EQ(cones.listSize, t.apexes.size() + 1);
        EXPECT_TRUE(Descending(cones));
        EXPECT_TRUE(spare.contains(cone));
        // The planes have moved on into the first record of regions, which now holds both.
        EXPECT_EQ(region.listSize, 0u);
        ASSERT_EQ(regions.listSize, 2u);
        EXPECT_EQ(static_cast<CUT_PLANE6_LIST*>(regions.fPtr)->listSize, 2u);
        // Planes of a region must not be recorded as half-spaces: together they forbid only their
        // intersection, while a half-space is forbidden by itself.
        EXPECT_EQ(planes.listSize, 0u);
        // Every new cone lies on a plane of the region, outside it.
        const auto& recorded = *static_cast<CUT_PLANE6_LIST*>(regions.fPtr);
        for (const VERTEX_CONE* made : Cones(cones)) {
            // Only the cone that was passed over has the value 0.5; the new ones have 1 or more.
            if (made->value == 0.5)
                continue;
            EXPECT_FALSE(AllPlanesViolated(recorded, made->apex, EPS));
            int on = 0;
            // "On a plane" is tested much more finely than EPS, as the step is meant to end on the
            // plane up to rounding.
            for (const CUT_PLANE6* plane : Planes(recorded))
                on += std::fabs(plane->valueAt(made->apex)) <= 1e-12;
            EXPECT_GE(on, 1);
            for (const DEVORU6& e : made->edges)
                EXPECT_NEAR(Dot(e, e), 1, 1e-14);
        }
    }
}

TEST(VertexConeBranching, ParallelEdgesKeepTheirDirectionInsteadOfVanishing)
{
    // Edges 0 and 1 coincide: the projection of edge 1 along edge 0 is zero.
    for (bool byRegion : {false, true}) {
        SCOPED_TRACE(byRegion ? "region, every plane" : "plane");
        VERTEX_CONE_LIST cones, spare;
        CUT_PLANE6_LIST planes, region;
        REGION_LIST regions;
        // Seen along edge 0, edge 1 becomes -e0 - (-e0) = 0. A zero vector can't be scaled to
        // length 1, so the old direction is kept.
        AddCone(cones, Axis(0), {Axis(0, -1), Axis(0, -1)}, 1);
        LinearValue value(DEVORU6(0.0), 1);
        if (byRegion) {
            region.addLast(new CUT_PLANE6(Axis(0), -0.5));
            BranchConesByRegionAll(region, cones, spare, EPS, 0, planes, regions, value);
        } else {
            BranchConesByPlane(CUT_PLANE6(Axis(0), -0.5), cones, spare, EPS, 0, planes, regions, value);
        }
        // Both edges enter and lead to the same apex (0.5, 0, ...). Such duplicates are not
        // merged.
        ASSERT_EQ(cones.listSize, 2u);
        for (const VERTEX_CONE* made : Cones(cones))
            for (const DEVORU6& e : made->edges)
                EXPECT_NEAR(Dot(e, e), 1, 1e-14);
        ExpectNear6(cones.first()->edges[1], Axis(0, -1));
    }
}

// ---------------------------------------------------------------------------
// Sector cuts

TEST(VertexConeSectors, SectorCutsApplyOneOrTwoPlanesAndKeepTheAngleInTheSector)
{
    struct Case {
        int n;
        // One full turn needs no plane. A half turn needs x1 >= 0 alone, and from n = 3 on the
        // second side of the sector is added.
        size_t planesAdded;
    };
    for (const Case t : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{8, 2}}) {
        SCOPED_TRACE(t.n);
        VERTEX_CONE_LIST cones;
        CUT_PLANE6_LIST planes;
        LinearValue value(DEVORU6(1, 1, 1, 1, 1, 1), 10);
        MakePrismCones(cones, planes, 1, value, 0, 1);
        // Taken as pointers, so n = 1 has to leave the very same cones in the same order.
        const auto before = Cones(cones);
        AddSectorCuts(cones, planes, t.n, EPS, value);
        // The sector planes join the 8 facets of the prism in the list, so later cuts also test
        // their candidates against them.
        EXPECT_EQ(planes.listSize, 8 + t.planesAdded);
        EXPECT_TRUE(Descending(cones));
        EXPECT_EQ(cones.check(), nullptr);
        if (t.n < 2) {
            EXPECT_EQ(Cones(cones), before);
            continue;
        }
        // The sector reaches from angle 0 to 2 pi / n in the plane of x0 and x1; for n = 8 that is
        // 45 degrees.
        const double angle = 2 * std::numbers::pi / t.n;
        for (const VERTEX_CONE* cone : Cones(cones)) {
            const DEVORU6& p = cone->apex;
            EXPECT_GE(p.v[1], -EPS);
            // For n = 2 the second side is the line x1 = 0 again, so the check above already
            // covers it.
            if (t.n > 2) {
                // Negative or zero up to the second side of the sector. For n = 8 the point (1, 1)
                // gives -0.707 + 0.707 = 0 and is just on it.
                EXPECT_LE(-std::sin(angle) * p.v[0] + std::cos(angle) * p.v[1], EPS);
            }
            // The cuts may not push a cone out of the prism either, so every facet is tested again
            // along with the sector planes.
            for (const CUT_PLANE6* plane : Planes(planes))
                EXPECT_LT(plane->valueAt(p), EPS);
        }
        EXPECT_GT(cones.listSize, 0u);
    }
}

}  // namespace vertex_cones_test
