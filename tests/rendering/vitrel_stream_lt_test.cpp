// The plug-in's container stream: container layout, version headers,
// strings, states, its own error, and counts from hostile data.
#include "rendering/inclusions/VitrelStreamLt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace rendering;

namespace {

// Each value becomes four bytes, lowest first, behind the raw prefix: words({1}) is 01 00 00 00.
// The cast to uint32_t makes the shift of a negative value fill with zeros, so -1 gives four 0xFF
// bytes.
std::vector<uint8_t> words(std::initializer_list<int32_t> values, const std::string& prefix = {})
{
    std::vector<uint8_t> b(prefix.begin(), prefix.end());
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return b;
}

// Writes `writes` bytes and claims `size`.
class SizedChunk : public ISerializable {
public:
    // The two numbers are independent so that a test can make a chunk whose claim and output
    // disagree.
    SizedChunk(int size, int writes) : size_(size), writes_(writes) {}
    int GetType() override { return 0x2715; }
    int GetSize(IWriteStream*) override { return size_; }
    void Write(IWriteStream* s) override
    {
        std::vector<uint8_t> b(size_t(writes_), 0x5A);
        s->RawWrite(b.data(), writes_);
    }
    void Read(IReadStream*) override {}
    void AfterRead() override {}
    void* GetKey() override { return this; }
    // Counts instead of deleting, because the tests keep their chunks on the stack.
    void Release() override { ++released; }
    int released = 0;

private:
    int size_, writes_;
};

// Returns the code of a stream exception, or 0 when nothing was thrown, so callers expect a
// non-zero code for a failure. An exception of another type is not caught here and fails the test.
int codeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const rendering::CVitrelStreamException& e) {
        EXPECT_STREQ(e.what(), "Generic stream error.");
        return e.code();
    }
    return 0;
}

TEST(VitrelStreamLt, AContainerWithoutChunksIsItsSixteenByteHeader)
{
    CMemFile file;
    CVitrelStreamLt s(file, 1);
    EXPECT_TRUE(s.WriteFile());
    // Eight characters of tag and two zero counts of four bytes each make the 16 bytes.
    EXPECT_EQ(file.bytes(), words({0, 0}, "TITLE 02"));
}

TEST(VitrelStreamLt, OneChunkGetsItsDirectoryEntryAndMustWriteItsSize)
{
    {
        CMemFile file;
        CVitrelStreamLt s(file, 1);
        SizedChunk chunk(10, 10);
        EXPECT_EQ(s.AddChunk(&chunk), 1);
        EXPECT_TRUE(s.WriteFile());
        // The 32 is the position of the chunk's data: 8 bytes of tag plus six values of 4 bytes.
        // The last two values are what GetType and GetSize returned.
        std::vector<uint8_t> expect = words({1, 0, 32, 1, 0x2715, 10}, "TITLE 02");
        expect.insert(expect.end(), 10, 0x5A);
        EXPECT_EQ(file.bytes(), expect);
        s.ReleaseChunks();
        EXPECT_EQ(chunk.released, 1);
    }
    // One byte too few and one too many against the claimed 10; both must end in code 6.
    for (int writes : {9, 11}) {
        CMemFile file;
        CVitrelStreamLt s(file, 1);
        SizedChunk chunk(10, writes);
        s.AddChunk(&chunk);
        EXPECT_EQ(codeOf([&] { s.WriteFile(); }), 6) << writes;
    }
}

