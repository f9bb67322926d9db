/*
 * Registers actions under their captions, fills the main menu from caption tables and builds the
 * bar of buttons along a screen edge. The caption is the key that joins these parts: menu items
 * and buttons find their action by its text. Menus look it up each time they are filled, but a
 * button is enabled or disabled once, when the bar is built, so actions have to be registered
 * before CreateWorkspaceBar. gBar holds the one bar; making a new one destroys the old one first.
 */
#include "ui/desktop/WorkspaceBar.h"

#include "platform/Paths.h"

#include "Device/EngineDevice.h"
#include "Device/MotorSystem.h"
#include "mainlib/EventLog.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "glue_vc/HookTable.h"
#include "mainlib/Console.h"
#include "mainlib/MainLoop.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/TextReader.h"
#include "Photo/ScenePanels.h"
#include "ui/desktop/AboutPanel.h"
#include "ui/desktop/ExitPrompts.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/desktop/FilePath.h"
#include "mainlib/ProjectFilters.h"
#include "ui/toolkit/Menu.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/desktop/ProjectDialogs.h"
#include "ui/desktop/ProjectState.h"
#include "ui/toolkit/WorkspaceActions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

// ---- Actions by caption --------------------------------------------------------------------

namespace {

void VitrelMicroscope()
{
    error_printf("Vitrel software is not supported\n");
}

// Figures, placements and group defects of another project.
class FindModelsFilter : public ProjectTypeFilter {
public:
    // Answers the type itself to let an object through and 0 to leave it out.
    int filter(int type) override
    {
        const bool model = type == 0x0A01 || type == 0x0A02 || type == 0x0A03 || type == 0x0E00 || type == 0x0E01;
        return model ? type : 0;
    }
};

// Each scene's object operation with the found figure; what it answers
// is deleted.
int ShowFoundModel(OBJECT* panel, void* figure)
{
    // Panels that are not scene panels are passed over, and a null answer is harmless to delete.
    if (SCENE_PANEL* scene = AsScenePanel(panel))
        delete scene->findSceneObjects(static_cast<OBJECT*>(figure), 1);
    return 0;
}

// The chosen object stays in the project it was loaded into; a figure is
// shown in the scenes.
int KeepFoundModel(int kind, OBJECT* object, void*)
{
    // The tests run from left to right, so the scenes are visited only for kind 1 with a figure;
    // the function answers 1 in either case.
    if (kind == 1 && IsFigure(object) && ForEachScenePanel(&ShowFoundModel, object) > 0)
        PostCallEx(nullptr, nullptr, nullptr, 0);
    return 1;
}

// The bar's and the main menu's own actions.
struct BAR_ACTION {
    const char* caption;
    WORKSPACE_ACTION action;
};

// The captions must match the menu tables and kButtons letter for letter, dots included. Lambdas
// wrap functions whose result has to be dropped, such as OpenFindModelsDialog, which returns its
// browser.
const BAR_ACTION kBarActions[] = {
    {"Tune Vitrel Microscope...", &VitrelMicroscope},
    {"Write event log", [] { WriteEventLogDialog(); }},
    {"Free event log",
     [] {
         FreeEventLog();
         message_printf("The event log is emptied.\n");
     }},
    {"Motor System Save Mode",
     [] {
         if (SetEngineSaveModeTime())
             message_printf("The motor system's save mode starts now.\n");
         else
             error_printf("No engine system: the save mode needs the station.\n");
     }},
    {"Clear motor queue", &ClearMotorQueue},
    {"Open project...", &OpenProjectWithPrompt},
    {"Save project as...", [] { SaveProjectAsDialog(); }},
    {"Find models...", [] { OpenFindModelsDialog(); }},
    {"About...", [] { OpenAboutPanel(); }},
    {"Exit", &ExitWithPrompt},
};

// The action is read from the entry at the click, not when the menu was filled; an entry without
// an action does nothing.
void RunAction(void* entry)
{
    if (WORKSPACE_ACTION action = static_cast<const WORKSPACE_ACTION_ENTRY*>(entry)->action)
        action();
}

// An item calling the caption's action; disabled without one, or while
// the action has nothing to work on.
// The item shows label (null: the caption) with the extra flags.
void AddAction(MENU* menu, const char* caption, const char* label = nullptr, int extraFlags = 0)
{
    const WORKSPACE_ACTION_ENTRY* entry = FindWorkspaceActionEntry(caption);
    if (!label)
        label = caption;
    // An unknown caption still gets its item, only disabled, so the menu keeps its layout whatever
    // has been registered.
    if (!entry) {
        menu->addItem(nullptr, nullptr, label, MENU_ITEM_DISABLED | extraFlags);
        return;
    }
    // An entry without an available function counts as usable. The test is made while the menu is
    // being filled, so an open menu does not follow later changes.
    const int flags = entry->available && !entry->available() ? MENU_ITEM_DISABLED : 0;
    menu->addItem(&RunAction, const_cast<WORKSPACE_ACTION_ENTRY*>(entry), label, flags | extraFlags)->tipText =
        entry->tip;
}

}  // namespace

