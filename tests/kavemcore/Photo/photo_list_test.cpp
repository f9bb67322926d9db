// The project's photo list (record "PPL1"), the record of three integer
// pairs and adding a saved photo to the project.

#include "Photo/PhotoFileList.h"
#include "Photo/PhotoName.h"
#include "Photo/ProjectPhotoList.h"
#include "document/MemoryStream.h"
#include "document/Project.h"
#include "document/TypeRegistry.h"
#include "mainlib/EngineError.h"
#include "mainlib/Stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// What an object writes, as a string that is easy to compare. The size is passed along because
// records contain zero bytes, which would otherwise end the string early.
std::string Bytes(OBJECT& object)
{
    MEMORY_STREAM stream(64);
    object.write(stream);
    return std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

TEST(ProjectPhotoListTest, RecordPPL1WithEmptySlots)
{
    PROJECT_PHOTO_LIST list;
    EXPECT_EQ(list.getType(), 1317);
    EXPECT_STREQ(list.getTypeName(), "PROJECT_PHOTO_LIST");
    // Creating a list links it to ProcessObjectsRoot; the test does nothing for that itself.
    EXPECT_NE(FindLinkTo(&ProcessObjectsRoot, &list), nullptr);
    list.addName("a.bmp");
    list.addName("photo12.bmp");
    MEMORY_STREAM sizer(8);
    // 8 bytes for the tag and the count, then for each name a 4-byte length and its characters
    // without a closing zero: 4 + 5 and 4 + 11. getSize must agree with what write puts out, 32
    // bytes here.
    EXPECT_EQ(list.getSize(sizer), 8 + (4 + 5) + (4 + 11));
    const std::string bytes = Bytes(list);
    ASSERT_EQ(bytes.size(), 8u + 9 + 15);
    // The count is stored low byte first. The explicit length 8 keeps the zero bytes in the
    // expected string.
    EXPECT_EQ(bytes.substr(0, 8), std::string("PPL1\2\0\0\0", 8));
    EXPECT_EQ(bytes.substr(8, 9), std::string("\5\0\0\0a.bmp", 9));

    // A slot whose entry is gone: "empty", 9 bytes, read back as a name.
    delete list.entry(0);
    EXPECT_EQ(list.entry(0), nullptr);
    EXPECT_EQ(list.getSize(sizer), 8 + 9 + 15);
    const std::string withEmpty = Bytes(list);
    EXPECT_EQ(withEmpty.substr(8, 9), std::string("\5\0\0\0empty", 9));

    MEMORY_STREAM stream(64);
    stream.write(withEmpty.data(), static_cast<int>(withEmpty.size()));
    PROJECT_PHOTO_LIST back;
    back.read(stream);
    ASSERT_EQ(back.count(), 2);
    EXPECT_STREQ(back.entry(0)->getName(), "empty");
    EXPECT_STREQ(back.entry(1)->getName(), "photo12.bmp");
    // A load followed by a save gives back the same bytes.
    EXPECT_EQ(Bytes(back), withEmpty);
}

TEST(ProjectPhotoListTest, NamesIgnoreCase)
{
    PROJECT_PHOTO_LIST list;
    list.addName("img1.bmp");
    // Same name in other letters, so nothing is added, and the null name is ignored. One entry
    // remains.
    list.addName("IMG1.BMP");
    list.addName(nullptr);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.find("Img1.Bmp"), list.entry(0));
    EXPECT_EQ(list.find("img2.bmp"), nullptr);
    list.removeName("IMG1.bmp");
    EXPECT_EQ(list.count(), 0);
    list.removeName("img1.bmp");  // not there: nothing
}

TEST(ProjectPhotoListTest, BadRecordsChangeNothing)
{
    // The first case claims 0x0FFFFFFF names with no bytes after the count. In the second the name
    // "a" is complete, but the next one claims 9 characters and has 2, so it shows that names read
    // before the failure do not get into the list.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"count past the record", std::string("PPL1\xff\xff\xff\x0f", 8)},
        {"second name cut short", std::string("PPL1\2\0\0\0\1\0\0\0a\x09\0\0\0ab", 19)},
        {"no count", std::string("PPL1", 4)},
    };
    for (const auto& c : cases) {
        PROJECT_PHOTO_LIST list;
        list.addName("kept.bmp");
        MEMORY_STREAM stream(64);
        stream.write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        // A failed read throws and leaves the list as it was, so the old entry must still be there
        // and be the only one.
        EXPECT_THROW(list.read(stream), _ErrorState) << c.what;
        ASSERT_EQ(list.count(), 1) << c.what;
        EXPECT_STREQ(list.entry(0)->getName(), "kept.bmp") << c.what;
    }
}

