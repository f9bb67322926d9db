/*
 * Checks that a contour record keeps its contents through its binary file form, and that the
 * reader and the writer both refuse data that does not hold together. Fill builds one sample
 * record in memory, and the three Sample functions spell out the same record field by field, so
 * the writer is held against an independent copy of the layout and not just against the reader.
 * Written and Read wrap the two calls under test, and ExpectEqual compares records by content.
 * Several tests read the same bytes again through a stream of unknown length, where the reader
 * must reach the same verdict.
 */
#include "StreamTestSupport.h"

#include "Geometry/ContourFile.h"
#include "Geometry/numeric/streams/MemoryStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace contour_file_test {

using stream_test::Builder;
using stream_test::LimitedSink;
using stream_test::Bytes;
using stream_test::UnknownLengthStream;

namespace {

// Returns a new[] array that passes to the caller, which here stores it in a record. With the
// bases used the coordinates are multiples of 0.5 and so exact in float: Points(3, 1) gives (1,
// -1), (2, -1.5), (3, -2), the numbers SampleUpToValues writes out.
CONTOUR_POINT* Points(int n, float base)
{
    CONTOUR_POINT* p = new CONTOUR_POINT[n];
    for (int i = 0; i < n; ++i)
        p[i] = {base + i, -base - 0.5f * i};
    return p;
}

// Two contours (one with weights and all three point lists, one bare),
// values, two triple lists and one index list.
void Fill(CONTOUR_FILE_DATA& d)
{
    // These values and the ones in the three Sample functions must change together, since the
    // writer test compares the two byte for byte.
    d.kind = 3;
    d.header[0] = 1.5f;
    d.header[1] = -2;
    d.header[2] = 0.25f;
    d.header[3] = 1e6f;
    d.contourCount = 2;
    d.contours = new CONTOUR_FILE_CONTOUR[2];
    CONTOUR_FILE_CONTOUR& a = d.contours[0];
    a.value = 7.5f;
    a.pointCount = 3;
    a.points = Points(3, 1);
    // The weight count must be 0 or equal to pointCount; the refusal tests break exactly this
    // rule.
    a.weightCount = 3;
    a.weights = new float[3]{0.1f, 0.2f, 0.3f};
    a.pointCount2 = 2;
    a.points2 = Points(2, 10);
    a.pointCount3 = 1;
    a.points3 = Points(1, 20);
    // Nothing but the value is set, so this contour relies on default counts of zero and is
    // written as its value and four zero counts.
    d.contours[1].value = -1;
    d.valueCount = 3;
    d.values = new int[3]{4, -5, 6};
    d.tripleListCount = 2;
    d.tripleLists = new CONTOUR_TRIPLE_LIST[2];
    // List 1 keeps its count of 0. Two later tests depend on that, one reading it back empty and
    // one giving it a count without items.
    d.tripleLists[0].count = 1;
    d.tripleLists[0].items = new CONTOUR_TRIPLE[1];
    // Twelve different bytes, 0xA0 to 0xAB, so that a shifted or swapped byte shows up.
    for (int i = 0; i < 12; ++i)
        d.tripleLists[0].items[0].bytes[i] = static_cast<unsigned char>(0xA0 + i);
    d.indexListCount = 1;
    d.indexLists = new CONTOUR_INDEX_LIST[1];
    std::memcpy(d.indexLists[0].value, "\x01\x02\x03\x04", 4);
    d.indexLists[0].count = 2;
    d.indexLists[0].indices = new int[2]{9, -1};
}

// With n equal to 0 neither pointer is touched, so null lists may be passed.
void ExpectPointsEqual(int n, const CONTOUR_POINT* a, const CONTOUR_POINT* b)
{
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(a[i].x, b[i].x) << i;
        EXPECT_EQ(a[i].y, b[i].y) << i;
    }
}

