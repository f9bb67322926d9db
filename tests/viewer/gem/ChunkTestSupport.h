#pragma once
// Serializers and byte builders for the container tests.

#include "viewer/gem/VitrelStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace chunk_test {

// The error code of the container exception f throws; 0 when none.
inline int CodeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CVitrelStreamException& e) {
        return e.code();
    }
    return 0;
}

// Little-endian words and raw bytes, for containers written by hand.
struct Bytes {
    std::string data;

    Bytes& word(int32_t v)
    {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& text(const std::string& s)
    {
        data += s;
        return *this;
    }
    Bytes& header(int32_t count)
    {
        return text("TITLE 02").word(count).word(0);
    }
    Bytes& entry(int32_t offset, int32_t index, int32_t type, int32_t size)
    {
        return word(offset).word(index).word(type).word(size);
    }
};

inline int32_t WordAt(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return static_cast<int32_t>(v);
}

// A container of the chunks (the stream releases them); the write must
// succeed.
inline std::vector<uint8_t> ContainerBytes(const std::vector<ISerializable*>& chunks)
{
    CMemFile file;
    CVitrelStream out(file, CVitrelStream::STATE_WRITE);
    for (ISerializable* chunk : chunks)
        out.AddChunk(chunk);
    EXPECT_TRUE(out.WriteFile());
    out.ForEachChunkFinish();
    return file.bytes();
}

// What the serializers of one test did, in order.
using Log = std::vector<std::string>;

// A chunk of fixed bytes. Reading keeps up to `readLength` bytes (the
// bytes past the chunk stay '?').
class BlobChunk : public ISerializable {
public:
    BlobChunk(Log* log, std::string name, int type, std::string bytes, void* key = nullptr)
        : log_(log), name_(std::move(name)), type_(type), bytes_(std::move(bytes)), key_(key)
    {
    }
    int GetType() override { return type_; }
    int GetSize(IWriteStream*) override { return static_cast<int>(bytes_.size()) + sizeDelta; }
    void Write(IWriteStream* s) override { s->RawWrite(bytes_.data(), static_cast<int>(bytes_.size())); }
    void Read(IReadStream* s) override
    {
        availableAtStart = s->Available();
        read.assign(static_cast<size_t>(readLength), '?');
        s->RawRead(read.data(), readLength);
        log_->push_back("read " + name_);
    }
    void AfterRead() override { log_->push_back("after " + name_); }
    void* GetKey() override { return key_; }
    void Release() override
    {
        log_->push_back("release " + name_);
        delete this;
    }

    int readLength = 0;
    int sizeDelta = 0;  // GetSize answers this much more than Write writes
    std::string read;
    int64_t availableAtStart = -1;

private:
    Log* log_;
    std::string name_;
    int type_;
    std::string bytes_;
    void* key_;
};

// A versioned record of two sections, written the way the viewer's records
// are: one routine measures and writes. Section 1: a number; section 2: a
// name and a reference to another chunk.
class RecordChunk : public ISerializable {
public:
    RecordChunk(int type, void* key) : type_(type), key_(key) {}

    int GetType() override { return type_; }
    int GetSize(IWriteStream* s) override { return emit(s, false); }
    void Write(IWriteStream* s) override { emit(s, true); }
    void Read(IReadStream* s) override
    {
        number = -1;
        name = "(none)";
        refKey = nullptr;
        refIndex = -1;
        s->ReadVersion(sections, 2);
        if (sections >= 2) {
            const char* text = s->ReadString();
            name = text ? text : "";
            refIndex = s->ReadChunkRef(refKey);
        }
        if (sections >= 1) {
            unsigned char b[4] = {0xFF, 0xFF, 0xFF, 0xFF};
            s->RawRead(b, 4);
            number = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                          uint32_t(b[3]) << 24);
        }
    }
    void AfterRead() override {}
    void* GetKey() override { return key_; }
    void Release() override { ++released; }

    int32_t number = 0;
    std::string name;
    const void* ref = nullptr;  // written as a chunk reference

    int sections = -1;
    void* refKey = nullptr;
    int refIndex = -1;
    int released = 0;

private:
    int emit(IWriteStream* s, bool write)
    {
        const int sizes[2] = {4, s->SizeOfString(name.c_str()) + s->SizeOfChunkRef()};
        if (write) {
            s->WriteVersion(2, sizes);
            s->WriteString(name.c_str());
            s->WriteChunkRef(ref);
            unsigned char b[4];
            for (int i = 0; i < 4; ++i)
                b[i] = static_cast<unsigned char>(static_cast<uint32_t>(number) >> (8 * i));
            s->RawWrite(b, 4);
        }
        return s->SizeOfVersion(2) + sizes[0] + sizes[1];
    }

    int type_;
    void* key_;
};

}  // namespace chunk_test
