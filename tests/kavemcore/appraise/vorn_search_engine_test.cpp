// The tester-driven search engine: binding, the move trial, the search of
// a box in a sphere, the fitting's class and write rules, the variant
// mover; and the objects handed to an outside station.

#include "appraise/VornSearchEngine.h"
#include "appraise/VornStationObjects.h"

#include "../optimise/SearchFixtures.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "appraise/VariantSources.h"
#include "optimise/DiamondAdapters.h"
#include "appraise/GradeClassFitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vorn_search_engine_test {

using search_fixtures::BoxModel;
using search_fixtures::SearchAppraiser;

// Starts at -1, so a value that getValue does not write shows up as -1 in the comparison.
double Value(DIAMOND_PRICE* d, int id)
{
    double v = -1;
    d->getValue(id, &v);
    return v;
}

// The largest factor keeping every given vertex inside the sphere of
// radius about the origin; fixed answers when a test sets one.
class SphereTester final : public PlacementTester {
public:
    void free() override {}
    void setModel(DIAMOND_PRICE*) override { ++models; }
    // Copies the vertices, so a later change of the model reaches the tester only through another
    // setPoints.
    void setPoints(const DEVORU* v, uint16_t n) override { vertices.assign(v, v + n); }
    // The question is logged before any answer is chosen, so refused trials count in asked as
    // well. A refusal comes first, then the fixed answer, and only then the real factor for the
    // sphere. The floor is recorded but does not affect the answer.
    bool largestScale(double* factor, const CONFORM& c, double floor) override
    {
        asked.push_back(c);
        floors.push_back(floor);
        if (refuse && refuse(c))
            return false;
        // The factor is written even when fixedAnswer is false, which lets a test show that the
        // engine heeds the answer and not just the number.
        if (fixed) {
            *factor = fixedFactor;
            return fixedAnswer;
        }
        return search_fixtures::BallFactor(factor, vertices, c, radius);
    }

    std::vector<DEVORU> vertices;
    std::vector<CONFORM> asked;
    std::vector<double> floors;
    std::function<bool(const CONFORM&)> refuse;
    double radius = 1;
    bool fixed = false;
    bool fixedAnswer = true;
    double fixedFactor = 1;
    int models = 0;
};

// Variant i sets the values of entry i.
class ListedVariants final : public VariantSource {
public:
    int32_t count() override { return static_cast<int32_t>(variants.size()); }
    // Writes the values in the order listed, and a refusal comes before the first write, so the
    // diamond is then unchanged. The index is not checked and must lie below count().
    bool apply(DIAMOND_PRICE* d, int index) override
    {
        if (refuse)
            return false;
        for (const auto& [id, v] : variants[static_cast<size_t>(index)])
            d->setValue(id, &v);
        return true;
    }
    int32_t kind() override { return VARIANTS_AFTER_FIRST_GROWTH; }
    VariantSource* active(int) override { return this; }

    std::vector<std::vector<std::pair<int, double>>> variants;
    bool refuse = false;
};

class UncloneableBox final : public BoxModel {
public:
    DIAMOND_PRICE* cloneSelf() override { return nullptr; }
};

// The caller owns the box. Scaling is left out when the size already fits, so no rounding creeps
// into the vertices.
BoxModel* SizedBox(double size)
{
    auto* box = new BoxModel;
    box->recalculate();
    if (size != box->size())
        box->scale(size / box->size());
    return box;
}

// ---- binding and result -------------------------------------------------

