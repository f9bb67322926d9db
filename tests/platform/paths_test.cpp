#include "platform/Paths.h"
#include "TempDir.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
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

// A shown name has slashes, no "./" in front and the case on disk.
TEST(Paths, AShownNameIsTheRealNameWithSlashes) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "Proj");
    std::ofstream(dir / "Proj/Stone.mmd") << "x";
    EXPECT_EQ(shownPath(dir.str() + "\\PROJ\\stone.MMD"), dir / "Proj/Stone.mmd");
    EXPECT_EQ(shownPath(".\\missing\\Name.mmd"), "missing/Name.mmd");
    EXPECT_EQ(shownPath("./././a"), "a");
    EXPECT_EQ(shownPath(""), "");
    EXPECT_EQ(shownPath("."), ".");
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

// ---- Refused and failed saves -----------------------------------------------------------

TEST(Paths, AtomicWriteRefusesFoldersDevicesAndLinksToThemWithAReason) {
    TempDir dir;
    std::filesystem::create_directories(dir.path / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::filesystem::create_directory_symlink(dir.path / "folder", dir.path / "to-folder");
    std::filesystem::create_symlink("/dev/null", dir.path / "to-device");
    std::filesystem::create_symlink(dir.path / "missing", dir.path / "to-nothing");
    const struct {
        const char* name;
        const char* why;
        int error;
    } cases[] = {
        {"folder", "it is a folder", EISDIR},
        {"pipe", "it is a device or other special file, not a regular file", EINVAL},
        {"to-folder", "it is a symbolic link to a folder", EISDIR},
        {"to-device", "it is a symbolic link to a device or other special file, not a regular file", EINVAL},
        {"to-nothing", "it is a symbolic link to nothing", ENOENT},
    };
    for (const auto& c : cases) {
        errno = 0;
        EXPECT_FALSE(writeFileAtomic(dir / c.name, "data")) << c.name;
        EXPECT_EQ(errno, c.error) << c.name;
        EXPECT_EQ(lastWriteError(), c.why) << c.name;
        AtomicFileWriter pieces(dir / c.name);
        EXPECT_FALSE(pieces.ok());
        EXPECT_EQ(pieces.error(), c.why);
    }
    // Everything stands as it was, and no temporary file is left.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "folder"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir.path / "pipe"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "to-folder"));
    EXPECT_EQ(std::filesystem::read_symlink(dir.path / "to-device"), "/dev/null");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 5);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path / "folder"));

    // A link to a regular file: the target gets the bytes, the link stays.
    std::ofstream(dir / "real.mmd") << "old";
    std::filesystem::create_symlink("real.mmd", dir.path / "link.mmd");
    ASSERT_TRUE(writeFileAtomic(dir / "link.mmd", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / "link.mmd"));
    EXPECT_EQ(readFile(dir / "real.mmd").value_or(""), "new");
}

TEST(Paths, AtomicWriteThatCannotFinishKeepsTheOldFileAndSaysWhy) {
    // A write past the file size limit fails as one on a full disk does.
    TempDir dir;
    const std::string f = dir / "kept.mmd";
    ASSERT_TRUE(writeFileAtomic(f, "old"));
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writeFileAtomic(f, std::string(5000, 'x'));
    const int error = errno;
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(lastWriteError(), "File too large");
    EXPECT_EQ(readFile(f).value_or(""), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);
}

TEST(Paths, AtomicWriteIntoAReadOnlyFolderKeepsTheOldFileAndSaysWhy) {
    TempDir dir;
    std::filesystem::permissions(dir.path, std::filesystem::perms(0755));
    std::filesystem::create_directories(dir.path / "ro");
    const std::string f = dir / "ro/kept.mmd";
    std::ofstream(f) << "old";
    std::filesystem::permissions(dir.path / "ro", std::filesystem::perms(0555));
    // Run as a user without rights over the folder (root has them all).
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(out[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        const bool written = writeFileAtomic(f, "new");
        const std::string why = lastWriteError();
        if (::write(out[1], why.data(), why.size()) < 0) ::_exit(3);
        ::_exit(written ? 1 : 0);
    }
    ::close(out[1]);
    std::string why;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) why.append(buffer, size_t(n));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::filesystem::permissions(dir.path / "ro", std::filesystem::perms(0755));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(why, "Permission denied");
    EXPECT_EQ(readFile(f).value_or(""), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path / "ro"), {}), 1);
}
