// The vorn placement task over its passes, the process over the forms of
// an appraiser, the collection of restriction objects from a bag and a
// whole placement of a brilliant in an octahedral rough.

#include "../../common/CubePolyhedron.h"
#include "../../common/GradingStub.h"
#include "../../common/VornSettings.h"
#include "../Diamond/DiamondTestSupport.h"
#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/QualityBoundsTable.h"
#include "appraise/VornPlacement.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "optimise/OptionWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace vorn_placement_test {

using vt_test::DefaultVornSettings;

// A cube rough of half edge 2, turned and shifted, and a cube diamond of
// edge 1 inside it.
struct CubeScene {
    // Both bodies get the same spin of 0.3 about z, so their faces stay parallel. The centres are
    // (-0.4, -0.2, -0.3) apart, about 0.54 long, which with the small cube's half edge of 0.5
    // stays well within the rough's half edge of 2.
    CubeScene()
    {
        rough = std::make_unique<POLYHEDRON_ENTRY>(vt_test::MakeCube(2));
        rough->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(5, -1, 2), 1.0, 0);
        auto* model = new dtest::CubeModel;
        // Dividing by the present size brings the model to size 1 whatever size it starts with.
        model->scale(1.0 / model->size());
        figure = std::make_unique<DIAMOND_ENTRY>(model);
        figure->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(4.6, -1.2, 1.7), 1.0, 0);
    }
    std::unique_ptr<POLYHEDRON_ENTRY> rough;
    std::unique_ptr<DIAMOND_ENTRY> figure;
};

// EXPECT_NEAR accepts a difference equal to the tolerance, so a tolerance of 0 asks for equal
// numbers. The placement's flags are not compared; a test that cares about them has to check them
// itself.
void ExpectSamePlacement(const BASIS& a, const BASIS& b, double tolerance)
{
    EXPECT_NEAR(a.spin.w, b.spin.w, tolerance);
    EXPECT_NEAR(a.spin.x, b.spin.x, tolerance);
    EXPECT_NEAR(a.spin.y, b.spin.y, tolerance);
    EXPECT_NEAR(a.spin.z, b.spin.z, tolerance);
    EXPECT_NEAR(abs(a.shift - b.shift), 0.0, tolerance);
    EXPECT_NEAR(a.scale, b.scale, tolerance);
}

// Answers the number of step calls, counting the one that answers 1, so a task that ends at once
// gives 1. The loop has no limit of its own and relies on the task ending.
int RunToEnd(TASK& task)
{
    int steps = 1;
    while (task.step() != 1)
        ++steps;
    return steps;
}

// Stops a task at its first trace call.
class StopAtFirstCall final : public IVornTrace {
public:
    void status(const BASIS*, double, bool, double) override { stopTask(); }
    void localPosition(const VornContext*) override { stopTask(); }
    void changeDiamond(DIAMOND_PRICE*) override { stopTask(); }
    void applyDiamond(const BASIS*, DIAMOND_PRICE*, double) override {}
    void finalResult(const BASIS*, DIAMOND_PRICE*, double) override {}
    // Reached from status, localPosition and changeDiamond, so calls can go above 1 if the task
    // traces again before it winds down. applyDiamond and finalResult neither count nor stop.
    void stopTask()
    {
        ++calls;
        task->stop();
    }
    // Must be set before the task first steps, as stopTask uses it without a check.
    VornPlacementTask* task = nullptr;
    int calls = 0;
};

