// The engine's own placement spaces, the source object data's requests
// and the bridge routines that register objects and adapt an IPomarel.

#include "../../../common/ScopedProgramDir.h"
#include "../../LoopTestSupport.h"
#include "../../optimise/modules/standin_ombrel.h"
#include "../../optimise/modules/standin_pomarel.h"
#include "../../optimise/RestrictionFixtures.h"
#include "scan/InternalPomarel.h"
#include "document/InclusionTree.h"
#include "mainlib/StationSettings.h"
#include "Marking/placement/InternalSpaces.h"
#include "Marking/placement/LocalOptimizationCollector.h"
#include "optimise/OptimizerLibraries.h"
#include "Device/OptimizerRegistry.h"
#include "Marking/placement/PlacementItems.h"
#include "Marking/placement/SourceObjectBridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace source_object_data_test {

using namespace restriction_fixtures;
using vt_test::ScopedProgramDir;

// Counts the texts that contain `part`, not those equal to it, so whatever the terminal puts
// around a message does not matter.
int Count(const std::vector<std::string>& texts, const std::string& part)
{
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
        return t.find(part) != std::string::npos;
    }));
}

// Matched literally against what the engine prints, so the wording here has to follow the engine's
// text character by character.
const char* const kHolderLine = "Optimization: IPomarel2 object could not created. Please check <Pomarel.so> file.";
const char* const kSetLine = "Optimization: IOptimizationSet object could not created. Please check <Pomarel.so>";

// A processor fault as outside code makes one; unchecked by the sanitizer,
// which would stop the process before the guard sees the fault. The
// pointer is read at run time: a store through a pointer known to be null
// lets an optimising compiler take the function for one without effects
// and drop its call.
__attribute__((no_sanitize_undefined, noinline)) void FaultHere()
{
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// Records the calls of the adapter and the bridge; Corvane may throw.
class RecordingPomarel final : public IPomarel {
public:
    int GetInterfaceVersion() override { return 1; }
    void SetModel(const POLYHEDRON*) override { calls.push_back("SetModel"); }
    void Corvane(const POLYHEDRON*) override
    {
        // Recorded before the fault or the throw, so a call that fails still shows in the list.
        // With both flags set the fault would come first.
        calls.push_back("Corvane");
        if (faultInCorvane)
            FaultHere();
        if (throwInCorvane)
            throw std::runtime_error("outside");
    }
    void ModifyDiamondVertex(const DEVORU*, int) override { calls.push_back("Modify"); }
    void ClearRestrictions() override { calls.push_back("Clear"); }
    void AddPointInclusion(const DEVORU*, int n) override { calls.push_back("Points " + std::to_string(n)); }
    void AddSphereInclusion(const DEVORU*, const double*, int) override { calls.push_back("Spheres"); }
    void Add3DInclusion(void* const*, int) override { calls.push_back("3D"); }
    void AddInclusion(IInclusion* const*, int n) override { calls.push_back("Trees " + std::to_string(n)); }
    void AddBound(const PLANE*, int) override {}
    void ApplyParameters() override { calls.push_back("Apply"); }
    bool Pomarel(double*, const CONFORM*, double) override { return false; }
    // `freed` starts out null, so a test has to point it at a flag of its own before anything
    // frees this pomarel.
    void Free() override { *freed = true; }

    std::vector<std::string> calls;
    bool throwInCorvane = false;
    bool faultInCorvane = false;
    bool* freed = nullptr;
};

// An item that reports a failed triangulation.
class FailedItem final : public IPlacementItem {
public:
    // Borrows the wrapped item, which must outlive this one; here both belong to the same space.
    explicit FailedItem(IPlacementItem* inner) : inner_(inner) {}
    bool GetForm(void** out) override { return inner_->GetForm(out); }
    bool GetSecondForm(void** out) override { return inner_->GetSecondForm(out); }
    // The one question answered here is whether the triangulation failed, by writing a single byte
    // of 1 through `out`. Everything else goes to the wrapped item, so the model's forms stay
    // available.
    bool Query(const GUID& iid, void* out) override
    {
        if (iid != IID_TriangulationFailed)
            return inner_->Query(iid, out);
        *static_cast<uint8_t*>(out) = 1;
        return true;
    }
    OBJECT* GetObject() override { return inner_->GetObject(); }

private:
    IPlacementItem* inner_;
};

// An internal space whose IID_IPomarel is a recording pomarel, which may
// call every restriction outside, hand out a store and report the model's
// triangulation as failed.
class TestSpace final : public IPlacementSpace {
public:
    TestSpace() : inner_(new InternalPlacementSpace) {}
    bool AddModel(OBJECT* o) override { return inner_->AddModel(o); }
    void RemoveModel(OBJECT* o) override { inner_->RemoveModel(o); }
    bool IsModelOutside(OBJECT*) override { return false; }
    IPlacementItem* GetModel(OBJECT* o) override
    {
        IPlacementItem* item = inner_->GetModel(o);
        if (!item || !triangulationFailed)
            return item;
        // The space owns the wrapper and replaces it at the next look-up, so a pointer from an
        // earlier `GetModel` is good only until then.
        failed_.reset(new FailedItem(item));
        return failed_.get();
    }
    bool AddRestriction(OBJECT* o) override { return inner_->AddRestriction(o); }
    void RemoveRestriction(OBJECT* o) override { inner_->RemoveRestriction(o); }
    bool IsRestrictionOutside(OBJECT*) override { return restrictionsOutside; }
    IPlacementItem* GetRestriction(OBJECT* o) override { return inner_->GetRestriction(o); }
    bool GetBounds(DEVORU& lo, DEVORU& hi) override { return inner_->GetBounds(lo, hi); }
    void Prepare() override { inner_->Prepare(); }
    // The clone is one of the inner space, not another TestSpace. The switches therefore do not
    // carry over, and a restriction refused here can be entered in the clone.
    IPlacementSpace* Clone(bool copyEntries) override { return inner_->Clone(copyEntries); }
    // Answers for the store if a test has supplied one, and for the recording pomarel; other
    // interfaces are refused and not passed on to the inner space.
    bool QueryInterface(const GUID& iid, void** out) override
    {
        if (iid == IID_StationStore && store) {
            *out = store;
            return true;
        }
        if (iid != IID_IPomarel)
            return false;
        *out = static_cast<IPomarel*>(&pomarel);
        return true;
    }

    RecordingPomarel pomarel;
    bool restrictionsOutside = false;
    bool triangulationFailed = false;
    IStationStore* store = nullptr;  // not owned

private:
    // Private, so the space goes through `release`, and it takes its inner space with it. The
    // store is left alone, as it is not owned.
    ~TestSpace() override { inner_->release(); }
    InternalPlacementSpace* inner_;
    std::unique_ptr<FailedItem> failed_;
};

// A group defect that counts its own destruction. The counter belongs to the test and has to
// outlive the object.
class Watched final : public GROUP_DEFECT {
public:
    explicit Watched(int* destroyed) : GROUP_DEFECT(nullptr), destroyed_(destroyed) {}
    ~Watched() override { ++*destroyed_; }

private:
    int* destroyed_;
};

// Common ground for the tests below. The option words and notice flags are global, so they are
// saved or cleared before each test and put back after it; otherwise one test's kind would steer
// the next.
class BridgeTest : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        SetInclusionGeometryHooks(nullptr, &KeepBody);
        // The flags remember which messages were already given. Cleared, each test can expect its
        // message once, whatever ran before.
        OptimizerNoticeFlags = 0;
        savedPomarel_ = PomarelOptionWord.load();
        savedCorvane_ = CorvaneOptionWord.load();
    }
    void TearDown() override
    {
        PomarelOptionWord = savedPomarel_;
        CorvaneOptionWord = savedCorvane_;
        OptimizerNoticeFlags = 0;
        SetInclusionGeometryHooks(nullptr, nullptr);
        EngineTest::TearDown();
    }
    // Same layout for every kind: bit 0 set and the kind above it, so kind 4 gives 1 | (4 << 1) =
    // 9.
    static void SetPomarelKind(int kind) { PomarelOptionWord = 1u | (static_cast<uint32_t>(kind) << 1); }
    // A source object data over an internal space only.
    SourceObjectData* internalOnly()
    {
        OptimizationDataProvider* provider = CreateDataProvider();
        auto* internal = new InternalPlacementSpace;
        internal->SetDataProvider(provider);
        auto* data = new SourceObjectData(nullptr, nullptr, internal, nullptr, provider);
        // The space and the data keep references of their own, so the creator's can go here.
        provider->Release();
        return data;
    }

    Objects objects;

