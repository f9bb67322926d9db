// Preparing a set for a request, and the pomarels fed from a set's
// descriptions: what the inner pomarels are given, and when the bounded
// one is rebuilt.

#include "../../LoopTestSupport.h"
#include "../../optimise/RestrictionFixtures.h"
#include "document/InclusionTree.h"
#include "document/ObjectNames.h"
#include "Marking/placement/InternalSpaces.h"
#include "optimise/OptionWords.h"
#include "Marking/placement/SetPomarels.h"
#include "Marking/placement/SourceObjectBridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace set_pomarels_test {

using namespace restriction_fixtures;

// A set over an internal space that logs the calls the preparation makes;
// objects in `known` are answered as known before any addition, those in
// `refused` cannot be added. Its clone logs into the same list.
class LoggingSet final : public IPlacementSpace {
public:
    // Takes over the reference to `inner`, since the destructor releases it; with no inner given
    // it makes an internal space of its own. The log is only borrowed and must outlive the set,
    // whose destructor still writes to it.
    LoggingSet(std::vector<std::string>* log, std::string name, IPlacementSpace* inner = nullptr)
        : log_(log), name_(std::move(name)), inner_(inner ? inner : new InternalPlacementSpace)
    {
    }
    // The comma operator logs the call before it is forwarded, so the list shows the order in
    // which the set was asked, whatever the inner space answers.
    bool AddModel(OBJECT* o) override { return note("addModel"), inner_->AddModel(o); }
    void RemoveModel(OBJECT* o) override { inner_->RemoveModel(o); }
    // The answer comes from `refused` alone and the inner space is not consulted, so a case can
    // refuse an object that the internal space would accept.
    bool IsModelOutside(OBJECT* o) override { return note("cannotAddModel"), refused.count(o) > 0; }
    IPlacementItem* GetModel(OBJECT* o) override { return note("modelData"), answer(o, inner_->GetModel(o)); }
    bool AddRestriction(OBJECT* o) override { return note("addRestriction " + nameOf(o)), inner_->AddRestriction(o); }
    void RemoveRestriction(OBJECT* o) override { inner_->RemoveRestriction(o); }
    bool IsRestrictionOutside(OBJECT* o) override
    {
        note("cannotAddRestriction " + nameOf(o));
        return refused.count(o) > 0;
    }
    IPlacementItem* GetRestriction(OBJECT* o) override
    {
        note("restrictionData " + nameOf(o));
        return answer(o, inner_->GetRestriction(o));
    }
    bool GetBounds(DEVORU& lo, DEVORU& hi) override { return inner_->GetBounds(lo, hi); }
    void Prepare() override
    {
        note("commit");
        inner_->Prepare();
    }
    // The clone gets the names, so its lines can still say r1 to r3, but neither `known` nor
    // `refused`: it refuses nothing and has to be given each object. Its own name gains a quote
    // mark, so S logs as S' after cloning.
    IPlacementSpace* Clone(bool copyEntries) override
    {
        note("newSet");
        auto* clone = new LoggingSet(log_, name_ + "'", inner_->Clone(copyEntries));
        clone->names = names;
        return clone;
    }
    bool QueryInterface(const GUID& iid, void** out) override { return inner_->QueryInterface(iid, out); }

    std::set<OBJECT*> known;
    std::set<OBJECT*> refused;
    std::vector<std::pair<OBJECT*, std::string>> names;

private:
    // Private, so a set can go only through its reference count. The line is written on the last
    // release, which lets the expected logs pin the moment when the old set is dropped.
    ~LoggingSet() override
    {
        log_->push_back(name_ + ": released");
        inner_->release();
    }
    void note(const std::string& call) { log_->push_back(name_ + ": " + call); }
    std::string nameOf(OBJECT* o) const
    {
        // A linear search is enough for three names. An object without a name logs as "?", which
        // would give away a look-up of something that is not a restriction.
        for (const auto& [object, name] : names)
            if (object == o)
                return name;
        return "?";
    }
    // Known objects are entered at their first look-up, unlogged.
    IPlacementItem* answer(OBJECT* o, IPlacementItem* item)
    {
        if (item || !known.count(o))
            return item;
        // Erased before the entries are made, so an object is entered once and later look-ups find
        // the inner space's own item.
        known.erase(o);
        // These calls go straight to the inner space and leave no log lines; through the overrides
        // they would show up as additions that the preparation did not make. The object is entered
        // in both roles because the look-up does not say which one is meant.
        inner_->AddModel(o);
        inner_->AddRestriction(o);
        inner_->Prepare();
        // A figure is found as a model. A group defect gets no model item, so the restriction item
        // is returned for it.
        return inner_->GetModel(o) ? inner_->GetModel(o) : inner_->GetRestriction(o);
    }

