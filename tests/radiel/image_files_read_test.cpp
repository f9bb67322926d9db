// The image readers take what the file says and refuse what is damaged:
// cut JPEG files, TIFF photometric interpretations, BMP info headers of
// every version and pixel data anywhere in the file.
#include "ImageFileBytes.h"
#include "radiel/qvl/ImageFiles.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <string>
#include <vector>

namespace image_files_read_test {

using image_file_bytes::fileBytes;
using image_file_bytes::put16;
using image_file_bytes::put32;
using image_file_bytes::scratch;
using image_file_bytes::writeBytes;
using qvl::SimpleImage;
using qvl::SimpleImageLoader;

// Fills the rows with bytes from 0 to 250 that differ along and across them, so a shifted, swapped
// or flipped row shows. For y = 1 and i = 4 the byte is 7 + 12 + 4 = 23.
SimpleImage pattern(int32_t w, int32_t h)
{
    SimpleImage image;
    image.Create(w, h, qvl::RGB, qvl::UInt8, qvl::BottomUp, 2.2);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t i = 0; i < image.GetRowBytes(); ++i)
            image.Row(y)[i] = uint8_t((7 * y + 3 * i + (i * y) % 13) % 251);
    return image;
}

// The picture's samples top row first, whatever the row order.
std::vector<uint8_t> picture(const qvl::Image& image)
{
    std::vector<uint8_t> out;
    for (int32_t k = 0; k < image.height; ++k) {
        // In a bottom-up picture of height 3, k = 0 reads row 2, the top one.
        const int32_t y = image.rowOrder == qvl::BottomUp ? image.height - 1 - k : k;
        // Takes width times channels bytes, which leaves out row padding and holds for 8-bit
        // samples only.
        out.insert(out.end(), image.Row(y), image.Row(y) + image.width * qvl::GetChannelCount(image.format));
    }
    return out;
}

TEST(ImageFilesRead, CutJpegFilesFailAndLeaveTheTarget)
{
    SimpleImageLoader loader;
    const std::string path = scratch("whole.jpg");
    ASSERT_TRUE(loader.Save(path, pattern(64, 48), qvl::Jpeg, 90, 0));
    const std::vector<uint8_t> whole = fileBytes(path);
    SimpleImage target = pattern(5, 3);
    const std::vector<uint8_t> before = picture(target);
    // The whole file has to load first, or the failures below would say nothing about the cuts.
    ASSERT_TRUE(loader.Load(path, target, qvl::Jpeg, 0));
    EXPECT_EQ(target.width, 64);
    for (int percent = 10; percent <= 99; ++percent) {
        const std::string cut = scratch("cut.jpg");
        // The length rounds down, so even 99 % lacks some bytes. Late cuts leave the headers
        // intact, and only the missing picture data can give them away.
        writeBytes(cut, std::vector<uint8_t>(whole.begin(), whole.begin() + long(whole.size() * percent / 100)));
        // A new target for each cut, so that a partly written one cannot hide behind an earlier
        // round.
        SimpleImage kept = pattern(5, 3);
        EXPECT_FALSE(loader.Load(cut, kept, qvl::Jpeg, 0)) << percent << " %";
        EXPECT_EQ(kept.width, 5);
        EXPECT_EQ(picture(kept), before) << percent << " %";
    }
}

TEST(ImageFilesRead, CorruptJpegDataFails)
{
    SimpleImageLoader loader;
    const std::string path = scratch("corrupt.jpg");
    ASSERT_TRUE(loader.Save(path, pattern(64, 48), qvl::Jpeg, 90, 0));
    std::vector<uint8_t> bytes = fileBytes(path);
    // A marker in the middle of the entropy-coded data.
    const size_t middle = bytes.size() * 3 / 4;
    // FF D9 is the end-of-image marker. The file keeps its length, but the coded data now stops
    // before all rows are there.
    bytes[middle] = 0xFF;
    bytes[middle + 1] = 0xD9;
    writeBytes(path, bytes);
    SimpleImage kept = pattern(5, 3);
    const std::vector<uint8_t> before = picture(kept);
    EXPECT_FALSE(loader.Load(path, kept, qvl::Jpeg, 0));
    EXPECT_EQ(picture(kept), before);
}

