// The guarded pomarel wrappers over a stand-in outside library loaded as
// the engine loads it, the once-per-run refusals, the library loader and
// the local-optimisation wrappers' releases.

#include "../../common/ScopedProgramDir.h"
#include "../LoopTestSupport.h"
#include "modules/standin_pomarel.h"
#include "devoru/Devoru.h"
#include "document/ObjectNames.h"
#include "glue_vc/Fault.h"
#include "optimise/GuardedPomarel.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/TaskPools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace guarded_pomarel_test {

class CountingManager final : public OptimizationManager {
public:
    int AddRef() override { return ++count; }
    int Release() override { return --count; }
    int count = 1;
};

using vt_test::ScopedProgramDir;

int Count(const std::vector<std::string>& texts, const std::string& text)
{
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

// Zeroes the counts of calls to pomarel objects; the count of module
// bindings stays, as the module is bound once a process.
void ClearCallCounts(StandInCounters* counters)
{
    const int stations = counters->stations;
    *counters = {};
    counters->stations = stations;
}

const CONFORM kPlacement(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

class Guarded : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        OptimizerNoticeFlags = 0;
        station = PomarelStation();
        ASSERT_NE(station, nullptr);
        void* out = nullptr;
        ASSERT_TRUE(station->Query(IID_StandInCounters, &out));
        counters = static_cast<StandInCounters*>(out);
        ClearCallCounts(counters);
    }
    void TearDown() override
    {
        for (StationOptimizationSet* set : sets)
            set->Release();
        for (IPomarelSet* source : sources)
            source->Free();
        OptimizerNoticeFlags = 0;
        EngineTest::TearDown();
    }

    StationOptimizationSet* makeSet(int mode)
    {
        void* out = nullptr;
        EXPECT_TRUE(station->Query(StandInSetIid(mode), &out));
        sources.push_back(static_cast<IPomarelSet*>(out));
        sets.push_back(new StationOptimizationSet(&manager, sources.back(), &model, {&restriction, &restriction}));
        return sets.back();
    }

    ScopedProgramDir programDir{POMAREL_PROGRAM_DIR};
    IPomarelStation* station = nullptr;
    StandInCounters* counters = nullptr;
    CountingManager manager;
    NAMED_OBJECT model{"Rough 7"};
    NAMED_OBJECT restriction{"Inclusion"};
    std::vector<IPomarelSet*> sources;
    std::vector<StationOptimizationSet*> sets;
};

TEST_F(Guarded, AnsweringObjectIsForwardedUnchanged)
{
    StationOptimizationSet* set = makeSet(STANDIN_ANSWERS);
    IPomarel2* pomarel = set->CreatePomarel2();
    ASSERT_NE(pomarel, nullptr);
    EXPECT_EQ(pomarel->GetInterfaceVersion(), 1);  // not the outside object's 7
    pomarel->Corvane(nullptr);
    pomarel->ModifyDiamondVertex(nullptr, 0);
    double result = -5;
    EXPECT_TRUE(pomarel->Pomarel(&result, &kPlacement, 1.5));
    EXPECT_EQ(result, STANDIN_FACTOR);
    result = -5;
    EXPECT_FALSE(pomarel->Pomarel(&result, &kPlacement, 3));
    EXPECT_EQ(result, -5);
    EXPECT_EQ(counters->pomarels, 2);
    EXPECT_EQ(counters->corvanes, 1);
    EXPECT_EQ(counters->modifies, 1);
    pomarel->Free();
    EXPECT_EQ(counters->frees, 1);
}

TEST_F(Guarded, WrappersHoldTheirSetAlive)
{
    StationOptimizationSet* set = makeSet(STANDIN_ANSWERS);
    IPomarel2* two = set->CreatePomarel2();
    IPomarel3* three = set->CreatePomarel3();
    ASSERT_NE(two, nullptr);
    ASSERT_NE(three, nullptr);
    // The set's own reference and one per wrapper: released by the test's
    // reference and both wrappers, the set goes.
    EXPECT_EQ(set->AddRef(), 4);
    set->Release();
    sets.clear();
    set->Release();
    two->Free();
    three->Free();  // the last reference: the set is deleted here
    EXPECT_EQ(counters->frees, 2);
}

