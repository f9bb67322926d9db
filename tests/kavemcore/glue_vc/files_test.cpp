/*
 * Exercises file searches, file calls on stored names and the assertion texts, using real files in
 * temporary folders. Stored names may carry backslashes and differ in case from the file on disk,
 * and must still reach it. The search tests share the FindTest folder, and List runs a search to
 * its end and closes it. The assertion tests set up an AssertRecorder first, so that each box is
 * answered and its message kept.
 */
#include "GlueTestSupport.h"
#include "glue_vc/Assert.h"
#include "glue_vc/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Entry {
    std::string name;
    uint32_t attributes;
};

// Needed by EXPECT_EQ to compare whole lists, order included.
bool operator==(const Entry& a, const Entry& b)
{
    return a.name == b.name && a.attributes == b.attributes;
}

// GoogleTest prints entries with this when a comparison fails; the stream is set back to decimal
// for whatever follows.
std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << e.name << "/0x" << std::hex << e.attributes << std::dec;
}

// Every entry a search lists; the record's attribute word holds the wanted
// mask after each call.
std::vector<Entry> List(const std::string& pattern, uint32_t mask)
{
    std::vector<Entry> entries;
    FIND_RECORD record;
    // Both calls return 0 for a found entry and 1 when there is none.
    for (int r = FindFirst(&record, pattern.c_str(), mask); r == 0; r = FindNext(&record)) {
        // The record has two attribute words: data.attrib holds the mask asked for, while
        // attributes describes the entry found.
        EXPECT_EQ(record.data.attrib, mask);
        entries.push_back({record.data.name, record.attributes});
    }
    // A finished search keeps answering 1 until it is closed.
    EXPECT_EQ(FindNext(&record), 1);
    FindClose(&record);
    EXPECT_EQ(record.handle, -1);
    return entries;
}

class FindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The capital D matters: another test asks for this folder as DATA.
        folder_ = dir_.path() + "/Data";
        dir_.write("Data/plain.ini", "p");
        dir_.write("Data/other.INI", "o");
        dir_.write("Data/.hidden", "h");
        // The five bytes are the size that FillsSizeAndTimes expects.
        const std::string readOnly = dir_.write("Data/ReadOnly.txt", "12345");
        ::chmod(readOnly.c_str(), 0444);
        ::mkdir((folder_ + "/Sub").c_str(), 0755);
    }

    TempDir dir_;
    std::string folder_;
};

TEST_F(FindTest, ListsFoldersDotAndReadOnlyFilesInNameOrder)
{
    // The order ignores case: plain.ini comes before ReadOnly.txt, while plain byte order would
    // put the capital R first.
    const std::vector<Entry> expected = {
        {".", FILE_ATTR_DIRECTORY},       {"..", FILE_ATTR_DIRECTORY}, {".hidden", FILE_ATTR_HIDDEN},
        {"other.INI", 0},                 {"plain.ini", 0},            {"ReadOnly.txt", FILE_ATTR_READONLY},
        {"Sub", FILE_ATTR_DIRECTORY},
    };
    // The pattern *.* also matches names without a dot, such as Sub.
    EXPECT_EQ(List(folder_ + "\\*.*", 0x30), expected);
    // Nothing here is a system entry, so the mask's bit 1 changes nothing.
    EXPECT_EQ(List(folder_ + "/*", 0x31), expected);
}

TEST_F(FindTest, MatchesWildcardsWithoutRegardToCase)
{
    const std::vector<Entry> ini = {{"other.INI", 0}, {"plain.ini", 0}};
    EXPECT_EQ(List(folder_ + "\\*.ini", 0x30), ini);
    // The stored form: backslashes and a folder name in another case.
    EXPECT_EQ(List(dir_.path() + "\\DATA\\*.InI", 0x30), ini);
    // The question mark stands for one character, here the a of plain.
    EXPECT_EQ(List(folder_ + "\\pl?in.*", 0x30), (std::vector<Entry>{{"plain.ini", 0}}));
    // Without a wildcard the search finds the folder itself, not what it contains.
    EXPECT_EQ(List(folder_ + "\\sub", 0x30), (std::vector<Entry>{{"Sub", FILE_ATTR_DIRECTORY}}));
    EXPECT_EQ(List(folder_ + "\\*.txt", 0x30)[0].name, "ReadOnly.txt");
}

