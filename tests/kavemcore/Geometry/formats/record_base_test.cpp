/*
 * Builds record files in memory and on disk and checks what RECORD_BASE_STREAM reads and
 * RECORD_BASE_WRITER writes. A file is an 8-byte magic, a record with the layout tag, then further
 * records, each a little-endian 32-bit size and that many bytes; records of a set begin with a
 * kind and a flags word. String helpers spell this layout out, so expected bytes do not come from
 * the writer. KindLog is the set on both sides: forEach fills it and writeAll writes it out. A
 * reader gives data only after open succeeds, which puts it on the first data record.
 */
#include "Geometry/formats/RecordBase.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace record_base_test {

// length must not exceed what the block holds, as nothing checks it here.
std::string Bytes(const CHAR_BUFFER& block, int length)
{
    return std::string(reinterpret_cast<const char*>(block.data), static_cast<std::size_t>(length));
}

std::string U32(uint32_t v)
{
    unsigned char b[4];
    StoreLE32(b, v);
    // The explicit length is needed because the bytes may be zero: U32(8) is 08 00 00 00, which
    // would otherwise end after one character.
    return std::string(reinterpret_cast<char*>(b), 4);
}

// A record: u32 size then the bytes.
std::string Record(const std::string& body)
{
    return U32(static_cast<uint32_t>(body.size())) + body;
}

// The size field counts the two header words too: DataRecord(10, 1, "a") has size 9 and takes 13
// bytes in the file.
std::string DataRecord(uint32_t kind, uint32_t flags, const std::string& payload)
{
    return Record(U32(kind) + U32(flags) + payload);
}

// 20 bytes: 8 of magic, 4 of size and 8 of tag. The first data record therefore starts at offset
// 20.
const std::string kHead = std::string("RBase1  ") + Record("RBLay2v1");

// A memory stream over a copy of the bytes.
struct MemoryFile {
    explicit MemoryFile(const std::string& bytes)
    {
        block.append(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
        stream = std::make_unique<BUFFER_STREAM>(static_cast<int>(bytes.size()), &block);
    }
    // The stream is given the address of this block, so the block is declared first and destroyed
    // last.
    CHAR_BUFFER block;
    std::unique_ptr<BUFFER_STREAM> stream;
};

// Takes only the first `room` bytes written, then nothing.
class LimitedStream final : public READ_WRITE_STREAM {
public:
    // Keeps a reference, so the inner stream has to outlive this one.
    LimitedStream(BUFFER_STREAM& inner, uint32_t room) : inner_(inner), room_(room) {}
    uint32_t read(void* d, uint32_t s, uint32_t c) override { return inner_.read(d, s, c); }
    bool getChar(char* c) override { return inner_.getChar(c); }
    // Nothing past `room` bytes of content, as on a full disk; bytes
    // inside the content can still be overwritten.
    uint32_t write(const void* d, uint32_t s, uint32_t c) override
    {
        // The bytes that may still be written from the current position. With room 29 and 24 bytes
        // of content, a write at the end gets 5; after a seek back to 20 the limit is 9, so a
        // 4-byte size field can be replaced even when the room is used up.
        const int64_t limit = std::max<int64_t>(room_, inner_.length()) - inner_.tell();
        // The product is formed in 64 bits, so a large size times count cannot wrap to a small
        // number.
        const uint32_t n = static_cast<uint32_t>(std::clamp<int64_t>(int64_t(s) * c, 0, limit));
        // Returns whole items, as a stream write does, although the bytes of a cut item are still
        // written: with items of 4 and a limit of 6, six bytes go out and 1 is returned. n is
        // nonzero only if s is, so the division never meets zero.
        return n ? inner_.write(d, 1, n) / s : 0;
    }
    bool putChar(const char* c) override { return write(c, 1, 1) == 1; }
    void flush() override {}
    bool seekSet(int32_t o) override { return inner_.seekSet(o); }
    bool seekEnd(int32_t o) override { return inner_.seekEnd(o); }
    bool seekCur(int32_t o) override { return inner_.seekCur(o); }
    void rewind() override { inner_.rewind(); }
    int32_t tell() override { return inner_.tell(); }

private:
    BUFFER_STREAM& inner_;
    uint32_t room_;
};

// Remembers the kinds and payloads it was handed.
class KindLog final : public RECORD_SET {
public:
    void clear() override
    {
        // Counted so that a test can see that forEach clears the set once per call.
        ++clears;
        kinds.clear();
        payloads.clear();
    }
    int32_t readRecord(uint32_t kind, RECORD_BASE_STREAM& reader) override
    {
        kinds.push_back(kind);
        // Keeps at most 64 bytes. HostileSizesEndTheChain hands over records that claim almost 4
        // GB, and the claimed size must not decide how much is allocated here.
        std::string p(std::min<uint32_t>(reader.dataSize(), 64), '\0');
        reader.readData(static_cast<uint32_t>(p.size()), p.data(), 0);
        payloads.push_back(p);
        return 0;
    }
    // Writes one record per payload and stops at the first failure. kinds must be at least as long
    // as payloads, since both are read by the same index.
    bool writeRecords(RECORD_BASE_WRITER& writer) override
    {
        for (std::size_t i = 0; i < payloads.size(); ++i) {
            // All records but the last carry the flag, which is how forEach later knows where the
            // set ends. Comparing i + 1 avoids subtracting from an unsigned size.
            const uint32_t header[2] = {kinds[i], i + 1 < payloads.size() ? RECORD_MORE_FOLLOWS : 0u};
            if (!writer.appendRecord(header, static_cast<uint32_t>(payloads[i].size()), payloads[i].data()))
                return false;
        }
        return true;
    }
    int clears = 0;
    std::vector<uint32_t> kinds;
    std::vector<std::string> payloads;
};

}  // namespace record_base_test

