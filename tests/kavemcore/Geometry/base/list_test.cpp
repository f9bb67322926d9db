// The intrusive list: linking, walking, searching and checking.
#include "ListTestSupport.h"

#include <climits>
#include <memory>

namespace list_test {

using V = std::vector<int>;

// An item's id and its key are separate: Item(1) sets the id, while the key keeps its unset marker
// until something assigns it.
TEST_F(ListTest, NewItemAndNewList)
{
    Item item(1);
    EXPECT_EQ(item.key, -123456789);
    // The same 32 bits read as unsigned: 4294967296 - 123456789 = 4171510507, which is 0xF8A432EB.
    EXPECT_EQ(static_cast<uint32_t>(item.key), 0xF8A432EBu);
    EXPECT_EQ(item.prevPtr, nullptr);
    EXPECT_EQ(item.nextPtr, nullptr);

    LIST list;
    EXPECT_EQ(list.key, -123456789);
    EXPECT_EQ(list.prevPtr, nullptr);
    EXPECT_EQ(list.nextPtr, nullptr);
    EXPECT_EQ(list.cPtr, nullptr);
    EXPECT_EQ(list.fPtr, nullptr);
    EXPECT_EQ(list.lPtr, nullptr);
    EXPECT_EQ(list.listSize, 0u);
    EXPECT_EQ(list.check(), nullptr);

    int target = 0;
    LIST_POINTER_ITEM ref(&target);
    EXPECT_EQ(ref.pointer, &target);
    EXPECT_EQ(ref.key, KEY_UNSET);
}

TEST_F(ListTest, InsertAfterBuildsInOrder)
{
    // On an empty list there is no current item to insert after, so the new item becomes first,
    // last and current at once.
    LIST list;
    Item* first = new Item(1);
    list.insertAfter(first);
    EXPECT_EQ(list.fPtr, first);
    EXPECT_EQ(list.lPtr, first);
    EXPECT_EQ(list.cPtr, first);
    EXPECT_EQ(list.listSize, 1u);
    // insertAfter makes the inserted item current, so repeated calls append: 2 goes after 1, 3
    // after 2, 4 after 3.
    for (int i = 2; i <= 4; ++i)
        list.insertAfter(new Item(i));
    EXPECT_EQ(ids(list), (V{1, 2, 3, 4}));
    EXPECT_EQ(idOf(list.cPtr), 4);
    EXPECT_EQ(list.check(), nullptr);

    // In the middle the new item follows the current one.
    list.cPtr = itemOf(list, 2);
    list.insertAfter(new Item(5));
    EXPECT_EQ(ids(list), (V{1, 2, 5, 3, 4}));
    EXPECT_EQ(idOf(list.cPtr), 5);
}

TEST_F(ListTest, InsertBeforeBuildsBackwards)
{
    // insertBefore also makes the new item current, so each call lands in front of the previous
    // one: 1, then 2 1, then 3 2 1.
    LIST list;
    list.insertBefore(new Item(1));
    list.insertBefore(new Item(2));
    list.insertBefore(new Item(3));
    EXPECT_EQ(ids(list), (V{3, 2, 1}));
    EXPECT_EQ(idOf(list.cPtr), 3);
    // With current moved to the tail, 4 goes between 2 and 1. A list that put every item at the
    // front would pass the checks above but fail here.
    list.cPtr = itemOf(list, 1);
    list.insertBefore(new Item(4));
    EXPECT_EQ(ids(list), (V{3, 2, 4, 1}));
    EXPECT_EQ(idOf(list.cPtr), 4);
    EXPECT_EQ(list.check(), nullptr);
}

TEST_F(ListTest, AddFirstAndAddLastKeepCurrent)
{
    // Only an add to an empty list sets current. The order grows as 1, then 2 1, then 2 1 3, then
    // 4 2 1 3, with current staying on 1 throughout.
    LIST list;
    list.addLast(new Item(1));
    EXPECT_EQ(idOf(list.cPtr), 1);
    list.addFirst(new Item(2));
    list.addLast(new Item(3));
    list.addFirst(new Item(4));
    EXPECT_EQ(ids(list), (V{4, 2, 1, 3}));
    EXPECT_EQ(idOf(list.cPtr), 1);
    EXPECT_EQ(list.check(), nullptr);

    // The empty-list rule has to hold for addFirst too, or the list would have an item but no
    // current one, which check() reports as broken.
    LIST other;
    other.addFirst(new Item(9));
    EXPECT_EQ(idOf(other.cPtr), 9);
    EXPECT_EQ(other.check(), nullptr);
}

TEST_F(ListTest, NullItemsAreIgnored)
{
    LIST list;
    // The chain compiles because each call returns the list. A null must neither count as an item
    // nor end the chain.
    list.addFirst(nullptr).insertBefore(nullptr).insertAfter(nullptr).addLast(nullptr);
    EXPECT_EQ(list.listSize, 0u);
    EXPECT_EQ(list.check(), nullptr);
    // The third argument of fill picks the current item by id. Current is 2 here, so an ignored
    // null that still moved it would show up.
    fill(list, {1, 2}, 2);
    list.addFirst(nullptr).insertBefore(nullptr).insertAfter(nullptr).addLast(nullptr);
    EXPECT_EQ(ids(list), (V{1, 2}));
    EXPECT_EQ(idOf(list.cPtr), 2);
}

TEST_F(ListTest, WalkingStopsAtTheEndsAndCyclesWrap)
{
    // With no items even the cyclic steps have nothing to wrap to and return null.
    LIST empty;
    EXPECT_EQ(empty.next(), nullptr);
    EXPECT_EQ(empty.prev(), nullptr);
    EXPECT_EQ(empty.nextCyclic(), nullptr);
    EXPECT_EQ(empty.prevCyclic(), nullptr);

    LIST list;
    fill(list, {1, 2, 3});
    EXPECT_EQ(idOf(list.next()), 2);
    EXPECT_EQ(idOf(list.next()), 3);
    // A step past the end returns null but leaves current on item 3. That is why nextCyclic can
    // wrap from there to 1, and why prev, failing in turn at item 1, leaves prevCyclic able to
    // wrap back to 3.
    EXPECT_EQ(list.next(), nullptr);
    EXPECT_EQ(idOf(list.cPtr), 3);
    EXPECT_EQ(idOf(list.nextCyclic()), 1);
    EXPECT_EQ(list.prev(), nullptr);
    EXPECT_EQ(idOf(list.cPtr), 1);
    EXPECT_EQ(idOf(list.prevCyclic()), 3);
    EXPECT_EQ(idOf(list.prev()), 2);

    // A single item is its own cyclic neighbour in both directions, while the plain step still
    // reports the end.
    LIST one;
    fill(one, {7});
    EXPECT_EQ(idOf(one.nextCyclic()), 7);
    EXPECT_EQ(idOf(one.prevCyclic()), 7);
    EXPECT_EQ(one.next(), nullptr);
}

TEST_F(ListTest, RemoveCurrentMovesCurrent)
{
    // Each row starts from 1 2 3 with the given current item. The successor takes over as current,
    // except at the tail, where there is none and the predecessor does.
    struct Case {
        int current, removed;
        V rest;
        int newCurrent;
    } cases[] = {
        {3, 3, {1, 2}, 2},     // the last: current moves back
        {1, 1, {2, 3}, 2},     // the first: the new first
        {2, 2, {1, 3}, 3},     // the middle: the successor
    };
    for (const Case& c : cases) {
        LIST list;
        fill(list, {1, 2, 3}, c.current);
        // The removed item belongs to the caller, since the list no longer holds it and will not
        // delete it. The unique_ptr frees it at the end of each round.
        std::unique_ptr<LIST_ITEM> removed(list.removeCurrent());
        EXPECT_EQ(idOf(removed.get()), c.removed);
        EXPECT_EQ(ids(list), c.rest);
        EXPECT_EQ(idOf(list.cPtr), c.newCurrent);
        EXPECT_EQ(list.check(), nullptr);
    }
    // Removing the only item has to clear current as well, and a further removal returns null and
    // changes nothing.
    LIST one;
    fill(one, {1});
    std::unique_ptr<LIST_ITEM> only(one.removeCurrent());
    EXPECT_EQ(idOf(only.get()), 1);
    EXPECT_EQ(one.listSize, 0u);
    EXPECT_EQ(one.cPtr, nullptr);
    EXPECT_EQ(one.check(), nullptr);
    EXPECT_EQ(one.removeCurrent(), nullptr);
}

TEST_F(ListTest, RemoveFirstAndLastLeaveTheItemsLinks)
{
    // With one item, either end removal must empty all three pointers, not just the one it works
    // from.
    LIST one;
    fill(one, {1});
    std::unique_ptr<LIST_ITEM> item(one.removeFirst());
    EXPECT_EQ(idOf(item.get()), 1);
    EXPECT_EQ(one.cPtr, nullptr);
    EXPECT_EQ(one.fPtr, nullptr);
    EXPECT_EQ(one.lPtr, nullptr);
    EXPECT_EQ(one.listSize, 0u);
    EXPECT_EQ(one.removeFirst(), nullptr);
    EXPECT_EQ(one.removeLast(), nullptr);

    LIST list;
    fill(list, {1, 2, 3, 4}, 1);
    // These raw pointers stay valid for the comparisons below because the list, and later the
    // unique_ptrs, keep the items alive until the test ends.
    LIST_ITEM* second = itemOf(list, 2);
    LIST_ITEM* third = itemOf(list, 3);
    std::unique_ptr<LIST_ITEM> first(list.removeFirst());
    // The removed item still points into the list, so a caller must not follow its links once the
    // neighbours may be gone. The list's own side is cut: the new first item has no predecessor.
    EXPECT_EQ(first->nextPtr, second);  // not cleared
    EXPECT_EQ(idOf(list.cPtr), 2);      // current was the removed item
    EXPECT_EQ(second->prevPtr, nullptr);

    // Current is set away from the tail on purpose, so that removing item 4 shows current moves
    // only when it was the removed item.
    list.cPtr = second;
    std::unique_ptr<LIST_ITEM> last(list.removeLast());
    EXPECT_EQ(idOf(last.get()), 4);
    EXPECT_EQ(last->prevPtr, third);
    EXPECT_EQ(idOf(list.cPtr), 2);      // not the removed item: unchanged
    EXPECT_EQ(ids(list), (V{2, 3}));
    EXPECT_EQ(list.check(), nullptr);

    // Now current is the tail itself. Item 3 has no successor, so current falls back to 2, the new
    // last item.
    list.cPtr = third;
    std::unique_ptr<LIST_ITEM> again(list.removeLast());
    EXPECT_EQ(idOf(list.cPtr), 2);
}

TEST_F(ListTest, DeletingItems)
{
    LIST list;
    // The counts below are absolute, so they rely on no Item being alive when the test starts: 3
    // made, 1 deleted, 2 left.
    fill(list, {1, 2, 3}, 2);
    list.deleteCurrent();
    EXPECT_EQ(Item::alive, 2);
    EXPECT_EQ(ids(list), (V{1, 3}));
    // The emptied list must stay usable: the next delete is harmless and the list can be filled
    // again.
    list.deleteAll();
    EXPECT_EQ(Item::alive, 0);
    EXPECT_EQ(list.listSize, 0u);
    EXPECT_EQ(list.check(), nullptr);
    list.deleteCurrent();  // empty: nothing
    // This item is left for the list's destructor to delete.
    fill(list, {4});
}

TEST_F(ListTest, ForgetLeavesTheItems)
{
    // These items live on the stack, so the list must let go of them before it is destroyed,
    // because its destructor deletes the items it still holds. The list is declared last and is
    // therefore destroyed first.
    Item a(1), b(2);
    LIST list;
    list.addLast(&a).addLast(&b);
    list.forget();
    EXPECT_EQ(list.listSize, 0u);
    EXPECT_EQ(list.fPtr, nullptr);
    // forget clears the list's own pointers and count but does not visit the items, so their links
    // to each other remain.
    EXPECT_EQ(a.nextPtr, &b);
    EXPECT_EQ(Item::alive, 2);
}

TEST_F(ListTest, DestroyingAListOfListsDeletesEveryInnerItem)
{
    {
        // A LIST can itself be an item of another LIST. Deletion runs down the levels: the outer
        // list deletes the inner ones, and each of those deletes its two items.
        auto* outer = new LIST;
        for (int i = 0; i < 3; ++i) {
            auto* inner = new LIST;
            fill(*inner, {10 * i + 1, 10 * i + 2});
            outer->addLast(inner);
        }
        // Three inner lists of two items each: ids 1 and 2, 11 and 12, 21 and 22. The lists
        // themselves are not counted.
        EXPECT_EQ(Item::alive, 6);
        delete outer;
        EXPECT_EQ(Item::alive, 0);
    }
    // A reference list deletes none of the items it holds.
    std::vector<std::unique_ptr<Item>> owned;
    for (int i = 1; i <= 3; ++i)
        owned.push_back(std::make_unique<Item>(i));
    {
        // The inner scope makes the destructor of refs run before the count below. The items
        // belong to the vector, so deleting them here would free them twice.
        REF_LIST refs;
        for (auto& item : owned)
            refs.addLast(item.get());
        EXPECT_EQ(ids(refs), (V{1, 2, 3}));
    }
    EXPECT_EQ(Item::alive, 3);
}

TEST_F(ListTest, SearchesAndCounts)
{
    LIST list;
    fill(list, {1, 2, 3, 4, 5}, 3);
    // The keys differ from the ids, so that a search that mixed them up would fail. Items 2 and 4
    // share key 2, and items 3 and 5 share key 7.
    int k[] = {5, 2, 7, 2, 7};
    int i = 0;
    for (LIST_ITEM* p = list.fPtr; p; p = p->nextPtr)
        p->key = k[i++];

    EXPECT_EQ(idOf(list.findFirst(KEY_EQUAL(2))), 2);
    EXPECT_EQ(idOf(list.findLast(KEY_EQUAL(2))), 4);
    EXPECT_EQ(list.findFirst(KEY_EQUAL(9)), nullptr);
    EXPECT_EQ(idOf(list.cPtr), 3);  // finds do not move current
    // Of the keys 5, 2, 7, 2, 7, three are above 4, three are at most 5, three differ from 7, two
    // are at least 7 and none is below 2. The boundary values separate the strict tests from the
    // inclusive ones.
    EXPECT_EQ(list.countIf(KEY_GREATER(4)), 3);
    EXPECT_EQ(list.countIf(KEY_LESS_EQUAL(5)), 3);
    EXPECT_EQ(list.countIf(KEY_NOT_EQUAL(7)), 3);
    EXPECT_EQ(list.countIf(KEY_GREATER_EQUAL(7)), 2);
    EXPECT_EQ(list.countIf(KEY_LESS(2)), 0);

    // A select that finds nothing returns false and leaves current where it was, so the caller
    // keeps a usable position.
    EXPECT_FALSE(list.selectFirst(KEY_EQUAL(9)));
    EXPECT_EQ(idOf(list.cPtr), 3);
    // The first key 7 is on item 3, which is current already. The move becomes visible with
    // selectLast, which goes to item 5.
    EXPECT_TRUE(list.selectFirst(KEY_EQUAL(7)));
    EXPECT_EQ(idOf(list.cPtr), 3);
    EXPECT_TRUE(list.selectLast(KEY_EQUAL(7)));
    EXPECT_EQ(idOf(list.cPtr), 5);

    EXPECT_EQ(idOf(list.minKey()), 2);  // keys 5, 2, 7, 2, 7: the first 2
    EXPECT_EQ(idOf(list.maxKey()), 3);  // the first 7

    // This item is never linked. contains asks about the very item, not about one that looks like
    // it, and accepts null as simply not found.
    Item outside(9);
    EXPECT_TRUE(list.contains(itemOf(list, 5)));
    EXPECT_FALSE(list.contains(&outside));
    EXPECT_FALSE(list.contains(nullptr));
}

TEST_F(ListTest, MinAndMaxKeyTakeTheFirstOfEqualKeys)
{
    LIST list;
    fill(list, {1, 2, 3});
    // The smallest key is tied between items 2 and 3, so a comparison that also accepted equal
    // keys while walking forward would return 3.
    int k[] = {5, 2, 2};
    int i = 0;
    for (LIST_ITEM* p = list.fPtr; p; p = p->nextPtr)
        p->key = k[i++];
    EXPECT_EQ(idOf(list.minKey()), 2);
    EXPECT_EQ(idOf(list.maxKey()), 1);

    LIST empty;
    EXPECT_EQ(empty.minKey(), nullptr);
    LIST one;
    // With one item no comparison is needed, and the same item is both minimum and maximum.
    fill(one, {4});
    EXPECT_EQ(idOf(one.minKey()), 4);
    EXPECT_EQ(idOf(one.maxKey()), 4);
}

namespace {

// Remembers which items it was asked about.
struct CountingTest : ITEM_TEST {
    bool answer;
    // test is const in the interface, so the record of calls has to be mutable.
    mutable std::vector<int> asked;
    explicit CountingTest(bool a) : answer(a) {}
    bool test(LIST_ITEM* item) const override
    {
        asked.push_back(idOf(item));
        return answer;
    }
};

}  // namespace

TEST_F(ListTest, CombinedTestsShortCircuit)
{
    // Id 1, key 4: KEY_EQUAL(4) holds and KEY_EQUAL(3) does not, which decides whether the second
    // operand is needed.
    Item item(1, 4);
    CountingTest yes(true), no(false);
    // The combination calls yes and no themselves, not copies, or their asked lists would stay
    // empty below. They must therefore outlive any combination built from them.
    EXPECT_TRUE(TEST_OR(KEY_EQUAL(4), yes).test(&item));
    EXPECT_TRUE(yes.asked.empty());
    EXPECT_TRUE(TEST_OR(KEY_EQUAL(3), yes).test(&item));
    EXPECT_EQ(yes.asked.size(), 1u);
    // TEST_AND stops at the first false as TEST_OR stops at the first true. In both, the second
    // operand is asked only when the first leaves the result open.
    EXPECT_FALSE(TEST_AND(KEY_EQUAL(3), no).test(&item));
    EXPECT_TRUE(no.asked.empty());
    EXPECT_FALSE(TEST_AND(KEY_EQUAL(4), no).test(&item));
    EXPECT_EQ(no.asked.size(), 1u);
    EXPECT_FALSE(TEST_NOT(KEY_EQUAL(4)).test(&item));

    // Both lists still hold entries from the checks above, so they are emptied for the counts of 1
    // to mean something.
    yes.asked.clear();
    no.asked.clear();
    // The first test only picks the branch: key 4 matches, so yes answers, and in the next line it
    // does not match 3, so no answers. The branch not taken is never asked.
    EXPECT_TRUE(TEST_CHOOSE(KEY_EQUAL(4), yes, no).test(&item));
    EXPECT_FALSE(TEST_CHOOSE(KEY_EQUAL(3), yes, no).test(&item));
    EXPECT_EQ(yes.asked.size(), 1u);
    EXPECT_EQ(no.asked.size(), 1u);
}

TEST_F(ListTest, ActionsChangeKeys)
{
    LIST list;
    fill(list, {1, 2, 3, 4});
    // KEY_NUMBER(start, step) hands out start and then adds step for each item it visits.
    list.forEach(KEY_NUMBER(10, 5));
    EXPECT_EQ(keys(list), (V{10, 15, 20, 25}));
    // Numbering follows the direction of the walk: item 4 gets 0, item 3 gets 1, and so on up to
    // item 1 with 3.
    list.forEachReverse(KEY_NUMBER(0, 1));
    EXPECT_EQ(keys(list), (V{3, 2, 1, 0}));
    // Only keys 3 and 2 are above 1, so they become 103 and 102, while 1 and 0 stay.
    list.forEachIf(KEY_GREATER(1), KEY_ADD(100));
    EXPECT_EQ(keys(list), (V{103, 102, 1, 0}));
    // A named object is used so that its counter can be read afterwards. From the tail, key 0
    // becomes 50 and key 1 becomes 51. The counter ends at 52, not 54, because items that fail the
    // condition do not advance it.
    KEY_NUMBER numbering(50, 1);
    list.forEachIfReverse(KEY_LESS(100), numbering);
    EXPECT_EQ(keys(list), (V{103, 102, 51, 50}));
    EXPECT_EQ(numbering.counter, 52);
    list.forEach(ACTION_NONE());
    EXPECT_EQ(keys(list), (V{103, 102, 51, 50}));
    list.setAllKeys(-7);
    EXPECT_EQ(keys(list), (V{-7, -7, -7, -7}));

    KEY_ADD add(1);
    KEY_SUBTRACT sub(1);
    KEY_MULTIPLY mul(2);
    KEY_DIVIDE div2(2), divZero(0), divMinus(-1);
    KEY_SET set(42);
    // Signed overflow is undefined in C++, so the wrapping rows hold only if the actions avoid
    // plain signed arithmetic: 0x40000000 * 2 is 0x80000000, read as INT_MIN. INT_MIN / -1 has no
    // int result either, and the processor's division may trap on it.
    const struct {
        int key;
        ITEM_ACTION* action;
        int expected;
    } cases[] = {
        {INT_MAX, &add, INT_MIN},          // wraps around
        {INT_MIN, &sub, INT_MAX},
        {0x40000000, &mul, INT_MIN},
        {-7, &div2, -3},                   // truncates toward zero
        {7, &div2, 3},
        {7, &divZero, 7},                  // no division by zero
        {INT_MIN, &divMinus, INT_MIN},     // wraps instead of trapping
        {5, &divMinus, -5},
        {5, &set, 42},
    };
    for (const auto& c : cases) {
        // A fresh item for each row keeps one result from feeding the next.
        Item item(0, c.key);
        c.action->apply(&item);
        EXPECT_EQ(item.key, c.expected) << "key " << c.key;
    }
}

TEST_F(ListTest, StateCopiesSearchWithoutMovingTheList)
{
    LIST list;
    fill(list, {1, 2, 3, 4}, 1);
    int k[] = {3, 1, 3, 0};
    int i = 0;
    for (LIST_ITEM* p = list.fPtr; p; p = p->nextPtr)
        p->key = k[i++];

    // The state has its own current pointer but shares the items, so selecting in it leaves the
    // list's current on item 1.
    LIST_STATE state(list);
    EXPECT_EQ(state.listSize, 4u);
    EXPECT_TRUE(state.selectLast(KEY_EQUAL(3)));
    EXPECT_EQ(idOf(state.cPtr), 3);
    EXPECT_EQ(idOf(list.cPtr), 1);
    EXPECT_FALSE(state.selectFirst(KEY_EQUAL(8)));
    EXPECT_EQ(idOf(state.cPtr), 3);
    EXPECT_TRUE(state.selectFirst(KEY_EQUAL(3)));
    EXPECT_EQ(idOf(state.cPtr), 1);
    // With keys 3, 1, 3, 0, items 2 and 4 are the ones below 2, item 4 has the smallest key, and
    // items 1 and 3 tie for the largest, so the first is returned.
    EXPECT_EQ(state.countIf(KEY_EQUAL(3)), 2);
    EXPECT_EQ(idOf(state.findFirst(KEY_LESS(2))), 2);
    EXPECT_EQ(idOf(state.findLast(KEY_LESS(2))), 4);
    EXPECT_EQ(idOf(state.minKey()), 4);
    EXPECT_EQ(idOf(state.maxKey()), 1);
    EXPECT_TRUE(state.contains(itemOf(list, 4)));

    // The usual walk over a copy.
    V walked;
    // The end test comes after the visit so that the last item is included. The loop needs a
    // non-empty state, since it reads cPtr before any check.
    for (state.cPtr = state.fPtr;; state.cPtr = state.cPtr->nextPtr) {
        walked.push_back(idOf(state.cPtr));
        if (state.cPtr == state.lPtr)
            break;
    }
    EXPECT_EQ(walked, (V{1, 2, 3, 4}));
    EXPECT_EQ(idOf(list.cPtr), 1);
}

// --- the checker ------------------------------------------------------------

namespace {

// A list laid out by hand, for corrupting.
struct Handmade {
    // The vector owns the items, and the list only borrows them.
    std::vector<std::unique_ptr<Item>> items;
    LIST list;

