#pragma once
// A resizable panel showing the rows of a value object in a framed scroll
// view. The object is acquired while the panel lives.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"
#include "ui/toolkit/ParameterControls.h"

class FRAME_BOX;
class SCROLL_VIEW;

class KAVEM_API VALUES_PANEL : public NAMED_PANEL {
public:
    // 256 x 256 with its top centre at (x, y - 8); rows from x = column.
    VALUES_PANEL(CALLBACK_LIST* source, const char* title, int x, int y, int column);
    ~VALUES_PANEL() override;

    CALLBACK_LIST* source;
    PARAMETER_LIST* controls;
    FRAME_BOX* frame;
    SCROLL_VIEW* view;
};

// Made, the desktop repainted and the panel shown.
KAVEM_API VALUES_PANEL* OpenValuesPanel(CALLBACK_LIST* source, const char* title, int x, int y, int column);
