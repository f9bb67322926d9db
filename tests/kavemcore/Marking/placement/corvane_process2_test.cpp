// The second-generation placement process: zone plane lists, parametric
// diamonds, the set-up from the run environment, the stages over a
// stand-in optimiser, the tester and vorn follow-ups, the placed storage
// and the counters, also from several threads.

#include "../../../common/CubePolyhedron.h"
#include "../../../common/GradingStub.h"
#include "../../../common/PollingProcess.h"
#include "../../LoopTestSupport.h"
#include "CorvaneTestSupport.h"
#include "FreshProcess.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/QualityBoundsTable.h"
#include "appraise/VornSearchEngine.h"
#include "appraise/VornStationObjects.h"
#include "Diamond/BrilliantCut2.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/OptimizationMethod.h"
#include "document/PropertySet.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/EngineError.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "Marking/placement/CorvaneProcess2.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/programs/MethodProcess.h"
#include "Marking/placement/ParametricDiamond.h"
#include "Marking/placement/SourceObjectBridge.h"
#include "optimise/AdapterObjects.h"
#include "optimise/CutPlanOptimizer.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/DiamondProblems.h"
#include "optimise/PlacementEnvironment.h"
#include "ui/toolkit/TaskScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace corvane_process2_test {

// Runs CCorvaneProcess2 from option set-up to released result against scripted partners. A Scene
// puts the rough, the stored diamond and the source data into the inputs table under text keys,
// whose addresses Key turns into the integers the table takes. MakeProcess builds a process over
// them, Init reads them, and CalculateDiamond asks the optimiser hook and then the tester.
// Optimiser and ScriptTester answer from queues that the tests fill, so a branch is reached by
// choosing a number. The inputs hold bare addresses, so a scene has to outlive its processes,
// whose destructors still write to the counter cells.
uintptr_t Key(const char* text)
{
    return reinterpret_cast<uintptr_t>(text);
}

// --- Zone plane lists

TEST(ZonePlaneList, PlanesAreMovedByThePlacementAndStoredNegated)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    // The first placement changes nothing, the second turns, shifts and scales at once, so an
    // error in the order of these steps shows in the second.
    const CONFORM placements[] = {
        CONFORM(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(0, 0, 0), 1.0),
        CONFORM(SPIN(DEVORU(1, 2, 3) / std::sqrt(14.0), 0.7), DEVORU(0.5, -1, 2), 2.5),
    };
    ZonePlaneList zones;
    for (const CONFORM& c : placements)
        ASSERT_TRUE(zones.addBody(*cube, c, 0.25));
    ASSERT_EQ(zones.count(), 2);
    for (int z = 0; z < 2; ++z) {
        PLANE* const* planes = zones.planes(z);
        EXPECT_EQ(zones.value(z), 0.25);
        for (int k = 0; k < cube->sideCount; ++k) {
            ASSERT_NE(planes[k], nullptr);
            // The minus reverses both the normal and d: the plane z = 1, held as (0, 0, 1) with d
            // = -1, becomes (0, 0, -1) with d = 1. The same points lie on it, but the sign of a
            // distance is turned round.
            const PLANE expected = -placements[z](cube->sides[k].plane);
            EXPECT_NEAR(abs(planes[k]->normal - expected.normal), 0, 1e-12) << z << "/" << k;
            EXPECT_NEAR(planes[k]->d, expected.d, 1e-12) << z << "/" << k;
        }
        // A zone's planes are a null-terminated list, so a reader needs no count.
        EXPECT_EQ(planes[cube->sideCount], nullptr);
    }
    // The identity keeps the body's planes, only negated.
    const PLANE& side = cube->sides[0].plane;
    // Exact comparison is possible here because the identity placement adds no rounding.
    EXPECT_EQ(zones.planes(0)[0]->normal.x, -side.normal.x);
    EXPECT_EQ(zones.planes(0)[0]->d, -side.d);
}

TEST(ZonePlaneList, ABodyWithoutSidesGivesOnlyTheNull)
{
    POLYHEDRON empty;
    ZonePlaneList zones;
    ASSERT_TRUE(zones.addBody(empty, CONFORM(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(0, 0, 0), 1.0), 1.0));
    ASSERT_EQ(zones.count(), 1);
    // The terminator is stored even for a body without sides, so the zone can be walked like the
    // others.
    EXPECT_EQ(zones.planes(0)[0], nullptr);
    // An index past either end is answered with null or 0.0.
    EXPECT_EQ(zones.planes(1), nullptr);
    EXPECT_EQ(zones.value(-1), 0.0);
}

// --- Parametric diamonds

DIAMOND_PRICE* MakeBrilliant(double size)
{
    BRILLIANT_CUT2 prototype;
    DIAMOND_PRICE* model = prototype.cloneSelf();
    // Scaling is relative, so the wanted size is divided by the present one: a model of size 4
    // asked to be 2 is scaled by 0.5.
    model->scale(size / model->size());
    return model;
}

TEST(ParametricDiamond, TheMassVariantAnswersTheUnitMassTimesTheCubeOfTheSize)
{
    std::unique_ptr<DIAMOND_PRICE> model(MakeBrilliant(2.0));
    // Mass goes with the cube of the size. At size 2 the model has 2 * 2 * 2 = 8 times the mass of
    // size 1, and at size 3 the test expects 27 times the unit.
    const double unit = model->mass() / 8.0;
    const int ids[] = {7};
    std::unique_ptr<ParametricCutEvaluator> fixed(MakeParametricDiamondMass(model.get(), nullptr, 0, 5.0, 1));
    std::unique_ptr<ParametricCutEvaluator> varied(MakeParametricDiamondMass(model.get(), ids, 1, 5.0, 1));
    ASSERT_TRUE(fixed && varied);
    EXPECT_EQ(fixed->parameterCount(), 0);
    EXPECT_EQ(fixed->setParameters(nullptr), 1) << "nothing to set";
    EXPECT_NEAR(fixed->evaluate(nullptr, 3.0), unit * 27.0, 1e-9 * unit);
    ASSERT_EQ(varied->parameterCount(), 1) << "the table parameter is known";
    const double half[] = {0.5};
    // A set parameter rebuilds the cut, so this comparison allows a wider tolerance than the one
    // without parameters.
    EXPECT_NEAR(varied->evaluate(half, 3.0), unit * 27.0, 1e-6 * unit);
    EXPECT_NEAR(varied->evaluateMass(half, 1.0), varied->evaluate(half, 1.0), 1e-15);
    EXPECT_EQ(varied->setParameters(half), 1);
    // Unknown ids are left out.
    const int unknown[] = {0x7FFF0000};
    std::unique_ptr<ParametricCutEvaluator> none(MakeParametricDiamond(model.get(), unknown, 1, 5.0, 1));
    // An unknown id is dropped without failing the whole evaluator, which then has no parameters
    // at all.
    EXPECT_EQ(none->parameterCount(), 0);
}

// --- Stand-ins of the run's source data and the optimiser

