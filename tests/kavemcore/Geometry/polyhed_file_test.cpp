/*
 * Tests the POLYHED1 file format by writing face sets and bodies to memory or disk, reading them
 * back and comparing the results as plain models. A separate field-by-field builder gives the
 * expected bytes, so a mistake shared by reader and writer still shows. Damaged or truncated input
 * must be refused with the target left untouched, and writers must refuse models with dangling
 * indices. The last test compares the neighbours and bones made while reading with those made by
 * sorting the edges.
 */
#include "StreamTestSupport.h"
#include "TempFolder.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/PolyhedFile.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/StdioStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace polyhed_file_test {

using stream_test::Builder;
using stream_test::LimitedSink;
using stream_test::Bytes;
using stream_test::UnknownLengthStream;

namespace {

// A model as plain values, for comparing face sets, bodies and files.
struct Model {
    std::vector<DEVORU> points;
    struct Face {
        int key;
        PLANE plane;
        // Indices into points, without the closing repeat of the first corner.
        std::vector<int> ring;
    };
    std::vector<Face> faces;
};

// Coordinates are compared exactly, since the file carries whole doubles and a round trip may lose
// no bit. A failed ASSERT leaves only this function, which keeps the loops from indexing past the
// shorter model; the calling test goes on.
void ExpectSame(const Model& a, const Model& b)
{
    ASSERT_EQ(a.points.size(), b.points.size());
    for (size_t i = 0; i < a.points.size(); ++i) {
        EXPECT_EQ(a.points[i].x, b.points[i].x) << i;
        EXPECT_EQ(a.points[i].y, b.points[i].y) << i;
        EXPECT_EQ(a.points[i].z, b.points[i].z) << i;
    }
    ASSERT_EQ(a.faces.size(), b.faces.size());
    for (size_t f = 0; f < a.faces.size(); ++f) {
        EXPECT_EQ(a.faces[f].key, b.faces[f].key) << f;
        EXPECT_EQ(a.faces[f].plane.normal.x, b.faces[f].plane.normal.x) << f;
        EXPECT_EQ(a.faces[f].plane.normal.y, b.faces[f].plane.normal.y) << f;
        EXPECT_EQ(a.faces[f].plane.normal.z, b.faces[f].plane.normal.z) << f;
        EXPECT_EQ(a.faces[f].plane.d, b.faces[f].plane.d) << f;
        EXPECT_EQ(a.faces[f].ring, b.faces[f].ring) << f;
    }
}

Model Describe(const FACE_SET& set)
{
    Model m;
    m.points.assign(set.points.data, set.points.data + set.points.count);
    for (int f = 0; f < set.faces.count; ++f) {
        const FACE& face = set.faces.data[f];
        // Takes just the first count entries; the repeated first corner and the neighbours stored
        // behind them are left out.
        m.faces.push_back({face.key, face.plane, std::vector<int>(face.ring(), face.ring() + face.count)});
    }
    return m;
}

Model Describe(const BODY& body)
{
    Model m;
    // A body links its vertices by pointer, so each is numbered by its place in the list. Looking
    // up a vertex outside the list with at() throws instead of inventing an index.
    std::map<const LIST_ITEM*, int> index;
    for (const LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr) {
        index[p] = static_cast<int>(m.points.size());
        m.points.push_back(static_cast<const BODY_VERTEX*>(p)->position);
    }
    for (const LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        Model::Face face{side->key, side->plane, {}};
        for (const LIST_ITEM* ref = side->fPtr; ref; ref = ref->nextPtr)
            face.ring.push_back(index.at(RefStart(ref)));
        m.faces.push_back(face);
    }
    return m;
}

std::string Write(const FACE_SET& set, const POLYHED_TITLE* title = nullptr)
{
    CHAR_BUFFER buffer;
    CHAR_BUFFER_WRITE_STREAM out(&buffer);
    // EXPECT rather than ASSERT, because the fatal form returns without a value and does not
    // compile in a function returning a string.
    EXPECT_TRUE(WritePolyhedFile(out, set, title));
    return Bytes(buffer);
}

std::string Write(const BODY& body, const POLYHED_TITLE* title = nullptr)
{
    CHAR_BUFFER buffer;
    CHAR_BUFFER_WRITE_STREAM out(&buffer);
    EXPECT_TRUE(WritePolyhedFileFromBody(out, body, title));
    return Bytes(buffer);
}

bool Read(const std::string& bytes, FACE_SET& set, POLYHED_TITLE* title = nullptr)
{
    // The stream is given the exact size, which lets a reader check counts against the data;
    // UnknownLengthStream covers the other case.
    VIEW_READ_STREAM in(bytes.data(), static_cast<int>(bytes.size()));
    return ReadPolyhedFile(in, set, title);
}

bool Read(const std::string& bytes, BODY& body, POLYHED_TITLE* title = nullptr)
{
    VIEW_READ_STREAM in(bytes.data(), static_cast<int>(bytes.size()));
    return ReadPolyhedFileToBody(in, body, title);
}

// The box with distinct face keys.
void MakeKeyedBox(FACE_SET& set)
{
    set.makeBox(1, 2, 3);
    for (int f = 0; f < set.faces.count; ++f)
        set.faces.data[f].key = 100 + f;
}

// The file of a model, field by field.
std::string Expected(const Model& m, const std::string& title = std::string(80, '\0'))
{
    // This is the layout the tests rely on: 8 bytes of magic, 80 of title, the vertex count, 24
    // bytes per vertex, the face count, then for each face a key, four doubles of plane, a ring
    // length and the indices. An index of -1 goes out as 0xFFFFFFFF, which the refusal tests use.
    Builder b;
    b.raw("POLYHED1").raw(title).u32(static_cast<uint32_t>(m.points.size()));
    for (const DEVORU& p : m.points)
        b.f64(p.x).f64(p.y).f64(p.z);
    b.u32(static_cast<uint32_t>(m.faces.size()));
    for (const Model::Face& f : m.faces) {
        b.i32(f.key).f64(f.plane.normal.x).f64(f.plane.normal.y).f64(f.plane.normal.z).f64(f.plane.d);
        b.u32(static_cast<uint32_t>(f.ring.size()));
        for (int v : f.ring)
            b.u32(static_cast<uint32_t>(v));
    }
    return b.bytes;
}

// Two triangles sharing the edge 1-2 of a unit square, and a face without
// ring.
Model OpenSurface()
{
    Model m;
    m.points = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(1, 1, 0)};
    // The first ring runs the shared edge 1 to 2 and the second 2 to 1, as neighbours on a
    // consistently wound surface do.
    m.faces = {{7, PLANE{DEVORU(0, 0, 1), 0}, {0, 1, 2}},
               {KEY_UNSET, PLANE{DEVORU(0, 0, 1), 0}, {2, 1, 3}},
               {-1, PLANE{DEVORU(0, 0, 0), 0}, {}}};
    return m;
}

}  // namespace

