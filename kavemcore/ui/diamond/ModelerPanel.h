#pragma once
// The modeler panel ("Modeler"): the loaded diamond forms, one line each,
// a diamond figure field, "Test" (the figure's form text on the terminal)
// and "Make" (fragment figures from the forms that fit the figure).
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

#include <memory>
#include <vector>

class BITMAP_CONTROL;
class LIST_CONTROL;
class LIST_MODEL;
class OBJECT_COMBO;

enum : int {
    MODELER_SIDES_COLOUR = 187,  // rows of forms with side loops
    MODELER_PLAIN_COLOUR = 203,
    MODELER_TEXT_COLOUR = 180,
};

class KAVEM_API MODELER_PANEL : public EDIT_PANEL {
public:
    // 256 x 196 at (x, y), listing the forms loaded now.
    MODELER_PANEL(int x, int y);
    ~MODELER_PANEL() override;

    // The form text of the chosen figure; nothing without one.
    void test();
    // Fragments from the forms that fit the chosen figure, handed to the
    // colour panels; answers how many were made.
    int make();

    LIST_MODEL* forms;
    LIST_CONTROL* list;
    OBJECT_COMBO* diamondField;
    BITMAP_CONTROL* testButton;
    BITMAP_CONTROL* makeButton;

private:
    std::vector<std::unique_ptr<OBJECT>> rows_;
};

// At the mouse, moved by (-68, -8).
KAVEM_API MODELER_PANEL* OpenModeler();
