// The outside-library placement process over a stand-in calculator library:
// the library file chosen by the option word, the calls in order, the
// releases, the answer turned into a stored diamond, and the engine
// objects the library calls back.

#include "../../../common/CubePolyhedron.h"
#include "../../../common/ScopedProgramDir.h"
#include "../../LoopTestSupport.h"
#include "../../optimise/modules/standin_corvane.h"
#include "Diamond/BrilliantCut2.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "mainlib/HashTable.h"
#include "mainlib/StationSettings.h"
#include "Marking/placement/CorvaneStation.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/RestrictionFigures.h"
#include "Marking/placement/SourceObjectBridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace corvane_station_test {

// Loads the library through the engine's own loader and asks it for its log, so the tests and the
// process under test look at one record. The answer is null when the file does not load or does
// not know the log's interface, and SetUp stops on that.
StandInCorvaneLog* Log()
{
    vt_test::ScopedProgramDir programDir{POMAREL_PROGRAM_DIR};
    auto* station = static_cast<ICorvaneStation*>(LoadOptimizerStation(CORVANE_LIBRARY));
    void* found = nullptr;
    if (!station || station->QueryInterface(IID_StandInCorvaneLog, &found) != 0)
        return nullptr;
    return static_cast<StandInCorvaneLog*>(found);
}

// Maps (x, y, z) to (x, -y, -z), so (0.3, 0.2, 0.1) becomes (0.3, -0.2, -0.1). It is the same turn
// a flipped diamond gets, which lets the answer test build its expected rotation from it.
SPIN HalfTurnX()
{
    SPIN s;
    s.setAxisAngle(DEVORU(1, 0, 0), 3.141592653589793);
    return s;
}

// The clone is multiplied by the wanted size over its present size, so size() comes out as asked
// whatever the prototype measures. The caller takes over the model, here by giving it to a stored
// diamond, a unique_ptr or an owning diamond.
DIAMOND_PRICE* Brilliant(double size)
{
    BRILLIANT_CUT2 prototype;
    DIAMOND_PRICE* model = prototype.cloneSelf();
    model->scale(size / model->size());
    return model;
}

