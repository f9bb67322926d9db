// Grey image objects: PHOTO and PHOTO_IMAGE, their names, the image-memory
// total, copies and clones between the two kinds, the scaled copies of a
// photo and the translated rectangle.

#include "mainlib/GrayImage.h"
#include "mainlib/ImageMemory.h"
#include "mainlib/NamedGroup.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PHTRANSF/ScaleKernels.h"
#include "Photo/PhotoName.h"
#include "glue_vc/ByteBuffer.h"
#include "Photo/PhotoImage.h"
#include "sysdeck/Assert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

// A table that maps each grey to itself, 0 to 0 up to 255 to 255, so a kernel run with it shows
// its own arithmetic and no translation.
std::array<unsigned char, 256> Identity()
{
    std::array<unsigned char, 256> t;
    std::iota(t.begin(), t.end(), 0);
    return t;
}

// Counts the name objects linked to an image by walking its links of that one type. A count of 1
// after several renames shows that setName replaces the old name and does not pile up new ones.
int NameLinks(const OBJECT& image)
{
    int n = 0;
    for (const OBJECT_LINK* l = image.findLinkOfType(PHOTO_NAME_TYPE); l;
         l = image.findNextLinkOfType(PHOTO_NAME_TYPE, l))
        ++n;
    return n;
}

TEST(PhotoImageTest, NewImageIsEmpty)
{
    PHOTO_IMAGE image;
    // Both start at -1, so the zeros below can only come from getSize.
    int w = -1, h = -1;
    image.getSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_EQ(image.resolution, 4);
    EXPECT_EQ(image.getType(), 1793);
    // The type name here is "OBJECT" and not the class name, although the type number is its own.
    // PHOTO differs: it answers "PHOTO".
    EXPECT_STREQ(image.getTypeName(), "OBJECT");
    EXPECT_EQ(image.getName(), nullptr);
    image.clear();  // nothing to clear
}

TEST(PhotoImageTest, ResizeKeepsTheBufferWhileTheByteCountStays)
{
    // The total is shared by all images in the process, so the test compares differences from this
    // start value and never absolute numbers.
    const int64_t before = GetImageMemory();
    {
        PHOTO_IMAGE image;
        ASSERT_TRUE(image.resize(10, 10));
        EXPECT_EQ(GetImageMemory() - before, 100);
        unsigned char* block = image.getPixels();
        // Byte 5 * 10 + 3 = 53. With rows of 5 the same byte is column 3 of row 10, since 10 * 5 +
        // 3 = 53, which is what getPixel(3, 10) reads after the resize.
        block[5 * 10 + 3] = 9;
        // 5 x 20 is again 100 bytes, so the block stays where it is and its content is kept. Only
        // the row length changes, so the old picture is not rearranged to fit the new shape.
        ASSERT_TRUE(image.resize(5, 20));
        EXPECT_EQ(image.getPixels(), block);
        EXPECT_EQ(image.getPixel(3, 10), 9);  // the same byte, read with rows of 5
        EXPECT_EQ(GetImageMemory() - before, 100);
        ASSERT_TRUE(image.resize(20, 20));
        EXPECT_EQ(GetImageMemory() - before, 400);
        // A zero side is a valid size: the call succeeds, the buffer goes and its 400 bytes leave
        // the total.
        ASSERT_TRUE(image.resize(0, 7));
        EXPECT_EQ(image.getPixels(), nullptr);
        EXPECT_EQ(GetImageMemory() - before, 0);
        ASSERT_TRUE(image.resize(3, 3));
        // Refused sizes answer false and leave the image as it was, here 3 x 3. 70000 x 70000 is
        // 4,900,000,000 bytes, more than a 32-bit int can hold.
        EXPECT_FALSE(image.resize(-1, 5));
        EXPECT_FALSE(image.resize(70000, 70000));
        EXPECT_EQ(image.width, 3);
    }
    EXPECT_EQ(GetImageMemory(), before);  // the destructor took its bytes out
}