// Answers the form setting and keeps a table of class numbers.
class FormGrading : public vt_test::GradingStub {
public:
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind != KIND_CUT_SELECTION)
            return 0;
        inout = setting;
        return 1;
    }
    // Other kinds are answered with 1 as well but leave no entry, so assigned holds just the cut
    // selections in the order they were made.
    int assign(int value, int kind, DIAMOND_PRICE*) override
    {
        if (kind == KIND_CUT_SELECTION)
            assigned.push_back(value);
        return 1;
    }
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return &table; }
    QUALITY_BOUNDS_TABLE* entryFor(DIAMOND_PRICE*) override { return &table; }
    // Builds a table of one id and one mass range, with a lower and an upper bound per class,
    // hence twice as many values as codes: three classes need six. The bounds are all 0; what the
    // tests vary is the number of classes.
    void setClasses(const std::vector<int>& codes)
    {
        const int ids[] = {7};
        const MASS_RANGE groups[] = {{0, 1000}};
        std::vector<double> values(2 * codes.size(), 0.0);
        SetBoundsTable(table, 1, ids, 1, groups, static_cast<int>(codes.size()), codes.data(), values.data(),
                       nullptr);
    }
    int setting = 1;
    std::vector<int> assigned;
    QUALITY_BOUNDS_TABLE table;
};

}  // namespace vorn_placement_test

using namespace vorn_placement_test;

TEST(VornPlacementTask, ThreeDisabledPassesLeaveThePlacement)
{
    CubeScene scene;
    VornSettings settings = DefaultVornSettings();
    for (auto& pass : settings.passes)
        pass.enabled = 0;
    const BASIS before = scene.figure->placed->placement;
    const double size = scene.figure->model->size();
    VornPlacementTask task(scene.rough.get(), scene.figure.get(), nullptr, &settings, nullptr, 0, nullptr);
    EXPECT_EQ(task.flags & 2, 2) << "the pomarel context is set up";
    EXPECT_EQ(RunToEnd(task), 7);  // three passes of two states, then the end
    EXPECT_EQ(task.methodsRun, 0);
    ExpectSamePlacement(scene.figure->placed->placement, before, 1e-12);
    // Checked beside the placement because a diamond can also grow through its model, with the
    // placement scale left alone.
    EXPECT_NEAR(scene.figure->model->size(), size, 1e-12);
}

TEST(VornPlacementTask, AStopDuringTheFirstPassEndsAfterIt)
{
    CubeScene scene;
    VornSettings settings = DefaultVornSettings();
    // The passes get equal values, so the later ones would have the same work to do as the first.
    // The stop is what holds methodsRun at 1.
    for (auto& pass : settings.passes) {
        pass = {0.01, 0.001, 4.0, 0.5, 4.0, 0, 7, 0, 1};
    }
    VornPlacementTask task(scene.rough.get(), scene.figure.get(), nullptr, &settings, nullptr, 0, nullptr);
    StopAtFirstCall stopper;
    stopper.task = &task;
    // The trace sits in the context that the task's constructor made, so it can be hooked in only
    // after construction, and it has to be there before the first step.
    task.context->trace = &stopper;
    RunToEnd(task);
    EXPECT_GT(stopper.calls, 0);
    // The interrupted pass still counts as run, and passIndex has moved past it by the time the
    // task ends.
    EXPECT_EQ(task.methodsRun, 1);
    EXPECT_EQ(task.passIndex, 1);
}

TEST(VornPlacementTask, PassesThatCannotEndAreSkipped)
{
    CubeScene scene;
    VornSettings settings = DefaultVornSettings();
    // A reduction by 1 leaves the step as it is, so the step would not come down to its minimum.
    settings.passes[0].reduction = 1.0;
    settings.passes[1] = settings.passes[0];
    // Set after the copy above, which would overwrite it. A step reduced by 4 again and again
    // stays above 0 for all practical purposes, so this pass could not end either. Setting enabled
    // to 1 makes sure the skip does not come from a pass that is switched off.
    settings.passes[1].minimumStep = 0;
    settings.passes[1].reduction = 4;
    settings.passes[1].enabled = 1;
    VornPlacementTask task(scene.rough.get(), scene.figure.get(), nullptr, &settings, nullptr, 0, nullptr);
    RunToEnd(task);
    EXPECT_EQ(task.methodsRun, 0);
}