FILE_BROWSER* OpenFindModelsDialog()
{
    // Static, because the browser is still there after this function returns and the filter's
    // address has to stay valid for it.
    static FindModelsFilter filter;
    return OpenFileDialogWithHandler(&KeepFoundModel, &filter, nullptr, "Find model");
}

void InstallWorkspaceBarActions()
{
    for (const BAR_ACTION& a : kBarActions)
        SetWorkspaceAction(a.caption, a.action);
}

// ---- Opening projects ----------------------------------------------------------------------

namespace {

void OpenDialog(void*)
{
    OpenProjectDialog();
}

// The prompt's "save first" branch: the dialog is passed on as the step to take after the save
// instead of being opened here.
void SaveThenOpenDialog(void*)
{
    SaveProjectThen(&OpenDialog, nullptr);
}

// Holds the one recent path that waits for the prompt; a later choice overwrites it. The string is
// never deleted, so it stays usable while static objects are destroyed at exit.
std::string& PendingRecent()
{
    static auto* path = new std::string;
    return *path;
}

void OpenPendingLater(void*)
{
    OpenProjectLater(PendingRecent().c_str());
}

void SaveThenOpenPending(void*)
{
    SaveProjectThen(&OpenPendingLater, nullptr);
}

}  // namespace

void OpenProjectWithPrompt()
{
    // The first callback saves and then opens, the second opens without saving.
    SaveChangesPrompt(&SaveThenOpenDialog, &OpenDialog, nullptr);
}

void OpenRecentWithPrompt(const char* path)
{
    if (!path)
        return;
    // Copied, because the caller's text may belong to a FILE_PATH that goes with its menu, while
    // the prompt's callbacks read the path later.
    PendingRecent() = path;
    SaveChangesPrompt(&SaveThenOpenPending, &OpenPendingLater, nullptr);
}

// ---- Menus -----------------------------------------------------------------------------------

