// The file and folder commands: dir, cd, mkdir, del, rename, type,
// loadbmp and LoadProjectList with the project list.

#include "../../mainlib/FoldersTestSupport.h"

#include "mainlib/GrayImage.h"
#include "Photo/PhotoFileList.h"
#include "ui/desktop/FileCommands.h"
#include "mainlib/ScreenBitmap.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/PictureControl.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace folders_test;
using loop_test::Line;
namespace fs = std::filesystem;

// Sets the modification time of a file or folder.
void SetTime(const std::string& path, time_t when)
{
    // Both entries get the same second with no nanoseconds: the first is the access time, the
    // second the modification time. The call works on a folder as well as on a file.
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    // In a helper a failed ASSERT leaves just the helper, so the test goes on and would then fail
    // on the time it prints.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The time as the listing shows it, in local time, so the expected text follows the time zone of
// the machine that runs the test.
std::string TimeText(time_t when)
{
    char text[32];
    ::ctime_r(&when, text);
    // ctime_r writes 24 characters, a line feed and a null; taking 24 drops the line feed.
    return std::string(text, 24);
}

// Builds the line expected of dir: the name padded to 12 on the left, the size set right in 8,
// then two spaces and the time. Widths are minimums, so a longer name or size pushes the rest
// along and is not cut.
std::string Entry(const char* name, const char* size, time_t when)
{
    char line[128];
    std::snprintf(line, sizeof line, "%-12s %8s  %s", name, size, TimeText(when).c_str());
    return line;
}

// ---- dir ------------------------------------------------------------------------------------

class DirTest : public FoldersTest {
protected:
    CurrentFolder current_;
};

TEST_F(DirTest, ListsEntriesThenTheSingularSummary)
{
    // The folder is made first but expected second, so the listing follows neither the order of
    // creation nor folders first.
    fs::create_directory("photos");
    current_.write("a.txt", "x");
    // The times are set after the files are written, since a write would replace them with the
    // present time. They differ so that a swapped time shows up.
    SetTime("photos", 1000000000);
    SetTime("a.txt", 1100000000);
    Run("dir");
    EXPECT_EQ(Texts(), (std::vector<std::string>{Entry("a.txt", "1", 1100000000), Entry("photos", "<DIR>", 1000000000),
                                                 "1 dir, 1 file 1 byte"}));
}

// The mask *.dat also takes two.DAT, so it ignores case. Two files of 10 bytes give "2 files 20
// bytes", while skip.txt is neither listed nor counted.
TEST_F(DirTest, PluralsAndTheMask)
{
    current_.write("one.dat", std::string(10, 'x'));
    current_.write("two.DAT", std::string(10, 'y'));
    current_.write("skip.txt", "z");
    Run("dir *.dat");
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts.back(), "0 dir, 2 files 20 bytes");
    Run("dir nothing.*");
    // Zero takes the singular for files and bytes, so the plural starts at two.
    EXPECT_EQ(Texts().back(), "0 dir, 0 file 0 byte");
}

TEST_F(DirTest, SizesBeyondTwoGigabytesAreSummedWhole)
{
    // Sparse: no disk space is used.
    {
        // The stream is a temporary that just creates the empty file and closes it again;
        // resize_file needs a file that exists.
        std::ofstream(current_.folder().file("big.raw"));
    }
    // 3221225472 is 3 x 2^30, above the signed 32-bit limit of 2147483647, so a size or sum held
    // in an int would come out wrong. With the 2 bytes of "small" the sum is 3221225474.
    fs::resize_file("big.raw", 3221225472ull);
    current_.write("small", "ab");
    Run("dir");
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    // Compares 12 characters of padded name, a space and 10 digits, 23 in all. The size overflows
    // its 8 columns and must still be shown whole; the time after it is left out because it is not
    // set here.
    EXPECT_EQ(texts[0].substr(0, 23), "big.raw      3221225472");
    EXPECT_EQ(texts.back(), "0 dir, 2 files 3221225474 bytes");
}

// ---- cd, mkdir, del, rename -----------------------------------------------------------------

class FolderCommandsTest : public FoldersTest {
protected:
    CurrentFolder current_;
};

TEST_F(FolderCommandsTest, CdToAMissingFolderChangesNothingAndSaysWhy)
{
    // Taken before the command, so that the comparison shows the process is still in the folder it
    // started from.
    const fs::path before = fs::current_path();
    Run("cd missing");
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"cd: missing: No such file or directory"}));
}

