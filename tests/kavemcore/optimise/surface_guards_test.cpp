// The surface testers over the outside surface library: guarded inside and
// distance objects, the choice by the option word, the largest distance,
// and the comparator of two distance implementations.

#include "../../common/ScopedProgramDir.h"
#include "../../common/TempFolder.h"
#include "../Geometry/PolyhedronTestSupport.h"
#include "../LoopTestSupport.h"
#include "modules/standin_soventa.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/OptionWords.h"
#include "optimise/SurfaceGuards.h"
#include "optimise/SurfaceTesters.h"
#include "optimise/WorldModelCache.h"

#include "FreshProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace surface_guards_test {

// Counts matching lines rather than matches: a line holding the text twice adds one. It reads what
// the terminal holds at the moment of the call, so output from earlier steps counts too unless it
// was cleared.
int Count(const std::string& text)
{
    const auto lines = loop_test::TerminalTexts();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// A flat sheet of two sides with n corners each: more fan triangles than
// a triangulated copy may hold.
std::unique_ptr<POLYHEDRON> HugeSheet(int n)
{
    // Each loop repeats its first corner to close, and the END mark finishes the list. The second
    // loop runs the same corners backwards, so the two sides face opposite ways. Corner numbers
    // are 16 bits wide, so n must not exceed 65536. The tests' 33000 corners give 2 * (33000 - 2)
    // = 65996 fan triangles.
    std::vector<uint16_t> loops;
    for (int i = 0; i < n; ++i)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(0);
    for (int i = n - 1; i >= 0; --i)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(static_cast<uint16_t>(n - 1));
    loops.push_back(polytest::END);
    std::vector<DEVORU> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        points.emplace_back(std::cos(a), std::sin(a), 0);
    }
    return polytest::Make(loops, points);
}

// The option word and the program folder of the stand-in library, with
// its log cleared.
class SurfaceGuards : public loop_test::EngineTest {
protected:
    // The order matters: the word is saved before a test changes it, and the program folder is set
    // before SurfaceStation() is asked, because a library once bound stays bound.
    void SetUp() override
    {
        EngineTest::SetUp();
        saved_ = SurfaceOptionWord;
        OptimizerNoticeFlags = 0;
        programDir_.emplace(SOVENTA_PROGRAM_DIR);
        void* out = nullptr;
        IPomarelStation* station = SurfaceStation();
        ASSERT_NE(station, nullptr);
        // The log is reached through the station's own Query, so the test reads and scripts the
        // very object the library writes to.
        ASSERT_TRUE(station->Query(IID_StandInSurfaceLog, &out));
        log = static_cast<StandInSurfaceLog*>(out);
        resetLog();
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion stopped SetUp, so the log may still be null here.
        // Clearing it keeps one test's scripted modes from reaching the next.
        if (log)
            *log = {};
        SurfaceOptionWord = saved_;
        OptimizerNoticeFlags = 0;
        programDir_.reset();
        EngineTest::TearDown();
    }

    // A clean log, the station's interfaces offered.
    void resetLog()
    {
        *log = {};
        log->offered = true;
    }

    StandInSurfaceLog* log = nullptr;
    const std::unique_ptr<POLYHEDRON> cube = polytest::Cube();

private:
    uint32_t saved_ = 0;
    // Optional so that the folder setting begins in SetUp and ends in TearDown, before the base
    // class is torn down, and not with the fixture's own lifetime.
    std::optional<vt_test::ScopedProgramDir> programDir_;
};

// A distance object answering as scripted, counting its calls.
class Scripted final : public SurfaceDistance {
public:
    Scripted(bool ok, double value, int version = 1) : ok_(ok), value_(value), version_(version) {}
    int version() override { return version_; }
    void SetModel(const POLYHEDRON*) override { ++models; }
    // A scripted failure leaves the output untouched but is still counted. On success each of the
    // points gets the same value.
    bool Distance(double* out, const DEVORU*, int count) override
    {
        ++calls;
        if (!ok_)
            return false;
        std::fill(out, out + count, value_);
        return true;
    }
    // The object must come from new, and its counters cannot be read once it has been freed.
    void Free() override { delete this; }
    int calls = 0;
    int models = 0;

private:
    bool ok_;
    double value_;
    int version_;
};