namespace {

// A null entry marks a separator. The fill loops must test for it before they build a std::string
// from the caption, since a null pointer is not allowed there.
constexpr const char* kSeparator = nullptr;
// Must stay equal to the entry in kMainSubmenu: FillMainSubmenu compares the two texts, and a
// difference would lose the "scanning blocked" label.
constexpr const char* kHolderCheckItem = "Check vertical holder offset";

// The order here is the order in the menu. The captions serve as lookup keys with their spelling
// as it stands; one that matches no registered action shows as a disabled item.
const char* const kInnerToolsMenu[] = {
    "Create diamond...", "Create octahedron", "Create screen", kSeparator, "Intersect models...",
    "Intersect 3 models...", "Photo...", "Contour...", "Color...", "Default color for models...",
    "Cutting information (obsolette)...", "Rough classification...", "Algorithms...", "Cutting sample...",
    "Parameter appraiser...", "Adjust Parameter appraiser...", "Adjust Parameter appraiser for all diamonds",
    "Timer...", "Registry...", "Corvane...", "Advanced Vorn Options...", "Vorn Options...", "Options...",
    kSeparator, "Decode price list...", kSeparator, "2-dim axis...", "Diamond price...", "Crystal price...",
    "Mouse control...", "Oval...", "Defect...", "Terminal...", "testDropPanel", "Clipboard...",
    "Diamond simple models...", "Old system settings...", "hidefunction", "Cutting diamond...", "Emmersion...",
    kSeparator, "Test Adjustment",
};

// Each caption names an action, except the separators and "Intensive Motor Test", which
// FillMainSubmenu turns into a submenu.
const char* const kMainSubmenu[] = {
    "Create scene", "Scene control panel...", kSeparator, "Scan polished diamond...",
    "Check vertical holder offset", kSeparator, "Figure...", "Movement...", "Marking...", "Motor...",
    "Light panel...", "Scan photo series panel...", "Move motor per...", "Camera...", "Inner...", "Outer...",
    kSeparator, "In cross...", "Tune hardware...", "Intensive Motor Test", "Tune motor: Axis...",
    "Tune motor: Jigsaw...", "Tune: Photo information...", "Tune...", "Tune Vitrel Microscope...",
    "Tune low-level hardware...", "Microscope tune...", "Microscope tune...(old)", "Photo system...",
    "Tune translator...", "Tune translator angles...", "Tune paralax...", "Tune: Contour info...",
    "Tune: Warm-up...", "Tune: Sharpness", "External snapshot...", "Octahedron test...", "Motor test panel",
    kSeparator, "Write event log", "Free event log", kSeparator, "Express Tune Zoom Settings...", kSeparator,
    "Norvet Hardware Test...", "Test camera HW trigger", "Brutting Test...", "Motor Init Test...",
    "Motor System Save Mode", kSeparator, "Clear motor queue",
};

struct SCRIPT_ITEM {
    const char* caption;
    const char* file;
};

// Menu items carry the address of a row as their argument, so the table has to stay in static
// storage.
const SCRIPT_ITEM kScripts[] = {
    {"Update Price List", "UpdatePL.ini"},
    {"Encode Price List", "EncodePL.ini"},
};

bool ScriptExists(const char* file)
{
    // Existence is tested by opening the file; the pointer releases the reader again at once. The
    // main menu runs this test whenever it is filled.
    std::unique_ptr<FileReader> reader(OpenFileReader(file));
    return reader != nullptr;
}

void RunScriptItem(void* script)
{
    // For the first row this gives the line "run UpdatePL.ini".
    const std::string line = std::string("run ") + static_cast<const SCRIPT_ITEM*>(script)->file;
    RunCommandLine(line.c_str(), 0);
}

void FillScenePanelMenu(MENU* menu, void* panel)
{
    // The query takes the menu through the address of a void pointer, so the panel can add its own
    // items to it.
    void* out = menu;
    static_cast<OBJECT*>(panel)->query(SCENE_PANEL_MENU_QUERY, &out);
}

void SaveCurrentChosen(void*)
{
    SaveCurrentProject();
}

void RecentChosen(void* path)
{
    // The path object is a dependent of the menu, which is why OpenRecentWithPrompt takes a copy
    // of the text.
    OpenRecentWithPrompt(static_cast<FILE_PATH*>(path)->fullPath());
}

}  // namespace

void FillMainSubmenu(MENU* menu, void*)
{
    // The separator test comes first because the later branches build strings from the caption.
    // The holder item keeps its caption as the lookup key and changes only its label and emphasis.
    for (const char* caption : kMainSubmenu) {
        if (caption == kSeparator)
            menu->addSeparator();
        else if (std::string(caption) == "Intensive Motor Test")
            menu->addSubmenu(&FillIntensiveMotorTestMenu, nullptr, caption, 0);
        else if (std::string(caption) == kHolderCheckItem && GetHolderRealignFlag())
            // Scanning waits for the holder check: the item says so.
            AddAction(menu, caption, "Check vertical holder offset (scanning blocked)", MENU_ITEM_EMPHASISED);
        else
            AddAction(menu, caption);
    }
}

void FillInnerToolsMenu(MENU* menu, void*)
{
    for (const char* caption : kInnerToolsMenu) {
        if (caption == kSeparator)
            menu->addSeparator();
        else
            AddAction(menu, caption);
    }
}

void FillImportExportMenu(MENU* menu, void*)
{
    AddAction(menu, "Export Tessimor model (tsm)...");
    AddAction(menu, "Import data from another scanner (MMD)...");
    menu->addSeparator();
    AddAction(menu, "Import cutting from GemCad ascii format (ASC)...");
}

