/*
 * Holds a file as a byte vector; reads and writes share one position that stays between 0 and the
 * length, so a write never leaves a gap.
 */
#include "MemFile.h"

#include <algorithm>
#include <cstring>

int64_t CMemFile::Read(void* buffer, int64_t count)
{
    if (count <= 0 || position_ >= GetLength())
        return 0;
    const int64_t n = std::min(count, GetLength() - position_);
    std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

void CMemFile::Write(const void* data, int64_t count)
{
    if (count <= 0)
        return;
    const auto end = static_cast<size_t>(position_ + count);
    // Grows only, so overwriting inside the file keeps the bytes beyond.
    if (end > bytes_.size())
        bytes_.resize(end);
    std::memcpy(bytes_.data() + position_, data, static_cast<size_t>(count));
    position_ += count;
}

int64_t CMemFile::Seek(int64_t position)
{
    position_ = std::clamp<int64_t>(position, 0, GetLength());
    return position_;
}
