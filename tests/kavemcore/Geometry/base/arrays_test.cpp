// Fixed arrays, views, the pair sort and the growable arrays.
#include "Geometry/base/Arrays.h"
#include "Geometry/base/Face.h"
#include "Geometry/base/GrowableArray.h"
#include "ListTestSupport.h"

#include <climits>
#include <new>
#include <vector>

namespace arrays_test {

using V = std::vector<int>;

// --- fixed arrays and views -------------------------------------------------

TEST(FixedArray, ResizeReplacesTheBlock)
{
    DOUBLE_ARRAY a;
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.count, 0);
    a.resize(4);
    ASSERT_NE(a.data, nullptr);
    EXPECT_EQ(a.count, 4);
    for (int i = 0; i < 4; ++i)
        a.data[i] = i;
    // Kept for comparison only. The addresses are sure to differ only if the new block is
    // allocated before the old one is freed.
    double* old = a.data;
    a.resize(4);  // always a new block, even for the same count
    EXPECT_NE(a.data, old);
    EXPECT_EQ(a.count, 4);
    a.resize(0);
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.count, 0);

    DEVORU_ARRAY points(3);
    EXPECT_EQ(points.count, 3);
    EXPECT_NE(points.data, nullptr);

    // A negative size is refused and the array kept.
    EXPECT_THROW(points.resize(-1), std::length_error);
    EXPECT_EQ(points.count, 3);
}

TEST(FixedArray, ResizeThroughTheViewInterface)
{
    INT_ARRAY owning;
    // The call below goes through the base type and must still reach the owning array's resize.
    ARRAY_VIEW<int>& generic = owning;
    generic.resize(5);
    EXPECT_EQ(owning.count, 5);

    int block[3] = {1, 2, 3};
    UINT_ARRAY_REF none;
    ARRAY_VIEW<int> view(block, 3);
    EXPECT_EQ(view.data[2], 3);
    // A plain view does not own its block, so it cannot resize; pointer and count have to survive
    // the refusal.
    EXPECT_THROW(view.resize(2), std::logic_error);
    EXPECT_EQ(view.data, block);
    EXPECT_EQ(view.count, 3);
    EXPECT_EQ(none.count, 0);
}

TEST(FixedArray, TakesOverACallerBlock)
{
    // Must come from new[], since the array releases the block as its own.
    int* block = new int[4]{4, 3, 2, 1};
    INT_ARRAY a(block, 4);  // freed by the array (a leak shows under ASan)
    EXPECT_EQ(a.data, block);
    EXPECT_EQ(a.data[3], 1);
}

TEST(FixedArray, DevoruPlaneArrayAssignedFromAView)
{
    DEVORU2 points[3] = {DEVORU2(1, 2), DEVORU2(3, 4), DEVORU2(5, 6)};
    DEVORU2_ARRAY a;
    a = ARRAY_VIEW<DEVORU2>(points, 3);
    ASSERT_EQ(a.count, 3);
    // Assigning a view copies the elements instead of adopting the caller's stack block.
    EXPECT_NE(a.data, points);
    EXPECT_EQ(a.data[2].y, 6);

    // A view into the array's own block is read before the block goes.
    a = ARRAY_VIEW<DEVORU2>(a.data + 1, 2);
    ASSERT_EQ(a.count, 2);
    EXPECT_EQ(a.data[0].x, 3);
    EXPECT_EQ(a.data[1].x, 5);
    a = a;
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.data[1].y, 6);

    DEVORU2_ARRAY b;
    b = a;
    EXPECT_EQ(b.count, 2);
    EXPECT_NE(b.data, a.data);
    a = ARRAY_VIEW<DEVORU2>();
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.count, 0);
}