void FillMiscellaneousMenu(MENU* menu, void*)
{
    for (const SCRIPT_ITEM& script : kScripts)
        menu->addItem(&RunScriptItem, const_cast<SCRIPT_ITEM*>(&script), script.caption,
                      ScriptExists(script.file) ? 0 : MENU_ITEM_DISABLED);
}

void FillMainMenu(MENU* menu, void*)
{
    if (!menu)
        return;
    menu->setMaxWidth(MAIN_MENU_WIDTH);
    menu->addSubmenu(&FillMainSubmenu, nullptr, "Main", 0);
    menu->addSubmenu(&FillInnerToolsMenu, nullptr, "Inner", 0);
    // Looked up at each fill; without a registered submenu a disabled one of the same name keeps
    // the place.
    if (MENU_FILL tune = FindWorkspaceSubmenu("Tune hardware"))
        menu->addSubmenu(tune, nullptr, "Tune hardware", 0);
    else
        menu->addSubmenu(nullptr, nullptr, "Tune hardware", MENU_ITEM_DISABLED);
    menu->addSubmenu(&FillImportExportMenu, nullptr, "Import/Export", 0);
    menu->addSubmenu(&FillRestoreMenu, nullptr, "Restore", 0);
    // One existing script is enough to open the submenu, where the missing ones show disabled;
    // with none the entry itself is disabled.
    const bool anyScript = std::any_of(std::begin(kScripts), std::end(kScripts),
                                       [](const SCRIPT_ITEM& s) { return ScriptExists(s.file); });
    if (anyScript)
        menu->addSubmenu(&FillMiscellaneousMenu, nullptr, "Miscellaneous", 0);
    else
        menu->addItem(nullptr, nullptr, "Miscellaneous", MENU_ITEM_DISABLED);
    menu->addSeparator();
    AddAction(menu, "Status panel...");
    menu->addSeparator();

    // The visiting lambda captures nothing, so that it can be passed as a plain function; the menu
    // and the current object reach it through this struct.
    struct Visit {
        MENU* menu;
        OBJECT* current;
    } visit{menu, GetCurrentObject()};
    const int scenes = ForEachScenePanel(
        [](OBJECT* panel, void* data) {
            auto* v = static_cast<Visit*>(data);
            const char* name = panel->getName();
            v->menu->addSubmenu(&FillScenePanelMenu, panel, name ? name : "",
                                panel == v->current ? MENU_ITEM_EMPHASISED : 0);
            return 0;
        },
        &visit);
    // Without scene panels this separator is left out, or two would stand next to each other.
    if (scenes > 0)
        menu->addSeparator();

    AddAction(menu, "Open project...");
    AddAction(menu, "Load project...");
    // The save item exists only while the project has a file; with unsaved changes its text begins
    // "Save project: * ".
    if (const char* current = GetCurrentProjectFile()) {
        const std::string text = std::string("Save project: ") + (IsProjectModified() ? "* " : "") +
                                 SHORT_PATH(platform::shownPath(current).c_str(), 40);
        menu->addItem(&SaveCurrentChosen, nullptr, text.c_str(), 0);
    }
    AddAction(menu, "Save project as...");
    AddAction(menu, "Find models...");
    AddAction(menu, "Recognition project...");
    AddAction(menu, "Rough Models Resemblance...");
    AddAction(menu, "About...");
    const auto& recent = GetRecentProjectFiles();
    if (!recent.empty()) {
        menu->addSeparator();
        for (const std::string& path : recent) {
            // The label shows a shortened form of the path, but the click needs the full one, so
            // each item gets its own path object, handed to the menu as a dependent.
            auto* kept = new FILE_PATH(path.c_str());
            kept->flags |= 1;  // lives as long as the menu
            menu->addDependent(kept);
            menu->addItem(&RecentChosen, kept, SHORT_PATH(platform::shownPath(path).c_str(), 50).c_str(), 0);
        }
    }
    menu->addSeparator();
    AddAction(menu, "Exit");
}

// ---- The bar -------------------------------------------------------------------------------

