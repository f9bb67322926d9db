// JPEG files and stereo pairs through the serializer module beside the
// program, and the refusal of a module of an old contract.

#include "PhotoTestSupport.h"

#include "viewer/gem/ExData.h"
#include "viewer/photo/PhotoFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using photo_test::NewPhoto;
using photo_test::Photo;

// Saves one-colour photos as JPEG, loads them again and checks size, colour, metadata and whether
// a picture became a stereo pair. flat makes the photo, copy gives a saved file a second name so
// that name and stored flag can be tested apart, and ExpectColour compares the middle pixel within
// 3 levels. The module that codes the pictures is bound once per process, so the test of the old
// module runs in a child process. An ASSERT inside ExpectColour leaves just that helper, not the
// calling test.
class JpegFiles : public photo_test::PhotoFiles {
protected:
    // A 24-bit photo of one colour.
    Photo flat(int width, int height, uint8_t b, uint8_t g, uint8_t r)
    {
        Photo photo = NewPhoto();
        EXPECT_TRUE(photo->CreateRgb24(width, height));
        photo_test::Fill24(*photo, b, g, r);
        return photo;
    }
    void copy(const std::string& from, const std::string& to)
    {
        std::filesystem::copy_file(folder_ / from, folder_ / to, std::filesystem::copy_options::overwrite_existing);
    }
    // The middle pixel's blue, green and red within the coding's loss
    // (away from the seam of a pair, where the halves blend).
    static void ExpectColour(CPhotoItem& photo, int b, int g, int r)
    {
        const uint64_t row = DibRowBytes(photo.GetWidth(), 24);
        std::vector<uint8_t> bits(row * photo.GetHeight());
        ASSERT_TRUE(photo.GetBits24(bits.data()));
        const uint8_t* p = bits.data() + row * (photo.GetHeight() / 2) + 3 * (photo.GetWidth() / 2);
        EXPECT_NEAR(p[0], b, 3);
        EXPECT_NEAR(p[1], g, 3);
        EXPECT_NEAR(p[2], r, 3);
    }
};

TEST_F(JpegFiles, WidePictureIsAPairOnlyByItsNameOrFlag)
{
    // 1920 x 540 is twice as wide as 16:9, and the last argument of the save asks for a single
    // picture. The copy differs in name alone, so the ending ".jps" is what splits it into halves
    // of 960.
    Photo wide = flat(1920, 540, 200, 100, 50);
    ASSERT_TRUE(wide->SaveJpegEx(path("w.jpg").c_str(), 85, true));
    copy("w.jpg", "w.jps");

    Photo single = NewPhoto();
    ASSERT_TRUE(single->Load(path("w.jpg").c_str()));
    EXPECT_EQ(single->GetWidth(), 1920);
    EXPECT_EQ(single->GetStereoPartner(), nullptr);
    ExpectColour(*single, 200, 100, 50);

    Photo pair = NewPhoto();
    ASSERT_TRUE(pair->Load(path("w.jps").c_str()));
    EXPECT_EQ(pair->GetWidth(), 960);
    EXPECT_EQ(pair->GetHeight(), 540);
    EXPECT_EQ(pair->GetName(), "w.jps");
    ASSERT_TRUE(pair->GetStereoPartner());
    EXPECT_EQ(pair->GetStereoPartner()->GetWidth(), 960);

    // Not wider than 16:9: single whatever the name.
    Photo hd = flat(1280, 720, 0, 0, 0);
    ASSERT_TRUE(hd->SaveJpegEx(path("h.jpg").c_str(), 85, true));
    copy("h.jpg", "h.jps");
    Photo back = NewPhoto();
    ASSERT_TRUE(back->Load(path("h.jps").c_str()));
    EXPECT_EQ(back->GetWidth(), 1280);
    EXPECT_EQ(back->GetStereoPartner(), nullptr);
}