TEST(VornPlacementTask, SizeRangeIndex)
{
    QUALITY_BOUNDS_TABLE table;
    const int ids[] = {7};
    const MASS_RANGE groups[] = {{0, 1}, {1, 2}, {2, 3}};
    const int classes[] = {1};
    // A lower and an upper bound for one id and one class in each of three ranges, six numbers.
    // The single table uses the first range and the first two numbers.
    const double values[] = {0, 1, 0, 1, 0, 1};
    SetBoundsTable(table, 1, ids, 3, groups, 1, classes, values, nullptr);
    QUALITY_BOUNDS_TABLE single;
    SetBoundsTable(single, 1, ids, 1, groups, 1, classes, values, nullptr);
    struct Case {
        const QUALITY_BOUNDS_TABLE* ranges;
        double rough, diamond;
        int index;
    };
    // A mass on a shared border belongs to the upper range: 2 gives index 2, not 1. A rough of 1.5
    // holds a diamond of 2 down to index 1. A diamond of 4 lies beyond the last range and gets 0,
    // as does 40 with the single range from 0 to 1. No table gives -1.
    for (const Case& c : {Case{&table, 100, 2, 2}, Case{&table, 100, 1.5, 1}, Case{&table, 1.5, 2, 1},
                          Case{&table, 100, 0.5, 0}, Case{&table, 100, 4, 0}, Case{&single, 100, 40, 0},
                          Case{nullptr, 100, 1, -1}}) {
        EXPECT_EQ(VornSizeRangeIndex(c.ranges, c.rough, c.diamond), c.index) << c.rough << " " << c.diamond;
    }
}

TEST(VornVariantsProcess, FormsOfAnAutomaticSettingGiveOneTaskEach)
{
    struct Case {
        bool appraiser;
        std::vector<int> classes;
        int setting;
        std::vector<int> formIds;
        std::vector<int> assigned;
    };
    // Setting 1 is the automatic one: with classes 1, 2 and 3 it gives a task per class and
    // assigns the form plus one, so form 3 assigns 4. Setting 3 fixes form 2, again one less, and
    // assigns nothing. With one class there is nothing to choose and the form is 0. Setting 0, or
    // no appraiser, gives a single task with form -1.
    const Case cases[] = {
        {true, {1, 2, 3}, 1, {1, 2, 3}, {2, 3, 4}},
        {true, {1, 2, 3}, 0, {-1}, {}},
        {true, {1, 2, 3}, 3, {2}, {}},
        {true, {2}, 1, {0}, {}},
        {false, {1, 2}, 1, {-1}, {}},
    };
    for (const Case& c : cases) {
        FormGrading grading;
        grading.setClasses(c.classes);
        grading.setting = c.setting;
        if (c.appraiser)
            AddParameterAppraiser(&grading, nullptr, nullptr);
        CubeScene scene;
        VornSettings settings = DefaultVornSettings();
        VornVariantsProcess process(scene.rough.get(), scene.figure.get(), nullptr, &settings, nullptr, 0, nullptr);
        EXPECT_EQ(process.tasks.size(), c.formIds.size());
        EXPECT_EQ(process.formIds, c.formIds);
        EXPECT_EQ(grading.assigned, c.assigned);
        for (size_t i = 0; i < process.tasks.size(); ++i) {
            ASSERT_TRUE(process.tasks[i]);
            EXPECT_EQ(process.tasks[i]->figure, process.clones[i].get());
        }
        // The registry is shared by the cases, and the last case counts on finding no appraiser in
        // it. grading also ends with this turn of the loop, so its address must not stay
        // registered.
        if (c.appraiser)
            RemoveParameterAppraiser(&grading);
    }
}

namespace vorn_placement_test {

// Prices per carat by rounded mass: 1000 below `from`, 3000 from there on.
class StepAppraiser : public dtest::TestAppraiser {
public:
    explicit StepAppraiser(double from_) : dtest::TestAppraiser("steps"), from(from_) {}
    // The slack of 1e-9 lets a mass that rounds exactly onto the step count as having reached it
    // despite floating point error.
    double pricePerCarat(DIAMOND_PRICE* diamond) override { return diamond->roundedMass() >= from - 1e-9 ? 3000 : 1000; }
    double from;
};

}  // namespace vorn_placement_test