TEST_F(FindTest, FillsSizeAndTimes)
{
    FIND_RECORD record;
    ASSERT_EQ(FindFirst(&record, (folder_ + "\\readonly.TXT").c_str(), 0x30), 0);
    EXPECT_EQ(record.data.size, 5u);
    // A file's time may come from a finer clock than time()'s: a second
    // ahead at most.
    const time_t now = std::time(nullptr);
    EXPECT_LE(record.data.timeWrite, now + 1);
    EXPECT_GT(record.data.timeWrite, now - 3600);
    EXPECT_GT(record.data.timeCreate, now - 3600);
    FindClose(&record);
}

TEST_F(FindTest, NothingMatching)
{
    FIND_RECORD record;
    // The folder exists but nothing in it matches, so the search is open although the result is 1,
    // and it has to be closed.
    EXPECT_EQ(FindFirst(&record, (folder_ + "\\*.bmp").c_str(), 0x30), 1);
    // The handle stays for FindClose.
    EXPECT_NE(record.handle, -1);
    EXPECT_EQ(FindNext(&record), 1);
    FindClose(&record);
    EXPECT_EQ(record.handle, -1);

    EXPECT_EQ(FindFirst(&record, (dir_.path() + "\\Missing\\*.*").c_str(), 0x30), 1);
    // A missing folder opens no search, so there is no handle to close.
    EXPECT_EQ(record.handle, -1);
    // Nothing follows the last backslash, so there is no name to match.
    EXPECT_EQ(FindFirst(&record, (folder_ + "\\").c_str(), 0x30), 1);
    FindClose(&record);
}

TEST_F(FindTest, VolumeLabelBitAssertsAndMatchesNothing)
{
    AssertRecorder boxes;
    FIND_RECORD record;
    // 0x38 is the usual 0x30 with bit 0x08 added. The pattern would match every entry, so the 1
    // comes from that bit alone.
    EXPECT_EQ(FindFirst(&record, (folder_ + "\\*.*").c_str(), 0x38), 1);
    EXPECT_EQ(record.handle, -1);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_NE(boxes.messages()[0].find("assertion failed: file glue_vc, line 225"), std::string::npos);
}