// A cube crystal, a stored brilliant and the run's source object data, with
// the option word restored afterwards.
class CorvaneStation : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        log = Log();
        // A fatal failure here skips the rest of SetUp and the test body, but TearDown still runs.
        // That is why TearDown asks whether source was made.
        ASSERT_NE(log, nullptr);
        // The log lies in the library and outlives a test, so letters and counts left by an
        // earlier one have to go before anything is counted.
        std::memset(log, 0, sizeof *log);
        // After the zeroing the rotation would be no rotation at all; w = 1 makes it the identity.
        // Scale 1 and form -1 make the default answer the normalised diamond at its own size.
        log->rotation[0] = 1.0;
        log->scale = 1.0;
        log->form = -1;
        crystal = std::make_unique<POLYHEDRON_ENTRY>(vt_test::MakeCube(4));
        UnlinkObjects(&FiguresRoot, crystal.get());
        stored = std::make_unique<DIAMOND_STORAGE>(Brilliant(1.0));
        stored->grade2 = 7;
        stored->colour = 12;
        stored->setCutName("Round");
        source = MakeSourceObjectData();
        put("Model2", crystal.get());
        put("DiamondStorage1", stored.get());
        // The table keeps a bare address without a type. The cast picks the interface part of the
        // object first, so that whoever reads the entry back as ISourceObjectData gets the right
        // address.
        put("SourceObjectData", static_cast<ISourceObjectData*>(source));
        CorvaneOptionWord = 1u | (1u << 1);
    }
    void TearDown() override
    {
        // The process goes before the source data, crystal and stored diamond it was built from.
        process.reset();
        if (source)
            source->Release();
        CorvaneOptionWord = savedWord;
        EngineTest::TearDown();
    }
    void put(const char* key, void* value)
    {
        inputs.insert(reinterpret_cast<uintptr_t>(key), reinterpret_cast<uintptr_t>(value));
    }
    // Gives a process that has not been initialised; a test calls init() itself, after any
    // restrictions or options it needs. The new process is built before the former one is
    // released.
    CorvaneStationProcess* make()
    {
        process.reset(new CorvaneStationProcess(inputs));
        return process.get();
    }
    void setOption(int id, int value) { process->GetParameters()->setValue(id, PROPERTY_INT, &value); }
    // Built from the counted length, so the letters need no closing zero.
    std::string calls() const { return std::string(log->calls, static_cast<size_t>(log->callCount)); }

    struct Releaser {
        void operator()(IPlacementProcess* p) const { p->Release(); }
    };
    struct ResultReleaser {
        void operator()(PlacementResult* r) const { r->Release(); }
    };
    using Result = std::unique_ptr<PlacementResult, ResultReleaser>;

    // The program directory is switched just for the call. A result nobody keeps, as in
    // EXPECT_NE(run(), nullptr), is released at the end of that statement, which the check of
    // living answers relies on.
    Result run(const PLANE& base = PLANE(DEVORU(0, 0, 1), 0))
    {
        vt_test::ScopedProgramDir programDir{POMAREL_PROGRAM_DIR};
        return Result(process->CalculateDiamond(base));
    }
    int init()
    {
        vt_test::ScopedProgramDir programDir{POMAREL_PROGRAM_DIR};
        return process->Init();
    }

    // Read while the fixture is constructed, thus before SetUp puts its own word in.
    const uint32_t savedWord = CorvaneOptionWord.load();
    StandInCorvaneLog* log = nullptr;
    std::unique_ptr<POLYHEDRON_ENTRY> crystal;
    std::unique_ptr<DIAMOND_STORAGE> stored;
    SourceObjectData* source = nullptr;
    HashTable inputs;
    // Members are destroyed in reverse order, so standing last it would go before the inputs and
    // objects above it.
    std::unique_ptr<CorvaneStationProcess, Releaser> process;
};

TEST_F(CorvaneStation, KindOneOfTheMakerTableIsThisProcess)
{
    IPlacementProcess* made = MakeCorvaneProcessOfKind(inputs, PLACEMENT_KIND_STATION);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<CorvaneStationProcess*>(made), nullptr);
    made->Release();
}

TEST_F(CorvaneStation, AMasterKindWithoutLibraryFileIsReadyButAnswersNothing)
{
    // Master kind 0 compared with slave kind 1: the slave finds no file.
    for (uint32_t word : {0x31u, 0x01u, 0x07u}) {
        CorvaneOptionWord = word;
        make();
        // Init answers 1 for "ready", which does not promise a run context. A caller has to expect
        // null from the run as well, and the second run shows that asking again changes nothing.
        EXPECT_EQ(init(), 1) << word;
        EXPECT_EQ(process->runContext, nullptr);
        EXPECT_EQ(run(), nullptr);
        EXPECT_EQ(run(), nullptr);
    }
    EXPECT_EQ(calls(), "");
}

TEST_F(CorvaneStation, MissingInputsAnswerZero)
{
    for (const char* key : {"Model2", "DiamondStorage1", "SourceObjectData"}) {
        // Removing hands back the stored value, so the same entry can be put in again and each
        // round lacks exactly one input. The Init after the loop shows that the zeros came from
        // the gaps.
        const uintptr_t value = inputs.remove(reinterpret_cast<uintptr_t>(key));
        make();
        EXPECT_EQ(init(), 0) << key;
        inputs.insert(reinterpret_cast<uintptr_t>(key), value);
    }
    make();
    EXPECT_EQ(init(), 1);
    // "Crystal" 3 names "Model3", which is absent.
    make();
    setOption(PLACEMENT_CRYSTAL, 3);
    EXPECT_EQ(init(), 0);
}

