#pragma once
// The "Pyramid" panel: the calibration pyramid built from its contour
// photographs and its nominal angles, the scale found and the holder
// direction reported, and that direction stored as the holder plane when
// "change holder" is checked.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class CHECK_BOX;
class NUMBER_EDIT;
class OBJECT_COMBO;

class KAVEM_API PYRAMID_PANEL : public EDIT_PANEL {
public:
    // At (700, 200), 270 x 236, not shown.
    PYRAMID_PANEL();
    // Deletes the entries of the two choice lists.
    ~PYRAMID_PANEL() override;

    void run();
    void clear();

    OBJECT_COMBO* contours;
    // Side 1-4, then the angles between sides 4,1, 1,2, 2,3 and 3,4.
    NUMBER_EDIT* angles[8];
    OBJECT_COMBO* specify;
    OBJECT_COMBO* culet;
    CHECK_BOX* changeHolder;
    BITMAP_CONTROL* runButton;
    BITMAP_CONTROL* clearButton;
};

// The lines "asin x asin y" in degrees, the tilt as degrees and minutes,
// and "Holder norm x y z" of a holder direction h, one per line.
KAVEM_API void PrintHolderDirection(const double h[3]);

// A new panel, the desktop repainted, shown; 1.
KAVEM_API int OpenPyramidPanel(void* data = nullptr);