TEST(PolyhedFile, EmptyModelAndTitles)
{
    FACE_SET empty;
    const std::string bytes = Write(empty);
    // 8 magic + 80 title + 4 vertex count + 4 face count.
    ASSERT_EQ(bytes.size(), 96u);
    EXPECT_EQ(bytes, Expected(Model{}));

    // The title goes out as the block stands, also after its terminator.
    POLYHED_TITLE title;
    // The text takes 20 bytes and its terminator byte 20, so the fill survives in bytes 21 to 79.
    // A writer that stopped at the terminator or cleared the rest would fail the comparison.
    std::memset(title, '#', sizeof title);
    std::strcpy(title, "8 vertices\r\n6 facets");
    const std::string titled = Write(empty, &title);
    EXPECT_EQ(titled, Expected(Model{}, std::string(title, 80)));

    POLYHED_TITLE back;
    // Filled with a third value, so a title that was not read, or only up to its terminator,
    // differs from the one written.
    std::memset(back, 'z', sizeof back);
    FACE_SET set;
    ASSERT_TRUE(Read(titled, set, &back));
    EXPECT_EQ(std::memcmp(back, title, 80), 0);
    EXPECT_EQ(set.points.count, 0);
    EXPECT_EQ(set.faces.count, 0);
}

TEST(PolyhedFile, CubeLayout)
{
    FACE_SET box;
    MakeKeyedBox(box);
    const std::string bytes = Write(box);
    // Eight vertices of 24 bytes make 192; six faces of 40 fixed bytes and four 4-byte indices
    // make 336; with the 96 of an empty file that is 624.
    EXPECT_EQ(bytes.size(), 96u + 24 * 8 + 6 * (40 + 16));
    EXPECT_EQ(bytes.size(), 624u);
    EXPECT_EQ(bytes, Expected(Describe(box)));
    // A few fields by offset: NV, the first vertex's z, NF, the first key
    // and ring length, the last ring entry.
    Builder b;
    // One builder holds both expected values: bytes 0 to 3 are the count and bytes 4 to 11 the
    // coordinate.
    b.u32(8).f64(-3);
    EXPECT_EQ(bytes.substr(88, 4), b.bytes.substr(0, 4));
    EXPECT_EQ(bytes.substr(92 + 16, 8), b.bytes.substr(4, 8));
    // The face count follows the vertices at 92 + 192 = 284, so the first face starts at 288. Its
    // ring length comes after the 4-byte key and the 32-byte plane, at offset 36.
    EXPECT_EQ(bytes.substr(284, 4), Builder().u32(6).bytes);
    EXPECT_EQ(bytes.substr(288, 4), Builder().i32(100).bytes);
    EXPECT_EQ(bytes.substr(288 + 36, 4), Builder().u32(4).bytes);
    EXPECT_EQ(bytes.substr(620, 4), Builder().u32(3).bytes);
}

