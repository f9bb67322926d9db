// 8-bit pictures and the canvas that draws into them; the canvas rectangle
// fill.

#include "mainlib/GrayImage.h"
#include "mainlib/MouseEvents.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace canvas_test {

using Points = std::set<std::pair<int, int>>;

// Checks, pixel by pixel, what drawing on an 8-bit picture changes. A Picture starts with every
// byte at one value, and changed() collects the pixels that no longer hold it; a test draws
// through a canvas and compares that set with the expected one. Canvases draw into the picture's
// own memory with coordinates counted from the canvas corner, while at() and changed() use picture
// coordinates, so expected points include the canvas offset. The tests of cut lines draw the same
// line uncut on a larger picture through LinePixels and keep the part that falls inside the
// window.
class Picture {
public:
    Picture(int w, int h, unsigned char value = 0) : image(w, h) { std::memset(image.data, value, image.size); }
    // Takes picture coordinates and does no range check; x and y must lie inside the image.
    unsigned char at(int x, int y) const { return image.pixels()[y * image.width + x]; }
    // The pixels that differ from value.
    Points changed(unsigned char value = 0) const
    {
        // A pixel painted with the background value does not count as changed, so the drawing
        // colour has to differ from the background for a test to see it.
        Points p;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (at(x, y) != value)
                    p.insert({x, y});
        return p;
    }
    GRAY_IMAGE image;
};

TEST(GrayImage, HoldsWidthTimesHeightBytesOrNone)
{
    GRAY_IMAGE a(7, 3);
    EXPECT_NE(a.data, nullptr);
    EXPECT_EQ(a.size, 21);
    // INT_MAX x 2 does not fit an int. It must give no pixel block, not a small one from a wrapped
    // product.
    const struct {
        int w, h;
    } empty[] = {{0, 5}, {5, 0}, {-1, 4}, {INT_MAX, 2}};
    for (const auto& c : empty) {
        GRAY_IMAGE g(c.w, c.h);
        EXPECT_EQ(g.data, nullptr) << c.w << "x" << c.h;
        EXPECT_EQ(g.size, 0);
    }
}

TEST(ImageCanvas, AFreshCanvasDrawsWhiteAndSetColorPicksTheMode)
{
    Picture p(4, 4);
    IMAGE_CANVAS c(&p.image);
    c.putPixel(1, 1);
    EXPECT_EQ(p.at(1, 1), 255);
    c.setColor(0, CANVAS_SET);
    c.putPixel(1, 1);
    EXPECT_EQ(p.at(1, 1), 0);

    // The colour 0xF0 is applied over 0x0F. OR and XOR both give 0xFF here; the next test tells
    // XOR apart by drawing twice. The unknown mode 7 must leave the pixel as it was.
    const struct {
        int mode;
        unsigned char result;
    } modes[] = {{CANVAS_SET, 0xF0}, {CANVAS_OR, 0xFF}, {CANVAS_AND, 0x00}, {CANVAS_XOR, 0xFF}, {7, 0x0F}};
    for (const auto& m : modes) {
        Picture q(2, 2, 0x0F);
        IMAGE_CANVAS d(&q.image);
        d.setColor(0xF0, m.mode);
        // Both corners are inclusive, so equal corners fill one pixel and (1, 0) stays untouched.
        d.fillRect(0, 0, 0, 0);
        EXPECT_EQ(q.at(0, 0), m.result) << "mode " << m.mode;
        EXPECT_EQ(q.at(1, 0), 0x0F);
    }
}

TEST(ImageCanvas, XorTwiceRestoresAndFillIgnoresTheMode)
{
    Picture p(3, 3, 0x5A);
    IMAGE_CANVAS c(&p.image);
    c.setColor(0x3C, CANVAS_XOR);
    c.putPixel(2, 2);
    // 0x5A ^ 0x3C is 0x66; a second XOR with 0x3C brings 0x5A back.
    EXPECT_EQ(p.at(2, 2), 0x5A ^ 0x3C);
    c.putPixel(2, 2);
    EXPECT_EQ(p.at(2, 2), 0x5A);
    // XOR mode is still set, yet fill must store a plain 9 everywhere.
    c.fill(9);
    EXPECT_EQ(p.changed(9), Points{});
}

