/*
 * Feeds hand-written STL text and binary records to the readers, writes small meshes with the
 * writers, and compares meshes, names and bytes. Facet and Binary build the input, Square and Cube
 * build meshes directly, and in-memory streams stand between the two sides. The readers merge
 * equal corners into shared vertices numbered by first appearance, so the tests check vertex
 * counts and indices as well as coordinates. Failure cases use fresh sinks with a small budget,
 * cut-off input or counts that are too large, and check that false comes back; several also check
 * that the caller's mesh is left as it was.
 */
#include "../StreamTestSupport.h"
#include "../StlTestSupport.h"
#include "../../../common/TorusMesh.h"

#include "Geometry/formats/StlBinary.h"
#include "Geometry/formats/StlText.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/StreamFields.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <array>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using stl_test::RecordingSink;
using stl_test::StringSource;

namespace {

// A facet block whose corner lines are given whole.
std::string Facet(const std::string& a, const std::string& b, const std::string& c, const std::string& eol = "\n")
{
    // Each line ends in eol, the last one too, so blocks can be joined directly and a CRLF file
    // needs only a different eol.
    return "facet normal 0 0 1" + eol + "outer loop" + eol + "vertex " + a + eol + "vertex " + b + eol + "vertex " +
           c + eol + "endloop" + eol + "endfacet" + eol;
}

// The two facets share the corners 1 0 0 and 0 1 0, so together they have six corners but four
// distinct vertices.
const std::string kOne = Facet("0 0 0", "1 0 0", "0 1 0");
const std::string kTwo = Facet("1 0 0", "1 1 0", "0 1 0");

struct Loaded {
    bool ok = false;
    std::string name;
    STL_MESH mesh;
};

void Load(const std::string& text, Loaded& out)
{
    StringSource source(text);
    char name[80];
    // Starts at zero so that a read which fails without setting it yields an empty name instead of
    // bytes from the uninitialised buffer.
    uint32_t length = 0;
    out.ok = ReadStl(source, &length, name, &out.mesh);
    // The name is taken by length because a full 80-character name leaves no room for a
    // terminator.
    out.name.assign(name, length);
}

// Looks the corner up through the facet's index. Comparing the returned floats treats 0 and -0 as
// equal, so tests that care about the sign compare indices or raw bytes instead.
std::vector<float> Corner(const STL_MESH& mesh, uint32_t facet, int k)
{
    const STL_VERTEX_T<float>& v = mesh.vertices[mesh.facets[facet].corner[k]];
    return {v.x, v.y, v.z};
}

// A mesh of two facets over four vertices.
void Square(STL_MESH& mesh)
{
    mesh.resize(4, 2);
    // The last z is -0.0001 so that three decimals print it as -0.000, and so that this mesh can
    // be told apart from one read from kRecordA and kRecordB, where that corner has z 0.
    const float v[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, -0.0001f}};
    for (int i = 0; i < 4; ++i)
        mesh.vertices[i] = STL_VERTEX_T<float>{v[i][0], v[i][1], v[i][2]};
    // Both facets use vertices 0 and 2, the diagonal of the square.
    mesh.facets[0] = STL_FACET_T<float>{{0, 1, 2}, {0, 0, 1}};
    mesh.facets[1] = STL_FACET_T<float>{{0, 2, 3}, {0, 0, 1}};
}

}  // namespace

