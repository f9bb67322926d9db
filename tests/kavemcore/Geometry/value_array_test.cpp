// The typed parameter block: tags, growth, accepted kinds, refused indexes,
// copies and the layout an outside reader sees.
#include "Geometry/ValueArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace value_array_test {

// Valid indexes run from 0 to 1023.
constexpr int LIMIT = 1024;

TEST(ValueArray, NewBlockIsEmptyUpToItsLimit)
{
    const VALUE_ARRAY block(LIMIT);
    EXPECT_EQ(block.allocated, 16);
    EXPECT_EQ(block.limit, LIMIT);
    EXPECT_EQ(block.tagOf(0), 1);
    EXPECT_EQ(block.tagOf(15), 1);
    // An index inside the limit but beyond the 16 allocated slots reads as empty, tag 1. Tag 0 is
    // kept for indexes the block can never hold.
    EXPECT_EQ(block.tagOf(1023), 1);
    EXPECT_EQ(block.tagOf(1024), 0);
    EXPECT_EQ(block.tagOf(-1), 0);
}

TEST(ValueArray, SetterGrowsByDoublingAndKeepsOldSlots)
{
    VALUE_ARRAY block(LIMIT);
    ASSERT_TRUE(block.setDouble(3, 2.5));
    ASSERT_TRUE(block.setInt(20, 5));
    // Index 20 does not fit into 16 slots, and one doubling is enough.
    EXPECT_EQ(block.allocated, 32);
    int i = 0;
    EXPECT_TRUE(block.getInt(20, i));
    EXPECT_EQ(i, 5);
    // Slot 21 exists after the growth but was never set, and an empty slot serves no getter.
    EXPECT_FALSE(block.getInt(21, i));
    EXPECT_EQ(block.tagOf(21), 1);
    double d = 0;
    EXPECT_TRUE(block.getDouble(3, d));
    EXPECT_EQ(d, 2.5);

    ASSERT_TRUE(block.setUInt(100, 7u));
    // Index 100 takes two doublings, 32 to 64 to 128.
    EXPECT_EQ(block.allocated, 128);
    ASSERT_TRUE(block.setChar(1023, 'x'));
    EXPECT_EQ(block.allocated, 1024);
    char c = 0;
    EXPECT_TRUE(block.getChar(1023, c));
    EXPECT_EQ(c, 'x');
}

TEST(ValueArray, ReadOnlyGettersTakeWritablePointersNeverTheReverse)
{
    VALUE_ARRAY block(LIMIT);
    double value = 1;
    double* p = &value;
    // The setter decides the kind, not the pointer passed in: p is writable, but it is stored as
    // read-only here.
    ASSERT_TRUE(block.setDoublePtr(1, p));
    double* writable = nullptr;
    const double* readOnly = nullptr;
    EXPECT_FALSE(block.getMutableDoublePtr(1, writable));
    EXPECT_TRUE(block.getDoublePtr(1, readOnly));
    EXPECT_EQ(readOnly, p);

    // Setting the same slot again replaces its kind as well as its value.
    ASSERT_TRUE(block.setMutableDoublePtr(1, p));
    EXPECT_TRUE(block.getMutableDoublePtr(1, writable));
    EXPECT_EQ(writable, p);
    // Cleared first, so that the value left by the earlier read cannot pass for a new one.
    readOnly = nullptr;
    EXPECT_TRUE(block.getDoublePtr(1, readOnly));
    EXPECT_EQ(readOnly, p);

    int n = 4;
    int* intWritable = nullptr;
    const int* intReadOnly = nullptr;
    // The int, unsigned and char pointers follow the same rule, each pair in two slots of its own.
    ASSERT_TRUE(block.setMutableIntPtr(2, &n));
    EXPECT_TRUE(block.getIntPtr(2, intReadOnly));
    ASSERT_TRUE(block.setIntPtr(3, &n));
    EXPECT_FALSE(block.getMutableIntPtr(3, intWritable));

    unsigned int u = 4;
    unsigned int* uWritable = nullptr;
    const unsigned int* uReadOnly = nullptr;
    ASSERT_TRUE(block.setMutableUIntPtr(4, &u));
    EXPECT_TRUE(block.getUIntPtr(4, uReadOnly));
    ASSERT_TRUE(block.setUIntPtr(5, &u));
    EXPECT_FALSE(block.getMutableUIntPtr(5, uWritable));

    char text[] = "abc";
    char* charWritable = nullptr;
    const char* charReadOnly = nullptr;
    ASSERT_TRUE(block.setMutableCharPtr(6, text));
    EXPECT_TRUE(block.getCharPtr(6, charReadOnly));
    EXPECT_EQ(charReadOnly, text);
    ASSERT_TRUE(block.setCharPtr(7, text));
    EXPECT_FALSE(block.getMutableCharPtr(7, charWritable));
}

