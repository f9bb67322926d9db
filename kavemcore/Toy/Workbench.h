#pragma once
// The developer workbench's frame: the `sad` console command with its
// panel-type table, the panel kinds of the component list and the list
// itself. Areas owning a workbench panel fill its table row and its kind
// at start-up (SetWorkbenchPanelType, SetWorkbenchPanelKind); a row or a
// kind left empty is skipped.

#include "KavemApi.h"
#include "document/TypeRegistry.h"
#include "ui/toolkit/Edit.h"

#include <vector>

class BITMAP_CONTROL;
class OBJECT_COMBO;

// The panel types `sad init` registers, in registration order.
enum : int {
    OPTIMIZATION_PANEL_TYPE = 1101,
    OVAL_PANEL_TYPE = 1105,
    PROBA_PANEL_TYPE = 1108,
    ORDER_PANEL_TYPE = 1103,
    CONTOUR_OPTIMIZATION_PANEL_TYPE = 1106,
    OCTA_TEST_PANEL_TYPE = 9440,
    EXPORT_PANEL_TYPE = 1110,
    IMPORT_PANEL_TYPE = 1111,
    CORRECT_PANEL_TYPE = 1107,
    WORKBENCH_TRUE_VIEW_TYPE = 1109,
    GRAPHICS_PANEL_TYPE = 9442,
    VORN_CUBES_PANEL_TYPE = 9441,
    QUELLAR_PANEL_TYPE = 9443,
    WORKBENCH_PANEL_TYPE_COUNT = 13,
    WORKBENCH_PANEL_KIND_COUNT = 18,
    COMPONENT_LIST_TYPE = 1025,
};

// One row of the panel-type table.
struct WORKBENCH_PANEL_TYPE {
    int code;
    const char* registryName;
    OBJECT_FACTORY factory;  // a new panel, not shown; null until its area fills it
};

// A panel kind's creator: opens its panel (desktop repainted, panel shown)
// and answers 1; the argument is ignored.
using WORKBENCH_CREATOR = int (*)(void* data);

// The table in registration order.
KAVEM_API const WORKBENCH_PANEL_TYPE* WorkbenchPanelTypes();
// Fills the factory of the row of the code: false for a code not in the
// table (nothing changes).
KAVEM_API bool SetWorkbenchPanelType(int code, OBJECT_FACTORY factory);
// Fills the creator of the kind of that name ("Geom panel", "Proba panel",
// ...; see the list in Workbench.cpp): false for a name not in the list.
// The component list offers the empty kind, then every kind with a
// creator, in the list's order.
KAVEM_API bool SetWorkbenchPanelKind(const char* name, WORKBENCH_CREATOR creator);
// The group whose components are the offered kinds.
KAVEM_API OBJECT* WorkbenchPanelKinds();

// Answers whether there is a marking panel and, when there is, its selected
// contours in order.
using WORKBENCH_CONTOUR_SELECTION = bool (*)(std::vector<OBJECT*>& contours);
// Start-up: how "sad contourTest" reads the marking panel's selection.
KAVEM_API void SetWorkbenchContourSelection(WORKBENCH_CONTOUR_SELECTION hook);

// The `sad` command: "init" registers the filled rows of the table in
// order (again: duplicates); "contourTest [d [d]]", "contourTestHeader";
// "quellar", "export", "import" open those panels. Anything else does
// nothing.
KAVEM_API int SadCommand(int argc, char** argv);

// The list of panel kinds with its Run button.
class KAVEM_API COMPONENT_LIST_PANEL : public EDIT_PANEL {
public:
    COMPONENT_LIST_PANEL();
    ~COMPONENT_LIST_PANEL() override;
    // Calls the creator of the kind shown, when it has one.
    void run();

    OBJECT_COMBO* kindList;
    BITMAP_CONTROL* runButton;
};

// A new component list, shown (no desktop repaint).
KAVEM_API COMPONENT_LIST_PANEL* OpenComponentList();

// "Clear" of a panel's contour field: prints how many contours its history
// holds, then empties the field and the history; nothing when it is empty.
KAVEM_API void ClearContourHistory(OBJECT_COMBO* contours);

// Start-up: the rows and kinds of the workbench's own panels and of those
// outside it (TRUE VIEW, Angle panel).
KAVEM_API void InstallWorkbenchPanels();
