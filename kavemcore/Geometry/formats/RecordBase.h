#pragma once
// Record-base files (.rbs): size-prefixed binary records behind a magic.
//
// Layout, little-endian: "RBase1  " (8 bytes), then records, each a u32
// size and that many bytes, up to the end of the file. Record 0 is the
// 8-byte layout tag "RBLay2v1"; every later record begins with an 8-byte
// header {u32 kind, u32 flags}; flag bit 0 set means that more records of
// the collection follow.
//
// A cursor names the current record by the file offset of its data (0:
// none) and its size. Offsets are kept in 64 bits: a hostile size cannot
// wrap the cursor back into the file, and a record reaching past what a
// stream position can address ends the chain. Errors are results (false,
// 0, a short count); nothing throws or prints. Neither class owns or
// closes its stream.

#include "Geometry/numeric/streams/Streams.h"

#include <cstdint>

class RECORD_BASE_STREAM;
class RECORD_BASE_WRITER;

constexpr char RECORD_BASE_MAGIC[8] = {'R', 'B', 'a', 's', 'e', '1', ' ', ' '};
constexpr char RECORD_BASE_LAYOUT_TAG[8] = {'R', 'B', 'L', 'a', 'y', '2', 'v', '1'};
constexpr uint32_t RECORD_HEADER_SIZE = 8;
constexpr uint32_t RECORD_MORE_FOLLOWS = 1;  // flag bit of a record header

// A collection stored as records.
class RECORD_SET {
public:
    // Called before the records are read.
    virtual void clear() = 0;
    // Reads the payload of the reader's current record.
    virtual int32_t readRecord(uint32_t kind, RECORD_BASE_STREAM& reader) = 0;
    // Appends every record of the collection.
    virtual bool writeRecords(RECORD_BASE_WRITER& writer) = 0;

protected:
    ~RECORD_SET() = default;
};

// The cursor both classes share, over a readable and seekable stream.
class RECORD_BASE_CURSOR {
public:
    // Not open: on record 0 with its size; true when the size was read.
    bool first();
    // On the record after the current one; false (no current record) when
    // there is none or it lies past the reach of a stream position.
    bool next();
    // The current record's size, 0 when not open or without one.
    uint32_t recordSize() const;
    // Up to count bytes of the current record from offset, clamped to the
    // record; the bytes read.
    uint32_t read(uint32_t count, void* buffer, uint32_t offset);
    // first() then next(): on the first data record.
    bool isOpen();
    // The payload size (record size less the header), 0 below 9.
    uint32_t dataSize() const;
    bool readHeader(void* header);
    uint32_t readData(uint32_t count, void* buffer, uint32_t offset);

    bool opened() const { return open_; }
    // The stream offset of the current record's first byte after its size
    // field; 0 without a current record.
    uint64_t recordOffset() const { return open_ ? dataOffset_ : 0; }

protected:
    RECORD_BASE_CURSOR() = default;
    ~RECORD_BASE_CURSOR() = default;
    // The bound stream's sides.
    void bind(SEEKABLE_READ_STREAM* stream);
    // Positions the stream at a 64-bit offset; false past a position's
    // reach.
    bool seekTo(uint64_t offset);
    // Reads the 8 bytes of record 0 and compares them with the layout tag.
    bool layoutTagMatches();

    bool open_ = false;
    uint32_t size_ = 0;
    uint64_t dataOffset_ = 0;  // 0: no current record
    SEEKABLE_READ_STREAM* stream_ = nullptr;
};

class RECORD_BASE_STREAM : public RECORD_BASE_CURSOR {
public:
    // Binds the stream; open when its first 8 bytes are the magic.
    bool attach(SEEKABLE_READ_STREAM& stream);
    // attach, then record 0 must be the layout tag; else not open. Open,
    // it is on the first data record, or on none when there is none.
    bool open(SEEKABLE_READ_STREAM& stream);
    // Clears the set and hands it every record from the current one to the
    // first whose flag bit 0 is clear, or to the last of the file. False
    // when a header cannot be read.
    bool forEach(RECORD_SET& set);
};

class RECORD_BASE_WRITER : public RECORD_BASE_CURSOR {
public:
    // Binds the stream; an empty file receives the magic, another must
    // begin with it.
    bool attach(READ_WRITE_STREAM& stream);
    // attach, then the layout tag is appended to a file holding only the
    // magic, or record 0 must be the tag.
    bool open(READ_WRITE_STREAM& stream);
    // A new record at the end, made current; the bytes written. When the
    // stream takes only part of the data, the size field is rewritten to
    // what was written.
    uint32_t append(const void* data, uint32_t size);
    // Overwrites up to count bytes of the current record from offset,
    // clamped like read; the bytes written.
    uint32_t writeAt(uint32_t count, const void* data, uint32_t offset);
    // A record of the header and count payload bytes; true when all were
    // written.
    bool appendRecord(const uint32_t header[2], uint32_t count, const void* payload);
    // Rewrites the current record's header and count payload bytes at
    // offset.
    bool rewriteRecord(const uint32_t header[2], uint32_t count, const void* payload, uint32_t offset);
    bool writeAll(RECORD_SET& set);

private:
    // One record of total bytes from the parts, with the size field
    // rewritten after a short write; the bytes written.
    uint32_t appendParts(const void* const* parts, const uint32_t* sizes, int count, uint32_t total);

    READ_WRITE_STREAM* writer_ = nullptr;
};