TEST(FixedArray, FacesAreConstructedAndDestroyed)
{
    FACE_ARRAY faces(3);
    for (int i = 0; i < faces.count; ++i) {
        // No field has been written yet, so these values come from the construction of each
        // element.
        const FACE& f = faces.data[i];
        EXPECT_EQ(f.key, -123456789);
        EXPECT_EQ(f.count, 0);
        EXPECT_EQ(f.indices.data, nullptr);
        EXPECT_EQ(f.plane.normal.x, 0);
        EXPECT_EQ(f.plane.normal.y, 0);
        EXPECT_EQ(f.plane.normal.z, 0);
        EXPECT_EQ(f.plane.d, 0);
    }
    // Every face owns an index block; resizing and destroying the array must
    // free them all (checked by the leak checker under ASan).
    for (int i = 0; i < faces.count; ++i) {
        faces.data[i].count = 3;
        faces.data[i].indices.resize(10);
    }
    faces.resize(2);
    EXPECT_EQ(faces.count, 2);
    // Resizing builds new faces and carries nothing over: face 1 had 10 indices before and has
    // none now.
    EXPECT_EQ(faces.data[1].indices.count, 0);
    // Leaves one index block for the array's destructor to free.
    faces.data[0].indices.resize(4);
}

TEST_F(ListTest, ListArraysDeleteTheirListsItems)
{
    LIST_ARRAY lists(4);
    for (int i = 0; i < lists.count; ++i) {
        EXPECT_EQ(lists.data[i].listSize, 0u);
        EXPECT_EQ(lists.data[i].check(), nullptr);
        // Two items in each of four lists make the 8 counted below.
        fill(lists.data[i], {i, i + 10});
    }
    EXPECT_EQ(Item::alive, 8);
    // The first list is replaced as well, not kept, so the live count drops to 0 and not to 2.
    lists.resize(1);
    EXPECT_EQ(Item::alive, 0);
    EXPECT_EQ(lists.data[0].listSize, 0u);
    fill(lists.data[0], {1, 2, 3});
    {
        // Three items are alive outside this scope and one inside. Leaving the scope must delete
        // just the one, and the remaining three go with lists before TearDown checks for 0.
        LIST_ARRAY more(2);
        fill(more.data[1], {4});
        EXPECT_EQ(Item::alive, 4);
    }
    EXPECT_EQ(Item::alive, 3);
}

// --- the pair sort -----------------------------------------------------------

TEST(SortPairs, InsertionSortKeepsEqualKeysInOrder)
{
    // Read as signed this key would be -2 and come first.
    const uintptr_t high = ~uintptr_t(0) - 1;  // sorts as unsigned: last
    KEY_PAIR pairs[] = {{5, 0}, {high, 1}, {2, 2}, {5, 3}, {0, 4}, {2, 5}, {5, 6}};
    const int n = sizeof(pairs) / sizeof(pairs[0]);
    ARRAY_CURSOR c = SortPairs(pairs, n);
    // The sort works in place; the returned cursor covers the caller's own array.
    EXPECT_EQ(c.element, pairs);
    EXPECT_EQ(c.count, n);
    V values;
    for (int i = 0; i < c.count; ++i)
        values.push_back(c.element[i].value);
    // The keys in order are 0, 2, 2, 5, 5, 5, high. Equal keys keep their input order: 2 before 5
    // for key 2, and 0, 3, 6 for key 5.
    EXPECT_EQ(values, (V{4, 2, 5, 0, 3, 6, 1}));

    KEY_PAIR one[] = {{9, 1}};
    EXPECT_EQ(SortPairs(one, 1).count, 1);
    EXPECT_EQ(SortPairs(one, 0).count, 0);
    EXPECT_EQ(one[0].value, 1);
}

TEST(SortPairs, SortsAddressesForBinarySearch)
{
    std::vector<DEVORU> points(50);
    PAIR_ARRAY pairs(50);
    // 37 and 50 have no common factor, so j takes each index once: 0, 37, 24, 11 and so on.
    // Addresses in the vector rise with the index, so sorting by address must give the values 0 to
    // 49.
    for (int i = 0; i < 50; ++i) {
        // Scrambled order of the addresses.
        const int j = (i * 37) % 50;
        pairs.data[i] = {reinterpret_cast<uintptr_t>(&points[j]), j};
    }
    SortPairs(pairs.data, pairs.count);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(pairs.data[i].value, i);
}