// An outside debugger answering as told, or throwing.
class Debugger final : public IOptimizationDebugger {
public:
    // A negative answer throws, zero returns false and any other value returns true.
    Debugger(int version, int answer) : version_(version), answer_(answer) {}
    int GetInterfaceVersion() override { return version_; }
    bool ErrorDistance(char* message, bool, const double*, int count, ISurfaceDistance* slave, const DEVORU*,
                       int) override
    {
        // Both arguments are recorded before the throw, so a test can see them whatever the answer
        // is.
        lastCount = count;
        lastSlave = slave;
        if (answer_ < 0)
            throw std::runtime_error("debugger");
        std::strcpy(message, "explained");
        return answer_ != 0;
    }
    bool ErrorInside(char*, bool, const bool*, int, ISurfaceInside*, const DEVORU*, int) override { return true; }
    bool ErrorOutside(char*, bool, const bool*, int, ISurfaceInside*, const DEVORU*, int) override { return true; }
    // Counts the release without deleting, so a Debugger may live on the stack or be deleted by
    // the test. The frees pointer must be set before anyone calls this.
    void Free() override { ++*frees; }
    int lastCount = 0;
    // Stored for comparing addresses; the debugger does not call through it.
    ISurfaceDistance* lastSlave = nullptr;
    int* frees = nullptr;

private:
    int version_;
    int answer_;
};

}  // namespace surface_guards_test

using surface_guards_test::Count;
using surface_guards_test::Scripted;
using surface_guards_test::SurfaceGuards;

// The rows show what each bit does once bit 0 is set: bit 1 takes the module's inside object, bit
// 2 drops the ball cache, bit 3 takes the module's distance, bit 4 adds a comparator, and bit 5
// makes its slave the module's and brings in a debugger. For example, 0x39 is bits 0, 3, 4 and 5:
// a guarded master, a guarded slave and one debugger.
TEST_F(SurfaceGuards, TheWordPicksTheModulesObjects)
{
    struct Case {
        uint32_t word;
        bool guardedInside, guardedDistance, comparator, guardedSlave, cached;
        int debuggers;
    } const cases[] = {
        {0x00, false, false, false, false, true, 0},  // bit 0 clear: the module is not asked
        {0x01, false, false, false, false, true, 0},
        {0x09, false, true, false, false, true, 0},
        {0x0D, false, true, false, false, false, 0},
        {0x0B, true, false, false, false, false, 0},
        {0x19, false, true, true, false, true, 0},  // the own slave needs no debugger
        {0x39, false, true, true, true, true, 1},
        {0x31, false, false, true, true, true, 1},
    };
    for (const Case& c : cases) {
        // The creation and release counts below are per case, so the log must start empty each
        // time round.
        resetLog();
        SurfaceOptionWord = c.word;
        SurfaceInside* inside = MakeSurfaceInside(cube.get(), -1);
        SCOPED_TRACE(c.word);
        ASSERT_NE(inside, nullptr);
        EXPECT_EQ(dynamic_cast<GuardedSurfaceInside*>(inside) != nullptr, c.guardedInside);
        EXPECT_EQ(log->debuggersMade, c.debuggers);
        // A guarded inside object, as for 0x0B, has no cache or distance to look into, so the
        // remaining columns of that row are not compared.
        if (auto* own = dynamic_cast<OwnSurfaceInside*>(inside)) {
            EXPECT_EQ(own->cached(), c.cached);
            SurfaceDistance* distance = own->distance();
            auto* comparator = dynamic_cast<SurfaceDistanceComparator*>(distance);
            EXPECT_EQ(comparator != nullptr, c.comparator);
            if (comparator) {
                // With a comparator in place the guardedDistance column describes its master. In
                // the 0x31 row the master is not guarded while the slave is.
                distance = comparator->master();
                EXPECT_EQ(dynamic_cast<GuardedSurfaceDistance*>(comparator->slave()) != nullptr, c.guardedSlave);
            }
            EXPECT_EQ(dynamic_cast<GuardedSurfaceDistance*>(distance) != nullptr, c.guardedDistance);
        }
        // The model was set, as a triangulated copy for the module.
        if (log->lastModel) {
            EXPECT_NE(log->lastModel, cube.get());
        }
        bool out = false;
        const DEVORU centre(0.5, 0.5, 0.5);
        // Checks that the call succeeded, not what it answered in out.
        EXPECT_TRUE(inside->Inside(&out, &centre, 1));
        inside->Free();
        // Comparable only after Free: whatever the module made for this case must have been
        // released through the tester, including a comparator's slave and debugger.
        EXPECT_EQ(log->insideFrees, log->insidesMade);
        EXPECT_EQ(log->distanceFrees, log->distancesMade);
        EXPECT_EQ(log->debuggerFrees, log->debuggersMade);
    }
}