// A 4 x 2 TIFF of one sample per pixel.
void writeTiff(const std::string& path, uint16_t photometric, uint16_t bits, const std::vector<uint8_t>& rows,
               const std::vector<uint16_t>* map = nullptr)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
    // A failed ASSERT returns from this helper only; the calling test goes on and then fails at
    // its own load.
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 4u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (map) {
        // The map holds all reds, then all greens, then all blues. With 768 values n is 256 and
        // the three parts start at 0, 256 and 512.
        const size_t n = map->size() / 3;
        TIFFSetField(t, TIFFTAG_COLORMAP, map->data(), map->data() + n, map->data() + 2 * n);
    }
    // Both rows lie packed in one vector, so half of it is one row: 4 bytes at 8 bits, 2 at 4 bits
    // and 1 at 1 bit.
    const size_t rowBytes = rows.size() / 2;
    for (uint32_t k = 0; k < 2; ++k) {
        // TIFFWriteScanline takes a non-const buffer, so the row is passed as a copy.
        std::vector<uint8_t> row(rows.begin() + long(k * rowBytes), rows.begin() + long((k + 1) * rowBytes));
        TIFFWriteScanline(t, row.data(), k, 0);
    }
    TIFFClose(t);
}

TEST(ImageFilesRead, TiffPhotometricInterpretations)
{
    SimpleImageLoader loader;
    const std::string path = scratch("photometric.tif");
    struct Case {
        const char* name;
        uint16_t photometric, bits;
        std::vector<uint8_t> rows;
        int32_t format;
        std::vector<uint8_t> expected;
    };
    // Samples are widened to the full 0 to 255 range. At 1 bit, 0xA0 starts with 1010 and gives
    // 255, 0, 255, 0; at 4 bits a value is multiplied by 17, so 8 becomes 136. Min-is-white then
    // turns v into 255 - v, as 10 into 245.
    const Case cases[] = {
        {"min-is-black 8", PHOTOMETRIC_MINISBLACK, 8, {0, 10, 200, 255, 1, 2, 3, 4}, qvl::Lum,
         {0, 10, 200, 255, 1, 2, 3, 4}},
        {"min-is-white 8", PHOTOMETRIC_MINISWHITE, 8, {0, 10, 200, 255, 1, 2, 3, 4}, qvl::Lum,
         {255, 245, 55, 0, 254, 253, 252, 251}},
        {"min-is-black 1", PHOTOMETRIC_MINISBLACK, 1, {0xA0, 0x50}, qvl::Lum, {255, 0, 255, 0, 0, 255, 0, 255}},
        {"min-is-white 1", PHOTOMETRIC_MINISWHITE, 1, {0xA0, 0x50}, qvl::Lum, {0, 255, 0, 255, 255, 0, 255, 0}},
        {"min-is-black 4", PHOTOMETRIC_MINISBLACK, 4, {0x0F, 0x80, 0x12, 0x34}, qvl::Lum,
         {0, 255, 136, 0, 17, 34, 51, 68}},
    };
    for (const Case& c : cases) {
        writeTiff(path, c.photometric, c.bits, c.rows);
        SimpleImage image;
        ASSERT_TRUE(loader.Load(path, image, qvl::Tiff, 0)) << c.name;
        EXPECT_EQ(image.format, c.format) << c.name;
        EXPECT_EQ(picture(image), c.expected) << c.name;
    }

    // A palette of four entries, 16-bit as the format says, and one whose
    // entries were written as 8-bit values.
    std::vector<uint16_t> map(3 * 256, 0);
    const uint16_t colours[4][3] = {{0, 0, 0}, {0xFFFF, 0, 0}, {0, 0x8000, 0}, {0x1200, 0x3400, 0x5600}};
    // Entry 3 lands at 3, 259 and 515, one value in each part of the map.
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            map[size_t(c) * 256 + size_t(i)] = colours[i][c];
    writeTiff(path, PHOTOMETRIC_PALETTE, 8, {0, 1, 2, 3, 3, 2, 1, 0}, &map);
    SimpleImage image;
    ASSERT_TRUE(loader.Load(path, image, qvl::Tiff, 0));
    EXPECT_EQ(image.format, qvl::RGB);
    // 16-bit entries come down to their high byte: 0x8000 gives 128 and 0x1200 gives 0x12. The
    // second row uses the indices backwards, so mixed-up rows would show.
    EXPECT_EQ(picture(image), (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 128, 0, 0x12, 0x34, 0x56,
                                                    0x12, 0x34, 0x56, 0, 128, 0, 255, 0, 0, 0, 0, 0}));
    // After the shift no entry is above 255. A reader that still took the high byte would get
    // black everywhere, so it has to tell the two kinds of map apart.
    for (uint16_t& v : map)
        v = uint16_t(v >> 8);
    writeTiff(path, PHOTOMETRIC_PALETTE, 8, {0, 1, 2, 3, 3, 2, 1, 0}, &map);
    SimpleImage eight;
    ASSERT_TRUE(loader.Load(path, eight, qvl::Tiff, 0));
    EXPECT_EQ(picture(eight), picture(image));

    // An interpretation the reader does not know leaves the target as it
    // was.
    writeTiff(path, PHOTOMETRIC_SEPARATED, 8, {0, 1, 2, 3, 3, 2, 1, 0});
    SimpleImage kept = pattern(2, 2);
    const std::vector<uint8_t> before = picture(kept);
    EXPECT_FALSE(loader.Load(path, kept, qvl::Tiff, 0));
    EXPECT_EQ(picture(kept), before);
}

