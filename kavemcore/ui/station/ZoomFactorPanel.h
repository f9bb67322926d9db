#pragma once
// The "Zoom factor" panel ("Change Zoom factor by handle..."): the current
// zoom's tuned magnification, the zoom factor in use (x 100) and a new
// magnification for the current zoom set by hand.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

class BUTTON;
class NUMBER_EDIT;

enum : int {
    ZOOM_FACTOR_PANEL_SIZE = 256,
};

class KAVEM_API ZOOM_FACTOR_PANEL : public NAMED_PANEL {
public:
    // 256 x 256 at (x, y), titled "Zoom factor"; listens to event 7953.
    ZOOM_FACTOR_PANEL(int x, int y);
    ~ZOOM_FACTOR_PANEL() override;

    // "systemValue": the current zoom's magnification ("n/a" without one);
    // "currentValue" and "newValue": the zoom factor x 100.
    void refresh();
    // "newValue" becomes the current zoom's magnification (zoom value 0);
    // when taken the camera geometry is refreshed and the change printed.
    void apply();

    NUMBER_EDIT* systemValue;
    NUMBER_EDIT* currentValue;
    NUMBER_EDIT* newValue;
    BUTTON* applyButton;
};

// At GetPanelPosition of panel 0 less (128, 8), shown and filled.
KAVEM_API ZOOM_FACTOR_PANEL* OpenZoomFactorPanel();