// Answers the queued factors, then (true, 1.0); counts the calls.
class ScriptTester final : public PlacementTester {
public:
    // The users of a tester end it through free(), so the object deletes itself; it has to be made
    // with new.
    void free() override { delete this; }
    void setModel(DIAMOND_PRICE* model) override { models.push_back(model); }
    void setPoints(const DEVORU* vertices, uint16_t count) override { points.push_back({vertices, count}); }
    // Takes one queued answer per call, in order. The floor is noted before the queue is looked
    // at, so calls answered by default are recorded too. The factor is written even when the
    // answer is a refusal.
    bool largestScale(double* factor, const CONFORM&, double floor) override
    {
        ++calls;
        floors.push_back(floor);
        if (answers.empty()) {
            *factor = 1.0;
            return true;
        }
        const auto [ok, v] = answers.front();
        answers.pop_front();
        *factor = v;
        return ok;
    }

    std::deque<std::pair<bool, double>> answers;
    std::vector<DIAMOND_PRICE*> models;
    std::vector<std::pair<const DEVORU*, uint16_t>> points;
    std::vector<double> floors;
    int calls = 0;
};

class ScriptBoundTester final : public IBoundTester {
public:
    void free() override { delete this; }
    void setModel(DIAMOND_PRICE*) override {}
    void setPoints(const DEVORU*, uint16_t) override {}
    bool largestScale(double* factor, const CONFORM&, const PLANE& bound, double) override
    {
        // Notes just the plane of the latest call and accepts the diamond at its present size.
        seen = bound;
        *factor = 1.0;
        return true;
    }
    // Per thread: the worker tests run processes on several threads at once.
    static thread_local PLANE seen;
};
thread_local PLANE ScriptBoundTester::seen{DEVORU(0, 0, 0), 0};

class Environment final : public IPlacementEnvironment {
public:
    void release() override { delete this; }
    PlacementTester* makeTester() override
    {
        auto* t = new ScriptTester;
        // A bare pointer to the newest tester of this thread, by which a test reaches the one that
        // Init asked for. The process owns that tester, so the pointer is good only while the
        // process lives.
        last = t;
        return t;
    }
    IBoundTester* makeBoundTester() override { return new ScriptBoundTester; }
    // Kept per thread because processes on several workers make their testers at the same time.
    static thread_local ScriptTester* last;
};
thread_local ScriptTester* Environment::last = nullptr;

// Carries no data: the bodies go straight to the collector, and the caller just needs a counted
// object that it can release.
class Answer final : public CountedFace<IAdapterObject> {};

// Source data that makes the placement environment and fills the
// collector with the rough and, when asked, one inclusion cube.
class Source final : public SourceObjectData {
public:
    Source() : SourceObjectData(nullptr, nullptr, nullptr, nullptr, nullptr) {}
    // A null return stands for source data that cannot give an environment, which makes Init fail.
    IPlacementEnvironment* MakePlacementEnvironment(int, int, OBJECT*, OBJECT* const* restrictions, int n) override
    {
        // Atomic because one scene's source serves processes on several threads.
        seenRestrictions.store(n);
        if (n > 0)
            firstRestriction = restrictions[0];
        return noEnvironment ? nullptr : new Environment;
    }
    IAdapterObject* MakeBodySource(IBodyFilling* collector, int, OBJECT*, OBJECT* const*, int, int) override
    {
        // The collector is handed bare pointers while the unique_ptrs here keep the bodies, so the
        // source has to outlive each process that gathered from it.
        collector->setRough(rough.get());
        if (withInclusion) {
            POLYHEDRON* b = inclusion.get();
            collector->appendBodies(&b, 1);
            const DEVORU p(0.1, 0.2, 0.3);
            collector->appendPoints(&p, 1);
        }
        return new Answer;
    }
    void RemoveObject(OBJECT* object) override
    {
        // The count shows that a process hands its fragments back instead of deleting them itself.
        ++removed;
        delete object;
    }

    std::unique_ptr<POLYHEDRON> rough{vt_test::MakeCube(2)};
    std::unique_ptr<POLYHEDRON> inclusion{vt_test::MakeCube(0.1)};
    bool withInclusion = false;
    bool noEnvironment = false;
    std::atomic<int> seenRestrictions{0};
    OBJECT* firstRestriction = nullptr;
    std::atomic<int> removed{0};
};

// The stand-in optimiser: queued answers, then (true, 0.6, 0.8); records
// the problems it was given on the main test thread.
struct Optimiser {
    struct Reply {
        int ok;
        double a, b;
    };
    // Replaces the program-wide optimiser for the lifetime of this object; the destructor puts the
    // earlier one back.
    Optimiser() { saved = SetDiamondOptimizer(&Optimiser::run); }
    ~Optimiser()
    {
        SetDiamondOptimizer(saved);
        current() = nullptr;
    }
    // The hook is a plain function without context, so the object it should serve is kept here. It
    // is null until install() and again after the destructor.
    static Optimiser*& current()
    {
        static Optimiser* o = nullptr;
        return o;
    }
    // Without an installed object the call touches no shared state and gives the default answer,
    // which lets worker threads use the hook at the same time. With one, the problem is recorded
    // first, then thrower may throw or start another run, and only then is a reply taken from the
    // queue.
    static int run(PROPERTY_SET* problem, DEVORU* shift, double* a, double* b)
    {
        Optimiser* o = current();
        // The default pair gives a scale of hypot(0.6, 0.8) = 1, so the placed diamond keeps its
        // size.
        Reply r{1, 0.6, 0.8};
        if (o) {
            o->problems.push_back(problem);
            if (o->thrower)
                o->thrower();
            if (!o->replies.empty()) {
                r = o->replies.front();
                o->replies.pop_front();
            }
        }
        *shift = DEVORU(0.1, 0.2, 0.3);
        *a = r.a;
        *b = r.b;
        return r.ok;
    }
    void install() { current() = this; }

    DIAMOND_OPTIMIZER saved;
    std::deque<Reply> replies;
    std::vector<PROPERTY_SET*> problems;
    std::function<void()> thrower;
};

// A cube rough of half edge 2 with a stored brilliant of size 1 and the
// run's source data; counter cells when asked.
struct Scene {
    Scene()
    {
        rough = std::make_unique<POLYHEDRON_ENTRY>(vt_test::MakeCube(2));
        stored = std::make_unique<DIAMOND_STORAGE>(MakeBrilliant(1.0));
        source = new Source;
        // Indices 2 and 1 are the ones a process looks for when its index options are left alone,
        // as in these tests.
        inputs.insert(Key("Model2"), reinterpret_cast<uintptr_t>(rough.get()));
        inputs.insert(Key("DiamondStorage1"), reinterpret_cast<uintptr_t>(stored.get()));
        // The cast to the interface comes first, so the stored address is that of the interface
        // part; the reader gets back a bare integer and cannot adjust it.
        inputs.insert(Key("SourceObjectData"), reinterpret_cast<uintptr_t>(static_cast<ISourceObjectData*>(source)));
    }
    // The source is counted, so the scene gives up its share instead of deleting it.
    ~Scene() { source->Release(); }