private:
    uint32_t savedPomarel_ = 0;
    uint32_t savedCorvane_ = 0;
};

// ---------------------------------------------------------------------------
// Spaces

using PlacementSpacesInternal = BridgeTest;

TEST_F(PlacementSpacesInternal, OnlyFiguresGetModelItemsAndGrowTheBox)
{
    auto* space = new InternalPlacementSpace;
    DEVORU lo, hi;
    EXPECT_FALSE(space->GetBounds(lo, hi));
    OBJECT* defect = objects.defect(nullptr, kIdentity, {DEVORU(1, 0, 0)});
    // Adding a defect as a model succeeds, yet it gets no item and leaves the box unset. Callers
    // therefore have to test the item, not the result of the addition.
    EXPECT_TRUE(space->AddModel(defect));
    space->Prepare();
    EXPECT_EQ(space->GetModel(defect), nullptr);
    EXPECT_FALSE(space->GetBounds(lo, hi));

    OBJECT* figure = objects.figure(polytest::Cube(0, 2));
    EXPECT_TRUE(space->AddModel(figure));
    // Adding alone gives no item; the item appears with `Prepare`.
    EXPECT_EQ(space->GetModel(figure), nullptr);  // not yet prepared
    space->Prepare();
    ASSERT_NE(space->GetModel(figure), nullptr);
    ASSERT_TRUE(space->GetBounds(lo, hi));
    EXPECT_NEAR(lo.x, 0, 1e-12);
    EXPECT_NEAR(hi.z, 2, 1e-12);
    EXPECT_FALSE(space->IsModelOutside(figure));

    space->RemoveModel(figure);
    EXPECT_EQ(space->GetModel(figure), nullptr);
    void* pomarel = nullptr;
    ASSERT_TRUE(space->QueryInterface(IID_IPomarel, &pomarel));
    // The void pointer was made from an IPomarel pointer, so it has to be turned back into exactly
    // that type before the dynamic cast can look at the real class.
    EXPECT_NE(dynamic_cast<CInternalPomarel*>(static_cast<IPomarel*>(pomarel)), nullptr);
    // The caller owns the pomarel from this query and frees it.
    static_cast<IPomarel*>(pomarel)->Free();
    EXPECT_FALSE(space->QueryInterface(IID_IPomarel2, &pomarel));
    space->release();
}

TEST_F(PlacementSpacesInternal, LayeredSpaceReusesTheParentAndKeepsItAlive)
{
    auto* parent = new InternalPlacementSpace;
    OBJECT* figure = objects.figure(polytest::Cube(0, 1));
    parent->AddModel(figure);
    parent->Prepare();
    IPlacementItem* parentItem = parent->GetModel(figure);
    ASSERT_NE(parentItem, nullptr);

    IPlacementSpace* clone = parent->Clone(false);
    // One reference of the test's and one taken by the clone, which works on top of its parent.
    EXPECT_EQ(parent->refCount(), 2);
    // The layers differ in what they show: objects of the parent stay hidden until they are added
    // to the clone, but the box is the parent's from the start.
    EXPECT_EQ(clone->GetModel(figure), nullptr);  // empty
    DEVORU lo, hi;
    ASSERT_TRUE(clone->GetBounds(lo, hi));
    EXPECT_NEAR(hi.x, 1, 1e-12);
    // A layered space cannot be cloned together with its entries; it answers null, so a caller has
    // to check.
    EXPECT_EQ(clone->Clone(true), nullptr);

    EXPECT_TRUE(clone->AddModel(figure));
    // The very same item and not an equal one: the parent's work on the figure is reused. No
    // `Prepare` was needed on the clone.
    EXPECT_EQ(clone->GetModel(figure), parentItem);
    // A restriction the parent has not seen is entered and prepared there.
    OBJECT* restriction = objects.figure(polytest::Cube(3, 4));
    EXPECT_TRUE(clone->AddRestriction(restriction));
    EXPECT_NE(clone->GetRestriction(restriction), nullptr);
    EXPECT_EQ(clone->GetRestriction(restriction), parent->GetRestriction(restriction));
    ASSERT_TRUE(clone->GetBounds(lo, hi));
    // The parent's box held 0 to 1; the restriction from 3 to 4 entered through the clone has
    // stretched it to 4.
    EXPECT_NEAR(hi.x, 4, 1e-12);

    // Removal reaches through as well, so taking an object out of a clone takes it from the parent
    // and from whoever else uses that parent.
    clone->RemoveRestriction(restriction);
    EXPECT_EQ(parent->GetRestriction(restriction), nullptr);
    parent->release();
    EXPECT_NE(clone->GetModel(figure), nullptr);  // the clone holds the parent
    clone->release();
}

