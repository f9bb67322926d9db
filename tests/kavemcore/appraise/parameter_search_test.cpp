// The parameter and placement search: its passes and steps, the parameter
// directions and the variants, with scripted trials; the context's search
// of a box in a sphere; and the context's inscription with its centre
// search.

#include "appraise/ParameterSearch.h"
#include "scan/PlacementContext.h"

#include "../optimise/SearchFixtures.h"
#include "../Geometry/PolyhedronTestSupport.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "appraise/VariantSources.h"
#include "appraise/GradeClassFitting.h"
#include "document/Inclusion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace parameter_search_test {

using search_fixtures::BoxModel;
using search_fixtures::SearchAppraiser;
using search_fixtures::SpherePomarel;

double Value(DIAMOND_PRICE* d, int id)
{
    double v = -1;
    d->getValue(id, &v);
    return v;
}

// Trials a test scripts: every call is logged; inscriptions answer
// grow(diamond) (0 refuses), pattern searches answer patternGrowth.
class ScriptedSearch : public ParameterSearchTrial {
public:
    void setDiamond(DIAMOND_PRICE* d) override
    {
        current = d;
        log.push_back("set");
    }
    bool inscribe(double* factor, const CONFORM&) override
    {
        inscribed.push_back(current ? Value(current, 7) : -1);
        log.push_back("inscribe");
        const double f = grow(current);
        if (f <= 0)
            return false;
        *factor = f;
        return true;
    }
    bool patternSearch(CONFORM* result, const std::atomic<uint8_t>* stop, MoveFlagList&, const CONFORM& start,
                       double step, double minimumStep, bool, CONFORM&) override
    {
        steps.push_back({step, minimumStep});
        log.push_back(step == 16 * minimumStep ? "variant pattern" : "pattern");
        if (onPattern)
            onPattern(static_cast<int>(steps.size()), stop);
        if (patternGrowth <= 0)
            return false;
        *result = CONFORM(start.spin, start.shift, start.scale * patternGrowth);
        return true;
    }

    DIAMOND_PRICE* current = nullptr;
    std::function<double(DIAMOND_PRICE*)> grow = [](DIAMOND_PRICE*) { return 0.0; };
    std::function<void(int, const std::atomic<uint8_t>*)> onPattern;
    double patternGrowth = 0;
    std::vector<std::string> log;
    std::vector<std::pair<double, double>> steps;
    std::vector<double> inscribed;  // value 7 of the diamond at each inscription
};

// Variant i sets the values of entry i on the diamond; kind as given.
class ListedVariants : public VariantSource {
public:
    int32_t count() override { return static_cast<int32_t>(variants.size()); }
    bool apply(DIAMOND_PRICE* d, int index) override
    {
        if (log)
            log->push_back("apply");
        for (const auto& [id, v] : variants[static_cast<size_t>(index)])
            d->setValue(id, &v);
        return true;
    }
    int32_t kind() override { return mode; }
    VariantSource* active(int) override { return this; }

    std::vector<std::vector<std::pair<int, double>>> variants;
    std::vector<std::string>* log = nullptr;
    int mode = VARIANTS_AFTER_FIRST_GROWTH;
};

// A search over parameter 7 of a box in [0, 2] with the given directions.
class SearchRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.recalculate();
        ranges.list = std::make_unique<ParameterIdList>();
        ranges.list->add(7, 7);
        ranges.base = {1};
        ranges.lower = {0};
        ranges.upper = {2};
        state.diamond = &box;
        state.moves = &moves;
        BoxModel::clones = 0;
    }
    void addSteps(std::initializer_list<double> steps)
    {
        for (double s : steps)
            directions.emplace_back(new ParameterStep(0, s));
        state.ranges = &ranges;
        state.directions = &directions;
    }
    void run(const std::atomic<uint8_t>* stop = nullptr)
    {
        ParameterPlacementSearch(state, trial, stop, settings, &counts);
    }

    BoxModel box;
    GradeClassRanges ranges;
    SearchDirectionList directions;
    MoveFlagList moves{1, 0x10001};
    ParameterSearchState state;
    ParameterSearchSettings settings;  // 0.01 down to 0.0001, factor 4
    ParameterSearchCounts counts;
    ScriptedSearch trial;
};

