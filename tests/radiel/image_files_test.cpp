/*
 * Writes small pictures to scratch files, loads them again and compares samples, and checks the
 * exact bytes of some formats. Where the loader's own writer cannot make the wanted file, the test
 * builds it by hand or with libpng, libtiff or giflib. Damaged files are mostly made by saving a
 * good one, changing or cutting its bytes and writing it back. Comparisons go through picture(),
 * so a reader may return either row order.
 */
#include "ImageFileBytes.h"
#include "platform/Paths.h"
#include "radiel/qvl/ImageFiles.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace qvl;

namespace {

using namespace image_file_bytes;

// A w x h picture of the layout and type whose samples follow a pattern.
SimpleImage pattern(int32_t w, int32_t h, int32_t format = RGB, int32_t type = UInt8)
{
    SimpleImage image;
    image.Create(w, h, format, type, BottomUp, 2.2);
    // The loop counts bytes, not samples, so a 16-bit sample takes two neighbouring values and its
    // two bytes differ; swapped bytes would show.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t i = 0; i < image.GetRowBytes(); ++i)
            image.Row(y)[i] = uint8_t((7 * y + 3 * i) % 251);
    return image;
}

// The picture's samples top row first, whatever the row order.
std::vector<uint8_t> picture(const Image& image)
{
    std::vector<uint8_t> out;
    for (int32_t k = 0; k < image.height; ++k) {
        const int32_t y = image.rowOrder == BottomUp ? image.height - 1 - k : k;
        // Whole rows are taken by GetRowBytes, which also suits 16-bit samples.
        out.insert(out.end(), image.Row(y), image.Row(y) + image.GetRowBytes());
    }
    return out;
}

// An 8-bit BMP of width 2, height 1 with `used` table entries (0: 256).
std::vector<uint8_t> paletteBmp(uint32_t used, uint8_t index0, uint8_t index1)
{
    std::vector<uint8_t> b = {'B', 'M'};
    const uint32_t entries = used ? used : 256;
    put32(b, 0);
    put32(b, 0);
    // The pixels follow the table: at 62 with two entries, at 1078 with the full 256.
    put32(b, 54 + 4 * entries);
    put32(b, 40);
    put32(b, 2);
    put32(b, 1);
    put16(b, 1);
    put16(b, 8);
    for (uint32_t v : {0u, 0u, 0u, 0u, used, 0u})
        put32(b, v);
    for (uint32_t i = 0; i < entries; ++i)
        put32(b, i << 16 | (255 - i) << 8 | 7);  // blue 7, green 255 - i, red i
    // Two indices and two bytes of padding, as BMP rows are multiples of four bytes.
    b.insert(b.end(), {index0, index1, 0, 0});
    return b;
}

}  // namespace

TEST(ImageFilesTest, FormatFromTheName)
{
    SimpleImageLoader loader;
    // Only the last part of the path counts and case does not matter. The dot in "C:\\dir.x\\name"
    // belongs to a directory, so that name has no extension and gives FromName, as does an unknown
    // one.
    const std::pair<const char*, int32_t> cases[] = {
        {"a.JPEG", Jpeg}, {"b.Tif", Tiff}, {"c.hdr", FromName}, {"C:\\dir.x\\name", FromName},
        {"x/y.png", Png}, {"z.TGA", Tga},  {"p.pcx", Pcx},      {"g.gif", Gif},
        {"m.bmp", Bmp},   {"j.jpe", Jpeg},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(loader.FormatFromName(name), id) << name;
    std::vector<int32_t> ids;
    loader.EnumerateFormats([&ids](int32_t id) { ids.push_back(id); });
    // The order is part of the check: 10 comes before 8 and 9, so the list is not sorted by id.
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 2, 3, 7, 10, 8, 9}));
}

TEST(ImageFilesTest, AnUnknownExtensionLoadsNothing)
{
    SimpleImageLoader loader;
    // An odd value set beforehand shows that Load puts the quality back to 90 even when it fails.
    loader.quality = 12;
    SimpleImage image = pattern(2, 2);
    EXPECT_FALSE(loader.Load(scratch("picture.hdr"), image, FromName, 0));
    EXPECT_EQ(loader.GetQuality(), 90);
    EXPECT_EQ(image.width, 2);
}