TEST(StlTextRead, AcceptsAndRefuses)
{
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    // Blank lines and extra blanks are accepted wherever they stand, and the text after endsolid
    // is optional. Refused are capital keywords, a solid without facets, a number with no digit
    // before its point, a facet of two corners and a missing endsolid.
    const Case cases[] = {
        {"plain", "solid a\n" + kOne + "endsolid a\n", true},
        {"leading blanks", " \t solid a\n" + kOne + "endsolid", true},
        {"leading line feed", "\nsolid a\n" + kOne + "endsolid\n", true},
        {"capitals", "SOLID a\n" + kOne + "endsolid\n", false},
        {"no facets", "solid a\nendsolid a\n", false},
        {"blank line between facets", "solid a\n" + kOne + "\n" + kTwo + "endsolid\n", true},
        {"blank line before endsolid", "solid a\n" + kOne + kTwo + "\n  \nendsolid\n", true},
        {"blank line after endsolid", "solid a\n" + kOne + "endsolid\n\n", true},
        {"CRLF blank lines", "solid a\r\n\r\n" + Facet("0 0 0", "1 0 0", "0 1 0", "\r\n") + "\r\nendsolid a\r\n\r\n",
         true},
        {"blank lines within a facet",
         "solid a\nfacet normal 0 0 1\n\nouter loop\n\nvertex 0 0 0\n \nvertex 1 0 0\nvertex 0 1 0\n\nendloop\n\n"
         "endfacet\nendsolid\n",
         true},
        {"empty name, then a blank line", "solid\n\n" + kOne + "endsolid\n", true},
        {"blank line after the last facet, no endsolid", "solid a\n" + kOne + "\n\n", false},
        {"blanks after endsolid line", "solid a\n" + kOne + "endsolid a\n  ", true},
        {"CRLF", "solid a\r\n" + Facet("0 0 0", "1 0 0", "0 1 0", "\r\n") + "endsolid a\r\n", true},
        {"exponents", "solid a\n" + Facet("1.5e-3 0 0", "2E+2 0 0", "0 1 0") + "endsolid\n", true},
        {"no integer digit", "solid a\n" + Facet(".5 0 0", "1 0 0", "0 1 0") + "endsolid\n", false},
        {"negative without digit", "solid a\n" + Facet("-.5 0 0", "1 0 0", "0 1 0") + "endsolid\n", false},
        {"two corners only",
         "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\nendfacet\nendsolid\n", false},
        {"blanks in keywords",
         "solid a\nfacet   normal 0 0 1\n  outer  loop\n  vertex 0 0 0\n vertex 1 0 0\n\tvertex 0 1 0\n endloop\n"
         " endfacet\nendsolid\n",
         true},
        {"last facet without endsolid", "solid a\n" + kOne, false},
        {"empty file", "", false},
    };
    for (const Case& c : cases) {
        // A new Loaded for each case, so that no mesh or name carries over from the case before.
        Loaded loaded;
        Load(c.text, loaded);
        EXPECT_EQ(loaded.ok, c.ok) << c.name;
    }
}

TEST(StlTextRead, SolidNames)
{
    struct Case {
        std::string header;
        std::string name;
    };
    // Blanks before the name are dropped and those after it kept. Just one carriage return before
    // the line feed belongs to the line end, so "a\rb\r\r\n" gives "a\rb\r". With 79 letters the
    // carriage return would be the 80th character and must still be left out; 90 letters are cut
    // to 80.
    const Case cases[] = {
        {"solid\n", ""},
        {"solid  my part \r\n", "my part "},
        {"solid a\rb\r\r\n", "a\rb\r"},
        {"solid " + std::string(79, 'n') + "\r\n", std::string(79, 'n')},
        {"solid " + std::string(90, 'n') + "\n", std::string(80, 'n')},
    };
    for (const Case& c : cases) {
        Loaded loaded;
        Load(c.header + kOne + "endsolid", loaded);
        ASSERT_TRUE(loaded.ok) << c.header;
        EXPECT_EQ(loaded.name, c.name);
    }
    StringSource source("solid a\n" + kOne + "endsolid");
    // Starts at 99 to show that the reader sets the length to zero when it gets no name buffer.
    uint32_t length = 99;
    STL_MESH mesh;
    ASSERT_TRUE(ReadStl(source, &length, nullptr, &mesh));
    EXPECT_EQ(length, 0u);
}

TEST(StlTextRead, TwoSolidsLoadAsTheSecond)
{
    Loaded loaded;
    // The first solid has two facets and the second one. Ending with one facet and three vertices
    // shows that the second replaces the first and does not add to it.
    Load("solid first\n" + kOne + kTwo + "endsolid first\nsolid second\n" + Facet("5 5 5", "6 5 5", "5 6 5") +
             "endsolid second\n",
         loaded);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.name, "second");
    ASSERT_EQ(loaded.mesh.facetCount, 1u);
    ASSERT_EQ(loaded.mesh.vertexCount, 3u);
    EXPECT_EQ(Corner(loaded.mesh, 0, 1), (std::vector<float>{6, 5, 5}));
}

