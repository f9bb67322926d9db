#pragma once
// Sinks and sources over strings for the text stream, number and STL tests.

#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/Streams.h"

#include <string>
#include <vector>

namespace stl_test {

// Keeps every write and put as one entry; after `budget` successful calls
// every call fails.
class RecordingSink final : public WRITE_STREAM {
public:
    std::vector<std::string> calls;
    long budget = 1L << 40;

    uint32_t write(const void* data, uint32_t size, uint32_t count) override
    {
        if (budget-- <= 0 || !size || !count)
            return 0;
        calls.emplace_back(static_cast<const char*>(data), static_cast<size_t>(size) * count);
        return count;
    }
    bool putChar(const char* c) override
    {
        if (budget-- <= 0)
            return false;
        calls.emplace_back(1, *c);
        return true;
    }
    void flush() override {}

    std::string text() const
    {
        std::string all;
        for (const std::string& c : calls)
            all += c;
        return all;
    }
};

// A seekable source over a copy of the bytes.
class StringSource final : public SEEKABLE_READ_STREAM {
public:
    explicit StringSource(std::string bytes) : bytes_(std::move(bytes)), view_(bytes_.data(), static_cast<int>(bytes_.size())) {}

    uint32_t read(void* data, uint32_t size, uint32_t count) override { return view_.read(data, size, count); }
    bool getChar(char* c) override { return view_.getChar(c); }
    int64_t available() override { return view_.available(); }
    bool seekSet(int32_t offset) override { return view_.seekSet(offset); }
    bool seekEnd(int32_t offset) override { return view_.seekEnd(offset); }
    bool seekCur(int32_t offset) override { return view_.seekCur(offset); }
    void rewind() override { view_.rewind(); }
    int32_t tell() override { return view_.tell(); }

private:
    std::string bytes_;
    VIEW_READ_STREAM view_;
};

}  // namespace stl_test
