// The placement dispatcher and its runs without the outside module, the
// source-object solver's inputs, the find-diamond step by grade class
// (runs per class, the keep rule, the figure written back, the cut rough
// handed back) and the vorn set object.

#include "Marking/placement/GradeClassPlacement.h"
#include "../../LoopTestSupport.h"
#include "optimise/OptimizerLibraries.h"

#include "../../optimise/SearchFixtures.h"
#include "../../Geometry/PolyhedronTestSupport.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "appraise/CuttingPresets.h"
#include "document/GradingObject.h"
#include "appraise/VornMethod.h"
#include "appraise/VornPlacement.h"
#include "document/Bag.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "mainlib/HashTable.h"
#include "mainlib/StationSettings.h"
#include "Marking/programs/FindDiamond.h"
#include "optimise/SideGrid.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "Marking/placement/SourceObjectBridge.h"
#include "appraise/VornStationObjects.h"
#include "mainlib/Timers.h"

#include "FreshProcess.h"
#include "OutputThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace grade_class_placement_test {

using search_fixtures::BoxModel;
using search_fixtures::SearchAppraiser;

// The bar between two vectors is their dot product.
double Length(const DEVORU& v)
{
    return std::sqrt(v | v);
}

// The largest signed distance to the side planes: positive outside, zero on the surface, negative
// within a convex body with outward normals. For the cube from -2 to 2, (3, 0, 0) gives 1 and the
// origin gives -2.
double Outside(const POLYHEDRON& body, const DEVORU& p)
{
    double worst = -INFINITY;
    for (int i = 0; i < body.sideCount; ++i)
        worst = std::max(worst, (body.sides[i].plane.normal | p) + body.sides[i].plane.d);
    return worst;
}

// Records the requests of the runs; makes nothing unless told.
class RecordingSource : public SourceObjectData {
public:
    RecordingSource() : SourceObjectData(nullptr, nullptr, nullptr, nullptr, nullptr) {}
    ~RecordingSource() override = default;

    // The null answer ends the path right after the request, so a test sees what a path asked for
    // without a real search behind it.
    IInclusionSource* MakeInclusionSource(IBodyFilling* collector, int kind, OBJECT*, OBJECT* const* objects,
                                          int n) override
    {
        ++inclusionCalls;
        inclusionKind = kind;
        // A cast of a null collector gives null too, so bodyOnly alone cannot tell "another
        // collector" from "none"; withCollector does.
        bodyOnly = dynamic_cast<BodyOnlyCollector*>(collector) != nullptr;
        withCollector = collector != nullptr;
        inclusionObjects.assign(objects, objects + n);
        return nullptr;
    }
    IPlacementSolver* MakeSolver(int first, int second, OBJECT*, OBJECT* const* objects, const int* kinds, int n,
                                 const GUID& algorithm, int last) override
    {
        ++solverCalls;
        solverArgs = {first, second, n, last};
        solverObjectsNull = objects == nullptr;
        solverKindsNull = kinds == nullptr;
        solverObjects.assign(objects, objects + n);
        // An absent list leaves solverKinds with its former contents, so solverKindsNull has to be
        // looked at first.
        if (kinds)
            solverKinds.assign(kinds, kinds + n);
        solverAlgorithm = algorithm;
        return nullptr;
    }
    void RemoveObject(OBJECT* object) override
    {
        // The name is copied before the delete, since the object is owned here once it is handed
        // back and tests can then ask only for its name.
        takenBack.push_back(object->getName() ? object->getName() : "");
        delete object;
    }

    int inclusionCalls = 0, inclusionKind = -1, solverCalls = 0;
    bool bodyOnly = false, withCollector = false, solverObjectsNull = false, solverKindsNull = false;
    std::vector<OBJECT*> inclusionObjects, solverObjects;
    std::vector<int> solverArgs, solverKinds;
    GUID solverAlgorithm{};
    std::vector<std::string> takenBack;
};

// Keeps PomarelOptionWord as it was.
class SavedWord {
public:
    SavedWord() : saved_(PomarelOptionWord.load()) {}
    ~SavedWord() { PomarelOptionWord = saved_; }

private:
    uint32_t saved_;
};

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFacetDescriptionProvider(SidePolygonService());
        SetSideGridProvider(SideGridService());
        request.rough = &figure;
        request.cut = &cut;
        request.start = CONFORM(SPIN().setIdentity(), DEVORU(0.2, 0.1, 0), 0.1);
        request.startStep = 0.01;
        request.minimumStep = 0.001;
        request.sourceData = &source;
        cut.recalculate();
    }
    void TearDown() override { delete result; }
    // The former result belongs to the test and goes first. Starting from null lets a test see
    // that a failed dispatch wrote no result.
    bool run()
    {
        delete result;
        result = nullptr;
        return PlacementDispatch(&result, &placed, request);
    }

    // Declared first, so it reads the word before a test changes it and puts it back after the
    // other members are gone.
    SavedWord word;
    POLYHEDRON_ENTRY figure{polytest::Cube(-2, 2).release()};
    BoxModel cut{0.6, 0.4};
    RecordingSource source;
    PlacementRunRequest request;
    DIAMOND_PRICE* result = nullptr;
    CONFORM placed;
};

