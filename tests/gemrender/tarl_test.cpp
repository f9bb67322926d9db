/*
 * Exercises a doubly linked list whose nodes carry their own links, and which keeps its first and
 * last node, a count and a cursor. The static operations relink nodes at the cursor or in whole
 * runs, within a list or between two. After a step, keys() verifies the structure and cursorKey()
 * shows where the cursor went. A list deletes the nodes it still holds when it is destroyed, so
 * the tests append nodes made with new and leave their deletion to the list.
 */
#include "gemrender/Tarl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace gemrender;

namespace {

// A node that counts its deletions.
class Node : public TarlItem {
public:
    Node(int key, int* deleted = nullptr) : TarlItem(key), deleted_(deleted) {}
    ~Node() override
    {
        if (deleted_)
            ++*deleted_;
    }

private:
    // Not owned. The counter must outlive the node, because the destructor writes to it; null
    // turns counting off.
    int* deleted_;
};

// The info values first to last, checked against the links both ways and
// the count.
std::vector<int> keys(const TarlList& l)
{
    std::vector<int> out;
    const TarlItem* prev = nullptr;
    for (const TarlItem* n = l.first; n; n = n->next) {
        EXPECT_EQ(n->prev, prev);
        prev = n;
        out.push_back(n->info);
    }
    EXPECT_EQ(l.last, prev);
    EXPECT_EQ(int(out.size()), l.count);
    // The cursor is null exactly when the list is empty. An operation that takes the cursor's node
    // away must therefore pick another node as long as one is left.
    EXPECT_EQ(l.cursor == nullptr, out.empty());
    return out;
}

void fill(TarlList& l, std::initializer_list<int> ks)
{
    // Only the first Append into an empty list sets the cursor, so a freshly filled list has it on
    // its first node.
    for (int k : ks)
        l.Append(new Node(k));
}

// The value -1 stands for a missing cursor, so keys used with this helper should not be -1.
int cursorKey(const TarlList& l) { return l.cursor ? l.cursor->info : -1; }

using Keys = std::vector<int>;

}  // namespace

TEST(TarlListTest, AppendInsertAndUnlink)
{
    TarlList l;
    TarlItem* a = new Node(1);
    l.Append(a);
    EXPECT_EQ(l.first, a);
    EXPECT_EQ(l.last, a);
    EXPECT_EQ(l.cursor, a);
    l.Append(new Node(2));
    l.Append(nullptr);
    EXPECT_EQ(cursorKey(l), 1);
    // The inserted node becomes the cursor. Unlinking it then moves the cursor to the successor,
    // 2, and unlinking 2, which has no successor, moves it back to 1.
    l.InsertAfterCursor(new Node(3));
    EXPECT_EQ(keys(l), (Keys{1, 3, 2}));
    EXPECT_EQ(cursorKey(l), 3);
    TarlList::UnlinkCurrent(l);
    EXPECT_EQ(cursorKey(l), 2);
    TarlList::UnlinkCurrent(l);
    EXPECT_EQ(cursorKey(l), 1);
    TarlList::UnlinkCurrent(l);
    EXPECT_EQ(l.first, nullptr);
    EXPECT_EQ(l.last, nullptr);
    EXPECT_EQ(l.cursor, nullptr);
    EXPECT_EQ(l.count, 0);
    TarlList::UnlinkCurrent(l);
    EXPECT_EQ(TarlItem().info, -123456789);
}

TEST(TarlListTest, MovingTheCursorNode)
{
    TarlList a, b;
    fill(a, {1, 2, 3});
    a.cursor = a.first->next;  // 2
    // The moved node becomes the cursor of the receiving list, while the source's cursor steps on
    // to the successor, 3.
    TarlList::MoveCurrentToFront(a, b);
    EXPECT_EQ(keys(a), (Keys{1, 3}));
    EXPECT_EQ(cursorKey(a), 3);
    EXPECT_EQ(keys(b), (Keys{2}));
    EXPECT_EQ(cursorKey(b), 2);

    // Mind the argument order: MoveCurrentBefore and MoveCurrentAfter take the receiving list
    // first, whereas MoveCurrentToFront and MoveCurrentToBack take the source first.
    TarlList::MoveCurrentBefore(b, a);  // 3 before 2
    EXPECT_EQ(keys(b), (Keys{3, 2}));
    EXPECT_EQ(cursorKey(b), 3);
    EXPECT_EQ(cursorKey(a), 1);  // no successor: the predecessor

    TarlList::MoveCurrentAfter(b, a);  // 1 after 3
    EXPECT_EQ(keys(b), (Keys{3, 1, 2}));
    EXPECT_EQ(cursorKey(b), 1);
    EXPECT_TRUE(a.IsEmpty());
    TarlList::MoveCurrentAfter(b, a);  // empty source: nothing
    EXPECT_EQ(b.count, 3);

    TarlList::MoveCurrentToBack(b, a);
    EXPECT_EQ(keys(a), (Keys{1}));
    EXPECT_EQ(keys(b), (Keys{3, 2}));
    EXPECT_EQ(cursorKey(b), 2);
    // A list that already has a cursor keeps it when a node arrives at its back: a stays on 1. The
    // move before this one set it only because a was empty.
    TarlList::MoveCurrentToBack(b, a);
    EXPECT_EQ(keys(a), (Keys{1, 2}));
    EXPECT_EQ(cursorKey(a), 1);
}

