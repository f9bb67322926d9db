/*
 * Implements strings, item counts and section-size headers on top of the virtual read, write and
 * skip. Lengths and counts from the input are compared with available() before anything is
 * allocated or skipped on their word; its default of -1 turns that comparison off. The section
 * header's reader and writer must keep the same order, highest index first.
 */
#include "mainlib/Stream.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

void DiscardBytes(STREAM& stream, uint32_t n)
{
    char scratch[4096];
    while (n) {
        const uint32_t part = std::min<uint32_t>(n, sizeof scratch);
        stream.read(scratch, static_cast<int>(part));
        n -= part;
    }
}

void ThrowStreamError()
{
    throw _ErrorState(ERROR_STREAM);
}

STREAM::~STREAM() = default;

int STREAM::readString(char*& text)
{
    text = nullptr;
    const uint32_t length = ReadU32(*this);
    if (length == 0) {
        return 0;
    }
    const int64_t left = available();
    if (length > INT_MAX || (left >= 0 && length > static_cast<uint64_t>(left))) {
        ThrowStreamError();
    }
    // Owns the memory while read may throw; text stays null until the whole string has arrived.
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(length) + 1]);
    read(buffer.get(), static_cast<int>(length));
    buffer[length] = '\0';
    text = buffer.release();
    return static_cast<int>(length);
}

void STREAM::writeString(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    if (length > INT_MAX) {
        ThrowStreamError();
    }
    WriteU32(*this, static_cast<uint32_t>(length));
    if (length) {
        write(text, static_cast<int>(length));
    }
}

int STREAM::sizeofObjectRef(const OBJECT*)
{
    return 4;
}

int STREAM::sizeofString(const char* text)
{
    return text ? static_cast<int>(std::strlen(text)) + 4 : 4;
}

void STREAM::readSectionSizes(int& count, int known)
{
    readSectionSizes(count, known, nullptr);
}

void STREAM::readSectionSizes(int& count, int known, int* storedCount, int* sizes)
{
    const uint32_t word = ReadU32(*this);
    if ((word & 0xFFFF) != SECTION_HEADER_MAGIC) {
        ThrowStreamError();
    }
    const int stored = static_cast<int>(word >> 16);
    int toRead = stored;
    // The newer sections' sizes come first; their sum is skipped once the
    // known sizes are read. Added in 64 bits: it can pass 32.
    uint64_t newer = 0;
    // With 5 stored and 3 known, two sizes go into the sum and sizes[2] to sizes[0] are filled.
    // With 2 stored and 3 known, sizes[2] is left untouched.
    if (stored > known) {
        for (int i = 0; i < stored - known; ++i) {
            newer += ReadU32(*this);
        }
        toRead = known;
    }
    for (int i = toRead - 1; i >= 0; --i) {
        const uint32_t size = ReadU32(*this);
        if (sizes)
            sizes[i] = static_cast<int>(size);
    }
    // Skipping has to wait until here, since the section data start only after the last size.
    if (newer) {
        const int64_t left = available();
        if (left >= 0 && newer > static_cast<uint64_t>(left)) {
            ThrowStreamError();
        }
        skipInput(newer);
    }
    count = toRead;
    if (storedCount)
        *storedCount = stored;
}

void STREAM::writeSectionSizes(int n, const int* sizes)
{
    WriteU32(*this, (static_cast<uint32_t>(n) << 16) + SECTION_HEADER_MAGIC);
    for (int i = n - 1; i >= 0; --i) {
        WriteU32(*this, static_cast<uint32_t>(sizes[i]));
    }
}

uint32_t STREAM::readCount(uint32_t itemSize)
{
    const uint32_t n = ReadU32(*this);
    const int64_t left = available();
    // The product needs 64 bits: 0x40000000 items of 4 bytes would wrap to 0 in 32 and pass.
    if (left >= 0 && static_cast<uint64_t>(n) * itemSize > static_cast<uint64_t>(left)) {
        ThrowStreamError();
    }
    return n;
}

int64_t STREAM::available()
{
    return -1;
}

void STREAM::skipInput(uint64_t n)
{
    while (n) {
        // skip takes an int, so larger distances are covered in steps of at most INT_MAX.
        const uint64_t step = std::min<uint64_t>(n, INT_MAX);
        skip(static_cast<int>(step));
        n -= step;
    }
}
