#pragma once
// The viewer's project container ("TITLE 02"), and at the same time the
// plain binary reader and writer that every chunk serializer uses.
//
// A container is a 16-byte header (magic, chunk count N, a zero word), a
// directory of N 16-byte entries (offset, 1-based index, chunk type, size)
// and the chunks back to back, the first at 16 * (N + 1). Without a
// directory the stream is a raw reader or writer over a file.
//
// While a serializer reads its chunk, the stream's reads end at the chunk's
// end (its directory offset plus size); in raw use they end at the end of
// the file. A chunk whose record asks for more than it holds is logged once;
// a directory entry that reaches past the end of the file is skipped with a
// log line.

#include "MemFile.h"
#include "kavemcore/Geometry/numeric/streams/Serializable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct ChunkDirectoryEntry {
    int32_t offset = 0;  // from the start of the file
    int32_t index = 0;   // 1-based position in the directory
    int32_t type = 0;
    int32_t size = 0;
};

struct ChunkTableEntry {
    int32_t index = 0;  // as read from the directory; 0 in a write stream
    int32_t type = 0;   // as read; 0 in a write stream
    ISerializable* serializer = nullptr;  // not owned; null: nobody reads the chunk
    void* key = nullptr;                  // the serializer's key at AddChunk
};

class CVitrelStream : public IReadStream, public IWriteStream {
public:
    enum : int { STATE_WRITE = 1, STATE_READ_NEW = 3, STATE_READ = 4 };
    static constexpr int DIRECTORY_ENTRY_SIZE = 16;
    static constexpr char MAGIC[9] = "TITLE 02";

    // Mode 1 writes; any other value reads. The file is not owned.
    CVitrelStream(CFile& file, int mode);
    CVitrelStream(const CVitrelStream&) = delete;
    CVitrelStream& operator=(const CVitrelStream&) = delete;

    // IReadStream
    int RawRead(void* buffer, int length) override;
    int ReadChunkRef(void*& key) override;
    const char* ReadString() override;
    int Skip(int count) override;
    void ReadVersion(int& count, int known) override;
    int64_t Available() override;

    // Frees the directory, the string buffer and the table; neither the
    // serializers nor the file.
    virtual ~CVitrelStream();
    // True after a header with chunks was read; else code 1.
    virtual bool CheckReadState(int, int);
    // Write state only (else code 1): appends the serializer; answers the
    // number of chunks in the table.
    virtual int AddChunk(ISerializable* serializer);
    // Writes header, directory and every chunk at its computed offset.
    virtual bool WriteFile();
    // False when the file is not a container (nothing else read); code 5
    // for a damaged count or directory. A container without chunks leaves
    // the state at 3.
    virtual bool ReadHeader();
    // The table, for attaching serializers to the entries to be read.
    virtual std::vector<ChunkTableEntry>& GetChunkTable();
    // Every attached serializer reads its chunk in file order, then every
    // one runs AfterRead. A chunk that reaches past the end of the file is
    // not read (nor its AfterRead run); one whose offset cannot be reached
    // raises code 2.
    virtual bool ReadChunks();
    // Releases every attached serializer in table order.
    virtual void ForEachChunkFinish();

    // IWriteStream
    void RawWrite(const void* data, int length) override;
    int WriteChunkRef(const void* key) override;
    void WriteString(const char* text) override;
    int SizeOfChunkRef() override;
    int SizeOfString(const char* text) override;
    void WriteVersion(int count, const int* sizes) override;
    int SizeOfVersion(int count) override;

    int state() const { return state_; }
    const std::vector<ChunkDirectoryEntry>& directory() const { return directory_; }

protected:
    // Throws the stream's error for code; a derived stream throws its own.
    [[noreturn]] virtual void Raise(int code);
    // The code for a chunk that wrote other than its size.
    int writeOverrunCode_ = CVitrelStreamException::CHUNK_OFFSET_MISMATCH;

private:
    int32_t readWord();
    // Logs once per chunk that a read of length bytes passes its end.
    void noteShortRead(int64_t length, int64_t available);
    void writeWord(int32_t value);
    int64_t readEnd() const;

    int state_;
    CFile& file_;
    std::unique_ptr<char[]> string_;
    std::vector<ChunkTableEntry> table_;
    std::vector<ChunkDirectoryEntry> directory_;
    int64_t chunkEnd_ = -1;  // end of the chunk being read; -1 outside ReadChunks
    size_t chunk_ = 0;       // the table entry being read
    bool shortLogged_ = false;
};

// Where the container's log lines go; the viewer's logger installs itself
// here. Without a sink they go to standard error. Passing an empty function
// restores that.
void SetGemLogSink(std::function<void(const std::string& line)> sink);
void GemLog(const std::string& line);

// Whether a chunk of this type can have a serializer: the engine's and the
// viewer's types (0x4000 to 0x400C) and the plug-in range (0x4100 to
// 0x41FF). Chunks of other types are skipped.
bool IsSerializableChunkType(int type);

// After ReadHeader: for each table entry in file order whose type can have
// a serializer, attaches what make(type) answers (null: the chunk is
// skipped). Only the first position chunk is offered. Answers the number of
// serializers attached.
int AttachChunkSerializers(CVitrelStream& stream, const std::function<ISerializable*(int type)>& make);