TEST(PhotoImageTest, PixelsOutsideTheImageAreZero)
{
    PHOTO_IMAGE image;
    image.resize(4, 3);
    // 12 bytes are the whole 4 x 3 image, so any 0 read back later comes from the range check and
    // not from the pixels.
    std::memset(image.getPixels(), 200, 12);
    // Two corners inside, then one step past each of the four sides. (4, 0) would be byte 4, the
    // start of row 1, which holds 200. The expected 0 therefore shows that x is checked against
    // the width and not just the index against the buffer.
    const struct {
        int x, y, value;
    } cases[] = {{0, 0, 200}, {3, 2, 200}, {-1, 0, 0}, {4, 0, 0}, {0, 3, 0}, {0, -1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(image.getPixel(c.x, c.y), c.value) << c.x << "," << c.y;
        EXPECT_EQ(GetImagePixel(&image, c.x, c.y), c.value) << c.x << "," << c.y;
    }
    PHOTO photo;
    // The last byte of the 512 x 512 photo, index 262143. Reading it through GetImagePixel shows
    // that the free function handles both kinds of image.
    photo.pixels[511 * 512 + 511] = 33;
    EXPECT_EQ(GetImagePixel(&photo, 511, 511), 33);
    EXPECT_EQ(GetImagePixel(&photo, 512, 0), 0);
    // An object that is neither kind of image, and a null pointer, read as 0 too, so callers of
    // GetImagePixel need no type check first.
    NAMED_GROUP other("x");
    EXPECT_EQ(GetImagePixel(&other, 0, 0), 0);
    EXPECT_EQ(GetImagePixel(nullptr, 0, 0), 0);
}

TEST(PhotoImageTest, NamingTwiceLeavesOneNameObject)
{
    PHOTO_IMAGE image;
    PHOTO photo;
    // Both kinds are named through the base pointer, so the same rules are checked for each.
    for (OBJECT* object : {static_cast<OBJECT*>(&image), static_cast<OBJECT*>(&photo)}) {
        object->setName("first.bmp");
        object->setName("second.bmp");
        EXPECT_EQ(NameLinks(*object), 1);
        EXPECT_STREQ(object->getName(), "second.bmp");
        // Renaming with the current name (whose object goes) keeps it.
        object->setName(object->getName());
        EXPECT_STREQ(object->getName(), "second.bmp");
        EXPECT_EQ(NameLinks(*object), 1);
    }
}

TEST(PhotoImageTest, ANameSharedWithAnotherObjectStaysWithIt)
{
    PHOTO_IMAGE image;
    OBJECT holder;
    image.setName("shared.bmp");
    // The name is an object of its own that the image links to, so other objects can link to it as
    // well. The pointer is fetched before the rename, while the image still has that link.
    OBJECT* name = image.findLinkOfType(PHOTO_NAME_TYPE)->target();
    LinkObjects(&holder, name);
    // The rename must give the image a new name object and drop only its own link. Changing the
    // text in place, or deleting the old object, would spoil the name that holder still shows.
    image.setName("own.bmp");
    EXPECT_STREQ(holder.findLinkOfType(PHOTO_NAME_TYPE)->target()->getName(), "shared.bmp");
    EXPECT_STREQ(image.getName(), "own.bmp");
}

// The copied part is what both have in common: 512 columns and 400 rows. The rows have different
// lengths, 600 against 512, so the copy has to step through source and target separately. Pixel
// (0, 1) must be 3; one flat block copy would put source byte 512 there, which is 512 & 0xFF = 0.
TEST(PhotoImageTest, CopyFromAWiderImageIntoAPhotoFillsItsTopRows)
{
    PHOTO_IMAGE source;
    source.resize(600, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            source.getPixels()[y * 600 + x] = static_cast<unsigned char>((x + 3 * y) & 0xFF);
    PHOTO photo;
    // The fill marks bytes the copy leaves alone. Rows 400 to 511 have no source row and must keep
    // 0xAB rather than turn 0.
    std::memset(photo.pixels.get(), 0xAB, PHOTO_BYTES);
    EXPECT_EQ(CopyImage(&photo, &source), 1);
    for (int y : {0, 1, 399})
        for (int x : {0, 300, 511})
            EXPECT_EQ(photo.pixels[y * 512 + x], (x + 3 * y) & 0xFF) << x << "," << y;
    for (int y : {400, 511})
        EXPECT_EQ(photo.pixels[y * 512 + 5], 0xAB);
}

TEST(PhotoImageTest, CopyFromAPhotoIntoASmallImageTakesTheTopLeft)
{
    PHOTO photo;
    // Each pixel is its row xor its column, so a wrong row length shows up in the values. Pixel
    // (7, 50) is 50 ^ 7 = 53, while a flat copy into rows of 100 would leave 134 there.
    for (int i = 0; i < PHOTO_BYTES; ++i)
        photo.pixels[i] = static_cast<unsigned char>((i / 512) ^ (i % 512));
    PHOTO_IMAGE image;
    image.resize(100, 100);
    // Offset and resolution get values unlike the photo's, because the copy may move pixels only.
    // Size, offsets and resolution of the target must survive it.
    image.offsetX = 2.5;
    image.resolution = 3;
    EXPECT_EQ(CopyImage(&image, &photo), 1);
    EXPECT_EQ(image.getPixel(99, 99), (99 ^ 99));
    EXPECT_EQ(image.getPixel(7, 50), (50 ^ 7));
    EXPECT_EQ(image.width, 100);
    EXPECT_EQ(image.offsetX, 2.5);
    EXPECT_EQ(image.resolution, 3);

    PHOTO other;
    // Between two photos the sizes agree, so all PHOTO_BYTES are copied.
    EXPECT_EQ(CopyImage(&other, &photo), 1);
    EXPECT_EQ(std::memcmp(other.pixels.get(), photo.pixels.get(), PHOTO_BYTES), 0);
}

TEST(PhotoImageTest, CopyRefusesOtherObjects)
{
    PHOTO photo;
    photo.pixels[0] = 1;
    NAMED_GROUP other("x");
    // A wrong type or a null on either side answers 0, and the target keeps its pixels.
    EXPECT_EQ(CopyImage(&photo, &other), 0);
    EXPECT_EQ(CopyImage(&photo, nullptr), 0);
    EXPECT_EQ(CopyImage(nullptr, &photo), 0);
    EXPECT_EQ(photo.pixels[0], 1);
    PHOTO_IMAGE empty;
    // An empty image is still of a valid kind, so this counts as success, although the common area
    // is 0 by 0 and no byte is written.
    EXPECT_EQ(CopyImage(&photo, &empty), 1);  // nothing in common
    EXPECT_EQ(photo.pixels[0], 1);
}

TEST(PhotoImageTest, ClonesTakeSizeResolutionAndOffsets)
{
    PHOTO_IMAGE* clone = nullptr;
    PHOTO photo;
    // CloneImage makes a new object and stores it in its first argument. The caller owns it, which
    // is why each result goes straight into a unique_ptr.
    EXPECT_EQ(CloneImage(clone, &photo), 1);
    std::unique_ptr<PHOTO_IMAGE> a(clone);
    EXPECT_EQ(a->width, 512);
    EXPECT_EQ(a->height, 512);
    EXPECT_EQ(a->resolution, 4);

    PHOTO_IMAGE source;
    source.resize(30, 20);
    source.resolution = 2;
    source.offsetX = 1.5;
    source.offsetY = -2.5;
    // At this point clone still points to the object held by a. The call puts a new pointer in its
    // place, and a keeps its object.
    EXPECT_EQ(CloneImage(clone, &source), 1);
    std::unique_ptr<PHOTO_IMAGE> b(clone);
    EXPECT_EQ(b->width, 30);
    EXPECT_EQ(b->height, 20);
    EXPECT_EQ(b->resolution, 2);
    EXPECT_EQ(b->offsetX, 1.5);
    EXPECT_EQ(b->offsetY, -2.5);
    // The clone has a pixel buffer of its own, so either image can be resized or deleted without
    // touching the other.
    EXPECT_NE(b->getPixels(), source.getPixels());

    // Set back to null so that the check below proves the call stored an object.
    clone = nullptr;
    // A null source is no failure: the answer is 1 and the clone is an empty image, not a null
    // pointer.
    EXPECT_EQ(CloneImage(clone, nullptr), 1);
    std::unique_ptr<PHOTO_IMAGE> c(clone);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->width, 0);
    EXPECT_EQ(c->getPixels(), nullptr);
}

TEST(PhotoObjectTest, PhotoBasics)
{
    PHOTO photo;
    // One below the number of PHOTO_IMAGE, 1793. The two are separate types, and functions such as
    // CopyImage take either one.
    EXPECT_EQ(photo.getType(), 1792);
    EXPECT_STREQ(photo.getTypeName(), "PHOTO");
    EXPECT_EQ(photo.pixels[12345], 0);
    photo.pixels[12345] = 8;
    photo.clear();
    EXPECT_EQ(photo.pixels[12345], 0);

    // A name that reads or writes no file answers 0 and changes nothing.
    photo.pixels[7] = 5;
    EXPECT_EQ(photo.load("/no/such/folder/a.bmp"), 0);
    EXPECT_EQ(photo.save("/no/such/folder/a.bmp"), 0);
    EXPECT_EQ(photo.load(nullptr), 0);
    EXPECT_EQ(photo.pixels[7], 5);
}

TEST(PhotoObjectTest, RectanglesAreClippedToTheArea)
{
    // Input rectangle, then the expected one. A corner before the area moves to 0 and the size
    // shrinks by the same step: x -5 with width 10 becomes 0 with width 5. At the far side the
    // size is cut: 512 - 500 = 12 and 512 - 510 = 2.
    const struct {
        int x, y, w, h;
        int ex, ey, ew, eh;
    } cases[] = {
        {10, 20, 5, 2, 10, 20, 5, 2},    {-5, -5, 10, 10, 0, 0, 5, 5},     {500, 510, 20, 5, 500, 510, 12, 2},
        {600, 0, 10, 10, 512, 0, 0, 10}, {0, 0, 512, 512, 0, 0, 512, 512}, {5, 5, -3, 4, 5, 5, 0, 4},
    };
    for (const auto& c : cases) {
        // ClipRectToArea changes its first four arguments, so each case works on copies.
        int x = c.x, y = c.y, w = c.w, h = c.h;
        // The return value is the clipped height alone. For {600, 0, 10, 10} it is 10 although the
        // width became 0, so a caller that wants to know whether anything is left must look at the
        // width too.
        EXPECT_EQ(ClipRectToArea(x, y, w, h, 512, 512), c.eh);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
        EXPECT_EQ(w, c.ew);
        EXPECT_EQ(h, c.eh);
    }
}

// Common setup for the translated rectangle: a photo with varying greys, a table that inverts them
// and a display filled with a marker value. A translated pixel is therefore 255 minus the photo's
// pixel, and an unwritten one is 0xEE.
class TranslateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < PHOTO_BYTES; ++i)
            photo.pixels[i] = static_cast<unsigned char>(i * 7);
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<unsigned char>(255 - i);
        std::memset(display.pixels(), 0xEE, PHOTO_BYTES);
    }

    // The bytes that differ from the fill.
    std::vector<int> touched() const
    {
        // A written pixel that comes out as 0xEE is not listed. Photo byte 39 holds 39 * 7 = 273,
        // kept as 17, and 255 - 17 is 0xEE. The tests therefore use the list only to find writes
        // outside the rectangle and check wanted pixels one by one.
        std::vector<int> out;
        for (int i = 0; i < PHOTO_BYTES; ++i)
            if (display.pixels()[i] != 0xEE)
                out.push_back(i);
        return out;
    }

    PHOTO photo;
    // Same size as the photo, so one byte index means the same pixel in both.
    GRAY_IMAGE display{512, 512};
    unsigned char table[256];
};

