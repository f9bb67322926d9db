/*
 * Tests the placement of a round model with one fixed profile, where a position is (x, y, z, s)
 * with s the size. Whole searches are compared with ReferenceSize, a brute-force linear programme
 * that shares none of the search code, while the oracle, the zones, the extra sides and the cached
 * form are checked on small cases worked out by hand. RoundProblem builds the solver and keeps the
 * storage it points into, so tests that lend it local arrays or zones take the pointers back
 * before they end.
 */
#include "../AxisTurnFixtures.h"
#include "optimise/search/DepthSearches.h"
#include "optimise/single/RevolutionSearch.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace revolution_search_test {

// A round model from rings (radius, height) in a rough of planes.
struct RoundProblem {
    PLACEMENT_SOLVER solver;
    // The planes live here; pointers and the solver's array hold only their addresses, so this
    // vector must keep its size after construction.
    std::vector<PLANE> rough;
    std::vector<PLANE*> pointers;
    std::vector<DEVORU> defects;

    RoundProblem(const std::vector<std::pair<double, double>>& rings, std::vector<PLANE> planes)
    {
        std::vector<CUT_SECTION> sections;
        for (const auto& [r, z] : rings)
            sections.push_back(CUT_SECTION{CUT_SECTION_RING, 0, nullptr, r, z, M_PI * r * r});
        solver.setProfile(static_cast<int>(sections.size()), sections.data());
        // The planes move into the member before any address is taken; pointers to the parameter's
        // elements would not be a lasting base for the solver.
        rough = std::move(planes);
        for (PLANE& p : rough)
            pointers.push_back(&p);
        solver.planes = new PLANE*[pointers.size()];
        std::copy(pointers.begin(), pointers.end(), solver.planes);
        solver.planeCount = static_cast<int32_t>(pointers.size());
        solver.startSize = 10;
        solver.tolerance = 1e-7;
        solver.budget = 1000;
    }
    // The defects vector is destroyed before the solver, so the solver lets go of its storage
    // first.
    ~RoundProblem() { solver.defects = nullptr; }
    void addDefect(const DEVORU& p)
    {
        defects.push_back(p);
        // Refreshed on each addition, as push_back may have moved the points.
        solver.defects = defects.data();
        solver.defectCount = static_cast<int32_t>(defects.size());
    }
};

std::vector<PLANE> Box(double hx, double hy, double hz)
{
    // The arguments are half sizes and the inside is normal . p + d <= 0, so hx = 2 gives -2 <= x
    // <= 2.
    return {PLANE(DEVORU(1, 0, 0), -hx), PLANE(DEVORU(-1, 0, 0), -hx), PLANE(DEVORU(0, 1, 0), -hy),
            PLANE(DEVORU(0, -1, 0), -hy), PLANE(DEVORU(0, 0, 1), -hz), PLANE(DEVORU(0, 0, -1), -hz)};
}

// The regular tetrahedron about the origin, its faces at distance 1.
std::vector<PLANE> Tetrahedron()
{
    // Makes (k, k, k) a unit normal, so d is a true distance. The four normals add up to zero,
    // which closes the solid on all sides.
    const double k = 1 / std::sqrt(3.0);
    return {PLANE(DEVORU(k, k, k), -1), PLANE(DEVORU(k, -k, -k), -1), PLANE(DEVORU(-k, k, -k), -1),
            PLANE(DEVORU(-k, -k, k), -1)};
}

