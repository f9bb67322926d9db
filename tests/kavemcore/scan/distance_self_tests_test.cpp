// The distance checks run by hand and the one-point error file.
#include "../Geometry/PolyhedronTestSupport.h"
#include "../Geometry/StringSinkSupport.h"

#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "scan/DistanceSelfTests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace distance_self_tests_test {

using namespace polytest;

using sinktest::StringSink;

// Builds the file image in memory for the tests below. The write is checked with EXPECT because
// gtest's ASSERT macros return without a value and so can't stand in a function that returns a
// string.
std::string Bytes(const POLYHEDRON& poly, const std::vector<DEVORU>& points)
{
    CHAR_BUFFER bytes;
    CHAR_BUFFER_WRITE_STREAM sink(&bytes);
    EXPECT_TRUE(WriteOnePointError(sink, poly, points.data(), static_cast<int>(points.size())));
    // The explicit length keeps the zero bytes of the binary data, where a plain C string would
    // end at the first one.
    return std::string(reinterpret_cast<const char*>(bytes.data), bytes.count);
}

// Passes the reader's answer and its three outputs through untouched, so a test can check both
// what a success sets and what a failure leaves alone.
bool Read(const std::string& bytes, std::unique_ptr<POLYHEDRON>& poly, std::unique_ptr<DEVORU[]>& points, int& count)
{
    VIEW_READ_STREAM stream(bytes.data(), static_cast<int>(bytes.size()));
    return ReadOnePointError(stream, poly, points, count);
}

TEST(OnePointErrorFile, ReadsWhatWasWritten)
{
    const auto cube = Cube();
    const std::string bytes = Bytes(*cube, {{1, 2, 3}, {4, 5, 6}});
    std::unique_ptr<POLYHEDRON> poly;
    std::unique_ptr<DEVORU[]> points;
    int count = -1;
    ASSERT_TRUE(Read(bytes, poly, points, count));
    // Fatal on a mismatch, since the next line indexes points[1].
    ASSERT_EQ(count, 2);
    EXPECT_EQ(points[1].z, 6);
    ASSERT_EQ(poly->vertexCount, 8);
    ASSERT_EQ(poly->boneCount, cube->boneCount);
    ASSERT_EQ(poly->sideCount, 6);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Near(poly->vertices[i], cube->vertices[i], 0));
    // The first loop 0 3 2 1 is held closed.
    EXPECT_EQ(std::vector<uint16_t>(poly->sides[0].loop, poly->sides[0].loop + 5),
              (std::vector<uint16_t>{0, 3, 2, 1, 0}));
    EXPECT_EQ(poly->sides[2].plane.normal.y, cube->sides[2].plane.normal.y);
}

