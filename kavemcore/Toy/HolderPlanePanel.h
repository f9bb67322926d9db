#pragma once
// The "Holder Plane3d" panel: the holder plane fitted to four figures
// scanned at the holder turns 0, 90, 180 and 270 degrees, reported against
// the current holder plane; "Set" stores it.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class OBJECT_COMBO;
class TEXT_LABEL;

class KAVEM_API HOLDER_PLANE_PANEL : public EDIT_PANEL {
public:
    HOLDER_PLANE_PANEL();
    ~HOLDER_PLANE_PANEL() override;

    // "Test": the report (or "Bad data"); answers whether the fit succeeded.
    bool test();
    // "Set": the report; a fitted plane becomes the holder plane; then
    // engine event 0x1F11.
    void set();

    TEXT_LABEL* labels[4];
    OBJECT_COMBO* figures[4];  // turns 0, 90, 180, 270
    BITMAP_CONTROL* testButton;
    BITMAP_CONTROL* setButton;
};

// The panel at (650, 180), 160 x 232, the desktop repainted, shown; answers
// what showing answers.
KAVEM_API int OpenHolderPlanePanel();
