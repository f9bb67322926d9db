// Block-wise reading with the read-ahead given back.
#include "Geometry/numeric/streams/BufferedReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

BufferedReader::BufferedReader(SEEKABLE_READ_STREAM& stream, uint32_t block)
    : stream_(stream), block_(std::clamp<uint32_t>(block, 1, INT32_MAX)), buffer_(new char[block_])
{
    next_ = end_ = buffer_.get();
}

BufferedReader::~BufferedReader()
{
    release();
}

bool BufferedReader::fill()
{
    // A short or empty block is the end or a failure; the next fill asks
    // the stream again, as the next getChar would.
    const uint32_t n = stream_.read(buffer_.get(), 1, block_);
    next_ = buffer_.get();
    end_ = next_ + n;
    return n > 0;
}

uint32_t BufferedReader::read(void* data, uint32_t size, uint32_t count)
{
    if (!data || !size || !count)
        return 0;
    // Whole items only are counted; the bytes of a part item stay read, as
    // with the stream itself.
    const uint64_t wanted = static_cast<uint64_t>(size) * count;
    char* out = static_cast<char*>(data);
    uint64_t got = 0;
    while (got < wanted) {
        if (next_ == end_ && !fill())
            break;
        const uint64_t n = std::min<uint64_t>(wanted - got, static_cast<uint64_t>(end_ - next_));
        std::memcpy(out + got, next_, n);
        next_ += n;
        got += n;
    }
    return static_cast<uint32_t>(got / size);
}

bool BufferedReader::release()
{
    const auto ahead = static_cast<int32_t>(end_ - next_);
    next_ = end_ = buffer_.get();
    return ahead == 0 || stream_.seekCur(-ahead);
}