TEST_F(FolderCommandsTest, CdChangesTheFolderAndScansItsPhotos)
{
    // The name differs in case from the one typed below, while the registry must keep FRONT.BMP as
    // it is spelled on disk.
    current_.write("Shots/FRONT.BMP", "x");
    Run("cd shots");  // found without regard to case
    EXPECT_EQ(fs::current_path(), fs::path(current_.path()) / "Shots");
    // The link is checked first because the next line goes through it to the name.
    ASSERT_NE(PhotoFileRegistry.findLinkOfType(PHOTO_FILE_ENTRY_TYPE), nullptr);
    EXPECT_STREQ(PhotoFileRegistry.findLinkOfType(PHOTO_FILE_ENTRY_TYPE)->target()->getName(), "FRONT.BMP");
    Run("cd ..");
    EXPECT_EQ(fs::current_path(), fs::path(current_.path()));
    // The parent holds no photo of its own, so the scan after "cd .." has to drop FRONT.BMP;
    // entries of the folder left behind must not stay in the registry.
    EXPECT_EQ(PhotoFileRegistry.findLinkOfType(PHOTO_FILE_ENTRY_TYPE), nullptr);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(FolderCommandsTest, MkdirDelAndRenameActSilentlyAndSayWhyTheyFailed)
{
    Run("mkdir made");
    EXPECT_TRUE(fs::is_directory("made"));
    Run("mkdir made\\inner");  // the stored separator
    EXPECT_TRUE(fs::is_directory("made/inner"));

    current_.write("old.txt", "1");
    current_.write("other.txt", "2");
    Run("rename old.txt new.txt");
    // Both names are checked, since a copy would also make new.txt appear.
    EXPECT_FALSE(fs::exists("old.txt"));
    EXPECT_TRUE(fs::exists("new.txt"));
    EXPECT_TRUE(Texts().empty());
    // A rename never replaces a file.
    Run("rename new.txt other.txt");
    // The source must survive a refused rename, otherwise its content would be lost.
    EXPECT_TRUE(fs::exists("new.txt"));
    EXPECT_EQ(fs::file_size("other.txt"), 1u);

    Run("del new.txt");
    EXPECT_FALSE(fs::exists("new.txt"));
    Run("del made");  // not a file
    EXPECT_TRUE(fs::exists("made"));
    // The failing commands run on without a look at the output between them; their messages are
    // compared together at the end.
    Run("del missing.txt");
    Run("mkdir C:\\x");  // no drive letters here
    EXPECT_FALSE(fs::exists("C:"));
    // Four failures give four lines in the order they ran, and the commands that worked add none.
    // Each line starts with the command and the name as typed; a refused rename names its source,
    // not its target.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"rename: new.txt: File exists",
                                                 "del: made: Is a directory",
                                                 "del: missing.txt: No such file or directory",
                                                 "mkdir: C:\\x: drive letters have no meaning here"}));
}

// ---- type ---------------------------------------------------------------------------------

class TypeTest : public FoldersTest {
protected:
    CurrentFolder current_;
};

// A line of 100 characters is cut into 79 and 21. Cutting starts afresh at each line feed: the 21
// left over from the first line are not filled up with text of the second.
TEST_F(TypeTest, LongLinesComeInPiecesOf79InColour187)
{
    const std::string a(100, 'a');
    const std::string b(100, 'b');
    current_.write("long.txt", a + "\n" + b + "\n");
    Run("type long.txt");
    EXPECT_EQ(loop_test::TerminalLines(), (std::vector<Line>{{std::string(79, 'a'), 187},
                                                             {std::string(21, 'a'), 187},
                                                             {std::string(79, 'b'), 187},
                                                             {std::string(21, 'b'), 187}}));
}

TEST_F(TypeTest, ShowsALastLineWithoutLineFeedAndDropsCarriageReturns)
{
    // Three cases in one file: a line ended by CR LF, an empty line that must still give an empty
    // row, and a last line that ends with the file.
    current_.write("short.txt", "first\r\n\nlast");
    Run("type short.txt");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"first", "", "last"}));
}

