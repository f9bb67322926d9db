/*
 * Implements the growable array, its shared instance, and the hashes and comparisons that the
 * bucket table calls through its adapters. The hashes expect a mask of a power of two minus one,
 * such as 15 for 16 buckets.
 */
#include "gemrender/support/HashTable.h"

#include <algorithm>
#include <cstring>

namespace gemrender {

void SPECIAL_ARRAY::Push(int32_t value)
{
    if (count >= capacity) {
        // By default capacity goes 0, 1, 3, 7; the max guarantees room even with a small
        // growFactor.
        const int32_t grown = std::max(int32_t(capacity * growFactor + growStep), capacity + 1);
        std::unique_ptr<int32_t[]> larger(new int32_t[size_t(grown)]);
        std::copy(items.get(), items.get() + count, larger.get());
        items = std::move(larger);
        capacity = grown;
    }
    items[count++] = value;
}

void SPECIAL_ARRAY::Pop()
{
    if (count > 0)
        --count;
}

SPECIAL_ARRAY& ProcessSpecialArray()
{
    static SPECIAL_ARRAY array;
    return array;
}

uint32_t IntKeyHash(int32_t key, uint32_t mask) { return uint32_t(key) & mask; }

int IntKeyCompare(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

uint32_t StringKeyHash(const char* key, uint32_t mask)
{
    // "abcde" sums 0x64636261 and 0x65.
    uint32_t sum = 0;
    for (size_t i = 0; key[i]; i += 4) {
        uint32_t word = 0;
        for (size_t j = 0; j < 4 && key[i + j]; ++j)
            word |= uint32_t(static_cast<unsigned char>(key[i + j])) << (8 * j);
        sum += word;
        // Stops at a terminator inside this word, before the loop would index beyond it.
        if (!key[i + 1] || !key[i + 2] || !key[i + 3])
            break;
    }
    return sum & mask;
}

int StringKeyCompare(const char* a, const char* b)
{
    const int c = std::strcmp(a, b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace gemrender
