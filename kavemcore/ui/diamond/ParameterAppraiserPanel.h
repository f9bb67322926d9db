#pragma once
// The "Parameter Appraiser" panel: the lattice description of the
// optimisation appraiser, one page per cut record (group), one tab per
// diameter or mass range (cell), and per grid parameter of a cell its
// tolerance ("Forbidden", editable where the record allows) and its grid
// step. The appraiser is held while the panel lives.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <memory>
#include <vector>

class GradingObject;
class GridDescription;
class GridRecordDescription;
class NUMBER_EDIT;
class PAGE_CONTROLS;
class PAGE_SWITCHER;
class PANEL_PAGE;
class TAB_BAR;
class TEXT_LABEL;

enum : int {
    PARAMETER_APPRAISER_PANEL_WIDTH = 384,
    PARAMETER_APPRAISER_PANEL_HEIGHT = 256,
    QUERY_APPRAISER_DESCRIPTION = 35,
};

class KAVEM_API PARAMETER_APPRAISER_PANEL : public NAMED_PANEL {
public:
    struct Group;
    struct Cell;
    struct Row {
        Cell* cell;
        int parameter;  // index within the cell
        double scale;   // shown = stored x scale
        TEXT_LABEL* name;
        NUMBER_EDIT* forbidden;
        NUMBER_EDIT* step;
    };
    struct Cell {
        Group* group = nullptr;
        int index = 0;
        std::unique_ptr<PAGE_CONTROLS> page;  // nested in the group's page
        std::vector<TEXT_LABEL*> headings;
        std::vector<Row*> rows;
    };
    struct Group {
        PARAMETER_APPRAISER_PANEL* panel = nullptr;
        int index = 0;
        TEXT_LABEL* label = nullptr;
        TAB_BAR* cells = nullptr;
        std::vector<Cell*> cellRecords;
    };
    // The appraiser (held until the panel goes) and its description.
    PARAMETER_APPRAISER_PANEL(GradingObject* appraiser, GridDescription* description);
    ~PARAMETER_APPRAISER_PANEL() override;

    void build();
    void refreshValues();
    void updateTitle();
    // The handlers of the tabs and the forbidden-value fields.
    void groupSelected(Group* group);
    void cellSelected(Cell* cell);
    void forbiddenChanged(Row* row);

    GradingObject* appraiser;
    GridDescription* description;
    std::vector<Group*> groups;
    int currentGroup = -1;
    int currentCell = -1;

private:
    void buildGroup(GridRecordDescription* record, int index);
    void showCell(Cell* cell);
};

// Opens the panel for the optimisation appraiser's description (query 35):
// "System could not find parameter appraiser\n" without an appraiser,
// "Parameter appraiser '%s'could not support internal description.\n"
// without a description, each as an error and no panel (null).
KAVEM_API PARAMETER_APPRAISER_PANEL* OpenParameterAppraiserPanel();
// Whether the optimisation appraiser describes itself, so that the panel
// can open: the menu entries are disabled while it does not.
KAVEM_API bool ParameterAppraiserDescribed();

// The desktop menu's "Open" entry "Parameter appraiser..." (disabled while
// the appraiser does not describe itself).
KAVEM_API void InstallParameterAppraiserPanelItem();