TEST_F(SurfaceGuards, AThrowingInsideIsReportedAndAnswersFalse)
{
    log->insideMode = SOVENTA_THROWS;
    // Bits 0 and 1: the module is asked and its inside object is used.
    SurfaceOptionWord = 3;
    SurfaceInside* inside = MakeSurfaceInside(cube.get(), -1);
    ASSERT_NE(dynamic_cast<GuardedSurfaceInside*>(inside), nullptr);
    const DEVORU p(0.5, 0.5, 0.5);
    // Starts at true so that the false checked below is plainly the call's result and not a
    // leftover.
    bool out = true;
    EXPECT_FALSE(inside->Inside(&out, &p, 1));
    EXPECT_EQ(Count("Error in external code: bResult = m_pInside->Inside (pbResult, pPoints, nPoints);"), 1);
    // An exception leaves the object in use.
    EXPECT_FALSE(inside->Outside(&out, &p, 1));
    EXPECT_EQ(Count("Error in external code: bResult = m_pInside->Outside (pbResult, pPoints, nPoints);"), 1);
    // Both questions reached the module, which tells a thrown exception apart from a fault: after
    // a fault the second call would be held back.
    EXPECT_EQ(log->insideCalls, 2);
    EXPECT_EQ(Count("not called again"), 0);
    inside->Free();
    EXPECT_EQ(log->insideFrees, 1);
}

// After a fault the guard answers false by itself. Three questions are put to the inside object,
// yet the module's count stays at 1. The second half repeats this for a distance object sitting
// under the own inside tester.
TEST_F(SurfaceGuards, AFaultingObjectIsNotCalledAgain)
{
    log->insideMode = SOVENTA_FAULTS;
    log->distanceMode = SOVENTA_FAULTS;
    const DEVORU p(0.5, 0.5, 0.5);
    bool out = true;
    SurfaceOptionWord = 3;
    SurfaceInside* inside = MakeSurfaceInside(cube.get(), -1);
    EXPECT_FALSE(inside->Inside(&out, &p, 1));
    EXPECT_TRUE(static_cast<GuardedSurfaceInside*>(inside)->faulted());
    EXPECT_FALSE(inside->Inside(&out, &p, 1));
    EXPECT_FALSE(inside->Outside(&out, &p, 1));
    EXPECT_EQ(log->insideCalls, 1);
    inside->Free();
    EXPECT_EQ(log->insideFrees, 0);  // its state is unknown: not even Free

    // Bits 0 and 3: an own inside tester over the module's guarded distance.
    SurfaceOptionWord = 9;
    inside = MakeSurfaceInside(cube.get(), -1);
    auto* distance = dynamic_cast<GuardedSurfaceDistance*>(static_cast<OwnSurfaceInside*>(inside)->distance());
    ASSERT_NE(distance, nullptr);
    double d = 0;
    // Asked directly first, so the fault happens here. The inside test that follows uses the same
    // distance object and gets its false without a second module call.
    EXPECT_FALSE(distance->Distance(&d, &p, 1));
    EXPECT_FALSE(inside->Inside(&out, &p, 1));  // a failed distance fails the test
    EXPECT_EQ(log->distanceCalls, 1);
    EXPECT_EQ(Count("Error in external code: bResult = m_pDistance->Distance (pDblDistances, pPoints, nPoints);"), 1);
    inside->Free();
    EXPECT_EQ(log->distanceFrees, 0);
}

