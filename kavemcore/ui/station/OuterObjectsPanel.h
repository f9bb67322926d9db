#pragma once
// The "OUTER OBJECTS" launcher of "Outer...": five large buttons for the
// motor system and camera panels, a light toggle, the Save & Load panel
// and the about panel. One launcher at a time, owned by a static object;
// closing it lets the next "Outer..." make a new one.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

#include <vector>

class BITMAP_CONTROL;
class OBJECT;

enum : int {
    OUTER_OBJECTS_WIDTH = 256,
    OUTER_OBJECTS_HEIGHT = 88,
    OUTER_BUTTON_SIZE = 48,
};

// The launcher, 256 x 88, a child of the owner; its buttons (motor system,
// camera, light, disk, about) 48 x 48 at y 32 from x 8 in steps of 48.
class KAVEM_API OUTER_OBJECTS_PANEL : public EDIT_PANEL {
public:
    OUTER_OBJECTS_PANEL(int x, int y);
    ~OUTER_OBJECTS_PANEL() override;

    std::vector<BITMAP_CONTROL*> buttons;
};

// The object that owns the launcher.
KAVEM_API OBJECT* OuterObjectsOwner();
// The open launcher, or null.
KAVEM_API EDIT_PANEL* OpenedOuterObjects();
// The launcher brought forward and flashed when open; else made at the
// stored place of panel 0 (pulled left off the screen's right edge) and
// shown. Answers it.
KAVEM_API EDIT_PANEL* OpenOuterObjectsPanel();
// The panel registered as the kind brought forward and flashed when open,
// else made by the kind's factory.
KAVEM_API void OpenOrFlashPanelKind(int type);
