#pragma once
// Helpers shared by the stream and file format tests.

#include "Geometry/numeric/streams/MemoryStreams.h"

#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>

namespace stream_test {

// The bytes of a buffer as a string.
inline std::string Bytes(const CHAR_BUFFER& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.data), buffer.count);
}

// A stream over bytes that cannot tell how many are left, like a pipe or a
// cursor without a length.
class UnknownLengthStream final : public READ_STREAM {
public:
    explicit UnknownLengthStream(const std::string& bytes) : view_(bytes.data(), static_cast<int>(bytes.size())) {}
    uint32_t read(void* data, uint32_t size, uint32_t count) override { return view_.read(data, size, count); }
    bool getChar(char* c) override { return view_.getChar(c); }

private:
    VIEW_READ_STREAM view_;
};

// A sink with room for a fixed number of bytes: a write that does not fit
// fails whole.
class LimitedSink final : public WRITE_STREAM {
public:
    size_t left;

    explicit LimitedSink(size_t room) : left(room) {}
    uint32_t write(const void*, uint32_t size, uint32_t count) override
    {
        const size_t n = static_cast<size_t>(size) * count;
        if (n > left)
            return 0;
        left -= n;
        return count;
    }
    bool putChar(const char*) override { return false; }
    void flush() override {}
};

// Appends little-endian fields to a string, for files built by hand.
struct Builder {
    std::string bytes;

    Builder& raw(const std::string& s)
    {
        bytes += s;
        return *this;
    }
    Builder& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i, v >>= 8)
            bytes.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    Builder& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    Builder& f32(float v)
    {
        uint32_t bits;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    Builder& f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        u32(static_cast<uint32_t>(bits));
        return u32(static_cast<uint32_t>(bits >> 32));
    }
};

}  // namespace stream_test
