/*
 * Pins down a growable array, the hash and compare callbacks for string and integer keys, and a
 * chained hash table whose bucket sharing and replacing match the callbacks' results. Table keys
 * travel as intptr_t, so a string key is a cast pointer, and the string behind it must live as
 * long as the table may compare it.
 */
#include "gemrender/support/HashTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gemrender;

TEST(SpecialArrayTest, ProcessArrayGrowsToTwiceAndOne)
{
    SPECIAL_ARRAY& a = ProcessSpecialArray();
    ASSERT_EQ(a.Count(), 0);
    std::vector<int32_t> capacities;
    for (int32_t i = 0; i < 15; ++i) {
        a.Push(i * 10);
        if (capacities.empty() || capacities.back() != a.Capacity())
            capacities.push_back(a.Capacity());
    }
    // Each growth gives twice the old capacity plus one: 0, 1, 3, 7, 15. The fifteenth push
    // therefore fills the last capacity exactly.
    EXPECT_EQ(capacities, (std::vector<int32_t>{1, 3, 7, 15}));
    EXPECT_EQ(a.Count(), 15);
    for (int32_t i = 0; i < 15; ++i)
        EXPECT_EQ(a.At(i), i * 10);
    while (a.Count() > 0)
        a.Pop();
    a.Pop();
    EXPECT_EQ(a.Count(), 0) << "an empty array stays empty";
}

TEST(SpecialArrayTest, FactorBelowOneStillGrows)
{
    SPECIAL_ARRAY a;
    a.growFactor = 0.5;
    // Half the capacity plus a step of 0 never exceeds the capacity, so the array needs a minimum
    // growth to fall back on. Four pushes end with no spare slot.
    a.growStep = 0;
    for (int32_t i = 0; i < 4; ++i)
        a.Push(i);
    EXPECT_EQ(a.Count(), 4);
    EXPECT_EQ(a.Capacity(), 4);
    EXPECT_EQ(a.At(3), 3);
}

TEST(KeyCallbackTest, Hashes)
{
    // The hash adds the key's bytes as little-endian groups of four, modulo 2^32, and the mask
    // then cuts the sum. Eight 0xFF bytes are 0xFFFFFFFF added twice, which wraps to 0xFFFFFFFE.
    const struct {
        const char* key;
        uint32_t mask, hash;
    } cases[] = {
        {"", 0xFFFFFFFF, 0},
        {"ab", 0xFFFFFFFF, 0x6261},
        {"ab", 0xF, 0x1},
        {"a", 0xFFFFFFFF, 0x61},
        {"abc", 0xFFFFFFFF, 0x636261},
        {"abcd", 0xFFFFFFFF, 0x64636261},
        {"abcde", 0xFFFFFFFF, 0x64636261 + 0x65},
        {"\xff\xff\xff\xff\xff\xff\xff\xff", 0xFFFFFFFF, 0xFFFFFFFE},  // wraps
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringKeyHash(c.key, c.mask), c.hash) << c.key;
    // A key at the very end of its buffer: no byte past the terminator is read.
    const std::string exact = "xy";
    EXPECT_EQ(StringKeyHash(exact.c_str(), 0xFF), 0x78u);
    EXPECT_EQ(IntKeyHash(0x1235, 15), 5u);
    EXPECT_EQ(IntKeyHash(-1, 15), 15u);
}

TEST(KeyCallbackTest, Comparisons)
{
    EXPECT_EQ(StringKeyCompare("abc", "abc"), 0);
    EXPECT_EQ(StringKeyCompare("abc", "abd"), -1);
    EXPECT_EQ(StringKeyCompare("ab", "abc"), -1);
    EXPECT_EQ(StringKeyCompare("\xe9", "z"), 1) << "bytes above 127 after ASCII";
    EXPECT_EQ(StringKeyCompare("z", "\xe9"), -1);
    EXPECT_EQ(IntKeyCompare(-1, 1), -1) << "signed";
    EXPECT_EQ(IntKeyCompare(INT32_MIN, INT32_MAX), -1);
    EXPECT_EQ(IntKeyCompare(5, 5), 0);
    EXPECT_EQ(IntKeyCompare(7, -7), 1);
}

TEST(BucketTableTest, StringKeysChainAndReplace)
{
    BucketTable<int> table;
    int one = 1, two = 2, three = 3;
    // "a" and "q" share bucket 1 of 16 (0x61 and 0x71).
    const std::string a = "a", q = "q", a2 = "a";
    EXPECT_EQ(table.Insert(reinterpret_cast<intptr_t>(a.c_str()), &one), nullptr);
    EXPECT_EQ(table.Insert(reinterpret_cast<intptr_t>(q.c_str()), &two), nullptr);
    EXPECT_EQ(table.Insert(reinterpret_cast<intptr_t>(a2.c_str()), &three), &one) << "equal text, other pointer";
    EXPECT_EQ(table.Count(), 2);
    std::vector<int> visited;
    table.ForEachMapEntry([&](intptr_t, int* v) { visited.push_back(*v); });
    EXPECT_EQ(visited, (std::vector<int>{3, 2})) << "chain order";
    EXPECT_EQ(table.ForEachMapEntry(nullptr, nullptr), 0);

    BucketTable<int> numbers;
    // Keys 17 and 1 both fall in bucket 1 of 16 and key 2 in bucket 2, hence the order 1, 2, 3.
    // Key 33 also maps to bucket 1 but equals neither entry there, so Find returns null.
    numbers.UseIntegerKeys();
    numbers.Insert(17, &one);
    numbers.Insert(1, &two);
    numbers.Insert(2, &three);
    visited.clear();
    numbers.ForEachMapEntry(
        [](intptr_t, int* v, void* user) { static_cast<std::vector<int>*>(user)->push_back(*v); }, &visited);
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3})) << "bucket by bucket";
    EXPECT_EQ(numbers.Find(1), &two);
    EXPECT_EQ(numbers.Find(33), nullptr);
}