// Counts are compared with ASSERT_EQ ahead of the loops they bound, because running on with
// unequal counts could index past the shorter array. A failed ASSERT_EQ leaves this function
// alone; the calling test continues.
void ExpectEqual(const CONTOUR_FILE_DATA& a, const CONTOUR_FILE_DATA& b)
{
    EXPECT_EQ(a.kind, b.kind);
    // Compares the bits, which is stricter than ==: 0.0 and -0.0 would differ here.
    EXPECT_EQ(std::memcmp(a.header, b.header, sizeof a.header), 0);
    ASSERT_EQ(a.contourCount, b.contourCount);
    for (int i = 0; i < a.contourCount; ++i) {
        const CONTOUR_FILE_CONTOUR& x = a.contours[i];
        const CONTOUR_FILE_CONTOUR& y = b.contours[i];
        EXPECT_EQ(x.value, y.value);
        ASSERT_EQ(x.pointCount, y.pointCount);
        ASSERT_EQ(x.weightCount, y.weightCount);
        ASSERT_EQ(x.pointCount2, y.pointCount2);
        ASSERT_EQ(x.pointCount3, y.pointCount3);
        ExpectPointsEqual(x.pointCount, x.points, y.points);
        ExpectPointsEqual(x.pointCount2, x.points2, y.points2);
        ExpectPointsEqual(x.pointCount3, x.points3, y.points3);
        for (int k = 0; k < x.weightCount; ++k)
            EXPECT_EQ(x.weights[k], y.weights[k]);
    }
    ASSERT_EQ(a.valueCount, b.valueCount);
    for (int i = 0; i < a.valueCount; ++i)
        EXPECT_EQ(a.values[i], b.values[i]);
    ASSERT_EQ(a.tripleListCount, b.tripleListCount);
    for (int i = 0; i < a.tripleListCount; ++i) {
        ASSERT_EQ(a.tripleLists[i].count, b.tripleLists[i].count);
        for (int k = 0; k < a.tripleLists[i].count; ++k)
            EXPECT_EQ(std::memcmp(a.tripleLists[i].items[k].bytes, b.tripleLists[i].items[k].bytes, 12), 0);
    }
    ASSERT_EQ(a.indexListCount, b.indexListCount);
    for (int i = 0; i < a.indexListCount; ++i) {
        EXPECT_EQ(std::memcmp(a.indexLists[i].value, b.indexLists[i].value, 4), 0);
        ASSERT_EQ(a.indexLists[i].count, b.indexLists[i].count);
        for (int k = 0; k < a.indexLists[i].count; ++k)
            EXPECT_EQ(a.indexLists[i].indices[k], b.indexLists[i].indices[k]);
    }
}

// EXPECT_TRUE is used because the ASSERT macros need a function returning void. After a failed
// write the bytes that reached the buffer are still returned.
std::string Written(const CONTOUR_FILE_DATA& d)
{
    CHAR_BUFFER buffer;
    CHAR_BUFFER_WRITE_STREAM out(&buffer);
    EXPECT_TRUE(WriteContourFile(out, d));
    return Bytes(buffer);
}

// The stream is told its size, so this is the known-length route; tests that want the other one
// build an UnknownLengthStream themselves.
bool Read(const std::string& bytes, CONTOUR_FILE_DATA& d)
{
    VIEW_READ_STREAM in(bytes.data(), static_cast<int>(bytes.size()));
    return ReadContourFile(in, d);
}

// The sample record's file, field by field.
Builder SampleUpToValues()
{
    Builder b;
    // Tag, kind, four header floats and the contour count take 28 bytes. The first contour adds
    // 80, the second 20 and the values 16, so this part ends at byte 144.
    b.raw("Cnd3").i32(3).f32(1.5f).f32(-2).f32(0.25f).f32(1e6f).i32(2);
    b.f32(7.5f).u32(3).f32(1).f32(-1).f32(2).f32(-1.5f).f32(3).f32(-2);
    b.u32(3).f32(0.1f).f32(0.2f).f32(0.3f);
    b.u32(2).f32(10).f32(-10).f32(11).f32(-10.5f);
    b.u32(1).f32(20).f32(-20);
    b.f32(-1).u32(0).u32(0).u32(0).u32(0);
    b.u32(3).i32(4).i32(-5).i32(6);
    return b;
}

std::string SampleTriples()
{
    Builder b;
    // The last u32(0) is the whole second list, as an empty list is just its count. The section
    // takes 4 + 4 + 12 + 4 = 24 bytes.
    b.i32(2).u32(1).raw("\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA\xAB").u32(0);
    return b.bytes;
}