TEST_F(SurfaceGuards, AModelThatCannotBeTriangulatedUsesTheOwnDistance)
{
    const auto sheet = surface_guards_test::HugeSheet(33000);
    // The guard takes over the raw module object and is the one that releases it, which the free
    // counts below rely on.
    auto* distance = new GuardedSurfaceDistance(
        static_cast<ISurfaceDistance*>(QuerySurfaceInterface(IID_ISurfaceDistance)), true);
    distance->SetModel(sheet.get());
    // Freed at once, never given the model.
    EXPECT_EQ(log->distanceFrees, 1);
    EXPECT_EQ(log->distanceModels, 0);
    EXPECT_TRUE(distance->usesOwn());
    const DEVORU points[] = {{0, 0, 2}, {0.5, 0.25, -1}};
    double got[2] = {}, want[2] = {};
    OwnSurfaceDistance own;
    own.SetModel(sheet.get());
    ASSERT_TRUE(own.Distance(want, points, 2));
    ASSERT_TRUE(distance->Distance(got, points, 2));
    // Exact equality is right here, since both results come from the same own implementation on
    // the same sheet.
    EXPECT_EQ(got[0], want[0]);
    EXPECT_EQ(got[1], want[1]);
    // It stays on the own implementation for a model the module could take.
    distance->SetModel(cube.get());
    ASSERT_TRUE(distance->Distance(got, points, 1));
    EXPECT_DOUBLE_EQ(got[0], 1.0);  // the module would say 0
    EXPECT_EQ(log->distanceCalls, 0);
    distance->Free();
    // Still 1: the module's object was released when the sheet was refused, and freeing the guard
    // must not release it again.
    EXPECT_EQ(log->distanceFrees, 1);
}

// The debugger is handed the module's slave only while it lives.
TEST_F(SurfaceGuards, TheComparatorHandsTheDebuggerALiveSlaveOnly)
{
    int frees = 0;
    surface_guards_test::Debugger outside(1, 1);
    outside.frees = &frees;
    auto* raw = static_cast<ISurfaceDistance*>(QuerySurfaceInterface(IID_ISurfaceDistance));
    ASSERT_NE(raw, nullptr);
    // The master says 5 while the module's slave answers x = 0.25, so the two differ by 4.75 and
    // the debugger is consulted. The raw pointer passed last is what the debugger receives as the
    // slave.
    auto* comparator = new SurfaceDistanceComparator(new Scripted(true, 5.0), new GuardedSurfaceDistance(raw, true),
                                                     new GuardedDebugger(&outside), raw);
    const DEVORU p(0.25, 0.5, 0.5);
    double out = 0;
    comparator->SetModel(cube.get());
    EXPECT_TRUE(comparator->Distance(&out, &p, 1));
    EXPECT_EQ(outside.lastSlave, raw);
    const auto sheet = surface_guards_test::HugeSheet(33000);
    comparator->SetModel(sheet.get());  // the slave frees the module's object
    EXPECT_EQ(log->distanceFrees, 1);
    // The slave now measures the sheet with the own implementation and still disagrees with 5, so
    // the debugger is asked a second time. The raw pointer is dangling by then, and null must be
    // passed in its place.
    EXPECT_TRUE(comparator->Distance(&out, &p, 1));
    EXPECT_EQ(out, 5.0);
    EXPECT_EQ(outside.lastCount, 2);
    EXPECT_EQ(outside.lastSlave, nullptr);
    comparator->Free();
    // Freeing the comparator reaches the outside debugger through its guard. That Free just
    // counts, so the object on the stack is not deleted.
    EXPECT_EQ(frees, 1);
}

