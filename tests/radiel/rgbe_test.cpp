/*
 * Tests the saving and loading of RGBE pictures, through files and in memory. Float pictures made
 * in code are saved in the fixture's temporary folder, loaded back and compared with the source
 * within one step of the shared mantissa. Other tests write hand-made bytes and expect the loader
 * to return false with a given message on stderr. The pixel conversion is tested alone too, and
 * the in-memory coder must agree with it exactly.
 */
#include "../platform/TempDir.h"
#include "radiel/data/Rgbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace qvl;

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The buffer iterators take the bytes as they are, without skipping white space. A file that
    // can't be opened gives an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::string& path, const std::string& bytes)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file, so a loader can read it on the next line. The explicit size keeps zero bytes inside
    // the data.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// A float picture with smooth rows (runs) and a varying column (literals).
SimpleImage panorama(int32_t w, int32_t h, int32_t format = RGB, int32_t order = TopDown)
{
    SimpleImage image;
    image.Create(w, h, format, Float, order, 1.0);
    const int32_t n = GetChannelCount(format);
    for (int32_t y = 0; y < h; ++y) {
        float* row = reinterpret_cast<float*>(image.Row(y));
        // With w = 8, columns 0 to 3 of row 1 hold 0.5 in each channel, while column 4 holds 1.49,
        // 2.97 and 4.45 in channels 0, 1 and 2.
        for (int32_t x = 0; x < w; ++x)
            for (int32_t c = 0; c < n; ++c)
                row[x * n + c] = x < w / 2 ? 0.25f * float(y + 1) : float(x * (c + 1)) * 0.37f + 0.01f;
    }
    return image;
}

float at(const Image& image, int32_t x, int32_t y, int32_t c)
{
    // Valid for Float images alone, since the row's bytes are read as floats. Nothing checks x, y
    // or c, so callers must stay inside the picture.
    return reinterpret_cast<const float*>(image.Row(y))[x * GetChannelCount(image.format) + c];
}

// One step of the shared mantissa: 1/256 of the power of two above the
// largest channel.
float step(const Image& image, int32_t x, int32_t y)
{
    const float v = std::max(at(image, x, y, 0), std::max(at(image, x, y, 1), at(image, x, y, 2)));
    int e = 0;
    std::frexp(v, &e);
    // frexp gives v = m * 2^e with m from 0.5 up to but not including 1. For v = 1.49, e is 1 and
    // the step is 2^-7, about 0.0078; for v = 0, e is 0 and the step is 1/256.
    return std::ldexp(1.0f, e - 8);
}

class Rgbe : public ::testing::Test {
protected:
    TempDir dir;
    radiel::HDRLoaderSaver io;
};

TEST_F(Rgbe, CodedFileLayoutAndRoundTrip)
{
    const SimpleImage image = panorama(8, 2);
    ASSERT_TRUE(io.Save(dir / "p.hdr", image));
    const std::string bytes = fileText(dir / "p.hdr");
    const std::string header = "#?RGBE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 8\n";
    ASSERT_EQ(bytes.compare(0, header.size(), header), 0);
    // A coded row opens with 2, 2 and the width in two bytes, high byte first, so 0 and 8 here.
    // The length 4 is needed because a plain C string would end at the zero byte.
    EXPECT_EQ(bytes.substr(header.size(), 4), std::string("\x02\x02\x00\x08", 4));

    SimpleImage back;
    ASSERT_TRUE(io.Load(dir / "p.hdr", back, false));
    ASSERT_EQ(back.width, 8);
    ASSERT_EQ(back.height, 2);
    EXPECT_EQ(back.format, RGB);
    EXPECT_EQ(back.type, Float);
    EXPECT_EQ(back.rowOrder, TopDown);
    EXPECT_DOUBLE_EQ(back.gamma, 1.0);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 8; ++x)
            for (int32_t c = 0; c < 3; ++c) {
                const float v = at(image, x, y, c);
                // The three channels share one exponent, so the small ones lose as much absolute
                // precision as the largest. The tolerance therefore comes from the pixel's largest
                // channel, not from v.
                EXPECT_NEAR(at(back, x, y, c), v, step(image, x, y)) << x << "," << y << "," << c;
            }
}

TEST_F(Rgbe, LayoutsAndRowOrdersRoundTrip)
{
    // Wide enough for runs of 127 and literals of 128.
    struct Case { int32_t format; int32_t order; bool alpha; };
    const Case cases[] = {{RGB, BottomUp, false}, {RGBA, TopDown, true}, {BGR, TopDown, false}};
    for (const Case& c : cases) {
        const SimpleImage image = panorama(700, 3, c.format, c.order);
        ASSERT_TRUE(io.Save(dir / "w.hdr", image));
        SimpleImage back;
        ASSERT_TRUE(io.Load(dir / "w.hdr", back, c.alpha));
        ASSERT_EQ(back.format, c.alpha ? RGBA : RGB);
        for (int32_t y = 0; y < 3; ++y) {
            // The loaded picture is top-down. A bottom-up source keeps its top row last, so loaded
            // row 0 is compared with source row 2.
            const int32_t srcRow = c.order == BottomUp ? 2 - y : y;
            // Steps of 37 visit 19 columns, from 0 to 666, with samples in both the flat and the
            // varying half.
            for (int32_t x = 0; x < 700; x += 37) {
                const float r = at(image, x, srcRow, c.format == BGR ? 2 : 0);
                EXPECT_NEAR(at(back, x, y, 0), r, step(image, x, srcRow)) << x;
                if (c.alpha) {
                    // The source's alpha channel held other values, such as 0.25 in row 0. The
                    // four stored bytes have no place for alpha, so the loader fills in 1.
                    EXPECT_EQ(at(back, x, y, 3), 1.0f);
                }
            }
        }
    }
}

