// The "POL1" record of the polyhedron, its older form and the raw file form,
// with truncated and hostile input.
#include "../PolyhedronTestSupport.h"

#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using namespace polytest;

namespace {

using Bytes = std::vector<unsigned char>;

// Little-endian writer for hand-made records.
struct Writer {
    Bytes bytes;
    // The low byte goes first whatever the byte order of the host. Returning the writer lets
    // fields be chained in record order.
    Writer& u16(uint16_t v)
    {
        bytes.push_back(static_cast<unsigned char>(v));
        bytes.push_back(static_cast<unsigned char>(v >> 8));
        return *this;
    }
    // The low half goes first, so 0x00A1B2C3 becomes C3 B2 A1 00.
    Writer& u32(uint32_t v)
    {
        return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16));
    }
    Writer& f64(double v)
    {
        const uint64_t bits = std::bit_cast<uint64_t>(v);
        return u32(static_cast<uint32_t>(bits)).u32(static_cast<uint32_t>(bits >> 32));
    }
    Writer& text(const char* s)
    {
        bytes.insert(bytes.end(), s, s + std::strlen(s));
        return *this;
    }
};

// The bytes are copied out because the stream ends with this function.
Bytes Record(POLYHEDRON& p)
{
    MEMORY_STREAM s(0);
    p.write(s);
    return Bytes(s.data(), s.data() + s.size());
}

// Writing leaves the read position at the start, so the result can be handed straight to read().
std::unique_ptr<MEMORY_STREAM> StreamOf(const Bytes& bytes)
{
    auto s = std::make_unique<MEMORY_STREAM>(0);
    // An empty vector may have a null data pointer, and the truncation test does pass zero bytes.
    if (!bytes.empty()) {
        s->write(bytes.data(), static_cast<int>(bytes.size()));
    }
    return s;
}

// Planes are not compared here, since the record forms treat them differently and each test checks
// them itself. The counts are asserted first because the loops below index both bodies by the
// counts of a.
void ExpectSameGeometry(const POLYHEDRON& a, const POLYHEDRON& b)
{
    ASSERT_EQ(a.vertexCount, b.vertexCount);
    ASSERT_EQ(a.boneCount, b.boneCount);
    ASSERT_EQ(a.sideCount, b.sideCount);
    for (int i = 0; i < a.vertexCount; ++i) {
        // Comparing bytes is stricter than ==, as it tells -0.0 from 0.0.
        EXPECT_EQ(std::memcmp(&a.vertices[i], &b.vertices[i], sizeof(DEVORU)), 0) << "vertex " << i;
    }
    for (int i = 0; i < a.boneCount; ++i) {
        EXPECT_EQ(std::memcmp(&a.bones[i], &b.bones[i], sizeof(POLY_BONE)), 0) << "bone " << i;
    }
    for (int j = 0; j < a.sideCount; ++j) {
        const int n = SideLoopLength(a.sides[j].loop);
        ASSERT_EQ(SideLoopLength(b.sides[j].loop), n) << "side " << j;
        EXPECT_EQ(std::vector<uint16_t>(a.sides[j].loop, a.sides[j].loop + n),
                  std::vector<uint16_t>(b.sides[j].loop, b.sides[j].loop + n))
            << "side " << j;
    }
}

// Runs f and expects an _ErrorState with the stream error code. An exception of another type is
// not caught here and fails the test by itself.
template <class F>
void ExpectStreamError(F&& f, const std::string& what)
{
    try {
        f();
        ADD_FAILURE() << "no stream error: " << what;
    } catch (const _ErrorState& e) {
        EXPECT_EQ(e.code, 0x100300u) << what;
    }
}

// The state a failed read must leave behind: counts at zero and arrays gone, with nothing kept of
// the earlier body or of the part already read.
void ExpectEmpty(const POLYHEDRON& p, const std::string& what)
{
    EXPECT_EQ(p.vertexCount, 0) << what;
    EXPECT_EQ(p.boneCount, 0) << what;
    EXPECT_EQ(p.sideCount, 0) << what;
    EXPECT_EQ(p.vertices, nullptr) << what;
    EXPECT_EQ(p.sides, nullptr) << what;
    EXPECT_FALSE(p.hasContent()) << what;
}

