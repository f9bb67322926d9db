/*
 * Reads and writes a chunked container over a CFile, and gives the chunk serializers the word,
 * string, reference and version primitives they call back into. To write, AddChunk collects the
 * serializers, then WriteFile asks for their sizes, lays out the directory and lets them write. To
 * read, the order is ReadHeader, AttachChunkSerializers, ReadChunks, ForEachChunkFinish. During
 * both, table_ and directory_ describe the same chunk at the same index, and chunkEnd_ bounds the
 * read primitives while a chunk is being read.
 */
#include "VitrelStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <limits>
#include <stdexcept>

namespace {

int32_t DecodeWord(const unsigned char* b)
{
    // Words are little-endian whatever the host: bytes 78 56 34 12 give 0x12345678. Widening to
    // uint32_t first keeps the shift by 24 out of a signed int's sign bit.
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

void EncodeWord(unsigned char* b, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
    b[2] = static_cast<unsigned char>(v >> 16);
    b[3] = static_cast<unsigned char>(v >> 24);
}

// Reads a word straight from the file; false when fewer than 4 bytes came.
bool ReadFileWord(CFile& file, int32_t& value)
{
    unsigned char b[4];
    if (file.Read(b, 4) != 4)
        return false;
    value = DecodeWord(b);
    return true;
}

std::string DescribeChunk(int32_t index, int32_t type)
{
    char text[48];
    std::snprintf(text, sizeof text, "chunk %d (type 0x%X)", index, static_cast<unsigned>(type));
    return text;
}

// Guards gLogSink and is held while the sink runs, so lines from several threads do not mix. A
// sink must not call GemLog or SetGemLogSink itself, because this mutex is not recursive.
std::mutex gLogMutex;
std::function<void(const std::string&)> gLogSink;

}  // namespace

void SetGemLogSink(std::function<void(const std::string& line)> sink)
{
    std::lock_guard lock(gLogMutex);
    gLogSink = std::move(sink);
}

void GemLog(const std::string& line)
{
    std::lock_guard lock(gLogMutex);
    if (gLogSink)
        gLogSink(line);
    else
        std::cerr << line << '\n';
}

// Even mode 4 starts as STATE_READ_NEW; STATE_READ is reached through ReadHeader alone.
CVitrelStream::CVitrelStream(CFile& file, int mode)
    : state_(mode == STATE_WRITE ? STATE_WRITE : STATE_READ_NEW), file_(file)
{
}

CVitrelStream::~CVitrelStream() = default;

int64_t CVitrelStream::readEnd() const
{
    return chunkEnd_ >= 0 ? chunkEnd_ : file_.GetLength();
}

int64_t CVitrelStream::Available()
{
    // A position already past the end counts as nothing left, not as a negative length.
    return std::max<int64_t>(0, readEnd() - file_.GetPosition());
}

int CVitrelStream::RawRead(void* buffer, int length)
{
    if (length <= 0 || !buffer)
        return 0;
    const int64_t available = Available();
    noteShortRead(length, available);
    // Bytes past the end are not touched in the buffer, so callers that need defaults must set
    // them beforehand.
    return static_cast<int>(file_.Read(buffer, std::min<int64_t>(length, available)));
}

void CVitrelStream::noteShortRead(int64_t length, int64_t available)
{
    // The chunkEnd_ test keeps raw use silent and also guarantees that chunk_ names a valid table
    // entry. ReadChunks clears shortLogged_ for each chunk.
    if (length > available && chunkEnd_ >= 0 && !shortLogged_) {
        shortLogged_ = true;
        const ChunkTableEntry& e = table_[chunk_];
        GemLog("project container: " + DescribeChunk(e.index, e.type) +
               " ends before its record; the rest keeps its defaults");
    }
}

int32_t CVitrelStream::readWord()
{
    // Zeroed first so that a cut-off word still has a defined value: with only 01 02 left, the
    // result is 0x0201.
    unsigned char b[4] = {0, 0, 0, 0};
    RawRead(b, 4);
    return DecodeWord(b);
}

void CVitrelStream::writeWord(int32_t value)
{
    unsigned char b[4];
    EncodeWord(b, value);
    RawWrite(b, 4);
}

int CVitrelStream::ReadChunkRef(void*& key)
{
    // The key comes from the serializer attached to that entry, so attaching must be finished
    // before chunks are read. An index that no attached entry carries is still returned, with a
    // null key.
    const int32_t index = readWord();
    key = nullptr;
    if (index == 0)
        return 0;
    for (const ChunkTableEntry& entry : table_) {
        if (entry.index == index && entry.serializer) {
            key = entry.serializer->GetKey();
            break;
        }
    }
    return index;
}

const char* CVitrelStream::ReadString()
{
    // The previous string is freed here, so a caller must copy a result it needs beyond the next
    // ReadString.
    string_.reset();
    const int32_t length = readWord();
    if (length == 0)
        return nullptr;
    // Checked before the allocation, so a damaged length cannot request a huge buffer.
    if (length < 0 || length > Available())
        Raise(CVitrelStreamException::BEYOND_CHUNK);
    string_ = std::make_unique<char[]>(static_cast<size_t>(length) + 1);
    RawRead(string_.get(), length);
    string_[length] = 0;
    return string_.get();
}

int CVitrelStream::Skip(int count)
{
    if (count < 0 || count > Available())
        Raise(CVitrelStreamException::BEYOND_CHUNK);
    const int64_t from = file_.GetPosition();
    return static_cast<int>(file_.Seek(from + count) - from);
}

void CVitrelStream::ReadVersion(int& count, int known)
{
    known = std::max(known, 0);
    // The section count sits in the high half of the word: 0x0003 there means three sizes follow.
    const int stored = static_cast<int>(static_cast<uint32_t>(readWord()) >> 16);
    // The sizes come newest first; those of the sections newer than this
    // reader give the bytes to skip. A header may list 65535 of them: they
    // are read a block at a time, as the words that are there, with zero for
    // those past the chunk's end.
    const int newer = std::max(stored - known, 0);
    constexpr int kBlockWords = 1024;
    unsigned char block[4 * kBlockWords];
    // 64 bits wide, since 65535 sizes can add up to far more than an int holds.
    int64_t skip = 0;
    for (int done = 0; done < stored;) {
        const int n = std::min(stored - done, kBlockWords);
        const int64_t start = file_.GetPosition();
        const int64_t available = Available();
        std::fill_n(block, 4 * n, 0);
        file_.Read(block, std::min<int64_t>(4 * n, available));
        for (int i = 0; i < n && done + i < newer; ++i) {
            const int32_t size = DecodeWord(block + 4 * i);
            if (size < 0) {
                // Where reading stops at this word.
                file_.Seek(start + 4 * (i + 1));
                Raise(CVitrelStreamException::BEYOND_CHUNK);
            }
            skip += size;
        }
        // Uses the available count taken before the block was read; afterwards the position has
        // moved.
        noteShortRead(4 * n, available);
        done += n;
    }
    count = std::min(stored, known);
    if (skip != 0) {
        if (skip > Available())
            Raise(CVitrelStreamException::BEYOND_CHUNK);
        file_.Seek(file_.GetPosition() + skip);
    }
}

bool CVitrelStream::CheckReadState(int, int)
{
    if (state_ != STATE_READ)
        Raise(CVitrelStreamException::WRONG_STATE);
    return true;
}

int CVitrelStream::AddChunk(ISerializable* serializer)
{
    if (state_ != STATE_WRITE)
        Raise(CVitrelStreamException::WRONG_STATE);
    if (!serializer)
        throw std::invalid_argument("CVitrelStream::AddChunk: no serializer");
    // The key is taken now, and WriteChunkRef compares against this stored value. Index and type
    // stay 0 because WriteFile derives them from the position and the serializer.
    table_.push_back({0, 0, serializer, serializer->GetKey()});
    return static_cast<int>(table_.size());
}

bool CVitrelStream::WriteFile()
{
    const auto n = static_cast<int64_t>(table_.size());
    // Keeps 16 * (n + 1), the first chunk's offset, within a 32-bit directory entry.
    if (n > (std::numeric_limits<int32_t>::max() / DIRECTORY_ENTRY_SIZE) - 1)
        Raise(CVitrelStreamException::CHUNK_OFFSET_MISMATCH);
    // The directory precedes the chunks, so every size must be known before the first byte is
    // written. With two chunks the first starts at 48; if it takes 100 bytes, the second starts at
    // 148.
    int64_t offset = DIRECTORY_ENTRY_SIZE * (n + 1);
    directory_.clear();
    directory_.reserve(table_.size());
    for (size_t i = 0; i < table_.size(); ++i) {
        ISerializable* s = table_[i].serializer;
        const int size = s->GetSize(this);
        // A chunk must start at an offset a 32-bit directory entry can hold.
        if (size < 0 || offset + size > std::numeric_limits<int32_t>::max()) {
            directory_.clear();
            Raise(CVitrelStreamException::CHUNK_OFFSET_MISMATCH);
        }
        directory_.push_back({static_cast<int32_t>(offset), static_cast<int32_t>(i + 1), s->GetType(), size});
        offset += size;
    }

    RawWrite(MAGIC, 8);
    writeWord(static_cast<int32_t>(n));
    writeWord(0);
    for (const ChunkDirectoryEntry& e : directory_) {
        writeWord(e.offset);
        writeWord(e.index);
        writeWord(e.type);
        writeWord(e.size);
    }
    for (size_t i = 0; i < table_.size(); ++i) {
        // Offsets count from the start of the file, so the file must be at position 0 when
        // WriteFile is called.
        if (file_.GetPosition() != directory_[i].offset) {
            directory_.clear();
            Raise(CVitrelStreamException::CHUNK_OFFSET_MISMATCH);
        }
        table_[i].serializer->Write(this);
        // Each chunk must have written exactly the size its directory entry
        // holds.
        if (file_.GetPosition() != int64_t(directory_[i].offset) + directory_[i].size) {
            directory_.clear();
            Raise(writeOverrunCode_);
        }
    }
    return true;
}

bool CVitrelStream::ReadHeader()
{
    if (state_ != STATE_READ_NEW)
        Raise(CVitrelStreamException::WRONG_STATE);
    char magic[8];
    if (file_.Read(magic, 8) != 8 || std::memcmp(magic, MAGIC, 8) != 0)
        return false;
    int32_t n = 0;
    if (!ReadFileWord(file_, n) || n < 0)
        Raise(CVitrelStreamException::BAD_DIRECTORY);
    if (n == 0)
        return true;
    int32_t reserved = 0;
    // The result needs no check: if this word is cut off, no bytes remain and the directory test
    // below raises.
    ReadFileWord(file_, reserved);
    // The whole directory must be there before anything is allocated for it.
    const int64_t bytes = int64_t(DIRECTORY_ENTRY_SIZE) * n;
    if (bytes > file_.GetLength() - file_.GetPosition())
        Raise(CVitrelStreamException::BAD_DIRECTORY);
    std::vector<unsigned char> raw(static_cast<size_t>(bytes));
    if (file_.Read(raw.data(), bytes) != bytes)
        Raise(CVitrelStreamException::BAD_DIRECTORY);
    directory_.resize(static_cast<size_t>(n));
    table_.clear();
    table_.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const unsigned char* b = raw.data() + size_t(DIRECTORY_ENTRY_SIZE) * i;
        ChunkDirectoryEntry& e = directory_[i];
        e = {DecodeWord(b), DecodeWord(b + 4), DecodeWord(b + 8), DecodeWord(b + 12)};
        // The serializer stays null, which means skip, until AttachChunkSerializers fills it in.
        table_.push_back({e.index, e.type, nullptr, nullptr});
    }
    state_ = STATE_READ;
    return true;
}

