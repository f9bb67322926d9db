// Record base files: the bytes of the container's records, the readers'
// handling of odd and hostile files, record and contour round trips, the
// model-pair files, the contour trim and the stored contours' checksum.
#include "PrintCapture.h"
#include "TempFolder.h"

#include "Geometry/PolyhedFile.h"
#include "Geometry/base/Face.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/Print.h"
#include "scan/PolishedSummary.h"
#include "scan/recognition/RecordBaseFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace record_base_files_test {

using Bytes = std::vector<uint8_t>;

// Appends four bytes, lowest byte first, so hand-made files have the same content on a host of
// either byte order. The fixed offsets in the tests below rest on this size of 4 and on the 8
// bytes that Real appends.
void Word(Bytes& out, uint32_t v)
{
    unsigned char b[4];
    StoreLE32(b, v);
    out.insert(out.end(), b, b + 4);
}

void Real(Bytes& out, double v)
{
    unsigned char b[8];
    StoreLEDouble(b, v);
    out.insert(out.end(), b, b + 8);
}

// Reads four bytes without a bounds check, so the caller has to know that at + 4 lies within the
// buffer. The tests assert the total size first for that reason.
uint32_t WordAt(const Bytes& bytes, size_t at) { return LoadLE32(bytes.data() + at); }

// A container by hand: the magic, a layout chunk and chunks of
// {length, id, flags, payload}.
struct FILE_BUILDER {
    Bytes bytes;
    explicit FILE_BUILDER(const char* tag = "RBLay2v1")
    {
        // The magic is taken by its length of 8 because its trailing blanks belong to it. The
        // layout chunk that follows has a length and its text but no id or flags. Magic 8, length
        // 4 and tag 8 put the first record chunk at offset 20.
        bytes.assign(RECORD_BASE_MAGIC, RECORD_BASE_MAGIC + 8);
        Word(bytes, 8);
        bytes.insert(bytes.end(), tag, tag + 8);
    }
    // Returns the builder itself, so calls can be chained. A chunk with flags 1 is followed by
    // more of the same record, and flags 0 closes the record. At the end of a chain the tests copy
    // bytes out, since the temporary builder dies with the statement.
    FILE_BUILDER& chunk(uint32_t id, uint32_t flags, const Bytes& payload)
    {
        // The length counts the id and the flags but not itself. A payload of one byte therefore
        // gets length 9 and occupies 13 bytes, and the next chunk starts at this offset + 4 +
        // length.
        Word(bytes, 8 + static_cast<uint32_t>(payload.size()));
        Word(bytes, id);
        Word(bytes, flags);
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return *this;
    }
};

// Makes n consecutive values: Words(3, 7) holds 7, 8 and 9. A test can then tell from a value
// which word of the payload it came from.
Bytes Words(int n, uint32_t first)
{
    Bytes out;
    for (int i = 0; i < n; ++i)
        Word(out, first + static_cast<uint32_t>(i));
    return out;
}

Bytes Reals(std::initializer_list<double> values)
{
    Bytes out;
    for (const double v : values)
        Real(out, v);
    return out;
}

// A contour block: plane, count, then each contour's angle, count, points.
Bytes Block(const std::vector<std::vector<DEVORU2>>& contours, uint32_t count)
{
    // Four doubles and the count make a header of 36 bytes. The count is a parameter of its own
    // and not contours.size(), so that a test can announce more contours than the block holds.
    Bytes out = Reals({0, 0, 1, -0.25});
    Word(out, count);
    for (size_t i = 0; i < contours.size(); ++i) {
        Real(out, 0.5 * static_cast<double>(i));
        Word(out, static_cast<uint32_t>(contours[i].size()));
        for (const DEVORU2& p : contours[i]) {
            Real(out, p.x);
            Real(out, p.y);
        }
    }
    return out;
}

// Runs the full read, which turns the chunks into an entry with a record and contours. ReadLayout
// below stops at splitting the chunks, so a block with bad counts can pass there and still fail
// here.
bool ReadBytes(const Bytes& bytes, RecordBaseEntry& entry)
{
    VIEW_READ_STREAM stream(bytes.data(), static_cast<int>(bytes.size()));
    return ReadRecordBase(stream, entry);
}

