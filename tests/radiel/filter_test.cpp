/*
 * Runs the pixel filters and the resizer on tiny images whose results can be worked out by hand.
 * The helpers turn a list of samples into a one-row image and a row back into a list, so a test
 * compares plain vectors. Filters are applied from one image to another, and some also in place,
 * where both ways have to give the same samples. The sample type given to a helper must fit the
 * image's type, since the bytes are copied or read without conversion.
 */
#include "radiel/qvl/Filters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace qvl;

namespace {

// A one-row image of the given samples.
template <class T>
SimpleImage row(int32_t format, int32_t type, const std::vector<T>& samples)
{
    SimpleImage image;
    // The list holds interleaved samples, so its length must be a multiple of the channel count:
    // six samples in RGB make a row of two pixels.
    const int32_t c = GetChannelCount(format);
    image.Create(int32_t(samples.size()) / c, 1, format, type, BottomUp, 2.2);
    std::memcpy(image.Row(0), samples.data(), samples.size() * sizeof(T));
    return image;
}

template <class T>
std::vector<T> samplesOf(const Image& image, int32_t y = 0)
{
    // Reads width * channels samples, so bytes beyond the pixels of a row do not enter the
    // comparison.
    const T* p = reinterpret_cast<const T*>(image.Row(y));
    return std::vector<T>(p, p + image.width * GetChannelCount(image.format));
}

// A w x h one-channel UInt8 image with pixel (x, y) = 10 y + x.
SimpleImage numbered(int32_t w, int32_t h)
{
    SimpleImage image;
    image.Create(w, h, Lum, UInt8, BottomUp, 2.2);
    // The value names its own pixel as long as the width is at most 10, and it fits a byte up to
    // 255. In a result, 22 therefore means column 2 of row 2.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image.Row(y)[x] = uint8_t(10 * y + x);
    return image;
}

}  // namespace

TEST(FilterTest, GreyOfRedIsItsWeight)
{
    SimpleImage grey;
    FilterGrayscale luminance;
    // 0.299 * 255 = 76.2 gives 76. In the BGR case below, red is the last sample, and the same
    // result shows that the weights follow the format and not the position.
    luminance.Apply(row<uint8_t>(RGB, UInt8, {255, 0, 0}), grey);
    EXPECT_EQ(grey.format, Lum);
    EXPECT_EQ(samplesOf<uint8_t>(grey), std::vector<uint8_t>{76});
    luminance.Apply(row<uint8_t>(BGR, UInt8, {0, 0, 255}), grey);
    EXPECT_EQ(samplesOf<uint8_t>(grey), std::vector<uint8_t>{76});
    FilterGrayscale mean(MeanOfChannels);
    // The sum is 61, and 61 / 3 = 20.3 becomes 20.
    mean.Apply(row<uint8_t>(RGB, UInt8, {10, 20, 31}), grey);
    EXPECT_EQ(samplesOf<uint8_t>(grey), std::vector<uint8_t>{20});
    FilterGrayscale blueOfBgr(Channel0);
    blueOfBgr.Apply(row<uint8_t>(BGR, UInt8, {9, 20, 31}), grey);
    EXPECT_EQ(samplesOf<uint8_t>(grey), std::vector<uint8_t>{9});
}

