// Photo files: bitmaps with the photo block, raw files, JPEG photos through
// vtjsr, photo information and copies of photo images.

#include "../PhotoTestSupport.h"
#include "TempFolder.h"

#include "mainlib/StationSettings.h"
#include "LoopTestSupport.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "glue_vc/Version.h"
#include "document/ExtendedData.h"
#include "document/FullBasis.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "Geometry/DistortionMap.h"
#include "mainlib/Bitmap8.h"
#include "Photo/PhotoImage.h"
#include "vtjsr/JpgSerializer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Writes photos into a temporary folder and checks them from two sides: the bytes at fixed offsets
// in the file, and the image, placement and numbers that the readers bring back. The bitmap tests
// begin with the full block layout and go on to shorter, refused and absent blocks; the JPEG tests
// add the codec, its metadata container and the decoder cache. Placements travel as FULL_BASIS
// objects linked to the image, and reading a file with a placement replaces the linked one. Tests
// that change the global RegistryImageY or the container factory put it back, since later tests
// rely on the usual values.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Points into the string itself, so the string must outlive the pointer. The offset is not
// checked, so the caller has to know that the file is long enough; the layout test asserts the
// size first.
const unsigned char* U(const std::string& s, size_t offset)
{
    return reinterpret_cast<const unsigned char*>(s.data()) + offset;
}

// The four halves give a rotation of unit length, 4 * 0.25 = 1. The last argument, 5, is the flags
// value: a bitmap read into an image keeps it, while ReadPhotoInfo and JPEG photos bring back 0.
BASIS SomePlacement()
{
    SPIN spin;
    spin.w = 0.5;
    spin.x = 0.5;
    spin.y = -0.5;
    spin.z = 0.5;
    return BASIS(spin, DEVORU(1.25, -2.5, 3.75), 0.8, 5);
}

// Compares exactly, without a tolerance, and leaves the flags out because they depend on the way
// the photo was read.
void ExpectSamePlacement(const BASIS& a, const BASIS& b)
{
    EXPECT_EQ(a.spin.w, b.spin.w);
    EXPECT_EQ(a.spin.x, b.spin.x);
    EXPECT_EQ(a.spin.y, b.spin.y);
    EXPECT_EQ(a.spin.z, b.spin.z);
    EXPECT_EQ(a.shift.x, b.shift.x);
    EXPECT_EQ(a.shift.y, b.shift.y);
    EXPECT_EQ(a.shift.z, b.shift.z);
    EXPECT_EQ(a.scale, b.scale);
}

// Provides a 512 x 512 image whose pixels are the low byte of x ^ y, so the expected value at any
// position can be computed: column 9, row 3 holds 10.
class PhotoFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        image.resize(512, 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
                image.getPixels()[y * 512 + x] = static_cast<unsigned char>((x ^ y) & 0xFF);
    }

    std::string path(const char* name) const { return folder.file(name); }

    vt_test::TempFolder folder;
    PHOTO_IMAGE image;
};