TEST(VornBinding, ASmallModelIsSearchedAtSizeOneWithTheScaleCarryingTheDifference)
{
    struct Case {
        double size, modelSize, scale;
    };
    // Below size 1 the bound scale is 1 divided by the size, so 0.5 gives 2. From size 1 upwards
    // the model and the scale stay as they came.
    for (const Case& c : {Case{0.5, 1.0, 2.0}, Case{1.0, 1.0, 1.0}, Case{2.0, 2.0, 1.0}}) {
        std::unique_ptr<BoxModel> box(SizedBox(c.size));
        VornSearchEngine engine;
        ASSERT_TRUE(engine.bindModel(box.get(), CONFORM()));
        EXPECT_NEAR(engine.model->size(), c.modelSize, 1e-12) << c.size;
        EXPECT_NEAR(engine.placement.scale, c.scale, 1e-12) << c.size;
        EXPECT_NEAR(engine.startPlacement.scale, c.scale, 1e-12) << c.size;
        EXPECT_NEAR(box->size(), c.size, 1e-12) << "the caller's model is not touched";
    }
}

TEST(VornBinding, NoCloneNoModelAndNoResult)
{
    UncloneableBox box;
    box.recalculate();
    VornSearchEngine engine;
    // A model that cannot be cloned and a null model both fail, and the engine is left with
    // nothing to hand out, so takeResult answers false and leaves out null.
    EXPECT_FALSE(engine.bindModel(&box, CONFORM()));
    EXPECT_FALSE(engine.bindModel(nullptr, CONFORM()));
    DIAMOND_PRICE* out = nullptr;
    CONFORM placed;
    EXPECT_FALSE(engine.takeResult(&out, &placed));
    EXPECT_EQ(out, nullptr);

    BoxModel good;
    good.recalculate();
    ASSERT_TRUE(engine.bindModel(&good, CONFORM(SPIN().setIdentity(), DEVORU(1, 2, 3), 1)));
    ASSERT_TRUE(engine.takeResult(&out, &placed));
    std::unique_ptr<DIAMOND_PRICE> taken(out);
    // The result is a model of its own, which the caller must delete. The engine keeps the one it
    // searched with.
    EXPECT_NE(out, engine.model.get());
    EXPECT_EQ(placed.shift.y, 2);
}

// ---- the move trial -----------------------------------------------------

class VornMoveTrial : public ::testing::Test {
protected:
    // The tester's answer is fixed at 1.5, so the expected shifts and scales follow from the move
    // and the start scale alone.
    void SetUp() override
    {
        engine.startPlacement = CONFORM(SPIN().setIdentity(), DEVORU(0, 0, 0), 2.0);
        tester.fixed = true;
        tester.fixedFactor = 1.5;
        move = CONFORM(SPIN().setIdentity(), DEVORU(0.1, 0, 0), 1.0);
    }
    VornSearchEngine engine;
    SphereTester tester;
    CONFORM move;
};

TEST_F(VornMoveTrial, ModeThreeShiftsTwiceAsFarAsModeTwoAtStartScaleTwo)
{
    CONFORM out2, out3;
    engine.mode = 2;
    ASSERT_TRUE(engine.tryMove(&out2, &tester, move, CONFORM()));
    engine.mode = 3;
    ASSERT_TRUE(engine.tryMove(&out3, &tester, move, CONFORM()));
    // Mode 2 divides the move by the start scale, 0.1 / 2 = 0.05, while mode 3 takes the 0.1 as it
    // is. The scale is the tester's 1.5, since the move and the base both have scale 1.
    EXPECT_NEAR(out2.shift.x, 0.05, 1e-15);
    EXPECT_NEAR(out3.shift.x, 0.1, 1e-15);
    EXPECT_NEAR(out3.scale, 1.5, 1e-15);
    EXPECT_EQ(tester.floors.back(), VORN_MOVE_BOUND);
}

