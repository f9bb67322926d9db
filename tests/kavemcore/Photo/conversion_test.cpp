// The photo conversion chain.

#include "Photo/PHOTO/Photo.h"
#include "Photo/PhotoFrameSettings.h"
#include "PrintCapture.h"
#include "glue_vc/Print.h"
#include "Photo/PHOTOCVT.h"
#include "Photo/PhotoImage.h"
#include "Photo/RegionGrowing.h"
#include "sysdeck/Assert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class ConversionTest : public ::testing::Test {
protected:
    void fill(int value)
    {
        image.resize(9, 7);
        std::memset(image.getPixels(), value, 63);
    }
    void set(int x, int y, int value) { image.getPixels()[y * 9 + x] = static_cast<unsigned char>(value); }
    int at(int x, int y) const { return image.getPixel(x, y); }
    void run(std::vector<VIEW_CHANNEL> entries)
    {
        ViewChannelTable list;
        list.entries = std::move(entries);
        ConvertPhotoImage(&image, list);
    }

    PHOTO_IMAGE image;
};

TEST_F(ConversionTest, NewListHasFiveDisabledEntries)
{
    ViewChannelTable list;
    ASSERT_EQ(list.entries.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.entries[static_cast<size_t>(i)].kind, i + 1);
    EXPECT_FALSE(list.anyEnabled());
    fill(77);
    ConvertPhotoImage(&image, list);
    EXPECT_EQ(at(4, 3), 77);
}

