#pragma once
// The two small "Axis" panels of the scene's axis objects: the origin of
// the axis placement in three fields with its two reset buttons, and the
// axis line's angle and position at a photo row.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class INT_SLIDER;
class NUMBER_EDIT;

class KAVEM_API AXIS_PANEL : public EDIT_PANEL {
public:
    // Its top centre at (x, y - 8), 122 x 166.
    AXIS_PANEL(int x, int y);
    ~AXIS_PANEL() override;

    // The fields from the placement's origin.
    void reload();

    NUMBER_EDIT* fields[3];
    BITMAP_CONTROL* trans;
    BITMAP_CONTROL* rotate;
};

class KAVEM_API AXIS_LINE_PANEL : public EDIT_PANEL {
public:
    AXIS_LINE_PANEL(int x, int y);
    ~AXIS_LINE_PANEL() override;

    // The line's angle from the vertical (clockwise positive, degrees) and
    // its x at the slider's row.
    void recompute();

    INT_SLIDER* row;
    NUMBER_EDIT* angle;
    NUMBER_EDIT* position;
};

// The panel of the axis object (the placement or the line) at the mouse,
// shown; then every axis panel refreshed. Null for another object.
KAVEM_API EDIT_PANEL* OpenAxisPanel(const void* axisObject);
KAVEM_API EDIT_PANEL* OpenAxisLinePanel();
// Every axis panel reloads, every line panel recomputes.
KAVEM_API void RefreshAllPanels();