TEST_F(PhotoFileTest, BitmapWithPhotoBlockLayout)
{
    image.resolution = 3;
    image.offsetX = 12.5;
    image.offsetY = -3.0;
    ASSERT_TRUE(WritePhotoFile(path("p.bmp").c_str(), &image, PHOTO_FILE_BITMAP));
    const std::string file = ReadBytes(path("p.bmp"));
    // 54 bytes of headers, 1024 of colour table, 748 of photo block and 262144 pixels make 263970.
    // The pixels therefore start at 1078 + 748 = 1826.
    ASSERT_EQ(file.size(), 263970u);
    EXPECT_EQ(LoadLE32(U(file, 2)), 263970u);
    EXPECT_EQ(LoadLE32(U(file, 10)), 1826u);
    EXPECT_EQ(U(file, 28)[0], 8);  // bits per pixel
    // A grey colour table.
    EXPECT_EQ(LoadLE32(U(file, 54 + 4 * 200)), 0x00C8C8C8u);
    // The photo block follows the colour table: 54 + 256 * 4 = 1078.
    const size_t block = 1078;
    // The block has two parts, each opened by its own length: 180 bytes here, then 568 more.
    EXPECT_EQ(LoadLE32(U(file, block)), 180u);
    EXPECT_EQ(file.substr(block + 4, 4), "PB01");
    EXPECT_EQ(LoadLE32(U(file, block + 8)), 3u);
    // With no basis linked to the image the default one is stored: 64 bytes of numbers, then the
    // flags at 12 + 64.
    ExpectSamePlacement(LoadBasisRecord(U(file, block + 12)), BASIS());
    EXPECT_EQ(LoadLE32(U(file, block + 12 + 64)), 0u);
    char banner[80];
    ComposeVersionBanner(banner, 80);
    EXPECT_EQ(std::memcmp(U(file, block + 80), banner, 80), 0);
    EXPECT_EQ(LoadLE32(U(file, block + 160)), 0u);
    EXPECT_EQ(LoadLEDouble(U(file, block + 164)), 0.0);
    // The second part holds the two offsets, the pixel ratio and, at 208, the length of the
    // transformation record. The record itself starts at 212, which leaves 748 - 212 = 536 bytes
    // for it.
    EXPECT_EQ(LoadLE32(U(file, block + 180)), 568u);
    EXPECT_EQ(LoadLEDouble(U(file, block + 184)), 12.5);
    EXPECT_EQ(LoadLEDouble(U(file, block + 192)), -3.0);
    EXPECT_EQ(LoadLEDouble(U(file, block + 200)), 1.0);
    EXPECT_EQ(LoadLE32(U(file, block + 208)), 0u);
    // The top row is the last row of the file.
    EXPECT_EQ(static_cast<unsigned char>(file[1826 + 511 * 512 + 7]), (7 ^ 0));
}

// A photo transformation whose parameter record has a given size.
class SizedTransform : public DISTORTION_MAP {
public:
    explicit SizedTransform(int size) : size_(size) {}
    void mapPoints(int, DEVORU2*) override {}
    void mapPixels(int, int32_t*) override {}
    void map(double x, double y, double* ox, double* oy) override { *ox = x, *oy = y; }
    void unmap(double x, double y, double* ox, double* oy) override { *ox = x, *oy = y; }
    // Writes size_ / 8 doubles, so the caller's buffer must hold parameterSize() bytes. The values
    // 0.5, 1.5, 2.5 and so on tell which entry ended up where.
    void getParameters(double* record) override
    {
        for (int i = 0; i < size_ / 8; ++i)
            record[i] = i + 0.5;
    }
    bool setParameters(const double*) override { return false; }
    int parameterSize() override { return size_; }

private:
    int size_;
};

