/*
 * Reads and writes a file of size-prefixed records: an 8-byte magic, then for each record a 32-bit
 * little-endian size and that many bytes. The first record carries the layout tag and the data
 * records follow it. The cursor walks forward by adding sizes, the reader gathers records into a
 * set, and the writer appends at the end or overwrites in place. All of them share open_,
 * dataOffset_ and size_, where a data offset of zero means that no record is current; attach or
 * open must come before anything else.
 */
#include "Geometry/formats/RecordBase.h"

#include "Geometry/numeric/streams/RecordBytes.h"

#include <cstring>
#include <limits>

namespace {

constexpr uint64_t kFirstSizeOffset = 8;
// Stream positions are signed 32-bit, so offsets are computed in 64 bits and checked against this
// before the cast.
constexpr uint64_t kMaxPosition = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

bool ReadU32(READ_STREAM& stream, uint32_t& value)
{
    unsigned char bytes[4];
    if (stream.read(bytes, 1, 4) != 4)
        return false;
    value = LoadLE32(bytes);
    return true;
}

bool WriteU32(WRITE_STREAM& stream, uint32_t value)
{
    unsigned char bytes[4];
    StoreLE32(bytes, value);
    return stream.write(bytes, 1, 4) == 4;
}

// The count clamped to the record: 0 when offset lies at or past its end.
uint32_t ClampToRecord(uint32_t count, uint32_t offset, uint32_t size)
{
    // Added in 64 bits so that a huge offset cannot wrap. For a record of 12 bytes, 10 bytes asked
    // at offset 6 become 6.
    if (static_cast<uint64_t>(offset) + count > size)
        return offset >= size ? 0 : size - offset;
    return count;
}

}  // namespace

// ---- Cursor -------------------------------------------------------------------------------

void RECORD_BASE_CURSOR::bind(SEEKABLE_READ_STREAM* stream)
{
    stream_ = stream;
    open_ = false;
    size_ = 0;
    dataOffset_ = 0;
}

bool RECORD_BASE_CURSOR::seekTo(uint64_t offset)
{
    return offset <= kMaxPosition && stream_->seekSet(static_cast<int32_t>(offset));
}

bool RECORD_BASE_CURSOR::first()
{
    if (!open_)
        return false;
    dataOffset_ = 0;
    size_ = 0;
    uint32_t size = 0;
    if (!seekTo(kFirstSizeOffset) || !ReadU32(*stream_, size))
        return false;
    size_ = size;
    // The first record's bytes start at 12, so a real record never has data offset zero.
    dataOffset_ = kFirstSizeOffset + 4;
    return true;
}

bool RECORD_BASE_CURSOR::next()
{
    if (!open_ || dataOffset_ == 0)
        return false;
    // The next size word follows directly on the current data: an 8-byte record at 12 puts it at
    // 20 and the next data at 24.
    const uint64_t sizeOffset = dataOffset_ + size_;
    uint32_t size = 0;
    if (!seekTo(sizeOffset) || !ReadU32(*stream_, size)) {
        // Past the last record no record is current, so further calls of next fail until first is
        // called again.
        dataOffset_ = 0;
        size_ = 0;
        return false;
    }
    dataOffset_ = sizeOffset + 4;
    size_ = size;
    return true;
}

uint32_t RECORD_BASE_CURSOR::recordSize() const
{
    return open_ && dataOffset_ != 0 ? size_ : 0;
}

uint32_t RECORD_BASE_CURSOR::read(uint32_t count, void* buffer, uint32_t offset)
{
    if (!open_ || dataOffset_ == 0)
        return 0;
    count = ClampToRecord(count, offset, size_);
    if (count == 0 || !seekTo(dataOffset_ + offset))
        return 0;
    // May return less than asked, either from the clamp or from a short stream read; callers
    // compare the count.
    return stream_->read(buffer, 1, count);
}