TEST(ValueArray, ObjectServesDataButDataDoesNotServeObject)
{
    VALUE_ARRAY block(LIMIT);
    int object = 0;
    const int data = 0;
    ASSERT_TRUE(block.setObject(7, &object));
    ASSERT_TRUE(block.setData(8, &data));
    const void* read = nullptr;
    // An object pointer may be read as constant data, which takes rights away; the opposite
    // direction would add them and is refused.
    EXPECT_TRUE(block.getData(7, read));
    EXPECT_EQ(read, &object);
    void* asObject = nullptr;
    EXPECT_FALSE(block.getObject(8, asObject));
    EXPECT_TRUE(block.getObject(7, asObject));
    EXPECT_EQ(asObject, &object);
}

TEST(ValueArray, GettersCheckTheKind)
{
    VALUE_ARRAY block(LIMIT);
    ASSERT_TRUE(block.setInt(0, -3));
    ASSERT_TRUE(block.setDouble(1, 1.5));
    ASSERT_TRUE(block.setByte(2, 200));
    int i = 0;
    unsigned int u = 0;
    double d = 0;
    char c = 0;
    // There is no conversion between kinds, not even from int to unsigned or from byte to char.
    EXPECT_FALSE(block.getUInt(0, u));
    EXPECT_FALSE(block.getDouble(0, d));
    EXPECT_FALSE(block.getInt(1, i));
    EXPECT_FALSE(block.getChar(2, c));
    EXPECT_EQ(block.tagOf(0), VALUE_INT);
    EXPECT_EQ(block.tagOf(1), VALUE_DOUBLE);
    EXPECT_EQ(block.tagOf(2), VALUE_BYTE);
    // A refused getter leaves its output variable alone.
    EXPECT_EQ(i, 0);
    EXPECT_EQ(d, 0);
}

TEST(ValueArray, RefusedIndexesChangeNothing)
{
    VALUE_ARRAY block(LIMIT);
    ASSERT_TRUE(block.setInt(5, 9));
    // Kept to show that refused indexes do not reallocate the slots.
    const VALUE_SLOT* slots = block.slots.get();
    for (int index : {LIMIT, LIMIT + 1, -1, -1000}) {
        // Names the index in the message of a failure inside the loop.
        SCOPED_TRACE(index);
        EXPECT_FALSE(block.setInt(index, 1));
        EXPECT_FALSE(block.setDoublePtr(index, nullptr));
        EXPECT_FALSE(block.clear(index));
        int out = 0;
        EXPECT_FALSE(block.getInt(index, out));
    }
    EXPECT_EQ(block.allocated, 16);
    EXPECT_EQ(block.slots.get(), slots);
    int out = 0;
    EXPECT_TRUE(block.getInt(5, out));
    EXPECT_EQ(out, 9);
}

TEST(ValueArray, GetterAndClearNeverGrow)
{
    VALUE_ARRAY block(LIMIT);
    int i = 0;
    double d = 0;
    EXPECT_FALSE(block.getInt(500, i));
    // 16 is the first index past the initial slots.
    EXPECT_FALSE(block.getDouble(16, d));
    // True although no such slot is allocated: the index is within the limit and already counts as
    // empty.
    EXPECT_TRUE(block.clear(500));
    EXPECT_EQ(block.tagOf(500), 1);
    EXPECT_EQ(block.allocated, 16);
}

TEST(ValueArray, ClearAndClearAllEmptySlots)
{
    VALUE_ARRAY block(LIMIT);
    ASSERT_TRUE(block.setInt(1, 1));
    ASSERT_TRUE(block.setInt(2, 2));
    ASSERT_TRUE(block.setInt(40, 3));
    EXPECT_TRUE(block.clear(1));
    int i = 0;
    EXPECT_FALSE(block.getInt(1, i));
    EXPECT_TRUE(block.getInt(2, i));
    block.clearAll();
    for (int index : {1, 2, 40})
        EXPECT_EQ(block.tagOf(index), 1) << index;
    // Index 40 had grown the block to 64 slots, and emptying them keeps that capacity.
    EXPECT_EQ(block.allocated, 64);
}

