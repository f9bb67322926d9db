/*
 * Builds the marking panel's context menu and carries out its items. InstallProcessContextMenu
 * lays a window-wide control beneath the others; a right press that reaches it calls
 * FillProcessContextMenu, which reads the selection, the run state and the scene's move options at
 * that moment to decide what is shown, checked or disabled. Most items go through small callbacks
 * that turn the menu's untyped argument back into the panel and call the function doing the work.
 * The standard methods items share one static file list, refilled whenever the menu or its submenu
 * is built.
 */
#include "Marking/panel/ProcessMenu.h"

#include "Marking/inclusions/InclusionTools.h"
#include "Marking/panel/BurnPreviewPanel.h"
#include "Marking/panel/MarkingFileDialogs.h"
#include "Marking/panel/MarkingModelPage.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingRoughReport.h"
#include "Marking/process/PreviousObjectsDialog.h"
#include "Marking/process/ProcessObserver.h"
#include "Marking/panel/ProcessPage.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/RunMessages.h"
#include "Marking/panel/SolutionReports.h"
#include "Marking/panel/OptimizePageRuns.h"
#include "Marking/panel/StandardMethods.h"
#include "Photo/ScenePanels.h"
#include "mainlib/Desktop.h"
#include "mainlib/MouseChain.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Panel.h"

#include <string>
#include <vector>

