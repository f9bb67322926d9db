// The polyhedron record: layout, round trip, limits and damaged records.

#include "ChunkTestSupport.h"
#include "viewer/gem/PolyhedronRecord.h"

#include "Geometry/polyhedron/Polyhedron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace chunk_test;

namespace {

// The unit corner tetrahedron, sides counter-clockwise from outside.
std::unique_ptr<POLYHEDRON> Tetrahedron()
{
    // Each loop of three vertices repeats its first index to close the ring (0, 2, 1, 0), and
    // 0xFFFF ends the whole list.
    const uint16_t loops[] = {0, 2, 1, 0, 0, 1, 3, 0, 0, 3, 2, 0, 1, 2, 3, 1, 0xFFFF};
    auto p = std::make_unique<POLYHEDRON>(loops);
    p->vertices[0] = DEVORU(0, 0, 0);
    p->vertices[1] = DEVORU(1, 0, 0);
    p->vertices[2] = DEVORU(0, 1, 0);
    p->vertices[3] = DEVORU(0, 0, 1);
    // The planes are derived from the vertices, so this call must follow the assignments above;
    // the round trip compares these planes with those read back.
    p->computeSidePlanes();
    return p;
}

std::string Written(const POLYHEDRON* p)
{
    CMemFile file;
    CVitrelStream out(file, 1);
    WritePolyhedronRecord(p, &out);
    return file.text();
}

struct ReadResult {
    std::unique_ptr<POLYHEDRON> polyhedron;
    int consumed = -1;
};

// A limit of 0 means no limit beyond the data itself. The consumed count starts at -1, so a reader
// that never reports it cannot pass for one that stopped at 0.
ReadResult ReadRecord(const std::string& bytes, int limit)
{
    CMemFile file(bytes);
    CVitrelStream in(file, 0);
    ReadResult r;
    r.polyhedron.reset(ReadPolyhedronRecord(&in, &r.consumed, limit));
    return r;
}

}  // namespace

TEST(PolyhedronRecord, NullWritesTwoZeroWordsAndReadsBackEmpty)
{
    // The same eight bytes give two answers: ReadPolyhedronRecord returns an object without
    // vertices or sides, while ReadPolyhedron returns null.
    const std::string bytes = Written(nullptr);
    EXPECT_EQ(bytes, Bytes().word(0).word(0).data);
    ReadResult r = ReadRecord(bytes, 0);
    ASSERT_TRUE(r.polyhedron);
    EXPECT_EQ(r.polyhedron->vertexCount, 0);
    EXPECT_EQ(r.polyhedron->sideCount, 0);
    EXPECT_EQ(r.consumed, 8);

    CMemFile file(bytes);
    CVitrelStream in(file, 0);
    EXPECT_EQ(ReadPolyhedron(&in), nullptr);
}

TEST(PolyhedronRecord, TetrahedronRoundTrip)
{
    auto tetra = Tetrahedron();
    const std::string bytes = Written(tetra.get());
    // Vertex count 4 bytes, vertices 4 * 24, side count 4, sides 4 * 16: 4 + 96 + 4 + 64 = 168.
    // The side count is therefore at 100 and the first side at 104.
    ASSERT_EQ(bytes.size(), 168u);
    EXPECT_EQ(WordAt(bytes, 0), 4);
    EXPECT_EQ(WordAt(bytes, 100), 4);
    // A stored side is its length and its indices without the closing one. The reader adds that
    // again, which is why the loops below have length 4.
    EXPECT_EQ(bytes.substr(104, 16), Bytes().word(3).word(0).word(2).word(1).data);

    ReadResult r = ReadRecord(bytes, 0);
    ASSERT_TRUE(r.polyhedron);
    EXPECT_EQ(r.consumed, 168);
    const POLYHEDRON& p = *r.polyhedron;
    EXPECT_EQ(p.vertexCount, 4);
    EXPECT_EQ(p.sideCount, 4);
    // The 168 bytes hold no edges and no planes, so the reader works them out: 4 vertices + 4
    // sides - 2 = 6 edges.
    EXPECT_EQ(p.boneCount, 6);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(SideLoopLength(p.sides[j].loop), 4);
        EXPECT_NEAR(p.sides[j].plane.normal.x, tetra->sides[j].plane.normal.x, 1e-12) << j;
        EXPECT_NEAR(p.sides[j].plane.normal.y, tetra->sides[j].plane.normal.y, 1e-12) << j;
        EXPECT_NEAR(p.sides[j].plane.normal.z, tetra->sides[j].plane.normal.z, 1e-12) << j;
        EXPECT_NEAR(p.sides[j].plane.d, tetra->sides[j].plane.d, 1e-12) << j;
    }
    EXPECT_NEAR(p.volume(), 1.0 / 6, 1e-12);
    EXPECT_EQ(p.vertices[3].z, 1.0);
}

