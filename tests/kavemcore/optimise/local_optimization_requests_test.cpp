// The objects of the adapter protocol that local-optimisation requests
// and the optimiser bridges hand out: weighted handle lists, diamond
// adapters, bundles, tagged objects, the list bases, and the small
// routines beside them.

#include "optimise/AdapterObjects.h"
#include "optimise/LocalOptimizationRequests.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace local_optimization_requests_test {

// Checks how the adapter objects answer queries and pass references on, with fake handles on the
// stack as probes. A fake starts with a count of 1 that stands for the test's own reference, so a
// count back at 1 once the tested object has gone shows that references were taken and returned
// evenly. The query counters tell whether a question reached the handle or was settled before it.
// The tested heap objects are ended by their last Release, not by delete, so nothing may use them
// after it.
constexpr GUID kAnswered = {0x5EA70010, 0x0224, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};
constexpr GUID kOther = {0x5EA70011, 0x0224, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};

// A handle that answers one id through either query slot, counts its
// references and is never deleted by them (the test owns it).
class FakeHandle final : public IAdapterObject {
public:
    // Only the answer 0 writes the out pointer; another value, such as 5 or -1, is returned with
    // the pointer untouched.
    explicit FakeHandle(int answer = 0) : answer_(answer) {}
    int AddRef() override { return ++count; }
    int Release() override { return --count; }
    int Query(const GUID& id, void** out) override
    {
        // Counted before the id is checked, so a refused question still shows that it got here.
        ++queries;
        if (id != kAnswered)
            return -1;
        if (answer_ == 0)
            *out = this;
        return answer_;
    }
    int Query2(const GUID& id, void** out) override
    {
        ++queries2;
        // Goes through Query, so one Query2 call raises both counters.
        return Query(id, out);
    }

    int count = 1;
    int queries = 0;
    int queries2 = 0;

private:
    int answer_;
};

// --- Weighted lists and diamond adapters --------------------------------

TEST(RequestObjects, AWeightedListRefusesTheAdapterIdAndLeavesTheOutValue)
{
    auto* list = new WeightedHandleList;
    // The pointer holds its own address, a value that is not null, so that a refusal which cleared
    // it would show as well as one which filled it.
    void* out = &out;
    EXPECT_EQ(list->Query(IID_DiamondAdapter, &out), -1);
    EXPECT_EQ(list->Query2(IID_DiamondAdapter, &out), -1);
    EXPECT_EQ(list->Query(kOther, &out), -1);
    EXPECT_EQ(out, &out);
    list->Release();
}

TEST(RequestObjects, TheWeightsFaceGivesTheListFaceOfTheSameObject)
{
    auto* list = new WeightedHandleList;
    list->weight = 3;
    list->extent = 7;
    void* face = nullptr;
    ASSERT_EQ(list->Query(IID_HandleWeights, &face), 0);
    auto* weights = static_cast<IHandleWeights*>(face);
    EXPECT_EQ(weights->weight(), 3);
    EXPECT_EQ(weights->extent(), 7);
    void* back = nullptr;
    ASSERT_EQ(weights->Query(IID_HandleList, &back), 0);
    // The list has more than one face, and their addresses may differ, so the raw pointer is
    // compared with the list cast to the face that was asked for.
    EXPECT_EQ(back, static_cast<IAdapterList*>(list));
    ASSERT_EQ(weights->Query2(IID_HandleWeights, &back), 0);
    EXPECT_EQ(back, face);
    // One count behind both faces: a reference taken through the weights
    // keeps the list alive after the list's own is dropped.
    EXPECT_EQ(weights->AddRef(), 2);
    EXPECT_EQ(list->Release(), 1);
    EXPECT_EQ(weights->weight(), 3);
    EXPECT_EQ(weights->Release(), 0);
}