TEST_F(TranslateTest, RectangleTouchesItsRowsOnly)
{
    // Mode 0 with a small rectangle: x 10, y 20, 5 wide, 2 high. The first row starts at byte 20 *
    // 512 + 10 = 10250 and the second 512 bytes later, at 10762.
    TranslatePhotoRect(&display, &photo, table, 0, 10, 20, 5, 2);
    std::vector<int> expected;
    for (int i = 10250; i <= 10254; ++i)
        expected.push_back(i);
    for (int i = 10762; i <= 10766; ++i)
        expected.push_back(i);
    for (int i : expected)
        EXPECT_EQ(display.pixels()[i], 255 - photo.pixels[i]) << i;
    for (int i : touched())
        EXPECT_TRUE(std::find(expected.begin(), expected.end(), i) != expected.end()) << i;
}

TEST_F(TranslateTest, FullWidthRunsAndClipping)
{
    // One full row. Its first and last pixels must be written, and the row after it must keep the
    // fill.
    TranslatePhotoRect(&display, &photo, table, 0, 0, 510, 512, 1);
    EXPECT_EQ(display.pixels()[510 * 512], 255 - photo.pixels[510 * 512]);
    EXPECT_EQ(display.pixels()[510 * 512 + 511], 255 - photo.pixels[510 * 512 + 511]);
    EXPECT_EQ(display.pixels()[511 * 512], 0xEE);
    std::memset(display.pixels(), 0xEE, PHOTO_BYTES);
    // Reaching past the area: only the part inside is written.
    TranslatePhotoRect(&display, &photo, table, 0, 508, 510, 10, 5);
    for (int i : touched()) {
        // Turns a byte index back into a pixel. Of the 10 x 5 asked for, columns 508 to 511 and
        // rows 510 to 511 lie inside the area.
        const int x = i % 512, y = i / 512;
        EXPECT_TRUE(x >= 508 && y >= 510) << x << "," << y;
    }
    EXPECT_EQ(display.pixels()[511 * 512 + 511], 255 - photo.pixels[511 * 512 + 511]);
}

