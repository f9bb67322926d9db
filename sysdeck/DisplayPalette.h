#pragma once
// The fixed display palette of 256 colours, the one definition that the
// screen device and the engine share: greys 2i at 0-79, 160 + (i - 80) at
// 80-175, sixteen listed greys at 176-191 (184 is 128), and a cube of four
// levels per channel at 192-255 (k = i - 192: blue 0xAA bit 0 + 0x55 bit 3,
// green bits 1 and 4, red bits 2 and 5; 255 is white).

#include <cstdint>

namespace display_palette {

inline constexpr uint8_t kListedGreys[16] = {8, 24, 40, 56, 72, 88, 104, 120, 128, 152, 168, 184, 200, 216, 232, 248};

// Entry i (0-255) as 0x00RRGGBB.
constexpr uint32_t Rgb(int i)
{
    uint32_t r, g, b;
    if (i < 80) {
        r = g = b = static_cast<uint32_t>(2 * i);
    } else if (i < 176) {
        r = g = b = static_cast<uint32_t>(160 + (i - 80));
    } else if (i < 192) {
        r = g = b = kListedGreys[i - 176];
    } else {
        const int k = i - 192;
        b = static_cast<uint32_t>(0xAA * (k & 1) + 0x55 * ((k >> 3) & 1));
        g = static_cast<uint32_t>(0xAA * ((k >> 1) & 1) + 0x55 * ((k >> 4) & 1));
        r = static_cast<uint32_t>(0xAA * ((k >> 2) & 1) + 0x55 * ((k >> 5) & 1));
    }
    return (r << 16) | (g << 8) | b;
}

}  // namespace display_palette
