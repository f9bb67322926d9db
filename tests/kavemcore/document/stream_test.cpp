// The engine streams: texts, object references, section-size headers and
// bad input, over memory and over a file.
#include "document/MemoryStream.h"
#include "mainlib/FileStream.h"
#include "mainlib/Object.h"
#include "document/ProjectMemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

template <class F>
void expectStreamError(F&& f, const char* what = "")
{
    try {
        f();
        ADD_FAILURE() << "no stream error: " << what;
    } catch (const _ErrorState& e) {
        EXPECT_EQ(e.code, 0x100300u) << what;
    }
}

std::vector<unsigned char> bytesOf(const MEMORY_STREAM& s)
{
    return std::vector<unsigned char>(s.data(), s.data() + s.size());
}

// A file in the test's temporary folder, open for reading and writing.
class TempFile {
public:
    TempFile()
    {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir ? dir : "/tmp") + "/streamXXXXXX";
        fd_ = ::mkstemp(path_.data());
        EXPECT_GE(fd_, 0);
    }
    ~TempFile()
    {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_;
};

// Each kind of stream is written first and then read from its start.
struct MemoryKind {
    MEMORY_STREAM stream{0};
    STREAM& writer() { return stream; }
    STREAM& reader() { return stream; }
};

struct ProjectMemoryKind {
    PROJECT_MEMORY_STREAM stream{0};
    STREAM& writer() { return stream; }
    STREAM& reader() { return stream; }
};

struct FileKind {
    TempFile file;
    FILE_STREAM stream{file.fd()};
    STREAM& writer() { return stream; }
    STREAM& reader()
    {
        stream.seek(0, SEEK_SET);
        return stream;
    }
};

template <class Kind>
class Streams : public ::testing::Test {
protected:
    Kind kind;
};

using StreamKinds = ::testing::Types<MemoryKind, ProjectMemoryKind, FileKind>;
TYPED_TEST_SUITE(Streams, StreamKinds);

// A record of three sections: section 2 (newest) holds two ints, section 1
// a text, section 0 one int.
void writeThreeSections(STREAM& s)
{
    const int sizes[] = {4, 4 + 5, 8};
    s.writeSectionSizes(3, sizes);
    WriteI32(s, 222);
    WriteI32(s, 223);
    s.writeString("one-1");
    WriteI32(s, 100);
}

}  // namespace

TYPED_TEST(Streams, TextsRoundTrip)
{
    STREAM& w = this->kind.writer();
    w.writeString(nullptr);
    w.writeString("");
    w.writeString("abc");
    w.writeString("\xC4\xE8\xE0");  // kept as bytes
    STREAM& r = this->kind.reader();
    char* text = reinterpret_cast<char*>(1);
    EXPECT_EQ(r.readString(text), 0);
    EXPECT_EQ(text, nullptr);
    text = reinterpret_cast<char*>(1);
    EXPECT_EQ(r.readString(text), 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(r.readString(text), 3);
    EXPECT_STREQ(text, "abc");
    delete[] text;
    EXPECT_EQ(r.readString(text), 3);
    EXPECT_STREQ(text, "\xC4\xE8\xE0");
    delete[] text;
    EXPECT_EQ(r.sizeofString(nullptr), 4);
    EXPECT_EQ(r.sizeofString(""), 4);
    EXPECT_EQ(r.sizeofString("abc"), 7);
    EXPECT_EQ(r.sizeofObjectRef(nullptr), 4);
}

TYPED_TEST(Streams, TextLengthBeyondTheDataThrows)
{
    STREAM& w = this->kind.writer();
    WriteU32(w, 10);
    w.write("abc", 3);
    STREAM& r = this->kind.reader();
    char* text = nullptr;
    expectStreamError([&] { r.readString(text); }, "length 10");
    EXPECT_EQ(text, nullptr);
}

// Length + 1 would wrap to 0.
TYPED_TEST(Streams, HugeTextLengthThrowsBeforeAllocating)
{
    STREAM& w = this->kind.writer();
    WriteU32(w, 0xFFFFFFFFu);
    w.write("abcd", 4);
    STREAM& r = this->kind.reader();
    char* text = nullptr;
    expectStreamError([&] { r.readString(text); }, "length 0xFFFFFFFF");
    EXPECT_EQ(text, nullptr);
}

TYPED_TEST(Streams, ShortReadThrows)
{
    this->kind.writer().write("abc", 3);
    STREAM& r = this->kind.reader();
    char buffer[4];
    expectStreamError([&] { r.read(buffer, 4); });
}

TYPED_TEST(Streams, NewerSectionsAreSkipped)
{
    writeThreeSections(this->kind.writer());
    WriteI32(this->kind.writer(), 777);  // what follows the record
    STREAM& r = this->kind.reader();
    int count = -1;
    r.readSectionSizes(count, 2);
    EXPECT_EQ(count, 2);
    char* text = nullptr;
    r.readString(text);  // section 1
    EXPECT_STREQ(text, "one-1");
    delete[] text;
    EXPECT_EQ(ReadI32(r), 100);  // section 0
    EXPECT_EQ(ReadI32(r), 777);
}

TYPED_TEST(Streams, ReaderOfAllSectionsReadsThemAll)
{
    writeThreeSections(this->kind.writer());
    STREAM& r = this->kind.reader();
    int count = -1;
    r.readSectionSizes(count, 3);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ReadI32(r), 222);
    EXPECT_EQ(ReadI32(r), 223);
    char* text = nullptr;
    r.readString(text);
    EXPECT_STREQ(text, "one-1");
    delete[] text;
    EXPECT_EQ(ReadI32(r), 100);
}