TEST(ImageFilesTest, WrittenFilesReadBackEqual)
{
    struct Case {
        const char* name;
        int32_t format, type;
        bool exact;
    };
    // JPEG loses detail, so its samples are not compared, only size, format and type.
    const Case cases[] = {
        {"rgb.bmp", RGB, UInt8, true},       {"rgb.png", RGB, UInt8, true},   {"rgba.png", RGBA, UInt8, true},
        {"grey16.png", Lum, UInt16, true},   {"rgb.tif", RGB, UInt8, true},   {"rgba.tif", RGBA, UInt8, true},
        {"grey.tif", Lum, UInt8, true},      {"grey16.tif", Lum, UInt16, true}, {"rgb.pcx", RGB, UInt8, true},
        {"rgb.tga", RGB, UInt8, true},       {"rgb.jpg", RGB, UInt8, false},
    };
    SimpleImageLoader loader;
    for (const Case& c : cases) {
        // Seven RGB pixels take 21 bytes, not a multiple of four, so row padding in the files is
        // exercised too.
        SimpleImage source = pattern(7, 5, c.format, c.type);
        const std::string path = scratch(c.name);
        ASSERT_TRUE(loader.Save(path, source, FromName, 95, 0)) << c.name;
        SimpleImage back;
        ASSERT_TRUE(loader.Load(path, back, FromName, 0)) << c.name;
        EXPECT_EQ(back.format, c.format) << c.name;
        EXPECT_EQ(back.type, c.type) << c.name;
        EXPECT_EQ(back.width, 7);
        EXPECT_EQ(back.height, 5);
        if (c.exact) {
            EXPECT_EQ(picture(back), picture(source)) << c.name;
        }
        // Cut short, the file is refused.
        std::vector<uint8_t> bytes = fileBytes(path);
        // The good load above shows that the refusal comes from the missing third alone.
        bytes.resize(bytes.size() * 2 / 3);
        writeBytes(path, bytes);
        SimpleImage cut;
        EXPECT_FALSE(loader.Load(path, cut, FromName, 0)) << c.name;
    }
}

TEST(ImageFilesTest, JpegQualityAndExif)
{
    SimpleImageLoader loader;
    SimpleImage source = pattern(32, 32);
    // Pairs of the quality written and the one estimated from the file; 100 comes back as 98, the
    // others exactly.
    const std::pair<int, int> qualities[] = {{50, 50}, {75, 75}, {90, 90}, {100, 98}};
    for (const auto& [written, estimated] : qualities) {
        const std::string path = scratch("q" + std::to_string(written) + ".jpg");
        ASSERT_TRUE(loader.Save(path, source, Jpeg, written, 0));
        SimpleImage back;
        ASSERT_TRUE(loader.Load(path, back, Jpeg, kEstimateQuality));
        EXPECT_EQ(loader.GetQuality(), estimated) << written;
        // Loaded without kReadExif, and the file was saved without any, so the picture carries
        // none.
        EXPECT_EQ(back.GetExif(), nullptr);
    }
    auto* exif = new ExifInformation();
    // The usual Exif marker text with two zero bytes, then the start of a little-endian TIFF
    // header. The block has to come back byte for byte.
    exif->raw = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0};
    source.SetExif(exif);
    const std::string path = scratch("exif.jpg");
    ASSERT_TRUE(loader.Save(path, source, Jpeg, 90, kWriteExif));
    SimpleImage back;
    ASSERT_TRUE(loader.Load(path, back, Jpeg, kReadExif));
    ASSERT_NE(back.GetExif(), nullptr);
    // exif is still read after SetExif, so the picture has to keep that object alive.
    EXPECT_EQ(back.GetExif()->raw, exif->raw);
    // The JPEG writer turns down a one-channel picture rather than converting it.
    SimpleImage grey = pattern(4, 4, Lum);
    EXPECT_FALSE(loader.Save(scratch("grey.jpg"), grey, Jpeg, 90, 0));
}