TEST(ValueArray, CopiesOwnTheirSlotsAndSelfAssignmentChangesNothing)
{
    VALUE_ARRAY block(LIMIT);
    ASSERT_TRUE(block.setInt(30, 11));
    double x = 0;
    ASSERT_TRUE(block.setMutableDoublePtr(2, &x));

    VALUE_ARRAY& alias = block;
    const VALUE_SLOT* slots = block.slots.get();
    // Freeing the old slots before copying would lose the values here, because source and target
    // are the same block.
    block = alias;
    EXPECT_EQ(block.slots.get(), slots);
    EXPECT_EQ(block.allocated, 32);
    int i = 0;
    EXPECT_TRUE(block.getInt(30, i));
    EXPECT_EQ(i, 11);

    VALUE_ARRAY small(8);
    small = block;
    // The copy takes the limit along with the slots. With its own limit of 8 it could not hold
    // index 30.
    EXPECT_EQ(small.limit, LIMIT);
    EXPECT_EQ(small.allocated, 32);
    EXPECT_NE(small.slots.get(), block.slots.get());
    EXPECT_TRUE(small.getInt(30, i));
    double* p = nullptr;
    EXPECT_TRUE(small.getMutableDoublePtr(2, p));
    // Pointers are copied as pointers: both blocks now refer to the same x.
    EXPECT_EQ(p, &x);
    ASSERT_TRUE(small.setInt(30, 12));
    EXPECT_TRUE(block.getInt(30, i));
    // Writing 12 into the copy must not reach the original.
    EXPECT_EQ(i, 11);

    const VALUE_ARRAY copy(block);
    EXPECT_NE(copy.slots.get(), block.slots.get());
    EXPECT_TRUE(copy.getInt(30, i));
    EXPECT_EQ(i, 11);
}

TEST(ValueArray, OutsideReaderSeesTheFixedLayout)
{
    VALUE_ARRAY block(LIMIT);
    int n = 0;
    ASSERT_TRUE(block.setInt(0, 0x12345678));
    ASSERT_TRUE(block.setDouble(1, 0.75));
    ASSERT_TRUE(block.setMutableIntPtr(2, &n));
    ASSERT_TRUE(block.setChar(3, 'q'));

    // Read the block as raw bytes, the way a module built apart from us does.
    unsigned char raw[16];
    // The 16 header bytes are an 8-byte slot pointer, then the allocated count and the limit with
    // 4 bytes each. Reordering or adding members would break such a reader.
    std::memcpy(raw, &block, sizeof raw);
    const unsigned char* slots = nullptr;
    int32_t allocated = 0;
    int32_t limit = 0;
    std::memcpy(&slots, raw, 8);
    std::memcpy(&allocated, raw + 8, 4);
    std::memcpy(&limit, raw + 12, 4);
    EXPECT_EQ(allocated, 16);
    EXPECT_EQ(limit, LIMIT);

    // A slot is 16 bytes with the value at offset 0 and the tag at offset 8, so the tag of slot 3
    // is at byte 56.
    auto tag = [&](int index) {
        int32_t t = 0;
        std::memcpy(&t, slots + 16 * index + 8, 4);
        return t;
    };
    int32_t i = 0;
    std::memcpy(&i, slots, 4);
    EXPECT_EQ(i, 0x12345678);
    EXPECT_EQ(tag(0), 10);
    double d = 0;
    std::memcpy(&d, slots + 16, 8);
    EXPECT_EQ(d, 0.75);
    EXPECT_EQ(tag(1), 16);
    int* p = nullptr;
    std::memcpy(&p, slots + 32, 8);
    EXPECT_EQ(p, &n);
    EXPECT_EQ(tag(2), 11);
    // Byte 48 is where slot 3 begins, 3 x 16.
    EXPECT_EQ(static_cast<char>(slots[48]), 'q');
    EXPECT_EQ(tag(3), 4);
    EXPECT_EQ(tag(4), 1);
}

// The slots' owner: a move hands the block over, reset and the end of scope
// free it once, with the release its kind names.
struct Counted {
    // Counts the live objects: a block that is lost leaves it above zero, one freed twice takes it
    // below.
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};

TEST(BlockOwner, MovesHandOverAndEachBlockIsFreedOnce)
{
    {
        BlockOwner<Counted> a(new Counted);
        BlockOwner<Counted> b(std::move(a));
        EXPECT_EQ(a, nullptr);
        EXPECT_NE(b, nullptr);
        a = std::move(b);
        EXPECT_EQ(Counted::alive, 1);
        a.reset(new Counted);
        // reset() deletes the old object when it takes the new one, so the count stays at 1.
        EXPECT_EQ(Counted::alive, 1);
        ArrayOwner<Counted> many(new Counted[3]);
        EXPECT_EQ(Counted::alive, 4);
        // release() gives up ownership, so the array is deleted by hand and its owner frees
        // nothing at the end of the scope.
        delete[] many.release();
        EXPECT_EQ(Counted::alive, 1);
        // Memory from malloc must go back through free, hence the explicit release kind.
        BlockOwner<char, BlockRelease::Free> text(static_cast<char*>(std::malloc(4)));
        EXPECT_NE(text, nullptr);
    }
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace value_array_test
