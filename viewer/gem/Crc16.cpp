/*
 * Computes a 16-bit checksum one byte at a time from a table built at compile time.
 */
#include "viewer/gem/Crc16.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> MakeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x8000) ? ((c << 1) ^ 0x1021) : (c << 1);
        table[i] = static_cast<uint16_t>(c);
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = MakeTable();

}  // namespace

bool Crc16(const void* data, size_t length, uint16_t* out)
{
    if (!data || length == 0)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    unsigned crc = 0xFFFF;
    // The low byte of crc picks the entry while the high byte moves down; the result depends on
    // pairing this step with exactly this table.
    for (size_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ kTable[(crc ^ bytes[i]) & 0xFF];
    if (out)
        *out = static_cast<uint16_t>(~crc);
    return true;
}