std::string SampleIndexLists()
{
    Builder b;
    // Here four value bytes precede the count, while a triple list starts with its count. These 20
    // bytes bring the sample file to 188.
    b.i32(1).raw("\x01\x02\x03\x04").u32(2).i32(9).i32(-1);
    return b.bytes;
}

}  // namespace

TEST(ContourFile, WritesVersionThreeFieldByField)
{
    CONTOUR_FILE_DATA d;
    Fill(d);
    const std::string bytes = Written(d);
    EXPECT_EQ(bytes, SampleUpToValues().bytes + SampleTriples() + SampleIndexLists());

    // Both optional sections also when empty.
    CONTOUR_FILE_DATA empty;
    Builder b;
    // An empty record still takes 40 bytes: tag, kind, four floats and four zero counts, for
    // contours, values, triple lists and index lists.
    b.raw("Cnd3").i32(0).f32(0).f32(0).f32(0).f32(0).i32(0).u32(0).i32(0).i32(0);
    EXPECT_EQ(Written(empty), b.bytes);
}

TEST(ContourFile, ReadsBackWhatItWrote)
{
    CONTOUR_FILE_DATA d;
    Fill(d);
    const std::string bytes = Written(d);
    CONTOUR_FILE_DATA back;
    ASSERT_TRUE(Read(bytes, back));
    ExpectEqual(d, back);
    // The same from a stream that cannot tell its length.
    CONTOUR_FILE_DATA grown;
    UnknownLengthStream in(bytes);
    ASSERT_TRUE(ReadContourFile(in, grown));
    ExpectEqual(d, grown);
}

TEST(ContourFile, ReadsOlderVersions)
{
    // "Cnd1": no kind, no third point list.
    Builder v1;
    v1.raw("Cnd1").f32(1).f32(2).f32(3).f32(4).i32(1);
    v1.f32(0.5f).u32(2).f32(1).f32(2).f32(3).f32(4).u32(0).u32(1).f32(5).f32(6);
    // The data stops after the values, which is why both list counts are expected to be 0 below.
    v1.u32(1).i32(42);
    CONTOUR_FILE_DATA d;
    // Starts from a kind other than 0, so the 0 expected below has to come from the read and not
    // from the default.
    d.kind = 9;
    ASSERT_TRUE(Read(v1.bytes, d));
    EXPECT_EQ(d.kind, 0);
    EXPECT_EQ(d.header[3], 4);
    ASSERT_EQ(d.contourCount, 1);
    EXPECT_EQ(d.contours[0].pointCount, 2);
    EXPECT_EQ(d.contours[0].points[1].y, 4);
    EXPECT_EQ(d.contours[0].weightCount, 0);
    EXPECT_EQ(d.contours[0].pointCount2, 1);
    EXPECT_EQ(d.contours[0].points2[0].x, 5);
    EXPECT_EQ(d.contours[0].pointCount3, 0);
    EXPECT_EQ(d.contours[0].points3, nullptr);
    ASSERT_EQ(d.valueCount, 1);
    EXPECT_EQ(d.values[0], 42);
    EXPECT_EQ(d.tripleListCount, 0);
    EXPECT_EQ(d.indexListCount, 0);

    // "Cnd2": the third list, still no kind.
    Builder v2;
    v2.raw("Cnd2").f32(1).f32(2).f32(3).f32(4).i32(1);
    v2.f32(0.5f).u32(0).u32(0).u32(0).u32(1).f32(7).f32(8);
    v2.u32(0).i32(0).i32(0);
    // d still holds the version 1 record, so this also checks that a read replaces earlier
    // contents.
    ASSERT_TRUE(Read(v2.bytes, d));
    EXPECT_EQ(d.kind, 0);
    ASSERT_EQ(d.contours[0].pointCount3, 1);
    EXPECT_EQ(d.contours[0].points3[0].y, 8);

    // Apart from the tag these bytes are a complete version 3 file ending after the values, so the
    // tag alone must cause the refusal. Upper and lower case count as different.
    for (const char* tag : {"Cnd4", "cnd3", "Cnd0", "CND3"}) {
        Builder other;
        other.raw(tag).i32(0).f32(0).f32(0).f32(0).f32(0).i32(0).u32(0);
        EXPECT_FALSE(Read(other.bytes, d)) << tag;
    }
}

