/*
 * Builds two panels over the display palette. In the first, the grid and the four swatches share
 * one info line: a mouse-over leads through showPaletteEntryInfo to setInfo, and a leave blanks
 * the line. In the second, a constant table lays out labelled swatches that are filled from
 * RegistryModelColors, and a changed swatch goes back into that same array through swatchChanged.
 */
#include "ui/settings/PaletteColorPanels.h"

#include "Device/PanelPositions.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/MouseChain.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/TextLabel.h"

#include <cstdio>

namespace {

constexpr int kColorsInfoX = 8, kColorsInfoY = 234, kColorsInfoWidth = 240, kColorsInfoHeight = 16;

// The palette index the pointer shows over a grid: its cell by the
// grid's box cut in 16 x 16.
int ColorsGridIndexAt(const Control* grid, int x, int y)
{
    // Cell sizes are whole pixels. A box 170 wide and 160 high gives cells of 10 x 10, so a
    // pointer 35 right of and 20 below its corner is at column 3, row 2, which is index 35.
    const Gr_box& b = grid->box;
    int w = (b.right - b.left) / 16;
    int h = (b.bottom - b.top) / 16;
    // A box narrower than 16 pixels gives a cell width of 0, and the division below would fail.
    if (w <= 0)
        w = 1;
    if (h <= 0)
        h = 1;
    const int column = (x - b.left) / w;
    const int row = (y - b.top) / h;
    // A C++ remainder keeps the sign of its dividend, hence the second reduction: column -1
    // becomes 15. In the 170 wide box the leftover strip is column 16, which wraps to column 0 of
    // the same row. The result stays in 0..255.
    return ((row * 16) % 256 + 256) % 256 + ((column % 16) + 16) % 16;
}

int ColorsGridEvent(int event, void* parameter, void* panel, void* grid)
{
    auto* p = static_cast<COLORS_PANEL*>(panel);
    // A mouse-over without event data has no position to look up, so it blanks the line as a leave
    // does.
    if (event == CONTROL_MOUSE_OVER && parameter) {
        const auto* e = static_cast<const WINDOW_MOUSE_EVENT*>(parameter);
        p->showPaletteEntryInfo(ColorsGridIndexAt(static_cast<Control*>(grid), e->x, e->y));
    } else {
        p->clearInfo();
    }
    return 1;
}

int ColorsSwatchEvent(int event, void*, void* panel, void* swatch)
{
    auto* p = static_cast<COLORS_PANEL*>(panel);
    if (event == CONTROL_MOUSE_OVER)
        p->showPaletteEntryInfo(static_cast<COLOR_SWATCH*>(swatch)->getColor());
    else
        p->clearInfo();
    return 1;
}

}  // namespace

// ---- COLORS ---------------------------------------------------------------------------------

COLORS_PANEL::COLORS_PANEL(int x, int y) : EDIT_PANEL(nullptr, x, y, COLORS_PANEL_WIDTH, COLORS_PANEL_HEIGHT, "COLORS")
{
    DesktopWindow* w = getWindow();
    grid = new COLOR_PALETTE_GRID(w, 8, 32);
    for (int event : {CONTROL_MOUSE_OVER, CONTROL_MOUSE_LEAVE})
        grid->addEventHandler(event, &ColorsGridEvent, this, grid, nullptr);
    for (int i = 0; i < 4; ++i) {
        swatches[i] = new COLOR_SWATCH(w, 210, 32 + 36 * i, 32, 24);
        for (int event : {CONTROL_MOUSE_OVER, CONTROL_MOUSE_LEAVE})
            swatches[i]->addEventHandler(event, &ColorsSwatchEvent, this, swatches[i], nullptr);
    }
    info = new TEXT_LABEL(w, kColorsInfoX, kColorsInfoY, "");
    info->setBounds(kColorsInfoX, kColorsInfoY, kColorsInfoWidth, kColorsInfoHeight);
}

void COLORS_PANEL::setInfo(const char* text)
{
    info->setText(text);
    // The line keeps its width, so that a shorter text covers a longer one.
    info->setBounds(kColorsInfoX, kColorsInfoY, kColorsInfoWidth, kColorsInfoHeight);
    info->redraw();
}