// Without Vorn.so beside the tests, each path is told apart by what it
// asks of the source object data.
TEST_F(Dispatch, TheOptionWordChoosesThePathOnEveryCall)
{
    struct Case {
        uint32_t word;
        const char* path;
        bool placed;
        int solver, inclusions;
        bool bodyOnly;
    };
    // Bit 0x100 is looked at before the low bits: 0x10C takes the vorn run although 0xC alone is
    // the internal run. Within it the field from bit 9 decides: 0 the engine's run, 2 the solver,
    // and 1, 3 and 7 the station. The closing 0xC shows that no earlier choice is remembered.
    const Case cases[] = {
        {0x0, "engine search", false, 0, 1, true},
        {0x1, "engine search, pomarel bit", false, 0, 1, true},
        {0xC, "internal run", true, 0, 0, false},
        {0xD, "internal run, pomarel bit", true, 0, 0, false},
        {0x8, "kind 4: engine search", false, 0, 1, true},
        {0x100 | (2 << 9), "solver", false, 1, 0, false},
        {0x100, "engine vorn run", false, 0, 1, false},
        {0x10C, "vorn bit before kind 6", false, 0, 1, false},
        {0x100 | (1 << 9), "station", false, 0, 1, false},
        {0x100 | (3 << 9), "station", false, 0, 1, false},
        {0x100 | (7 << 9), "station", false, 0, 1, false},
        {0xC, "internal run again", true, 0, 0, false},
    };
    for (const Case& c : cases) {
        source.solverCalls = source.inclusionCalls = 0;
        // A path that asks for no inclusion source does not write this flag, so the former case's
        // value would remain.
        source.bodyOnly = false;
        PomarelOptionWord = c.word;
        EXPECT_EQ(run(), c.placed) << c.path;
        EXPECT_EQ(result != nullptr, c.placed) << c.path;
        EXPECT_EQ(source.solverCalls, c.solver) << c.path;
        EXPECT_EQ(source.inclusionCalls, c.inclusions) << c.path;
        EXPECT_EQ(source.bodyOnly, c.bodyOnly) << c.path;
    }
}

// In a fresh process: a library an earlier test bound stays bound for the
// run.
TEST_F(Dispatch, WithoutTheModuleTheVornPathsAnswerFalseEachTime)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        for (uint32_t w : {0x100u, 0x100u | (1u << 9)}) {
            PomarelOptionWord = w;
            // The second round shows that a failed load is not taken for a loaded library later
            // on: the path asks for its inclusion source again and fails again.
            for (int i = 0; i < 2; ++i) {
                source.inclusionCalls = 0;
                EXPECT_FALSE(run()) << w;
                EXPECT_EQ(result, nullptr);
                EXPECT_EQ(source.inclusionCalls, 1) << w;
            }
        }
        EXPECT_EQ(LoadVornStation(), nullptr);
    });
}

TEST_F(Dispatch, WithoutSourceObjectDataOnlyTheInternalRunPlaces)
{
    request.sourceData = nullptr;
    // One word for each path that needs the source data: engine search, engine vorn run, solver
    // and station.
    for (uint32_t w : {0x0u, 0x100u, 0x100u | (2u << 9), 0x100u | (1u << 9)}) {
        PomarelOptionWord = w;
        EXPECT_FALSE(run()) << w;
        EXPECT_EQ(result, nullptr) << w;
    }
    PomarelOptionWord = 0xC;
    EXPECT_TRUE(run());
}

// The engine's own source data makes no solver: the solver path says so
// once a run and answers false.
TEST_F(Dispatch, TheEnginesSourceDataMakesNoSolverAndTheSolverPathSaysSo)
{
    SourceObjectData* data = MakeSourceObjectData();
    request.sourceData = data;
    PomarelOptionWord = 0x100 | (2 << 9);
    // Cleared so that a notice given earlier does not silence this one. Two dispatches then give a
    // single line, and the flags are cleared again at the end for later tests.
    OptimizerNoticeFlags = 0;
    SetEngineMainThread();
    const vt_test::OutputThreadHere output;
    ClearTerminal();
    EXPECT_FALSE(run());
    EXPECT_FALSE(run());
    EXPECT_EQ(result, nullptr);
    const std::vector<std::string> expected = {
        "Optimization: the run's source data makes no placement solver: the grade class placement gives no diamond."};
    EXPECT_EQ(loop_test::TerminalTexts(), expected);
    ClearTerminal();
    OptimizerNoticeFlags = 0;
    data->Release();
}