// max s subject to n.t + d + s (sigma r_i + c z_i) <= 0 over every plane and
// profile point, by every vertex of four tight constraints.
double ReferenceSize(const RoundProblem& p)
{
    std::vector<std::array<double, 5>> rows;  // coefficients . (x, y, z, s) <= rhs
    for (const PLANE& plane : p.rough) {
        // sigma is the length of the unit normal's horizontal part: a ring of radius r reaches
        // sigma r along the normal, whichever way it faces. The max stops rounding from putting a
        // negative number under the root.
        const double c = plane.normal.z, sigma = std::sqrt(std::max(0.0, 1 - c * c));
        // One row for each plane and point. A ring of radius 1 at height 0 against x <= 2 gives x
        // + s <= 2.
        for (int i = 0; i < p.solver.pointCount; ++i)
            rows.push_back({plane.normal.x, plane.normal.y, plane.normal.z,
                            sigma * p.solver.xs[i] + c * p.solver.ys[i], -plane.d});
    }
    // The row -s <= 0 keeps the size from going negative.
    rows.push_back({0, 0, 0, -1, 0});
    const int n = static_cast<int>(rows.size());
    // Stays at -1 when no vertex is feasible, a value no real answer can have because of the row
    // above.
    double best = -1;
    // A bounded linear programme has its best value at a vertex, so trying every four rows finds
    // it. The work grows with the fourth power of the row count, which suits only small problems.
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            for (int c = b + 1; c < n; ++c)
                for (int d = c + 1; d < n; ++d) {
                    // Four equations in x, y, z and s, with the right side in the fifth column.
                    double m[4][5];
                    const int pick[4] = {a, b, c, d};
                    for (int r = 0; r < 4; ++r)
                        for (int k = 0; k < 5; ++k)
                            m[r][k] = rows[pick[r]][k];
                    bool singular = false;
                    for (int col = 0; col < 4 && !singular; ++col) {
                        // The largest entry left in the column becomes the pivot, which keeps the
                        // factors small and rounding errors low.
                        int piv = col;
                        for (int r = col + 1; r < 4; ++r)
                            if (std::fabs(m[r][col]) > std::fabs(m[piv][col]))
                                piv = r;
                        // Rows that depend on each other, such as those of two parallel planes
                        // without a size term, meet in no single point and define no vertex.
                        if (std::fabs(m[piv][col]) < 1e-12) {
                            singular = true;
                            break;
                        }
                        std::swap(m[piv], m[col]);
                        // The column is cleared above the pivot as well as below it, so only the
                        // diagonal remains and no back substitution is needed.
                        for (int r = 0; r < 4; ++r)
                            if (r != col) {
                                const double f = m[r][col] / m[col][col];
                                for (int k = col; k < 5; ++k)
                                    m[r][k] -= f * m[col][k];
                            }
                    }
                    if (singular)
                        continue;
                    double x[4];
                    for (int r = 0; r < 4; ++r)
                        x[r] = m[r][4] / m[r][r];
                    // The vertex must satisfy every row. The slack of 1e-9 is for its own four
                    // rows, which it meets only up to rounding.
                    bool feasible = true;
                    for (const auto& row : rows)
                        feasible = feasible && row[0] * x[0] + row[1] * x[1] + row[2] * x[2] + row[3] * x[3] <=
                                                   row[4] + 1e-9;
                    if (feasible)
                        best = std::max(best, x[3]);
                }
    return best;
}

TEST(PlaceRevolution, SingleRingFillsTheBox)
{
    RoundProblem problem({{1, 0}}, Box(2, 2, 1));
    // Even a single ring is given three profile lines by setProfile.
    EXPECT_EQ(problem.solver.modelPlaneCount, 3);
    PLACEMENT out;
    // A marker: the fixed-profile search has no parameter and must leave t as it was.
    out.t = 0.5;
    ASSERT_EQ(placeRevolution(problem.solver, out), 1);
    // The disc has radius 1 at size 1 and the box reaches 2 to each side, so the size is 2 and the
    // centre has no room to move.
    EXPECT_NEAR(out.a, 2, 1e-6);
    EXPECT_EQ(out.b, 0);
    EXPECT_NEAR(out.shift.x, 0, 1e-6);
    EXPECT_NEAR(out.shift.y, 0, 1e-6);
    EXPECT_EQ(out.t, 0.5);
}