TEST(PolyhedFile, FaceSetReadsBackLinked)
{
    FACE_SET box;
    MakeKeyedBox(box);
    const std::string bytes = Write(box);
    FACE_SET back;
    // Starts from another solid, so that the read must replace old contents rather than add to
    // them.
    back.makeTetrahedron(1);
    ASSERT_TRUE(Read(bytes, back));
    ExpectSame(Describe(back), Describe(box));
    for (int f = 0; f < back.faces.count; ++f) {
        const FACE& face = back.faces.data[f];
        // For a quad this is 13 entries: the ring of 4, its first corner again, and 8 more that
        // include the neighbours.
        ASSERT_EQ(face.indices.count, 3 * face.count + 1);
        EXPECT_EQ(face.ring()[face.count], face.ring()[0]);
        for (int k = 0; k < face.count; ++k)
            EXPECT_EQ(face.neighbours()[k], box.faces.data[f].neighbours()[k]);
    }
    // The same from a stream that cannot tell its length.
    FACE_SET grown;
    UnknownLengthStream in(bytes);
    ASSERT_TRUE(ReadPolyhedFile(in, grown, nullptr));
    ExpectSame(Describe(grown), Describe(box));
}

TEST(PolyhedFile, LargeModelFromAStreamOfUnknownLength)
{
    // More vertices and faces than a first share of an unvouched block.
    Model m;
    // The coordinates differ from point to point and the plane distances from face to face, so a
    // block lost or shifted while the arrays grow shows up. The highest ring index is 2499 + 2 =
    // 2501, below the 3000 points.
    for (int i = 0; i < 3000; ++i)
        m.points.push_back(DEVORU(i, -i, 0.5 * i));
    for (int f = 0; f < 2500; ++f)
        m.faces.push_back({f, PLANE{DEVORU(0, 0, 1), -static_cast<double>(f)}, {f, f + 1, f + 2}});
    const std::string bytes = Expected(m);
    FACE_SET known, unknown;
    ASSERT_TRUE(Read(bytes, known));
    UnknownLengthStream in(bytes);
    ASSERT_TRUE(ReadPolyhedFile(in, unknown, nullptr));
    ExpectSame(Describe(known), m);
    ExpectSame(Describe(unknown), m);
}

