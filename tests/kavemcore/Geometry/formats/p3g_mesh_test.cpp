// P3G binary meshes: the index width switch, versions, truncated and
// hostile files, and saves that never leave a broken file.
#include "Geometry/formats/P3gMesh.h"

#include "Geometry/numeric/streams/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace p3g_mesh_test {

// A strip of triangles over n vertices: facet i is (i, i + 1, n - 1).
P3G_MESH Strip(uint32_t n)
{
    // n must be at least 2, as n - 2 is unsigned. Strip(5) has the facets (0, 1, 4), (1, 2, 4) and
    // (2, 3, 4). Each facet uses the highest index, n - 1, so an index width that is too small
    // would damage the mesh.
    P3G_MESH mesh;
    mesh.vertexCount = n;
    mesh.facetCount = n - 2;
    for (uint32_t i = 0; i < n; ++i) {
        mesh.vertices.push_back(static_cast<float>(i) * 0.5f);
        mesh.vertices.push_back(-static_cast<float>(i));
        mesh.vertices.push_back(1.0f / static_cast<float>(i + 1));
    }
    for (uint32_t i = 0; i + 2 < n; ++i) {
        mesh.facets.push_back(i);
        mesh.facets.push_back(i + 1);
        mesh.facets.push_back(n - 1);
    }
    return mesh;
}