std::vector<ChunkTableEntry>& CVitrelStream::GetChunkTable()
{
    return table_;
}

bool CVitrelStream::ReadChunks()
{
    // Resets chunkEnd_ on every way out, including an exception from a serializer, so that later
    // raw reads are not held to an old chunk's end.
    struct ChunkScope {
        int64_t& end;
        ~ChunkScope() { end = -1; }
    } scope{chunkEnd_};

    const size_t count = std::min(table_.size(), directory_.size());
    std::vector<bool> skipped(count, false);
    for (size_t i = 0; i < count; ++i) {
        ISerializable* s = table_[i].serializer;
        if (!s)
            continue;
        const ChunkDirectoryEntry& e = directory_[i];
        chunkEnd_ = -1;
        // A negative size counts as 0, and the sum is 64-bit so it cannot wrap. Offset 1000 with
        // size 200 in a file of 1100 bytes is skipped.
        skipped[i] = int64_t(e.offset) + int64_t(std::max(e.size, 0)) > file_.GetLength();
        if (skipped[i]) {
            GemLog("project container: " + DescribeChunk(e.index, e.type) +
                   " reaches past the end of the file and is skipped");
            continue;
        }
        if (e.offset < 0 || file_.Seek(e.offset) != e.offset)
            Raise(CVitrelStreamException::CHUNK_NOT_REACHED);
        chunkEnd_ = int64_t(e.offset) + std::max(e.size, 0);
        chunk_ = i;
        shortLogged_ = false;
        s->Read(this);
    }
    chunkEnd_ = -1;
    // A second pass, so that AfterRead can rely on the other chunks having been read already.
    for (size_t i = 0; i < count; ++i) {
        if (ISerializable* s = table_[i].serializer; s && !skipped[i])
            s->AfterRead();
    }
    return true;
}

