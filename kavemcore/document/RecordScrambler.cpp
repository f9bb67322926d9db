/*
 * Adds to each outgoing byte a table entry picked by position and the previous scrambled byte,
 * modulo 256, and subtracts the same two on the way in. Both directions advance the position and
 * the chain, so bytes must be read back in the order they were written, from the first one on.
 * Skipped output goes through the same path as data for that reason.
 */
#include "document/RecordScrambler.h"

#include <algorithm>
#include <vector>

namespace {

// The key of the transform.
constexpr uint8_t kTable[64] = {
    0x3C, 0xA7, 0x12, 0xE9, 0x5B, 0x80, 0xD4, 0x2F, 0x71, 0x0E, 0xBC, 0x46, 0x93, 0x68, 0xF1, 0x25,
    0xCA, 0x37, 0x8D, 0x54, 0x1B, 0xE2, 0x79, 0xA0, 0x06, 0xDF, 0x4C, 0xB3, 0x61, 0x9A, 0x2D, 0xF8,
    0x15, 0x8E, 0xC7, 0x50, 0xAB, 0x34, 0xED, 0x72, 0x09, 0x96, 0x5F, 0xC0, 0x3B, 0xE4, 0x87, 0x1E,
    0xD9, 0x62, 0xAD, 0x48, 0xF5, 0x13, 0x7C, 0xB6, 0x2A, 0x99, 0x05, 0xCE, 0x67, 0x30, 0xBB, 0x44,
};

}  // namespace

int RecordScrambler::read(void* buffer, int n)
{
    inner_.read(buffer, n);
    if (left_ >= 0) {
        // Stops at 0, because a negative count means unknown: 2 left and a read of 4 give 0, not
        // -2.
        left_ = std::max<int64_t>(left_ - n, 0);
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (int i = 0; i < n; ++i, ++position_) {
        // Saved before the overwrite in place: the next byte's chain needs the scrambled value,
        // not the plain one.
        const uint8_t scrambled = bytes[i];
        bytes[i] = static_cast<uint8_t>(scrambled - kTable[position_ & 63] - previous_);
        previous_ = scrambled;
    }
    return n;
}

int RecordScrambler::readObjectRef(OBJECT*& object)
{
    object = nullptr;
    return static_cast<int>(ReadU32(*this));
}

int RecordScrambler::write(const void* data, int n)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> out(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i, ++position_) {
        const uint8_t scrambled = static_cast<uint8_t>(bytes[i] + kTable[position_ & 63] + previous_);
        out[static_cast<size_t>(i)] = scrambled;
        previous_ = scrambled;
    }
    return inner_.write(out.data(), n);
}

int RecordScrambler::writeObjectRef(const OBJECT*)
{
    WriteU32(*this, 0);
    return 0;
}

int RecordScrambler::skip(int n)
{
    const std::vector<uint8_t> zeros(static_cast<size_t>(std::max(n, 0)), 0);
    write(zeros.data(), n);
    return 1;
}

int64_t RecordScrambler::available()
{
    return left_;
}

void RecordScrambler::skipInput(uint64_t n)
{
    // The chain needs every byte: passed-over input is read and dropped.
    uint8_t chunk[256];
    while (n > 0) {
        // The minimum is taken in 64 bits before narrowing to int; 600 bytes go as 256, 256 and
        // 88.
        const int part = static_cast<int>(std::min<uint64_t>(n, sizeof chunk));
        read(chunk, part);
        n -= static_cast<uint64_t>(part);
    }
}