bool RECORD_BASE_CURSOR::isOpen()
{
    // Needs a record after the tag record and leaves the cursor on it, so a call loses the current
    // position.
    return first() && next();
}

uint32_t RECORD_BASE_CURSOR::dataSize() const
{
    const uint32_t size = recordSize();
    // A record shorter than its header also gives 0 instead of an unsigned wrap to a huge size.
    return size < RECORD_HEADER_SIZE + 1 ? 0 : size - RECORD_HEADER_SIZE;
}

bool RECORD_BASE_CURSOR::readHeader(void* header)
{
    return read(RECORD_HEADER_SIZE, header, 0) == RECORD_HEADER_SIZE;
}

uint32_t RECORD_BASE_CURSOR::readData(uint32_t count, void* buffer, uint32_t offset)
{
    // Without this test the sum could wrap and the read would land in the header.
    if (offset > std::numeric_limits<uint32_t>::max() - RECORD_HEADER_SIZE)
        return 0;
    return read(count, buffer, offset + RECORD_HEADER_SIZE);
}

bool RECORD_BASE_CURSOR::layoutTagMatches()
{
    char tag[8];
    // Leaves the cursor on the tag record, from which open steps on to the data.
    return first() && read(8, tag, 0) == 8 && std::memcmp(tag, RECORD_BASE_LAYOUT_TAG, 8) == 0;
}

// ---- Reader -------------------------------------------------------------------------------

bool RECORD_BASE_STREAM::attach(SEEKABLE_READ_STREAM& stream)
{
    bind(&stream);
    char magic[8];
    open_ = stream.seekSet(0) && stream.read(magic, 1, 8) == 8 && std::memcmp(magic, RECORD_BASE_MAGIC, 8) == 0;
    return open_;
}

bool RECORD_BASE_STREAM::open(SEEKABLE_READ_STREAM& stream)
{
    if (attach(stream) && !layoutTagMatches())
        bind(&stream);
    // On the first data record; none is current when the file has none.
    if (open_)
        next();
    return open_;
}

// Starts at the current record, not at the first, and follows records while the second header word
// has the more-follows flag. A set flag with no further record ends the run normally, while a
// record too short for a header fails it.
bool RECORD_BASE_STREAM::forEach(RECORD_SET& set)
{
    set.clear();
    unsigned char header[RECORD_HEADER_SIZE];
    if (!readHeader(header))
        return false;
    for (;;) {
        // The set reads the payload through this same cursor, and next() below steps on from
        // wherever it leaves it.
        set.readRecord(LoadLE32(header), *this);
        const uint32_t flags = LoadLE32(header + 4);
        if ((flags & RECORD_MORE_FOLLOWS) == 0 || !next())
            return true;
        if (!readHeader(header))
            return false;
    }
}

// ---- Writer -------------------------------------------------------------------------------

bool RECORD_BASE_WRITER::attach(READ_WRITE_STREAM& stream)
{
    bind(&stream);
    writer_ = &stream;
    if (!stream.seekEnd(0))
        return false;
    // An empty stream becomes a new file by getting the magic. Anything else must already begin
    // with it and is not written to here.
    if (stream.tell() == 0) {
        open_ = stream.write(RECORD_BASE_MAGIC, 1, 8) == 8;
        return open_;
    }
    char magic[8];
    open_ = stream.seekSet(0) && stream.read(magic, 1, 8) == 8 && std::memcmp(magic, RECORD_BASE_MAGIC, 8) == 0;
    return open_;
}

bool RECORD_BASE_WRITER::open(READ_WRITE_STREAM& stream)
{
    if (!attach(stream))
        return false;
    bool good;
    // Unlike the reader's open, this one ends on the tag record: either the one just appended or
    // the one just compared.
    if (!first()) {
        // Only the magic so far: back on the open cursor, add the tag.
        open_ = true;
        good = append(RECORD_BASE_LAYOUT_TAG, 8) == 8;
    } else {
        good = layoutTagMatches();
    }
    if (!good) {
        bind(&stream);
        writer_ = &stream;
    }
    return open_;
}