namespace {

// An 8-bit picture drawn once.
template <int W, int H>
struct Picture {
    // Rows follow each other without gaps: in a 48 wide picture the pixel at x 10, y 8 is number 8
    // * 48 + 10 = 394.
    std::array<uint8_t, W * H> pixels;
};

constexpr uint8_t kWorkspaceBarFace = 184, kInk = 176, kWorkspaceBarLight = 188;

const uint8_t* OpenProjectPicture()
{
    // Drawn on the first call and kept in static storage, so the pointer handed to a control
    // outlives any bar. The body covers x 10 to 37 and y 8 to 25, with a 10 wide tab in the two
    // rows above it.
    static const Picture<48, 32> picture = [] {
        Picture<48, 32> p{};
        p.pixels.fill(kWorkspaceBarFace);
        for (int y = 8; y < 26; ++y)
            for (int x = 10; x < 38; ++x) {
                const bool edge = y == 8 || y == 25 || x == 10 || x == 37;
                p.pixels[y * 48 + x] = edge ? kInk : kWorkspaceBarLight;
            }
        for (int x = 10; x < 20; ++x)
            p.pixels[6 * 48 + x] = p.pixels[7 * 48 + x] = kInk;
        return p;
    }();
    return picture.pixels.data();
}

// A button is as wide as the larger of unit * factor and bitmapWidth. Factor 0 therefore means the
// fixed bitmap width: with a unit of 147, Undo is 32 wide and Exit 147.
struct BAR_BUTTON {
    int bitmapWidth;  // also the least width
    int bitmapHeight;
    int factor;
    const char* caption;
    const uint8_t* (*bitmap)();
    int bitmapX;
    int bitmapY;
    const char* action;  // the caption of its action
    MENU_FILL contextMenu;
    const char* picture;
    const char* tip;
};

// The buttons are placed in this order. Each control gets the address of its row as the click
// argument, so the rows must not move while a bar exists.
const BAR_BUTTON kButtons[] = {
    {48, 32, 0, nullptr, &OpenProjectPicture, 0, 0, "Open project...", nullptr, nullptr, "Open a project"},
    {0, 0, 1, "Figure", nullptr, 0, 0, "Figure...", nullptr, nullptr, "Figures of the project"},
    {32, 32, 0, nullptr, &MovementIconPicture, 0, 0, "Movement...", nullptr, nullptr, "Movement panel"},
    {32, 32, 0, nullptr, &CreateDiamondIconPicture, 0, 0, "Create diamond...", nullptr, nullptr, "Create a diamond"},
    {0, 0, 1, "Motor", nullptr, 0, 0, "Motor...", nullptr, nullptr, "Motor panel"},
    {0, 0, 1, "Light", nullptr, 0, 0, "Light panel...", nullptr, nullptr, "Light panel"},
    {0, 0, 1, "Express", nullptr, 0, 0, "Express Tune Zoom Settings...", nullptr, nullptr, "Express zoom tuning"},
    {0, 0, 1, "Rough", nullptr, 0, 0, "Rough classification...", nullptr, nullptr, "Rough classification"},
    {0, 0, 1, "INNER", nullptr, 0, 0, "Inner...", nullptr, nullptr, "Inner objects"},
    {32, 32, 0, "U", nullptr, 0, 0, "Undo", &FillUndoMenu, "System\\Undo.bmp", "Undo (right click: the steps)"},
    {32, 32, 0, "R", nullptr, 0, 0, "Redo", &FillRedoMenu, "System\\Redo.bmp", "Redo (right click: the steps)"},
    {32, 0, 1, "Exit", nullptr, 0, 0, "Exit", nullptr, nullptr, "End the program"},
};

// Null while there is no bar; OpenMainMenu then opens at the mouse.
SYSTEM_PANEL* gBar = nullptr;

// The maker of the workspace record and the record's type.
WORKSPACE_RECORD_MAKER gRecordMaker = nullptr;
int gRecordType = 0;

// The workspace record the bar linked to the process objects (they hold
// it).
OBJECT* gBarSettings = nullptr;

// At the program's end the root's links go before anything deletes what
// they hold: the bar's record goes first, while the root still holds it (a
// record that went earlier has left the root's links).
void DeleteBarSettingsAtExit()
{
    // The saved pointer is only compared, not followed, until the root's links show that the
    // record is still there; the type test also rules out another kind of object at a reused
    // address.
    OBJECT* const settings = std::exchange(gBarSettings, nullptr);
    for (OBJECT* object : LinkTargets(&ProcessObjectsRoot))
        if (object == settings && object->getType() == gRecordType) {
            delete settings;
            return;
        }
}

int WorkspaceBarButtonClicked(void* button)
{
    const char* caption = static_cast<const BAR_BUTTON*>(button)->action;
    const std::string name(caption);
    // Undo and Redo are handled before the action table is asked, so an action registered under
    // either name would not run from the bar.
    if (name == "Undo")
        UndoOneStep();
    else if (name == "Redo")
        RedoOneStep();
    else if (WORKSPACE_ACTION action = FindWorkspaceAction(caption))
        action();
    return 0;
}

int StartClicked(void*)
{
    OpenMainMenu();
    return 0;
}

// Has to accept the same cases as WorkspaceBarButtonClicked, or a button would be disabled
// although its click works, or enabled without effect.
bool HasAction(const BAR_BUTTON& b)
{
    const std::string name(b.action);
    return name == "Undo" || name == "Redo" || FindWorkspaceAction(b.action) != nullptr;
}

}  // namespace

