/*
 * Checks how images size, keep and convert their pixels, on small buffers whose contents can be
 * worked out by hand. Most tests create an image, fill its rows with known bytes, call one
 * operation and look at the bytes, gamma and validity left behind. Create decides whether the old
 * buffer survives, so content set before it tells reuse from reallocation. The wrapper tests do
 * the same over memory that the test owns, and the last test covers lifetime by reference count.
 */
#include "radiel/qvl/Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace qvl;

namespace {

// Fills row i of an 8-bit image with the value i + 1.
void numberRows(Image& image)
{
    for (int32_t i = 0; i < image.height; ++i)
        std::memset(image.Row(i), i + 1, size_t(image.GetRowBytes()));
}

// Returns a bare heap object that the tests hand to SetExif and never delete themselves. The name
// is copied without a length check, so it must fit cameraModel with its terminating zero.
ExifInformation* exifWithModel(const char* model)
{
    auto* e = new ExifInformation();
    std::strcpy(e->info.cameraModel, model);
    e->raw = {'E', 'x', 'i', 'f', 0, 0};
    return e;
}

}  // namespace

TEST(ImageSizeTest, ChannelAndPixelSizes)
{
    EXPECT_EQ(GetChannelCount(Lum), 1);
    EXPECT_EQ(GetChannelCount(BGR), 3);
    EXPECT_EQ(GetChannelCount(RGBA), 4);
    EXPECT_EQ(GetChannelCount(3), -1);
    EXPECT_EQ(GetChannelSize(Int32), 4);
    EXPECT_EQ(GetChannelSize(3), -1);
    // 3 channels of 8 bytes make 24; an unknown format gives -1 here too, not a negative product.
    EXPECT_EQ(GetPixelSize(RGB, Double), 24);
    EXPECT_EQ(GetPixelSize(3, UInt8), -1);
    // 100000 x 100000 x 4 channels x 4 bytes is far beyond 32 bits, so the product has to be
    // formed in 64 bits.
    EXPECT_EQ(GetBufferSize(100000, 100000, RGBA, Float), int64_t(160000000000));
}

TEST(SimpleImageTest, DefaultIsAValidPixel)
{
    SimpleImage image;
    EXPECT_TRUE(image.IsValid());
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.format, RGB);
    EXPECT_EQ(image.type, UInt8);
    EXPECT_EQ(image.rowOrder, BottomUp);
    EXPECT_EQ(image.GetGamma(), 2.2);
    EXPECT_EQ(image.GetExif(), nullptr);
    EXPECT_EQ(image.count, 0);
    EXPECT_EQ(image.GetMemorySize(), 3 + 144);
}

TEST(SimpleImageTest, CreateKeepsOrReallocates)
{
    SimpleImage image;
    image.Create(4, 3, RGB, UInt8, BottomUp, 2.2);
    numberRows(image);
    image.SetExif(exifWithModel("camera"));
    uint8_t* before = image.Row(0);
    // The same arguments keep the buffer, with its rows and EXIF data.
    image.Create(4, 3, RGB, UInt8, BottomUp, 2.2);
    EXPECT_EQ(image.Row(0), before);
    EXPECT_EQ(image.Row(2)[0], 3);
    ASSERT_NE(image.GetExif(), nullptr);
    // A change of gamma alone is enough to drop the EXIF data.
    image.Create(4, 3, RGB, UInt8, BottomUp, 1.0);
    EXPECT_EQ(image.GetExif(), nullptr);
    EXPECT_EQ(image.GetGamma(), 1.0);
    EXPECT_TRUE(image.IsValid());
    EXPECT_EQ(image.GetRowBytes(), 12);
    // Sizes that cannot be held make the image not valid.
    image.Create(1 << 30, 1 << 30, RGBA, Double, BottomUp, 1.0);
    EXPECT_FALSE(image.IsValid());
    image.Create(-1, 5, RGB, UInt8, BottomUp, 1.0);
    EXPECT_FALSE(image.IsValid());
    image.Create(2, 2, 3, UInt8, BottomUp, 1.0);
    EXPECT_FALSE(image.IsValid());
    // A refused Create is not final: the next one with usable arguments makes the image valid
    // again.
    image.Create(2, 2, Lum, UInt8, BottomUp, 1.0);
    EXPECT_TRUE(image.IsValid());
}

