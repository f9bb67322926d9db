// Box copies, fills and the software cursor on buffers made by the tests.

#include "Draw.h"
#include "Palette.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A buffer of width x height with the given pitch, every pixel `fill`.
struct Buffer {
    // The pitch counts pixels, and 0 means no padding. The extra word rounds the size up: 6 x 3
    // pixels of 24 bits are 54 bytes, 54 / 4 gives 13 words, and the 14th holds the last two
    // bytes.
    Buffer(int w, int h, int bpp, int pitchPixels = 0, uint32_t fill = 7)
        : width(w), height(h), pitch(pitchPixels ? pitchPixels : w), bitsPerPixel(bpp),
          words(static_cast<size_t>(pitch) * h * (bpp / 8) / 4 + 1)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < pitch; ++x)
                set(x, y, fill);
    }

    // A view into this buffer's own words; it must not outlive the buffer, and a copied Buffer
    // needs a surface of its own.
    DrawSurface surface() { return {reinterpret_cast<unsigned char*>(words.data()), width, height, pitch, bitsPerPixel}; }

    // Rows are stepped by pitch, so x may run into the padding. Because v starts at zero, a 24-bit
    // pixel comes back with an empty top byte.
    uint32_t at(int x, int y) const
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(words.data()) +
                                 (static_cast<size_t>(y) * pitch + x) * (bitsPerPixel / 8);
        uint32_t v = 0;
        std::memcpy(&v, p, static_cast<size_t>(bitsPerPixel / 8));  // little-endian
        return v;
    }

    void set(int x, int y, uint32_t v)
    {
        unsigned char* p = reinterpret_cast<unsigned char*>(words.data()) +
                           (static_cast<size_t>(y) * pitch + x) * (bitsPerPixel / 8);
        std::memcpy(p, &v, static_cast<size_t>(bitsPerPixel / 8));
    }

    // How many pixels (padding included) differ from v.
    int countNot(uint32_t v) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < pitch; ++x)
                n += at(x, y) != v;
        return n;
    }

    // The order of the members matters: words is sized from pitch in the constructor's list, so it
    // has to be declared after it.
    int width, height, pitch, bitsPerPixel;
    std::vector<uint32_t> words;
};

// Source image: pixel (x, y) = 10 * y + x.
struct Source {
    static constexpr int kPitch = 10;
    Source()
    {
        // Each value names its own place, 43 being column 3 of row 4, so a wrong row or column
        // shows in the result. The largest, 99, still fits a byte.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < kPitch; ++x)
                pixels[y * kPitch + x] = static_cast<unsigned char>(10 * y + x);
    }
    unsigned char pixels[100];
};

// The -1 in both offset fields leaves the position to the coordinates. It is a special value:
// another negative offset, such as the -1000 among the clipping cases, is refused.
Gr_box_xfer_param Box(const unsigned char* src, int dstX, int dstY, int srcX, int srcY, int w, int h)
{
    return Gr_box_xfer_param{dstX, dstY, -1, src, srcX, srcY, -1, 1, Source::kPitch, w, h};
}

// Maps a colour index to a true colour value; the tests below rely on index 201 giving 0x0000FF
// and index 0 giving black.
const uint32_t* kTable = ConversionTable();

TEST(BoxTransfer, CopiesIndicesRowByRow)
{
    Buffer b(8, 6, 8);
    Source s;
    ASSERT_TRUE(TransferBox(b.surface(), Box(s.pixels, 2, 1, 3, 4, 3, 2), kTable));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            // Taking off the target corner and adding the source corner gives the source pixel:
            // target (2, 1) must hold 10 * (1 - 1 + 4) + (2 - 2 + 3) = 43.
            EXPECT_EQ(b.at(x, y), inside ? 10u * (y - 1 + 4) + (x - 2 + 3) : 7u) << x << "," << y;
        }
}

TEST(BoxTransfer, GivenOffsetsWinOverCoordinates)
{
    Buffer b(8, 6, 8);
    Source s;
    // The coordinates lie outside both images, so the copy can succeed only if they are ignored.
    Gr_box_xfer_param p = Box(s.pixels, 100, 100, 100, 100, 2, 2);
    p.dstOffset = 8 * 3 + 5;  // (5, 3)
    p.srcOffset = 10 * 2 + 1;  // (1, 2)
    ASSERT_TRUE(TransferBox(b.surface(), p, kTable));
    // Source row 2, column 1; one step right and down, target (6, 4) gets row 3, column 2, which
    // is 32.
    EXPECT_EQ(b.at(5, 3), 21u);
    EXPECT_EQ(b.at(6, 4), 32u);
    EXPECT_EQ(b.countNot(7), 4);
}