// The cube in the older form: stored planes (made odd on purpose), a non-zero
// first loop slot, whole loops with u32 lengths, no tag. rawFile: the raw
// file form, whose first slot may be anything.
Bytes OlderCube(bool rawFile = false)
{
    auto cube = Cube();
    Writer w;
    w.u16(8).u16(12).u16(6);
    for (int i = 0; i < 8; ++i) {
        w.f64(cube->vertices[i].x).f64(cube->vertices[i].y).f64(cube->vertices[i].z);
    }
    for (int i = 0; i < 12; ++i) {
        const POLY_BONE& b = cube->bones[i];
        w.u16(b.first).u16(b.second).u16(b.firstSide).u16(b.secondSide);
    }
    for (int j = 0; j < 6; ++j) {
        // In a stream, the non-zero word right after the bones marks the older form. The raw file
        // form needs no such mark, so zero is written there.
        w.u32(j == 0 && !rawFile ? 0x00A1B2C3u : 0);
        const PLANE& p = cube->sides[j].plane;
        // The distance is shifted by 100 + j, so a plane taken from the record can be told from
        // one recomputed from the vertices.
        w.f64(p.normal.x).f64(p.normal.y).f64(p.normal.z).f64(p.d + 100 + j);
    }
    for (int j = 0; j < 6; ++j) {
        // Four corners and the closing index, which this form stores too.
        w.u32(5);
        for (int k = 0; k < 5; ++k) {
            w.u16(cube->sides[j].loop[k]);
        }
    }
    return w.bytes;
}

// A file in the test's temporary folder holding the given bytes.
class TempFile {
public:
    explicit TempFile(const Bytes& bytes)
    {
        const char* dir = std::getenv("TMPDIR");
        // mkstemp replaces the six X in place, so the path must be a writable string. The
        // destructor needs the final name to remove the file.
        path_ = std::string(dir ? dir : "/tmp") + "/polyXXXXXX";
        fd_ = ::mkstemp(path_.data());
        EXPECT_GE(fd_, 0);
        // Writing moves the file offset to the end, so it is set back afterwards for the reader to
        // start at the first byte.
        EXPECT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::lseek(fd_, 0, SEEK_SET);
    }
    ~TempFile()
    {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    int fd() const { return fd_; }

private:
    std::string path_;
    int fd_ = -1;
};

// Offsets in the cube's "POL1" record.
constexpr size_t kBones = 6 + 8 * 24;
// A bone takes four u16, 8 bytes, so the zero word that marks the current form is at 198 + 96 =
// 294.
constexpr size_t kMarker = kBones + 12 * 8;
constexpr size_t kLoops = kMarker + 4;
// Each loop takes a u16 length and four u16 indices, 10 bytes. The tag is at 298 + 60 = 358 and
// ends the record at 362.
constexpr size_t kTag = kLoops + 6 * 10;

}  // namespace

TEST(PolyhedronRecord, EmptyPolyhedronWritesTenBytes)
{
    POLYHEDRON empty;
    MEMORY_STREAM s(0);
    // Three u16 counts and the four tag bytes. The zero word found after the cube's bones is
    // absent here.
    EXPECT_EQ(empty.getSize(s), 10);
    EXPECT_EQ(Record(empty), (Bytes{0, 0, 0, 0, 0, 0, 'P', 'O', 'L', '1'}));

    // Starts with content of its own, which the read has to drop.
    POLYHEDRON back(3, 3, 3);
    back.read(*StreamOf(Record(empty)));
    ExpectEmpty(back, "empty");
}