TYPED_TEST(Streams, OlderRecordLeavesNewerSectionsToDefaults)
{
    STREAM& w = this->kind.writer();
    const int size = 4;
    w.writeSectionSizes(1, &size);
    WriteI32(w, 55);
    WriteI32(w, 66);  // the next record

    // A reader of two sections: a length in section 1, a value in section 0.
    STREAM& r = this->kind.reader();
    int count = -1;
    r.readSectionSizes(count, 2);
    ASSERT_EQ(count, 1);
    int length = 12;  // section 1's default
    if (count > 1) {
        length = ReadI32(r);
    }
    EXPECT_EQ(length, 12);
    EXPECT_EQ(ReadI32(r), 55);
    EXPECT_EQ(ReadI32(r), 66);
}

TYPED_TEST(Streams, BadSectionHeaders)
{
    STREAM& w = this->kind.writer();
    WriteU32(w, (2u << 16) + 0x3257);  // wrong magic
    WriteU32(w, 0x32560002);           // magic in the high half
    STREAM& r = this->kind.reader();
    int count = -1;
    expectStreamError([&] { r.readSectionSizes(count, 2); }, "magic 0x3257");
    expectStreamError([&] { r.readSectionSizes(count, 2); }, "swapped halves");
    EXPECT_EQ(count, -1);
}

TYPED_TEST(Streams, NewerSectionsPastTheEndThrow)
{
    // Two newer sections whose sizes sum past 32 bits, then one whose size
    // is one byte more than the data left.
    STREAM& w = this->kind.writer();
    const int wrapping[] = {0, -1, -1};  // stored as 0, 0xFFFFFFFF, 0xFFFFFFFF
    w.writeSectionSizes(3, wrapping);
    const int oneTooMany[] = {0, 9};
    w.writeSectionSizes(2, oneTooMany);
    w.write("12345678", 8);
    STREAM& r = this->kind.reader();
    int count = -1;
    expectStreamError([&] { r.readSectionSizes(count, 1); }, "sum past 32 bits");
    expectStreamError([&] { r.readSectionSizes(count, 1); }, "one byte more");
}

TYPED_TEST(Streams, NewerSectionsUpToTheEndAreSkipped)
{
    STREAM& w = this->kind.writer();
    const int sizes[] = {0, 8};
    w.writeSectionSizes(2, sizes);
    w.write("12345678", 8);
    STREAM& r = this->kind.reader();
    int count = -1;
    r.readSectionSizes(count, 1);
    EXPECT_EQ(count, 1);
    char c;
    expectStreamError([&] { r.read(&c, 1); }, "at the end");
}

TEST(SectionSizes, HeaderLayout)
{
    MEMORY_STREAM s(0);
    const int sizes[] = {0x10, 0x20, 0x30};
    s.writeSectionSizes(3, sizes);
    const std::vector<unsigned char> expected = {0x56, 0x32, 0x03, 0x00, 0x30, 0, 0, 0, 0x20, 0, 0, 0, 0x10, 0, 0, 0};
    EXPECT_EQ(bytesOf(s), expected);
    EXPECT_EQ(STREAM::sectionSizesLength(3), 16);
    EXPECT_EQ(static_cast<size_t>(STREAM::sectionSizesLength(3)), s.size());
    EXPECT_EQ(STREAM::sectionSizesLength(0), 4);
}