TEST(VitrelStreamLt, VersionHeadersSkipTheNewerSections)
{
    CMemFile file;
    CVitrelStreamLt w(file, 1);
    const int values[2] = {7, 9};
    // The values go out last first: 9 stands before 7 in the file. With the leading word, which
    // carries the count 2 in its upper half, that makes 4 + 2 * 4 = 12 bytes.
    w.WriteVersion(2, values);
    EXPECT_EQ(w.SizeOfVersion(2), 12);
    EXPECT_EQ(file.bytes(), words({(2 << 16) + 0x3256, 9, 7}));

    std::vector<uint8_t> data = file.bytes();
    data.insert(data.end(), 9, 0xEE);  // the newer section's 9 bytes
    data.push_back(0x42);
    CMemFile in(data);
    CVitrelStreamLt r(in, 0);
    int count = -1;
    // A reader that knows one section gets 1 back although the data announces 2. It reads the 12
    // header bytes and skips the 9 of the extra section, which leaves the 0x42 at position 21 as
    // the next byte.
    r.ReadVersion(count, 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(in.GetPosition(), 12 + 9);

    // A newer section larger than what is left is refused without moving.
    CMemFile cut(words({(2 << 16) + 0x3256, 1000, 7}));
    CVitrelStreamLt c(cut, 0);
    EXPECT_NE(codeOf([&] { c.ReadVersion(count, 1); }), 0);
}

TEST(VitrelStreamLt, StringsEmptyNegativeAndBeyondTheData)
{
    std::vector<uint8_t> data = words({3}, "");
    // The characters are stored without a terminator, so ReadString has to supply the one that the
    // comparison below relies on.
    data.insert(data.end(), {'a', 'b', 'c'});
    const std::vector<uint8_t> zero = words({0});
    data.insert(data.end(), zero.begin(), zero.end());
    CMemFile file(data);
    CVitrelStreamLt s(file, 0);
    EXPECT_STREQ(s.ReadString(), "abc");
    // Length zero gives a null pointer, not an empty string; callers must be ready for it.
    EXPECT_EQ(s.ReadString(), nullptr);

    // The 5 is a plausible length, but just two characters follow it. The other two lengths must
    // be refused as well, before they are used as a size.
    for (int32_t length : {-1, std::numeric_limits<int32_t>::max(), 5}) {
        std::vector<uint8_t> bad = words({length});
        bad.insert(bad.end(), {'x', 'y'});
        CMemFile f(bad);
        CVitrelStreamLt r(f, 0);
        EXPECT_NE(codeOf([&] { r.ReadString(); }), 0) << length;
    }
    CMemFile f(words({0}));
    CVitrelStreamLt r(f, 0);
    EXPECT_NE(codeOf([&] { r.Skip(100); }), 0);
}

TEST(VitrelStreamLt, HeaderStatesAndHostileCounts)
{
    CMemFile old(words({0, 0}, "TITLE 01"));
    CVitrelStreamLt a(old, 0);
    // A different tag is reported by the return value, not by an exception.
    EXPECT_FALSE(a.ReadHeader());

    CMemFile empty(words({0, 0}, "TITLE 02"));
    CVitrelStreamLt b(empty, 0);
    EXPECT_TRUE(b.ReadHeader());
    EXPECT_EQ(b.state(), 3);
    // An empty container has a readable header, yet it is not ready for reading chunks.
    EXPECT_EQ(codeOf([&] { b.CheckReadReady(); }), 1);
    SizedChunk chunk(4, 4);
    EXPECT_EQ(codeOf([&] { b.AddChunk(&chunk); }), 1) << "no chunk is added to a read stream";

    // After the tag come two values and one directory entry of four. A count of 2 would need a
    // second entry of 16 bytes that is not there, so even this small count must give code 5.
    for (int32_t count : {-1, 2, std::numeric_limits<int32_t>::max()}) {
        CMemFile f(words({count, 0, 32, 1, 5, 0}, "TITLE 02"));
        CVitrelStreamLt s(f, 0);
        EXPECT_EQ(codeOf([&] { s.ReadHeader(); }), 5) << count;
    }

    // The entry has size 0 and starts at 32, which is also the length of the file. A position
    // exactly at the end is therefore accepted for an empty chunk.
    CMemFile one(words({1, 0, 32, 1, 0x2715, 0}, "TITLE 02"));
    CVitrelStreamLt c(one, 0);
    EXPECT_TRUE(c.ReadHeader());
    EXPECT_TRUE(c.CheckReadReady());
    ASSERT_EQ(c.GetChunkList().size(), 1u);
    EXPECT_EQ(c.GetChunkList()[0].type, 0x2715);
}

TEST(VitrelStreamLt, TheErrorMessageFitsOrIsNotGiven)
{
    const rendering::CVitrelStreamException e(4);
    // The message has 21 characters, so 22 is the smallest buffer that also holds the terminator.
    char exact[22];
    EXPECT_TRUE(e.GetErrorMessage(exact, sizeof exact));
    EXPECT_STREQ(exact, "Generic stream error.");
    // Room for the characters but not for the terminator: the call must fail as a whole and not
    // leave a shortened text.
    char small[21] = "unchanged";
    EXPECT_FALSE(e.GetErrorMessage(small, sizeof small));
    EXPECT_STREQ(small, "unchanged");
    EXPECT_EQ(e.code(), 4);
}

}  // namespace
