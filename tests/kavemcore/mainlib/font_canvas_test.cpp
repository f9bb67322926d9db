// The engine's bitmap fonts, texts on pictures and on the screen, and the
// canvas whose coordinates are shifted by a real origin.

#include "ScreenTestSupport.h"

#include "mainlib/GrayImage.h"
#include "mainlib/EngineFonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The pixels a glyph sets, as the font describes them.
std::vector<std::pair<int, int>> GlyphPixels(const FontMetrics& font, unsigned char c)
{
    std::vector<std::pair<int, int>> set;
    const GLYPH_MASK g = font.getGlyph(c);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (FontMetrics::glyphPixel(g, x, y))
                set.push_back({x, y});
    // The positions are in row order from the glyph's top left corner, so two glyphs set the same
    // pixels exactly when their lists are equal.
    return set;
}

TEST(EngineFonts, BuiltInFontsHaveTheirHeightsAndRanges)
{
    // Each test that uses the built-in fonts makes this call first, so none depends on another
    // having run.
    CreateEngineFonts();
    ASSERT_NE(DefaultFont, nullptr);
    EXPECT_EQ(DefaultFont->getHeight(), 16);
    EXPECT_EQ(LargeFont->getHeight(), 21);
    EXPECT_EQ(MonoFont16->getHeight(), 16);
    EXPECT_EQ(MonoFont12->getHeight(), 12);
    EXPECT_EQ(MonoFont16->textWidth("abc"), 24);
    EXPECT_EQ(DefaultFont->textWidth(""), 0);
    EXPECT_EQ(DefaultFont->textWidth(nullptr), 0);
    // Characters mapped outside LargeFont's 32..254 use its glyph 96.
    const GLYPH_MASK backquote = LargeFont->getGlyph('`');
    const GLYPH_MASK low = LargeFont->getGlyph(5);
    // firstBit is where a glyph's pixels begin in the font data, so equal values mean that the
    // same glyph was chosen.
    EXPECT_EQ(low.firstBit, backquote.firstBit);
    // Character 128 is glyph 192.
    EXPECT_EQ(FontGlyphIndex(128), 192);
    EXPECT_EQ(FontGlyphIndex(176), 248);
    EXPECT_EQ(FontGlyphIndex(224), 160);
    // Every printable ASCII letter has pixels of its own.
    for (unsigned char c = '!'; c <= '~'; ++c)
        EXPECT_FALSE(GlyphPixels(*DefaultFont, c).empty()) << c;
    EXPECT_TRUE(GlyphPixels(*DefaultFont, ' ').empty());
    EXPECT_NE(GlyphPixels(*DefaultFont, 'A'), GlyphPixels(*DefaultFont, 'B'));
}

TEST(EngineFonts, FixedAdvanceFontsReadWithoutWidthTable)
{
    // Advance 6, height 2, glyphs 65..66, default 65; bits follow the header.
    const unsigned char block[8 + 3] = {9, 0, 6, 2, 65, 66, 65, 65, 0xFC, 0x00, 0x3F};
    FontMetrics font(block);
    EXPECT_EQ(font.textWidth("AAA"), 18);
    EXPECT_EQ(font.charWidth('B'), 6);
    const GLYPH_MASK b = font.getGlyph('B');
    // B is the second glyph, so it begins after one advance: (66 - 65) * 6 = 6.
    EXPECT_EQ(b.firstBit, 6);
    EXPECT_EQ(b.width, 6);
    EXPECT_EQ(font.getGlyph('z').firstBit, 0);  // outside the range: the default glyph
    EXPECT_TRUE(FontMetrics::glyphPixel(font.getGlyph('A'), 5, 0));
    EXPECT_FALSE(FontMetrics::glyphPixel(font.getGlyph('A'), 0, 1));
}

TEST(CanvasText, GlyphsLandAtTheirPlaceInTheValueAndAreCut)
{
    CreateEngineFonts();
    GRAY_IMAGE picture(40, 20);
    std::memset(picture.data, 0, picture.size);
    IMAGE_CANVAS whole(&picture);
    IMAGE_CANVAS part(whole, 10, 2, 25, 19);  // 16 x 18
    part.setColor(99, CANVAS_XOR);            // not used by text
    // The origin of part is (10, 2) in the picture, so text at (0, 1) starts at (10, 3); the loop
    // below subtracts these.
    part.text(0, 1, "AB", DefaultFont, 201);
    const int advance = DefaultFont->charWidth('A');
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            unsigned char want = 0;
            const int gx = x - 10;
            const int gy = y - 3;
            // Part ends at picture column 25, so only 16 columns of the text may show. From column
            // 26 on the picture must stay 0, although it is 40 wide.
            if (gx >= 0 && gx < 16 && gy >= 0 && gy < 16) {
                const unsigned char c = gx < advance ? 'A' : 'B';
                const int cx = gx < advance ? gx : gx - advance;
                const GLYPH_MASK g = DefaultFont->getGlyph(c);
                if (cx < g.width && FontMetrics::glyphPixel(g, cx, gy))
                    want = 201;
            }
            ASSERT_EQ(picture.pixels()[y * 40 + x], want) << x << "," << y;
        }
}