TEST(ImageFilesTest, BmpLayout)
{
    SimpleImageLoader loader;
    SimpleImage five = pattern(5, 2);
    const std::string path = scratch("five.bmp");
    ASSERT_TRUE(loader.Save(path, five, Bmp, 0, 0));
    const std::vector<uint8_t> bytes = fileBytes(path);
    // Five pixels take 15 bytes, padded to 16; two rows after the 54 bytes of headers make 86.
    ASSERT_EQ(bytes.size(), 54u + 2 * 16);
    EXPECT_EQ(bytes[10], 54);
    EXPECT_EQ(bytes[2] | bytes[3] | bytes[4] | bytes[5], 0);  // size field not filled in
    EXPECT_EQ(bytes[54 + 15], 0);                             // row padding
    EXPECT_EQ(bytes[54], five.Row(0)[2]);                     // blue first, bottom row first

    SimpleImage image;
    writeBytes(path, paletteBmp(0, 200, 3));
    ASSERT_TRUE(loader.Load(path, image, Bmp, 0));
    // Entry i is red i, green 255 - i, blue 7, so index 200 gives 200, 55, 7 and index 3 gives 3,
    // 252, 7. A used count of 0 has to be read as 256, or index 200 would be out of range.
    EXPECT_EQ((std::vector<uint8_t>(image.Row(0), image.Row(0) + 6)), (std::vector<uint8_t>{200, 55, 7, 3, 252, 7}));
    writeBytes(path, paletteBmp(2, 1, 5));  // index 5 of a two-entry table
    EXPECT_FALSE(loader.Load(path, image, Bmp, 0));
    std::vector<uint8_t> offset = fileBytes(scratch("rgb.bmp"));
    if (offset.empty()) {
        ASSERT_TRUE(loader.Save(scratch("rgb.bmp"), pattern(3, 3), Bmp, 0, 0));
        offset = fileBytes(scratch("rgb.bmp"));
    }
    offset[10] = 60;
    writeBytes(path, offset);
    EXPECT_FALSE(loader.Load(path, image, Bmp, 0));
    std::vector<uint8_t> huge = paletteBmp(0, 0, 0);
    // Width is at 18 and height at 22, four bytes each. Only the low two are set, so both values
    // stay positive; the file still holds a single short row.
    huge[18] = huge[19] = huge[22] = huge[23] = 0xFF;  // 65535 x 65535
    writeBytes(path, huge);
    EXPECT_FALSE(loader.Load(path, image, Bmp, 0));
}

TEST(ImageFilesTest, PcxRunsAndTgaOrder)
{
    SimpleImageLoader loader;
    SimpleImage run;
    // 70 equal pixels are more than one PCX run can hold, which is 63.
    run.Create(70, 1, RGB, UInt8, BottomUp, 2.2);
    for (int x = 0; x < 70; ++x) {
        run.Row(0)[3 * x] = 9;
        run.Row(0)[3 * x + 1] = 200;
        run.Row(0)[3 * x + 2] = 10;
    }
    const std::string path = scratch("run.pcx");
    ASSERT_TRUE(loader.Save(path, run, Pcx, 0, 0));
    std::vector<uint8_t> bytes = fileBytes(path);
    ASSERT_EQ(bytes.size(), 128u + 3 * 4);
    // A run is 0xC0 plus its length, then the value: 0xFF for 63 and 0xC7 for the other 7. The
    // red, green and blue planes follow one another, four bytes each.
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 128, bytes.end())),
              (std::vector<uint8_t>{0xFF, 9, 0xC7, 9, 0xFF, 200, 0xC7, 200, 0xFF, 10, 0xC7, 10}));
    SimpleImage single;
    single.Create(1, 1, RGB, UInt8, BottomUp, 2.2);
    // Bytes from 0xC0 up would be read as a run length, so 200 needs a run of one, 0xC1. 191 is
    // the highest value that can stand alone.
    single.Row(0)[0] = 200;
    single.Row(0)[1] = 5;
    single.Row(0)[2] = 191;
    ASSERT_TRUE(loader.Save(path, single, Pcx, 0, 0));
    bytes = fileBytes(path);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 128, bytes.end())), (std::vector<uint8_t>{0xC1, 200, 5, 191}));

    SimpleImage red;
    red.Create(1, 1, RGB, UInt8, BottomUp, 2.2);
    red.Row(0)[0] = 255;
    red.Row(0)[1] = red.Row(0)[2] = 0;
    ASSERT_TRUE(loader.Save(scratch("red.tga"), red, Tga, 0, 0));
    bytes = fileBytes(scratch("red.tga"));
    // An 18-byte header and one pixel of three bytes, with nothing after it. The pixel is stored
    // blue first, so red ends up last.
    ASSERT_EQ(bytes.size(), 21u);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin() + 18, bytes.end())), (std::vector<uint8_t>{0, 0, 0xFF}));
}