// The BMP our writer makes, with its 40-byte info header grown to
// headerSize bytes and gap bytes before the pixels.
std::vector<uint8_t> regrownBmp(const std::vector<uint8_t>& written, uint32_t headerSize, uint32_t gap)
{
    // 54 is the 14-byte file header plus the 40-byte info header; the new header bytes go in right
    // behind them.
    std::vector<uint8_t> b(written.begin(), written.begin() + 54);
    b.insert(b.end(), headerSize - 40, 0);
    // The gap is not zero, so a reader that ignores the pixel offset would pick up 0xEE as
    // samples.
    b.insert(b.end(), gap, 0xEE);
    b.insert(b.end(), written.begin() + 54, written.end());
    const uint32_t offset = 14 + headerSize + gap;
    // The fields are little-endian: file size at 2, pixel offset at 10, header size at 14. This
    // comes after the inserts because b.size() must be final; a header of 124 with a gap of 6
    // gives the offset 144.
    for (int i = 0; i < 4; ++i) {
        b[size_t(10 + i)] = uint8_t(offset >> (8 * i));
        b[size_t(14 + i)] = uint8_t(headerSize >> (8 * i));
        b[size_t(2 + i)] = uint8_t(b.size() >> (8 * i));
    }
    return b;
}

TEST(ImageFilesRead, BmpInfoHeadersOfEveryVersion)
{
    SimpleImageLoader loader;
    const SimpleImage source = pattern(5, 3);
    const std::string path = scratch("v.bmp");
    ASSERT_TRUE(loader.Save(path, source, qvl::Bmp, 0, 0));
    const std::vector<uint8_t> written = fileBytes(path);
    for (uint32_t size : {40u, 52u, 56u, 108u, 124u})
        for (uint32_t gap : {0u, 6u}) {
            writeBytes(path, regrownBmp(written, size, gap));
            SimpleImage image;
            ASSERT_TRUE(loader.Load(path, image, qvl::Bmp, 0)) << size << " + " << gap;
            EXPECT_EQ(picture(image), picture(source)) << size << " + " << gap;
        }

    // An 8-bit V5 picture: the colour table follows the 124-byte header.
    std::vector<uint8_t> b = {'B', 'M'};
    // 14 + 124 + 8 for two table entries + 10 unused bytes = 156, so the pixels do not directly
    // follow the table.
    const uint32_t offset = 14 + 124 + 2 * 4 + 10;
    put32(b, 0);
    put32(b, 0);
    put32(b, offset);
    put32(b, 124);
    put32(b, 2);
    put32(b, 1);
    put16(b, 1);
    put16(b, 8);
    // Compression, image size, two resolutions, then 2 colours used and 0 important ones.
    for (uint32_t v : {0u, 0u, 0u, 0u, 2u, 0u})
        put32(b, v);
    // The fields so far end at 54; zeros fill the longer header up to 138, where the table must
    // begin.
    b.resize(14 + 124, 0);
    put32(b, 0x000000FF);  // entry 0: blue 255
    put32(b, 0x00FF0000);  // entry 1: red 255
    b.resize(offset, 0);
    // One row of two indices, padded to four bytes. Index 1 comes first, so the picture is red,
    // then blue.
    b.insert(b.end(), {1, 0, 0, 0});
    writeBytes(path, b);
    SimpleImage image;
    ASSERT_TRUE(loader.Load(path, image, qvl::Bmp, 0));
    EXPECT_EQ(picture(image), (std::vector<uint8_t>{255, 0, 0, 0, 0, 255}));

    // Refused, the target kept: an unknown header size, a pixel offset
    // inside the headers or past the end, compressed pixels.
    const auto patch32 = [&](std::vector<uint8_t> bytes, size_t at, uint32_t v) {
        // The vector came in by value, so v5 stays whole for the next patch.
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
        return bytes;
    };
    const std::vector<uint8_t> v5 = regrownBmp(written, 124, 0);
    // Byte 14 holds the header size, 10 the pixel offset, 30 the compression. Offset 60 falls
    // inside the 138 bytes of headers, and the last case leaves 4 bytes where three rows of 16 are
    // needed.
    for (const std::vector<uint8_t>& bad : {patch32(v5, 14, 64), patch32(v5, 10, 60), patch32(v5, 10, 100000),
                                            patch32(v5, 30, 1), patch32(v5, 10, uint32_t(v5.size() - 4))}) {
        writeBytes(path, bad);
        SimpleImage kept = pattern(2, 2);
        const std::vector<uint8_t> before = picture(kept);
        EXPECT_FALSE(loader.Load(path, kept, qvl::Bmp, 0));
        EXPECT_EQ(picture(kept), before);
    }
}

}  // namespace image_files_read_test