// Covers success, an empty second model and a throwing module. Starting out at -1 shows that both
// failures leave the result untouched.
TEST_F(SurfaceGuards, MaxSurfaceDistanceMeasuresTheOthersVertices)
{
    const auto other = polytest::Cube(-3, 2);
    double out = -1;
    ASSERT_TRUE(MaxSurfaceDistance(&out, cube.get(), other.get()));
    // The side at -3 gives 3, so the size of a distance counts and not its sign.
    EXPECT_EQ(out, 3.0);  // the stand-in's distance is x
    EXPECT_NE(log->lastModel, cube.get());  // the triangulated copy
    EXPECT_EQ(log->distanceFrees, 1);
    // An empty other gives nothing and asks nothing.
    POLYHEDRON empty;
    out = -1;
    EXPECT_FALSE(MaxSurfaceDistance(&out, cube.get(), &empty));
    EXPECT_EQ(out, -1);
    // Still the one object from the first call: the empty model is turned away before the module
    // is asked to make another.
    EXPECT_EQ(log->distancesMade, 1);
    // A throwing module is guarded and answers false.
    log->distanceMode = SOVENTA_THROWS;
    EXPECT_FALSE(MaxSurfaceDistance(&out, cube.get(), other.get()));
    EXPECT_EQ(out, -1);
    // The object made for the failed call is released as well, so a throw does not leak it.
    EXPECT_EQ(log->distanceFrees, 2);
}

// Without the library in the program folder. Each test runs in a fresh
// process: a bound library stays bound for the run.
class SurfaceNoModule : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        saved_ = SurfaceOptionWord;
        OptimizerNoticeFlags = 0;
        // Points the program folder at a temporary one, so the search for the library fails and
        // SurfaceStation() gives null.
        programDir_.emplace(folder_.path());
    }
    void TearDown() override
    {
        SurfaceOptionWord = saved_;
        OptimizerNoticeFlags = 0;
        programDir_.reset();
        EngineTest::TearDown();
    }

private:
    uint32_t saved_ = 0;
    // Declared before programDir_, so the folder outlives the setting that points to it.
    vt_test::TempFolder folder_;
    std::optional<vt_test::ScopedProgramDir> programDir_;
};

// Word 9 asks for the module's distance, but without a station the tester falls back to the own
// distance and keeps its cache. The notice about the absent library is shared by MakeSurfaceInside
// and MaxSurfaceDistance: it prints once until OptimizerNoticeFlags is zeroed.
TEST_F(SurfaceNoModule, NineGivesTheCachedOwnTesterAndMaxDistanceFails)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        ASSERT_EQ(SurfaceStation(), nullptr);
        const auto cube = polytest::Cube();
        const std::string line = "File <Soventa.so> for optimization algorithms could not found.";
        SurfaceOptionWord = 9;
        SurfaceInside* inside = MakeSurfaceInside(cube.get(), -1);
        auto* own = dynamic_cast<OwnSurfaceInside*>(inside);
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(own->cached());
        EXPECT_NE(dynamic_cast<OwnSurfaceDistance*>(own->distance()), nullptr);
        inside->Free();
        EXPECT_EQ(Count(line), 1);
        double out = -1;
        EXPECT_FALSE(MaxSurfaceDistance(&out, cube.get(), cube.get()));
        EXPECT_EQ(out, -1);
        EXPECT_EQ(Count(line), 1);  // once per run
        OptimizerNoticeFlags = 0;   // a new run
        EXPECT_FALSE(MaxSurfaceDistance(&out, cube.get(), cube.get()));
        EXPECT_EQ(Count(line), 2);
    });
}

// The word is read at two moments. At construction 0x19 has bit 0 set, so the holder becomes a
// boxed tester. The inner tester is made at the first question, when the word is 0x18 with bit 0
// clear, so it is a cached own tester with a plain distance and no comparator.
TEST_F(SurfaceNoModule, TheHolderKeepsItsKindWhenBitZeroIsCleared)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        ASSERT_EQ(SurfaceStation(), nullptr);
        const auto cube = polytest::Cube();
        SurfaceOptionWord = 0x19;
        SurfaceTesterChoice choice(cube.get(), 0, -1);
        SurfaceOptionWord = 0x18;
        EXPECT_FALSE(choice.isOutside(DEVORU(0.5, 0.5, 0.5)));
        ASSERT_NE(choice.boxedTester(), nullptr);
        auto* inner = dynamic_cast<OwnSurfaceInside*>(choice.boxedTester()->modelInside());
        ASSERT_NE(inner, nullptr);
        EXPECT_TRUE(inner->cached());
        EXPECT_NE(dynamic_cast<OwnSurfaceDistance*>(inner->distance()), nullptr);
    });
}