TEST_F(Guarded, ThreeFailedSearchesReportOnceAndSumUpAtFree)
{
    StationOptimizationSet* set = makeSet(STANDIN_THROWS_POMAREL);
    IPomarel2* pomarel = set->CreatePomarel2();
    ASSERT_NE(pomarel, nullptr);
    double result = -5;
    for (double bound : {0.5, 1.25, 1.75})
        EXPECT_FALSE(pomarel->Pomarel(&result, &kPlacement, bound));
    EXPECT_EQ(result, -5);
    EXPECT_EQ(counters->pomarels, 3);  // an exception leaves the object in use
    pomarel->Free();
    const auto texts = loop_test::TerminalTexts();
    EXPECT_EQ(Count(texts, "First error in IPomarel2::Pomarel (x,x,0.500000)"), 1);
    EXPECT_EQ(Count(texts, "First error in IPomarel2::Pomarel (x,x,1.250000)"), 0);
    EXPECT_EQ(Count(texts, "Model: Rough 7 and 2 restrictions"), 1);
    EXPECT_EQ(Count(texts, "Number of errors. 3. Model: Rough 7 and 2 restrictions."), 1);
    EXPECT_EQ(counters->frees, 1);
}

TEST_F(Guarded, OneFailurePrintsNoSummary)
{
    // Also a thrown value that is no std::exception, and the bounded search.
    StationOptimizationSet* set = makeSet(STANDIN_THROWS_INT);
    IPomarel3* pomarel = set->CreatePomarel3();
    ASSERT_NE(pomarel, nullptr);
    double result = -5;
    EXPECT_FALSE(pomarel->Pomarel(&result, &kPlacement, 0.25));
    pomarel->Free();
    auto texts = loop_test::TerminalTexts();
    EXPECT_EQ(Count(texts, "First error in IPomarel3::Pomarel (x,x,0.250000)"), 1);
    EXPECT_EQ(Count(texts, "Model: Rough 7 and 2 restrictions"), 1);
    for (const std::string& text : texts)
        EXPECT_EQ(text.rfind("Number of errors", 0), std::string::npos) << text;

    ClearTerminal();
    StationOptimizationSet* throwing = makeSet(STANDIN_THROWS_POMAREL);
    IPomarel3* bounded = throwing->CreatePomarel3();
    PLANE plane{};
    EXPECT_FALSE(bounded->BoundPomarel(&result, &kPlacement, &plane, 0.125));
    EXPECT_FALSE(bounded->BoundPomarel(&result, &kPlacement, &plane, 0.125));
    bounded->Free();
    texts = loop_test::TerminalTexts();
    EXPECT_EQ(Count(texts, "First error in IPomarel3::BoundPomarel (x,x,0.125000)"), 1);
    EXPECT_EQ(Count(texts, "Number of errors. 2. Model: Rough 7 and 2 restrictions."), 1);
}

TEST_F(Guarded, ThrowingSlotsWithoutResultReportAndTheObjectStaysInUse)
{
    struct Case {
        int mode;
        const char* line;
    };
    for (const Case& c : {Case{STANDIN_THROWS_CORVANE, "Error in external code: m_pPomarel->Corvane(phDiamond);"},
                          Case{STANDIN_THROWS_MODIFY,
                               "Error in external code: m_pPomarel->ModifyDiamondVertex (pPoint, nPoint);"}}) {
        SCOPED_TRACE(c.mode);
        ClearTerminal();
        ClearCallCounts(counters);
        IPomarel2* pomarel = makeSet(c.mode)->CreatePomarel2();
        pomarel->Corvane(nullptr);
        pomarel->ModifyDiamondVertex(nullptr, 0);
        EXPECT_EQ(Count(loop_test::TerminalTexts(), c.line), 1);
        double result = 0;
        EXPECT_TRUE(pomarel->Pomarel(&result, &kPlacement, 1));
        EXPECT_EQ(result, STANDIN_FACTOR);
        EXPECT_EQ(counters->pomarels, 1);
        pomarel->Free();
    }
}