int WorkspaceBarUnit(int width)
{
    // The division drops the remainder: a width of 1920 gives 1919 / 13 = 147, while 300 gives 23
    // and is raised to 24.
    return std::max((width - 1) / 13, 24);
}

MENU* OpenMainMenu()
{
    if (!gBar)
        return ShowPopupMenuAtMouse(&FillMainMenu, nullptr);
    return ShowPopupMenu(&FillMainMenu, nullptr, gBar->left + 1 + 1, gBar->top + 1 + 1);
}

// Works in fixed steps: the old bar goes, the buttons are assigned to rows, the row count gives
// the height, and only then are the panel and its controls made. The popup bounds and the
// workspace record follow.
SYSTEM_PANEL* CreateWorkspaceBar(int flags)
{
    DestroyWorkspaceBar();
    const Gr_box screen = GetScreenBox();
    // The screen box includes its right and bottom edges, hence the + 1.
    const int w = screen.right - screen.left + 1;
    const int unit = WorkspaceBarUnit(w);

    struct Placed {
        const BAR_BUTTON* button;
        int row;
        int x;
        int width;
    };
    std::vector<Placed> placed;
    std::vector<int> rowEnds;
    // x is the left edge of the next button, running the sum of button widths in the row. The
    // first row begins after the Start button and has the smaller limit.
    int row = 0, x = 1 + WORKSPACE_START_WIDTH, running = 0, limit = w - 89;
    for (const BAR_BUTTON& b : kButtons) {
        const int width = std::max(unit * b.factor, b.bitmapWidth);
        // At w 300 the unit is 24 and the first limit 211: seven buttons take 208, so "Rough" with
        // 24 more opens the second row. Testing running > 0 keeps a button wider than the limit
        // from leaving an empty row before it.
        if (running > 0 && running + width > limit) {
            rowEnds.push_back(x);
            ++row;
            x = 1;
            running = 0;
            limit = w - 25;
        }
        placed.push_back({&b, row, x, width});
        x += width;
        running += width;
    }
    // The last row's end is added here, so the size of rowEnds is the number of rows, which the
    // height relies on.
    rowEnds.push_back(x);
    const int height = int(rowEnds.size()) * WORKSPACE_BAR_ROW + 2;
    // With a screen bottom of 1079 and a height of 34 the top is 1046, and the last bar row falls
    // exactly on 1079.
    const int top = (flags & WORKSPACE_BOTTOM) ? screen.bottom - height + 1 : screen.top;

    gBar = new SYSTEM_PANEL(screen.left, top, w, height);
    gBar->setText("Workspace");
    gBar->setLayer(0);
    auto* start = new BUTTON(gBar, 1, 1, WORKSPACE_START_WIDTH, WORKSPACE_BAR_ROW, nullptr, &StartClicked, nullptr);
    start->setText("Start");
    start->tipText = "The main menu";
    for (const Placed& p : placed) {
        const BAR_BUTTON& b = *p.button;
        auto* c = new BITMAP_CONTROL(gBar, p.x, p.row * WORKSPACE_BAR_ROW + 1, p.width, WORKSPACE_BAR_ROW,
                                     &WorkspaceBarButtonClicked, const_cast<BAR_BUTTON*>(&b));
        if (b.caption)
            c->setText(b.caption);
        if (b.bitmap) {
            // Half of the spare width and height goes before the picture. The box below includes
            // its edges: a 48 wide picture at 0 ends at 47.
            const int bx = b.bitmapX + (p.width - b.bitmapWidth) / 2;
            const int by = b.bitmapY + (WORKSPACE_BAR_ROW - b.bitmapHeight) / 2;
            c->pixels = b.bitmap();
            c->pixelBox = Gr_box{bx, by, bx + b.bitmapWidth - 1, by + b.bitmapHeight - 1};
            c->flags |= WIDGET_SINGLE_IMAGE;
        }
        if (b.picture)
            c->setPictureFile(b.picture, 0, b.bitmapX, b.bitmapY);
        if (b.contextMenu)
            c->setContextMenu(b.contextMenu);
        c->tipText = b.tip;
        // Decided once for this bar: an action registered afterwards does not enable its button
        // until the bar is created again.
        if (!HasAction(b))
            c->enable(false);
    }
    // The rest of each row, inside the frame.
    for (size_t r = 0; r < rowEnds.size(); ++r)
        if (rowEnds[r] < w - 1)
            new BITMAP_CONTROL(gBar, rowEnds[r], int(r) * WORKSPACE_BAR_ROW + 1, w - 1 - rowEnds[r],
                               WORKSPACE_BAR_ROW);
    gBar->redraw();

    // Popups keep two rows clear of the bar: with the bar's top at 1046 they end at 1043, and
    // below a bar covering 0 to 33 they start at 36.
    if (flags & WORKSPACE_BOTTOM)
        SetPopupScreenBounds(screen.left, screen.top, screen.right, top - 1 - 2);
    else
        SetPopupScreenBounds(screen.left, top + height + 2, screen.right, screen.bottom);

    // A record of this type already linked to the root is left in use, so creating the bar again
    // does not add a second one.
    bool linked = false;
    for (OBJECT* object : LinkTargets(&ProcessObjectsRoot))
        linked = linked || object->getType() == gRecordType;
    if (!linked && gRecordMaker) {
        // A static initialiser runs once, so the exit handler is registered a single time however
        // often a record is made.
        static const bool kBarSettingsAtExit = std::atexit(&DeleteBarSettingsAtExit) == 0;
        (void)kBarSettingsAtExit;
        gBarSettings = gRecordMaker();
        LinkObjects(&ProcessObjectsRoot, gBarSettings);
    }
    return gBar;
}