TEST_F(PlacementSpacesInternal, CloneWithEntriesCopiesThemInOrder)
{
    auto* parent = new InternalPlacementSpace;
    OBJECT* figure = objects.figure(polytest::Cube(0, 1));
    OBJECT* defect = objects.defect(nullptr, kIdentity, {DEVORU(0.5, 0.5, 0.5)});
    parent->AddModel(figure);
    parent->AddRestriction(defect);
    // The test calls `Prepare` on neither space, yet the clone answers for both objects: cloning
    // with entries leaves the copies ready for use.
    IPlacementSpace* clone = parent->Clone(true);
    EXPECT_NE(clone->GetModel(figure), nullptr);
    EXPECT_NE(clone->GetRestriction(defect), nullptr);
    clone->release();
    parent->release();
}

// ---------------------------------------------------------------------------
// Source object data

using SourceObjects = BridgeTest;

TEST_F(SourceObjects, ValuesAreSetTogetherAndZeroReadsAsAbsent)
{
    SourceObjectData* data = internalOnly();
    int v = -1;
    EXPECT_FALSE(data->GetValue2(&v));
    data->SetValues(0, 5, 7);
    EXPECT_FALSE(data->GetValue1(&v));
    // A refused read leaves the caller's variable as it was, so -1 is still there.
    EXPECT_EQ(v, -1);
    ASSERT_TRUE(data->GetValue2(&v));
    EXPECT_EQ(v, 5);
    ASSERT_TRUE(data->GetValue3(&v));
    EXPECT_EQ(v, 7);
    // `Release` returns the references that are left; 0 means the request above kept none behind.
    EXPECT_EQ(data->Release(), 0);
}

TEST_F(SourceObjects, RemoveObjectDestroysHeldAndUnheldObjects)
{
    SourceObjectData* data = internalOnly();
    int destroyed = 0;
    // The space has never seen this object, but it is destroyed all the same: `RemoveObject` takes
    // ownership whether or not the object is held.
    data->RemoveObject(new Watched(&destroyed));
    EXPECT_EQ(destroyed, 1);

    // A held restriction leaves the space before it goes.
    IPlacementSpace* internal = data->GetInternalSpace();
    auto* held = new Watched(&destroyed);
    held->addPoint(DEVORU(1, 1, 1));
    internal->AddRestriction(held);
    internal->Prepare();
    ASSERT_NE(internal->GetRestriction(held), nullptr);
    data->RemoveObject(held);
    EXPECT_EQ(destroyed, 2);
    // The object no longer exists; its address serves merely as a key, to show that the space
    // dropped the entry.
    EXPECT_EQ(internal->GetRestriction(held), nullptr);
    // Null is accepted and does nothing.
    data->RemoveObject(nullptr);
    internal->release();
    data->Release();
}

// Kinds that give no pomarel of their own end in the engine's: one message
// per run, and a holder whose pomarel is the engine's.
TEST_F(SourceObjects, HolderFallsBackToTheEnginePomarelWithOneMessage)
{
    OBJECT* model = objects.figure(polytest::Cube(0, 1));
    for (int kind : {2, 4, 5, 6}) {
        SCOPED_TRACE(kind);
        // Cleared for each kind, so every kind has to give its message again, and within a kind
        // the second round has to stay silent.
        OptimizerNoticeFlags = 0;
        SetPomarelKind(kind);
        SourceObjectData* data = internalOnly();
        // The texts pile up over the whole test, so the count is taken relative to the start of
        // this kind.
        const int before = Count(loop_test::TerminalTexts(), kHolderLine);
        for (int round = 0; round < 2; ++round) {
            IPomarelHolder* holder = data->CreatePomarelHolder(nullptr, 0, model, nullptr, 0);
            ASSERT_NE(holder, nullptr);
            IPomarel2* pomarel = nullptr;
            ASSERT_TRUE(holder->GetPomarel2(&pomarel));
            // The holder wraps the engine's IPomarel in the adapter, so the real class has to be
            // checked one level down.
            auto* adapter = static_cast<PomarelAsPomarel2*>(pomarel);
            EXPECT_NE(dynamic_cast<CInternalPomarel*>(adapter->pomarel()), nullptr);
            // The fallback holder offers no third interface. It refuses before writing, which is
            // why a null target will do here.
            EXPECT_FALSE(holder->QueryPomarel(IID_IPomarel3, nullptr));
            holder->Free();
        }
        EXPECT_EQ(Count(loop_test::TerminalTexts(), kHolderLine), before + 1);
        data->Release();
    }
}

TEST_F(SourceObjects, KindThreeGivesTheEnginePomarelSilently)
{
    SetPomarelKind(3);
    SourceObjectData* data = internalOnly();
    OBJECT* model = objects.figure(polytest::Cube(0, 1));
    IPomarelHolder* holder = data->CreatePomarelHolder(nullptr, 0, model, nullptr, 0);
    ASSERT_NE(holder, nullptr);
    // Kind 3 asks for the engine's pomarel outright, so it is not a fallback and there is nothing
    // to report.
    EXPECT_EQ(Count(loop_test::TerminalTexts(), kHolderLine), 0);
    holder->Free();
    // Without a figure model there is no pomarel at all.
    OBJECT* defect = objects.defect(nullptr, kIdentity, {DEVORU(0, 0, 0)});
    // The model decides: a defect has no model item, so not even the engine's pomarel can be set
    // up and the caller gets null instead of a holder.
    EXPECT_EQ(data->CreatePomarelHolder(nullptr, 0, defect, nullptr, 0), nullptr);
    data->Release();
}

TEST_F(SourceObjects, ReservedKindsGiveNoSetAndOneMessage)
{
    SourceObjectData* data = internalOnly();
    OBJECT* model = objects.figure(polytest::Cube(0, 1));
    for (int kind : {4, 5}) {
        SetPomarelKind(kind);
        EXPECT_EQ(data->CreateOptimizationSet(nullptr, 0, model, nullptr, 0), nullptr);
    }
    // Two kinds failed but the message came once, because the notice flag checked next is set by
    // the first failure and holds back the second.
    EXPECT_EQ(Count(loop_test::TerminalTexts(), kSetLine), 1);
    EXPECT_TRUE(OptimizerNoticeFlags.load() & NOTICE_OPTIMIZATION_SET_FAILED);
    data->Release();
}