TEST(PlaceRevolution, MeetsTheLinearProgramme)
{
    const std::vector<std::pair<double, double>> profiles[] = {
        {{1, 0}}, {{1, -0.5}, {1, 0.5}}, {{0.5, -0.4}, {1, 0}, {0.3, 0.6}}};
    for (const auto& rings : profiles)
        for (int rough = 0; rough < 2; ++rough) {
            // The box puts the planes parallel or perpendicular to the axis, the tetrahedron puts
            // them all aslant, so both parts of the reach are tested.
            RoundProblem problem(rings, rough ? Tetrahedron() : Box(2, 1.5, 1));
            PLACEMENT out;
            ASSERT_EQ(placeRevolution(problem.solver, out), 1) << rings.size() << " " << rough;
            EXPECT_NEAR(out.a, ReferenceSize(problem), 1e-5) << rings.size() << " " << rough;
        }
}

TEST(RevolutionOracle, ParallelPlanesUseRadiiAndPerpendicularHeights)
{
    RoundProblem problem({{1, -0.5}, {2, 0.25}}, {PLANE(DEVORU(1, 0, 0), -1), PLANE(DEVORU(0, 0, 1), -1)});
    RevolutionOracle oracle(problem.solver);
    double plane[5];
    const double wide[4] = {0, 0, 0, 1};  // radius 2 crosses x <= 1 by 1
    ASSERT_TRUE(oracle.findViolatedPlane(wide, plane));
    // The fourth coefficient multiplies the size. For a plane parallel to the axis it is the
    // largest radius, 2.
    EXPECT_EQ(plane[3], 2);
    EXPECT_EQ(plane[0], 1);
    // The upper ring ends at 0.9 + 0.4 x 0.25 = 1, just on the plane, and touching is no
    // violation.
    const double high[4] = {0, 0, 0.9, 0.4};  // top at 0.9 + 0.1; radius 0.8
    EXPECT_FALSE(oracle.findViolatedPlane(high, plane));
    const double higher[4] = {0, 0, 1, 0.4};
    ASSERT_TRUE(oracle.findViolatedPlane(higher, plane));
    // For a plane across the axis the size is multiplied by the height of the upper ring, not by a
    // radius.
    EXPECT_EQ(plane[3], 0.25);
    EXPECT_EQ(plane[2], 1);
}

TEST(RevolutionOracle, RevolvedPlaneCountFollowsTheLines)
{
    struct Case {
        std::vector<std::pair<double, double>> rings;
        size_t lines;
    } cases[] = {{{{1, 0}}, 3}, {{{1, -0.5}, {1, 0.5}}, 3}, {{{0.5, -0.4}, {1, 0}, {0.3, 0.6}}, 4}};
    for (const Case& c : cases) {
        RoundProblem problem(c.rings, Box(2, 2, 2));
        // Without a defect point the revolved planes are not built.
        EXPECT_TRUE(RevolutionOracle(problem.solver).revolvedPlanes().empty());
        problem.addDefect(DEVORU(0, 0, 0));
        RevolutionOracle oracle(problem.solver);
        ASSERT_EQ(problem.solver.modelPlaneCount, static_cast<int>(c.lines));
        // Four numbers are stored per plane, and n lines give 16 (n - 1) + 1 planes: 3 lines give
        // 33 planes and 132 numbers.
        EXPECT_EQ(oracle.revolvedPlanes().size(), 4 * (16 * c.lines - 15));
    }
    // One line: one plane.
    RoundProblem one({{1, 0}}, Box(2, 2, 2));
    one.solver.modelPlaneCount = 1;
    one.addDefect(DEVORU(0, 0, 0));
    EXPECT_EQ(RevolutionOracle(one.solver).revolvedPlanes().size(), 4u);
}