TEST(OnePointErrorFile, NoPointsNoArray)
{
    const auto square = Make({0, 1, 2, 3, 0, END}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    std::unique_ptr<POLYHEDRON> poly;
    // Starts with a real array so that the null check below proves the reader clears the pointer
    // when the count is 0, not merely that it was never set.
    std::unique_ptr<DEVORU[]> points(new DEVORU[1]);
    int count = -1;
    ASSERT_TRUE(Read(Bytes(*square, {}), poly, points, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(poly->sides[0].loop, poly->sides[0].loop + 5),
              (std::vector<uint16_t>{0, 1, 2, 3, 0}));
}

TEST(OnePointErrorFile, BadInputBuildsNothing)
{
    const auto cube = Cube();
    const std::string good = Bytes(*cube, {{1, 2, 3}});
    // Offsets: header 4, counts 6, vertices 8 x 24, bones 12 x 8, then the
    // first side's loop length.
    const size_t bones = 10 + 8 * 24;
    // For the cube the bones start at 10 + 192 = 202 and the sides at 202 + 96 = 298.
    const size_t sides = bones + 12 * 8;
    // Overwrites as many bytes as it is given, so the length and all later offsets stay as in the
    // good data and one field alone is wrong.
    auto with = [&](size_t at, std::initializer_list<unsigned char> b) {
        std::string s = good;
        s.replace(at, b.size(), std::string(b.begin(), b.end()));
        return s;
    };
    std::vector<std::pair<const char*, std::string>> bad;
    // Stops one byte short of the full size, because the whole string is valid; each shorter
    // prefix has to be refused, even one lacking just the last byte.
    for (size_t n = 0; n < good.size(); ++n)
        bad.emplace_back("truncated", good.substr(0, n));
    // The bytes are low first, so this claims 32767 vertices.
    bad.emplace_back("vertex count beyond the data", with(4, {0xFF, 0x7F}));
    // The cube's vertices are 0 to 7 and its sides 0 to 5, so 8 here and 6 in the next case are
    // the first values out of range.
    bad.emplace_back("bone vertex outside", with(bones, {8, 0}));
    bad.emplace_back("bone side outside", with(bones + 6, {6, 0}));
    bad.emplace_back("loop index outside", with(sides + 2, {9, 0}));
    bad.emplace_back("empty loop", with(sides, {0, 0}));
    bad.emplace_back("loop longer than the data", with(sides, {0xFF, 0xFF}));
    // The point count sits 28 bytes before the end: 4 bytes of its own and 24 for the single
    // point.
    bad.emplace_back("point count beyond the data", with(good.size() - 28, {0xFF, 0xFF, 0xFF, 0x0F}));
    bad.emplace_back("point count past int", with(good.size() - 28, {0xFF, 0xFF, 0xFF, 0xFF}));
    for (const auto& [name, bytes] : bad) {
        // A failed read must leave the caller's values as they were, so the polyhedron is compared
        // by address and the count starts at 77, a value no case would produce.
        auto kept = std::make_unique<POLYHEDRON>();
        POLYHEDRON* before = kept.get();
        std::unique_ptr<DEVORU[]> points;
        int count = 77;
        EXPECT_FALSE(Read(bytes, kept, points, count)) << name << " " << bytes.size();
        EXPECT_EQ(kept.get(), before) << name;
        EXPECT_EQ(points, nullptr) << name;
        EXPECT_EQ(count, 77) << name;
    }
}

TEST(OnePointErrorFile, LoadFromTheCurrentFolder)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("one_point_error_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto previous = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back at the end, before the
    // temporary folder is removed.
    std::filesystem::current_path(folder);
    StringSink out;
    TEXT_STREAM text(&out);
    EXPECT_FALSE(OnePointErrorTest(text));  // no file yet
    {
        // The inner block ends the stream's life before the file is opened again for reading.
        STDIO_STREAM file("OnePointError.dat", "wb");
        const auto cube = Cube();
        ASSERT_TRUE(WriteOnePointError(file, *cube, nullptr, 0));
    }
    EXPECT_TRUE(OnePointErrorTest(text));
    // The sink is not cleared after the first call, so this match also shows that the failed call
    // printed nothing.
    EXPECT_EQ(out.text, "0 \n");  // no bone shorter than 1e-9
    std::unique_ptr<POLYHEDRON> poly;
    std::unique_ptr<DEVORU[]> points;
    int count = -1;
    EXPECT_FALSE(LoadOnePointErrorFile("missing.dat", poly, points, count));
    EXPECT_EQ(poly, nullptr);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

TEST(DistanceChecks, ReportOnlyDifferencesAndTheCount)
{
    // Seven corners at each of two heights give the 14 points counted below; with no difference
    // found, the closing line is the entire output.
    const auto prism = Prism(RegularPolygon(7, 2), -1, 1.5);
    StringSink out;
    TEXT_STREAM text(&out);
    BodyDistanceTest(*prism, text);
    EXPECT_EQ(out.text, "end 14 \n");
    // The sink keeps appending, so it is emptied before the second check.
    out.text.clear();
    FeatureDistanceTest(*prism, text);
    EXPECT_EQ(out.text, "end 14 \n");
}

TEST(DistanceChecks, AtMostTenThousandPoints)
{
    // Vertices alone, with no bones or sides, and 2000 more than the limit, so the reported count
    // shows the cut at 10000.
    POLYHEDRON many(12000, 0, 0);
    for (int i = 0; i < 12000; ++i)
        many.vertices[i] = DEVORU(i, 0, 0);
    StringSink out;
    TEXT_STREAM text(&out);
    BodyDistanceTest(many, text);
    EXPECT_EQ(out.text, "end 10000 \n");
    out.text.clear();
    FeatureDistanceTest(many, text);
    EXPECT_EQ(out.text, "end 10000 \n");
}

}  // namespace distance_self_tests_test
