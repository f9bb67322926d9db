#pragma once
// Engine STREAMs over the chunk streams of the viewer's project container,
// so that an engine record is written into, or read from, one chunk.
//
// Object references do not cross a chunk: they are written as a 32-bit
// zero and read back as null. Whatever a record links by reference (a
// layer's owner figure, a stored diamond's figure and the like) is lost
// when it goes through a chunk; the reader relinks what it needs.

#include "KavemApi.h"
#include "mainlib/Stream.h"
#include "Geometry/numeric/streams/Serializable.h"

#include <cstdint>

namespace Kavem {

class KAVEM_API WriteStreamConverter final : public STREAM {
public:
    explicit WriteStreamConverter(IWriteStream& stream) : stream_(stream) {}

    // A write stream has nothing to read: throws the stream error.
    int read(void* buffer, int n) override;
    int readObjectRef(OBJECT*& object) override;
    int write(const void* data, int n) override;
    // Writes a 32-bit zero; answers 0.
    int writeObjectRef(const OBJECT* object) override;
    void writeString(const char* text) override;
    int sizeofObjectRef(const OBJECT* object) override;
    int sizeofString(const char* text) override;
    int skip(int n) override;

private:
    IWriteStream& stream_;
};

// Reads within the chunk and, when a limit is given, within that many
// bytes from where the converter starts: every read, skip and stored length
// beyond what is left throws the engine's stream error and reads nothing.
class KAVEM_API ReadStreamConverter final : public STREAM {
public:
    explicit ReadStreamConverter(IReadStream& stream, int64_t limit = -1) : stream_(stream), limit_(limit) {}

    int read(void* buffer, int n) override;
    // Reads 4 bytes and drops them; the object is null, the answer 0.
    int readObjectRef(OBJECT*& object) override;
    int write(const void* data, int n) override;
    int writeObjectRef(const OBJECT* object) override;
    int sizeofObjectRef(const OBJECT* object) override;
    int sizeofString(const char* text) override;
    int skip(int n) override;

    int64_t consumed() const { return consumed_; }
    int64_t left() { return available(); }

protected:
    int64_t available() override;

private:
    void take(int n);

    IReadStream& stream_;
    int64_t limit_;
    int64_t consumed_ = 0;
};

// Runs a record read and turns the engine's stream error into the
// container's error (a length beyond the chunk), so that the container
// sees one kind of failure.
template <class F>
void ReadRecordInChunk(F&& read)
{
    try {
        read();
    } catch (const _ErrorState& error) {
        if (error.code != ERROR_STREAM)
            throw;
        throw CVitrelStreamException(CVitrelStreamException::BEYOND_CHUNK);
    }
}

}  // namespace Kavem