TEST_F(SearchRun, StepsFallByFourPerPassUntilTheMinimum)
{
    struct Case {
        double start, minimum;
        std::vector<std::pair<double, double>> steps;  // step and minimum of each pass's pattern search
    };
    const Case cases[] = {
        {0.01, 0.0001, {{0.01, 0.01}, {0.0025, 0.0025}, {0.000625, 0.000625}, {0.00015625, 0.00015625}}},
        {0.001, 0.01, {{0.001, 0.01}}},  // start below the minimum: one pass, searched down to the minimum
        {0.04, 0.01, {{0.04, 0.04}}},    // 0.01 is not above the minimum
    };
    for (const Case& c : cases) {
        ScriptedSearch fresh;
        trial = fresh;
        addSteps({-1, 1});  // refused every time: no direction is accepted
        settings.startStep = c.start;
        settings.minimumStep = c.minimum;
        counts = {};
        run();
        EXPECT_EQ(trial.steps, c.steps) << c.start;
        EXPECT_EQ(counts.passes, static_cast<int>(c.steps.size()));
        EXPECT_EQ(counts.acceptedDirections, 0);
        directions.clear();
    }
}

TEST_F(SearchRun, WithoutDirectionsOrVariantsOnlyThePatternSearchesRun)
{
    trial.patternGrowth = 1.5;
    state.placement = CONFORM(SPIN().setIdentity(), DEVORU(1, 2, 3), 2);
    const double size = box.size();
    run();
    EXPECT_EQ(BoxModel::clones, 0);
    EXPECT_EQ(counts.clones, 0);
    for (const std::string& entry : trial.log)
        EXPECT_EQ(entry, "pattern");
    EXPECT_EQ(trial.log.size(), 4u);
    // The final scale 2 x 1.5^4 goes into the size; the placement keeps 1.
    EXPECT_EQ(state.placement.scale, 1.0);
    EXPECT_NEAR(box.size(), size * 2 * std::pow(1.5, 4), 1e-9);
    EXPECT_EQ(state.placement.shift.y, 2);
}

TEST_F(SearchRun, AFinalScaleOfOneLeavesTheSizeAlone)
{
    const double size = box.size();
    box.setMassForTest(7.25);  // a rescale would recompute the mass
    run();
    EXPECT_EQ(box.size(), size);
    EXPECT_EQ(box.mass(), 7.25);
}