TEST(VornVariantsProcess, FormsBelowTheNextPriceStepAreSkipped)
{
    // The cube does not grow (the pomarel cannot shoot from its corner), so
    // every form ends at the start mass m. Form f is skipped when
    // m (1 + 0.1 (f - 1)) stays below the price step after m.
    struct Case {
        double step;  // as a multiple of m
        int skipped;
    };
    // With the step at 1.15 m, form 2 reaches 1.1 m and is skipped while form 3 reaches 1.2 m and
    // runs. At 1.25 m both are skipped, at 1.05 m neither. Form 1 has the factor 1 and lies below
    // each of these steps, yet it is not among the skipped.
    for (const Case& c : {Case{1.15, 1}, Case{1.25, 2}, Case{1.05, 0}}) {
        FormGrading grading;
        grading.setClasses({1, 2, 3});
        AddParameterAppraiser(&grading, nullptr, nullptr);
        CubeScene scene;
        // The larger cube still fits: its half edge of 1.525 plus the sideways offset of about
        // 0.45 is 1.97, just under the rough's half edge of 2.
        scene.figure->model->scale(3.05 / scene.figure->model->size());
        const double m = scene.figure->model->mass();
        StepAppraiser prices(std::ceil(m * c.step * 100) / 100);
        // Has to come before the process is made, because the process fills its clones in the
        // constructor.
        scene.figure->model->setPriceSource(&prices);
        VornSettings settings = DefaultVornSettings();
        settings.passes[0] = {0.01, 0.001, 4.0, 0.5, 4.0, 0, 7, 0, 1};
        VornVariantsProcess process(scene.rough.get(), scene.figure.get(), nullptr, &settings, nullptr, 0, nullptr);
        ASSERT_EQ(process.tasks.size(), 3u);
        EXPECT_EQ(process.step(), 1);
        EXPECT_EQ(process.skipped, c.skipped) << c.step;
        EXPECT_NEAR(scene.figure->model->mass(), m, 1e-12);
        RemoveParameterAppraiser(&grading);
    }
}

TEST(VornVariantsProcess, TheBetterResultIsTheDearerThenTheHeavier)
{
    DIAMOND_STORAGE best;
    best.price = 100;
    best.mass = 2;
    auto* model = new dtest::CubeModel;
    model->recalculate();
    DIAMOND_ENTRY candidate(model);
    struct Case {
        double price, mass;
        bool better;
    };
    // Price decides first: 101 wins at half the mass, 99 loses though it is heavier. Mass decides
    // at equal prices, and a full tie is not better, so the earlier result stays.
    for (const Case& c : {Case{101, 1, true}, Case{99, 3, false}, Case{100, 3, true}, Case{100, 2, false},
                          Case{100, 1, false}}) {
        candidate.price = c.price;
        candidate.placed->mass = c.mass;
        EXPECT_EQ(VornResultIsBetter(best, candidate), c.better) << c.price << " " << c.mass;
    }
}

TEST(VornVariantsProcess, CloneKeepsTheFigureAndNormalisesSmallModels)
{
    struct Case {
        double size;
        double cloneSize;
    };
    // A size below 1 is brought up to 1, as with 0.5. Sizes of 1 and above stay, and so does
    // 1e-13, which is too close to zero to be scaled up.
    for (const Case& c : {Case{0.5, 1.0}, Case{1.0, 1.0}, Case{2.0, 2.0}, Case{1e-13, 1e-13}}) {
        auto* model = new dtest::CubeModel;
        model->scale(c.size / model->size());
        DIAMOND_ENTRY figure(model);
        figure.setName("Round 3");
        figure.placed->placement = BASIS(SPIN(DEVORU(1, 0, 0), 0.2), DEVORU(1, 2, 3), 1.0, 6);
        std::unique_ptr<DIAMOND_ENTRY> clone(CloneFigureForVorn(&figure));
        ASSERT_TRUE(clone);
        EXPECT_NE(clone->model, figure.model);
        EXPECT_STREQ(clone->getName(), "Round 3");
        EXPECT_NEAR(clone->model->size(), c.cloneSize, 1e-15) << c.size;
        // The placement is copied exactly even when the model was enlarged, so its scale does not
        // make up for the change of size.
        ExpectSamePlacement(clone->placed->placement, figure.placed->placement, 0);
        EXPECT_EQ(clone->placed->placement.flags, 6);
    }
}