TEST_F(Dispatch, TheSolverGetsTheGroupObjectsOfKindOneOrNullLists)
{
    PomarelOptionWord = 0x100 | (2 << 9);
    ASSERT_FALSE(run());
    // The recorded order is first, second, the number of objects and last, so the third value, 0,
    // stands for the absent group.
    EXPECT_EQ(source.solverArgs, (std::vector<int>{0, 3, 0, 1}));
    EXPECT_TRUE(source.solverObjectsNull);
    EXPECT_TRUE(source.solverKindsNull);

    // A defect of kind 1 and 2, a layer of kind 1: the solver sees the
    // first defect; the station path every kind-1 object.
    GROUP_DEFECT first, second;
    OBJECT_LAYER layer;
    BAG bag;
    bag.add(&first, 1);
    bag.add(&second, 2);
    bag.add(&layer, 1);
    request.inclusions = &bag;
    ASSERT_FALSE(run());
    // The second defect drops out by its kind, the layer because it is not a defect. The station
    // path below filters by kind alone and therefore gets the layer as well.
    EXPECT_EQ(source.solverObjects, std::vector<OBJECT*>{&first});
    EXPECT_EQ(source.solverKinds, std::vector<int>{1});
    PomarelOptionWord = 0x100 | (1 << 9);
    request.inclusionKind = 2;
    ASSERT_FALSE(run());
    EXPECT_EQ(source.inclusionObjects, (std::vector<OBJECT*>{&first, &layer}));
    EXPECT_EQ(source.inclusionKind, 2);
    EXPECT_TRUE(source.withCollector);
    // The objects in the bag are locals of this test, so it is emptied before they go.
    bag.clear();
}

TEST_F(Dispatch, TheSolverAlgorithmFollowsTheMasks)
{
    struct Case {
        int axisMask, parameterMask;
        bool noAppraisal;
        const GUID* algorithm;
    };
    // An axis mask of 0 wins over everything else and gives placing only. With axes free, either
    // no appraisal or a parameter mask of 0 is enough to drop the fitting; MOVE_AND_FIT needs both
    // axes and parameters and an appraisal.
    const Case cases[] = {
        {0, 0xFFFF, false, &ALGORITHM_PLACE_ONLY},
        {0, 0, true, &ALGORITHM_PLACE_ONLY},
        {63, 0xFFFF, true, &ALGORITHM_MOVE_ONLY},
        {63, 0, false, &ALGORITHM_MOVE_ONLY},
        {7, 0xFFFF, false, &ALGORITHM_MOVE_AND_FIT},
    };
    PomarelOptionWord = 0x100 | (2 << 9);
    for (const Case& c : cases) {
        request.axisMask = c.axisMask;
        request.parameterMask = c.parameterMask;
        request.noAppraisal = c.noAppraisal;
        ASSERT_FALSE(run());
        // A GUID is sixteen bytes without gaps, so comparing the bytes compares the fields.
        EXPECT_EQ(std::memcmp(&source.solverAlgorithm, c.algorithm, sizeof(GUID)), 0)
            << c.axisMask << " " << c.parameterMask << " " << c.noAppraisal;
    }
}

// A candidate replaces the best when its price is higher, or when the prices are within 0.01 and
// its mass is larger. At 99.98 against 100 the gap is 0.02, so a mass of 5 against 1 does not
// help. The first two cases swap the same pair and both replace, so the rule is not a sorting
// order.
TEST(GradeClassKeepRule, PricesWithinACentCompareByMass)
{
    struct Case {
        double price, mass, bestPrice, bestMass;
        bool replaces;
    };
    const Case cases[] = {
        {100.0, 1.2, 100.004, 1.0, true},     // prices within 0.01: the larger mass
        {100.004, 1.0, 100.0, 1.2, true},     // a higher price by itself: the walk's order decides
        {100.02, 1.0, 100.0, 1.2, true},      // a higher price wins whatever the mass
        {99.98, 5.0, 100.0, 1.0, false},
        {100.0, 1.0, 100.0, 1.0, false},      // a tie keeps the first
        {100.0, 1.0000001, 100.0, 1.0, true}, // the mass is compared exactly
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplacesBestResult(c.price, c.mass, c.bestPrice, c.bestMass), c.replaces)
            << c.price << " " << c.mass;
}

