// Photo texture regions: pose matching, the region, margin and crop
// rectangles, and the grey crop taken from a bottom-up padded photo.
#include "rendering/inclusions/PhotoRegions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace rendering;

namespace {

// A pose with a turn, a shift and a scale other than 1, so the comparison is tried on general
// values and not on an identity.
CONFORM pose()
{
    SPIN s;
    s.setAxisAngle(DEVORU(0.3, -1.0, 2.0), 0.7);
    return CONFORM(s, DEVORU(1.5, -2.25, 4.0), 1.25);
}

// Reaches the pose's eight numbers by index: 0 to 3 the spin, 4 to 6 the shift, 7 the scale. The
// array is local, but its pointers lead into c, so the reference stays good as long as c does.
double& valueOf(CONFORM& c, int i)
{
    double* values[8] = {&c.spin.w, &c.spin.x, &c.spin.y, &c.spin.z, &c.shift.x, &c.shift.y, &c.shift.z, &c.scale};
    return *values[i];
}

RegionRect rect(uint32_t l, uint32_t t, uint32_t w, uint32_t h)
{
    RegionRect r;
    r.left = l;
    r.top = t;
    r.width = w;
    r.height = h;
    return r;
}

}  // namespace

TEST(PhotoRegions, PosesMatchWithinTheToleranceInEveryValue)
{
    const CONFORM a = pose();
    EXPECT_TRUE(ConformsEqual(a, a));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // A fresh copy each round, so exactly one value differs from a.
        CONFORM b = a;
        valueOf(b, i) += 5e-11;
        EXPECT_TRUE(ConformsEqual(a, b));
        // Adds to the step already made, for a difference of 2.5e-10. The tolerance therefore lies
        // between 5e-11 and that.
        valueOf(b, i) += 2e-10;
        EXPECT_FALSE(ConformsEqual(a, b));
        EXPECT_FALSE(ConformsEqual(b, a));
        // Comparisons with NaN are false, so a test that looks for a difference above the
        // tolerance would call these poses equal. NaN must count as a mismatch.
        valueOf(b, i) = std::nan("");
        EXPECT_FALSE(ConformsEqual(a, b));
    }
}