TEST_F(SearchRun, AnAcceptedDirectionMovesToTheFrontAndTheScanRestarts)
{
    // Offsets at step 0.01 x 4: -0.01, +0.005, +0.01 on value 7 (1.0).
    addSteps({-1, 0.5, 1});
    int accepted = 0;
    // Only the first box that grew by 0.01 inscribes (and grows).
    trial.grow = [&](DIAMOND_PRICE* d) {
        return std::fabs(Value(d, 7) - 1.01) < 1e-12 && accepted++ == 0 ? 1.2 : 0.0;
    };
    settings.minimumStep = 0.005;  // one pass
    run();
    ASSERT_EQ(counts.passes, 1);
    EXPECT_EQ(counts.acceptedDirections, 1);
    // d0, d1, d2 (kept), then the scan again from d2: d2, d0, d1.
    const std::vector<double> want{0.99, 1.005, 1.01, 1.02, 1.0, 1.015};
    ASSERT_EQ(trial.inscribed.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(trial.inscribed[i], want[i], 1e-12) << i;
    ASSERT_EQ(directions.size(), 3u);
    EXPECT_NEAR(directions[0]->component(0), 0.25, 1e-12);
    EXPECT_NEAR(directions[1]->component(0), -0.25, 1e-12);
    EXPECT_NEAR(directions[2]->component(0), 0.125, 1e-12);
    EXPECT_NEAR(Value(&box, 7), 1.01, 1e-12);
    // Kept with its scale: 1.2 folded into the size.
    EXPECT_EQ(state.placement.scale, 1.0);
    EXPECT_NEAR(box.size(), 6 * 1.2, 1e-12);
}

TEST_F(SearchRun, ADirectionNeedsMoreThanTheGrowthThreshold)
{
    struct Case {
        double growth;
        bool accepted;
    };
    // Value 7 rises by 0.01: the mass by 1.01 at the same scale.
    for (const Case c : {Case{1.0, true}, Case{std::cbrt(1.000009 / 1.01), false}, Case{std::cbrt(1.00002 / 1.01), true}}) {
        ScriptedSearch fresh;
        trial = fresh;
        directions.clear();
        box.parameters[7] = 1;
        box.recalculate();
        addSteps({1});
        bool once = false;
        trial.grow = [&](DIAMOND_PRICE*) { return once ? 0.0 : (once = true, c.growth); };
        settings.minimumStep = 0.005;
        counts = {};
        run();
        EXPECT_EQ(counts.acceptedDirections, c.accepted ? 1 : 0) << c.growth;
    }
}

TEST_F(SearchRun, ClampedUnreadableOrOutOfClassDirectionsAreDropped)
{
    struct Case {
        const char* name;
        double start, upper, direction;
        bool throwing, outOfClass;
        size_t inscriptions;
    };
    const Case cases[] = {
        {"plain fall", 0.999999, 1, -1, false, false, 1},
        {"held at the top", 0.999999, 1, 1, false, false, 0},  // clamped to where it is: nothing set
        {"out of class", 0.999999, 1, -1, false, true, 0},
        {"unreadable", 0.999999, 1, -1, true, false, 0},
    };
    for (const Case& c : cases) {
        ScriptedSearch fresh;
        trial = fresh;
        directions.clear();
        box.throwing.clear();
        box.parameters[7] = c.start;
        box.recalculate();
        if (c.throwing)
            box.throwing.insert(7);
        ranges.upper = {c.upper};
        SearchAppraiser appraiser;
        appraiser.grade = [&](DIAMOND_PRICE*) { return c.outOfClass ? 5 : 1; };
        GradeChecker checker(1, &appraiser, &appraiser);
        state.checker = &checker;
        addSteps({c.direction});
        settings.minimumStep = 0.005;
        run();
        EXPECT_EQ(trial.inscribed.size(), c.inscriptions) << c.name;
        if (c.inscriptions) {
            EXPECT_NEAR(trial.inscribed[0], 0.989999, 1e-12) << c.name;
        }
        box.throwing.clear();
        EXPECT_NEAR(Value(&box, 7), c.start, 1e-15) << c.name;  // nothing was accepted
    }
}

TEST_F(SearchRun, VariantsRunOncePerPassRightAfterThePatternSearch)
{
    ListedVariants variants;
    variants.log = &trial.log;
    variants.variants = {{{7, 1.3}}, {{7, 1.2}, {10, 0.7}}};
    state.variants = &variants;
    trial.grow = [](DIAMOND_PRICE*) { return 1.0; };
    trial.patternGrowth = 1.0;
    settings.minimumStep = 0.0005;  // passes at 0.01, 0.0025 and 0.000625
    run();
    EXPECT_EQ(counts.passes, 3);
    EXPECT_EQ(counts.variantRuns, 3);
    EXPECT_EQ(counts.clones, 2);
    // Variant 0 leaves the girdle ratio as it was: skipped before any
    // inscription. Variant 1 carries the current ratio back and wins the
    // first time only.
    const std::vector<std::string> first{"pattern", "apply", "apply", "set", "inscribe", "variant pattern"};
    ASSERT_GE(trial.log.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(trial.log.begin(), trial.log.begin() + 6), first);
    EXPECT_EQ(counts.acceptedVariants, 1);
    EXPECT_NEAR(Value(&box, 7), 1.2, 1e-12);
    EXPECT_NEAR(Value(&box, 10), 0.5, 1e-12);
    // Every later pass: the diamond handed over again, then the pattern
    // search, then the variants.
    int patterns = 0;
    for (size_t i = 0; i < trial.log.size(); ++i) {
        if (trial.log[i] != "pattern")
            continue;
        ++patterns;
        ASSERT_LT(i + 1, trial.log.size());
        EXPECT_EQ(trial.log[i + 1], "apply") << i;
        if (patterns > 1) {
            EXPECT_EQ(trial.log[i - 1], "set") << i;
        }
    }
    EXPECT_EQ(patterns, 3);
}

TEST_F(SearchRun, VariantsOfAnotherKindOrNoneAreNotTried)
{
    for (int mode : {0, 2}) {
        ListedVariants variants;
        variants.variants = {{{7, 1.2}, {10, 0.7}}};
        variants.mode = mode;
        variants.log = &trial.log;
        state.variants = &variants;
        trial.log.clear();
        run();
        for (const std::string& entry : trial.log)
            EXPECT_NE(entry, "apply") << mode;
    }
    ListedVariants empty;
    state.variants = &empty;
    trial.log.clear();
    run();
    EXPECT_EQ(counts.variantRuns, 0);
}

TEST_F(SearchRun, AStopSetDuringAPassEndsTheSearchWithTheBestSoFar)
{
    std::atomic<uint8_t> stop{0};
    addSteps({1});
    trial.grow = [](DIAMOND_PRICE*) { return 1.0; };
    // The second pattern search (the one after the direction) stops.
    trial.onPattern = [&](int call, const std::atomic<uint8_t>*) {
        if (call == 2)
            stop.store(1);
    };
    run(&stop);
    EXPECT_EQ(counts.passes, 1);
    EXPECT_EQ(counts.acceptedDirections, 1);  // the trial under way is finished
    EXPECT_NEAR(Value(&box, 7), 1.01, 1e-12);
    EXPECT_EQ(trial.steps.size(), 2u);
}

// ---------------------------------------------------------------------------
// The context's search of a box in the unit sphere: the box's y and z
// ratios (parameters 7 and 3) free in [0.3, 1.5]; the best box is the cube
// of half-side 1 / sqrt 3.

class BoxInSphere : public ::testing::Test {
protected:
    void SetUp() override
    {
        appraiser.setRanges({7, 3}, {{0.3, 1.5}, {0.3, 1.5}});
        box.size();
        box.recalculate();
        rough.reset(MakeRough());
        context.rough = rough.get();
    }
    static POLYHEDRON* MakeRough() { return polytest::Cube(-1, 1).release(); }
    double cubeVolume() const { return 8 / (3 * std::sqrt(3.0)); }

    SearchAppraiser appraiser;
    BoxModel box{0.6, 0.4};
    std::unique_ptr<POLYHEDRON> rough;
    PlacementContext context;
    SpherePomarel pomarel;
};

TEST_F(BoxInSphere, SearchReachesTheLargestBox)
{
    const SPIN tilt(DEVORU(1, 1, 0), 0.4);
    ASSERT_TRUE(context.assignDiamond(&box, CONFORM(tilt, DEVORU(0.1, -0.05, 0.05), 0.05)));
    context.buildMoveFlags(63, 0.01, 1e-5);
    context.fitGradeClass(0x5, false, 1, 4.0, nullptr, &appraiser, &appraiser);
    ASSERT_EQ(context.directions.empty(), false);
    pomarel.Corvane(context.diamond);
    ASSERT_TRUE(context.inscribe(&pomarel, true));
    const double start = PlacedMass(*context.diamond, context.placement);
    ParameterSearchCounts counts;
    context.search(&pomarel, nullptr, 0.01, 1e-5, 4.0, false, &counts);
    EXPECT_GT(counts.acceptedDirections, 0);
    const double found = PlacedMass(*context.diamond, context.placement);
    EXPECT_GE(found, start);
    EXPECT_EQ(context.placement.scale, 1.0);
    // The mass is the volume times a fixed density: compare volumes.
    const double volume = context.diamond->volume();
    EXPECT_NEAR(volume / cubeVolume(), 1.0, 1e-3);
    EXPECT_NEAR(found / context.diamond->mass(), 1.0, 1e-12);
}

// ---------------------------------------------------------------------------
// The inscription and its centre search. The rough is the cube [-2, 2]^3
// (centroid 0), the diamond sits at (0.5, 0, 0): the line along x crosses
// the rough at t = -2.5 and 1.5, an inclusion box over x in [-1.5, -0.5]
// at t = -2 and -1. Gaps by length: [-1, 1.5], [-2, -1], [-2.5, -2].

class CentreSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        rough = polytest::Cube(-2, 2);
        context.rough = rough.get();
        ASSERT_TRUE(context.assignDiamond(&box, CONFORM(SPIN().setIdentity(), DEVORU(0.5, 0, 0), 1)));
        context.buildMoveFlags(1, 1, 0.1);
        inclusion = MakeConvexInclusion();
        std::unique_ptr<POLYHEDRON> body(MakeBoxPolyhedron(DEVORU(-1.5, -1, -1), DEVORU(-0.5, 1, 1)));
        AsPolyhedronInclusion(inclusion)->setPolyhedron(body.get());
        context.inclusionPieces.push_back(inclusion);
        pomarel.Corvane(context.diamond);
        pomarel.radius = 10;
    }
    void TearDown() override { inclusion->destroy(); }

    BoxModel box;
    std::unique_ptr<POLYHEDRON> rough;
    IInclusion* inclusion = nullptr;
    PlacementContext context;
    SpherePomarel pomarel;
};