TEST(FilterTest, FormatTable)
{
    // Green gives 0.587 * 255 = 149.7 and the result is 149, so the fraction is cut off and not
    // rounded. The alphas 7 and 9 have no influence.
    SimpleImage rgba = row<uint8_t>(RGBA, UInt8, {255, 0, 0, 7, 0, 255, 0, 9});
    EXPECT_TRUE(rgba.ConvertFormat(Lum));
    EXPECT_EQ(samplesOf<uint8_t>(rgba), (std::vector<uint8_t>{76, 149}));

    // The added alpha is 255 for float samples as well, although the grey values are copied
    // unscaled.
    SimpleImage lum = row<float>(Lum, Float, {0.5f, 2.0f});
    EXPECT_TRUE(lum.ConvertFormat(RGBA));
    EXPECT_EQ(lum.type, Float);
    EXPECT_EQ(samplesOf<float>(lum), (std::vector<float>{0.5f, 0.5f, 0.5f, 255.0f, 2, 2, 2, 255.0f}));

    SimpleImage rgb = row<uint16_t>(RGB, UInt16, {1, 2, 3});
    // Converting to the format the image already has succeeds and changes nothing, while a
    // ChangeFormatFilter from RGB to RGB counts as unsupported at the end of this test.
    EXPECT_TRUE(rgb.ConvertFormat(RGB));
    EXPECT_TRUE(rgb.ConvertFormat(BGR));
    EXPECT_EQ(samplesOf<uint16_t>(rgb), (std::vector<uint16_t>{3, 2, 1}));
    // From BGR the samples are put back in RGB order, and the alpha is 255 for 16-bit samples too,
    // not 65535.
    EXPECT_TRUE(rgb.ConvertFormat(RGBA));
    EXPECT_EQ(samplesOf<uint16_t>(rgb), (std::vector<uint16_t>{1, 2, 3, 255}));

    SimpleImage odd = row<uint8_t>(Lum, UInt8, {5});
    odd.format = 16;  // not a layout of the table
    // A refused conversion returns false and leaves the samples alone.
    EXPECT_FALSE(odd.ConvertFormat(RGB));
    EXPECT_EQ(odd.Row(0)[0], 5);
    EXPECT_FALSE(ChangeFormatFilter(RGB, RGB).IsSupported());
    EXPECT_TRUE(ChangeFormatFilter(Lum, BGR).IsSupported());
}

TEST(FilterTest, TransparentColourAndSwaps)
{
    SimpleImage rgba;
    // All three channels have to equal the key: 0, 0, 0 gets alpha 0, but 0, 0, 1 differs in one
    // channel and stays opaque.
    FilterRGB2RGBA keyBlack(0, 0, 0, true);
    keyBlack.Apply(row<uint8_t>(RGB, UInt8, {0, 0, 0, 0, 0, 1}), rgba);
    EXPECT_EQ(samplesOf<uint8_t>(rgba), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 1, 255}));

    SimpleImage source = row<double>(RGB, Double, {1, 2, 3});
    SimpleImage once, twice;
    // The swap changes the format label together with the samples, so a second pass restores both.
    FilterRGB2BGR swap;
    swap.Apply(source, once);
    EXPECT_EQ(once.format, BGR);
    swap.Apply(once, twice);
    EXPECT_EQ(twice.format, RGB);
    EXPECT_EQ(samplesOf<double>(twice), samplesOf<double>(source));
    // A layout the filter does not take is left as it is.
    SimpleImage lum = row<uint8_t>(Lum, UInt8, {8});
    lum.Filter(swap);
    EXPECT_EQ(lum.format, Lum);
    EXPECT_EQ(lum.Row(0)[0], 8);
}