TEST_F(Guarded, AFaultingObjectIsReportedOnceAndNeverCalledAgain)
{
    InstallExceptionTranslator();
    for (int generation : {2, 3}) {
        SCOPED_TRACE(generation);
        ClearTerminal();
        ClearCallCounts(counters);
        StationOptimizationSet* set = makeSet(STANDIN_FAULTS);
        IPomarel2* two = generation == 2 ? set->CreatePomarel2() : nullptr;
        IPomarel3* three = generation == 3 ? set->CreatePomarel3() : nullptr;
        double result = -5;
        auto search = [&] {
            return two ? two->Pomarel(&result, &kPlacement, 1) : three->Pomarel(&result, &kPlacement, 1);
        };
        EXPECT_FALSE(search());
        EXPECT_FALSE(search());
        if (two)
            two->Corvane(nullptr);
        else
            three->Corvane(nullptr);
        EXPECT_EQ(counters->pomarels, 1);
        EXPECT_EQ(counters->corvanes, 0);
        EXPECT_EQ(result, -5);
        if (two)
            two->Free();
        else
            three->Free();
        EXPECT_EQ(counters->frees, 0);  // its state is unknown: not ended either
        const auto texts = loop_test::TerminalTexts();
        EXPECT_EQ(Count(texts, "External code faulted: the pomarel object is not called again."), 1);
        EXPECT_EQ(Count(texts, "Model: Rough 7 and 2 restrictions"), 1);
        for (const std::string& text : texts)
            EXPECT_EQ(text.rfind("Number of errors", 0), std::string::npos) << text;
    }
}

TEST_F(Guarded, AThrowingFreeIsCaughtAndTheSetIsStillReleased)
{
    StationOptimizationSet* set = makeSet(STANDIN_THROWS_FREE);
    IPomarel2* pomarel = set->CreatePomarel2();
    const int before = set->AddRef();
    set->Release();
    pomarel->Free();
    EXPECT_EQ(Count(loop_test::TerminalTexts(), "Error in external code: m_pPomarel->Free();"), 1);
    EXPECT_EQ(set->AddRef(), before - 1);
    set->Release();
}

TEST_F(Guarded, RefusedCreationIsReportedOncePerRun)
{
    StationOptimizationSet* set = makeSet(STANDIN_REFUSES);
    const std::string three =
        "Optimization: IPomarel3 object could not created. Please check <Pomarel.so> 2.0.0.53 or later. If it is not "
        "help please contact to your distributor.";
    const std::string two = "Optimization: IPomarel2 object could not created. Please check <Pomarel.so> file. If it "
                            "is not help please contact to your distributor.";
    EXPECT_EQ(set->CreatePomarel3(), nullptr);
    EXPECT_EQ(set->CreatePomarel3(), nullptr);
    EXPECT_EQ(Count(loop_test::TerminalTexts(), three), 1);
    EXPECT_EQ(OptimizerNoticeFlags.load(), NOTICE_POMAREL3_REFUSED);
    // The other interface has a bit of its own.
    EXPECT_EQ(set->CreatePomarel2(), nullptr);
    EXPECT_EQ(Count(loop_test::TerminalTexts(), two), 1);
    // A new run clears the word.
    OptimizerNoticeFlags = 0;
    EXPECT_EQ(set->CreatePomarel3(), nullptr);
    EXPECT_EQ(Count(loop_test::TerminalTexts(), three), 2);
    EXPECT_EQ(manager.count, 1);  // no reference taken for a refusal
}

