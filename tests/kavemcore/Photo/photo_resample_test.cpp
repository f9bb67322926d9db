// The photo resamplers and the shared picture.
#include "Photo/ObjectDrag.h"
#include "Photo/PhotoImage.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ImageMemory.h"
#include "mainlib/SharedPicture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Sizes the photo and gives it one grey. The ASSERT ends only this helper when the resize fails,
// not the test that called it.
void FillPhoto(PHOTO_IMAGE& photo, int width, int height, int value)
{
    ASSERT_TRUE(photo.resize(width, height));
    std::memset(photo.getPixels(), value, static_cast<size_t>(width) * height);
}

// A photo whose pixel (x, y) is (x + 3 y) mod 256.
void RampPhoto(PHOTO_IMAGE& photo, int width, int height)
{
    ASSERT_TRUE(photo.resize(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo.getPixels()[y * width + x] = static_cast<unsigned char>((x + 3 * y) & 255);
}

// Reads one pixel by the image's own row length. It has no range check, so callers must stay
// inside the image.
int At(const GRAY_IMAGE& image, int x, int y)
{
    return image.pixels()[y * image.width + x];
}

}  // namespace

TEST(PhotoResample, AtScaleCopiesNearOneAndResamplesBeyond)
{
    // Columns alternating 0 and 200, centred 0.4 pixels off: the copy
    // rounds the offset away, the area path blends neighbouring columns.
    PHOTO_IMAGE photo;
    ASSERT_TRUE(photo.resize(64, 64));
    for (int i = 0; i < 64 * 64; ++i)
        photo.getPixels()[i] = (i % 2) ? 200 : 0;
    GRAY_IMAGE copied(64, 64), resampled(64, 64);
    IMAGE_CANVAS a(&copied), b(&resampled);
    // Scale 1.00005 still counts as 1 and gives a plain copy, whose position is rounded from 32.4
    // to 32. Scale 1.0002 no longer does and goes through the area path.
    DrawPhotoImage(&a, &photo, 32.4, 32, 1.00005, nullptr);
    EXPECT_EQ(std::memcmp(copied.pixels(), photo.getPixels(), 64 * 64), 0);
    DrawPhotoImage(&b, &photo, 32.4, 32, 1.0002, nullptr);
    // An offset of 0.4 mixes two neighbours by 0.4 and 0.6, so a pixel comes out near 80 or 120,
    // depending on its column. The bounds 50 and 150 take both and shut out an unblended 0 or 200.
    EXPECT_GT(At(resampled, 10, 10), 50);
    EXPECT_LT(At(resampled, 10, 10), 150);
}

TEST(PhotoResample, UnscaledCopyLandsOnTheCentreWithZeroAround)
{
    PHOTO_IMAGE photo;
    FillPhoto(photo, 100, 100, 77);
    GRAY_IMAGE target(200, 200);
    // A fill other than 0 shows that the drawing itself writes the zeros around the photo.
    std::memset(target.pixels(), 9, 200 * 200);
    IMAGE_CANVAS canvas(&target);
    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(255 - i);
    DrawPhotoImage(&canvas, &photo, 50, 50, 1.0, table);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            // Photo point 50 lands on the canvas centre, 100, so the 100 pixels cover 50 to 149 in
            // each direction. Pixels outside are a plain 0 and not table[0], which would be 255.
            const bool inside = x >= 50 && x <= 149 && y >= 50 && y <= 149;
            ASSERT_EQ(At(target, x, y), inside ? 255 - 77 : 0) << x << "," << y;
        }
    // Far off the canvas: all 0.
    std::memset(target.pixels(), 9, 200 * 200);
    DrawPhotoImage(&canvas, &photo, 1000, 50, 1.0, nullptr);
    EXPECT_EQ(At(target, 0, 0), 0);
    EXPECT_EQ(At(target, 199, 199), 0);
}