    std::vector<std::string>* log_;
    std::string name_;
    IPlacementSpace* inner_;
};

// Supplies restrictions whose names are recorded as they are made. The names are copied into each
// case's set, so the logs can be compared as text.
class SetPreparation : public loop_test::EngineTest {
protected:
    OBJECT* defect(const char* name)
    {
        OBJECT* d = objects.defect(nullptr, kIdentity, {DEVORU(0, 0, 0)});
        names.push_back({d, name});
        return d;
    }
    Objects objects;
    std::vector<std::pair<OBJECT*, std::string>> names;
};

TEST_F(SetPreparation, CallsFollowWhatTheSetKnowsAndRefuses)
{
    // One request against a fresh set: what the set knows and refuses beforehand, the exact log
    // expected, and whether the caller's pointer must end up on another set.
    struct Case {
        const char* what;
        bool modelKnown;
        std::vector<int> knownRestrictions;  // indices into r1..r3
        std::vector<int> refusedRestrictions;
        bool modelRefused;
        std::vector<std::string> log;
        bool newSet;
    };
    // The logs fix the order of the preparation. All look-ups and refusal questions come before
    // the first addition, so a refusal found late leaves the old set without half of a request:
    // with r2 refused, S has no add line at all. After that refusal r3 is still looked up but not
    // asked about. In a new set the model is added before the restrictions, in the old one after
    // them. Where r1 to r3 are known and the model is refused, the new set's log shows the model
    // alone.
    const Case cases[] = {
        {"all known: nothing added, no commit",
         true, {0, 1, 2}, {}, false,
         {"S: modelData", "S: restrictionData r1", "S: restrictionData r2", "S: restrictionData r3"}, false},
        {"r2 cannot be added: everything goes to a new set, r3 is not asked",
         true, {}, {1}, false,
         {"S: modelData", "S: restrictionData r1", "S: cannotAddRestriction r1", "S: restrictionData r2",
          "S: cannotAddRestriction r2", "S: restrictionData r3", "S: newSet", "S': addModel",
          "S': addRestriction r1", "S': addRestriction r2", "S': addRestriction r3", "S': commit", "S: released"},
         true},
        {"one unknown restriction, model known: added and committed",
         true, {0, 2}, {}, false,
         {"S: modelData", "S: restrictionData r1", "S: restrictionData r2", "S: cannotAddRestriction r2",
          "S: restrictionData r3", "S: addRestriction r2", "S: commit"},
         false},
        {"model unknown: restrictions first, then the model, one commit",
         false, {0, 1}, {}, false,
         {"S: modelData", "S: restrictionData r1", "S: restrictionData r2", "S: restrictionData r3",
          "S: cannotAddRestriction r3", "S: cannotAddModel", "S: addRestriction r3", "S: addModel", "S: commit"},
         false},
        {"model unknown and refused: a new set",
         false, {0, 1, 2}, {}, true,
         {"S: modelData", "S: restrictionData r1", "S: restrictionData r2", "S: restrictionData r3",
          "S: cannotAddModel", "S: newSet", "S': addModel", "S': commit", "S: released"},
         true},
    };
    OBJECT* model = objects.figure(polytest::Cube(0, 1));
    OBJECT* r[] = {defect("r1"), defect("r2"), defect("r3")};
    // Neither a figure nor a defect. It sits between r1 and r2 in the list, and the preparation
    // must pass over it without a call; a look-up would log "restrictionData ?" and break the
    // comparison.
    NAMED_OBJECT ignored("not a restriction");
    OBJECT* list[] = {r[0], &ignored, r[1], r[2]};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the set and local to the round, so each case starts with an empty log
        // that still exists when the set's destructor writes its last line.
        std::vector<std::string> log;
        auto* set = new LoggingSet(&log, "S");
        set->names = names;
        if (c.modelKnown)
            set->known.insert(model);
        for (int i : c.knownRestrictions)
            set->known.insert(r[i]);
        for (int i : c.refusedRestrictions)
            set->refused.insert(r[i]);
        if (c.modelRefused)
            set->refused.insert(model);
        // Passed by reference below, because the preparation may release the set and put a new one
        // in its place. `set` keeps the old address for the comparison.
        IPlacementSpace* held = set;
        RegisterRequestObjects(held, model, list, 4);
        // Compares addresses and does not look into the old set, which in the new-set cases has
        // already gone, as its "S: released" line shows.
        EXPECT_EQ(held != set, c.newSet);
        EXPECT_EQ(log, c.log);
        // Released after the log was compared, so the line this writes is not part of the expected
        // lists.
        held->release();
    }
}