TEST_F(VornMoveTrial, AFactorNotAboveTheBoundFails)
{
    struct Case {
        double factor;
        bool answer, moves;
    };
    // The factor has to clear the bound by a small margin: 1e-14 above it still fails, 1e-12 above
    // it passes. A factor of 2 does not help when the tester answers false.
    for (const Case& c : {Case{VORN_MOVE_BOUND + 1e-14, true, false}, Case{VORN_MOVE_BOUND, true, false},
                          Case{VORN_MOVE_BOUND + 1e-12, true, true}, Case{2.0, false, false}}) {
        tester.fixedFactor = c.factor;
        tester.fixedAnswer = c.answer;
        // Filled with 9s so that a write by a failed move would show.
        CONFORM out(SPIN().setIdentity(), DEVORU(9, 9, 9), 9);
        EXPECT_EQ(engine.tryMove(&out, &tester, move, CONFORM()), c.moves) << c.factor;
        if (!c.moves) {
            EXPECT_EQ(out.scale, 9) << "a failed move leaves out alone";
        }
    }
}

// ---- the search ---------------------------------------------------------

// A unit cube off the centre of the unit sphere.
class VornBoxSearch : public ::testing::Test {
protected:
    // At scale 0.5 the farthest corner of the shifted cube is at (0.45, 0.35, 0.3), about 0.64
    // from the centre, so the search starts inside the sphere. prepareTester comes last because it
    // works on the model that bindModel made.
    void SetUp() override
    {
        box.reset(SizedBox(1.0));
        ASSERT_TRUE(engine.bindModel(box.get(), CONFORM(SPIN().setIdentity(), DEVORU(0.2, -0.1, 0.05), 0.5)));
        engine.prepareTester(engine.model.get(), &tester);
    }
    std::unique_ptr<BoxModel> box;
    VornSearchEngine engine;
    SphereTester tester;
    ParameterSearchCounts counts;
};

TEST_F(VornBoxSearch, AStepBelowTheMinimumMakesOnePassAndNoFinalPass)
{
    engine.setMoveFlags(7, 0.01, 0.001);
    // The step of 0.001 is already below the minimum of 0.01, so the pass ends without a trial. No
    // final pass follows, although flag 2 asks for one.
    engine.search(&tester, nullptr, 0.001, 0.01, 4.0, false, 2, &counts);
    EXPECT_EQ(counts.passes, 1);
    EXPECT_EQ(counts.finalPasses, 0);
    EXPECT_EQ(engine.testerCalls, 0) << "the pattern search made no trial";
}

TEST_F(VornBoxSearch, TheFinalPassRunsOnceWithFlagTwo)
{
    engine.setMoveFlags(7, 0.01, 0.01);
    // The step equals the minimum, which is still enough for a pass with trials, and so the final
    // pass takes place.
    engine.search(&tester, nullptr, 0.01, 0.01, 4.0, false, 2, &counts);
    EXPECT_EQ(counts.passes, 1);
    EXPECT_EQ(counts.finalPasses, 1);

    ParameterSearchCounts plain;
    VornSearchEngine other;
    ASSERT_TRUE(other.bindModel(box.get(), CONFORM()));
    other.setMoveFlags(7, 0.01, 0.01);
    other.search(&tester, nullptr, 0.01, 0.01, 4.0, false, 0, &plain);
    EXPECT_EQ(plain.finalPasses, 0);

    // The stop is set before the search begins, and it suppresses the final pass even though flag
    // 2 is given.
    std::atomic<uint8_t> stop{1};
    ParameterSearchCounts stopped;
    other.search(&tester, &stop, 0.01, 0.01, 4.0, false, 2, &stopped);
    EXPECT_EQ(stopped.finalPasses, 0);
}

TEST_F(VornBoxSearch, TheSearchReachesTheLargestCubeAndFoldsTheScale)
{
    engine.setMoveFlags(7, 0.1, 1e-5);
    ASSERT_TRUE(engine.bindAndInflate(&tester, engine.placement));
    engine.search(&tester, nullptr, 0.1, 1e-5, 4.0, false, 2, &counts);
    // The growth found by the search goes into the model's size, and the placement scale returns
    // to exactly 1.
    EXPECT_EQ(engine.placement.scale, 1.0);
    // A cube of edge a has its corners a √3 / 2 from its centre. In the unit sphere that allows an
    // edge of 2 / √3, about 1.155, and only with the cube at the centre.
    EXPECT_NEAR(engine.model->size(), 2 / std::sqrt(3.0), 1e-3);
    // The bar between two vectors is their dot product, so this is the length of the shift.
    EXPECT_NEAR(std::sqrt(engine.placement.shift | engine.placement.shift), 0, 1e-3);
}