// The interval appraiser's grade answer (command 3) and the class of
// every variant opening.
class GradedAppraiser : public SearchAppraiser {
public:
    int query(int& inout, int kind, DIAMOND_PRICE* diamond) override
    {
        if (kind == KIND_CUT_SELECTION) {
            // Values below -1 stand for an appraiser that does not know the command: 0 is returned
            // and inout is left alone.
            if (gradeAnswer < -1)
                return 0;
            inout = gradeAnswer;
            return 1;
        }
        return SearchAppraiser::query(inout, kind, diamond);
    }
    // The class is noted on the way and the request still goes to the base, which does the actual
    // opening. The order of openedClasses is therefore the order of the runs.
    int queryExtra(void* block, int kind, DIAMOND_PRICE* diamond) override
    {
        if (kind == KIND_SET_VORN)
            openedClasses.push_back(static_cast<FIXED_CUT_QUERY*>(block)->group);
        return SearchAppraiser::queryExtra(block, kind, diamond);
    }
    int gradeAnswer = 1;
    std::vector<int> openedClasses;
};

// The timer's count runs on through the whole process, so callers take the difference of two
// readings. Starting at 0 covers the time before the timer exists.
int ClusterizationCount()
{
    int count = 0;
    FindTimerCount(&count, "Pomarel: Clusterization");
    return count;
}

// The internal run (kind 6) places in a cube; each run is one
// clusterization.
class FindByGradeClass : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFacetDescriptionProvider(SidePolygonService());
        SetSideGridProvider(SideGridService());
        // The internal run needs neither a library nor anything from the source data, so the
        // recording source can stay empty-handed.
        PomarelOptionWord = 0xC;
        rough.setName("Stone");
        auto* model = new BoxModel(0.6, 0.4);
        model->recalculate();
        figure = std::make_unique<DIAMOND_ENTRY>(model);
        // The flags value 5 is a marker: a result written back leaves 0, while a step without a
        // result leaves the 5.
        figure->placed->placement = BASIS(CONFORM(SPIN().setIdentity(), DEVORU(0.2, 0.1, 0), 0.1), 5);
        std::memset(&settings, 0, sizeof settings);
        settings.passes[0] = {0.01, 0.001, 4.0, 0, 4.0, 0, 63, 0, 1};
        settings.words[FIND_WORD_FLAGS] = FIND_USE_LAYER_PLANES;
        settings.words[FIND_WORD_FLAGS + 1] = 1;
        appraiser.variantCount = 1;
        // One object under both keys, so the grade answer and the opened classes of a run end up
        // in the same place.
        put("ParameterAppraiser", &appraiser);
        put("IntervalAppraiser", &appraiser);
        put("SourceObjectData", &source);
    }
    void put(const char* key, void* value)
    {
        environment.insert(reinterpret_cast<uintptr_t>(key), reinterpret_cast<uintptr_t>(value));
    }
    // Answers the number of runs made, not whether a diamond was found; that is read from
    // noResult.
    int runs(const BAG* bag = nullptr, OBJECT* layer = nullptr)
    {
        const int before = ClusterizationCount();
        FindDiamondByGradeClass(&rough, figure.get(), bag, layer, &settings, &noResult, &environment);
        return ClusterizationCount() - before;
    }

    SavedWord word;
    POLYHEDRON_ENTRY rough{polytest::Cube(-2, 2).release()};
    std::unique_ptr<DIAMOND_ENTRY> figure;
    VornSettings settings;
    GradedAppraiser appraiser;
    RecordingSource source;
    HashTable environment;
    int noResult = 0;
};

TEST_F(FindByGradeClass, TheGradeAnswerSetsTheRuns)
{
    struct Case {
        int gradeAnswer;  // below -1: not answered
        int runs;
        std::vector<int> opened;
    };
    // The table's three codes are the classes that answer 1 walks through.
    const int codes[] = {1, 2, 3};
    const MASS_RANGE level{0, 1e9};
    SetBoundsTable(appraiser.bounds, 0, nullptr, 1, &level, 3, codes, nullptr, nullptr);
    // An answer above 1 names the class one below it: 3 opens class 2 and 2 opens class 1. Answer
    // 1 opens every class of the table in turn, while 0 and a missing answer make one run without
    // opening variants.
    const Case cases[] = {
        {3, 1, {2}},          // one run for class value 2
        {2, 1, {1}},
        {1, 3, {1, 2, 3}},    // one run per class of the table
        {0, 1, {}},           // no appraisal: target -1, no variants
        {-2, 1, {}},          // not answered: the same
    };
    for (const Case& c : cases) {
        appraiser.gradeAnswer = c.gradeAnswer;
        appraiser.openedClasses.clear();
        EXPECT_EQ(runs(), c.runs) << c.gradeAnswer;
        EXPECT_EQ(appraiser.openedClasses, c.opened) << c.gradeAnswer;
    }
}

