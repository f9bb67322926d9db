// The station placement space over the stand-in pomarel library, whose
// store records every call: entries taken through an inner space, the
// store opened with its bounds, items that hand geometry to the store, the
// guarded store calls and the once-per-run report of a missing library.

#include "../../common/ScopedProgramDir.h"
#include "../../common/TempFolder.h"
#include "../LoopTestSupport.h"
#include "RestrictionFixtures.h"
#include "document/InclusionTree.h"
#include "document/ObjectNames.h"
#include "modules/standin_pomarel.h"
#include "optimise/OptimizerLibraries.h"
#include "Marking/placement/PlacementItems.h"
#include "Marking/placement/PlacementSpaces.h"

#include "FreshProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace station_space_test {

using namespace restriction_fixtures;
using vt_test::ScopedProgramDir;

// A small space of the engine's own items: it takes everything and boxes
// what it prepared.
class InnerSpace final : public IPlacementSpace {
public:
    // The counter is shared with the clones, so a test sees from one number how many inner spaces
    // still exist. It has to outlive them all, because the destructor writes to it.
    explicit InnerSpace(int* alive) : alive_(alive) { ++*alive_; }

    bool AddModel(OBJECT* object) override { return add(models_, object); }
    void RemoveModel(OBJECT* object) override { remove(models_, object); }
    bool IsModelOutside(OBJECT*) override { return false; }
    IPlacementItem* GetModel(OBJECT* object) override { return get(models_, object); }
    bool AddRestriction(OBJECT* object) override { return add(restrictions_, object); }
    void RemoveRestriction(OBJECT* object) override { remove(restrictions_, object); }
    bool IsRestrictionOutside(OBJECT*) override { return false; }
    IPlacementItem* GetRestriction(OBJECT* object) override { return get(restrictions_, object); }
    // Writes both corners even when there is no box yet; the return value tells whether they mean
    // anything.
    bool GetBounds(DEVORU& lo, DEVORU& hi) override
    {
        lo = lo_;
        hi = hi_;
        return valid_;
    }
    // Makes items just for entries that have none, so repeated calls are cheap and leave existing
    // items in place. The box grows with each new item and does not shrink when an entry is
    // removed.
    void Prepare() override
    {
        for (Entry& e : models_) {
            void* body = nullptr;
            // The item is stored before its form is asked for, so an item without a form stays in
            // the entry and merely adds nothing to the box. Passing `valid_` in tells the helper
            // whether the box already holds something.
            if (!e.item && (e.item = MakeInternalModelItem(e.object)) && e.item->GetForm(&body))
                valid_ = ExtendBoxByPolyhedron(lo_, hi_, valid_, static_cast<POLYHEDRON*>(body));
        }
        for (Entry& e : restrictions_)
            if (!e.item) {
                // ExtendBox is called through the restriction type, while the entry keeps the
                // plain item pointer, hence the separate local.
                IInternalRestrictionItem* item = MakeInternalRestrictionItem(e.object);
                e.item = item;
                if (item)
                    valid_ = item->ExtendBox(lo_, hi_, valid_);
            }
    }
    // Ignores its argument and copies no entries, so whatever a cloned station space contains must
    // have been added again by that space. The count goes up on the space being cloned, not on the
    // clone.
    IPlacementSpace* Clone(bool) override
    {
        ++clones;
        return new InnerSpace(alive_);
    }
    // Refuses every interface; the count shows whether the outer space answered a query itself or
    // passed it on.
    bool QueryInterface(const GUID&, void**) override
    {
        ++queries;
        return false;
    }

    int clones = 0;
    int queries = 0;

private:
    struct Entry {
        OBJECT* object;
        IPlacementItem* item;
    };
    // Private, so a holder of an InnerSpace pointer ends it with release() and not with delete.
    // The items belong to the entries and go with the space.
    ~InnerSpace() override
    {
        for (Entry& e : models_)
            delete e.item;
        for (Entry& e : restrictions_)
            delete e.item;
        --*alive_;
    }
    // Adding an object twice leaves one entry and still reports success.
    static bool add(std::vector<Entry>& entries, OBJECT* object)
    {
        if (std::none_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.object == object; }))
            entries.push_back({object, nullptr});
        return true;
    }
    // An absent object is ignored. The item is deleted before the erase because Entry holds a bare
    // pointer and would not free it.
    static void remove(std::vector<Entry>& entries, OBJECT* object)
    {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.object == object; });
        if (it == entries.end())
            return;
        delete it->item;
        entries.erase(it);
    }
    // Null has two meanings here: the object is not in the list, or Prepare has not made its item
    // yet.
    static IPlacementItem* get(std::vector<Entry>& entries, OBJECT* object)
    {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.object == object; });
        return it == entries.end() ? nullptr : it->item;
    }

    int* alive_;
    std::vector<Entry> models_;
    std::vector<Entry> restrictions_;
    bool valid_ = false;
    DEVORU lo_{0, 0, 0};
    DEVORU hi_{0, 0, 0};
};

