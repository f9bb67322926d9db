#pragma once
// The engine's byte streams: items of a given size are read or written and
// the call answers how many whole items it moved, in the manner of fread
// and fwrite, so a caller detects a short transfer by comparing counts.
// A byte source, a byte sink and a position, and their combinations. No
// operation throws or prints.

#include <cstdint>

class READ_STREAM {
public:
    // Reads count items of size bytes into data; answers the number of
    // whole items read (0 when data is null or size or count is 0).
    virtual uint32_t read(void* data, uint32_t size, uint32_t count) = 0;
    // Reads the next byte into *c; false at the end of the data or when
    // the stream cannot read (*c is then unchanged).
    virtual bool getChar(char* c) = 0;
    virtual ~READ_STREAM() = default;

    // Bytes that can still be read; -1 when the stream cannot tell. Readers
    // of stored formats refuse a count larger than this at once.
    virtual int64_t available() { return -1; }
};

class WRITE_STREAM {
public:
    // Writes count items of size bytes; answers the number of whole items
    // written (0 when size or count is 0).
    virtual uint32_t write(const void* data, uint32_t size, uint32_t count) = 0;
    // Writes the one character c points to.
    virtual bool putChar(const char* c) = 0;
    // Hands buffered output on.
    virtual void flush() = 0;
    virtual ~WRITE_STREAM() = default;
};

class SEEK_STREAM {
public:
    // To offset from the start, from the end, from the current position;
    // false (position kept) when the target is not a valid position.
    virtual bool seekSet(int32_t offset) = 0;
    virtual bool seekEnd(int32_t offset) = 0;
    virtual bool seekCur(int32_t offset) = 0;
    virtual void rewind() = 0;
    // The current position; -1 when there is none.
    virtual int32_t tell() = 0;
    virtual ~SEEK_STREAM() = default;
};

class SEEKABLE_READ_STREAM : public READ_STREAM, public virtual SEEK_STREAM {};

class SEEKABLE_WRITE_STREAM : public WRITE_STREAM, public virtual SEEK_STREAM {};

// Both sides over one shared position.
class READ_WRITE_STREAM : public SEEKABLE_READ_STREAM, public SEEKABLE_WRITE_STREAM {};
