// The intrusive list: moving items between lists, reordering and sorting.
#include "ListTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>

namespace list_moves_test {

using V = std::vector<int>;

namespace {

// One list operation with the contents and current item of both lists before and after. Items are
// named by their ids, which are distinct across a and b, so an expected list also shows where each
// item came from.
struct MoveCase {
    const char* name;
    V a;
    // Id of the current item, or 0 for an empty list, which has none.
    int aCurrent;
    V b;
    int bCurrent;
    // Receives both lists even if it uses only a; the "self" cases pass a as its own destination.
    std::function<void(LIST& a, LIST& b)> op;
    V aAfter;
    // When the current item leaves, its successor takes over, or its predecessor if it was last:
    // taking 3 out of 1..5 leaves 4 current, and taking 5 out also leaves 4. moveFirstItems makes
    // the first remaining item current and moveLastItems the last remaining one, even if the old
    // current item stays: with 4 current, moving two from the front leaves 3 current.
    int aCurrentAfter;
    V bAfter;
    // Moves to the front or end keep the destination's current item; moves before or after it hand
    // the role to the incoming current item. An empty destination takes over the source's current
    // item when the whole list arrives, and the first moved item when only some do: moving the
    // last two of 1..5 makes 4 current.
    int bCurrentAfter;
};

void make(LIST& list, const V& v, int current)
{
    // Builds the list through addLast, then places the current item by hand, since the cases need
    // it at chosen positions. Expects an empty list and distinct ids.
    for (int i : v)
        list.addLast(new Item(i));
    for (LIST_ITEM* p = list.fPtr; p; p = p->nextPtr)
        if (idOf(p) == current)
            list.cPtr = p;
}

}  // namespace

TEST_F(ListTest, MovesTransfersSwapsAndRotations)
{
    // Sources and destinations are shared by the cases, so ids 1 to 5 come from a and 6 to 8 from
    // b. In the take cases the flow is reversed: a receives the items and b ends empty.
    const V five{1, 2, 3, 4, 5};
    const V three{6, 7, 8};
    // The result of putting five in front of three, whether by moving a to the front of b or by
    // taking b to the end of a.
    const V all{1, 2, 3, 4, 5, 6, 7, 8};
    const V none{};
    // Reversing and rotating keep the same item current, whereas the exchanges keep the position:
    // swapping the ends of 1..5 with 1 current leaves 5 current, as it now stands first.
    // swapCurrent does the same across two lists, and does nothing if one has no current item. A
    // count above the list size moves everything, and a count of 0, or the list itself as
    // destination of moveAllToEnd or moveFirstItems, changes nothing.
    const MoveCase cases[] = {
        // The current item to another list.
        {"moveCurrentToFront", five, 3, three, 7, [](LIST& a, LIST& b) { a.moveCurrentToFront(b); },
         {1, 2, 4, 5}, 4, {3, 6, 7, 8}, 7},
        {"moveCurrentBefore", five, 5, three, 7, [](LIST& a, LIST& b) { a.moveCurrentBefore(b); },
         {1, 2, 3, 4}, 4, {6, 5, 7, 8}, 5},
        {"moveCurrentAfter", five, 1, three, 7, [](LIST& a, LIST& b) { a.moveCurrentAfter(b); },
         {2, 3, 4, 5}, 2, {6, 7, 1, 8}, 1},
        {"moveCurrentToEnd", five, 3, three, 7, [](LIST& a, LIST& b) { a.moveCurrentToEnd(b); },
         {1, 2, 4, 5}, 4, {6, 7, 8, 3}, 7},
        {"moveCurrentToEnd empty", five, 3, none, 0, [](LIST& a, LIST& b) { a.moveCurrentToEnd(b); },
         {1, 2, 4, 5}, 4, {3}, 3},
        {"moveCurrentToFront from empty", none, 0, three, 7, [](LIST& a, LIST& b) { a.moveCurrentToFront(b); },
         none, 0, three, 7},
        {"moveCurrentToEnd self", five, 2, none, 0, [](LIST& a, LIST&) { a.moveCurrentToEnd(a); },
         {1, 3, 4, 5, 2}, 3, none, 0},

        // All items between lists.
        {"moveAllToFront", five, 2, three, 7, [](LIST& a, LIST& b) { a.moveAllToFront(b); },
         none, 0, all, 7},
        {"moveAllToFront empty", five, 2, none, 0, [](LIST& a, LIST& b) { a.moveAllToFront(b); },
         none, 0, five, 2},
        {"moveAllBeforeCurrent", five, 2, three, 7, [](LIST& a, LIST& b) { a.moveAllBeforeCurrent(b); },
         none, 0, {6, 1, 2, 3, 4, 5, 7, 8}, 2},
        {"moveAllBeforeCurrent first", five, 2, three, 6, [](LIST& a, LIST& b) { a.moveAllBeforeCurrent(b); },
         none, 0, all, 2},
        {"moveAllAfterCurrent", five, 4, three, 7, [](LIST& a, LIST& b) { a.moveAllAfterCurrent(b); },
         none, 0, {6, 7, 1, 2, 3, 4, 5, 8}, 4},
        {"moveAllAfterCurrent last", five, 4, three, 8, [](LIST& a, LIST& b) { a.moveAllAfterCurrent(b); },
         none, 0, {6, 7, 8, 1, 2, 3, 4, 5}, 4},
        {"moveAllToEnd", five, 2, three, 7, [](LIST& a, LIST& b) { a.moveAllToEnd(b); },
         none, 0, {6, 7, 8, 1, 2, 3, 4, 5}, 7},
        {"moveAllToEnd self", five, 2, none, 0, [](LIST& a, LIST&) { a.moveAllToEnd(a); },
         five, 2, none, 0},
        {"moveAllToEnd from empty", none, 0, three, 7, [](LIST& a, LIST& b) { a.moveAllToEnd(b); },
         none, 0, three, 7},
        {"takeAllToFront", five, 3, three, 7, [](LIST& a, LIST& b) { a.takeAllToFront(b); },
         {6, 7, 8, 1, 2, 3, 4, 5}, 3, none, 0},
        {"takeAllBeforeCurrent", five, 3, three, 7, [](LIST& a, LIST& b) { a.takeAllBeforeCurrent(b); },
         {1, 2, 6, 7, 8, 3, 4, 5}, 7, none, 0},
        {"takeAllAfterCurrent", five, 3, three, 7, [](LIST& a, LIST& b) { a.takeAllAfterCurrent(b); },
         {1, 2, 3, 6, 7, 8, 4, 5}, 7, none, 0},
        {"takeAllToEnd", five, 3, three, 7, [](LIST& a, LIST& b) { a.takeAllToEnd(b); },
         all, 3, none, 0},
        {"takeAllToEnd into empty", none, 0, three, 8, [](LIST& a, LIST& b) { a.takeAllToEnd(b); },
         three, 8, none, 0},

        // Some items.
        {"moveFirstItems 2", five, 4, three, 7, [](LIST& a, LIST& b) { a.moveFirstItems(2, b); },
         {3, 4, 5}, 3, {1, 2, 6, 7, 8}, 7},
        {"moveFirstItems 2 empty", five, 4, none, 0, [](LIST& a, LIST& b) { a.moveFirstItems(2, b); },
         {3, 4, 5}, 3, {1, 2}, 1},
        {"moveFirstItems 0", five, 4, three, 7, [](LIST& a, LIST& b) { a.moveFirstItems(0, b); },
         five, 4, three, 7},
        {"moveFirstItems all", five, 4, three, 7, [](LIST& a, LIST& b) { a.moveFirstItems(9, b); },
         none, 0, all, 7},
        {"moveFirstItems all empty", five, 4, none, 0, [](LIST& a, LIST& b) { a.moveFirstItems(5, b); },
         none, 0, five, 4},
        {"moveFirstItems self", five, 4, none, 0, [](LIST& a, LIST&) { a.moveFirstItems(2, a); },
         five, 4, none, 0},
        {"moveLastItems 2", five, 1, three, 7, [](LIST& a, LIST& b) { a.moveLastItems(2, b); },
         {1, 2, 3}, 3, {6, 7, 8, 4, 5}, 7},
        {"moveLastItems 2 empty", five, 1, none, 0, [](LIST& a, LIST& b) { a.moveLastItems(2, b); },
         {1, 2, 3}, 3, {4, 5}, 4},
        {"moveLastItems all", five, 1, three, 7, [](LIST& a, LIST& b) { a.moveLastItems(5, b); },
         none, 0, {6, 7, 8, 1, 2, 3, 4, 5}, 7},
        {"moveAfterCurrentToEnd", five, 2, three, 7, [](LIST& a, LIST& b) { a.moveAfterCurrentToEnd(b); },
         {1, 2}, 2, {6, 7, 8, 3, 4, 5}, 7},
        {"moveAfterCurrentToEnd empty", five, 2, none, 0, [](LIST& a, LIST& b) { a.moveAfterCurrentToEnd(b); },
         {1, 2}, 2, {3, 4, 5}, 3},
        {"moveAfterCurrentToEnd at last", five, 5, three, 7, [](LIST& a, LIST& b) { a.moveAfterCurrentToEnd(b); },
         five, 5, three, 7},

        // Reordering.
        {"reverse", five, 2, none, 0, [](LIST& a, LIST&) { a.reverse(); },
         {5, 4, 3, 2, 1}, 2, none, 0},
        {"rotateToFirst", five, 2, none, 0, [](LIST& a, LIST&) { a.rotateToFirst(itemOf(a, 3)); },
         {3, 4, 5, 1, 2}, 2, none, 0},
        {"rotateToFirst last", five, 2, none, 0, [](LIST& a, LIST&) { a.rotateToFirst(itemOf(a, 5)); },
         {5, 1, 2, 3, 4}, 2, none, 0},
        {"rotateToFirst first", five, 2, none, 0, [](LIST& a, LIST&) { a.rotateToFirst(itemOf(a, 1)); },
         five, 2, none, 0},
        {"rotateToLast", five, 2, none, 0, [](LIST& a, LIST&) { a.rotateToLast(itemOf(a, 3)); },
         {4, 5, 1, 2, 3}, 2, none, 0},
        {"rotateToLast first", five, 2, none, 0, [](LIST& a, LIST&) { a.rotateToLast(itemOf(a, 1)); },
         {2, 3, 4, 5, 1}, 2, none, 0},
        {"swapFirstAndLast on first", five, 1, none, 0, [](LIST& a, LIST&) { a.swapFirstAndLast(); },
         {5, 2, 3, 4, 1}, 5, none, 0},
        {"swapFirstAndLast on last", five, 5, none, 0, [](LIST& a, LIST&) { a.swapFirstAndLast(); },
         {5, 2, 3, 4, 1}, 1, none, 0},
        {"swapFirstAndLast in middle", five, 3, none, 0, [](LIST& a, LIST&) { a.swapFirstAndLast(); },
         {5, 2, 3, 4, 1}, 3, none, 0},
        {"swapFirstAndLast two", {1, 2}, 1, none, 0, [](LIST& a, LIST&) { a.swapFirstAndLast(); },
         {2, 1}, 2, none, 0},
        {"swapCurrentWithLast", five, 2, none, 0, [](LIST& a, LIST&) { a.swapCurrentWithLast(); },
         {1, 5, 3, 4, 2}, 5, none, 0},
        {"swapCurrentWithLast neighbour", five, 4, none, 0, [](LIST& a, LIST&) { a.swapCurrentWithLast(); },
         {1, 2, 3, 5, 4}, 5, none, 0},
        {"swapCurrentWithLast on first", five, 1, none, 0, [](LIST& a, LIST&) { a.swapCurrentWithLast(); },
         {5, 2, 3, 4, 1}, 5, none, 0},
        {"swapCurrentWithLast on last", five, 5, none, 0, [](LIST& a, LIST&) { a.swapCurrentWithLast(); },
         five, 5, none, 0},
        {"swapCurrentWithFirst", five, 3, none, 0, [](LIST& a, LIST&) { a.swapCurrentWithFirst(); },
         {3, 2, 1, 4, 5}, 1, none, 0},
        {"swapCurrentWithFirst neighbour", five, 2, none, 0, [](LIST& a, LIST&) { a.swapCurrentWithFirst(); },
         {2, 1, 3, 4, 5}, 1, none, 0},
        {"swapCurrent", five, 3, three, 7, [](LIST& a, LIST& b) { a.swapCurrent(b); },
         {1, 2, 7, 4, 5}, 7, {6, 3, 8}, 3},
        {"swapCurrent ends", five, 1, three, 8, [](LIST& a, LIST& b) { a.swapCurrent(b); },
         {8, 2, 3, 4, 5}, 8, {6, 7, 1}, 1},
        {"swapCurrent single", five, 5, {6}, 6, [](LIST& a, LIST& b) { a.swapCurrent(b); },
         {1, 2, 3, 4, 6}, 6, {5}, 5},
        {"swapCurrent empty", five, 3, none, 0, [](LIST& a, LIST& b) { a.swapCurrent(b); },
         five, 3, none, 0},
        {"swap", five, 3, three, 7, [](LIST& a, LIST& b) { a.swap(b); },
         three, 7, five, 3},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh lists for each case, so no operation can inherit links or a current item from the
        // one before.
        LIST a, b;
        make(a, c.a, c.aCurrent);
        make(b, c.b, c.bCurrent);
        c.op(a, b);
        EXPECT_EQ(ids(a), c.aAfter);
        EXPECT_EQ(idOf(a.cPtr), c.aCurrentAfter);
        EXPECT_EQ(ids(b), c.bAfter);
        EXPECT_EQ(idOf(b.cPtr), c.bCurrentAfter);
        // The forward order alone would not show a wrong back link or count; an empty text from
        // checkText means the list found itself consistent. b is checked too, even where the
        // operation should not have touched it.
        EXPECT_EQ(checkText(a), "");
        EXPECT_EQ(checkText(b), "");
    }
}

namespace {

// Passes the items of the given ids and records the order it was asked in.
struct PassIds : ITEM_TEST {
    std::set<int> pass;
    // Mutable because test() is const in the interface, while the walk order has to be recorded.
    mutable V asked;
    explicit PassIds(std::set<int> p) : pass(std::move(p)) {}
    bool test(LIST_ITEM* item) const override
    {
        asked.push_back(idOf(item));
        return pass.count(idOf(item)) != 0;
    }
};

}  // namespace

TEST_F(ListTest, MovingTheItemsThatPassATest)
{
    const V three{6, 7, 8};
    // Passing items keep their relative order in all four variants; a reverse walk changes the
    // order of asking, not of the result. Within one list the current item stays. When items leave
    // for another list, the last remaining item becomes current, except that moveIfToFrontReverse
    // picks the first: removing 2 and 4 leaves 5 or 1. If nothing passes, item 3 stays current.
    const struct {
        const char* name;
        std::set<int> pass;
        bool toSelf;
        V b;
        int which;  // 0 ToEnd, 1 ToEndReverse, 2 ToFront, 3 ToFrontReverse
        V aAfter;
        int aCurrentAfter;
        // A filled destination keeps 7 as its current item. An empty one gets an item that depends
        // on the variant: with 1 and 5 moved, moveIfToEnd makes 1 current and moveIfToFrontReverse
        // makes 5 current.
        V bAfter;
        int bCurrentAfter;
    } cases[] = {
        {"to end, this list", {2, 4}, true, {}, 0, {1, 3, 5, 2, 4}, 3, {}, 0},
        {"to end reverse, this list", {2, 4}, true, {}, 1, {1, 3, 5, 2, 4}, 3, {}, 0},
        {"to front, this list", {2, 4}, true, {}, 2, {2, 4, 1, 3, 5}, 3, {}, 0},
        {"to front reverse, this list", {2, 4}, true, {}, 3, {2, 4, 1, 3, 5}, 3, {}, 0},
        {"all pass, this list", {1, 2, 3, 4, 5}, true, {}, 0, {1, 2, 3, 4, 5}, 3, {}, 0},
        {"to end", {2, 4}, false, three, 0, {1, 3, 5}, 5, {6, 7, 8, 2, 4}, 7},
        {"to end reverse", {2, 4}, false, three, 1, {1, 3, 5}, 5, {6, 7, 8, 2, 4}, 7},
        {"to end, empty", {1, 5}, false, {}, 0, {2, 3, 4}, 4, {1, 5}, 1},
        {"to front", {2, 4}, false, three, 2, {1, 3, 5}, 5, {2, 4, 6, 7, 8}, 7},
        {"to front, empty", {2, 4}, false, {}, 2, {1, 3, 5}, 5, {2, 4}, 4},
        {"to front reverse", {2, 4}, false, three, 3, {1, 3, 5}, 1, {2, 4, 6, 7, 8}, 7},
        {"to front reverse, empty", {1, 5}, false, {}, 3, {2, 3, 4}, 2, {1, 5}, 5},
        {"all pass", {1, 2, 3, 4, 5}, false, three, 0, {}, 0, {6, 7, 8, 1, 2, 3, 4, 5}, 7},
        {"none pass", {}, false, three, 0, {1, 2, 3, 4, 5}, 3, three, 7},
        {"none pass, front reverse", {}, false, {}, 3, {1, 2, 3, 4, 5}, 3, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LIST a, b;
        make(a, {1, 2, 3, 4, 5}, 3);
        make(b, c.b, c.b.empty() ? 0 : 7);
        // With toSelf set, b stays empty and is still checked below, so a stray move into it would
        // show.
        LIST& dest = c.toSelf ? a : b;
        PassIds test(c.pass);
        switch (c.which) {
        case 0: a.moveIfToEnd(test, dest); break;
        case 1: a.moveIfToEndReverse(test, dest); break;
        case 2: a.moveIfToFront(test, dest); break;
        default: a.moveIfToFrontReverse(test, dest); break;
        }
        const bool reverseWalk = c.which == 1 || c.which == 3;
        // Every item is asked once. This matters most within one list: items moved to the end lie
        // ahead of the walk again, and with all five passing, a walk that followed them would
        // never stop.
        EXPECT_EQ(test.asked, reverseWalk ? (V{5, 4, 3, 2, 1}) : (V{1, 2, 3, 4, 5}));
        EXPECT_EQ(ids(a), c.aAfter);
        EXPECT_EQ(idOf(a.cPtr), c.aCurrentAfter);
        EXPECT_EQ(ids(b), c.bAfter);
        EXPECT_EQ(idOf(b.cPtr), c.bCurrentAfter);
        EXPECT_EQ(checkText(a), "");
        EXPECT_EQ(checkText(b), "");
    }
}

// --- sorting ----------------------------------------------------------------

TEST_F(ListTest, SortsAreStable)
{
    LIST list;
    fill(list, {1, 2, 3, 4});
    // Ids 1 to 4 get the keys 3, 1, 2, 1, so ids 2 and 4 tie. One key per item is needed, as the
    // loop below does not check the array's length.
    int k[] = {3, 1, 2, 1};
    int i = 0;
    for (LIST_ITEM* p = list.fPtr; p; p = p->nextPtr)
        p->key = k[i++];
    list.sortByKey();
    EXPECT_EQ(keys(list), (V{1, 1, 2, 3}));
    EXPECT_EQ(ids(list), (V{2, 4, 3, 1}));
    EXPECT_EQ(checkText(list), "");
    // Only membership is asked of the current item here; which item it is after a longer sort is
    // left open.
    EXPECT_TRUE(list.contains(list.cPtr));

    list.sortByKeyDescending();
    EXPECT_EQ(keys(list), (V{3, 2, 1, 1}));
    // The tied ids 2 and 4 keep their order. Simply reversing the ascending result would give 1,
    // 3, 4, 2 and fail.
    EXPECT_EQ(ids(list), (V{1, 3, 2, 4}));
    EXPECT_EQ(checkText(list), "");
}

TEST_F(ListTest, SortOfTwoExchangesAndKeepsCurrent)
{
    LIST list;
    fill(list, {1, 2}, 2);
    // Id 1 gets key 5 and id 2 key 4, so the two must change places. The current item is id 2 and
    // stays so, although it moves from last to first.
    list.fPtr->key = 5;
    list.lPtr->key = 4;
    list.sortByKey();
    EXPECT_EQ(ids(list), (V{2, 1}));
    EXPECT_EQ(idOf(list.cPtr), 2);
    list.sortByKey();  // in order: untouched
    EXPECT_EQ(ids(list), (V{2, 1}));

    // Sorting zero or one item has nothing to compare and must leave the links intact.
    LIST empty, one;
    empty.sortByKey();
    fill(one, {1});
    one.sortByKeyDescending();
    EXPECT_EQ(checkText(empty), "");
    EXPECT_EQ(ids(one), (V{1}));
}

TEST_F(ListTest, SortsMatchAStableReferenceSort)
{
    std::mt19937 random(7);
    // Runs every length from 0 to 70, so odd, even and power-of-two sizes all pass through the
    // merging.
    for (int n = 0; n <= 70; ++n) {
        LIST list;
        std::vector<std::pair<int, int>> reference;  // (key, id)
        for (int i = 1; i <= n; ++i) {
            // Keys run from -3 to 2, so negative keys occur and from seven items on ties are
            // certain. The conversion to int comes before the subtraction; in unsigned arithmetic
            // 0 - 3 would wrap around.
            const int key = static_cast<int>(random() % 6) - 3;
            list.addLast(new Item(i, key));
            reference.push_back({key, i});
        }
        // Reads the reference as it stands at the time of the call, so each sort of the list must
        // be matched by one of the reference first.
        auto expectOrder = [&](const char* what) {
            V expected;
            for (auto& r : reference)
                expected.push_back(r.second);
            EXPECT_EQ(ids(list), expected) << what << ", n = " << n;
            EXPECT_EQ(checkText(list), "") << what << ", n = " << n;
            // An empty list has no current item to look for.
            if (n) {
                EXPECT_TRUE(list.contains(list.cPtr)) << what << ", n = " << n;
            }
        };
        list.sortByKey();
        std::stable_sort(reference.begin(), reference.end(),
                         [](auto& a, auto& b) { return a.first < b.first; });
        expectOrder("ascending");
        // Starts from the ascending result, not from the original order. The reference is sorted
        // on in the same way, so the order of ties carries over equally on both sides.
        list.sortByKeyDescending();
        std::stable_sort(reference.begin(), reference.end(),
                         [](auto& a, auto& b) { return a.first > b.first; });
        expectOrder("descending");
        // A plain function: by id, descending, undoing everything.
        list.sort([](const LIST_ITEM* a, const LIST_ITEM* b) { return idOf(a) >= idOf(b); });
        // Ids are distinct, so no ties arise and an unstable sort gives a unique reference.
        std::sort(reference.begin(), reference.end(), [](auto& a, auto& b) { return a.second > b.second; });
        expectOrder("function");
    }
}

TEST_F(ListTest, SortByOutsideValues)
{
    const double values[] = {2.5, NAN, -1.0, 2.5, 0.0};
    LIST list;
    fill(list, {1, 2, 3, 4, 5});
    // Numbers the items from 0 in list order, so that each key is the item's index into values: id
    // 1 reads 2.5, id 2 the NaN, id 3 -1.0.
    list.forEach(KEY_NUMBER(0, 1));
    list.sortBy(ORDER_BY_VALUE_ASCENDING(values));
    // Comparisons with the NaN count as in order, so it stays where the
    // merges leave it; the other items are sorted around it.
    V withoutNan;
    for (int i : ids(list))
        if (i != 2)
            withoutNan.push_back(i);
    // The values in this order are -1.0, 0.0, 2.5, 2.5; ids 1 and 4 tie and keep their order.
    EXPECT_EQ(withoutNan, (V{3, 5, 1, 4}));

    LIST plain;
    fill(plain, {1, 2, 3, 4});
    const double v[] = {1.0, 3.0, 2.0, 3.0};
    // Numbered once, before the first sort. The keys then travel with the items, so the second
    // sort still finds the right values; numbering again in between would tie the items to the
    // wrong ones.
    plain.forEach(KEY_NUMBER(0, 1));
    plain.sortBy(ORDER_BY_VALUE_DESCENDING(v));
    // The values read 3, 3, 2, 1. Ids 2 and 4 tie at 3.0 and stay in that order in both
    // directions.
    EXPECT_EQ(ids(plain), (V{2, 4, 3, 1}));
    plain.sortBy(ORDER_BY_VALUE_ASCENDING(v));
    EXPECT_EQ(ids(plain), (V{1, 3, 2, 4}));
    EXPECT_EQ(checkText(plain), "");
}

}  // namespace list_moves_test