TEST_F(JpegFiles, PairWrittenAsJpsWithBothPhotosMetadata)
{
    Photo left = flat(64, 32, 250, 10, 10);
    Photo right = flat(64, 32, 10, 10, 250);
    // Both photos stay owned by the test as well, so right can still be compared after the save.
    left->SetStereoPartner(right.get());
    left->SetPositionEx(CONFORM(getIdentityBasis().spin, DEVORU(1, 2, 3), 2.0), 1.5, 0, 0);
    right->SetPosition(CONFORM(getIdentityBasis().spin, DEVORU(-1, 0, 0), 1.0));
    // Taken before saving, because JPEG coding changes pixels and a checksum worked out from the
    // loaded ones could differ.
    const uint16_t leftCrc = left->GetCrc(), rightCrc = right->GetCrc();

    // Asked for a pair, the save swaps the ending: "a.jpg" is written as "a.jps" and no file of
    // the given name appears.
    ASSERT_TRUE(left->SaveJpegEx(path("a.jpg").c_str(), 85, false));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "a.jps"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "a.jpg"));

    // The flag makes a pair whatever the name.
    copy("a.jps", "b.jpg");
    Photo back = NewPhoto();
    ASSERT_TRUE(back->Load(path("b.jpg").c_str()));
    CPhotoItem* partner = back->GetStereoPartner();
    ASSERT_TRUE(partner);
    // The file holds 128 columns, 64 per photo. The middle pixel of a half is at column 32, well
    // clear of the seam.
    EXPECT_EQ(back->GetWidth(), 64);
    ExpectColour(*back, 250, 10, 10);
    ExpectColour(*partner, 10, 10, 250);
    EXPECT_TRUE(back->GetUuid() == left->GetUuid());
    EXPECT_TRUE(partner->GetUuid() == right->GetUuid());
    EXPECT_EQ(back->GetCrc(), leftCrc);  // the stored checksum
    EXPECT_EQ(partner->GetCrc(), rightCrc);
    ASSERT_TRUE(back->HasPosition() && partner->HasPosition());
    EXPECT_DOUBLE_EQ(back->GetPosition().shift.z, 3);
    EXPECT_DOUBLE_EQ(partner->GetPosition().shift.x, -1);
    EXPECT_TRUE(back->HasScale());
    EXPECT_EQ(back->GetVerticalScale(), 1.5);
    // The right photo was placed with SetPosition, without a scale, and must not pick up the left
    // one's 1.5.
    EXPECT_FALSE(partner->HasScale());

    // Single: only the photo's own half, flag 0, in a ".jpg" file.
    ASSERT_TRUE(left->SaveJpegEx(path("c.jpeg").c_str(), 85, true));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "c.jpg"));
    // Starts at -1 so that a 0 can come from the photo alone. The save itself changes the flag on
    // left, the photo in memory.
    int32_t flag = -1;
    EXPECT_TRUE(left->GetIntValue(PHOTO_KEY_STEREO, &flag));
    EXPECT_EQ(flag, 0);
    Photo own = NewPhoto();
    ASSERT_TRUE(own->Load(path("c.jpg").c_str()));
    EXPECT_EQ(own->GetWidth(), 64);
    EXPECT_EQ(own->GetStereoPartner(), nullptr);
}