TEST_F(PhotoFileTest, TransformationRecordInThePhotoBlock)
{
    // 536 bytes fill the area exactly. 544 do not fit, and the record is then left out whole, with
    // length 0, rather than cut.
    const struct {
        int size;
        uint32_t stored;
    } cases[] = {{32, 32}, {536, 536}, {544, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        SizedTransform transform(c.size);
        // Filled with 0xFF so that the zeros found below must have been written by
        // ComposePhotoBlock.
        std::vector<unsigned char> block(PHOTO_BLOCK_SIZE, 0xFF);
        ComposePhotoBlock(block.data(), &image, &transform);
        EXPECT_EQ(LoadLE32(block.data() + 208), c.stored);
        if (c.stored > 0) {
            EXPECT_EQ(LoadLEDouble(block.data() + 212), 0.5);
            // Checks the last entry stored: 32 bytes are four doubles, and the last one, at offset
            // 24, holds 32 / 8 - 0.5 = 3.5.
            EXPECT_EQ(LoadLEDouble(block.data() + 212 + c.stored - 8), c.stored / 8 - 0.5);
        }
        // A full record ends at 212 + 536 = 748, the end of the block, so there is no byte after
        // it to look at.
        if (c.stored < PHOTO_TRANSFORM_MAX) {
            EXPECT_EQ(block[212 + c.stored], 0);  // the rest of the area is zero
        }
    }
}

TEST_F(PhotoFileTest, AnOutsideReaderOpensThePhotoBitmap)
{
    ASSERT_TRUE(WritePhotoBitmap(path("outside.bmp").c_str(), &image));
    SDL_Surface* surface = SDL_LoadBMP(path("outside.bmp").c_str());
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    EXPECT_EQ(surface->w, 512);
    EXPECT_EQ(surface->h, 512);
    EXPECT_EQ(surface->format->BitsPerPixel, 8);
    const auto* pixels = static_cast<const unsigned char*>(surface->pixels);
    // Row 3, column 9 goes through the palette, since the pixel is just an index. SDL puts the top
    // row first although the file begins with the bottom one, and its rows are pitch bytes apart,
    // which can be more than the width.
    const SDL_Color colour = surface->format->palette->colors[pixels[3 * surface->pitch + 9]];
    EXPECT_EQ(colour.r, 3 ^ 9);
    EXPECT_EQ(colour.g, 3 ^ 9);
    SDL_FreeSurface(surface);
}

TEST_F(PhotoFileTest, PlacementAndNumbersComeBackAsANewBasis)
{
    auto* placement = new FULL_BASIS(SomePlacement());
    placement->setMode(2, 0.25, -0.75);
    LinkObjects(&image, placement);
    RegistryImageY = 384.0;  // pixel ratio 1.5
    // The result is kept and checked after the global is back at 256, because a failing ASSERT
    // leaves the test at once and would carry 384 into the next one.
    const bool written = WritePhotoBitmap(path("b.bmp").c_str(), &image);
    RegistryImageY = 256.0;
    ASSERT_TRUE(written);
    const std::string file = ReadBytes(path("b.bmp"));
    EXPECT_EQ(LoadLEDouble(U(file, 1078 + 200)), 1.5);
    EXPECT_EQ(LoadLE32(U(file, 1078 + 12 + 64)), 5u);  // the BASIS flags

    PHOTO_IMAGE back;
    back.resize(10, 10);
    // Gives the target a basis beforehand. The read has to replace it and not add a second link,
    // which the search for a next link of the type shows below.
    OBJECT* old = new FULL_BASIS(BASIS());
    LinkObjects(&back, old);
    ASSERT_EQ(ReadPhotoBitmapEx(path("b.bmp").c_str(), &back), 1);
    EXPECT_EQ(back.width, 512);
    EXPECT_EQ(std::memcmp(back.getPixels(), image.getPixels(), PHOTO_BYTES), 0);
    const FULL_BASIS* read = FindLinkedFullBasis(&back);
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read, placement);
    ExpectSamePlacement(read->placement, SomePlacement());
    EXPECT_EQ(read->placement.flags, 5);
    EXPECT_EQ(read->mode, 2);
    EXPECT_EQ(read->offset1, 0.25);
    EXPECT_EQ(read->offset2, -0.75);
    EXPECT_EQ(back.findNextLinkOfType(FULL_BASIS_TYPE, back.findLinkOfType(FULL_BASIS_TYPE)), nullptr);

    int w = 0, h = 0, has = 0;
    BASIS info;
    EXPECT_EQ(ReadPhotoInfo(w, h, has, &info, path("b.bmp").c_str()), 1);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 512);
    EXPECT_EQ(has, 1);
    ExpectSamePlacement(info, SomePlacement());
    // Unlike the read into an image, ReadPhotoInfo returns the placement without the flags 5 that
    // the file holds.
    EXPECT_EQ(info.flags, 0);
}