    // With all set to false some cells are left out: "Set.Set_Count", "Set.Vorn_Count" and
    // "Set.Pomarel_Time" are then missing from the inputs.
    void withCounters(bool all = true)
    {
        const char* ints[] = {"Set.Init_Count", "Set.Set_Count", "Set.Pomarel_Count", "Set.Vorn_Count"};
        const char* doubles[] = {"Set.Set_Time", "Set.Pomarel_Time", "Set.Vorn_Time"};
        for (int i = 0; i < 4; ++i)
            if (all || i % 2 == 0)
                inputs.insert(Key(ints[i]), reinterpret_cast<uintptr_t>(&counts[i]));
        for (int i = 0; i < 3; ++i)
            if (all || i != 1)
                inputs.insert(Key(doubles[i]), reinterpret_cast<uintptr_t>(&times[i]));
    }

    std::unique_ptr<POLYHEDRON_ENTRY> rough;
    std::unique_ptr<DIAMOND_STORAGE> stored;
    Source* source;
    HashTable inputs;
    // The inputs point into these arrays, and processes add to them on destruction, so a test
    // reads them after its processes are gone.
    int32_t counts[4] = {0, 0, 0, 0};
    double times[3] = {0, 0, 0};
};

using Process = corvane_test::ProcessOf<CCorvaneProcess2>;
using corvane_test::IntOf;
using corvane_test::PointerOf;

Process MakeProcess(Scene& scene, std::initializer_list<std::pair<int, int>> options = {})
{
    return corvane_test::MakeProcessOver<CCorvaneProcess2>(scene.inputs, options);
}

// The plane z = 1: a distance is normal * p + d, so points below it have negative distances.
const PLANE kBase(DEVORU(0, 0, 1), -1.0);

// An interval appraiser with a fixed cut-selection answer and class table.
class Intervals final : public vt_test::GradingStub {
public:
    // Answers the cut-selection question alone. For other kinds it returns 0 and leaves the
    // caller's value as it was.
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind != KIND_CUT_SELECTION)
            return 0;
        inout = answer;
        return 1;
    }
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return &table; }
    int answer = 1;
    QUALITY_BOUNDS_TABLE table;
};

// --- Init

class CorvaneInit2 : public loop_test::EngineTest {};

TEST_F(CorvaneInit2, WithoutSourceDataItSaysSoAndIsNotReady)
{
    Scene scene;
    // Everything else stays in place, so the failure can come only from the missing source data.
    scene.inputs.remove(Key("SourceObjectData"));
    Process p = MakeProcess(scene);
    EXPECT_EQ(p->Init(), 0);
    const std::vector<std::string> expected = {
        "CCorvaneProcess2::Init () could not found ISourceObjectData. Algorithm does not work."};
    EXPECT_EQ(loop_test::TerminalTexts(), expected);
    EXPECT_EQ(loop_test::TerminalLines()[0].colour, 219) << "the message colour";
    // Without a placement environment it fails too, silently.
    ClearTerminal();
    Scene other;
    // The source is found this time but gives no environment, a different way to fail that leaves
    // the terminal empty.
    other.source->noEnvironment = true;
    Process q = MakeProcess(other);
    EXPECT_EQ(q->Init(), 0);
    EXPECT_TRUE(loop_test::TerminalTexts().empty());
}

TEST(CorvaneSetUp2, OptionsShapeTheProblems)
{
    // The second precision is a tenth of the first but not under 0.0001: 0.01 gives 0.001, while
    // 0.0005 would give 0.00005 and is raised. The grading option is mapped as well: 0 becomes -1,
    // 1 becomes 0, 2 stays 2 and 3 becomes 4.
    const struct {
        int form2, appraise;
        double precision;
        bool stage2;
        int appraiseMode;
        double precision2;
    } cases[] = {
        {0, 0, 0.0005, false, -1, 0.0001},  // no second stage, no grading, raised precision
        {1, 1, 0.01, true, 0, 0.001},
        {2, 3, 0.001, true, 4, 0.0001},
        {2, 2, 0.002, true, 2, 0.0002},
    };
    for (const auto& c : cases) {
        Scene scene;
        Process p = MakeProcess(scene, {{PLACEMENT_FORM2, c.form2}, {PLACEMENT_APPRAISE, c.appraise}});
        // Set before Init, which copies the precision into both flags records.
        ASSERT_EQ(p->GetParameters()->setValue(PLACEMENT_PRECISION, PROPERTY_DOUBLE, &c.precision), 0);
        ASSERT_EQ(p->Init(), 1) << c.form2;
        EXPECT_EQ(p->stage2 != nullptr, c.stage2) << c.form2;
        EXPECT_EQ(p->appraiseMode, c.appraiseMode) << c.appraise;
        EXPECT_DOUBLE_EQ(p->flags1.tolerance, c.precision);
        EXPECT_NEAR(p->flags2.tolerance, c.precision2, 1e-15) << c.precision;
        if (c.stage2) {
            EXPECT_EQ(IntOf(p->stage2, PROBLEM_DIAMOND_FORM), 2);
            // Only form 1 stores the fixed type; -99 is what IntOf returns for a missing property.
            EXPECT_EQ(IntOf(p->stage2, PROBLEM_FIXED_TYPE), c.form2 == 1 ? 1 : -99);
            EXPECT_EQ(PointerOf(p->stage2, PROBLEM_DIAMOND_FLAGS), &p->flags2);
        }
        // The problem holds the address of the process's own record, so the two must stay together
        // for as long as the problem is used.
        EXPECT_EQ(PointerOf(p->stage1, PROBLEM_DIAMOND_FLAGS), &p->flags1);
        EXPECT_EQ(PointerOf(p->stage1, PROBLEM_DIAMOND), p->stage1Diamond);
        EXPECT_EQ(PointerOf(p->stage1, PROBLEM_PLANES), p->planes) << "\"Bound\" is on by default";
        // The six sides are those of the cube rough.
        EXPECT_EQ(IntOf(p->stage1, PROBLEM_SIDE_COUNT), 6);
    }
}

TEST(CorvaneSetUp2, TheFlagsRecordHasItsFixedLayoutAndNoStaleBytes)
{
    // The double at offset 44 takes 8 bytes and ends the record at 52. As 44 is not a multiple of
    // 8, the record has to be packed, and default padding would move the fields.
    EXPECT_EQ(sizeof(DIAMOND_FLAGS), 52u);
    EXPECT_EQ(offsetof(DIAMOND_FLAGS, word0), 0u);
    EXPECT_EQ(offsetof(DIAMOND_FLAGS, searchKind), 4u);
    EXPECT_EQ(offsetof(DIAMOND_FLAGS, startSize), 24u);
    EXPECT_EQ(offsetof(DIAMOND_FLAGS, tolerance), 32u);
    EXPECT_EQ(offsetof(DIAMOND_FLAGS, tiltLimited), 40u);
    EXPECT_EQ(offsetof(DIAMOND_FLAGS, tiltLimit), 44u);
    for (int quick : {0, 1}) {
        Scene scene;
        Process p = MakeProcess(scene, {{PLACEMENT_QUICK, quick}, {PLACEMENT_FORM2, 2}});
        // Filled with a pattern first, so a byte that Init fails to write shows up as 0xAB.
        std::memset(&p->flags1, 0xAB, sizeof p->flags1);
        std::memset(&p->flags2, 0xAB, sizeof p->flags2);
        ASSERT_EQ(p->Init(), 1);
        for (const DIAMOND_FLAGS* f : {&p->flags1, &p->flags2}) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(f);
            // The bytes between searchKind and startSize.
            for (int i = 8; i < 24; ++i)
                EXPECT_EQ(bytes[i], 0) << i;
            // The two tilt fields, which have to be zero after Init.
            for (int i = 40; i < 52; ++i)
                EXPECT_EQ(bytes[i], 0) << i;
            EXPECT_EQ(f->word0, 0);
            EXPECT_EQ(f->searchKind, quick ? 2 : 1);
            EXPECT_DOUBLE_EQ(f->startSize, 111.0);  // by value: the packed double may be misaligned
        }
    }
}