TEST(ProjectPhotoListTest, OnePerProjectAndDeletesItsEntries)
{
    PROJECT_PHOTO_LIST* list = GetProjectPhotoList();
    ASSERT_NE(list, nullptr);
    // The first call makes the list and later calls return the same one, until it is deleted.
    EXPECT_EQ(GetProjectPhotoList(), list);
    list->addName("x.bmp");
    // Something else linking the entry does not keep it past the list.
    OBJECT holder;
    LinkObjects(&holder, list->entry(0));
    // The list deletes its entries even while others link to them, and deleting an object also
    // takes away the links to it. That is why holder ends up with none.
    delete list;
    EXPECT_EQ(holder.firstLink(), nullptr);
    PROJECT_PHOTO_LIST* fresh = GetProjectPhotoList();
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->count(), 0);
    // Deleted here so that a later test starts without a list.
    delete fresh;
}

// At file level because the callback below captures nothing and so needs a counter it can reach.
int gRefreshes = 0;

TEST(ProjectPhotoListTest, AddPhotoToProject)
{
    SetPhotoListRefresh([] { ++gRefreshes; });
    gRefreshes = 0;
    AddPhotoToProject("shot1.bmp");
    AddPhotoToProject("SHOT1.BMP");
    AddPhotoToProject(nullptr);
    PROJECT_PHOTO_LIST* list = GetProjectPhotoList();
    EXPECT_EQ(list->count(), 1);
    // Three calls leave one entry but two refreshes, so a refresh does not mean that the list
    // grew.
    EXPECT_EQ(gRefreshes, 2);
    // Takes the callback out again, so photos added by later tests do not reach it.
    SetPhotoListRefresh(nullptr);
    delete list;
}

TEST(IntPairsRecordTest, SetAndReadAsAWhole)
{
    INT_PAIRS_RECORD record;
    EXPECT_EQ(record.getType(), 1282);
    EXPECT_TRUE(record.flags & OBJECT_DELETE_UNLINKED);
    int32_t values[6];
    record.get(values);
    for (int32_t v : values)
        EXPECT_EQ(v, 0);
    // Negative values and the largest int are included so that sign and full width must survive
    // the round trip.
    const int32_t set[6] = {1, -2, 3, -4, 5, 0x7fffffff};
    record.set(set);
    MEMORY_STREAM stream(32);
    // Six values of 4 bytes, with no tag or count in front.
    EXPECT_EQ(record.getSize(stream), 24);
    record.write(stream);
    INT_PAIRS_RECORD back;
    back.read(stream);
    back.get(values);
    EXPECT_EQ(std::memcmp(values, set, sizeof set), 0);
    // Only 4 of the 24 bytes are there. The read must throw and keep the six values it had, not a
    // mix of old and new.
    MEMORY_STREAM shortRecord(8);
    shortRecord.write("\1\0\0\0", 4);
    EXPECT_THROW(back.read(shortRecord), _ErrorState);
    back.get(values);
    EXPECT_EQ(std::memcmp(values, set, sizeof set), 0);
}

TEST(PhotoTypesTest, RegisteredByName)
{
    RegisterPhotoListTypes();
    EXPECT_STREQ(GetTypeName(1285), "Photo name");
    EXPECT_STREQ(GetTypeName(1317), "Photo list");
    // Registration ties the number 1317 to a name and to a way of making the object. The caller
    // owns what is made.
    OBJECT* made = CreateObjectOfType(1317);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getType(), 1317);
    delete made;
}

}  // namespace

namespace {

// Counts the photo lists linked at the root; each matching link adds 1. It does not call
// GetProjectPhotoList, which would make a list where there is none.
int CountListLinks()
{
    int n = 0;
    for (OBJECT_LINK* l = ProcessObjectsRoot.firstLink(); l; l = l->next())
        n += l->target()->getType() == PROJECT_PHOTO_LIST_TYPE;
    return n;
}

TEST(ProjectPhotoListTest, TravelsWithTheProjectFile)
{
    RegisterPhotoListTypes();
    ClearProject();
    GetProjectPhotoList()->addName("a.bmp");
    GetProjectPhotoList()->addName("b.bmp");
    const std::string path = ::testing::TempDir() + "photo_list_project.mmd";
    ASSERT_TRUE(SaveProject(path.c_str(), 0, 0));
    // The project is emptied between saving and loading, so the names found afterwards can only
    // come from the file.
    ClearProject();
    EXPECT_EQ(0, CountListLinks()) << "cleared with the project";
    ASSERT_TRUE(LoadProjectFile(path.c_str()));
    // Exactly one list after loading. With a second one, GetProjectPhotoList could return a list
    // without the saved names.
    EXPECT_EQ(1, CountListLinks());
    PROJECT_PHOTO_LIST* list = GetProjectPhotoList();
    ASSERT_EQ(2, list->count());
    EXPECT_STREQ("a.bmp", list->entry(0)->getName());
    EXPECT_STREQ("b.bmp", list->entry(1)->getName());
    // Leaves neither the loaded list nor the file behind for other tests.
    ClearProject();
    std::remove(path.c_str());
}

}  // namespace
