// The read and write faces of the container: strings, chunk references,
// version headers, skips, and lengths read from damaged data.

#include "ChunkTestSupport.h"

#include <gtest/gtest.h>

using namespace chunk_test;

namespace {

}  // namespace

// Checks how the container stream lays out its data and how it reads that data back, including
// damaged input. Bytes written in mode 1 are compared with bytes built by hand, and hand-built
// bytes are read in mode 0. To read chunks, a test calls ReadHeader, puts serializers into the
// chunk table and then calls ReadChunks. CodeOf turns a thrown container exception into its code,
// and gives 0 when nothing was thrown.
TEST(StreamStrings, EmptyAndNullWriteOneZeroWordAndReadAsNull)
{
    CMemFile file;
    CVitrelStream out(file, 1);
    EXPECT_EQ(out.SizeOfString(nullptr), 4);
    EXPECT_EQ(out.SizeOfString(""), 4);
    // A string is a length word and its characters, without a terminating zero: 4 + 3 = 7.
    EXPECT_EQ(out.SizeOfString("abc"), 7);
    out.WriteString(nullptr);
    out.WriteString("");
    out.WriteString("abc");
    EXPECT_EQ(file.text(), Bytes().word(0).word(0).word(3).text("abc").data);

    CMemFile back(file.text());
    CVitrelStream in(back, 0);
    // The zero length is all that is stored, so a reader cannot tell an empty string from a null
    // one.
    EXPECT_EQ(in.ReadString(), nullptr);
    EXPECT_EQ(in.ReadString(), nullptr);
    EXPECT_STREQ(in.ReadString(), "abc");
    EXPECT_EQ(in.Available(), 0);
}

TEST(StreamStrings, BadLengths)
{
    // Negative lengths and lengths beyond the data: refused with the
    // container's own error before anything is allocated.
    for (int32_t length : {-1, INT32_MIN, 5, 0x7FFFFFFF}) {
        // Four bytes follow the length word, so 5 is the smallest length that is too long.
        CMemFile file(Bytes().word(length).text("abcd").data);
        CVitrelStream in(file, 0);
        EXPECT_EQ(CodeOf([&] { in.ReadString(); }), CVitrelStreamException::BEYOND_CHUNK) << length;
    }
}

TEST(StreamChunkRefs, WriteByKey)
{
    Log log;
    // Only the addresses serve as keys; they are distinct, and the values are never used.
    int keyA = 0, keyB = 0, other = 0;
    // BlobChunk::Release deletes the object, so nothing in this test may release these chunks,
    // which live on the stack.
    BlobChunk none(&log, "none", 0x4005, "");
    BlobChunk a(&log, "a", 0x4000, "", &keyA);
    BlobChunk b(&log, "b", 0x4001, "", &keyB);
    CMemFile file;
    CVitrelStream out(file, 1);
    out.AddChunk(&none);
    out.AddChunk(&a);
    // Chunks are numbered from 1 in the order they are added, which leaves 0 free to mean "no
    // chunk".
    EXPECT_EQ(out.AddChunk(&b), 3);
    EXPECT_EQ(out.SizeOfChunkRef(), 4);
    EXPECT_EQ(out.WriteChunkRef(&keyA), 2);
    EXPECT_EQ(out.WriteChunkRef(&keyB), 3);
    // A key that no added chunk has is written as 0, not refused.
    EXPECT_EQ(out.WriteChunkRef(&other), 0);
    EXPECT_EQ(out.WriteChunkRef(nullptr), 0);  // not the first chunk, whose key is 0
    EXPECT_EQ(file.text(), Bytes().word(2).word(3).word(0).word(0).data);
}

TEST(StreamChunkRefs, ReadResolvesOnlyChunksWithASerializer)
{
    int key = 0;
    // The header takes 16 bytes and each entry 16, so chunk 1 starts at 16 + 2 × 16 = 48. Its
    // three words are references to no chunk, to chunk 2 and to itself. Chunk 2 is empty and
    // starts where chunk 1 ends, at 60.
    const std::string data =
        Bytes().header(2).entry(48, 1, 0x4000, 12).entry(60, 2, 0x4001, 0).word(0).word(2).word(1).data;
    CMemFile file(data);
    CVitrelStream in(file, 0);
    ASSERT_TRUE(in.ReadHeader());

    struct RefReader : RecordChunk {
        using RecordChunk::RecordChunk;
        void Read(IReadStream* s) override
        {
            for (auto& r : refs) {
                r.key = &r;  // preset: the read must clear it
                r.index = s->ReadChunkRef(r.key);
            }
        }
        struct {
            int index;
            void* key;
        } refs[3];
    } reader(0x4000, &key);
    // The table exists only after ReadHeader, and ReadChunks uses the serializers found in it, so
    // this has to happen between the two.
    in.GetChunkTable()[0].serializer = &reader;
    in.ReadChunks();
    EXPECT_EQ(reader.refs[0].index, 0);
    EXPECT_EQ(reader.refs[0].key, nullptr);
    // The index is reported as stored even when there is no key to go with it, so callers must
    // check the key separately.
    EXPECT_EQ(reader.refs[1].index, 2);  // chunk 2 has no serializer
    EXPECT_EQ(reader.refs[1].key, nullptr);
    EXPECT_EQ(reader.refs[2].index, 1);
    EXPECT_EQ(reader.refs[2].key, &key);
}