TEST(StlTextRead, CornersMergeBitForBit)
{
    Loaded loaded;
    // Of the six corners, 0.5 and 0.50 parse to the same bits and 0 1 0 occurs twice, while -0 1 0
    // differs from it in the sign bit. That leaves four vertices.
    Load("solid a\n" + Facet("0.5 0 0", "1 0 0", "0 1 0") + Facet("0.50 0 0", "0 1 0", "-0 1 0") + "endsolid\n",
         loaded);
    ASSERT_TRUE(loaded.ok);
    const STL_MESH& m = loaded.mesh;
    ASSERT_EQ(m.facetCount, 2u);
    EXPECT_EQ(m.vertexCount, 4u);
    EXPECT_EQ(m.facets[0].corner[0], m.facets[1].corner[0]);  // 0.5 and 0.50
    EXPECT_EQ(m.facets[0].corner[2], m.facets[1].corner[1]);
    EXPECT_NE(m.facets[1].corner[1], m.facets[1].corner[2]);  // 0 and -0
    EXPECT_EQ(m.facets[0].normal[2], 1.0f);
}

TEST(StlTextRead, DoubleReaderKeepsDoubles)
{
    StringSource source("solid d\n" + Facet("0.1 0 0", "1 0 0", "0 1 0") + "endsolid\n");
    STL_MESH_D mesh;
    uint32_t length;
    char name[80];
    ASSERT_TRUE(ReadStlTextDouble(source, &length, name, &mesh));
    ASSERT_EQ(mesh.vertexCount, 3u);
    // 0.1 has no exact binary form, and its float and double roundings differ, so this equality
    // fails if the value passes through a float on the way.
    EXPECT_EQ(mesh.vertices[mesh.facets[0].corner[0]].x, 0.1);
}

TEST(StlTextRead, ManyFacetsMergeThroughTheHashTable)
{
    // A strip of 200 triangles over a 2 x 101 grid: 60+ expected vertices
    // take the hashed path, and the store grows past its first guess.
    std::string text = "solid strip\n";
    auto p = [](int i, int j) { return std::to_string(i) + " " + std::to_string(j) + " 0"; };
    // Each step adds one grid cell as two triangles sharing the diagonal from p(i, 0) to p(i + 1,
    // 1). The 100 cells give 200 facets over 2 * 101 = 202 distinct vertices.
    for (int i = 0; i < 100; ++i) {
        text += Facet(p(i, 0), p(i + 1, 0), p(i + 1, 1));
        text += Facet(p(i, 0), p(i + 1, 1), p(i, 1));
    }
    Loaded loaded;
    Load(text + "endsolid\n", loaded);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.mesh.facetCount, 200u);
    EXPECT_EQ(loaded.mesh.vertexCount, 202u);
    for (int i = 0; i < 100; ++i) {
        // Corner 1 of the odd facet is p(i + 1, 1), which for i = 4 is (5, 1, 0). It is also
        // corner 2 of the even facet before it, so both must hold the same index.
        EXPECT_EQ(Corner(loaded.mesh, 2 * i + 1, 1), (std::vector<float>{float(i + 1), 1, 0}));
        EXPECT_EQ(loaded.mesh.facets[2 * i].corner[2], loaded.mesh.facets[2 * i + 1].corner[1]);
    }
}

namespace {

// A file that changes between the counting pass and the reading pass: the
// seek back switches to the second text.
class ChangingSource final : public SEEKABLE_READ_STREAM {
public:
    ChangingSource(std::string first, std::string second) : first_(std::move(first)), second_(std::move(second)) {}

    uint32_t read(void* data, uint32_t size, uint32_t count) override { return now().read(data, size, count); }
    bool getChar(char* c) override { return now().getChar(c); }
    // This is the call that switches, and it does so for good: the offset is applied to the second
    // text. The other calls go to whichever text is current and leave the switch alone.
    bool seekSet(int32_t offset) override
    {
        switched_ = true;
        return second_.seekSet(offset);
    }
    bool seekEnd(int32_t offset) override { return now().seekEnd(offset); }
    bool seekCur(int32_t offset) override { return now().seekCur(offset); }
    void rewind() override { now().rewind(); }
    int32_t tell() override { return now().tell(); }

private:
    StringSource& now() { return switched_ ? second_ : first_; }

    StringSource first_, second_;
    bool switched_ = false;
};

}  // namespace

// The reader takes the facets in one pass: a file that changes under it
// (the source switches on any seek) still gives the facets it first read.
TEST(StlTextRead, ReadsTheFacetsInOnePass)
{
    const std::string one = "solid a\n" + kOne + "endsolid\n";
    const std::string two = "solid a\n" + kOne + kTwo + "endsolid\n";
    // Run in both orders, because a reader that counted in one text and read from the other would
    // go wrong by one facet too many in one order and one too few in the other.
    for (const auto& [first, second, facets] : {std::tuple{one, two, 1u}, std::tuple{two, one, 2u}}) {
        ChangingSource source(first, second);
        STL_MESH mesh;
        uint32_t length;
        ASSERT_TRUE(ReadStl(source, &length, nullptr, &mesh));
        EXPECT_EQ(mesh.facetCount, facets);
    }
}

