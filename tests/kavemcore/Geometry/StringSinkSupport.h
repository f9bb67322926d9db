#pragma once
// A text sink for tests: everything written collects in a string.

#include "Geometry/numeric/streams/Streams.h"

#include <string>

namespace sinktest {

class StringSink : public WRITE_STREAM {
public:
    std::string text;

    uint32_t write(const void* data, uint32_t size, uint32_t count) override
    {
        text.append(static_cast<const char*>(data), static_cast<size_t>(size) * count);
        return count;
    }
    bool putChar(const char* c) override
    {
        text.push_back(*c);
        return true;
    }
    void flush() override {}
};

}  // namespace sinktest