// Takes effect at the next CreateWorkspaceBar; a bar that already exists gets no record from this
// call.
void SetWorkspaceRecordMaker(WORKSPACE_RECORD_MAKER make, int type)
{
    gRecordMaker = make;
    gRecordType = type;
}

// The check runs when the hook is asked and tells whether a maker is set at that moment.
const HookEntry kHookWorkspaceRecordMaker("WorkspaceRecordMaker", [] { return gRecordMaker != nullptr; });

SYSTEM_PANEL* GetWorkspaceBar()
{
    return gBar;
}

void DestroyWorkspaceBar()
{
    if (!gBar)
        return;
    SYSTEM_PANEL* bar = gBar;
    // Cleared before anything is deleted, so that GetWorkspaceBar and OpenMainMenu do not meet a
    // half destroyed bar.
    gBar = nullptr;
    // Read while the bar still exists: the desktop under it is repainted after the delete.
    const Gr_box box = bar->bounds();
    DeleteWindowControls(bar);
    delete bar;
    PaintDesktopArea(box);
    // Without a bar popups may use the whole screen again; CreateWorkspaceBar narrows the bounds
    // once more for a new one.
    const Gr_box screen = GetScreenBox();
    SetPopupScreenBounds(screen.left, screen.top, screen.right, screen.bottom);
}

void InstallWorkspaceBar()
{
    CreateWorkspaceBar(WORKSPACE_BOTTOM);
}