TEST(CanvasText, AGlyphLeftOfTheCanvasShowsItsLaterColumnsAndAnEmptyTextNothing)
{
    CreateEngineFonts();
    GRAY_IMAGE picture(20, 20);
    IMAGE_CANVAS canvas(&picture);
    canvas.text(3, 2, "", DefaultFont, 201);
    // The picture was not cleared by hand, so this also relies on a new GRAY_IMAGE being all zero.
    for (int i = 0; i < picture.size; ++i)
        ASSERT_EQ(picture.pixels()[i], 0);
    canvas.text(-2, 0, "W", DefaultFont, 201);
    const GLYPH_MASK g = DefaultFont->getGlyph('W');
    // With x = -2 the first two glyph columns are cut. A glyph no wider than that would leave the
    // picture empty, and the loop below would prove nothing.
    ASSERT_GT(g.width, 2);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const int col = x + 2;
            const bool on = y < g.height && col < g.width && FontMetrics::glyphPixel(g, col, y);
            ASSERT_EQ(picture.pixels()[y * 20 + x], on ? 201 : 0) << x << "," << y;
        }
}

TEST(OffsetCanvas, SubtractsTheOriginAndTruncates)
{
    GRAY_IMAGE picture(20, 20);
    std::memset(picture.data, 0, picture.size);
    IMAGE_CANVAS whole(&picture);
    OFFSET_CANVAS shifted(whole, 10.5, 20.0);
    // The subtraction comes before the truncation: an origin cut to 10 first would give column 1.
    // No colour has been set yet, so the pixel gets the canvas's initial 255.
    shifted.putPixel(11, 20);  // 0.5 truncates to 0
    EXPECT_EQ(picture.pixels()[0], 255);
    shifted.setColor(7, CANVAS_SET);
    // Both corners belong to the rectangle: 12 - 10.5 = 1.5 gives column 1 and 13 - 10.5 = 2.5
    // gives column 2, on rows 2 and 3.
    shifted.fillRect(12, 22, 13, 23);  // (1, 2)-(2, 3)
    EXPECT_EQ(picture.pixels()[2 * 20 + 1], 7);
    EXPECT_EQ(picture.pixels()[3 * 20 + 2], 7);
    EXPECT_EQ(picture.pixels()[4 * 20 + 2], 0);
    shifted.fill(3);  // not shifted: the whole canvas
    EXPECT_EQ(picture.pixels()[19 * 20 + 19], 3);

    GRAY_IMAGE source(2, 1);
    source.pixels()[0] = 40;
    source.pixels()[1] = 41;
    IMAGE_CANVAS from(&source);
    // The target is (15 - 10.5, 25 - 20), truncated to (4, 5). The source position (1, 0) is used
    // as given and picks the value 41.
    shifted.copyRect(15, 25, from, 1, 0, 1, 1);  // only the destination shifts
    EXPECT_EQ(picture.pixels()[5 * 20 + 4], 41);
}

class ScreenText : public screen_test::ScreenTest {};

TEST_F(ScreenText, TextsAndDottedLinesReachTheScreen)
{
    CreateEngineFonts();
    LockReadyScreen();
    FillScreen(0);
    UnlockScreen();
    SCREEN_CANVAS c(200, 100, 229, 119);
    ASSERT_TRUE(c.begin());
    c.text(2, 1, "x", DefaultFont, 187);
    const GLYPH_MASK g = DefaultFont->getGlyph('x');
    int set = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const bool on = FontMetrics::glyphPixel(g, x, y);
            set += on;
            // Canvas position (2, 1) is screen position (202, 101), as the canvas begins at (200,
            // 100).
            EXPECT_EQ(Pixel(202 + x, 101 + y), on ? 187 : 0) << x << "," << y;
        }
    // A glyph without pixels would pass every comparison above, so at least one must be set.
    EXPECT_GT(set, 0);
    c.setColor(33, CANVAS_SET);
    c.dottedLine(0, 19, 7, 19);  // eight pixels: the first and the fifth
    EXPECT_EQ(Pixel(200, 119), 33);
    EXPECT_EQ(Pixel(204, 119), 33);
    EXPECT_EQ(Pixel(201, 119), 0);
    // The line's own end at 7 stays dark, since the next dot after 4 would be at 8.
    EXPECT_EQ(Pixel(207, 119), 0);
    c.end();
}

}  // namespace