TEST_F(CorvaneStation, CallsRunInOrderAndEveryKeptObjectIsReleasedOnce)
{
    DIAMOND_STORAGE earlier(Brilliant(0.5));
    earlier.placement = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(1, 0, 0), 1.0, 0);
    make();
    process->AddRestriction(&earlier);
    ASSERT_EQ(init(), 1);
    ASSERT_NE(process->runContext, nullptr);
    // Kept as a prefix: the letters of later runs are whatever follows this length.
    const std::string setUp = calls();
    EXPECT_EQ(setUp.substr(0, 2), "QM");
    EXPECT_NE(setUp.find('B'), std::string::npos) << setUp;
    EXPECT_EQ(setUp.substr(setUp.size() - 3), "VCD");
    EXPECT_GT(log->initialVertices, 0);
    // A second Init keeps what the first set up.
    EXPECT_EQ(init(), 1);
    EXPECT_EQ(calls(), setUp);
    // One run per option value: bound slot, then the unbound one.
    EXPECT_NE(run(), nullptr);
    process->bound = false;
    EXPECT_NE(run(), nullptr);
    // Two runs of four letters, "bpfa" while bound and "upfa" after bound is cleared. Just the
    // first letter differs, and nothing of the set-up is repeated.
    EXPECT_EQ(calls().substr(setUp.size()), "bpfaupfa");
    EXPECT_EQ(log->answersAlive, 0);
    const int made = log->made;
    ASSERT_GE(made, 4);  // model, a body, solver, calculator, interface
    // The counts are read twice, at 0 while the process lives and at 1 once it is gone. An early
    // release fails the first loop; a leak (0) or a double release (2) fails the second.
    for (int i = 0; i < made; ++i)
        EXPECT_EQ(log->releases[i], 0) << i;
    process.reset();
    for (int i = 0; i < made; ++i)
        EXPECT_EQ(log->releases[i], 1) << i;
}

TEST_F(CorvaneStation, ARefusingLibraryLeavesTheProcessReadyAndReleasesWhatItMade)
{
    for (int refuse : {1, 2}) {
        std::memset(log, 0, sizeof *log);
        log->refuse = refuse;
        make();
        EXPECT_EQ(init(), 1);
        EXPECT_EQ(process->runContext, nullptr);
        EXPECT_EQ(run(), nullptr);
        // Whatever was made before the refusal must be released by the time Init returns. The same
        // loop after the reset shows that the process does not release it a second time.
        for (int i = 0; i < log->made; ++i)
            EXPECT_EQ(log->releases[i], 1) << refuse << " " << i;
        // Done before the next round zeroes the log, so releases of this process cannot be counted
        // in that round.
        process.reset();
        for (int i = 0; i < log->made; ++i)
            EXPECT_EQ(log->releases[i], 1) << refuse << " " << i;
    }
}

TEST_F(CorvaneStation, OnlyStoredDiamondsBecomeFragmentsOthersArePassedOnWithALine)
{
    POLYHEDRON_ENTRY other(vt_test::MakeCube(0.1));
    UnlinkObjects(&FiguresRoot, &other);
    DIAMOND_STORAGE earlier(Brilliant(0.5));
    make();
    process->AddRestriction(&other);
    process->AddRestriction(&earlier);
    // Of the three restrictions the two cubes give one terminal line each, and the brilliant
    // between them gives two converted objects: the fragment and its record.
    process->AddRestriction(&other);
    ASSERT_EQ(init(), 1);
    int lines = 0;
    for (const std::string& text : loop_test::TerminalTexts())
        lines += text == "Some restriction is not emplemented yet";
    EXPECT_EQ(lines, 2);
    // The fragment figure and its source-object record.
    ASSERT_EQ(process->convertedRestrictions.size(), 2u);
    auto* fragment = process->convertedRestrictions[0].get();
    EXPECT_EQ(fragment->getType(), POLYHEDRON_ENTRY_TYPE);
    // rfind with start 0 can match at the beginning alone, so this asks whether the name starts
    // with "Fragment ".
    EXPECT_EQ(std::string(fragment->getName()).rfind("Fragment ", 0), 0u);
    EXPECT_EQ(process->convertedRestrictions[1]->getType(), SOURCE_OBJECT_RECORD_TYPE);
}