TEST(CorvaneSetUp2, TheGradeBoundAndTheVornParameterMaskFollowTheClass)
{
    int none[1] = {0};
    int thresholds[2] = {3, 5};
    const struct {
        int answer;
        int* codes;
        int count;
        int resize;
        int bound;
        int mask;
    } cases[] = {
        {1, none, 0, 5, 1, 17},        // no thresholds: g = 1 is the bound
        {0, none, 0, 5, 0, 0},         // g = 0 clears the mask
        {1, thresholds, 2, 5, 3, 17},  // g = 1 becomes the first threshold
        {7, thresholds, 2, 3, 6, 0xFFFF},  // g = 6, above every threshold
    };
    for (const auto& c : cases) {
        Scene scene;
        Intervals intervals;
        intervals.answer = c.answer;
        // The table only borrows the array on this function's stack.
        intervals.table.qualityCodes = c.count ? c.codes : nullptr;
        intervals.table.qualityCount = c.count;
        // Must be in the inputs before Init, where the appraiser is asked for the class.
        scene.inputs.insert(Key("IntervalAppraiser"), reinterpret_cast<uintptr_t>(&intervals));
        Process p = MakeProcess(scene, {{PLACEMENT_RESIZE, c.resize}});
        ASSERT_EQ(p->Init(), 1);
        // With thresholds 3 and 5, class 1 is lifted to 3, the first threshold. Without thresholds
        // class 1 is itself the bound.
        EXPECT_EQ(p->gradeBound, c.bound) << c.answer;
        EXPECT_EQ(p->vornSettings.parameterMask, c.mask) << c.answer;
        EXPECT_NE(p->vornSet, nullptr);
        // Detached before the scope ends, because the process and the table are destroyed after
        // this line and the array was not allocated for them.
        intervals.table.qualityCodes = nullptr;
    }
}

TEST_F(CorvaneInit2, RestrictionItemsBecomeFragmentsOrPassWithOneMessage)
{
    Scene scene;
    DIAMOND_STORAGE earlier(MakeBrilliant(0.5));
    // A shift of 1 along z gives the fragment a placement that can be told from the origin.
    earlier.placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(0, 0, 1), 1.0, 0);
    OBJECT otherA, otherB;
    {
        Process p = MakeProcess(scene);
        // Four items of three sorts: a placed storage that becomes a fragment, two objects that
        // pass through unchanged, and a null that is dropped. That leaves the 3 restrictions the
        // source sees.
        p->AddRestriction(&earlier);
        p->AddRestriction(&otherA);
        p->AddRestriction(nullptr);
        p->AddRestriction(&otherB);
        ASSERT_EQ(p->Init(), 1);
        EXPECT_EQ(scene.source->seenRestrictions.load(), 3);
        ASSERT_EQ(p->fragments.size(), 1u);
        // The environment gets the fragment made from the storage, not the storage itself.
        EXPECT_EQ(scene.source->firstRestriction, p->fragments[0]);
        const auto* fragment = static_cast<POLYHEDRON_ENTRY*>(p->fragments[0]);
        EXPECT_GT(fragment->placed->polyhedron->volume(), earlier.model->volume()) << "grown by the layer";
        EXPECT_NEAR(abs(fragment->placed->placement.shift - earlier.placement.shift), 0, 1e-12);
    }
    // Checked after the scope has destroyed the process. The two plain objects are on the stack
    // and must not be handed back, so the count is 1.
    EXPECT_EQ(scene.source->removed.load(), 1) << "the fragment goes back to the source data";
    // Two objects passed through, yet the message comes once.
    const std::vector<std::string> expected = {"Some restriction is not emplemented yet"};
    EXPECT_EQ(loop_test::TerminalTexts(), expected);
}

TEST(CorvaneSetUp2, GatheredBodiesGiveZonesAndDefectPoints)
{
    Scene scene;
    scene.source->withInclusion = true;
    Process p = MakeProcess(scene, {{PLACEMENT_FORM1, 1}});
    ASSERT_EQ(p->Init(), 1);
    ASSERT_NE(p->zones, nullptr);
    // The one inclusion body gives one zone.
    EXPECT_EQ(p->zones->count(), 1);
    EXPECT_EQ(PointerOf(p->stage1, PROBLEM_ZONES), p->zones.get());
    // One point from the collector and eight corners of the inclusion cube make nine.
    ASSERT_EQ(p->defects.size(), 1u + 8u) << "the collector's point, then the body's vertices";
    EXPECT_EQ(p->defects[0].z, 0.3);
    EXPECT_EQ(IntOf(p->stage1, PROBLEM_DEFECT_COUNT), 9);
    EXPECT_NE(p->stage3, nullptr) << "\"Full->Simple\" with zones and the parameter step wants stage 3";
    Scene plain;
    // The same options without an inclusion: with no zones there is nothing for stage 3 to do, so
    // it is not made.
    Process q = MakeProcess(plain, {{PLACEMENT_FORM1, 1}});
    ASSERT_EQ(q->Init(), 1);
    EXPECT_EQ(q->zones, nullptr);
    EXPECT_EQ(PointerOf(q->stage1, PROBLEM_ZONES), nullptr);
    EXPECT_EQ(q->stage3, nullptr);
}

// --- Run

