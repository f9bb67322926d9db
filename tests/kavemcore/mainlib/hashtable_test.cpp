#include "mainlib/HashTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Kind = void (HashTable::*)();

uintptr_t K(const char* text)
{
    return reinterpret_cast<uintptr_t>(text);
}

// The bucket a key lands in, read from the iterator when the walk reaches
// the key (its bucket index has moved past the key's bucket).
int bucketOf(Kind kind, uintptr_t key, unsigned int buckets = 16)
{
    HashTable t;
    (t.*kind)();
    t.rehash(buckets);
    t.insert(key, 1);
    HashTable::Iterator it;
    t.beginIteration(it);
    uintptr_t k;
    while (t.next(it, &k, nullptr)) {
        if (k == key) {
            return it.bucket - 1;
        }
    }
    return -1;
}

std::vector<uintptr_t> keysInWalkOrder(const HashTable& t)
{
    std::vector<uintptr_t> keys;
    HashTable::Iterator it;
    t.beginIteration(it);
    uintptr_t k;
    while (t.next(it, &k, nullptr)) {
        keys.push_back(k);
    }
    return keys;
}

}  // namespace

TEST(HashTable, KeysLandInTheirBuckets)
{
    const Kind exact = &HashTable::useStringKeys;
    const Kind noCase = &HashTable::useNoCaseKeys;
    struct Case {
        const char* what;
        Kind kind;
        uintptr_t key;
        unsigned int buckets;
        int bucket;
    } cases[] = {
        {"AB", exact, K("AB"), 16, 1},                   // 0x4241
        {"BA", exact, K("BA"), 16, 2},                   // 0x4142
        {"ABCDE", exact, K("ABCDE"), 16, 6},             // 0x44434241 + 0x45
        {"ABCDEFGHI", exact, K("ABCDEFGHI"), 256, 0xCF}, // 0x41 + 0x45 + 0x49, three words
        {"empty text", exact, K(""), 16, 0},
        {"null text", exact, 0, 16, 0},
        // With 256 buckets the case of a letter shows in the bucket.
        {"photo exact", exact, K("photo"), 256, 0xDF},   // 0x70 + 0x6F
        {"PHOTO exact", exact, K("PHOTO"), 256, 0x9F},   // 0x50 + 0x4F
        {"photo no case", noCase, K("photo"), 256, 0x9F},
        {"PHOTO no case", noCase, K("PHOTO"), 256, 0x9F},
        {"cyrillic small a", noCase, K("\xA0"), 256, 0x80},
        {"cyrillic capital A", noCase, K("\x80"), 256, 0x80},
        {"cyrillic small ya", noCase, K("\xEF"), 256, 0x9F},
        {"cyrillic small ya exact", exact, K("\xEF"), 256, 0xEF},
        {"pointer 0x1000", &HashTable::usePointerKeys, 0x1000, 16, 0},
        {"pointer 0x1004", &HashTable::usePointerKeys, 0x1004, 16, 1},
        {"pointer 0x103C", &HashTable::usePointerKeys, 0x103C, 16, 15},
        {"int 0x23", &HashTable::useIntKeys, 0x23, 16, 3},
        {"int -1", &HashTable::useIntKeys, static_cast<uintptr_t>(-1), 16, 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bucketOf(c.kind, c.key, c.buckets), c.bucket) << c.what;
    }
}

TEST(HashTable, TextHashReadsNoBytePastTheTerminator)
{
    // A heap text whose last word is partial: reading the whole word would
    // run off the allocation.
    char* text = new char[6];
    std::memcpy(text, "ABCDE", 6);
    EXPECT_EQ(bucketOf(&HashTable::useStringKeys, K(text), 256), 0x86);
    delete[] text;
    // Bytes after the terminator do not count (enough buckets to see them).
    char buffer[8] = {'A', 'B', 'C', 'D', 'E', '\0', 'x', 'y'};
    EXPECT_EQ(bucketOf(&HashTable::useStringKeys, K(buffer), 1u << 17), 0x44434286 & 0x1FFFF);
}

