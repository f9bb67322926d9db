// Folder objects, project-file entries, file extensions and types, the
// placement of boxes on the screen, and the disk list with its commands.

#include "FoldersTestSupport.h"

#include "document/MemoryStream.h"
#include "mainlib/Console.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/ScreenBitmap.h"
#include "platform/Paths.h"
#include "mainlib/ScreenOutput.h"

#include "mainlib/StationRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace folder_objects_test {

using namespace folders_test;

// ---- Directory ----------------------------------------------------------------------------

struct ChangeCase {
    const char* path;
    std::vector<const char*> names;
    std::vector<std::string> paths;  // after each name
};

class DirectoryChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(DirectoryChange, FollowsEachName)
{
    Directory d;
    d.setPath(GetParam().path);
    std::vector<std::string> seen;
    for (const char* name : GetParam().names) {
        d.changeDir(name);
        // Copied into a string at once, so a later changeDir cannot alter a path already recorded.
        seen.emplace_back(d.getPath());
    }
    EXPECT_EQ(seen, GetParam().paths);
}

// Joining adds a backslash only between two parts: an empty path with a gives a, and b then gives
// a\b. A single dot leaves the path as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryChange,
    ::testing::Values(
        // ".." drops one folder at a time and then stays at the root.
        ChangeCase{"\\data\\photos", {"..", "..", ".."}, {"\\data", "\\", "\\"}},
        // A drive path keeps its bare drive (the form stored paths may have).
        ChangeCase{"C:\\a\\b", {"..", "..", ".."}, {"C:\\a", "C:", "C:"}},
        ChangeCase{"\\data", {".", "x", "y", ".."}, {"\\data", "\\data\\x", "\\data\\x\\y", "\\data\\x"}},
        // The root takes a name without a second backslash.
        ChangeCase{"\\", {"tmp"}, {"\\tmp"}},
        // A path without any backslash stays on "..".
        ChangeCase{"name", {".."}, {"name"}},
        ChangeCase{"", {"a", "b"}, {"a", "a\\b"}}));

TEST(DirectoryTest, StartsEmptyAndKeepsItsOwnCopies)
{
    Directory d;
    EXPECT_EQ(d.getType(), 8194);
    EXPECT_STREQ(d.getPath(), "");
    EXPECT_EQ(d.getName(), nullptr);
    EXPECT_EQ(d.getFlags(), 0);
    EXPECT_TRUE(d.isFile());
    EXPECT_EQ(d.getIcon(), nullptr);

    std::string path = "\\a\\b";
    std::string name = "b";
    d.setPath(path.c_str());
    d.setName(name.c_str());
    // The sources change after the set calls. An object that had kept the pointers would now give
    // \X\b and X.
    path[1] = 'X';
    name[0] = 'X';
    EXPECT_STREQ(d.getPath(), "\\a\\b");
    EXPECT_STREQ(d.getName(), "b");

    // 0x10 is the bit that makes a folder, and 0x04 has no say in it. setFlags replaces the whole
    // value, so the second call drops 0x10 and the object is a file again.
    d.setFlags(0x10 | 0x04);
    EXPECT_TRUE(d.isFolder());
    EXPECT_FALSE(d.isFile());
    d.setFlags(0x04);
    EXPECT_TRUE(d.isFile());
}

TEST(DirectoryTest, IsNeverStoredInProjects)
{
    MEMORY_STREAM stream(16);
    Directory d;
    EXPECT_EQ(d.getSize(stream), 0);
}

// A folder's path in the stored form.
std::string Stored(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

TEST(DirectoryIcon, AFolderLoadsItsOwnPictureOnce)
{
    TempFolder folder;
    WriteTestBitmap(folder.file("_Dir.bmp"), 7, 5);
    Directory d;
    d.setPath(Stored(folder.path()).c_str());
    d.setFlags(0x10);
    d.loadIcon();
    ScreenBitmap* icon = d.getIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getWidth(), 7);
    EXPECT_EQ(icon->getHeight(), 5);
    d.loadIcon();
    // The pointer is compared, not the size: after a second loadIcon, a pointer obtained earlier
    // is still the current one.
    EXPECT_EQ(d.getIcon(), icon);
}

TEST(DirectoryIcon, AFileGetsNone)
{
    TempFolder folder;
    // The picture does exist here, so the null icon comes from the folder flag that was not set,
    // not from a file that was not found.
    WriteTestBitmap(folder.file("_Dir.bmp"), 7, 5);
    Directory d;
    d.setPath(Stored(folder.path()).c_str());
    d.loadIcon();
    EXPECT_EQ(d.getIcon(), nullptr);
}

