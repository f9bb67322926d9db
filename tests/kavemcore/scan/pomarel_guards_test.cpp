// The pomarel chain: the guarded wrapper over test-built implementations
// and the stand-in library, the adapter that hands on only triangles, the
// master/slave comparator, and the grade-variant source of the placement
// runs.

#include "scan/PomarelGuards.h"

#include "../../common/GradingStub.h"
#include "../../common/InclusionLeaves.h"
#include "../../common/ScopedProgramDir.h"
#include "../Geometry/PolyhedronTestSupport.h"
#include "../LoopTestSupport.h"
#include "../optimise/modules/standin_pomarel.h"
#include "appraise/CuttingPresets.h"
#include "appraise/VariantSources.h"
#include "devoru/Devoru.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/PolyhedronTriangulation.h"
#include "document/Inclusion.h"
#include "scan/PlacementContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace pomarel_guards_test {

using inclusion_leaves::Group;
using inclusion_leaves::Leaf;
using inclusion_leaves::PointLeaf;

const CONFORM kPlacement(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

int Count(const std::vector<std::string>& texts, const std::string& text)
{
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

int TimerCount(const char* name)
{
    // Counts grow over the life of the process, so callers take one reading before the step under
    // test and look at the increase.
    int count = 0;
    FindTimerCount(&count, name);
    return count;
}

// An implementation that answers a fixed factor, throws where asked, and
// records what it was given. Free only counts: the test owns it.
struct ScriptedPomarel final : IPomarel {
    int GetInterfaceVersion() override { return version; }
    void SetModel(const POLYHEDRON* m) override
    {
        // Throws before recording, so a failed call leaves no entry in models.
        if (throwSetModel)
            throw std::runtime_error("model");
        models.push_back(m);
    }
    void Corvane(const POLYHEDRON*) override {}
    void ModifyDiamondVertex(const DEVORU*, int) override {}
    void ClearRestrictions() override { ++clears; }
    void AddPointInclusion(const DEVORU*, int) override {}
    void AddSphereInclusion(const DEVORU*, const double*, int) override {}
    void Add3DInclusion(void* const* list, int n) override
    {
        // The entries are cast straight back from void pointers, so callers must have converted
        // them from IInclusion pointers. This call appends to the list, while AddInclusion
        // replaces it.
        for (int i = 0; i < n; ++i)
            inclusions.push_back(static_cast<IInclusion*>(list[i]));
    }
    void AddInclusion(IInclusion* const* list, int n) override { inclusions.assign(list, list + n); }
    void AddBound(const PLANE*, int) override {}
    void ApplyParameters() override {}
    bool Pomarel(double* result, const CONFORM*, double) override
    {
        ++searches;
        // Throws an int, not a std::exception, so a guard that caught just the standard exceptions
        // would let it through.
        if (throwPomarel)
            throw 3;
        // When nothing is found the result is left alone, which lets tests see with a preset value
        // whether it was written.
        if (found)
            *result = factor;
        return found;
    }
    void Free() override { ++frees; }

    int version = 1;
    bool throwSetModel = false;
    bool throwPomarel = false;
    bool found = true;
    double factor = 2;
    int clears = 0, searches = 0, frees = 0;
    std::vector<const POLYHEDRON*> models;
    std::vector<IInclusion*> inclusions;
};

class PomarelChain : public loop_test::EngineTest {
protected:
    std::vector<std::string> texts() const { return loop_test::TerminalTexts(); }
};

TEST_F(PomarelChain, AThrowingSetupCallIsReportedAndSkipped)
{
    ScriptedPomarel inner;
    inner.throwSetModel = true;
    // The implementation claims version 5, but the guard is expected to answer 1; without an
    // implementation it answers 0.
    inner.version = 5;
    GuardedPomarel guarded(&inner, &inner);
    EXPECT_EQ(guarded.GetInterfaceVersion(), 1);
    auto cube = polytest::Cube();
    guarded.SetModel(cube.get());
    // Comes after the throwing call to show that one exception doesn't cut the object off: the
    // call still reaches it.
    guarded.ClearRestrictions();
    EXPECT_EQ(inner.clears, 1);
    // The reported line carries the source text of the failed call, so it is tied to the exact
    // wording inside the guard.
    EXPECT_EQ(texts(), std::vector<std::string>{"Error in external code: m_pPomarel->SetModel (phModel);"});
    EXPECT_EQ(GuardedPomarel(nullptr, nullptr).GetInterfaceVersion(), 0);
}

TEST_F(PomarelChain, AThrowingSearchAnswersFalseAndTheObjectStaysInUse)
{
    ScriptedPomarel inner;
    inner.throwPomarel = true;
    GuardedPomarel guarded(&inner, &inner);
    // -1 is no answer the script gives, so finding it afterwards shows that the failed search
    // wrote nothing.
    double result = -1;
    EXPECT_FALSE(guarded.Pomarel(&result, &kPlacement, 0.5));
    EXPECT_EQ(result, -1);
    inner.throwPomarel = false;
    EXPECT_TRUE(guarded.Pomarel(&result, &kPlacement, 0.5));
    EXPECT_EQ(result, 2);
    // Two searches but one line: the second, successful one must not report again.
    EXPECT_EQ(Count(texts(), "Error in external code: return m_pPomarel->Pomarel (dblResult, cfConform, dblBound);"),
              1);
    guarded.Free();
    EXPECT_EQ(inner.frees, 1);
}

TEST_F(PomarelChain, SearchesAreTimedByTheirBound)
{
    ScriptedPomarel inner;
    // Read before the guard is built, because constructing it is what raises this timer.
    const int objects = TimerCount("Pomarel: Object");
    GuardedPomarel guarded(&inner, &inner);
    EXPECT_EQ(TimerCount("Pomarel: Object"), objects + 1);
    double result = 0;
    // The limit of 1e-7 itself still counts as unbounded; a value just above it goes to the other
    // timer. Each search must raise exactly one of the two.
    for (const auto& [bound, unbounded, bounded] :
         {std::tuple{1e-7, 1, 0}, std::tuple{0.0, 1, 0}, std::tuple{1.0000001e-7, 0, 1}}) {
        const int zero = TimerCount("Pomarel: Pomarel.0"), one = TimerCount("Pomarel: Pomarel.1");
        guarded.Pomarel(&result, &kPlacement, bound);
        EXPECT_EQ(TimerCount("Pomarel: Pomarel.0") - zero, unbounded) << bound;
        EXPECT_EQ(TimerCount("Pomarel: Pomarel.1") - one, bounded) << bound;
    }
}

class OutsidePomarel : public PomarelChain {
protected:
    void SetUp() override
    {
        // The base must be set up first, as the steps below use the engine and its terminal.
        PomarelChain::SetUp();
        station = PomarelStation();
        ASSERT_NE(station, nullptr);
        void* out = nullptr;
        ASSERT_TRUE(station->Query(IID_StandInCounters, &out));
        counters = static_cast<StandInCounters*>(out);
        // The counters belong to the library and keep their values between tests, so they start
        // from zero here.
        counters->pomarels = counters->frees = 0;  // the station count belongs to the binding tests
        // Drops whatever was printed while the library was found, so a test can count lines
        // exactly.
        ClearTerminal();
    }

    vt_test::ScopedProgramDir programDir{POMAREL_PROGRAM_DIR};
    IPomarelStation* station = nullptr;
    StandInCounters* counters = nullptr;
};

TEST_F(OutsidePomarel, AFaultingImplementationIsReportedOnceAndNotCalledAgain)
{
    void* out = nullptr;
    ASSERT_TRUE(station->Query(IID_StandInFaultingPomarel, &out));
    std::unique_ptr<GuardedPomarel> guarded = MakeGuardedPomarel(static_cast<IPomarel*>(out), true);
    double result = 0;
    // The first search reaches the library and faults. The second is answered false by the guard
    // itself, which is why the library counts one search. This differs from a C++ exception, after
    // which the object stays in use.
    EXPECT_FALSE(guarded->Pomarel(&result, &kPlacement, 0.5));
    EXPECT_FALSE(guarded->Pomarel(&result, &kPlacement, 0.5));
    EXPECT_TRUE(guarded->dead());
    guarded->ApplyParameters();
    // A dead object isn't freed through the library either, since that would be another call into
    // it; frees stays at 0.
    guarded->Free();
    EXPECT_EQ(counters->pomarels, 1);
    EXPECT_EQ(counters->frees, 0);
    const auto lines = texts();
    EXPECT_EQ(Count(lines, "Error in external code: return m_pPomarel->Pomarel (dblResult, cfConform, dblBound);"), 1);
    EXPECT_EQ(Count(lines, "External code faulted: the pomarel object is not called again."), 1);
    // Two lines in all: neither the second search nor ApplyParameters nor Free adds one.
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(PomarelChain, AnAllTriangleModelGoesWithoutACopy)
{
    ScriptedPomarel implementation;
    // Made with new and given up through Free, which also reaches the implementation; the test
    // doesn't delete it or use it afterwards.
    auto* adapter = new PomarelAdapter(&implementation, 3);
    EXPECT_EQ(adapter->GetInterfaceVersion(), 1);
    auto cube = polytest::Cube();
    std::unique_ptr<POLYHEDRON> triangles(TriangulatePolyhedron(*cube));
    adapter->SetModel(triangles.get());
    EXPECT_EQ(adapter->modelCopy(), nullptr);
    adapter->SetModel(cube.get());
    ASSERT_NE(adapter->modelCopy(), nullptr);
    EXPECT_TRUE(IsTriangulated(*adapter->modelCopy()));
    // The cube's six four-sided faces split into two triangles each, 6 * 2 = 12.
    EXPECT_EQ(adapter->modelCopy()->sideCount, 12);
    adapter->SetModel(triangles.get());  // the copy is dropped again
    EXPECT_EQ(adapter->modelCopy(), nullptr);
    ASSERT_EQ(implementation.models.size(), 3u);
    EXPECT_EQ(implementation.models[0], triangles.get());
    // The implementation must see the triangulated copy, not the caller's cube; the models before
    // and after it arrive as the caller's own pointers.
    EXPECT_NE(implementation.models[1], cube.get());
    EXPECT_EQ(implementation.models[2], triangles.get());
    adapter->Free();
    EXPECT_EQ(implementation.frees, 1);
}

TEST_F(PomarelChain, AnInclusionWithOneQuadrilateralPartIsClonedOnce)
{
    auto cube = polytest::Cube();
    std::unique_ptr<POLYHEDRON> triangles(TriangulatePolyhedron(*cube));
    // Holds a triangulated part and a point, so nothing in it needs converting. The other group
    // has one part made from the plain cube, which is enough for the whole group to be cloned.
    IInclusion* clean = Group({Leaf(MakeConvexInclusion(), *triangles), PointLeaf(DEVORU(0, 0, 0), 1)});
    IInclusion* mixed = Group({Leaf(MakeConvexInclusion(), *triangles), Leaf(MakeNonConvexInclusion(), *cube)});
    ScriptedPomarel implementation;
    auto* adapter = new PomarelAdapter(&implementation, 1);
    const int timed = TimerCount("Pomarel: 3.Inclusion");
    IInclusion* list[] = {clean, mixed};
    adapter->AddInclusion(list, 2);
    // One kept clone for two inclusions: the clean group was handed on as it is.
    EXPECT_EQ(adapter->keptInclusionCount(), 1);
    EXPECT_EQ(TimerCount("Pomarel: 3.Inclusion") - timed, 1);
    ASSERT_EQ(implementation.inclusions.size(), 2u);
    EXPECT_EQ(implementation.inclusions[0], clean);
    IInclusion* clone = implementation.inclusions[1];
    EXPECT_NE(clone, mixed);
    EXPECT_FALSE(HasUntriangulatedPart(clone));
    POLYHEDRON* part = nullptr;
    // Child 0 was triangulated already, so its side count must be the same in the clone; only
    // parts with larger faces are split.
    ASSERT_TRUE(AsPolyhedronInclusion(AsInclusionGroup(clone)->getChild(0))->getPolyhedron(&part));
    EXPECT_EQ(part->sideCount, triangles->sideCount);
    // The caller's tree is unchanged.
    EXPECT_TRUE(HasUntriangulatedPart(mixed));

    // The same conversion for the 3-D inclusion slot.
    void* raw[] = {clean};
    adapter->Add3DInclusion(raw, 1);
    EXPECT_EQ(adapter->keptInclusionCount(), 1);
    // The adapter is given up before the trees, because the clean group was passed on without a
    // copy and has to exist while the chain may use it.
    adapter->Free();
    clean->destroy();
    mixed->destroy();
}

// Master and slave answer what each case sets.
class Comparator : public PomarelChain {
protected:
    // Builds a new comparator over the same two scripted objects, so its counts start afresh while
    // the frees and clears of master and slave add up over a test.
    std::unique_ptr<PomarelComparator> make(IPomarelDebugger* debugger = nullptr)
    {
        return std::make_unique<PomarelComparator>(MakeGuardedPomarel(&master, false),
                                                   MakeGuardedPomarel(&slave, false), debugger);
    }
    ScriptedPomarel master, slave;
};

TEST_F(Comparator, DifferencesAreClassified)
{
    // One scripted pair of answers with what it must lead to. The numbers in counts stand for
    // calls, agreements, critical, over 3e-7, over 1.19e-7 and over 1e-10.
    struct Case {
        const char* name;
        double m, s;
        bool mFound, sFound;
        PomarelComparator::Counts counts;
        std::vector<std::string> lines;
    };
    // A difference is counted in the highest band it reaches and in no lower one: 5e-7 counts as
    // over 3e-7 alone. The pair 1 + 5e-15 and 1 + 2e-14 differs by 1.5e-14, far below each band,
    // yet is critical because the two lie on different sides of a limit just above 1. If one side
    // finds nothing, the call is critical and no agreement; if both do, just the call is counted.
    const std::vector<Case> cases = {
        {"over 1.19e-7 silently", 1.2, 1.2 + 2e-7, true, true, {1, 1, 0, 0, 1, 0}, {}},
        {"over 1e-10", 1.2, 1.2 + 1e-9, true, true, {1, 1, 0, 0, 0, 1}, {}},
        {"over 3e-7", 1.2, 1.2 + 5e-7, true, true, {1, 1, 0, 1, 0, 0},
         {"Differ 1 result of Pomarel function. Master: 1.20000000, Slave: 1.20000050, differ 0.00000050"}},
        {"different bounds", 1.0 + 5e-15, 1.0 + 2e-14, true, true, {1, 1, 1, 0, 0, 0},
         {"Result 1 of Pomarel function on different bounds. Master: false, Slave: true, differ 0.0000000000"}},
        {"slave found nothing", 1.5, 0, true, false, {1, 0, 1, 0, 0, 0},
         {"Result 1 type of Pomarel is wrong. Master: 1.50000000, Slave: false. Bound 1.000000. Input magn 1.000000"}},
        {"master found nothing", 0, 1.5, false, true, {1, 0, 1, 0, 0, 0},
         {"Result 1 type of Pomarel is wrong. Master: false, Slave: 1.50000000. Bound 1.000000. Input magn 1.000000"}},
        {"neither found", 0, 0, false, false, {1, 0, 0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        ClearTerminal();
        master.factor = c.m, master.found = c.mFound;
        slave.factor = c.s, slave.found = c.sFound;
        auto comparator = make();
        double result = -1;
        // The caller gets the master's answer, whatever the slave says.
        EXPECT_EQ(comparator->Pomarel(&result, &kPlacement, 1.0), c.mFound) << c.name;
        // Without a find by the master there is no value to compare.
        if (c.mFound) {
            EXPECT_EQ(result, c.m) << c.name;
        }
        const PomarelComparator::Counts& n = comparator->counts();
        EXPECT_EQ(std::vector<int>({n.calls, n.agreements, n.critical, n.over3e7, n.over119e7, n.over1e10}),
                  std::vector<int>({c.counts.calls, c.counts.agreements, c.counts.critical, c.counts.over3e7,
                                    c.counts.over119e7, c.counts.over1e10}))
            << c.name;
        EXPECT_EQ(texts(), c.lines) << c.name;
        comparator->Free();
    }
}

TEST_F(Comparator, TheSummaryComesOnlyAfterACriticalDifference)
{
    // A difference of 2e-7 lies between 1.19e-7 and 3e-7, a band that is counted without a line,
    // so five such calls print nothing.
    slave.factor = 2 + 2e-7;
    auto quiet = make();
    double result = 0;
    for (int i = 0; i < 5; ++i)
        quiet->Pomarel(&result, &kPlacement, 1.0);
    quiet->Free();
    // The summary is written when the comparator is destroyed, not by Free, so it has to be gone
    // before the terminal is checked.
    quiet.reset();
    EXPECT_TRUE(texts().empty());

    auto loud = make();
    loud->Pomarel(&result, &kPlacement, 1.0);
    // With the slave finding nothing while the master does, the second call is critical, which
    // makes the summary due.
    slave.found = false;
    loud->Pomarel(&result, &kPlacement, 1.0);
    loud->Free();
    // Both comparators passed their Free on to each side once, 1 + 1 = 2.
    EXPECT_EQ(master.frees, 2);
    EXPECT_EQ(slave.frees, 2);
    // Removes the line of the critical call itself, leaving the summary as the one text to
    // compare.
    ClearTerminal();
    loud.reset();
    // Reads as 2 calls in total, 1 agreement, 1 critical, and 1 over 1.19e-7: the first call
    // counts in its band, the second just as critical.
    EXPECT_EQ(texts(), std::vector<std::string>{
                           "Всего 2: 1 положительных, 1 критических, 0 более 3e-7, 1 более 1.19e-7, 0 более 1e-10"});
}

TEST_F(Comparator, SetupCallsReachBothSides)
{
    auto comparator = make();
    comparator->ClearRestrictions();
    auto cube = polytest::Cube();
    comparator->SetModel(cube.get());
    EXPECT_EQ(master.clears, 1);
    EXPECT_EQ(slave.clears, 1);
    // The slave gets the caller's own pointer, as the comparator makes no copy of the model.
    EXPECT_EQ(slave.models, std::vector<const POLYHEDRON*>{cube.get()});
    // With the master at version 0 and the slave still at 1, the pair answers 0.
    master.version = 0;
    EXPECT_EQ(make()->GetInterfaceVersion(), 0);
}

class ComparatorDebugger : public OutsidePomarel {
protected:
    ScriptedPomarel master, slave;
};

TEST_F(ComparatorDebugger, OnlyThePomarelLibraryDebuggerExplainsAndItsTextIsEnded)
{
    // Another library's name, or none, gives no debugger.
    EXPECT_EQ(PomarelDebuggerFor(POMAREL3_LIBRARY), nullptr);
    EXPECT_EQ(PomarelDebuggerFor(nullptr), nullptr);
    IPomarelDebugger* debugger = PomarelDebuggerFor(POMAREL_LIBRARY);
    ASSERT_NE(debugger, nullptr);
    auto comparator = std::make_unique<PomarelComparator>(MakeGuardedPomarel(&master, false),
                                                          MakeGuardedPomarel(&slave, false), debugger);
    double result = 0;
    slave.found = false;  // the stand-in explains when the master found one
    comparator->Pomarel(&result, &kPlacement, 1.0);
    auto lines = texts();
    // The comparator's own line on the critical difference comes first, the debugger's explanation
    // second.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "ExternalMessage: " + std::string(255, 'x'));

    ClearTerminal();
    master.found = false;
    slave.found = true;
    comparator->Pomarel(&result, &kPlacement, 1.0);
    EXPECT_EQ(texts().size(), 1u);  // the debugger answered false

    // Without a debugger (an internal or Pomarel3 slave) nothing is asked.
    ClearTerminal();
    auto plain = std::make_unique<PomarelComparator>(MakeGuardedPomarel(&master, false),
                                                     MakeGuardedPomarel(&slave, false), nullptr);
    master.found = true;
    slave.found = false;
    plain->Pomarel(&result, &kPlacement, 1.0);
    EXPECT_EQ(texts().size(), 1u);
}

// Records the variant queries and accepts the open command when told.
class VariantAppraiser : public vt_test::GradingStub {
public:
    // Each query is noted before it is answered, so refused ones show up in kinds too. The open
    // command succeeds with four variants, an apply succeeds for variant 2 alone, and other kinds,
    // release among them, answer 0.
    int queryExtra(void* record, int kind, DIAMOND_PRICE* diamond) override
    {
        auto* query = static_cast<FIXED_CUT_QUERY*>(record);
        kinds.push_back(kind);
        objects.push_back(diamond);
        if (kind == openCommand && accept) {
            query->matchCount = 4;
            return 1;
        }
        return kind == KIND_SET_APPLY ? query->chosen == 2 : 0;
    }
    int openCommand = KIND_SET_VORN;
    bool accept = true;
    std::vector<int> kinds;
    std::vector<DIAMOND_PRICE*> objects;
};

TEST(GradeVariants, AnOpenSourceAnswersForItsClassOnly)
{
    VariantAppraiser appraiser;
    auto* object = reinterpret_cast<DIAMOND_PRICE*>(&appraiser);  // only passed through
    {
        GradeVariantSource source;
        EXPECT_EQ(source.count(), 0);
        ASSERT_TRUE(source.open(&appraiser, object, 3, KIND_SET_VORN));
        EXPECT_EQ(source.count(), 4);
        EXPECT_EQ(source.kind(), VARIANTS_AFTER_FIRST_GROWTH);
        EXPECT_EQ(source.active(3), &source);
        // The source was opened for class 3 and hands itself out for that class; another class
        // gets null although the source is open.
        EXPECT_EQ(source.active(2), nullptr);
        EXPECT_TRUE(source.apply(nullptr, 2));
        EXPECT_FALSE(source.apply(nullptr, 1));
    }
    // The release at the end comes from the source's destructor, when the block closes. Both
    // applies were sent, the refused one included.
    EXPECT_EQ(appraiser.kinds, (std::vector<int>{KIND_SET_VORN, KIND_SET_APPLY, KIND_SET_APPLY, KIND_SET_RELEASE}));
    // The release must carry the same object the source was opened with.
    EXPECT_EQ(appraiser.objects.back(), object);

    // The optimiser input opens with its own command.
    appraiser.kinds.clear();
    // The appraiser now accepts this command, and the one used above would be refused.
    appraiser.openCommand = KIND_SET_2;
    GradeVariantSource input;
    EXPECT_TRUE(input.open(&appraiser, object, 1, KIND_SET_2));
    input.release();
    // A second release sends nothing, so releasing by hand and then letting the source be
    // destroyed is harmless.
    input.release();
    EXPECT_EQ(appraiser.kinds, (std::vector<int>{KIND_SET_2, KIND_SET_RELEASE}));
}

TEST(GradeVariants, ARefusedOpenLeavesTheSourceClosed)
{
    VariantAppraiser appraiser;
    appraiser.accept = false;
    {
        GradeVariantSource source;
        EXPECT_FALSE(source.open(&appraiser, nullptr, 3, KIND_SET_VORN));
        EXPECT_EQ(source.count(), 0);
        EXPECT_EQ(source.kind(), 0);
        // A closed source answers false by itself, without asking the appraiser.
        EXPECT_FALSE(source.apply(nullptr, 2));
        EXPECT_EQ(source.active(3), nullptr);
    }
    // The refused open is the single query: with nothing opened, the destructor has nothing to
    // release.
    EXPECT_EQ(appraiser.kinds, std::vector<int>{KIND_SET_VORN});
}

}  // namespace pomarel_guards_test