// --- growable arrays ---------------------------------------------------------

namespace {

// Records the capacities the growth asks for.
template <class T>
struct Spy : GROWABLE_ARRAY<T> {
    using GROWABLE_ARRAY<T>::GROWABLE_ARRAY;
    std::vector<uint32_t> asked;
    // Notes the request as made, before the base class adjusts it, so a request for 0 is recorded
    // as 0 even though 8 elements are reserved.
    void reallocate(uint32_t n) override
    {
        asked.push_back(n);
        // The qualified name calls the base version directly; an unqualified call would recurse.
        GROWABLE_ARRAY<T>::reallocate(n);
    }
};

}  // namespace

TEST(GrowableArray, AddNewOnAnEmptyArrayReservesEight)
{
    Spy<int> a;
    GROWABLE_ARRAY<int>& generic = a;
    int* first = generic.appendNew();
    EXPECT_EQ(a.asked, (std::vector<uint32_t>{0}));  // 0 turns into 8
    EXPECT_EQ(a.capacity, 8u);
    EXPECT_EQ(a.count, 1u);
    EXPECT_EQ(first, a.data);
    // Seven more elements fill the 8 reserved, so no second request may appear until the ninth
    // doubles it to 16.
    for (int i = 1; i < 8; ++i)
        *generic.addNew() = i;
    EXPECT_EQ(a.asked.size(), 1u);
    *generic.addNew() = 8;
    EXPECT_EQ(a.asked, (std::vector<uint32_t>{0, 16}));
    EXPECT_EQ(a.count, 9u);
    EXPECT_EQ(a.data[8], 8);
    EXPECT_EQ(a.data[7], 7);
}

TEST(GrowableArray, AppendGrowsByDoubling)
{
    const int items[30] = {};
    // Each row gives the starting capacity and count, the number of elements appended, the
    // requests expected and the final capacity.
    struct Case {
        uint32_t capacity, count, appended;
        std::vector<uint32_t> asked;
        uint32_t capacityAfter;
    } cases[] = {
        {0, 0, 5, {5}, 5},        // empty: exactly what is needed
        {0, 0, 3, {3}, 3},        // no minimum of 8 here
        {4, 3, 5, {8}, 8},
        {5, 5, 18, {40}, 40},     // 5, 10, 20, 40
        {8, 2, 6, {}, 8},         // fits: no reallocation
        {0, 0, 0, {}, 0},         // nothing to nothing: no block
        {3, 3, 0, {}, 3},
    };
    for (const Case& c : cases) {
        // Allocation in the constructor is not recorded, because a virtual call made while the
        // base is under construction does not reach Spy. The record therefore holds the growth
        // from append alone.
        Spy<int> a(c.capacity, c.count);
        for (uint32_t i = 0; i < c.count; ++i)
            a.data[i] = static_cast<int>(100 + i);
        GROWABLE_ARRAY<int>& generic = a;
        generic.append(items, c.appended);
        EXPECT_EQ(a.asked, c.asked) << c.capacity << " " << c.count << " " << c.appended;
        EXPECT_EQ(a.capacity, c.capacityAfter);
        EXPECT_EQ(a.count, c.count + c.appended);
        if (c.capacityAfter == 0) {
            EXPECT_EQ(a.data, nullptr);
        }
        // Growth has to carry over the elements that were there before the append.
        for (uint32_t i = 0; i < c.count; ++i)
            EXPECT_EQ(a.data[i], static_cast<int>(100 + i));
    }
}