TEST(ProjectEntryTest, KeepsWhatItWasMadeWith)
{
    Directory folder;
    // The numbers go in as type code, id, version, while the text shows the version before the id:
    // v 3 (7) means id 7 and version 3.
    PROJECT_ENTRY entry(&folder, " >0A01 v 3 (7)", 0x0A01, 7, 3);
    EXPECT_EQ(entry.getType(), 8195);
    EXPECT_STREQ(entry.getName(), " >0A01 v 3 (7)");
    EXPECT_EQ(entry.typeCode, 0x0A01);
    EXPECT_EQ(entry.id, 7);
    EXPECT_EQ(entry.version, 3);
    EXPECT_EQ(entry.picture, nullptr);
    EXPECT_EQ(GetDirectoryOf(&entry), &folder);
    EXPECT_EQ(GetDirectoryOf(nullptr), nullptr);
    entry.setName("Diamond");
    EXPECT_STREQ(entry.getName(), "Diamond");
}

// ---- Extensions and file types ----------------------------------------------------------

struct ExtensionCase {
    const char* name;
    const char* extension;
};

class FileExtension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(FileExtension, IsFoundAmongTheLastFiveCharacters)
{
    const char* found = GetFileExtension(GetParam().name);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found, GetParam().extension);
    // Always a position inside the name.
    EXPECT_GE(found, GetParam().name);
    // Equality is allowed because an empty result points at the terminating zero, as for
    // noextension.
    EXPECT_LE(found, GetParam().name + std::strlen(GetParam().name));
}

// The dot itself must be among the last five characters. In scan.abcd it is at index 4 of 9 and
// just fits; in scan.abcdef it is at index 4 of 11, too early. dir.x\file has 10 characters and
// its dot at index 3, so distance alone rules it out.
INSTANTIATE_TEST_SUITE_P(Cases, FileExtension,
                         ::testing::Values(ExtensionCase{"scan.abcd", "abcd"}, ExtensionCase{"scan.abcdef", ""},
                                           ExtensionCase{"noextension", ""}, ExtensionCase{"a.h", "h"},
                                           ExtensionCase{"a.b.txt", "txt"}, ExtensionCase{".abcd", "abcd"},
                                           ExtensionCase{"dir.x\\file", ""}, ExtensionCase{"", ""}));

TEST(FileExtensionTest, NullGivesNull)
{
    EXPECT_EQ(GetFileExtension(nullptr), nullptr);
}

TEST(FileTypesTest, RowsComeInTheirOrderAndMatchWithoutCase)
{
    std::vector<std::string> extensions;
    for (const FILE_TYPE& row : FileTypes)
        extensions.push_back(row.extension);
    EXPECT_EQ(extensions, (std::vector<std::string>{"txt", "dat", "ini", "cpp", "h", "frm", "doc", "mmd", "mmp", "bmp"}));

    const FILE_TYPE* bmp = FindFileType("PICTURE.BMP");
    ASSERT_NE(bmp, nullptr);
    EXPECT_STREQ(bmp->loadCommand, "loadbmp");
    EXPECT_STREQ(bmp->icon, "BMP.BMP");
    const FILE_TYPE* mmp = FindFileType("a.Mmp");
    ASSERT_NE(mmp, nullptr);
    // A row may have no load command, so finding a row does not mean that its loadCommand can be
    // read as text.
    EXPECT_EQ(mmp->loadCommand, nullptr);
    EXPECT_STREQ(FindFileType("form.frm")->loadCommand, "initdiamondform");
    EXPECT_EQ(FindFileType("tool.exe"), nullptr);
    EXPECT_EQ(FindFileType("README"), nullptr);
    EXPECT_EQ(FindFileType(nullptr), nullptr);
}

// ---- ClampToScreen ------------------------------------------------------------------------

struct ClampCase {
    int x, y, width, height;
    int expectedX, expectedY;
};

class ClampToScreenTest : public ::testing::TestWithParam<ClampCase> {
protected:
    void SetUp() override { SetScreenSize(640, 480); }
    // The screen size outlives the fixture, so it goes back to 0 x 0; otherwise later tests would
    // start with 640 x 480.
    void TearDown() override { SetScreenSize(0, 0); }
};