TEST(PolyhedronRecord, LimitsAndDamage)
{
    const std::string tetra = Written(Tetrahedron().get());
    auto replaced = [&](size_t at, int32_t word) {
        std::string b = tetra;
        b.replace(at, 4, Bytes().word(word).data);
        return b;
    };
    // The consumed count pins down the check that refused the record. The last side starts at 152:
    // cut at 160 bytes, it is refused whole after its length word (156), whereas a limit of 164 is
    // noticed only at the last index, after 164 bytes.
    const struct {
        const char* what;
        std::string bytes;
        int limit;
        int consumed;
    } cases[] = {
        {"limit below 8", tetra, 7, 0},
        {"limit of 50 for 4 vertices", tetra, 50, 4},
        {"limit one word short", tetra, 164, 164},
        {"negative vertex count", Bytes().word(-1).word(0).data, 0, 4},
        {"no vertices but sides", Bytes().word(0).word(3).data, 0, 8},
        {"more vertices than 16 bits hold", Bytes().word(70000).data + std::string(100, '\0'), 0, 4},
        {"vertices beyond the data", tetra.substr(0, 90), 0, 4},
        {"negative side count", replaced(100, -1), 0, 104},
        {"side of no vertices", replaced(104, 0), 0, 108},
        {"side longer than the data", replaced(104, 0x7FFFFFFF), 0, 108},
        {"index outside the vertices", replaced(108, 4), 0, 112},
        {"record cut in the last side", tetra.substr(0, 160), 0, 156},
    };
    for (const auto& c : cases) {
        ReadResult r = ReadRecord(c.bytes, c.limit);
        EXPECT_EQ(r.polyhedron, nullptr) << c.what;
        EXPECT_EQ(r.consumed, c.consumed) << c.what;
    }
    // The limit that fits exactly reads the whole record.
    EXPECT_TRUE(ReadRecord(tetra, 168).polyhedron);
}

TEST(PolyhedronRecord, NeverReadsPastItsChunk)
{
    // The record inside a chunk, cut at every length: null or a whole
    // polyhedron, and the reader never crosses into the bytes that follow.
    const std::string record = Written(Tetrahedron().get());
    for (size_t cut = 0; cut <= record.size(); ++cut) {
        // Header and one directory entry take 32 bytes, so the record starts there. The directory
        // states the cut length, and the 200 bytes behind it are nonzero data that a reader
        // crossing the chunk end would pick up.
        const std::string data = Bytes().header(1).entry(32, 1, 0x4009, static_cast<int32_t>(cut)).data +
                                 record.substr(0, cut) + std::string(200, '\x01');
        CMemFile file(data);
        CVitrelStream in(file, 0);
        ASSERT_TRUE(in.ReadHeader());
        struct PolyChunk : RecordChunk {
            using RecordChunk::RecordChunk;
            void Read(IReadStream* s) override { polyhedron.reset(ReadPolyhedron(s)); }
            std::unique_ptr<POLYHEDRON> polyhedron;
        } chunk(0x4009, nullptr);
        in.GetChunkTable()[0].serializer = &chunk;
        in.ReadChunks();
        // Only the full 168 bytes give a polyhedron; a shorter cut must give null, not a partly
        // filled object.
        EXPECT_EQ(chunk.polyhedron != nullptr, cut == record.size()) << cut;
        EXPECT_LE(file.GetPosition(), 32 + static_cast<int64_t>(cut));
    }
}