TEST_F(VornBoxSearch, AGrownVariantIsKeptThoughItsPatternSearchMovesNothing)
{
    engine.placement = CONFORM(SPIN().setIdentity(), DEVORU(0, 0, 0), 0.5);
    ListedVariants variants;
    // The variant asks for 0.7 in parameter 10 as well, but the engine puts back the current 0.5
    // before the variant is tried, so only the change of parameter 7 survives.
    variants.variants = {{{7, 0.5}, {10, 0.7}}};
    engine.variantSource = &variants;
    // No move words: every pattern search answers false.
    engine.search(&tester, nullptr, 0.01, 0.001, 4.0, false, 0, &counts);
    EXPECT_EQ(counts.acceptedVariants, 1);
    EXPECT_EQ(Value(engine.model.get(), 7), 0.5);
    EXPECT_EQ(Value(engine.model.get(), 10), 0.5) << "the girdle ratio is carried from the current model";
}

struct EmptyBodySource final : public IVornBodySource {
    int AddRef() override { return 1; }
    int Release() override { return 0; }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID&, void**) override { return -1; }
    const POLYHEDRON* rough() override { return nullptr; }
    bool bodies(std::vector<POLYHEDRON*>&) override { return false; }
};

// Without a rough there is nothing to measure gaps in. The start search gives up before it asks
// the tester and leaves the placement where it was.
TEST_F(VornBoxSearch, TheStartSearchWithoutARoughAnswersFalse)
{
    engine.setMoveFlags(7, 0.01, 0.001);
    EmptyBodySource source;
    const CONFORM before = engine.placement;
    EXPECT_FALSE(engine.findStartPlacement(&tester, true, &source));
    EXPECT_EQ(engine.placement.shift.x, before.shift.x);
    EXPECT_EQ(engine.testerCalls, 0);
}

TEST_F(VornBoxSearch, TheStartSearchTriesTheWidestGapBetweenRoughAndBodiesFirst)
{
    std::unique_ptr<POLYHEDRON> rough(MakeBoxPolyhedron(DEVORU(-2, -2, -2), DEVORU(2, 2, 2)));
    std::unique_ptr<POLYHEDRON> body(MakeBoxPolyhedron(DEVORU(-1.5, -1, -1), DEVORU(-0.5, 1, 1)));
    BodyOnlyCollector collector;
    collector.setRough(rough.get());
    POLYHEDRON* bodies[] = {body.get()};
    collector.appendBodies(bodies, 1);
    engine.setMoveFlags(7, 0.01, 0.001);
    // The start lies inside the body, which reaches from -1.5 to -0.5 along x, so the diamond has
    // to move to find room.
    engine.placement = CONFORM(SPIN().setIdentity(), DEVORU(-1, 0, 0), 0.5);
    tester.fixed = true;
    tester.fixedFactor = 1.5;
    // Refuses positions left of 0.5, so a trial in the narrow gap between x = -2 and x = -1.5
    // would fail and show up as a second question.
    tester.refuse = [](const CONFORM& c) { return c.shift.x < 0.5; };
    // With the flag false the start search answers false without asking the tester; the single
    // question counted below comes from the next call.
    EXPECT_FALSE(engine.findStartPlacement(&tester, false, collector.reader()));
    ASSERT_TRUE(engine.findStartPlacement(&tester, true, collector.reader()));
    // Crossings at -3, -0.5, 0.5, 1 along -x: the gap from -3 to -0.5 first.
    ASSERT_EQ(tester.asked.size(), 1u);
    // Distances run along -x from the start at x = -1. The middle of the gap from -3 to -0.5 is
    // -1.75, which puts the diamond at -1 + 1.75 = 0.75. The scale is the old 0.5 times the
    // tester's 1.5.
    EXPECT_NEAR(engine.placement.shift.x, 0.75, 1e-12);
    EXPECT_NEAR(engine.placement.scale, 0.75, 1e-12);
}

