// Bitmaps with the photo block: our own round trip, hand-made gaps and
// damaged files.

#include "PhotoTestSupport.h"

#include "viewer/gem/BasisRecord.h"
#include "viewer/gem/ExData.h"
#include "viewer/photo/DistortionMaps.h"
#include "viewer/photo/PhotoFiles.h"

#include <cmath>
#include <algorithm>
#include <cstring>

namespace {

using photo_test::NewPhoto;

// Builds small bitmap files byte by byte, loads them through CPhotoItem and checks what the photo
// then holds. Bitmap lays out the file header, information header, gap and pixels, FullBlock
// supplies a gap holding a complete photo block, and PutU32 patches fields at fixed offsets. The
// tests put the bytes in the fixture's folder, load them by path and compare the photo and the
// recorded message texts. PutU32 does not grow the vector, so at + 4 must lie within it, and it
// copies in the machine's byte order, which must be little-endian to match the format.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// A 2 x 2 24-bit bitmap whose pixels follow a gap of the given bytes,
// with an information header of headerSize bytes (its fields past the
// first 40 zero).
std::vector<uint8_t> Bitmap(const std::vector<uint8_t>& gap, int32_t xResolution = 0, uint32_t headerSize = 40)
{
    const size_t headers = 14 + size_t(headerSize);
    std::vector<uint8_t> bytes(headers, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    DibHeader info;
    info.size = headerSize;
    info.width = 2;
    info.height = 2;
    info.bitCount = 24;
    // Two 3-byte pixels take 6 bytes, padded to 8 per row, so two rows make 16.
    info.sizeImage = 16;
    info.xPelsPerMeter = xResolution;
    std::memcpy(bytes.data() + 14, &info, sizeof info);
    bytes.resize(headers + gap.size());
    std::copy(gap.begin(), gap.end(), bytes.begin() + long(headers));
    // The pixel offset is the size before the pixels are appended, the file size at offset 2 the
    // size after. With a 40-byte header, an empty gap gives 54 and 70, the 748-byte block 802 and
    // 818.
    PutU32(bytes, 10, static_cast<uint32_t>(bytes.size()));
    // Counting from 1 to 16 lets a wrong pixel offset show in the first or last byte read back.
    for (int i = 0; i < 16; ++i)
        bytes.push_back(static_cast<uint8_t>(i + 1));
    PutU32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

// A full photo block: a shifted position, scale 2.5 and a bicubic map.
std::vector<uint8_t> FullBlock()
{
    // Two parts follow each other, each starting with its own length: 180 + 568 = 748. Offsets
    // from 180 on belong to the second part, and its map record ends at 212 + 520 = 732, inside
    // the block.
    std::vector<uint8_t> block(748, 0);
    PutU32(block, 0, 180);
    std::memcpy(block.data() + 4, "PB01", 4);
    PackBasisRecord(BASIS(getIdentityBasis().spin, DEVORU(1, 2, 3), 1.0, 0), block.data() + 12);
    PutU32(block, 180, 568);
    const double scale = 2.5;
    std::memcpy(block.data() + 200, &scale, 8);
    std::vector<double> record(65, 0.0);
    record[0] = 12;
    // Slot 0 holds the type, then come four values per term, so term 4 of the first polynomial is
    // slot 17.
    record[1 + 4 * 4 + 0] = 1;  // forward x = x
    PutU32(block, 208, 520);
    std::memcpy(block.data() + 212, record.data(), 520);
    return block;
}

class BmpFiles : public photo_test::PhotoFiles {};

TEST_F(BmpFiles, OwnFileReadsBackWithItsMetadata)
{
    auto photo = NewPhoto();
    ASSERT_TRUE(photo->CreateRgb24(5, 3));
    photo_test::Fill24(*photo, 1, 2, 3);
    const CONFORM pose(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(4, 5, 6), 1.5);
    photo->SetPositionEx(pose, 1.25, 7, 8);
    const double values[6] = {0.5, 1.5, 2.5, 3.5, 4.5, 5.5};
    photo->SetCaptureData(new CLensaExtraData(values));
    ASSERT_TRUE(photo->SaveBmp(path("a.bmp").c_str()));

    auto back = NewPhoto();
    ASSERT_TRUE(back->Load(path("a.bmp").c_str()));
    EXPECT_EQ(back->GetName(), "a.bmp");
    EXPECT_EQ(back->GetWidth(), 5);
    EXPECT_EQ(back->GetHeight(), 3);
    ASSERT_TRUE(back->HasPosition());
    const CONFORM got = back->GetPosition();
    EXPECT_DOUBLE_EQ(got.spin.w, pose.spin.w);
    EXPECT_DOUBLE_EQ(got.spin.z, pose.spin.z);
    EXPECT_DOUBLE_EQ(got.shift.y, 5);
    EXPECT_DOUBLE_EQ(got.scale, 1.5);
    ASSERT_TRUE(back->HasScale());
    EXPECT_EQ(back->GetVerticalScale(), 1.25);
    // The 7 and 8 given to SetPositionEx are not carried by a bitmap and come back as zero.
    EXPECT_EQ(back->GetAuxValue1(), 0.0);
    EXPECT_EQ(back->GetAuxValue2(), 0.0);
    ASSERT_TRUE(back->GetCaptureData());
    for (int i = 0; i < 6; ++i) {
        double value = 0;
        EXPECT_TRUE(back->GetCaptureData()->GetValue(i, &value));
        EXPECT_EQ(value, values[i]);
    }
    EXPECT_TRUE(back->GetUuid() == photo->GetUuid());
    EXPECT_EQ(back->GetCrc(), photo->GetCrc());
    EXPECT_EQ(back->GetDistortionMap(), nullptr);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(BmpFiles, FullBlockGapHasNoExtraData)
{
    write("full.bmp", Bitmap(FullBlock()));
    auto photo = NewPhoto();
    ASSERT_TRUE(photo->Load(path("full.bmp").c_str()));
    EXPECT_TRUE(photo->HasPosition());
    EXPECT_DOUBLE_EQ(photo->GetPosition().shift.z, 3);
    EXPECT_EQ(photo->GetVerticalScale(), 2.5);
    ASSERT_TRUE(photo->GetDistortionMap());
    ASSERT_TRUE(photo->GetDistortionAdapter());
    double x = 0, y = 0;
    // With the single coefficient 1 on the x term, 42 must come out as 42.
    photo->GetDistortionMap()->Forward(&x, &y, 42, 0);
    EXPECT_EQ(x, 42);
    EXPECT_EQ(photo->GetMemorySize(), size_t(16 + 316));  // no extra-data bytes
    EXPECT_EQ(photo->GetBits()[0], 1);
}

TEST_F(BmpFiles, VersionFourAndFiveHeadersCarryThePhotoBlockToo)
{
    // The block starts right after the header, whatever its length: at size 124 it begins at 138
    // and the pixels at 886.
    for (uint32_t size : {52u, 56u, 108u, 124u}) {
        write("v.bmp", Bitmap(FullBlock(), 3780, size));
        auto photo = NewPhoto();
        ASSERT_TRUE(photo->Load(path("v.bmp").c_str())) << size;
        EXPECT_EQ(photo->GetWidth(), 2) << size;
        EXPECT_EQ(photo->GetBits()[0], 1) << size;
        EXPECT_DOUBLE_EQ(photo->GetPosition().shift.z, 3) << size;
        EXPECT_EQ(photo->GetVerticalScale(), 2.5) << size;
        EXPECT_TRUE(photo->GetDistortionMap()) << size;
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(BmpFiles, ShortGapIsSkippedAndResolutionKept)
{
    // One byte less than the 180 the first part needs, so the gap is passed over although its tag
    // and length look right. The pixels then start at 54 + 179 = 233.
    std::vector<uint8_t> gap(179, 0);
    std::memcpy(gap.data() + 4, "PB01", 4);
    PutU32(gap, 0, 180);
    write("short.bmp", Bitmap(gap, 3780));
    auto photo = NewPhoto();
    ASSERT_TRUE(photo->Load(path("short.bmp").c_str()));
    EXPECT_FALSE(photo->HasPosition());
    EXPECT_EQ(photo->GetBits()[15], 16);
    int32_t resolution = 0;
    EXPECT_TRUE(photo->GetIntValue(PHOTO_KEY_X_RESOLUTION, &resolution));
    EXPECT_EQ(resolution, 3780);

    // A photo block gives a position, and the resolution is hidden.
    write("block.bmp", Bitmap(FullBlock(), 3780));
    // The same photo is loaded again, so this also checks that the resolution of the earlier file
    // no longer answers.
    ASSERT_TRUE(photo->Load(path("block.bmp").c_str()));
    EXPECT_FALSE(photo->GetIntValue(PHOTO_KEY_X_RESOLUTION, &resolution));
}

TEST_F(BmpFiles, DamagedFilesLeaveThePhotoAsItWas)
{
    // The resolution of 5000 is a marker: were a failed load to leave header values behind, the
    // photo would no longer report 0 at the end of the loop.
    const std::vector<uint8_t> good = Bitmap({}, 5000);
    // Works on a fresh copy each time, so one case's damage does not carry into the next.
    auto damaged = [&](auto change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"ten bytes", std::vector<uint8_t>(good.begin(), good.begin() + 10), "Error reading file header"},
        {"signature", damaged([](auto& b) { b[0] = 'X'; }), "Not a bitmap file"},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 30), "Error reading header information"},
        {"header size", damaged([](auto& b) { PutU32(b, 14, 64); }), "Unkown DIB format"},
        {"negative height", damaged([](auto& b) { PutU32(b, 22, uint32_t(-2)); }), "Unkown DIB format"},
        {"huge colour count", damaged([](auto& b) { PutU32(b, 46, 0x7FFFFFFF); }), "Error reading color table"},
        {"huge picture", damaged([](auto& b) { PutU32(b, 18, 0x7FFFFFFF); PutU32(b, 22, 0x7FFFFFFF); }),
         "Error reading bitmap data"},
        {"short pixels", std::vector<uint8_t>(good.begin(), good.end() - 1), "Error reading bitmap data"},
        {"gap past the end", damaged([](auto& b) { PutU32(b, 10, 4000); }), "Error reading bitmap data"},
    };
    for (const auto& c : cases) {
        auto photo = NewPhoto();
        ASSERT_TRUE(photo->CreateRgb24(3, 3));
        photo->SetName("kept.bmp");
        write("bad.bmp", c.bytes);
        // Messages pile up over the cases; clearing them lets the comparison demand exactly one
        // message for this file.
        messages_.clear();
        EXPECT_FALSE(photo->Load(path("bad.bmp").c_str())) << c.what;
        EXPECT_EQ(messages_, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(photo->GetWidth(), 3) << c.what;
        EXPECT_EQ(photo->GetStorageKind(), PHOTO_STORAGE_DIB) << c.what;
        EXPECT_EQ(photo->GetName(), "kept.bmp") << c.what;
        int32_t resolution = -1;
        EXPECT_TRUE(photo->GetIntValue(PHOTO_KEY_X_RESOLUTION, &resolution));
        EXPECT_EQ(resolution, 0) << c.what;
    }
}

TEST_F(BmpFiles, MissingFileAndOtherNames)
{
    auto photo = NewPhoto();
    // A missing file with a known ending throws, while the two names below return false although
    // no such file was made: they are refused by name.
    EXPECT_THROW(photo->Load(path("none.bmp").c_str()), PhotoFileException);
    EXPECT_FALSE(photo->Load("a.gif.x"));
    EXPECT_FALSE(photo->Load(".bmp"));
    EXPECT_FALSE(NewPhoto()->SaveBmp(path("empty.bmp").c_str()));
}

}  // namespace