TEST_F(PhotoFileTest, ShorterPhotoBlocks)
{
    unsigned char block[180] = {};
    StoreLE32(block, 180);
    std::memcpy(block + 4, "PB01", 4);
    StoreBasisRecord(block + 12, SomePlacement());
    StoreLE32(block + 160, 3);
    StoreLEDouble(block + 164, 7.0);
    StoreLEDouble(block + 172, 8.0);
    // Here length is how much of the block is written, and firstWord the length it claims. 80
    // bytes are enough for the placement; the mode and the offsets need all 180. A claim above the
    // bytes present (180 in 100), a claim below 80 and another tag each drop the basis, while the
    // pixels still load.
    const struct {
        int length;
        uint32_t firstWord;
        const char* tag;
        bool basis;
        double offset1;
    } cases[] = {{80, 80, "PB01", true, 0.0},     {160, 160, "PB01", true, 0.0}, {180, 180, "PB01", true, 7.0},
                 {100, 180, "PB01", false, 0.0},  {80, 79, "PB01", false, 0.0},  {180, 180, "PB02", false, 0.0},
                 {0, 0, "", false, 0.0}};
    unsigned char pixels[4 * 2] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        StoreLE32(block, c.firstWord);
        // The last case has an empty tag, so nothing is copied. The cases share one block, which
        // is why the usual tag is put back after each write.
        std::memcpy(block + 4, c.tag, std::strlen(c.tag) ? 4 : 0);
        ASSERT_EQ(WriteBitmap8(pixels, nullptr, path("s.bmp").c_str(), 4, 2, block, c.length), 1);
        std::memcpy(block + 4, "PB01", 4);
        PHOTO_IMAGE back;
        ASSERT_EQ(ReadPhotoBitmapEx(path("s.bmp").c_str(), &back), 1);
        EXPECT_EQ(back.width, 4);
        const FULL_BASIS* read = FindLinkedFullBasis(&back);
        EXPECT_EQ(read != nullptr, c.basis);
        if (read) {
            ExpectSamePlacement(read->placement, SomePlacement());
            EXPECT_EQ(read->offset1, c.offset1);
            EXPECT_EQ(read->mode, c.length == 180 ? 3 : 0);
        }
    }
}

TEST_F(PhotoFileTest, ReadingWithoutResizeCopiesTheCommonPart)
{
    ASSERT_TRUE(WritePhotoBitmap(path("c.bmp").c_str(), &image));
    PHOTO_IMAGE small;
    small.resize(20, 10);
    // The image keeps its 20 x 10 size and receives just that corner of the photo, so pixel (19,
    // 9) is 19 ^ 9 = 26. An image without pixels has nothing to fill, and the call still reports
    // success.
    ASSERT_EQ(ReadPhotoBitmap(path("c.bmp").c_str(), &small), 1);
    EXPECT_EQ(small.width, 20);
    EXPECT_EQ(small.getPixel(19, 9), (19 ^ 9));
    PHOTO_IMAGE none;
    EXPECT_EQ(ReadPhotoBitmap(path("c.bmp").c_str(), &none), 1);  // nothing in common
    EXPECT_EQ(none.width, 0);
}

TEST_F(PhotoFileTest, RawFilesOfExactlyOnePhoto)
{
    // Rows of 512 bytes move the pattern on by 512 % 251 = 10, so neighbouring rows differ and a
    // shifted row would show. Pixel (100, 3) is byte 1636 and holds 1636 % 251 = 130.
    std::string raw(PHOTO_BYTES, '\0');
    for (int i = 0; i < PHOTO_BYTES; ++i)
        raw[static_cast<size_t>(i)] = static_cast<char>(i % 251);
    folder.write("RAW1", raw);
    PHOTO_IMAGE back;
    ASSERT_EQ(ReadPhotoBitmapEx(path("RAW1").c_str(), &back), 1);
    EXPECT_EQ(back.width, 512);
    EXPECT_EQ(back.getPixel(100, 3), (3 * 512 + 100) % 251);
    EXPECT_EQ(FindLinkedFullBasis(&back), nullptr);
    // A file without a bitmap header is read as raw only if it has exactly 512 * 512 bytes, so a
    // single extra byte is refused.
    folder.write("RAW2", raw + "x");
    EXPECT_EQ(ReadPhotoBitmapEx(path("RAW2").c_str(), &back), 0);
    // Starts like a bitmap but ends long before the header is complete.
    folder.write("short", "BM");
    EXPECT_EQ(ReadPhotoBitmapEx(path("short").c_str(), &back), 0);
    EXPECT_EQ(ReadPhotoBitmapEx(path("missing.bmp").c_str(), &back), 0);
}