TEST(ImageCanvas, PixelsOutsideTheCanvasAreLeftAlone)
{
    Picture p(6, 6);
    IMAGE_CANVAS c(&p.image, 1, 1, 3, 3);  // 3 x 3 at (1, 1)
    // Each point is one step outside the canvas but still inside the picture: (-1, 0) would land
    // on picture pixel (0, 1). Only a check against the canvas, not the picture, keeps these out.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 3}})
        c.putPixel(x, y);
    c.fillRect(-10, -10, 2, 2);
    Points all;
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            all.insert({x, y});
    EXPECT_EQ(p.changed(), all);
}

TEST(ImageCanvas, FillRectIsCutToTheCanvas)
{
    Picture p(8, 8);
    IMAGE_CANVAS c(&p.image);
    c.fillRect(-10, -10, 2, 2);
    Points corner;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            corner.insert({x, y});
    EXPECT_EQ(p.changed(), corner);
    c.fill(0);
    // Swapped corners are not put in order; the rectangle counts as empty.
    c.fillRect(5, 5, 4, 9);  // right before left
    EXPECT_EQ(p.changed(), Points{});
    // Off the canvas on any side, or top 0 and bottom -1: nothing.
    for (const auto& r : {std::array<int, 4>{2, 9, 5, 12}, {9, 2, 12, 5}, {2, -5, 5, -1}, {-5, 2, -1, 5},
                          {0, 0, 7, -1}, {20, 20, 30, 30}}) {
        c.fillRect(r[0], r[1], r[2], r[3]);
        EXPECT_EQ(p.changed(), Points{}) << r[0] << "," << r[1] << " - " << r[2] << "," << r[3];
    }
}

TEST(ImageCanvas, ASubCanvasAddsItsOffsetToItsParents)
{
    Picture p(100, 30);
    IMAGE_CANVAS parent(&p.image, 10, 10, 40, 25);
    // The corners are relative to the parent, so the child starts at picture pixel (10 + 2, 10 +
    // 3) and is 5 - 2 + 1 = 4 wide.
    IMAGE_CANVAS child(parent, 2, 3, 5, 6);
    EXPECT_EQ(child.width, 4);
    EXPECT_EQ(child.height, 4);
    child.putPixel(0, 0);
    EXPECT_EQ(p.changed(), (Points{{12, 13}}));
}

// The pixels of a line, drawn alone on a canvas of the given size.
Points LinePixels(int w, int h, int x0, int y0, int x1, int y1, bool dotted = false)
{
    Picture p(w, h);
    // The canvas covers the whole picture, so the returned points are in the same coordinates as
    // the line's ends.
    IMAGE_CANVAS c(&p.image);
    if (dotted)
        c.dottedLine(x0, y0, x1, y1);
    else
        c.line(x0, y0, x1, y1);
    return p.changed();
}

