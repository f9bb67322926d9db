// The fonts read Windows-1251 characters: the glyph map and UTF-8 texts.

#include "mainlib/EngineFonts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace font_code_page_test {

// A proportional font of glyphs 0-255 (default 32) whose glyph g is
// 1 + g % 13 pixels wide: sums tell which glyphs were measured.
std::vector<unsigned char> WidthFont()
{
    std::vector<unsigned char> block(8 + 4 * 256, 0);
    block[0] = 7;
    block[3] = 1;
    block[5] = 255;
    block[6] = block[7] = 32;
    uint32_t offset = 0;
    for (int g = 0; g < 256; ++g) {
        const uint32_t width = 1 + g % 13;
        const uint32_t e = width | offset << 8;
        for (int k = 0; k < 4; ++k)
            block[8 + 4 * g + k] = static_cast<unsigned char>(e >> (8 * k));
        offset += width;
    }
    block.resize(block.size() + (offset + 7) / 8, 0);
    return block;
}

int Width(int glyph)
{
    return 1 + glyph % 13;
}

// The pixels of the font's glyph of character c, row after row.
std::vector<bool> Picture(const FontMetrics* font, int c)
{
    const GLYPH_MASK g = font->getGlyph(c);
    std::vector<bool> pixels;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            pixels.push_back(FontMetrics::glyphPixel(g, x, y));
    return pixels;
}

TEST(FontCodePage, GlyphMapReadsWindows1251)
{
    const struct {
        int character, glyph;
    } cases[] = {
        {65, 65},   {128, 192}, {159, 223}, {160, 240}, {175, 255}, {168, 240}, {176, 248}, {177, 177}, {184, 241}, {191, 191},
        {192, 128}, {223, 159}, {224, 160}, {239, 175}, {240, 224}, {247, 231}, {248, 232}, {249, 233},
        {255, 239},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontGlyphIndex(static_cast<unsigned char>(c.character)), c.glyph) << c.character;
}

TEST(FontCodePage, Utf8TextsAreMeasuredThroughTheirWindows1251Codes)
{
    const std::vector<unsigned char> block = WidthFont();
    const FontMetrics font(block.data());
    // "шар": 1251 bytes 248, 224, 240; glyphs 232, 160, 224.
    EXPECT_EQ(font.textWidth("\xD1\x88\xD0\xB0\xD1\x80"), Width(232) + Width(160) + Width(224));
    EXPECT_EQ(font.textWidth("\xF8\xE0\xF0"), Width(232) + Width(160) + Width(224));
    // The degree sign, as UTF-8 or as its byte, is glyph 248.
    EXPECT_EQ(font.textWidth("\xC2\xB0"), Width(248));
    EXPECT_EQ(font.textWidth("\xB0"), Width(248));
    // An ASCII start then a letter: the whole text through its 1251 bytes.
    EXPECT_EQ(font.textWidth("ab\xD1\x88"), Width('a') + Width('b') + Width(232));
    EXPECT_EQ(font.textWidth("ab\xF8"), Width('a') + Width('b') + Width(232));
    EXPECT_EQ(font.textWidth("ab"), Width('a') + Width('b'));
    EXPECT_EQ(font.textWidth(""), 0);
    EXPECT_EQ(EngineTextBytes("\xD1\x88"), "\xF8");
}

TEST(FontCodePage, LetterShAndTheDegreeSignLookApart)
{
    CreateEngineFonts();
    const GLYPH_MASK sh = DefaultFont->getGlyph(248);
    const GLYPH_MASK degree = DefaultFont->getGlyph(176);
    EXPECT_NE(sh.firstBit, degree.firstBit);
    // Nor the letters Yo (168, 184), which differ from the box, E and e too.
    for (const FontMetrics* font : {DefaultFont, LargeFont, MonoFont16, MonoFont12}) {
        const auto picture = [font](int c) { return Picture(font, c); };
        const std::set<std::vector<bool>> pictures = {picture(168), picture(184), picture(176), picture(0x81),
                                                      picture(197), picture(229)};
        EXPECT_EQ(pictures.size(), 6u) << font->getHeight();
    }
    // The Cyrillic capital A (1251 byte 192) is drawn like the Latin one.
    const GLYPH_MASK cyrillicA = DefaultFont->getGlyph(192);
    const GLYPH_MASK latinA = DefaultFont->getGlyph('A');
    ASSERT_EQ(cyrillicA.width, latinA.width);
    for (int y = 0; y < latinA.height; ++y)
        for (int x = 0; x < latinA.width; ++x)
            EXPECT_EQ(FontMetrics::glyphPixel(cyrillicA, x, y), FontMetrics::glyphPixel(latinA, x, y)) << x << "," << y;
}

TEST(FontCodePage, MeasuredGlyphsFollowTheMapAndTheDefault)
{
    const std::vector<unsigned char> block = WidthFont();
    const FontMetrics font(block.data());
    EXPECT_EQ(font.textWidth("\x80"), Width(192));
    EXPECT_EQ(font.charWidth(128), Width(192));

    // LargeFont holds glyphs 32-254: characters mapped below 32 or to 255
    // are measured and drawn with its glyph 96.
    CreateEngineFonts();
    const GLYPH_MASK fallback = LargeFont->getGlyph('`');
    for (int c : {0, 5, 31, 175}) {
        EXPECT_EQ(LargeFont->getGlyph(c).firstBit, fallback.firstBit) << c;
        EXPECT_EQ(LargeFont->charWidth(c), LargeFont->charWidth('`')) << c;
    }
    EXPECT_NE(LargeFont->getGlyph(174).firstBit, fallback.firstBit);  // glyph 254 is its own
}

TEST(FontCodePage, EveryLetterHasAGlyphOfItsOwn)
{
    // The 64 letters of Windows-1251 (192-255) in every built-in font:
    // 64 different pictures, none of them the box of glyphs without a
    // design.
    CreateEngineFonts();
    for (const FontMetrics* font : {DefaultFont, LargeFont, MonoFont16, MonoFont12}) {
        const auto picture = [font](int c) { return Picture(font, c); };
        const std::vector<bool> box = picture(0x81);  // a glyph without a design
        std::set<std::vector<bool>> letters;
        for (int c = 192; c <= 255; ++c) {
            EXPECT_NE(picture(c), box) << font->getHeight() << " " << c;
            letters.insert(picture(c));
        }
        EXPECT_EQ(letters.size(), 64u) << font->getHeight();
    }
}

}  // namespace font_code_page_test
