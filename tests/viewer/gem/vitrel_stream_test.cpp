// The project container: header, directory, chunk placement, reading order
// and the errors of damaged files.

#include "ChunkTestSupport.h"

#include <gtest/gtest.h>

using namespace chunk_test;

namespace {

// Chunks are added in the order given, which sets both their directory numbers and the place of
// their data. The caller keeps the chunks; they need to live only until this returns.
std::string WriteContainer(const std::vector<ISerializable*>& chunks)
{
    CMemFile file;
    CVitrelStream out(file, 1);
    for (ISerializable* c : chunks)
        out.AddChunk(c);
    EXPECT_TRUE(out.WriteFile());
    return file.text();
}

}  // namespace

TEST(VitrelStreamHeader, EmptyContainerIsSixteenBytesAndLeavesState3)
{
    const std::string bytes = WriteContainer({});
    EXPECT_EQ(bytes, Bytes().header(0).data);

    CMemFile file(bytes);
    CVitrelStream in(file, 0);
    EXPECT_EQ(in.state(), CVitrelStream::STATE_READ_NEW);
    EXPECT_TRUE(in.ReadHeader());
    EXPECT_EQ(in.state(), CVitrelStream::STATE_READ_NEW);
    EXPECT_TRUE(in.GetChunkTable().empty());
    // With no chunks there is nothing to move on to: the stream stays in its first reading state,
    // and CheckReadState raises an error where it answers true for a container with chunks.
    EXPECT_EQ(CodeOf([&] { in.CheckReadState(0, 0); }), CVitrelStreamException::WRONG_STATE);
}

TEST(VitrelStreamHeader, NotAContainerAnswersFalse)
{
    // The last two cases are full 16-byte headers, so it is the magic that fails and not the
    // length; the comparison also distinguishes case.
    for (const std::string& bytes : {std::string(), std::string("TITLE"), std::string("TITLE 01") + std::string(8, '\0'),
                                    std::string("title 02") + std::string(8, '\0')}) {
        CMemFile file(bytes);
        CVitrelStream in(file, 0);
        EXPECT_FALSE(in.ReadHeader()) << bytes;
        EXPECT_EQ(in.state(), CVitrelStream::STATE_READ_NEW);
    }
}

TEST(VitrelStreamHeader, DamagedCountOrDirectoryRaisesCode5)
{
    // Once the magic has matched, damage is an error and no longer a plain false. Three entries
    // need 48 directory bytes and 40 are there. For 0x7FFFFFFF entries the directory size, at 16
    // bytes each, does not fit in 32 bits.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"count cut short", Bytes().text("TITLE 02").data + "\x01\x00"},
        {"negative count", Bytes().header(-1).data},
        {"3 entries, 40 directory bytes", Bytes().header(3).data + std::string(40, '\0')},
        {"huge count", Bytes().header(0x7FFFFFFF).data + std::string(64, '\0')},
        {"reserved word missing", Bytes().text("TITLE 02").word(1).data},
    };
    for (const auto& c : cases) {
        CMemFile file(c.bytes);
        CVitrelStream in(file, 0);
        EXPECT_EQ(CodeOf([&] { in.ReadHeader(); }), CVitrelStreamException::BAD_DIRECTORY) << c.what;
    }
}

TEST(VitrelStreamHeader, WrongStateRaisesCode1)
{
    // The second constructor argument fixes the direction, 0 for reading and 1 for writing, and
    // each direction refuses the other's calls.
    CMemFile file(Bytes().header(0).data);
    CVitrelStream in(file, 0);
    Log log;
    BlobChunk chunk(&log, "a", 0x4005, "x");
    EXPECT_EQ(CodeOf([&] { in.AddChunk(&chunk); }), CVitrelStreamException::WRONG_STATE);

    CMemFile out;
    CVitrelStream writer(out, 1);
    EXPECT_EQ(CodeOf([&] { writer.ReadHeader(); }), CVitrelStreamException::WRONG_STATE);
    EXPECT_EQ(CodeOf([&] { writer.CheckReadState(0, 0); }), CVitrelStreamException::WRONG_STATE);
}

