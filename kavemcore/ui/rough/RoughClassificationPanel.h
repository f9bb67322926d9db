#pragma once
// The "Rough Classification" panel (type 1116): the editor of the rough
// classification. It shows the rough groups, the cutting lists and the
// working set side by side, hosts the appraiser and grade class section,
// and in its lower section the custom cuttings of fixed diamonds. An
// administrator edits names and yields and manages groups and lists from
// the system menu; every user switches the current group and list and
// ticks cuttings. Several panels may be open; all show the process-wide
// state and are refreshed together.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"
#include "ui/rough/RoughClassification.h"
#include "ui/rough/RoughPanelInstall.h"

#include <cstdint>
#include <vector>

class BITMAP_CONTROL;
class CHECK_BOX;
class CUTTING_ENTRY;
class CUTTING_LIST;
class DIAMOND_STORAGE;
class FRAMED_SCROLL_VIEW;
class GRADE_CLASS_SECTION;
class NUMBER_EDIT;
class OBJECT_FIELD;
class ROUGH_GROUP;
class SCROLL_VIEW;
class TEXT_LABEL;

enum : int {
    ROUGH_CLASSIFICATION_PANEL_TYPE = 1116,
    ROUGH_PANEL_WIDTH = 512,
    ROUGH_PANEL_HEIGHT = 348,
    ROUGH_PANEL_FULL_HEIGHT = 454,
    ROUGH_CUSTOM_COLOUR = 191,  // "Custom" in a status field
    ROUGH_LOCKED_COLOUR = 196,  // background of a working-set entry outside the group
};

// Bits of ROUGH_CLASSIFICATION_PANEL::state.
enum : uint32_t {
    ROUGH_PANEL_ADMINISTRATIVE = 0x1,
    ROUGH_PANEL_TOP_EDITED = 0x2,    // working set differs from the group and list
    ROUGH_PANEL_LOWER_SHOWN = 0x4,
    ROUGH_PANEL_LOWER_EDITED = 0x8,  // edited custom cuttings differ from the applied
};

class ROUGH_CLASSIFICATION_PANEL;

// One working-set row: check box (bit 0), name and the two yields.
struct KAVEM_API WORKING_SET_ROW {
    ROUGH_CLASSIFICATION_PANEL* panel = nullptr;
    CUTTING_ENTRY* entry = nullptr;
    CHECK_BOX* box = nullptr;
    OBJECT_FIELD* name = nullptr;
    NUMBER_EDIT* low = nullptr;
    NUMBER_EDIT* high = nullptr;
    bool locked = false;  // entry bit 2
};

// The custom-cutting rows are the ROUGH_ENTRY_ROWS' assigned rows (the
// edited custom set held enabled by the working set); the rough group rows
// are its field rows and the working set its class entry view.
class KAVEM_API ROUGH_CLASSIFICATION_PANEL : public NAMED_PANEL, public ROUGH_ENTRY_ROWS {
public:
    // At (x - 256, y - 8) of the stored position of 1116, 512 x 348, titled
    // "Rough Classification", in normal mode with the lower section hidden;
    // listens to the cutting registry.
    ROUGH_CLASSIFICATION_PANEL();
    // Stops listening, deletes the section and every row.
    ~ROUGH_CLASSIFICATION_PANEL() override;

    int getType() const override;
    void fillSystemMenu(MENU* menu) override;

    // Every row again from the process-wide state, then the mode.
    void refresh();
    // Editable and drawn states of every row and the Apply buttons.
    void applyMode();
    void setAdministrative(bool on);
    bool isAdministrative() const { return (state & ROUGH_PANEL_ADMINISTRATIVE) != 0; }

    void selectRoughGroup(ROUGH_GROUP* group);
    void selectCuttingList(CUTTING_LIST* list);
    // After a change of the working set in a row.
    void markTopEdited(bool renamed);
    // The rough and list "Apply".
    void applyToRoughGroup();
    void applyToCuttingList();
    // Click on the top "Custom": the edits dropped.
    void discardTopEdits();

