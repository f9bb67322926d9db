#pragma once
// The "Emulsion" panel: the process-wide emulsion figure and value. A
// figure chosen or a value changed is stored and the figure's state update
// queued.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

class OBJECT_COMBO;
class NUMBER_SLIDER;
class VALUE_LIST_SLIDER;

// The emulsion figure (null: none) and value (1.0 at first).
KAVEM_API OBJECT* EmulsionFigure();
KAVEM_API double EmulsionValue();

class KAVEM_API EmulsionPanel : public NAMED_PANEL {
public:
    // 256 x 256 at (x, y), titled "Emulsion"; the slider shows the current
    // value, the field the current figure.
    EmulsionPanel(int x, int y);

    void onFigure();
    void onValue();

    OBJECT_COMBO* figureField;
    VALUE_LIST_SLIDER* stepList;
    NUMBER_SLIDER* valueSlider;
};

// At the stored position of panel id 0 moved by (-128, -8).
KAVEM_API EmulsionPanel* OpenEmulsionPanel();
