#pragma once
// Streams over memory. Each borrows its storage, which must outlive it, and
// frees none of it.

#include "Geometry/base/GrowableArray.h"
#include "Geometry/numeric/streams/Streams.h"

#include <cstddef>
#include <cstdint>

// Reads and writes a byte block that grows by doubling. The first length
// bytes of the block are the content; the block's count follows the length,
// so that the written bytes are block->data[0 .. block->count).
class BUFFER_STREAM final : public READ_WRITE_STREAM {
public:
    // Position 0. A block of capacity 0 is given 512 bytes; a length beyond
    // the capacity is cut to it.
    BUFFER_STREAM(int length, CHAR_BUFFER* block);

    uint32_t read(void* data, uint32_t size, uint32_t count) override;
    bool getChar(char* c) override;
    int64_t available() override { return length_ - position_; }

    // Grows the block by doubling as often as needed; overwrites from the
    // position and extends the length. 0 when the content would pass 2 GiB
    // or the block cannot grow.
    uint32_t write(const void* data, uint32_t size, uint32_t count) override;
    bool putChar(const char* c) override;
    void flush() override {}

    // A target outside 0 .. length fails and keeps the position.
    bool seekSet(int32_t offset) override;
    bool seekEnd(int32_t offset) override;
    bool seekCur(int32_t offset) override;
    void rewind() override { position_ = 0; }
    int32_t tell() override { return position_; }

    int length() const { return length_; }

private:
    bool reserve(uint64_t needed);

    CHAR_BUFFER* block_;
    int length_;
    int position_ = 0;
};

// Reads a byte range that it does not own.
class VIEW_READ_STREAM final : public SEEKABLE_READ_STREAM {
public:
    VIEW_READ_STREAM(const void* data, int length);

    uint32_t read(void* data, uint32_t size, uint32_t count) override;
    bool getChar(char* c) override;
    int64_t available() override { return length_ - position_; }

    bool seekSet(int32_t offset) override;
    bool seekEnd(int32_t offset) override;
    bool seekCur(int32_t offset) override;
    void rewind() override { position_ = 0; }
    int32_t tell() override { return position_; }

private:
    const uint8_t* data_;
    int length_;
    int position_ = 0;
};

// Reads from a bare memory cursor, as handed over by an outside module.
// Given a length it never reads past it; without one the caller vouches
// that the block holds the whole record.
class CURSOR_READ_STREAM final : public READ_STREAM {
public:
    explicit CURSOR_READ_STREAM(const void* cursor) : cursor_(static_cast<const uint8_t*>(cursor)) {}
    CURSOR_READ_STREAM(const void* cursor, size_t length)
        : cursor_(static_cast<const uint8_t*>(cursor)), left_(length), bounded_(true)
    {
    }

    // Bounded: the whole items that are left, at most count.
    uint32_t read(void* data, uint32_t size, uint32_t count) override;
    bool getChar(char* c) override;
    int64_t available() override { return bounded_ ? static_cast<int64_t>(left_) : -1; }

    const void* cursor() const { return cursor_; }

private:
    const uint8_t* cursor_;
    size_t left_ = 0;
    bool bounded_ = false;
};

// Appends to a growable byte buffer: write a record, then take the
// buffer's bytes and size.
class CHAR_BUFFER_WRITE_STREAM final : public WRITE_STREAM {
public:
    explicit CHAR_BUFFER_WRITE_STREAM(CHAR_BUFFER* target) : target_(target) {}

    // 0 when the bytes cannot be added (more than 2 GiB in one call, or
    // the buffer cannot grow).
    uint32_t write(const void* data, uint32_t size, uint32_t count) override;
    bool putChar(const char* c) override;
    void flush() override {}

    // Bytes in the target buffer.
    uint32_t size() const { return target_ ? target_->count : 0; }

private:
    CHAR_BUFFER* target_;
};