TEST(SimpleImageTest, RowOrderSwapsRowsAroundTheMiddle)
{
    SimpleImage image;
    image.Create(2, 5, Lum, UInt8, BottomUp, 2.2);
    numberRows(image);
    // Rows 1 2 3 4 5 become 5 4 3 2 1; with an odd height the middle row stays where it is.
    image.SetRowOrder(TopDown);
    const uint8_t expected[] = {5, 4, 3, 2, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(image.Row(i)[1], expected[i]) << i;
    // Already in this order, so it succeeds without moving a row; the call for BottomUp below does
    // swap them back.
    EXPECT_TRUE(image.EnsureRowOrder(TopDown));
    EXPECT_EQ(image.Row(0)[0], 5);
    EXPECT_TRUE(image.EnsureRowOrder(BottomUp));
    EXPECT_EQ(image.Row(0)[0], 1);
}

TEST(SimpleImageTest, LinearizeRaisesColourAndKeepsAlpha)
{
    SimpleImage image;
    image.Create(1, 1, RGBA, UInt8, BottomUp, 2.2);
    std::memset(image.Row(0), 128, 4);
    image.Linearize();
    // (128 / 255) ^ 2.2 x 255 is about 55.98, so the result is cut off, not rounded to 56.
    EXPECT_EQ(image.Row(0)[0], 55);
    EXPECT_EQ(image.Row(0)[2], 55);
    EXPECT_EQ(image.Row(0)[3], 128);
    EXPECT_EQ(image.GetGamma(), 1.0);

    SimpleImage floats;
    floats.Create(2, 1, Lum, Float, BottomUp, 2.0);
    reinterpret_cast<float*>(floats.Row(0))[1] = 0.5f;
    floats.Linearize();
    EXPECT_FLOAT_EQ(reinterpret_cast<float*>(floats.Row(0))[1], 0.25f);

    SimpleImage ints;
    ints.Create(1, 1, Lum, Int32, BottomUp, 2.2);
    std::memset(ints.Row(0), 7, 4);
    // Int32 pixels keep their bytes, yet the gamma is still set to 1.
    ints.Linearize();
    EXPECT_EQ(ints.Row(0)[0], 7);
    EXPECT_EQ(ints.GetGamma(), 1.0);
}

TEST(SimpleImageTest, CopiesAndAssignments)
{
    SimpleImage source;
    source.Create(3, 2, RGB, UInt8, TopDown, 2.2);
    numberRows(source);
    source.SetExif(exifWithModel("model A"));
    SimpleImage copy(source);
    EXPECT_TRUE(copy.IsValid());
    EXPECT_EQ(copy.rowOrder, TopDown);
    // Byte 8 is the last of the 3 x 3 bytes in a row, so the whole width was copied.
    EXPECT_EQ(copy.Row(1)[8], 2);
    ASSERT_NE(copy.GetExif(), nullptr);
    EXPECT_NE(copy.GetExif(), source.GetExif());  // a clone
    EXPECT_STREQ(copy.GetExif()->info.cameraModel, "model A");

    SimpleImage target;
    target.Create(3, 2, RGB, UInt8, TopDown, 1.0);  // differs in gamma only
    target.CopyFrom(source);
    // Made again in the source's layout (the new buffer may reuse the
    // freed one's address, so only its content and gamma tell).
    EXPECT_EQ(target.GetGamma(), 2.2);
    EXPECT_EQ(target.Row(1)[8], 2);

    SimpleImage invalid;
    invalid.Clear();
    EXPECT_FALSE(invalid.IsValid());
    // Assign refuses an invalid source, and below the image itself, and leaves the target as it
    // was.
    EXPECT_FALSE(target.Assign(invalid));
    EXPECT_TRUE(target.IsValid());
    EXPECT_EQ(target.width, 3);
    EXPECT_FALSE(target.Assign(target));
    EXPECT_TRUE(invalid.Assign(source));
    EXPECT_EQ(invalid.Row(0)[0], 1);
    // Copying has to give back whatever locks it takes on the source.
    EXPECT_EQ(source.lockCount, 0);
}

TEST(ExternalImageTest, TheAttachedMemoryFixesSizeAndPixelSize)
{
    ExternalImageWrapper wrapper;
    EXPECT_TRUE(wrapper.IsValid());
    EXPECT_EQ(wrapper.width, 1);
    EXPECT_EQ(wrapper.GetMemorySize(), -1);
    std::vector<uint8_t> memory(64 * 2, 0);
    wrapper.Attach(memory.data(), 4, 2, 64, RGBA, Float, BottomUp, 1.0);
    ASSERT_TRUE(wrapper.IsValid());
    EXPECT_EQ(wrapper.Row(1), memory.data() + 64);
    EXPECT_EQ(wrapper.GetRowBytes(), 64);
    // RGBA Int32 has the same 16 bytes per pixel as RGBA Float, so the memory still fits; RGB
    // Float has 12 and is refused, as is another width.
    wrapper.Create(4, 2, RGBA, Int32, BottomUp, 1.0);
    EXPECT_TRUE(wrapper.IsValid());
    wrapper.Create(4, 2, RGB, Float, BottomUp, 1.0);
    EXPECT_FALSE(wrapper.IsValid());
    wrapper.Create(8, 2, RGBA, Float, BottomUp, 1.0);
    EXPECT_FALSE(wrapper.IsValid());

    // A copy takes the pixels of each row, not the stride's padding.
    wrapper.Attach(memory.data(), 4, 2, 64, RGBA, UInt8, BottomUp, 2.2);
    memory[64] = 9;
    memory[20] = 77;  // padding
    SimpleImage copy(wrapper);
    // 4 pixels x 4 bytes, while the wrapper's rows lie 64 bytes apart; byte 64 therefore starts
    // row 1, and byte 20 lies past the pixels of row 0.
    EXPECT_EQ(copy.GetRowBytes(), 16);
    EXPECT_EQ(copy.Row(1)[0], 9);
    EXPECT_EQ(wrapper.Reset(), 1);
}

TEST(ImageCountTest, HeldByCountedReferences)
{
    // It must come from new, because the last SmartPtr to let go destroys it; the bare pointer may
    // not be read after that.
    auto* image = new SimpleImage();
    SmartPtr<Image> holder(image);
    EXPECT_EQ(image->count, 1);
    SmartPtr<Image> other = holder;
    EXPECT_EQ(image->count, 2);
    holder = nullptr;
    other = nullptr;  // destroyed here (ASan)
}