// Counts whole lines that match exactly; a line merely containing the text does not count.
int Count(const std::vector<std::string>& texts, const std::string& text)
{
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

// Each test gets a station space over an InnerSpace, both recorded through the library's call log.
// The test and the station space hold the inner space separately, so both must let go before
// `alive` drops. A test that releases either one itself must set the member to null, or TearDown
// would release it again.
class StationSpace : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        SetInclusionGeometryHooks(nullptr, &KeepBody);
        // The flags remember which notices were already printed, so they are cleared before and
        // after each test.
        OptimizerNoticeFlags = 0;
        IPomarelStation* station = PomarelStation();
        ASSERT_NE(station, nullptr);
        void* out = nullptr;
        ASSERT_TRUE(station->Query(IID_StandInStoreLog, &out));
        // The log belongs to the library, which stays loaded between tests; without the reset
        // below, calls and the mode set by an earlier test would carry over.
        log = static_cast<StandInStoreLog*>(out);
        *log = {};
        inner = new InnerSpace(&alive);
        space = MakeStationPlacementSpace(inner);
        ASSERT_NE(space, nullptr);
    }
    void TearDown() override
    {
        // Null when SetUp stopped at a failed assertion or when the test has already released the
        // space.
        if (space)
            space->release();
        if (inner)
            inner->release();
        // Clones share this counter, so a clone left behind by a test is caught here too.
        EXPECT_EQ(alive, 0);
        SetInclusionGeometryHooks(nullptr, nullptr);
        OptimizerNoticeFlags = 0;
        EngineTest::TearDown();
    }
    // Takes its length from callCount, so setting that to 0 is enough to start a new trace.
    std::string calls() const { return std::string(log->calls, log->callCount); }
    // A cube [0, 1]^3 shifted.
    OBJECT* cube(const DEVORU& shift) { return objects.figure(polytest::Cube(0, 1), Turned(0, shift)); }
    // Gives -1 when there is no item or the query is not answered, as opposed to 0 for an answered
    // query with an empty list.
    int handles(IPlacementItem* item, int kind)
    {
        StationHandlesRequest request{kind, nullptr};
        if (!item || !item->Query(IID_StationHandles, &request) || !request.handles)
            return -1;
        return request.handles->count();
    }

    // Built with the fixture, hence before SetUp asks for the library. As members, it and
    // `objects` are destroyed after TearDown, so the objects outlive the spaces that refer to
    // them.
    ScopedProgramDir programDir{POMAREL_PROGRAM_DIR};
    Objects objects;
    int alive = 0;
    InnerSpace* inner = nullptr;
    StationPlacementSpace* space = nullptr;
    StandInStoreLog* log = nullptr;
};

TEST_F(StationSpace, UnpreparedSpaceTakesAnyModel)
{
    // Accepted despite its distance, since there are no bounds to test against before Prepare.
    OBJECT* far = cube(DEVORU(1000, 0, 0));
    EXPECT_FALSE(space->IsModelOutside(far));
    EXPECT_TRUE(space->AddModel(far));
    EXPECT_TRUE(space->AddModel(far));  // already in
    EXPECT_EQ(space->GetModel(far), nullptr);  // no station item before Prepare
    DEVORU lo, hi;
    EXPECT_FALSE(space->GetBounds(lo, hi));
    EXPECT_EQ(log->stores, 0);
    // The inner space made its item at once.
    EXPECT_NE(inner->GetModel(far), nullptr);
}

