#pragma once
// Little-endian fields of stored records in byte arrays, and the 68-byte
// BASIS record: spin w, x, y, z, shift x, y, z and scale as doubles, then
// the flags word. The 64-byte form stops before the flags.

#include "devoru/Devoru.h"

#include <bit>
#include <cstdint>
#include <cstring>

// On a little-endian machine a field is one load.
inline uint32_t LoadLE32(const unsigned char* p)
{
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void StoreLE32(unsigned char* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i, value >>= 8)
        p[i] = static_cast<unsigned char>(value);
}

inline double LoadLEDouble(const unsigned char* p)
{
    if constexpr (std::endian::native == std::endian::little) {
        double value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | p[i];
    return std::bit_cast<double>(bits);
}

inline void StoreLEDouble(unsigned char* p, double value)
{
    uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i, bits >>= 8)
        p[i] = static_cast<unsigned char>(bits);
}

enum : int {
    CONFORM_RECORD_SIZE = 64,
    BASIS_RECORD_SIZE = 68,
};

// Spin, shift and scale.
inline void StoreConformRecord(unsigned char* p, const CONFORM& c)
{
    const double v[8] = {c.spin.w, c.spin.x, c.spin.y, c.spin.z, c.shift.x, c.shift.y, c.shift.z, c.scale};
    for (int i = 0; i < 8; ++i)
        StoreLEDouble(p + 8 * i, v[i]);
}

inline CONFORM LoadConformRecord(const unsigned char* p)
{
    SPIN s;
    s.w = LoadLEDouble(p);
    s.x = LoadLEDouble(p + 8);
    s.y = LoadLEDouble(p + 16);
    s.z = LoadLEDouble(p + 24);
    return CONFORM(s, DEVORU(LoadLEDouble(p + 32), LoadLEDouble(p + 40), LoadLEDouble(p + 48)), LoadLEDouble(p + 56));
}

inline void StoreBasisRecord(unsigned char* p, const BASIS& b)
{
    StoreConformRecord(p, b);
    StoreLE32(p + CONFORM_RECORD_SIZE, static_cast<uint32_t>(b.flags));
}

inline BASIS LoadBasisRecord(const unsigned char* p)
{
    return BASIS(LoadConformRecord(p), static_cast<int32_t>(LoadLE32(p + CONFORM_RECORD_SIZE)));
}
