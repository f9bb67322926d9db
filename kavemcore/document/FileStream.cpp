#include "document/FileStream.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

FILE_STREAM::FILE_STREAM(int handle) : handle_(handle), entryCount_(0), table_(nullptr) {}

void FILE_STREAM::setObjectTable(ObjectDirectoryEntry* table, int count)
{
    table_ = table;
    entryCount_ = table ? count : 0;
}

int FILE_STREAM::read(void* buffer, int n)
{
    if (n < 0) {
        ThrowStreamError();
    }
    auto* at = static_cast<unsigned char*>(buffer);
    size_t left = static_cast<size_t>(n);
    while (left) {
        const ssize_t got = ::read(handle_, at, left);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ThrowStreamError();
        }
        at += got;
        left -= static_cast<size_t>(got);
    }
    return n;
}

int FILE_STREAM::readObjectRef(OBJECT*& object)
{
    object = nullptr;
    const uint32_t id = ReadU32(*this);
    if (!table_) {
        return 0;
    }
    for (int i = 0; i < entryCount_; ++i) {
        if (table_[i].objectId == id) {
            object = table_[i].object;
            break;
        }
    }
    return static_cast<int>(id);
}

int FILE_STREAM::write(const void* data, int n)
{
    if (n < 0) {
        ThrowStreamError();
    }
    const auto* at = static_cast<const unsigned char*>(data);
    size_t left = static_cast<size_t>(n);
    while (left) {
        const ssize_t put = ::write(handle_, at, left);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            ThrowStreamError();
        }
        at += put;
        left -= static_cast<size_t>(put);
    }
    return n;
}

int FILE_STREAM::writeObjectRef(const OBJECT* object)
{
    uint32_t id = 0;
    if (table_ && object) {
        for (int i = 0; i < entryCount_; ++i) {
            if (table_[i].object == object) {
                id = table_[i].objectId;
                break;
            }
        }
    }
    WriteU32(*this, id);
    return static_cast<int>(id);
}

int FILE_STREAM::skip(int n)
{
    if (n < 0) {
        ThrowStreamError();
    }
    const int64_t left = available();
    if (left >= 0 && n > left) {
        ThrowStreamError();
    }
    if (::lseek(handle_, n, SEEK_CUR) < 0) {
        ThrowStreamError();
    }
    return 1;
}

int64_t FILE_STREAM::seek(int64_t offset, int origin)
{
    return ::lseek(handle_, static_cast<off_t>(offset), origin);
}

int64_t FILE_STREAM::tell()
{
    return ::lseek(handle_, 0, SEEK_CUR);
}

int64_t FILE_STREAM::available()
{
    struct stat st;
    if (::fstat(handle_, &st) != 0 || !S_ISREG(st.st_mode)) {
        return -1;
    }
    const off_t position = ::lseek(handle_, 0, SEEK_CUR);
    if (position < 0) {
        return -1;
    }
    return position < st.st_size ? static_cast<int64_t>(st.st_size - position) : 0;
}
