#include "document/RecordInput.h"

#include <cstring>

#include "Geometry/numeric/streams/RecordBytes.h"

#include <climits>

RECORD_INPUT::RECORD_INPUT(STREAM& stream) : stream_(stream), limited_(false), left_(0) {}

RECORD_INPUT::RECORD_INPUT(STREAM& stream, uint64_t limit) : stream_(stream), limited_(true), left_(limit) {}

int RECORD_INPUT::read(void* buffer, int n)
{
    if (n < 0 || (limited_ && static_cast<uint64_t>(n) > left_)) {
        ThrowStreamError();
    }
    if (n == 0) {
        return 0;
    }
    stream_.read(buffer, n);
    if (limited_) {
        left_ -= static_cast<uint64_t>(n);
    }
    return n;
}

int RECORD_INPUT::readObjectRef(OBJECT*& object)
{
    object = nullptr;
    const int size = sizeofObjectRef(nullptr);
    if (limited_ && static_cast<uint64_t>(size) > left_) {
        ThrowStreamError();
    }
    const int id = stream_.readObjectRef(object);
    if (limited_) {
        left_ -= static_cast<uint64_t>(size);
    }
    return id;
}

int RECORD_INPUT::readString(char*& out)
{
    out = nullptr;
    const std::string bytes = text();
    if (bytes.empty()) {
        return 0;
    }
    if (bytes.size() > INT_MAX) {
        ThrowStreamError();
    }
    out = new char[bytes.size() + 1];
    std::memcpy(out, bytes.data(), bytes.size());
    out[bytes.size()] = '\0';
    return static_cast<int>(bytes.size());
}

int RECORD_INPUT::write(const void*, int)
{
    ThrowStreamError();
}

int RECORD_INPUT::writeObjectRef(const OBJECT*)
{
    ThrowStreamError();
}

int RECORD_INPUT::skip(int n)
{
    if (n < 0) {
        ThrowStreamError();
    }
    unsigned char scratch[4096];
    while (n > 0) {
        const int step = std::min<int>(n, sizeof scratch);
        read(scratch, step);
        n -= step;
    }
    return 1;
}

void RECORD_INPUT::skipRest()
{
    while (limited_ && left_) {
        skip(static_cast<int>(std::min<uint64_t>(left_, INT_MAX)));
    }
}

int64_t RECORD_INPUT::available()
{
    return limited_ ? static_cast<int64_t>(std::min<uint64_t>(left_, INT64_MAX)) : -1;
}

uint8_t RECORD_INPUT::u8()
{
    uint8_t b = 0;
    read(&b, 1);
    return b;
}

uint32_t RECORD_INPUT::u32()
{
    unsigned char b[4];
    read(b, 4);
    return LoadLE32(b);
}

double RECORD_INPUT::f64()
{
    unsigned char b[8];
    read(b, 8);
    return LoadLEDouble(b);
}

uint32_t RECORD_INPUT::count(uint32_t itemSize)
{
    return readCount(itemSize);
}

std::string RECORD_INPUT::text()
{
    const uint32_t length = count(1);
    std::string bytes;
    items(bytes, length, 1, [](const unsigned char* p) { return static_cast<char>(*p); });
    return bytes;
}

// ---------------------------------------------------------------------------

std::vector<uint32_t> ReadSectionHeader(STREAM& stream, int known)
{
    RECORD_INPUT in(stream);
    const uint32_t word = in.u32();
    if ((word & 0xFFFF) != SECTION_HEADER_MAGIC) {
        ThrowStreamError();
    }
    const uint32_t stored = word >> 16;
    std::vector<uint32_t> newestFirst;
    in.items(newestFirst, stored, 4, [](const unsigned char* p) { return LoadLE32(p); });

    const uint32_t present = std::min<uint32_t>(stored, static_cast<uint32_t>(std::max(known, 0)));
    // The newer sections come first, both in the sizes and in the data.
    uint64_t newer = 0;
    for (uint32_t i = 0; i < stored - present; ++i) {
        newer += newestFirst[i];
    }
    while (newer) {
        const uint64_t step = std::min<uint64_t>(newer, INT_MAX);
        in.skip(static_cast<int>(step));
        newer -= step;
    }
    return std::vector<uint32_t>(newestFirst.rbegin(), newestFirst.rbegin() + present);
}

void WriteU8(STREAM& stream, uint8_t value)
{
    stream.write(&value, 1);
}

void WriteF64(STREAM& stream, double value)
{
    unsigned char b[8];
    StoreLEDouble(b, value);
    stream.write(b, 8);
}

void WriteText(STREAM& stream, const std::string& text)
{
    if (text.size() > INT_MAX) {
        ThrowStreamError();
    }
    WriteU32(stream, static_cast<uint32_t>(text.size()));
    if (!text.empty()) {
        stream.write(text.data(), static_cast<int>(text.size()));
    }
}
