// One id list of a parameter bag stored alone: sizes, writing and reading
// of double, int and array lists.

#include "document/MemoryStream.h"
#include "document/OptimiserParameterTables.h"
#include "document/ParameterBag.h"
#include "document/PropertySet.h"
#include "mainlib/EngineError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace parameter_list_streaming_test {

// Checks that one id list of a parameter bag, stored by itself, has the predicted size, the
// expected bytes and the same values when read back. A record is a 32-bit mask in which bit n
// stands for place n of the list, followed by the values of the set bits in rising order. Records
// are written from a filled bag or put together by hand with Put, then read into an empty bag. A
// stream keeps its read position apart from its size, so the tests read what they have just
// written without a rewind.
constexpr int kDoubles[] = {101, PARAMETER_ID_RETIRED, 102, 103, PARAMETER_ID_END};
constexpr int kArrays[] = {201, 202, PARAMETER_ID_END};

uint32_t U32At(const MEMORY_STREAM& s, size_t at)
{
    // Copying the bytes avoids a misaligned read at odd offsets; the word comes out in the host's
    // byte order.
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

// The argument type alone picks 4 or 8 bytes, so callers spell out uint32_t{...} or a double
// literal; a plain int would be ambiguous between the two overloads.
void Put(MEMORY_STREAM& s, uint32_t v) { s.write(&v, 4); }
void Put(MEMORY_STREAM& s, double v) { s.write(&v, 8); }

void SetPairs(PARAMETER_BAG& bag, int id, const std::vector<int32_t>& halves)
{
    bag.addPairArray(id);
    PARAMETER_ARRAY a;
    a.id = id;
    // The descriptor's data pointer is not const, but setValue only copies from it, so the
    // caller's vector stays unchanged.
    a.data = const_cast<int32_t*>(halves.data());
    // Count is in pairs, not words: the four halves {1, 2, -3, 4} give 2.
    a.count = static_cast<int32_t>(halves.size() / 2);
    ASSERT_EQ(bag.setValue(ARRAY_REDIRECT_ID, PROPERTY_POINTER, &a), 0);
}

std::vector<int32_t> Pairs(PARAMETER_BAG& bag, int id)
{
    PARAMETER_ARRAY a;
    a.id = id;
    // An id that is missing or unset gives an empty vector, the same answer as a set array of no
    // pairs.
    if (bag.getValue(ARRAY_REDIRECT_ID, PROPERTY_POINTER, &a) != 0)
        return {};
    const auto* p = static_cast<const int32_t*>(a.data);
    return std::vector<int32_t>(p, p + 2 * a.count);
}

TEST(ParameterListStreaming, ABagWithoutTheIdsWritesTheMaskAlone)
{
    PARAMETER_BAG bag;
    double other = 3;
    bag.setValue(999, PROPERTY_DOUBLE, &other);
    for (auto kind : {PARAMETER_LIST_KIND::DOUBLES, PARAMETER_LIST_KIND::INTS, PARAMETER_LIST_KIND::PAIR_ARRAYS,
                      PARAMETER_LIST_KIND::INT_ARRAYS}) {
        // A bag with none of the listed ids still costs one mask word for every kind; id 999 is in
        // no list and leaves no trace.
        PARAMETER_BAG_SOURCE source(bag);
        MEMORY_STREAM s(16);
        EXPECT_EQ(ParameterListSize(kind, kDoubles, source), 4);
        WriteParameterList(kind, kDoubles, source, s);
        ASSERT_EQ(s.size(), 4u);
        EXPECT_EQ(U32At(s, 0), 0u);
    }
}

TEST(ParameterListStreaming, DoubleListRoundTripsAndSkipsTheRetiredPlace)
{
    PARAMETER_BAG bag;
    double a = 1.5, c = -2.25;
    bag.setValue(101, PROPERTY_DOUBLE, &a);
    bag.setValue(103, PROPERTY_DOUBLE, &c);
    bag.setValue(PARAMETER_ID_RETIRED, PROPERTY_DOUBLE, &a);  // a place, never stored
    // The mask takes 4 bytes and the doubles of 101 and 103 take 8 each; the value set under the
    // retired id adds nothing.
    EXPECT_EQ(DoubleListSize(kDoubles, bag), 4 + 16);
    MEMORY_STREAM s(64);
    WriteDoubleList(kDoubles, bag, s);
    ASSERT_EQ(s.size(), 20u);
    // Places count from 0 with the retired one included, so 101 is bit 0 and 103 is bit 3, not bit
    // 2.
    EXPECT_EQ(U32At(s, 0), 0b1001u);

    PARAMETER_BAG back;
    ReadDoubleList(kDoubles, back, s);
    double v = 0;
    EXPECT_TRUE(back.getDouble(101, &v));
    EXPECT_EQ(v, 1.5);
    EXPECT_TRUE(back.getDouble(103, &v));
    EXPECT_EQ(v, -2.25);
    EXPECT_FALSE(back.getDouble(102, &v));
    // Ending exactly at the end shows that the reader takes as many bytes as the writer made,
    // which matters when other data follows in the stream.
    EXPECT_EQ(s.readPosition(), s.size());
}

TEST(ParameterListStreaming, IntListSizesFourBytesAValue)
{
    PARAMETER_BAG bag;
    int32_t one = 7;
    bag.setValue(102, PROPERTY_INT, &one);
    EXPECT_EQ(IntListSize(kDoubles, bag), 8);
    MEMORY_STREAM s(16);
    WriteIntList(kDoubles, bag, s);
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(U32At(s, 0), 0b100u);
    EXPECT_EQ(U32At(s, 4), 7u);
}

TEST(ParameterListStreaming, PairAndIntArrayListsRoundTrip)
{
    PARAMETER_BAG bag;
    SetPairs(bag, 202, {1, 2, -3, 4});
    // Mask, then a count word for 202, then two pairs of 8 bytes; the unset 201 costs only its
    // zero bit.
    EXPECT_EQ(PairArrayListSize(kArrays, bag), 4 + 4 + 16);
    MEMORY_STREAM s(64);
    WritePairArrayList(kArrays, bag, s);
    ASSERT_EQ(s.size(), 24u);
    PARAMETER_BAG back;
    // The target bag has no entry declared for 202; reading the list makes one.
    ReadPairArrayList(kArrays, back, s);
    EXPECT_EQ(Pairs(back, 202), (std::vector<int32_t>{1, 2, -3, 4}));
    EXPECT_TRUE(Pairs(back, 201).empty());

    PARAMETER_BAG ints;
    ints.addIntArray(201);
    const int32_t values[] = {5, 6, 7};
    PARAMETER_ARRAY a;
    a.id = 201;
    a.data = const_cast<int32_t*>(values);
    a.count = 3;
    ASSERT_EQ(ints.setValue(ARRAY_REDIRECT_ID, PROPERTY_POINTER, &a), 0);
    EXPECT_EQ(IntArrayListSize(kArrays, ints), 4 + 4 + 12);
    MEMORY_STREAM t(64);
    WriteIntArrayList(kArrays, ints, t);
    EXPECT_EQ(t.size(), 20u);
    PARAMETER_BAG intsBack;
    // Reads through the general function and a source wrapped round the bag, so the wrapper's
    // array setter and getter are covered as well.
    PARAMETER_BAG_SOURCE source(intsBack);
    ReadParameterList(PARAMETER_LIST_KIND::INT_ARRAYS, kArrays, source, t);
    int count = 0;
    const int32_t* read = nullptr;
    ASSERT_TRUE(source.getIntArray(201, &count, &read));
    ASSERT_EQ(count, 3);
    EXPECT_EQ(read[2], 7);
}

TEST(ParameterListStreaming, ValuesPastTheEndOrAtTheRetiredPlaceAreReadAndDropped)
{
    MEMORY_STREAM s(64);
    Put(s, uint32_t{0b1010u | 1u << 20});  // 4556's place, 103, and a bit past the end
    // Values follow in bit order: 9.0 belongs to the retired place, 3.0 to 103 and 8.0 to bit 20.
    // If 9.0 were skipped without being consumed, 103 would receive it instead of 3.0.
    Put(s, 9.0);
    Put(s, 3.0);
    Put(s, 8.0);
    PARAMETER_BAG bag;
    ReadDoubleList(kDoubles, bag, s);
    double v = 0;
    EXPECT_FALSE(bag.getDouble(PARAMETER_ID_RETIRED, &v));
    EXPECT_TRUE(bag.getDouble(103, &v));
    EXPECT_EQ(v, 3.0);
    EXPECT_EQ(bag.entries().size(), 1u);
    EXPECT_EQ(s.readPosition(), s.size());
}

TEST(ParameterListStreaming, AShortRecordThrowsAndKeepsEarlierValues)
{
    MEMORY_STREAM s(64);
    // Bits 0, 2 and 3 announce 101, 102 and 103, so three doubles are due.
    Put(s, uint32_t{0b1101});
    Put(s, 1.0);
    Put(s, 2.0);
    s.write("abc", 3);  // 103's value cut short
    PARAMETER_BAG bag;
    EXPECT_THROW(ReadDoubleList(kDoubles, bag, s), _ErrorState);
    double v = 0;
    EXPECT_TRUE(bag.getDouble(101, &v));
    EXPECT_TRUE(bag.getDouble(102, &v));
    // The second getDouble overwrote v, so this is 102's value; each value is stored as soon as it
    // is read, before the failure at 103.
    EXPECT_EQ(v, 2.0);
    EXPECT_FALSE(bag.getDouble(103, &v));

    // A count past the bytes left fails before anything is allocated.
    MEMORY_STREAM huge(64);
    Put(huge, uint32_t{1});
    // This count asks for about 17 GB of pairs while only the 8 bytes of one pair follow.
    Put(huge, uint32_t{0x7FFFFFFF});
    Put(huge, 1.0);
    PARAMETER_BAG none;
    EXPECT_THROW(ReadPairArrayList(kArrays, none, huge), _ErrorState);
    EXPECT_TRUE(Pairs(none, 201).empty());
}

}  // namespace parameter_list_streaming_test