namespace {

int gProcessMenuYear = 0;

MarkingOutPanel* ProcessMenuPanel(void* p) { return static_cast<MarkingOutPanel*>(p); }

// One candidate file of the submenu; the menu keeps the names alive.
struct PROCESS_MENU_FILES {
    MarkingOutPanel* panel;
    std::vector<std::string> names;
};

// The file's own name, as the menu shows it.
std::string ProcessMenuFileName(const std::string& path)
{
    // Both kinds of slash count as separators, so "sets/round\\a.txt", with one backslash in the
    // real path, gives "a.txt". A path without any is returned whole.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void ProcessMenuLoadFile(void* p, int index)
{
    auto* files = static_cast<PROCESS_MENU_FILES*>(p);
    // The item carries an index, not a name, and the shared list may have been refilled since the
    // item was made, so the range is checked again.
    if (index >= 0 && index < static_cast<int>(files->names.size()))
        LoadStandardMethodsFile(files->panel, files->names[static_cast<size_t>(index)].c_str(), false);
}

// The candidates of the panel's menu, kept for the open menus.
PROCESS_MENU_FILES* ProcessMenuFiles(MarkingOutPanel* panel)
{
    // Static because menu items keep a pointer to it after this function returns. Each call
    // replaces the panel and the names for every holder of that pointer.
    static PROCESS_MENU_FILES files;
    files.panel = panel;
    files.names.clear();
    ListStandardMethodsFiles(files.names, false, gProcessMenuYear);
    return &files;
}

// The control under all others of the panel's window: a right press no
// other control took opens the context menu.
class PROCESS_MENU_AREA : public Control {
public:
    PROCESS_MENU_AREA(DesktopWindow* w, MarkingOutPanel* panel) : Control(w, 0, 0, 4096, 4096), panel_(panel) {}
    // Takes the control off the window again, the counterpart of attach in
    // InstallProcessContextMenu.
    ~PROCESS_MENU_AREA() override { detach(); }
    int onMouse(WINDOW_MOUSE_EVENT* event) override
    {
        const int b = event->buttons;
        // Both bits are needed: the button is down and this event is what changed it. A mouse move
        // with the right button held has the first bit alone and must not open the menu again.
        if ((b & MOUSE_RIGHT_DOWN) && (b & MOUSE_RIGHT_CHANGED)) {
            ShowPopupMenuAtMouse(&FillProcessContextMenu, panel_);
            return 1;
        }
        return 0;
    }

private:
    MarkingOutPanel* panel_;
};

void ProcessMenuAutodelete(void*) { OpenPreviousObjectsDialog(nullptr); }
void ProcessMenuEnableMove(void*) { SetGlobalStateBit(0, false); }
// Reads the bit when the item is chosen, so it flips the state of that moment and not the one the
// check mark showed.
void ProcessMenuMoveOnce(void*) { SetGlobalStateBit(3, !GetGlobalStateBit(3)); }
void ProcessMenuAppraise(void* p) { AppraiseMarkings(ProcessMenuPanel(p)); }
void ProcessMenuImport(void* p) { OpenImportMarkingsDialog(ProcessMenuPanel(p)); }
void ProcessMenuSawingLaser(void* p) { OpenSawingLaserExportDialog(ProcessMenuPanel(p)); }
void ProcessMenuMoreDiamonds(void* p) { OpenMoreDiamondsFromMenu(ProcessMenuPanel(p)); }
void ProcessMenuUpdateEnvironments(void* p, int) { ProcessMenuPanel(p)->dropOptimizationEnvironmentCache(); }
void ProcessMenuRename(void* p) { RenameInclusions(ProcessMenuPanel(p)); }
void ProcessMenuMark(void*) { MarkInclusionsDefault(); }
void ProcessMenuSort(void* p) { SortInclusions(ProcessMenuPanel(p)); }
void ProcessMenuRenameMarkSort(void* p) { RenameMarkSortInclusions(ProcessMenuPanel(p)); }
void ProcessMenuInclusions(MENU* menu, void* p)
{
    menu->addItem(&ProcessMenuRename, p, "Rename Inclusions", 0);
    menu->addItem(&ProcessMenuMark, p, "Mark Inclusions", 0);
    menu->addItem(&ProcessMenuSort, p, "Sort Inclusions", 0);
    menu->addSeparator();
    menu->addItem(&ProcessMenuRenameMarkSort, p, "Rename & Mark & Sort Inclusions", 0);
}
void ProcessMenuRoughReport(void*) { ShowMarkingRoughReport(false, nullptr); }
void ProcessMenuCompare(void* p) { CompareSolutionDirections(ProcessMenuPanel(p)); }
void ProcessMenuBaseContour(void* p) { ShowBaseContour(ProcessMenuPanel(p)); }
void ProcessMenuIntermediate(void*) { OpenLoadIntermediateDialog(); }
void ProcessMenuInfo(void* p) { PrintSolutionInfo(ProcessMenuPanel(p)); }
void ProcessMenuDifferences(void* p) { PrintSolutionDifferences(ProcessMenuPanel(p)); }
// The value comes from the menu item: 0 asks for the short log, 1 for the full one.
void ProcessMenuLog(void* p, int full) { RequestInternalLogOutput(ProcessMenuPanel(p), full != 0); }
void ProcessMenuForms(void* p) { CreateDiamondForms(ProcessMenuPanel(p)); }
void ProcessMenuScanLaser(void*) {}

void ProcessMenuImportBurnedLines(void*)
{
    LoadBurnedLines();
}

}  // namespace

// The bits are the scene's move options.
void SetGlobalStateBit(int bit, bool on) { SetSceneMoveOption(bit, on ? 1 : 0); }

bool GetGlobalStateBit(int bit) { return GetSceneMoveOption(bit) != 0; }

void OpenProcessTreePanel(MarkingOutPanel* panel)
{
    IProcessObserver* observer = panel ? PanelProcessObserver(panel) : nullptr;
    if (!observer || !observer->view())
        return;
    // An observer of another type gives null here; a panel is then opened on each call, as there
    // is nowhere to remember it.
    auto* monitor = dynamic_cast<PROCESS_TREE_MONITOR*>(observer);
    // The remembered panel may have been closed since. Its reference then gives null, the type
    // counts as 0 and a new panel is opened below.
    if (monitor && IsPanelTypeCode(monitor->resultsPanel.get() ? monitor->resultsPanel.get()->getType() : 0)) {
        FlashPanel(static_cast<PANEL*>(monitor->resultsPanel.get()));
        return;
    }
    OPTIMIZATION_RESULTS_PANEL* opened = OpenOptimizationResultsPanel(observer, observer->view());
    if (monitor)
        monitor->resultsPanel.set(opened);
}

void OpenMoreDiamondsFromMenu(MarkingOutPanel* panel)
{
    OpenProcessTreePanel(panel);
    OpenMoreDiamondsPanel();
}

void SetProcessMenuYear(int year) { gProcessMenuYear = year; }

void BuildStandardMethodsSubmenu(MENU* menu, void* p)
{
    // The list is read afresh when the submenu opens, and the items carry indexes into exactly
    // this filling.
    PROCESS_MENU_FILES* files = ProcessMenuFiles(ProcessMenuPanel(p));
    for (size_t i = 0; i < files->names.size(); ++i)
        menu->addValueItem(&ProcessMenuLoadFile, files, static_cast<int>(i),
                           ProcessMenuFileName(files->names[i]).c_str(), 0);
}

void FillProcessContextMenu(MENU* menu, void* p)
{
    MarkingOutPanel* panel = ProcessMenuPanel(p);
    if (!menu || !panel)
        return;
    std::vector<MARKING*> selected;
    panel->collectSolutions(selected, true);
    // Shared by the items that work on selected solutions; the state is fixed while this menu is
    // open.
    const int noSelection = selected.empty() ? MENU_ITEM_DISABLED : 0;

    menu->addItem(&ProcessMenuAutodelete, p, "Setting autodelete parameters...", 0);
    // Shown only while bit 0 is set, because all the item does is clear it.
    if (GetGlobalStateBit(0))
        menu->addItem(&ProcessMenuEnableMove, p, "Enable move object", 0);
    menu->addCheckItem(&ProcessMenuMoveOnce, p, "Move object only once", GetGlobalStateBit(3) ? 1 : 0);
    PROCESS_MENU_FILES* files = ProcessMenuFiles(panel);
    // Three forms by the number of candidates: none gives a disabled entry, one loads directly,
    // several open the submenu. The name in brackets is that of the first candidate in both
    // enabled forms.
    if (files->names.empty()) {
        menu->addItem(nullptr, p, "Load standard methods", MENU_ITEM_DISABLED);
    } else {
        const std::string text = "Load standard methods (" + ProcessMenuFileName(files->names.front()) + ")";
        if (files->names.size() > 1)
            menu->addSubmenu(&BuildStandardMethodsSubmenu, p, text.c_str(), 0);
        else
            menu->addValueItem(&ProcessMenuLoadFile, files, 0, text.c_str(), 0);
    }
    menu->addSeparator();
    menu->addItem(&ProcessMenuAppraise, p, "Appraise markings", noSelection);
    menu->addItem(&ProcessMenuImport, p, "Import markings...", 0);
    menu->addItem(&ProcessMenuMoreDiamonds, p, "More diamonds...", 0);
    menu->addValueItem(&ProcessMenuUpdateEnvironments, p, 1, "Update Environments", 0);
    menu->addSubmenu(&ProcessMenuInclusions, p, "Inclusions", 0);
    menu->addSeparator();
    menu->addItem(&ProcessMenuRoughReport, p, "Rough report...", RoughReportAvailable() ? 0 : MENU_ITEM_DISABLED);
    menu->addItem(&ProcessMenuSawingLaser, p, "Export solution to Soenen sawing laser data format...",
                  MarkingPanelShowsDiamond(panel) ? 0 : MENU_ITEM_DISABLED);
    menu->addItem(&ProcessMenuCompare, p, "Compare solution directions", 0);
    menu->addItem(&ProcessMenuBaseContour, p, "Show base contour", HasBaseContour(panel) ? 0 : MENU_ITEM_DISABLED);
    menu->addItem(&ProcessMenuIntermediate, p, "Load Intermediate Solutions...", 0);
    menu->addItem(&ProcessMenuInfo, p, "Print Solution Info", noSelection);
    // A difference needs at least two selected solutions, so one is not enough to enable the item.
    menu->addItem(&ProcessMenuDifferences, p, "Print Difference for 6mm diamond",
                  selected.size() < 2 ? MENU_ITEM_DISABLED : 0);
    menu->addSeparator();
    // The value is 0, meaning enabled, while a run is going on; the log is requested from that
    // run.
    const int idle = ProcessRunning(panel) ? 0 : MENU_ITEM_DISABLED;
    menu->addValueItem(&ProcessMenuLog, p, 0, "Show internal optimization log", idle);
    menu->addValueItem(&ProcessMenuLog, p, 1, "Show internal optimization log (full)", idle);
    menu->addSeparator();
    menu->addItem(&ProcessMenuForms, p, "Create 3D-form", noSelection);
    menu->addSeparator();
    menu->addItem(&ProcessMenuScanLaser, p, "Scan laser mapping...", 0);
    menu->addSeparator();
    menu->addItem(&ProcessMenuImportBurnedLines, p, "Import burned lines...", 0);
    menu->addSeparator();
    // The panel's general entries close the menu, after the process items.
    panel->fillSystemMenu(menu);
}

void InstallProcessContextMenu(MarkingOutPanel* panel)
{
    // Without a window there is nothing to attach to, and the panel simply has no context menu.
    DesktopWindow* w = panel ? panel->getWindow() : nullptr;
    if (!w)
        return;
    auto* area = new PROCESS_MENU_AREA(w, panel);
    area->attach();
    w->firstControl = area;  // first of the ring: asked after every other control
}