using namespace record_base_test;

TEST(RecordBaseWriter, NewFileHoldsMagicAndLayoutTag)
{
    CHAR_BUFFER block;
    BUFFER_STREAM stream(0, &block);
    RECORD_BASE_WRITER writer;
    ASSERT_TRUE(writer.open(stream));
    ASSERT_EQ(stream.length(), 20);
    EXPECT_EQ(Bytes(block, 20), std::string("RBase1  ") + U32(8) + "RBLay2v1");

    // Reopening the written file finds the tag and appends after it.
    RECORD_BASE_WRITER again;
    ASSERT_TRUE(again.open(stream));
    // append returns the bytes of the body and leaves the size field out of the count.
    EXPECT_EQ(again.append("abc", 3), 3u);
    EXPECT_EQ(Bytes(block, stream.length()), kHead + Record("abc"));
}

// The writer refuses a file that begins with something else instead of overwriting it, and fills
// in one that is empty or stops after the magic.
TEST(RecordBaseReader, RefusesWrongMagicOrFirstRecord)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
        bool writerOpens;
    };
    const Case cases[] = {
        {"good", kHead + DataRecord(1, 0, "x"), true, true},
        {"wrong magic", std::string("RBase2  ") + Record("RBLay2v1"), false, false},
        {"short magic", "RBase1", false, false},
        {"wrong tag", std::string("RBase1  ") + Record("RBLay2v2"), false, false},
        {"tag record too short", std::string("RBase1  ") + Record("RBLay2"), false, false},
        // The writer completes a file that holds only the magic.
        {"no record 0", "RBase1  ", false, true},
        {"empty", "", false, true},
    };
    for (const Case& c : cases) {
        MemoryFile file(c.bytes);
        RECORD_BASE_STREAM reader;
        // The reader has to go first: the writer completes the empty and the magic-only file in
        // the same stream, and the reader would then open them.
        EXPECT_EQ(reader.open(*file.stream), c.opens) << c.what;
        EXPECT_EQ(reader.opened(), c.opens) << c.what;
        RECORD_BASE_WRITER writer;
        EXPECT_EQ(writer.open(*file.stream), c.writerOpens) << c.what;
    }
    // A reader that failed to open fails every operation harmlessly.
    MemoryFile bad(std::string("RBase2  ") + Record("RBLay2v1"));
    RECORD_BASE_STREAM reader;
    reader.open(*bad.stream);
    char buffer[8];
    EXPECT_FALSE(reader.first());
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.recordSize(), 0u);
    EXPECT_EQ(reader.read(8, buffer, 0), 0u);
    KindLog log;
    EXPECT_FALSE(reader.forEach(log));
}