bool ReadLayout(const Bytes& bytes, RECORD_BASE_LAYOUT& layout)
{
    VIEW_READ_STREAM stream(bytes.data(), static_cast<int>(bytes.size()));
    return ReadRecordSet(stream, layout);
}

// Binary mode keeps each byte as stored, which the comparisons of whole files need. A file that
// cannot be opened gives an empty string.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(RecordBaseFormat, SmallRecordWritesTheGivenChunks)
{
    POLISHED_SUMMARY record;
    record.valueCount = 2;
    record.values[0].i = 6;
    record.values[1].f = 0.5f;
    record.planes = {PLANE(DEVORU(0, 0, 1), -2)};
    STORED_PROJECTION_SET contours(1, PLANE(DEVORU(0, 0, 1), 0.1));
    const DEVORU2 points[2] = {DEVORU2(1, 2), DEVORU2(3, 4)};
    contours.setEntry(0, 0.25, 2, points);
    // The tag is set on the entry directly, since setEntry takes only the index, angle, count and
    // points. It does not go into the contour block either: it is written as a chunk of its own,
    // the one with id 4 below.
    contours.entries.data[0].tag = 5;
    Bytes bytes;
    ASSERT_TRUE(RecordBaseBytes(&contours, record, bytes));
    // The sum is 20 for the head, 44 for one plane of four doubles, 92 for the contour block, 16
    // for one tag and 20 for two words. The block's payload is 36 + 8 + 4 + 2 * 16 = 80 bytes,
    // hence its chunk length of 88.
    ASSERT_EQ(bytes.size(), 192u);
    EXPECT_EQ(std::memcmp(bytes.data(), "RBase1  \x08\0\0\0RBLay2v1", 20), 0);
    // {offset, length, id, flags} of each chunk.
    const uint32_t chunks[4][4] = {{20, 40, 8, 1}, {64, 88, 9, 1}, {156, 12, 4, 1}, {172, 16, 7, 0}};
    for (const auto& c : chunks) {
        EXPECT_EQ(WordAt(bytes, c[0]), c[1]) << c[0];
        EXPECT_EQ(WordAt(bytes, c[0] + 4), c[2]) << c[0];
        EXPECT_EQ(WordAt(bytes, c[0] + 8), c[3]) << c[0];
    }
    // Payloads start 12 bytes after their chunk: the tag at 156 + 12 = 168 and the first value
    // word at 172 + 12 = 184.
    EXPECT_EQ(WordAt(bytes, 168), 5u);
    EXPECT_EQ(WordAt(bytes, 184), 6u);

    // Without words, planes or arrays and with no contours: 80 bytes.
    STORED_PROJECTION_SET none(0, PLANE(DEVORU(0, 0, 1), 0));
    ASSERT_TRUE(RecordBaseBytes(&none, POLISHED_SUMMARY(), bytes));
    // An empty contour set still writes its 36-byte block header, so its chunk takes 48 bytes from
    // offset 20. The word chunk at 68 is written with no payload, because it carries the flags 0
    // that end the record, and 68 + 12 gives 80.
    ASSERT_EQ(bytes.size(), 80u);
    EXPECT_EQ(WordAt(bytes, 20), 44u);
    EXPECT_EQ(WordAt(bytes, 24), 9u);
    EXPECT_EQ(WordAt(bytes, 68), 8u);
    EXPECT_EQ(WordAt(bytes, 72), 7u);
    RecordBaseEntry entry;
    ASSERT_TRUE(ReadBytes(bytes, entry));
    // A set with no contours comes back as a set of count 0, not as a null pointer. A null pointer
    // stands for a record written without a contour set.
    ASSERT_TRUE(entry.contours);
    EXPECT_EQ(entry.contours->count(), 0);
    EXPECT_EQ(entry.model, nullptr);
}