void CVitrelStream::ForEachChunkFinish()
{
    for (ChunkTableEntry& entry : table_) {
        if (entry.serializer) {
            ISerializable* s = entry.serializer;
            // Cleared before Release, so a repeated call does not release twice and the table
            // keeps no dangling pointer.
            entry.serializer = nullptr;
            s->Release();
        }
    }
}

void CVitrelStream::RawWrite(const void* data, int length)
{
    if (length > 0 && data)
        file_.Write(data, length);
}

int CVitrelStream::WriteChunkRef(const void* key)
{
    int32_t position = 0;
    if (key) {
        for (size_t i = 0; i < table_.size(); ++i) {
            // The first match wins. Its 1-based position equals the index WriteFile puts in the
            // directory; 0 stands for a null or unknown key.
            if (table_[i].key == key) {
                position = static_cast<int32_t>(i + 1);
                break;
            }
        }
    }
    writeWord(position);
    return position;
}

void CVitrelStream::WriteString(const char* text)
{
    // No terminator is stored. Null and empty text both become a zero length, which ReadString
    // answers with null.
    const auto length = static_cast<int32_t>(text ? std::strlen(text) : 0);
    writeWord(length);
    RawWrite(text, length);
}

int CVitrelStream::SizeOfChunkRef()
{
    return 4;
}

