/*
 * Reads from a stream while counting down left_, the bytes the record may still give. Sized reads
 * call take first, which throws before the underlying stream moves if the request exceeds what is
 * left; the write methods only throw.
 */
#include "document/SectionInput.h"

#include "Diamond/UserDiamond/RecordInput.h"
#include "document/RecordBytes.h"

#include <climits>
#include <cstring>
#include <string>

int SECTION_INPUT::read(void* buffer, int n)
{
    take(n);
    return n ? stream_.read(buffer, n) : 0;
}

int SECTION_INPUT::readObjectRef(OBJECT*& object)
{
    take(sizeofObjectRef(nullptr));
    return stream_.readObjectRef(object);
}

int SECTION_INPUT::readString(char*& text)
{
    text = nullptr;
    const uint32_t length = ReadU32(*this);
    if (length == 0)
        return 0;
    // Checked before any allocation, with text already null, so a length that cannot fit leaves
    // the caller nothing to free.
    if (length > left_ || length > INT_MAX)
        ThrowStreamError();
    std::string bytes;
    RECORD_INPUT(*this, length).items(bytes, length, 1, [](const unsigned char* b) { return char(*b); });
    text = new char[bytes.size() + 1];
    std::memcpy(text, bytes.data(), bytes.size());
    text[bytes.size()] = '\0';
    return static_cast<int>(length);
}

int SECTION_INPUT::write(const void*, int)
{
    ThrowStreamError();
}

int SECTION_INPUT::writeObjectRef(const OBJECT*)
{
    ThrowStreamError();
}

int SECTION_INPUT::skip(int n)
{
    take(n);
    RECORD_INPUT(stream_, static_cast<uint64_t>(n)).skipRest();
    return 1;
}

void SECTION_INPUT::skipRest()
{
    if (left_)
        skip(static_cast<int>(left_));
}

uint32_t SECTION_INPUT::count(uint32_t itemSize)
{
    const uint32_t n = ReadU32(*this);
    // Multiplied in 64 bits: 0x40000000 items of 8 bytes would wrap to 0 in 32 bits and pass.
    if (static_cast<uint64_t>(n) * itemSize > left_)
        ThrowStreamError();
    return n;
}

void SECTION_INPUT::take(int n)
{
    if (n < 0 || static_cast<uint32_t>(n) > left_)
        ThrowStreamError();
    left_ -= static_cast<uint32_t>(n);
}
