// The photo conversion chain.

#include "Photo/PHOTO/Photo.h"
#include "mainlib/PHOTOCVT.h"
#include "mainlib/PhotoImage.h"
#include "sysdeck/Assert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fills a 9 by 7 image of bytes, runs it through ConvertPhotoImage with a list of kind and flag
// pairs and checks single pixels, mostly the middle one at (4, 3). Enabled stages run in list
// order and hand integers to each other; the values are clamped to 0..255 when they return to the
// image. The last test calls ConvertIntBuffer directly, where no clamping to bytes hides the
// result.
class ConversionTest : public ::testing::Test {
protected:
    // 63 is 9 * 7: the rows are taken to lie without padding, as the index y * 9 + x in set also
    // assumes.
    void fill(int value)
    {
        image.resize(9, 7);
        std::memset(image.getPixels(), value, 63);
    }
    void set(int x, int y, int value) { image.getPixels()[y * 9 + x] = static_cast<unsigned char>(value); }
    int at(int x, int y) const { return image.getPixel(x, y); }
    // The given entries replace the five default ones, so a test's list is the whole chain.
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
    // A flat image shows the sum of the weights: HFF1 gives 5 * 100 - 4 * 100 = 100, while the
    // first Laplacian gives 4 * 100 - 400 = 0. Kinds 0 and 20 leave the pixel as it was.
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
    // The right column weighs 1 + 2 + 1, so 4 * 100 = 400 against 0 on the left. At (2, 3) both
    // side columns are still dark.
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
    // The run wrote its result into the image, so the pattern is laid down afresh, now with the
    // middle pixel lit too: five in the 3 by 3 block.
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
    // Column 5 also gets 400 from the Sobel stage, since column 6 is lit and column 4 is not.
    run({{CONVERT_SOBEL3, 1}, {CONVERT_SOBEL3, 0}, {CONVERT_LAPLACE1, 1}});
    // Laplace of the Sobel output at (4, 3): 4 * 400 - (400 + 400 + 400 + 0)
    EXPECT_EQ(at(4, 3), 255);
    EXPECT_EQ(at(3, 3), 0);  // 4 * 0 - 400
}

TEST_F(ConversionTest, APhotoIsNotConverted)
{
    // Static because a lambda passed as a plain function pointer cannot capture a local; it is
    // reset below in case the test is repeated in one process.
    static int asserts;
    asserts = 0;
    SetAssertBoxAsker(
        [](const char*, const char* message, void*) {
            if (std::string(message).find("file PHOTOCVT, line 38") != std::string::npos)
                ++asserts;
            return AssertButton::No;
        },
        nullptr);
    PHOTO photo;
    photo.pixels[600] = 5;
    ViewChannelTable list;
    list.entries[0].flags = 1;
    list.entries[2].flags = 1;
    ConvertPhotoImage(&photo, list);
    SetAssertBoxAsker(nullptr, nullptr);
    // One assertion for each enabled entry, 0 and 2.
    EXPECT_EQ(asserts, 2);
    EXPECT_EQ(photo.pixels[600], 5);
}

TEST_F(ConversionTest, IntegerBuffersOfTheDefectFinder)
{
    // The output starts at -1 so that cells the conversion skips can be told from those it writes.
    std::vector<int32_t> in(25, 10), out(25, -1);
    // Index 12 is 2 * 5 + 2, the middle of the 5 by 5 buffer.
    in[12] = 20;
    ConvertIntBuffer(out.data(), in.data(), CONVERT_HFF1, 5, 5, 0, 0);
    EXPECT_EQ(out[12], 5 * 20 - 40);
    EXPECT_EQ(out[0], -1);  // not in the box
}

}  // namespace