TEST(GrowableArray, AppendTakesViewsAndOtherArrays)
{
    CHAR_BUFFER bytes;
    uint8_t text[] = {'a', 'b', 'c'};
    bytes.append(BYTE_ARRAY_REF(text, 3));
    bytes.append(BUFFER_VIEW<uint8_t>{text + 1, 2});
    *bytes.appendNew() = 'z';
    ASSERT_EQ(bytes.count, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.data), 6), "abcbcz");

    DEVORU2_BUFFER points;
    // Appending nothing from a null pointer must not allocate a block.
    points.append(BUFFER_VIEW<DEVORU2>{nullptr, 0});
    EXPECT_EQ(points.data, nullptr);
    *points.addNew() = DEVORU2(1, 2);
    DEVORU2_BUFFER more;
    // append returns the array, so calls can be chained.
    more.append(points).append(points);
    EXPECT_EQ(more.count, 2u);
    EXPECT_EQ(more.data[1].y, 2);
}

TEST(GrowableArray, AppendOfItsOwnElements)
{
    Spy<int> a(3, 3);
    a.data[0] = 1;
    a.data[1] = 2;
    a.data[2] = 3;
    // Both the source pointer and the source count belong to the array being changed. The old
    // block must live until the copy is done, and the count of 3 must be taken before it becomes
    // 6.
    a.append(a);  // the block moves while it is read
    EXPECT_EQ(a.asked, (std::vector<uint32_t>{6}));
    ASSERT_EQ(a.count, 6u);
    EXPECT_EQ(V(a.data, a.data + 6), (V{1, 2, 3, 1, 2, 3}));
    a.append(a.data + 4, 2);  // fits: no move
    EXPECT_EQ(V(a.data, a.data + 8), (V{1, 2, 3, 1, 2, 3, 2, 3}));
}

TEST(GrowableArray, SetCountAllocatesExactlyAndShrinksInPlace)
{
    Spy<int> a;
    a.setCount(8);
    EXPECT_EQ(a.asked, (std::vector<uint32_t>{8}));
    for (int i = 0; i < 6; ++i)
        a.data[i] = i;
    int* block = a.data;
    // Shrinking changes the count alone. Elements 3 to 5 stay in the block, and the setSize below
    // brings them back into view.
    a.setCount(3);
    EXPECT_EQ(a.count, 3u);
    EXPECT_EQ(a.capacity, 8u);
    a.setSize(6);  // within the capacity: never reallocates
    EXPECT_EQ(a.data, block);
    EXPECT_EQ(a.asked.size(), 1u);
    EXPECT_EQ(V(a.data, a.data + 6), (V{0, 1, 2, 3, 4, 5}));  // old contents again
    // setCount asks for exactly 20, where append would double 8 to 32.
    a.setCount(20);
    EXPECT_EQ(a.asked, (std::vector<uint32_t>{8, 20}));
    EXPECT_EQ(a.capacity, 20u);
    EXPECT_EQ(V(a.data, a.data + 6), (V{0, 1, 2, 3, 4, 5}));
    // Unlike setCount, reserve may shrink the block: of the 20 elements the first 8 stay and the
    // count follows.
    a.reserve(0);  // 0 counts as 8, the elements in use are kept as far as they fit
    EXPECT_EQ(a.capacity, 8u);
    EXPECT_EQ(a.count, 8u);
    EXPECT_EQ(a.data[5], 5);
}

TEST(GrowableArray, ConstructorTakesCapacityAndCount)
{
    GROWABLE_ARRAY<double> none(0, 0);
    EXPECT_EQ(none.data, nullptr);
    EXPECT_EQ(none.capacity, 0u);
    GROWABLE_ARRAY<double> a(4, 2);
    EXPECT_EQ(a.capacity, 4u);
    EXPECT_EQ(a.count, 2u);
    // A count above the capacity raises the capacity to match.
    GROWABLE_ARRAY<double> b(2, 5);
    EXPECT_EQ(b.capacity, 5u);
    EXPECT_EQ(b.count, 5u);
}

