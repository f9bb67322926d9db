#pragma once
// A file stream that feeds the bytes read through it, while checksumming is
// on, into a set of CRC lanes in turn: the k-th byte after a reset goes to
// lane k mod laneCount. A lane is CRC-32 with the polynomial 0x04C11DB7,
// most significant bit first, start value 0xFFFFFFFF, no reflection and no
// final inversion (the MPEG-2 form). Only read() and readString() are
// checksummed; object references, writes and skips never are.

#include "mainlib/FileStream.h"

#include <cstdint>
#include <memory>

class KAVEM_API ChecksumFileStream : public FILE_STREAM {
public:
    // No lanes, laneIndex 0, checksumming off.
    explicit ChecksumFileStream(int handle);

    // A new count allocates new lanes; then resetLanes(). Below 0 counts
    // as 0. With no lanes nothing is checksummed.
    void setLaneCount(int n);
    // Every lane becomes 0xFFFFFFFF and the next byte goes to lane 0.
    void resetLanes();
    void enable() { enabled_ = 1; }
    void disable() { enabled_ = 0; }
    bool enabled() const { return enabled_ != 0; }
    int laneCount() const { return laneCount_; }
    // The register of lane i; 0 outside 0..laneCount-1.
    uint32_t lane(int i) const;

    // Checksums the n bytes read when on.
    int read(void* buffer, int n) override;
    // Checksums the characters of the text read (up to its first zero)
    // when on; the stored length is not checksummed.
    int readString(char*& text) override;
    // Never checksummed.
    int readObjectRef(OBJECT*& object) override;

    // One byte into a CRC register.
    static uint32_t update(uint32_t crc, unsigned char byte);

private:
    void checksum(const unsigned char* bytes, size_t n);

    std::unique_ptr<uint32_t[]> lanes_;
    int laneCount_ = 0;
    int laneIndex_ = 0;
    int enabled_ = 0;
    // Above 0 while a read of the file stream part must not be checksummed.
    int quiet_ = 0;
};
