#pragma once
// The "Scan polished diamond" panel of the scanning station: the full-screen
// (1024 x 768) workplace in which a polished stone is scanned. One at a
// time: opening it again brings the open one forward.
//
// The panel belongs to the desktop's panels (the ui area), though it lives
// with the scanning code.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

enum : int {
    SCAN_POLISHED_PANEL_WIDTH = 1024,
    SCAN_POLISHED_PANEL_HEIGHT = 768,
};

class KAVEM_API SCAN_POLISHED_PANEL : public EDIT_PANEL {
public:
    // Centred on the screen.
    SCAN_POLISHED_PANEL();
    ~SCAN_POLISHED_PANEL() override;
};

// Flashes the open panel, else makes and shows one. Answers it.
KAVEM_API SCAN_POLISHED_PANEL* OpenScanPolishedDiamondPanel();
// The open panel; null when none.
KAVEM_API SCAN_POLISHED_PANEL* GetScanPolishedDiamondPanel();