// A solid that breaks off leaves the mesh as it was.
TEST(StlTextRead, BrokenSolidLeavesTheMesh)
{
    StringSource good("solid a\n" + kOne + kTwo + "endsolid\n");
    STL_MESH mesh;
    uint32_t length;
    ASSERT_TRUE(ReadStl(good, &length, nullptr, &mesh));
    // Both blocks have the same length, so half of this text is exactly the first facet, whole but
    // with no endsolid after it. The other two broken texts misspell endsolid and stop after the
    // word facet.
    const std::string whole = kOne + kTwo;
    for (const std::string& broken : {"solid b\n" + whole.substr(0, whole.size() / 2),
                                      "solid b\n" + whole + "endsol\n", "solid b\n" + kOne + "facet\nendsolid\n"}) {
        StringSource source(broken);
        // The same mesh goes into each failing read, so its two facets must survive all of them,
        // even though complete facets were parsed before the fault was met.
        EXPECT_FALSE(ReadStl(source, &length, nullptr, &mesh)) << broken;
        EXPECT_EQ(mesh.facetCount, 2u);
        EXPECT_GT(mesh.vertexCount, 0u);
    }
}

TEST(StlTextWrite, WritesTheLayoutAndFixedNumbers)
{
    STL_MESH mesh;
    Square(mesh);
    RecordingSink sink;
    // The 2 is the length of the name and the 3 the number of decimals. The text ends in a bare
    // endsolid, with no name and no line feed, which the reader accepts.
    ASSERT_TRUE(WriteStlText(sink, 2, "sq", &mesh, 3));
    const std::string n = "facet normal 0.000 0.000 1.000\nouter loop\n";
    EXPECT_EQ(sink.text(), "solid sq\n" + n +
                               "vertex 0.000 0.000 0.000\nvertex 1.000 0.000 0.000\nvertex 1.000 1.000 0.000\n"
                               "endloop\nendfacet\n" +
                               n +
                               "vertex 0.000 0.000 0.000\nvertex 1.000 1.000 0.000\nvertex 0.000 1.000 -0.000\n"
                               "endloop\nendfacet\nendsolid");

    // What is written reads back as the same mesh.
    StringSource source(sink.text());
    STL_MESH back;
    uint32_t length;
    char name[80];
    ASSERT_TRUE(ReadStl(source, &length, name, &back));
    EXPECT_EQ(std::string(name, length), "sq");
    // Names and counts are compared, not coordinates: -0.0001 was written as -0.000 and has lost
    // its value. That corner still differs from the others in x and y, so four vertices remain.
    EXPECT_EQ(back.facetCount, 2u);
    EXPECT_EQ(back.vertexCount, 4u);
}

TEST(StlTextWrite, StopsAtTheFirstFailedWriteAndRefusesMissingVertices)
{
    STL_MESH mesh;
    Square(mesh);
    // Each budget runs out before the whole text is written, so the writer must report the sink's
    // failure.
    for (long budget : {0L, 1L, 10L, 60L}) {
        RecordingSink sink;
        sink.budget = budget;
        EXPECT_FALSE(WriteStlText(sink, 2, "sq", &mesh, 3)) << budget;
    }
    // The mesh has vertices 0 to 3, so 4 is the first index past the end. The sink has no budget
    // set here, so the refusal comes from the index.
    mesh.facets[1].corner[2] = 4;
    RecordingSink sink;
    EXPECT_FALSE(WriteStlText(sink, 2, "sq", &mesh, 3));
}