TEST(VitrelStreamWrite, ChunksFollowTheDirectoryBackToBack)
{
    Log log;
    BlobChunk a(&log, "a", 0x4005, std::string(10, 'a'));
    BlobChunk b(&log, "b", 0x4100, std::string(20, 'b'));
    const std::string bytes = WriteContainer({&a, &b});

    // 16 bytes of header and 2 * 16 of directory put the first chunk at 48, the second at 48 + 10
    // = 58 and the end at 58 + 20 = 78.
    ASSERT_EQ(bytes.size(), 78u);
    EXPECT_EQ(bytes.substr(0, 8), "TITLE 02");
    EXPECT_EQ(WordAt(bytes, 8), 2);
    EXPECT_EQ(WordAt(bytes, 12), 0);
    // Each entry holds offset, number, type and size; the numbers count from 1.
    const int32_t expected[2][4] = {{48, 1, 0x4005, 10}, {58, 2, 0x4100, 20}};
    for (int e = 0; e < 2; ++e)
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(WordAt(bytes, 16 + 16 * e + 4 * f), expected[e][f]) << "entry " << e << " field " << f;
    EXPECT_EQ(bytes.substr(48, 10), std::string(10, 'a'));
    EXPECT_EQ(bytes.substr(58, 20), std::string(20, 'b'));
}

TEST(VitrelStreamWrite, SizeThatDisagreesWithWriteRaisesCode4)
{
    // Both places are tried because a wrong size in the first chunk also shows in the start of the
    // next one, while the last chunk has no successor to give it away.
    for (int which = 0; which < 2; ++which) {
        Log log;
        BlobChunk a(&log, "a", 0x4005, "aaaa");
        BlobChunk b(&log, "b", 0x4006, "bbbb");
        (which == 0 ? a : b).sizeDelta = 1;
        CMemFile file;
        CVitrelStream out(file, 1);
        out.AddChunk(&a);
        out.AddChunk(&b);
        EXPECT_EQ(CodeOf([&] { out.WriteFile(); }), CVitrelStreamException::CHUNK_OFFSET_MISMATCH)
            << (which == 0 ? "first chunk" : "last chunk");
    }
}

TEST(VitrelStreamWrite, NegativeSizeRaisesCode4)
{
    Log log;
    BlobChunk a(&log, "a", 0x4005, "");
    // The chunk has no bytes of its own, so the delta makes the announced size negative.
    a.sizeDelta = -5;
    CMemFile file;
    CVitrelStream out(file, 1);
    out.AddChunk(&a);
    EXPECT_EQ(CodeOf([&] { out.WriteFile(); }), CVitrelStreamException::CHUNK_OFFSET_MISMATCH);
}

