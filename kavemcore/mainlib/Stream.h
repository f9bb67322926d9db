#pragma once
// The engine's byte stream, through which every document object reads and
// writes its record.
//
// Stored integers are little-endian. Object references are stored as the
// 4-byte id of the object's directory entry in the same file (0: none);
// texts as a 4-byte length and the characters (length 0: null). A short
// read, bad input and a failed file operation throw _ErrorState with code
// ERROR_STREAM (0x100300).
//
// Versioned records carry a section-size header: one word whose low 16 bits
// are SECTION_HEADER_MAGIC and whose high 16 bits are the number of
// sections n, then the n section sizes, newest section first; the sections'
// data follow in the same order. A reader that knows fewer sections skips
// the newer ones.

#include "KavemApi.h"
#include "mainlib/EngineError.h"

#include <cstdint>

class OBJECT;

enum : uint32_t { SECTION_HEADER_MAGIC = 0x3256 };

// One entry of a project file's object directory. The first four fields
// are the 16 bytes stored in the file; the rest is working state.
struct ObjectDirectoryEntry {
    uint32_t fileOffset = 0;
    uint32_t objectId = 0;
    uint32_t typeCode = 0;  // holds the 16-bit type code
    uint32_t size = 0;
    int32_t work[2] = {0, 0};
    OBJECT* object = nullptr;  // the object loaded or stored under the entry
};

// Throws the stream error.
[[noreturn]] KAVEM_API void ThrowStreamError();

class KAVEM_API STREAM {
public:
    STREAM() = default;
    STREAM(const STREAM&) = delete;
    STREAM& operator=(const STREAM&) = delete;
    virtual ~STREAM();

    // Reads exactly n bytes; answers n.
    virtual int read(void* buffer, int n) = 0;
    // Reads a 4-byte object id and stores the object loaded under it (null
    // when none); answers the id.
    virtual int readObjectRef(OBJECT*& object) = 0;
    // Reads a 4-byte length and that many characters into a new heap text
    // (new[]; the caller frees it with delete[]); length 0 gives null. A
    // length beyond the data left throws before anything is allocated.
    // Answers the length.
    virtual int readString(char*& text);
    // Writes n bytes; answers n.
    virtual int write(const void* data, int n) = 0;
    // Writes the id under which the object is stored, 0 for null or for an
    // object that is not stored; answers the id.
    virtual int writeObjectRef(const OBJECT* object) = 0;
    // The length (0 for null) as 4 bytes, then the characters without
    // terminator.
    virtual void writeString(const char* text);
    virtual int sizeofObjectRef(const OBJECT* object);
    // The text's length + 4 (4 for null).
    virtual int sizeofString(const char* text);
    // Moves past n bytes; answers 1.
    virtual int skip(int n) = 0;

    // A u32 count of items of at least itemSize bytes each; the stream
    // error, before any item is read, when they cannot fit in the bytes
    // left (on streams that can tell).
    uint32_t readCount(uint32_t itemSize);

    // Reads a section-size header for a reader that knows `known` sections.
    // count receives the number of sections to read (the smaller of the
    // stored and the known count); the sections newer than the reader are
    // skipped, so the stream stands at the newest section the reader knows.
    void readSectionSizes(int& count, int known);
    // The same; *stored (when not null) receives the count the header gives
    // and sizes (when not null, room for known) the sizes of the sections
    // read, sizes[0] the first.
    void readSectionSizes(int& count, int known, int* stored, int* sizes = nullptr);
    // Writes the header word and sizes[n-1] .. sizes[0]; the caller then
    // writes the sections from n-1 down to 0. n is at most 0xFFFF.
    void writeSectionSizes(int n, const int* sizes);
    // Bytes of a header of n sections.
    static int sectionSizesLength(int n) { return 4 * n + 4; }

protected:
    // Bytes that can still be read; -1 when the stream cannot tell.
    virtual int64_t available();
    // Passes over n bytes of input (the newer sections of a record). By
    // default through skip(); streams whose skip() produces output
    // override it.
    virtual void skipInput(uint64_t n);
};

// Reads and drops n bytes (a stream's skip may write instead); the stream
// error when fewer are left.
KAVEM_API void DiscardBytes(STREAM& stream, uint32_t n);

// Little-endian fixed-width values.
inline uint32_t ReadU32(STREAM& stream)
{
    unsigned char b[4];
    stream.read(b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

inline int32_t ReadI32(STREAM& stream)
{
    return static_cast<int32_t>(ReadU32(stream));
}

inline void WriteU32(STREAM& stream, uint32_t value)
{
    const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    stream.write(b, 4);
}

inline void WriteI32(STREAM& stream, int32_t value)
{
    WriteU32(stream, static_cast<uint32_t>(value));
}