TEST(CorvaneRun2, TheAxesComeFromThePlaneNormal)
{
    const double h = std::sqrt(0.5);
    // The main axis follows the coordinate before the normal's largest one in the cycle x, y, z: a
    // normal along z gives y, one along y gives x, and one along x gives z. The second is normal x
    // main: (0, 0, 1) x (0, 1, 0) = (-1, 0, 0).
    const struct {
        DEVORU normal, main, second;
    } cases[] = {
        {DEVORU(0, 0, 1), DEVORU(0, 1, 0), DEVORU(-1, 0, 0)},
        {DEVORU(h, h, 0), DEVORU(0, 0, 1), DEVORU(h, -h, 0)},  // |x| = |y|: x wins
        {DEVORU(0, -1, 0), DEVORU(1, 0, 0), DEVORU(0, 0, 1)},
    };
    Optimiser optimiser;
    for (const auto& c : cases) {
        Scene scene;
        Process p = MakeProcess(scene, {{PLACEMENT_RESIZE, 0}});
        ASSERT_EQ(p->Init(), 1);
        // The brilliant's first side faces down: the plane's normal is
        // reversed before the axes are made.
        ASSERT_LT(p->diamond->sides[0].plane.normal.z, 0);
        // The negated normal goes in because the process turns it round again, so axes[2] comes
        // out as the row's normal.
        PlacementResult* r = p->CalculateDiamond(PLANE(-c.normal, -1.0));
        ASSERT_NE(r, nullptr);
        r->Release();
        EXPECT_NEAR(abs(p->axes[2] - c.normal), 0, 1e-12);
        EXPECT_NEAR(abs(p->axes[0] - c.main), 0, 1e-12) << c.normal.x << "," << c.normal.y;
        EXPECT_NEAR(abs(p->axes[1] - c.second), 0, 1e-12) << c.normal.x << "," << c.normal.y;
        // The plane list points at the process's own copy, since the plane passed in is a
        // temporary that ends with the call.
        EXPECT_EQ(p->planes[0], &p->planeCopy);
        EXPECT_EQ(p->planeCopy.d, -1.0);
    }
    // With "Bound" (the default) the pomarel step asks below the plane.
    Scene scene;
    Process p = MakeProcess(scene);
    ASSERT_EQ(p->Init(), 1);
    ASSERT_NE(p->boundTester, nullptr);
    // A unit normal with two unequal parts and d = -0.5, so a swapped component or a changed sign
    // would show in what the bound tester saw.
    PlacementResult* r = p->CalculateDiamond(PLANE(DEVORU(0, 0.6, 0.8), -0.5));
    ASSERT_NE(r, nullptr);
    r->Release();
    EXPECT_EQ(ScriptBoundTester::seen.normal.y, 0.6);
    EXPECT_EQ(ScriptBoundTester::seen.d, -0.5);
}

TEST(CorvaneRun2, AStageAnswerNearZeroFailsAndAGoodOnePlaces)
{
    Optimiser optimiser;
    optimiser.install();
    // The first two rows enclose the cut-off closely. The negative b in the first shows that a
    // value counts as near zero by its size, not its sign.
    const struct {
        double a, b;
        bool placed;
    } cases[] = {{4e-9, -5e-9, false}, {6e-9, 5e-9, true}, {0.6, 0.8, true}};
    for (const auto& c : cases) {
        Scene scene;
        Process p = MakeProcess(scene, {{PLACEMENT_RESIZE, 0}});
        ASSERT_EQ(p->Init(), 1);
        // Queued afresh for each row; an unused reply from the row before would otherwise be
        // answered first.
        optimiser.replies = {{1, c.a, c.b}};
        PlacementResult* r = p->CalculateDiamond(kBase);
        EXPECT_EQ(r != nullptr, c.placed) << c.a;
        if (!r)
            continue;
        const BASIS& placement = r->GetDiamond()->placement;
        EXPECT_NEAR(abs(placement.shift - DEVORU(0.1, 0.2, 0.3)), 0, 1e-12);
        // Zero tolerance: the answer has to be kept unchanged, also when it is as small as 6e-9.
        EXPECT_NEAR(p->lastAnswer[0], c.a, 0);
        // The placed model carries the scale hypot(a, b).
        EXPECT_NEAR(r->GetDiamond()->model->size(), std::hypot(c.a, c.b), 1e-9);
        // With resizing off no factor is worked out, and the result keeps -1.
        EXPECT_EQ(r->GetValue(), -1.0);
        r->Release();
    }
    // Counts the results still alive in the program, so it covers the refused row as well as the
    // released ones.
    EXPECT_EQ(liveResultCount.load(), 0);
}

TEST(CorvaneRun2, ThePomarelStepRunsStageThreeOnlyBelowThreeQuarters)
{
    Optimiser optimiser;
    optimiser.install();
    // Both rows start with stage 1. A factor of exactly 0.75 is accepted, while 0.7499 sends the
    // diamond through stage 3 and to the tester a second time.
    const struct {
        double v;
        size_t problems;
    } cases[] = {{0.75, 1}, {0.7499, 2}};
    for (const auto& c : cases) {
        Scene scene;
        scene.source->withInclusion = true;
        // "Bound" is switched off so that the scripted tester is asked, not the bound tester.
        Process p = MakeProcess(scene, {{PLACEMENT_FORM1, 1}, {PLACEMENT_RESIZE, 1}, {PLACEMENT_BOUND, 0}});
        ASSERT_EQ(p->Init(), 1);
        ASSERT_NE(p->stage3, nullptr);
        // Init has just made this tester on the same thread, so the pointer belongs to this
        // process.
        ScriptTester* tester = Environment::last;
        // The second answer is used only in the row that reaches stage 3, where 0.9 replaces
        // 0.7499 as the value of the result.
        tester->answers = {{true, c.v}, {true, 0.9}};
        // The list is shared by the rows, so it is emptied for the count to belong to this run.
        optimiser.problems.clear();
        PlacementResult* r = p->CalculateDiamond(kBase);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(optimiser.problems.size(), c.problems) << c.v;
        EXPECT_EQ(optimiser.problems.back(), c.problems == 2 ? p->stage3 : p->stage1);
        EXPECT_DOUBLE_EQ(r->GetValue(), c.problems == 2 ? 0.9 : 0.75);
        EXPECT_EQ(tester->points.size(), 1u) << "a cut model is given by its vertices";
        // One call per problem, each with a floor of 0.
        EXPECT_EQ(tester->floors, std::vector<double>(c.problems, 0.0));
        // Stage 3 and its second question still belong to a single pomarel step.
        EXPECT_EQ(p->pomarelCount, 1);
        r->Release();
    }
}

TEST(CorvaneRun2, AFailedPomarelStepGivesNoResultAndCountsNothing)
{
    Optimiser optimiser;
    Scene scene;
    Process p = MakeProcess(scene, {{PLACEMENT_RESIZE, 1}, {PLACEMENT_BOUND, 0}});
    ASSERT_EQ(p->Init(), 1);
    // The factor 2.0 comes with a refusal and must not be used.
    Environment::last->answers = {{false, 2.0}};
    EXPECT_EQ(p->CalculateDiamond(kBase), nullptr);
    EXPECT_EQ(p->pomarelCount, 0);
    // The placing stage had succeeded before the tester refused, so it stays counted.
    EXPECT_EQ(p->setCount, 1);
}

TEST(CorvaneRun2, TwoPercentFixedVornSkipsTheSearchForAGoodFirstFactor)
{
    Optimiser optimiser;
    // Mass goes with the cube of the size: 0.993288388 cubed is about 0.98, a loss of two percent.
    // The second factor is smaller by less than 0.0000001 and already starts the search.
    const struct {
        double v;
        bool searched;
    } cases[] = {{0.993288388, false}, {0.9932883, true}};
    for (const auto& c : cases) {
        Scene scene;
        Process p = MakeProcess(scene, {{PLACEMENT_RESIZE, 4}, {PLACEMENT_BOUND, 0}});
        ASSERT_EQ(p->Init(), 1);
        ASSERT_NE(p->vornSet, nullptr);
        EXPECT_TRUE(p->acceptGoodFirstVorn);
        ScriptTester* tester = Environment::last;
        tester->answers = {{true, c.v}};
        PlacementResult* r = p->CalculateDiamond(kBase);
        ASSERT_NE(r, nullptr);
        // The first factor costs one call, so more than one means that the search asked the tester
        // again.
        EXPECT_EQ(tester->calls > 1, c.searched) << c.v;
        // The vorn step is counted whether or not it had to search.
        EXPECT_EQ(p->vornCount, 1);
        r->Release();
    }
}