TEST(VornVariantsProcess, CollectListObjectsByKind)
{
    BAG bag;
    std::vector<std::unique_ptr<OBJECT>> objects;
    for (uint32_t flag : {0u, 1u, 2u, 3u}) {
        objects.push_back(std::make_unique<OBJECT>());
        bag.add(objects.back().get(), flag);
    }
    // The empty entry carries flag 1, which kind 1 selects, so collecting has to pass over it.
    bag.add(nullptr, 1);
    struct Case {
        int kind;
        std::vector<int> linked;  // indices of objects
    };
    // Kind 1 takes the entries with the lowest flag bit set, flags 1 and 3. Kind 2 takes those
    // with the second bit clear, flags 0 and 1. Kind 3 is more than both together, as it also
    // links flag 2, and -4 behaves like 3.
    for (const Case& c : {Case{0, {}}, Case{1, {1, 3}}, Case{2, {0, 1}}, Case{3, {0, 1, 2, 3}}, Case{-4, {0, 1, 2, 3}}}) {
        OBJECT holder;
        CollectListObjects(&holder, &bag, IsObject, c.kind);
        for (size_t i = 0; i < objects.size(); ++i) {
            const bool expected = std::find(c.linked.begin(), c.linked.end(), static_cast<int>(i)) != c.linked.end();
            EXPECT_EQ(FindLinkTo(&holder, objects[i].get()) != nullptr, expected) << c.kind << " " << i;
        }
    }
    OBJECT holder;
    CollectListObjects(&holder, nullptr, IsObject, 3);
    CollectListObjects(&holder, &bag, [](const OBJECT*) { return 0; }, 3);
    EXPECT_EQ(holder.firstLink(), nullptr);
}

namespace vorn_placement_test {

// Records the arguments it was called with and answers a task of its own.
struct MakerCall {
    // The fields stand in the order of the maker's parameters, because RecordingMaker fills them
    // by position.
    FIGURE_ENTRY* rough;
    DIAMOND_ENTRY* figure;
    const BAG* bag;
    OBJECT* extra;
    const VornSettings* settings;
    int32_t* statusOut;
    int flags;
    VariantSource* formsList;
    void* owner;
};
// The maker is a plain function with no object to write to, so its record is global. It keeps the
// last call, which the test reads after its loop.
MakerCall gMakerCall;
int gMakerCalls = 0;

class MarkerTask final : public TASK {
public:
    int step() override { return 1; }
};

TASK* RecordingMaker(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, const BAG* bag, OBJECT* extra,
                     const VornSettings* settings, int32_t* statusOut, int flags, VariantSource* formsList,
                     void* owner)
{
    ++gMakerCalls;
    gMakerCall = {rough, figure, bag, extra, settings, statusOut, flags, formsList, owner};
    return new MarkerTask;
}

}  // namespace vorn_placement_test

TEST(VornVariantsProcess, TheOptionWordChoosesTheProcess)
{
    const uint32_t word = PomarelOptionWord;
    CubeScene scene;
    VornSettings settings = DefaultVornSettings();
    BAG bag;
    OBJECT extra;
    int32_t status = 0;
    int owner = 0;
    auto make = [&] {
        return std::unique_ptr<TASK>(MakeVornProcess(scene.rough.get(), scene.figure.get(), &bag, &extra, &settings,
                                                     &status, 5, nullptr, &owner));
    };
    struct Case {
        uint32_t word;
        bool maker;
        bool ownProcess;  // else the maker's task
    };
    // An outside maker is used with word 3. With word 0 it is left alone even though it is set,
    // and without a maker the process is the built-in one.
    for (const Case& c : {Case{1, false, true}, Case{0, false, true}, Case{0, true, true}, Case{3, true, false}}) {
        SCOPED_TRACE(testing::Message() << "word " << c.word << " maker " << c.maker);
        PomarelOptionWord = c.word;
        SetOutsideVornProcessMaker(c.maker ? RecordingMaker : nullptr);
        gMakerCalls = 0;
        const std::unique_ptr<TASK> process = make();
        EXPECT_EQ(dynamic_cast<VornVariantsProcess*>(process.get()) != nullptr, c.ownProcess);
        EXPECT_EQ(dynamic_cast<MarkerTask*>(process.get()) != nullptr, !c.ownProcess);
        EXPECT_EQ(gMakerCalls, c.ownProcess ? 0 : 1);
    }
    // The maker and the option word are global, so both are put back for the tests that follow.
    SetOutsideVornProcessMaker(nullptr);
    PomarelOptionWord = word;
    const MakerCall& call = gMakerCall;
    EXPECT_EQ(call.rough, scene.rough.get());
    EXPECT_EQ(call.figure, scene.figure.get());
    EXPECT_EQ(call.bag, &bag);
    EXPECT_EQ(call.extra, &extra);
    EXPECT_EQ(call.settings, &settings);
    EXPECT_EQ(call.statusOut, &status);
    EXPECT_EQ(call.flags, 5);
    EXPECT_EQ(call.owner, &owner);
}