TEST(ImageFilesTest, PngOfAPaletteIsRefused)
{
    const std::string path = scratch("palette.png");
    // The simplified libpng interface wants the structure zeroed and its version set before the
    // write call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 2;
    const uint8_t indices[] = {0, 1};
    const uint8_t colours[] = {0, 0, 0, 255, 255, 255};
    // The row stride of 0 lets libpng work it out from the width.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, indices, 0, colours));
    SimpleImageLoader loader;
    SimpleImage back;
    EXPECT_FALSE(loader.Load(path, back, Png, 0));
}

TEST(ImageFilesTest, GifTransparencyAndRectangle)
{
    // A 4 x 2 screen whose first image, 2 x 1 at (1, 1), uses index 5
    // marked transparent.
    const std::string path = scratch("transparent.gif");
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    GifColorType colours[8];
    // Red is 30 times the index, so a red value tells which entry was used: 60 is index 2 and 90
    // is index 3.
    for (int i = 0; i < 8; ++i)
        colours[i] = {GifByteType(i * 30), GifByteType(i), GifByteType(255 - i)};
    ColorMapObject* map = GifMakeMapObject(8, colours);
    // The last number before the map is the background index, 2.
    ASSERT_EQ(EGifPutScreenDesc(gif, 4, 2, 8, 2, map), GIF_OK);
    // The 1 switches transparency on, the two zeros are the delay and the 5 is the transparent
    // index. The block applies to the image that follows, so it must be written before the image
    // descriptor.
    const GifByteType control[] = {1, 0, 0, 5};
    ASSERT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(gif, 1, 1, 2, 1, false, nullptr), GIF_OK);
    GifPixelType line[] = {5, 3};
    ASSERT_EQ(EGifPutLine(gif, line, 2), GIF_OK);
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(map);

    SimpleImageLoader loader;
    SimpleImage image;
    ASSERT_TRUE(loader.Load(path, image, Gif, 0));
    EXPECT_EQ(image.format, RGBA);
    EXPECT_EQ(image.rowOrder, TopDown);
    ASSERT_EQ(image.width, 4);
    // The image starts at column 1 of row 1, so its two pixels are at bytes 4 and 8 of that row,
    // and alpha is three bytes further.
    EXPECT_EQ(image.Row(1)[4 + 3], 0);    // index 5
    EXPECT_EQ(image.Row(1)[8 + 3], 255);  // index 3
    EXPECT_EQ(image.Row(1)[8], 90);
    EXPECT_EQ(image.Row(0)[0], 60);  // background index 2 outside the image
    EXPECT_EQ(image.Row(0)[3], 255);

    // Written by us and read back: every pixel opaque, close in colour.
    SimpleImage rgb = pattern(6, 3);
    ASSERT_TRUE(loader.Save(scratch("rgb.gif"), rgb, Gif, 0, 0));
    ASSERT_TRUE(loader.Load(scratch("rgb.gif"), image, Gif, 0));
    EXPECT_EQ(image.width, 6);
    // GIF has at most 256 colours, so the test asks for the size and an opaque pixel rather than
    // equal samples.
    EXPECT_EQ(image.Row(0)[3], 255);
}