TEST(PlaceRevolution, DefectPointEndsOutsideThePlacedModel)
{
    RoundProblem problem({{1, -0.5}, {1, 0.5}}, Box(2, 2, 1));
    PLACEMENT free;
    ASSERT_EQ(placeRevolution(problem.solver, free), 1);
    EXPECT_NEAR(free.a, 2, 1e-6);
    // This point lies well inside the cylinder found above, so that placement is now forbidden.
    problem.addDefect(DEVORU(0.1, 0.2, 0));
    PLACEMENT out;
    ASSERT_EQ(placeRevolution(problem.solver, out), 1);
    const double s = out.a;
    EXPECT_GT(s, 0.5);
    // Full size leaves no room to shift in the box and would still cover the point, so the size
    // must drop clearly below 2.
    EXPECT_LT(s, 2 - 1e-3);
    const DEVORU w = problem.defects[0] - out.shift;
    // Divided by the size, the point is in model coordinates, where the cylinder has radius 1 and
    // caps at -0.5 and 0.5.
    const double rho = std::hypot(w.x, w.y) / s, zeta = w.z / s;
    const bool outside = rho >= 1 - 1e-5 || zeta >= 0.5 - 1e-5 || zeta <= -0.5 + 1e-5;
    EXPECT_TRUE(outside) << rho << " " << zeta;
}

TEST(RevolutionOracle, SizeOfZeroOrLessGivesNoRegion)
{
    RoundProblem problem({{1, -0.5}, {1, 0.5}}, Box(2, 2, 1));
    problem.addDefect(DEVORU(0, 0, 0));
    RevolutionOracle oracle(problem.solver);
    // NaN belongs with the sizes that are not above zero, although it fails every comparison.
    for (double s : {0.0, -1.0, double(NAN)}) {
        const double x[4] = {0, 0, 0, s};
        FORBIDDEN_REGION<4> region;
        EXPECT_FALSE(oracle.findRegion(x, region)) << s;
        // A refused call must not leave half-spaces behind in the caller's region.
        EXPECT_EQ(region.fPtr, nullptr);
    }
    const double x[4] = {0, 0, 0, 1};
    FORBIDDEN_REGION<4> region;
    ASSERT_TRUE(oracle.findRegion(x, region));
    // The defect sits at the centre, 1 from the side and 0.5 from the caps, so the smallest plane
    // value is 0.5.
    EXPECT_NEAR(minPlaneValue<4>(region, DEVORU_N<4>(0, 0, 0, 1)), 0.5, 1e-9);
}

TEST(RevolutionOracle, ZoneWithoutMarginKeepsTheUnrefinedDepth)
{
    RoundProblem problem({{1, -0.5}, {1, 0.5}}, Box(2, 2, 1));
    axis_turn_fixtures::TestZones zones;
    // Both zones cover 0.9 <= x <= 3 and differ only in their margin, 0 and 0.3, so any difference
    // in depth comes from the margin.
    zones.add({PLANE(DEVORU(1, 0, 0), -0.9), PLANE(DEVORU(-1, 0, 0), 3)}, 0.0);
    zones.add({PLANE(DEVORU(1, 0, 0), -0.9), PLANE(DEVORU(-1, 0, 0), 3)}, 0.3);
    problem.solver.zones = &zones;
    RevolutionOracle oracle(problem.solver);
    const double x[4] = {0, 0, 0, 1};
    double start[4] = {10, 10, 10, 10}, sizeBase[4] = {1, 0, 0, 0};
    // Three numbers per profile line: the normal's x and z and the offset. The y part is left out
    // since the profile lies in the x-z plane.
    std::vector<double> lines;
    for (int j = 0; j < problem.solver.modelPlaneCount; ++j)
        lines.insert(lines.end(), {problem.solver.modelPlanes[j].normal.x, problem.solver.modelPlanes[j].normal.z,
                                   problem.solver.modelPlanes[j].d});
    // The first entry starts far below any real depth, so a positive value after the call must
    // come from the routine.
    double direct[4] = {-1e100, 0, 0, 0};
    revolvedDepthInPiece(start, sizeBase, DEVORU(0, 0, 1), problem.solver.modelPlaneCount, lines.data(),
                         zones.planes(0), 1e-5, direct);
    ASSERT_GT(direct[0], 0);
    FORBIDDEN_REGION<4> region;
    // Only the first zone: its depth as the routine answers it.
    axis_turn_fixtures::TestZones first;
    first.add({PLANE(DEVORU(1, 0, 0), -0.9), PLANE(DEVORU(-1, 0, 0), 3)}, 0.0);
    problem.solver.zones = &first;
    RevolutionOracle firstOnly(problem.solver);
    // Exact equality is meant: without a margin the oracle has to hand on the routine's depth with
    // no further refinement.
    EXPECT_EQ(firstOnly.regionFromZones(x, region), direct[0]);
    // With a margin the refined depth is deeper.
    FORBIDDEN_REGION<4> both;
    // The zones are switched back before the first oracle is used, as it was built for this pair.
    problem.solver.zones = &zones;
    EXPECT_GT(oracle.regionFromZones(x, both), direct[0] + 0.1);
    problem.solver.zones = nullptr;
}

