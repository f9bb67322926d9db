#include "Geometry/numeric/streams/StreamFields.h"

#include "Geometry/numeric/streams/RecordBytes.h"

#include <climits>

namespace {

// The largest run moved by one stream call.
constexpr size_t kLargestCall = size_t(1) << 30;

}  // namespace

bool FIELD_READER::bytes(void* out, size_t n)
{
    if (!canHold(n))
        return false;
    unsigned char* p = static_cast<unsigned char*>(out);
    while (n > 0) {
        const size_t part = std::min(n, kLargestCall);
        if (stream_.read(p, static_cast<uint32_t>(part), 1) != 1)
            return false;
        if (left_ >= 0)
            left_ -= static_cast<int64_t>(part);
        p += part;
        n -= part;
    }
    return true;
}

bool FIELD_READER::u32(uint32_t& value)
{
    unsigned char b[4];
    if (!bytes(b, 4))
        return false;
    value = LoadLE32(b);
    return true;
}

bool FIELD_READER::i32(int32_t& value)
{
    uint32_t bits;
    if (!u32(bits))
        return false;
    value = static_cast<int32_t>(bits);
    return true;
}

bool FIELD_READER::i32OrEnd(int32_t& value, bool& ended)
{
    unsigned char b[4];
    ended = false;
    if (!bytes(b, 1)) {
        ended = true;
        return true;
    }
    if (!bytes(b + 1, 3))
        return false;
    value = static_cast<int32_t>(LoadLE32(b));
    return true;
}

bool FIELD_READER::f32(float& value)
{
    unsigned char b[4];
    if (!bytes(b, 4))
        return false;
    value = LoadLEFloat(b);
    return true;
}

bool FIELD_READER::f64(double& value)
{
    unsigned char b[8];
    if (!bytes(b, 8))
        return false;
    value = LoadLEDouble(b);
    return true;
}

uint32_t FIELD_READER::firstCapacity(uint32_t count, uint32_t minSize, bool& ok) const
{
    ok = canHold(static_cast<uint64_t>(count) * minSize);
    if (!ok)
        return 0;
    // Unvouched counts start with what 64 KiB of records would need.
    const uint32_t first = std::max<uint32_t>(1, (1u << 16) / std::max<uint32_t>(1, minSize));
    return knowsLength() ? count : std::min(count, first);
}

bool FIELD_WRITER::bytes(const void* data, size_t n)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while (n > 0) {
        const size_t part = std::min(n, kLargestCall);
        if (stream_.write(p, static_cast<uint32_t>(part), 1) != 1)
            return false;
        p += part;
        n -= part;
    }
    return true;
}

bool FIELD_WRITER::u32(uint32_t value)
{
    unsigned char b[4];
    StoreLE32(b, value);
    return bytes(b, 4);
}

bool FIELD_WRITER::i32(int32_t value)
{
    return u32(static_cast<uint32_t>(value));
}

bool FIELD_WRITER::f32(float value)
{
    unsigned char b[4];
    StoreLEFloat(b, value);
    return bytes(b, 4);
}

bool FIELD_WRITER::f64(double value)
{
    unsigned char b[8];
    StoreLEDouble(b, value);
    return bytes(b, 8);
}
