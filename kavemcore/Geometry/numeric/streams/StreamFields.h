#pragma once
// Little-endian fields of stored formats over the byte streams.
//
// A FIELD_READER counts the bytes left when its stream knows its length, so
// that a count the data cannot hold is refused before anything is allocated
// for it; over a stream of unknown length, blocks grow as their items
// arrive. Arrays of items move through the stream in large chunks, each
// item encoded or decoded field by field.

#include "Geometry/numeric/streams/Streams.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

inline float LoadLEFloat(const unsigned char* p)
{
    return std::bit_cast<float>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

inline void StoreLEFloat(unsigned char* p, float value)
{
    uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i, bits >>= 8)
        p[i] = static_cast<unsigned char>(bits);
}

class FIELD_READER {
public:
    // Bytes moved per stream call for arrays of items.
    static constexpr uint32_t kChunk = 1u << 20;

    explicit FIELD_READER(READ_STREAM& stream) : stream_(stream), left_(stream.available()) {}

    // Exactly n bytes, or false.
    bool bytes(void* out, size_t n);
    bool u32(uint32_t& value);
    bool i32(int32_t& value);
    bool f32(float& value);
    bool f64(double& value);
    // An i32 that may be missing: true with ended set when the data ends
    // before it; false when it ends inside it.
    bool i32OrEnd(int32_t& value, bool& ended);

    // False when the stream knows its length and fewer than n bytes are
    // left.
    bool canHold(uint64_t n) const { return left_ < 0 || n <= static_cast<uint64_t>(left_); }
    bool knowsLength() const { return left_ >= 0; }

    // Room for the first records of a block of count records of at least
    // minSize bytes each: all of them when the stream vouches for the data,
    // a first share otherwise. 0 with ok false when the data cannot hold
    // them.
    uint32_t firstCapacity(uint32_t count, uint32_t minSize, bool& ok) const;

    // Makes room for record i (read in order from 0) of a block (new T[])
    // of total records of at least minSize bytes each: at record 0 the
    // block is made with firstCapacity records, and it grows by doubling
    // when record i has no room, move(to, from) carrying the records over.
    // made is the number of records in the block.
    template <class T, class MOVE>
    bool reserveRecord(T*& block, uint32_t& made, uint32_t i, uint32_t total, uint32_t minSize, MOVE&& move);

    // Reads count items of size bytes in chunks; decode(bytes, i) takes
    // item i.
    template <class DECODE>
    bool items(uint32_t count, uint32_t size, DECODE&& decode);

    // Reads count items into a new T[count] block (null for none), decoding
    // each with decode(bytes, item). On failure nothing is kept and block
    // is left alone.
    template <class T, class DECODE>
    bool block(uint32_t count, uint32_t size, T*& block, DECODE&& decode);

private:
    READ_STREAM& stream_;
    int64_t left_;
};

template <class T, class MOVE>
bool FIELD_READER::reserveRecord(T*& block, uint32_t& made, uint32_t i, uint32_t total, uint32_t minSize, MOVE&& move)
{
    if (i == 0) {
        bool ok;
        const uint32_t first = firstCapacity(total, minSize, ok);
        if (!ok)
            return false;
        block = first ? new T[first] : nullptr;
        made = first;
    } else if (i == made) {
        const uint32_t grown = made > total / 2 ? total : 2 * made;
        T* bigger = new T[grown];
        for (uint32_t k = 0; k < made; ++k)
            move(bigger[k], block[k]);
        delete[] block;
        block = bigger;
        made = grown;
    }
    return true;
}

template <class DECODE>
bool FIELD_READER::items(uint32_t count, uint32_t size, DECODE&& decode)
{
    if (!count)
        return true;
    if (!size || !canHold(static_cast<uint64_t>(count) * size))
        return false;
    const uint32_t perChunk = std::max<uint32_t>(1, kChunk / size);
    const size_t chunkBytes = static_cast<size_t>(std::min(count, perChunk)) * size;
    // Short runs (a face's ring) take no heap block.
    unsigned char local[256];
    std::unique_ptr<unsigned char[]> heap(chunkBytes > sizeof local ? new unsigned char[chunkBytes] : nullptr);
    unsigned char* const scratch = heap ? heap.get() : local;
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(count - done, perChunk);
        if (!bytes(scratch, static_cast<size_t>(n) * size))
            return false;
        for (uint32_t i = 0; i < n; ++i)
            decode(scratch + static_cast<size_t>(i) * size, done + i);
        done += n;
    }
    return true;
}

template <class T, class DECODE>
bool FIELD_READER::block(uint32_t count, uint32_t size, T*& out, DECODE&& decode)
{
    if (!count) {
        out = nullptr;
        return true;
    }
    bool ok = true;
    uint32_t capacity = firstCapacity(count, size, ok);
    if (!ok)
        return false;
    std::unique_ptr<T[]> kept(new T[capacity]);
    const bool read = items(count, size, [&](const unsigned char* p, uint32_t i) {
        if (i == capacity) {
            const uint32_t grown = capacity > count / 2 ? count : 2 * capacity;
            std::unique_ptr<T[]> bigger(new T[grown]);
            std::copy(kept.get(), kept.get() + capacity, bigger.get());
            kept = std::move(bigger);
            capacity = grown;
        }
        decode(p, kept[i]);
    });
    if (!read)
        return false;
    out = kept.release();
    return true;
}

class FIELD_WRITER {
public:
    explicit FIELD_WRITER(WRITE_STREAM& stream) : stream_(stream) {}

    // n bytes in one call (larger runs in chunks); true for none.
    bool bytes(const void* data, size_t n);
    bool u32(uint32_t value);
    bool i32(int32_t value);
    bool f32(float value);
    bool f64(double value);

    // Writes count items of size bytes in chunks; encode(bytes, i) fills
    // item i.
    template <class ENCODE>
    bool items(uint32_t count, uint32_t size, ENCODE&& encode);

private:
    WRITE_STREAM& stream_;
};

template <class ENCODE>
bool FIELD_WRITER::items(uint32_t count, uint32_t size, ENCODE&& encode)
{
    if (!count)
        return true;
    if (!size)
        return false;
    const uint32_t perChunk = std::max<uint32_t>(1, FIELD_READER::kChunk / size);
    std::unique_ptr<unsigned char[]> scratch(new unsigned char[static_cast<size_t>(std::min(count, perChunk)) * size]);
    for (uint32_t done = 0; done < count;) {
        const uint32_t n = std::min(count - done, perChunk);
        for (uint32_t i = 0; i < n; ++i)
            encode(scratch.get() + static_cast<size_t>(i) * size, done + i);
        if (!bytes(scratch.get(), static_cast<size_t>(n) * size))
            return false;
        done += n;
    }
    return true;
}