TEST_F(SourceObjects, CorvanePomarelOnlyForMasterKindOne)
{
    SourceObjectData* data = internalOnly();
    OBJECT* model = objects.figure(polytest::Cube(0, 1));
    // Taken before the loop to show that the other kinds give null quietly; here null is an answer
    // and not a failure.
    const size_t lines = loop_test::TerminalTexts().size();
    for (uint32_t kind : {0u, 2u, 3u, 7u}) {
        CorvaneOptionWord = 1u | (kind << 1);
        EXPECT_EQ(data->CreateCorvanePomarel2(nullptr, 0, model, nullptr, 0), nullptr);
    }
    EXPECT_EQ(loop_test::TerminalTexts().size(), lines);
    // Kind 1 in the same layout: 1 | (1 << 1) = 3.
    CorvaneOptionWord = 1u | (1u << 1);
    IPomarel2* pomarel = data->CreateCorvanePomarel2(nullptr, 0, model, nullptr, 0);
    ASSERT_NE(pomarel, nullptr);
    pomarel->Free();
    data->Release();
}

TEST_F(SourceObjects, InternalSetHoldsTheSpaceUntilReleased)
{
    SourceObjectData* data = internalOnly();
    OBJECT* model = objects.figure(polytest::Cube(0, 1));
    IOptimizationSet* set = data->CreateInternalOptimizationSet(nullptr, 0, model, nullptr, 0, 0);
    ASSERT_NE(set, nullptr);
    // The internal set holds the objects in the space but makes no pomarel itself, so callers have
    // to be ready for null here.
    EXPECT_EQ(set->CreatePomarel2(), nullptr);
    IPlacementSpace* internal = data->GetInternalSpace();
    // Three holders: the data, the set, and the reference that `GetInternalSpace` has just handed
    // out. Releasing the set brings it to 2.
    EXPECT_EQ(internal->refCount(), 3);
    EXPECT_NE(internal->GetModel(model), nullptr);
    set->Release();
    EXPECT_EQ(internal->refCount(), 2);
    internal->release();
    data->Release();
}

TEST_F(SourceObjects, MadeDataHasAnInternalSpaceAndItsVariants)
{
    SourceObjectData* data = MakeSourceObjectData();
    IPlacementSpace* internal = data->GetInternalSpace();
    ASSERT_NE(internal, nullptr);
    EXPECT_EQ(data->GetReservedSpace(), nullptr);
    // The internal space and the data share one provider.
    OptimizationDataProvider* provider = data->GetDataProvider();
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider, static_cast<InternalPlacementSpace*>(internal)->dataProvider());
    // `GetDataProvider` added a reference for the caller. Giving it back leaves two, one for the
    // space and one for the data.
    EXPECT_EQ(provider->Release(), 2);
    EXPECT_EQ(data->stationVariant, 1);
    EXPECT_EQ(data->internalVariant, 0);
    internal->release();
    data->Release();
}

// Requests and releases from eight threads (run under ThreadSanitizer by
// the tsan build).
TEST_F(SourceObjects, EightThreadsRequestAndReleaseSetsAndHolders)
{
    // Kind 3 needs no outside library and prints nothing, so the threads meet in the space and the
    // reference counts alone.
    SetPomarelKind(3);
    SourceObjectData* data = internalOnly();
    OBJECT* model = objects.figure(polytest::Cube(0, 1));
    OBJECT* restriction = objects.defect(nullptr, kIdentity, {DEVORU(0.5, 0.5, 0.5)});
    std::vector<std::thread> threads;
    // Counted and checked after the join, so the worker threads make no test assertions
    // themselves.
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                IOptimizationSet* set = data->CreateInternalOptimizationSet(nullptr, 0, model, &restriction, 1, 0);
                IPomarelHolder* holder = data->CreatePomarelHolder(nullptr, 0, model, &restriction, 1);
                if (!set || !holder)
                    ++failures;
                if (holder)
                    holder->Free();
                // Taken before the set goes and dropped at the end of the round, which mixes the
                // data's count with releases on other threads. The main thread's reference keeps
                // the data alive throughout.
                data->AddRef();
                if (set)
                    set->Release();
                IPlacementSpace* space = data->GetInternalSpace();
                space->release();
                data->Release();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // Zero shows that the 160 rounds of sets, holders, spaces and extra references balanced out
    // exactly.
    EXPECT_EQ(data->Release(), 0);
}

// ---------------------------------------------------------------------------
// Bridge routines

using BridgeRoutinesInternal = BridgeTest;

TEST_F(BridgeRoutinesInternal, PointsOnlyGoInAsPointsAndAnythingElseAsATree)
{
    auto* space = new TestSpace;
    OBJECT* model = objects.figure(polytest::Cube(-2, 2));
    OBJECT* points = objects.defect(nullptr, kIdentity,
                                    {DEVORU(0, 0, 0), DEVORU(0.1, 0, 0), DEVORU(0.2, 0, 0), DEVORU(0.3, 0, 0),
                                     DEVORU(0.4, 0, 0)});
    // Five leaves are as small as points, but the sixth has 0.25. One such leaf is enough to send
    // the whole inclusion in as a tree, so its five small leaves must not turn up among the
    // points.
    OBJECT* mixed = objects.inclusion(Group({PointLeaf(DEVORU(0, 0, 0), 1e-7), PointLeaf(DEVORU(0.1, 0, 0), 1e-7),
                                             PointLeaf(DEVORU(0.2, 0, 0), 1e-7), PointLeaf(DEVORU(0.3, 0, 0), 1e-7),
                                             PointLeaf(DEVORU(0.4, 0, 0), 1e-7), PointLeaf(DEVORU(1, 1, 1), 0.25)}));
    // Not a restriction the bridge can use. It stands between the other two, to show that it is
    // passed over and the rest of the list still goes in.
    OBJECT* skipped = objects.own(new DIAMOND_STORAGE(new CubeCut));
    OBJECT* list[] = {points, skipped, mixed};
    bool freed = false;
    space->pomarel.freed = &freed;
    IPlacementSpace* held = space;
    PomarelAsPomarel2* adapter = AdaptPomarel(held, nullptr, 0, model, list, 3, 0);
    ASSERT_NE(adapter, nullptr);
    // Nothing was refused, so the request stays in the given space and the holder's pointer is
    // unchanged.
    EXPECT_EQ(held, space);
    // The five points come from the defect and the single tree is the mixed inclusion. The
    // adaptation itself does not apply the parameters, so no "Apply" closes the list.
    const std::vector<std::string> expected = {"Clear", "SetModel", "Points 5", "Trees 1"};
    EXPECT_EQ(space->pomarel.calls, expected);
    adapter->Free();
    EXPECT_TRUE(freed);
    held->release();
}

