// Folder listings into containers, and the photo files of the current
// folder.

#include "FoldersTestSupport.h"

#include "Photo/PhotoFileList.h"
#include "mainlib/FolderObjects.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/FileLists.h"
#include "mainlib/LinkList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace collect_files_test {

using namespace folders_test;

// Takes "." and ".." too, so the tests that list with it count two entries more than the folder
// was given.
int AcceptAll(FIND_RECORD*)
{
    return 1;
}

int OnlyIni(FIND_RECORD* record)
{
    const std::string name = record->data.name;
    // The length test comes first because size() - 4 would wrap round for a shorter name and
    // compare would throw. It also refuses a bare ".ini", and the match is case-sensitive.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".ini") == 0;
}

// The tests build expected paths and search masks in this backslash form, so they can be compared
// directly with what getPath returns.
std::string Stored(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Deletes the collected objects at the end.
struct Collected : PtrArray {
    // The array owns its objects here, unlike the LinkList in the later test. Only Directory
    // objects may be added, since the cast is unchecked.
    ~Collected() override
    {
        for (int i = 0; i < getCount(); ++i)
            delete static_cast<Directory*>(get(i));
    }
    // Display name -> the object.
    std::map<std::string, Directory*> byName() const
    {
        // Two objects of one name would share a key, and the later one would win. The map only
        // refers to the objects, which still belong to the array.
        std::map<std::string, Directory*> all;
        for (int i = 0; i < getCount(); ++i) {
            Directory* d = static_cast<Directory*>(get(i));
            all[d->getName()] = d;
        }
        return all;
    }
};

class CollectFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two files and one folder, which with "." and ".." make the five entries the tests expect
        // from "*.*".
        folder_.write("a.ini", "x");
        folder_.write("b.txt", "yy");
        std::filesystem::create_directory(folder_.file("sub"));
        dir_.setPath(Stored(folder_.path()).c_str());
        dir_.setFlags(0x10);
    }

    std::string pattern(const char* mask) const { return Stored(folder_.path()) + "\\" + mask; }

    TempFolder folder_;
    Directory dir_;
};

TEST_F(CollectFilesTest, MakesOneDirectoryPerAcceptedEntry)
{
    Collected list;
    const int added = CollectFiles(&list, &AcceptAll, pattern("*.*").c_str(), &dir_);
    EXPECT_EQ(added, list.getCount());
    const auto all = list.byName();
    // Folders come as well as files ("." and ".." included, as the filter
    // accepted them).
    for (const char* name : {"a.ini", "b.txt", "sub"}) {
        // Stops the test on a missing name, because at() below would throw.
        ASSERT_TRUE(all.count(name)) << name;
        EXPECT_EQ(all.at(name)->getPath(), Stored(folder_.path()) + "\\" + name);
    }
    EXPECT_TRUE(all.at("sub")->isFolder());
    EXPECT_TRUE(all.at("a.ini")->isFile());
    EXPECT_EQ(added, 5);
}

TEST_F(CollectFilesTest, TheFilterChoosesAndNoFilterListsNothing)
{
    Collected list;
    EXPECT_EQ(CollectFiles(&list, &OnlyIni, pattern("*.*").c_str(), &dir_), 1);
    ASSERT_EQ(list.getCount(), 1);
    EXPECT_STREQ(static_cast<Directory*>(list.get(0))->getName(), "a.ini");
    // The list keeps its one entry through these three calls: no filter, a mask that matches
    // nothing and a folder that does not exist each add 0.
    EXPECT_EQ(CollectFiles(&list, nullptr, pattern("*.*").c_str(), &dir_), 0);
    EXPECT_EQ(CollectFiles(&list, &AcceptAll, pattern("*.dat").c_str(), &dir_), 0);
    EXPECT_EQ(CollectFiles(&list, &AcceptAll, (Stored(folder_.path()) + "\\missing\\*.*").c_str(), &dir_), 0);
    EXPECT_EQ(list.getCount(), 1);
}

