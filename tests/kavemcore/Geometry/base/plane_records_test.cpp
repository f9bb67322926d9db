// Plane similarity, small vector operations, small inline arrays, the
// saved list cursor and the index sort.
#include "Geometry/base/List.h"
#include "Geometry/base/PlaneRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Compares addresses as bytes: the result is true when data lies in the half-open range from the
// start of the object to sizeof(A) bytes after it. A heap block lies outside the object, so this
// tells the two storage places apart for both array types tested below.
template <class A>
bool usesInlineRoom(const A& array, const void* data)
{
    const char* p = static_cast<const char*>(data);
    const char* begin = reinterpret_cast<const char*>(&array);
    return p >= begin && p < begin + sizeof(A);
}

}  // namespace

TEST(PlaneSimilarity, DefaultIsTheInvalidIdentity)
{
    const PLANE_SIMILARITY s;
    EXPECT_EQ(s.scale, 1);
    EXPECT_EQ(s.rotation.x, 1);
    EXPECT_EQ(s.rotation.y, 0);
    EXPECT_EQ(s.shift.x, 0);
    EXPECT_EQ(s.shift.y, 0);
    EXPECT_EQ(s.valid, 0);
    // The point must come back unchanged even though valid is 0.
    const DEVORU2 p = s.apply(DEVORU2(-2.5, 7.25));
    EXPECT_EQ(p.x, -2.5);
    EXPECT_EQ(p.y, 7.25);
}

TEST(PlaneSimilarity, TurnsScalesAndShifts)
{
    DEVORU2 quarter;
    quarter.setAngle(90, true);
    PLANE_SIMILARITY s;
    s.valid = 1;
    // The quarter turn takes (1, 0) to (0, 1) and the scale 2 makes it (0, 2). The checks allow
    // 1e-15 because the cosine of 90 degrees need not come out as exactly 0.
    s.set(2, quarter, DEVORU2(0, 0));
    EXPECT_EQ(s.valid, 1);  // set leaves the flag alone
    DEVORU2 p = s.apply(DEVORU2(1, 0));
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, 2, 1e-15);

    // A turn by 30 degrees, scale 3 and a shift, against the rotation of
    // the same point by the free function.
    DEVORU2 r;
    r.setAngle(30, true);
    s.set(3, r, DEVORU2(1, -1));
    const DEVORU2 v(2, 5);
    p = s.apply(v);
    const DEVORU2 turned = RotateDevoru2(r, v);
    // The order is turn, scale, shift: the shift is added after the scaling, so it enters as 1 and
    // -1, not as 3 and -3.
    EXPECT_DOUBLE_EQ(p.x, 3 * turned.x + 1);
    EXPECT_DOUBLE_EQ(p.y, 3 * turned.y - 1);
    // Worked out from cos and sin directly, so a mistake shared by apply and RotateDevoru2 would
    // still show.
    const double t = 30 * std::numbers::pi / 180;
    EXPECT_NEAR(turned.x, 2 * std::cos(t) - 5 * std::sin(t), 1e-14);
    EXPECT_NEAR(turned.y, 2 * std::sin(t) + 5 * std::cos(t), 1e-14);
}

TEST(SmallVectors, FillSubtractScaleAndMultiply)
{
    DEVORU4 a(2.0);
    // 2 minus (1, 2, 3, 4) is (1, 0, -1, -2), and times -2 gives (-2, 0, 2, 4). The second entry
    // may become -0, which compares equal to 0.
    a -= DEVORU4(1, 2, 3, 4);
    a *= -2;
    EXPECT_EQ(a.x, -2);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.z, 2);
    EXPECT_EQ(a.w, 4);

    DEVORU6 b(1.5);
    DEVORU6 c(0.0);
    for (int i = 0; i < 6; ++i)
        c.v[i] = i;
    b -= c;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b.v[i], 1.5 - i);

    // Rows (1 2 / 3 4) times (5 6 / 7 8).
    const DEVORU4 m = Matrix2Product(DEVORU4(1, 2, 3, 4), DEVORU4(5, 6, 7, 8));
    // Row times column: 1*5 + 2*7 = 19, 1*6 + 2*8 = 22, 3*5 + 4*7 = 43 and 3*6 + 4*8 = 50.
    EXPECT_EQ(m.x, 19);
    EXPECT_EQ(m.y, 22);
    EXPECT_EQ(m.z, 43);
    EXPECT_EQ(m.w, 50);

    struct EDGE_RECORD {
        LINE2 line;
        int extra;
    } record{LINE2(DEVORU2(3, -1), 2), 9};
    // Normal times point plus offset: 3*1 - 1*4 + 2 = 1.
    EXPECT_EQ(LineValue2D(record.line, DEVORU2(1, 4)), 1);
}