TEST(StreamVersions, HeaderLayoutAndReadersOfOtherVersions)
{
    CMemFile file;
    CVitrelStream out(file, 1);
    // The array runs from section 1 upwards, while the file holds the sizes newest first: 7, 6, 5.
    const int sizes[3] = {5, 6, 7};
    // One word with the count in its upper half, then one word per section: 4 + 3 × 4 = 16.
    EXPECT_EQ(out.SizeOfVersion(3), 16);
    out.WriteVersion(3, sizes);
    // The sections follow in the same newest-first order. An older reader can therefore skip the
    // front and land on the first section it knows.
    out.RawWrite("3333333" "222222" "11111", 18);
    const std::string bytes = file.text();
    EXPECT_EQ(bytes.substr(0, 16), Bytes().word((3 << 16) | 0x3256).word(7).word(6).word(5).data);

    const struct {
        int known;
        int count;
        char next;
    } readers[] = {{2, 2, '2'}, {3, 3, '3'}, {4, 3, '3'}, {1, 1, '1'}, {0, 0, '\0'}};  // a reader of none skips them all
    for (const auto& r : readers) {
        CMemFile back(bytes);
        CVitrelStream in(back, 0);
        int count = -1;
        // The count returned is the smaller of what the file has and what the reader knows. A
        // reader of 2 skips the seven bytes of section 3 and stands at '2'; a reader of 4 gets 3
        // and skips nothing.
        in.ReadVersion(count, r.known);
        EXPECT_EQ(count, r.count) << "reader of " << r.known;
        // The reader of none has skipped all 18 bytes, so RawRead finds nothing and this preset is
        // what gets compared.
        char c = 0;
        in.RawRead(&c, 1);
        EXPECT_EQ(c, r.next) << "reader of " << r.known;
    }
}

TEST(StreamVersions, UnknownSectionsMustLieInTheChunk)
{
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"newer section longer than the data", Bytes().word((2 << 16) | 0x3256).word(100).word(1).text("x").data},
        {"negative section size", Bytes().word((2 << 16) | 0x3256).word(-8).word(1).text("x").data},
        {"65535 sections of 2 GB", [] {
             Bytes b;
             // The count 65535 sits in the upper half. All but one of the sizes are newer than the
             // reader's section and add up to about 1.4e14 bytes, so a 32-bit total would overflow
             // before it could be compared with the data.
             b.word(static_cast<int32_t>(0xFFFF3256u));
             for (int i = 0; i < 65535; ++i)
                 b.word(0x7FFFFFFF);
             return b.data;
         }()},
    };
    for (const auto& c : cases) {
        CMemFile file(c.bytes);
        CVitrelStream in(file, 0);
        int count = -1;
        EXPECT_EQ(CodeOf([&] { in.ReadVersion(count, 1); }), CVitrelStreamException::BEYOND_CHUNK) << c.what;
    }
    // A header cut short reads as no sections.
    CMemFile file(std::string("\x56\x32", 2));
    // The two bytes are 0x3256 in little-endian order, so the half holding the count is missing.
    CVitrelStream in(file, 0);
    int count = -1;
    in.ReadVersion(count, 3);
    EXPECT_EQ(count, 0);
}

TEST(StreamVersions, LongHeadersCountEveryNewerSize)
{
    // 1500 sizes, 1499 of them newer than a reader of one section; one newer
    // size far into the list is 4 (the bytes "skip"), or negative.
    const auto header = [](int32_t farSize) {
        Bytes b;
        b.word(static_cast<int32_t>((1500u << 16) | 0x3256u));
        // Sizes are listed newest first: position 1200 is section 300, and the last position is
        // section 1, the one the reader knows.
        for (int i = 0; i < 1500; ++i)
            b.word(i == 1200 ? farSize : 0);
        return b;
    };
    {
        CMemFile file(header(4).text("skip").text("x").data);
        CVitrelStream in(file, 0);
        int count = -1;
        in.ReadVersion(count, 1);
        EXPECT_EQ(count, 1);
        char c = 0;
        in.RawRead(&c, 1);
        // Had the far size been missed, the next byte would be the 's' of "skip".
        EXPECT_EQ(c, 'x');
    }
    {
        CMemFile file(header(-4).data);
        CVitrelStream in(file, 0);
        int count = -1;
        EXPECT_EQ(CodeOf([&] { in.ReadVersion(count, 1); }), CVitrelStreamException::BEYOND_CHUNK);
        // Reading stopped at the negative size.
        EXPECT_EQ(file.GetPosition(), 4 + 4 * 1201);
    }
}