TEST(BoxTransfer, TrueColourWritesTableValues)
{
    Buffer b(4, 4, 32);
    const unsigned char src[2] = {201, 0};
    Gr_box_xfer_param p{0, 0, -1, src, 0, 0, -1, 1, 2, 2, 1};
    ASSERT_TRUE(TransferBox(b.surface(), p, kTable));
    EXPECT_EQ(b.at(0, 0), 0x0000FFu);  // pure blue
    EXPECT_EQ(b.at(1, 0), 0x000000u);
    EXPECT_EQ(b.at(2, 0), 7u);
}

TEST(BoxTransfer, TwentyFourBitPixelsTakeThreeBytesEach)
{
    // The fill is non-zero in all three bytes. If a pixel were written as four bytes, the lowest
    // byte of its right neighbour would change and be seen.
    Buffer b(4, 2, 24, 0, 0x070707);
    const unsigned char src[3] = {201, 0, 255};
    Gr_box_xfer_param p{1, 0, -1, src, 0, 0, -1, 1, 3, 2, 1};
    ASSERT_TRUE(TransferBox(b.surface(), p, kTable));
    EXPECT_EQ(b.at(0, 0), 0x070707u);
    EXPECT_EQ(b.at(1, 0), 0x0000FFu);
    EXPECT_EQ(b.at(2, 0), 0x000000u);
    // The pixel after the box keeps all three bytes.
    EXPECT_EQ(b.at(3, 0), 0x070707u);
    EXPECT_EQ(b.at(0, 1), 0x070707u);
}

// accepted and written are separate because a box can be accepted and still write nothing.
struct ClipCase {
    const char* name;
    int dstOffset, w, h;
    bool accepted;
    int written;
};

// googletest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const ClipCase& c, std::ostream* os)
{
    *os << c.name;
}


class BoxClipping : public ::testing::TestWithParam<ClipCase> {};

// An 8 x 6 buffer whose rows are 10 pixels apart; offsets are 10 y + x.
TEST_P(BoxClipping, WritesOnlyInsideTheBuffer)
{
    const ClipCase& c = GetParam();
    Buffer b(8, 6, 8, 10, 7);
    // The source value differs from the fill of 7, so countNot counts every pixel that was
    // written.
    std::vector<unsigned char> src(100, 99);
    Gr_box_xfer_param p{0, 0, c.dstOffset, src.data(), 0, 0, -1, 1, 10, c.w, c.h};
    EXPECT_EQ(TransferBox(b.surface(), p, kTable), c.accepted);
    EXPECT_EQ(b.countNot(7), c.written);
    for (int y = 0; y < 6; ++y)
        for (int x = 8; x < 10; ++x)
            EXPECT_EQ(b.at(x, y), 7u) << "padding " << x << "," << y;
}

