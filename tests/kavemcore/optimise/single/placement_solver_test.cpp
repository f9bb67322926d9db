// The single-diamond solver set-ups: constraint planes with the pruning by
// one environment plane, point models, round profiles and their families.

#include "optimise/CutPlanOptimizer.h"
#include "optimise/single/PlacementSolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace placement_solver_test {

// A rough side array over the box [-1, 1]^3: its sides (each a list), then
// the six box sides.
struct SideArray {
    // Entries point into these inner lists, and the lists point at this object's own box. Copying
    // a SideArray would leave the copy pointing into the source.
    std::vector<std::vector<PLANE*>> lists;
    std::vector<SIDE_ENTRY> entries;
    PLANE box[6] = {PLANE(DEVORU(1, 0, 0), -1),  PLANE(DEVORU(-1, 0, 0), -1), PLANE(DEVORU(0, 1, 0), -1),
                    PLANE(DEVORU(0, -1, 0), -1), PLANE(DEVORU(0, 0, 1), -1),  PLANE(DEVORU(0, 0, -1), -1)};
    explicit SideArray(std::vector<std::vector<PLANE*>> sides) : lists(std::move(sides))
    {
        // The box sides are added before any address is taken.
        for (int k = 0; k < 6; ++k)
            lists.push_back({&box[k]});
        // Each list gets its closing null before data() is read, because growing it afterwards
        // could move its storage. An empty side becomes a null entry, not an empty list.
        for (auto& list : lists) {
            if (list.empty()) {
                entries.push_back(nullptr);
                continue;
            }
            list.push_back(nullptr);
            entries.push_back(list.data());
        }
    }
    // Counts the sides without the six box entries, which the solver finds right after them.
    int count() const { return static_cast<int>(entries.size()) - 6; }
};

// Returns the plane pointers, so the tests compare which planes were kept and in what order, not
// merely equal values.
std::vector<PLANE*> Planes(const PLACEMENT_SOLVER& solver)
{
    return std::vector<PLANE*>(solver.planes, solver.planes + solver.planeCount);
}

TEST(PlacementSolverPlanes, SidesAreOrdinaryOrExcludedRegions)
{
    // A side with one plane is an ordinary constraint, a side with several is an excluded region,
    // and an empty side is skipped. A null environment and one holding only the closing null must
    // give the same result.
    PLANE a(DEVORU(1, 0, 0), -1), b(DEVORU(0, 1, 0), -3), r1(DEVORU(0, 0, 1), 0), r2(DEVORU(1, 0, 0), 0);
    SideArray sides({{&a}, {}, {&r1, &r2}, {&b}});
    PLANE* empty[] = {nullptr};
    for (PLANE** environment : {static_cast<PLANE**>(nullptr), empty}) {
        PLACEMENT_SOLVER solver;
        solver.setPlanes(sides.count(), sides.entries.data(), environment);
        EXPECT_EQ(solver.excludedCount, 1);
        // The excluded region is the caller's own list, not a copy, so the side array has to
        // outlive the solver's use of it.
        EXPECT_EQ(solver.excluded[0], sides.entries[2]);
        EXPECT_EQ(Planes(solver), (std::vector<PLANE*>{&a, &b}));
    }
}

