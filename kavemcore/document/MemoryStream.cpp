/*
 * A growing byte buffer with writes appended at length_ and reads advancing readPosition_
 * independently. The code keeps readPosition_ <= length_ <= capacity_, which is why the remaining
 * byte count never wraps below zero. Object references are not preserved: they are written as 0
 * and read back as null.
 */
#include "document/MemoryStream.h"

#include <cstring>

namespace {

size_t grownCapacity(size_t capacity, size_t needed)
{
    while (capacity < needed) {
        // The + 1 lets growth start from 0: 1, 3, 7, 15, so 10 needed bytes give 15.
        capacity = 2 * capacity + 1;
    }
    return capacity;
}

}  // namespace

MEMORY_STREAM::MEMORY_STREAM(size_t initialSize)
    : capacity_(grownCapacity(0, initialSize)), length_(0), readPosition_(0), data_(new unsigned char[capacity_])
{
}

MEMORY_STREAM::MEMORY_STREAM(size_t capacity, ExactCapacity)
    : capacity_(capacity), length_(0), readPosition_(0), data_(new unsigned char[capacity])
{
}

MEMORY_STREAM::~MEMORY_STREAM()
{
    delete[] data_;
}

// The new block is allocated before the old one is freed, so a failed allocation leaves the stream
// unchanged.
void MEMORY_STREAM::reserve(size_t needed)
{
    if (needed <= capacity_) {
        return;
    }
    const size_t capacity = grownCapacity(capacity_, needed);
    auto* data = new unsigned char[capacity];
    if (length_) {
        std::memcpy(data, data_, length_);
    }
    delete[] data_;
    data_ = data;
    capacity_ = capacity;
}

int MEMORY_STREAM::read(void* buffer, int n)
{
    // All or nothing: with 2 bytes left, a read of 3 throws and the position stays.
    if (n < 0 || static_cast<size_t>(n) > length_ - readPosition_) {
        ThrowStreamError();
    }
    if (n) {
        std::memcpy(buffer, data_ + readPosition_, static_cast<size_t>(n));
    }
    readPosition_ += static_cast<size_t>(n);
    return n;
}

int MEMORY_STREAM::readObjectRef(OBJECT*& object)
{
    object = nullptr;
    return static_cast<int>(ReadU32(*this));
}

int MEMORY_STREAM::write(const void* data, int n)
{
    if (n < 0) {
        ThrowStreamError();
    }
    if (n) {
        // May free the current buffer, so data must not point into it.
        reserve(length_ + static_cast<size_t>(n));
        std::memcpy(data_ + length_, data, static_cast<size_t>(n));
        length_ += static_cast<size_t>(n);
    }
    return n;
}

int MEMORY_STREAM::writeObjectRef(const OBJECT*)
{
    WriteU32(*this, 0);
    return 0;
}

// Appends n zero bytes to the output; skipInput is the one that moves the read position.
int MEMORY_STREAM::skip(int n)
{
    if (n < 0) {
        ThrowStreamError();
    }
    if (n) {
        reserve(length_ + static_cast<size_t>(n));
        std::memset(data_ + length_, 0, static_cast<size_t>(n));
        length_ += static_cast<size_t>(n);
    }
    return 1;
}

int64_t MEMORY_STREAM::available()
{
    return static_cast<int64_t>(length_ - readPosition_);
}

void MEMORY_STREAM::skipInput(uint64_t n)
{
    // Compared in 64 bits before the cast, so a huge n cannot be cut down to a small one.
    if (n > length_ - readPosition_) {
        ThrowStreamError();
    }
    readPosition_ += static_cast<size_t>(n);
}