TEST(PolyhedFile, FileAndMemoryGiveTheSameBytes)
{
    vt_test::TempFolder folder;
    BODY body;
    MakeCubeBody(body, 1.5);
    const std::string memory = Write(body);
    const std::string path = folder.file("cube.pyh");
    {
        // The inner scope ends the stream before the file is opened again; bytes still held in a
        // stdio buffer would be missing from the comparison.
        STDIO_STREAM out(path.c_str(), "wb");
        ASSERT_TRUE(out.isOpen());
        ASSERT_TRUE(WritePolyhedFileFromBody(out, body, nullptr));
    }
    std::ifstream file(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), memory);

    STDIO_STREAM in(path.c_str(), "rb");
    BODY back;
    ASSERT_TRUE(ReadPolyhedFileToBody(in, back, nullptr));
    ExpectSame(Describe(back), Describe(body));
}

TEST(PolyhedFile, BodyRoundTripKeepsOrderAndRings)
{
    BODY body;
    MakeCubeBody(body, 1);
    // Keys run down from 50 to 45, so they cannot be mistaken for list positions.
    int key = 50;
    for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr)
        p->key = key--;
    const std::string first = Write(body);
    EXPECT_EQ(first, Expected(Describe(body)));
    BODY back;
    ASSERT_TRUE(Read(first, back));
    ExpectSame(Describe(back), Describe(body));
    EXPECT_EQ(Write(back), first);
    // Read vertices carry the unset key.
    for (const LIST_ITEM* p = back.vertices.fPtr; p; p = p->nextPtr)
        EXPECT_EQ(p->key, KEY_UNSET);
}

TEST(PolyhedFile, ClosedSolidBonesHaveTwoSidesOpenBordersOne)
{
    FACE_SET box;
    MakeKeyedBox(box);
    BODY solid;
    ASSERT_TRUE(Read(Write(box), solid));
    // Six quads have 24 directed edges, and each bone takes up two of them.
    EXPECT_EQ(solid.bones.listSize, 12u);
    for (const LIST_ITEM* p = solid.bones.fPtr; p; p = p->nextPtr) {
        const BODY_BONE* bone = static_cast<const BODY_BONE*>(p);
        EXPECT_NE(bone->side0, nullptr);
        EXPECT_NE(bone->side1, nullptr);
        EXPECT_NE(bone->side0, bone->side1);
    }

    // Two triangles and a face without ring: four border bones with one
    // side, the shared edge with two; the empty face has no bones.
    const Model open = OpenSurface();
    const std::string bytes = Expected(open);
    EXPECT_EQ(bytes.size(), 96u + 24 * 4 + 2 * (40 + 12) + 40);
    BODY surface;
    ASSERT_TRUE(Read(bytes, surface));
    ExpectSame(Describe(surface), open);
    // Two triangles have six edges, and the shared one counts once.
    ASSERT_EQ(surface.bones.listSize, 5u);
    int border = 0;
    for (const LIST_ITEM* p = surface.bones.fPtr; p; p = p->nextPtr) {
        const BODY_BONE* bone = static_cast<const BODY_BONE*>(p);
        EXPECT_NE(bone->side0, nullptr);
        border += bone->side1 == nullptr;
    }
    EXPECT_EQ(border, 4);
    // The shared bone was completed first and stands first.
    const BODY_BONE* shared = static_cast<const BODY_BONE*>(surface.bones.fPtr);
    EXPECT_NE(shared->side1, nullptr);
    // The face without ring must survive as a side without references, or the rewritten file would
    // be one face short.
    EXPECT_EQ(static_cast<const BODY_SIDE*>(surface.sides.lPtr)->listSize, 0u);
    EXPECT_EQ(Write(surface), bytes);

    FACE_SET faces;
    ASSERT_TRUE(Read(bytes, faces));
    EXPECT_EQ(faces.faces.data[2].count, 0);
    EXPECT_EQ(Write(faces), bytes);
}

