/*
 * Runs the quick searches for round models, with one fixed profile or a pair of profiles, in plain
 * form and in the cached form that keeps its cells in a SCAN_CONTEXT between calls. RoundCase
 * builds the solver around rings in a box or in a faceted ball, and BoxPockets adds many small
 * excluded boxes to make the search long. The profile pairs are priced through the global gSlope,
 * which has to hold the wanted slope before a search starts. A cached call that fails may be
 * repeated with the same context to go on from the kept cells.
 */
#include "optimise/single/QuickPointSearch.h"
#include "optimise/single/QuickRoundSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace quick_round_search_test {

double gSlope = -0.5;
double Curve(const double* lambda, double s, PARAMETRIC_DIAMOND*)
{
    return s * (1 + gSlope * *lambda);
}

// Rings (radius, height) of shape 0 and, for a profile pair, of shape 1,
// in the box [-2, 2]^2 x [-1, 1] or the tangent planes of a sphere.
struct RoundCase {
    PLACEMENT_SOLVER solver;
    std::vector<PLANE> rough;
    std::vector<PLANE*> pointers;
    std::vector<DEVORU> defects;

    // An empty moved list selects the single-profile setup. Otherwise it must have as many rings
    // as the first list, because only one count is passed on.
    RoundCase(const std::vector<std::pair<double, double>>& rings,
              const std::vector<std::pair<double, double>>& moved = {}, int spherePlanes = 0)
    {
        std::vector<CUT_SECTION> s0, s1;
        for (const auto& [r, z] : rings)
            s0.push_back(CUT_SECTION{CUT_SECTION_RING, 0, nullptr, r, z, M_PI * r * r});
        for (const auto& [r, z] : moved)
            s1.push_back(CUT_SECTION{CUT_SECTION_RING, 0, nullptr, r, z, M_PI * r * r});
        if (moved.empty()) {
            solver.setProfile(static_cast<int>(s0.size()), s0.data());
        } else {
            CUT_SECTION* arrays[2] = {s0.data(), s1.data()};
            solver.setProfiles(2, static_cast<int>(s0.size()), arrays);
            solver.modelPlaneCount = solver.pointCount - 1;
        }
        if (spherePlanes) {
            // The fixed seed gives the same planes on each run, so the step counts that the tests
            // depend on do not drift.
            std::mt19937 random(11);
            std::normal_distribution<double> gauss;
            for (int i = 0; i < spherePlanes; ++i) {
                DEVORU n(gauss(random), gauss(random), gauss(random));
                // Three Gaussian draws scaled to length one spread evenly over all directions; d =
                // -1 makes each plane touch the unit sphere.
                rough.push_back(PLANE(n * (1 / std::sqrt(n | n)), -1));
            }
        } else {
            rough = {PLANE(DEVORU(1, 0, 0), -2), PLANE(DEVORU(-1, 0, 0), -2), PLANE(DEVORU(0, 1, 0), -2),
                     PLANE(DEVORU(0, -1, 0), -2), PLANE(DEVORU(0, 0, 1), -1), PLANE(DEVORU(0, 0, -1), -1)};
        }
        for (PLANE& p : rough)
            pointers.push_back(&p);
        solver.planes = new PLANE*[pointers.size()];
        // Only addresses are copied; the planes stay in rough, which must not be resized from here
        // on.
        std::copy(pointers.begin(), pointers.end(), solver.planes);
        solver.planeCount = static_cast<int32_t>(pointers.size());
        solver.startSize = 10;
        solver.tolerance = 1e-7;
        solver.budget = 100;
        solver.valueCallback = &Curve;
    }
    ~RoundCase()
    {
        // Both pointers refer to storage the solver does not own: the vector below it and an array
        // of the calling test.
        solver.defects = nullptr;
        solver.extraSides = nullptr;
    }
    void addDefects(int count, double spread, unsigned seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> u(-spread, spread);
        for (int i = 0; i < count; ++i)
            defects.push_back(DEVORU(u(random), u(random), u(random)));
        // Set after the loop, since the vector may have moved while it grew.
        solver.defects = defects.data();
        solver.defectCount = static_cast<int32_t>(defects.size());
    }
};

const std::vector<std::pair<double, double>> kCylinder = {{1, -0.5}, {1, 0.5}};
const std::vector<std::pair<double, double>> kWide = {{2, -0.5}, {2, 0.5}};

