#include "Palette.h"
#include "sysdeck/Screen.h"

#include <mutex>

namespace {

constexpr uint8_t kListedGreys[16] = {8, 24, 40, 56, 72, 88, 104, 120, 128, 152, 168, 184, 200, 216, 232, 248};

constexpr PaletteEntry Entry(int i)
{
    uint8_t r, g, b;
    if (i < 80) {
        r = g = b = static_cast<uint8_t>(2 * i);
    } else if (i < 176) {
        r = g = b = static_cast<uint8_t>(160 + (i - 80));
    } else if (i < 192) {
        r = g = b = kListedGreys[i - 176];
    } else {
        const int k = i - 192;
        b = static_cast<uint8_t>(0xAA * (k & 1) + 0x55 * ((k >> 3) & 1));
        g = static_cast<uint8_t>(0xAA * ((k >> 1) & 1) + 0x55 * ((k >> 4) & 1));
        r = static_cast<uint8_t>(0xAA * ((k >> 2) & 1) + 0x55 * ((k >> 5) & 1));
    }
    const uint8_t flags = (i == 0 || i == 255) ? 0 : kNoCollapse;
    return PaletteEntry{r, g, b, flags};
}

constexpr Palette MakeFixed()
{
    Palette p{};
    for (int i = 0; i < 256; ++i)
        p[static_cast<size_t>(i)] = Entry(i);
    return p;
}

constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry e = Entry(i);
        t[static_cast<size_t>(i)] = (uint32_t{e.red} << 16) | (uint32_t{e.green} << 8) | e.blue;
    }
    return t;
}

constexpr Palette kFixed = MakeFixed();
constexpr std::array<uint32_t, 256> kTable = MakeTable();

std::mutex gPaletteMutex;
Palette gDisplay = kFixed;

}  // namespace

Palette FixedPalette()
{
    return kFixed;
}

Palette DisplayPalette()
{
    std::lock_guard<std::mutex> hold(gPaletteMutex);
    return gDisplay;
}

void SetDisplayPalette(const Palette& palette)
{
    std::lock_guard<std::mutex> hold(gPaletteMutex);
    gDisplay = palette;
}

const uint32_t* ConversionTable()
{
    return kTable.data();
}

void set_bw_palette()
{
    Palette grey = DisplayPalette();
    for (int i = 0; i < 256; ++i) {
        PaletteEntry& e = grey[static_cast<size_t>(i)];
        e.red = e.green = e.blue = static_cast<uint8_t>(i);
    }
    SetDisplayPalette(grey);
}
