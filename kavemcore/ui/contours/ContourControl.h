#pragma once
// The contour control panel ("CONTOUR CONTROL"): the engine's contours
// with margin and sensitivity settings, and "Offset", which hands every
// selected contour the camera placement of the contour k places further
// on. The first panel of ContourControlList is the open one.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

#include <vector>

class BITMAP_CONTROL;
class CONTOUR;
class IMAGE_BUTTON;
class INT_SLIDER;
class LIST_CONTROL;
class LIST_MODEL;
class TOGGLE_BUTTON;

enum : int {
    CONTOUR_CONTROL_TYPE = 1074,  // 0x0432
};

// Every contour control panel is linked to it.
KAVEM_API extern OBJECT ContourControlList;

class KAVEM_API CONTOUR_CONTROL : public EDIT_PANEL {
public:
    // 256 x 240 at (x, y), listing the engine's contours.
    CONTOUR_CONTROL(int x, int y);
    ~CONTOUR_CONTROL() override;

    int getType() const override;
    // The panel, its rows and scroll bar.
    void show(int full) override;

    void addContour(CONTOUR* contour);
    // The selected contours in list order.
    std::vector<CONTOUR*> selected() const;
    // The summary button's text after a selection change.
    void selectionChanged();
    // The Offset command on the selection with the offset field's value.
    void offset();

    LIST_MODEL* contours;
    LIST_CONTROL* list;
    EDIT* mask;
    TOGGLE_BUTTON* selectAll;
    INT_SLIDER* margins[4];  // top, bottom, left, right
    INT_SLIDER* sensitivity;
    INT_SLIDER* offsetField;
    IMAGE_BUTTON* summary;
    BITMAP_CONTROL* offsetButton;
};

// Each contour j of the n given takes the camera placement that contour
// (k + j) mod n had, k being the offset reduced into 0 .. n - 1. Fewer
// than two contours or a zero k print why and change nothing. Answers
// the reduced k, or 0 when nothing moved.
KAVEM_API int OffsetContourPlacements(CONTOUR* const* contours, int n, int offset);

// The open panel; null when none.
KAVEM_API CONTOUR_CONTROL* FindContourControl();
// Flashes the open panel, or makes one centred on the mouse.
KAVEM_API CONTOUR_CONTROL* OpenContourControl();
