#pragma once
// The "Test adjustment" panel: a group defect on "Model2" whose points show
// where the defect's origin lands when the stage turns about Ry by the
// multiples of a step up to an angle, for comparing burned marks with it.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

class GROUP_DEFECT;
class NUMBER_EDIT;
class OBJECT_COMBO;

class KAVEM_API TEST_ADJUSTMENT_PANEL : public NAMED_PANEL {
public:
    // 256 x 256 at (x, y) titled "Test adjustment": the defect chooser,
    // "Angle" (90.0), "Step" (1.0) and "Test defect".
    TEST_ADJUSTMENT_PANEL(int x, int y);

    OBJECT_COMBO* defectField() const { return defect_; }
    NUMBER_EDIT* angleField() const { return angle_; }
    NUMBER_EDIT* stepField() const { return step_; }

private:
    OBJECT_COMBO* defect_ = nullptr;
    NUMBER_EDIT* angle_ = nullptr;
    NUMBER_EDIT* step_ = nullptr;
};

// The panel at the stored place of panel id 0 moved by (-128, -8), shown
// after a desktop repaint.
KAVEM_API TEST_ADJUSTMENT_PANEL* OpenTestAdjustmentPanel();
// "Test defect": without "Model2" nothing. The field's defect (a new one
// on "Model2" named "Defect %i", put into the field, when it is empty)
// loses its points and gets (0, 0, 0), (0, -0.1, 0), (0, 0.1, 0) and, for
// a = k step below the angle, the origin seen from the stage at Ry + a and
// Ry - a; step and angle below 0.001 count as 1.0. The defect filled, or
// null (an angle over 100000 steps is refused with an error line).
KAVEM_API GROUP_DEFECT* MakeTestDefect(TEST_ADJUSTMENT_PANEL* panel);
// Inner > "Test Adjustment" opens the panel (start-up).
KAVEM_API void InstallTestAdjustmentItem();
