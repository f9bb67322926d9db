#pragma once
// The two panels the low-level tuning run starts from: the full "Tune"
// panel with its pages " Main" and " Other", and the compact "Tune
// low-level hardware" panel of the angle searches. Their controls are
// registered by the names the run reads its options by; the gauge widths
// and the photo-transformation switch follow the zoom system both ways.
//
// Main thread.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <cstdint>

class COUNTED_CALLBACK_LIST;

enum : uint32_t {
    TUNE_PANEL_MENU_BITS = 0xFFFFFAD5,  // every optional row, only "Find jigsaw position (down)" checked
};

class KAVEM_API LOW_LEVEL_TUNE_PANEL : public NAMED_PANEL {
public:
    // The full panel.
    LOW_LEVEL_TUNE_PANEL();
    // The compact panel: bit 2k shows an optional row, bit 2k + 1 checks
    // it (the gauge row: bit 6 alone).
    explicit LOW_LEVEL_TUNE_PANEL(uint32_t bits);
    ~LOW_LEVEL_TUNE_PANEL() override;

    // The zoom value id changed: the fields and switch that show it follow.
    void zoomChanged(int id);
    // "Set advanced mode" (no action of its own), a separator, then the
    // standard items.
    void fillSystemMenu(MENU* menu) override;

private:
    void attachZoom();
    void gaugeRow(int y);

    COUNTED_CALLBACK_LIST* zoom_ = nullptr;
};

// The menu entries' openers: placed at panel position 0 minus (128, 8),
// titled and shown.
KAVEM_API LOW_LEVEL_TUNE_PANEL* OpenTunePanel();
KAVEM_API LOW_LEVEL_TUNE_PANEL* OpenLowLevelTunePanel();
// "Tune..." and "Tune low-level hardware..." on the main menu (start-up).
KAVEM_API void InstallLowLevelTunePanels();

// With "Find zoom factor" or "Find vertical flip" checked: whether zoom
// values 24, 26, 25, 27 and 28, 30, 29, 31 hold the first and second
// frame's left, top, right, bottom; otherwise 42, 44, 43, 45 the first
// frame's. False without a zoom system. Main thread.
KAVEM_API bool FramesMatch(NAMED_PANEL* panel);