TEST(GrowableArray, GrowthBeyondThirtyTwoBitsThrowsAndKeepsTheArray)
{
    GROWABLE_ARRAY<int> a;
    int item = 0;
    // One more element would wrap the 32-bit count to 0. The second case, UINT32_MAX - 1 plus 2,
    // wraps to 0 as well. The check has to come before any access, since there is no block.
    a.count = a.capacity = UINT32_MAX;  // pretend; data stays null
    EXPECT_THROW(a.addNew(), std::bad_alloc);
    EXPECT_EQ(a.count, UINT32_MAX);
    a.count = a.capacity = UINT32_MAX - 1;
    EXPECT_THROW(a.append(&item, 2), std::bad_alloc);
    EXPECT_EQ(a.count, UINT32_MAX - 1);
    EXPECT_EQ(a.data, nullptr);
    // Puts back a state that agrees with the null block before the destructor runs.
    a.count = a.capacity = 0;
}

namespace {

// An element whose construction fails once a budget is spent.
struct Fragile {
    static inline int budget = -1;  // -1: unlimited
    int value = 0;
    Fragile()
    {
        if (budget == 0)
            throw std::bad_alloc();
        if (budget > 0)
            --budget;
    }
};

}  // namespace

TEST(GrowableArray, FailedAllocationKeepsBlockAndCount)
{
    GROWABLE_ARRAY<Fragile> a;
    a.setCount(3);
    for (int i = 0; i < 3; ++i)
        a.data[i].value = i + 1;
    Fragile* block = a.data;
    // Growing from 3 needs a larger block, and construction of its third element throws. new[]
    // then destroys the two finished elements and frees that memory, so the array must not have
    // touched its own members yet.
    Fragile::budget = 2;
    EXPECT_THROW(a.addNew(), std::bad_alloc);
    Fragile::budget = -1;
    // Built while the budget is unlimited, so that the budget of 1 set next is spent entirely
    // inside append.
    Fragile item;
    Fragile::budget = 1;
    EXPECT_THROW(a.append(&item, 1), std::bad_alloc);
    Fragile::budget = -1;
    EXPECT_EQ(a.data, block);
    EXPECT_EQ(a.count, 3u);
    EXPECT_EQ(a.capacity, 3u);
    EXPECT_EQ(a.data[2].value, 3);
}

TEST(GrowableArray, NestedArraysAreCopiedByAssignment)
{
    GROWABLE_ARRAY<DEVORU2_BUFFER> polygons;
    DEVORU2_BUFFER square;
    for (int i = 0; i < 4; ++i)
        *square.addNew() = DEVORU2(i, -i);
    // Copies the polygon with its points. The fifth point added to square afterwards must not show
    // in the two stored copies, which keep 4 points.
    polygons.append(&square, 1);
    polygons.append(&square, 1);
    *square.addNew() = DEVORU2(9, 9);
    ASSERT_EQ(polygons.count, 2u);
    EXPECT_EQ(polygons.data[0].count, 4u);
    EXPECT_NE(polygons.data[0].data, square.data);
    EXPECT_NE(polygons.data[0].data, polygons.data[1].data);
    EXPECT_EQ(polygons.data[1].data[3].y, -3);

    // Growing moves the polygons by assignment into fresh elements.
    for (int i = 0; i < 10; ++i)
        polygons.addNew()->append(square);
    EXPECT_EQ(polygons.count, 12u);
    EXPECT_EQ(polygons.data[1].count, 4u);
    EXPECT_EQ(polygons.data[11].count, 5u);

    GROWABLE_ARRAY<DEVORU2_BUFFER> copy(polygons);
    EXPECT_EQ(copy.count, 12u);
    EXPECT_NE(copy.data[0].data, polygons.data[0].data);
    GROWABLE_ARRAY<DEVORU2_BUFFER> assigned;
    assigned = polygons;
    // Self-assignment must not release the polygons before they are copied.
    assigned = assigned;
    EXPECT_EQ(assigned.count, 12u);
    EXPECT_EQ(assigned.data[11].data[4].x, 9);
}

