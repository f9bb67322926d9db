#include "platform/Paths.h"
#include "TempDir.h"

#include <fstream>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace platform;

TEST(Paths, BackslashNamesBecomeNative) {
    EXPECT_EQ(toNativePath("System\\Project.ini"), "System/Project.ini");
    EXPECT_EQ(joinPath("/opt/app/", "\\System\\Drivers.ini"), "/opt/app/System/Drivers.ini");
    EXPECT_EQ(joinPath("", "a\\b"), "a/b");
    EXPECT_TRUE(hasDriveLetter("C:\\x.mmd"));
    EXPECT_FALSE(hasDriveLetter("System\\x"));
    EXPECT_TRUE(isRootedPath("\\a"));
    EXPECT_FALSE(isRootedPath("a"));
}

TEST(Paths, MixedCaseNameIsFound) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "System");
    std::ofstream(dir / "System/Project.ini") << "x";
    auto exact = resolveFile("System\\Project.ini", dir.str());
    ASSERT_TRUE(exact);
    EXPECT_EQ(*exact, dir / "System/Project.ini");
    auto folded = resolveFile("SYSTEM\\project.INI", dir.str());
    ASSERT_TRUE(folded);
    EXPECT_EQ(*folded, dir / "System/Project.ini");
    EXPECT_FALSE(resolveFile("System\\Missing.ini", dir.str()));
    EXPECT_FALSE(resolveFile("Nope\\Project.ini", dir.str()));
}

TEST(Paths, FoldersFollowTheEnvironment) {
    TempDir dir;
    ::setenv("VT_DATA_HOME", (dir / "data").c_str(), 1);
    EXPECT_EQ(dataDir(), dir / "data");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "data"));
    std::string p = dataFilePath("Logs\\run.log");
    EXPECT_EQ(p, dir / "data/Logs/run.log");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "data/Logs"));
    std::ofstream(p) << "x";
    EXPECT_EQ(findDataFile("logs\\RUN.log").value_or(""), p);
    // Output files: relative names under the data folder, rooted ones as
    // they are; the folders made either way.
    EXPECT_EQ(outputFilePath("Out\\stat.txt"), dir / "data/Out/stat.txt");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "data/Out"));
    const std::string rooted = dir / "elsewhere/deep/x.sys";
    EXPECT_EQ(outputFilePath(rooted), rooted);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "elsewhere/deep"));
    ::unsetenv("VT_DATA_HOME");
}

TEST(Paths, ReadFileTakesRegularFilesWithinTheLimit) {
    TempDir dir;
    const std::string f = dir / "ten.bin";
    ASSERT_TRUE(writeFileAtomic(f, std::string(10, 'x')));
    EXPECT_EQ(readFile(f, 10).value_or(""), std::string(10, 'x'));
    EXPECT_FALSE(readFile(f, 9).has_value());
    const std::string big = dir / "big.bin";
    ASSERT_TRUE(writeFileAtomic(big, std::string(100000, 'y')));
    EXPECT_EQ(readFile(big).value_or("").size(), 100000u);
    const std::string empty = dir / "empty.bin";
    ASSERT_TRUE(writeFileAtomic(empty, ""));
    EXPECT_EQ(readFile(empty), std::optional<std::string>(""));
    // Folders and devices (one that never ends, one that waits) are no files.
    EXPECT_FALSE(readFile(dir.path.string()).has_value());
    EXPECT_FALSE(readFile("/dev/zero").has_value());
    EXPECT_FALSE(readFile("/dev/null").has_value());
    EXPECT_FALSE(readFile(dir / "missing.bin").has_value());
}

TEST(Paths, AtomicWriteReplacesWholeFile) {
    TempDir dir;
    std::string f = dir / "a.txt";
    ASSERT_TRUE(writeFileAtomic(f, "first"));
    ASSERT_TRUE(writeFileAtomic(f, "second"));
    EXPECT_EQ(readFile(f).value_or(""), "second");
    EXPECT_FALSE(writeFileAtomic(dir / "no/such/folder/a.txt", "x"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

TEST(Paths, AtomicWriterInPiecesReplacesOnlyOnCommit) {
    TempDir dir;
    const std::string f = dir / "a.stl";
    ASSERT_TRUE(writeFileAtomic(f, "old"));
    const std::string piece(100000, 'x');
    {
        AtomicFileWriter file(f);
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(file.write(piece.data(), piece.size()));
        ASSERT_TRUE(file.write("end", 3));
        EXPECT_EQ(readFile(f).value_or(""), "old");  // not yet in place
    }  // dropped without commit
    EXPECT_EQ(readFile(f).value_or(""), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);

    AtomicFileWriter file(f);
    ASSERT_TRUE(file.write(piece.data(), piece.size()) && file.write("end", 3));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readFile(f).value_or(""), piece + "end");
    EXPECT_FALSE(file.commit());  // once only
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);

    AtomicFileWriter nowhere(dir / "no/such/folder/a.stl");
    EXPECT_FALSE(nowhere.ok());
    EXPECT_FALSE(nowhere.write("x", 1));
    EXPECT_FALSE(nowhere.commit());
}

TEST(Paths, AtomicWriteKeepsTheReplacedModeAndMakesNewFilesAsAnyWriterWould) {
    TempDir dir;
    const mode_t saved = ::umask(022);
    const std::string fresh = dir / "new.stl";
    ASSERT_TRUE(writeFileAtomic(fresh, "made"));
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);  // 0666 less the umask, not 0600

    const std::string kept = dir / "kept.mmd";
    std::ofstream(kept) << "old";
    ::chmod(kept.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomic(kept, "new"));
    ASSERT_EQ(::stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(kept).value_or(""), "new");
    ::umask(saved);
}
