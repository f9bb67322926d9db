// OBJ text: the reader's line rules, the face-set builder's refusals and
// the writer's exact text.
#include "Geometry/formats/ObjFiles.h"

#include "Geometry/numeric/streams/MemoryStreams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace obj_files_test {

// What the reader hands a sink, as text: "v x y z", "n x y z" and
// "f i j k" with "/n" after each index when normals came.
class RecordingSink final : public OBJ_SINK {
public:
    void addVertex(double x, double y, double z) override { add("v", x, y, z); }
    void addNormal(double x, double y, double z) override { add("n", x, y, z); }
    // normals arrives as null for a face without a complete set of them, and the record then has
    // no "/n" parts. Indices are logged as handed over, so they count from 1 as in the text.
    void addFace(uint32_t n, const uint32_t* indices, const uint32_t* normals) override
    {
        std::string line = "f";
        for (uint32_t k = 0; k < n; ++k) {
            line += " " + std::to_string(indices[k]);
            if (normals)
                line += "/" + std::to_string(normals[k]);
        }
        records.push_back(line);
    }

    std::vector<std::string> records;

private:
    void add(const char* tag, double x, double y, double z)
    {
        char text[128];
        // %g prints whole numbers without decimals, so 1.0 is logged as "1" and the expected
        // records can be written with bare integers.
        std::snprintf(text, sizeof text, "%s %g %g %g", tag, x, y, z);
        records.push_back(text);
    }
};

bool Read(const std::string& text, OBJ_SINK& sink)
{
    VIEW_READ_STREAM in(text.data(), static_cast<int>(text.size()));
    return ReadObj(in, sink);
}

// Returns what the sink had received even when the read fails or its result is not the expected
// one. The mismatch is reported with the text, and the calling test goes on.
std::vector<std::string> Records(const std::string& text, bool expected = true)
{
    RecordingSink sink;
    EXPECT_EQ(Read(text, sink), expected) << text;
    return sink.records;
}

const std::string kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

// Builds n vertices along the x axis and one face that names them all. Corners(3) gives "v 0 0 0",
// "v 1 0 0", "v 2 0 0" and "f 1 2 3", each on its own line.
std::string Corners(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "v " + std::to_string(i) + " 0 0\n";
    text += "f";
    for (int i = 1; i <= n; ++i)
        text += " " + std::to_string(i);
    return text + "\n";
}

// Takes the length from buffer.count, so the text needs no terminating zero in the buffer.
std::string Written(OBJ_SOURCE& source, uint32_t decimals)
{
    CHAR_BUFFER buffer;
    CHAR_BUFFER_WRITE_STREAM out(&buffer);
    EXPECT_TRUE(WriteObj(out, source, decimals));
    return std::string(reinterpret_cast<const char*>(buffer.data), static_cast<size_t>(buffer.count));
}


// Runs each face form through two sinks: the recorder shows the raw callbacks, the builder the
// finished face. In the last case the middle corner has no normal, so the normals of the other two
// are dropped as well.
TEST(ObjRead, FaceFormsGiveOneRingAndOnlyFullNormalsReachTheSink)
{
    const struct {
        const char* line;
        const char* record;
    } cases[] = {
        {"f 1 2 3", "f 1 2 3"},
        {"f 1/4 2/5 3/6", "f 1 2 3"},
        {"f 1//7 2//8 3//9", "f 1/7 2/8 3/9"},
        {"f 1/4/7 2/5/8 3/6/9", "f 1/7 2/8 3/9"},
        {"f 1//7 2 3//9", "f 1 2 3"},
    };
    for (const auto& c : cases) {
        const std::string text = kTriangle + c.line + "\n";
        const std::vector<std::string> records = Records(text);
        // Three vertices and one face. The assert also guards the access to records[3] below.
        ASSERT_EQ(records.size(), 4u) << c.line;
        EXPECT_EQ(records[3], c.record) << c.line;

        ObjFaceSetBuilder builder;
        // The text has no vn lines, yet faces naming normals 7 to 9 are accepted: the builder does
        // not hold normal indices against a count.
        ASSERT_TRUE(Read(text, builder));
        FACE_SET set;
        ASSERT_TRUE(builder.takeFaceSet(set)) << c.line;
        ASSERT_EQ(set.points.count, 3);
        ASSERT_EQ(set.faces.count, 1);
        ASSERT_EQ(set.faces.data[0].count, 3);
        // Reads one entry more than the corner count, because a face stores its ring closed, with
        // the first corner repeated at the end. Corners 1 2 3 of the text become 0, 1, 2, 0.
        EXPECT_EQ(std::vector<int>(set.faces.data[0].indices.data, set.faces.data[0].indices.data + 4),
                  (std::vector<int>{0, 1, 2, 0}))
            << c.line;
    }
}