// The comparator's reports: what both sides answered, the difference of
// their distances and the debugger's say decide the line and the counters.
TEST_F(SurfaceNoModule, ComparatorReportsDifferences)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        ASSERT_EQ(SurfaceStation(), nullptr);
        struct Case {
            // Two failures count as agreement, while a failure on one side alone is critical.
            bool masterOk, slaveOk;
            // Differences are judged by size: 1e-14 is ignored, 2e-14 and 1e-7 are reported as
            // small, and 0.5 or -0.5 is critical. Small ones print in units of 1e-10, so 1e-7
            // shows as 1000.
            double slave;  // the master gives 0
            // An answer of 1 puts the debugger's text in place of the X, and 0 suppresses the line
            // but still counts the case as critical. A throw is treated as no answer, so the line
            // prints with X.
            int debugger;  // -1 none, else the outside debugger's answer (2: it throws)
            int critical;
            const char* line;  // null: nothing printed
        } const cases[] = {
            {false, false, 0, -1, 0, nullptr},
            {true, false, 0, -1, 1, "ISurfaceDistance 1 (critical 1: Master true. Slave false): X"},
            {false, true, 0, -1, 1, "ISurfaceDistance 1 (critical 1: Master false. Slave true): X"},
            {true, true, 1e-7, -1, 0, "ISurfaceDistance 1 (small 1000.000000*e-10: X"},
            {true, true, 2e-14, -1, 0, "ISurfaceDistance 1 (small 0.000200*e-10: X"},
            {true, true, 1e-14, -1, 0, nullptr},
            {true, true, 0.5, -1, 1, "ISurfaceDistance 1 (critical 1, maximum 0.500000): X"},
            {true, true, -0.5, 1, 1, "ISurfaceDistance 1 (critical 1, maximum 0.500000): explained"},
            {true, true, 0.5, 0, 1, nullptr},
            {true, false, 0, 0, 1, nullptr},
            {true, true, 0.5, 2, 1, "ISurfaceDistance 1 (critical 1, maximum 0.500000): X"},
        };
        const DEVORU points[] = {{0, 0, 0}, {1, 1, 1}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.masterOk << c.slaveOk << " " << c.slave << " " << c.debugger);
            // Lines are counted per case, so those of the previous case must go first.
            ClearTerminal();
            int frees = 0;
            surface_guards_test::Debugger* outside = nullptr;
            if (c.debugger >= 0) {
                // The table's 2 becomes -1, the value that makes Debugger throw.
                outside = new surface_guards_test::Debugger(1, c.debugger == 2 ? -1 : c.debugger);
                outside->frees = &frees;
            }
            auto* master = new Scripted(c.masterOk, 0.0);
            auto* slave = new Scripted(c.slaveOk, c.slave);
            auto* comparator = new SurfaceDistanceComparator(master, slave, new GuardedDebugger(outside), nullptr);
            comparator->SetModel(nullptr);
            EXPECT_EQ(master->models + slave->models, 2);
            // Sevens stand for untouched output, a value neither side gives.
            double out[2] = {7, 7};
            // The caller sees the master's success or failure, whatever the slave did.
            EXPECT_EQ(comparator->Distance(out, points, 2), c.masterOk);
            if (c.masterOk) {
                EXPECT_EQ(out[0], 0.0);  // always the master's
                EXPECT_EQ(out[1], 0.0);
            }
            EXPECT_EQ(comparator->calls(), 1);
            EXPECT_EQ(comparator->critical(), c.critical);
            const auto lines = loop_test::TerminalTexts();
            const int reports = Count("ISurfaceDistance ");
            EXPECT_EQ(reports, c.line ? 1 : 0);
            if (c.line) {
                EXPECT_EQ(Count(c.line), 1) << (lines.empty() ? "" : lines.back());
            }
            if (c.debugger == 2) {
                EXPECT_EQ(Count("Error in external code: bAnswer = m_pDebugger->ErrorDistance (pMessage256, bOther, "
                                "pDblOther, nCount, pDistance, pPoints, nPoints);"),
                          1);
            }
            // The debugger is consulted about a difference even when its answer then hides the
            // line. Where both sides agree it is not asked, and those rows are left out.
            if (outside && c.debugger != 2 && (c.critical || c.line)) {
                EXPECT_EQ(outside->lastCount, 1);  // the call counter
            }
            // Releases master, slave and debugger guard together, so the scripted objects must not
            // be read after this.
            comparator->Free();
            EXPECT_EQ(frees, outside ? 1 : 0);
            // The guard's Free only raised the counter, so the test still owns the object.
            // Deleting null is harmless in the rows without a debugger.
            delete outside;
        }
    });
}

