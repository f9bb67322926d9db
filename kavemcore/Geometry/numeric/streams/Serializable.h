#pragma once
// The chunk serializer interface of the viewer's project container and the
// two stream faces through which a serializer reads and writes its chunk:
// the contract between the engine library, which implements ISerializable
// for its own chunks, and the viewer's container, kept with the engine's
// streams so that both include it from below.
//
// Stored integers are 32-bit little-endian. A text is stored as its 32-bit
// length and its characters without a terminator (length 0: null). A chunk
// refers to another by the other's 1-based index in the directory (0: no
// chunk).
//
// Versioned records begin with a header: one word (count << 16) | 0x3256,
// then the count section sizes, newest section first; the sections follow
// in the same order. A reader that knows fewer sections skips the newer
// ones; one that knows more reads what is there and keeps its defaults.

#include <cstdint>
#include <stdexcept>
#include <string>

#define VITREL_STREAM_API __attribute__((visibility("default")))

// Chunk types of the container's directory.
enum : int {
    CHUNK_ENGINE_MODEL = 0x4000,
    CHUNK_ENGINE_SOLUTION = 0x4001,
    CHUNK_ENGINE_SCANNED_MODEL = 0x4002,
    CHUNK_ENGINE_INCLUSION = 0x4003,
    CHUNK_MME_INCLUSIONS = 0x4004,
    CHUNK_MISC_INFO = 0x4005,
    CHUNK_ALLOCATION_STATE = 0x4006,
    CHUNK_POSITION = 0x4007,
    CHUNK_3D_INCLUSION = 0x4008,
    CHUNK_AUX_MODEL = 0x4009,
    CHUNK_IMMERSION_DATA = 0x400A,
    CHUNK_3D_INCLUSION_ALTERNATE = 0x400B,
    CHUNK_ROUGH_WINDOW = 0x400C,
    CHUNK_PLUGIN_FIRST = 0x4100,
    CHUNK_PLUGIN_LAST = 0x41FF,
};

// Low half of a version header's first word.
enum : uint32_t { VERSION_HEADER_MAGIC = 0x3256 };

// The container's error. Codes: 1 operation in the wrong state, 2 a chunk's
// offset cannot be reached, 4 the file position differs from a chunk's
// computed offset (or a chunk cannot be placed), 5 a damaged header or
// directory, 6 a length read from the file is negative or reaches beyond
// its chunk.
class VITREL_STREAM_API CVitrelStreamException : public std::runtime_error {
public:
    enum : int {
        WRONG_STATE = 1,
        CHUNK_NOT_REACHED = 2,
        CHUNK_OFFSET_MISMATCH = 4,
        BAD_DIRECTORY = 5,
        BEYOND_CHUNK = 6,
    };

    explicit CVitrelStreamException(int code) : std::runtime_error(describe(code)), code_(code) {}
    int code() const { return code_; }

    static std::string describe(int code)
    {
        switch (code) {
        case WRONG_STATE:
            return "project container: operation in the wrong state";
        case CHUNK_NOT_REACHED:
            return "project container: a chunk's offset lies outside the file";
        case CHUNK_OFFSET_MISMATCH:
            return "project container: a chunk is not where its directory entry places it";
        case BAD_DIRECTORY:
            return "project container: the header or directory is damaged";
        case BEYOND_CHUNK:
            return "project container: a stored length is negative or reaches beyond the end of its chunk";
        default:
            return "project container: error " + std::to_string(code);
        }
    }

private:
    int code_;
};

// The read face of the container, positioned inside one chunk. Reads never
// go past the chunk's end: bytes asked for beyond it are left as the caller
// preset them.
class VITREL_STREAM_API IReadStream {
public:
    // Reads up to length bytes into the buffer and answers the number read;
    // the bytes not read keep what the caller preset.
    virtual int RawRead(void* buffer, int length) = 0;
    // Reads a 32-bit chunk index and answers it; key receives the key of
    // the serializer attached to that chunk, or 0.
    virtual int ReadChunkRef(void*& key) = 0;
    // Reads a text: null for length 0; the text stays valid until the next
    // ReadString or the end of the stream. A negative length, or one beyond
    // the chunk, throws CVitrelStreamException code 6.
    virtual const char* ReadString() = 0;
    // Moves count bytes forward and answers the distance moved. A negative
    // count or one beyond the chunk throws code 6.
    virtual int Skip(int count) = 0;
    // Reads a version header for a reader that knows `known` sections;
    // count receives the number of sections present and known. The data of
    // newer, unknown sections is skipped (code 6 when it is not all there).
    virtual void ReadVersion(int& count, int known) = 0;
    // Bytes left before the end of the current chunk (of the file when the
    // stream is used without a directory).
    virtual int64_t Available() = 0;

protected:
    ~IReadStream() = default;
};

// The write face of the container.
class VITREL_STREAM_API IWriteStream {
public:
    virtual void RawWrite(const void* data, int length) = 0;
    // Writes the 1-based directory index of the chunk whose serializer
    // answers this key (0 for a null key or none) and answers it.
    virtual int WriteChunkRef(const void* key) = 0;
    // The 32-bit length (0 for null) and the characters.
    virtual void WriteString(const char* text) = 0;
    virtual int SizeOfChunkRef() = 0;
    virtual int SizeOfString(const char* text) = 0;
    // (count << 16) | 0x3256, then sizes[count - 1] down to sizes[0].
    virtual void WriteVersion(int count, const int* sizes) = 0;
    virtual int SizeOfVersion(int count) = 0;

protected:
    ~IWriteStream() = default;
};

// One chunk's serializer.
class VITREL_STREAM_API ISerializable {
public:
    virtual ~ISerializable() = default;
    virtual int GetType() = 0;
    virtual const char* Reserved() { return nullptr; }
    // Bytes that Write produces through this stream.
    virtual int GetSize(IWriteStream* stream) = 0;
    virtual void Write(IWriteStream* stream) = 0;
    // Reads the chunk; the stream stands at its first byte.
    virtual void Read(IReadStream* stream) = 0;
    // After every chunk was read: cross-chunk fix-ups.
    virtual void AfterRead() = 0;
    // The object this chunk stands for (0 when none); chunk references match
    // it.
    virtual void* GetKey() = 0;
    // Deletes the serializer.
    virtual void Release() = 0;
};