TEST_F(Rgbe, NarrowImagesAreFlat)
{
    const SimpleImage image = panorama(7, 2);
    ASSERT_TRUE(io.Save(dir / "n.hdr", image));
    const std::string header = "#?RGBE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 7\n";
    // Below a width of 8 the pixels are stored without run coding: 7 * 2 pixels of 4 bytes are 56
    // bytes.
    EXPECT_EQ(fileText(dir / "n.hdr").size(), header.size() + 56);
    SimpleImage back;
    ASSERT_TRUE(io.Load(dir / "n.hdr", back, false));
    // The source value is 6 * 3 * 0.37 + 0.01 = 6.67, whose step is 2^-5 = 0.03125, so 0.05 leaves
    // room for one step.
    EXPECT_NEAR(at(back, 6, 1, 2), at(image, 6, 1, 2), 0.05f);
}

TEST(RgbePixel, Conversion)
{
    uint8_t b[4] = {9, 9, 9, 9};
    radiel::FloatToRgbe(1e-33f, 0.0f, 5e-33f, b);
    // The OR is 0 only if each byte is 0. The buffer began as nines, so this also shows that all
    // four bytes are written for a nearly black pixel.
    EXPECT_EQ(b[0] | b[1] | b[2] | b[3], 0);
    float f[3] = {1, 1, 1};
    radiel::RgbeToFloat(b, f);
    EXPECT_EQ(f[0] + f[1] + f[2], 0.0f);

    // 1.0 is 0.5 * 2^1, so its mantissa is 0.5 * 256 = 128 and the exponent byte is 1 + 128 = 129.
    // Green shares that exponent, and 0.5 becomes 64.
    radiel::FloatToRgbe(1.0f, 0.5f, 0.0f, b);
    EXPECT_EQ(b[0], 128);
    EXPECT_EQ(b[1], 64);
    EXPECT_EQ(b[3], 129);
    radiel::RgbeToFloat(b, f);
    EXPECT_EQ(f[0], 1.0f);

    // Out-of-range input never wraps the exponent.
    radiel::FloatToRgbe(INFINITY, NAN, -1.0f, b);
    EXPECT_NE(b[3], 0);
    // Infinity is held at the largest mantissa, while NaN and negative channels become 0 without
    // spoiling the red beside them.
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 0);
}

TEST_F(Rgbe, HeaderVariants)
{
    std::string pixels;
    // Sixteen pixels fill the 8 by 2 picture. With exponent byte 129 a mantissa is divided by 128,
    // so 0x80 reads as 1.0, 0x40 as 0.5 and 0x20 as 0.25.
    for (int i = 0; i < 16; ++i)
        pixels += std::string("\x80\x40\x20\x81", 4);
    // No "#?" line, a variable line; flat data 8 wide read by the fallback.
    writeText(dir / "a.hdr", "EXPOSURE=1\n\n-Y 2 +X 8\n" + pixels);
    SimpleImage back;
    ASSERT_TRUE(io.Load(dir / "a.hdr", back, false));
    EXPECT_EQ(back.width, 8);
    EXPECT_FLOAT_EQ(at(back, 7, 1, 0), 1.0f);
    EXPECT_FLOAT_EQ(at(back, 7, 1, 2), 0.25f);

    struct Case { const char* sizeLine; const char* message; };
    // Just the order -Y then +X with these signs is accepted. The last case has 4,294,836,225
    // pixels, more than an int32_t can count, and must be refused from its header.
    const Case bad[] = {
        {"+Y 2 +X 8\n", "RGBE bad file format: missing image size specifier\n"},
        {"-Y 2 -X 8\n", "RGBE bad file format: missing image size specifier\n"},
        {"-Y 0 +X 8\n", "RGBE bad file format: bad image size\n"},
        {"-Y -3 +X 8\n", "RGBE bad file format: bad image size\n"},
        {"-Y 65535 +X 65535\n", "RGBE bad file format: bad image size\n"},
    };
    for (const Case& c : bad) {
        writeText(dir / "b.hdr", std::string("#?RGBE\n\n") + c.sizeLine + pixels);
        SimpleImage kept = panorama(3, 3);
        // Only one stderr capture may be open at a time, so each one is closed by
        // GetCapturedStderr in the same round. The check between them is an EXPECT, since an
        // ASSERT would leave the test with the capture still open.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(io.Load(dir / "b.hdr", kept, false)) << c.sizeLine;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        // A refused file must leave the caller's picture as it was, here 3 wide.
        EXPECT_EQ(kept.width, 3);
    }
}