TEST(QuickRevolution, FillsTheBoxAndChecksExtraSidesOnlyWhenCounted)
{
    // As a side this plane allows x <= 1.
    PLANE extra[1] = {PLANE(DEVORU(1, 0, 0), -1)};
    for (int counted = 0; counted < 2; ++counted) {
        RoundCase c({{1, 0}});
        c.solver.extraSides = extra;
        // With a count of 0 the pointer is set but the side must have no effect, and the disc
        // fills the box at radius 2.
        c.solver.extraCount = counted;
        PLACEMENT out;
        out.t = 0.5;
        ASSERT_GT(placeRevolutionQuick(c.solver, out), 0) << counted;
        EXPECT_EQ(out.t, 0.5);
        EXPECT_EQ(out.b, 0);
        if (counted) {
            EXPECT_LE(out.shift.x + out.a, 1 + 1e-6);
            // The side leaves x from -2 to 1, a width of 3, so the radius can reach 1.5 with the
            // centre near x = -0.5.
            EXPECT_GT(out.a, 1.4);  // the disc moves over to -x
        } else {
            EXPECT_NEAR(out.a, 2, 1e-6);
            EXPECT_NEAR(out.shift.x, 0, 1e-6);
            EXPECT_NEAR(out.shift.y, 0, 1e-6);
        }
    }
}

TEST(QuickRevolution, CachedReplacesOtherKindsAndContinuesItsCells)
{
    RoundCase c(kCylinder);
    c.addDefects(1, 0.1, 3);
    SCAN_CONTEXT context;  // a point-model context first: replaced
    context.kind = QUICK_CACHE_AXIS_TURN;
    // This cache has five coordinates while the revolution search uses four; going on with it
    // would make the dynamic_cast below give null.
    context.state.reset(new QuickSearchCache<5>(1e-7, 100));
    PLACEMENT first, second;
    ASSERT_TRUE(placeRevolutionQuickCached(c.solver, context, first));
    EXPECT_EQ(context.kind, QUICK_CACHE_REVOLUTION);
    auto* cache = dynamic_cast<QuickSearchCache<4>*>(context.state.get());
    ASSERT_NE(cache, nullptr);
    // Changed between the calls to show that the kept search takes over the new tolerance without
    // being rebuilt.
    c.solver.tolerance = 2e-7;
    ASSERT_TRUE(placeRevolutionQuickCached(c.solver, context, second));
    EXPECT_EQ(cache->search.regionTolerance, 2e-7);
    EXPECT_EQ(context.state.get(), cache);
    EXPECT_NEAR(second.a, first.a, 1e-9);
    EXPECT_GT(first.a, 1);
    // At size 2 the cylinder would fill the box and cover the defect near the centre, so the
    // answer has to stay below that.
    EXPECT_LT(first.a, 2 - 1e-3);
    // Both cell lists are walked, as a later call may go on with a cell from either: none may
    // still have pending entries.
    for (const LIST* list : {&cache->search.active, &cache->search.reserve})
        for (const LIST_ITEM* q = list->fPtr; q; q = q->nextPtr)
            EXPECT_EQ(static_cast<const SEARCH_CELL<4>*>(q)->pending.fPtr, nullptr);
    context.state.reset();
}

TEST(QuickProfile, BestValueAtTheFirstShapePlacesIt)
{
    gSlope = -0.5;
    RoundCase c(kCylinder, kWide);
    PLACEMENT out;
    ASSERT_GT(placeProfileQuick(c.solver, out), 0);
    EXPECT_NEAR(out.t, 0, 1e-9);
    // Size 2 at parameter 0 is worth 2, while the wide shape fits only at size 1 and is worth 1 -
    // 0.5 = 0.5.
    EXPECT_NEAR(out.a, 2, 1e-6);
    SCAN_CONTEXT context;
    context.kind = QUICK_CACHE_AXIS_TURN;
    context.state.reset(new QuickSearchCache<5>(1e-7, 100));
    PLACEMENT cached;
    ASSERT_TRUE(placeProfileQuickCached(c.solver, context, cached));
    EXPECT_EQ(context.kind, QUICK_CACHE_PROFILE);
    EXPECT_NEAR(cached.t, 0, 1e-9);
    EXPECT_NEAR(cached.a, 2, 1e-6);
    context.state.reset();
}

// Small boxes of excluded regions spread through the ball: the quick
// searches need between 1000 and 2000 steps around them.
struct BoxPockets {
    // The solver points into excluded, which points into entries, which points into planes. The
    // object must therefore outlive every search, and the tests clear the solver's pointer at
    // their end.
    std::vector<std::vector<PLANE>> planes;
    std::vector<std::vector<PLANE*>> entries;
    std::vector<SIDE_ENTRY> excluded;

