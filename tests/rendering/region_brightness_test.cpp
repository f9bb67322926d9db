// Brightness normalisation of photo regions: the outline mask, the
// percentile measure inside it and the lifting table.
#include "rendering/InclusionsSerializer.h"
#include "rendering/inclusions/RegionBrightness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace rendering;

namespace {

// A region at (8, 0) with a 10 x 10 image; the outline covers columns
// [0, insideColumns) of the image.
struct RegionFixture : ::testing::Test {
    CInclusionExpRegionItem* region = nullptr;

    void SetUp() override
    {
        region = new CInclusionExpRegionItem;
        region->AddRef();
        region->regionRect[0] = 8;
        region->regionRect[2] = region->regionRect[3] = 10;
    }
    void TearDown() override { region->Release(); }

    void setImage(const std::vector<uint8_t>& grey, uint32_t height = 10)
    {
        ASSERT_TRUE(region->photoImage.SetPixels(grey.data(), 10, height, CInclusionImage::kGrey, 10,
                                                 CInclusionImage::kRawGrey, false));
    }
    void outline(float columns)
    {
        CUserContour* c = region->Contours().AddContour();
        c->points = {{8, 0}, {8 + columns, 0}, {8 + columns, 10}, {8, 10}};
    }
    // 61 pixels of low and 39 of high: the 62nd pixel in order is high.
    static std::vector<uint8_t> split(uint8_t low, uint8_t high)
    {
        std::vector<uint8_t> p(100, high);
        std::fill(p.begin(), p.begin() + 61, low);
        return p;
    }
};

}  // namespace