TEST(PolyhedronRecord, CubeRecordLayout)
{
    auto cube = Cube();
    MEMORY_STREAM s(0);
    EXPECT_EQ(cube->getSize(s), 362);
    const Bytes bytes = Record(*cube);
    ASSERT_EQ(bytes.size(), 362u);
    // The counts of vertices, bones and sides, as little-endian u16.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{8, 0, 12, 0, 6, 0}));
    // Vertex 1 is (1, 0, 0): the double 1.0 little-endian.
    EXPECT_EQ(Bytes(bytes.begin() + 30, bytes.begin() + 38), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    EXPECT_EQ(Bytes(bytes.begin() + kMarker, bytes.begin() + kLoops), (Bytes{0, 0, 0, 0}));
    // The first loop: length 5 and the indices 0, 3, 2, 1 without the closing one.
    EXPECT_EQ(Bytes(bytes.begin() + kLoops, bytes.begin() + kLoops + 10), (Bytes{5, 0, 0, 0, 3, 0, 2, 0, 1, 0}));
    EXPECT_EQ(Bytes(bytes.begin() + kTag, bytes.end()), (Bytes{'P', 'O', 'L', '1'}));
    // The size of the raw file form, counted in u16 words: 3 counts, 30 loop indices, 20 per side
    // for its slot, plane and loop length, 12 per vertex and 4 per bone. That makes 297 words or
    // 594 bytes.
    EXPECT_EQ(cube->getFileSize(s), 2 * (3 + 30 + 20 * 6 + 12 * 8 + 4 * 12));
}

TEST(PolyhedronRecord, WriteThenReadReproducesTheGeometryAndRecomputesPlanes)
{
    std::vector<std::unique_ptr<POLYHEDRON>> bodies;
    bodies.push_back(Cube(-0.3, 1.7));
    bodies.push_back(Tetrahedron());
    bodies.push_back(Prism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0, 1));
    bodies.push_back(std::make_unique<POLYHEDRON>(2, 0, 0));  // vertices only
    // A tiny value and a negative zero come back unchanged only if the doubles are stored bit for
    // bit.
    bodies.back()->vertices[1] = DEVORU(1e-300, -0.0, 7);
    for (auto& body : bodies) {
        std::vector<PLANE> planes;
        for (int j = 0; j < body->sideCount; ++j) {
            // The good planes are kept for comparison before the body's own are spoiled. If the
            // spoiled ones reached the record, the checks after the read would fail.
            planes.push_back(body->sides[j].plane);
            body->sides[j].plane = PLANE(DEVORU(0, 0, 0), 99);  // not stored
        }
        const Bytes bytes = Record(*body);
        MEMORY_STREAM s(0);
        EXPECT_EQ(static_cast<int>(bytes.size()), body->getSize(s));

        auto stream = StreamOf(bytes);
        auto back = Cube();  // replaced by the read
        back->read(*stream);
        // The read must use up the whole record, tag included.
        EXPECT_EQ(stream->readPosition(), bytes.size());
        ExpectSameGeometry(*body, *back);
        for (int j = 0; j < back->sideCount; ++j) {
            EXPECT_TRUE(Near(back->sides[j].plane.normal, planes[j].normal, 1e-12)) << j;
            EXPECT_NEAR(back->sides[j].plane.d, planes[j].d, 1e-12) << j;
        }
    }
}

TEST(PolyhedronRecord, NonZeroWordAfterTheBonesIsTheOlderForm)
{
    Bytes bytes = OlderCube();
    // Bytes of whatever follows in the stream. A reader that looked for a tag here would take
    // them.
    bytes.insert(bytes.end(), {'N', 'E', 'X', 'T'});
    auto stream = StreamOf(bytes);
    POLYHEDRON p;
    p.read(*stream);
    // No tag: the stream stops right after the loops.
    EXPECT_EQ(stream->readPosition(), bytes.size() - 4);
    auto cube = Cube();
    ExpectSameGeometry(*cube, p);
    // Planes as stored.
    for (int j = 0; j < 6; ++j) {
        EXPECT_TRUE(Near(p.sides[j].plane.normal, cube->sides[j].plane.normal)) << j;
        // The shift put in by OlderCube survives, so the planes were not recomputed.
        EXPECT_DOUBLE_EQ(p.sides[j].plane.d, cube->sides[j].plane.d + 100 + j) << j;
    }
}

TEST(PolyhedronRecord, ReadFileReadsTheRawForm)
{
    const Bytes bytes = OlderCube(true);
    TempFile file(bytes);
    POLYHEDRON p;
    p.readFile(file.fd());
    auto cube = Cube();
    ExpectSameGeometry(*cube, p);
    // Side 3 carries the shift 100 + 3.
    EXPECT_DOUBLE_EQ(p.sides[3].plane.d, cube->sides[3].plane.d + 103);
    MEMORY_STREAM s(0);
    EXPECT_EQ(p.getFileSize(s), static_cast<int>(bytes.size()));
    // The descriptor must stand right behind the record, so nothing is read ahead.
    EXPECT_EQ(::lseek(file.fd(), 0, SEEK_CUR), static_cast<off_t>(bytes.size()));
}

