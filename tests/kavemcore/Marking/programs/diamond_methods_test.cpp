// The one- and two-diamond optimisation methods: their frames, their
// registration and records, their panel, and their processes over a test
// child with a recording optimiser.

#include "Marking/programs/DiamondOptimisationMethods.h"

#include "Diamond/CuttingFigures.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/solution/Marking.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/MemoryStream.h"
#include "mainlib/HashTable.h"
#include "optimise/SolverRuns.h"
#include "optimise/search/RevolvedSearch.h"

#include "Diamond/DiamondTestSupport.h"
#include "ProcessRunSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace diamond_methods_test {

void ExpectNear(const DEVORU& a, const DEVORU& b)
{
    // The tolerance is absolute, which suits the unit vectors compared here. Their components may
    // differ in the last bits after normalising.
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

TEST(DiamondMethodFrames, TheAxisAfterTheLargestComponentWithItsSign)
{
    struct Case {
        DEVORU n, oneU, oneV;
    };
    const double h = std::sqrt(0.5);
    // In each row oneV follows the axis after the largest component of n and oneU is the cross
    // product of oneV and n. For n = (h, h, 0) the tie goes to x, so the y axis is used: taking
    // away its part along n leaves (-0.5, 0.5, 0), which normalises to (-h, h, 0).
    const Case cases[] = {
        {DEVORU(0, 0, 1), DEVORU(0, -1, 0), DEVORU(1, 0, 0)},
        {DEVORU(0, 0, -1), DEVORU(0, -1, 0), DEVORU(-1, 0, 0)},
        {DEVORU(1, 0, 0), DEVORU(0, 0, -1), DEVORU(0, 1, 0)},
        {DEVORU(h, h, 0), DEVORU(0, 0, -1), DEVORU(-h, h, 0)},  // a tie: x first
    };
    for (const Case& c : cases) {
        DEVORU u, v;
        ASSERT_TRUE(OneDiamondFrame(c.n, u, v));
        ExpectNear(u, c.oneU);
        ExpectNear(v, c.oneV);
        ASSERT_TRUE(TwoDiamondsFrame(c.n, u, v));
        // Both axes are negated, so the pair is turned by half a turn about n and keeps its
        // handedness.
        ExpectNear(u, DEVORU(-c.oneU.x, -c.oneU.y, -c.oneU.z));  // the opposite orientation
        ExpectNear(v, DEVORU(-c.oneV.x, -c.oneV.y, -c.oneV.z));
    }
    // A zero vector has no direction and a NaN cannot be compared, so both are refused. The 7 is a
    // marker which shows that a refused call leaves u alone.
    DEVORU u(7, 7, 7), v(7, 7, 7);
    EXPECT_FALSE(OneDiamondFrame(DEVORU(0, 0, 0), u, v));
    EXPECT_FALSE(TwoDiamondsFrame(DEVORU(NAN, 0, 0), u, v));
    EXPECT_EQ(u.x, 7);
}

std::vector<unsigned char> Bytes(OBJECT& object)
{
    MEMORY_STREAM stream(256);
    object.write(stream);
    return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
}

TEST(DiamondMethods, BothKindsAreRegisteredSoASavedProgramOfEachLoads)
{
    // Registration comes first because the methods are made by type number, both directly here and
    // when a saved program loads its steps.
    RegisterOneDiamondMethod();
    RegisterTwoDiamondsMethod();
    struct Kind {
        int type;
        const char* name;
    };
    for (const Kind& kind : {Kind{6385, "One diamond optimization"}, Kind{6384, "Two diamonds optimization"}}) {
        std::unique_ptr<OPTIMIZATION_METHOD> made(MakeMethodOfType(kind.type));
        ASSERT_NE(made, nullptr) << kind.name;
        EXPECT_EQ(made->getType(), kind.type);
        EXPECT_STREQ(made->getName(), kind.name);
        EXPECT_TRUE(IsOptimizationMethod(made.get()));
        std::unique_ptr<OPTIMIZATION_METHOD> copy(made->clone());
        EXPECT_EQ(copy->getType(), kind.type);
        std::unique_ptr<ProcessNode> process(made->makeProcess());
        // Both kinds run on the same process class, so the number of diamonds is a setting of the
        // process and not a type of its own.
        EXPECT_NE(dynamic_cast<DIAMOND_OPTIMISATION_PROCESS*>(process.get()), nullptr);

        FULL_OPTIMIZATION_METHOD program;
        program.setName("Diamonds");
        // The program takes the method over. After release the pointer made is null, so everything
        // asked of the method has to come before this line.
        program.addStep(made.release());
        const std::vector<unsigned char> bytes = Bytes(program);
        FULL_OPTIMIZATION_METHOD loaded;
        MEMORY_STREAM in(bytes.size());
        in.write(bytes.data(), static_cast<int>(bytes.size()));
        loaded.read(in);
        ASSERT_EQ(loaded.stepCount(), 1);
        OPTIMIZATION_METHOD* back = loaded.firstStep()->method();
        // A null method here would mean that the step was loaded but its type number found no
        // factory.
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getType(), kind.type);
        EXPECT_STREQ(back->getName(), kind.name);
        EXPECT_EQ(Bytes(loaded), bytes);  // load and save give the same bytes
    }
}