// ---------------------------------------------------------------------------
// Set pomarels

// Records what an inner pomarel is given.
class RecordedInner final : public IPomarel {
public:
    int GetInterfaceVersion() override { return 1; }
    // A null model is logged differently, so an inner that was set up without a body cannot pass
    // for a proper one.
    void SetModel(const POLYHEDRON* model) override { calls.push_back(model ? "SetModel" : "SetModel null"); }
    void Corvane(const POLYHEDRON*) override { calls.push_back("Corvane"); }
    void ModifyDiamondVertex(const DEVORU*, int n) override { calls.push_back("Modify " + std::to_string(n)); }
    void ClearRestrictions() override { calls.push_back("Clear"); }
    void AddPointInclusion(const DEVORU*, int n) override { calls.push_back("Points " + std::to_string(n)); }
    void AddSphereInclusion(const DEVORU*, const double*, int) override { calls.push_back("Spheres"); }
    void Add3DInclusion(void* const*, int) override { calls.push_back("3D"); }
    void AddInclusion(IInclusion* const*, int n) override { calls.push_back("Handles " + std::to_string(n)); }
    // Logs the count and the offset of the first plane. `std::to_string` prints six decimals, so
    // an offset of 0.25 reads "0.250000" in the expected lists.
    void AddBound(const PLANE* plane, int n) override
    {
        calls.push_back("Bound " + std::to_string(n) + " " + std::to_string(plane->d));
    }
    void ApplyParameters() override { calls.push_back("Apply"); }
    bool Pomarel(double* result, const CONFORM*, double) override
    {
        calls.push_back("Pomarel");
        *result = 1.5;
        return true;
    }
    // Sets a flag instead of deleting: the object belongs to the list in `Inners`, and the tests
    // read its calls after it was freed.
    void Free() override { freed = true; }

    std::vector<std::string> calls;
    bool freed = false;
};

std::vector<std::unique_ptr<RecordedInner>>& Inners()
{
    // Static because the factory is given a plain function, which cannot carry a fixture with it.
    // Holding pointers keeps each inner at its address while the list grows.
    static std::vector<std::unique_ptr<RecordedInner>> inners;
    return inners;
}

IPomarel* MakeRecordedInner()
{
    // Every call makes a new inner, so the index in the list is the order of creation and the
    // list's size tells how many rebuilds took place.
    Inners().push_back(std::make_unique<RecordedInner>());
    return Inners().back().get();
}

// The recorded inner ignores its placement, so this merely has to be a valid object to point at.
const CONFORM kSetPomarelPlacement(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

class SetPomarels : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Set before the inclusion objects are made, and put back to null in `TearDown` so that
        // later tests do not inherit the hook.
        SetInclusionGeometryHooks(nullptr, &KeepBody);
        Inners().clear();
        set = new InternalPlacementSpace;
        model = objects.figure(polytest::Cube(-2, 2));
        points = objects.defect(nullptr, kIdentity, {DEVORU(0, 0, 0), DEVORU(0.1, 0, 0), DEVORU(0.2, 0, 0)});
        // The leaf with 0.25 keeps this tree from counting as points only, although its other leaf
        // is as small as a point. The whole tree therefore goes in as one handle and adds nothing
        // to the points.
        tree = objects.inclusion(Group({PointLeaf(DEVORU(0, 0, 0), 1e-7), PointLeaf(DEVORU(1, 1, 1), 0.25)}));
        points2 = objects.defect(nullptr, kIdentity, {DEVORU(0.5, 0, 0), DEVORU(0.6, 0, 0)});
    }
    void TearDown() override
    {
        if (set)
            set->release();
        Inners().clear();
        SetInclusionGeometryHooks(nullptr, nullptr);
        EngineTest::TearDown();
    }
    SetPomarelFactory* factory(IGeometryListener* listener = nullptr)
    {
        // The tree stands between the two point restrictions, so their points have to be gathered
        // across it: 3 + 2 = 5 points and 1 handle.
        OBJECT* list[] = {points, tree, points2};
        return MakeSetPomarelFactory(nullptr, listener, 0, model, list, 3, set, false, &MakeRecordedInner);
    }

    Objects objects;
    IPlacementSpace* set = nullptr;
    OBJECT* model = nullptr;
    OBJECT* points = nullptr;
    OBJECT* tree = nullptr;
    OBJECT* points2 = nullptr;
};