TEST_P(ClampToScreenTest, KeepsTheBoxOnTheScreen)
{
    const ClampCase& c = GetParam();
    int x = c.x;
    int y = c.y;
    // x and y go in as the centre of the box. x comes out as the centre still, but y as the top
    // edge: for height 100, y 240 becomes 240 - 50 = 190.
    ClampToScreen(&x, &y, c.width, c.height);
    EXPECT_EQ(x, c.expectedX);
    EXPECT_EQ(y, c.expectedY);
    // The whole box lies on the 640 x 480 screen.
    EXPECT_GE(x - c.width / 2, 0);
    EXPECT_LE(x + c.width / 2, 639);
    EXPECT_GE(y, 0);
    EXPECT_LE(y + c.height - 1, 479);
}

// With a 200 x 100 box the centre x may run from 100 to 639 - 100 = 539, and the top from 0 to 480
// - 100 = 380. A y of 10 would put the top at -40, which becomes 0; 470 would put it at 420, which
// becomes 380.
INSTANTIATE_TEST_SUITE_P(Cases, ClampToScreenTest,
                         ::testing::Values(ClampCase{320, 240, 200, 100, 320, 190},  // inside: only y moves
                                           ClampCase{10, 240, 200, 100, 100, 190},   // left edge
                                           ClampCase{630, 240, 200, 100, 539, 190},  // right edge
                                           ClampCase{320, 10, 200, 100, 320, 0},     // top edge
                                           ClampCase{320, 470, 200, 100, 320, 380}   // bottom edge
                                           ));

// ---- Disk list ------------------------------------------------------------------------------

std::vector<std::string> Disks()
{
    std::vector<std::string> disks;
    // The list ends with a null pointer. A missing list gives an empty vector here, so tests that
    // care about the difference look at GetDiskList itself.
    for (char* const* p = GetDiskList(); p && *p; ++p)
        disks.emplace_back(*p);
    return disks;
}

std::string StoredProgramFolder()
{
    return Stored(platform::programDir());
}

class DiskListTest : public FoldersTest {
protected:
    void SetUp() override
    {
        FoldersTest::SetUp();
        FreeDiskList();
    }
    void TearDown() override
    {
        FreeDiskList();
        FoldersTest::TearDown();
    }
};

TEST_F(DiskListTest, IsNullUntilACommandMakesIt)
{
    EXPECT_EQ(GetDiskList(), nullptr);
}

TEST_F(DiskListTest, AdddiskBeforeAnySetdiskListsOnlyItsWords)
{
    Run("adddisk \\data\\a \\data\\b");
    EXPECT_EQ(Disks(), (std::vector<std::string>{"\\data\\a", "\\data\\b"}));
    Run("adddisk \\data\\c");
    EXPECT_EQ(Disks(), (std::vector<std::string>{"\\data\\a", "\\data\\b", "\\data\\c"}));
}

TEST_F(DiskListTest, SetdiskSkipsDriveNamesAndAddsFoldersLast)
{
    Run("adddisk old");
    Run("setdisk D:");
    // setdisk starts a new list, so old is gone; D: is a bare drive name and is skipped, which
    // leaves the program folder alone.
    EXPECT_EQ(Disks(), (std::vector<std::string>{StoredProgramFolder()}));
    Run("setdisk D: \\data\\photos x:y");
    EXPECT_EQ(Disks(), (std::vector<std::string>{StoredProgramFolder(), "\\data\\photos", "x:y"}));
    // adddisk appends its words as they are: e: is kept here, though setdisk would skip it.
    Run("adddisk e:");
    EXPECT_EQ(Disks().back(), "e:");
    EXPECT_EQ(Disks().size(), 4u);
}

TEST_F(DiskListTest, SetdiskStartsWithTheStartingFolderWhenOneIsSet)
{
    SetStartingFolder("\\stones\\incoming");
    Run("setdisk \\data");
    // Cleared before the list is read, so the first entry expected below cannot depend on the
    // setting any more. It also keeps the folder out of the next setdisk.
    SetStartingFolder(nullptr);
    EXPECT_EQ(Disks(), (std::vector<std::string>{"\\stones\\incoming", StoredProgramFolder(), "\\data"}));
    // The list keeps its own copy.
    Run("setdisk");
    EXPECT_EQ(Disks(), (std::vector<std::string>{StoredProgramFolder()}));
}

TEST_F(DiskListTest, AdddiskWithoutWordsIsRefused)
{
    Run("adddisk");
    // A refused command leaves no empty list behind: the pointer is still null.
    EXPECT_EQ(GetDiskList(), nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Invalid parameters"}));
}

}  // namespace