TEST_F(FindByGradeClass, TheBestResultGoesIntoTheFigure)
{
    appraiser.gradeAnswer = 0;
    appraiser.price = 1234.4;
    // Mass grows with the cube of the scale, so a model drawn at 0.1 starts at a thousandth of its
    // mass. It is taken before the run because the run changes the figure's model.
    const double startMass = std::pow(0.1, 3) * figure->model->mass();
    ASSERT_EQ(runs(), 1);
    EXPECT_EQ(noResult, 0);
    BASIS at;
    figure->getBasis(at);
    EXPECT_EQ(at.flags, 0);
    EXPECT_GT(figure->model->mass(), startMass);
    EXPECT_EQ(figure->model->priceGroup(), 1234);
    // The placed diamond lies in the cube.
    for (int i = 0; i < figure->model->vertexCount; ++i)
        EXPECT_LE(Outside(*rough.placed->polyhedron, at(figure->model->vertices[i])), 1e-6) << i;
    // No layer was given, so the rough was used as it is and there is no cut figure to hand back.
    EXPECT_TRUE(source.takenBack.empty());
}

TEST_F(FindByGradeClass, WithoutAResultTheFigureStaysAndTheFlagIsSet)
{
    // The start lies 40 from the centre of a cube that reaches just 2, and the zero direction mask
    // leaves the run no way to move it back.
    figure->placed->placement.shift = DEVORU(40, 0, 0);
    settings.passes[0].directionMask = 0;
    const double mass = figure->model->mass();
    runs();
    EXPECT_EQ(noResult, 1);
    EXPECT_EQ(figure->model->mass(), mass);
    BASIS at;
    figure->getBasis(at);
    EXPECT_EQ(at.flags, 5);
}

TEST_F(FindByGradeClass, LayerPlanesCutTheRoughIntoATemporaryFigureHandedBack)
{
    appraiser.gradeAnswer = 0;
    OBJECT_LAYER layer;
    layer.setPlane1(PLANE{DEVORU(0, 0, -1), -1.0});  // z >= -1 kept, reversed
    layer.setPlane2(PLANE{DEVORU(0, 0, 1), -1.0});   // z <= 1
    BAG bag;
    // An empty bag is the baseline: the flag for layer planes is set, but there is no layer to
    // take them from.
    runs(&bag, nullptr);
    EXPECT_TRUE(source.takenBack.empty());

    bag.add(&layer, 2);  // not of kind 1
    runs(&bag, nullptr);
    EXPECT_TRUE(source.takenBack.empty());

    // The layer now comes as its own argument, and the set flag lets it count whatever kind the
    // bag gives it. One temporary figure is made, named after the rough, and handed back when the
    // step is done.
    runs(&bag, &layer);
    EXPECT_EQ(source.takenBack, std::vector<std::string>{"Intersect with Stone"});
    BASIS at;
    figure->getBasis(at);
    // The cube itself reaches from -2 to 2 in z, so a bound of 1 can come only from the layer's
    // planes.
    for (int i = 0; i < figure->model->vertexCount; ++i)
        EXPECT_LE(std::fabs(at(figure->model->vertices[i]).z), 1.0 + 1e-6) << i;

    // Without the flag the given layer is not read; the bag's of kind 1 is.
    source.takenBack.clear();
    settings.words[FIND_WORD_FLAGS] = 0;
    runs(&bag, &layer);
    EXPECT_TRUE(source.takenBack.empty());
    // Turns the bag's entry 0 into kind 1, which makes the layer count without the flag and
    // without the separate argument.
    bag.setValue(0, 1);
    runs(&bag, nullptr);
    EXPECT_EQ(source.takenBack.size(), 1u);

    // Without source object data the step deletes the figure itself.
    environment.remove(reinterpret_cast<uintptr_t>("SourceObjectData"));
    source.takenBack.clear();
    runs(&bag, nullptr);
    // This shows merely that the recording source was not asked; it can no longer be reached
    // through the environment.
    EXPECT_TRUE(source.takenBack.empty());
    bag.clear();
}

