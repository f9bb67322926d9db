#include "Geometry/numeric/streams/StdioStream.h"

#include "glue_vc/Files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

STDIO_STREAM::STDIO_STREAM(const char* path, const char* mode)
{
    if (!path || !mode)
        return;
    const auto is = [mode](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (std::strcmp(mode, name) == 0)
                return true;
        return false;
    };
    int fd = -1;
    const char* fdMode = nullptr;
    if (is({"r", "rb"})) {
        fd = OpenFileRead(path);
        fdMode = "rb";
    } else if (is({"w", "wb"})) {
        fd = CreateFileWrite(path);
        fdMode = "wb";
    } else if (is({"r+", "rb+", "r+b"})) {
        fd = OpenFileReadWrite(path);
        fdMode = "r+b";
    } else if (is({"w+", "wb+", "w+b"})) {
        fd = CreateFileReadWrite(path);
        fdMode = "r+b";  // already emptied
    }
    if (fd < 0)
        return;
    file_ = ::fdopen(fd, fdMode);
    if (!file_)
        ::close(fd);
}

STDIO_STREAM::~STDIO_STREAM()
{
    if (file_)
        std::fclose(file_);
}

bool STDIO_STREAM::toReading()
{
    if (last_ == kWriting && std::fflush(file_) != 0)
        return false;
    last_ = kReading;
    return true;
}

bool STDIO_STREAM::toWriting()
{
    if (last_ == kReading && std::fseek(file_, 0, SEEK_CUR) != 0)
        return false;
    last_ = kWriting;
    return true;
}

uint32_t STDIO_STREAM::read(void* data, uint32_t size, uint32_t count)
{
    if (!file_ || !data || !size || !count || !toReading())
        return 0;
    return static_cast<uint32_t>(std::fread(data, size, count, file_));
}

bool STDIO_STREAM::getChar(char* c)
{
    if (!file_ || !c || !toReading())
        return false;
    // The FILE is this stream's own: no lock is needed per character.
    const int value = ::getc_unlocked(file_);
    if (value < 0)
        return false;
    *c = static_cast<char>(value);
    return true;
}

int64_t STDIO_STREAM::available()
{
    if (!file_ || (last_ == kWriting && std::fflush(file_) != 0))
        return -1;
    struct stat status;
    if (::fstat(::fileno(file_), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    const long position = std::ftell(file_);
    if (position < 0)
        return -1;
    const int64_t left = static_cast<int64_t>(status.st_size) - position;
    return left > 0 ? left : 0;
}

uint32_t STDIO_STREAM::write(const void* data, uint32_t size, uint32_t count)
{
    if (!file_ || !data || !size || !count || !toWriting())
        return 0;
    return static_cast<uint32_t>(std::fwrite(data, size, count, file_));
}

bool STDIO_STREAM::putChar(const char* c)
{
    if (!file_ || !c || !toWriting())
        return false;
    return ::fputc_unlocked(static_cast<unsigned char>(*c), file_) >= 0;
}

void STDIO_STREAM::flush()
{
    if (file_)
        std::fflush(file_);
}

bool STDIO_STREAM::seek(int32_t offset, int origin)
{
    if (!file_ || std::fseek(file_, offset, origin) != 0)
        return false;
    last_ = kIdle;
    return true;
}

bool STDIO_STREAM::seekSet(int32_t offset)
{
    return seek(offset, SEEK_SET);
}

bool STDIO_STREAM::seekEnd(int32_t offset)
{
    return seek(offset, SEEK_END);
}

bool STDIO_STREAM::seekCur(int32_t offset)
{
    return seek(offset, SEEK_CUR);
}

void STDIO_STREAM::rewind()
{
    if (file_)
        std::rewind(file_);
    last_ = kIdle;
}

int32_t STDIO_STREAM::tell()
{
    if (!file_)
        return -1;
    const long position = std::ftell(file_);
    return position >= 0 && position <= INT32_MAX ? static_cast<int32_t>(position) : -1;
}