TEST_F(StationSpace, PrepareOpensTheStoreWithTheInnerBoundsInOrder)
{
    OBJECT* a = cube(DEVORU(1, 2, 3));
    OBJECT* b = cube(DEVORU(10, 20, 30));
    ASSERT_TRUE(space->AddModel(a));
    ASSERT_TRUE(space->AddModel(b));
    space->Prepare();
    // The trace ends with one 1 for each of the two models, after the bounds were set.
    EXPECT_EQ(calls(), "SBD11");
    // Ordered as low and high per axis: unit cubes at (1, 2, 3) and (10, 20, 30) span 1 to 11 in
    // x, 2 to 21 in y and 3 to 31 in z.
    const double expected[6] = {1, 11, 2, 21, 3, 31};
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(log->bounds[i], expected[i]) << i;
    DEVORU lo, hi;
    ASSERT_TRUE(space->GetBounds(lo, hi));
    EXPECT_DOUBLE_EQ(hi.y, 21);
    EXPECT_EQ(handles(space->GetModel(a), 2), 1);
    // The station item answers the rest through the inner item.
    void* body = nullptr;
    ASSERT_TRUE(space->GetModel(a)->GetForm(&body));
    EXPECT_EQ(space->GetModel(a)->GetObject(), a);
    // The bounds now decide what fits.
    EXPECT_FALSE(space->IsModelOutside(cube(DEVORU(5, 5, 5))));
    // This cube reaches x = 11.5, past the bound of 11, while the one at 5 ends at 6.
    EXPECT_TRUE(space->IsModelOutside(cube(DEVORU(10.5, 20, 30))));
    // The point lies below the lower bound of 1 in x. InnerSpace calls nothing outside, so this
    // answer comes from the station space's own bounds.
    EXPECT_TRUE(space->IsRestrictionOutside(objects.defect(nullptr, kIdentity, {DEVORU(0, 0, 0)})));
    void* store = nullptr;
    EXPECT_TRUE(space->QueryInterface(IID_StationStore, &store));
    EXPECT_NE(store, nullptr);
    // The store was handed out by the station space itself, without asking the inner one.
    EXPECT_EQ(inner->queries, 0);
    // A second Prepare makes no second store.
    space->Prepare();
    EXPECT_EQ(log->stores, 1);
}

TEST_F(StationSpace, RestrictionItemsFillTheirBlocksAndReportViewSpheres)
{
    ASSERT_TRUE(space->AddModel(cube(DEVORU(0, 0, 0))));
    space->Prepare();
    // Drops the calls of the opening Prepare, so the trace below shows just the restrictions.
    log->callCount = 0;
    // A figure: one block of kind 3, bodies of the newer query as kind 4.
    OBJECT* figure = cube(DEVORU(0.5, 0, 0));
    ASSERT_TRUE(space->AddRestriction(figure));
    // An inclusion with a body and a point of radius 0.2: corner points in
    // kind 1, spheres in both views (kinds 2 and 3) and so two reports. The
    // first view keeps no body of this size.
    INCLUSION_3D* inclusion =
        objects.inclusion(Group({BodyLeaf(*polytest::Cube(0, 0.5)), PointLeaf(DEVORU(0.5, 0.5, 0.5), 0.2)}));
    inclusion->setName("Speck");
    ASSERT_TRUE(space->AddRestriction(inclusion));
    space->Prepare();
    // The figure gives the 4. The inclusion's three calls agree with the handle counts below: 2
    // for kind 1, none for kind 2 and 1 for kind 3.
    EXPECT_EQ(calls(), "4" "3P" "3");
    EXPECT_EQ(log->pointCalls, 1);
    // The eight corners of the inclusion's cube, passed in a single call.
    EXPECT_EQ(log->pointCounts[0], 8);
    const auto texts = loop_test::TerminalTexts();
    EXPECT_EQ(Count(texts, "Sphere inclusion is not supported (Speck)."), 2);
    IPlacementItem* item = space->GetRestriction(inclusion);
    EXPECT_EQ(handles(item, 1), 2);
    EXPECT_EQ(handles(item, 2), 0);
    EXPECT_EQ(handles(item, 3), 1);
    // A kind the inclusion has no block for is still answered, with an empty list: 0 and not -1.
    EXPECT_EQ(handles(item, 9), 0);
    EXPECT_EQ(handles(space->GetRestriction(figure), 1), 1);  // its one block for any kind
    // Other queries go to the inner item.
    RestrictionGeometry g{};
    // The kind is an input and must be set before the query; the item fills in the rest.
    g.kind = 1;
    EXPECT_TRUE(item->Query(IID_RestrictionGeometry, &g));
    EXPECT_EQ(g.nPoints, 8);
}