    explicit Handmade(int n)
    {
        for (int i = 0; i < n; ++i)
            items.push_back(std::make_unique<Item>(i + 1));
        // A second loop is needed because each nextPtr refers to an item that must already exist.
        for (int i = 0; i < n; ++i) {
            items[i]->prevPtr = i > 0 ? items[i - 1].get() : nullptr;
            items[i]->nextPtr = i + 1 < n ? items[i + 1].get() : nullptr;
        }
        // For n = 0 the list keeps its null pointers, and front() and back() must not be called on
        // an empty vector.
        if (n) {
            list.fPtr = list.cPtr = items.front().get();
            list.lPtr = items.back().get();
        }
        list.listSize = static_cast<uint32_t>(n);
    }
    // This runs before the members are destroyed. Without it the list would delete items that the
    // unique_ptrs delete as well.
    ~Handmade() { list.forget(); }
    Item* at(int i) { return items[i].get(); }
};

}  // namespace

TEST_F(ListTest, CheckNamesTheFirstBrokenRule)
{
    Item outside(99);
    // Several rows break more than one rule, so the expected text also fixes the order of the
    // checks. With lPtr set to the first of two items, the link to the second is reported before
    // any size-2 rule. With four items and the third linked back to the second, the second's
    // prevPtr is still the first, so the back-link rule catches it.
    struct Case {
        int size;
        void (*corrupt)(Handmade&, Item*);
        const char* text;
    } cases[] = {
        {0, [](Handmade& h, Item* o) { h.list.fPtr = o; }, "listSize == 0 && fPtr != 0"},
        {0, [](Handmade& h, Item* o) { h.list.cPtr = o; }, "listSize == 0 && cPtr != 0"},
        {0, [](Handmade& h, Item* o) { h.list.lPtr = o; }, "listSize == 0 && lPtr != 0"},
        {2, [](Handmade& h, Item*) { h.list.fPtr = nullptr; }, "listSize > 0 && fPtr == 0"},
        {2, [](Handmade& h, Item*) { h.list.cPtr = nullptr; }, "listSize > 0 && cPtr == 0"},
        {2, [](Handmade& h, Item*) { h.list.lPtr = nullptr; }, "listSize > 0 && lPtr == 0"},
        {2, [](Handmade& h, Item* o) { h.at(0)->prevPtr = o; }, "fPtr->prevPtr != 0"},
        {2, [](Handmade& h, Item* o) { h.at(1)->nextPtr = o; }, "lPtr->nextPtr != 0"},
        {1, [](Handmade& h, Item* o) { h.list.cPtr = o; }, "listSize == 1 && fPtr != cPtr"},
        {1, [](Handmade& h, Item* o) { o->nextPtr = nullptr; h.list.lPtr = o; }, "listSize == 1 && cPtr != lPtr"},
        {1, [](Handmade& h, Item* o) { o->prevPtr = nullptr; h.list.fPtr = h.list.cPtr = o; }, "listSize == 1 && cPtr != lPtr"},
        {2, [](Handmade& h, Item*) { h.at(0)->nextPtr = nullptr; }, "listSize > 1 && fPtr->nextPtr == 0"},
        {2, [](Handmade& h, Item*) { h.at(1)->prevPtr = nullptr; }, "listSize > 1 && lPtr->prevPtr == 0"},
        {2, [](Handmade& h, Item*) { h.list.lPtr = h.at(0); }, "lPtr->nextPtr != 0"},
        {2, [](Handmade& h, Item* o) { h.list.cPtr = o; }, "listSize == 2 && fPtr != cPtr && cPtr != lPtr"},
        {2, [](Handmade& h, Item* o) { h.at(0)->nextPtr = o; }, "listSize == 2 && fPtr->nextPtr != lPtr"},
        {2, [](Handmade& h, Item* o) { h.at(1)->prevPtr = o; }, "listSize == 2 && lPtr->prevPtr != fPtr"},
        {3, [](Handmade& h, Item*) { h.list.listSize = 4; }, "p == lPtr && i < listSize"},
        {3, [](Handmade& h, Item*) { h.at(1)->nextPtr = nullptr; }, "p->nextPtr == 0 && p != lPtr"},
        {3, [](Handmade& h, Item*) { h.at(1)->nextPtr = h.at(0); }, "p->nextPtr == fPtr"},
        {3, [](Handmade& h, Item* o) { h.at(1)->prevPtr = o; }, "p->nextPtr->prevPtr != p"},
        {4, [](Handmade& h, Item*) { h.list.listSize = 3; }, "p != lPtr && i == listSize"},
        {4, [](Handmade& h, Item*) { h.at(2)->nextPtr = h.at(1); }, "p->nextPtr->prevPtr != p"},
    };
    for (const Case& c : cases) {
        Handmade h(c.size);
        // The layout must pass before it is damaged, so that the reported rule comes from the
        // corruption alone.
        EXPECT_EQ(h.list.check(), nullptr);
        // The outside item is shared by all rows, so its links are cleared to keep one row from
        // influencing the next.
        outside.prevPtr = outside.nextPtr = nullptr;
        c.corrupt(h, &outside);
        EXPECT_EQ(checkText(h.list), c.text);
    }
    // A consistent list of three or more with an outside current item
    // passes: the checker does not look for cPtr there.
    Handmade h(3);
    h.list.cPtr = &outside;
    EXPECT_EQ(h.list.check(), nullptr);
}

}  // namespace list_test