TEST_F(Rgbe, DamagedScanlinesFail)
{
    const std::string head = "#?RGBE\n\n-Y 1 +X 8\n";
    struct Case { std::string data; const char* message; };
    // The row is 8 wide. A count byte above 128 means a run of the count less 128: 0x8A asks for
    // 10 values, which is too many, and 0x88 for 8, which fills one channel exactly. A count of 0
    // is refused. Where the data stops too early, the message is the read error, even after the
    // count 9.
    const Case cases[] = {
        {std::string("\x02\x02\x00\x09", 4), "wrong scanline width"},
        {std::string("\x02\x02\x00\x08\x00\x01", 6), "bad scanline data"},
        {std::string("\x02\x02\x00\x08\x8A\x01", 6), "bad scanline data"},
        {std::string("\x02\x02\x00\x08\x09", 5), "read error"},
        {std::string("\x02\x02\x00\x08\x88\x01\x88", 7), "read error"},
        {std::string("\x10\x10\x10\x80\x10", 5), "read error"},
        {"", "read error"},
    };
    for (const Case& c : cases) {
        writeText(dir / "d.hdr", head + c.data);
        SimpleImage back;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(io.Load(dir / "d.hdr", back, false));
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.message), std::string::npos) << c.message;
    }
    // The header stops before the blank line and the size line.
    writeText(dir / "e.hdr", "#?RGBE\nFORMAT=32-bit_rle_rgbe\n");
    SimpleImage back;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(io.Load(dir / "e.hdr", back, false));
    // The text is not compared, but the call is needed to end the capture.
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(io.Load(dir / "missing.hdr", back, false));
}

TEST_F(Rgbe, SaveRefusesOtherImagesAndKeepsOldFileOnFailure)
{
    SimpleImage bytes;
    // Saving needs float channels and a colour layout, so 8-bit RGB and one-channel float pictures
    // are both refused.
    bytes.Create(8, 2, RGB, UInt8, TopDown, 2.2);
    EXPECT_FALSE(io.Save(dir / "x.hdr", bytes));
    SimpleImage lum;
    lum.Create(8, 2, Lum, Float, TopDown, 1.0);
    EXPECT_FALSE(io.Save(dir / "x.hdr", lum));

    testing::internal::CaptureStderr();
    EXPECT_FALSE(io.Save(dir / "no-such-folder/x.hdr", panorama(8, 2)));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("RGBE write error"), std::string::npos);

    // The old text doesn't begin with "#?", so the check below passes only if the save replaced
    // it.
    writeText(dir / "keep.hdr", "old");
    ASSERT_TRUE(io.Save(dir / "keep.hdr", panorama(8, 2)));
    EXPECT_EQ(fileText(dir / "keep.hdr").compare(0, 2, "#?"), 0);
}

}  // namespace

namespace {

// Rows drawn from four values, so the coder meets runs of every length,
// short runs before long ones and literal stretches; decoding gives back
// exactly what each pixel's own conversion gives.
TEST(RgbeCoding, MixedRunsDecodeExactly)
{
    const float values[] = {0.0f, 0.5f, 3.0f, 100.0f};
    const int32_t w = 300;
    const int32_t h = 4;
    std::vector<float> rgb(size_t(w) * h * 3);
    uint32_t seed = 12345;
    size_t i = 0;
    while (i < rgb.size()) {
        // Unsigned arithmetic wraps by definition and the seed is fixed, so each run of the test
        // sees the same picture.
        seed = seed * 1103515245u + 12345u;
        const float v = values[(seed >> 16) & 3];
        size_t len = 1 + ((seed >> 8) % 7);
        // The low four bits of this generator pass through all 16 values in turn, so one draw in
        // 16 is long. Lengths count floats, not pixels: 200 floats span about 67 pixels, and a
        // stretch may cross into the next row.
        if ((seed & 0xF) == 0)
            len = 200;
        for (; len > 0 && i < rgb.size(); --len)
            rgb[i++] = v;
    }
    const std::string file = radiel::EncodeRgbe(rgb.data(), w, h);
    SimpleImage back;
    ASSERT_TRUE(radiel::DecodeRgbe(reinterpret_cast<const uint8_t*>(file.data()), file.size(), back, false));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const float* p = &rgb[(size_t(y) * w + size_t(x)) * 3];
            uint8_t b[4];
            // The expected value takes the same rounding as the coder's, so the comparison can be
            // exact instead of within a step.
            radiel::FloatToRgbe(p[0], p[1], p[2], b);
            float f[3];
            radiel::RgbeToFloat(b, f);
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(at(back, x, y, c), f[c]) << x << "," << y;
        }
    // Uncoded pixels alone would take 300 * 4 * 4 = 4800 bytes, so the runs must save more than
    // the header and row marks cost.
    EXPECT_LT(file.size(), size_t(w) * h * 4);
}

}  // namespace