TEST_F(ConversionTest, FlatImages)
{
    const struct {
        int kind;
        int inside;
    } cases[] = {{CONVERT_HFF1, 100}, {CONVERT_HFF2, 100}, {CONVERT_HFF6, 100},   {CONVERT_LAPLACE1, 0},
                 {CONVERT_LAPLACE2, 0}, {CONVERT_LAPLACE6, 0}, {CONVERT_USER, 100}, {CONVERT_SOBEL3, 0},
                 {CONVERT_SOBEL5, 0},  {CONVERT_SOBEL5B, 0},  {0, 100},            {20, 100},
                 {CONVERT_MONO, 100},  {CONVERT_COMPENSATION, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        fill(100);
        run({{c.kind, 1}});
        EXPECT_EQ(at(4, 3), c.inside);
    }
}

TEST_F(ConversionTest, LaplaceOfABrightPixelIsClamped)
{
    fill(0);
    set(4, 3, 255);
    run({{CONVERT_LAPLACE1, 1}});
    EXPECT_EQ(at(4, 3), 255);  // 1020
    EXPECT_EQ(at(4, 2), 0);    // -255
    EXPECT_EQ(at(0, 0), 0);    // the border is not written: 0
}

TEST_F(ConversionTest, SobelOfAStep)
{
    fill(0);
    for (int y = 0; y < 7; ++y)
        for (int x = 5; x < 9; ++x)
            set(x, y, 100);
    run({{CONVERT_SOBEL3, 1}});
    EXPECT_EQ(at(4, 3), 255);  // 400
    EXPECT_EQ(at(2, 3), 0);
}

TEST_F(ConversionTest, LifeCountsTheNeighbourhood)
{
    fill(0);
    set(3, 2, 1);
    set(4, 2, 1);
    set(5, 2, 1);
    set(3, 3, 1);
    run({{CONVERT_LIFE, 1}});
    EXPECT_EQ(at(4, 3), 0);  // 4 lit
    fill(0);
    set(3, 2, 1);
    set(4, 2, 1);
    set(5, 2, 1);
    set(3, 3, 1);
    set(4, 3, 1);
    run({{CONVERT_LIFE, 1}});
    EXPECT_EQ(at(4, 3), 128);
}

TEST_F(ConversionTest, LaterStagesReadTheIntegersOfTheEarlierOnes)
{
    // Sobel over a step gives 400 next to it; the disabled entry is
    // skipped and the Laplacian reads the unclamped integers.
    fill(0);
    for (int y = 0; y < 7; ++y)
        for (int x = 5; x < 9; ++x)
            set(x, y, 100);
    run({{CONVERT_SOBEL3, 1}, {CONVERT_SOBEL3, 0}, {CONVERT_LAPLACE1, 1}});
    // Laplace of the Sobel output at (4, 3): 4 * 400 - (400 + 400 + 400 + 0)
    EXPECT_EQ(at(4, 3), 255);
    EXPECT_EQ(at(3, 3), 0);  // 4 * 0 - 400
}

TEST_F(ConversionTest, APhotoIsConvertedLikeAPhotoImageOfTheWholeFrame)
{
    static int asserts;
    asserts = 0;
    SetAssertBoxAsker(
        [](const char*, const char*, void*) {
            ++asserts;
            return AssertButton::No;
        },
        nullptr);
    PHOTO photo;
    image.resize(PHOTO_SIDE, PHOTO_SIDE);
    for (int i = 0; i < PHOTO_BYTES; ++i)
        photo.pixels[static_cast<size_t>(i)] = image.getPixels()[i] = static_cast<unsigned char>((i * 37) ^ (i >> 9));
    ViewChannelTable list;
    list.entries = {{CONVERT_SOBEL3, 1}, {CONVERT_MONO, 0}, {CONVERT_HFF1, 1}};
    ConvertPhotoImage(&photo, list);
    ConvertPhotoImage(&image, list);
    SetAssertBoxAsker(nullptr, nullptr);
    EXPECT_EQ(asserts, 0);
    EXPECT_EQ(std::memcmp(photo.pixels.get(), image.getPixels(), PHOTO_BYTES), 0);
    EXPECT_EQ(photo.pixels[0], 0);  // the border outside the boxes
}

TEST_F(ConversionTest, IntegerBuffersOfTheDefectFinder)
{
    std::vector<int32_t> in(25, 10), out(25, -1);
    in[12] = 20;
    ConvertIntBuffer(out.data(), in.data(), CONVERT_HFF1, 5, 5, 0, 0);
    EXPECT_EQ(out[12], 5 * 20 - 40);
    EXPECT_EQ(out[0], -1);  // not in the box
}

// "Mono" over integers shows the class of each pixel's component.
TEST_F(ConversionTest, MonoOverIntegersShowsComponentClasses)
{
    // A 4 x 4 block (16 cells, the first kept component: 128), a 5 x 4 block
    // (the second: 255), a 2 x 2 block (discarded: 64); 150 is not above the
    // threshold.
    const int w = 14, h = 6;
    std::vector<int32_t> in(w * h, 0), out(w * h, -1);
    auto fillBlock = [&](int x0, int y0, int bw, int bh, int v) {
        for (int y = y0; y < y0 + bh; ++y)
            for (int x = x0; x < x0 + bw; ++x)
                in[static_cast<size_t>(y * w + x)] = v;
    };
    fillBlock(0, 0, 4, 4, 151);
    fillBlock(5, 0, 5, 4, 900);
    fillBlock(11, 0, 2, 2, 300);
    fillBlock(0, 5, 14, 1, 150);
    ConvertIntBuffer(out.data(), in.data(), CONVERT_MONO, w, h, 0, 0);
    EXPECT_EQ(out[0], 128);
    EXPECT_EQ(out[3 * w + 3], 128);
    EXPECT_EQ(out[5], 255);
    EXPECT_EQ(out[11], 64);
    EXPECT_EQ(out[5 * w], 0);
    EXPECT_EQ(out[4 * w + 4], 0);
}

TEST_F(ConversionTest, MonoAfterAnotherStageLabelsItsIntegers)
{
    // Sobel of a bright 5 x 5 square on 0 outlines it with values above the
    // threshold: the outline is one component (128); "Mono" on the bytes
    // would have copied them.
    image.resize(12, 12);
    std::memset(image.getPixels(), 0, 144);
    for (int y = 3; y < 8; ++y)
        for (int x = 3; x < 8; ++x)
            image.getPixels()[y * 12 + x] = 200;
    run({{CONVERT_SOBEL3, 1}, {CONVERT_MONO, 1}});
    EXPECT_EQ(image.getPixel(3, 3), 128);  // on the outline
    EXPECT_EQ(image.getPixel(5, 5), 0);    // the flat inside
    EXPECT_EQ(image.getPixel(0, 0), 0);
}

TEST_F(ConversionTest, SegmentationGivesEachSegmentOneValue)
{
    // A 100 area holding a 103 (within the tolerance 5 of it) and a 200
    // area; every pixel of a segment takes the segment's rounded mean.
    fill(100);
    for (int y = 0; y < 7; ++y)
        for (int x = 6; x < 9; ++x)
            set(x, y, 200);
    set(2, 3, 103);
    run({{CONVERT_SEGMENTATION, 1}});
    const int left = at(0, 0);
    EXPECT_GE(left, 100);
    EXPECT_LE(left, 103);
    EXPECT_EQ(at(2, 3), left);
    EXPECT_EQ(at(5, 6), left);
    EXPECT_EQ(at(6, 0), 200);
    EXPECT_EQ(at(8, 6), 200);
}

TEST_F(ConversionTest, SegmentationLeavesLevelsOutsideItsRangeAtZero)
{
    std::vector<int32_t> in(9, 700), out(9, -1);
    in[4] = 5000;  // above 1255
    ConvertIntBuffer(out.data(), in.data(), CONVERT_SEGMENTATION, 3, 3, 0, 0);
    EXPECT_EQ(out[0], 700);
    EXPECT_EQ(out[8], 700);
    EXPECT_EQ(out[4], 0);
}

TEST_F(ConversionTest, SegmentationUsesItsSettings)
{
    // With a tolerance of 20 a 100 and a 115 fall into one segment.
    const double delta = SegmentationDelta;
    SegmentationDelta = 20;
    fill(100);
    set(8, 6, 115);
    run({{CONVERT_SEGMENTATION, 1}});
    SegmentationDelta = delta;
    EXPECT_EQ(at(8, 6), at(0, 0));
}

// The frequency-domain kinds over a flat 18 x 18 image of level v with the
// first frame's insets set for the test.
class FrequencyConversionTest : public ConversionTest {
protected:
    void SetUp() override
    {
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        SetPrintFunction(nullptr);
        SetFrame1Pixels(5, 5, 5, 5);
    }
    void flat(int size, int v)
    {
        image.resize(size, size);
        std::memset(image.getPixels(), v, static_cast<size_t>(size) * size);
    }
};

TEST_F(FrequencyConversionTest, KindsTransformTheMirroredSquare)
{
    // Insets 1: the square starts at (0, 0) and its side is the largest
    // power of two in 18 - 2 + 2, 16; the 32 x 32 mirrored block of a flat
    // level v transforms to v * 32 at the corner and 0 elsewhere, forward
    // or inverse. Columns and rows 16 and 17 keep "Mono" of the input.
    SetFrame1Pixels(1, 1, 1, 1);
    for (int kind : {CONVERT_FOURIER, CONVERT_FOURIER_INVERSE}) {
        SCOPED_TRACE(kind);
        flat(18, 5);
        run({{kind, 1}});
        EXPECT_EQ(image.getPixel(0, 0), 160);
        EXPECT_EQ(image.getPixel(1, 0), 0);
        EXPECT_EQ(image.getPixel(15, 15), 0);
        EXPECT_EQ(image.getPixel(16, 0), 5);
        EXPECT_EQ(image.getPixel(3, 17), 5);
    }
    const std::string& printed = vt_test::CapturedPrint();
    EXPECT_NE(printed.find("Преобразование в комплексные числа 16x16"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Одиночное преобразование Фурье "), std::string::npos);
    EXPECT_NE(printed.find("Одиночное обратное преобразование Фурье "), std::string::npos);
    EXPECT_NE(printed.find("Преобразование в целые числа"), std::string::npos);
}

TEST_F(FrequencyConversionTest, FastFilterDampsTheFlatLevel)
{
    // Only the corner frequency is non-zero; the filter divides it by
    // e + 1 with e the segmentation weight 1.02: 80 / 2.02 = 39.6.
    SetFrame1Pixels(1, 1, 1, 1);
    flat(18, 80);
    run({{CONVERT_FAST_FOURIER, 1}});
    EXPECT_EQ(image.getPixel(0, 0), 40);
    EXPECT_EQ(image.getPixel(15, 9), 40);
    EXPECT_EQ(image.getPixel(17, 17), 80);
}

TEST_F(FrequencyConversionTest, ThresholdDeconvolutionRunsTheDirectTransforms)
{
    SetFrame1Pixels(1, 1, 1, 1);
    flat(18, 80);
    run({{CONVERT_FOURIER_FILTER, 1}});
    // The flat image over its own two-level image: 80 / 120 / 32 rounds to 0.
    EXPECT_EQ(image.getPixel(0, 0), 0);
    EXPECT_EQ(image.getPixel(17, 0), 80);
    const std::string& printed = vt_test::CapturedPrint();
    for (const char* line : {"Прямое преобразование Фурье ", "Умножение ", "Обратное преобразование Фурье "})
        EXPECT_NE(printed.find(line), std::string::npos) << line;
}

TEST_F(FrequencyConversionTest, TheSquareStaysInsideTheImage)
{
    // With no insets the square would start a pixel before the image and
    // end a pixel after it; it is kept at (0, 0) with side 16.
    SetFrame1Pixels(0, 0, 0, 0);
    flat(16, 5);
    run({{CONVERT_FOURIER, 1}});
    EXPECT_EQ(image.getPixel(0, 0), 160);
    EXPECT_EQ(image.getPixel(15, 15), 0);
    // Insets wider than the image leave no square: only "Mono".
    SetFrame1Pixels(10, 10, 10, 10);
    flat(16, 5);
    run({{CONVERT_FOURIER, 1}});
    EXPECT_EQ(image.getPixel(0, 0), 5);
}

TEST_F(FrequencyConversionTest, AThreeHundredPixelSquareUses256)
{
    SetFrame1Pixels(1, 1, 1, 1);
    flat(302, 7);
    run({{CONVERT_FAST_FOURIER, 1}});
    EXPECT_NE(vt_test::CapturedPrint().find("Преобразование в комплексные числа 256x256"), std::string::npos);
    EXPECT_EQ(image.getPixel(301, 0), 7);
}

}  // namespace
