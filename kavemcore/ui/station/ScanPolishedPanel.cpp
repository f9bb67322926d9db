/*
 * Shows the scan workplace and tracks the open one in gOpen, which the constructor sets, the
 * destructor clears and opening checks before it makes a new panel.
 */
#include "ui/station/ScanPolishedPanel.h"

#include "mainlib/Desktop.h"
#include "ui/toolkit/TextLabel.h"

namespace {

SCAN_POLISHED_PANEL* gOpen = nullptr;
constexpr char kScanPolishedNotBuilt[] = "No scan of polished stones is built into this station.";

}  // namespace

SCAN_POLISHED_PANEL::SCAN_POLISHED_PANEL()
    : EDIT_PANEL(nullptr, 0, 0, SCAN_POLISHED_PANEL_WIDTH, SCAN_POLISHED_PANEL_HEIGHT, "Scan polished diamond")
{
    // right and bottom count as the last pixel, hence the + 1: a screen from 0 to 1919 gives x =
    // (1920 - 1024) / 2 = 448.
    const Gr_box screen = GetScreenBox();
    const int x = (screen.left + screen.right + 1 - SCAN_POLISHED_PANEL_WIDTH) / 2;
    const int y = (screen.top + screen.bottom + 1 - SCAN_POLISHED_PANEL_HEIGHT) / 2;
    setRect(x, y, SCAN_POLISHED_PANEL_WIDTH, SCAN_POLISHED_PANEL_HEIGHT);
    // The workplace stands empty: it says why.
    new TEXT_LABEL(window, 16, 40, kScanPolishedNotBuilt);
    gOpen = this;
}

SCAN_POLISHED_PANEL::~SCAN_POLISHED_PANEL()
{
    // A panel constructed later may have taken over gOpen; that entry must survive.
    if (gOpen == this)
        gOpen = nullptr;
}

SCAN_POLISHED_PANEL* GetScanPolishedDiamondPanel()
{
    return gOpen;
}

SCAN_POLISHED_PANEL* OpenScanPolishedDiamondPanel()
{
    if (gOpen) {
        FlashPanel(gOpen);
        return gOpen;
    }
    auto* panel = new SCAN_POLISHED_PANEL();
    panel->show(1);
    return panel;
}