TEST(ImageFilesTest, OneBitTiffExpandsEveryPixel)
{
    const std::string path = scratch("bits.tif");
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 12u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Twelve pixels fill one and a half bytes, high bit first. A set bit is black here: 0xA5 is
    // 1010 0101 and gives 0, 255, 0, 255, 255, 0, 255, 0. In the second row 0x10 sets only pixel
    // 11, the last one.
    uint8_t rows[2][2] = {{0xA5, 0xF0}, {0x00, 0x10}};
    for (uint32_t k = 0; k < 2; ++k)
        TIFFWriteScanline(t, rows[k], k, 0);
    TIFFClose(t);
    SimpleImageLoader loader;
    SimpleImage image;
    ASSERT_TRUE(loader.Load(path, image, Tiff, 0));
    EXPECT_EQ(image.format, Lum);
    EXPECT_EQ(image.rowOrder, TopDown);
    const std::vector<uint8_t> first(image.Row(0), image.Row(0) + 12);
    EXPECT_EQ(first, (std::vector<uint8_t>{0, 255, 0, 255, 255, 0, 255, 0, 0, 0, 0, 0}));
    EXPECT_EQ(image.Row(1)[11], 0);
    EXPECT_EQ(image.Row(1)[3], 255);
}

TEST(ImageFilesTest, HugeHeadersAndBadIndicesAreRefused)
{
    SimpleImageLoader loader;
    SimpleImage source = pattern(8, 6);
    struct Case {
        const char* name;
        int32_t format;
        // Patches the written file to declare 65535 x 65535 pixels.
        void (*patch)(std::vector<uint8_t>&);
    };
    // The lambdas capture nothing, so they convert to plain function pointers. Each overwrites the
    // size fields in place and leaves the file's length and pixel data alone.
    const Case cases[] = {
        {"huge.pcx", Pcx, [](std::vector<uint8_t>& b) { b[8] = b[9] = b[10] = b[11] = 0xFE; }},
        {"huge.tga", Tga, [](std::vector<uint8_t>& b) { b[12] = b[13] = b[14] = b[15] = 0xFF; }},
        {"huge.gif", Gif, [](std::vector<uint8_t>& b) { b[6] = b[7] = b[8] = b[9] = 0xFF; }},
        {"huge.jpg", Jpeg,
         [](std::vector<uint8_t>& b) {
             // The marker's place depends on the segments before it, so it is searched for. After
             // the two marker bytes come two of length and one of precision, hence the height at i
             // + 5 and the width at i + 7. The bound keeps i + 8 inside the file.
             for (size_t i = 0; i + 8 < b.size(); ++i)
                 if (b[i] == 0xFF && b[i + 1] == 0xC0) {  // the frame header's height and width
                     b[i + 5] = b[i + 6] = b[i + 7] = b[i + 8] = 0xFF;
                     break;
                 }
         }},
    };
    for (const Case& c : cases) {
        const std::string path = scratch(c.name);
        ASSERT_TRUE(loader.Save(path, source, c.format, 90, 0)) << c.name;
        SimpleImage image;
        // The untouched file must load, so that the refusal below can only come from the patch.
        ASSERT_TRUE(loader.Load(path, image, c.format, 0)) << c.name;
        std::vector<uint8_t> bytes = fileBytes(path);
        c.patch(bytes);
        writeBytes(path, bytes);
        EXPECT_FALSE(loader.Load(path, image, c.format, 0)) << c.name;
        // Cut short, too.
        ASSERT_TRUE(loader.Save(path, source, c.format, 90, 0)) << c.name;
        // The file was saved again above because the one on disk still had the patched size and
        // would be refused for that, not for the cut.
        bytes = fileBytes(path);
        bytes.resize(bytes.size() / 2);
        writeBytes(path, bytes);
        EXPECT_FALSE(loader.Load(path, image, c.format, 0)) << c.name;
    }

    // A GIF whose image uses an index beyond the global colour table.
    const std::string path = scratch("index.gif");
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    GifColorType two[2] = {{0, 0, 0}, {255, 255, 255}};
    std::vector<GifColorType> many(256, GifColorType{1, 2, 3});
    ColorMapObject* global = GifMakeMapObject(2, two);
    // The image brings a table of its own in which index 200 exists, while the global one ends at
    // 1. The load has to fail all the same.
    ColorMapObject* local = GifMakeMapObject(256, many.data());
    ASSERT_EQ(EGifPutScreenDesc(gif, 2, 1, 8, 0, global), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, 2, 1, false, local), GIF_OK);
    GifPixelType line[] = {1, 200};
    ASSERT_EQ(EGifPutLine(gif, line, 2), GIF_OK);
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    GifFreeMapObject(global);
    GifFreeMapObject(local);
    SimpleImage image;
    EXPECT_FALSE(loader.Load(path, image, Gif, 0));
}