TEST_F(BridgeRoutinesInternal, RestrictionOutsideMovesEverythingIntoAClone)
{
    auto* space = new TestSpace;
    space->restrictionsOutside = true;
    space->retain();  // the test's own look at the count
    OBJECT* model = objects.figure(polytest::Cube(0, 1));
    OBJECT* restriction = objects.defect(nullptr, kIdentity, {DEVORU(0.5, 0.5, 0.5)});
    IPlacementSpace* held = space;
    RegisterRequestObjects(held, model, &restriction, 1);
    ASSERT_NE(held, space);
    // The count was 2, with the holder's reference and the extra one. Without the extra one the
    // old space would be gone and could not be asked.
    EXPECT_EQ(space->refCount(), 1);  // the holder's reference went with the old space
    // The model had not been refused, yet it is in the clone too: a request must find its model
    // and its restrictions in one and the same space.
    EXPECT_NE(held->GetModel(model), nullptr);
    EXPECT_NE(held->GetRestriction(restriction), nullptr);
    held->release();
    space->release();
}

TEST_F(BridgeRoutinesInternal, ThrowingCorvaneStillAppliesTheParameters)
{
    RecordingPomarel outside;
    bool freed = false;
    outside.freed = &freed;
    outside.throwInCorvane = true;
    auto* adapter = new PomarelAsPomarel2(&outside);
    adapter->Corvane(nullptr);
    adapter->Corvane(nullptr);
    // A C++ exception is caught for that call alone. The parameters are applied after it, the next
    // call goes out as usual, and `Free` still reaches the outside object, unlike after a
    // processor fault.
    const std::vector<std::string> expected = {"Corvane", "Apply", "Corvane", "Apply"};
    EXPECT_EQ(outside.calls, expected);
    // The error line comes with each throw and is not held back after the first.
    EXPECT_EQ(Count(loop_test::TerminalTexts(), "Error in external code: m_pPomarel->Corvane(phDiamond);"), 2);
    adapter->Free();
    EXPECT_TRUE(freed);
}

// ---------------------------------------------------------------------------
// Routes over the stand-in library's store

const char* const kTriangulationLine =
    "Optimization: Problem with object triangulation. Internal Pomarel will be used.";

class StationBridge : public BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        IPomarelStation* station = PomarelStation();
        ASSERT_NE(station, nullptr);
        void* out = nullptr;
        ASSERT_TRUE(station->Query(IID_StandInStoreLog, &out));
        log = static_cast<StandInStoreLog*>(out);
        *log = {};
        SetPomarelKind(0);
        data = MakeSourceObjectData();
        model = objects.figure(polytest::Cube(0, 1));
        restriction = objects.defect(nullptr, kIdentity,
                                     {DEVORU(0.1, 0.1, 0.1), DEVORU(0.2, 0.2, 0.2), DEVORU(0.3, 0.3, 0.3)});
    }
    void TearDown() override
    {
        if (data)
            data->Release();
        BridgeTest::TearDown();
    }
    // Built from pointer and count, so the result covers exactly the calls recorded so far.
    std::string calls() const { return std::string(log->calls, log->callCount); }

    // As a member it is constructed before `SetUp` runs, so the directory is already in place when
    // the station is first asked for.
    vt_test::ScopedProgramDir programDir{POMAREL_PROGRAM_DIR};
    StandInStoreLog* log = nullptr;
    SourceObjectData* data = nullptr;
    OBJECT* model = nullptr;
    OBJECT* restriction = nullptr;
};

TEST_F(StationBridge, TriangulationProblemFallsBackWithBothLinesOnce)
{
    auto* space = new TestSpace;
    void* store = nullptr;
    ASSERT_TRUE(PomarelStation()->Query(IID_StationStore, &store));
    space->store = static_cast<IStationStore*>(store);
    space->triangulationFailed = true;
    // The reference obtained here passes to the new source object data, which releases it with its
    // other spaces; the test does not release it itself.
    IPlacementSpace* internal = data->GetInternalSpace();
    auto* source = new SourceObjectData(space, nullptr, internal, nullptr, nullptr);
    // Two rounds show that both messages are given once while the fallback itself works every
    // time.
    for (int round = 0; round < 2; ++round) {
        IPomarelHolder* holder = source->CreatePomarelHolder(nullptr, 0, model, &restriction, 1);
        ASSERT_NE(holder, nullptr);
        IPomarel2* pomarel = nullptr;
        ASSERT_TRUE(holder->GetPomarel2(&pomarel));
        auto* adapter = dynamic_cast<PomarelAsPomarel2*>(pomarel);
        ASSERT_NE(adapter, nullptr);
        EXPECT_NE(dynamic_cast<CInternalPomarel*>(adapter->pomarel()), nullptr);
        holder->Free();
    }
    const std::vector<std::string> texts = loop_test::TerminalTexts();
    // The position is kept, so the search for the holder's line can start from it: the reason has
    // to be printed before the general message.
    const auto first = std::find_if(texts.begin(), texts.end(),
                                    [](const std::string& t) { return t.find(kTriangulationLine) == 0; });
    ASSERT_NE(first, texts.end());
    EXPECT_EQ(Count(texts, kTriangulationLine), 1);
    EXPECT_EQ(Count(texts, kHolderLine), 1);
    EXPECT_NE(std::find_if(first, texts.end(), [](const std::string& t) { return t.find(kHolderLine) == 0; }),
              texts.end());
    // The letter C in the log stands for a set asked of the store. The failed triangulation has to
    // be noticed before that point.
    EXPECT_EQ(calls().find('C'), std::string::npos);  // no set was asked for
    // Read out before the release below, which destroys the space holding the pointer. The space
    // does not own the store, so the test ends it.
    IStationStore* given = space->store;
    source->Release();  // and with it the space
    given->End();
}

