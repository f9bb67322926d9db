/*
 * Two fixed tables drive the workbench: one pairs type codes with panel factories, the other pairs
 * kind names with creators. Both start empty of functions, and InstallWorkbenchPanels and the
 * installers it calls fill them through SetWorkbenchPanelType and SetWorkbenchPanelKind. The `sad`
 * command reads the first table, either to register the filled rows or to open one panel by its
 * code. The component list reads the second through a group of components that is rebuilt whenever
 * a kind is set. Installation therefore has to come before `sad init`, which registers just the
 * rows filled by then.
 */
#include "Toy/Workbench.h"

#include "Toy/ContourOptimizationPanel.h"
#include "Toy/ExportPanel.h"
#include "Toy/GeomPanel.h"
#include "Toy/GraphicsPanel.h"
#include "Toy/ImportPanel.h"
#include "Toy/OrderPanel.h"
#include "Toy/OvalPanel.h"
#include "Toy/ProbaPanel.h"
#include "Toy/QuellarPanel.h"
#include "Toy/VornCubesPanel.h"

#include "Geometry/numeric/streams/TextStream.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "objects/ObjComp.h"
#include "scan/ContourNotches.h"
#include "ui/figures/AnglePanel.h"
#include "ui/photo/TrueViewPanel.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ObjectCombo.h"

#include <cstring>
#include <memory>

namespace {

// Lookups go by code, so row order matters only to `sad init`, which registers from top to bottom.
WORKBENCH_PANEL_TYPE gPanelTypes[WORKBENCH_PANEL_TYPE_COUNT] = {
    {OPTIMIZATION_PANEL_TYPE, "Panel", nullptr},
    {OVAL_PANEL_TYPE, "Panel", nullptr},
    {PROBA_PANEL_TYPE, "Panel", nullptr},
    {ORDER_PANEL_TYPE, "Panel", nullptr},
    {CONTOUR_OPTIMIZATION_PANEL_TYPE, "Panel", nullptr},
    {OCTA_TEST_PANEL_TYPE, "Panel", nullptr},
    {EXPORT_PANEL_TYPE, "ExportPanel", nullptr},
    {IMPORT_PANEL_TYPE, "ImportPanel", nullptr},
    {CORRECT_PANEL_TYPE, "CorrectPanel", nullptr},
    {WORKBENCH_TRUE_VIEW_TYPE, "TrueViewPanel", nullptr},
    {GRAPHICS_PANEL_TYPE, "GraphicsPanel", nullptr},
    {VORN_CUBES_PANEL_TYPE, "VornCubesPanel", nullptr},
    {QUELLAR_PANEL_TYPE, "QuellarPanel", nullptr},
};

// The name must not be null, since rebuild dereferences it and the lookup hands it to strcmp.
// WORKBENCH_PANEL_KIND_COUNT must therefore equal the number of rows in gKinds: a larger count
// would leave zero-filled rows with null names at the end.
struct PanelKind {
    const char* name;
    WORKBENCH_CREATOR creator;
};

// The kinds in list order; the first one is the empty choice.
PanelKind gKinds[WORKBENCH_PANEL_KIND_COUNT] = {
    {"", nullptr},
    {"Geom panel", nullptr},
    {"Opti panel", nullptr},
    {"Octa panel", nullptr},
    {"Oval panel", nullptr},
    {"SL control panel", nullptr},
    {"Order panel", nullptr},
    {"Proba panel", nullptr},
    {"Opti2 panel", nullptr},
    {"Angle panel", nullptr},
    {"Export panel", nullptr},
    {"Import panel", nullptr},
    {"CorPoly panel", nullptr},
    {"TrueView panel", nullptr},
    {"Graphics panel", nullptr},
    {"Settings panel", nullptr},
    {"VornCubes panel", nullptr},
    {"Quellar panel", nullptr},
};

// The group and its components; the components go before the group.
struct KindGroup {
    OBJECT group;
    std::vector<std::unique_ptr<ObjComp>> entries;
    ~KindGroup() { entries.clear(); }

    // Components are made in list order, so that a filled chooser lists
    // them in that order.
    void rebuild()
    {
        // Starting from nothing keeps a kind from being listed twice when a later registration
        // rebuilds the group.
        entries.clear();
        // The empty kind has no creator but is let in by its empty name. With only the Angle and
        // TrueView creators set, the group gets three components: the empty one, "Angle panel" and
        // "TrueView panel".
        for (PanelKind& kind : gKinds)
            if (kind.creator || !*kind.name)
                entries.push_back(std::make_unique<ObjComp>(&group, &kind, kind.name));
    }
};

// The group is constructed on the first call, and the same one serves all later calls.
KindGroup& Kinds()
{
    static KindGroup kinds;
    return kinds;
}

WORKBENCH_CONTOUR_SELECTION gContourSelection = nullptr;

// Null means either an unknown code or a row not filled yet; OpenByFactory does nothing in both
// cases.
OBJECT_FACTORY FactoryOf(int code)
{
    for (const WORKBENCH_PANEL_TYPE& row : gPanelTypes)
        if (row.code == code)
            return row.factory;
    return nullptr;
}

void OpenByFactory(int code)
{
    OBJECT_FACTORY factory = FactoryOf(code);
    if (!factory)
        return;
    auto* panel = dynamic_cast<PANEL*>(factory());
    if (!panel)
        return;
    RepaintDesktop();
    panel->show(1);
}

void RunContourTest()
{
    // No hook, or a hook answering false, ends the command silently. A true answer with no
    // contours selected still goes on to the test.
    std::vector<OBJECT*> contours;
    if (!gContourSelection || !gContourSelection(contours))
        return;
    // The check of the contours (with the two digits of words 2 and 3) is
    // not built; it only says so.
    ContourTest();
}

// The button hands back the pointer given to MakeCaptionButton as void*, so that argument must be
// a COMPONENT_LIST_PANEL* and not a pointer to one of its bases.
int PressRun(void* panel)
{
    static_cast<COMPONENT_LIST_PANEL*>(panel)->run();
    return 1;
}

OBJECT* NewTrueView() { return new TRUE_VIEW_PANEL; }

int OpenTrueView(void*)
{
    MakeTrueViewPanel();
    return 1;
}

int OpenAngle(void*)
{
    MakeAnglePanel();
    return 1;
}

const CommandBinding kSadBinding("sad", &SadCommand);

}  // namespace

