// One placement run with the engine's own pomarel: the grade variants it
// opens and closes, the pricing of the result, and whole runs on a
// generated rough with red point inclusions, with and without a stop.

#include "scan/InternalPlacementRun.h"

#include "../optimise/SearchFixtures.h"
#include "../Geometry/PolyhedronTestSupport.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/GradingObject.h"
#include "document/Bag.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "optimise/SideGrid.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "mainlib/Timers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace internal_placement_run_test {

using search_fixtures::BoxModel;
using search_fixtures::SearchAppraiser;

// The largest of n | p + d over the sides: at most 0 inside.
double Outside(const POLYHEDRON& body, const DEVORU& p)
{
    // Starting at minus infinity lets the first side set the value. A body without sides would
    // return -INFINITY and so count as containing the point.
    double worst = -INFINITY;
    for (int i = 0; i < body.sideCount; ++i)
        worst = std::max(worst, (body.sides[i].plane.normal | p) + body.sides[i].plane.d);
    return worst;
}

// Callers compare two readings, because the count may already hold starts from earlier runs.
int DiamondTimerStarts()
{
    int count = 0;
    FindTimerCount(&count, "Pomarel: Diamond");
    return count;
}

// Base for runs in a cube from -2 to 2. The request points at members of the fixture, so it can be
// changed piecemeal between runs. The fixture owns the diamond in result; a test that runs more
// than once deletes it and sets it to null before the next run.
class InternalRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFacetDescriptionProvider(SidePolygonService());
        SetSideGridProvider(SideGridService());
        request.rough = &figure;
        request.cut = &cut;
        // The start lies well inside the rough at a tenth of the cut's size, so there is room to
        // grow.
        request.start = CONFORM(SPIN().setIdentity(), DEVORU(0.2, 0.1, 0), 0.1);
        request.startStep = 0.01;
        request.minimumStep = 0.001;
        cut.recalculate();
    }
    void TearDown() override { delete result; }
    bool run() { return RunInternalPlacement(&result, &placed, request); }

    POLYHEDRON_ENTRY figure{polytest::Cube(-2, 2).release()};
    BoxModel cut{0.6, 0.4};
    SearchAppraiser appraiser;
    InternalPlacementRequest request;
    DIAMOND_PRICE* result = nullptr;
    CONFORM placed;
};

TEST_F(InternalRun, VariantsOpenOnlyForAClassAndAreAlwaysClosed)
{
    struct Case {
        const char* name;
        bool noAppraisal;
        int target;
        bool inscribable, opened;
    };
    const Case cases[] = {
        {"class 1", false, 1, true, true},
        {"class 1, not inscribed", false, 1, false, true},
        {"class 0", false, 0, true, false},
        {"class -2", false, -2, true, false},
        {"no appraisal", true, 1, true, false},
    };
    for (const Case& c : cases) {
        // A new appraiser for each case starts with an empty command log, so the counts below
        // belong to one run.
        SearchAppraiser a;
        a.variantCount = 2;
        request.parameterAppraiser = &a;
        request.intervalAppraiser = &a;
        request.noAppraisal = c.noAppraisal;
        request.target = c.target;
        // A start at x = 40, far outside a rough that ends at 2, together with an axis mask of 0,
        // leaves the search no way to an inscribed diamond.
        request.start.shift = c.inscribable ? DEVORU(0.2, 0.1, 0) : DEVORU(40, 0, 0);
        request.axisMask = c.inscribable ? 63 : 0;
        delete result;
        result = nullptr;
        EXPECT_EQ(run(), c.inscribable) << c.name;
        EXPECT_EQ(result != nullptr, c.inscribable) << c.name;
        // A variant once opened must be closed again, also when nothing was inscribed; otherwise
        // it would stay set in the appraiser for whatever runs next.
        const long opens = std::count(a.commands.begin(), a.commands.end(), KIND_SET_VORN);
        const long closes = std::count(a.commands.begin(), a.commands.end(), KIND_SET_RELEASE);
        EXPECT_EQ(opens, c.opened ? 1 : 0) << c.name;
        EXPECT_EQ(closes, c.opened ? 1 : 0) << c.name;
        if (c.opened) {
            ASSERT_FALSE(a.commands.empty());
            EXPECT_EQ(a.commands.back(), KIND_SET_RELEASE) << c.name;
        }
    }
}

TEST_F(InternalRun, TheResultIsPricedAtItsClassRounded)
{
    struct Case {
        double price;
        int pricingClass;  // -1: the class query is not answered
        int wantClass, wantStored;
    };
    // Prices round to the nearest whole number with halves going up: 1234.5 becomes 1235, and
    // -10.5 becomes -10, where rounding away from zero would give -11. If the class query is not
    // answered, class 0 is priced.
    const Case cases[] = {
        {1234.5, 1, 1, 1235},
        {1234.49, 3, 3, 1234},
        {-10.5, 2, 2, -10},
        {99.0, -1, 0, 99},
    };
    for (const Case& c : cases) {
        SearchAppraiser a;
        a.price = c.price;
        a.pricingClass = c.pricingClass;
        request.parameterAppraiser = &a;
        // Switching the appraisal off stops the variants, not the pricing of the finished diamond.
        request.noAppraisal = true;
        delete result;
        result = nullptr;
        ASSERT_TRUE(run());
        EXPECT_TRUE(a.asked9);
        // Comparing the whole list also proves that the price was asked for exactly once.
        EXPECT_EQ(a.priced, std::vector<int>{c.wantClass}) << c.price;
        EXPECT_EQ(result->priceGroup(), c.wantStored) << c.price;
    }
}