namespace {

// Writes the parts in turn; the bytes written until the first short part.
uint32_t WriteParts(WRITE_STREAM& stream, const void* const* parts, const uint32_t* sizes, int count)
{
    uint32_t written = 0;
    for (int i = 0; i < count; ++i) {
        if (sizes[i] == 0)
            continue;
        const uint32_t n = stream.write(parts[i], 1, sizes[i]);
        written += n;
        if (n != sizes[i])
            break;
    }
    return written;
}

}  // namespace

// Adds one record made of several parts behind the last one and makes it current. The size word
// goes first with the planned total, and the data offset is taken from the stream after it.
uint32_t RECORD_BASE_WRITER::appendParts(const void* const* parts, const uint32_t* sizes, int count, uint32_t total)
{
    if (!open_ || !writer_->seekEnd(0) || !WriteU32(*writer_, total))
        return 0;
    const int32_t at = writer_->tell();
    if (at < 0)
        return 0;
    dataOffset_ = static_cast<uint64_t>(at);
    size_ = WriteParts(*writer_, parts, sizes, count);
    // After a short write the size word is set to what really arrived: of 20 bytes with 13 written
    // it becomes 13, so next() still finds the following record.
    if (size_ < total && seekTo(dataOffset_ - 4))
        WriteU32(*writer_, size_);
    return size_;
}

uint32_t RECORD_BASE_WRITER::append(const void* data, uint32_t size)
{
    const void* parts[1] = {data};
    const uint32_t sizes[1] = {size};
    return appendParts(parts, sizes, 1, size);
}

uint32_t RECORD_BASE_WRITER::writeAt(uint32_t count, const void* data, uint32_t offset)
{
    if (!open_ || dataOffset_ == 0)
        return 0;
    // Overwriting never lengthens a record, since that would run into the next size word; bytes
    // beyond the end are cut off and show in the count returned.
    count = ClampToRecord(count, offset, size_);
    if (count == 0 || !seekTo(dataOffset_ + offset))
        return 0;
    return writer_->write(data, 1, count);
}

bool RECORD_BASE_WRITER::appendRecord(const uint32_t header[2], uint32_t count, const void* payload)
{
    unsigned char head[RECORD_HEADER_SIZE];
    StoreLE32(head, header[0]);
    StoreLE32(head + 4, header[1]);
    // A record with a header alone does not touch payload, which may then be null.
    if (count == 0)
        return append(head, RECORD_HEADER_SIZE) == RECORD_HEADER_SIZE;
    // The stored size covers header and payload together and must fit 32 bits.
    if (count > std::numeric_limits<uint32_t>::max() - RECORD_HEADER_SIZE)
        return false;
    const void* parts[2] = {head, payload};
    const uint32_t sizes[2] = {RECORD_HEADER_SIZE, count};
    return appendParts(parts, sizes, 2, count + RECORD_HEADER_SIZE) == count + RECORD_HEADER_SIZE;
}

// Replaces the header and count payload bytes at an offset counted from the payload's start; a
// count of zero changes the header only. The header goes first and payload bytes past the record's
// end are dropped, so after a false result the record may already be partly changed.
bool RECORD_BASE_WRITER::rewriteRecord(const uint32_t header[2], uint32_t count, const void* payload, uint32_t offset)
{
    unsigned char head[RECORD_HEADER_SIZE];
    StoreLE32(head, header[0]);
    StoreLE32(head + 4, header[1]);
    if (writeAt(RECORD_HEADER_SIZE, head, 0) != RECORD_HEADER_SIZE)
        return false;
    if (offset > std::numeric_limits<uint32_t>::max() - RECORD_HEADER_SIZE)
        return false;
    return writeAt(count, payload, offset + RECORD_HEADER_SIZE) == count;
}

bool RECORD_BASE_WRITER::writeAll(RECORD_SET& set)
{
    return set.writeRecords(*this);
}
