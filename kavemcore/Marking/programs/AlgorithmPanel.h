#pragma once
// The "Algorithm" panel over the current algorithm list: the algorithm
// list and the method list side by side with a splitter between them,
// and the name field below. A click on an algorithm makes it active; the
// selected methods are the enabled steps of the working copy. In
// administrative mode the panel also edits the list (context menus, the
// name field, "Create standard algorithms") and every flag change is
// written into the active algorithm at once. Every change refreshes all
// open algorithm panels. Rows naming a method that is not loaded are red.
//
// Main thread only.

#include "KavemApi.h"
#include "Diamond/AlgorithmList.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/GridView.h"
#include "ui/toolkit/ListAdapter.h"

#include <memory>
#include <vector>

class ALGORITHM_PANEL;
class FILE_BROWSER;
class MENU;
class OBJECT_COMBO;
class SPLITTER;

enum : int {
    ALGORITHM_PANEL_WIDTH = 336,
    ALGORITHM_PANEL_HEIGHT = 330,
};

// One row: the algorithm (algorithm list) or the step (method list) shown,
// and whether every method it names is loaded.
struct KAVEM_API ALGORITHM_ROW {
    // The shown item's name; empty without one.
    const std::string& text() const;
    // The fill: the list's 184 (187 selected, +1 highlighted), or for a row
    // naming a missing method the palette entry nearest to red 170 (255
    // selected) with blue 85 when highlighted.
    int fillColour() const;

    uint8_t selected = 0;
    uint8_t highlighted = 0;
    uint8_t anchor = 0;
    ALGORITHM* algorithm = nullptr;
    METHOD_ENTRY* method = nullptr;
    uint8_t present = 1;
};

class ALGORITHM_LIST_VIEW;

// The rows of one list and what its clicks do.
class KAVEM_API ALGORITHM_ROW_ADAPTER : public LIST_ADAPTER {
public:
    ALGORITHM_ROW_ADAPTER(ALGORITHM_PANEL* panel, bool methods) : panel(panel), methods(methods) {}

    int rowCount() const override { return static_cast<int>(rows.size()); }
    bool rowSelected(int row) const override;
    void setRowSelected(int row, bool on) override;
    // Algorithm list: the first selected row becomes active. Method list:
    // the selection becomes the working copy's flags.
    void selectionChanged() override;
    // The context menu (administrative mode only).
    void openContextMenu();

    // Appends a row and its cell.
    ALGORITHM_ROW* add(std::unique_ptr<ALGORITHM_ROW> row);
    void clear();
    int selectedCount() const;

    ALGORITHM_PANEL* panel;
    bool methods;
    ALGORITHM_LIST_VIEW* list = nullptr;
    int column = 0;
    std::vector<std::unique_ptr<ALGORITHM_ROW>> rows;
    std::vector<int> rowIds;  // the list's row ids, parallel to rows
};

// One list: a header button with the column title over rows of 16 pixels.
class KAVEM_API ALGORITHM_LIST_VIEW : public GRID_VIEW {
public:
    ALGORITHM_LIST_VIEW(DesktopWindow* window, int x, int y, int width, int height, ALGORITHM_ROW_ADAPTER* adapter,
                        const char* title);

    Control* makeCell(int columnId, int rowId) override;
    // The frame and the viewport to the box; the column pane width - 3
    // (4 below 7 pixels).
    void placeIn(const Gr_box& pane);

    ALGORITHM_ROW_ADAPTER* adapter;
};

class KAVEM_API ALGORITHM_PANEL : public EDIT_PANEL {
public:
    ALGORITHM_PANEL();
    // Remembers its position under 1123.
    ~ALGORITHM_PANEL() override;

    int getType() const override { return ALGORITHM_PANEL_TYPE; }
    void fillSystemMenu(MENU* menu) override;
    void onLayout() override;

    // The splitter's area and place and the name field, for the window.
    void layout();
    // Both lists from the current list.
    void refresh();
    void refreshMethods();
    // The name field's text without trailing blanks names the active
    // algorithm and the working copy.
    void rename();
    void setAdminMode(bool on);
    // The "Warning !" question before removing the selected rows; nothing
    // without a selection.
    void confirmRemove(bool methods);
    // The splitter reported a pane.
    void paneMoved(int index, const Gr_box& box);

    SPLITTER* splitter = nullptr;
    double splitRatio = 0.5;
    ALGORITHM_ROW_ADAPTER algorithms{this, false};
    ALGORITHM_ROW_ADAPTER methods{this, true};
    ALGORITHM_LIST_VIEW* algorithmList = nullptr;
    ALGORITHM_LIST_VIEW* methodList = nullptr;
    OBJECT_COMBO* nameField = nullptr;
    bool adminMode = false;
};

// At the stored position of 1123 moved by (-168, -8), 336 x 330, filled.
KAVEM_API ALGORITHM_PANEL* OpenAlgorithmPanel();
// Every open algorithm panel fully, the given one only its method list.
KAVEM_API void RefreshAlgorithmPanels(ALGORITHM_PANEL* panel);
// The method list of every open algorithm panel but the given one.
KAVEM_API void RefreshOtherMethodLists(ALGORITHM_PANEL* panel);
// The file browsers of "Import algorithm list..." and "Export algorithm
// list...".
KAVEM_API FILE_BROWSER* OpenImportAlgorithmsDialog();
KAVEM_API FILE_BROWSER* OpenExportAlgorithmsDialog();

// The list's hooks (panel refresh, the registered methods of a kind), the
// desktop menu's "Open" item "Algorithms..." and its workspace action.
KAVEM_API void InstallAlgorithmPanel();