// The versions 3 and 0 give 0. Each of the three calls differs by 1, so both counters reach 3 and
// the third line carries both numbers. The second part shows the debugger guard capping a version
// of 3 at 1 and passing 0 through.
TEST_F(SurfaceNoModule, ComparatorCountsCallsAndTakesTheSmallestVersion)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        ASSERT_EQ(SurfaceStation(), nullptr);
        auto* comparator = new SurfaceDistanceComparator(new Scripted(true, 0, 3), new Scripted(true, 1, 0),
                                                         new GuardedDebugger(nullptr), nullptr);
        EXPECT_EQ(comparator->version(), 0);
        const DEVORU p(0, 0, 0);
        double out = 0;
        for (int i = 0; i < 3; ++i)
            comparator->Distance(&out, &p, 1);
        EXPECT_EQ(comparator->calls(), 3);
        EXPECT_EQ(comparator->critical(), 3);
        EXPECT_EQ(Count("ISurfaceDistance 3 (critical 3, maximum 1.000000): X"), 1);
        comparator->Free();
        // The debugger's version, at most 1.
        int frees = 0;
        for (const int v : {3, 0}) {
            surface_guards_test::Debugger outside(v, 1);
            // One counter serves both rounds, which is why it ends at 2.
            outside.frees = &frees;
            auto* debugger = new GuardedDebugger(&outside);
            EXPECT_EQ(debugger->version(), std::min(v, 1));
            debugger->Free();
        }
        EXPECT_EQ(frees, 2);
    });
}

// A pooled tester takes its record out of the cache while it lives and puts it back when
// destroyed, so the size reads 0 inside the block and 1 after it. The second tester gets the same
// record, giving one built and one reused. The counts are compared as differences, so earlier use
// does not matter. With a null model there is no record and the tested point counts as outside.
TEST_F(SurfaceNoModule, PooledTestersComeFromTheWorldModelCache)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        ASSERT_EQ(SurfaceStation(), nullptr);
        const auto cube = polytest::Cube();
        ClearWorldModelCache();
        long reused = 0, built = 0;
        WorldModelCacheCounts(&reused, &built);
        WorldModelRecord* first = nullptr;
        {
            PooledOutsideTester tester(cube.get());
            first = tester.record();
            ASSERT_NE(first, nullptr);
            EXPECT_FALSE(tester.test(DEVORU(0.5, 0.5, 0.5)));
            EXPECT_TRUE(tester.test(DEVORU(1.5, 0.5, 0.5)));
            EXPECT_EQ(WorldModelCacheSize(), 0);
        }
        EXPECT_EQ(WorldModelCacheSize(), 1);  // handed back
        {
            PooledOutsideTester again(cube.get());
            EXPECT_EQ(again.record(), first);
            EXPECT_FALSE(again.test(DEVORU(0.25, 0.75, 0.5)));
        }
        long reusedAfter = 0, builtAfter = 0;
        WorldModelCacheCounts(&reusedAfter, &builtAfter);
        EXPECT_EQ(reusedAfter - reused, 1);
        EXPECT_EQ(builtAfter - built, 1);
        PooledOutsideTester none(nullptr);
        EXPECT_EQ(none.record(), nullptr);
        EXPECT_TRUE(none.test(DEVORU(0.5, 0.5, 0.5)));
        ClearWorldModelCache();
    });
}