TEST_F(FindByGradeClass, TheMethodProcessReachesTheStepThroughTheVornProcessMaker)
{
    appraiser.gradeAnswer = 0;
    InstallGradeClassPlacement();
    // The internal run again, this time with the lowest bit set.
    PomarelOptionWord = 0xD;
    const int before = ClusterizationCount();
    TASK* task = MakeVornProcess(&rough, figure.get(), nullptr, nullptr, &settings, &noResult, 0, nullptr,
                                 &environment);
    // The work is finished inside the call, so there is no task to start: the count has already
    // gone up by one and noResult is already written.
    EXPECT_EQ(task, nullptr);
    EXPECT_EQ(ClusterizationCount() - before, 1);
    EXPECT_EQ(noResult, 0);
    // The maker is a setting of the whole process and is taken out again so that later tests do
    // not run through this step.
    SetOutsideVornProcessMaker(nullptr);
}

// A generated rough with red points: the engine search over the real
// source object data's pomarel.
// In a fresh process: a pomarel library an earlier test bound stays bound
// for the run.
TEST(SourcePlacement, TheEngineSearchPlacesInsideTheRoughAvoidingThePoints)
{
    // The start is a box at scale 0.05 set off at x = 1.6, so a mass above ten times the start's
    // shows real growth. The vertices are carried into the rough and checked against its sides;
    // the red points are carried back by the inverse placement and checked against the diamond,
    // where a value of at least -1e-9 means on the surface or outside.
    VT_EXPECT_IN_FRESH_PROCESS({
        SetFacetDescriptionProvider(SidePolygonService());
        SetSideGridProvider(SideGridService());
        SavedWord word;
        PomarelOptionWord = 0;
        POLYHEDRON_ENTRY rough(MakeEllipsoidPolyhedron(3, 2.5, 2, 120));
        GROUP_DEFECT defect;
        const std::vector<DEVORU> points{{0.3, 0.2, 0.1}, {-0.6, -0.4, -0.3}};
        for (const DEVORU& p : points)
            defect.addPoint(p);
        BAG bag;
        bag.add(&defect, 1);
        BoxModel cut(0.6, 0.4);
        cut.recalculate();
        SourceObjectData* data = MakeSourceObjectData();
        PlacementRunRequest request;
        request.rough = &rough;
        request.cut = &cut;
        request.start = CONFORM(SPIN(DEVORU(0, 1, 1), 0.3), DEVORU(1.6, 0.2, 0.1), 0.05);
        request.inclusions = &bag;
        request.noAppraisal = true;
        request.sourceData = data;
        DIAMOND_PRICE* result = nullptr;
        CONFORM placed;
        const bool ok = PlacementDispatch(&result, &placed, request);
        data->Release();
        bag.clear();
        ASSERT_TRUE(ok);
        std::unique_ptr<DIAMOND_PRICE> held(result);
        EXPECT_GT(result->mass(), 10 * std::pow(0.05, 3) * cut.mass());
        for (int i = 0; i < result->vertexCount; ++i)
            EXPECT_LE(Outside(*rough.placed->polyhedron, placed(result->vertices[i])), 1e-6) << i;
        const CONFORM back = ~placed;
        for (const DEVORU& p : points)
            EXPECT_GE(Outside(*result, back(p)), -1e-9) << p.x;
    });
}