TEST(VitrelStreamRead, SerializersReadInFileOrderThenAfterReadThenRelease)
{
    Log log;
    int keyA = 0, keyC = 0;
    // The writing chunks log to a list of their own, so that the log compared at the end holds
    // nothing but the events of reading.
    const std::string bytes = [&] {
        Log ignored;
        BlobChunk a(&ignored, "a", 0x4005, "AAAA", &keyA);
        BlobChunk b(&ignored, "b", 0x4010, "BB");
        BlobChunk c(&ignored, "c", 0x4006, "CCCCCC", &keyC);
        return WriteContainer({&a, &b, &c});
    }();

    CMemFile file(bytes);
    CVitrelStream in(file, 0);
    ASSERT_TRUE(in.ReadHeader());
    EXPECT_TRUE(in.CheckReadState(0, 0));
    auto& table = in.GetChunkTable();
    ASSERT_EQ(table.size(), 3u);
    // Table positions count from 0 and stored numbers from 1, so position 1 carries number 2.
    EXPECT_EQ(table[1].index, 2);
    EXPECT_EQ(table[1].type, 0x4010);

    // These chunks are created with new because ForEachChunkFinish releases the serializers in the
    // table. Tests with chunks on the stack stop after ReadChunks.
    auto* a = new BlobChunk(&log, "a", 0x4005, "");
    auto* c = new BlobChunk(&log, "c", 0x4006, "");
    a->readLength = 4;
    c->readLength = 6;
    table[0].serializer = a;  // the middle chunk gets none: skipped
    table[2].serializer = c;
    EXPECT_TRUE(in.ReadChunks());
    EXPECT_EQ(a->read, "AAAA");
    EXPECT_EQ(c->read, "CCCCCC");
    in.ForEachChunkFinish();
    in.ForEachChunkFinish();  // nothing left to release
    // The order is by pass and not by chunk: all reads come first, then the after-read calls, both
    // within ReadChunks. An after-read step can thus rely on chunks that stand later in the file.
    // The releases wait for ForEachChunkFinish.
    EXPECT_EQ(log, (Log{"read a", "read c", "after a", "after c", "release a", "release c"}));
}

TEST(VitrelStreamRead, ReadsStopAtTheChunkEnd)
{
    Log log;
    const std::string bytes = [&] {
        BlobChunk a(&log, "a", 0x4005, "abc");
        BlobChunk b(&log, "b", 0x4006, "NEXT");
        return WriteContainer({&a, &b});
    }();
    CMemFile file(bytes);
    CVitrelStream in(file, 0);
    ASSERT_TRUE(in.ReadHeader());
    BlobChunk a(&log, "a", 0x4005, "");
    // Asks for 8 bytes where the chunk holds 3, so a reader without a chunk limit would run on
    // into "NEXT".
    a.readLength = 8;
    in.GetChunkTable()[0].serializer = &a;
    in.ReadChunks();
    // During a chunk's Read, Available counts to the end of that chunk and not to the end of the
    // file.
    EXPECT_EQ(a.availableAtStart, 3);
    EXPECT_EQ(a.read, "abc?????");  // the next chunk's bytes are not read
    // Outside ReadChunks the stream reads to the end of the file again.
    EXPECT_EQ(in.Available(), file.GetLength() - file.GetPosition());
}

// Captures the container's log lines for one test.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture()
    {
        // The sink keeps a pointer to this object, so a LogCapture must stay where it was created.
        SetGemLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // Takes the sink out again before the lines go away; a later log line would otherwise be
    // written to a destroyed object.
    ~LogCapture() { SetGemLogSink({}); }
};