namespace {

// Every refusal keeps the target as it was: a tetrahedron face set and
// body, and the title buffer.
void ExpectRefused(const std::string& bytes, const char* what)
{
    // Tries both targets, each from a stream of known and of unknown length, because the two kinds
    // of stream need not fail at the same place.
    SCOPED_TRACE(what);
    FACE_SET set;
    set.makeTetrahedron(1);
    const Model setBefore = Describe(set);
    BODY body;
    MakeTetrahedronBody(body, 1);
    const Model bodyBefore = Describe(body);
    // The title stands ahead of the vertices and faces in the file, so a reader has to hold it
    // back until the rest has proved good.
    POLYHED_TITLE title;
    std::memset(title, 'k', sizeof title);

    EXPECT_FALSE(Read(bytes, set, &title));
    EXPECT_FALSE(Read(bytes, body, &title));
    // Each read needs its own stream, as a failed read has already used up part of it.
    UnknownLengthStream in1(bytes), in2(bytes);
    EXPECT_FALSE(ReadPolyhedFile(in1, set, &title));
    EXPECT_FALSE(ReadPolyhedFileToBody(in2, body, &title));
    ExpectSame(Describe(set), setBefore);
    ExpectSame(Describe(body), bodyBefore);
    EXPECT_EQ(std::string(title, 80), std::string(80, 'k'));
}

}  // namespace

TEST(PolyhedFile, RefusesAnyChangedMagicByte)
{
    FACE_SET box;
    MakeKeyedBox(box);
    const std::string bytes = Write(box);
    for (int i = 0; i < 8; ++i) {
        // 0x20 changes the case of a letter and 0x01 gives a neighbouring character: P becomes p
        // or Q. A comparison that ignores case would fail here.
        for (char flip : {'\x20', '\x01'}) {
            std::string bad = bytes;
            bad[static_cast<size_t>(i)] = static_cast<char>(bad[static_cast<size_t>(i)] ^ flip);
            ExpectRefused(bad, ("magic byte " + std::to_string(i)).c_str());
        }
    }
}

TEST(PolyhedFile, RefusesAFileCutAnywhere)
{
    // The surface takes 336 bytes, and the cuts fall in each of its fields, including the ring
    // length of the empty last face.
    const std::string bytes = Expected(OpenSurface());
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        ExpectRefused(bytes.substr(0, cut), ("cut at " + std::to_string(cut)).c_str());
    // Bytes after the last face are not read.
    FACE_SET set;
    EXPECT_TRUE(Read(bytes + "trailing", set));
}

TEST(PolyhedFile, RefusesBadIndicesAndCounts)
{
    const Model open = OpenSurface();
    Builder head;
    head.raw("POLYHED1").raw(std::string(80, '\0'));
    struct Case {
        const char* name;
        std::string bytes;
    };
    Model bad = open;
    // With four points the valid indices are 0 to 3, so 4 is the first one out of range.
    bad.faces[1].ring[2] = 4;
    Model negative = open;
    negative.faces[0].ring[0] = -1;
    Model long_ring = open;
    // Five entries over four points, each index valid in itself, so the length alone is at fault.
    long_ring.faces[0].ring = {0, 1, 2, 0, 1};
    // Each case copies head, which leaves the shared prefix unchanged. 0x80000000 is one above the
    // largest int, while 0x7FFFFFFF still fits and must be refused for lack of data. The last case
    // promises three indices and supplies one.
    const Case cases[] = {
        {"ring index = NV", Expected(bad)},
        {"ring index 0xFFFFFFFF", Expected(negative)},
        {"ring longer than NV", Expected(long_ring)},
        {"vertex count beyond the data", Builder(head).u32(0x0FFFFFFF).f64(1).f64(2).f64(3).u32(0).bytes},
        {"vertex count above int", Builder(head).u32(0x80000000).bytes},
        {"face count beyond the data", Builder(head).u32(0).u32(0x7FFFFFFF).i32(1).f64(0).f64(0).f64(0).f64(0).u32(0).bytes},
        {"ring length beyond the data", Builder(head).u32(3).f64(0).f64(0).f64(0).f64(1).f64(0).f64(0).f64(0).f64(1).f64(0).u32(1).i32(1).f64(0).f64(0).f64(0).f64(0).u32(3).u32(0).bytes},
    };
    for (const Case& c : cases)
        ExpectRefused(c.bytes, c.name);
}