// recordSize includes the 8 header bytes and dataSize does not, so the first record, a bare
// header, has sizes 8 and 0.
TEST(RecordBaseReader, DataSizeAndClampedReads)
{
    MemoryFile file(kHead + Record(U32(7) + U32(0)) + Record(U32(7) + U32(0) + "wxyz"));
    RECORD_BASE_STREAM reader;
    ASSERT_TRUE(reader.open(*file.stream));
    ASSERT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.recordSize(), 8u);
    EXPECT_EQ(reader.dataSize(), 0u);
    ASSERT_TRUE(reader.next());
    EXPECT_EQ(reader.recordSize(), 12u);
    EXPECT_EQ(reader.dataSize(), 4u);
    char buffer[16] = {};
    EXPECT_EQ(reader.readData(10, buffer, 0), 4u);
    EXPECT_EQ(std::string(buffer, 4), "wxyz");
    // Reading starts at byte 3 of 4, so one byte is left. Starting at 4, exactly the end, gives 0.
    EXPECT_EQ(reader.readData(10, buffer, 3), 1u);
    EXPECT_EQ(reader.readData(1, buffer, 4), 0u);
    // In 32 bits this offset plus the count of 1 wraps to 0, so a check on the plain sum would let
    // it through.
    EXPECT_EQ(reader.read(1, buffer, 0xFFFFFFFFu), 0u);
    // A failed step at the end leaves no record current, hence the size of 0 below.
    EXPECT_FALSE(reader.next());
    EXPECT_EQ(reader.recordSize(), 0u);
}

// The second record has flags 3 and the chain still goes on, so the flag is tested as a bit and
// not by equality. The record with flags 0 is delivered before the chain stops, and 13 is not
// reached.
TEST(RecordBaseReader, ForEachStopsAfterRecordWithoutMoreFlag)
{
    MemoryFile file(kHead + DataRecord(10, 1, "a") + DataRecord(11, 3, "bb") + DataRecord(12, 0, "") +
                    DataRecord(13, 1, "after"));
    RECORD_BASE_STREAM reader;
    ASSERT_TRUE(reader.open(*file.stream));
    ASSERT_TRUE(reader.isOpen());
    KindLog log;
    // An old entry that has to be gone afterwards, which shows that forEach clears the set before
    // filling it.
    log.kinds = {99};
    EXPECT_TRUE(reader.forEach(log));
    EXPECT_EQ(log.clears, 1);
    EXPECT_EQ(log.kinds, (std::vector<uint32_t>{10, 11, 12}));
    EXPECT_EQ(log.payloads, (std::vector<std::string>{"a", "bb", ""}));

    // The chain also ends at the end of the file with the flag still set.
    MemoryFile open(kHead + DataRecord(10, 1, "a"));
    RECORD_BASE_STREAM second;
    ASSERT_TRUE(second.open(*open.stream));
    ASSERT_TRUE(second.isOpen());
    EXPECT_TRUE(second.forEach(log));
    EXPECT_EQ(log.kinds, (std::vector<uint32_t>{10}));

    // A record too short for its header fails.
    MemoryFile shortHeader(kHead + DataRecord(10, 1, "a") + Record("abc"));
    RECORD_BASE_STREAM third;
    ASSERT_TRUE(third.open(*shortHeader.stream));
    ASSERT_TRUE(third.isOpen());
    // The flag on the first record calls for another one, and the 3 bytes found there cannot hold
    // the 8-byte header. That is an error, unlike a plain end of file.
    EXPECT_FALSE(third.forEach(log));
}