// A "v" followed directly by a line feed gives no record and no failure, while the same "v" at the
// very end of the text fails in the next test. "fo" is passed over and not taken for a face.
TEST(ObjRead, LineRules)
{
    // Comments, groups, texture vertices and blank lines pass; a line that
    // starts with blanks is read by its first other character.
    EXPECT_EQ(Records("# c\ng x\nvt 1 2\nvp 1\n\n  \tv 1 2 3 # tail\nv\nvn 0 0 1\nfo 1 2 3\n"),
              (std::vector<std::string>{"v 1 2 3", "n 0 0 1"}));
    // Numbers may run over line ends.
    EXPECT_EQ(Records("v 1\n2\n3\n"), (std::vector<std::string>{"v 1 2 3"}));
    // A face line that ends in blanks leaves the next line whole.
    EXPECT_EQ(Records(kTriangle + "f 1 2 3 \t\nv 4 5 6\n").back(), "v 4 5 6");
    // The last line needs no line feed.
    EXPECT_EQ(Records(kTriangle + "f 3 2 1").back(), "f 3 2 1");
}

TEST(ObjRead, MalformedLinesFailTheRead)
{
    // "v 1 2\n" fails because the data ends before a third number, not because the line does, as
    // numbers may run over line ends. "vn\v0 0 1" has its three numbers and is still refused, so a
    // vertical tab does not separate the tag from them.
    for (const char* text : {"v", "f", "v 1 2 x\n", "v 1 2\n", "vn\t1 2\n", "vn\v0 0 1\n", "vnx 0 0 1\n"})
        Records(text, false);
}

TEST(ObjRead, CrLfLinesReadLikeLfLines)
{
    const std::string lf = "# model\nv 1 2 3\nv 4 5 6\nv 7 8 9\nvn 0 0 1\nf 1//1 2//1 3//1\nf 3 2 1\ng end\n";
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::vector<std::string> records = Records(lf);
    // Three vertices, one normal and two faces; the comment and the group add nothing. Without
    // this count, two empty lists would also compare equal below.
    EXPECT_EQ(records.size(), 6u);
    EXPECT_EQ(Records(crlf), records);
}

// 128 corners is the largest face the reader takes; one more fails the whole read instead of
// cutting the face short.
TEST(ObjRead, CornerLimit)
{
    Records(Corners(128), true);
    Records(Corners(129), false);

    ObjFaceSetBuilder builder;
    ASSERT_TRUE(Read(Corners(128), builder));
    FACE_SET set;
    ASSERT_TRUE(builder.takeFaceSet(set));
    // The count leaves out the closing copy of the first corner.
    EXPECT_EQ(set.faces.data[0].count, 128);
}

// The reader accepts these texts, so Read returns true and the refusal shows up in takeFaceSet.
// The cases are two corners, no corners, index 9 of 8 vertices, index 0, a face placed before its
// vertices, and a good face after a bad one, which does not repair the builder.
TEST(ObjFaceSetBuilder, BadFacesSpoilTheBuilder)
{
    std::string eight;
    for (int i = 0; i < 8; ++i)
        eight += "v " + std::to_string(i) + " 1 0\n";
    for (const std::string& text : {kTriangle + "f 1 2\n", kTriangle + "f x\n", eight + "f 1 2 9\n",
                                    kTriangle + "f 0 1 2\n", "f 1 2 3\n" + kTriangle, kTriangle + "f 1 2\nf 1 2 3\n"}) {
        ObjFaceSetBuilder builder;
        EXPECT_TRUE(Read(text, builder)) << text;
        FACE_SET set;
        // The box's six faces mark the target, so any change by a refused take would show in the
        // last check.
        set.makeBox(1, 1, 1);
        EXPECT_FALSE(builder.takeFaceSet(set)) << text;
        EXPECT_FALSE(builder.takeFaceSet(set)) << text;
        EXPECT_EQ(set.faces.count, 6) << "a refused take keeps the target: " << text;
    }
}