TEST(PhotoRegions, ProjectedBoxBecomesAPixelRectangleOrNone)
{
    // Corners go outward to whole pixels: 10.2 to 30.1 becomes 10 to 31, width 21. Negative
    // corners start at 0, but the far side is not cut at the image: 95 to 140 keeps its width of
    // 45 in an image 100 wide. Values too large for 32 bits stop at 4294967295.
    struct Case {
        const char* name;
        double x0, y0, x1, y1;
        bool made;
        RegionRect expected;
    };
    // Image of 100 x 80.
    const Case cases[] = {
        {"inside", 10.2, 20.7, 30.1, 40.0, true, rect(10, 20, 21, 20)},
        {"partly left and above", -5.5, -3.0, 4.2, 6.5, true, rect(0, 0, 5, 7)},
        {"touching the right edge", 90.0, 70.0, 100.0, 80.0, true, rect(90, 70, 10, 10)},
        {"beyond the right edge", 95.0, 10.0, 140.0, 20.0, true, rect(95, 10, 45, 10)},
        {"wholly right", 100.0, 10.0, 120.0, 20.0, false, {}},
        {"wholly below", 10.0, 80.0, 20.0, 95.0, false, {}},
        {"wholly left", -30.0, 10.0, -2.0, 20.0, false, {}},
        {"wholly above", 10.0, -30.0, 20.0, -0.5, false, {}},
        {"ending at the left edge", -30.0, 10.0, 0.0, 20.0, false, {}},
        {"NaN corner", 10.0, std::nan(""), 20.0, 30.0, false, {}},
        {"huge", -1e300, -1e300, 1e300, 1e300, true, rect(0, 0, 4294967295u, 4294967295u)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with sevens so that a refused box can be seen to leave the caller's rectangle
        // untouched.
        RegionRect r = rect(7, 7, 7, 7);
        EXPECT_EQ(RectFromBox(c.x0, c.y0, c.x1, c.y1, 100, 80, r), c.made);
        if (c.made) {
            EXPECT_EQ(r, c.expected);
        } else {
            EXPECT_EQ(r, rect(7, 7, 7, 7));
        }
    }
}

TEST(PhotoRegions, MarginWidensOnEachSideUpToTheImage)
{
    // With room all round, 24 is added on both sides: left 50 - 24 = 26, width 20 + 48 = 68. Where
    // only 5 pixels are free on the left, the right still gets its full 24: 5 + 20 + 24 = 49. In
    // the last case 10 + 4294967295 would wrap in 32 bits, yet the result must be the whole image.
    struct Case {
        const char* name;
        RegionRect in;
        uint32_t margin;
        RegionRect expected;
    };
    // Image of 200 x 100.
    const Case cases[] = {
        {"room all round", rect(50, 40, 20, 10), 24, rect(26, 16, 68, 58)},
        {"left 5 gets 5 on the left", rect(5, 40, 20, 10), 24, rect(0, 16, 49, 58)},
        {"top 0 gets nothing above", rect(50, 0, 20, 10), 24, rect(26, 0, 68, 34)},
        {"clipped at the right and bottom", rect(180, 90, 20, 10), 24, rect(156, 66, 44, 34)},
        {"one pixel", rect(0, 0, 4, 4), 1, rect(0, 0, 5, 5)},
        {"huge size", rect(10, 10, 4294967295u, 4294967295u), 24, rect(0, 0, 200, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddMargin(c.in, c.margin, 200, 100), c.expected);
    }
}

TEST(PhotoRegions, CropEdgesAreMultiplesOf8ClippedToThePhoto)
{
    // The near edges go down and the far edges up to a multiple of 8: 13 to 33 becomes 8 to 40. A
    // far edge already at 24 stays there. In the last case 203 would go up to 208 but is cut back
    // to the photo, so the width is 203 - 184 = 19.
    struct Case {
        const char* name;
        RegionRect in;
        RegionRect expected;
    };
    // Image of 203 x 100.
    const Case cases[] = {
        {"rounded out", rect(13, 9, 20, 10), rect(8, 8, 32, 16)},
        {"already aligned", rect(16, 8, 24, 16), rect(16, 8, 24, 16)},
        {"right edge aligned is not widened", rect(13, 9, 11, 7), rect(8, 8, 16, 8)},
        {"clipped to an unaligned width", rect(190, 90, 13, 10), rect(184, 88, 19, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RegionRect r = AlignCrop(c.in, 203, 100);
        EXPECT_EQ(r, c.expected);
        // Only left and top are sure to be multiples of 8; the far edges may end at the photo's
        // border instead.
        EXPECT_EQ(r.left % 8, 0u);
        EXPECT_EQ(r.top % 8, 0u);
    }
}

TEST(PhotoRegions, PhotoBufferRowsArePaddedAndOversizeIsRefused)
{
    // Three bytes a pixel, rounded up to a multiple of 4: 5 pixels take 15 bytes and so a row of
    // 16. A width of 1600 gives 4800, which needs no padding.
    uint64_t row = 0, total = 0;
    ASSERT_TRUE(PhotoBufferSize(5, 3, row, total));
    EXPECT_EQ(row, 16u);
    EXPECT_EQ(total, 48u);
    ASSERT_TRUE(PhotoBufferSize(1600, 1200, row, total));
    EXPECT_EQ(row, 4800u);
    EXPECT_EQ(total, 5760000u);
    // Rows past 32 bits and totals past the address range.
    EXPECT_FALSE(PhotoBufferSize(0x55555555u, 1, row, total));
    EXPECT_FALSE(PhotoBufferSize(0xFFFFFFFFu, 0xFFFFFFFFu, row, total));
    // This row is 0xFFFFFFFC bytes and still fits 32 bits; it is the total over all rows that is
    // refused.
    EXPECT_FALSE(PhotoBufferSize(0x55555554u, 0xFFFFFFFFu, row, total));
    // Still the value from the 1600 x 1200 call, so a refusal leaves the row output unchanged.
    EXPECT_EQ(row, 4800u);
}

namespace {

// A 10 x 6 photo, rows bottom first and padded to 32 bytes; the pixel at
// column x of the row y from the top has the grey value g = 10 + x + 10 y as
// blue g - 1, green g and red g + 1.
struct PhotoFixture : ::testing::Test {
    // Ten pixels take 30 bytes, padded to 32, which leaves two bytes at the end of each row that
    // must not reach the crop.
    static constexpr uint32_t kWidth = 10, kHeight = 6, kRow = 32;
    // Counts the calls of the reader, so a test can tell a request refused beforehand from one
    // that failed while reading.
    int copies = 0;

    // With ok false the call is counted but the buffer is left unwritten. The returned function
    // holds a pointer to the fixture and must not outlive it.
    std::function<bool(uint8_t*)> copier(bool ok = true)
    {
        return [this, ok](uint8_t* out) {
            ++copies;
            if (!ok)
                return false;
            for (uint32_t y = 0; y < kHeight; ++y) {
                // The top row y = 0 goes last in the buffer, at 5 * 32 = 160.
                uint8_t* row = out + (kHeight - 1 - y) * kRow;
                // The padding becomes 238, far above the largest pixel byte of 70, so a crop that
                // reads into it shows at once.
                std::memset(row, 0xEE, kRow);
                for (uint32_t x = 0; x < kWidth; ++x) {
                    const uint32_t g = 10 + x + 10 * y;
                    row[x * 3] = uint8_t(g - 1);
                    row[x * 3 + 1] = uint8_t(g);
                    row[x * 3 + 2] = uint8_t(g + 1);
                }
            }
            return true;
        };
    }
};

}  // namespace

TEST_F(PhotoFixture, CropIsGreyJpegWithRowsTopDown)
{
    CInclusionImage image;
    // The crop starts at column 2 of row 1, so its first grey is 10 + 2 + 10 = 22. Taking rows
    // from the wrong end of the photo would give other values.
    ASSERT_TRUE(CropPhotoToGrey(kWidth, kHeight, copier(), rect(2, 1, 4, 3), image));
    EXPECT_EQ(image.storageType, uint32_t(CInclusionImage::kJpegGrey));
    EXPECT_EQ(image.pixelKind, uint32_t(CInclusionImage::kGrey));
    ASSERT_EQ(image.width, 4u);
    ASSERT_EQ(image.height, 3u);
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 4; ++c)
            EXPECT_EQ(image.pixels[r * 4 + c], 10 + (2 + c) + 10 * (1 + r)) << r << "," << c;
    }
    EXPECT_TRUE(image.CanBeStored());
    // The whole photo, its last column next to the row padding.
    ASSERT_TRUE(CropPhotoToGrey(kWidth, kHeight, copier(), rect(0, 0, kWidth, kHeight), image));
    // Last column of the first and the last row: 10 + 9 = 19 and 10 + 9 + 50 = 69.
    EXPECT_EQ(image.pixels[9], 19);
    EXPECT_EQ(image.pixels[5 * kWidth + 9], 69);
}

TEST_F(PhotoFixture, FailuresLeaveNoImage)
{
    // The copies field is the number of reads expected: 0 where the size or the crop is refused
    // before the photo is read, 1 where the read itself fails.
    struct Case {
        const char* name;
        uint32_t width, height;
        RegionRect crop;
        bool readOk;
        int copies;
    };
    const Case cases[] = {
        {"read fails", kWidth, kHeight, rect(0, 0, 4, 4), false, 1},
        {"crop past the right", kWidth, kHeight, rect(8, 0, 4, 4), true, 0},
        {"crop past the bottom", kWidth, kHeight, rect(0, 4, 4, 4), true, 0},
        {"empty crop", kWidth, kHeight, rect(0, 0, 0, 4), true, 0},
        {"no pixels", 0, kHeight, rect(0, 0, 1, 1), true, 0},
        {"photo too large", 0xFFFFFFFFu, 0xFFFFFFFFu, rect(0, 0, 8, 8), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        copies = 0;
        CInclusionImage image;
        // Fills the image with a good crop first, so the checks below prove that a failure clears
        // an old picture. The counter then goes back to 0, because this crop has read the photo
        // once.
        ASSERT_TRUE(CropPhotoToGrey(kWidth, kHeight, copier(), rect(0, 0, 2, 2), image));
        copies = 0;
        EXPECT_FALSE(CropPhotoToGrey(c.width, c.height, copier(c.readOk), c.crop, image));
        EXPECT_FALSE(image.IsValid());
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(copies, c.copies);
    }
}

TEST(PhotoRegions, RecropTakesAPartOfAStoredImageAsGrey)
{
    // A 16 x 8 grey image whose pixel (x, y) is x + 16 y.
    std::vector<uint8_t> grey(16 * 8);
    // The 128 values 0 to 127 are all different, so a pixel's grey tells exactly where it came
    // from.
    for (uint32_t i = 0; i < grey.size(); ++i)
        grey[i] = uint8_t(i);
    CInclusionImage source;
    ASSERT_TRUE(source.SetPixels(grey.data(), 16, 8, CInclusionImage::kGrey, 16, CInclusionImage::kJpegGrey, false));

    CInclusionImage part;
    // The part starts at (3, 2), so its first pixel is 3 + 16 * 2 = 35. Its rows are packed at the
    // new width of 5, not the source's 16.
    ASSERT_TRUE(RecropRegionImage(source, rect(3, 2, 5, 4), part));
    EXPECT_EQ(part.storageType, uint32_t(CInclusionImage::kJpegGrey));
    ASSERT_EQ(part.width, 5u);
    ASSERT_EQ(part.height, 4u);
    for (uint32_t r = 0; r < 4; ++r) {
        for (uint32_t c = 0; c < 5; ++c)
            EXPECT_EQ(part.pixels[r * 5 + c], (3 + c) + 16 * (2 + r)) << r << "," << c;
    }
    // The last column and row of the source.
    ASSERT_TRUE(RecropRegionImage(source, rect(15, 7, 1, 1), part));
    EXPECT_EQ(part.pixels[0], 127);

    // The first column and the first row past the image, a part running from 12 to 17 in a width
    // of 16, and one of zero width. None is cut to fit; each is refused, and the picture held by
    // part is dropped.
    const RegionRect outside[] = {rect(16, 0, 1, 1), rect(0, 8, 1, 1), rect(12, 0, 5, 1), rect(0, 0, 0, 3)};
    for (const RegionRect& r : outside) {
        EXPECT_FALSE(RecropRegionImage(source, r, part));
        EXPECT_FALSE(part.IsValid());
    }
    // An image that was never filled has no pixels to take, so even a 1 x 1 part is refused.
    CInclusionImage empty;
    EXPECT_FALSE(RecropRegionImage(empty, rect(0, 0, 1, 1), part));
}
