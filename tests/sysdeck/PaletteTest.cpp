// The display palette and its true-colour conversion table.

#include "Palette.h"
#include "sysdeck/Screen.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct PaletteCase {
    int index;
    uint8_t red, green, blue;
};

// The four ranges at their ends and inside, and the cube's channel bits.
const PaletteCase kCases[] = {
    {0, 0, 0, 0},           {1, 2, 2, 2},           {79, 158, 158, 158},    {80, 160, 160, 160},
    {175, 255, 255, 255},   {176, 8, 8, 8},         {183, 120, 120, 120},   {184, 128, 128, 128},
    {185, 152, 152, 152},   {191, 248, 248, 248},   {192, 0, 0, 0},         {193, 0, 0, 0xAA},
    {194, 0, 0xAA, 0},      {196, 0xAA, 0, 0},      {200, 0, 0, 0x55},      {201, 0, 0, 0xFF},
    {208, 0, 0x55, 0},      {224, 0x55, 0, 0},      {238, 0xFF, 0xAA, 0x55}, {255, 255, 255, 255},
};

TEST(Palette, EntriesFollowTheFourRanges)
{
    const Palette p = FixedPalette();
    for (const PaletteCase& c : kCases) {
        SCOPED_TRACE(c.index);
        const PaletteEntry& e = p[static_cast<size_t>(c.index)];
        EXPECT_EQ(e.red, c.red);
        EXPECT_EQ(e.green, c.green);
        EXPECT_EQ(e.blue, c.blue);
    }
    // Greys everywhere below the cube.
    for (int i = 0; i < 192; ++i) {
        const PaletteEntry& e = p[static_cast<size_t>(i)];
        EXPECT_TRUE(e.red == e.green && e.green == e.blue) << i;
    }
}

TEST(Palette, AllButBlackAndWhiteAreKeptApart)
{
    const Palette p = FixedPalette();
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(p[static_cast<size_t>(i)].flags, (i == 0 || i == 255) ? 0 : kNoCollapse) << i;
}

TEST(Palette, ConversionTableIsTheSameColoursAsPixels)
{
    const Palette p = FixedPalette();
    const uint32_t* table = ConversionTable();
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = p[static_cast<size_t>(i)];
        EXPECT_EQ(table[i], (uint32_t{e.red} << 16) | (uint32_t{e.green} << 8) | e.blue) << i;
    }
    EXPECT_EQ(table[201], 0x0000FFu);
    EXPECT_EQ(table[255], 0xFFFFFFu);
}

TEST(Palette, BlackAndWhitePaletteLeavesTheConversionAlone)
{
    const uint32_t before = ConversionTable()[201];
    set_bw_palette();
    const Palette grey = DisplayPalette();
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = grey[static_cast<size_t>(i)];
        EXPECT_TRUE(e.red == i && e.green == i && e.blue == i) << i;
    }
    EXPECT_EQ(ConversionTable()[201], before);
    SetDisplayPalette(FixedPalette());
}

}  // namespace