int CVitrelStream::SizeOfString(const char* text)
{
    // Must match what WriteString emits, or WriteFile's size check raises: "abc" takes 7 bytes.
    return static_cast<int>(text ? std::strlen(text) : 0) + 4;
}

void CVitrelStream::WriteVersion(int count, const int* sizes)
{
    // The count must fit in 16 bits. Sizes are passed oldest first and written newest first, as
    // ReadVersion expects: {8, 12, 20} goes out as 20, 12, 8.
    writeWord(static_cast<int32_t>((static_cast<uint32_t>(count) << 16) | VERSION_HEADER_MAGIC));
    for (int i = count - 1; i >= 0; --i)
        writeWord(sizes[i]);
}

int CVitrelStream::SizeOfVersion(int count)
{
    return 4 * count + 4;
}

void CVitrelStream::Raise(int code)
{
    throw CVitrelStreamException(code);
}

bool IsSerializableChunkType(int type)
{
    return (type >= CHUNK_ENGINE_MODEL && type <= CHUNK_ROUGH_WINDOW) ||
           (type >= CHUNK_PLUGIN_FIRST && type <= CHUNK_PLUGIN_LAST);
}

int AttachChunkSerializers(CVitrelStream& stream, const std::function<ISerializable*(int type)>& make)
{
    int attached = 0;
    bool positionSeen = false;
    for (ChunkTableEntry& entry : stream.GetChunkTable()) {
        if (!IsSerializableChunkType(entry.type))
            continue;
        if (entry.type == CHUNK_POSITION) {
            if (positionSeen)
                continue;
            // Set before make is asked, so a later position chunk is passed over even if this one
            // gets no serializer.
            positionSeen = true;
        }
        if ((entry.serializer = make(entry.type)))
            ++attached;
    }
    return attached;
}