TEST(RecordBaseReader, OpenStepsOntoTheFirstDataRecord)
{
    // Without isOpen, forEach starts at the first data record, never at
    // the layout tag.
    MemoryFile file(kHead + DataRecord(10, 1, "a") + DataRecord(11, 0, "bb"));
    RECORD_BASE_STREAM reader;
    ASSERT_TRUE(reader.open(*file.stream));
    // 8 header bytes and the "a". The layout tag would have given 8.
    EXPECT_EQ(reader.recordSize(), 9u);
    KindLog log;
    EXPECT_TRUE(reader.forEach(log));
    EXPECT_EQ(log.kinds, (std::vector<uint32_t>{10, 11}));

    // A base of the tag alone opens with no record current.
    MemoryFile tagOnly(kHead);
    RECORD_BASE_STREAM empty;
    ASSERT_TRUE(empty.open(*tagOnly.stream));
    EXPECT_EQ(empty.recordSize(), 0u);
    // With no record current forEach fails, but it still clears the set: the kinds 10 and 11 from
    // the previous call are gone.
    EXPECT_FALSE(empty.forEach(log));
    EXPECT_TRUE(log.kinds.empty());
}

TEST(RecordBaseReader, HostileSizesEndTheChain)
{
    // A size that would wrap a 32-bit offset back to record 1, and one that
    // points past the end: next fails instead of looping or reading on.
    const uint32_t wrap = 0xFFFFFFFFu - 20u + 1u;
    for (uint32_t size : {wrap, 0xFFFFFFF0u, 1000u}) {
        MemoryFile file(kHead + U32(size) + U32(5) + U32(1) + "zz");
        RECORD_BASE_STREAM reader;
        ASSERT_TRUE(reader.open(*file.stream));
        ASSERT_TRUE(reader.isOpen());
        // The size is reported as stored, although only 10 bytes follow it.
        EXPECT_EQ(reader.recordSize(), size);
        KindLog log;
        // The record itself is delivered, and the failed step after it ends the chain as the end
        // of the file would, so the result is true even with the flag set.
        EXPECT_TRUE(reader.forEach(log)) << size;
        EXPECT_EQ(log.kinds.size(), 1u) << size;
        EXPECT_FALSE(reader.next());
    }
}

TEST(RecordBaseWriter, PartialAppendLeavesTrueSizeField)
{
    CHAR_BUFFER block;
    BUFFER_STREAM inner(0, &block);
    // Room for the 20 bytes of head, a size field and 5 bytes of body, so half of the 10-byte
    // append fits.
    LimitedStream limited(inner, 20 + 4 + 5);
    RECORD_BASE_WRITER writer;
    ASSERT_TRUE(writer.open(limited));
    EXPECT_EQ(writer.append("0123456789", 10), 5u);
    // The size field must say 5 and not the 10 asked for, or a later reader would look for the
    // next record past the end.
    EXPECT_EQ(writer.recordSize(), 5u);
    EXPECT_EQ(Bytes(block, inner.length()), kHead + Record("01234"));

    // The same for a header-and-payload record.
    CHAR_BUFFER block2;
    BUFFER_STREAM inner2(0, &block2);
    // The 10 bytes after the size field take the 8-byte header and two bytes of payload. The call
    // returns false, but what was written still forms a valid record of size 10.
    LimitedStream limited2(inner2, 20 + 4 + 10);
    RECORD_BASE_WRITER writer2;
    ASSERT_TRUE(writer2.open(limited2));
    const uint32_t header[2] = {3, 0};
    EXPECT_FALSE(writer2.appendRecord(header, 6, "abcdef"));
    EXPECT_EQ(Bytes(block2, inner2.length()), kHead + Record(U32(3) + U32(0) + "ab"));
}