// The default option word through the method's placement step: a
// generated rough with red points, the real source object data.
// In a fresh process: a pomarel library an earlier test bound stays bound
// for the run.
TEST(GradeClassMainRoad, TheDefaultWordPlacesAPricedDiamondInsideTheRoughAvoidingThePoints)
{
    // Here the result comes back through the figure, whose model and placement are replaced, so
    // the start mass is worked out beforehand and the checks read figure.model, not the first
    // pointer. The price 2500.2 is stored as the whole number 2500. The source data is released
    // and the bag emptied before the checks, so the written diamond must not depend on either.
    VT_EXPECT_IN_FRESH_PROCESS({
        SetFacetDescriptionProvider(SidePolygonService());
        SetSideGridProvider(SideGridService());
        SavedWord word;
        PomarelOptionWord = 1;
        POLYHEDRON_ENTRY rough(MakeEllipsoidPolyhedron(3, 2.5, 2, 120));
        GROUP_DEFECT defect;
        const std::vector<DEVORU> points{{0.3, 0.2, 0.1}, {-0.6, -0.4, -0.3}};
        for (const DEVORU& p : points)
            defect.addPoint(p);
        BAG bag;
        bag.add(&defect, 1);
        auto* model = new BoxModel(0.6, 0.4);
        model->recalculate();
        DIAMOND_ENTRY figure(model);
        figure.placed->placement = BASIS(CONFORM(SPIN(DEVORU(0, 1, 1), 0.3), DEVORU(1.6, 0.2, 0.1), 0.05), 0);
        const double startMass = std::pow(0.05, 3) * model->mass();
        FindDiamondMethod method;
        GradedAppraiser appraiser;
        appraiser.gradeAnswer = 0;
        appraiser.price = 2500.2;
        SourceObjectData* data = MakeSourceObjectData();
        HashTable environment;
        environment.insert(reinterpret_cast<uintptr_t>("ParameterAppraiser"), reinterpret_cast<uintptr_t>(&appraiser));
        environment.insert(reinterpret_cast<uintptr_t>("IntervalAppraiser"), reinterpret_cast<uintptr_t>(&appraiser));
        environment.insert(reinterpret_cast<uintptr_t>("SourceObjectData"),
                           reinterpret_cast<uintptr_t>(static_cast<ISourceObjectData*>(data)));
        InstallGradeClassPlacement();
        int noResult = 0;
        TASK* task = MakeVornProcess(&rough, &figure, &bag, nullptr, &method.settings, &noResult, 0, nullptr,
                                     &environment);
        SetOutsideVornProcessMaker(nullptr);
        data->Release();
        bag.clear();
        EXPECT_EQ(task, nullptr);
        ASSERT_EQ(noResult, 0);
        EXPECT_EQ(figure.model->priceGroup(), 2500);
        EXPECT_GT(figure.model->mass(), 10 * startMass);
        BASIS at;
        figure.getBasis(at);
        for (int i = 0; i < figure.model->vertexCount; ++i)
            EXPECT_LE(Outside(*rough.placed->polyhedron, at(figure.model->vertices[i])), 1e-6) << i;
        const CONFORM back = ~static_cast<const CONFORM&>(at);
        for (const DEVORU& p : points)
            EXPECT_GE(Outside(*figure.model, back(p)), -1e-9) << p.x;
    });
}

// ---- the vorn set object ----------------------------------------------------

// A ball of radius r about the origin: the diamond grows until its
// farthest vertex touches it.
class BallTester final : public PlacementTester {
public:
    // The tester is a member of the fixture, so being freed by its user must not delete it.
    void free() override {}
    // Copies the vertices, so the model may change or go afterwards without affecting the tester.
    void setModel(DIAMOND_PRICE* m) override { vertices.assign(m->vertices, m->vertices + m->vertexCount); }
    void setPoints(const DEVORU* v, uint16_t n) override { vertices.assign(v, v + n); }
    // A centre outside the ball is refused before a factor is sought: a shift of 40 gives 1600
    // against a squared radius of 1.
    bool largestScale(double* factor, const CONFORM& c, double) override
    {
        return (c.shift | c.shift) <= radius * radius && search_fixtures::BallFactor(factor, vertices, c, radius);
    }
    std::vector<DEVORU> vertices;
    double radius = 1.0;
};

class SetObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        record = {0.01, 0.001, 4.0, 0, 4.0, 0, 7, 0, 1};
        first.recalculate();
        second.recalculate();
    }
    // Also runs for a test that made no handle; releasing null is allowed, as the last test
    // checks.
    void TearDown() override { ReleaseVornSetObject(handle); }
    // The handle is kept for TearDown, which releases one handle, so a test calls this once.
    VornSearchEngine* make(int mask, int target)
    {
        record.parameterMask = mask;
        return handle = CreateVornSetObject(&tester, &first, record, target, &appraiser, &appraiser, 1.0, nullptr, {});
    }

    VornPassRecord record{};
    BallTester tester;
    GradedAppraiser appraiser;
    BoxModel first{0.6, 0.4}, second{1.2, 0.9};
    VornSearchEngine* handle = nullptr;
};

TEST_F(SetObject, MaskZeroOpensNoVariantsAndFitsNoParameters)
{
    // Variants and ranges are offered on purpose: that none is used must then come from the mask
    // of 0 and not from a lack of choices.
    appraiser.variantCount = 2;
    appraiser.setRanges({7, 3}, {{0.3, 1.5}, {0.3, 1.5}});
    ASSERT_NE(make(0, 1), nullptr);
    DIAMOND_PRICE* out = nullptr;
    CONFORM placed;
    ASSERT_TRUE(RunVornSetObject(&out, &placed, handle, &first, CONFORM(SPIN().setIdentity(), DEVORU(), 0.1)));
    std::unique_ptr<DIAMOND_PRICE> held(out);
    EXPECT_TRUE(appraiser.openedClasses.empty());
    EXPECT_EQ(handle->ranges.list, nullptr);
    EXPECT_EQ(handle->checker, nullptr);
}