TEST(PlacementSolverPlanes, OneEnvironmentPlanePrunesSidesTheKeptBoxLiesInside)
{
    // A plane's value is negative on the inner side. Over the box, far is at most 1 - 3 = -2 and
    // can go, while touching reaches 0 at x = 1 and stays.
    PLANE touching(DEVORU(1, 0, 0), -1), far(DEVORU(1, 0, 0), -3);
    // Cuts off the box corner (1, 1, 1), where its value is (3 - 2.5) / sqrt(3), about 0.29.
    PLANE corner(DEVORU(1, 1, 1) * (1 / std::sqrt(3.0)), -2.5 / std::sqrt(3.0));
    PLANE halfway(DEVORU(1, 0, 0), -0.5), floor(DEVORU(-1, 0, 0), -1);
    SideArray sides({{&touching}, {&far}, {&corner}, {&halfway}, {&floor}});
    // For half the box, x runs from -1 to 0. There touching is at most -1, halfway at most -0.5
    // and corner at most (2 - 2.5) / sqrt(3), about -0.29, so all three go along with far. The
    // floor plane reaches 0 at x = -1 and is kept.
    struct Case {
        const char* name;
        PLANE environment;
        std::vector<PLANE*> kept;
    } cases[] = {
        // The whole box: only sides every corner lies strictly inside go.
        {"whole box", PLANE(DEVORU(1, 0, 0), -5), {&touching, &corner, &halfway, &floor}},
        // x <= 0: the sides beyond x = 0 go.
        {"half the box", PLANE(DEVORU(1, 0, 0), 0), {&floor}},
        // Touching one corner or one edge: too few points, all kept.
        {"one corner", PLANE(DEVORU(-1, -1, -1), 3), {&touching, &far, &corner, &halfway, &floor}},
        {"one edge", PLANE(DEVORU(-1, -1, 0), 2), {&touching, &far, &corner, &halfway, &floor}},
        {"nothing", PLANE(DEVORU(1, 0, 0), 2), {&touching, &far, &corner, &halfway, &floor}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLANE* environment[] = {&c.environment, nullptr};
        PLACEMENT_SOLVER solver;
        solver.setPlanes(sides.count(), sides.entries.data(), environment);
        // The environment plane itself is added after the sides that remain.
        c.kept.push_back(&c.environment);
        EXPECT_EQ(Planes(solver), c.kept);
    }
}

TEST(PlacementSolverPlanes, TwoEnvironmentPlanesOrABrokenBoxPruneNothing)
{
    // The far plane would be pruned with e1 alone, so finding it in the result shows that no
    // pruning took place.
    PLANE far(DEVORU(1, 0, 0), -3), e1(DEVORU(1, 0, 0), -5), e2(DEVORU(0, 1, 0), -5);
    SideArray sides({{&far}});
    PLANE* two[] = {&e1, &e2, nullptr};
    PLACEMENT_SOLVER solver;
    solver.setPlanes(sides.count(), sides.entries.data(), two);
    EXPECT_EQ(Planes(solver), (std::vector<PLANE*>{&far, &e1, &e2}));

    PLANE* one[] = {&e1, nullptr};
    // Entry 1 + 3 is box side 3, after the single ordinary side. It gets a second plane in the
    // first round and is null in the second. Pruning needs each box side to be exactly one plane.
    for (int broken : {0, 1}) {
        SideArray odd({{&far}});
        PLANE extra(DEVORU(0, 0, 1), -2);
        if (broken) {
            odd.entries[1 + 3] = nullptr;
        } else {
            odd.lists[1 + 3] = {&odd.box[3], &extra, nullptr};
            // Assigning the list may move its storage, so the entry has to be taken again.
            odd.entries[1 + 3] = odd.lists[1 + 3].data();
        }
        PLACEMENT_SOLVER pruned;
        pruned.setPlanes(odd.count(), odd.entries.data(), one);
        EXPECT_EQ(Planes(pruned), (std::vector<PLANE*>{&far, &e1})) << broken;
    }
}

// A ring has no points: its scale is the radius and its height the z of the circle.
CUT_SECTION Ring(double r, double z)
{
    return CUT_SECTION{CUT_SECTION_RING, 0, nullptr, r, z, M_PI * r * r};
}

// Profiles lie in the half plane of radius and height, so a line uses normal x for the radius and
// normal z for the height, and y must be 0. Negative values are inside.
double LineValue(const PLANE& line, double r, double z)
{
    EXPECT_EQ(line.normal.y, 0.0);
    return line.normal.x * r + line.normal.z * z + line.d;
}

TEST(PlacementSolverProfile, OneRingIsAFlatDisc)
{
    const CUT_SECTION ring = Ring(2, 0.5);
    PLACEMENT_SOLVER solver;
    solver.setProfile(1, &ring);
    ASSERT_EQ(solver.pointCount, 1);
    EXPECT_EQ(solver.xs[0], 2.0);
    EXPECT_EQ(solver.ys[0], 0.5);
    // The first two lines allow only z = 0.5, one from each side, and the third limits the radius
    // to 2 at any height, as its value of 0 at z = 7 shows.
    ASSERT_EQ(solver.modelPlaneCount, 3);
    EXPECT_LT(LineValue(solver.modelPlanes[0], 1, 0.6), 0);
    EXPECT_GT(LineValue(solver.modelPlanes[0], 1, 0.4), 0);
    EXPECT_LT(LineValue(solver.modelPlanes[1], 1, 0.4), 0);
    EXPECT_GT(LineValue(solver.modelPlanes[1], 1, 0.6), 0);
    EXPECT_EQ(LineValue(solver.modelPlanes[2], 2, 7), 0);
    EXPECT_GT(LineValue(solver.modelPlanes[2], 2.1, 0.5), 0);
}

TEST(PlacementSolverProfile, RingsAreSortedClosedAndEdgedByLines)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> rings;  // (radius, height)
        // The expected points are in order of height. For rings (2, 1) and (1, 0) the profile runs
        // (0, 0), (1, 0), (2, 1), (0, 1), closed to the axis at both ends. A ring already at
        // radius 0 needs no closing point, and a repeated ring is dropped.
        std::vector<double> r, z;
    } cases[] = {
        {"apex below", {{3, 1}, {0, 0}, {1, 2}}, {0, 3, 1, 0}, {0, 1, 2, 2}},
        {"both closed", {{2, 1}, {1, 0}}, {0, 1, 2, 0}, {0, 0, 1, 1}},
        {"equal heights keep order", {{1, 0}, {2, 0}, {1, 1}}, {0, 1, 2, 1, 0}, {0, 0, 0, 1, 1}},
        {"repeated ring", {{1, 0}, {2, 1}, {2, 1}}, {0, 1, 2, 0}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CUT_SECTION> rings;
        for (const auto& [radius, height] : c.rings)
            rings.push_back(Ring(radius, height));
        PLACEMENT_SOLVER solver;
        solver.setProfile(static_cast<int>(rings.size()), rings.data());
        ASSERT_EQ(solver.pointCount, static_cast<int>(c.r.size()));
        EXPECT_EQ(std::vector<double>(solver.xs, solver.xs + solver.pointCount), c.r);
        EXPECT_EQ(std::vector<double>(solver.ys, solver.ys + solver.pointCount), c.z);
        // One line joins each pair of neighbouring points, and the axis itself gets none.
        ASSERT_EQ(solver.modelPlaneCount, solver.pointCount - 1);
        for (int j = 0; j < solver.modelPlaneCount; ++j) {
            const PLANE& line = solver.modelPlanes[j];
            EXPECT_NEAR(std::hypot(line.normal.x, line.normal.z), 1.0, 1e-12);
            EXPECT_NEAR(LineValue(line, c.r[j], c.z[j]), 0, 1e-12);
            EXPECT_NEAR(LineValue(line, c.r[j + 1], c.z[j + 1]), 0, 1e-12);
            // The axis point at mid height lies inside every edge.
            EXPECT_LE(LineValue(line, 0.01, 0.5 * (c.z.front() + c.z.back())), 1e-12);
        }
    }
}