TEST(CorvaneRun2, TheStoredPriceIsRoundedForANewGrade)
{
    class Grades final : public vt_test::GradingStub {
    public:
        int query(int& inout, int kind, DIAMOND_PRICE*) override
        {
            if (kind != KIND_GRADE)
                return 0;
            inout = 3;
            return 1;
        }
        // Half a unit above 1234, so the test also shows that the price is rounded up to 1235.
        double qualityValue(int index) override { return index == 3 ? 1234.5 : 0.0; }
    } grades;
    // The appraiser is program-wide and grades lives on this stack, so the old one has to be put
    // back before the function ends.
    GradingObject* saved = OptimizationAppraiser();
    SetOptimizationAppraiserValue(&grades);
    // The price is replaced only when flag 4 is set and the grade changes. Row two lacks the flag
    // and row three already has grade 3, so both keep 77.
    const struct {
        int flags, grade;
        int32_t price;
    } cases[] = {{4, 1, 1235}, {0, 1, 77}, {4, 3, 77}};
    for (const auto& c : cases) {
        DIAMOND_STORAGE storage(MakeBrilliant(1.0));
        storage.presetFlags = c.flags;
        storage.grade1 = c.grade;
        storage.roundedPrice = 77;
        storage.category = 5;
        std::unique_ptr<DIAMOND_PRICE> diamond(MakeBrilliant(1.0));
        PLANE first;
        // Turn, shift and a scale of 2 together, to show which of them end up in the placement and
        // which in the model.
        const CONFORM at(SPIN(DEVORU(1, 0, 0), 0.5), DEVORU(1, 2, 3), 2.0);
        std::unique_ptr<DIAMOND_STORAGE> placed(MakePlacedStorage(&storage, &first, diamond.get(), at, nullptr, -1));
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->roundedPrice, c.price) << c.flags << "/" << c.grade;
        EXPECT_EQ(placed->grade1, 3);
        EXPECT_EQ(placed->grade2, 5) << "the storage's last value follows the grade";
        EXPECT_EQ(placed->placement.scale, 1.0) << "the scale went into the model";
        EXPECT_NEAR(placed->model->size(), 2.0, 1e-9);
        EXPECT_NEAR(diamond->size(), 1.0, 1e-12) << "the caller's diamond is not scaled";
        // The scale is left out of this placement because the model's sides already carry it;
        // applying it again would double the distances.
        const PLANE expected = CONFORM(at.spin, at.shift, 1.0)(placed->model->sides[0].plane);
        EXPECT_NEAR(abs(first.normal - expected.normal), 0, 1e-12);
        EXPECT_NEAR(first.d, expected.d, 1e-12);
    }
    SetOptimizationAppraiserValue(saved);
}

TEST(CorvaneRun2, OfTwoVornResultsTheDearerOneIsKeptAndTheFirstOnATie)
{
    const struct {
        double firstPrice, secondPrice;
        bool firstKept;
    } cases[] = {{10.0, 10.0, true}, {10.0, 10.5, false}, {10.5, 10.0, true}};
    for (const auto& c : cases) {
        auto* a = new DIAMOND_STORAGE;
        a->price = c.firstPrice;
        auto* b = new DIAMOND_STORAGE;
        b->price = c.secondPrice;
        // The second result gets the lower value, -1.0, and still wins at a price of 10.5 against
        // 10.0: the storages' prices decide, not the results' values.
        PlacementResult* first = MakePlacementResult(a, kBase, 1.0);
        PlacementResult* second = MakePlacementResult(b, kBase, -1.0);
        PlacementResult* kept = KeepBetterPlacement(first, second);
        EXPECT_EQ(kept, c.firstKept ? first : second) << c.firstPrice << "/" << c.secondPrice;
        EXPECT_EQ(liveResultCount.load(), 1) << "the other one is released";
        kept->Release();
    }
    auto* only = new DIAMOND_STORAGE;
    PlacementResult* r = MakePlacementResult(only, kBase, 1.0);
    // With one side missing the other is returned as it is.
    EXPECT_EQ(KeepBetterPlacement(nullptr, r), r);
    EXPECT_EQ(KeepBetterPlacement(r, nullptr), r);
    EXPECT_EQ(KeepBetterPlacement(nullptr, nullptr), nullptr);
    r->Release();
}

class CorvaneRunErrors2 : public loop_test::EngineTest {};

std::vector<std::string> gOwnerLog2;

void OwnerHandler2(void*, const char* event, void* data)
{
    // The data of the event is read as text, which fits the log event this handler is registered
    // for.
    gOwnerLog2.push_back(std::string(event) + ": " + static_cast<const char*>(data));
}

TEST_F(CorvaneRunErrors2, AnOptimiserErrorIsReportedAndTheRunEndsEmpty)
{
    Scene scene;
    OBJECT owner;
    // The owner in the inputs receives the report through the handler registered for its address,
    // so both have to be in place before the run.
    RegisterMainThreadHandler(&owner, &OwnerHandler2);
    scene.inputs.insert(Key("Owner"), reinterpret_cast<uintptr_t>(&owner));
    gOwnerLog2.clear();
    Optimiser optimiser;
    optimiser.install();
    // Throws from inside the optimiser hook, so the error has to be caught by the process around
    // its stage.
    optimiser.thrower = [] { throw _ErrorState(ERROR_OPERATOR_FREE); };
    Process p = MakeProcess(scene);
    ASSERT_EQ(p->Init(), 1);
    EXPECT_EQ(p->CalculateDiamond(kBase), nullptr);
    // The reports wait for the main loop; they are delivered here, before the handler is removed
    // and the texts are compared.
    RunTurns(1000);
    UnregisterMainThreadHandler(&owner);
    const std::vector<std::string> expected = {"Error in 'optimizeDiamond(line 1249)' Stage 1.",
                                               "Unspecified operator free.", "Finish processing error"};
    EXPECT_EQ(loop_test::TerminalTexts(), expected);
    // Three lines reach the terminal, but the owner is told only the first.
    ASSERT_EQ(gOwnerLog2.size(), 1u);
    EXPECT_EQ(gOwnerLog2[0], "InternalLog: Error in 'optimizeDiamond(line 1249)' Stage 1.");
    // The run count has to return to 0 on the error path too, or the next run would be taken for
    // an overlapping one.
    EXPECT_EQ(p->useCount.load(), 0);
}

// The stages reach the engine's own optimiser, which places the stone
// without a word.
TEST_F(CorvaneRunErrors2, TheEnginesOwnOptimiserPlacesTheStoneQuietly)
{
    Scene scene;
    OptimizerNoticeFlags = 0;
    // No Optimiser object is made in this test, so the hook still holds the engine's own function.
    Process p = MakeProcess(scene);
    ASSERT_EQ(p->Init(), 1);
    PlacementResult* r = p->CalculateDiamond(kBase);
    ASSERT_NE(r, nullptr);
    EXPECT_GT(r->GetValue(), 0);
    r->Release();
    // Gives queued messages the chance to arrive, so an empty terminal really means that none was
    // sent.
    RunTurns(1000);
    EXPECT_TRUE(loop_test::TerminalTexts().empty());
    OptimizerNoticeFlags = 0;
}