TEST_F(SetObject, VariantsOpenedForAClassAreClosedOnEveryPath)
{
    appraiser.variantCount = 2;
    ASSERT_NE(make(0x5, 1), nullptr);
    struct Case {
        const char* name;
        DIAMOND_PRICE* model;
        DEVORU shift;
        bool grows;
    };
    // The second start is refused by the tester from the outset, so it covers the way out on which
    // no diamond is made.
    const Case cases[] = {
        {"grows", &first, DEVORU(), true},
        {"does not fit", &first, DEVORU(40, 0, 0), false},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the counts belong to this run alone. Expecting one opening and
        // one closing in both cases catches a failed run that leaves its variants open.
        appraiser.commands.clear();
        DIAMOND_PRICE* out = nullptr;
        CONFORM placed;
        EXPECT_EQ(RunVornSetObject(&out, &placed, handle, c.model, CONFORM(SPIN().setIdentity(), c.shift, 0.1)),
                  c.grows)
            << c.name;
        delete out;
        const long opens = std::count(appraiser.commands.begin(), appraiser.commands.end(), KIND_SET_VORN);
        const long closes = std::count(appraiser.commands.begin(), appraiser.commands.end(), KIND_SET_RELEASE);
        EXPECT_EQ(opens, 1) << c.name;
        EXPECT_EQ(closes, 1) << c.name;
    }
}

TEST_F(SetObject, TwoRunsWithDifferentModelsShareNothing)
{
    // Both runs use one handle; what the first model left in it must not reach the second result.
    appraiser.setRanges({7, 3}, {{0.3, 1.5}, {0.3, 1.5}});
    ASSERT_NE(make(0x5, 1), nullptr);
    DIAMOND_PRICE* a = nullptr;
    DIAMOND_PRICE* b = nullptr;
    CONFORM pa, pb;
    ASSERT_TRUE(RunVornSetObject(&a, &pa, handle, &first, CONFORM(SPIN().setIdentity(), DEVORU(), 0.1)));
    std::unique_ptr<DIAMOND_PRICE> ha(a);
    ASSERT_TRUE(RunVornSetObject(&b, &pb, handle, &second, CONFORM(SPIN().setIdentity(), DEVORU(), 0.1)));
    std::unique_ptr<DIAMOND_PRICE> hb(b);
    EXPECT_NE(a, b);
    EXPECT_NE(handle->model, nullptr);
    // The second run's result is the second model's own shape, grown to the
    // ball: its vertices reach the radius. Results come unbuilt.
    b->recalculate();
    double far = 0;
    for (int i = 0; i < b->vertexCount; ++i)
        far = std::max(far, Length(pb(b->vertices[i])));
    // The ball has radius 1 about the origin, so the farthest placed vertex should lie at 1,
    // within the search's accuracy.
    EXPECT_NEAR(far, 1.0, 1e-3);
}

TEST_F(SetObject, BindingFailureGivesNoHandleAndBodiesAreCopied)
{
    record.parameterMask = 0;
    // Without a model there is nothing to bind, and the answer is null instead of a handle that
    // cannot run.
    EXPECT_EQ(CreateVornSetObject(&tester, nullptr, record, 0, nullptr, nullptr, 1.0, nullptr, {}), nullptr);
    EXPECT_FALSE(RunVornSetObject(nullptr, nullptr, nullptr, &first, CONFORM()));
    ReleaseVornSetObject(nullptr);

    std::unique_ptr<POLYHEDRON> body(polytest::Cube(-1, 1).release());
    // The one cube serves both as the rough and as the single inclusion body. The object is kept
    // in a local, so TearDown has no handle to release.
    VornSetObject* object =
        VornSetObject::create(&tester, &first, record, 0, nullptr, nullptr, 1.0, body.get(), {body.get()});
    ASSERT_NE(object, nullptr);
    std::vector<POLYHEDRON*> list;
    EXPECT_TRUE(object->bodies(list));
    // The same pointer comes back: the list is the object's own, but the bodies stay the caller's
    // and must outlive it.
    EXPECT_EQ(list, std::vector<POLYHEDRON*>{body.get()});
    EXPECT_EQ(object->rough(), body.get());
    // An emptied list makes bodies() answer false, so "no bodies" is told by the return value.
    object->inclusionBodies.clear();
    EXPECT_FALSE(object->bodies(list));
    // The release takes the engine part, the same kind of handle CreateVornSetObject gives out,
    // and comes before the cube is destroyed at the end of the test.
    ReleaseVornSetObject(&object->engine);
}

}  // namespace grade_class_placement_test
