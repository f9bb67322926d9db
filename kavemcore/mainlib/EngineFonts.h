#pragma once
// The engine's bitmap fonts. A font is read from a data block (not copied,
// not owned):
//
//   byte 0      font number (not read)       byte 1  0 (not read)
//   byte 2      fixed advance; 0: proportional, with a width table
//   byte 3      glyph height                 bytes 4, 5  first and last glyph
//   byte 6      default glyph (drawn for glyphs outside first..last)
//   byte 7      copy of the default glyph (not read)
//   proportional fonts: one 32-bit little-endian entry per glyph from first
//   to last, bits 0-7 the width, bits 8-31 the glyph's bit offset
//   then the glyph bitmap: a packed bit stream, most significant bit first;
//   a glyph of width w and height h is w x h bits, row after row. Without a
//   width table glyph n starts at bit advance x (n - first).
//
// Characters are Windows-1251 bytes; they reach glyphs through one fixed
// map (FontGlyphIndex) that puts the Cyrillic letters at their code page
// 866 places and the degree sign (176) at glyph 248. Texts measured or
// drawn whole may be UTF-8: valid UTF-8 is taken as the 1251 bytes of its
// characters (EngineTextBytes).

#include "KavemApi.h"

#include <cstdint>
#include <string>

// Where a glyph's bits are: bit i of the glyph is bit (firstBit + i) of the
// stream at bits, most significant bit of each byte first.
struct GLYPH_MASK {
    const unsigned char* bits;
    int firstBit;
    int width;
    int height;
};

class KAVEM_API FontMetrics {
public:
    explicit FontMetrics(const unsigned char* block);

    // The advance of a character.
    int charWidth(int character) const;
    // 0 for null; the sum of the advances of EngineTextBytes (text)
    // otherwise.
    int textWidth(const char* text) const;
    void glyphInfo(int character, GLYPH_MASK* glyph) const;
    GLYPH_MASK getGlyph(int character) const;
    int getHeight() const { return height_; }

    // Whether pixel (x, y) of the glyph is set; inside the glyph only.
    static bool glyphPixel(const GLYPH_MASK& glyph, int x, int y)
    {
        const int64_t i = glyph.firstBit + static_cast<int64_t>(y) * glyph.width + x;
        return (glyph.bits[i >> 3] >> (7 - (i & 7))) & 1;
    }

private:
    int glyphOf(int character) const;
    uint32_t entry(int glyph) const;

    const unsigned char* bitmap_;
    const unsigned char* widths_;  // null for a fixed-advance font
    int advance_;
    int height_;
    int first_;
    int last_;
    int default_;
};

// The glyph index of a character byte.
KAVEM_API int FontGlyphIndex(unsigned char character);
// The character bytes of a text: valid UTF-8 as Windows-1251 bytes ('?'
// for characters it lacks), any other text as it is; null gives "".
KAVEM_API std::string EngineTextBytes(const char* text);

// The four built-in fonts, made by CreateEngineFonts (at library load).
KAVEM_API extern FontMetrics* DefaultFont;
KAVEM_API extern FontMetrics* LargeFont;
KAVEM_API extern FontMetrics* MonoFont16;
KAVEM_API extern FontMetrics* MonoFont12;

// Makes the four fonts once; later calls do nothing.
KAVEM_API void CreateEngineFonts();
// The default font, made first when needed.
KAVEM_API const FontMetrics* GetDefaultFont();