// ---- fitting ------------------------------------------------------------

TEST(VornFitting, ATargetBelowEveryClassTakesTheLowestClass)
{
    SearchAppraiser appraiser;
    const int ids[] = {7};
    const int codes[] = {2, 3, 4};
    // A lower and an upper bound per class: class 2 has 0.8 to 0.9, class 3 has 0.5 to 1.5 and
    // class 4 has 0.1 to 1.9. The ranges widen with the class number, so falling back to class 2
    // means the tightest one.
    const double values[] = {0.8, 0.9, 0.5, 1.5, 0.1, 1.9};
    const MASS_RANGE level{0, 1e9};
    SetBoundsTable(appraiser.bounds, 1, ids, 1, &level, 3, codes, values, nullptr);
    BoxModel box;
    box.recalculate();
    VornSearchEngine engine;
    ASSERT_TRUE(engine.bindModel(&box, CONFORM()));
    engine.fitGradeClass(1, false, 1, 4.0, nullptr, &appraiser, &appraiser, 10.0);
    ASSERT_TRUE(engine.ranges.list);
    ASSERT_EQ(engine.ranges.list->count(), 1);
    EXPECT_EQ(engine.ranges.target, 2);
    EXPECT_EQ(engine.ranges.lower[0], 0.8);
    EXPECT_EQ(engine.ranges.upper[0], 0.9);
    ASSERT_TRUE(engine.checker);
    // The checker takes over the class that was found, not the one asked for; otherwise no fitted
    // model could meet its limit.
    EXPECT_EQ(engine.checker->limit, 2);
    EXPECT_GE(Value(engine.model.get(), 7), 0.8);
    EXPECT_LE(Value(engine.model.get(), 7), 0.9);
}

TEST(VornFitting, TheCheckerAsksOneAppraiserOnceAndNeedsAClassInRange)
{
    struct Case {
        int grade;
        bool passes;
    };
    BoxModel box;
    box.recalculate();
    // With the limit at 3, the classes 1 to 3 pass. Grade 0 fails although it is below the limit.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{3, true}, Case{4, false}}) {
        SearchAppraiser appraiser;
        int asked = 0;
        appraiser.grade = [&](DIAMOND_PRICE*) {
            ++asked;
            return c.grade;
        };
        // The same appraiser fills both places, and it must be asked once, not once for each
        // place.
        GradeChecker checker(3, &appraiser, &appraiser);
        EXPECT_EQ(checker.passes(&box), c.passes) << c.grade;
        EXPECT_EQ(asked, 1) << c.grade;
    }
}

// Refuses writes of parameter 7.
class StubbornBox final : public BoxModel {
public:
    int setValue(int id, const double* in) override { return id == 7 ? 0 : BoxModel::setValue(id, in); }
};