TEST(RequestObjects, ItemsOutsideTheCountAreNull)
{
    FakeHandle a, b;
    auto* list = new WeightedHandleList;
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(list->item(0), nullptr);
    list->handles = {&a, &b};
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1), &b);
    // One below the range, the first index past the two handles, and one far beyond it.
    for (int i : {-1, 2, 1 << 30})
        EXPECT_EQ(list->item(i), nullptr) << i;
    list->Release();
}

TEST(RequestObjects, ReleasingAListLeavesTheHandlesCountsAlone)
{
    FakeHandle a, b;
    auto* list = new WeightedHandleList;
    list->handles = {&a, &b};
    // The count goes 1, 2, 1, 0, so the list ends at the second Release; its handles are borrowed
    // and keep their count of 1.
    list->AddRef();
    list->Release();
    list->Release();
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(b.count, 1);
    EXPECT_EQ(a.queries + b.queries, 0);
}

TEST(RequestObjects, AnAdapterForwardsOtherIdsToItsHandleUnchanged)
{
    // 5 is neither success nor the usual refusal, so it shows that the handle's code comes back as
    // it is and is not reduced to 0 or -1.
    for (int answer : {0, 5, -1}) {
        FakeHandle handle(answer);
        auto* adapter = new DiamondAdapter(&handle);
        void* out = nullptr;
        EXPECT_EQ(adapter->Query(kAnswered, &out), answer);
        EXPECT_EQ(out, answer == 0 ? &handle : nullptr);
        EXPECT_EQ(handle.queries, 1);
        out = nullptr;
        EXPECT_EQ(adapter->Query2(kAnswered, &out), answer);
        // This call also raised queries from 1 to 2 inside the fake, which is the 2 expected
        // below.
        EXPECT_EQ(handle.queries2, 1);
        void* self = nullptr;
        EXPECT_EQ(adapter->Query(IID_DiamondAdapter, &self), 0);
        EXPECT_EQ(self, adapter);
        EXPECT_EQ(handle.queries, 2);  // its own id does not reach the handle
        EXPECT_EQ(adapter->secondBody(), nullptr);
        adapter->Release();
        EXPECT_EQ(handle.count, 1);
    }
}

// --- Bundles and tagged objects ------------------------------------------

TEST(AdapterObjects, ABundleAnswersWithTheFirstMemberThatAnswers)
{
    FakeHandle silent(-1), answering;
    auto* bundle = new ObjectBundle;
    bundle->append(&silent);
    void* out = nullptr;
    EXPECT_EQ(bundle->Query(kAnswered, &out), -1);
    EXPECT_EQ(out, nullptr);
    bundle->append(&answering);
    EXPECT_EQ(bundle->Query(kAnswered, &out), 0);
    EXPECT_EQ(out, &answering);
    EXPECT_EQ(bundle->Query(IID_ObjectBundle, &out), 0);
    EXPECT_EQ(out, bundle);
    // append takes a reference of its own, 1 to 2, and remove gives it back.
    // CombineOptimiserObjects differs: there the caller's reference passes over.
    EXPECT_EQ(silent.count, 2);
    bundle->remove(0);
    EXPECT_EQ(silent.count, 1);
    EXPECT_EQ(bundle->get(0), &answering);
    EXPECT_EQ(bundle->get(1), nullptr);
    bundle->Release();
    EXPECT_EQ(answering.count, 1);
}

TEST(AdapterObjects, ATaggedObjectAnswersOnlyItsId)
{
    // With nothing to hold there is no record, so a caller has to expect null here.
    EXPECT_EQ(MakeInterfaceRecord(nullptr, kAnswered), nullptr);
    FakeHandle held;
    held.AddRef();  // the record takes this one
    IAdapterObject* record = MakeInterfaceRecord(&held, kOther);
    void* out = nullptr;
    EXPECT_EQ(record->Query(kAnswered, &out), -1);
    EXPECT_EQ(record->Query(kOther, &out), 0);
    EXPECT_EQ(out, &held);
    // The record compares the id it was made with and hands out the held object without asking it.
    EXPECT_EQ(held.queries, 0);
    record->Release();
    EXPECT_EQ(held.count, 1);
}

