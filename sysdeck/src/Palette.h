#pragma once

#include <array>
#include <cstdint>

// One entry of the display palette.
struct PaletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;  // kNoCollapse: not to be merged with other system colours
};

inline constexpr uint8_t kNoCollapse = 0x04;

using Palette = std::array<PaletteEntry, 256>;

// The fixed palette: greys 2i (0-79), 160 + (i - 80) (80-175), sixteen
// listed greys (176-191) and a cube of four levels per channel (192-255).
Palette FixedPalette();
// The display palette as it is now (set_bw_palette changes it).
Palette DisplayPalette();
void SetDisplayPalette(const Palette& palette);

// The fixed palette as 32-bit pixels 0x00RRGGBB, for true-colour buffers.
const uint32_t* ConversionTable();