TEST_F(TranslateTest, OtherModesScaleTheWholePhoto)
{
    // With a height of 512 the rest of the rectangle no longer counts: x 99, y 99 and width 1
    // would leave out both the first and the last pixel, yet both are written.
    TranslatePhotoRect(&display, &photo, table, 0, 99, 99, 1, 512);  // 512 rows: kernel 0
    EXPECT_EQ(display.pixels()[0], 255 - photo.pixels[0]);
    EXPECT_EQ(display.pixels()[PHOTO_BYTES - 1], 255 - photo.pixels[PHOTO_BYTES - 1]);
    GRAY_IMAGE small(256, 256);
    std::memset(small.pixels(), 0, 256 * 256);
    // Kernel 2 halves the photo. The rectangle is all zeros and the photo is still drawn, so this
    // mode does not use it.
    TranslatePhotoRect(&small, &photo, table, 2, 0, 0, 0, 0);
    // The first 2 x 2 block holds 0, 7, 0 and 7, sum 14, and 14 / 4 gives 3, so the output is 252.
    // The mean is taken first and the table applied after it; translating first would give 251.
    const int sum = photo.pixels[0] + photo.pixels[1] + photo.pixels[512] + photo.pixels[513];
    EXPECT_EQ(small.pixels()[0], 255 - sum / 4);
    // Too small for the kernel, or no such kernel: nothing is written.
    GRAY_IMAGE tiny(64, 64);
    std::memset(tiny.pixels(), 1, 64 * 64);
    TranslatePhotoRect(&tiny, &photo, table, 2, 0, 0, 0, 0);
    TranslatePhotoRect(&tiny, &photo, table, 0, 0, 0, 5, 1);
    TranslatePhotoRect(&tiny, &photo, table, 8, 0, 0, 0, 0);
    EXPECT_EQ(std::count(tiny.pixels(), tiny.pixels() + 64 * 64, 1), 64 * 64);
}