TEST_F(TypeTest, AnUnopenableFileShowsOnlyWhy)
{
    Run("type missing.txt");
    fs::create_directory("folder");
    Run("type folder");
    // This device delivers zeros without end, so the command has to refuse it before reading; a
    // read up to the end would never return.
    Run("type /dev/zero");
    // A missing file names the folders tried, the working folder first.
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    // rfind with position 0 finds the text just at the start, so this is a prefix test. The
    // folders named after the first one are left open.
    EXPECT_EQ(texts[0].rfind("type: cannot read missing.txt: there is no such file in " + fs::current_path().string() +
                                 ", ",
                             0),
              0u)
        << texts[0];
    EXPECT_EQ(texts[1], "type: cannot read folder: it is a folder");
    EXPECT_EQ(texts[2], "type: cannot read /dev/zero: it is not a regular file");
}

TEST_F(TypeTest, TheTerminalEndsOnTheLastLine)
{
    std::string text;
    // Forty short lines, each of one piece, so the terminal's line count equals the number of
    // lines written.
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\n";
    current_.write("many.txt", text);
    Run("type many.txt");
    Terminal* terminal = GetOpenTerminal();
    ASSERT_NE(terminal, nullptr);
    ASSERT_EQ(terminal->getLineCount(), 40);
    // Rows count from 1, so the last visible row is top + rows - 1. With 10 visible rows, for
    // example, the top would have to be 31 to end on 40.
    EXPECT_EQ(terminal->getList()->getTop() + terminal->getVisibleRows() - 1, 40);
}

// ---- loadbmp ------------------------------------------------------------------------------

class LoadBmpTest : public FoldersTest {
protected:
    void SetUp() override
    {
        FoldersTest::SetUp();
        // Comes after the base set-up. The window position expected further down is derived from
        // this size.
        SetScreenSize(1024, 768);  // the pointer at (512, 384)
    }
    void TearDown() override
    {
        // The base cleans up while the screen still has its size; the size goes back to 0 by 0
        // afterwards, so that later tests do not inherit it.
        FoldersTest::TearDown();
        SetScreenSize(0, 0);
    }

    CurrentFolder current_;
};

TEST_F(LoadBmpTest, AMissingFileIsReportedAndOpensNothing)
{
    Run("loadbmp missing.bmp");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Can not find file 'missing.bmp'"}));
    EXPECT_TRUE(NewPanels().empty());
}

TEST_F(LoadBmpTest, AFileThatIsNoBitmapIsReportedOnceByItsReader)
{
    // The file starts with the BM signature of a bitmap, so it fails on what follows and not on
    // its first two bytes.
    current_.folder().write("broken.bmp", "BM not a bitmap at all");
    Run("loadbmp broken.bmp");
    const std::vector<std::string> out = Texts();
    // One line means the command adds no message of its own to the reader's, in particular not the
    // one for a missing file.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].rfind("Cannot read bitmap broken.bmp: ", 0), 0u) << out[0];
    EXPECT_TRUE(NewPanels().empty());
}

TEST_F(LoadBmpTest, OpensAPictureViewAtTheMouseAndReleasesTheCache)
{
    // The picture is chosen wider than the view and lower than it, 300 against 240 and 100 against
    // 200, so that the two scroll bars must differ.
    WriteTestBitmap(current_.folder().file("wide.bmp"), 300, 100);
    Run("loadbmp wide.bmp c");
    EXPECT_TRUE(Texts().empty());
    const std::vector<PANEL*> panels = NewPanels();
    ASSERT_EQ(panels.size(), 1u);
    auto* panel = dynamic_cast<PICTURE_PANEL*>(panels[0]);
    ASSERT_NE(panel, nullptr);
    // The title is the file name alone, without the extra word of the command.
    EXPECT_STREQ(panel->getTitle(), "wide.bmp");
    const DesktopWindow* window = panel->getWindow();
    // The window is centred on the pointer across and starts 8 above it: 512 - 256 / 2 = 384 and
    // 384 - 8 = 376.
    EXPECT_EQ((std::vector<int>{window->left, window->top, window->width, window->height}),
              (std::vector<int>{384, 376, 256, 256}));

    // The picture is wider than the view: a horizontal bar only.
    SCROLL_VIEW* view = panel->view;
    EXPECT_EQ(view->box.left, 8);
    EXPECT_EQ(view->box.top, 32);
    EXPECT_TRUE(view->hasHorizontalBar());
    EXPECT_FALSE(view->hasVerticalBar());
    // The window's 256 less a margin of 8 on each side gives 240.
    EXPECT_EQ(view->viewportWidth(), 240);
    EXPECT_EQ(view->viewportHeight(), 200);
    EXPECT_EQ(panel->picture->width(), 300);
    EXPECT_EQ(panel->picture->height(), 100);
    EXPECT_TRUE(panel->picture->isAttached());

    // A window repaint reaches the picture through the control base.
    GRAY_IMAGE image(300, 100);
    ASSERT_NE(image.pixels(), nullptr);
    IMAGE_CANVAS canvas(&image);
    // The call goes through a base pointer, as a window draws its controls, so a draw that failed
    // to override the base's would leave the image untouched.
    static_cast<Control*>(panel->picture)->draw(&canvas);
    // The pixels lie row after row, 300 to a row, so this is column 20 of row 7, index 2120.
    EXPECT_EQ(image.pixels()[7 * 300 + 20], 27);

    // The cache keeps no reference of the command's.
    ScreenBitmap* cached = LoadScreenBitmap("wide.bmp");
    ASSERT_NE(cached, nullptr);
    // The one reference is the one this call just took. The panel is still open, so neither it nor
    // the command holds a reference to the cached bitmap.
    EXPECT_EQ(cached->referenceCount, 1);
    ReleaseScreenBitmap(cached);
}