TEST(PhotoResample, AreaKeepsFlatPhotosFlatAndDarkensOutside)
{
    PHOTO_IMAGE photo;
    FillPhoto(photo, 50, 40, 120);
    // At 0.3 the photo covers about 15 x 12 pixels of the 64 x 48 target, so the corners lie
    // outside it. At 1.7 and 4.0 it is larger than the target.
    for (const double s : {0.3, 1.7, 4.0}) {
        GRAY_IMAGE target(64, 48);
        IMAGE_CANVAS canvas(&target);
        ResampleAreaToCanvas(&canvas, &photo, 25, 20, s, nullptr);
        EXPECT_EQ(At(target, 32, 24), 120) << s;
        if (s < 1) {
            // The photo covers only the middle; its outside adds nothing.
            EXPECT_EQ(At(target, 0, 0), 0) << s;
        }
    }
    // At scale 1, centred at (0.5, 0.5) of an equal size: the source.
    PHOTO_IMAGE ramp;
    RampPhoto(ramp, 30, 20);
    GRAY_IMAGE same(30, 20);
    unsigned char table[256];
    // Swaps each even grey with the odd one above it, so an unused table would show in every
    // pixel.
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i ^ 1);
    // Here the centre is given as a fraction of the source, 0.5 for the middle.
    // ResampleAreaToCanvas above takes it in photo pixels, 25 and 20 for a 50 x 40 photo.
    ResampleAreaToImage(&same, &ramp, 0.5, 0.5, 1.0, table);
    for (int i = 0; i < 30 * 20; ++i)
        ASSERT_EQ(same.pixels()[i], ramp.getPixels()[i] ^ 1) << i;
}

TEST(PhotoResample, MagnifiedKeepsFlatImagesFlatAndBlendsSteps)
{
    PHOTO_IMAGE flat;
    FillPhoto(flat, 20, 20, 90);
    // 20 pixels at scale 4 fill the 80 exactly, so the border pixels are checked too: they must
    // not darken by mixing in anything from outside the image.
    GRAY_IMAGE target(80, 80);
    IMAGE_CANVAS canvas(&target);
    ShowImageMagnified(&canvas, &flat, 10, 10, 4.0, nullptr);
    for (int i = 0; i < 80 * 80; ++i)
        ASSERT_EQ(target.pixels()[i], 90) << i;

    // A step from 0 to 200 between columns 9 and 10: the enlargement runs
    // through values between the two.
    PHOTO_IMAGE step;
    FillPhoto(step, 20, 20, 0);
    for (int y = 0; y < 20; ++y)
        std::memset(step.getPixels() + y * 20 + 10, 200, 10);
    ShowImageMagnified(&canvas, &step, 10, 10, 4.0, nullptr);
    // One value strictly between 0 and 200 is enough to tell blending from repeated pixels. The
    // two ends of the row, far from the step, must keep the plain values.
    bool between = false;
    for (int x = 0; x < 80; ++x) {
        const int v = At(target, x, 40);
        between = between || (v > 0 && v < 200);
    }
    EXPECT_TRUE(between);
    EXPECT_EQ(At(target, 0, 40), 0);
    EXPECT_EQ(At(target, 79, 40), 200);
}

TEST(SharedPicture, CountsItsBytesUntilTheLastRelease)
{
    const int64_t before = GetImageMemory();
    // The picture starts with one reference, held by its maker. The last release deletes it and
    // takes its 300 bytes out of the total, so there is no delete here and the pointer must not be
    // used after that.
    auto* picture = new SHARED_PICTURE(30, 10);
    EXPECT_EQ(GetImageMemory(), before + 300);
    picture->addRef();
    picture->release();
    EXPECT_EQ(picture->references(), 1);
    EXPECT_EQ(GetImageMemory(), before + 300);
    picture->release();
    EXPECT_EQ(GetImageMemory(), before);
}

TEST(SharedPicture, GreyMapShowsGreysOnThePalette)
{
    // The map goes from a grey to the palette index that shows it, the reverse of the formulas
    // below: index 50 shows 2 * 50 = 100, and index 120 shows 160 + 120 - 80 = 200.
    const unsigned char* map = GreyToPaletteMap();
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[100], 50);   // greys 0-79 are 2i
    EXPECT_EQ(map[200], 120);  // greys 80-175 are 160 + i - 80
}