// ---- Scaled copies -----------------------------------------------------------------

class ScaleKernelTest : public ::testing::Test {
protected:
    // The source is one 512 x 512 photo of zeros. Each test sets only the pixels it needs, so
    // other outputs stay 0.
    std::vector<unsigned char> source = std::vector<unsigned char>(PHOTO_BYTES, 0);
    std::array<unsigned char, 256> identity = Identity();

    // Runs one kernel from the table into a buffer of exactly the size its entry states. Rows of
    // the result are e.width long, so a test finds row y at y * width.
    std::vector<unsigned char> run(int index)
    {
        const PHOTO_SCALE_ENTRY& e = PhotoScaleKernels[index];
        std::vector<unsigned char> out(static_cast<size_t>(e.width) * e.height, 0xCD);
        e.kernel(out.data(), source.data(), identity.data());
        return out;
    }
};

TEST_F(ScaleKernelTest, TableSizes)
{
    // The position in this list is the kernel's index, and the tests below call run() with it: 1
    // is 768, 2 is 256, 3 is 384, 4 is 128, 5 is 192 and 7 is 64.
    const int sizes[] = {512, 768, 256, 384, 128, 192, 1024, 64};
    for (int i = 0; i < PHOTO_SCALE_KERNEL_COUNT; ++i) {
        EXPECT_EQ(PhotoScaleKernels[i].width, sizes[i]);
        EXPECT_EQ(PhotoScaleKernels[i].height, sizes[i]);
        // The source is all 0 here, so a 0xCD in the output can only be a byte the kernel left
        // out.
        const std::vector<unsigned char> out = run(i);
        EXPECT_EQ(std::count(out.begin(), out.end(), 0xCD), 0) << i;  // every output pixel written
    }
}

