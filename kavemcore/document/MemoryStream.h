#pragma once
// The engine stream over a growable memory buffer. Writes append; reads
// copy from a read position within what was written. The capacity grows
// along 0, 1, 3, 7, 15, ... (c -> 2c + 1).

#include "mainlib/Stream.h"

#include <cstddef>
#include <cstdint>

class KAVEM_API MEMORY_STREAM : public STREAM {
public:
    // Capacity: the first value of the sequence not below initialSize
    // (200 gives 255).
    explicit MEMORY_STREAM(size_t initialSize);
    ~MEMORY_STREAM() override;

    // Copies n bytes from the read position and advances it; a read past
    // the written length throws the stream error and moves nothing.
    int read(void* buffer, int n) override;
    // Reads a 4-byte id; the object is null (references are not resolved
    // in memory). Answers the id.
    int readObjectRef(OBJECT*& object) override;
    // Appends n bytes, growing the buffer.
    int write(const void* data, int n) override;
    // Appends a 4-byte 0; answers 0.
    int writeObjectRef(const OBJECT* object) override;
    // Appends n zero bytes; answers 1.
    int skip(int n) override;

    // The written bytes.
    const unsigned char* data() const { return data_; }
    size_t size() const { return length_; }
    size_t capacity() const { return capacity_; }
    size_t readPosition() const { return readPosition_; }

protected:
    // Starts with exactly `capacity` bytes (growth as above from there).
    struct ExactCapacity {};
    MEMORY_STREAM(size_t capacity, ExactCapacity);

    // The written bytes not yet read.
    int64_t available() override;
    // Moves the read position, where skip() appends.
    void skipInput(uint64_t n) override;

private:
    // Grows the buffer until it holds `needed` bytes.
    void reserve(size_t needed);

    size_t capacity_;
    size_t length_;
    size_t readPosition_;
    unsigned char* data_;
};