namespace {

// A binary file built by hand: header, count, then the records.
std::string Binary(const std::string& header, uint32_t count, const std::vector<std::vector<float>>& records,
                   uint16_t attribute = 0)
{
    stream_test::Builder b;
    // The header must not exceed 80 characters, or the unsigned subtraction wraps to a huge
    // padding. The count is written as given, whatever the number of records, which lets tests
    // announce more than they supply.
    b.raw(header + std::string(80 - header.size(), '\0')).u32(count);
    for (const auto& r : records) {
        for (float f : r)
            b.f32(f);
        // The low byte goes first, so 0xBEEF is stored as EF BE. The braces build a string of
        // exactly two characters, even when both are zero.
        b.raw(std::string{static_cast<char>(attribute), static_cast<char>(attribute >> 8)});
    }
    return b.bytes;
}

// Twelve floats: the normal, then three corners. With the two attribute bytes a record takes 12 *
// 4 + 2 = 50 bytes. The two records hold the same triangles as kOne and kTwo.
const std::vector<float> kRecordA = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
const std::vector<float> kRecordB = {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0};

// Counts the sink calls.
class CountingSink final : public STL_TRIANGLE_SINK<float> {
public:
    int begins = 0, triangles = 0, ends = 0;
    void begin(uint32_t, const char*, uint32_t, bool) override { ++begins; }
    void triangle(uint32_t, const float*, const float*, const float*, const float*) override { ++triangles; }
    void end() override { ++ends; }
};

}  // namespace

TEST(StlBinary, ReadsHeaderAndMergesCorners)
{
    // The non-zero attribute shows that the reader steps over those two bytes without refusing the
    // record or shifting the next one.
    StringSource source(Binary("part", 2, {kRecordA, kRecordB}, 0xBEEF));
    STL_MESH mesh;
    char name[80];
    uint32_t length = 0;
    ASSERT_TRUE(ReadStlBinary(source, &length, name, &mesh));
    // The binary header stores no length of its own, so the name is all 80 bytes, padding
    // included.
    EXPECT_EQ(length, 80u);
    EXPECT_EQ(std::string(name, 80), "part" + std::string(76, '\0'));
    EXPECT_EQ(mesh.facetCount, 2u);
    EXPECT_EQ(mesh.vertexCount, 4u);
    EXPECT_EQ(Corner(mesh, 1, 2), (std::vector<float>{0, 1, 0}));
}

TEST(StlBinary, MergingHoldsWhenTheVerticesOutgrowTheGuess)
{
    // n separate triangles (3n vertices, far beyond the first guess of
    // about n / 2), then the same triangles again: every corner of the
    // second half is found among the first, whatever the table became.
    for (uint32_t n : {10u, 1000u, 20000u}) {
        SCOPED_TRACE(n);
        STL_MESH mesh;
        mesh.resize(3 * n, 2 * n);
        // The pair of v % 97 and v / 97 differs for each v, so no two vertices merge. For example,
        // v = 100 gives (3, 1, 1).
        for (uint32_t v = 0; v < 3 * n; ++v)
            mesh.vertices[v] = STL_VERTEX_T<float>{float(v % 97), float(v / 97), float(v % 3)};
        for (uint32_t f = 0; f < 2 * n; ++f) {
            // The second half repeats the first: with n = 10, facet 12 has the corners of facet 2,
            // which are 6, 7 and 8.
            const uint32_t t = f % n;
            mesh.facets[f] = STL_FACET_T<float>{{3 * t, 3 * t + 1, 3 * t + 2}, {0, 0, 1}};
        }
        CHAR_BUFFER bytes;
        CHAR_BUFFER_WRITE_STREAM out(&bytes);
        ASSERT_TRUE(WriteStlBinary(out, 0, nullptr, &mesh));
        VIEW_READ_STREAM in(bytes.data, static_cast<int>(bytes.count));
        STL_MESH back;
        ASSERT_TRUE(ReadStlBinary(in, nullptr, nullptr, &back));
        // Vertices are numbered as they first appear, and the facets name them in rising order, so
        // the indices and the vertex array must come back exactly as they were built.
        ASSERT_EQ(back.vertexCount, 3 * n);
        for (uint32_t f = 0; f < 2 * n; ++f)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(back.facets[f].corner[k], 3 * (f % n) + k) << f;
        EXPECT_EQ(std::memcmp(back.vertices, mesh.vertices, sizeof(mesh.vertices[0]) * 3 * n), 0);
    }
}

TEST(StlVertexMap, IndicesFollowFirstAppearanceFromAFewExpectedToManyBitForBit)
{
    // Room for 2 expected (searched in order), then thousands: the map
    // moves to its table and keeps every index; -0 and +0 stay apart.
    VERTEX_INDEX_MAP<float> map;
    map.reset(2);
    // The first two values differ for each i, so all 5000 points are distinct. Each seventh one,
    // starting with i = 0, has -0 as its third value.
    auto at = [](uint32_t i) { return std::array<float, 3>{float(i % 50), float(i / 50), i % 7 ? 1.0f : -0.0f}; };
    // The first round adds the points. The second must find each one under its old index and add
    // nothing, even though the map has changed its way of searching in between.
    for (int round = 0; round < 2; ++round)
        for (uint32_t i = 0; i < 5000; ++i)
            ASSERT_EQ(map.insert(at(i).data()), i) << "round " << round;
    const float positive[3] = {0, 0, 0}, negative[3] = {0, 0, -0.0f};
    // This is the point at(0), already held as index 0. The positive one differs only in the sign
    // of its zero, so it becomes the new index 5000.
    EXPECT_EQ(map.insert(negative), 0u);
    EXPECT_EQ(map.insert(positive), 5000u);
    EXPECT_EQ(map.count(), 5001u);
}