// ---- Project list ---------------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> Pairs()
{
    // Copies the list into strings, so that the result does not depend on a later reload. Having
    // no list and having an empty one both give an empty vector.
    std::vector<std::pair<std::string, std::string>> pairs;
    // The array has no count; an entry whose first is null ends it.
    for (const PROJECT_LIST_PAIR* p = GetProjectList(); p && p->first; ++p)
        pairs.emplace_back(p->first, p->second);
    return pairs;
}

class ProjectListTest : public FoldersTest {
protected:
    CurrentFolder current_;
};

TEST_F(ProjectListTest, EachLineOfTwoOrMoreWordsGivesItsFirstTwo)
{
    // The comment line, the single word and the empty line give no pair. Quotes keep "Sample
    // 1.mmd" in one word, words after the second are dropped, and a carriage return does not stick
    // to the name. A backslash at the end of a line joins the next one, while inside a word it is
    // kept. The last line has no line feed.
    current_.write("list.txt",
                   "; projects\n"
                   "one\n"
                   "Sample \"Data\\Sample 1.mmd\" extra words\n"
                   "\n"
                   "Other Data\\other.mmd\r\n"
                   "Joined \\\n"
                   "  Data\\joined.mmd\n"
                   "Last Data\\last.mmd");
    Run("LoadProjectList list.txt");
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(Pairs(), (std::vector<std::pair<std::string, std::string>>{{"Sample", "Data\\Sample 1.mmd"},
                                                                         {"Other", "Data\\other.mmd"},
                                                                         {"Joined", "Data\\joined.mmd"},
                                                                         {"Last", "Data\\last.mmd"}}));
}

TEST_F(ProjectListTest, AMissingFileKeepsTheListAndAnEmptyOneRemovesIt)
{
    current_.write("list.txt", "A a.mmd\n");
    // Loads a list that the failed commands below must leave in place; 1 is the answer for
    // success.
    ASSERT_EQ(LoadProjectListFile("list.txt"), 1);
    Run("LoadProjectList missing.txt");
    fs::create_directory("folder");
    Run("LoadProjectList folder");
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rfind("LoadProjectList: cannot read missing.txt: there is no such file in " +
                                 fs::current_path().string() + ", ",
                             0),
              0u)
        << texts[0];
    EXPECT_EQ(texts[1], "LoadProjectList: cannot read folder: it is a folder");
    EXPECT_EQ(Pairs(), (std::vector<std::pair<std::string, std::string>>{{"A", "a.mmd"}}));

    current_.write("empty.txt", "");
    // An empty file is read with success and so replaces the old list by none, unlike a file that
    // cannot be read.
    EXPECT_EQ(LoadProjectListFile("empty.txt"), 1);
    EXPECT_EQ(GetProjectList(), nullptr);

    current_.write("words.txt", "single\n; note\n");
    // Loaded again first, as the list is already gone here; otherwise the null below would prove
    // nothing about words.txt.
    ASSERT_EQ(LoadProjectListFile("list.txt"), 1);
    EXPECT_EQ(LoadProjectListFile("words.txt"), 1);
    EXPECT_EQ(GetProjectList(), nullptr);
}

}  // namespace