TEST(PolyhedronRecord, TruncatedInputFailsAndLeavesAnEmptyPolyhedron)
{
    auto cube = Cube();
    const Bytes current = Record(*cube);
    const Bytes older = OlderCube();
    for (const Bytes* whole : {&current, &older}) {
        // Tries each proper prefix, from no bytes at all to one byte short, so a cut falls inside
        // each field, the tag of the current form included.
        for (size_t n = 0; n < whole->size(); ++n) {
            const std::string what = (whole == &current ? "current " : "older ") + std::to_string(n);
            // Starts as a full cube, so content left over from before the read would be noticed.
            auto p = Cube();
            ExpectStreamError([&] { p->read(*StreamOf(Bytes(whole->begin(), whole->begin() + n))); }, what);
            ExpectEmpty(*p, what);
        }
    }
    const Bytes raw = OlderCube(true);
    // The cuts fall before the counts, inside them, inside the first bone, inside the loops (554
    // of 594) and before the last byte.
    for (size_t n : {size_t(0), size_t(5), kBones + 3, raw.size() - 40, raw.size() - 1}) {
        TempFile file(Bytes(raw.begin(), raw.begin() + n));
        auto p = Cube();
        ExpectStreamError([&] { p->readFile(file.fd()); }, "raw " + std::to_string(n));
        ExpectEmpty(*p, "raw " + std::to_string(n));
    }
}

TEST(PolyhedronRecord, HostileRecordsFailWithTheStreamError)
{
    auto cube = Cube();
    const Bytes current = Record(*cube);
    const Bytes older = OlderCube();
    // An older loop takes a u32 length and five u16 indices, 14 bytes, so the loops start at 594 -
    // 84 = 510.
    const size_t olderLoops = older.size() - 6 * 14;
    // One damaged record: patch overwrites the bytes of base from offset on, and the total size
    // stays the same.
    struct Case {
        const char* name;
        const Bytes* base;
        size_t offset;
        Bytes patch;
    };
    // Indices are tried just past the end, such as vertex 8 of 0..7 and side 6 of 0..5, as well as
    // far beyond it. The unclosed older loop ends in 7, a valid vertex, so only the comparison
    // with its first index can reject it. Length 65536 has a zero low half and would pass for 0 if
    // cut to 16 bits.
    const Case cases[] = {
        {"tag", &current, kTag + 3, {'2'}},
        {"bone vertex", &current, kBones, {8, 0}},
        {"bone second vertex", &current, kBones + 2, {0xFF, 0xFF}},
        {"bone side", &current, kBones + 4, {6, 0}},
        {"bone second side", &current, kBones + 6, {0xFF, 0x7F}},
        {"loop index", &current, kLoops + 4, {8, 0}},
        {"loop length 1", &current, kLoops, {1, 0}},
        {"loop length 0", &current, kLoops, {0, 0}},
        {"loop longer than the data", &current, kLoops + 10, {0xFF, 0xFF}},
        {"vertex count beyond the data", &current, 0, {0xFF, 0xFF}},
        {"side count beyond the data", &current, 4, {0xFF, 0xFF}},
        {"older loop length 0", &older, olderLoops, {0, 0, 0, 0}},
        {"older loop length 1", &older, olderLoops, {1, 0, 0, 0}},
        {"older loop length 65536", &older, olderLoops, {0, 0, 1, 0}},
        {"older loop length huge", &older, olderLoops, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"older loop not closed", &older, olderLoops + 4 + 8, {7, 0}},
        {"older loop index", &older, olderLoops + 4 + 2, {9, 0}},
    };
    for (const Case& c : cases) {
        // Each case patches a fresh copy, so the damage does not add up.
        Bytes bytes = *c.base;
        std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.offset));
        auto p = Cube();
        ExpectStreamError([&] { p->read(*StreamOf(bytes)); }, c.name);
        ExpectEmpty(*p, c.name);
    }

    // The raw file form is checked alike.
    Bytes raw = OlderCube(true);
    // This is the low byte of the last u16, the closing index of the last loop. The cube's indices
    // end at 7, so 8 cannot match the loop's first corner.
    raw[raw.size() - 2] = 8;
    TempFile file(raw);
    POLYHEDRON p;
    ExpectStreamError([&] { p.readFile(file.fd()); }, "raw loop not closed");
    ExpectEmpty(p, "raw");
}