TEST_F(SetPomarels, PointsOnlyRestrictionsGiveTheirPointsAndOthersTheirHandles)
{
    SetPomarelFactory* made = factory();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->points.size(), 5u);
    EXPECT_EQ(made->handles.size(), 1u);
    IPomarel2* pomarel = made->makePomarel();
    ASSERT_EQ(Inners().size(), 1u);
    // The old restrictions are cleared first and the parameters applied last, once the model, the
    // points and the handles are all in.
    const std::vector<std::string> setUp = {"Clear", "SetModel", "Points 5", "Handles 1", "Apply"};
    EXPECT_EQ(Inners()[0]->calls, setUp);
    pomarel->Corvane(nullptr);
    pomarel->ModifyDiamondVertex(nullptr, 4);
    double result = 0;
    EXPECT_TRUE(pomarel->Pomarel(&result, &kSetPomarelPlacement, 3));
    EXPECT_EQ(result, 1.5);
    std::vector<std::string> all = setUp;
    // Each change of the diamond is followed by its own "Apply", while a query adds none.
    all.insert(all.end(), {"Corvane", "Apply", "Modify 4", "Apply", "Pomarel"});
    EXPECT_EQ(Inners()[0]->calls, all);
    // The pomarel holds the factory: the factory's own reference can go first.
    made->Release();
    pomarel->Free();
    EXPECT_TRUE(Inners()[0]->freed);
}

TEST_F(SetPomarels, BoundPomarelRebuildsItsSecondInnerOnlyForANewPlane)
{
    SetPomarelFactory* made = factory();
    ASSERT_NE(made, nullptr);
    IPomarel3* bounded = made->makeBoundPomarel();
    made->Release();
    // Both inners exist from the start: index 0 for plain queries, index 1 for bounded ones. No
    // plane is known yet, so the first bounded query must replace the second.
    ASSERT_EQ(Inners().size(), 2u);
    POLYHEDRON* diamond = polytest::Cube(0, 1).release();
    bounded->Corvane(diamond);
    delete diamond;  // the pomarel keeps a copy for the rebuilds
    const PLANE plane(DEVORU(0, 0, 1), 0.25);
    double result = 0;
    EXPECT_TRUE(bounded->BoundPomarel(&result, &kSetPomarelPlacement, &plane, 3));
    ASSERT_EQ(Inners().size(), 3u);
    // The replaced inner is freed by the pomarel. It can still be inspected here because the list
    // owns it.
    EXPECT_TRUE(Inners()[1]->freed);
    // A rebuild repeats the whole setup with the plane added before "Apply", then hands over the
    // kept diamond again; without that replay the new inner would have no diamond to answer for.
    const std::vector<std::string> rebuilt = {"Clear", "SetModel", "Points 5", "Handles 1", "Bound 1 0.250000",
                                              "Apply", "Corvane", "Apply", "Pomarel"};
    EXPECT_EQ(Inners()[2]->calls, rebuilt);
    // The same plane (within 1e-8): the inner is used as it is.
    const PLANE same(DEVORU(0, 0, 1 + 1e-9), 0.25 + 1e-9);
    EXPECT_TRUE(bounded->BoundPomarel(&result, &kSetPomarelPlacement, &same, 3));
    EXPECT_EQ(Inners().size(), 3u);
    EXPECT_EQ(Inners()[2]->calls.back(), "Pomarel");
    // Another offset: rebuilt with AddBound.
    const PLANE other(DEVORU(0, 0, 1), 0.5);
    EXPECT_TRUE(bounded->BoundPomarel(&result, &kSetPomarelPlacement, &other, 3));
    ASSERT_EQ(Inners().size(), 4u);
    // Index 4 is the bound, after "Clear", "SetModel", "Points 5" and "Handles 1".
    EXPECT_EQ(Inners()[3]->calls[4], "Bound 1 0.500000");
    // Pomarel goes to the first inner, which never saw a bound.
    EXPECT_TRUE(bounded->Pomarel(&result, &kSetPomarelPlacement, 3));
    EXPECT_EQ(Inners()[0]->calls.back(), "Pomarel");
    bounded->Free();
    // One `Free` ends both inners in use, the plain one at 0 and the latest bounded one at 3; the
    // one at 1 went at the first rebuild.
    EXPECT_TRUE(Inners()[0]->freed);
    EXPECT_TRUE(Inners()[3]->freed);
}