TEST(StlBinary, ShortOrOverlongFilesAreRefused)
{
    const std::string whole = Binary("h", 2, {kRecordA, kRecordB});
    // The cuts fall at the very start, in the header, in the count (bytes 80 to 83), in the first
    // record and just before the last attribute byte. In none of them may end be called, since it
    // would pass a partial mesh off as complete.
    for (size_t cut : {size_t(0), size_t(40), size_t(82), size_t(84 + 30), whole.size() - 1}) {
        StringSource source(whole.substr(0, cut));
        CountingSink sink;
        EXPECT_FALSE(ReadStlBinaryRecords(source, sink)) << cut;
        EXPECT_EQ(sink.ends, 0) << cut;
    }
    // A count the bytes cannot hold is refused before the sink sizes
    // anything.
    StringSource huge(Binary("h", 0xFFFFFFFFu, {kRecordA}));
    CountingSink sink;
    EXPECT_FALSE(ReadStlBinaryRecords(huge, sink));
    EXPECT_EQ(sink.begins, 0);

    // A count of zero is a valid file of 84 bytes and gives an empty mesh, unlike a text solid
    // without facets, which is refused.
    StringSource empty(Binary("h", 0, {}));
    STL_MESH mesh;
    uint32_t length;
    ASSERT_TRUE(ReadStlBinary(empty, &length, nullptr, &mesh));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(mesh.facetCount, 0u);
    EXPECT_EQ(mesh.vertexCount, 0u);
}

TEST(StlBinary, WritesPaddedHeaderAndZeroAttributes)
{
    STL_MESH mesh;
    Square(mesh);
    CHAR_BUFFER bytes;
    CHAR_BUFFER_WRITE_STREAM out(&bytes);
    ASSERT_TRUE(WriteStlBinary(out, 5, "hello", &mesh));
    const std::string written(reinterpret_cast<const char*>(bytes.data), bytes.count);
    ASSERT_EQ(written.size(), 84u + 2 * 50);
    EXPECT_EQ(written.substr(0, 80), "hello" + std::string(75, '\0'));
    // The explicit length of 4 is needed because the literal contains zero bytes. The count is
    // stored low byte first.
    EXPECT_EQ(written.substr(80, 4), std::string("\x02\0\0\0", 4));
    // The attribute follows the 48 bytes of floats. The first record starts at 84 and the second
    // at 84 + 50 = 134.
    EXPECT_EQ(written.substr(84 + 48, 2), std::string(2, '\0'));
    EXPECT_EQ(written.substr(134 + 48, 2), std::string(2, '\0'));
    EXPECT_EQ(written, Binary("hello", 2,
                              {{0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, -0.0001f}}));

    const std::string longName(100, 'L');
    CHAR_BUFFER again;
    CHAR_BUFFER_WRITE_STREAM out2(&again);
    // A name longer than the header is cut to 80 characters, and the size of the file does not
    // change.
    ASSERT_TRUE(WriteStlBinary(out2, 100, longName.c_str(), &mesh));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.data), 80), std::string(80, 'L'));
    EXPECT_EQ(again.count, 84u + 2 * 50);
}

TEST(StlBinary, WriterStopsAtFailures)
{
    STL_MESH mesh;
    Square(mesh);
    for (long budget : {0L, 1L, 2L, 3L, 4L}) {
        RecordingSink sink;
        sink.budget = budget;
        EXPECT_FALSE(WriteStlBinary(sink, 2, "sq", &mesh)) << budget;
    }
    // Index 99 is far beyond the four vertices. It sits in the first facet, where the text test
    // puts its bad index in the last corner of the last one.
    mesh.facets[0].corner[0] = 99;
    RecordingSink sink;
    EXPECT_FALSE(WriteStlBinary(sink, 2, "sq", &mesh));
}