TEST(RecordBaseFormat, ReaderTakesWhatTheLayoutKnows)
{
    RECORD_BASE_LAYOUT layout;
    // 50 header words read back 42; an unknown id between is skipped; 5
    // plane doubles give one plane.
    const Bytes file = FILE_BUILDER()
                           .chunk(8, 1, Reals({0, 1, 0, -3, 99}))
                           .chunk(99, 1, Words(3, 7))
                           .chunk(10, 1, {'C', 'W'})
                           .chunk(7, 0, Words(50, 100))
                           .chunk(10, 0, {'X'})  // after the last record
                           .bytes;
    ASSERT_TRUE(ReadLayout(file, layout));
    POLISHED_SUMMARY record;
    LayoutToRecord(layout, record, nullptr);
    EXPECT_EQ(record.valueCount, 42);
    // The payload counts up from 100, so index 41, the last one kept, holds 141. The eight words
    // after it are dropped without failing the read.
    EXPECT_EQ(record.values[41].bits, 141u);
    ASSERT_EQ(record.planes.size(), 1u);
    EXPECT_EQ(record.planes[0].d, -3);
    // The last chunk has the same id but comes after the word chunk with flags 0. Its 'X' must
    // neither replace these letters nor be appended to them.
    EXPECT_EQ(record.facetClasses, (std::vector<uint8_t>{'C', 'W'}));
    // A record made of given words takes at most 42 of them.
    const uint32_t words[50] = {7, 8, 9};
    EXPECT_EQ(POLISHED_SUMMARY(50, words).valueCount, 42);
    EXPECT_EQ(POLISHED_SUMMARY(2, words).values[1].bits, 8u);
    // A negative count is taken as zero, so no word is read from the array.
    EXPECT_EQ(POLISHED_SUMMARY(-1, words).valueCount, 0);

    // A wrong magic or layout tag reads nothing.
    Bytes wrong = file;
    wrong[5] = '2';
    EXPECT_FALSE(ReadLayout(wrong, layout));
    EXPECT_FALSE(ReadLayout(FILE_BUILDER("RBLay2v2").chunk(7, 0, Words(2, 1)).bytes, layout));
    // A file with a valid head but no chunk at all also fails, as there is no first record to
    // return.
    EXPECT_FALSE(ReadLayout(FILE_BUILDER().bytes, layout));
}

TEST(RecordBaseFormat, CutAndHostileChunksEndTheReading)
{
    // The letter chunk fills offsets 20 to 32 and the word chunk offsets 33 to 60, 61 bytes in
    // total. The offsets 20 and 33 patched below are the length fields of these two chunks.
    const Bytes whole = FILE_BUILDER().chunk(10, 1, {'P'}).chunk(7, 0, Words(4, 1)).bytes;
    RECORD_BASE_LAYOUT layout;
    // A truncated last chunk ends the reading without error.
    for (size_t cut = 1; cut < 24; cut += 5) {
        Bytes b(whole.begin(), whole.end() - static_cast<long>(cut));
        ASSERT_TRUE(ReadLayout(b, layout)) << cut;
        EXPECT_EQ(layout.letters, (std::vector<uint8_t>{'P'})) << cut;
        EXPECT_TRUE(layout.words.empty()) << cut;
    }
    // A cut first chunk, a length below 8 or one far past the end is an
    // error as the first record and an end later on.
    Bytes cutFirst(whole.begin(), whole.begin() + 30);
    EXPECT_FALSE(ReadLayout(cutFirst, layout));
    // These lengths are one too small to cover id and flags, one far beyond the 61 bytes, and one
    // that would wrap or turn negative if 32-bit arithmetic were used to find the chunk's end.
    for (const uint32_t length : {4u, 0x7FFFFFF0u, 0xFFFFFFFFu}) {
        Bytes b = whole;
        StoreLE32(b.data() + 20, length);
        EXPECT_FALSE(ReadLayout(b, layout)) << length;
        b = whole;
        StoreLE32(b.data() + 33, length);
        ASSERT_TRUE(ReadLayout(b, layout)) << length;
        EXPECT_TRUE(layout.words.empty());
    }

    // A contour block whose counts run past it fails: the entry is kept.
    const std::vector<std::vector<DEVORU2>> two = {{DEVORU2(1, 1), DEVORU2(2, 2)}, {DEVORU2(3, 3)}};
    Bytes longCount = Block(two, 2);
    // 36 skips the block header and 8 the first angle, so offset 44 is the first contour's point
    // count. It now announces 1000 points where the block holds two.
    StoreLE32(longCount.data() + 36 + 8, 1000);  // first contour's points
    // The four blocks announce one contour too many, announce the largest 32-bit count, announce
    // too many points, and stop short of the 36-byte header.
    const Bytes blocks[] = {Block(two, 3), Block(two, 0xFFFFFFFF), longCount, Bytes(20, 0)};
    RecordBaseEntry entry;
    entry.record = std::make_unique<POLISHED_SUMMARY>();
    entry.record->valueCount = 1;
    entry.record->values[0].i = 77;
    for (const Bytes& block : blocks) {
        const Bytes file = FILE_BUILDER().chunk(9, 1, block).chunk(7, 0, Words(3, 1)).bytes;
        EXPECT_FALSE(ReadBytes(file, entry));
        RECORD_BASE_LAYOUT read;
        // Splitting the file into chunks still works, because the chunk lengths are right and only
        // the block's inner counts are wrong. The failure has to come from the check of the block,
        // which the view reports through valid() and a count of 0.
        ASSERT_TRUE(ReadLayout(file, read));
        const RecordBaseContours view(read);
        EXPECT_FALSE(view.valid());
        EXPECT_EQ(view.count(), 0);
        EXPECT_FALSE(ContoursFromBlock(block.data(), block.size()));
    }
    // The 77 was set before four failed reads. Finding it here shows that the entry is changed
    // only after the whole file has been accepted.
    EXPECT_EQ(entry.record->values[0].i, 77);
    EXPECT_FALSE(entry.contours);
}