TEST(HashTable, CaseFreeKeysAreOneKeyButCyrillicCaseStaysTwo)
{
    HashTable t;
    t.useNoCaseKeys();
    t.rehash(256);  // a fold missing from the hash would split the keys
    const char* lower = "photo";
    EXPECT_EQ(t.insert(K(lower), 1), 0u);
    EXPECT_EQ(t.insert(K("PHOTO"), 2), 1u);
    EXPECT_EQ(t.getCount(), 1);
    EXPECT_EQ(t.lookup(K("PhOtO")), 2u);
    EXPECT_EQ(keysInWalkOrder(t), std::vector<uintptr_t>{K(lower)});

    // The comparison folds only A-Z/a-z: small and capital Cyrillic letters
    // share a bucket but are two keys.
    const char* small = "\xA0\xE5";
    const char* capital = "\x80\x95";
    t.insert(K(small), 3);
    t.insert(K(capital), 4);
    EXPECT_EQ(t.getCount(), 3);
    EXPECT_EQ(t.lookup(K(small)), 3u);
    EXPECT_EQ(t.lookup(K(capital)), 4u);
    EXPECT_EQ(bucketOf(&HashTable::useNoCaseKeys, K(small), 256),
              bucketOf(&HashTable::useNoCaseKeys, K(capital), 256));
}

TEST(HashTable, ExactKeysCompareTextNotPointers)
{
    HashTable t;
    std::string a = "Camera", b = "Camera", c = "camera";
    t.insert(K(a.c_str()), 10);
    EXPECT_EQ(t.lookup(K(b.c_str())), 10u);
    EXPECT_EQ(t.contains(K(b.c_str())), 1);
    EXPECT_EQ(t.contains(K(c.c_str())), 0);
    EXPECT_EQ(t.lookup(K(c.c_str())), 0u);
    // A null key is a key of its own.
    t.insert(0, 11);
    t.insert(K(""), 12);
    EXPECT_EQ(t.lookup(0), 11u);
    EXPECT_EQ(t.lookup(K("")), 12u);
    EXPECT_EQ(t.getCount(), 3);
}

TEST(HashTable, InsertReplacesValueAndKeepsFirstKeyPointer)
{
    HashTable t;
    std::string first = "key", second = "key";
    EXPECT_EQ(t.insert(K(first.c_str()), 5), 0u);
    EXPECT_EQ(t.insert(K(second.c_str()), 6), 5u);
    EXPECT_EQ(t.getCount(), 1);
    EXPECT_EQ(t.lookup(K("key")), 6u);
    uintptr_t key = 0, value = 0;
    HashTable::Iterator it;
    t.beginIteration(it);
    ASSERT_EQ(t.next(it, &key, &value), 1);
    EXPECT_EQ(key, K(first.c_str()));
    EXPECT_EQ(value, 6u);
}

TEST(HashTable, RemoveUnlinksFromAnyPlaceInTheChain)
{
    HashTable t;
    t.useIntKeys();
    for (uintptr_t k : {1, 17, 33, 49}) {  // one chain
        t.insert(k, k * 10);
    }
    EXPECT_EQ(t.remove(5), 0u);
    EXPECT_EQ(t.getCount(), 4);
    EXPECT_EQ(t.remove(17), 170u);  // middle
    EXPECT_EQ(t.remove(49), 490u);  // tail
    EXPECT_EQ(t.remove(1), 10u);    // head
    EXPECT_EQ(t.remove(1), 0u);
    EXPECT_EQ(t.getCount(), 1);
    EXPECT_EQ(t.lookup(33), 330u);
    t.insert(65, 650);
    EXPECT_EQ(keysInWalkOrder(t), (std::vector<uintptr_t>{33, 65}));
}