TEST(TarlListTest, MovingRuns)
{
    {
        TarlList a, b;
        fill(a, {1, 2, 3, 4, 5});
        // The cursor was on 1, which stays in the list, yet it ends on 3, the new last node.
        TarlList::MoveLastNTo(a, b, 2);
        EXPECT_EQ(keys(a), (Keys{1, 2, 3}));
        EXPECT_EQ(cursorKey(a), 3);
        EXPECT_EQ(keys(b), (Keys{4, 5}));
        // A count above the length takes what there is: the three remaining nodes go behind 4 and
        // 5 in their old order.
        TarlList::MoveLastNTo(a, b, 7);
        EXPECT_EQ(keys(b), (Keys{4, 5, 1, 2, 3}));
        EXPECT_TRUE(a.IsEmpty());
    }
    {
        TarlList a, b;
        fill(a, {1, 2, 3, 4});
        fill(b, {9});
        // A count of zero and a move onto the same list both have to leave the links alone.
        TarlList::MoveFirstNToFront(a, 0, b);
        TarlList::MoveFirstNToFront(a, 2, a);
        EXPECT_EQ(keys(a), (Keys{1, 2, 3, 4}));
        TarlList::MoveFirstNToFront(a, 2, b);
        EXPECT_EQ(keys(a), (Keys{3, 4}));
        EXPECT_EQ(cursorKey(a), 3);
        EXPECT_EQ(keys(b), (Keys{1, 2, 9}));
        EXPECT_EQ(cursorKey(b), 9);
    }
    {
        TarlList a, b;
        fill(a, {1, 2});
        fill(b, {7, 8});
        b.cursor = b.first;
        // The run goes in between 7 and 8, and the receiver's cursor lands on the first node of
        // the run.
        TarlList::MoveAllAfterCursor(a, b);
        EXPECT_EQ(keys(b), (Keys{7, 1, 2, 8}));
        EXPECT_EQ(cursorKey(b), 1);
        TarlList c;
        b.cursor = b.first->next->next;  // 2
        TarlList::MoveAfterCursorTo(b, c);
        EXPECT_EQ(keys(b), (Keys{7, 1, 2}));
        EXPECT_EQ(keys(c), (Keys{8}));
        // Putting nodes in front leaves the receiver's cursor on 8. The next move goes to an empty
        // list, which takes over the cursor position as well.
        TarlList::MoveAllToFront(b, c);
        EXPECT_EQ(keys(c), (Keys{7, 1, 2, 8}));
        EXPECT_EQ(cursorKey(c), 8);
        TarlList::MoveAllTo(c, a);
        EXPECT_EQ(keys(a), (Keys{7, 1, 2, 8}));
        EXPECT_EQ(cursorKey(a), 8);
        TarlList::MoveAllTo(a, a);
        EXPECT_EQ(a.count, 4);
        TarlList::Swap(a, c);
        EXPECT_TRUE(a.IsEmpty());
        EXPECT_EQ(keys(c), (Keys{7, 1, 2, 8}));
    }
}

TEST(TarlListTest, SortPutsEqualSecondHalfNodesFirst)
{
    TarlList l;
    // Keys 2, 1, 2', 1' as info 20, 10, 21, 11, compared by tens.
    fill(l, {20, 10, 21, 11});
    l.Sort([](const TarlItem* a, const TarlItem* b) { return a->info / 10 < b->info / 10; });
    // The sort is not stable. The halves sort to 10, 20 and 11, 21, and on a tie the merge takes
    // the node of the second half, giving 11, 10, 21, 20.
    EXPECT_EQ(keys(l), (Keys{11, 10, 21, 20}));
    EXPECT_NE(l.cursor, nullptr);

    TarlList many;
    // 37 is prime and does not divide 17, so the products modulo 37 give each key from 0 to 36
    // once, and a key must end up at its own index.
    for (int i = 0; i < 37; ++i)
        many.Append(new Node((i * 17) % 37));
    many.Sort([](const TarlItem* a, const TarlItem* b) { return a->info < b->info; });
    const Keys sorted = keys(many);
    for (int i = 0; i < 37; ++i)
        EXPECT_EQ(sorted[i], i);
}

TEST(TarlListTest, ListsOwnTheirNodesAndNest)
{
    int deleted = 0;
    {
        // Destroying the outer list has to reach the nodes through the inner ones: three lists of
        // two nodes make six deletions.
        List<TarlList> outer;
        for (int i = 0; i < 3; ++i) {
            auto* inner = new TarlList;
            inner->Append(new Node(i, &deleted));
            inner->Append(new Node(i, &deleted));
            outer.Append(inner);
        }
        EXPECT_EQ(outer.First()->count, 2);
    }
    EXPECT_EQ(deleted, 6);

    TarlList* lists = TarlListArray::Make(4);
    // Only the last of the four lists gets a node, so the seventh deletion shows that Free
    // destroys the array to its end.
    lists[3].Append(new Node(1, &deleted));
    TarlListArray::Free(lists);
    EXPECT_EQ(deleted, 7);

    Item<double> x(2.5);
    EXPECT_EQ(x.value, 2.5);
    EXPECT_TRUE(InfoEQ(5)(&*std::make_unique<Node>(5)));
    EXPECT_FALSE(InfoEQ(5)(&x));
}