// ---- Files ------------------------------------------------------------------------------

POLYHEDRON* Cube()
{
    FACE_SET faces;
    faces.makeBox(1, 2, 3);
    return FaceSetToPolyhedron(faces);
}

POLISHED_SUMMARY FullRecord(POLYHEDRON* model)
{
    POLISHED_SUMMARY r;
    r.valueCount = 42;
    for (int i = 0; i < 42; ++i)
        r.values[i].bits = 0x01010101u * static_cast<uint32_t>(i);
    r.values[1].f = 0.005f;
    // The zero byte in the middle shows that the letters are stored by count and not as text that
    // ends at the first zero.
    r.facetClasses = {'C', 'W', 0, 'S'};
    r.planes = {PLANE(DEVORU(0, 0, 1), -1), PLANE(DEVORU(0.6, 0, 0.8), -2)};
    // The lengths run 1, 2, 3, 1, 2, 3 and so on, and the values are 0.25 * k. An array stored
    // under its neighbour's index would differ in length as well as in value.
    for (int k = 0; k < POLISHED_SUMMARY::ARRAY_COUNT; ++k)
        r.arrays[k].assign(static_cast<size_t>(k % 3 + 1), 0.25 * k);
    // The record only points to the model. The caller keeps ownership and must let the model
    // outlive the record's use, as the round trip does by freeing the cube last.
    r.model = model;
    return r;
}

std::unique_ptr<STORED_PROJECTION_SET> Contours()
{
    auto made = std::make_unique<STORED_PROJECTION_SET>(3, PLANE(DEVORU(0.1, 0, 0.99), -0.5));
    STORED_PROJECTION_SET& set = *made;
    const DEVORU2 a[3] = {DEVORU2(0, 0), DEVORU2(1, 2), DEVORU2(2, 1)};
    set.setEntry(0, 0, 3, a);
    set.setEntry(1, 1.5, 1, a + 1);
    // An entry without points is allowed and is stored with its angle. Here it also carries a tag,
    // so tags must not depend on a contour having points.
    set.setEntry(2, 3.0, 0, nullptr);
    set.entries.data[0].tag = 1;
    set.entries.data[2].tag = 9;
    return made;
}