TEST_F(Guarded, NanAnswersAndThrowsAreReportedOnceEachAndCounted)
{
    struct Case {
        int mode;
        std::vector<std::string> firstLines;  // each exactly once
        int errors;
    };
    const std::string nan = "First 'nan' value from IPomarel2::Pomarel (x,x,0.500000)";
    const std::string thrown = "First error in IPomarel2::Pomarel (x,x,0.750000)";
    const Case cases[] = {
        {STANDIN_NAN, {nan}, 2},
        {STANDIN_NAN_THEN_THROWS, {nan, thrown}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ClearTerminal();
        std::feclearexcept(FE_ALL_EXCEPT);
        auto* pomarel = static_cast<GuardedPomarel2*>(makeSet(c.mode)->CreatePomarel2());
        ASSERT_NE(pomarel, nullptr);
        double result = -5;
        EXPECT_FALSE(pomarel->Pomarel(&result, &kPlacement, 0.5));
        EXPECT_FALSE(pomarel->Pomarel(&result, &kPlacement, 0.75));
        EXPECT_EQ(pomarel->errorCount(), c.errors);
        EXPECT_FALSE(std::fetestexcept(FE_INVALID));  // cleared after the NaN
        pomarel->Free();
        const auto texts = loop_test::TerminalTexts();
        for (const std::string& line : c.firstLines)
            EXPECT_EQ(Count(texts, line), 1) << line;
        EXPECT_EQ(Count(texts, "First 'nan' value from IPomarel2::Pomarel (x,x,0.750000)"), 0);
        EXPECT_EQ(Count(texts, "Model: Rough 7 and 2 restrictions"), static_cast<int>(c.firstLines.size()));
        EXPECT_EQ(Count(texts, "Number of errors. 2. Model: Rough 7 and 2 restrictions."), 1);
    }
}

TEST_F(Guarded, MainFaceGivesItselfAndAsksTheSourceForKnownIdsOnly)
{
    StationOptimizationSet* set = makeSet(STANDIN_ANSWERS);
    auto* pomarel = static_cast<GuardedPomarel2*>(set->CreatePomarel2());
    ASSERT_NE(pomarel, nullptr);
    IPomarel2* face = nullptr;
    EXPECT_TRUE(pomarel->getPomarel2(&face));
    EXPECT_EQ(face, pomarel);
    void* out = &out;
    EXPECT_TRUE(pomarel->queryInterface(IID_IPomarel3, &out));
    ASSERT_NE(out, &out);
    static_cast<IPomarel3*>(out)->Free();
    out = &out;
    EXPECT_FALSE(pomarel->queryInterface(IID_StandInCounters, &out));  // not a pomarel id
    EXPECT_EQ(out, &out);

    // A wrapper whose source refuses: false, the output stays.
    StationOptimizationSet* refusing = makeSet(STANDIN_REFUSES);
    void* outside = nullptr;
    ASSERT_TRUE(sources.front()->Query(IID_IPomarel2, &outside));
    refusing->AddRef();  // the reference a wrapper holds
    auto* over = new GuardedPomarel2(refusing, static_cast<IPomarel2*>(outside));
    EXPECT_FALSE(over->queryInterface(IID_IPomarel3, &out));
    EXPECT_EQ(out, &out);
    over->Free();
    pomarel->Free();
}

TEST(OptimizerNotice, EachBitIsFirstForOneThreadOnly)
{
    OptimizerNoticeFlags = 0;
    std::atomic<int> firsts{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int j = 0; j < 1000; ++j)
                if (FirstOptimizerNotice(NOTICE_POMAREL2_REFUSED))
                    ++firsts;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(firsts.load(), 1);
    EXPECT_EQ(OptimizerNoticeFlags.load(), NOTICE_POMAREL2_REFUSED);
    OptimizerNoticeFlags = 0;
}

TEST(OptimizerLibraries, AMissingLibraryIsTriedAgainAndAFoundOneKept)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "optimizer-libraries-216";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ScopedProgramDir programDir(dir.string());
    EXPECT_EQ(LoadOptimizerStation(CORVANE_RESERVED_LIBRARY), nullptr);
    EXPECT_EQ(LoadOptimizerStation(CORVANE_RESERVED_LIBRARY), nullptr);
    // Only the program folder counts: the current folder is not searched.
    EXPECT_EQ(LoadOptimizerStation(nullptr), nullptr);
    std::filesystem::copy_file(std::filesystem::path(POMAREL_PROGRAM_DIR) / POMAREL_LIBRARY,
                               dir / CORVANE_RESERVED_LIBRARY);
    void* station = LoadOptimizerStation(CORVANE_RESERVED_LIBRARY);
    EXPECT_NE(station, nullptr);
    std::filesystem::remove(dir / CORVANE_RESERVED_LIBRARY);
    EXPECT_EQ(LoadOptimizerStation(CORVANE_RESERVED_LIBRARY), station);  // kept for the run
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------------------
// Local-optimisation wrappers: who is released in which order.

std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

class RecordingOutside final : public IAdapterObject {
public:
    explicit RecordingOutside(std::string name) : name_(std::move(name)) {}
    int AddRef() override { return ++count; }
    int Release() override
    {
        Log().push_back(name_ + ".Release");
        return --count;
    }
    int Query(const GUID& iid, void** out) override
    {
        Log().push_back(name_ + (iid == IID_LocalOptimizationDataEnd && out && !*out ? ".QueryEnd" : ".Query?"));
        return -1;
    }
    int Query2(const GUID&, void**) override
    {
        Log().push_back(name_ + ".Query2");
        return -1;
    }
    int count = 1;

private:
    std::string name_;
};

class RecordingCounted final : public CountedObject {
public:
    explicit RecordingCounted(std::string name) : name_(std::move(name)) {}
    int AddRef() override { return ++count; }
    int Release() override
    {
        Log().push_back(name_ + ".Release");
        return --count;
    }
    int count = 1;

private:
    std::string name_;
};

class RecordingManager final : public OptimizationManager {
public:
    int AddRef() override
    {
        Log().push_back("owner.AddRef");
        return ++count;
    }
    int Release() override
    {
        Log().push_back("owner.Release");
        return --count;
    }
    int count = 1;
};

TEST(LocalOptimizationWrappers, ReleaseOrders)
{
    struct Case {
        bool owner;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true,
         {"owner.AddRef", "owner.AddRef", "algorithm.Release", "algorithmExtra.Release", "data.QueryEnd",
          "data.Release", "dataExtra.Release", "owner.Release", "owner.Release"}},
        {false,
         {"algorithm.Release", "data.QueryEnd", "data.Release", "dataExtra.Release", "algorithmExtra.Release"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        Log().clear();
        RecordingManager manager;
        RecordingOutside algorithm("algorithm"), data("data");
        RecordingCounted algorithmExtra("algorithmExtra"), dataExtra("dataExtra");
        OptimizationManager* owner = c.owner ? &manager : nullptr;
        auto* dataWrapper = new LocalOptimizationDataWrapper(&data, &dataExtra, owner);
        auto* wrapper = new LocalOptimizationWrapper(&algorithm, dataWrapper, &algorithmExtra, owner);
        EXPECT_EQ(wrapper->AddRef(), 2);
        EXPECT_EQ(wrapper->Release(), 1);
        EXPECT_EQ(wrapper->Release(), 0);  // ends the wrapper and, through it, the data wrapper
        EXPECT_EQ(Log(), c.expected);
        EXPECT_EQ(manager.count, 1);
        EXPECT_EQ(algorithm.count, 0);
        EXPECT_EQ(data.count, 0);
    }
}

TEST(LocalOptimizationWrappers, AbsentPartsAreSkipped)
{
    Log().clear();
    RecordingManager manager;
    auto* data = new LocalOptimizationDataWrapper(nullptr, nullptr, &manager);
    auto* wrapper = new LocalOptimizationWrapper(nullptr, nullptr, nullptr, &manager);
    wrapper->Release();
    data->Release();
    EXPECT_EQ(Log(), (std::vector<std::string>{"owner.AddRef", "owner.AddRef", "owner.Release", "owner.Release"}));
    EXPECT_EQ(manager.count, 1);
}

// Outside local-optimisation objects that count calls and fail by mode.
enum LocalMode { LOCAL_ANSWERS, LOCAL_THROWS, LOCAL_FAULTS };

// Unchecked by the sanitizer, which would stop the process at the fault
// before the guard sees it.
__attribute__((no_sanitize_undefined, noinline)) void FailAs(LocalMode mode)
{
    if (mode == LOCAL_THROWS)
        throw std::runtime_error("outside failure");
    if (mode == LOCAL_FAULTS) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
}

class TestAlgorithm final : public ILocalOptimization {
public:
    explicit TestAlgorithm(LocalMode mode) : mode(mode) {}
    int AddRef() override { return ++count; }
    int Release() override { return --count; }
    int Query(const GUID&, void**) override { return ++calls, FailAs(mode), 0; }
    int Query2(const GUID&, void**) override { return ++calls, FailAs(mode), 0; }
    void CorvaneList(IAdapterObject*) override { ++calls, FailAs(mode); }
    bool Calculate(void*, const CONFORM&, double bound) override { return ++calls, FailAs(mode), bound > 1; }
    bool CalculateBound(void*, const CONFORM&, const PLANE&, double) override { return ++calls, FailAs(mode), true; }
    LocalMode mode;
    int count = 1;
    int calls = 0;
};

class TestData final : public ILocalOptimizationData {
public:
    explicit TestData(LocalMode mode) : mode(mode) {}
    int AddRef() override { return ++count; }
    int Release() override { return --count; }
    int Query(const GUID&, void**) override { return ++calls, FailAs(mode), 0; }
    int Query2(const GUID&, void**) override { return ++calls, FailAs(mode), 0; }
    bool CreateAlgorithmOf(const GUID&, IAdapterObject**, void*) override { return ++calls, FailAs(mode), true; }
    bool CreateAlgorithmData(const GUID&, IAdapterObject**, void*) override { return ++calls, FailAs(mode), true; }
    bool CreateAlgorithm(IAdapterObject** out, void*) override
    {
        ++calls;
        FailAs(mode);
        *out = &algorithm;
        return true;
    }
    LocalMode mode;
    TestAlgorithm algorithm{LOCAL_ANSWERS};
    int count = 1;
    int calls = 0;
};

class LocalOptimizationGuards : public loop_test::EngineTest {};

TEST_F(LocalOptimizationGuards, ThrowsAnswerTheFailureValueWithTheirLine)
{
    TestAlgorithm throwing(LOCAL_THROWS);
    TestData throwingData(LOCAL_THROWS);
    auto* data = new LocalOptimizationDataWrapper(&throwingData, nullptr, nullptr);
    auto* algorithm = new LocalOptimizationWrapper(&throwing, nullptr, nullptr, nullptr);
    const CONFORM start = kPlacement;
    const PLANE plane{};
    void* out = &out;
    IAdapterObject* made = nullptr;
    LocalOptimizationWrapper* local = nullptr;
    EXPECT_EQ(algorithm->QueryInterface(IID_IPomarel2, &out), -1);
    EXPECT_EQ(algorithm->QueryInterface2(IID_IPomarel2, &out), -1);
    algorithm->CorvaneList(nullptr);
    EXPECT_FALSE(algorithm->Calculate(nullptr, start, 2));
    EXPECT_FALSE(algorithm->CalculateBound(nullptr, start, plane, 2));
    EXPECT_EQ(data->QueryInterface(IID_IPomarel2, &out), -1);
    EXPECT_EQ(data->QueryInterface2(IID_IPomarel2, &out), -1);
    EXPECT_FALSE(data->CreateAlgorithm(IID_IPomarel2, &made, nullptr));
    EXPECT_FALSE(data->CreateAlgorithmData(IID_IPomarel2, &made, nullptr));
    EXPECT_FALSE(data->CreateAlgorithm(&local, nullptr));
    EXPECT_EQ(local, nullptr);
    EXPECT_EQ(throwing.calls, 5);  // an exception leaves the object in use
    EXPECT_EQ(throwingData.calls, 5);
    const auto texts = loop_test::TerminalTexts();
    for (const char* line : {
             "Error in external code: m_pLocalOptimization->CorvaneList (pDiamondList);",
             "Error in external code: return m_pLocalOptimization->Calculate (pResult, cfStart, dblBound);",
             "Error in external code: return m_pLocalOptimization->CalculateBound (pResult, cfStart, plPlane, "
             "dblBound);",
             "Error in external code: return pData->CreateAlgorithm (clsID, pAlgorithm, pParameters);",
             "Error in external code: return m_pLocalOptimizationData->CreateAlgorithmData (clsID, pAlgorithmData, "
             "pParameters);",
             "Error in external code: bAnswer = m_pLocalOptimizationData->CreateAlgorithm (pLocal, pParameters);",
         })
        EXPECT_EQ(Count(texts, line), 1) << line;
    EXPECT_EQ(Count(texts, "Error in external code: return m_pLocalOptimization->QueryInterface (guid, pInterface);"),
              2);
    EXPECT_EQ(
        Count(texts, "Error in external code: return m_pLocalOptimizationData->QueryInterface (guid, pInterface);"),
        2);
    algorithm->Release();
    data->Release();
}

TEST_F(LocalOptimizationGuards, AnswersPassThroughAndTheLocalAlgorithmIsWrappedOverItsData)
{
    TestData outside(LOCAL_ANSWERS);
    auto* data = new LocalOptimizationDataWrapper(&outside, nullptr, nullptr);
    void* out = nullptr;
    EXPECT_EQ(data->QueryInterface(IID_IPomarel2, &out), 0);
    LocalOptimizationWrapper* local = nullptr;
    ASSERT_TRUE(data->CreateAlgorithm(&local, nullptr));
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->m_pLocalOptimization, &outside.algorithm);
    EXPECT_TRUE(local->Calculate(nullptr, kPlacement, 2));
    EXPECT_FALSE(local->Calculate(nullptr, kPlacement, 0.5));  // the outside answer, not a failure
    EXPECT_EQ(outside.algorithm.calls, 2);
    // The algorithm holds the data wrapper: it outlives the caller's reference.
    EXPECT_EQ(data->Release(), 1);
    EXPECT_EQ(outside.count, 1);
    local->Release();
    EXPECT_EQ(outside.algorithm.count, 0);
    EXPECT_EQ(outside.count, 0);
}

// Outside objects counted with atomics, for the threads below.
class SharedAlgorithm final : public ILocalOptimization {
public:
    int AddRef() override { return ++count; }
    int Release() override { return --count; }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID&, void**) override { return -1; }
    void CorvaneList(IAdapterObject*) override {}
    bool Calculate(void*, const CONFORM&, double) override { return true; }
    bool CalculateBound(void*, const CONFORM&, const PLANE&, double) override { return true; }
    std::atomic<int> count{0};
};