const WORKBENCH_PANEL_TYPE* WorkbenchPanelTypes() { return gPanelTypes; }

// A second call for the same code replaces the factory, and null empties the row again. Neither
// touches what `sad init` has already registered.
bool SetWorkbenchPanelType(int code, OBJECT_FACTORY factory)
{
    for (WORKBENCH_PANEL_TYPE& row : gPanelTypes)
        if (row.code == code) {
            row.factory = factory;
            return true;
        }
    return false;
}

bool SetWorkbenchPanelKind(const char* name, WORKBENCH_CREATOR creator)
{
    // The empty kind is refused here so that it never gains a creator and choosing it stays
    // without effect.
    if (!name || !*name)
        return false;
    for (PanelKind& kind : gKinds)
        if (std::strcmp(kind.name, name) == 0) {
            kind.creator = creator;
            // Rebuilding at once makes the group follow the table: a new creator adds its kind at
            // its place in the list, and a null one takes it out.
            Kinds().rebuild();
            return true;
        }
    return false;
}

OBJECT* WorkbenchPanelKinds()
{
    KindGroup& kinds = Kinds();
    // The entries are empty only before the first rebuild, because a rebuild adds at least the
    // empty kind. This covers a list opened before a kind was set.
    if (kinds.entries.empty())
        kinds.rebuild();
    return &kinds.group;
}

void SetWorkbenchContourSelection(WORKBENCH_CONTOUR_SELECTION hook) { gContourSelection = hook; }

// The answer is 0 on all paths, so a caller can't tell an unknown word from a command that ran.
// Words are compared exactly, case included.
int SadCommand(int argc, char** argv)
{
    if (argc < 2 || !argv[1])
        return 0;
    const char* word = argv[1];
    if (std::strcmp(word, "init") == 0) {
        for (const WORKBENCH_PANEL_TYPE& row : gPanelTypes)
            if (row.factory)
                RegisterObjectType(row.factory, row.code, row.registryName, 0);
    } else if (std::strcmp(word, "contourTest") == 0) {
        RunContourTest();
    } else if (std::strcmp(word, "contourTestHeader") == 0) {
        ContourTestHeader();
    } else if (std::strcmp(word, "quellar") == 0) {
        OpenByFactory(QUELLAR_PANEL_TYPE);
    } else if (std::strcmp(word, "export") == 0) {
        OpenByFactory(EXPORT_PANEL_TYPE);
    } else if (std::strcmp(word, "import") == 0) {
        OpenByFactory(IMPORT_PANEL_TYPE);
    }
    return 0;
}

COMPONENT_LIST_PANEL::COMPONENT_LIST_PANEL() : EDIT_PANEL(nullptr, 600, 150, 160, 90, "Component list")
{
    kindList = new OBJECT_COMBO(this, 8, 30, 144);
    kindList->attach();
    FillObjCompChooser(*kindList, WorkbenchPanelKinds());
    runButton = MakeCaptionButton(window, 8, 55, 144, 27, "Run", &PressRun, this, "Open the chosen panel");
}

COMPONENT_LIST_PANEL::~COMPONENT_LIST_PANEL() = default;

void COMPONENT_LIST_PANEL::run()
{
    OBJECT* chosen = kindList->getObject();
    if (!IsObjComp(chosen))
        return;
    // The component's value is the address of the gKinds row passed in rebuild, so the creator is
    // read from the table at the moment of the press.
    const auto* kind = static_cast<const PanelKind*>(static_cast<ObjComp*>(chosen)->value());
    if (kind && kind->creator)
        kind->creator(nullptr);
}

COMPONENT_LIST_PANEL* OpenComponentList()
{
    auto* panel = new COMPONENT_LIST_PANEL;
    panel->show(1);
    return panel;
}

void ClearContourHistory(OBJECT_COMBO* contours)
{
    const std::vector<OBJECT*> history = contours->history();
    if (history.empty())
        return;
    // The count has to be printed before the history is cleared.
    TerminalTextOut << static_cast<int>(history.size()) << endl;
    contours->selectByUser(nullptr);
    contours->clearHistory();
}

// The order of these calls doesn't affect the order of registration or of the list; both follow
// the tables.
void InstallWorkbenchPanels()
{
    SetWorkbenchPanelType(WORKBENCH_TRUE_VIEW_TYPE, &NewTrueView);
    SetWorkbenchPanelKind("Angle panel", &OpenAngle);
    SetWorkbenchPanelKind("TrueView panel", &OpenTrueView);
    InstallGeomPanel();
    InstallOvalPanel();
    InstallProbaPanel();
    InstallVornCubesPanel();
    InstallExportPanel();
    InstallImportPanel();
    InstallGraphicsPanels();
    InstallContourOptimizationPanel();
    InstallOrderPanel();
    InstallQuellarPanel();
}