TEST_F(StationSpace, RefusedSecondListFallsBackToRestrictionBodies)
{
    // Set before Prepare, which is when the store is opened and the bodies are handed over.
    log->mode = STORE_NO_SECOND_LIST;
    ASSERT_TRUE(space->AddModel(cube(DEVORU(0, 0, 0))));
    OBJECT* figure = cube(DEVORU(0, 0, 0.5));
    ASSERT_TRUE(space->AddRestriction(figure));
    space->Prepare();
    // The refused call is recorded as well: 4 is tried first, then 3 in its place. The one handle
    // checked below comes from the second try.
    EXPECT_EQ(calls(), "SBD1" "43");
    EXPECT_EQ(handles(space->GetRestriction(figure), 3), 1);
}

TEST_F(StationSpace, RemovingAbsentOrTwiceChangesNothing)
{
    OBJECT* a = cube(DEVORU(0, 0, 0));
    OBJECT* b = cube(DEVORU(0.5, 0, 0));
    ASSERT_TRUE(space->AddModel(a));
    ASSERT_TRUE(space->AddRestriction(b));
    space->Prepare();
    const std::string before = calls();
    space->RemoveModel(b);        // a restriction, not a model
    space->RemoveRestriction(a);  // a model, not a restriction
    // A new cube with the same shape and place as `a` is still another object: entries are matched
    // by identity, not by geometry.
    space->RemoveModel(cube(DEVORU(0, 0, 0)));
    EXPECT_EQ(calls(), before);
    EXPECT_NE(space->GetModel(a), nullptr);
    EXPECT_NE(space->GetRestriction(b), nullptr);
    EXPECT_NE(inner->GetModel(a), nullptr);
    space->RemoveModel(a);
    // One x for the model's single body; the entry also leaves the inner space.
    EXPECT_EQ(calls(), before + "x");
    EXPECT_EQ(space->GetModel(a), nullptr);
    EXPECT_EQ(inner->GetModel(a), nullptr);
    space->RemoveModel(a);
    EXPECT_EQ(calls(), before + "x");
    EXPECT_NE(space->GetRestriction(b), nullptr);
}

TEST_F(StationSpace, DestroyingTheSpaceEndsEveryHandleThenTheStore)
{
    ASSERT_TRUE(space->AddModel(cube(DEVORU(0, 0, 0))));
    ASSERT_TRUE(space->AddRestriction(objects.inclusion(Group({BodyLeaf(*polytest::Cube(0, 0.5)),
                                                               PointLeaf(DEVORU(0.5, 0.5, 0.5), 0.01)}))));
    space->Prepare();
    // The model accounts for one handle, so more than two means the inclusion has several and the
    // check covers an item with more than one.
    ASSERT_GT(log->handlesMade, 2);
    EXPECT_EQ(log->handlesEnded, 0);
    // Letting go of the test's own hold first shows that the station space keeps the inner one
    // alive by itself.
    inner->release();
    inner = nullptr;
    EXPECT_EQ(alive, 1);  // the space holds its inner space
    space->release();
    space = nullptr;
    EXPECT_EQ(log->handlesEnded, log->handlesMade);
    const std::string sequence = calls();
    // E comes last and once: the store must outlive its handles, so they are all ended before it.
    EXPECT_EQ(sequence.back(), 'E');
    EXPECT_EQ(std::count(sequence.begin(), sequence.end(), 'E'), 1);
    EXPECT_EQ(alive, 0);
}

TEST_F(StationSpace, ThrowingStoreCountsAsRefused)
{
    log->mode = STORE_THROWS_BOUNDS;
    OBJECT* a = cube(DEVORU(0, 0, 0));
    ASSERT_TRUE(space->AddModel(a));
    space->Prepare();
    EXPECT_EQ(calls(), "SBE");  // ended at once, nothing more
    DEVORU lo, hi;
    // The inner space already has a box from the cube, but bounds are reported only when a store
    // was opened with them.
    EXPECT_FALSE(space->GetBounds(lo, hi));
    EXPECT_EQ(space->GetModel(a), nullptr);
    void* out = nullptr;
    EXPECT_FALSE(space->QueryInterface(IID_StationStore, &out));
    EXPECT_EQ(inner->queries, 1);  // fell back to the inner space
    EXPECT_EQ(Count(loop_test::TerminalTexts(), "Error in external code: store->SetBounds (...);"), 1);
    // An exception is treated as a refusal, so the store could still be ended; a fault would have
    // stopped all further calls, including that one.
    EXPECT_FALSE(space->outsideFaulted());
}