namespace {

// The unit cube: 8 vertices, each face two facets with outward normals.
template <class T>
void Cube(STL_MESH_T<T>& mesh)
{
    mesh.resize(8, 12);
    // Bits 0, 1 and 2 of v are x, y and z, so v = 5 is the corner (1, 0, 1).
    for (uint32_t v = 0; v < 8; ++v)
        mesh.vertices[v] = STL_VERTEX_T<T>{T(v & 1), T(v >> 1 & 1), T(v >> 2 & 1)};
    // Per face: the outward axis, its sign, and the corners in turn.
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    const T normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (int q = 0; q < 6; ++q) {
        const uint32_t* c = quads[q];
        const T* n = normals[q];
        // Each quad is split along the diagonal from c[0] to c[2], and both halves keep the
        // turning sense of the quad, which agrees with its outward normal.
        mesh.facets[2 * q] = STL_FACET_T<T>{{c[0], c[1], c[2]}, {n[0], n[1], n[2]}};
        mesh.facets[2 * q + 1] = STL_FACET_T<T>{{c[0], c[2], c[3]}, {n[0], n[1], n[2]}};
    }
}

// Each facet of both meshes as its normal and corner coordinates.
template <class T>
void ExpectSameFacets(const STL_MESH_T<T>& a, const STL_MESH_T<T>& b)
{
    ASSERT_EQ(a.facetCount, b.facetCount);
    // Coordinates are compared, not indices, because reading renumbers the vertices by first
    // appearance: the cube's first facet 0, 2, 3 comes back as 0, 1, 2.
    const StlFacetSource<T> sa(0, nullptr, &a), sb(0, nullptr, &b);
    for (uint32_t i = 0; i < a.facetCount; ++i) {
        T fa[12], fb[12];
        ASSERT_TRUE(sa.facet(i, fa));
        ASSERT_TRUE(sb.facet(i, fb));
        // Comparing the raw bytes also tells 0 from -0, which == would not.
        EXPECT_EQ(std::memcmp(fa, fb, sizeof fa), 0) << "facet " << i;
    }
}

template <class T>
bool SaveCube(const STL_MESH_T<T>& mesh, CHAR_BUFFER& bytes)
{
    CHAR_BUFFER_WRITE_STREAM out(&bytes);
    // The branch not taken is discarded at compile time, so each writer is only instantiated with
    // the mesh type it accepts. Six decimals lose nothing here, as the cube's values are 0, 1 and
    // -1.
    if constexpr (sizeof(T) == sizeof(float))
        return WriteStlBinary(out, 4, "cube", &mesh);
    else
        return WriteStlTextDouble(out, 4, "cube", &mesh, 6);
}

template <class T>
bool LoadCube(const CHAR_BUFFER& bytes, STL_MESH_T<T>& mesh, uint32_t& length, char* name)
{
    StringSource in(stream_test::Bytes(bytes));
    if constexpr (sizeof(T) == sizeof(float))
        return ReadStlBinary(in, &length, name, &mesh);
    else
        return ReadStlTextDouble(in, &length, name, &mesh);
}

template <class T>
class StlCubeRoundTrip : public ::testing::Test {};
using StlPrecisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(StlCubeRoundTrip, StlPrecisions);

}  // namespace

// Single precision goes through the binary file, double through the double
// text reader; both end in their mesh sink.
TYPED_TEST(StlCubeRoundTrip, GivesTheSameVerticesAndFacetsAndBytes)
{
    using T = TypeParam;
    STL_MESH_T<T> cube;
    Cube(cube);
    CHAR_BUFFER first;
    ASSERT_TRUE(SaveCube(cube, first));

    STL_MESH_T<T> back;
    uint32_t length = 0;
    char name[80];
    ASSERT_TRUE(LoadCube(first, back, length, name));
    EXPECT_EQ(back.vertexCount, 8u);
    EXPECT_EQ(back.facetCount, 12u);
    ExpectSameFacets(cube, back);
    // The length is 80 from the binary file but 4 from the text, so only the four characters
    // common to both are compared.
    EXPECT_EQ(std::string(name, 4), "cube");

    // Saving what was loaded gives the same bytes again.
    CHAR_BUFFER second;
    ASSERT_TRUE(SaveCube(back, second));
    EXPECT_EQ(stream_test::Bytes(second), stream_test::Bytes(first));
}