TEST_F(PhotoFileTest, KindByNameAndUnknownKinds)
{
    ASSERT_TRUE(WritePhotoBitmap(path("k.BMP").c_str(), &image));
    // The bytes are those of a valid bitmap, so the refusal below comes from the name alone. It
    // also leaves the image untouched, with width 0.
    folder.write("k.png", ReadBytes(path("k.BMP")));
    PHOTO_IMAGE back;
    EXPECT_FALSE(LoadPhotoFile(path("k.png").c_str(), &back, PHOTO_FILE_BY_NAME));
    EXPECT_EQ(back.width, 0);
    EXPECT_TRUE(LoadPhotoFile(path("k.BMP").c_str(), &back, PHOTO_FILE_BY_NAME));
    EXPECT_EQ(back.width, 512);
    // A kind given explicitly is not replaced by the one the name suggests: 4 fails on a file that
    // has just loaded.
    EXPECT_FALSE(LoadPhotoFile(path("k.BMP").c_str(), &back, 4));
    EXPECT_FALSE(WritePhotoFile(path("k.tif").c_str(), &image, 4));
    EXPECT_FALSE(CanWritePhotoKind(1));
    EXPECT_TRUE(CanWritePhotoKind(PHOTO_FILE_BITMAP));
}

TEST_F(PhotoFileTest, CopyShareTheBasis)
{
    auto* placement = new FULL_BASIS(SomePlacement());
    LinkObjects(&image, placement);
    image.resolution = 6;
    PHOTO_IMAGE copy;
    LinkObjects(&copy, new FULL_BASIS(BASIS()));
    CopyPhotoImage(&copy, &image);
    EXPECT_EQ(copy.width, 512);
    EXPECT_EQ(copy.resolution, 6);
    // The copy links the same object and not a duplicate, so a change made to the placement
    // through one image shows in the other. The basis the copy had before is no longer the one
    // found.
    EXPECT_EQ(FindLinkedFullBasis(&copy), placement);
    EXPECT_EQ(std::memcmp(copy.getPixels(), image.getPixels(), PHOTO_BYTES), 0);
}

// ---- JPEG ---------------------------------------------------------------------------