TEST(PolyhedFile, WritersRefuseWhatTheReadersWouldNot)
{
    FACE_SET box;
    MakeKeyedBox(box);
    // The box has vertices 0 to 7. The bad index sits in the fourth face, yet the buffer must stay
    // empty, so the writer has to check the whole set before its first byte.
    box.faces.data[3].indices.data[1] = 8;
    CHAR_BUFFER buffer;
    CHAR_BUFFER_WRITE_STREAM out(&buffer);
    EXPECT_FALSE(WritePolyhedFile(out, box, nullptr));
    EXPECT_EQ(buffer.count, 0u);

    // A side naming a vertex that is not in the vertex list.
    BODY body;
    MakeCubeBody(body, 1);
    // removeLast only unlinks the vertex, and sides still point to it.
    LIST_ITEM* lost = body.vertices.removeLast();
    EXPECT_FALSE(WritePolyhedFileFromBody(out, body, nullptr));
    EXPECT_EQ(buffer.count, 0u);
    // Linked in again so that the body is whole when it is destroyed and the vertex is not leaked.
    body.vertices.addLast(lost);
}

TEST(PolyhedFile, ShortWritesFail)
{
    FACE_SET box;
    MakeKeyedBox(box);
    const size_t full = Write(box).size();
    // The room runs out at the very start, after the magic, inside the vertex count (bytes 88 to
    // 91), inside the first face (from 288) and one byte before the end.
    for (size_t room : {size_t(0), size_t(8), size_t(90), size_t(300), full - 1}) {
        LimitedSink out(room);
        EXPECT_FALSE(WritePolyhedFile(out, box, nullptr)) << room;
    }
    LimitedSink enough(full);
    EXPECT_TRUE(WritePolyhedFile(enough, box, nullptr));
    // Nothing left over means that exactly the full size was written.
    EXPECT_EQ(enough.left, 0u);
}

namespace {

// A bipyramid over an n-gon: the top and the bottom, then n points round
// the middle; triangles counter-clockwise seen from outside. The tips come
// first, so that each keeps its n edges.
Model Bipyramid(int n)
{
    Model m;
    m.points.push_back(DEVORU(0, 0, 1));
    m.points.push_back(DEVORU(0, 0, -1));
    for (int i = 0; i < n; ++i)
        m.points.push_back(DEVORU(std::cos(2 * M_PI * i / n), std::sin(2 * M_PI * i / n), 0));
    for (int i = 0; i < n; ++i) {
        // The modulo closes the circle: for n = 5 and i = 4, a is 6 and b is 2. The upper triangle
        // runs a to b and the lower one b to a, so each middle edge is run once each way.
        const int a = 2 + i, b = 2 + (i + 1) % n;
        m.faces.push_back({2 * i, PLANE{DEVORU(0, 0, 1), -1}, {a, b, 0}});
        m.faces.push_back({2 * i + 1, PLANE{DEVORU(0, 0, -1), -1}, {b, a, 1}});
    }
    return m;
}

// The face set of a model linked by FACE_SET::linkNeighbours.
void LinkedBySorting(const Model& m, FACE_SET& set)
{
    set.points.resize(static_cast<int>(m.points.size()));
    for (size_t i = 0; i < m.points.size(); ++i)
        set.points.data[i] = m.points[i];
    set.faces.resize(static_cast<int>(m.faces.size()));
    for (size_t f = 0; f < m.faces.size(); ++f) {
        FACE& face = set.faces.data[f];
        // The count comes first, since it sets how many ring entries the copy may fill.
        face.setCount(static_cast<int>(m.faces[f].ring.size()));
        std::copy(m.faces[f].ring.begin(), m.faces[f].ring.end(), face.ring());
        face.plane = m.faces[f].plane;
        face.key = m.faces[f].key;
    }
    // Linking comes last because it works from the finished rings.
    set.linkNeighbours();
}

// Bones in list order: end points, sides and the places of their references.
std::vector<std::vector<long>> Bones(const BODY& body)
{
    // Vertices and sides share one running number, so a cube has vertices 0 to 7 and sides 8 to
    // 13. The null entry gives a missing side -1, where at() would otherwise throw.
    std::map<const LIST_ITEM*, long> index;
    long i = 0;
    for (const LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr)
        index[p] = i++;
    for (const LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr)
        index[p] = i++;
    index[nullptr] = -1;
    std::vector<std::vector<long>> bones;
    for (const LIST_ITEM* p = body.bones.fPtr; p; p = p->nextPtr) {
        const BODY_BONE* b = static_cast<const BODY_BONE*>(p);
        bones.push_back({index.at(b->vertex0), index.at(b->vertex1), index.at(b->side0), index.at(b->side1)});
    }
    return bones;
}

}  // namespace