// The sink on its own, fed the cube's facets with the count held or only
// announced (the facet array then grows from a first share).
TYPED_TEST(StlCubeRoundTrip, SinkBuildsTheMeshWhetherTheCountIsHeldOrNot)
{
    using T = TypeParam;
    STL_MESH_T<T> cube;
    Cube(cube);
    const StlFacetSource<T> source(0, nullptr, &cube);
    for (bool held : {true, false}) {
        STL_MESH_T<T> mesh;
        STL_MESH_SINK<T> sink(nullptr, nullptr, &mesh);
        // The sink is told of 12 facets in both runs; held says whether that number may be relied
        // on for sizing the facet array.
        sink.begin(3, "abc", 12, held);
        for (uint32_t i = 0; i < 12; ++i) {
            T f[12];
            ASSERT_TRUE(source.facet(i, f));
            // The twelve values are the normal at 0 and the corners at 3, 6 and 9.
            sink.triangle(i, f, f + 3, f + 6, f + 9);
        }
        EXPECT_EQ(mesh.facetCount, 0u) << "the mesh waits for end";
        sink.end();
        EXPECT_EQ(mesh.vertexCount, 8u);
        ExpectSameFacets(cube, mesh);
    }
}

namespace {

long PeakResidentKiB()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this in KiB. It is the high-water mark of the whole process and does not fall
    // when memory is freed, so a difference shows only growth beyond the earlier peak.
    return usage.ru_maxrss;
}

}  // namespace

// A stream that cannot tell its length takes the count on trust: the facet
// array grows with the records, so a count far beyond them fails at the
// first short record with little memory spent and the mesh and header
// untouched.
TEST(StlBinary, PipeWithAnInflatedCountFailsCleanly)
{
    STL_MESH mesh;
    Square(mesh);
    char name[80];
    // The '#' fill and the length 7 are marks: if either changes, the failed read has written to
    // the caller's header.
    std::memset(name, '#', sizeof name);
    uint32_t length = 7;
    const long before = PeakResidentKiB();
    // Two records are supplied, so 3 is too many by just one. The last two counts also exceed the
    // largest signed 32-bit value.
    for (uint32_t count : {3u, 5000u, 20000000u, 300000000u, 4000000000u, 0xFFFFFFFFu}) {
        const std::string bytes = Binary("pipe", count, {kRecordA, kRecordB});
        stream_test::UnknownLengthStream pipe(bytes);
        EXPECT_FALSE(ReadStlBinary(pipe, &length, name, &mesh)) << count;
        EXPECT_EQ(mesh.facetCount, 2u);
        ASSERT_EQ(mesh.vertexCount, 4u);
        // The records hold z = 0 for this corner, so -0.0001 proves that the old mesh is still
        // there.
        EXPECT_EQ(Corner(mesh, 1, 2), (std::vector<float>{0, 1, -0.0001f}));
        EXPECT_EQ(length, 7u);
        EXPECT_EQ(name[0], '#');
    }
    // The limit is 64 * 1024 KiB, or 64 MiB, for all six counts together.
    EXPECT_LT(PeakResidentKiB() - before, 64L << 10) << "KiB more at the peak";
}

// A pipe whose count is true reads the same mesh as a file of known
// length, past several growths of the facet array.
TEST(StlBinary, PipeReadsWhatAFileOfKnownLengthReads)
{
    STL_MESH torus;
    vt_test::MakeTorusMesh(torus, 120, 60);
    CHAR_BUFFER bytes;
    CHAR_BUFFER_WRITE_STREAM out(&bytes);
    ASSERT_TRUE(WriteStlBinary(out, 0, nullptr, &torus));
    const std::string written = stream_test::Bytes(bytes);
    STL_MESH fromFile, fromPipe;
    StringSource file(written);
    stream_test::UnknownLengthStream pipe(written);
    ASSERT_TRUE(ReadStlBinary(file, nullptr, nullptr, &fromFile));
    ASSERT_TRUE(ReadStlBinary(pipe, nullptr, nullptr, &fromPipe));
    EXPECT_EQ(fromPipe.vertexCount, 120u * 60u);
    ASSERT_EQ(fromPipe.vertexCount, fromFile.vertexCount);
    // Equal bytes show that vertices keep the same numbering and values whether or not the facet
    // array had to grow while reading.
    EXPECT_EQ(std::memcmp(fromPipe.vertices, fromFile.vertices, sizeof(fromPipe.vertices[0]) * fromPipe.vertexCount), 0);
    ExpectSameFacets(torus, fromPipe);
    ExpectSameFacets(fromFile, fromPipe);
}
