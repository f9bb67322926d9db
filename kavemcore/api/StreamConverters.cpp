/*
 * Forwards the engine's STREAM calls to a chunk stream, one class for each direction. Calls that
 * belong to the opposite direction throw or answer zero and leave the chunk untouched. On the
 * reading side take stands before every read and skip: it checks the length against available and
 * counts it before the chunk stream moves.
 */
#include "api/StreamConverters.h"

#include <algorithm>

namespace Kavem {

int WriteStreamConverter::read(void*, int)
{
    ThrowStreamError();
}

int WriteStreamConverter::readObjectRef(OBJECT*& object)
{
    object = nullptr;
    return 0;
}

int WriteStreamConverter::write(const void* data, int n)
{
    stream_.RawWrite(data, n);
    return n;
}

int WriteStreamConverter::writeObjectRef(const OBJECT*)
{
    const unsigned char zero[4] = {0, 0, 0, 0};
    stream_.RawWrite(zero, 4);
    return 0;
}

void WriteStreamConverter::writeString(const char* text)
{
    stream_.WriteString(text);
}

int WriteStreamConverter::sizeofObjectRef(const OBJECT*)
{
    return 4;
}

int WriteStreamConverter::sizeofString(const char* text)
{
    return stream_.SizeOfString(text);
}

int WriteStreamConverter::skip(int)
{
    return 0;
}

int64_t ReadStreamConverter::available()
{
    // A negative answer of the chunk stream counts as nothing left. With a limit of 10 and 6 bytes
    // consumed, 4 are left even if the chunk holds 50.
    int64_t left = std::max<int64_t>(stream_.Available(), 0);
    if (limit_ >= 0)
        left = std::min(left, limit_ - consumed_);
    return left;
}

void ReadStreamConverter::take(int n)
{
    // Tested before counting, so a refused length leaves consumed_ as it was.
    if (n < 0 || n > available())
        ThrowStreamError();
    consumed_ += n;
}

int ReadStreamConverter::read(void* buffer, int n)
{
    take(n);
    if (n > 0)
        stream_.RawRead(buffer, n);
    return n;
}

int ReadStreamConverter::readObjectRef(OBJECT*& object)
{
    unsigned char dropped[4];
    read(dropped, 4);
    object = nullptr;
    return 0;
}

int ReadStreamConverter::write(const void*, int)
{
    return 0;
}

int ReadStreamConverter::writeObjectRef(const OBJECT*)
{
    return 0;
}

int ReadStreamConverter::sizeofObjectRef(const OBJECT*)
{
    return 0;
}

int ReadStreamConverter::sizeofString(const char*)
{
    return 0;
}

int ReadStreamConverter::skip(int n)
{
    take(n);
    if (n > 0)
        stream_.Skip(n);
    return 1;
}

}  // namespace Kavem