TEST(StreamSkip, MovesWithinTheChunkOnly)
{
    CMemFile file(std::string("0123456789"));
    CVitrelStream in(file, 0);
    EXPECT_EQ(in.Skip(3), 3);
    EXPECT_EQ(in.Skip(0), 0);
    EXPECT_EQ(in.Available(), 7);
    // Seven bytes are left, so 8 is one too many. A refused skip does not move: Skip(7) still
    // succeeds below.
    EXPECT_EQ(CodeOf([&] { in.Skip(8); }), CVitrelStreamException::BEYOND_CHUNK);
    // Going back is refused even though three bytes lie behind the position.
    EXPECT_EQ(CodeOf([&] { in.Skip(-2); }), CVitrelStreamException::BEYOND_CHUNK);
    EXPECT_EQ(in.Skip(7), 7);
    char c = 'x';
    in.RawRead(&c, 1);
    EXPECT_EQ(c, 'x');  // nothing left: the preset stays
}

// Every cut of a valid container, read by serializers that use every read
// operation: a clear error or defaults, never a crash or an over-read.
TEST(StreamDamage, EveryTruncationOfAContainer)
{
    int stoneKey = 0, solutionKey = 0;
    RecordChunk stone(0x4000, &stoneKey);
    stone.number = 11;
    stone.name = "A fairly long name that a cut may split";
    RecordChunk solution(0x4001, &solutionKey);
    solution.name = "Empty cut 1";
    solution.ref = &stoneKey;
    CMemFile whole;
    {
        CVitrelStream out(whole, 1);
        out.AddChunk(&stone);
        out.AddChunk(&solution);
        out.WriteFile();
    }
    const std::string bytes = whole.text();
    // The last pass cuts nothing off; it is the one whose contents are checked.
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        CMemFile file(bytes.substr(0, cut));
        CVitrelStream in(file, 0);
        int a = 0, b = 0;
        RecordChunk s(0x4000, &a), t(0x4001, &b);
        try {
            // A cut in the header or the table leaves no two entries to attach serializers to.
            if (!in.ReadHeader() || in.GetChunkTable().size() != 2)
                continue;
            in.GetChunkTable()[0].serializer = &s;
            in.GetChunkTable()[1].serializer = &t;
            in.ReadChunks();
        } catch (const CVitrelStreamException&) {
            // Only the container's own exception is accepted here; any other type escapes and
            // fails the test.
            continue;
        }
        if (cut == bytes.size()) {
            EXPECT_EQ(s.name, stone.name);
            // The stored reference is a chunk number, so it resolves to the key of the serializer
            // attached for reading, not to stoneKey.
            EXPECT_EQ(t.refKey, &a);
        }
    }
}

TEST(StreamDamage, GarbledChunksNeverReadPastTheirEnd)
{
    // Chunks of every byte value read by a record reader: whatever the
    // lengths say, reads stay inside the chunk (AddressSanitizer checks the
    // buffers) and errors are the container's.
    for (int fill = 0; fill < 256; fill += 5) {
        for (int32_t size : {0, 3, 9, 16, 40}) {
            const std::string data = Bytes().header(1).entry(32, 1, 0x4000, size).data +
                                     std::string(static_cast<size_t>(size), static_cast<char>(fill));
            CMemFile file(data);
            CVitrelStream in(file, 0);
            ASSERT_TRUE(in.ReadHeader());
            int key = 0;
            RecordChunk r(0x4000, &key);
            in.GetChunkTable()[0].serializer = &r;
            try {
                in.ReadChunks();
            } catch (const CVitrelStreamException& e) {
                EXPECT_EQ(e.code(), CVitrelStreamException::BEYOND_CHUNK);
            }
            // One entry puts the chunk at 16 + 16 = 32. The bound is checked after a refused read
            // as well.
            EXPECT_LE(file.GetPosition(), 32 + size);
        }
    }
}

TEST(StreamRaw, WriteAndReadWithoutADirectory)
{
    CMemFile file;
    {
        CVitrelStream out(file, 1);
        // One section of 9 bytes: the length word and the five letters of "hello". No ReadHeader
        // is needed to read it back, as the whole file then counts as the chunk.
        const int sizes[1] = {9};
        out.WriteVersion(1, sizes);
        out.WriteString("hello");
    }
    EXPECT_EQ(file.text(), Bytes().word((1 << 16) | 0x3256).word(9).word(5).text("hello").data);
    CMemFile back(file.text());
    CVitrelStream in(back, 0);
    int count = 0;
    in.ReadVersion(count, 1);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(in.ReadString(), "hello");
}

TEST(StreamException, CarriesCodeAndMessage)
{
    const CVitrelStreamException e(CVitrelStreamException::BEYOND_CHUNK);
    EXPECT_EQ(e.code(), 6);
    EXPECT_NE(std::string(e.what()).find("beyond the end of its chunk"), std::string::npos);
}