TEST(PlaceRevolutionCached, CallsContinueOneVertexListAndOtherKindsRestart)
{
    RoundProblem problem({{1, -0.5}, {1, 0.5}}, Box(2, 2, 1));
    SCAN_CONTEXT context;
    context.kind = 3;
    // The state has the right type but stands under kind 3, so the kind alone must be enough to
    // have it replaced.
    context.state.reset(new RevolutionSearchCache(1));  // of the wrong kind's slot: replaced
    PLACEMENT first, second;
    ASSERT_TRUE(placeRevolutionCached(problem.solver, context, first));
    EXPECT_EQ(context.kind, REVOLUTION_CACHE_KIND);
    auto* cache = dynamic_cast<RevolutionSearchCache*>(context.state.get());
    ASSERT_NE(cache, nullptr);
    const uint32_t kept = cache->vertices.listSize;
    EXPECT_GT(kept, 0u);
    EXPECT_NEAR(first.a, 2, 1e-6);
    // The copy is made before the second call and used after it, which shows that it carries
    // usable lists of its own.
    SCAN_CONTEXT* copy = CloneScanContext(&context);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(placeRevolutionCached(problem.solver, context, second));
    EXPECT_EQ(context.state.get(), cache);
    EXPECT_EQ(cache->vertices.listSize, kept);  // the answer was first already
    EXPECT_EQ(second.a, first.a);
    PLACEMENT cloned;
    ASSERT_TRUE(placeRevolutionCached(problem.solver, *copy, cloned));
    EXPECT_EQ(cloned.a, first.a);
    FreeScanContext(copy);
    context.state.reset();
}

TEST(ExtraSideCheck, ReportsTheWorstExtraSideAtTheTolerance)
{
    RoundProblem problem({{1, -0.5}, {1, 0.5}}, Box(2, 2, 1));
    PLANE extra[2] = {PLANE(DEVORU(1, 0, 0), -1.5), PLANE(DEVORU(0, 0, 1), -0.2)};
    problem.solver.extraSides = extra;
    problem.solver.extraCount = 2;
    ExtraSideCheck check(problem.solver);
    double plane[5];
    const double x[4] = {0, 0, 0, 1};  // top at 0.5 crosses z <= 0.2 by 0.3; radius 1 is inside x <= 1.5
    ASSERT_TRUE(check.check(x, plane));
    // Only the second side is crossed, so its normal is reported, with the upper ring's height 0.5
    // as the size coefficient.
    EXPECT_EQ(plane[2], 1);
    EXPECT_EQ(plane[3], 0.5);
    // At size 0.4 the top is at 0.4 x 0.5 = 0.2, just on the side, which must not count as
    // crossing it.
    const double small[4] = {0, 0, 0, 0.4};
    EXPECT_FALSE(check.check(small, plane));
    // The array is local and is destroyed before the problem, so the solver gives up the pointer
    // here.
    problem.solver.extraSides = nullptr;
}

}  // namespace revolution_search_test