TEST(HashTable, IntegerAndPointerKeysCompareAsTheirType)
{
    HashTable ints;
    ints.useIntKeys();
    const uintptr_t minusOne = static_cast<uintptr_t>(-1);
    ints.insert(minusOne, 1);
    ints.insert(15, 2);  // same bucket, another key
    EXPECT_EQ(ints.getCount(), 2);
    EXPECT_EQ(ints.lookup(minusOne), 1u);
    EXPECT_EQ(ints.lookup(15), 2u);

    HashTable ptrs;
    ptrs.usePointerKeys();
    ptrs.insert(0x1000, 1);
    ptrs.insert(0x1001, 2);  // same bucket, another address
    EXPECT_EQ(ptrs.getCount(), 2);
    EXPECT_EQ(ptrs.lookup(0x1001), 2u);
    EXPECT_EQ(ptrs.contains(0x1002), 0);
}

TEST(HashTable, WalkRunsByBucketThenChainOrder)
{
    HashTable t;
    t.useIntKeys();
    HashTable::Iterator it;
    t.beginIteration(it);
    EXPECT_EQ(t.next(it, nullptr, nullptr), 0);  // empty: done at once
    EXPECT_EQ(t.next(it, nullptr, nullptr), 0);

    for (uintptr_t k : {18, 17, 1, 2, 33, 15}) {
        t.insert(k, k + 100);
    }
    const std::vector<uintptr_t> expected{17, 1, 33, 18, 2, 15};
    EXPECT_EQ(keysInWalkOrder(t), expected);

    std::vector<uintptr_t> seen;
    t.forEach(
        [](uintptr_t key, uintptr_t value, void* user) {
            EXPECT_EQ(value, key + 100);
            static_cast<std::vector<uintptr_t>*>(user)->push_back(key);
        },
        &seen);
    EXPECT_EQ(seen, expected);
    t.forEach(nullptr, nullptr);
}

TEST(HashTable, BucketsGrowWithTheCountAndShrinkBackToSixteen)
{
    HashTable t;
    t.useIntKeys();
    for (uintptr_t k = 0; k < 16; ++k) {
        t.insert(k, k + 1);
    }
    EXPECT_EQ(t.getBucketCount(), 16u);
    for (uintptr_t k = 16; k < 1000; ++k) {
        t.insert(k, k + 1);
        ASSERT_GE(t.getBucketCount(), static_cast<unsigned>(t.getCount())) << k;
    }
    EXPECT_EQ(t.getBucketCount(), 1024u);
    for (uintptr_t k = 0; k < 1000; k += 2) {
        t.remove(k);
    }
    EXPECT_EQ(t.getCount(), 500);
    for (uintptr_t k = 0; k < 1000; ++k) {
        ASSERT_EQ(t.lookup(k), k % 2 ? k + 1 : 0u) << k;
    }
    // A walk still goes by bucket index, then chain order, and meets
    // every entry once.
    HashTable::Iterator it;
    t.beginIteration(it);
    uintptr_t key, value;
    int seen = 0, lastBucket = -1;
    while (t.next(it, &key, &value)) {
        ASSERT_GE(it.bucket, lastBucket);
        lastBucket = it.bucket;
        ASSERT_EQ(value, key + 1);
        ++seen;
    }
    EXPECT_EQ(seen, 500);
    for (uintptr_t k = 1; k < 1000; k += 2) {
        t.remove(k);
    }
    EXPECT_EQ(t.getCount(), 0);
    EXPECT_EQ(t.getBucketCount(), 16u);
}