TEST_F(PhotoFileTest, JpegPhotosKeepPixelsAndMetadata)
{
    ASSERT_TRUE(CanWritePhotoKind(PHOTO_FILE_JPEG));
    // Bands of 8 rows, darker at the top: each 8 x 8 block is flat.
    PHOTO_IMAGE bands;
    // Six bands from 16 to 216, in whole blocks. JPEG codes a flat block by its mean alone, so the
    // loss stays within the tolerance of 1 used below.
    bands.resize(64, 48);
    for (int y = 0; y < 48; ++y)
        std::memset(bands.getPixels() + y * 64, 16 + 40 * (y / 8), 64);
    LinkObjects(&bands, new FULL_BASIS(SomePlacement()));
    RegistryImageY = 128.0;  // pixel ratio 0.5
    const bool written = WritePhotoFile(path("j.jpg").c_str(), &bands, PHOTO_FILE_JPEG);
    RegistryImageY = 256.0;
    ASSERT_TRUE(written);

    PHOTO_IMAGE back;
    ASSERT_TRUE(LoadPhotoFile(path("j.JPG").c_str(), &back, PHOTO_FILE_BY_NAME));
    ASSERT_EQ(back.width, 64);
    ASSERT_EQ(back.height, 48);
    for (int y = 0; y < 48; ++y)
        for (int x : {0, 31, 63})
            EXPECT_NEAR(back.getPixel(x, y), 16 + 40 * (y / 8), 1) << x << "," << y;
    const FULL_BASIS* read = FindLinkedFullBasis(&back);
    ASSERT_NE(read, nullptr);
    ExpectSamePlacement(read->placement, SomePlacement());
    EXPECT_EQ(read->placement.flags, 0);

    // The metadata block as the serializer hands it back.
    IJpgSerializer* codec = nullptr;
    EXTENDED_DATA* metadata = nullptr;
    // Hands over two objects, the codec and the metadata container. The caller has to release
    // both, each with its own method.
    ASSERT_TRUE(MakeJpegCodec(codec, metadata));
    const std::string file = ReadBytes(path("j.jpg"));
    ASSERT_TRUE(codec->SetJpegData(file.data(), static_cast<unsigned>(file.size())));
    const void* block = nullptr;
    unsigned length = 0;
    ASSERT_TRUE(codec->GetExtraData(&block, &length));
    ASSERT_TRUE(metadata->parse(block, length));
    const char* text = nullptr;
    ASSERT_TRUE(metadata->getText(PHOTO_META_BANNER, &text));
    char banner[80];
    ComposeVersionBanner(banner, 80);
    EXPECT_STREQ(text, banner);
    double ratio = 0;
    EXPECT_TRUE(metadata->getDouble(PHOTO_META_PIXEL_RATIO, &ratio));
    EXPECT_EQ(ratio, 0.5);
    int32_t value = 0;
    EXPECT_TRUE(metadata->getInt(1, &value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(metadata->getInt(3, &value));
    EXPECT_EQ(value, 2);
    // The photo has no transformation, and the field is then absent rather than present with
    // length 0.
    EXPECT_FALSE(metadata->contains(PHOTO_META_TRANSFORM));
    metadata->release();
    codec->Release();

    int w = 0, h = 0, has = 0;
    BASIS info;
    EXPECT_EQ(ReadPhotoInfo(w, h, has, &info, path("j.jpg").c_str()), 1);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(has, 1);
    ExpectSamePlacement(info, SomePlacement());
}

namespace photo_files_test {

int gFactoryCalls = 0;

// Passes the call on to the built-in factory, so the codec gets a working container and the count
// shows where it came from.
EXTENDED_DATA* CountingFactory()
{
    ++gFactoryCalls;
    return MakeExtendedData();
}

EXTENDED_DATA* FailingFactory()
{
    ++gFactoryCalls;
    return nullptr;
}

}  // namespace photo_files_test

TEST_F(PhotoFileTest, JpegCodecTakesItsContainerFromTheReplaceableFactory)
{
    using namespace photo_files_test;
    ASSERT_EQ(GetExtendedDataFactory(), &MakeExtendedData);
    gFactoryCalls = 0;
    // The setter returns the factory it replaces. The setting is global, so the test ends by
    // restoring the built-in one.
    EXPECT_EQ(SetExtendedDataFactory(&CountingFactory), &MakeExtendedData);
    IJpgSerializer* codec = nullptr;
    EXTENDED_DATA* metadata = nullptr;
    ASSERT_TRUE(MakeJpegCodec(codec, metadata));
    EXPECT_EQ(gFactoryCalls, 1);
    metadata->release();
    codec->Release();

    // A factory that makes nothing fails the codec, which is not kept.
    SetExtendedDataFactory(&FailingFactory);
    // Both variables still hold the pointers released above, so the null checks show that a
    // failing call clears them.
    EXPECT_FALSE(MakeJpegCodec(codec, metadata));
    EXPECT_EQ(codec, nullptr);
    EXPECT_EQ(metadata, nullptr);
    EXPECT_EQ(gFactoryCalls, 2);

    // Null puts the built-in factory back.
    EXPECT_EQ(SetExtendedDataFactory(nullptr), &FailingFactory);
    EXPECT_EQ(GetExtendedDataFactory(), &MakeExtendedData);
}

TEST_F(PhotoFileTest, JpegReadsShareADecoderCache)
{
    PHOTO_IMAGE gray;
    gray.resize(16, 16);
    std::memset(gray.getPixels(), 128, 256);
    ASSERT_TRUE(WritePhotoFile(path("a.jpg").c_str(), &gray, PHOTO_FILE_JPEG));
    gray.resize(8, 40);
    std::memset(gray.getPixels(), 128, 320);
    ASSERT_TRUE(WritePhotoFile(path("b.jpg").c_str(), &gray, PHOTO_FILE_JPEG));
    // Allocated with new because FreePhotoDecoderCache disposes of the object. It also sets the
    // caller's pointer to null.
    auto* cache = new PHOTO_DECODER_CACHE{};
    PHOTO_IMAGE back;
    EXPECT_TRUE(ReadPhotoFile(cache, path("a.jpg").c_str(), &back, PHOTO_FILE_JPEG));
    EXPECT_EQ(back.width, 16);
    EXPECT_EQ(FindLinkedFullBasis(&back), nullptr);  // no placement stored
    // Remembered to show that the second read reuses this codec and does not make another.
    IJpgSerializer* codec = cache->codec;
    EXPECT_TRUE(ReadPhotoFile(cache, path("b.jpg").c_str(), &back, PHOTO_FILE_JPEG));
    EXPECT_EQ(back.height, 40);
    EXPECT_EQ(cache->codec, codec);
    // The file buffer is at least twice as large as the first file, so a somewhat larger file read
    // next fits without a new allocation.
    EXPECT_GE(cache->fileCapacity, 2 * static_cast<int>(ReadBytes(path("a.jpg")).size()));
    PHOTO_IMAGE fixed;
    fixed.resize(4, 4);
    // The final false keeps the image at 4 x 4 and copies just the common part, as ReadPhotoBitmap
    // does for bitmaps.
    EXPECT_TRUE(ReadPhotoFile(cache, path("b.jpg").c_str(), &fixed, PHOTO_FILE_JPEG, false));
    EXPECT_EQ(fixed.width, 4);
    EXPECT_NEAR(fixed.getPixel(3, 3), 128, 1);
    FreePhotoDecoderCache(cache);
    EXPECT_EQ(cache, nullptr);
}

TEST_F(PhotoFileTest, BadJpegFilesAreNotRead)
{
    PHOTO_IMAGE back;
    folder.write("empty.jpg", "");
    folder.write("one.jpg", "x");
    folder.write("junk.jpg", std::string(5000, 'j'));
    std::string truncated;
    {
        PHOTO_IMAGE gray;
        gray.resize(64, 64);
        std::memset(gray.getPixels(), 50, 64 * 64);
        ASSERT_TRUE(WritePhotoFile(path("whole.jpg").c_str(), &gray, PHOTO_FILE_JPEG));
        truncated = ReadBytes(path("whole.jpg"));
        // Keeps the first third of a good file. How much of it can be decoded is left open, so the
        // loop below demands a failure only from the other names.
        truncated.resize(truncated.size() / 3);
    }
    folder.write("cut.jpg", truncated);
    for (const char* name : {"empty.jpg", "one.jpg", "junk.jpg", "missing.jpg", "cut.jpg"}) {
        SCOPED_TRACE(name);
        // A cut file may decode partly; it must not crash or read beyond.
        const bool read = LoadPhotoFile(path(name).c_str(), &back, PHOTO_FILE_JPEG);
        if (std::string(name) != "cut.jpg") {
            EXPECT_FALSE(read);
        }
    }
    // Starting at -1 shows that a failed call still writes 0 to has. The basis pointer may be null
    // when the caller does not want the placement.
    int w = -1, h = -1, has = -1;
    EXPECT_EQ(ReadPhotoInfo(w, h, has, nullptr, path("junk.jpg").c_str()), 0);
    EXPECT_EQ(has, 0);
}

TEST_F(PhotoFileTest, WriteFailuresAreReported)
{
    // The folder does not exist, so the file cannot be created, and both kinds have to report this
    // by returning false.
    EXPECT_FALSE(WritePhotoFile(path("no/such/folder/x.jpg").c_str(), &image, PHOTO_FILE_JPEG));
    EXPECT_FALSE(WritePhotoFile(path("no/such/folder/x.bmp").c_str(), &image, PHOTO_FILE_BITMAP));
    PHOTO_IMAGE empty;
    // An image without pixels gives the encoder nothing to work on.
    EXPECT_FALSE(WritePhotoFile(path("e.jpg").c_str(), &empty, PHOTO_FILE_JPEG));
}

// Without the module: run in a process of its own, which has not loaded
// vtjsr yet.
class JpegWithoutModuleTest : public loop_test::EngineTest {};

TEST_F(JpegWithoutModuleTest, WriteFailsWithAMessage)
{
    // The threadsafe style starts the test program anew for the child, so a vtjsr loaded by
    // earlier tests is not there. A plain forked copy would inherit the loaded module, and the
    // write could succeed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vt_test::TempFolder empty;
    // The environment is changed inside the child, so the parent keeps its own VT_PROGRAM_DIR. The
    // empty folder holds no vtjsr.so, and the message about it is expected as the last terminal
    // line. The child exits with 0 after the last check.
    EXPECT_EXIT(
        {
            ::setenv("VT_PROGRAM_DIR", empty.path().c_str(), 1);
            PHOTO_IMAGE gray;
            gray.resize(8, 8);
            std::memset(gray.getPixels(), 1, 64);
            const bool written = WritePhotoFile(empty.file("x.jpg").c_str(), &gray, PHOTO_FILE_JPEG);
            const std::vector<std::string> lines = loop_test::TerminalTexts();
            CHILD_CHECK(!written);
            CHILD_CHECK(!lines.empty() && lines.back() == "Could not load vtjsr.so");
            CHILD_CHECK(!CanWritePhotoKind(PHOTO_FILE_JPEG));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

// A JPEG whose header reads but whose picture cannot be had: the image
// keeps its size, pixels and placement.
TEST_F(PhotoFileTest, AJpegThatCannotBeDecodedLeavesTheImageAsItWas)
{
    std::string whole;
    {
        PHOTO_IMAGE gray;
        gray.resize(32, 24);
        std::memset(gray.getPixels(), 90, 32 * 24);
        LinkObjects(&gray, new FULL_BASIS(SomePlacement()));
        ASSERT_TRUE(WritePhotoFile(path("whole.jpg").c_str(), &gray, PHOTO_FILE_JPEG));
        whole = ReadBytes(path("whole.jpg"));
    }
    // FF C0 marks the baseline frame header. Counted from the marker, the height is at 5, the
    // width at 7 and the quantization table number of the first component at 12, after its id and
    // sampling bytes.
    const size_t sof = whole.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    {
        // The component names a quantization table the file lacks: found
        // only when decoding starts.
        std::string b = whole;
        b[sof + 12] = 3;
        cases.push_back({"undefined-table.jpg", b});
    }
    {
        // 46000 x 46000 claimed by a small file: refused before allocating.
        std::string b = whole;
        // Height and width take two bytes each, high byte first: 46000 is 179 * 256 + 176. Their
        // product, 2116000000, still fits a signed 32-bit integer, so an overflow would not give
        // the size away.
        for (size_t at : {sof + 5, sof + 7}) {
            b[at] = char(46000 >> 8);
            b[at + 1] = char(46000 & 0xFF);
        }
        cases.push_back({"huge.jpg", b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write(c.what, c.bytes);
        // Hides the fixture's image with a small one whose size, bytes and basis all differ from
        // what the file describes, so a partial change would show.
        PHOTO_IMAGE image;
        image.resize(8, 8);
        std::memset(image.getPixels(), 7, 64);
        FULL_BASIS* placement = new FULL_BASIS(BASIS());
        LinkObjects(&image, placement);
        EXPECT_FALSE(LoadPhotoFile(path(c.what).c_str(), &image, PHOTO_FILE_JPEG));
        EXPECT_EQ(image.width, 8);
        EXPECT_EQ(image.height, 8);
        EXPECT_EQ(image.getPixel(3, 3), 7);
        // Compares the object itself, not its values: the linked basis may be exchanged only once
        // the picture has been decoded.
        EXPECT_EQ(FindLinkedFullBasis(&image), placement);
    }
}

}  // namespace
