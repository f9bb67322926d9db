/*
 * Reading, skipping and line reading share one position that stays within the buffer, so the
 * remaining size never wraps below zero.
 */
#include "gemrender/Archive.h"

#include <algorithm>
#include <cstring>

namespace gemrender {

size_t Archive::Read(char* out, size_t n)
{
    const size_t count = std::min(n, bytes_.size() - position_);
    std::memcpy(out, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

size_t Archive::Skip(size_t n)
{
    const size_t count = std::min(n, bytes_.size() - position_);
    position_ += count;
    return count;
}

bool Archive::ReadLine(std::string& line)
{
    if (position_ >= bytes_.size())
        return false;
    size_t end = bytes_.find('\n', position_);
    // The next position is fixed before a CR is trimmed: "ab\r\n" yields "ab" yet advances four
    // bytes.
    const size_t next = end == std::string::npos ? bytes_.size() : end + 1;
    if (end == std::string::npos)
        end = bytes_.size();
    if (end > position_ && bytes_[end - 1] == '\r')
        --end;
    line.assign(bytes_, position_, end - position_);
    position_ = next;
    return true;
}

}  // namespace gemrender