TEST(GrowableArray, DoublingNearTheThirtyTwoBitLimitDoesNotWrap)
{
    // Records what is asked and refuses it, so nothing is allocated.
    struct Refusing : GROWABLE_ARRAY<int> {
        std::vector<uint32_t> asked;
        void reallocate(uint32_t n) override
        {
            asked.push_back(n);
            throw std::bad_alloc();
        }
    } a;
    int item = 0;
    // Doubling this capacity gives 2^32, which wraps to 0, and a request for 0 would be taken as
    // 8. The growth has to settle on UINT32_MAX instead, for both addNew and append.
    a.count = a.capacity = 0x80000000u;
    EXPECT_THROW(a.addNew(), std::bad_alloc);
    EXPECT_THROW(a.append(&item, 1), std::bad_alloc);
    EXPECT_EQ(a.asked, (std::vector<uint32_t>{UINT32_MAX, UINT32_MAX}));
    EXPECT_EQ(a.count, 0x80000000u);
    a.count = a.capacity = 0;
}

// --- inline-storage and bounded variants ---------------------------------------

namespace {

// The same recorder as Spy for arrays with inline storage. An empty record means that the elements
// still fit the block in use.
template <class T, uint32_t N>
struct InlineSpy : INLINE_GROWABLE_ARRAY<T, N> {
    std::vector<uint32_t> asked;
    void reallocate(uint32_t n) override
    {
        asked.push_back(n);
        INLINE_GROWABLE_ARRAY<T, N>::reallocate(n);
    }
};

// An element with a small inline array, copied by assignment.
struct SmallRecord {
    INLINE_GROWABLE_ARRAY<int, 4> ints;
    int tag = 0;
};

}  // namespace