// Neighbours found per vertex are those the sorting of all edges finds:
// on solids whose vertices have few edges and many (40), on edges run by
// more than two faces or twice the same way, on open and empty rings.
TEST(PolyhedFile, ReadLinksAsSortingTheEdgesLinks)
{
    std::vector<Model> models = {Bipyramid(5), Bipyramid(40), OpenSurface()};
    Model ellipsoid;
    {
        FACE_SET e;
        e.makeEllipsoid(300, 1, 2, 3);
        ellipsoid = Describe(e);
    }
    models.push_back(ellipsoid);
    // The edge 2-3 run by three faces, one face twice, a ring visiting
    // a point twice in a row.
    Model tangled = Bipyramid(5);
    // This repeats the ring of the lower triangle at i = 0, so 3 to 2 is run twice the same way
    // and 2 to 3 once.
    tangled.faces.push_back({99, PLANE{DEVORU(1, 0, 0), 0}, {3, 2, 1}});
    // Copies the triangle {4, 3, 1}. The standard requires push_back to work even though its
    // argument lies in the same vector.
    tangled.faces.push_back(tangled.faces[3]);
    models.push_back(tangled);
    Model repeated = Bipyramid(6);
    // The step from 2 to 2 is an edge without length, which both ways of linking must treat alike.
    repeated.faces[0].ring = {2, 2, 3, 0};
    models.push_back(repeated);

    for (size_t c = 0; c < models.size(); ++c) {
        const std::string bytes = Expected(models[c]);
        FACE_SET read, sorted;
        ASSERT_TRUE(Read(bytes, read)) << c;
        LinkedBySorting(models[c], sorted);
        ASSERT_EQ(read.faces.count, sorted.faces.count);
        int linked = 0;
        for (int f = 0; f < read.faces.count; ++f) {
            const INDEX_ARRAY& a = read.faces.data[f].indices;
            const INDEX_ARRAY& b = sorted.faces.data[f].indices;
            ASSERT_EQ(a.count, b.count) << c << ' ' << f;
            // Compares the whole array, so ring, closing entry and neighbours must agree,
            // including which partner is chosen on an edge with several.
            EXPECT_EQ(std::vector<int>(a.data, a.data + a.count), std::vector<int>(b.data, b.data + b.count))
                << c << ' ' << f;
            for (int k = 0; k < read.faces.data[f].count; ++k)
                linked += read.faces.data[f].neighbours()[k] >= 0;
        }
        // Without this, two results with no links at all would pass as equal.
        EXPECT_GT(linked, 0) << c;

        // The body of the same read is the body of the index mesh.
        BODY body, fromMesh;
        // The body made directly by the reader is held against one made by way of the sorted face
        // set and a mesh. Bones are compared in list order, so the reader must also create them in
        // the same sequence.
        ASSERT_TRUE(Read(bytes, body));
        INDEX_MESH mesh;
        MakeMeshFromFaces(sorted, mesh);
        MakeBodyFromMesh(mesh, fromMesh);
        ExpectSame(Describe(body), Describe(fromMesh));
        EXPECT_EQ(Bones(body), Bones(fromMesh)) << c;
    }
}

}  // namespace polyhed_file_test