TEST(FilterTest, ACompoundInPlaceEqualsSeparateImages)
{
    CompoundFilter chain;
    // The first step turns 1, 2, 3 into 3, 2, 1. The next two add an alpha and drop it again, so
    // the chain passes through a wider pixel and still ends with three channels.
    chain.Add(new FilterRGB2BGR());
    chain.Add(new FilterRGB2RGBA());
    chain.Add(new FilterRGBA2RGB());
    SimpleImage source = row<uint8_t>(RGB, UInt8, {1, 2, 3, 4, 5, 6});
    SimpleImage separate;
    chain.Apply(source, separate);
    // A copy, since the in-place run overwrites its input and the source is needed again for the
    // empty chain, which has to act as a plain copy.
    SimpleImage inPlace(source);
    chain.Apply(inPlace, inPlace);
    EXPECT_EQ(samplesOf<uint8_t>(separate), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(samplesOf<uint8_t>(inPlace), samplesOf<uint8_t>(separate));
    CompoundFilter empty;
    SimpleImage copy;
    empty.Apply(source, copy);
    EXPECT_EQ(samplesOf<uint8_t>(copy), samplesOf<uint8_t>(source));
}

TEST(ResizeTest, NearestShrinksByStepsAndEnlargesByBlocks)
{
    SimpleImage small;
    // The step is 4 / 2 = 2, so columns and rows 0 and 2 are taken.
    FilterResize(2, 2, Nearest).Apply(numbered(4, 4), small);
    EXPECT_EQ(samplesOf<uint8_t>(small, 0), (std::vector<uint8_t>{0, 2}));
    EXPECT_EQ(samplesOf<uint8_t>(small, 1), (std::vector<uint8_t>{20, 22}));

    SimpleImage wide;
    // The second source pixel starts at column 5 / 2 = 2 and takes the three columns left. Picking
    // the source as x * 2 / 5 would give three zeros instead.
    FilterResize(5, 1, Nearest).Apply(numbered(2, 1), wide);
    EXPECT_EQ(samplesOf<uint8_t>(wide), (std::vector<uint8_t>{0, 0, 1, 1, 1}));

    // A panorama wider than 32767 columns: the steps stay in range.
    SimpleImage panorama;
    panorama.Create(50000, 1, Lum, UInt8, BottomUp, 2.2);
    std::memset(panorama.Row(0), 0, 50000);
    panorama.Row(0)[49998] = 200;
    SimpleImage preview;
    FilterResize(2, 1, Nearest).Apply(panorama, preview);
    EXPECT_EQ(samplesOf<uint8_t>(preview), (std::vector<uint8_t>{0, 0}));
    // The last column reads 49998 * 50000 / 49999 = 49998.99996, cut to 49998. The slightest
    // excess in the step would land on the neighbour, which is 0.
    FilterResize(49999, 1, Nearest).Apply(panorama, preview);
    EXPECT_EQ(preview.Row(0)[49998], 200);
}

TEST(ResizeTest, BilinearStepsByType)
{
    SimpleImage out;
    // For bytes the ends of the row map onto each other: the step is (2 - 1) / (3 - 1) = 0.5, and
    // 127.5 is cut to 127.
    FilterResize(3, 1, Bilinear).Apply(row<uint8_t>(Lum, UInt8, {0, 255}), out);
    EXPECT_EQ(samplesOf<uint8_t>(out), (std::vector<uint8_t>{0, 127, 255}));
    FilterResize(3, 1, Bilinear).Apply(row<float>(Lum, Float, {0, 255}), out);
    const std::vector<float> f = samplesOf<float>(out);
    EXPECT_FLOAT_EQ(f[0], 0);
    // For floats the step is just under 1/3, as 84.9948 / 255 = 0.33331, so the last column lies
    // two thirds of the way and does not reach 255.
    EXPECT_NEAR(f[1], 84.9948, 1e-4);
    EXPECT_NEAR(f[2], 169.9896, 1e-4);
}

TEST(ResizeTest, BicubicKeepsAConstant)
{
    SimpleImage flat;
    flat.Create(6, 5, RGB, UInt16, BottomUp, 2.2);
    // Equal samples stay equal only if the weights at each position add up to one, at the borders
    // too. The tolerance of 1 leaves room for rounding.
    for (int y = 0; y < 5; ++y)
        for (int i = 0; i < 18; ++i)
            reinterpret_cast<uint16_t*>(flat.Row(y))[i] = 1000;
    SimpleImage out;
    FilterResize(9, 7, Bicubic).Apply(flat, out);
    for (int y = 0; y < 7; ++y)
        for (uint16_t v : samplesOf<uint16_t>(out, y))
            EXPECT_NEAR(v, 1000, 1);

    // A one-row source is created but left unfilled.
    SimpleImage line = row<uint8_t>(Lum, UInt8, {1, 2});
    // The output still has its 9 x 7 size from above, so the new size proves that it was created
    // again. Its samples are not compared, as they have no defined value.
    FilterResize(4, 3, Bicubic).Apply(line, out);
    EXPECT_EQ(out.width, 4);
    EXPECT_EQ(out.height, 3);
}

TEST(ResizeTest, SameSizeCopiesAndZeroHeightDoesNothing)
{
    SimpleImage source = numbered(3, 2);
    SimpleImage out;
    FilterResize(3, 2, Bicubic).Apply(source, out);
    EXPECT_EQ(samplesOf<uint8_t>(out, 1), (std::vector<uint8_t>{10, 11, 12}));
    SimpleImage untouched = numbered(2, 2);
    // The target keeps its old width, so a zero size is turned away before the output is created.
    FilterResize(5, 0, Nearest).Apply(source, untouched);
    EXPECT_EQ(untouched.width, 2);
    // Resizing an image into itself reads from a copy.
    SimpleImage self = numbered(4, 4);
    // The second row has to come from source row 2, as with a separate target in the first resize
    // test.
    FilterResize half(2, 2, Nearest);
    self.Filter(half);
    EXPECT_EQ(samplesOf<uint8_t>(self, 1), (std::vector<uint8_t>{20, 22}));
}
