#pragma once
// A heap block of bytes with its size, owned by the object.

#include "KavemApi.h"

class KAVEM_API ByteBuffer {
public:
    // A block of size bytes from the C allocator (null for a size of 0 or
    // less); when the block cannot be had, data is null and size 0.
    explicit ByteBuffer(int size);
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    // Frees the block.
    virtual ~ByteBuffer();

    void* data;
    int size;
    int spare;  // 0
};