TEST(AdapterObjects, CombiningKeepsTheOrderAndPassesTheReferences)
{
    FakeHandle a, b, c;
    EXPECT_EQ(CombineOptimiserObjects(&a, nullptr), &a);
    EXPECT_EQ(CombineOptimiserObjects(nullptr, &b), &b);
    // With one side null the other comes back as it is and no reference is taken: 1 + 1 = 2.
    EXPECT_EQ(a.count + b.count, 2);
    a.AddRef();
    // Two references go in and one object comes out, so the surplus one is dropped: 2 becomes 1.
    EXPECT_EQ(CombineOptimiserObjects(&a, &a), &a);
    EXPECT_EQ(a.count, 1);

    // Two plain objects: a new bundle of both; the callers' references
    // pass to it.
    a.AddRef();
    b.AddRef();
    IAdapterObject* ab = CombineOptimiserObjects(&a, &b);
    auto* bundle = static_cast<ObjectBundle*>(ab);
    ASSERT_EQ(bundle->count(), 2);
    EXPECT_EQ(bundle->get(0), &a);
    EXPECT_EQ(bundle->get(1), &b);
    // The test's own reference and the one that passed to the bundle; a bundle that added another
    // would make it 3.
    EXPECT_EQ(a.count, 2);
    // A bundle first: the plain one is appended.
    c.AddRef();
    EXPECT_EQ(CombineOptimiserObjects(ab, &c), ab);
    EXPECT_EQ(bundle->get(2), &c);
    // A bundle second: the plain one goes to the front.
    FakeHandle d;
    d.AddRef();
    EXPECT_EQ(CombineOptimiserObjects(&d, ab), ab);
    // The order is now d, a, b, c.
    EXPECT_EQ(bundle->get(0), &d);
    EXPECT_EQ(bundle->count(), 4);
    EXPECT_EQ(d.count, 2);
    ab->Release();
    for (FakeHandle* h : {&a, &b, &c, &d})
        EXPECT_EQ(h->count, 1);
}

// --- List bases and small routines ---------------------------------------

TEST(BridgeRoutines, AStaticListCountsNothingAndIsNotFreed)
{
    struct Fixed final : StaticAdapterList {
        int count() override { return 0; }
        IAdapterObject* item(int) override { return nullptr; }
    } list;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.AddRef(), 1);
        EXPECT_EQ(list.Release(), 1);
    }
    // A Release without its AddRef would take a real count to 0 and delete an object that lives on
    // the stack.
    EXPECT_EQ(list.Release(), 1);
    void* out = nullptr;
    EXPECT_EQ(list.Query(kAnswered, &out), -1);
}

TEST(BridgeRoutines, FreeingDevoruStorageLeavesNullPointers)
{
    std::vector<DEVORU> empty;
    FreeDevoruStorage(empty);
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.capacity(), 0u);
    // A hundred elements make sure there is storage to give back; clear() alone would keep the
    // capacity.
    std::vector<DEVORU> full(100, DEVORU(1, 2, 3));
    FreeDevoruStorage(full);
    EXPECT_EQ(full.data(), nullptr);
    EXPECT_EQ(full.capacity(), 0u);
}

TEST(BridgeRoutines, DestroyViaSlot3DeletesAndIgnoresNull)
{
    struct Tracked {
        explicit Tracked(int* alive) : alive(alive) { ++*alive; }
        virtual ~Tracked() { --*alive; }
        int* alive;
    };
    // The constructor raises this to 1 and the destructor lowers it, so 0 at the end means that
    // the object was deleted once.
    int alive = 0;
    DestroyViaSlot3(static_cast<Tracked*>(nullptr));
    DestroyViaSlot3(new Tracked(&alive));
    EXPECT_EQ(alive, 0);
}

}  // namespace local_optimization_requests_test