void ExpectSamePoint(const DEVORU& a, const DEVORU& b)
{
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

void ExpectSameRecord(const POLISHED_SUMMARY& a, const POLISHED_SUMMARY& b)
{
    EXPECT_EQ(a.valueCount, b.valueCount);
    for (int i = 0; i < POLISHED_SUMMARY::VALUE_COUNT; ++i)
        EXPECT_EQ(a.values[i].bits, b.values[i].bits) << i;
    EXPECT_EQ(a.facetClasses, b.facetClasses);
    ASSERT_EQ(a.planes.size(), b.planes.size());
    for (size_t i = 0; i < a.planes.size(); ++i) {
        ExpectSamePoint(a.planes[i].normal, b.planes[i].normal);
        EXPECT_EQ(a.planes[i].d, b.planes[i].d);
    }
    for (int k = 0; k < POLISHED_SUMMARY::ARRAY_COUNT; ++k)
        EXPECT_EQ(a.arrays[k], b.arrays[k]) << k;
}

class RecordBaseFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The captured text is shared by all users of the capture, so it is emptied before each
        // test. TearDown puts the print function back to null.
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override { SetPrintFunction(nullptr); }
    vt_test::TempFolder dir;
};

TEST_F(RecordBaseFiles, FullRecordAndContoursRoundTrip)
{
    POLYHEDRON* cube = Cube();
    ASSERT_TRUE(cube);
    const POLISHED_SUMMARY record = FullRecord(cube);
    const std::unique_ptr<STORED_PROJECTION_SET> made = Contours();
    const STORED_PROJECTION_SET& contours = *made;
    const std::string path = dir.file("stone.rbs");
    ASSERT_TRUE(WriteRecordBase(path, &contours, record));

    RecordBaseEntry entry;
    entry.model = Cube();  // freed by the read (LSan would see a leak)
    ASSERT_TRUE(ReadRecordBase(path, entry));
    ASSERT_TRUE(entry.record);
    ExpectSameRecord(*entry.record, record);
    ASSERT_TRUE(entry.model);
    // After a read the record and the entry point to the same model, so it is to be freed once,
    // through one of them.
    EXPECT_EQ(entry.record->model, entry.model);
    EXPECT_EQ(entry.model->vertexCount, cube->vertexCount);
    EXPECT_EQ(entry.model->sideCount, cube->sideCount);
    ASSERT_TRUE(entry.contours);
    ASSERT_EQ(entry.contours->count(), 3);
    PLANE frame, original;
    EXPECT_EQ(entry.contours->getFrame(frame).d, contours.getFrame(original).d);
    ExpectSamePoint(frame.normal, original.normal);
    for (int i = 0; i < 3; ++i) {
        const PROJECTION_ENTRY& a = entry.contours->entries.data[i];
        const PROJECTION_ENTRY& b = contours.entries.data[i];
        EXPECT_EQ(a.angle, b.angle);
        EXPECT_EQ(a.tag, b.tag);
        ASSERT_EQ(a.points.count, b.points.count);
        for (int k = 0; k < a.points.count; ++k)
            EXPECT_EQ(a.points.data[k], b.points.data[k]);
    }

    // Saving what was read gives back the same bytes.
    const std::string again = dir.file("again.rbs");
    ASSERT_TRUE(WriteRecordBase(again, entry.contours.get(), *entry.record));
    // Comparing whole files also covers chunk order, flags and lengths, which the comparison of
    // single fields above cannot see.
    EXPECT_EQ(FileText(again), FileText(path));

    // Without contours the entry's contours go; its model is freed again.
    ASSERT_TRUE(WriteRecordBase(path, nullptr, POLISHED_SUMMARY()));
    // The same entry is used again while it still holds contours and a model. The read has to
    // replace both, and it leaves no model behind for the test to free.
    ASSERT_TRUE(ReadRecordBase(path, entry));
    EXPECT_FALSE(entry.contours);
    EXPECT_EQ(entry.model, nullptr);
    EXPECT_EQ(entry.record->valueCount, 0);
    DeletePolyhedron(cube);
}