TEST_F(JpegFiles, CaptureDataFromTheStoredKeys)
{
    Photo photo = flat(16, 16, 5, 5, 5);
    // The capture data is given as single keys, not as an object, and the load has to build the
    // object from them.
    photo->SetInt2Value(PHOTO_KEY_CAPTURE, 1);
    photo->SetInt2Value(PHOTO_KEY_CAPTURE_INTEGER, 77);
    photo->SetRealValue(PHOTO_KEY_CAPTURE_VALUE0 + 2, 4.5);
    photo->SetRealValue(PHOTO_KEY_CAPTURE_PAIR_A, 1.5);  // without its second: no pair
    ASSERT_TRUE(photo->SaveJpeg(path("c.jpg").c_str(), 85));

    Photo back = NewPhoto();
    ASSERT_TRUE(back->Load(path("c.jpg").c_str()));
    IHWExtraData* capture = back->GetCaptureData();
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->GetInteger(), 77);
    double value = 0, a = 0, b = 0;
    EXPECT_TRUE(capture->GetValue(2, &value));
    EXPECT_EQ(value, 4.5);
    // Value 0 was not stored, yet reading it succeeds and gives 0; a pair with one half stored is
    // reported as absent instead.
    EXPECT_TRUE(capture->GetValue(0, &value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(capture->GetPair(&a, &b));

    // Read as a stream, the metadata is left alone.
    Photo stream = NewPhoto();
    FILE* file = std::fopen(path("c.jpg").c_str(), "rb");
    ASSERT_TRUE(file);
    EXPECT_TRUE(stream->LoadJpegStream(file));
    std::fclose(file);
    EXPECT_EQ(stream->GetCaptureData(), nullptr);
    // The stream gives the picture alone, so the new photo keeps an identity of its own and has no
    // name.
    EXPECT_FALSE(stream->GetUuid() == photo->GetUuid());
    EXPECT_EQ(stream->GetName(), "");
}

TEST_F(JpegFiles, EmptyOrHugeFilesAreRefusedUnread)
{
    Photo photo = flat(4, 4, 1, 2, 3);
    write("empty.jpg", {});
    EXPECT_FALSE(photo->Load(path("empty.jpg").c_str()));
    {
        // The temporary stream is closed at the end of its statement, so the byte is on disk
        // before the file is stretched to one byte over 100,000,000.
        std::ofstream(folder_ / "huge.jpg").put('x');
        std::filesystem::resize_file(folder_ / "huge.jpg", 100000001);
    }
    EXPECT_FALSE(photo->Load(path("huge.jpg").c_str()));
    // Small enough to be read, so this one fails on its content.
    write("junk.jpg", std::vector<uint8_t>(100, 7));
    EXPECT_FALSE(photo->Load(path("junk.jpg").c_str()));
    EXPECT_EQ(photo->GetWidth(), 4);  // kept
    EXPECT_EQ(photo->GetStorageKind(), PHOTO_STORAGE_DIB);
    // Unlike a damaged bitmap, a refused JPEG shows no message box.
    EXPECT_TRUE(messages_.empty());
}

// The folder of the old module: the test's environment names it, else the
// build's own.
const char* OldModuleFolder()
{
    const char* folder = std::getenv("PHOTO_MODULE_DIR");
    // A variable that is set but empty counts as not set.
    return folder && *folder ? folder : PHOTO_MODULE_DIR_DEFAULT;
}

TEST_F(JpegFiles, OldModuleRefusedOnceThenQuietly)
{
    // The serializer module is bound once per process: the check runs in a
    // process of its own, started afresh, where no other test bound it.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In this style the child starts the program afresh and runs this test up to the statement
    // below; a plain fork would inherit a module already bound here. The flag is global, so the
    // old value is put back afterwards.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's messages_ cannot be seen from the parent, so the child judges them itself and
    // reports through its exit code and stderr. The program folder is set before the first save,
    // which binds the module. A failed check prints its own text in place of "refused once".
    EXPECT_EXIT(
        {
            ::setenv("VT_PROGRAM_DIR", OldModuleFolder(), 1);
            Photo photo = flat(8, 8, 1, 2, 3);
            std::string fault;
            if (photo->SaveJpeg(path("x.jpg").c_str(), 85))
                fault = "a picture was saved through the old module";
            else if (messages_ != std::vector<std::string>{
                                      "Version of vtjsr.so is not proper. Please contact vendor to update the file!"})
                fault = "the refusal was not told once";
            else if (photo->SaveJpeg(path("y.jpg").c_str(), 85))
                fault = "a second picture was saved";
            write("z.jpg", std::vector<uint8_t>(10, 1));
            if (fault.empty() && photo->Load(path("z.jpg").c_str()))
                fault = "a picture was read through the old module";
            else if (fault.empty() && (messages_.size() != 1u || LoadJpegSerializerLibrary()))
                fault = "the refusal was told again or the module bound";
            std::fprintf(stderr, "%s\n", fault.empty() ? "refused once" : fault.c_str());
            std::exit(fault.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "refused once");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
