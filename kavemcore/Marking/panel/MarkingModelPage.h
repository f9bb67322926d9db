#pragma once
// The diamond selection page of a marking model (a diamond list, a layer
// list, "Use D1", "Use D2", "Fixed", "Hide", "Remove all", "Select all",
// "Remove"), 240 x 220, and the "More diamonds" panel that shows it.
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/ControlGroup.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class CHECK_BOX;
class FRAME;
class MARKING_MODEL;
class OBJECT_VIEW;
class SCROLL_VIEW;

enum : int {
    MARKING_PAGE_WIDTH = 240,
    MARKING_PAGE_HEIGHT = 220,
    MORE_DIAMONDS_PANEL_TYPE = 1098,
};

class KAVEM_API MARKING_MODEL_PAGE : public GROUP_COMPONENT {
public:
    explicit MARKING_MODEL_PAGE(MARKING_MODEL* model) : model(model) {}
    // Deletes the controls.
    ~MARKING_MODEL_PAGE() override;

    // Makes the controls on the panel's window (once).
    void build(EDIT_PANEL* panel);
    bool isBuilt() const { return group_ != nullptr; }
    // The group onto the panel's window (off every window for null); the
    // lists laid out.
    void attach(EDIT_PANEL* panel) override;
    void layOut(GROUP_PLACE_FN fn, int x, int y, void* user) override;
    void leave(GROUP_VISIT_FN fn, void* user) override;
    void unplace() { placed_ = false; }
    bool isPlaced() const { return placed_; }
    static void getSize(int* width, int* height);

    // The lists refilled from the model's current marking.
    void refill();
    // The check boxes after a selection change.
    void updateChecks();

    MARKING_MODEL* model;
    FRAME* diamondFrame = nullptr;
    OBJECT_VIEW* diamondList = nullptr;
    FRAME* layerFrame = nullptr;
    OBJECT_VIEW* layerList = nullptr;
    CHECK_BOX* useD1 = nullptr;
    CHECK_BOX* useD2 = nullptr;
    CHECK_BOX* fixed = nullptr;
    CHECK_BOX* hide = nullptr;
    BITMAP_CONTROL* removeAllButton = nullptr;
    BITMAP_CONTROL* selectAllButton = nullptr;
    BITMAP_CONTROL* removeButton = nullptr;

private:
    CONTROL_GROUP* group_ = nullptr;
    bool placed_ = false;
};

// The "More diamonds" panel: the page of the model in a scroll view.
class KAVEM_API MORE_DIAMONDS_PANEL : public EDIT_PANEL {
public:
    MORE_DIAMONDS_PANEL(MARKING_MODEL* model, MARKING_MODEL_PAGE* page);
    // Unplaces and detaches the page; the scroll view goes, the model stays.
    ~MORE_DIAMONDS_PANEL() override;
    int getType() const override { return MORE_DIAMONDS_PANEL_TYPE; }

    MARKING_MODEL* model;
    MARKING_MODEL_PAGE* page;
    SCROLL_VIEW* view;
};

// Opens the panel at the stored position of panel 0 moved by half its
// width left and 8 up; the desktop repainted.
KAVEM_API MORE_DIAMONDS_PANEL* MakeMoreDiamondsPanel(MARKING_MODEL* model, MARKING_MODEL_PAGE* page);
// Closes the panels that show the model's page.
KAVEM_API void CloseMoreDiamondsPanels(MARKING_MODEL* model);
// For the marking panel's model: the open panel flashed, else a new one.
// Null (with a line saying why) without a marking panel.
KAVEM_API MORE_DIAMONDS_PANEL* OpenMoreDiamondsPanel();
// The desktop's "Open" item "More diamonds...".
KAVEM_API void InstallMoreDiamondsItem();
