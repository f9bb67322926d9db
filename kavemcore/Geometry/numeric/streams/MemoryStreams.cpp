/*
 * Implements block and byte transfer over plain memory, either as a growable block, a fixed range
 * or a bare cursor. The block and the range share three local helpers that check limits and move
 * the caller's position, so both follow the same rules for short reads and seeks. Writing to the
 * block first secures capacity, then copies, then moves position, length and the block's count
 * together. Allocation failures inside writes are caught here and come back as 0 or false.
 */
#include "Geometry/numeric/streams/MemoryStreams.h"

#include <climits>
#include <cstring>
#include <functional>
#include <new>

namespace {

// The read side shared by the block and the view: whole items from the
// position, which advances.
uint32_t ReadAt(const uint8_t* bytes, int length, int& position, void* data, uint32_t size, uint32_t count)
{
    // The position test also keeps the unsigned subtraction below from wrapping.
    if (!data || !size || !count || position >= length)
        return 0;
    // Only whole items are delivered: with 10 bytes left and size 4, two items are copied and the
    // last 2 bytes stay unread, position included.
    const uint32_t items = static_cast<uint32_t>(length - position) / size;
    if (items < count)
        count = items;
    if (!count)
        return 0;
    // After the cut the product is at most length - position, so it fits the int added to the
    // position.
    const size_t n = static_cast<size_t>(size) * count;
    std::memcpy(data, bytes + position, n);
    position += static_cast<int>(n);
    return count;
}

bool GetCharAt(const uint8_t* bytes, int length, int& position, char* c)
{
    if (!c || position >= length)
        return false;
    *c = static_cast<char>(bytes[position++]);
    return true;
}

bool SeekTo(int64_t target, int length, int& position)
{
    // A target equal to length is valid: it is the end, where reads give nothing and writes
    // append. Callers add offsets in 64 bits, so the sum cannot wrap before this test.
    if (target < 0 || target > length)
        return false;
    position = static_cast<int>(target);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------

BUFFER_STREAM::BUFFER_STREAM(int length, CHAR_BUFFER* block) : block_(block), length_(0)
{
    if (!block_)
        return;
    // A failed first allocation is not reported here; the length is then cut to whatever capacity
    // the block has, and a later write tries to grow it again.
    if (block_->capacity == 0) {
        try {
            block_->setCount(0);
            block_->reallocate(512);
        } catch (const std::bad_alloc&) {
        }
    }
    const int64_t capacity = block_->capacity;
    length_ = length < 0 ? 0 : (length > capacity ? static_cast<int>(capacity) : length);
    block_->count = static_cast<uint32_t>(length_);
}

uint32_t BUFFER_STREAM::read(void* data, uint32_t size, uint32_t count)
{
    return block_ ? ReadAt(block_->data, length_, position_, data, size, count) : 0;
}

bool BUFFER_STREAM::getChar(char* c)
{
    return block_ && GetCharAt(block_->data, length_, position_, c);
}

// Doubles the capacity until needed bytes fit, then reallocates once.
bool BUFFER_STREAM::reserve(uint64_t needed)
{
    // Position and length are ints, so content beyond INT_MAX could not be addressed.
    if (needed > INT_MAX)
        return false;
    uint64_t capacity = block_->capacity;
    if (needed <= capacity)
        return true;
    if (capacity == 0)
        capacity = 512;
    // For example, capacity 512 and needed 1300 give 1024, then 2048, with a single reallocation
    // after the loop.
    while (capacity < needed)
        capacity *= 2;
    if (capacity > UINT32_MAX)
        capacity = needed;
    try {
        block_->reallocate(static_cast<uint32_t>(capacity));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return block_->capacity >= needed;
}

uint32_t BUFFER_STREAM::write(const void* data, uint32_t size, uint32_t count)
{
    if (!block_ || !data || !size || !count)
        return 0;
    const uint64_t n = static_cast<uint64_t>(size) * count;
    // Bytes of the block itself move with it when it grows.
    const uint8_t* from = static_cast<const uint8_t*>(data);
    // std::less gives a total order even for pointers into unrelated blocks, where the built-in
    // comparison promises none.
    const std::less<const uint8_t*> below;
    const bool own = block_->data && !below(from, block_->data) && below(from, block_->data + block_->capacity);
    const size_t offset = own ? static_cast<size_t>(from - block_->data) : 0;
    // Capacity is secured before anything is copied, so a failure leaves content, position and
    // length as they were.
    if (!reserve(static_cast<uint64_t>(position_) + n))
        return 0;
    // Reallocation may have moved the storage, so the source is found again from its offset.
    if (own)
        from = block_->data + offset;
    // A source inside the block may overlap the destination, which memcpy does not allow.
    std::memmove(block_->data + position_, from, n);
    position_ += static_cast<int>(n);
    // Overwriting never shortens the content: with length 10 and position 4, writing 3 bytes keeps
    // length 10, while writing 8 makes it 12.
    if (position_ > length_)
        length_ = position_;
    block_->count = static_cast<uint32_t>(length_);
    return count;
}

bool BUFFER_STREAM::putChar(const char* c)
{
    return c && write(c, 1, 1) == 1;
}

bool BUFFER_STREAM::seekSet(int32_t offset)
{
    return SeekTo(offset, length_, position_);
}

bool BUFFER_STREAM::seekEnd(int32_t offset)
{
    // The offset is added to the length, so going back takes a negative one: length 100 and offset
    // -10 give position 90.
    return SeekTo(static_cast<int64_t>(length_) + offset, length_, position_);
}

bool BUFFER_STREAM::seekCur(int32_t offset)
{
    return SeekTo(static_cast<int64_t>(position_) + offset, length_, position_);
}

// ---------------------------------------------------------------------------

VIEW_READ_STREAM::VIEW_READ_STREAM(const void* data, int length)
    : data_(static_cast<const uint8_t*>(data)), length_(data && length > 0 ? length : 0)
{
}

uint32_t VIEW_READ_STREAM::read(void* data, uint32_t size, uint32_t count)
{
    // A null range was given length 0 by the constructor, so the helper returns before it touches
    // the pointer.
    return ReadAt(data_, length_, position_, data, size, count);
}

bool VIEW_READ_STREAM::getChar(char* c)
{
    return GetCharAt(data_, length_, position_, c);
}

bool VIEW_READ_STREAM::seekSet(int32_t offset)
{
    return SeekTo(offset, length_, position_);
}

bool VIEW_READ_STREAM::seekEnd(int32_t offset)
{
    return SeekTo(static_cast<int64_t>(length_) + offset, length_, position_);
}

bool VIEW_READ_STREAM::seekCur(int32_t offset)
{
    return SeekTo(static_cast<int64_t>(position_) + offset, length_, position_);
}

// ---------------------------------------------------------------------------

uint32_t CURSOR_READ_STREAM::read(void* data, uint32_t size, uint32_t count)
{
    if (!cursor_ || !data || !size || !count)
        return 0;
    // Without a length, count is taken as given and nothing stops the copy at the end of the
    // block.
    if (bounded_) {
        const size_t items = left_ / size;
        if (items < count)
            count = static_cast<uint32_t>(items);
        if (!count)
            return 0;
    }
    const size_t n = static_cast<size_t>(size) * count;
    std::memcpy(data, cursor_, n);
    // The cursor moves by exactly the bytes delivered, so cursor() points at the first unread byte
    // afterwards.
    cursor_ += n;
    if (bounded_)
        left_ -= n;
    return count;
}

bool CURSOR_READ_STREAM::getChar(char* c)
{
    if (!cursor_ || !c || (bounded_ && left_ == 0))
        return false;
    *c = static_cast<char>(*cursor_++);
    if (bounded_)
        --left_;
    return true;
}

// ---------------------------------------------------------------------------

uint32_t CHAR_BUFFER_WRITE_STREAM::write(const void* data, uint32_t size, uint32_t count)
{
    if (!target_ || !data || !size || !count)
        return 0;
    const uint64_t n = static_cast<uint64_t>(size) * count;
    // The view below takes its length as an int, so larger requests must be refused before the
    // cast.
    if (n > INT_MAX)
        return 0;
    // The view only reads; append copies from it.
    const BYTE_ARRAY_REF bytes(static_cast<uint8_t*>(const_cast<void*>(data)), static_cast<int>(n));
    try {
        target_->append(bytes);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return count;
}

bool CHAR_BUFFER_WRITE_STREAM::putChar(const char* c)
{
    if (!target_ || !c)
        return false;
    try {
        *target_->appendNew() = static_cast<uint8_t>(*c);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