TEST(HashTable, CloneSharesKeysAndValuesAndKeepsTheKind)
{
    HashTable t;
    t.useNoCaseKeys();
    const char* keys[] = {"Alpha", "beta", "GAMMA", "delta"};
    int values[4];
    for (int i = 0; i < 4; ++i) {
        t.insert(K(keys[i]), reinterpret_cast<uintptr_t>(&values[i]));
    }
    HashTable* copy = t.clone();
    EXPECT_EQ(copy->getCount(), 4);
    EXPECT_EQ(keysInWalkOrder(*copy), keysInWalkOrder(t));
    EXPECT_EQ(copy->lookup(K("ALPHA")), reinterpret_cast<uintptr_t>(&values[0]));
    EXPECT_EQ(copy->lookup(K("gamma")), reinterpret_cast<uintptr_t>(&values[2]));
    // The two tables own their entries separately.
    copy->remove(K("beta"));
    copy->insert(K("epsilon"), 1);
    EXPECT_EQ(t.getCount(), 4);
    EXPECT_EQ(t.contains(K("epsilon")), 0);
    EXPECT_EQ(t.lookup(K("BETA")), reinterpret_cast<uintptr_t>(&values[1]));
    delete copy;
}

TEST(HashTable, RehashKeepsEveryEntry)
{
    HashTable t;
    t.useIntKeys();
    for (uintptr_t k = 0; k < 200; ++k) {
        t.insert(k * 3, k);
    }
    t.rehash(64);
    EXPECT_EQ(t.getBucketCount(), 64u);
    EXPECT_EQ(t.getCount(), 200);
    for (uintptr_t k = 0; k < 200; ++k) {
        ASSERT_EQ(t.lookup(k * 3), k);
    }
    EXPECT_EQ(keysInWalkOrder(t).size(), 200u);
    // Entries enter their new chains head first.
    HashTable small;
    small.useIntKeys();
    small.insert(1, 1);
    small.insert(17, 2);
    small.rehash(16);
    EXPECT_EQ(keysInWalkOrder(small), (std::vector<uintptr_t>{17, 1}));
    // A count that is no power of two changes nothing.
    t.rehash(48);
    t.rehash(0);
    EXPECT_EQ(t.getBucketCount(), 64u);
    EXPECT_EQ(t.lookup(597), 199u);
}

// Texts whose words are the same but in another order have the same sum:
// one chain, one hash, still two keys. Removed entries serve new ones and
// every key keeps its own value through growth and shrinking.
TEST(HashTable, EqualHashesStillCompareKeysAndRemovedEntriesServeAgain)
{
    HashTable t;
    t.insert(K("ABCDEFGH"), 1);
    t.insert(K("EFGHABCD"), 2);
    EXPECT_EQ(t.getCount(), 2);
    EXPECT_EQ(t.lookup(K("ABCDEFGH")), 1u);
    EXPECT_EQ(t.lookup(K("EFGHABCD")), 2u);
    EXPECT_EQ(t.remove(K("ABCDEFGH")), 1u);
    EXPECT_EQ(t.lookup(K("EFGHABCD")), 2u);
    EXPECT_EQ(t.contains(K("ABCDEFGH")), 0);

    HashTable ints;
    ints.useIntKeys();
    for (int round = 0; round < 3; ++round) {
        for (uintptr_t k = 0; k < 3000; ++k) {
            ints.insert(k * 7 + round, k + 1);
        }
        for (uintptr_t k = 0; k < 3000; ++k) {
            ASSERT_EQ(ints.lookup(k * 7 + round), k + 1) << round;
        }
        for (uintptr_t k = 0; k < 3000; k += round + 1) {
            ints.remove(k * 7 + round);
        }
    }
    int left = 0;
    for (int round = 0; round < 3; ++round) {
        for (uintptr_t k = 0; k < 3000; ++k) {
            const bool kept = k % static_cast<uintptr_t>(round + 1) != 0;
            left += kept;
            ASSERT_EQ(ints.lookup(k * 7 + round), kept ? k + 1 : 0u) << round << " " << k;
        }
    }
    EXPECT_EQ(ints.getCount(), left);
}