TEST_F(CorvaneRunErrors2, AnOverlappingRunIsReportedAndTheCountComesBack)
{
    Scene scene;
    Optimiser optimiser;
    optimiser.install();
    Process p = MakeProcess(scene, {{PLACEMENT_RESIZE, 0}});
    ASSERT_EQ(p->Init(), 1);
    // Without this flag the inner run would call the hook again and start another one without end.
    // It allows exactly one nested run.
    bool inner = false;
    optimiser.thrower = [&] {
        if (inner)
            return;
        inner = true;
        // Started while the outer run is still inside its optimiser, which raises the use count to
        // 2.
        if (PlacementResult* r = p->CalculateDiamond(kBase))
            r->Release();
    };
    PlacementResult* r = p->CalculateDiamond(kBase);
    ASSERT_NE(r, nullptr);
    r->Release();
    // One message as the second run enters and one as it leaves, when the count is still 1 for the
    // outer run.
    const std::vector<std::string> expected = {"CCorvaneProcess2 used 2 times", "~CCorvaneProcess2 used 1 times"};
    EXPECT_EQ(loop_test::TerminalTexts(), expected);
    EXPECT_EQ(p->useCount.load(), 0);
}

// --- Counters

TEST(CorvaneCounters2, TheDestructorAddsItsCountsAndSkipsMissingCells)
{
    Optimiser optimiser;
    Scene scene;
    scene.withCounters();
    int sets = 0, pomarels = 0;
    double setTime = 0;
    for (int i = 0; i < 2; ++i) {
        Process p = MakeProcess(scene);
        ASSERT_EQ(p->Init(), 1);
        // One run for the first process and two for the second, so 3 in all.
        for (int k = 0; k <= i; ++k)
            if (PlacementResult* r = p->CalculateDiamond(kBase))
                r->Release();
        // Read while the process still exists; its destructor, at the end of this loop body, adds
        // the same numbers to the cells.
        sets += p->setCount;
        pomarels += p->pomarelCount;
        setTime += p->setTime;
    }
    EXPECT_EQ(scene.counts[0], 2);
    EXPECT_EQ(scene.counts[1], 3);
    EXPECT_EQ(sets, 3);
    EXPECT_EQ(scene.counts[2], pomarels);
    // No vorn step runs under the default options, so its cell stays at 0.
    EXPECT_EQ(scene.counts[3], 0);
    EXPECT_DOUBLE_EQ(scene.times[0], setTime);
    Scene partial;
    partial.withCounters(false);
    {
        // Neither Init nor a run is called here, so the 1 expected below comes from the process
        // itself, not from its Init.
        Process p = MakeProcess(partial);
    }
    EXPECT_EQ(partial.counts[0], 1) << "a process that never ran counts its set-up";
    EXPECT_EQ(partial.counts[1], 0) << "a missing cell stays untouched";
}

TEST(CorvaneCounters2, ProcessesOnFourWorkersSumToTheirTotals)
{
    Optimiser optimiser;  // not installed: every thread gets the default answer
    Scene scene;
    scene.withCounters();
    constexpr int kWorkers = 4, kProcesses = 6;
    std::mutex lock;
    int sets = 0, pomarels = 0, made = 0;
    double setTime = 0, pomarelTime = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < kProcesses; ++i) {
                // Each process belongs to one thread; the inputs, the source and the counter cells
                // are shared between all four.
                auto* p = new CCorvaneProcess2(scene.inputs);
                // Alternates between runs with and without the pomarel step, so the workers do
                // unlike work at the same moment.
                const int resize = (w + i) % 2;
                p->GetParameters()->setValue(PLACEMENT_RESIZE, PROPERTY_INT, &resize);
                if (p->Init()) {
                    for (int k = 0; k < 1 + i % 3; ++k)
                        if (PlacementResult* r = p->CalculateDiamond(kBase))
                            r->Release();
                }
                {
                    // Guards the test's own totals only. It is let go before Release, so the
                    // destructors add to the shared cells side by side, which is the case being
                    // tested.
                    std::lock_guard<std::mutex> hold(lock);
                    ++made;
                    sets += p->setCount;
                    pomarels += p->pomarelCount;
                    setTime += p->setTime;
                    pomarelTime += p->pomarelTime;
                }
                p->Release();
            }
        });
    }
    for (std::thread& t : workers)
        t.join();
    // Safe to read without a lock, since the joins above have ended the workers.
    EXPECT_EQ(scene.counts[0], made);
    EXPECT_EQ(made, kWorkers * kProcesses);
    EXPECT_EQ(scene.counts[1], sets);
    // i % 3 runs through 0, 1, 2 twice, so each worker makes 2 * (1 + 2 + 3) = 12 runs and the
    // four make 48.
    EXPECT_EQ(sets, kWorkers * (2 * (1 + 2 + 3)));
    EXPECT_EQ(scene.counts[2], pomarels);
    EXPECT_GT(pomarels, 0);
    // The threads add the times in a varying order, and sums of doubles depend on the order, so a
    // small difference is allowed.
    EXPECT_NEAR(scene.times[0], setTime, 1e-9);
    EXPECT_NEAR(scene.times[1], pomarelTime, 1e-9);
}

// In a fresh process: the tester takes the outside pomarel library when one
// is bound, and a library an earlier test bound stays bound for the run.
TEST(CorvaneEngineData2, TheEnginesSourceDataGivesATesterThatGrowsTheDiamond)
{
    // The replies (0.0, 1.0) give a scale of 1, so the tester starts from a size-1 diamond. The
    // first process grows it freely, and that value is kept as the upper limit for the second. The
    // second is bounded by the plane z = 0.8, so it must end above 1.0 but below the free value,
    // with each vertex at a distance of at most 0 from the plane, but for rounding.
    VT_EXPECT_IN_FRESH_PROCESS({
        Optimiser optimiser;
        optimiser.install();
        Scene scene;
        SourceObjectData* data = MakeSourceObjectData();
        scene.inputs.remove(Key("SourceObjectData"));
        scene.inputs.insert(Key("SourceObjectData"),
                            reinterpret_cast<uintptr_t>(static_cast<ISourceObjectData*>(data)));
        {
            // A size-1 brilliant at the centre of the cube of half edge 2.
            optimiser.replies = {{1, 0.0, 1.0}, {1, 0.0, 1.0}};
            Process p = MakeProcess(scene, {{PLACEMENT_BOUND, 0}});
            ASSERT_EQ(p->Init(), 1);
            ASSERT_NE(p->tester, nullptr);
            ASSERT_NE(p->sourceModel, nullptr);
            EXPECT_EQ(p->sourceModel->sideCount, 6);
            PlacementResult* r = p->CalculateDiamond(kBase);
            ASSERT_NE(r, nullptr);
            EXPECT_GT(r->GetValue(), 1.2) << "room to grow in the rough";
            EXPECT_NEAR(r->GetDiamond()->model->size(), r->GetValue(), 1e-6);
            const double free = r->GetValue();
            r->Release();
            // With "Bound" (the default) the diamond grows only below the plane.
            optimiser.replies = {{1, 0.0, 1.0}, {1, 0.0, 1.0}};
            Process q = MakeProcess(scene);
            ASSERT_EQ(q->Init(), 1);
            ASSERT_NE(q->boundTester, nullptr);
            const PLANE low(DEVORU(0, 0, 1), -0.8);
            PlacementResult* b = q->CalculateDiamond(low);
            ASSERT_NE(b, nullptr);
            EXPECT_GT(b->GetValue(), 1.0);
            EXPECT_LT(b->GetValue(), free);
            const DIAMOND_STORAGE* placed = b->GetDiamond();
            for (int i = 0; i < placed->model->vertexCount; ++i)
                EXPECT_LE(low.distance(placed->placement(placed->model->vertices[i])), 1e-9) << "vertex " << i;
            b->Release();
        }
        data->Release();
    });
}