namespace vorn_placement_test {

// Grades every diamond class 1 within ranges of ids 2, 3, 4 and 7 that
// lie 10 % about the values of the diamond it was made for.
class RangeGrading : public vt_test::GradingStub {
public:
    explicit RangeGrading(DIAMOND_PRICE& diamond)
    {
        const int ids[] = {2, 3, 4, 7};
        const MASS_RANGE groups[] = {{0, 1000}};
        const int classes[] = {1};
        double values[8];
        for (int i = 0; i < 4; ++i) {
            double v = 0;
            diamond.getValue(ids[i], &v);
            // A value of 50 gives the range 45 to 55. The values must be positive, since for a
            // negative one the two bounds would change places.
            values[2 * i] = 0.9 * v;
            values[2 * i + 1] = 1.1 * v;
        }
        SetBoundsTable(table, 4, ids, 1, groups, 1, classes, values, nullptr);
    }
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind == KIND_GRADE_ALL || kind == KIND_CUT_SELECTION) {
            inout = 1;
            return 1;
        }
        return kind == KIND_PRIMARY || kind == KIND_SECONDARY ? 1 : 0;
    }
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return &table; }
    QUALITY_BOUNDS_TABLE* entryFor(DIAMOND_PRICE*) override { return &table; }
    QUALITY_BOUNDS_TABLE table;
};

// The brilliant of size 1.2 in the octahedron of half axes 3, placed by
// the default settings; the final mass, placement and parameters.
struct Outcome {
    double massBefore;
    double mass;
    BASIS placement;
    double values[4];  // ids 2, 3, 4, 7
};

Outcome PlaceBrilliant(bool graded, OBJECT* holder = nullptr)
{
    POLYHEDRON_ENTRY rough(MakeOctahedronPolyhedron(3, 3, 3));
    rough.placed->placement = BASIS(SPIN(DEVORU(0, 1, 0), 0.1), DEVORU(1, 1, 1), 1.0, 0);
    BRILLIANT_CUT prototype;
    DIAMOND_PRICE* model = prototype.cloneSelf();
    model->scale(1.2 / model->size());
    std::unique_ptr<RangeGrading> grading;
    if (graded) {
        // Made after the scaling, so the ranges lie about the values of the model that is really
        // placed, and registered before the process is built.
        grading = std::make_unique<RangeGrading>(*model);
        AddParameterAppraiser(grading.get(), nullptr, nullptr);
    }
    DIAMOND_ENTRY figure(model);
    figure.placed->placement = BASIS(SPIN(DEVORU(1, 0, 0), 0.05), DEVORU(1.1, 0.9, 1.2), 1.0, 0);
    // Zeroed, so that if no process is made the mass stays 0 and the callers' growth checks fail
    // too.
    Outcome out{};
    out.massBefore = figure.model->mass();
    const VornSettings settings = DefaultVornSettings();
    std::unique_ptr<VornVariantsProcess> process(
        NewVornVariantsProcess(&rough, &figure, holder, &settings, nullptr, 1));
    EXPECT_TRUE(process);
    if (process) {
        EXPECT_EQ(process->tasks.size(), 1u);
        EXPECT_EQ(process->step(), 1);
        out.mass = figure.model->mass();
        out.placement = figure.placed->placement;
        const int ids[] = {2, 3, 4, 7};
        for (int i = 0; i < 4; ++i)
            figure.model->getValue(ids[i], &out.values[i]);
    }
    if (grading)
        RemoveParameterAppraiser(grading.get());
    return out;
}

}  // namespace vorn_placement_test