TEST(ImageCanvas, LinesStepTheMajorAxisAndStayAtHalfPixels)
{
    EXPECT_EQ(LinePixels(10, 10, 5, 5, 5, 5), (Points{{5, 5}}));
    // At an exact half pixel the minor coordinate does not advance, counted
    // from the line's start.
    EXPECT_EQ(LinePixels(5, 5, 0, 0, 2, 1), (Points{{0, 0}, {1, 0}, {2, 1}}));
    // At x = 1 the exact y is 0.5 and stays 0; at x = 3 it is 1.5 and stays 1.
    EXPECT_EQ(LinePixels(5, 5, 0, 0, 4, 2), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
    // The first line with its ends swapped has a different middle pixel: y starts at 1 and stays
    // there at the half, giving (1, 1) instead of (1, 0). The order of a line's ends therefore
    // matters.
    EXPECT_EQ(LinePixels(5, 5, 2, 1, 0, 0), (Points{{2, 1}, {1, 1}, {0, 0}}));
    // Here y is the longer direction, so there is one pixel per row and x is the one that waits at
    // the half.
    EXPECT_EQ(LinePixels(5, 5, 0, 0, 1, 2), (Points{{0, 0}, {0, 1}, {1, 2}}));
    EXPECT_EQ(LinePixels(6, 6, 0, 4, 4, 0), (Points{{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}));
}

TEST(ImageCanvas, ACutLineDrawsExactlyTheWholeLinesPixelsInside)
{
    // Drawn on a large canvas and on a window of it: the window holds the
    // same pixels, so the entry point of a cut line carries the error term.
    const int kBig = 120;
    const int lines[][4] = {{-37, -5, 150, 61}, {150, 61, -37, -5}, {10, -90, 33, 200},
                            {-1000, 47, 1000, 52}, {90, 90, -30, -7}, {-5, 70, 70, -5}};
    for (const auto& l : lines) {
        Picture big(kBig, kBig);
        IMAGE_CANVAS whole(&big.image);
        const int ox = 40, oy = 30, w = 23, h = 17;
        // The last two arguments are the inclusive right and bottom edges, hence the -1.
        IMAGE_CANVAS window(&big.image, ox, oy, ox + w - 1, oy + h - 1);
        // Window coordinates of the same line.
        window.line(l[0] + 50 - ox, l[1] + 50 - oy, l[2] + 50 - ox, l[3] + 50 - oy);
        const Points inWindow = big.changed();

        // The reference is shifted by a further 1000 so that no end leaves its picture: x runs
        // from -1000 + 1050 = 50 to 1000 + 1050 = 2050, below 2120. The loop below takes the 1000
        // off again.
        const Points full = LinePixels(kBig + 2000, kBig + 2000, l[0] + 1050, l[1] + 1050, l[2] + 1050, l[3] + 1050);
        Points expected;
        for (auto [x, y] : full) {
            const int bx = x - 1000, by = y - 1000;
            if (bx >= ox && bx < ox + w && by >= oy && by < oy + h)
                expected.insert({bx, by});
        }
        EXPECT_EQ(inWindow, expected) << l[0] << "," << l[1] << " - " << l[2] << "," << l[3];
    }
}

TEST(ImageCanvas, HugeLinesAreCutWithoutOverflow)
{
    // The distance between the ends is 2^32 - 1, too large for an int, so cutting needs wider
    // arithmetic. The line is an exact diagonal, so a lost error term would show as x != y.
    const Points p = LinePixels(16, 16, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_FALSE(p.empty());
    for (auto [x, y] : p)
        EXPECT_EQ(x, y);
    EXPECT_EQ(LinePixels(16, 16, INT_MIN, 5, INT_MAX, 5).size(), 16u);
}

TEST(ImageCanvas, DottedLinesPaintTheirFirstPixelThenCountFromTheFarEnd)
{
    EXPECT_EQ(LinePixels(10, 10, 0, 0, 3, 0, true), (Points{{0, 0}}));
    // After the first pixel, the painted ones lie 3, 7 and so on steps before the far end: with
    // the end at 8 these are 5 and 1. With the end at 9 they are 6 and 2.
    EXPECT_EQ(LinePixels(10, 10, 0, 0, 8, 0, true), (Points{{0, 0}, {1, 0}, {5, 0}}));
    EXPECT_EQ(LinePixels(12, 1, 0, 0, 9, 0, true), (Points{{0, 0}, {2, 0}, {6, 0}}));  // 10 pixels: steps 0, 2, 6
    EXPECT_EQ(LinePixels(10, 10, 4, 4, 4, 4, true), (Points{{4, 4}}));
    // Cut to the canvas: the run inside is 0..9, counted from x = 9.
    EXPECT_EQ(LinePixels(10, 1, -5, 0, 20, 0, true), (Points{{0, 0}, {2, 0}, {6, 0}}));
    // A line wholly off the canvas does not even get its first pixel.
    EXPECT_EQ(LinePixels(10, 10, 20, 20, 30, 30, true), Points{});
}

TEST(ImageCanvas, RealLinesTruncateTowardZero)
{
    Picture p(8, 8);
    IMAGE_CANVAS c(&p.image);
    // The ends become (2, 3) and (2, 0); rounding to the nearest would start at (3, 4).
    c.lineReal(2.9, 3.99, 2.1, -0.5);
    EXPECT_EQ(p.changed(), (Points{{2, 0}, {2, 1}, {2, 2}, {2, 3}}));
}

TEST(ImageCanvas, AFrameOfOnePixelXorsItFourTimes)
{
    Picture p(3, 3, 0x11);
    IMAGE_CANVAS c(&p.image);
    c.setColor(0xFF, CANVAS_XOR);
    // All four sides fall on the same pixel, and an even number of XORs cancels out. This holds
    // only if each side is drawn in full, corners included.
    c.frameRect(1, 1, 1, 1);
    EXPECT_EQ(p.changed(0x11), Points{});
    c.setColor(5, CANVAS_SET);
    c.frameRect(0, 0, 2, 2);
    EXPECT_EQ(p.changed(0x11).size(), 8u);
    EXPECT_EQ(p.at(1, 1), 0x11);
}

TEST(ImageCanvas, CopiesAndBlocks)
{
    Picture src(4, 3);
    // The bytes count from 1 in rows of four, so a value tells its source position and none equals
    // the zero background.
    for (int i = 0; i < 12; ++i)
        src.image.pixels()[i] = static_cast<unsigned char>(i + 1);
    IMAGE_CANVAS from(&src.image);

    Picture dst(6, 5);
    IMAGE_CANVAS to(&dst.image, 1, 1, 5, 4);
    // Copies take a width and height rather than a second corner. The target (1, 1) is on a canvas
    // that itself starts at (1, 1), so the bytes land from picture pixel (2, 2).
    to.copyRect(1, 1, from, 1, 0, 2, 2);  // source bytes 2 3 / 6 7
    EXPECT_EQ(dst.at(2, 2), 2);
    EXPECT_EQ(dst.at(3, 2), 3);
    EXPECT_EQ(dst.at(2, 3), 6);
    EXPECT_EQ(dst.at(3, 3), 7);
    EXPECT_EQ(dst.changed().size(), 4u);

    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(255 - i);
    Picture t(4, 3);
    IMAGE_CANVAS tc(&t.image);
    // Source row 2 holds 9 to 12, and the table turns each value v into 255 - v.
    tc.copyRectTranslated(0, 0, from, 0, 2, 4, 1, table);
    EXPECT_EQ(t.at(0, 0), 255 - 9);
    EXPECT_EQ(t.at(3, 0), 255 - 12);

    // A block hanging over every side is cut.
    std::vector<unsigned char> block(16);
    for (int i = 0; i < 16; ++i)
        block[i] = static_cast<unsigned char>(100 + i);
    Picture b(2, 2);
    IMAGE_CANVAS bc(&b.image);
    // The block's first row and column are cut off, so (0, 0) gets block byte 1 * 4 + 1 = 5, value
    // 105. Rows still step by the full block width of 4.
    bc.putBlock(-1, -1, block.data(), 4, 4);
    EXPECT_EQ(b.at(0, 0), 105);
    EXPECT_EQ(b.at(1, 0), 106);
    EXPECT_EQ(b.at(0, 1), 109);
    EXPECT_EQ(b.at(1, 1), 110);
    bc.fill(0);
    bc.putBlock(2, 0, block.data(), 4, 4);
    // Four rows from y = -4 end at -1, just above the picture.
    bc.putBlock(0, -4, block.data(), 4, 4);
    EXPECT_EQ(b.changed(), Points{});
}

TEST(FillImageRect, FillsTheInclusiveRectangle)
{
    Picture p(10, 10);
    IMAGE_CANVAS c(&p.image, 2, 2, 9, 9);
    FillImageRect(&c, 3, 4, 3, 4, 77);
    EXPECT_EQ(p.changed(), (Points{{5, 6}}));
    EXPECT_EQ(p.at(5, 6), 77);
    FillImageRect(&c, 0, 0, 1, 2, 1);
    // One pixel from the first fill and 2 x 3 from the second.
    EXPECT_EQ(p.changed().size(), 7u);
}


// Copies whose rectangles hang past the edges of the source, the target or
// both write only inside the target, and only what both hold.
TEST(ImageCanvas, CopiesAreCutToBothCanvases)
{
    struct Case {
        int x, y, sx, sy, w, h;
    };
    // The cases with INT_MAX and INT_MIN would overflow an int if position and size were simply
    // added or subtracted. A negative width copies nothing.
    const Case cases[] = {{-3, -2, 0, 0, 10, 10},   {2, 1, -4, -3, 9, 9},          {4, 3, 3, 2, 50, 50},
                          {-100, 0, 0, 0, 5, 5},    {0, 0, 0, 0, INT_MAX, INT_MAX}, {INT_MAX, 0, 0, 0, 5, 5},
                          {0, 0, INT_MIN, 0, 5, 5}, {1, 1, 1, 1, -4, 3},            {0, 0, 2, 2, 3, 3}};
    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i + 1);
    for (const Case& c : cases) {
        for (int translated = 0; translated < 2; ++translated) {
            Picture src(9, 8);
            // Source values run from 10 to 81 and the table adds 1, so no copied pixel is 0 and
            // each one shows up in changed().
            for (int i = 0; i < 72; ++i)
                src.image.pixels()[i] = static_cast<unsigned char>(10 + i);
            IMAGE_CANVAS srcWhole(&src.image);
            // Real pixels with other values surround this part, so a read past its edges would
            // bring in values the test can tell apart.
            IMAGE_CANVAS from(srcWhole, 2, 2, 5, 4);  // 4 x 3 of a larger picture
            Picture dst(10, 10);
            IMAGE_CANVAS to(&dst.image, 3, 3, 7, 6);  // 5 x 4
            if (translated)
                to.copyRectTranslated(c.x, c.y, from, c.sx, c.sy, c.w, c.h, table);
            else
                to.copyRect(c.x, c.y, from, c.sx, c.sy, c.w, c.h);
            for (auto [x, y] : dst.changed()) {
                ASSERT_TRUE(x >= 3 && x <= 7 && y >= 3 && y <= 6) << x << "," << y;
                // Traces a written pixel back to its source: the target canvas offset 3 and the
                // copy position come off, and the source position is added. The result must lie
                // inside the 4 x 3 source canvas.
                const int fx = x - 3 - c.x + c.sx, fy = y - 3 - c.y + c.sy;
                ASSERT_TRUE(fx >= 0 && fx < 4 && fy >= 0 && fy < 3) << fx << "," << fy;
                const unsigned char v = src.at(fx + 2, fy + 2);
                EXPECT_EQ(dst.at(x, y), translated ? table[v] : v);
            }
        }
    }
    Picture src(9, 8, 7);
    IMAGE_CANVAS from(&src.image);
    Picture dst(10, 10);
    IMAGE_CANVAS to(&dst.image, 3, 3, 7, 6);
    // The copy covers -1 to 7 across and -1 to 6 down, more than the 5 x 4 target. So 20 pixels
    // become 7 and the other 80 of the picture stay 0.
    to.copyRect(-1, -1, from, 0, 0, 9, 8);  // fills the whole target
    EXPECT_EQ(dst.changed(7).size(), 80u);
    EXPECT_EQ(dst.changed(0).size(), 20u);
    // A null table must be tolerated; this passes if the call returns.
    to.copyRectTranslated(0, 0, from, 0, 0, 4, 4, nullptr);
}

TEST(ImageCanvas, SubCanvasesAreCutAndANullBlockIsEmpty)
{
    Picture p(8, 6);
    IMAGE_CANVAS whole(&p.image);
    // Columns -3 to 20 are cut to 0 to 7 and rows -2 to 3 to 0 to 3, which leaves 8 x 4.
    IMAGE_CANVAS over(&p.image, -3, -2, 20, 3);
    EXPECT_EQ(over.width, 8);
    EXPECT_EQ(over.height, 4);
    IMAGE_CANVAS inner(whole, 5, 4, 12, 9);  // 3 x 2 of the corner
    EXPECT_EQ(inner.width, 3);
    EXPECT_EQ(inner.height, 2);
    inner.fill(9);
    inner.fillRect(-100, -100, 100, 100);
    inner.line(-50, -50, 50, 50);
    EXPECT_EQ(p.changed().size(), 6u);
    // One canvas starts beyond the picture's last column, 7; the other has its right edge left of
    // its left edge. Both end up with size 0 rather than a negative one.
    const IMAGE_CANVAS outside(&p.image, 9, 0, 12, 5);
    const IMAGE_CANVAS inverted(whole, 4, 4, 2, 5);
    for (const IMAGE_CANVAS* c : {&outside, &inverted}) {
        EXPECT_EQ(c->width, 0);
        EXPECT_EQ(c->height, 0);
    }

    GRAY_IMAGE none(-1, 5);  // no pixel block
    ASSERT_EQ(none.data, nullptr);
    IMAGE_CANVAS empty(&none);
    IMAGE_CANVAS emptySub(&none, 0, 0, 3, 3);
    // Each call must return without touching the missing pixel block. Copying from the empty
    // canvas must not change the target either, so the count below is still 6.
    for (IMAGE_CANVAS* c : {&empty, &emptySub}) {
        EXPECT_EQ(c->width, 0);
        c->fill(1);
        c->putPixel(0, 0);
        c->line(0, 0, 4, 4);
        c->fillRect(0, 0, 4, 4);
        c->text(0, 0, "abc", nullptr, 5);
        c->copyRect(0, 0, whole, 0, 0, 3, 3);
        whole.copyRect(0, 0, *c, 0, 0, 3, 3);
    }
    EXPECT_EQ(p.changed().size(), 6u);
}

// Random lines cut by a window of a picture give the pixels of the same
// line drawn uncut on a picture large enough to hold all of it.
TEST(ImageCanvas, RandomCutLinesMatchTheUncutReference)
{
    // A fixed seed gives the same 300 lines on each run, so a failure can be repeated. The low
    // bits are shifted out because they repeat in short cycles in this kind of generator.
    // next(200) returns -100 to 99.
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range)) - range / 2;
    };
    const int ox = 60, oy = 50, w = 31, h = 19;
    for (int i = 0; i < 300; ++i) {
        const int x0 = next(200), y0 = next(200), x1 = next(200), y1 = next(200);
        Picture big(160, 130);
        IMAGE_CANVAS window(&big.image, ox, oy, ox + w - 1, oy + h - 1);
        window.line(x0, y0, x1, y1);
        Points expected;
        // Shifted by 200, the ends lie between 100 and 299, so the reference line is never cut by
        // its 400 x 400 picture.
        for (auto [x, y] : LinePixels(400, 400, x0 + 200, y0 + 200, x1 + 200, y1 + 200)) {
            const int wx = x - 200, wy = y - 200;
            if (wx >= 0 && wx < w && wy >= 0 && wy < h)
                expected.insert({wx + ox, wy + oy});
        }
        ASSERT_EQ(big.changed(), expected) << x0 << "," << y0 << " - " << x1 << "," << y1;
    }
}

TEST(OffsetCanvas, TranslatedCopiesAreNotShifted)
{
    Picture p(20, 20);
    IMAGE_CANVAS whole(&p.image);
    OFFSET_CANVAS shifted(whole, 10.5, 20.0);
    Picture src(2, 1, 40);
    IMAGE_CANVAS from(&src.image);
    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i / 2);
    // The pixels must land at (3, 4) and (4, 4) exactly as given, with neither 10.5 nor 20 added.
    // The table halves the source value 40 to 20.
    shifted.copyRectTranslated(3, 4, from, 0, 0, 2, 1, table);
    EXPECT_EQ(p.changed(), (Points{{3, 4}, {4, 4}}));
    EXPECT_EQ(p.at(3, 4), 20);
}

}  // namespace