// ---- the processes over a recording optimiser -------------------------------------------------

// What each run was started with, and how it answers.
struct Recorder {
    // The records are copied when a run starts, so a later change to the caller's record does not
    // alter what the tests see.
    std::vector<PLACEMENT_INPUT> inputs;
    std::vector<double> angles;  // atan2 of the pair objective's turn
    int answer = 0;              // 0 solved, 1 no solution
    // The shift of 0.5 along x is a marker: the one-diamond test looks for it in the posted
    // diamond to show that the optimiser's answer was used.
    CONFORM placement{SPIN(), DEVORU(0.5, 0, 0), 2.0};
};
// The factories are plain function pointers with no room for a context, so the runs reach the
// current test's recorder through this global. SetUp fills it before a run can start and TearDown
// clears it.
Recorder* gRecorder = nullptr;

class RecordedRun : public SOLVER_RUN {
public:
    // The run ends at its first step with the configured answer, so the tests depend on the
    // process alone and not on a search.
    int step() override { return gRecorder->answer; }
    void result(void* out) override
    {
        auto* record = static_cast<MODEL_PLACEMENT_OUT*>(out);
        // The placement goes through a pointer inside the caller's record. Both levels are
        // checked, so a caller that wants no placement may leave either one null.
        if (record && record->conform)
            *record->conform = gRecorder->placement;
    }
};

SOLVER_RUN* RecordSingle(void* a, void*)
{
    gRecorder->inputs.push_back(*static_cast<PLACEMENT_INPUT*>(a));
    return new RecordedRun;
}

SOLVER_RUN* RecordPair(void* a, void*, void*)
{
    const auto* input = static_cast<PLACEMENT_INPUT*>(a);
    gRecorder->inputs.push_back(*input);
    // Elements 1 and 2 serve as the cosine and sine of the turn, in that order. Equal positive
    // values, for example, give atan2 = pi / 4.
    gRecorder->angles.push_back(std::atan2(input->pairObjective[2], input->pairObjective[1]));
    return new RecordedRun;
}

class DiamondProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        gRecorder = &recorder;
        // The factories are global and have to be replaced before a process runs, or it would
        // start the engine's own search.
        SetSolverRunFactories(&RecordSingle, &RecordPair);
        rough.reset(MakeDefaultBrilliantFigure());
        diamond1.reset(MakeDefaultBrilliantFigure());
        storage2 = std::make_unique<DIAMOND_STORAGE>();
        // The second diamond is offered as a storage and the first as a figure, so the two-diamond
        // tests cover both forms in which the environment can hold a diamond.
        storage2->assignFromFigure(*diamond1);
        put("Model2", rough.get());
        put("Diamond1", diamond1.get());
        put("DiamondStorage2", storage2.get());
    }
    void TearDown() override
    {
        // The process made the posted objects and no one else owns them. The layers are children,
        // not results, and are held in owned.
        for (OBJECT* o : vt_test::PostedObjects(input))
            delete o;
        // Without this, later tests in the same program would still get the recording factories,
        // which would then follow a null gRecorder.
        InstallEngineSolverRuns();
        gRecorder = nullptr;
    }
    void put(const char* key, void* value)
    {
        environment.insert(reinterpret_cast<uintptr_t>(key), reinterpret_cast<uintptr_t>(value));
    }
    // A layer of the normal across the rough (a child result).
    void layer(const DEVORU& n)
    {
        auto* l = new OBJECT_LAYER(nullptr);
        // Both planes share the normal and lie 0.15 - (-0.1) = 0.25 apart. The two-diamond test
        // finds this thickness again in pairObjective[0].
        l->plane1 = PLANE(n, -0.1);
        l->plane2 = PLANE(n, 0.15);
        owned.emplace_back(l);
        input.addInput(l);
    }
    std::vector<MARKING*> markings()
    {
        std::vector<MARKING*> out;
        for (OBJECT* o : vt_test::PostedObjects(input))
            if (IsMarking(o))
                out.push_back(static_cast<MARKING*>(o));
        return out;
    }

    Recorder recorder;
    std::unique_ptr<DIAMOND_ENTRY> rough, diamond1;
    std::unique_ptr<DIAMOND_STORAGE> storage2;
    HashTable environment;
    ProcessController input;
    std::vector<std::unique_ptr<OBJECT>> owned;
};