TEST(HashTable, RunsOfEqualHashesSurviveRemovalsInAnyOrder)
{
    // The six orders of three 4-byte words have one word sum: 150 groups
    // of six texts with equal hashes, interleaved in one table.
    std::vector<std::string> texts;
    for (int g = 0; g < 150; ++g) {
        char w[3][5];
        for (int k = 0; k < 3; ++k)
            std::snprintf(w[k], sizeof w[k], "%c%03d", 'a' + k, g);
        const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const auto& o : orders)
            texts.push_back(std::string(w[o[0]]) + w[o[1]] + w[o[2]]);
    }
    HashTable t;
    for (size_t i = 0; i < texts.size(); ++i)
        t.insert(K(texts[i].c_str()), i + 1);
    std::vector<bool> kept(texts.size(), true);
    // Remove every member of some runs from the front, of others from the
    // back, and every third text elsewhere.
    for (size_t i = 0; i < texts.size(); ++i) {
        const size_t group = i / 6;
        const bool drop = group % 3 == 0 ? true : group % 3 == 1 ? (i % 6) >= 3 : i % 3 == 0;
        if (!drop)
            continue;
        const size_t at = group % 2 ? i : group * 6 + 5 - i % 6;
        ASSERT_EQ(t.remove(K(texts[at].c_str())), at + 1) << texts[at];
        kept[at] = false;
    }
    int left = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string probe = texts[i];  // another pointer to an equal text
        EXPECT_EQ(t.lookup(K(probe.c_str())), kept[i] ? i + 1 : 0u) << probe;
        left += kept[i];
    }
    EXPECT_EQ(t.getCount(), left);
    // Inserting the removed texts again gives each its own entry.
    for (size_t i = 0; i < texts.size(); ++i)
        if (!kept[i]) {
            EXPECT_EQ(t.insert(K(texts[i].c_str()), 5000 + i), 0u);
        }
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(t.lookup(K(texts[i].c_str())), kept[i] ? i + 1 : 5000 + i);
}

// A freed table's memory serves the next table on the thread: the next one
// starts empty and meets none of the old entries, through both its index
// and its walk, at sizes whose arrays and entry blocks are kept.
TEST(HashTable, MemoryOfAFreedTableServesTheNextOneEmpty)
{
    for (uintptr_t n : {3000u, 20000u}) {
        {
            HashTable old;
            old.useIntKeys();
            for (uintptr_t k = 0; k < n; ++k) {
                old.insert(k, k + 1);
            }
        }
        HashTable t;
        t.useIntKeys();
        EXPECT_EQ(keysInWalkOrder(t).size(), 0u);
        for (uintptr_t k = n; k < 2 * n; ++k) {
            ASSERT_EQ(t.insert(k, 7), 0u) << k;
        }
        EXPECT_EQ(t.getCount(), static_cast<int>(n));
        for (uintptr_t k = 0; k < n; k += 97) {
            ASSERT_EQ(t.lookup(k), 0u) << k;
            ASSERT_EQ(t.lookup(k + n), 7u) << k;
        }
        const std::vector<uintptr_t> walked = keysInWalkOrder(t);
        ASSERT_EQ(walked.size(), n);
        for (uintptr_t k : walked) {
            ASSERT_GE(k, n);
        }
    }
}

// A table that outlives the thread's kept memory (a thread-local one, made
// before it) still frees itself when the thread ends.
TEST(HashTable, ThreadLocalTableEndsAfterTheKeptMemory)
{
    std::thread worker([] {
        thread_local HashTable late;
        late.useIntKeys();
        {
            HashTable early;
            early.useIntKeys();
            for (uintptr_t k = 0; k < 5000; ++k) {
                early.insert(k, 1);
            }
        }
        for (uintptr_t k = 0; k < 5000; ++k) {
            late.insert(k, 2);
        }
        EXPECT_EQ(late.getCount(), 5000);
    });
    worker.join();
}