TEST(VornPlacementEndToEnd, ABrilliantInAnOctahedronEndsHeavierAndTheSame)
{
    double grownOnly = 0;
    for (bool graded : {false, true}) {
        const Outcome first = PlaceBrilliant(graded);
        // For an unchanged shape, twice the mass means about 1.26 times the size, here from 1.2 to
        // more than 1.51.
        EXPECT_GT(first.mass, 2 * first.massBefore) << graded;
        const Outcome second = PlaceBrilliant(graded);
        EXPECT_EQ(second.mass, first.mass);
        ExpectSamePlacement(second.placement, first.placement, 0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(second.values[i], first.values[i]);
        // The run without grading comes first in the loop, so grownOnly is filled before the
        // graded run is measured against it.
        if (!graded)
            grownOnly = first.mass;
        else
            EXPECT_GT(first.mass, 1.1 * grownOnly) << "parameter moves within the ranges add weight";
    }
}

namespace vorn_placement_test {

// Hands out copies of the cut model (the planes left aside) and counts
// what it made and got back.
class CountingClips final : public CLIP_PROVIDER {
public:
    POLYHEDRON* make(POLYHEDRON* polyhedron, int, const PLANE*) override
    {
        auto* copy = new POLYHEDRON;
        polyhedron->copyTo(*copy);
        copy->computeSidePlanes();
        made.push_back(copy);
        return copy;
    }
    void release(POLYHEDRON* clipped) override
    {
        released.push_back(clipped);
        delete clipped;
    }
    std::vector<POLYHEDRON*> made, released;
};

// In the rough's frame: one layer plane, a box inclusion above the
// diamond and points around it.
void CollectNear(VornRestrictions& out, OBJECT*, const BASIS&, int)
{
    out.layerPlanes.emplace_back(DEVORU(0, 0, 1), -2.5);
    // The box lies inside the rough: its farthest corner has 0.3 + 0.3 + 2.2 = 2.8, below the
    // octahedron's half axis of 3.
    out.inclusionPolyhedra.emplace_back(MakeBoxPolyhedron(DEVORU(-0.3, -0.3, 2.0), DEVORU(0.3, 0.3, 2.2)));
    // At height 0.2 the points leave 1.6 between them along x and 1.8 along y, so a diamond of
    // size 1.2 has room to start with but meets them as it grows.
    for (const DEVORU& p : {DEVORU(0.9, 0, 0.2), DEVORU(-0.7, 0, 0.2), DEVORU(0, 0.8, 0.2), DEVORU(0, -1, 0.2)})
        out.points.push_back(p);
}

}  // namespace vorn_placement_test

TEST(VornPlacementTask, TheCutRoughIsHandedBackAndRestrictionsBoundTheGrowth)
{
    CountingClips clips;
    SetClipProvider(&clips);
    // Runs before the collector is set and without a holder, so it gives the unrestricted mass for
    // the last comparison.
    const Outcome free = PlaceBrilliant(false);
    EXPECT_TRUE(clips.made.empty()) << "no holder, no planes";
    SetVornRestrictionCollector(CollectNear);
    OBJECT holder;
    const Outcome bound = PlaceBrilliant(false, &holder);
    // Both globals are cleared before the first ASSERT, which could leave the test early with the
    // provider still pointing at the local clips.
    SetVornRestrictionCollector(nullptr);
    SetClipProvider(nullptr);
    ASSERT_EQ(clips.made.size(), 1u);
    EXPECT_EQ(clips.released, clips.made);
    EXPECT_GT(bound.mass, bound.massBefore);
    EXPECT_LT(bound.mass, 0.9 * free.mass);
}