TEST(RecordBaseWriter, WritesSetAndReadsItBack)
{
    CHAR_BUFFER block;
    BUFFER_STREAM stream(0, &block);
    RECORD_BASE_WRITER writer;
    ASSERT_TRUE(writer.open(stream));
    KindLog out;
    out.kinds = {5, 6, 7};
    out.payloads = {"first", "", "third"};
    ASSERT_TRUE(writer.writeAll(out));

    // The last record rewritten in place: a payload longer than the record
    // is cut to it and reported short.
    const uint32_t header[2] = {8, 0};
    // The last record holds the five bytes of "third". "toolong" is cut to "toolo", and the kind
    // changes to 8 although the call returns false.
    EXPECT_FALSE(writer.rewriteRecord(header, 7, "toolong", 0));
    // A shorter payload replaces the front and leaves the rest and the record's size alone: "TH"
    // over "toolo" gives "THolo".
    EXPECT_TRUE(writer.rewriteRecord(header, 2, "TH", 0));

    RECORD_BASE_STREAM reader;
    ASSERT_TRUE(reader.open(stream));
    ASSERT_TRUE(reader.isOpen());
    KindLog in;
    ASSERT_TRUE(reader.forEach(in));
    EXPECT_EQ(in.kinds, (std::vector<uint32_t>{5, 6, 8}));
    EXPECT_EQ(in.payloads, (std::vector<std::string>{"first", "", "THolo"}));
}

TEST(RecordBaseWriter, FileOnDiskIsWrittenExtendedAndReadBack)
{
    vt_test::TempFolder folder;
    const std::string path = folder.file("Stones.rbs");
    // Each of these modes empties an existing file, so every pass starts anew on the same path.
    for (const char* create : {"w+", "wb+", "w+b"}) {
        SCOPED_TRACE(create);
        {
            // The inner block closes the stream before the file is opened again below, so buffered
            // bytes have reached it by then.
            STDIO_STREAM file(path.c_str(), create);
            ASSERT_TRUE(file.isOpen());
            RECORD_BASE_WRITER writer;
            ASSERT_TRUE(writer.open(file));
            KindLog out;
            out.kinds = {5, 6};
            out.payloads = {"first", "second"};
            ASSERT_TRUE(writer.writeAll(out));
            // Read back through the same stream, then overwrite in place.
            RECORD_BASE_STREAM check;
            // The reader moves the position the writer shares. C streams also need a seek or flush
            // between reading and writing, so the rewrite below checks that the switch works in
            // both directions.
            ASSERT_TRUE(check.open(file));
            ASSERT_TRUE(check.isOpen());
            KindLog in;
            ASSERT_TRUE(check.forEach(in));
            EXPECT_EQ(in.payloads, (std::vector<std::string>{"first", "second"}));
            const uint32_t header[2] = {6, 0};
            EXPECT_TRUE(writer.rewriteRecord(header, 2, "SE", 0));
        }
        std::ifstream disk(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(disk), {}};
        EXPECT_EQ(bytes, kHead + DataRecord(5, 1, "first") + DataRecord(6, 0, "SEcond"));

        // An existing file opened for reading and writing takes more records.
        {
            // This mode keeps the contents, so open finds the tag and the new record goes after
            // the two existing ones.
            STDIO_STREAM file(path.c_str(), "rb+");
            RECORD_BASE_WRITER writer;
            ASSERT_TRUE(writer.open(file));
            const uint32_t header[2] = {7, 0};
            EXPECT_TRUE(writer.appendRecord(header, 5, "third"));
        }
        STDIO_STREAM file(path.c_str(), "rb");
        RECORD_BASE_STREAM reader;
        ASSERT_TRUE(reader.open(file));
        ASSERT_TRUE(reader.isOpen());
        KindLog in;
        ASSERT_TRUE(reader.forEach(in));
        // The appended record is not part of the chain, because record 6 was written without the
        // flag and nothing changes it afterwards.
        EXPECT_EQ(in.kinds, (std::vector<uint32_t>{5, 6}));
        // forEach stops on the last record it delivered, so one step from there reaches the
        // appended "third" with its 5 bytes.
        ASSERT_TRUE(reader.next());
        EXPECT_EQ(reader.dataSize(), 5u);
    }
    // "r+" does not create a file, so a missing one leaves the stream closed.
    EXPECT_FALSE(STDIO_STREAM(folder.file("missing.rbs").c_str(), "r+").isOpen());
}
