/*
 * Reads through the file stream and spreads the bytes it delivers over several CRC registers, one
 * byte per register in rotation. The position in the rotation carries over from call to call, so
 * how the data is split into reads does not matter. Reads that must stay out of the sums run under
 * a counter that blocks the checksum step.
 */
#include "document/ChecksumFileStream.h"

#include <array>
#include <cstring>

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        // For i = 1 the bit reaches the top after seven shifts, and the eighth replaces it with
        // the polynomial, so table[1] is 0x04C11DB7.
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Keeps the file stream part's reads out of the lanes for its lifetime.
struct Quiet {
    // A counter, not a flag, lets such scopes nest, and the destructor restores it when a read
    // throws.
    explicit Quiet(int& counter) : counter(counter) { ++counter; }
    ~Quiet() { --counter; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
    int& counter;
};

}  // namespace

ChecksumFileStream::ChecksumFileStream(int handle) : FILE_STREAM(handle) {}

uint32_t ChecksumFileStream::update(uint32_t crc, unsigned char byte)
{
    // From 0xFFFFFFFF the byte 0xFF selects entry 0, which is 0, and leaves 0xFFFFFF00.
    return (crc << 8) ^ kCrcTable[((crc >> 24) ^ byte) & 0xFF];
}

void ChecksumFileStream::setLaneCount(int n)
{
    if (n < 0)
        n = 0;
    if (n != laneCount_) {
        lanes_.reset(n ? new uint32_t[static_cast<size_t>(n)] : nullptr);
        laneCount_ = n;
    }
    // Runs for an unchanged count too, and gives newly allocated lanes their first values.
    resetLanes();
}

void ChecksumFileStream::resetLanes()
{
    for (int i = 0; i < laneCount_; ++i)
        lanes_[i] = 0xFFFFFFFFu;
    laneIndex_ = 0;
}

uint32_t ChecksumFileStream::lane(int i) const
{
    return i >= 0 && i < laneCount_ ? lanes_[i] : 0;
}

void ChecksumFileStream::checksum(const unsigned char* bytes, size_t n)
{
    // Without lanes there is no array to index, so the count is tested here as well.
    if (!enabled_ || quiet_ || laneCount_ <= 0)
        return;
    for (size_t k = 0; k < n; ++k) {
        lanes_[laneIndex_] = update(lanes_[laneIndex_], bytes[k]);
        if (++laneIndex_ == laneCount_)
            laneIndex_ = 0;
    }
}

int ChecksumFileStream::read(void* buffer, int n)
{
    const int got = FILE_STREAM::read(buffer, n);
    checksum(static_cast<const unsigned char*>(buffer), static_cast<size_t>(got));
    return got;
}

int ChecksumFileStream::readString(char*& text)
{
    int length;
    {
        // This scope must close before the checksum call below, which would otherwise return
        // without doing anything.
        Quiet quiet(quiet_);
        length = FILE_STREAM::readString(text);
    }
    if (text)
        checksum(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
    return length;
}

int ChecksumFileStream::readObjectRef(OBJECT*& object)
{
    Quiet quiet(quiet_);
    return FILE_STREAM::readObjectRef(object);
}
