#pragma once
// The characters of a seekable stream read a block at a time, for readers
// that take a text one character after another. The characters read ahead
// are given back when the reader is released or destroyed: the stream is
// then where reading the same characters by getChar would have left it,
// after the end and after a failed read alike.

#include "Geometry/numeric/streams/Streams.h"

#include <cstdint>
#include <memory>

class BufferedReader final : public READ_STREAM {
public:
    static constexpr uint32_t kBlock = 64 * 1024;

    // block: bytes read at once (1 to INT32_MAX). Throws std::bad_alloc.
    explicit BufferedReader(SEEKABLE_READ_STREAM& stream, uint32_t block = kBlock);
    BufferedReader(const BufferedReader&) = delete;
    BufferedReader& operator=(const BufferedReader&) = delete;
    ~BufferedReader() override;

    bool getChar(char* c) override
    {
        if (next_ == end_ && !fill())
            return false;
        *c = *next_++;
        return true;
    }
    uint32_t read(void* data, uint32_t size, uint32_t count) override;

    // Seeks the stream back over the characters read ahead; false when the
    // stream refuses the seek. Reading on afterwards reads the stream anew.
    bool release();

private:
    bool fill();

    SEEKABLE_READ_STREAM& stream_;
    uint32_t block_;
    std::unique_ptr<char[]> buffer_;
    const char* next_ = nullptr;
    const char* end_ = nullptr;
};