// With offset 10 y + x, 6 is (6, 0): of five columns two remain, times two rows, 4 pixels. 57 is
// (7, 5), the last pixel, so 1 remains. 9 lies in the padding of row 0, which is accepted but
// writes nothing, while 60 is the first row below the buffer and is refused. Zero width is
// accepted even with offset 1000: an empty box counts as done whatever its offset.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxClipping,
    ::testing::Values(ClipCase{"inside", 11, 3, 3, true, 9},
                      ClipCase{"acrossRightEdge", 6, 5, 2, true, 4},
                      ClipCase{"acrossBottom", 40, 2, 5, true, 4},
                      ClipCase{"acrossCorner", 57, 4, 4, true, 1},
                      ClipCase{"offsetBeforeStart", -1000, 2, 2, false, 0},
                      ClipCase{"offsetPastEnd", 60, 2, 2, false, 0},
                      ClipCase{"rowBelowBuffer", 90, 2, 2, false, 0},
                      ClipCase{"offsetInPadding", 9, 2, 2, true, 0},
                      ClipCase{"zeroWidth", 1000, 0, 5, true, 0},
                      ClipCase{"negativeHeight", 11, 2, -3, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoxTransfer, NoSourceIsRefused)
{
    Buffer b(4, 4, 8);
    Gr_box_xfer_param p{0, 0, -1, nullptr, 0, 0, -1, 1, 4, 2, 2};
    EXPECT_FALSE(TransferBox(b.surface(), p, kTable));
    EXPECT_EQ(b.countNot(7), 0);
}

TEST(FillBox, WritesTheComplementOfTheColour)
{
    Buffer b(6, 5, 8);
    // Both corners belong to the box, so 1..3 by 1..2 covers six pixels.
    FillBox(b.surface(), 1, 1, 3, 2, 0xFF, 0x00, kTable);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(b.at(x, y), (x >= 1 && x <= 3 && y >= 1 && y <= 2) ? 255u : 7u) << x << "," << y;
    // Equal corners make a box of one pixel, and the colour 213 is stored as 255 - 213 = 42.
    FillBox(b.surface(), 0, 0, 0, 0, 0xFF, 255 - 42, kTable);
    EXPECT_EQ(b.at(0, 0), 42u);
}

TEST(FillBox, TrueColourWritesTheTableValue)
{
    Buffer b(4, 4, 32);
    // The complement is taken before the table is used: 255 - 54 = 201, and the table turns 201
    // into 0x0000FF.
    FillBox(b.surface(), 0, 0, 3, 3, 0xFF, 255 - 201, kTable);
    EXPECT_EQ(b.countNot(0x0000FF), 0);
}

TEST(FillBox, TwentyFourBitBoxIsCutToItsColumns)
{
    Buffer b(5, 3, 24, 6, 0x070707);
    FillBox(b.surface(), 1, 1, 3, 1, 0xFF, 255 - 201, kTable);
    EXPECT_EQ(b.at(1, 1), 0x0000FFu);
    EXPECT_EQ(b.at(3, 1), 0x0000FFu);
    // Three columns of one row; the count takes in the padding column, which must stay as it was.
    EXPECT_EQ(b.countNot(0x070707), 3);
}

TEST(FillBox, NothingHappensForOtherModesOrEmptyBoxes)
{
    Buffer b(4, 4, 8);
    // The first two calls differ from the accepted mode 0xFF. The next two have the right edge
    // left of the left one and the bottom above the top, and the last lies wholly outside.
    FillBox(b.surface(), 0, 0, 3, 3, 0x00, 0x00, kTable);
    FillBox(b.surface(), 0, 0, 3, 3, 0xFE, 0x00, kTable);
    FillBox(b.surface(), 2, 0, 1, 3, 0xFF, 0x00, kTable);
    FillBox(b.surface(), 0, 3, 3, 2, 0xFF, 0x00, kTable);
    FillBox(b.surface(), 5, 5, 9, 9, 0xFF, 0x00, kTable);
    EXPECT_EQ(b.countNot(7), 0);
}

TEST(FillBox, IsCutToTheBuffer)
{
    Buffer b(4, 3, 8, 6);
    FillBox(b.surface(), -5, -5, 100, 1, 0xFF, 0x00, kTable);
    EXPECT_EQ(b.countNot(7), 8);  // rows 0 and 1, four pixels each, padding left
    EXPECT_EQ(b.at(3, 1), 255u);
    EXPECT_EQ(b.at(4, 0), 7u);
}

// ---- Cursor -----------------------------------------------------------------

// A cursor image: OR and XOR planes of 32 x 32, set per pixel.
struct CursorImage {
    unsigned char bytes[2048] = {};
    // Each plane has one byte per pixel, and the XOR plane starts at 32 * 32 = 1024.
    void set(int x, int y, unsigned char orValue, unsigned char xorValue)
    {
        bytes[y * 32 + x] = orValue;
        bytes[1024 + y * 32 + x] = xorValue;
    }
};

// (0,0) white, (1,0) black, (2,0) inverted; the rest transparent.
CursorImage Arrow()
{
    // The screen value is ORed first, then XORed. 0xFF and 0x00 give 0xFF, 0xFF twice gives 0x00,
    // and 0x00 with 0xFF flips the bits. The zeros of all other pixels leave the screen alone.
    CursorImage c;
    c.set(0, 0, 0xFF, 0x00);
    c.set(1, 0, 0xFF, 0xFF);
    c.set(2, 0, 0x00, 0xFF);
    return c;
}

TEST(Cursor, DrawsOrThenXorAtTheHotSpot)
{
    Buffer b(40, 40, 8, 0, 0x35);
    SoftCursor cursor;
    const CursorImage image = Arrow();
    // The hot spot (2, 3) is subtracted from the position (12, 13).
    cursor.show(b.surface(), image.bytes, 2, 3, 12, 13, kTable);  // top-left (10, 10)
    EXPECT_EQ(b.at(10, 10), 0xFFu);
    EXPECT_EQ(b.at(11, 10), 0x00u);
    // The inverted pixel: 0x35 ^ 0xFF = 0xCA.
    EXPECT_EQ(b.at(12, 10), 0xCAu);
    EXPECT_EQ(b.countNot(0x35), 3);
}

TEST(Cursor, ShowingTwiceAtOnePlaceChangesNothingAndHidingRestores)
{
    Buffer b(40, 40, 8, 0, 0x35);
    // This pixel lies under the inverted one and differs from its surroundings, so hiding must put
    // back what was saved there, not a common background value.
    b.set(12, 10, 0x11);
    const Buffer before = b;
    SoftCursor cursor;
    const CursorImage image = Arrow();
    cursor.show(b.surface(), image.bytes, 0, 0, 10, 10, kTable);
    const Buffer once = b;
    // Drawing again without first restoring would flip the inverted pixel back to 0x11, which the
    // comparison would catch.
    cursor.show(b.surface(), image.bytes, 0, 0, 10, 10, kTable);
    EXPECT_EQ(b.words, once.words);
    cursor.hide(b.surface());
    EXPECT_FALSE(cursor.shown());
    EXPECT_EQ(b.words, before.words);
}

TEST(Cursor, MovingTakesTheOldOneAway)
{
    Buffer b(40, 40, 8, 0, 0x35);
    SoftCursor cursor;
    const CursorImage image = Arrow();
    cursor.show(b.surface(), image.bytes, 0, 0, 5, 5, kTable);
    // No hide in between: show itself has to restore the old place before it saves and draws at
    // the new one.
    cursor.show(b.surface(), image.bytes, 0, 0, 20, 20, kTable);
    EXPECT_EQ(b.at(5, 5), 0x35u);
    EXPECT_EQ(b.at(20, 20), 0xFFu);
    EXPECT_EQ(b.countNot(0x35), 3);
}

TEST(Cursor, IsCutAtEveryEdge)
{
    CursorImage solid;
    // With each pixel solid, the number of changed pixels equals the visible area.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            solid.set(x, y, 0xFF, 0x00);
    const struct {
        // At -20, 32 - 20 = 12 columns and rows remain; at 30, 40 - 30 = 10. At (25, -31) it is 15
        // columns of the last cursor row. The two zero cases lie wholly outside.
        int x, y, expected;
    } places[] = {{-20, -20, 12 * 12}, {30, 30, 10 * 10}, {-40, 0, 0}, {0, 45, 0}, {25, -31, 1 * 15}};
    for (const auto& place : places) {
        SCOPED_TRACE(::testing::Message() << place.x << "," << place.y);
        Buffer b(40, 40, 8, 48, 0x35);  // padding must stay untouched
        const Buffer before = b;
        SoftCursor cursor;
        cursor.show(b.surface(), solid.bytes, 0, 0, place.x, place.y, kTable);
        EXPECT_EQ(b.countNot(0x35), place.expected);
        for (int y = 0; y < 40; ++y)
            for (int x = 40; x < 48; ++x)
                ASSERT_EQ(b.at(x, y), 0x35u);
        // Hiding must also work when the cursor was cut or did not touch the buffer at all.
        cursor.hide(b.surface());
        EXPECT_EQ(b.words, before.words);
    }
}

class TrueColourCursor : public ::testing::TestWithParam<int> {};

TEST_P(TrueColourCursor, ActsLikeEightBit)
{
    // The background fits in 24 bits, so the same expected values hold for both depths. At 32 bits
    // they also show that inverting leaves the top byte zero.
    Buffer b(8, 8, GetParam(), 0, 0x123456);
    SoftCursor cursor;
    CursorImage image = Arrow();
    image.set(3, 0, 0x00, 0x00);  // transparent
    cursor.show(b.surface(), image.bytes, 0, 0, 0, 0, kTable);
    EXPECT_EQ(b.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(b.at(1, 0), 0x000000u);
    // 0x123456 ^ 0xFFFFFF.
    EXPECT_EQ(b.at(2, 0), 0xEDCBA9u);
    EXPECT_EQ(b.at(3, 0), 0x123456u);
    cursor.hide(b.surface());
    EXPECT_EQ(b.countNot(0x123456), 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, TrueColourCursor, ::testing::Values(24, 32),
                         [](const auto& info) { return "Bits" + std::to_string(info.param); });

TEST(Cursor, HidingIntoASmallerBufferStaysInside)
{
    CursorImage solid;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            solid.set(x, y, 0xFF, 0x00);
    Buffer big(64, 64, 8, 0, 0x35);
    SoftCursor cursor;
    cursor.show(big.surface(), solid.bytes, 0, 0, 20, 20, kTable);
    Buffer small(30, 30, 8, 0, 0x01);
    cursor.hide(small.surface());
    // The saved pixels are put back at (20, 20) whatever surface is given, and just columns and
    // rows 20 to 29 exist here. They carry the 0x35 of the big buffer, so a caller who changes
    // surfaces gets old contents in the new one.
    EXPECT_EQ(small.countNot(0x01), 10 * 10);
    EXPECT_EQ(small.at(29, 29), 0x35u);
}

}  // namespace