TEST(VornFitting, OffsetRulesDecideWhatCountsAsAChange)
{
    ParameterIdList list;
    list.add(7, 7);
    const double low[] = {2.0}, high[] = {3.0};
    struct Case {
        OffsetRule rule;
        bool stubborn;
        double offset;
        bool changed;
        double value;  // parameter 7 afterwards
    };
    // A refused write counts as a change under ContextWrites and FrameThreeWrites but not under
    // AcceptedWrites, and the value stays 1. Offset 0 lands 1e-6 inside the lower bound under
    // AcceptedWrites and exactly on it under FrameThreeWrites. An offset of 2.5 would pass the
    // upper bound of 3 and is held 1e-6 below it.
    const Case cases[] = {
        {OffsetRule::ContextWrites, true, 0.5, true, 1.0},
        {OffsetRule::AcceptedWrites, true, 0.5, false, 1.0},
        {OffsetRule::FrameThreeWrites, true, 0.5, true, 1.0},
        {OffsetRule::AcceptedWrites, false, 0.0, true, 2.0 + 1e-6},
        {OffsetRule::FrameThreeWrites, false, 0.0, true, 2.0},
        {OffsetRule::FrameThreeWrites, false, 2.5, true, 3.0 - 1e-6},
    };
    for (const Case& c : cases) {
        StubbornBox stubborn;
        BoxModel plain;
        BoxModel& box = c.stubborn ? static_cast<BoxModel&>(stubborn) : plain;
        const double offset[] = {c.offset};
        EXPECT_EQ(ApplyParameterOffsets(&box, offset, low, high, list, c.rule), c.changed)
            << static_cast<int>(c.rule) << " " << c.offset;
        EXPECT_NEAR(Value(&box, 7), c.value, 1e-15) << static_cast<int>(c.rule) << " " << c.offset;
    }
}

// ---- the variant mover --------------------------------------------------

TEST(VornVariantMover, AVariantLeavingTheCarriedValueAloneIsNotTried)
{
    struct Case {
        double ratio;  // the variant's girdle ratio; the current one is 0.5
        uint8_t acceptUnchanged;
        bool refuse;
        bool tried;
    };
    // A ratio 1e-11 away from the current one counts as unchanged, and the variant is tried only
    // if acceptUnchanged is set. A ratio of 0.7 is a change and is tried, unless the source
    // refuses the variant.
    for (const Case& c : {Case{0.5 + 1e-11, 0, false, false}, Case{0.5 + 1e-11, 1, false, true},
                          Case{0.7, 0, false, true}, Case{0.7, 0, true, false}}) {
        BoxModel current, work;
        current.recalculate();
        ListedVariants variants;
        variants.variants = {{{10, c.ratio}, {7, 0.4}}};
        variants.refuse = c.refuse;
        VariantMover mover;
        mover.ids = {10};
        mover.acceptUnchanged = c.acceptUnchanged;
        EXPECT_EQ(mover.apply(&work, &current, variants, 0), c.tried) << c.ratio;
        // The work model is filled even when the variant is then not tried, as in the first case,
        // so its values alone do not tell whether to go on.
        if (!c.refuse) {
            EXPECT_EQ(Value(&work, 10), 0.5) << "the current ratio is carried";
            EXPECT_EQ(Value(&work, 7), 0.4);
        }
    }
}

// ---- station objects ----------------------------------------------------

TEST(VornCollectors, TheBodyOnlyFormKeepsNoPointsOrMarks)
{
    POLYHEDRON a, b, c;
    POLYHEDRON* first[] = {&a, &b};
    POLYHEDRON* second[] = {&c};
    const DEVORU points[] = {{1, 2, 3}};
    const BodyMark marks[] = {{1, 2, 3, 4, 5}};
    BodyCollector full;
    BodyOnlyCollector bodiesOnly;
    for (BodyCollector* collector : {&full, static_cast<BodyCollector*>(&bodiesOnly)}) {
        std::vector<POLYHEDRON*> list;
        // Before any body is appended the reader answers false, so an empty collector can be told
        // from a filled one.
        EXPECT_FALSE(collector->reader()->bodies(list));
        collector->setRough(&a);
        collector->appendBodies(first, 2);
        collector->appendMoreBodies(second, 1);
        collector->appendMoreBodies(second, 0);
        collector->appendPoints(points, 1);
        collector->appendMarks(marks, 1);
        ASSERT_TRUE(collector->reader()->bodies(list));
        // The bodies come back in the order they were appended, as the caller's own pointers. The
        // append with a count of 0 adds nothing.
        EXPECT_EQ(list, (std::vector<POLYHEDRON*>{&a, &b, &c}));
        EXPECT_EQ(collector->reader()->rough(), &a);
        // The collectors live on the stack, so the count stays at 1 and does not govern their
        // lifetime.
        EXPECT_EQ(collector->AddRef(), 1);
    }
    EXPECT_EQ(full.points().size(), 1u);
    EXPECT_EQ(full.marks().size(), 1u);
    EXPECT_TRUE(bodiesOnly.points().empty());
    EXPECT_TRUE(bodiesOnly.marks().empty());
}