void COLORS_PANEL::showPaletteEntryInfo(int index)
{
    const int c = PaletteColor(index);
    // The longest text, with three values of 255, takes 29 characters and the terminator.
    char text[64];
    std::snprintf(text, sizeof text, "RGB (%i,%i,%i), Index 0x%02X", (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF,
                  index & 0xFF);
    setInfo(text);
}

void COLORS_PANEL::clearInfo()
{
    setInfo("");
}

COLORS_PANEL* OpenColorsPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* panel = new COLORS_PANEL(x - 128, y - 8);
    panel->show(1);
    return panel;
}

// ---- Default color for models ---------------------------------------------------------------

namespace {

struct DEFAULT_COLOR_SWATCH {
    int x, y, entry;
};

// Swatches past count are zero-filled and would read as entry 0, so a loop must stop at count.
struct DEFAULT_COLOR_ROW {
    const char* label;
    int y;
    DEFAULT_COLOR_SWATCH swatches[6];
    int count;
};

// Together the rows name the entries 0 to 16 once each. Entry 16 sits in the second line of
// "Model", out of numeric order. An entry indexes slots_ and swatches_ directly, so it must stay
// below MODEL_COLOR_COUNT.
const DEFAULT_COLOR_ROW kDefaultColorRows[] = {
    {"Model", 30, {{70, 28, 0}, {92, 28, 1}, {114, 28, 2}, {70, 50, 16}}, 4},
    {"Diamond", 82, {{70, 80, 3}, {92, 80, 4}, {114, 80, 5}, {70, 102, 6}, {92, 102, 7}, {114, 102, 8}}, 6},
    {"Layer", 134, {{70, 132, 9}, {92, 132, 10}}, 2},
    {"Font", 164, {{70, 162, 11}, {92, 162, 12}, {114, 162, 13}}, 3},
    {"Inclusion", 194, {{70, 192, 14}, {92, 192, 15}}, 2},
};

}  // namespace

DEFAULT_COLORS_PANEL::DEFAULT_COLORS_PANEL(int x, int y)
{
    setRect(x, y, DEFAULT_COLORS_PANEL_WIDTH, DEFAULT_COLORS_PANEL_HEIGHT);
    setTitle("Default color for models");
    DesktopWindow* w = getWindow();
    for (const DEFAULT_COLOR_ROW& row : kDefaultColorRows) {
        new TEXT_LABEL(w, 8, row.y, row.label);
        for (int i = 0; i < row.count; ++i) {
            const DEFAULT_COLOR_SWATCH& s = row.swatches[i];
            auto* swatch = new COLOR_SWATCH(w, s.x, s.y, 20, 20);
            // Filled before the callback is attached, so the first colour cannot run swatchChanged
            // and rewrite the table.
            swatch->setColor(PaletteIndexOfColor(RegistryModelColors + 4 * s.entry));
            // The callback keeps this address, so the slot is a member that lives as long as the
            // panel, not a local of the loop.
            slots_[s.entry] = SLOT{this, s.entry};
            swatch->setCallback(&DEFAULT_COLORS_PANEL::swatchChanged, &slots_[s.entry]);
            swatches_[s.entry] = swatch;
        }
    }
    grid = new COLOR_PALETTE_GRID(w, 136, 28);
}

void DEFAULT_COLORS_PANEL::swatchChanged(void* slot)
{
    const auto* s = static_cast<const SLOT*>(slot);
    // Blue, green, red, 0: always a palette colour.
    const int c = PaletteColor(s->panel->swatches_[s->entry]->getColor());
    // Four bytes per entry: entry 3 starts at byte 12, and colour 0x102030 is stored there as 30
    // 20 10 00.
    unsigned char* entry = RegistryModelColors + 4 * s->entry;
    entry[0] = static_cast<unsigned char>(c & 0xFF);
    entry[1] = static_cast<unsigned char>((c >> 8) & 0xFF);
    entry[2] = static_cast<unsigned char>((c >> 16) & 0xFF);
    entry[3] = 0;
}

DEFAULT_COLORS_PANEL* OpenDefaultColorsPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* panel = new DEFAULT_COLORS_PANEL(x - 128, y - 8);
    RepaintDesktop();
    panel->show(1);
    return panel;
}