TEST(SmallArrays, Devoru2SmallArrayMovesBetweenInlineRoomAndHeap)
{
    DEVORU2_SMALL_ARRAY a(10);
    EXPECT_EQ(a.count, 10);
    EXPECT_TRUE(usesInlineRoom(a, a.data));
    // Kept to check that shrinking later returns to this same address.
    const DEVORU2* room = a.data;
    a.resize(100);
    EXPECT_EQ(a.count, 100);
    EXPECT_FALSE(usesInlineRoom(a, a.data));
    for (int i = 0; i < 100; ++i)  // the heap block holds all of them
        a.data[i] = DEVORU2(i, -i);
    // 64 entries still fit in the object and 65 do not, so these two resizes test both sides of
    // the limit.
    a.resize(64);
    EXPECT_EQ(a.count, 64);
    EXPECT_EQ(a.data, room);
    a.resize(65);
    EXPECT_FALSE(usesInlineRoom(a, a.data));
    // Built large, freed by the destructor (checked by the sanitiser).
    DEVORU2_SMALL_ARRAY big(200);
    EXPECT_FALSE(usesInlineRoom(big, big.data));
    DEVORU2_SMALL_ARRAY none;
    EXPECT_EQ(none.count, 0);
}

TEST(SmallArrays, IndexListResizesAndCopies)
{
    INDEX_LIST a(5);
    EXPECT_TRUE(usesInlineRoom(a, a.data));
    // Five entries fit inside the object; the sixth forces a heap block.
    a.resize(6);
    EXPECT_FALSE(usesInlineRoom(a, a.data));
    for (int i = 0; i < 6; ++i)
        a.data[i] = 10 * i;

    INDEX_LIST b(2);
    // The target has room for two entries in use and must grow past its inline limit before it can
    // take six.
    b = a;
    ASSERT_EQ(b.count, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b.data[i], 10 * i);

    INDEX_LIST c(3);
    c.data[0] = 7;
    c.data[1] = 8;
    c.data[2] = 9;
    // The way back: b holds a heap block and must end in its inline room with the three new
    // values.
    b = c;
    ASSERT_EQ(b.count, 3);
    EXPECT_TRUE(usesInlineRoom(b, b.data));
    EXPECT_EQ(b.data[2], 9);
    const INDEX_LIST& alias = b;
    // Assignment to itself through a reference. An assignment that dropped the old entries before
    // copying would lose them here.
    b = alias;
    EXPECT_EQ(b.count, 3);
    EXPECT_EQ(b.data[0], 7);
}

TEST(ListState, NextWalksTheSavedCursor)
{
    LIST list;
    LIST_ITEM* only = new LIST_ITEM;
    list.addLast(only);
    LIST_STATE one(list);
    // The saved cursor already stands on the only item, so there is no next one. At the end next
    // returns null but leaves cPtr on the last item, so a repeated call gives the same answer.
    EXPECT_EQ(one.next(), nullptr);
    EXPECT_EQ(one.cPtr, only);
    EXPECT_EQ(one.next(), nullptr);
    EXPECT_EQ(one.cPtr, only);

    LIST_ITEM* second = new LIST_ITEM;
    LIST_ITEM* third = new LIST_ITEM;
    list.addLast(second);
    list.addLast(third);
    LIST_STATE state(list);
    // The state starts from the list's own cursor, still on the first item after two more were
    // added, so the first call gives the second item.
    EXPECT_EQ(state.next(), second);
    EXPECT_EQ(state.next(), third);
    EXPECT_EQ(state.next(), nullptr);
    EXPECT_EQ(state.cPtr, third);
    EXPECT_EQ(list.cPtr, only);  // the list's own cursor stays

    LIST empty;
    LIST_STATE none(empty);
    EXPECT_EQ(none.next(), nullptr);
}

TEST(SortIndices, AscendingInPlace)
{
    struct Case {
        std::vector<int> input, sorted;
    };
    const Case cases[] = {
        {{}, {}},
        {{4}, {4}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
        {{4, 3, 2, 1}, {1, 2, 3, 4}},
        {{5, -1, 5, 0, -1, 9}, {-1, -1, 0, 5, 5, 9}},
    };
    for (const Case& c : cases) {
        std::vector<int> v = c.input;
        ARRAY_VIEW<int> out;
        // The view is laid over the vector's own storage and the sort happens there, so v itself
        // is compared with the expected order afterwards. The empty case passes count 0.
        ARRAY_VIEW<int>& r = SortIndicesAscending(out, v.data(), static_cast<int>(v.size()));
        EXPECT_EQ(&r, &out);
        EXPECT_EQ(out.data, v.data());
        EXPECT_EQ(out.count, static_cast<int>(v.size()));
        EXPECT_EQ(v, c.sorted);
    }
}