TEST_F(CentreSearch, TriesTheLargestUntriedGapFirst)
{
    pomarel.refuse = [](int call) { return call <= 2; };  // the start and the widest gap
    ASSERT_TRUE(context.inscribe(&pomarel, true));
    ASSERT_EQ(pomarel.asked.size(), 3u);
    EXPECT_NEAR(pomarel.asked[1].shift.x, 0.75, 1e-12);
    EXPECT_NEAR(pomarel.asked[2].shift.x, -1.0, 1e-12);
    EXPECT_NEAR(context.placement.shift.x, -1.0, 1e-12);
    EXPECT_GT(context.placement.scale, 1.0);
}

TEST_F(CentreSearch, EveryGapOnceThenFalse)
{
    pomarel.refuse = [](int) { return true; };
    const CONFORM before = context.placement;
    EXPECT_FALSE(context.inscribe(&pomarel, true));
    ASSERT_EQ(pomarel.asked.size(), 4u);
    EXPECT_NEAR(pomarel.asked[3].shift.x, -1.75, 1e-12);
    EXPECT_EQ(context.placement.shift.x, before.shift.x);
    EXPECT_EQ(context.placement.scale, before.scale);
}

TEST_F(CentreSearch, CasesThatDisableIt)
{
    struct Case {
        const char* name;
        bool centreSearch, moves;
        DEVORU at;
    };
    const Case cases[] = {
        {"off", false, true, DEVORU(0.5, 0, 0)},
        {"at the centroid", true, true, DEVORU(5e-9, 0, 0)},
        {"no moves", true, false, DEVORU(0.5, 0, 0)},  // last: it clears the moves
    };
    for (const Case& c : cases) {
        pomarel.asked.clear();
        pomarel.calls = 0;
        pomarel.refuse = [](int) { return true; };
        context.placement.shift = c.at;
        if (!c.moves)
            context.moveFlags.clear();
        EXPECT_FALSE(context.inscribe(&pomarel, c.centreSearch)) << c.name;
        EXPECT_EQ(pomarel.asked.size(), 1u) << c.name;
    }
}

TEST_F(CentreSearch, ASingleCrossingAnswersFalse)
{
    // One square side in z = 0: its centroid is the vertex mean, the line
    // from it through (0, 0, 1) crosses it once.
    static const uint16_t loops[] = {0, 1, 2, 3, 0, 0xFFFF};
    POLYHEDRON square(loops);
    const DEVORU corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int i = 0; i < 4; ++i)
        square.vertices[i] = corners[i];
    square.computeSidePlanes();
    context.rough = &square;
    context.inclusionPieces.clear();
    context.placement.shift = DEVORU(0.2, 0.1, 1);
    pomarel.refuse = [](int) { return true; };
    EXPECT_FALSE(context.inscribe(&pomarel, true));
    EXPECT_EQ(pomarel.asked.size(), 1u);
}

}  // namespace parameter_search_test