TEST(RegionMask, PointsAreShiftedAndTruncatedTowardsZero)
{
    EXPECT_EQ(MaskPoint(10.7f, 3.2f, 8, 0), (std::pair<int, int>{2, 3}));
    EXPECT_EQ(MaskPoint(7.5f, 0.9f, 8, 0), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(MaskPoint(5.5f, 2.0f, 8, 0), (std::pair<int, int>{-2, 2}));
    // Damaged points stay integers far outside the mask.
    EXPECT_EQ(MaskPoint(3e38f, -3e38f, 0, 0), (std::pair<int, int>{1 << 30, -(1 << 30)}));
    EXPECT_EQ(MaskPoint(std::nanf(""), 1.0f, 0, 0).first, 0);
}

TEST(RegionMask, PolygonFillsPixelCentresEvenOdd)
{
    auto* mask = new CImageMaskContainer;
    mask->AddRef();
    ASSERT_TRUE(mask->Create(6, 5));
    // A frame: outer square and inner square in one loop, joined by a
    // zero-width bridge; even-odd leaves the inner square empty.
    ASSERT_TRUE(mask->FillPolygon({{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0}, {1, 1}, {1, 4}, {4, 4}, {4, 1}, {1, 1}}, 255,
                                  255, 255, 255));
    std::vector<int> rows;
    for (int y = 0; y < 5; ++y) {
        int bits = 0;
        for (int x = 0; x < 6; ++x)
            bits = bits * 2 + (mask->Pixels()[y * mask->Step() + 3 * x] == 255);
        rows.push_back(bits);
    }
    EXPECT_EQ(rows, (std::vector<int>{0b111110, 0b100010, 0b100010, 0b100010, 0b111110}));
    // A damaged outline far beyond the mask covers all of it.
    const int far = 1 << 30;
    ASSERT_TRUE(mask->FillPolygon({{-far, -far}, {far, -far}, {far, far}, {-far, far}}, 255, 255, 255, 255));
    EXPECT_EQ(mask->Pixels()[2 * mask->Step() + 3 * 2], 255);
    EXPECT_FALSE(mask->FillPolygon({}, 255, 255, 255, 255));
    EXPECT_FALSE(mask->Create(0, 3));
    EXPECT_FALSE(mask->HasBitmap());
    mask->Release();
}

TEST_F(RegionFixture, BrightCropIsLeftAsItIs)
{
    setImage(split(100, 170));
    outline(10);
    ASSERT_TRUE(NormaliseRegionBrightness(*region, 1));
    EXPECT_EQ(region->words[1], 1u);
    EXPECT_EQ(region->words[2], 0u);
    EXPECT_EQ(region->photoImage.pixels, split(100, 170));
}

TEST_F(RegionFixture, DarkCropIsLiftedThroughTheTable)
{
    setImage(split(159, 160));
    outline(10);
    ASSERT_TRUE(NormaliseRegionBrightness(*region, 1));
    EXPECT_EQ(region->words[1], 1u);
    EXPECT_EQ(region->words[2], 1u);
    // Level 160: the table's middle level is trunc(0.625 x 255) = 159.
    EXPECT_EQ(region->photoImage.pixels, std::vector<uint8_t>(100, 165));
    EXPECT_EQ(region->photoImage.storageType, CInclusionImage::kRawGrey);
}

TEST_F(RegionFixture, OnlyPixelsInsideTheOutlineAreMeasured)
{
    // Left half dark, right half (outside) white: the crop counts as dark.
    std::vector<uint8_t> p(100);
    for (int i = 0; i < 100; ++i)
        p[size_t(i)] = i % 10 < 5 ? 100 : 255;
    setImage(p);
    outline(5);
    bool changed = false;
    ASSERT_TRUE(AnalyseRegionBrightness(*region, changed));
    EXPECT_TRUE(changed);
    EXPECT_GT(region->photoImage.pixels[0], 100);
}

TEST_F(RegionFixture, RgbCropIsLiftedPerChannel)
{
    std::vector<uint8_t> rgb(300);
    for (size_t i = 0; i < 100; ++i) {
        const uint8_t v = i < 61 ? 159 : 160;
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = v;
    }
    rgb[0] = 0;  // stays 0 in its channel
    ASSERT_TRUE(region->photoImage.SetPixels(rgb.data(), 10, 10, CInclusionImage::kRgb, 30, CInclusionImage::kRawRgb,
                                             false));
    outline(10);
    ASSERT_TRUE(NormaliseRegionBrightness(*region, 1));
    EXPECT_EQ(region->words[2], 1u);
    EXPECT_EQ(region->photoImage.pixels[0], 0);
    EXPECT_EQ(region->photoImage.pixels[1], 165);
    EXPECT_EQ(region->photoImage.pixels[299], 165);
}

TEST_F(RegionFixture, FailuresLeaveFlagsAndImageAlone)
{
    setImage(split(159, 160));
    // Only empty contours: the mask is all black.
    region->Contours().AddContour();
    region->words[1] = region->words[2] = 0;
    EXPECT_FALSE(NormaliseRegionBrightness(*region, 1));
    outline(10);
    EXPECT_FALSE(NormaliseRegionBrightness(*region, 2));
    EXPECT_EQ(region->words[1], 0u);
    EXPECT_EQ(region->words[2], 0u);
    EXPECT_EQ(region->photoImage.pixels, split(159, 160));
}

TEST_F(RegionFixture, RectangleAndImageOfDifferentSizesAreRefused)
{
    setImage(std::vector<uint8_t>(90, 10), 9);
    outline(10);
    bool changed = true;
    EXPECT_FALSE(AnalyseRegionBrightness(*region, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(region->photoImage.pixels, std::vector<uint8_t>(90, 10));
}

TEST_F(RegionFixture, MaskNeedsAnImageAndCoversTheOutline)
{
    outline(10);
    EXPECT_EQ(BuildRegionMask(*region), nullptr);  // no image
    setImage(split(1, 2));
    CImageMaskContainer* mask = BuildRegionMask(*region);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->Width(), 10);
    EXPECT_EQ(mask->Pixels()[3 * 9], 255);
    mask->Release();
}