TEST(ContourFile, EndsOfOlderFilesAndCutFiles)
{
    const std::string values = SampleUpToValues().bytes;
    const std::string triples = values + SampleTriples();
    const std::string full = triples + SampleIndexLists();
    // A file may end right after the values or after the triple lists;
    // everywhere else a cut refuses it, whether or not the stream knows its
    // length.
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        CONTOUR_FILE_DATA d;
        // The accepted ends are 144, 168 and 188 bytes. A cut at 145 leaves one byte of the triple
        // list count and must fail although 144 passes.
        const bool whole = cut == values.size() || cut == triples.size() || cut == full.size();
        // A count cut short is stray bytes, not the end of the data.
        const std::string bytes = full.substr(0, cut);
        EXPECT_EQ(Read(bytes, d), whole) << cut;
        CONTOUR_FILE_DATA grown;
        UnknownLengthStream in(bytes);
        EXPECT_EQ(ReadContourFile(in, grown), whole) << cut;
        if (cut == values.size()) {
            EXPECT_EQ(d.valueCount, 3);
            EXPECT_EQ(d.tripleListCount, 0);
            EXPECT_EQ(d.tripleLists, nullptr);
            EXPECT_EQ(d.indexListCount, 0);
        }
        if (cut == triples.size()) {
            EXPECT_EQ(d.tripleListCount, 2);
            EXPECT_EQ(d.indexListCount, 0);
        }
    }
}

TEST(ContourFile, RefusesBadCountsAndWeights)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    Builder head;
    head.raw("Cnd3").i32(0).f32(0).f32(0).f32(0).f32(0);
    // Large counts also probe the size arithmetic: 0x40000000 values of 4 bytes make 2^32 bytes,
    // which wraps to 0 in 32 bits and would then seem to fit. The weights case is a complete file
    // except for its 1 weight on 2 points.
    const Case cases[] = {
        {"negative contour count", Builder(head).i32(-1).u32(0).bytes},
        {"weights neither 0 nor n", Builder(head).i32(1).f32(0).u32(2).f32(1).f32(2).f32(3).f32(4).u32(1).f32(1).u32(0).u32(0).u32(0).bytes},
        {"contour count beyond the data", Builder(head).i32(0x10000000).u32(0).bytes},
        {"point count beyond the data", Builder(head).i32(1).f32(0).u32(0x7FFFFFF0).bytes},
        {"point count above int", Builder(head).i32(1).f32(0).u32(0x80000001).bytes},
        {"value count beyond the data", Builder(head).i32(0).u32(0x40000000).bytes},
        {"negative triple list count", Builder(head).i32(0).u32(0).i32(-2).bytes},
        {"triple count beyond the data", Builder(head).i32(0).u32(0).i32(1).u32(0x20000000).bytes},
        {"negative index list count", Builder(head).i32(0).u32(0).i32(0).i32(-1).bytes},
        {"index count beyond the data", Builder(head).i32(0).u32(0).i32(0).i32(1).raw("vvvv").u32(0x3FFFFFFF).bytes},
        {"index lists beyond the data", Builder(head).i32(0).u32(0).i32(0).i32(0x7FFFFFFF).bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CONTOUR_FILE_DATA d;
        EXPECT_FALSE(Read(c.bytes, d));
        CONTOUR_FILE_DATA grown;
        UnknownLengthStream in(c.bytes);
        EXPECT_FALSE(ReadContourFile(in, grown));
    }
}

TEST(ContourFile, ListsOfCountZeroReadBack)
{
    CONTOUR_FILE_DATA d;
    Fill(d);
    ASSERT_EQ(d.tripleLists[1].count, 0);
    d.indexListCount = 2;
    CONTOUR_INDEX_LIST* lists = new CONTOUR_INDEX_LIST[2];
    // The filled list has to be moved out before its old array is deleted. lists[1] keeps its
    // default count of 0.
    lists[0] = std::move(d.indexLists[0]);
    delete[] d.indexLists;
    d.indexLists = lists;
    CONTOUR_FILE_DATA back;
    ASSERT_TRUE(Read(Written(d), back));
    ExpectEqual(d, back);
    EXPECT_EQ(back.tripleLists[1].items, nullptr);
    EXPECT_EQ(back.indexLists[1].count, 0);
}