// A result the station hands back.
class StationAnswer final : public UncountedFace<IVornStationResult> {
public:
    // The same 0.95 goes into each value asked for, so a result that took its parameters from the
    // answer is easy to tell from one that kept the model's own.
    bool candidate(int* index, double* values, int count) override
    {
        *index = c;
        for (int i = 0; i < count; ++i)
            values[i] = 0.95;
        return true;
    }
    bool placement(CONFORM* out) override
    {
        *out = p;
        return true;
    }
    int c = 0;
    CONFORM p;
};

// A station model over a size-3 box with parameter 7 in [0.8, 1.2] and
// two variants.
class VornStation : public ::testing::Test {
protected:
    void SetUp() override
    {
        appraiser.setRanges({7}, {{0.8, 1.2}});
        box.recalculate();
        box.scale(3 / box.size());
        variants.variants = {{{7, 0.9}}, {{7, 1.1}}};
        station = VornStationModel::make(&box, 1, 1, 10.0, &variants, &appraiser, &appraiser);
        ASSERT_NE(station, nullptr);
    }
    // Runs even when the ASSERT in SetUp has failed, hence the check for null. The station is
    // released here while the appraiser, the box and the variants it was made from still exist.
    void TearDown() override
    {
        if (station)
            station->Release();
    }
    SearchAppraiser appraiser;
    BoxModel box;
    ListedVariants variants;
    VornStationModel* station = nullptr;
};

TEST_F(VornStation, TheModelIsAtSizeSixWithACandidatePerVariant)
{
    EXPECT_NEAR(station->model()->size(), 6, 1e-12);
    // The run model is candidate 0 and the two variants follow, which makes three. Candidate 2 is
    // therefore the second variant with 1.1, and index 3 is past the end.
    ASSERT_EQ(station->candidateCount(), 3);
    ASSERT_EQ(station->parameterCount(), 1);
    double v = 0;
    ASSERT_TRUE(station->candidateValues(&v, 2));
    EXPECT_EQ(v, 1.1);
    EXPECT_FALSE(station->candidateValues(&v, 3));
    EXPECT_EQ(station->parameterId(0), 7);
    EXPECT_EQ(station->parameterId(1), 0);
    double lo = 0, hi = 0;
    EXPECT_FALSE(station->parameterRange(&lo, &hi, -1));
    ASSERT_TRUE(station->parameterRange(&lo, &hi, 0));
    EXPECT_EQ(lo, 0.8);
    EXPECT_EQ(hi, 1.2);

    BoxModel six;
    six.recalculate();
    six.scale(6 / six.size());
    // Compared exactly below: even a scaling by a factor that differs from 1 only through rounding
    // could change the last digits of the vertex.
    const double before = six.vertices[6].x;
    VornStationModel* other = VornStationModel::make(&six, 0, 1, 10.0, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->model()->vertices[6].x, before) << "a size-6 model is not rescaled";
    other->Release();
}