TEST_F(DiamondProcess, SetUpNeedsTheRoughAndTheDiamonds)
{
    HashTable empty;
    DIAMOND_OPTIMISATION_PROCESS none(1);
    none.setEnvironment(&empty);
    EXPECT_EQ(none.isReady(), 0);
    DIAMOND_OPTIMISATION_PROCESS one(1);
    one.setEnvironment(&environment);
    // A missing Defect1 does not hold the process back; it only leaves the defect flag at 0.
    EXPECT_EQ(one.isReady(), 1);  // Diamond1 is a figure; no Defect1: no inclusions
    EXPECT_EQ(one.settings().defectFlag, 0);
    HashTable partial;
    partial.insert(reinterpret_cast<uintptr_t>("Model2"), reinterpret_cast<uintptr_t>(rough.get()));
    partial.insert(reinterpret_cast<uintptr_t>("Diamond1"), reinterpret_cast<uintptr_t>(diamond1.get()));
    DIAMOND_OPTIMISATION_PROCESS two(2);
    two.setEnvironment(&partial);
    EXPECT_EQ(two.isReady(), 0);  // no second diamond
    // The same process is given a second environment and becomes ready, so setEnvironment has to
    // decide readiness anew each time and not keep the earlier refusal.
    two.setEnvironment(&environment);
    EXPECT_EQ(two.isReady(), 1);  // the second one from DiamondStorage2
}

TEST_F(DiamondProcess, OneDiamondPostsAMarkingPerLayerInItsFrame)
{
    layer(DEVORU(0, 0, 1));
    // Three children go in but two runs are recorded below: the marking starts no run and does not
    // end the process either.
    input.addInput(new MARKING);  // not a layer: the next child is awaited
    // The marking was the second child added, hence index 1. The input does not delete its
    // children, so owned takes it over.
    owned.emplace_back(static_cast<OBJECT*>(input.inputs()->get(1)));
    layer(DEVORU(1, 0, 0));
    DIAMOND_OPTIMISATION_PROCESS process(1);
    ASSERT_TRUE(vt_test::RunProcessToEnd(process, input, environment, 100));
    ASSERT_EQ(recorder.inputs.size(), 2u);
    const PLACEMENT_INPUT& first = recorder.inputs[0];
    EXPECT_EQ(first.kind, 4);
    EXPECT_EQ(first.capacity, 0);
    EXPECT_EQ(first.itemCount, rough->placed->polyhedron->sideCount);
    EXPECT_EQ(first.tolerance, 1e-5);
    // These axes are the first row of the frame table above, for the normal (0, 0, 1).
    ExpectNear(first.axis1, DEVORU(0, -1, 0));
    ExpectNear(first.axis2, DEVORU(1, 0, 0));
    ExpectNear(first.mainAxis, DEVORU(0, 0, 1));
    const std::vector<MARKING*> made = markings();
    ASSERT_EQ(made.size(), 2u);
    for (MARKING* m : made) {
        EXPECT_EQ(m->diamondCount(), 1);
        EXPECT_EQ(m->layerCount(), 1);
    }
    // The rough is unplaced: the diamond takes the optimiser's placement.
    EXPECT_NEAR(made[0]->getDiamond(0)->placement.shift.x, 0.5, 1e-9);
}

TEST_F(DiamondProcess, TwoDiamondsTurnThreeTimesOnTheFirstLayerThenOnceAPerLayer)
{
    layer(DEVORU(0, 0, 1));
    layer(DEVORU(0, 1, 0));
    DIAMOND_OPTIMISATION_PROCESS process(2);
    ASSERT_TRUE(vt_test::RunProcessToEnd(process, input, environment, 100));
    ASSERT_EQ(recorder.angles.size(), 4u);
    // The first layer gets three runs whose turn falls by pi / 8 each time, from 3 pi / 8 to pi /
    // 8. The second layer gets a single run without a turn, which makes four runs and four
    // markings.
    const double expected[4] = {3 * M_PI / 8, M_PI / 4, M_PI / 8, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(recorder.angles[i], expected[i], 1e-12) << i;
    EXPECT_EQ(recorder.inputs[0].kind, 2);
    EXPECT_EQ(recorder.inputs[0].capacity, 800);
    EXPECT_EQ(recorder.inputs[0].tolerance, 0.001);
    EXPECT_NEAR(recorder.inputs[0].pairObjective[0], 0.25, 1e-12);  // the layer thickness
    // The one-diamond test finds (0, -1, 0) for the same normal. The sign shows that the pair uses
    // TwoDiamondsFrame.
    ExpectNear(recorder.inputs[0].axis1, DEVORU(0, 1, 0));
    const std::vector<MARKING*> made = markings();
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0]->diamondCount(), 2);
    EXPECT_EQ(made[0]->layerCount(), 1);
}