// A method step that places the scene's diamond for every input object:
// one process per object, run on (1 + id % 3) planes, its counts kept.
struct PlacementTotals {
    // Guards all the fields below, which the workers fill together.
    std::mutex lock;
    int processes = 0, sets = 0, pomarels = 0;
    double setTime = 0, pomarelTime = 0;
    // The ids of the threads that did the work, by which the test proves that the main thread did
    // none.
    std::set<std::thread::id> threads;
};

struct PlaceItem : OBJECT {
    explicit PlaceItem(int id) : id(id) {}
    // Decides both the resize option (id % 2) and the number of runs (1 + id % 3), so the expected
    // totals can be worked out beforehand.
    int id;
};

class PlaceProcess : public vt_test::PollingProcess {
public:
    PlaceProcess(HashTable* inputs, PlacementTotals* totals) : inputs_(inputs), totals_(totals) {}
    int isReady() override { return 1; }

private:
    void take(OBJECT* object) override
    {
        // An item may arrive wrapped in a reference object, which has type 1; the item itself is
        // then inside it.
        OBJECT* target = object && object->getType() == 1 ? static_cast<OBJECT_REF*>(object)->get() : object;
        // Unchecked cast: the list given to the step must hold nothing but PlaceItem objects.
        const int id = static_cast<PlaceItem*>(target)->id;
        auto* p = new CCorvaneProcess2(*inputs_);
        const int resize = id % 2;
        p->GetParameters()->setValue(PLACEMENT_RESIZE, PROPERTY_INT, &resize);
        if (p->Init())
            for (int k = 0; k < 1 + id % 3; ++k)
                if (PlacementResult* r = p->CalculateDiamond(kBase))
                    r->Release();
        {
            std::lock_guard<std::mutex> hold(totals_->lock);
            ++totals_->processes;
            totals_->sets += p->setCount;
            totals_->pomarels += p->pomarelCount;
            totals_->setTime += p->setTime;
            totals_->pomarelTime += p->pomarelTime;
            totals_->threads.insert(std::this_thread::get_id());
        }
        // Released before the item is posted on, so the counts of a finished item are already in
        // the cells when the step ends.
        p->Release();
        // Passes on the object as it came, with its wrapper if it had one.
        postResult(object);
    }

    HashTable* inputs_;
    PlacementTotals* totals_;
};

class PlaceMethod : public OPTIMIZATION_METHOD {
public:
    PlaceMethod(HashTable* inputs, PlacementTotals* totals) : inputs_(inputs), totals_(totals) { setName("Place"); }
    int getType() const override { return 0x1810; }
    ProcessNode* makeProcess() const override { return new PlaceProcess(inputs_, totals_); }
    // The clone shares the inputs and the totals, which the method does not own, so the counts of
    // its processes come together in one place.
    OPTIMIZATION_METHOD* clone() const override { return new PlaceMethod(inputs_, totals_); }

private:
    HashTable* inputs_;
    PlacementTotals* totals_;
};

class CorvaneWorkers2 : public loop_test::EngineTest {};

TEST_F(CorvaneWorkers2, ProcessesOfTheMultithreadedStepSumToTheirTotals)
{
    // Lets the workers have calls run on the main thread; the loop below serves them.
    RegisterRunOnMainThreadHandler();
    Optimiser optimiser;  // not installed: every worker gets the default answer
    Scene scene;
    scene.withCounters();
    PlacementTotals totals;
    constexpr int kItems = 24;
    // Owns the items, while the list holds bare pointers to them, so it has to last until the
    // scheduler is deleted.
    std::vector<std::unique_ptr<PlaceItem>> items;
    PtrArray list;
    for (int i = 0; i < kItems; ++i) {
        items.push_back(std::make_unique<PlaceItem>(i));
        list.add(items.back().get());
    }
    FULL_OPTIMIZATION_METHOD program;
    // Four threads for the one step, so the items are shared out between the workers.
    program.addStep(new PlaceMethod(&scene.inputs, &totals))->setThreadCount(4);
    TASK_SCHEDULER* scheduler = BuildMethodProcess(new HashTable, &list, &program, nullptr, nullptr, nullptr);
    ASSERT_NE(scheduler, nullptr);
    // A step that hangs fails the test after 30 seconds instead of blocking the program.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < limit) {
        done = scheduler->step() == 1;
        // The main thread has to keep serving calls and terminal messages while it waits, as a
        // worker waiting for such a call could not finish its item.
        RunMarshalledCall();
        DrainTerminalQueue();
        std::this_thread::yield();
    }
    // Deleted before the assertion, which may leave the function, and before the scene and totals
    // that the workers use.
    delete scheduler;
    ASSERT_TRUE(done);
    EXPECT_EQ(totals.processes, kItems);
    EXPECT_EQ(totals.threads.count(std::this_thread::get_id()), 0u) << "the processes ran on the workers";
    EXPECT_EQ(scene.counts[0], kItems);
    EXPECT_EQ(scene.counts[1], totals.sets);
    // Among 24 ids each remainder of 3 occurs 8 times, so the runs are 8 * (1 + 2 + 3) = 48.
    EXPECT_EQ(totals.sets, 2 * (4 * (1 + 2 + 3)));
    EXPECT_EQ(scene.counts[2], totals.pomarels);
    EXPECT_GT(totals.pomarels, 0);
    EXPECT_NEAR(scene.times[0], totals.setTime, 1e-9);
    EXPECT_NEAR(scene.times[1], totals.pomarelTime, 1e-9);
}

TEST(CorvaneKinds, TheSecondGenerationProcessIsKindZero)
{
    Scene scene;
    // Setting a maker returns the previous one, so the registered maker is read by replacing it
    // with null. The next line must put it back before a process of this kind is made.
    EXPECT_EQ(SetPlacementProcessMaker(PLACEMENT_KIND_SECOND, nullptr), &MakeCorvaneProcess2);
    SetPlacementProcessMaker(PLACEMENT_KIND_SECOND, &MakeCorvaneProcess2);
    IPlacementProcess* p = MakeCorvaneProcessOfKind(scene.inputs, PLACEMENT_KIND_SECOND);
    // The factory returns the interface, so the dynamic cast is what shows which class was made.
    ASSERT_NE(dynamic_cast<CCorvaneProcess2*>(p), nullptr);
    p->Release();
}

}  // namespace corvane_process2_test