TEST(ContourFile, WriterRefusesARecordItCouldNotReadBack)
{
    struct Case {
        const char* name;
        // The lambdas below capture nothing, which lets them convert to this plain function
        // pointer.
        void (*spoil)(CONTOUR_FILE_DATA&);
    };
    // Each case changes one count and leaves the arrays alone, so count and contents disagree, for
    // instance 2 weights for 3 points.
    const Case cases[] = {
        {"weights neither 0 nor n", [](CONTOUR_FILE_DATA& d) { d.contours[0].weightCount = 2; }},
        {"points missing", [](CONTOUR_FILE_DATA& d) { d.contours[1].pointCount = 4; }},
        {"negative value count", [](CONTOUR_FILE_DATA& d) { d.valueCount = -1; }},
        {"triple items missing", [](CONTOUR_FILE_DATA& d) { d.tripleLists[1].count = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CONTOUR_FILE_DATA d;
        Fill(d);
        c.spoil(d);
        CHAR_BUFFER buffer;
        CHAR_BUFFER_WRITE_STREAM out(&buffer);
        EXPECT_FALSE(WriteContourFile(out, d));
        // No byte may go out before the whole record has been checked. Triple lists come late in
        // the file, so a writer that checked as it went would already have put out the contours.
        EXPECT_EQ(buffer.count, 0u);
    }
}

TEST(ContourFile, ShortWritesFail)
{
    CONTOUR_FILE_DATA d;
    Fill(d);
    const std::string bytes = Written(d);
    // A sink of fixed room: every cut of the output fails.
    for (size_t room : {size_t(0), size_t(4), size_t(30), bytes.size() - 1}) {
        LimitedSink out(room);
        EXPECT_FALSE(WriteContourFile(out, d)) << room;
    }
}

TEST(ContourFile, ClearAndASecondReadFreeEverything)
{
    CONTOUR_FILE_DATA d;
    Fill(d);
    const std::string bytes = Written(d);
    CONTOUR_FILE_DATA back;
    ASSERT_TRUE(Read(bytes, back));
    // A failed read leaves the record as it was.
    ASSERT_FALSE(Read(bytes.substr(0, 100), back));
    // Byte 100 lies inside the first contour, just after its third point count, so the read had
    // already taken in points and weights when it failed.
    ExpectEqual(back, d);
    ASSERT_TRUE(Read(bytes, back));
    back.clear();
    EXPECT_EQ(back.contourCount, 0);
    EXPECT_EQ(back.contours, nullptr);
    EXPECT_EQ(back.valueCount, 0);
    EXPECT_EQ(back.values, nullptr);
    EXPECT_EQ(back.tripleLists, nullptr);
    EXPECT_EQ(back.indexLists, nullptr);
    EXPECT_EQ(back.header[0], 0);
    ASSERT_FALSE(Read(bytes.substr(0, 60), back));
}

TEST(ContourFile, ManyContoursFromAStreamOfUnknownLength)
{
    // More contours and lists than a first share of an unvouched block.
    CONTOUR_FILE_DATA d;
    d.contourCount = 5000;
    d.contours = new CONTOUR_FILE_CONTOUR[5000];
    // A separate value for each contour reveals any that is lost or moved while storage grows; the
    // last contour and the last index list also carry data, to check the far end.
    for (int i = 0; i < 5000; ++i)
        d.contours[i].value = static_cast<float>(i);
    d.contours[4999].pointCount = 1;
    d.contours[4999].points = Points(1, 3);
    d.indexListCount = 9000;
    d.indexLists = new CONTOUR_INDEX_LIST[9000];
    d.indexLists[8999].value[0] = 5;
    const std::string bytes = Written(d);
    CONTOUR_FILE_DATA grown;
    UnknownLengthStream in(bytes);
    ASSERT_TRUE(ReadContourFile(in, grown));
    ExpectEqual(d, grown);
}

}  // namespace contour_file_test
