#pragma once
// The settings form step: typed items, each bound to a holder of the
// procedure page, stacked in a column of 248 pixels beside an optional
// picture. Showing the step fills the controls from the holders, leaving
// it writes them back; its scene-line link follows the step.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/station/SceneLineSteps.h"

#include <string>
#include <vector>

class CHECK_BOX;
class Control;
class EDIT;
class OBJECT;
class SETTINGS_FORM_STEP;

enum : int {
    FORM_SLIDER = 1,          // label, integer slider 48 wide (a, b: range)
    FORM_NUMBER = 2,          // label, number field 64 wide
    FORM_CHECK = 3,           // check box
    FORM_LABEL = 4,           // text
    FORM_OPTIONAL_NUMBER = 5, // box that enables a number field (a: decimals; b's low byte: fewest decimals)
    FORM_SPACE = 6,           // a pixels of room
    FORM_OBJECT = 7,          // label, object choice 128 wide (the item's filter)
    FORM_GROUP = 8,           // a nested group (a, b: low words its offset, high words the x advance and height)
};

// A nested group's fill (direction 1) and read back (0).
typedef void (*FORM_GROUP_CALLBACK)(CONTROL_GROUP* group, EDIT** second, int direction);
// A custom entry's load (direction 1) and store (0) with its value.
typedef void (*FORM_CUSTOM_REFRESH)(GROUP_COMPONENT* control, void* value, int direction);

struct KAVEM_API FORM_ITEM {
    int kind;
    std::string text;
    INT_VALUE* enable;  // kind 5: the box's state
    Control* first;     // label or box; kind 8: none (see callback)
    FORM_GROUP_CALLBACK callback;
    // By kind: 1, 3 INT_VALUE; 2, 5 DOUBLE_VALUE; 7 OBJECT_VALUE; 8 CONTROL_GROUP.
    void* value;
    EDIT* second;  // slider, number field or object choice
    int a, b;
    SETTINGS_FORM_STEP* owner;
    // Kind 8 made by addCustomEntry: the block (may be null) and its
    // refresh with its value.
    GROUP_COMPONENT* custom = nullptr;
    FORM_CUSTOM_REFRESH refresh = nullptr;
    void* refreshValue = nullptr;
    // Kind 7: the objects the choice accepts (null: any).
    int (*filter)(const OBJECT* object) = nullptr;
};

class KAVEM_API SETTINGS_FORM_STEP : public TUNE_STEP {
public:
    // A picture (null: none) at the left of the items.
    SETTINGS_FORM_STEP(const char* title, const char* description, const char* picture);
    ~SETTINGS_FORM_STEP() override;

    // The item, owned; a and b as the kind reads them.
    FORM_ITEM* addItem(int kind, const char* text, INT_VALUE* enable, void* value, int a = 0, int b = 0);
    FORM_ITEM* addGroup(CONTROL_GROUP* group, FORM_GROUP_CALLBACK callback, int a, int b);
    // Before create: the picture file (null or "": none).
    void setPicture(const char* file) { picture = file ? file : ""; }
    FORM_ITEM* addLabelEntry(const char* text) { return addItem(FORM_LABEL, text, nullptr, nullptr); }
    // A block (null: only the moves) at (x, y) from the entry position;
    // then the column moves right by dx and the next entry down by dy.
    // refresh (control, value, 1) on load, (control, value, 0) on store.
    FORM_ITEM* addCustomEntry(GROUP_COMPONENT* control, FORM_CUSTOM_REFRESH refresh, void* value, int x, int y,
                              int dx, int dy);
    // The rows' heights by kind.
    static int itemHeight(const FORM_ITEM& item);

    void create(EDIT_PANEL* frame) override;
    // Filled, then the lines shown.
    void entered() override { fill(); }
    // Read back, then the lines read back.
    void leaving() override;
    WIZARD_STEP* onBack() override { return backPage.get(); }
    // Starts the procedure (none: nothing to start) and goes to the next
    // page; stays while it runs.
    WIZARD_STEP* runStep() override;

    // Load: every control from its holder; then the lines shown.
    void fill();
    // Store: every holder from its control.
    void readBack();
    // A box or a choice changed: the holders, the form again, the buttons.
    void changed(FORM_ITEM* item);

    // The guide lines and frame shown with the form.
    GUIDE_LINES_OVERLAY lines;
    PAGE_HOLDER backPage;
    std::string picture;
    BITMAP_CONTROL* pictureControl = nullptr;
    std::vector<FORM_ITEM*> items;
    Tune_Process* starter = nullptr;
    WIZARD_STEP* nextPage = nullptr;
};

// Checks or unchecks the box as a click would (its callback runs); nothing
// when it already is so, or without a box.
KAVEM_API void SetBoxChecked(CHECK_BOX* box, bool on);
