#pragma once
// COLUMN_LIST: a list control of text rows under a header of columns.
// Each row has selected, anchor and enabled flags; a left click selects
// (plain), extends from the anchor (Shift) or toggles (Ctrl) and tells the
// owner; a right press opens the owner's menu.
//
// The "Cutting Sample" panel: the library's groups on the left, the
// working copy's samples on the right, their name fields below. Normal
// mode only chooses the active group; administrative mode also copies,
// creates and removes groups, loads and removes samples and renames. Any
// number may be open; a change in one shows in all.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/NamedPanel.h"
#include "ui/toolkit/Widgets.h"

#include <string>
#include <vector>

class COLUMN_LIST;
class FILE_BROWSER;
class MENU;
class CUTTING_SAMPLE_PANEL;
class SPLITTER;

enum : int {
    COLUMN_LIST_SELECT = 0,
    COLUMN_LIST_EXTEND = 1,
    COLUMN_LIST_TOGGLE = 2,
    COLUMN_LIST_ROW_HEIGHT = 16,
    CUTTING_SAMPLE_PANEL_TYPE = 1124,
    CUTTING_SAMPLE_PANEL_WIDTH = 336,
    CUTTING_SAMPLE_PANEL_HEIGHT = 330,
};

// A click on row with the mode, after the list applied it.
typedef void (*COLUMN_LIST_CLICK)(COLUMN_LIST* list, int row, int mode, void* argument);

struct COLUMN_ROW {
    std::string text;
    int item = 0;
    bool selected = false;
    bool anchor = false;
    bool enabled = true;
};

class KAVEM_API COLUMN_LIST : public Control {
public:
    // Attached to the window, no columns and rows.
    COLUMN_LIST(DesktopWindow* window, int x, int y, int width, int height);

    int addColumn(const char* name);
    void setColumnWidth(int id, int width);
    int columnWidth(int id) const;
    void clearRows();
    void addRow(const char* text, int item, bool selected, bool enabled);
    int rowCount() const { return static_cast<int>(rows.size()); }
    int selectedCount() const;
    // The first selected row, -1 when none.
    int firstSelected() const;
    // Selects the rows from a to b (either order) and no others.
    void selectRange(int a, int b);
    void setRowText(int row, const char* text);
    // The selection for a click with the mode, then the owner's callback.
    void clickRow(int row, int mode);
    // The row under a point of the window; -1 when none.
    int rowAt(int x, int y) const;

    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    void draw(IMAGE_CANVAS* canvas) override;

    std::vector<std::string> columns;
    std::vector<int> widths;
    std::vector<COLUMN_ROW> rows;
    COLUMN_LIST_CLICK clickCallback = nullptr;
    MENU_FILL menuFill = nullptr;
    void* argument = nullptr;
};

class KAVEM_API CUTTING_SAMPLE_PANEL : public NAMED_PANEL {
public:
    // At the screen's stored position, laid out, titled, filled.
    CUTTING_SAMPLE_PANEL();
    // Remembers its position; leaves the list of open sample panels.
    ~CUTTING_SAMPLE_PANEL() override;

    int getType() const override;
    void fillSystemMenu(MENU* menu) override;
    void onLayout() override;

    void layout();
    void fillGroups();
    void fillSamples();
    void setAdministrative(bool on);
    // The rows' clicks.
    void groupClicked();
    void samplesClicked();
    // The name fields' changes.
    void groupNameChanged();
    void sampleNameChanged();
    // The lists' right-button menus (nothing in normal mode).
    void fillGroupMenu(MENU* menu);
    void fillSampleMenu(MENU* menu);
    // The confirmations of the remove commands.
    void confirmRemoveGroups();
    void confirmRemoveSamples();
    // The splitter placed the pane: its list follows; a drag (not the
    // layout) sets the ratio too.
    void paneMoved(int index, const Gr_box& box);

    SPLITTER* splitter = nullptr;
    COLUMN_LIST* groupList = nullptr;
    COLUMN_LIST* sampleList = nullptr;
    EDIT* groupName = nullptr;
    EDIT* sampleName = nullptr;
    double splitRatio = 0.5;
    bool administrative = false;

private:
    bool layingOut_ = false;
    bool filling_ = false;
};

// The tools menu's "Cutting sample...": flashes the open panel, or opens a
// new one (and the import browser when the library has no groups).
KAVEM_API CUTTING_SAMPLE_PANEL* OpenCuttingSamplePanel();
// The caller (when a sample panel) refills its sample list, every other
// open panel both lists.
KAVEM_API void RefreshCuttingSamplePanels(CUTTING_SAMPLE_PANEL* caller);
// Every open panel but the caller refills its sample list.
KAVEM_API void RefreshCuttingSampleLists(CUTTING_SAMPLE_PANEL* caller);
// The open sample panels, oldest first.
KAVEM_API const std::vector<CUTTING_SAMPLE_PANEL*>& CuttingSamplePanels();
// The browsers of the sample list files.
KAVEM_API FILE_BROWSER* OpenImportCuttingSampleList();
KAVEM_API FILE_BROWSER* OpenExportCuttingSampleList();
// Registers the tools menu's entry.
KAVEM_API void InstallCuttingSamplePanel();