TEST(PlacementSolverProfile, FamilyKeepsLaterShapesAsDifferences)
{
    // By height, shape 0 runs (0, 0), (2, 1), (1, 3) and closes at (0, 3). Shape 1 runs (0.5, 0),
    // (2.5, 1.5), (1, 4), (0, 4), so the stored differences are 0.5, 0.5, 0, 0 in radius and 0,
    // 0.5, 1, 1 in height.
    CUT_SECTION shape0[] = {Ring(2, 1), Ring(0, 0), Ring(1, 3)};
    CUT_SECTION shape1[] = {Ring(2.5, 1.5), Ring(0.5, 0), Ring(1, 4)};
    CUT_SECTION* const arrays[] = {shape0, shape1};
    PLACEMENT_SOLVER solver;
    solver.setProfiles(2, 3, arrays);
    ASSERT_EQ(solver.shapeCount, 2);
    // Shape 1 starts at radius 0.5 and still gets no leading point, because all shapes must share
    // the point layout set by shape 0.
    ASSERT_EQ(solver.pointCount, 4);  // no leading point (shape 0 starts on the axis), a trailing one
    EXPECT_EQ(std::vector<double>(solver.shapeXs[0], solver.shapeXs[0] + 4), (std::vector<double>{0, 2, 1, 0}));
    EXPECT_EQ(std::vector<double>(solver.shapeYs[0], solver.shapeYs[0] + 4), (std::vector<double>{0, 1, 3, 3}));
    EXPECT_EQ(std::vector<double>(solver.shapeXs[1], solver.shapeXs[1] + 4), (std::vector<double>{0.5, 0.5, 0, 0}));
    EXPECT_EQ(std::vector<double>(solver.shapeYs[1], solver.shapeYs[1] + 4), (std::vector<double>{0, 0.5, 1, 1}));
    EXPECT_EQ(solver.modelPlaneCount, 0);
}