// Gives each test its own folder, named from the process id and the test name, so that tests
// running side by side do not touch each other's files.
class P3gFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("p3g-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have left a folder behind, and its files would
        // upset the entry count in FailedWritesLeaveNoBrokenFile.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const char* name) const { return (dir_ / name).string(); }
    void put(const char* name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before a test opens the file again.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string get(const char* name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Returns the version that was read, or 0 for a refused file. The descriptor is opened and
    // closed here, around the call to read.
    int32_t readFile(P3G_MESH& mesh, const char* name) const
    {
        const int fd = ::open(path(name).c_str(), O_RDONLY);
        EXPECT_GE(fd, 0);
        const int32_t version = mesh.read(fd);
        ::close(fd);
        return version;
    }

    std::filesystem::path dir_;
};

void ExpectSame(const P3G_MESH& a, const P3G_MESH& b)
{
    EXPECT_EQ(a.vertexCount, b.vertexCount);
    EXPECT_EQ(a.facetCount, b.facetCount);
    // Floats are compared exactly, as saving and loading must not change a coordinate.
    EXPECT_TRUE(a.vertices == b.vertices);
    EXPECT_TRUE(a.facets == b.facets);
}


// 65536 vertices have 65535 as their highest index, which still fits in two bytes. With 65537 the
// index 65536 appears and all indices take four.
TEST_F(P3gFiles, IndexWidthFollowsTheVertexCount)
{
    const struct {
        uint32_t vertices;
        size_t indexBytes;
    } cases[] = {{3, 2}, {65536, 2}, {65537, 4}};
    for (const auto& c : cases) {
        const P3G_MESH mesh = Strip(c.vertices);
        ASSERT_TRUE(WriteP3g(mesh, path("m.p3g").c_str()));
        const std::string bytes = get("m.p3g");
        // 12 bytes of header, 12 per vertex and three indices per facet: for 3 vertices and 1
        // facet that is 12 + 36 + 6 = 54.
        EXPECT_EQ(bytes.size(), 12 + 12 * size_t(c.vertices) + 3 * c.indexBytes * (c.vertices - 2)) << c.vertices;
        EXPECT_EQ(LoadLE32(reinterpret_cast<const unsigned char*>(bytes.data())), 1001u);
        P3G_MESH back;
        ASSERT_TRUE(LoadP3g(back, path("m.p3g").c_str())) << c.vertices;
        ExpectSame(back, mesh);
    }
}

TEST_F(P3gFiles, VersionsAndRefusedFilesKeepTheMesh)
{
    const P3G_MESH mesh = Strip(5);
    const std::string good = mesh.bytes();
    // Copies the good file and replaces one 32-bit word: the version at offset 0, the vertex count
    // at 4 or the facet count at 8.
    auto withWord = [&](size_t at, uint32_t value) {
        std::string b = good;
        StoreLE32(reinterpret_cast<unsigned char*>(b.data()) + at, value);
        return b;
    };
    const size_t facetsAt = 12 + 12 * 5;
    std::string badIndex = good;
    // Indices are two bytes wide here, so the third one starts 4 bytes in. Facet 0 is (0, 1, 4);
    // changing the low byte turns 4 into 5, the first value out of range.
    badIndex[facetsAt + 4] = 5;  // the third index of facet 0: vertex 5 of 5
    const struct {
        const char* name;
        std::string bytes;
        int32_t version;
    } cases[] = {
        {"1001", good, 1001},
        {"1000", withWord(0, 1000), 1000},
        {"1002", withWord(0, 1002), 0},
        {"short version", good.substr(0, 3), 0},
        {"short counts", good.substr(0, 10), 0},
        {"cut in the vertices", good.substr(0, 40), 0},
        {"cut in the facets", good.substr(0, good.size() - 1), 0},
        {"index not below the vertex count", badIndex, 0},
        {"vertex count beyond the file", withWord(4, 0xFFFFFFFFu), 0},
        {"facet count beyond the file", withWord(8, 0x40000000u), 0},
        {"facets without vertices", withWord(4, 0), 0},
    };
    for (const auto& c : cases) {
        put("case.p3g", c.bytes);
        // The target starts as a mesh unlike the one in the file, so a refused read that had
        // already stored some of its data would be noticed.
        P3G_MESH target = Strip(4);
        EXPECT_EQ(readFile(target, "case.p3g"), c.version) << c.name;
        ExpectSame(target, c.version ? mesh : Strip(4));
    }
    P3G_MESH none;
    EXPECT_FALSE(LoadP3g(none, path("missing.p3g").c_str()));
    EXPECT_EQ(none.read(-1), 0);
}

// Counts a pipe cannot tell the size of are refused when the data ends,
// without first allocating what the counts claim.
TEST(P3gPipe, HugeCountsOverAPipeAreRefused)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    unsigned char head[12 + 24];
    StoreLE32(head, 1001);
    StoreLE32(head + 4, 0xFFFFFFF0u);
    StoreLE32(head + 8, 0xFFFFFFF0u);
    // The 36 bytes fit into the pipe's buffer, so the write returns before anything reads. The
    // write end is closed next, or the read would wait for more data instead of meeting the end.
    ASSERT_EQ(::write(fds[1], head, sizeof head), ssize_t(sizeof head));
    ::close(fds[1]);
    P3G_MESH mesh = Strip(3);
    EXPECT_EQ(mesh.read(fds[0]), 0);
    ::close(fds[0]);
    EXPECT_EQ(mesh.vertexCount, 3u);
}

TEST_F(P3gFiles, FailedWritesLeaveNoBrokenFile)
{
    const P3G_MESH mesh = Strip(5);
    EXPECT_FALSE(mesh.write(-1));
    // A full device: every byte must be written.
    const int full = ::open("/dev/full", O_WRONLY);
    // Skipped where the system has no such device. On Linux, writes to it fail for lack of space.
    if (full >= 0) {
        EXPECT_FALSE(mesh.write(full));
        ::close(full);
    }
    // A save that cannot be made keeps the old file and leaves nothing
    // beside it.
    put("old.p3g", "old");
    EXPECT_FALSE(WriteP3g(mesh, (path("no-such-folder") + "/m.p3g").c_str()));
    // A folder already holds the target name, so the finished file cannot take its place. The
    // folder must survive the attempt.
    std::filesystem::create_directory(path("taken.p3g"));
    EXPECT_FALSE(WriteP3g(mesh, path("taken.p3g").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(path("taken.p3g")));
    ASSERT_TRUE(WriteP3g(mesh, path("old.p3g").c_str()));
    EXPECT_EQ(get("old.p3g"), mesh.bytes());
    // Counts what is left in the folder: a temporary file forgotten by one of the failed saves
    // would be a third entry.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_))
        ++entries;
    EXPECT_EQ(entries, 2) << "old.p3g and taken.p3g only";
}

}  // namespace p3g_mesh_test