TEST(CorvaneDiamondDataSize, OnlyASizeAwayFromSixIsRescaled)
{
    // Sizes 5e-9 away from 6 are kept and 1e-6 away is pulled to 6, so the limit lies between the
    // two. The check to 1e-12 is fine enough to tell 6.000000005 from 6.
    const struct {
        double size, expected;
    } cases[] = {{6.0, 6.0}, {6.0 + 5e-9, 6.0 + 5e-9}, {6.0 - 5e-9, 6.0 - 5e-9}, {6.0 + 1e-6, 6.0}, {1.0, 6.0}};
    for (const auto& c : cases) {
        DIAMOND_STORAGE stored(Brilliant(c.size));
        auto* data = new CorvaneDiamondData(&stored);
        ASSERT_NE(data->model, nullptr);
        EXPECT_NEAR(data->model->size(), c.expected, 1e-12) << c.size;
        // The rescaling must work on a copy: the stored diamond belongs to the document side and
        // keeps its size.
        EXPECT_NE(data->model, stored.model);
        EXPECT_DOUBLE_EQ(stored.model->size(), c.size);
        data->Release();
    }
}

TEST(CorvaneDiamondDataSlots, IndexesOutsideTheListsGiveFalseOrNull)
{
    DIAMOND_STORAGE stored(Brilliant(1.0));
    auto* data = new CorvaneDiamondData(&stored);
    // Lists of one entry make 0 the valid index, 1 the first past the end and -1 the first below.
    data->names = {"a"};
    data->lower = {1.0};
    data->upper = {2.0};
    double lower = -1, upper = -1, values[2] = {-1, -1};
    uint8_t ok = 0;
    for (int index : {-1, 1, 1000000}) {
        EXPECT_EQ(data->GetParameterName(index), nullptr);
        EXPECT_FALSE(data->GetBounds(&lower, &upper, index));
        EXPECT_FALSE(data->GetFormValues(values, index));
        EXPECT_EQ(data->MakeDiamond(&ok, index, 0, nullptr), nullptr);
    }
    // The refused calls must leave their outputs as they were, hence the -1 put in beforehand.
    EXPECT_EQ(lower, -1);
    EXPECT_EQ(values[0], -1);
    EXPECT_TRUE(data->GetBounds(&lower, &upper, 0));
    EXPECT_EQ(lower, 1.0);
    EXPECT_EQ(upper, 2.0);
    EXPECT_STREQ(data->GetParameterName(0), "a");
    ASSERT_NE(data->GetInitialDiamond(), nullptr);
    data->Release();
}

TEST(CorvaneDiamonds, HalfTurnNegatesYAndZOfACopy)
{
    std::unique_ptr<DIAMOND_PRICE> model(Brilliant(6.0));
    CorvaneDiamond* plain = MakeCorvaneDiamond(model.get(), false, false);
    CorvaneDiamond* turned = MakeCorvaneDiamond(model.get(), true, false);
    POLYHEDRON *a = nullptr, *b = nullptr;
    int word = 0;
    ASSERT_TRUE(plain->GetPolyhedron(&a, &word));
    EXPECT_EQ(word, 1);
    ASSERT_TRUE(turned->GetPolyhedron(&b, &word));
    EXPECT_EQ(a, model.get());
    ASSERT_NE(b, model.get());
    ASSERT_EQ(a->vertexCount, b->vertexCount);
    for (int i = 0; i < a->vertexCount; ++i) {
        // Compared exactly, which holds for a change of sign but not for a rotation worked out
        // from a rounded pi. The normal below may be recomputed and gets a tolerance.
        EXPECT_EQ(b->vertices[i].x, a->vertices[i].x);
        EXPECT_EQ(b->vertices[i].y, -a->vertices[i].y);
        EXPECT_EQ(b->vertices[i].z, -a->vertices[i].z);
    }
    EXPECT_NEAR(b->sides[0].plane.normal.z, -a->sides[0].plane.normal.z, 1e-12);
    double va = 0, vb = 0;
    EXPECT_TRUE(plain->GetVolume(&va));
    EXPECT_TRUE(turned->GetVolume(&vb));
    EXPECT_GT(va, 0);
    // Negating two axes is a true rotation, so the volume keeps its sign; negating one would
    // mirror the body.
    EXPECT_DOUBLE_EQ(va, vb);
    plain->Release();
    turned->Release();
    // An owned model goes with its diamond (the turned copy replaces it).
    MakeCorvaneDiamond(Brilliant(6.0), true, true)->Release();
    MakeCorvaneDiamond(Brilliant(6.0), false, true)->Release();
}