TEST(PlacementSolverPoints, PointsAreScaledAndArraysKeptWhileTheCountHolds)
{
    // The scale applies to x and y only. The point (3, 4) with scale 2 becomes (6, 8), while its
    // height stays 0.5.
    CUT_SECTION sections[] = {{CUT_SECTION_POINTS, 2, ArrayOwner<double>(new double[4]{1, 2, 3, 4}), 2.0, 0.5, 0},
                              {CUT_SECTION_POINTS, 1, ArrayOwner<double>(new double[2]{-1, 0}), 1.0, -1, 0}};
    const CUT_PLANE_LIST list{ArrayOwner<PLANE>(new PLANE[2]{PLANE(DEVORU(0, 0, 1), -1), PLANE(DEVORU(0, 0, -1), -1)}),
                              2};
    PLACEMENT_SOLVER solver;
    solver.setPoints(2, sections, &list);
    ASSERT_EQ(solver.pointCount, 3);
    EXPECT_EQ(std::vector<double>(solver.xs, solver.xs + 3), (std::vector<double>{2, 6, -1}));
    EXPECT_EQ(std::vector<double>(solver.ys, solver.ys + 3), (std::vector<double>{4, 8, 0}));
    EXPECT_EQ(std::vector<double>(solver.zs, solver.zs + 3), (std::vector<double>{0.5, 0.5, -1}));
    ASSERT_EQ(solver.modelPlaneCount, 2);
    EXPECT_EQ(solver.modelPlanes[1].d, -1.0);

    // The same counts in the second call must refill the arrays in place, so these pointers stay
    // valid while the values change.
    const double* xs = solver.xs;
    const PLANE* planes = solver.modelPlanes;
    sections[0].scale = 1.0;
    solver.setPoints(2, sections, &list);
    EXPECT_EQ(solver.xs, xs);
    EXPECT_EQ(solver.modelPlanes, planes);
    EXPECT_EQ(solver.xs[1], 3.0);
    // Only the first section is given, which leaves its two points.
    solver.setPoints(1, sections, nullptr);
    EXPECT_EQ(solver.pointCount, 2);
    EXPECT_EQ(solver.modelPlaneCount, 2);  // no list: the planes stay
}

}  // namespace placement_solver_test