// Counts what the listener is handed.
class CountingListener final : public IGeometryListener {
public:
    void ModelBody(const POLYHEDRON*) override { calls.push_back("model"); }
    void BodiesA(POLYHEDRON* const*, int n) override { calls.push_back("A " + std::to_string(n)); }
    void BodiesB(POLYHEDRON* const*, int n) override { calls.push_back("B " + std::to_string(n)); }
    void Points(const DEVORU*, int n) override { calls.push_back("points " + std::to_string(n)); }
    void Spheres(const SPHERE_RECORD*, int n) override { calls.push_back("spheres " + std::to_string(n)); }
    std::vector<std::string> calls;
};

TEST_F(SetPomarels, NoSetOrNoModelDataGivesNoFactory)
{
    CountingListener listener;
    // A group defect gets no model item from the space, so the request has a model object but no
    // data for it.
    OBJECT* notAFigure = objects.defect(nullptr, kIdentity, {DEVORU(0, 0, 0)});
    EXPECT_EQ(MakeSetPomarelFactory(nullptr, &listener, 0, notAFigure, nullptr, 0, set, false, &MakeRecordedInner),
              nullptr);
    IPlacementSpace* none = nullptr;
    EXPECT_EQ(MakeSetPomarelFactory(nullptr, &listener, 0, model, nullptr, 0, none, false, &MakeRecordedInner),
              nullptr);
    // Both refusals come before any side effect: the listener heard nothing and no inner was made.
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(Inners().empty());
    // With data the listener gets the model and each restriction's lists.
    SetPomarelFactory* made = factory(&listener);
    ASSERT_NE(made, nullptr);
    ASSERT_FALSE(listener.calls.empty());
    EXPECT_EQ(listener.calls.front(), "model");
    // The three points of `points` arrive as one list of their own; `points2` has two, so it
    // cannot add to this count.
    EXPECT_EQ(std::count(listener.calls.begin(), listener.calls.end(), "points 3"), 1);
    made->Release();
}

TEST_F(SetPomarels, PomarelKindThreeAnswersAFactoryOverTheInternalSpace)
{
    const uint32_t saved = PomarelOptionWord.load();
    // Bit 0 is set and the kind sits in the bits above it: 1 | (3 << 1) = 7.
    PomarelOptionWord = 1u | (3u << 1);
    OptimizationDataProvider* provider = CreateDataProvider();
    auto* internal = new InternalPlacementSpace;
    internal->SetDataProvider(provider);
    auto* data = new SourceObjectData(nullptr, nullptr, internal, nullptr, provider);
    // Gives up the creator's reference. The space and the data hold their own, so the provider
    // lives as long as they do.
    provider->Release();
    OBJECT* list[] = {points};
    IOptimizationSet* made = data->CreateOptimizationSet(nullptr, 0, model, list, 1);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(dynamic_cast<SetPomarelFactory*>(made), nullptr);
    IPomarel2* pomarel = made->CreatePomarel2();  // the engine's inner pomarel
    ASSERT_NE(pomarel, nullptr);
    EXPECT_EQ(pomarel->GetInterfaceVersion(), 1);
    pomarel->Free();
    IPomarel3* bounded = made->CreatePomarel3();
    ASSERT_NE(bounded, nullptr);
    bounded->Free();
    made->Release();
    data->Release();
    PomarelOptionWord = saved;
}

}  // namespace set_pomarels_test