TEST(HashTable, TextKeysOfEveryLengthHashAsWordSumsAndCompareEveryByte)
{
    for (size_t n = 0; n <= 80; ++n) {
        // A text of n bytes, each distinct enough that a lost or doubled
        // word shows in the sum.
        std::string text(n, ' ');
        uint32_t sum = 0;
        for (size_t i = 0; i < n; ++i) {
            text[i] = static_cast<char>('!' + (i * 37) % 90);
            sum += static_cast<uint32_t>(static_cast<unsigned char>(text[i])) << (8 * (i % 4));
        }
        EXPECT_EQ(bucketOf(&HashTable::useStringKeys, K(text.c_str()), 1u << 16), static_cast<int>(sum & 0xFFFF)) << n;

        // Texts of one length and one word sum that agree up to two
        // neighbouring words: the low byte of the one up, of the next down.
        HashTable t;
        t.insert(K(text.c_str()), 1);
        std::vector<std::string> twins;
        for (size_t w = 4; w < n; w += 4) {
            std::string twin = text;
            ++twin[w - 4];
            --twin[w];
            twins.push_back(twin);
        }
        for (size_t i = 0; i < twins.size(); ++i) {
            t.insert(K(twins[i].c_str()), i + 2);
        }
        ASSERT_EQ(t.getCount(), static_cast<int>(twins.size() + 1)) << n;
        const std::string copy = text;
        EXPECT_EQ(t.lookup(K(copy.c_str())), 1u) << n;
        for (size_t i = 0; i < twins.size(); ++i) {
            const std::string probe = twins[i];
            EXPECT_EQ(t.lookup(K(probe.c_str())), i + 2) << n << " word " << i + 1;
        }
        // The last byte alone changed (a new sum, but the same length).
        if (n > 0) {
            std::string last = text;
            ++last[n - 1];
            EXPECT_EQ(t.contains(K(last.c_str())), 0) << n;
        }
    }
}

TEST(HashTable, NullEmptyAndLongTextKeysStayApartThroughRemoveAndClone)
{
    // Texts on both sides of the inline compare's length limit, each with a
    // twin of the same length and word sum that differs in its last two
    // words (so that only the byte compare tells them apart); a null key
    // and an empty text.
    std::vector<std::string> texts;
    for (size_t n : {size_t{63}, size_t{64}, size_t{65}, size_t{300}}) {
        std::string text(n, 'q');
        for (size_t i = 0; i < n; ++i) {
            text[i] = static_cast<char>('A' + (i * 7) % 26);
        }
        texts.push_back(text);
        ++text[n - 5];
        --text[n - 1];
        texts.push_back(text);
    }
    HashTable t;
    t.insert(K(""), 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        t.insert(K(texts[i].c_str()), i + 10);
    }
    // Before a null key is stored, it finds neither the empty text nor any
    // other key.
    EXPECT_EQ(t.lookup(0), 0u);
    EXPECT_EQ(t.contains(0), 0);
    t.insert(0, 2);
    ASSERT_EQ(t.getCount(), static_cast<int>(texts.size() + 2));

    // The long twin goes; its sibling and the short ones stay.
    const std::string gone = texts[7];
    EXPECT_EQ(t.remove(K(gone.c_str())), 17u);
    EXPECT_EQ(t.remove(K(gone.c_str())), 0u);

    std::unique_ptr<HashTable> copy(t.clone());
    for (const HashTable* table : {static_cast<const HashTable*>(&t), static_cast<const HashTable*>(copy.get())}) {
        EXPECT_EQ(table->lookup(0), 2u);
        EXPECT_EQ(table->lookup(K("")), 1u);
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::string probe = texts[i];  // another pointer to equal text
            EXPECT_EQ(table->lookup(K(probe.c_str())), i == 7 ? 0u : i + 10) << texts[i].size() << " twin " << i % 2;
        }
        EXPECT_EQ(table->getCount(), static_cast<int>(texts.size() + 1));
    }
    // Removing the null key leaves the empty text.
    EXPECT_EQ(copy->remove(0), 2u);
    EXPECT_EQ(copy->lookup(K("")), 1u);
    EXPECT_EQ(copy->contains(0), 0);
}