    // After a change of a custom cutting.
    void markLowerEdited();
    // The lower "Apply" and a click on the lower "Custom".
    void applyCustomCuttings();
    void discardCustomEdits();
    // The row of the entry is highlighted with its buttons enabled; its
    // stored diamond goes to the marking panel.
    void selectCustomRow(CUTTING_ENTRY* entry);
    // The row's "Apply": the marking panel's first diamond becomes the
    // entry's stored diamond. False when there is none.
    bool applyMarkingToCustom(CUTTING_ENTRY* entry);
    void removeCustom(CUTTING_ENTRY* entry);
    // The custom row of the entry; null when none.
    ASSIGNED_ENTRY_ROW* customRowOf(const CUTTING_ENTRY* entry) const;

    void addRow(CUTTING_ENTRY* entry) override;

    uint32_t state = 0;
    std::vector<TEXT_LABEL*> labels;
    BITMAP_CONTROL* roughApply = nullptr;
    BITMAP_CONTROL* listApply = nullptr;
    BITMAP_CONTROL* topStatus = nullptr;
    BITMAP_CONTROL* lowerStatus = nullptr;
    BITMAP_CONTROL* lowerApply = nullptr;
    BITMAP_CONTROL* addCutting = nullptr;  // "Add new cutting", below the custom rows
    FRAMED_SCROLL_VIEW* workingView = nullptr;
    FRAMED_SCROLL_VIEW* customView = nullptr;
    SCROLL_VIEW* listView = nullptr;
    std::vector<ROUGH_FIELD_ROW*> listRows;
    std::vector<WORKING_SET_ROW*> workingRows;
    GRADE_CLASS_SECTION* section = nullptr;

private:
    void rebuildGroupRows();
    void rebuildListRows();
    void rebuildWorkingRows();
    void markCurrentRows();
    // After another group or list became current: the working set again,
    // the top edits dropped, the rows rebuilt.
    void currentChanged();
    void deleteWorkingRows();
    void setStatus(BITMAP_CONTROL* status, bool custom);
};

// Opens a panel (refreshed, the appraiser section too) and shows it; the
// lower section is shown for grade class -1 or 0.
KAVEM_API ROUGH_CLASSIFICATION_PANEL* OpenRoughClassificationPanel();
KAVEM_API void RefreshRoughClassificationPanels();
// Shows the class lists, the custom cuttings and the lower status and
// "Apply" at 512 x 454; hiding (when shown or forced) goes back to 512 x
// 348. The top-left corner stays; the desktop is repainted.
KAVEM_API void ShowLowerSection(ROUGH_CLASSIFICATION_PANEL* panel);
KAVEM_API void HideLowerSection(ROUGH_CLASSIFICATION_PANEL* panel, bool force);

// The editing commands of the system menu on the process-wide state; each
// rebuilds the working set and refreshes the panels. Those that need a
// current group, list or working set do nothing without it.
// A working-set entry with bit 2 loses it; the group gains the name with
// 0.5 to 0.6.
KAVEM_API void AssignCuttingToRoughGroup(const char* name);
// Appends name with flags 1, 0.45 and the name's default upper yield.
KAVEM_API void AddCuttingToCuttingList(const char* name);
// Removes every entry of the name.
KAVEM_API void RemoveCuttingFromCuttingList(const char* name);
// 0 empty, 1 copy of the current (empty without one), 2 every registered
// cutting. The new one is appended and becomes current.
KAVEM_API ROUGH_GROUP* CreateRoughGroup(int kind);
KAVEM_API CUTTING_LIST* CreateRoughCuttingList(int kind);
// The one at the same index becomes current, else the one before it.
KAVEM_API void RemoveCurrentRoughGroup();
KAVEM_API void RemoveCurrentRoughCuttingList();

// A copy of the stored diamond, its cut adapted by the current parameter
// appraiser, as the only diamond of a new marking shown in the marking
// panel.
KAVEM_API void ShowCuttingInMarkingPanel(DIAMOND_STORAGE* diamond);
// Deletes the control with its text, look and picture.
KAVEM_API void DestroyBitmapControl(BITMAP_CONTROL* control);

// LoadRoughClassification file: loads the file; prints nothing, also on
// failure.
KAVEM_API int LoadRoughClassificationCommand(int argc, char** argv);