TEST(InlineGrowableArray, NineInlineThenAHeapBlockOfEighteen)
{
    InlineSpy<int, 9> a;
    GROWABLE_ARRAY<int>& generic = a;  // reached through the table
    EXPECT_EQ(a.capacity, 9u);
    EXPECT_EQ(a.count, 0u);
    for (int i = 0; i < 9; ++i)
        *generic.addNew() = i;
    EXPECT_TRUE(a.asked.empty());
    EXPECT_TRUE(a.isInline());
    *generic.addNew() = 9;
    EXPECT_EQ(a.asked, (std::vector<uint32_t>{18}));
    EXPECT_FALSE(a.isInline());
    EXPECT_EQ(a.capacity, 18u);
    EXPECT_EQ(V(a.data, a.data + 10), (V{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // setCount within the block keeps it; beyond takes exactly what is asked.
    generic.setCount(3);
    // The elements hidden by the shrink to 3 count as in use again here, so the move to 19 takes
    // them along and element 9 still holds 9.
    generic.setCount(18);
    EXPECT_EQ(a.asked.size(), 1u);
    generic.setCount(19);
    EXPECT_EQ(a.asked, (std::vector<uint32_t>{18, 19}));
    EXPECT_EQ(a.data[9], 9);
}

TEST(InlineGrowableArray, AppendDoublesFromTheInlineCapacity)
{
    const int items[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    InlineSpy<int, 5> a;
    GROWABLE_ARRAY<int>& generic = a;
    // Exactly fills the inline block, so there is no request.
    generic.append(items, 5);
    EXPECT_TRUE(a.asked.empty());
    generic.append(items, 0);
    EXPECT_TRUE(a.asked.empty());
    generic.append(items, 8);  // needs 13: 5, 10, 20
    EXPECT_EQ(a.asked, (std::vector<uint32_t>{20}));
    EXPECT_EQ(a.count, 13u);
    EXPECT_EQ(a.data[4], 5);
    // Element 12 is the eighth of the second batch: 5 + 7 = 12, value 8.
    EXPECT_EQ(a.data[12], 8);
}

TEST(InlineGrowableArray, ReallocateToNothingReturnsToTheInlineBlockAndGrowsAgain)
{
    INLINE_GROWABLE_ARRAY<int, 9> a;
    a.setCount(20);
    ASSERT_FALSE(a.isInline());
    // For an array with inline storage, 0 means giving up the heap block and the elements with it,
    // not reserving 8 as in the plain array.
    a.reallocate(0);
    EXPECT_TRUE(a.isInline());
    EXPECT_EQ(a.capacity, 9u);
    EXPECT_EQ(a.count, 0u);
    for (int i = 0; i < 30; ++i)
        *a.addNew() = i;
    EXPECT_EQ(a.count, 30u);
    // Doubling from 9 passes through 18 to 36.
    EXPECT_GE(a.capacity, 30u);
    EXPECT_EQ(a.data[29], 29);
    a.reallocate(0);
    a.setCount(2);
    EXPECT_EQ(a.capacity, 9u);
}

TEST(InlineGrowableArray, CopiesKeepTheInlineBlockWhenTheyFit)
{
    INLINE_GROWABLE_ARRAY<int, 4> small, big;
    *small.addNew() = 1;
    *small.addNew() = 2;
    for (int i = 0; i < 6; ++i)
        *big.addNew() = 10 + i;
    // The data pointer of the copy must refer to its own inline block; a copied pointer would
    // still aim into small.
    INLINE_GROWABLE_ARRAY<int, 4> copy(small);
    EXPECT_TRUE(copy.isInline());
    EXPECT_EQ(V(copy.data, copy.data + copy.count), (V{1, 2}));
    copy = big;
    EXPECT_FALSE(copy.isInline());
    // The copy takes room for the 6 elements in use, not the capacity of 8 that big reached by
    // doubling.
    EXPECT_EQ(copy.capacity, 6u);
    EXPECT_NE(copy.data, big.data);
    copy = small;  // fits the heap block: kept
    EXPECT_EQ(copy.capacity, 6u);
    EXPECT_EQ(V(copy.data, copy.data + copy.count), (V{1, 2}));
    copy = copy;
    EXPECT_EQ(copy.count, 2u);

    // Owning elements holding inline arrays: growth copies each record by
    // assignment into fresh ones; the leak checker sees every heap block.
    GROWABLE_ARRAY<SmallRecord> records;
    for (int r = 0; r < 20; ++r) {
        // Valid until the next addNew, which may move the records to a new block, so it is fetched
        // anew in each round.
        SmallRecord* rec = records.addNew();
        rec->tag = r;
        for (int i = 0; i < r % 7; ++i)
            *rec->ints.addNew() = r * 100 + i;
    }
    ASSERT_EQ(records.count, 20u);
    for (int r = 0; r < 20; ++r) {
        const SmallRecord& rec = records.data[r];
        EXPECT_EQ(rec.tag, r);
        ASSERT_EQ(rec.ints.count, static_cast<uint32_t>(r % 7));
        // Record 4 has four integers and stays inline, while records 5 and 6 have outgrown the
        // inline block. Being copied during growth must not change this.
        EXPECT_EQ(rec.ints.isInline(), r % 7 <= 4);
        for (int i = 0; i < r % 7; ++i)
            EXPECT_EQ(rec.ints.data[i], r * 100 + i);
    }
}

TEST(BoundedArray, StopsAtItsCapacity)
{
    int block[3] = {0, 0, 0};
    BOUNDED_ARRAY<int> a(block, 3);
    GROWABLE_ARRAY<int>& generic = a;
    int* p1 = generic.addNew();
    int* p2 = generic.addNew();
    int* p3 = generic.addNew();
    int* p4 = generic.addNew();  // full: the last element again
    EXPECT_EQ(p1, block);
    EXPECT_EQ(p2, block + 1);
    EXPECT_EQ(p3, block + 2);
    EXPECT_EQ(p4, block + 2);
    EXPECT_EQ(a.count, 3u);
    EXPECT_EQ(a.data, block);

    generic.setCount(1);
    EXPECT_EQ(a.count, 1u);
    // Clamped to the capacity instead of growing.
    generic.setCount(10);
    EXPECT_EQ(a.count, 3u);
    EXPECT_EQ(a.data, block);

    const int items[4] = {7, 8, 9, 10};
    generic.setCount(1);
    // With one element in use, 7 and 8 go to positions 1 and 2, and 9 and 10 are dropped. The
    // append after that finds no room and changes nothing.
    generic.append(items, 4);  // only two fit
    EXPECT_EQ(a.count, 3u);
    EXPECT_EQ(block[1], 7);
    EXPECT_EQ(block[2], 8);
    generic.append(items, 4);
    EXPECT_EQ(a.count, 3u);
    EXPECT_EQ(block[2], 8);

    // With no capacity there is no element to hand out.
    BOUNDED_ARRAY<int> none;
    EXPECT_THROW(none.addNew(), std::bad_alloc);
    // A block with capacity 0 counts as full even though its pointer is valid; addNew has no last
    // element to return and throws.
    none.setBlock(block, 0);
    EXPECT_THROW(static_cast<GROWABLE_ARRAY<int>&>(none).addNew(), std::bad_alloc);
    EXPECT_EQ(none.count, 0u);
}

TEST(BoundedArray, ReallocateNeverFreesTheOwnersBlock)
{
    // The owner's block is part of a larger one; the sanitizer would report
    // a bad free.
    std::vector<int> larger(10, -1);
    {
        BOUNDED_ARRAY<int> a(larger.data() + 2, 4);
        *a.addNew() = 5;
        *a.addNew() = 6;
        // An explicit reallocate may leave the owner's block, unlike addNew and append, which stop
        // when it is full. The elements are copied, so 5 and 6 also remain in larger.
        a.reallocate(8);  // into a block of its own
        EXPECT_NE(a.data, larger.data() + 2);
        EXPECT_EQ(a.capacity, 8u);
        EXPECT_EQ(V(a.data, a.data + 2), (V{5, 6}));
        a.reallocate(16);  // its own block is replaced and freed
        EXPECT_EQ(a.data[1], 6);
        // Drops the array's own block and starts empty. The next element goes to larger[0], and
        // the inner scope ends here so that the destructor has run before larger is read.
        a.setBlock(larger.data(), 2);  // back over the owner's memory
        EXPECT_EQ(a.count, 0u);
        *a.addNew() = 1;
    }
    EXPECT_EQ(larger[0], 1);
    EXPECT_EQ(larger[2], 5);
    EXPECT_EQ(larger[3], 6);
}

TEST(PolygonList, OwningElementsSurviveGrowthAndShrinking)
{
    static_assert(std::is_same_v<POLYGON2_LIST, GROWABLE_ARRAY<DEVORU2_BUFFER>>);
    POLYGON2_LIST polygons;
    for (int p = 0; p < 12; ++p) {
        // Polygon p gets p + 1 points. The pointer is used before the next addNew, since growth at
        // the ninth polygon moves them all.
        DEVORU2_BUFFER* polygon = polygons.addNew();
        for (int k = 0; k <= p; ++k)
            *polygon->addNew() = DEVORU2(p, k);
    }
    EXPECT_EQ(polygons.capacity, 16u);
    // The seven polygons beyond the count are neither destroyed nor emptied, so their points are
    // still there when the count goes back to 12.
    polygons.setCount(5);
    polygons.setCount(12);  // the old polygons show again
    EXPECT_EQ(polygons.data[11].count, 12u);
    EXPECT_EQ(polygons.data[11].data[11].y, 11);
    polygons.setCount(40);  // exactly 40, every polygon copied
    EXPECT_EQ(polygons.capacity, 40u);
    // Elements in the new part of the block are freshly constructed, so they are empty polygons.
    EXPECT_EQ(polygons.data[39].count, 0u);
    for (int p = 0; p < 12; ++p) {
        ASSERT_EQ(polygons.data[p].count, static_cast<uint32_t>(p + 1));
        EXPECT_EQ(polygons.data[p].data[p].x, p);
    }
    POLYGON2_LIST more;
    // Takes polygons 3 and 4, which have 4 and 5 points, and gives the copies blocks of their own.
    more.append(polygons.data + 3, 2);
    EXPECT_EQ(more.data[1].count, 5u);
    EXPECT_NE(more.data[1].data, polygons.data[4].data);
}

}  // namespace arrays_test