TEST_F(InternalRun, WithoutAParameterAppraiserTheDiamondStaysUnpriced)
{
    // The result keeps the price group of the cut it was made from when nobody prices it.
    cut.setPriceGroup(77);
    request.intervalAppraiser = &appraiser;
    ASSERT_TRUE(run());
    EXPECT_EQ(result->priceGroup(), 77);
    EXPECT_TRUE(appraiser.priced.empty());
}

TEST_F(InternalRun, NothingWithoutARoughOrACut)
{
    POLYHEDRON_ENTRY empty;
    request.rough = &empty;
    EXPECT_FALSE(run());
    request.rough = nullptr;
    EXPECT_FALSE(run());
    // Restored so that the missing cut is the sole reason for the next refusal.
    request.rough = &figure;
    request.cut = nullptr;
    EXPECT_FALSE(run());
    EXPECT_EQ(result, nullptr);
}

// A generated rough (an ellipsoid hull) with two red points near its
// middle; the box's ratios free in [0.3, 1.5].
class GeneratedRough : public InternalRun {
protected:
    void SetUp() override
    {
        InternalRun::SetUp();
        rough = new POLYHEDRON_ENTRY(MakeEllipsoidPolyhedron(3, 2.5, 2, 120));
        defect = new GROUP_DEFECT;
        for (const DEVORU& p : points)
            defect->addPoint(p);
        // The bag and the test both hold this pointer, which decides the order in TearDown.
        environ.add(defect, 1);
        appraiser.setRanges({7, 3}, {{0.3, 1.5}, {0.3, 1.5}});
        request.rough = rough;
        request.inclusions = &environ;
        // Starts off centre at x = 1.6 and small, so the search has to move, turn and grow the
        // diamond.
        request.start = CONFORM(SPIN(DEVORU(0, 1, 1), 0.3), DEVORU(1.6, 0.2, 0.1), 0.05);
        request.parameterAppraiser = &appraiser;
        request.intervalAppraiser = &appraiser;
        request.target = 1;
        request.parameterMask = 0x5;
    }
    void TearDown() override
    {
        // The bag lets go of the defect before it is deleted and so never holds a dangling
        // pointer. The base class comes last and deletes the result.
        environ.clear();
        delete defect;
        delete rough;
        InternalRun::TearDown();
    }
    void expectPlacedInside()
    {
        ASSERT_NE(result, nullptr);
        const POLYHEDRON& body = *rough->placed->polyhedron;
        // The size is already in the result's own vertices, so the placement may turn and shift
        // but not scale.
        EXPECT_EQ(placed.scale, 1.0);
        for (int i = 0; i < result->vertexCount; ++i)
            EXPECT_LE(Outside(body, placed(result->vertices[i])), 1e-6) << i;
        // The inverse brings the points into the diamond's coordinates. There each must lie on or
        // outside some side, hence the largest distance must not be negative.
        const CONFORM back = ~placed;
        for (const DEVORU& p : points)
            EXPECT_GE(Outside(*result, back(p)), -1e-9) << p.x;
    }

    const std::vector<DEVORU> points{{0.3, 0.2, 0.1}, {-0.6, -0.4, -0.3}};
    POLYHEDRON_ENTRY* rough = nullptr;
    GROUP_DEFECT* defect = nullptr;
    BAG environ;
};

TEST_F(GeneratedRough, ThePlacedDiamondAvoidsThePointsInsideTheRough)
{
    // Mass grows with the cube of the scale: at 0.05 the start has 0.000125 of the cut's mass.
    const double startMass = std::pow(request.start.scale, 3) * cut.mass();
    int handed = 0;
    FindTimerCount(&handed, "Pomarel: Clusterization");
    ASSERT_TRUE(run());
    expectPlacedInside();
    EXPECT_GT(result->mass(), 10 * startMass);
    // The restrictions were handed to the pomarel once, timed.
    int after = 0;
    ASSERT_TRUE(FindTimerCount(&after, "Pomarel: Clusterization"));
    EXPECT_EQ(after, handed + 1);
}

TEST_F(GeneratedRough, AStopFromAnotherThreadEndsWithTheBestSoFar)
{
    // The tiny final step makes the search long enough to be interrupted midway.
    request.minimumStep = 1e-7;
    const int before = DiamondTimerStarts();
    ASSERT_TRUE(run());
    // The number of diamonds in an undisturbed run, the measure for the stopped one. It must
    // exceed 10, since the stop comes after about 5.
    const int whole = DiamondTimerStarts() - before;
    ASSERT_GT(whole, 10);
    delete result;
    result = nullptr;

    std::atomic<uint8_t> stop{0};
    std::atomic<bool> done{false};
    request.stop = &stop;
    const int base = DiamondTimerStarts();
    std::thread watcher([&] {
        // Stops once the search has handed the pomarel a few diamonds.
        while (!done.load() && DiamondTimerStarts() < base + 5)
            std::this_thread::yield();
        stop.store(1);
    });
    const bool ok = run();
    // Releases the watcher if the run ended before five diamonds; without it the join could wait
    // forever.
    done.store(true);
    watcher.join();
    // Asserted after the join, because a failing ASSERT returns at once, and destroying a thread
    // that is still joinable ends the program.
    ASSERT_TRUE(ok);
    expectPlacedInside();
    EXPECT_LT(DiamondTimerStarts() - base, whole);
}

}  // namespace internal_placement_run_test
