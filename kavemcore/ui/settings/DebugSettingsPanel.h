#pragma once
// The "LINK" panel: switches the process-wide debug output at run time
// (debug prints, breaks, six debug levels, value traces). It keeps no
// state of its own; each toggle starts in the state of its switch.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class INT_SLIDER;
class TOGGLE_BUTTON;

enum : int {
    DEBUG_SETTINGS_PANEL_TYPE = 1077,  // 0x435
};

class KAVEM_API DEBUG_SETTINGS_PANEL : public EDIT_PANEL {
public:
    // 96 x 232 with its top-left corner at (x - 48, y - 8).
    DEBUG_SETTINGS_PANEL(int x, int y);

    int getType() const override;

    INT_SLIDER* level;
    TOGGLE_BUTTON* output;
    TOGGLE_BUTTON* noBreak;
    BITMAP_CONTROL* request;
    TOGGLE_BUTTON* valueTraces;
    TOGGLE_BUTTON* general;
    TOGGLE_BUTTON* levelBits[6];
};

// Flashes the panel already linked to the panels root, else makes one at
// the mouse and shows it. Answers the panel.
KAVEM_API DEBUG_SETTINGS_PANEL* OpenDebugSettingsPanel();