TEST_F(StationBridge, KindFourAsksTheReservedSpacesStoreForTheSet)
{
    SetPomarelKind(4);
    IPlacementSpace* reserved = data->GetStationSpace();
    // The space goes in as the second argument, with neither a station space nor an internal one.
    // A set can therefore come from the reserved space alone.
    auto* source = new SourceObjectData(nullptr, reserved, nullptr, nullptr, nullptr);
    IOptimizationSet* set = source->CreateOptimizationSet(nullptr, 0, model, &restriction, 1);
    ASSERT_NE(set, nullptr);
    EXPECT_NE(dynamic_cast<StationOptimizationSet*>(set), nullptr);
    EXPECT_NE(calls().find('C'), std::string::npos);
    set->Release();
    source->Release();
}

TEST_F(StationBridge, SetRefusingCreateIsEndedAtOnce)
{
    log->setMode = STANDIN_REFUSES;
    IPomarelHolder* holder = data->CreatePomarelHolder(nullptr, 0, model, &restriction, 1);
    ASSERT_NE(holder, nullptr);  // the engine's own
    // The store did make a set, but the set refused the request. It has to be ended right away,
    // since no holder will take charge of it.
    EXPECT_EQ(log->setsMade, 1);
    EXPECT_EQ(log->setsEnded, 1);
    EXPECT_EQ(Count(loop_test::TerminalTexts(), kHolderLine), 1);
    holder->Free();
}

TEST_F(StationBridge, AnsweringSetGivesAStationHolderOverModelAndRestrictionHandles)
{
    // Kind 1: the group defect's points are in the first of its blocks.
    IPomarelHolder* holder = data->CreatePomarelHolder(nullptr, 1, model, &restriction, 1);
    ASSERT_NE(holder, nullptr);
    auto* station = dynamic_cast<StationPomarelHolder*>(holder);
    ASSERT_NE(station, nullptr);
    // The three points share one block, so the list has 1 + 1 = 2 entries and not 4.
    EXPECT_EQ(log->lastListCount, 2);  // the model's handle and the points' block
    EXPECT_TRUE(log->listEdgesNull);
    IPomarel2* pomarel = nullptr;
    ASSERT_TRUE(holder->GetPomarel2(&pomarel));
    double factor = 0;
    EXPECT_TRUE(pomarel->Pomarel(&factor, nullptr, 1.0));
    EXPECT_EQ(factor, STANDIN_FACTOR);
    void* third = nullptr;
    ASSERT_TRUE(holder->QueryPomarel(IID_IPomarel3, &third));
    // Freed separately by the caller; this does not end the set underneath, which stays with the
    // holder.
    static_cast<IPomarel3*>(third)->Free();
    EXPECT_FALSE(holder->QueryPomarel(IID_IPomarel, &third));
    // The set has to last as long as its holder, because the holder's pomarels work on it. It ends
    // with the holder's `Free`.
    EXPECT_EQ(log->setsEnded, 0);
    holder->Free();
    EXPECT_EQ(log->setsEnded, 1);
    EXPECT_EQ(Count(loop_test::TerminalTexts(), kHolderLine), 0);
}

// Once the store's box is fixed, a restriction outside it sends the model
// and the restriction into a clone, which replaces the station space.
TEST_F(StationBridge, RestrictionOutsideTheStoreMovesTheRequestIntoAClone)
{
    IOptimizationSet* first = data->CreateOptimizationSet(nullptr, 1, model, &restriction, 1);
    ASSERT_NE(first, nullptr);
    first->Release();
    // Takes a reference, so the old space is still there to be asked after the data has replaced
    // it.
    IPlacementSpace* old = data->GetStationSpace();
    const int before = old->refCount();
    // The first request covered the cube from 0 to 1, so a point at 10 lies well outside the
    // store's fixed box.
    OBJECT* far = objects.defect(nullptr, kIdentity, {DEVORU(10, 10, 10)});
    IOptimizationSet* second = data->CreateOptimizationSet(nullptr, 1, model, &far, 1);
    ASSERT_NE(second, nullptr);
    IPlacementSpace* clone = data->GetStationSpace();
    EXPECT_NE(clone, old);
    // The data let go of the old space when it took the clone; what is left includes the test's
    // own reference.
    EXPECT_EQ(old->refCount(), before - 1);
    EXPECT_NE(clone->GetModel(model), nullptr);
    EXPECT_NE(clone->GetRestriction(far), nullptr);
    second->Release();
    clone->release();
    old->release();
}

TEST_F(StationBridge, StationSetKeepsItsSpaceAndEndsItsSource)
{
    IPlacementSpace* stationSpace = data->GetStationSpace();
    ASSERT_NE(stationSpace, nullptr);
    const int before = stationSpace->refCount();
    IOptimizationSet* set = data->CreateOptimizationSet(nullptr, 0, model, &restriction, 1);
    ASSERT_NE(set, nullptr);
    // The set takes one reference on the space whose objects it uses and returns it when released,
    // so the space cannot go before the set.
    EXPECT_EQ(stationSpace->refCount(), before + 1);
    IPomarel2* pomarel = set->CreatePomarel2();
    ASSERT_NE(pomarel, nullptr);
    pomarel->Free();
    set->Release();
    EXPECT_EQ(log->setsEnded, 1);
    EXPECT_EQ(stationSpace->refCount(), before);
    stationSpace->release();

    // Now the store gives no set at all. The request answers null with one message, where a holder
    // request would fall back to the engine's pomarel.
    log->setMode = STORE_NO_SET;
    EXPECT_EQ(data->CreateOptimizationSet(nullptr, 0, model, &restriction, 1), nullptr);
    EXPECT_EQ(Count(loop_test::TerminalTexts(), kSetLine), 1);
}

// After a processor fault the outside object is not called again, Free
// included; the adapter still goes.
TEST_F(BridgeRoutinesInternal, FaultingCorvaneEndsAllOutsideCalls)
{
    RecordingPomarel outside;
    bool freed = false;
    outside.freed = &freed;
    outside.faultInCorvane = true;
    auto* adapter = new PomarelAsPomarel2(&outside);
    adapter->Corvane(nullptr);
    double factor = 0;
    // A query after the fault reports failure and does not reach the outside object.
    EXPECT_FALSE(adapter->Pomarel(&factor, nullptr, 1.0));
    adapter->ModifyDiamondVertex(nullptr, 0);
    // Not even "Apply" follows, which a thrown exception would still allow.
    const std::vector<std::string> expected = {"Corvane"};
    EXPECT_EQ(outside.calls, expected);
    EXPECT_EQ(Count(loop_test::TerminalTexts(), "External code faulted: the pomarel object is not called again."), 1);
    adapter->Free();
    // The outside object is left as it is, while the adapter deletes itself. Here the object lives
    // on the stack, so nothing remains to be cleaned up.
    EXPECT_FALSE(freed);
}