TEST(FileTimeText, IsTheCtimeTextOfTheCreationTime)
{
    const char* saved = std::getenv("TZ");
    // Copied before TZ changes, since setenv may invalidate the pointer from getenv.
    const std::string savedZone = saved ? saved : "";
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    FIND_RECORD record{};
    // 741476948 is 8581 whole days, which lead to 30 June 1993, and 78548 seconds, which are
    // 21:49:08. The zone is set to UTC above so that this holds on any machine.
    record.data.timeCreate = 741476948;
    // The ctime text has 24 characters, a newline and a zero, which makes 26; the expected text
    // has no newline.
    char text[26];
    FileTimeText(text, &record);
    EXPECT_STREQ(text, "Wed Jun 30 21:49:08 1993");
    record.data.timeCreate = 0;
    FileTimeText(text, &record);
    EXPECT_STREQ(text, "Thu Jan  1 00:00:00 1970");
    // An unset TZ means the system's zone while an empty one does not, so the two cases are
    // restored differently.
    if (saved) {
        ::setenv("TZ", savedZone.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

TEST(Files, WriteSeekAndReadBackThroughTheStoredName)
{
    TempDir dir;
    const std::string stored = dir.path() + "\\Out.bin";
    const int out = CreateFileWrite(stored.c_str());
    ASSERT_GE(out, 0);
    ASSERT_EQ(::write(out, "abcdef", 6), 6);
    EXPECT_EQ(GetFileLength(out), 6);
    ::close(out);

    struct stat info;
    ASSERT_EQ(::stat((dir.path() + "/Out.bin").c_str(), &info), 0);
    // The mask keeps the nine permission bits: only the owner may read and write a new file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Found again without regard to case.
    const int in = OpenFileRead((dir.path() + "\\OUT.BIN").c_str());
    ASSERT_GE(in, 0);
    // Origin 2 is the end of the file: 6 - 2 gives position 4, where "ef" is left to read.
    EXPECT_EQ(SeekFile(in, -2, 2), 4);
    // Only two bytes are read, so the zeroed third one ends the string.
    char tail[3] = {};
    EXPECT_EQ(::read(in, tail, 2), 2);
    EXPECT_STREQ(tail, "ef");
    EXPECT_EQ(::write(in, "x", 1), -1);  // read-only
    ::close(in);

    const int both = OpenFileReadWrite(stored.c_str());
    ASSERT_GE(both, 0);
    EXPECT_EQ(::write(both, "Z", 1), 1);
    ::close(both);

    EXPECT_EQ(RemoveFile((dir.path() + "\\out.bin").c_str()), 0);
    // The name is gone under its original spelling too, which shows that the removal in lower case
    // hit the same file.
    EXPECT_EQ(OpenFileRead(stored.c_str()), -1);
    EXPECT_EQ(RemoveFile(stored.c_str()), -1);
}

TEST(Files, RenameNeverReplacesAFile)
{
    TempDir dir;
    const std::string a = dir.write("a.txt", "A");
    const std::string b = dir.write("b.txt", "B");
    // The plain POSIX rename would silently replace b.txt, so the refusal has to come from
    // RenameFile.
    EXPECT_EQ(RenameFile(a.c_str(), b.c_str()), -1);
    // errno must be checked before another call can change it.
    EXPECT_EQ(errno, EEXIST);
    // Both files keep their contents.
    char c = 0;
    int fd = OpenFileRead(b.c_str());
    ASSERT_EQ(::read(fd, &c, 1), 1);
    ::close(fd);
    EXPECT_EQ(c, 'B');

    // The target does not exist yet, and its backslash must still become a folder separator.
    const std::string moved = dir.path() + "\\c.txt";
    EXPECT_EQ(RenameFile(a.c_str(), moved.c_str()), 0);
    EXPECT_EQ(OpenFileRead(a.c_str()), -1);
    fd = OpenFileRead(moved.c_str());
    ASSERT_GE(fd, 0);
    ::close(fd);
}

TEST(Files, DriveLettersAreRefused)
{
    EXPECT_EQ(OpenFileRead("C:\\autoexec.bat"), -1);
    EXPECT_EQ(CreateFileWrite("D:\\x.txt"), -1);
    EXPECT_EQ(RemoveFile("C:\\x.txt"), -1);
    // A null name fails like one that cannot be opened.
    EXPECT_EQ(OpenFileRead(nullptr), -1);
}

TEST(Files, GetCurrentDirGivesTheWholeFolder)
{
    char buffer[CURRENT_DIR_SIZE];
    char expected[CURRENT_DIR_SIZE];
    ASSERT_NE(::getcwd(expected, sizeof expected), nullptr);
    EXPECT_EQ(GetCurrentDir(buffer), buffer);
    EXPECT_STREQ(buffer, expected);
}

TEST(Assertions, PrintTheFileAndLineThroughTheAssertionBox)
{
    AssertRecorder boxes;
    // This call hands its first value back and raises no box, unlike the ones below.
    EXPECT_EQ(AssertFailed(5, "glue_vc", 1), 5);
    EXPECT_TRUE(boxes.messages().empty());

    EXPECT_EQ(AssertFail("mainloop", 77), 0);
    EXPECT_EQ(AssertGlueUnsupported(), 0);
    EXPECT_EQ(AssertGlueUnsupported2(), 0);
    EXPECT_EQ(AssertGlueUnsupported3(), 0);
    EXPECT_EQ(AssertGlueUnsupported4(), 0);
    // Listed in the order of the calls above: the first text comes from AssertFail's own
    // arguments, the others from positions fixed in the functions.
    const char* const lines[] = {"file mainloop, line 77", "file glue_vc, line 171", "file glue_vc, line 174",
                                 "file glue_vc, line 177", "file glue_vc, line 216"};
    ASSERT_EQ(boxes.messages().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(boxes.messages()[i].find(std::string("assertion failed: ") + lines[i]), std::string::npos)
            << boxes.messages()[i];
    }
}

TEST(Assertions, TextIsCutToEightyCharacters)
{
    AssertRecorder boxes;
    const std::string file(200, 'f');
    AssertFail(file.c_str(), 12);
    ASSERT_EQ(boxes.messages().size(), 1u);
    const std::string& message = boxes.messages()[0];
    // The fixed beginning takes 23 characters. With 79 characters and a terminating zero filling
    // the eighty, 56 of the 200 letters remain.
    EXPECT_NE(message.find("assertion failed: file " + std::string(79 - 23, 'f')), std::string::npos);
    // One letter more, 57 in a row, must not appear.
    EXPECT_EQ(message.find(std::string(79 - 22, 'f')), std::string::npos);
}

TEST(Assertions, CheckedCopyAssertsEachFlagAndCopies)
{
    AssertRecorder boxes;
    char target[4] = {};
    // The fourth argument raises the box here and the fifth one in the next call. The copy is
    // still made once the box is answered No, and the count of 4 includes the terminating zero.
    CheckedCopy(target, "abc", 4, 1, 0);
    EXPECT_STREQ(target, "abc");
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_NE(boxes.messages()[0].find("line 205"), std::string::npos);
    CheckedCopy(target, "xyz", 4, 0, 1);
    ASSERT_EQ(boxes.messages().size(), 2u);
    EXPECT_NE(boxes.messages()[1].find("line 204"), std::string::npos);
}

}  // namespace
