#pragma once
// The "Defect data" panel: the extents, brightness, dimension count,
// option switches and clarity group indexes of one group defect for the
// current diamond appraiser. It follows the chosen defect and refreshes
// when defects or the appraiser change.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

class GROUP_DEFECT;
class INT_SLIDER;
class NUMBER_EDIT;
class OBJECT_COMBO;
class SPIN_SLIDER;
class TOGGLE_BUTTON;

enum : int { DEFECT_DATA_PANEL_ID = 1057 };

class KAVEM_API DEFECT_DATA_PANEL : public NAMED_PANEL {
public:
    // 256 x 142 with its top-left corner at (x, y).
    DEFECT_DATA_PANEL(int x, int y);
    ~DEFECT_DATA_PANEL() override;

    GROUP_DEFECT* defect();
    // The defect's placement scale times its owner figure's.
    double scale();
    // Defect to controls.
    void refresh();
    // Controls to defect, then event 0x1F14 with the panel.
    void apply();
    void resetGroupRanges();

    OBJECT_COMBO* field;
    TOGGLE_BUTTON* brightSwitch;
    INT_SLIDER* brightness;
    TOGGLE_BUTTON* dimensionSwitch;
    INT_SLIDER* dimension;
    TOGGLE_BUTTON* sizeSwitch;
    NUMBER_EDIT* extents[3];
    TOGGLE_BUTTON* groupSwitch;
    SPIN_SLIDER* groups[3];
};

// At the stored position of id 1057 (x - 128, y - 8); a group defect is
// chosen as by the user.
KAVEM_API DEFECT_DATA_PANEL* OpenDefectDataPanel(OBJECT* object);