TEST_F(SourceObjects, WorkingModelStartsTheCollectorBoxAfresh)
{
    SourceObjectData* data = MakeSourceObjectData();
    ASSERT_NE(data->collector(), nullptr);
    OBJECT* model = objects.figure(polytest::Cube(0, 2));
    OBJECT* far = objects.defect(nullptr, kIdentity, {DEVORU(5, 5, 5)});
    data->SetWorkingModel(model, &far, 1);
    ASSERT_TRUE(data->collector()->box.boxValid);
    // The box spans model and restrictions together: the cube reaches 2 and the point 5.
    EXPECT_NEAR(data->collector()->box.hi.x, 5, 1e-12);
    OBJECT* small = objects.figure(polytest::Cube(0, 1));
    data->SetWorkingModel(small, nullptr, 0);
    // A box that merely grew would still reach 5. The value 1 shows that it was started again from
    // the new model.
    EXPECT_NEAR(data->collector()->box.hi.x, 1, 1e-12);
    data->Release();
}

// Restrictions only, through the station space: a null model is never
// asked for or entered, and a restriction that does not fit moves the
// entries into a clone that replaces the field.
TEST_F(SourceObjects, StationRestrictionsEnterTheStationSpaceOrItsClone)
{
    SourceObjectData* none = internalOnly();
    OBJECT* restriction = objects.defect(nullptr, kIdentity, {DEVORU(0.5, 0.5, 0.5)});
    // Without a station space there is nowhere to enter the restrictions, and the result says so.
    EXPECT_FALSE(none->RegisterStationRestrictions(&restriction, 1));
    none->Release();

    for (bool outside : {false, true}) {
        SCOPED_TRACE(outside);
        auto* station = new TestSpace;
        station->restrictionsOutside = outside;
        station->retain();  // the test's own look at it
        // Takes over the first reference to the space, which is why the test took a second one for
        // itself.
        auto* data = new SourceObjectData(station, nullptr, nullptr, nullptr, nullptr);
        OBJECT* skipped = objects.own(new DIAMOND_STORAGE(new CubeCut));
        OBJECT* list[] = {skipped, restriction};
        EXPECT_TRUE(data->RegisterStationRestrictions(list, 2));
        IPlacementSpace* now = data->GetStationSpace();
        EXPECT_EQ(now == station, !outside);
        // If everything fits, three references are out: the test's, the data's and the one from
        // `GetStationSpace`. Otherwise the data and `now` refer to the clone, and only the test's
        // is left.
        EXPECT_EQ(station->refCount(), outside ? 1 : 3);
        EXPECT_NE(now->GetRestriction(restriction), nullptr);
        EXPECT_EQ(now->GetRestriction(skipped), nullptr);
        // Registering restrictions must not touch the pomarel; that happens when a request adapts
        // one.
        EXPECT_TRUE(station->pomarel.calls.empty());
        now->release();
        data->Release();
        EXPECT_EQ(station->refCount(), 1);
        station->release();
    }
}