TEST(RecordBaseModel, ModelWithASideWithoutLoopIsRefused)
{
    // A box whose last face runs round one point: it converts once, but
    // its side keeps no loop, so a save of it could never be read back.
    FACE_SET faces;
    faces.makeBox(1, 2, 3);
    // All corners of the sixth face now name point 0. The count stays as it was, so the face set
    // can still be written and read; only the loop round the face has collapsed.
    for (int k = 0; k < faces.faces.data[5].count; ++k)
        faces.faces.data[5].ring()[k] = 0;
    CHAR_BUFFER block;
    BUFFER_STREAM stream(0, &block);
    ASSERT_TRUE(WritePolyhedFile(stream, faces, nullptr));
    RECORD_BASE_LAYOUT layout;
    // Only stream.length() bytes are copied, since the buffer may be larger than what was written.
    // The copy also lets the same buffer be used again for the intact box below.
    layout.model.assign(block.data, block.data + stream.length());
    {
        VIEW_READ_STREAM in(layout.model.data(), static_cast<int>(layout.model.size()));
        FACE_SET read;
        ASSERT_TRUE(ReadPolyhedFile(in, read, nullptr));
        POLYHEDRON* once = FaceSetToPolyhedron(read);
        ASSERT_TRUE(once);
        DeletePolyhedron(once);
    }
    POLISHED_SUMMARY record;
    POLYHEDRON* model = nullptr;
    // The record is still filled when its model is refused. Both the output pointer and
    // record.model must then be null, so that no one follows a model that was not kept.
    LayoutToRecord(layout, record, &model);
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(record.model, nullptr);
    // The intact box gives its model.
    FACE_SET box;
    box.makeBox(1, 2, 3);
    BUFFER_STREAM again(0, &block);
    ASSERT_TRUE(WritePolyhedFile(again, box, nullptr));
    layout.model.assign(block.data, block.data + again.length());
    LayoutToRecord(layout, record, &model);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->sideCount, 6);
    DeletePolyhedron(model);
}

TEST_F(RecordBaseFiles, FailedSaveKeepsTheStoredFile)
{
    const std::string path = dir.file("stone.rbs");
    const std::unique_ptr<STORED_PROJECTION_SET> made = Contours();
    const STORED_PROJECTION_SET& contours = *made;
    ASSERT_TRUE(WriteRecordBase(path, &contours, FullRecord(nullptr)));
    const std::string before = FileText(path);
    EXPECT_FALSE(WriteRecordBase(dir.file("no/such/folder.rbs"), &contours, FullRecord(nullptr)));
    EXPECT_NE(vt_test::CapturedPrint().find("Open file problem"), std::string::npos);

    // A model pair whose model cannot be written leaves the old file.
    FACE_SET box, broken;
    box.makeBox(1, 1, 1);
    broken.makeBox(1, 1, 1);
    // A box has far fewer than 1000 points, so this index is out of range and the write of the
    // second model fails after the first one has been accepted.
    broken.faces.data[0].ring()[0] = 1000;  // names a missing point
    const double numbers[7] = {1, 0, 0, 0, 0.5, 0.25, 0};
    EXPECT_FALSE(WriteModelPairFile(path, box, broken, numbers, 7));
    // The file compared here is the record base saved above under the same path. It must be
    // unchanged to the byte, although the failed call was of another file kind.
    EXPECT_EQ(FileText(path), before);
    RecordBaseEntry entry;
    EXPECT_FALSE(ReadRecordBase(dir.file("missing.rbs"), entry));
}

TEST_F(RecordBaseFiles, ModelPairRoundTrip)
{
    FACE_SET first, second;
    first.makeBox(1, 2, 3);
    second.makeOctahedron(2);
    const double numbers[7] = {0.5, 0.5, 0.5, 0.5, 1, 2, 3};
    const std::string path = dir.file("recogn.rbs");
    ASSERT_TRUE(WriteModelPairFile(path, first, second, numbers, 7));
    FACE_SET a, b;
    std::vector<double> read;
    ASSERT_TRUE(ReadModelPairFile(path, a, b, read));
    EXPECT_EQ(read, std::vector<double>(numbers, numbers + 7));
    ASSERT_EQ(a.points.count, first.points.count);
    ASSERT_EQ(b.faces.count, second.faces.count);
    for (int i = 0; i < a.points.count; ++i)
        ExpectSamePoint(a.points.data[i], first.points.data[i]);
    EXPECT_NEAR(b.volume(), second.volume(), 1e-12);

    // A record base of a stone is no model pair: nothing changes.
    const std::string stone = dir.file("stone.rbs");
    ASSERT_TRUE(WriteRecordBase(stone, nullptr, FullRecord(nullptr)));
    // The outputs still hold the pair read before. The 7 numbers and the first model's point count
    // show that a refused file leaves them alone.
    EXPECT_FALSE(ReadModelPairFile(stone, a, b, read));
    EXPECT_EQ(read.size(), 7u);
    EXPECT_EQ(a.points.count, first.points.count);
}