class SharedData final : public ILocalOptimizationData {
public:
    int AddRef() override { return ++count; }
    int Release() override { return --count; }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID&, void**) override { return -1; }
    bool CreateAlgorithmOf(const GUID&, IAdapterObject**, void*) override { return false; }
    bool CreateAlgorithmData(const GUID&, IAdapterObject**, void*) override { return false; }
    bool CreateAlgorithm(IAdapterObject** out, void*) override
    {
        algorithm.AddRef();
        *out = &algorithm;
        return true;
    }
    SharedAlgorithm algorithm;
    std::atomic<int> count{1};
};

TEST_F(LocalOptimizationGuards, EightThreadsShareTheDataWrapperAndItsAlgorithms)
{
    SharedData outside;
    auto* data = new LocalOptimizationDataWrapper(&outside, nullptr, nullptr);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                LocalOptimizationWrapper* local = nullptr;
                if (!data->CreateAlgorithm(&local, nullptr) || !local) {
                    ++failures;
                    continue;
                }
                local->AddRef();
                if (!local->Calculate(nullptr, kPlacement, 1))
                    ++failures;
                local->Release();
                local->Release();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(outside.algorithm.count.load(), 0);
    EXPECT_EQ(data->Release(), 0);
    EXPECT_EQ(outside.count.load(), 0);
}

TEST_F(LocalOptimizationGuards, AFaultingAlgorithmIsNotCalledAgain)
{
    InstallExceptionTranslator();
    TestAlgorithm faulting(LOCAL_FAULTS);
    auto* algorithm = new LocalOptimizationWrapper(&faulting, nullptr, nullptr, nullptr);
    EXPECT_FALSE(algorithm->Calculate(nullptr, kPlacement, 2));
    EXPECT_EQ(algorithm->QueryInterface(IID_IPomarel2, nullptr), -1);
    EXPECT_EQ(faulting.calls, 1);
    algorithm->Release();
    EXPECT_EQ(faulting.count, 1);  // its state is unknown: not released either
}

}  // namespace guarded_pomarel_test
