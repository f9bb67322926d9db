// The shader store's scrambling: the store key and the multiplier, shared
// by the packing tool and the library, and the block scrambler itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace radiel {

constexpr uint32_t kShaderStoreKey = 0x5EC7A11Du;
constexpr uint32_t kShaderStoreMultiplier = 0x9E3779B1u;

inline uint32_t Fold(uint64_t v) { return uint32_t(v >> 32) ^ uint32_t(v); }

inline uint32_t RotateLeft(uint32_t v, unsigned n)
{
    n %= 32;
    return n ? (v << n) | (v >> (32 - n)) : v;
}

// The key of a block of `length` bytes at `position` in the store.
inline uint32_t ShaderBlockKey(uint32_t storeKey, uint32_t position, uint32_t length)
{
    uint32_t h = Fold(uint64_t(length) * kShaderStoreMultiplier);
    h = Fold(uint64_t(h) * position);
    h = RotateLeft(h, position % 32);
    return storeKey ^ h;
}

// Scrambles or descrambles (the same operation) n bytes in place.
inline void ScrambleBlock(uint8_t* bytes, size_t n, uint32_t key)
{
    uint32_t s = key, t = key;
    size_t remaining = n;
    for (size_t i = 0; i < n; ++i) {
        --remaining;
        bytes[i] ^= uint8_t(s);
        s = RotateLeft(s, 3);
        if (remaining % 4 == 0) {
            s = __builtin_bswap32(s);
            t = (t >> 1) | (t << 31);
            s = (s & 0xFFFF0000u) | ((s ^ t) & 0xFFFFu);
        }
    }
}

}  // namespace radiel
