#include "Palette.h"
#include "sysdeck/DisplayPalette.h"
#include "sysdeck/Screen.h"

#include <mutex>

namespace {

constexpr PaletteEntry Entry(int i)
{
    const uint32_t rgb = display_palette::Rgb(i);
    const uint8_t flags = (i == 0 || i == 255) ? 0 : kNoCollapse;
    return PaletteEntry{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb),
                        flags};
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
        t[static_cast<size_t>(i)] = display_palette::Rgb(i);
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