    BoxPockets(PLACEMENT_SOLVER& solver, int count)
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> u(-0.6, 0.6);
        // Both outer vectors get their full size first, so no inner vector moves while addresses
        // into it are handed out.
        planes.resize(count);
        entries.resize(count);
        for (int b = 0; b < count; ++b) {
            const DEVORU centre(u(random), u(random), u(random));
            for (int k = 0; k < 3; ++k)
                for (double sign : {1.0, -1.0}) {
                    // The normals point into the box, where all six values are >= 0. For sign 1
                    // and k = 0 the plane reads -x + c + 0.03 >= 0, that is x <= c + 0.03, so the
                    // box is 0.06 wide.
                    const DEVORU n = DEVORU(k == 0, k == 1, k == 2) * -sign;
                    planes[b].push_back(PLANE(n, 0.03 - (n | centre)));
                }
            // Addresses are taken only after all six planes are stored, because push_back could
            // move them.
            for (PLANE& p : planes[b])
                entries[b].push_back(&p);
            entries[b].push_back(nullptr);
            excluded.push_back(entries[b].data());
        }
        solver.excluded = excluded.data();
        solver.excludedCount = count;
    }
};

TEST(QuickRoundDrivers, NoneSucceedsOnAProblemThatNeedsMoreThanAThousandSteps)
{
    gSlope = -0.5;
    RoundCase one(kCylinder, {}, 3000), pair(kCylinder, kWide, 3000);
    // Both sets use the same seed, so the two solvers face identical pockets.
    BoxPockets pockets1(one.solver, 50), pockets2(pair.solver, 50);
    PLACEMENT out;
    // A marker value: a failed search must leave the placement untouched.
    out.a = 7;
    EXPECT_EQ(placeRevolutionQuick(one.solver, out), 0);
    EXPECT_EQ(placeProfileQuick(pair.solver, out), 0);
    SCAN_CONTEXT revolution, profile;
    EXPECT_FALSE(placeRevolutionQuickCached(one.solver, revolution, out));
    EXPECT_FALSE(placeProfileQuickCached(pair.solver, profile, out));
    EXPECT_EQ(out.a, 7);
    // The kept cells finish the search on the next call.
    ASSERT_TRUE(placeRevolutionQuickCached(one.solver, revolution, out));
    EXPECT_GT(out.a, 0.1);
    revolution.state.reset();
    profile.state.reset();
    // The pockets are destroyed before the solvers, so the borrowed pointers are dropped here.
    one.solver.excluded = pair.solver.excluded = nullptr;
}

TEST(QuickRoundDrivers, ProfilePairKeepsClearOfPocketsInsideTheModel)
{
    // A pocket wholly inside the placed profile is cut at its own deepest
    // point: the next calls end clear of every pocket.
    for (int count : {50}) {
        RoundCase pair(kCylinder, kWide, 3000);
        BoxPockets pockets(pair.solver, count);
        SCAN_CONTEXT context;
        PLACEMENT out;
        int n = 0;
        // Each failed call leaves its cells in the context for the next one. The limit of 20 ends
        // the loop if the search never succeeds, and the count is checked below.
        while (n < 20 && !placeProfileQuickCached(pair.solver, context, out))
            ++n;
        // Sample points of the placed cylinder, none inside a pocket.
        int inside = 0;
        for (int b = 0; b < count; ++b)
            for (double zz = -0.5; zz <= 0.5; zz += 0.05)
                for (double rr = 0; rr <= 1; rr += 0.1)
                    for (double ang = 0; ang < 6.28; ang += 0.3) {
                        // The radius of the placed model grows with t but its height does not: a =
                        // 0.5 and t = 0.2 give an outer radius of 0.6 and a half height of 0.25.
                        const double r = rr * out.a * (1 + out.t);
                        const DEVORU p = out.shift + DEVORU(r * std::cos(ang), r * std::sin(ang), zz * out.a);
                        bool in = true;
                        // A sample counts as inside only when it is at least 1e-6 behind all six
                        // planes, so touching a pocket is allowed. The test on q skips the null
                        // end mark.
                        for (PLANE* q : pockets.entries[b])
                            if (q && (q->normal | p) + q->d < 1e-6)
                                in = false;
                        inside += in;
                    }
        EXPECT_EQ(n, 1);
        EXPECT_EQ(inside, 0);
        EXPECT_GT(out.a, 0.1);
        context.state.reset();
        pair.solver.excluded = nullptr;
    }
}
}  // namespace quick_round_search_test