// ---- Contours ----------------------------------------------------------------------------

// A receiver keeping the last delivery.
struct HALF_RECEIVER : PROJECTION_RECEIVER {
    void receive(double a, int n, const DEVORU2* points, const char*, const double*, const CONTOUR*) override
    {
        angle = a;
        // The points are copied because they belong to the sender. A delivery of no points empties
        // the list, so what an earlier delivery left cannot be mistaken for the new one.
        got.assign(points, points + n);
    }
    double angle = -1;
    std::vector<DEVORU2> got;
};

TEST(RecordBaseContourTrim, KeepsTheSideBetweenCornerAndTop)
{
    // A silhouette rising from a corner at point 1 to its top at point 4,
    // then falling to a corner at point 7.
    const std::vector<DEVORU2> outline = {DEVORU2(-1, -1), DEVORU2(-3, 0), DEVORU2(-2, 1), DEVORU2(-1, 2),
                                          DEVORU2(0, 3),   DEVORU2(1, 2),  DEVORU2(2, 1), DEVORU2(3, 0),
                                          DEVORU2(1, -1)};
    const int n = static_cast<int>(outline.size());
    const std::vector<DEVORU2> rising = TrimContour(n, outline.data(), 0.5, 0);
    EXPECT_EQ(rising, std::vector<DEVORU2>(outline.begin() + 1, outline.begin() + 5));
    const std::vector<DEVORU2> falling = TrimContour(n, outline.data(), 0.5, 1);
    // Mode 1 takes the falling side from its corner up to the top and negates x: points 6, 5 and 4
    // give (-2, 1), (-1, 2) and (0, 3). The corner (3, 0) is left out at offset 0.5 and comes back
    // as (-3, 0) at offset -0.5 below.
    EXPECT_EQ(falling, (std::vector<DEVORU2>{DEVORU2(-2, 1), DEVORU2(-1, 2), DEVORU2(0, 3)}));
    EXPECT_EQ(TrimContour(n, outline.data(), -0.5, 1),
              (std::vector<DEVORU2>{DEVORU2(-3, 0), DEVORU2(-2, 1), DEVORU2(-1, 2), DEVORU2(0, 3)}));

    // The highest point first: no rising side.
    const DEVORU2 topFirst[4] = {DEVORU2(0, 5), DEVORU2(1, 1), DEVORU2(2, 0), DEVORU2(3, 1)};
    EXPECT_TRUE(TrimContour(4, topFirst, 0.5, 0).empty());
    EXPECT_TRUE(TrimContour(0, topFirst, 0.5, 0).empty());

    // Delivered halves: trimmed at the header's offset, mode 1 turned by pi.
    STORED_PROJECTION_SET set(2, PLANE(DEVORU(0, 0, 1), 0.5));
    set.setEntry(0, 1.0, n, outline.data());
    set.setEntry(1, 0.5, 0, nullptr);
    RECORD_BASE_LAYOUT layout;
    ContoursToBlock(set, layout.contours, layout.tags);
    const RecordBaseContours view(layout);
    ASSERT_TRUE(view.valid());
    HALF_RECEIVER half;
    ASSERT_TRUE(view.polygon(0, half, 1));
    // The mirrored half is what would be seen from the opposite direction, hence the angle of 1.0
    // plus half a turn. The points equal the direct trim with 0.5, the d of the set's plane.
    EXPECT_NEAR(half.angle, 1.0 + 3.14159265358979323846, 1e-12);
    EXPECT_EQ(half.got, falling);
    // A contour without points is still delivered, with its angle and an empty list, and counts as
    // success. Only an index outside the set, such as 2 here, returns false.
    ASSERT_TRUE(view.polygon(1, half, 0));
    EXPECT_EQ(half.angle, 0.5);
    EXPECT_TRUE(half.got.empty());
    EXPECT_FALSE(view.polygon(2, half, 0));
}