TEST_F(CollectFilesTest, LinkListGetsTheSameEntries)
{
    LinkList list;
    const int added = CollectFilesToLinkList(&list, &AcceptAll, pattern("*.*").c_str(), &dir_);
    EXPECT_EQ(added, 5);
    ASSERT_EQ(list.getCount(), 5);
    std::map<std::string, Directory*> all;
    for (int i = 0; i < list.getCount(); ++i) {
        auto* d = static_cast<Directory*>(list.get(i));
        // Collects the pointers by name, both for the checks and for the deletes at the end, which
        // then need not index a list that is losing its entries.
        all[d->getName()] = d;
    }
    ASSERT_TRUE(all.count("sub"));
    EXPECT_TRUE(all.at("sub")->isFolder());
    EXPECT_EQ(all.at("a.ini")->getPath(), Stored(folder_.path()) + "\\a.ini");
    EXPECT_EQ(CollectFilesToLinkList(&list, nullptr, pattern("*.*").c_str(), &dir_), 0);
    EXPECT_EQ(CollectFilesToLinkList(nullptr, &AcceptAll, pattern("*.*").c_str(), &dir_), 0);
    // The list refers to the objects; the caller deletes them.
    for (auto& [name, d] : all)
        delete d;
    // Deleting an object also takes it out of the list, so nothing is left at index 0 and no stale
    // pointer is handed out.
    EXPECT_EQ(list.get(0), nullptr);
}

// ---- Photo files ------------------------------------------------------------------------

std::vector<std::string> RegistryNames()
{
    std::vector<std::string> names;
    // Held for the whole walk, so that the links cannot change between finding one and asking for
    // the next.
    LINK_LOCK hold;
    for (OBJECT_LINK* link = PhotoFileRegistry.findLinkOfType(PHOTO_FILE_ENTRY_TYPE); link;
         link = PhotoFileRegistry.findNextLinkOfType(PHOTO_FILE_ENTRY_TYPE, link))
        names.emplace_back(link->target()->getName());
    // Sorting makes the result independent of the order in which the folder was read. The order is
    // by byte, so capitals come before small letters.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PhotoFolderTest, ListsPicturesAndRawPhotosOnly)
{
    CurrentFolder current;
    current.write("A.BMP", "x");
    current.write("B.bmp", "x");
    current.write("C.txt", "x");
    // A name without a dot is judged by its size: 262144 bytes are taken as a raw photo, while
    // RAW2, one byte shorter, is left out.
    current.write("RAW1", std::string(262144, '\0'));
    current.write("RAW2", std::string(262143, '\0'));
    current.write("LONGNAME1.bmp", "x");   // its dot is the tenth character
    current.write("LONGNAM1.bmpx", "x");   // anything may follow "bmp"
    current.write("shot.2.bmp", "x");      // only the first dot counts
    ScanPhotoFolder();
    EXPECT_TRUE(IsPhotoFolderScanned());
    EXPECT_EQ(RegistryNames(), (std::vector<std::string>{"A.BMP", "B.bmp", "LONGNAM1.bmpx", "RAW1"}));

    // A new scan replaces the entries.
    std::filesystem::remove(current.folder().file("A.BMP"));
    ScanPhotoFolder();
    // If the second scan added to the old entries, A.BMP would still be here and B.bmp would
    // appear twice.
    EXPECT_EQ(RegistryNames(), (std::vector<std::string>{"B.bmp", "LONGNAM1.bmpx", "RAW1"}));
}

TEST(PhotoFolderTest, EntriesGoWithTheirLastLink)
{
    OBJECT owner;
    TempFolder folder;
    folder.write("P.bmp", "x");
    EXPECT_EQ(CollectFileNames(&owner, &IsPhotoFile, (Stored(folder.path()) + "\\*.*").c_str()), 1);
    // The link from owner is the only one the entry has, so the entry lives exactly as long as
    // that link. After the unlinking below, the entry pointer must not be used again.
    OBJECT_LINK* link = owner.findLinkOfType(PHOTO_FILE_ENTRY_TYPE);
    ASSERT_NE(link, nullptr);
    PHOTO_FILE_ENTRY* entry = static_cast<PHOTO_FILE_ENTRY*>(link->target());
    EXPECT_STREQ(entry->getName(), "P.bmp");
    entry->setName("Q.bmp");
    EXPECT_STREQ(entry->getName(), "Q.bmp");
    // Unlinking deletes the entry (checked under the sanitizers).
    EXPECT_EQ(UnlinkObjects(&owner, entry), 1);
    EXPECT_EQ(owner.firstLink(), nullptr);
}

}  // namespace