TEST(MemoryStream, TextBytes)
{
    MEMORY_STREAM s(0);
    s.writeString("abc");
    s.writeString("");
    s.writeString(nullptr);
    const std::vector<unsigned char> expected = {3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytesOf(s), expected);
}

TEST(MemoryStream, InitialCapacity)
{
    const struct {
        size_t size, capacity;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {7, 7}, {8, 15}, {200, 255}, {255, 255}, {256, 511}};
    for (const auto& c : cases) {
        MEMORY_STREAM s(c.size);
        EXPECT_EQ(s.capacity(), c.capacity) << c.size;
        EXPECT_EQ(s.size(), 0u) << c.size;
    }
}

TEST(MemoryStream, GrowsAlongTheSequence)
{
    MEMORY_STREAM s(0);
    std::vector<size_t> capacities;
    for (unsigned char b : {1, 2, 3, 4}) {
        s.write(&b, 1);
        capacities.push_back(s.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 3, 3, 7}));
    EXPECT_EQ(bytesOf(s), (std::vector<unsigned char>{1, 2, 3, 4}));

    MEMORY_STREAM once(0);
    once.write("abcd", 4);
    EXPECT_EQ(once.capacity(), 7u);
    EXPECT_EQ(once.size(), 4u);
    once.write("0123456789", 10);  // 14 bytes: 7 -> 15
    EXPECT_EQ(once.capacity(), 15u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(once.data()), once.size()), "abcd0123456789");
}

TEST(MemoryStream, SkipAppendsZeros)
{
    MEMORY_STREAM s(2);
    s.write("ab", 2);
    EXPECT_EQ(s.skip(3), 1);
    EXPECT_EQ(bytesOf(s), (std::vector<unsigned char>{'a', 'b', 0, 0, 0}));
    EXPECT_EQ(s.readPosition(), 0u);
}