// Text without vertices or faces is valid and gives an empty set, which replaces the box instead
// of being added to it. The first successful take uses the builder up, so the second one fails.
TEST(ObjFaceSetBuilder, TakesOnceAndReplacesTheTarget)
{
    FACE_SET set;
    set.makeBox(1, 1, 1);
    ObjFaceSetBuilder comments;
    EXPECT_TRUE(Read("# only\n# comments\n", comments));
    ASSERT_TRUE(comments.takeFaceSet(set));
    EXPECT_EQ(set.points.count, 0);
    EXPECT_EQ(set.faces.count, 0);
    EXPECT_FALSE(comments.takeFaceSet(set));
}

TEST(ObjWrite, ThreePointsAndOneFace)
{
    FACE_SET set;
    set.points.resize(3);
    set.points.data[0] = DEVORU(0, 1, -2.5);
    set.points.data[1] = DEVORU(1, 0, 0);
    set.points.data[2] = DEVORU(0, 0, 1);
    set.faces.resize(1);
    set.faces.data[0].setCount(3);
    // Writes four entries for three corners, 0, 1, 2, 0, to close the ring. The expected text has
    // "f 1 2 3": indices go back to counting from 1 and the closing corner is left out.
    for (int k = 0; k < 4; ++k)
        set.faces.data[0].indices.data[k] = k % 3;
    ObjFaceSetSource source(set);
    EXPECT_EQ(Written(source, 2),
              "\n# 3 vertices\n\nv 0.00 1.00 -2.50\nv 1.00 0.00 0.00\nv 0.00 0.00 1.00\n\n# 1 faces\n\nf 1 2 3\n");
}

TEST(ObjWrite, BoxRoundTripsWithNeighbourLinks)
{
    FACE_SET box;
    box.makeBox(1, 2, 3);
    ObjFaceSetSource source(box);
    const std::string text = Written(source, 6);
    ObjFaceSetBuilder builder;
    ASSERT_TRUE(Read(text, builder));
    FACE_SET back;
    ASSERT_TRUE(builder.takeFaceSet(back));
    ASSERT_EQ(back.points.count, 8);
    ASSERT_EQ(back.faces.count, 6);
    for (int i = 0; i < 8; ++i) {
        // Exact comparison works because the box has whole-number coordinates, which six decimals
        // carry without loss.
        EXPECT_EQ(back.points.data[i].x, box.points.data[i].x);
        EXPECT_EQ(back.points.data[i].z, box.points.data[i].z);
    }
    // A face of four corners is compared over 13 ints: the closed ring of five, then eight more,
    // two per edge. OBJ text carries only the ring, so the builder has to work out the neighbour
    // links itself.
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 3 * 4 + 1; ++k)
            EXPECT_EQ(back.faces.data[f].indices.data[k], box.faces.data[f].indices.data[k]) << f << " " << k;
    // 48 is 2 * 4 * 6, so makeBox(1, 2, 3) takes half the side lengths.
    EXPECT_NEAR(back.volume(), 48, 1e-9);
    int linked = 0, open = 0;
    back.countEdges(linked, open);
    // A closed box has a neighbour across each edge, so no edge may be left open.
    EXPECT_EQ(open, 0);
}

// A source whose calls fail ends the writer with false.
TEST(ObjWrite, FailingSourceFails)
{
    class Broken final : public OBJ_SOURCE {
    public:
        // Announces one vertex, so the writer has to ask for it and meets the refusal.
        void counts(uint32_t* v, uint32_t* n, uint32_t* f) override { *v = 1, *n = 0, *f = 0; }
        bool vertex(uint32_t, double*, double*, double*) override { return false; }
        bool normal(uint32_t, double*, double*, double*) override { return false; }
        bool face(uint32_t, uint32_t*, const uint32_t**, const uint32_t**) override { return false; }
    } broken;
    CHAR_BUFFER buffer;
    CHAR_BUFFER_WRITE_STREAM out(&buffer);
    EXPECT_FALSE(WriteObj(out, broken, 2));
}

}  // namespace obj_files_test