TEST_F(ScaleKernelTest, BlockMeansTruncate)
{
    source[0] = 255;  // one bright pixel in the first 8 x 8 block
    // One bright pixel spread over 64, 16 and 4 pixels gives 255 / 64 = 3.98, 255 / 16 = 15.9 and
    // 255 / 4 = 63.75. The fraction is dropped; rounding would give 4, 16 and 64.
    EXPECT_EQ(run(7)[0], 3);
    EXPECT_EQ(run(4)[0], 15);
    EXPECT_EQ(run(2)[0], 63);
}

TEST_F(ScaleKernelTest, ThreeFromTwoInterpolates)
{
    // A 2 x 2 checker block becomes 3 x 3. The corners keep the source pixels and those between
    // are means: (0 + 255) / 2 = 127 on the edges and 510 / 4 = 127 in the centre.
    source[0] = 0;
    source[1] = 255;
    source[512] = 255;
    source[513] = 0;
    const std::vector<unsigned char> out = run(1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 127);
    EXPECT_EQ(out[2], 255);
    EXPECT_EQ(out[768], 127);
    EXPECT_EQ(out[769], 127);
    EXPECT_EQ(out[770], 127);
    EXPECT_EQ(out[2 * 768], 255);
    EXPECT_EQ(out[2 * 768 + 2], 0);
}

TEST_F(ScaleKernelTest, AreaWeightedThirds)
{
    // A whole column is bright, so only the horizontal weights matter and rows come out alike.
    for (int y = 0; y < 512; ++y)
        source[static_cast<size_t>(y) * 512] = 255;  // the first column
    const std::vector<unsigned char> out384 = run(3);
    // At 384 wide, one output pixel covers 512 / 384 = 4/3 source pixels. The bright column fills
    // 3/4 of the first one: 255 * 3 / 4 = 191. The second starts at 4/3, past the bright column,
    // and is 0.
    EXPECT_EQ(out384[0], 191);
    EXPECT_EQ(out384[1], 0);
    EXPECT_EQ(out384[2], 0);
    EXPECT_EQ(out384[384 + 0], 191);
    const std::vector<unsigned char> out192 = run(5);
    // At 192 wide, one output pixel covers 8/3 source pixels, so the bright column has a share of
    // 3/8, written here as 3 * 8 parts of 64. 6120 / 64 is cut to 95.
    EXPECT_EQ(out192[0], 255 * 3 * 8 / 64);
    EXPECT_EQ(out192[1], 0);
}

TEST_F(ScaleKernelTest, DoublingAndTheTable)
{
    source[1] = 10;
    // The table sends 10 to 99 and all other greys to 0, so a 99 marks the copies of source pixel
    // 1 after translation.
    std::array<unsigned char, 256> table{};
    table[10] = 99;
    std::vector<unsigned char> out(1024 * 1024);
    ScalePhotoTo1024(out.data(), source.data(), table.data());
    // Source column 1 becomes output columns 2 and 3, in rows 0 and 1. Column 4 already belongs to
    // source column 2.
    EXPECT_EQ(out[2], 99);
    EXPECT_EQ(out[3], 99);
    EXPECT_EQ(out[1024 + 3], 99);
    EXPECT_EQ(out[4], 0);
}

}  // namespace