TEST_F(DiamondProcess, AFailedTwoDiamondRunWritesErrorAndPostsNothing)
{
    // Each run now answers that it has no solution. The process still makes all three turns of the
    // first layer, so one failure does not end the layer.
    recorder.answer = 1;
    layer(DEVORU(0, 0, 1));
    DIAMOND_OPTIMISATION_PROCESS process(2);
    // The capture has to exist before the process runs, as the error texts are written during the
    // steps.
    dtest::PrintCapture terminal;
    ASSERT_TRUE(vt_test::RunProcessToEnd(process, input, environment, 100));
    EXPECT_EQ(recorder.angles.size(), 3u);
    EXPECT_TRUE(markings().empty());
    size_t count = 0;
    // Each search starts one character after the last hit, so the loop counts the separate
    // occurrences and ends when find answers npos.
    for (size_t at = terminal.text().find("error"); at != std::string::npos;
         at = terminal.text().find("error", at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << terminal.text();
}

TEST_F(DiamondProcess, AStoppedProcessOptimisesNoFurtherLayerAndEndsWithItsChild)
{
    layer(DEVORU(0, 0, 1));
    layer(DEVORU(0, 1, 0));
    DIAMOND_OPTIMISATION_PROCESS process(1);
    // The stop comes before the first step. The process still has to take both layers off its
    // input and close its output, since whoever waits for its results learns of the end from that
    // flag.
    process.stop();
    ASSERT_TRUE(vt_test::RunProcessToEnd(process, input, environment, 100));
    EXPECT_TRUE(recorder.inputs.empty());
    EXPECT_TRUE(markings().empty());
    EXPECT_NE(input.flags() & ProcessController::OUTPUT_CLOSED, 0);
}

}  // namespace diamond_methods_test

namespace diamond_methods_test {

// The engine's own model search behind the one-diamond task.
TEST(DiamondProcessWithEngineRuns, ALayerAcrossTheRoughGivesAPlacedBrilliant)
{
    // The run factories are shared by the whole program, so the engine's own are installed here
    // and the test does not depend on the order of the tests.
    InstallEngineSolverRuns();
    std::unique_ptr<DIAMOND_ENTRY> rough(MakeDefaultBrilliantFigure());
    std::unique_ptr<DIAMOND_ENTRY> diamond(MakeDefaultBrilliantFigure());
    HashTable environment;
    environment.insert(reinterpret_cast<uintptr_t>("Model2"), reinterpret_cast<uintptr_t>(rough.get()));
    environment.insert(reinterpret_cast<uintptr_t>("Diamond1"), reinterpret_cast<uintptr_t>(diamond.get()));
    ProcessController input;
    OBJECT_LAYER layer(nullptr);
    // The normals are opposite and the offsets equal, so the planes lie at z = 0.05 and z = -0.05,
    // a layer 0.1 thick around the origin.
    layer.plane1 = PLANE(DEVORU(0, 0, 1), -0.05);
    layer.plane2 = PLANE(DEVORU(0, 0, -1), -0.05);
    input.addInput(&layer);
    DIAMOND_OPTIMISATION_PROCESS process(1);
    dtest::PrintCapture print;
    ASSERT_TRUE(vt_test::RunProcessToEnd(process, input, environment, 100));
    const std::vector<OBJECT*> posted = vt_test::PostedObjects(input);
    // A failed run would have written to the terminal, so the empty text shows that the search
    // found its solution.
    EXPECT_EQ(print.text(), "");
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_TRUE(IsMarking(posted[0]));
    const DIAMOND_STORAGE* placed = static_cast<MARKING*>(posted[0])->getDiamond(0);
    ASSERT_NE(placed, nullptr);
    double size = 0, roughSize = 0;
    // The same value index is read from both models, so the two numbers can be compared directly.
    placed->model->getValue(1, &size);
    rough->model->getValue(1, &roughSize);
    // A brilliant inside a brilliant rough of the same proportions: on its
    // axis, not larger.
    EXPECT_GT(size, 0.5 * roughSize);
    // The factor leaves room for rounding only: a diamond that fills the rough may come out larger
    // by a few last bits.
    EXPECT_LE(size, roughSize * (1 + 1e-9));
    EXPECT_GT(placed->mass, 0);
    EXPECT_NEAR(placed->placement.shift.x, 0, 1e-9);
    EXPECT_NEAR(placed->placement.shift.y, 0, 1e-9);
    for (OBJECT* o : posted)
        delete o;
}

}  // namespace diamond_methods_test