TEST_F(StationSpace, FaultingStoreIsNeverCalledAgain)
{
    log->mode = STORE_FAULTS_BODY;
    ASSERT_TRUE(space->AddModel(cube(DEVORU(0, 0, 0))));
    space->Prepare();
    EXPECT_TRUE(space->outsideFaulted());
    const std::string before = calls();
    // The faulting body call leaves no digit in the trace, which therefore stops after D.
    EXPECT_EQ(before, "SBD");
    // Restrictions are still accepted after the fault, though neither the next Prepare nor the
    // release reaches the store.
    ASSERT_TRUE(space->AddRestriction(cube(DEVORU(0.5, 0, 0))));
    space->Prepare();
    space->release();
    space = nullptr;
    EXPECT_EQ(calls(), before);  // not even ended
    const auto texts = loop_test::TerminalTexts();
    EXPECT_EQ(Count(texts, "Error in external code: store->AddBody (body, 1);"), 1);
    EXPECT_EQ(Count(texts, "External code faulted: the pomarel store is not called again."), 1);
}

TEST_F(StationSpace, WithheldStoreLeavesTheSpaceWithoutItems)
{
    log->mode = STORE_WITHHELD;
    OBJECT* a = cube(DEVORU(0, 0, 0));
    ASSERT_TRUE(space->AddModel(a));
    space->Prepare();
    // Not even the opening S is recorded, as no store was ever obtained.
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(space->GetModel(a), nullptr);
    // Still unprepared: the inner space decides what fits.
    EXPECT_FALSE(space->IsModelOutside(cube(DEVORU(100, 0, 0))));
}

TEST_F(StationSpace, CloneIsAStationSpaceOverAnEmptyInnerClone)
{
    OBJECT* a = cube(DEVORU(0, 0, 0));
    OBJECT* b = cube(DEVORU(0.5, 0, 0));
    ASSERT_TRUE(space->AddModel(a));
    ASSERT_TRUE(space->AddRestriction(b));
    // The inner clone starts empty, so both objects found below were added again by the station
    // space.
    IPlacementSpace* clone = space->Clone(true);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(inner->clones, 1);
    EXPECT_EQ(alive, 2);
    // The original is never prepared in this test, so the one store counted below can only be the
    // clone's.
    clone->Prepare();
    EXPECT_NE(clone->GetModel(a), nullptr);
    EXPECT_NE(clone->GetRestriction(b), nullptr);
    EXPECT_EQ(log->stores, 1);  // the clone's own store
    clone->release();
    // With false nothing is carried over, and even after Prepare the model is unknown to the
    // clone.
    IPlacementSpace* empty = space->Clone(false);
    empty->Prepare();
    EXPECT_EQ(empty->GetModel(a), nullptr);
    empty->release();
    // Each released clone took its inner clone with it, leaving the fixture's own.
    EXPECT_EQ(alive, 1);
}

// Without the library: no space, and the report once per run. In a fresh
// process: a library loaded earlier stays loaded for the run.
class StationSpaceMissing : public loop_test::EngineTest {};

// Two attempts print one line because the first sets the notice flag; clearing the flag lets the
// third print again, which makes two. A failed attempt takes no hold on the inner space: the
// caller's single release at the end brings `alive` to 0.
TEST_F(StationSpaceMissing, NoLibraryGivesNoSpaceAndOneReportPerRun)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        vt_test::TempFolder empty;
        ScopedProgramDir programDir(empty.path());
        ASSERT_EQ(PomarelStation(), nullptr);
        OptimizerNoticeFlags = 0;
        int alive = 0;
        auto* inner = new InnerSpace(&alive);
        const std::string line = "File <Pomarel.so> for optimization algorithms could not found. Please contact to "
                                 "your distributor.";
        EXPECT_EQ(MakeStationPlacementSpace(inner), nullptr);
        EXPECT_EQ(MakeStationPlacementSpace(inner), nullptr);
        EXPECT_EQ(Count(loop_test::TerminalTexts(), line), 1);
        EXPECT_EQ(OptimizerNoticeFlags.load(), static_cast<uint32_t>(NOTICE_POMAREL_LIBRARY_MISSING));
        // A new run reports again.
        OptimizerNoticeFlags = 0;
        EXPECT_EQ(MakeStationPlacementSpace(inner), nullptr);
        EXPECT_EQ(Count(loop_test::TerminalTexts(), line), 2);
        inner->release();
        EXPECT_EQ(alive, 0);
        OptimizerNoticeFlags = 0;
    });
}

}  // namespace station_space_test
