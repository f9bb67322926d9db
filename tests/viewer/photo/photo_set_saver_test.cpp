// A photo set written to a folder: the file names each photo gets, equal
// names, and photos that cannot be written.

#include "PhotoTestSupport.h"

#include "viewer/photo/PhotoCache.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoSetSaver.h"

#include <algorithm>
#include <filesystem>

namespace photo_set_saver_test {

namespace fs = std::filesystem;

// The set's name becomes the folder that SaveSetToFolder creates below folder_, so it is set
// before each test and Written looks there.
class PhotoSetSaver : public photo_test::PhotoFiles {
protected:
    void SetUp() override
    {
        PhotoFiles::SetUp();
        set_.SetName("Set 1");
    }
    // A 16 x 8 photo named name; with a partner of the same size when
    // paired.
    void Add(const char* name, bool paired = false, bool empty = false)
    {
        CPhotoItem* photo = CreatePhotoItem();
        if (!empty) {
            EXPECT_TRUE(photo->CreateRgb24(16, 8));
            // The first channel holds the photo's index in the set, so a file read back tells
            // which photo it came from.
            photo_test::Fill24(*photo, static_cast<uint8_t>(set_.GetCount()), 20, 30);
        }
        photo->SetName(name);
        if (paired) {
            CPhotoItem* partner = CreatePhotoItem();
            EXPECT_TRUE(partner->CreateRgb24(16, 8));
            photo->SetStereoPartner(partner);
            // The photo keeps the partner through its own reference, so the one from creation is
            // given up here.
            partner->Release();
        }
        set_.Add(photo);
    }
    std::vector<std::string> Written() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_ / "Set 1"))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no fixed order. The sort goes by character code, which puts
        // capitals before small letters.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are built before SetUp runs, so the cache does not rely on folder_. It comes before
    // set_, which uses its address.
    CPhotoImageCache cache_{CPhotoImageCache::DEFAULT_BUDGET, fs::temp_directory_path().string()};
    CPhotoCollection set_{&cache_};
};

TEST_F(PhotoSetSaver, JpegNamesFollowTheFormatAndThePairs)
{
    Add("scan.bmp");
    Add("pair.jps", true);
    Add("left.jpg", true);
    Add("");
    ASSERT_TRUE(SaveSetToFolder(folder_.string(), set_, PHOTO_SET_FORMAT_JPEG, false));
    // Paired photos get .jps whatever extension they had, and single ones .jpg. The unnamed photo
    // is numbered by its index from 0, so the fourth becomes photo003.
    EXPECT_EQ(Written(), (std::vector<std::string>{"left.jps", "pair.jps", "photo003.jpg", "scan.jpg"}));
    // The folder exists now: a second save is refused with the message.
    EXPECT_FALSE(SaveSetToFolder(folder_.string(), set_, PHOTO_SET_FORMAT_JPEG, false));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("Failed to create the following new folder:\n" + (folder_ / "Set 1").string()),
              std::string::npos);
}

TEST_F(PhotoSetSaver, BmpNumbersUnnamedPhotosAndLaterEqualNames)
{
    // Names are compared without case after the extension is replaced: A.jpg takes A.bmp, and
    // a.jpg at index 1 falls back to photo001.bmp. d.BMP already fits the format and keeps its
    // spelling. The unnamed photo has index 7.
    for (const char* name : {"A.jpg", "a.jpg", "b.bmp", "c", "d.BMP", "e.jps", "f.bmp", ""})
        Add(name);
    ASSERT_TRUE(SaveSetToFolder(folder_.string(), set_, PHOTO_SET_FORMAT_BMP, true));
    EXPECT_EQ(Written(), (std::vector<std::string>{"A.bmp", "b.bmp", "c.bmp", "d.BMP", "e.bmp", "f.bmp", "photo001.bmp",
                                                   "photo007.bmp"}));
    // The photo that took the number is the second one.
    photo_test::Photo read = photo_test::NewPhoto();
    ASSERT_TRUE(read->Load((folder_ / "Set 1" / "photo001.bmp").c_str()));
    std::vector<uint8_t> bits(DibRowBytes(16, 24) * 8);
    ASSERT_TRUE(read->GetBits24(bits.data()));
    // Index 1 is the second photo. BMP keeps the bytes as they are, so the comparison is exact.
    EXPECT_EQ(bits[0], 1);
}

TEST_F(PhotoSetSaver, APhotoThatCannotBeWrittenIsLoggedAndTheOthersAreWritten)
{
    // Created before the save so that it catches the message logged there.
    photo_test::LoggedMessages log;
    Add("one.bmp");
    Add("blank.bmp", false, true);
    Add("three.bmp");
    // One failure makes the whole result false, yet the loop goes on: three.bmp comes after the
    // blank photo and is still written, and no file is left for the blank one.
    EXPECT_FALSE(SaveSetToFolder(folder_.string(), set_, PHOTO_SET_FORMAT_BMP, true));
    EXPECT_EQ(Written(), (std::vector<std::string>{"one.bmp", "three.bmp"}));
    EXPECT_TRUE(log.Has((folder_ / "Set 1" / "blank.bmp").string()));
}

}  // namespace photo_set_saver_test