TEST_F(VornStation, ViewsOfCandidatesAreCheckedOnlyWithValues)
{
    appraiser.grade = [](DIAMOND_PRICE*) { return 0; };
    bool ok = false;
    IDiamondForm* view = station->makeView(&ok, 1, nullptr, nullptr);
    EXPECT_TRUE(ok);
    ASSERT_NE(view, nullptr) << "without values the checker is not asked";
    view->Release();
    const double values[] = {1.0};
    // A view the checker turns down comes back null with ok still true. ok goes false for a
    // candidate number outside the list, so a caller needs both to tell the two apart.
    EXPECT_EQ(station->makeView(&ok, 1, nullptr, values), nullptr);
    EXPECT_TRUE(ok);
    appraiser.grade = [](DIAMOND_PRICE*) { return 1; };
    view = station->makeView(&ok, 1, nullptr, values);
    ASSERT_NE(view, nullptr);
    view->Release();
    for (int c : {-1, 3, 99}) {
        ok = true;
        EXPECT_EQ(station->makeView(&ok, c, nullptr, nullptr), nullptr) << c;
        EXPECT_FALSE(ok) << c;
    }
}

TEST_F(VornStation, ACandidateOutsideTheListGetsTheRunModel)
{
    struct Case {
        int c;
        double scale;
        double size;
        double value7;
    };
    // Outside the list the run model keeps its own value of 1, and a scale within 1e-9 of 1 is
    // dropped, while a scale of 2 turns size 6 into 12. A listed candidate takes the answer's 0.95
    // and even the tiny factor, which adds 6e-9 to its size, far more than the tolerance of 1e-12.
    for (const Case& k : {Case{-1, 1 + 1e-9, 6, 1.0}, Case{3, 1 + 1e-9, 6, 1.0}, Case{3, 2, 12, 1.0},
                          Case{2, 1 + 1e-9, 6 * (1 + 1e-9), 0.95}}) {
        StationAnswer answer;
        answer.c = k.c;
        answer.p = CONFORM(SPIN().setIdentity(), DEVORU(1, 0, 0), k.scale);
        DIAMOND_PRICE* out = nullptr;
        CONFORM placed;
        ASSERT_TRUE(station->takeResult(&out, &placed, &answer)) << k.c;
        std::unique_ptr<DIAMOND_PRICE> taken(out);
        EXPECT_NEAR(out->size(), k.size, 1e-12) << k.c << " " << k.scale;
        EXPECT_EQ(Value(out, 7), k.value7) << k.c;
        EXPECT_EQ(placed.scale, 1.0);
        EXPECT_EQ(placed.shift.x, 1.0);
    }
}

// Logs its name when released.
class RecordedObject final : public UncountedFace<IVornRunObject> {
public:
    RecordedObject(std::string name_, std::vector<std::string>& log_) : name(std::move(name_)), log(log_) {}
    bool setUp(void*) override
    {
        log.push_back(name + " set up");
        return true;
    }
    bool run(void*, void*, void*, void*) override { return false; }

private:
    // Private, so a test cannot put the object on the stack or delete it directly; it goes through
    // Release. The log is held by reference and must outlive the object.
    ~RecordedObject() override { log.push_back(name); }
    std::string name;
    std::vector<std::string>& log;
};

TEST(VornRunHolding, ReleasingTheHolderReleasesItsObjectsInOrder)
{
    std::vector<std::string> log;
    auto* run = new RecordedObject("run", log);
    auto* holder = new VornRunHolder(run);
    holder->hold(new RecordedObject("station model", log));
    // The run object is already known from the constructor; this call gives it its place in the
    // release order, after the station model. It shows up once in the log, so it is not released
    // twice.
    holder->hold(run);
    holder->hold(new RecordedObject("problem", log));
    // A null object is accepted and leaves no trace in the order.
    holder->hold(nullptr);
    holder->hold(new RecordedObject("vorn", log));
    EXPECT_TRUE(holder->setUp(nullptr));
    EXPECT_FALSE(holder->run(nullptr, nullptr, nullptr, nullptr));
    // AddRef does not raise a count, so the single Release that follows still ends the holder and
    // the objects it holds.
    EXPECT_EQ(holder->AddRef(), 1);
    EXPECT_EQ(holder->Release(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"run set up", "station model", "run", "problem", "vorn"}));
}

}  // namespace vorn_search_engine_test