TEST(MemoryStream, ReadPastTheWrittenLengthMovesNothing)
{
    MEMORY_STREAM s(200);  // capacity beyond what is written
    s.write("abcdef", 6);
    char buffer[8] = {};
    s.read(buffer, 4);
    expectStreamError([&] { s.read(buffer, 3); });
    EXPECT_EQ(s.readPosition(), 4u);
    s.read(buffer, 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    expectStreamError([&] { s.read(buffer, -1); }, "negative count");
}

TEST(MemoryStream, ReferencesAreNotResolved)
{
    OBJECT object;
    MEMORY_STREAM s(0);
    EXPECT_EQ(s.writeObjectRef(&object), 0);
    WriteU32(s, 9);
    EXPECT_EQ(bytesOf(s), (std::vector<unsigned char>{0, 0, 0, 0, 9, 0, 0, 0}));
    OBJECT* out = &object;
    EXPECT_EQ(s.readObjectRef(out), 0);
    EXPECT_EQ(out, nullptr);
    out = &object;
    EXPECT_EQ(s.readObjectRef(out), 9);
    EXPECT_EQ(out, nullptr);
}

namespace {

// Entries: a under 5, b under 7, c under 5 again, a again under 8, and an
// entry whose object was not created.
struct Directory {
    OBJECT a, b, c;
    ObjectDirectoryEntry entries[5];
    Directory()
    {
        const struct {
            uint32_t id;
            OBJECT* object;
        } rows[] = {{5, &a}, {7, &b}, {5, &c}, {8, &a}, {9, nullptr}};
        for (int i = 0; i < 5; ++i) {
            entries[i].objectId = rows[i].id;
            entries[i].object = rows[i].object;
        }
    }
};

}  // namespace

TEST(ProjectMemoryStream, ReferencesThroughTheObjectTable)
{
    Directory d;
    OBJECT stranger;
    PROJECT_MEMORY_STREAM s(0);
    s.setObjectTable(d.entries, 5);
    EXPECT_EQ(s.writeObjectRef(&d.a), 5);
    EXPECT_EQ(s.writeObjectRef(&d.b), 7);
    EXPECT_EQ(s.writeObjectRef(&stranger), 0);
    EXPECT_EQ(s.writeObjectRef(nullptr), 0);
    WriteU32(s, 9);
    WriteU32(s, 1234);

    const struct {
        int id;
        OBJECT* object;
    } expected[] = {{5, &d.a}, {7, &d.b}, {0, nullptr}, {0, nullptr}, {9, nullptr}, {1234, nullptr}};
    for (const auto& e : expected) {
        OBJECT* out = &stranger;
        EXPECT_EQ(s.readObjectRef(out), e.id);
        EXPECT_EQ(out, e.object) << e.id;
    }

    // A new table replaces the old one.
    s.setObjectTable(d.entries + 1, 1);
    EXPECT_EQ(s.writeObjectRef(&d.a), 0);
    EXPECT_EQ(s.writeObjectRef(&d.b), 7);
}

TEST(FileStream, ReferencesWithoutATableAreNull)
{
    TempFile f;
    FILE_STREAM s(f.fd());
    OBJECT object;
    EXPECT_EQ(s.writeObjectRef(&object), 0);
    WriteU32(s, 7);
    s.seek(0, SEEK_SET);
    OBJECT* out = &object;
    EXPECT_EQ(s.readObjectRef(out), 0);
    EXPECT_EQ(out, nullptr);
    out = &object;
    EXPECT_EQ(s.readObjectRef(out), 0);  // the id is read but not answered
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(s.tell(), 8);
}

TEST(FileStream, ReferencesThroughTheDirectory)
{
    TempFile f;
    Directory d;
    OBJECT stranger;
    FILE_STREAM s(f.fd());
    s.setObjectTable(d.entries, 5);
    EXPECT_EQ(s.writeObjectRef(&d.a), 5);  // the first entry holding it
    EXPECT_EQ(s.writeObjectRef(&d.c), 5);
    EXPECT_EQ(s.writeObjectRef(&stranger), 0);
    EXPECT_EQ(s.writeObjectRef(nullptr), 0);
    WriteU32(s, 9);
    WriteU32(s, 1234);
    s.seek(0, SEEK_SET);
    const struct {
        int id;
        OBJECT* object;
    } expected[] = {{5, &d.a}, {5, &d.a}, {0, nullptr}, {0, nullptr}, {9, nullptr}, {1234, nullptr}};
    for (const auto& e : expected) {
        OBJECT* out = &stranger;
        EXPECT_EQ(s.readObjectRef(out), e.id);
        EXPECT_EQ(out, e.object) << e.id;
    }
}

TEST(FileStream, SkipMovesForwardWithinTheFile)
{
    TempFile f;
    FILE_STREAM s(f.fd());
    s.write("0123456789", 10);
    s.seek(2, SEEK_SET);
    EXPECT_EQ(s.skip(5), 1);
    EXPECT_EQ(s.tell(), 7);
    expectStreamError([&] { s.skip(4); }, "one past the end");
    EXPECT_EQ(s.tell(), 7);
    EXPECT_EQ(s.skip(3), 1);
    EXPECT_EQ(s.tell(), 10);
    expectStreamError([&] { s.skip(-1); }, "negative");
}

TEST(FileStream, FailedWriteThrows)
{
    TempFile f;
    const int readOnly = ::open(f.path().c_str(), O_RDONLY);
    ASSERT_GE(readOnly, 0);
    FILE_STREAM s(readOnly);
    expectStreamError([&] { s.write("abc", 3); });
    expectStreamError([&] { s.writeString("abc"); }, "text");
    ::close(readOnly);
}

// Reads of a regular file go through a read-ahead; positions, skips, seeks,
// writes and the descriptor the caller keeps must not see it.
namespace {

// Fills the file with count bytes of a pattern no shift repeats: its bytes.
std::vector<unsigned char> WritePattern(TempFile& f, size_t count, size_t step, size_t period)
{
    std::vector<unsigned char> bytes(count);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * step + i / period);
    EXPECT_EQ(::write(f.fd(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
    return bytes;
}

}  // namespace

TEST(FileStream, TheReadAheadIsInvisibleToPositionsAndTheDescriptor)
{
    TempFile f;
    const std::vector<unsigned char> bytes = WritePattern(f, 40000, 7, 256);
    ASSERT_EQ(::lseek(f.fd(), 10, SEEK_SET), 10);
    {
        FILE_STREAM s(f.fd());
        unsigned char b[4];
        s.read(b, 4);
        EXPECT_EQ(std::memcmp(b, &bytes[10], 4), 0);
        EXPECT_EQ(s.tell(), 14);
        s.skip(100);  // inside what was read ahead
        EXPECT_EQ(s.tell(), 114);
        s.read(b, 1);
        EXPECT_EQ(b[0], bytes[114]);
        // Seeks back and forth inside and outside the read-ahead.
        for (int64_t at : {int64_t(12), int64_t(30000), int64_t(5), int64_t(39999)}) {
            EXPECT_EQ(s.seek(at, SEEK_SET), at);
            EXPECT_EQ(s.tell(), at);
            s.read(b, 1);
            EXPECT_EQ(b[0], bytes[size_t(at)]) << at;
        }
        EXPECT_EQ(s.seek(-10, SEEK_END), 39990);
        s.read(b, 1);
        EXPECT_EQ(b[0], bytes[39990]);
        expectStreamError([&] { s.skip(20); }, "past the end");
        // A read larger than the read-ahead, across its end.
        std::vector<unsigned char> big(20000);
        EXPECT_EQ(s.seek(100, SEEK_SET), 100);
        s.read(b, 2);
        s.read(big.data(), int(big.size()));
        EXPECT_EQ(std::memcmp(big.data(), &bytes[102], big.size()), 0);
        // The caller's descriptor stands where the stream does.
        EXPECT_EQ(::lseek(s.handle(), 0, SEEK_CUR), 20102);
        s.read(b, 1);
        // A write lands where the stream stands, not after the read-ahead.
        s.write("XY", 2);
        EXPECT_EQ(s.tell(), 20105);
    }
    // Gone, the stream leaves the descriptor where it stood.
    EXPECT_EQ(::lseek(f.fd(), 0, SEEK_CUR), 20105);
    unsigned char two[2];
    ASSERT_EQ(::pread(f.fd(), two, 2, 20103), 2);
    EXPECT_EQ(two[0], 'X');
    EXPECT_EQ(two[1], 'Y');
    {
        FILE_STREAM s(f.fd());
        s.seek(0, SEEK_SET);
        unsigned char b[3];
        s.read(b, 3);
        expectStreamError([&] { s.skip(int(bytes.size()) - 2); }, "one past what is left");
        s.skip(int(bytes.size()) - 3);
        EXPECT_EQ(s.tell(), int64_t(bytes.size()));
        s.seek(3, SEEK_SET);
    }
    EXPECT_EQ(::lseek(f.fd(), 0, SEEK_CUR), 3);
}

// Records read from the end of a file to its start, as a project's
// directory lists them: each read whole, the positions and the descriptor
// where the stream stands.
TEST(FileStream, RecordsReadBackwardsComeWholeAndInPlace)
{
    TempFile f;
    const std::vector<unsigned char> bytes = WritePattern(f, 50000, 13, 251);
    FILE_STREAM s(f.fd());
    std::vector<unsigned char> got(7000);
    // Records of 300 to 6,999 bytes, from the last to the first.
    int64_t end = int64_t(bytes.size());
    for (int i = 0; end > 0; ++i) {
        const int64_t size = std::min<int64_t>(end, 300 + (i * 2311) % 6700);
        const int64_t at = end - size;
        ASSERT_EQ(s.seek(at, SEEK_SET), at);
        EXPECT_EQ(s.tell(), at);
        s.read(got.data(), int(size));
        ASSERT_EQ(std::memcmp(got.data(), &bytes[size_t(at)], size_t(size)), 0) << at;
        EXPECT_EQ(s.tell(), end);
        end = at;
    }
    // A record beyond the last one read, then one far before it.
    EXPECT_EQ(s.seek(45000, SEEK_SET), 45000);
    s.read(got.data(), 10);
    EXPECT_EQ(std::memcmp(got.data(), &bytes[45000], 10), 0);
    EXPECT_EQ(s.seek(20000, SEEK_SET), 20000);
    s.read(got.data(), 5000);
    EXPECT_EQ(std::memcmp(got.data(), &bytes[20000], 5000), 0);
    EXPECT_EQ(::lseek(s.handle(), 0, SEEK_CUR), 25000);
}

// A pipe is read as it comes, with nothing taken ahead of the stream.
TEST(FileStream, APipeIsNotReadAhead)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "abcdef", 6), 6);
    {
        FILE_STREAM s(fds[0]);
        char b[2];
        s.read(b, 2);
        EXPECT_EQ(std::string(b, 2), "ab");
    }
    char rest[4];
    EXPECT_EQ(::read(fds[0], rest, 4), 4);
    EXPECT_EQ(std::string(rest, 4), "cdef");
    ::close(fds[0]);
    ::close(fds[1]);
}