TEST(VitrelStreamRead, ShortChunkIsReportedOnceAndKeepsPresets)
{
    Log log;
    const std::string bytes = [&] {
        BlobChunk a(&log, "a", 0x4005, "abc");
        BlobChunk b(&log, "b", 0x4006, "NEXT");
        return WriteContainer({&a, &b});
    }();
    CMemFile file(bytes);
    CVitrelStream in(file, 0);
    ASSERT_TRUE(in.ReadHeader());

    // A reader that asks for more than the chunk holds, twice.
    struct Greedy : BlobChunk {
        using BlobChunk::BlobChunk;
        // Collects the result of each RawRead, which is the number of bytes delivered and not the
        // number asked for.
        std::vector<int> got;
        void Read(IReadStream* s) override
        {
            // For "abc" the first read leaves "ab----". The second gets one byte and puts it at
            // the front, "cb----", and the third gets none and changes nothing.
            char buffer[6] = {'-', '-', '-', '-', '-', '-'};
            got.push_back(s->RawRead(buffer, 2));
            got.push_back(s->RawRead(buffer, 6));
            got.push_back(s->RawRead(buffer, 6));
            read.assign(buffer, 6);
        }
    } a(&log, "a", 0x4005, ""), b(&log, "b", 0x4006, "");
    in.GetChunkTable()[0].serializer = &a;
    in.GetChunkTable()[1].serializer = &b;
    // Capturing starts just before ReadChunks, so the lines counted below come from reading the
    // chunks.
    LogCapture capture;
    EXPECT_TRUE(in.ReadChunks());
    EXPECT_EQ(a.got, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(a.read, "cb----");  // the bytes not read keep what was there
    // The four bytes of "NEXT" come as 2 and 2; the second read asked for 6 and falls short, and
    // so does the third, yet one line is logged.
    EXPECT_EQ(b.got, (std::vector<int>{2, 2, 0}));
    ASSERT_EQ(capture.lines.size(), 2u);  // once per short chunk
    EXPECT_NE(capture.lines[0].find("chunk 1 (type 0x4005)"), std::string::npos) << capture.lines[0];
    EXPECT_NE(capture.lines[1].find("chunk 2 (type 0x4006)"), std::string::npos) << capture.lines[1];
}

TEST(VitrelStreamRead, DirectoryBeyondTheFile)
{
    // Entries whose offset + size pass the end of the file are skipped with
    // a log line (neither read nor finished); the others are read. Sizes
    // and offsets are added in 64 bits.
    const std::string data = Bytes()
                                 .header(3)
                                 .entry(64, 1, 0x4005, 1000)
                                 .entry(0x7FFFFFF0, 2, 0x4006, 0x7FFFFFFF)
                                 .entry(64, 3, 0x4007, 3)
                                 .text("xyz")
                                 .data;
    {
        Log log;
        CMemFile file(data);
        CVitrelStream in(file, 0);
        ASSERT_TRUE(in.ReadHeader());
        BlobChunk a(&log, "a", 0x4005, ""), b(&log, "b", 0x4006, ""), c(&log, "c", 0x4007, "");
        c.readLength = 3;
        in.GetChunkTable()[0].serializer = &a;
        in.GetChunkTable()[1].serializer = &b;
        in.GetChunkTable()[2].serializer = &c;
        LogCapture capture;
        EXPECT_TRUE(in.ReadChunks());
        // The first two chunks have serializers too, but neither a read nor an after-read is
        // called for them.
        EXPECT_EQ(log, (Log{"read c", "after c"}));
        EXPECT_EQ(c.read, "xyz");
        ASSERT_EQ(capture.lines.size(), 2u);
        // 0x7FFFFFF0 + 0x7FFFFFFF would wrap to a negative number in 32 bits and look as if it lay
        // inside the file.
        EXPECT_NE(capture.lines[1].find("chunk 2 (type 0x4006)"), std::string::npos) << capture.lines[1];
    }
    // An offset that cannot be reached inside the file raises code 2.
    std::string bad = data;
    // Byte 48 is the offset field of the third entry (16 + 2 * 16). Since -16 + 3 is not past the
    // end, the entry is not skipped as too long; moving to it is what fails.
    bad.replace(48, 4, Bytes().word(-16).data);
    Log log;
    CMemFile file(bad);
    CVitrelStream in(file, 0);
    ASSERT_TRUE(in.ReadHeader());
    BlobChunk c(&log, "c", 0x4007, "");
    in.GetChunkTable()[2].serializer = &c;
    EXPECT_EQ(CodeOf([&] { in.ReadChunks(); }), CVitrelStreamException::CHUNK_NOT_REACHED);
}

TEST(VitrelStreamRead, RecordsWithReferencesRoundTrip)
{
    // Only the addresses of these variables matter: they stand for the objects the chunks
    // describe. The file stores a reference as the number of the target chunk, and reading turns
    // it into the key of the chunk read under that number.
    int stoneKey = 0, solutionKey = 0;
    RecordChunk stone(0x4000, &stoneKey);
    stone.number = 7;
    stone.name = "Stone";
    RecordChunk solution(0x4001, &solutionKey);
    solution.number = -3;
    solution.name = "Empty cut 1";
    // The two records refer to each other, which covers a reference backwards and one to a chunk
    // that is not read yet.
    solution.ref = &stoneKey;
    stone.ref = &solutionKey;
    const std::string bytes = WriteContainer({&stone, &solution});

    // Reading uses other keys than writing, so a pointer carried over from the written objects
    // would fail the comparison.
    int readStoneKey = 0, readSolutionKey = 0;
    RecordChunk s(0x4000, &readStoneKey), t(0x4001, &readSolutionKey);
    CMemFile file(bytes);
    CVitrelStream in(file, 0);
    ASSERT_TRUE(in.ReadHeader());
    // Both serializers must be in the table before ReadChunks, or the first record's reference to
    // chunk 2 would have no target.
    in.GetChunkTable()[0].serializer = &s;
    in.GetChunkTable()[1].serializer = &t;
    in.ReadChunks();
    EXPECT_EQ(s.sections, 2);
    EXPECT_EQ(s.number, 7);
    EXPECT_EQ(s.name, "Stone");
    EXPECT_EQ(s.refIndex, 2);
    EXPECT_EQ(s.refKey, &readSolutionKey);  // a later chunk resolves too
    EXPECT_EQ(t.number, -3);
    EXPECT_EQ(t.name, "Empty cut 1");
    EXPECT_EQ(t.refIndex, 1);
    EXPECT_EQ(t.refKey, &readStoneKey);
}

TEST(AttachChunkSerializers, SkipsUnknownTypesAndLaterPositionChunks)
{
    // Six entries end at 16 + 6 * 16 = 112, the end of the file. All chunks are empty, so
    // attaching is the sole concern here.
    const std::string data = Bytes()
                                 .header(6)
                                 .entry(112, 1, 0x4010, 0)
                                 .entry(112, 2, 0x4007, 0)
                                 .entry(112, 3, 0x4200, 0)
                                 .entry(112, 4, 0x4007, 0)
                                 .entry(112, 5, 0x400C, 0)
                                 .entry(112, 6, 0x41FF, 0)
                                 .data;
    CMemFile file(data);
    CVitrelStream in(file, 0);
    ASSERT_TRUE(in.ReadHeader());
    Log log;
    std::vector<int> offered;
    const int attached = AttachChunkSerializers(in, [&](int type) -> ISerializable* {
        offered.push_back(type);
        if (type == 0x41FF)
            return nullptr;  // no plug-in registered for it
        return new BlobChunk(&log, std::to_string(type), type, "");
    });
    // Types outside the serializable ranges (0x4010, 0x4200) and the second 0x4007 are dropped
    // before the maker is asked.
    EXPECT_EQ(offered, (std::vector<int>{0x4007, 0x400C, 0x41FF}));
    // A null from the maker leaves that entry without a serializer and is not counted.
    EXPECT_EQ(attached, 2);
    const auto& table = in.GetChunkTable();
    EXPECT_EQ(table[1].serializer != nullptr, true);
    EXPECT_EQ(table[3].serializer, nullptr);
    EXPECT_TRUE(in.ReadChunks());
    in.ForEachChunkFinish();
    EXPECT_EQ(log.size(), 6u);  // two reads, two after-reads, two releases
}

TEST(IsSerializableChunkType, Ranges)
{
    // Two ranges are accepted, 0x4000 to 0x400C and 0x4100 to 0x41FF; the refused list below holds
    // the direct neighbours of all four ends.
    for (int type : {0x4000, 0x4003, 0x400C, 0x4100, 0x410F, 0x4110, 0x41FF})
        EXPECT_TRUE(IsSerializableChunkType(type)) << std::hex << type;
    for (int type : {0, 0x1A00, 0x3FFF, 0x400D, 0x4010, 0x40FF, 0x4200, -1})
        EXPECT_FALSE(IsSerializableChunkType(type)) << std::hex << type;
}
