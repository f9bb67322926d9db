#pragma once
// The display palette's panels: "COLORS" shows the 256 entries as a grid
// and tells the bytes and index of the entry under the pointer, with four
// scratch swatches to drag colours onto; "Default color for models" edits
// the station's "Models Color" table from palette colours. Main thread
// only.

#include "KavemApi.h"
#include "mainlib/StationSettings.h"
#include "ui/toolkit/NamedPanel.h"

#include <array>

class COLOR_PALETTE_GRID;
class COLOR_SWATCH;
class TEXT_LABEL;

inline constexpr int COLORS_PANEL_WIDTH = 256;
inline constexpr int COLORS_PANEL_HEIGHT = 256;
inline constexpr int DEFAULT_COLORS_PANEL_WIDTH = 340;
inline constexpr int DEFAULT_COLORS_PANEL_HEIGHT = 232;

class KAVEM_API COLORS_PANEL : public EDIT_PANEL {
public:
    COLORS_PANEL(int x, int y);

    // "RGB (r,g,b), Index 0xNN" of palette entry index & 255, redrawn.
    void showPaletteEntryInfo(int index);
    // An empty info line, redrawn.
    void clearInfo();

    COLOR_PALETTE_GRID* grid = nullptr;
    std::array<COLOR_SWATCH*, 4> swatches{};
    TEXT_LABEL* info = nullptr;

private:
    void setInfo(const char* text);
};

class KAVEM_API DEFAULT_COLORS_PANEL : public NAMED_PANEL {
public:
    DEFAULT_COLORS_PANEL(int x, int y);

    // The swatch of "Models Color" entry i (0..16).
    COLOR_SWATCH* swatch(int entry) const { return swatches_[entry]; }
    COLOR_PALETTE_GRID* grid = nullptr;

private:
    struct SLOT {
        DEFAULT_COLORS_PANEL* panel;
        int entry;
    };
    static void swatchChanged(void* slot);
    std::array<COLOR_SWATCH*, MODEL_COLOR_COUNT> swatches_{};
    std::array<SLOT, MODEL_COLOR_COUNT> slots_{};
};

// At the stored position of panel id 0 moved by (-128, -8), shown.
KAVEM_API COLORS_PANEL* OpenColorsPanel();
KAVEM_API DEFAULT_COLORS_PANEL* OpenDefaultColorsPanel();
