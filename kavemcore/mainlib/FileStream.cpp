/*
 * Reads, writes and seeks on a borrowed file descriptor, with a read-ahead block for small reads
 * of regular files. While the block holds unread bytes, the descriptor stands at the block's end
 * and the stream's true position is aheadAt_ + next_. Whatever uses the descriptor directly must
 * therefore call unread() first, or drop a block that is already used up. Object references travel
 * as 32-bit ids and are matched against the table given to setObjectTable.
 */
#include "mainlib/FileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Size of the read-ahead block, and also the limit for using it: a read with this much or more
// still to fetch goes straight into the caller's buffer.
constexpr size_t kAhead = 16384;

// One read of the descriptor, retried on a signal.
ssize_t ReadSome(int fd, void* at, size_t n)
{
    ssize_t got;
    do {
        got = ::read(fd, at, n);
    } while (got < 0 && errno == EINTR);
    return got;
}

}  // namespace

FILE_STREAM::FILE_STREAM(int handle) : handle_(handle), entryCount_(0), table_(nullptr) {}

FILE_STREAM::~FILE_STREAM()
{
    unread();
}

// The kind of descriptor is asked once and remembered in regular_; a failed fstat counts as not
// regular and turns the read-ahead off.
bool FILE_STREAM::buffered()
{
    if (regular_ < 0) {
        struct stat st;
        regular_ = ::fstat(handle_, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
    }
    return regular_ == 1;
}

void FILE_STREAM::unread()
{
    // With aheadAt_ 1000, next_ 24 and end_ 16384 the descriptor stands at 17384 and goes back to
    // 1024. When every byte was used, it already stands at the right place and no seek is needed.
    if (next_ < end_)
        ::lseek(handle_, aheadAt_ + static_cast<int64_t>(next_), SEEK_SET);
    next_ = end_ = 0;
}

int FILE_STREAM::handle()
{
    unread();
    return handle_;
}

void FILE_STREAM::setObjectTable(ObjectDirectoryEntry* table, int count)
{
    table_ = table;
    entryCount_ = table ? count : 0;
    entryOfId_.clear();
    // try_emplace leaves an existing id alone, so the first entry wins: ids 7, 9, 7 give 7 -> 0
    // and 9 -> 1.
    for (int i = 0; i < entryCount_; ++i)
        entryOfId_.try_emplace(table_[i].objectId, i);
}

// Each turn of the loop uses up buffered bytes, refills the block or reads directly. For 20000
// bytes with 100 buffered, 100 are copied and the other 19900 are read directly; should that read
// come back short by 3000, the rest goes through a new block.
int FILE_STREAM::read(void* buffer, int n)
{
    if (n < 0) {
        ThrowStreamError();
    }
    auto* at = static_cast<unsigned char*>(buffer);
    size_t left = static_cast<size_t>(n);
    while (left) {
        if (next_ < end_) {
            const size_t take = std::min(left, end_ - next_);
            std::memcpy(at, ahead_.get() + next_, take);
            next_ += take;
            at += take;
            left -= take;
            continue;
        }
        if (left < kAhead && buffered()) {
            const int64_t position = ::lseek(handle_, 0, SEEK_CUR);
            if (position >= 0) {
                if (!ahead_)
                    ahead_.reset(new unsigned char[kAhead]);
                // The old block is dropped before its memory is overwritten, so a failed read
                // cannot leave stale positions describing it.
                next_ = end_ = 0;
                const ssize_t got = ReadSome(handle_, ahead_.get(), kAhead);
                if (got <= 0) {
                    ThrowStreamError();
                }
                aheadAt_ = position;
                next_ = 0;
                end_ = static_cast<size_t>(got);
                continue;
            }
        }
        // Read past the read-ahead: the descriptor leaves its end.
        next_ = end_ = 0;
        const ssize_t got = ReadSome(handle_, at, left);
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
    // The id is read even without a table, so the stream moves past the reference in either case.
    const uint32_t id = ReadU32(*this);
    if (!table_) {
        return 0;
    }
    if (const auto it = entryOfId_.find(id); it != entryOfId_.end())
        object = table_[it->second].object;
    return static_cast<int>(id);
}

int FILE_STREAM::write(const void* data, int n)
{
    if (n < 0) {
        ThrowStreamError();
    }
    // The descriptor may be ahead of the stream, so it must go back before writing or the bytes
    // would land too far on. This also drops the block, which could otherwise serve old contents
    // after the write.
    unread();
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
    // A skip within the unread bytes, up to exactly their end, only moves next_.
    if (static_cast<size_t>(n) <= end_ - next_) {
        next_ += static_cast<size_t>(n);
        return 1;
    }
    // lseek accepts a place beyond the end of a file, so the remaining size is checked first. For
    // a descriptor that is not a regular file available() gives -1, and the seek alone decides.
    const int64_t left = available();
    if (left >= 0 && n > left) {
        ThrowStreamError();
    }
    unread();
    if (::lseek(handle_, n, SEEK_CUR) < 0) {
        ThrowStreamError();
    }
    return 1;
}

int64_t FILE_STREAM::seek(int64_t offset, int origin)
{
    const int64_t before = aheadAt_;
    const bool readAhead = end_ > 0;
    if (readAhead) {
        // A place inside the read-ahead, read to its end or not, is reached
        // without the descriptor (which stands at the read-ahead's end).
        const int64_t target = origin == SEEK_CUR ? tell() + offset : offset;
        // A target equal to the block's end is allowed: next_ then equals end_, and the descriptor
        // already stands there.
        if (origin != SEEK_END && target >= aheadAt_ && target <= aheadAt_ + static_cast<int64_t>(end_)) {
            next_ = static_cast<size_t>(target - aheadAt_);
            return target;
        }
        unread();
    }
    next_ = end_ = 0;
    // A place a little before the read-ahead (records read from the end of
    // a file to its start): the block that ends where it began is read, so
    // that the records before this one are read without the descriptor too.
    if (origin == SEEK_SET && readAhead && offset >= 0 && offset < before &&
        before - offset <= static_cast<int64_t>(kAhead) && buffered()) {
        // With the old block at 40000 and a target of 39000, the new block starts at 23616 and
        // next_ becomes 15384. A read that does not reach beyond the target is discarded, and the
        // absolute seek at the end takes over.
        const int64_t start = std::max<int64_t>(0, before - static_cast<int64_t>(kAhead));
        if (::lseek(handle_, static_cast<off_t>(start), SEEK_SET) == start) {
            if (!ahead_)
                ahead_.reset(new unsigned char[kAhead]);
            const ssize_t got = ReadSome(handle_, ahead_.get(), kAhead);
            if (got > offset - start) {
                aheadAt_ = start;
                next_ = static_cast<size_t>(offset - start);
                end_ = static_cast<size_t>(got);
                return offset;
            }
        }
    }
    return ::lseek(handle_, static_cast<off_t>(offset), origin);
}

int64_t FILE_STREAM::tell()
{
    if (next_ < end_)
        return aheadAt_ + static_cast<int64_t>(next_);
    return ::lseek(handle_, 0, SEEK_CUR);
}

int64_t FILE_STREAM::available()
{
    struct stat st;
    if (::fstat(handle_, &st) != 0 || !S_ISREG(st.st_mode)) {
        return -1;
    }
    const int64_t position = tell();
    if (position < 0) {
        return -1;
    }
    // A position at or beyond the end gives 0, not a negative number, which skip() would take for
    // an unknown size.
    return position < st.st_size ? static_cast<int64_t>(st.st_size - position) : 0;
}