TEST_F(SourceObjects, LocalOptimizationWithoutACollectorGivesNothing)
{
    SourceObjectData* data = internalOnly();
    OBJECT* model = objects.figure(polytest::Cube(0, 1));
    // Any non-null address will do, as it is not followed. It shows that a request with no result
    // sets the caller's pointer to null and does not leave the old value there.
    auto* stale = reinterpret_cast<LocalOptimizationDataWrapper*>(&data);
    LocalOptimizationDataWrapper* out = stale;
    EXPECT_EQ(data->CreateLocalOptimization(&out, 0, model, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(out, nullptr);
    out = stale;
    EXPECT_EQ(data->CreateLocalOptimizationData(&out, 0, model, nullptr, nullptr, 0, IID_DefaultLocalAlgorithm, 0), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(data->Release(), 0);
}

// The local-optimisation requests over the stand-in local-optimisation
// library's store.
class SourceLocalOptimization : public BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        IOptimiserStation* station = registry.station(OPTIMISER_LOCAL_OPTIMISATION);
        ASSERT_NE(station, nullptr);
        void* found = nullptr;
        ASSERT_TRUE(station->Query(IID_StandInOmbrelLog, &found));
        station->Release();
        log = static_cast<StandInOmbrelLog*>(found);
        std::memset(log, 0, sizeof *log);
        OptimizationDataProvider* provider = CreateDataProvider();
        auto* internal = new InternalPlacementSpace;
        internal->SetDataProvider(provider);
        // The collector gets the address of the fixture's registry. The data is released in
        // `TearDown`, while the registry member still exists.
        data = new SourceObjectData(nullptr, nullptr, internal, new LocalOptimizationCollector(&registry), provider);
        provider->Release();
        model = objects.figure(polytest::Cube(-4, 4));
        restriction = objects.defect(nullptr, kIdentity, {DEVORU(0, 0, 0)});
    }
    void TearDown() override
    {
        if (data) {
            EXPECT_EQ(data->Release(), 0);
        }
        if (log) {
            EXPECT_EQ(log->dataAlive, 0);
            EXPECT_EQ(log->algorithmsAlive, 0);
            EXPECT_EQ(log->handlesAlive, 0);
        }
        BridgeTest::TearDown();
    }
    std::string calls() const { return std::string(log->calls, log->callCount); }
    // Reads the count without an accessor: one reference is added, and `Release` returns what is
    // left after taking it away again.
    int references()
    {
        data->AddRef();
        return data->Release();
    }

    ScopedProgramDir programDir{POMAREL_PROGRAM_DIR};
    OptimizerRegistry registry;
    StandInOmbrelLog* log = nullptr;
    SourceObjectData* data = nullptr;
    OBJECT* model = nullptr;
    OBJECT* restriction = nullptr;
};

TEST_F(SourceLocalOptimization, WrappersHoldTheOutsideObjectsAndTheSource)
{
    LocalOptimizationDataWrapper* dataWrapper = nullptr;
    const int weights[] = {4};
    LocalOptimizationWrapper* wrapper = data->CreateLocalOptimization(&dataWrapper, 3, model, &restriction, weights, 1);
    ASSERT_NE(wrapper, nullptr);
    ASSERT_NE(dataWrapper, nullptr);
    // P, M and T belong to registering the objects; C asks for the data and A for the default
    // algorithm.
    EXPECT_EQ(calls(), "PMTCA");  // the default algorithm of the first store
    EXPECT_EQ(log->weights[0], 4);
    EXPECT_NE(wrapper->m_pLocalOptimization, nullptr);
    EXPECT_NE(dataWrapper->m_pLocalOptimizationData, nullptr);
    // The fixture holds one reference and each of the two wrappers another, so the source cannot
    // go while a wrapper is in use.
    EXPECT_EQ(references(), 3);
    // The caller's data reference outlives the algorithm.
    EXPECT_EQ(wrapper->Release(), 0);
    // The algorithm goes with its wrapper, but the data is shared: it stays until the caller's
    // data wrapper is released too, and only then does Q, the end of the data, appear in the log.
    EXPECT_EQ(log->algorithmsAlive, 0);
    EXPECT_EQ(log->dataAlive, 1);
    EXPECT_EQ(calls(), "PMTCA");
    EXPECT_EQ(dataWrapper->Release(), 0);
    EXPECT_EQ(calls(), "PMTCAQ");
    EXPECT_EQ(references(), 1);
}

// What each request form leaves with the caller, and what the store was
// asked: the store's own algorithm gives data only; without a data out a
// data wrapper no algorithm holds is ended at once.
TEST_F(SourceLocalOptimization, EachFormHandsOutOnlyWhatItMade)
{
    // An id that is neither the default nor the store's own, so the request has to ask for the
    // algorithm by id, logged as a small a.
    constexpr GUID kOtherAlgorithm = {0x5EA70004, 0x0225, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
    enum Form { Full, DataOnly };
    struct Case {
        const char* name;
        Form form;
        bool dataOut;
        GUID id;
        int selector;
        bool algorithm;
        bool dataGiven;
        const char* asked;  // store calls after registration
    };
    // The log letters tell the routes apart: C then A or a for data and algorithm, F for the
    // store's own algorithm, and Q where unclaimed data is ended at once. In the first case no Q
    // appears although the caller takes no data, because the algorithm still holds it. Selectors 1
    // and 2 reach no store, so nothing is asked.
    const Case cases[] = {
        {"default", Full, false, IID_DefaultLocalAlgorithm, 0, true, false, "CA"},
        {"by id", Full, true, kOtherAlgorithm, 0, true, true, "Ca"},
        {"store's own", Full, true, IID_StoreAlgorithm, 0, false, true, "F"},
        {"store's own, no out", Full, false, IID_StoreAlgorithm, 0, false, false, "FQ"},
        {"no store", Full, true, IID_DefaultLocalAlgorithm, 1, false, false, ""},
        {"no such selector", Full, true, IID_DefaultLocalAlgorithm, 2, false, false, ""},
        {"data", DataOnly, true, IID_DefaultLocalAlgorithm, 0, false, true, "C"},
        {"data, no out", DataOnly, false, IID_DefaultLocalAlgorithm, 0, false, false, "CQ"},
    };
    // Registration happens once; every case then only asks.
    ASSERT_EQ(data->CreateLocalOptimizationData(nullptr, 0, model, &restriction, nullptr, 1,
                                                IID_DefaultLocalAlgorithm, 0),
              0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log runs on over all cases, so each one compares only the part written after this
        // position.
        const int before = log->callCount;
        LocalOptimizationDataWrapper* dataWrapper = nullptr;
        LocalOptimizationDataWrapper** out = c.dataOut ? &dataWrapper : nullptr;
        LocalOptimizationWrapper* wrapper = nullptr;
        if (c.form == Full) {
            wrapper = data->CreateLocalOptimizationFor(out, 0, model, &restriction, nullptr, 1, c.id, c.selector);
        } else {
            // The return value is 0 in every case here, whether or not data was made; the out
            // pointer is what tells.
            EXPECT_EQ(data->CreateLocalOptimizationData(out, 0, model, &restriction, nullptr, 1, c.id, c.selector),
                      0);
        }
        EXPECT_EQ(calls().substr(before), c.asked);
        EXPECT_EQ(wrapper != nullptr, c.algorithm);
        EXPECT_EQ(dataWrapper != nullptr, c.dataGiven);
        EXPECT_EQ(log->algorithmsAlive, c.algorithm ? 1 : 0);
        // The data must be alive if either the algorithm or the caller holds it. The condition
        // groups as (algorithm or data given) ? 1 : 0.
        EXPECT_EQ(log->dataAlive, c.algorithm || c.dataGiven ? 1 : 0);
        if (wrapper)
            wrapper->Release();
        if (dataWrapper)
            dataWrapper->Release();
        // Checked after both releases, so a leaked data object is found in the case that leaked it
        // and not at the end of the test.
        EXPECT_EQ(log->dataAlive, 0);
        EXPECT_EQ(references(), 1);
    }
}

// Wrappers requested on eight threads and released on others, while the
// source is held and let go around them (run under ThreadSanitizer by the
// tsan build).
TEST_F(SourceLocalOptimization, EightThreadsRequestAndReleaseWrappers)
{
    // Eighty slots laid out in advance. Thread t writes slots t * 10 to t * 10 + 9, so thread 2
    // fills 20 to 29; no two threads share a slot and no lock is needed.
    std::vector<LocalOptimizationWrapper*> made(8 * 10, nullptr);
    std::atomic<int> failures{0};
    auto request = [&](int t) {
        for (int i = 0; i < 10; ++i) {
            LocalOptimizationDataWrapper* dataWrapper = nullptr;
            made[t * 10 + i] = data->CreateLocalOptimization(&dataWrapper, 0, model, &restriction, nullptr, 1);
            if (!made[t * 10 + i] || !dataWrapper)
                ++failures;
            // Dropped at once, which leaves the data to the algorithm's wrapper and makes the last
            // release happen in the second half, on another thread.
            if (dataWrapper)
                dataWrapper->Release();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(request, t);
    // All requests must be finished before the second group starts, because it reads the slots
    // that the first one wrote.
    for (std::thread& t : threads)
        t.join();
    threads.clear();
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // The extra reference covers the thread's releases, so the source's count rises and
            // falls from several threads while wrappers let go of it.
            data->AddRef();
            // Each thread releases its neighbour's wrappers, thread 7 those of thread 0, so every
            // wrapper goes on a thread other than the index that made it, and exactly once.
            for (int i = 0; i < 10; ++i)
                if (LocalOptimizationWrapper* wrapper = made[((t + 1) % 8) * 10 + i])
                    wrapper->Release();
            data->Release();
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    // Back to the fixture's own reference: all eighty wrappers and the eight extra references have
    // been returned.
    EXPECT_EQ(references(), 1);
}

}  // namespace source_object_data_test