// The answer as a stored diamond: the normalised copy for form -1, scaled
// by the placement's scale past 1e-8, turned first when flipped; the base
// plane the model's first side under that placement.
TEST_F(CorvaneStation, AnswersBecomeStoredDiamondsOnTheirBasePlane)
{
    // The axis is not x, so this turn and the half turn do not commute. A product taken in the
    // wrong order therefore shows in the point check.
    const SPIN answerSpin(DEVORU(0, 1, 1), 0.7);
    const struct {
        double scale;
        bool flipped;
        double size;
    } cases[] = {{1.0, false, 6.0}, {1.00000001, false, 6.0}, {1.0001, false, 6.0006}, {1.0, true, 6.0},
                 {0.5, true, 3.0}};
    for (const auto& c : cases) {
        make();
        ASSERT_EQ(init(), 1);
        ASSERT_NE(process->diamondData, nullptr);
        process->diamondData->flipped = c.flipped;
        log->rotation[0] = answerSpin.w;
        log->rotation[1] = answerSpin.x;
        log->rotation[2] = answerSpin.y;
        log->rotation[3] = answerSpin.z;
        log->shift[0] = 0.25;
        log->shift[1] = -0.5;
        log->shift[2] = 1.0;
        log->scale = c.scale;
        Result result = run();
        ASSERT_NE(result, nullptr) << c.scale;
        const DIAMOND_STORAGE* placed = result->GetDiamond();
        ASSERT_NE(placed->model, nullptr);
        EXPECT_NEAR(placed->model->size(), c.size, 1e-12) << c.scale;
        EXPECT_NE(placed->model, process->diamondData->model);
        EXPECT_EQ(placed->grade2, 7);
        EXPECT_EQ(placed->colour, 12);
        EXPECT_STREQ(placed->getCutName(), "Round");
        EXPECT_DOUBLE_EQ(placed->mass, placed->model->mass());
        // The answer's scale has gone into the model's size. Left in the placement too it would
        // count twice: 0.5 would give a model of 3 shown at 1.5.
        EXPECT_EQ(placed->placement.scale, 1.0);
        const SPIN expected = c.flipped ? answerSpin * HalfTurnX() : answerSpin;
        // A point of the model: turned first, then by the answer.
        const DEVORU p(0.3, 0.2, 0.1);
        const DEVORU got = placed->placement(p), want = expected(p) + DEVORU(0.25, -0.5, 1.0);
        EXPECT_NEAR(got.x, want.x, 1e-12);
        EXPECT_NEAR(got.y, want.y, 1e-12);
        EXPECT_NEAR(got.z, want.z, 1e-12);
        // The base plane holds the carried vertices of the first side.
        PLANE plane;
        result->GetPlane(plane);
        const POLY_SIDE& side = placed->model->sides[0];
        // A side's loop ends by repeating its first vertex. With 4, 7, 2, 4 the walk visits 4, 7
        // and 2; the test for k == 0 lets the first one through.
        for (int k = 0; k == 0 || side.loop[k] != side.loop[0]; ++k)
            EXPECT_NEAR(plane.distance(placed->placement(placed->model->vertices[side.loop[k]])), 0.0, 1e-9);
        const DEVORU n = expected(side.plane.normal);
        EXPECT_NEAR(plane.normal.z, n.z, 1e-12);
    }
}

}  // namespace corvane_station_test