TEST(RecordBaseContourTrim, ChecksumWrapsAndSkipsTheCounts)
{
    // Angles and points whose words sum past 32 bits.
    STORED_PROJECTION_SET set(2, PLANE(DEVORU(0, 0, 1), 0));
    const DEVORU2 points[2] = {DEVORU2(-1e300, 3.5), DEVORU2(-2.0, 1e-300)};
    set.setEntry(0, -1.0, 2, points);
    set.setEntry(1, 6.0, 1, points + 1);
    RECORD_BASE_LAYOUT layout;
    ContoursToBlock(set, layout.contours, layout.tags);
    uint64_t sum = 0;
    // The list follows the stored order: an angle, then that contour's coordinates. The point
    // counts 2 and 1 and the frame plane are left out, so a checksum that included them would
    // differ.
    for (const double v : {-1.0, -1e300, 3.5, -2.0, 1e-300, 6.0, -2.0, 1e-300}) {
        unsigned char b[8];
        StoreLEDouble(b, v);
        sum += LoadLE32(b) + static_cast<uint64_t>(LoadLE32(b + 4));
    }
    // Makes sure that the data really passes 32 bits. The value -2.0 consists of the words 0 and
    // 0xC0000000 and occurs twice, which alone gives 0x180000000. The expected checksum is the low
    // half of the 64-bit sum.
    ASSERT_GT(sum, 0xFFFFFFFFull);
    EXPECT_EQ(RecordBaseContours(layout).checksum(), static_cast<uint32_t>(sum));
}

TEST(RecordBaseContourTrim, OlderBlockGivesAReconstructionSet)
{
    // In this form all angles stand together after the count, and each contour's point count and
    // points follow. The block built by Block above puts each angle directly before its own
    // contour instead.
    Bytes block = Reals({0, 0, 1, -0.5});
    Word(block, 2);
    Real(block, 0.25);
    Real(block, 2.0);
    Word(block, 1);
    Real(block, 3);
    Real(block, 4);
    Word(block, 0);
    const std::unique_ptr<RECON_SET> set = ContoursFromBlock(block.data(), block.size());
    ASSERT_TRUE(set);
    ASSERT_EQ(set->nProj, 2);
    EXPECT_EQ(set->frame.d, -0.5);
    EXPECT_EQ(set->contours.data[0].angle, 0.25);
    ASSERT_EQ(set->contours.data[0].size, 1);
    EXPECT_EQ(set->contours.data[0].points.data[0], DEVORU2(3, 4));
    EXPECT_EQ(set->contours.data[1].angle, 2.0);
    EXPECT_EQ(set->contours.data[1].size, 0);
    // One byte less cuts the last contour's count word. Even though that count is zero, the block
    // is refused as a whole.
    EXPECT_FALSE(ContoursFromBlock(block.data(), block.size() - 1));
}

// ---- The summary's file -----------------------------------------------------------------

TEST_F(RecordBaseFiles, SummaryFileIsARecordBaseAndOldFilesStillRead)
{
    POLISHED_SUMMARY s = FullRecord(nullptr);
    const std::string path = dir.file("ref.sum");
    std::string error;
    ASSERT_TRUE(WritePolishedSummary(path, s, &error)) << error;
    EXPECT_EQ(FileText(path).substr(0, 8), "RBase1  ");
    POLISHED_SUMMARY read;
    ASSERT_TRUE(ReadPolishedSummary(path, read, &error)) << error;
    ExpectSameRecord(read, s);

    const Bytes old = SerializePolishedSummary(s);
    // The stream is a temporary, so it is closed and its data written at the end of this
    // statement, before the file is read again. The old bytes replace the record base under the
    // same path, and the reader has to tell the two forms apart by content.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(old.data()),
                                                                   static_cast<std::streamsize>(old.size()));
    POLISHED_SUMMARY fromOld;
    ASSERT_TRUE(ReadPolishedSummary(path, fromOld, &error)) << error;
    ExpectSameRecord(fromOld, s);
}

}  // namespace record_base_files_test
