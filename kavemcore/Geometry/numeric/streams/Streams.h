#pragma once
// The engine's character sink: items of a given size are written and the
// call answers how many whole items went out, in the manner of fwrite.

#include <cstdint>

class WRITE_STREAM {
public:
    // Writes count items of size bytes; answers the number of whole items
    // written (0 when size or count is 0).
    virtual uint32_t write(const void* data, uint32_t size, uint32_t count) = 0;
    // Writes the one character c points to.
    virtual bool putChar(const char* c) = 0;
    // Hands buffered output on.
    virtual void flush() = 0;
    virtual ~WRITE_STREAM() = default;
};
