#include "ui/desktop/MenuActions.h"

#include "Diamond/IniCuttings.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Widgets.h"
#include "Device/PanelPositions.h"
#include "mainlib/Desktop.h"
#include "mainlib/Object.h"
#include "ui/desktop/ExitPrompts.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/desktop/MouseDrag.h"
#include "ui/toolkit/Edit.h"
#include "mainlib/KeyDispatch.h"
#include "ui/desktop/Terminal.h"
#include "ui/desktop/TimerStatisticsPanel.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/toolkit/WorkspaceActions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// The file browser of "Import cutting from GemCad ascii format (ASC)...":
// a design that cannot be read is said so, and the browser stays open.
int GemCadImportDialog(int kind, void*, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    FILE_DIALOG_SITE site(request, browser);
    if (kind == BROWSER_DESCRIBE) {
        site.setTitle("Import cutting from ASCII format");
        site.setButtonText("Import");
        char filter[64];
        std::snprintf(filter, sizeof filter, "GemCad ASCII file (*.asc)\n*.asc\nAsc\n%i\n", 13);
        site.addFileType(filter);
        site.setListMode(true);
        site.setMustExist(true);
        site.setExtraField(false);
        return 0;
    }
    std::string path;
    if (kind != BROWSER_RUN || !site.getPath(path))
        return 0;
    if (!AcceptGemCadImport(path.c_str())) {
        ShowMessage("Warning !", "Cannot import cutting from file.", "OK", nullptr, nullptr);
        site.refuse();
    }
    return 0;
}

// ---- The "INNER OBJECTS" palette ----------------------------------------------------------

constexpr int kInnerPaletteWidth = 272;
constexpr int kInnerPaletteHeight = 136;

// The palette's buttons and the price button's menu reach the panels of
// the folders above the desktop through the actions of their captions.
void RunWorkspaceAction(const char* caption)
{
    if (WORKSPACE_ACTION action = FindWorkspaceAction(caption))
        action();
}

void PriceButtonChosen(void* caption) { RunWorkspaceAction(static_cast<const char*>(caption)); }

// The price button's context menu: each entry disabled while its caption
// has no action.
void FillPriceButtonMenu(MENU* menu, void*)
{
    struct ENTRY {
        const char* text;
        const char* caption;
    };
    static const ENTRY kEntries[] = {
        {"Price list v1.0", "Diamond price..."},
        {"Crystal class v1.0", "Crystal price..."},
        {"Defects (defect.001)", "Defect library"},
        {"Create 2-dim diamond", "Create 2-dim diamond"},
    };
    for (const ENTRY& e : kEntries) {
        const bool installed = FindWorkspaceAction(e.caption) != nullptr;
        menu->addItem(installed ? &PriceButtonChosen : nullptr, const_cast<char*>(e.caption), e.text,
                      installed ? 0 : MENU_ITEM_DISABLED);
    }
}

// The palette's 32 x 32 pictures (one face), in the bar's colours.
constexpr uint8_t kPictureFace = 184, kPictureInk = 176, kPictureDark = 180;

struct PALETTE_PICTURE {
    uint8_t pixels[32 * 32];
    void dot(int x, int y, uint8_t c = kPictureInk) { pixels[y * 32 + x] = c; }
    void line(int x0, int y0, int x1, int y1, uint8_t c = kPictureInk)
    {
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= steps; ++i)
            dot(x0 + (x1 - x0) * i / std::max(steps, 1), y0 + (y1 - y0) * i / std::max(steps, 1), c);
    }
};

const uint8_t* OctahedronPicture()
{
    static const PALETTE_PICTURE picture = [] {
        PALETTE_PICTURE p;
        std::fill(std::begin(p.pixels), std::end(p.pixels), kPictureFace);
        // Two pyramids on a square seen from the side.
        p.line(16, 5, 6, 16);
        p.line(16, 5, 26, 16);
        p.line(6, 16, 16, 27);
        p.line(26, 16, 16, 27);
        p.line(6, 16, 26, 16, kPictureDark);
        p.line(16, 5, 16, 27, kPictureDark);
        return p;
    }();
    return picture.pixels;
}

const uint8_t* PricePicture()
{
    static const PALETTE_PICTURE picture = [] {
        PALETTE_PICTURE p;
        std::fill(std::begin(p.pixels), std::end(p.pixels), kPictureFace);
        // A price tag with its hole.
        p.line(8, 10, 20, 10);
        p.line(8, 22, 20, 22);
        p.line(8, 10, 8, 22);
        p.line(20, 10, 26, 16);
        p.line(20, 22, 26, 16);
        for (int y = 14; y <= 18; ++y)
            p.line(11, y, 17, y, kPictureDark);
        p.dot(22, 16);
        return p;
    }();
    return picture.pixels;
}

const uint8_t* IntersectPicture()
{
    static const PALETTE_PICTURE picture = [] {
        PALETTE_PICTURE p;
        std::fill(std::begin(p.pixels), std::end(p.pixels), kPictureFace);
        // Two overlapping squares, their common part filled.
        p.line(5, 7, 19, 7);
        p.line(5, 21, 19, 21);
        p.line(5, 7, 5, 21);
        p.line(19, 7, 19, 21);
        p.line(12, 12, 26, 12);
        p.line(12, 26, 26, 26);
        p.line(12, 12, 12, 26);
        p.line(26, 12, 26, 26);
        for (int y = 13; y < 21; ++y)
            p.line(13, y, 18, y, kPictureDark);
        return p;
    }();
    return picture.pixels;
}

struct PALETTE_BUTTON {
    int x, y;
    const char* face;
    void (*action)();  // null: not built, the button is disabled
    const char* tip;
    // The inner tools menu's entry whose action the button runs, for tools
    // of the folders above the desktop: disabled while none is installed.
    const char* entry = nullptr;
    // A picture instead of the face text.
    const uint8_t* (*picture)() = nullptr;
    // The button's context menu; null: none.
    MENU_FILL contextMenu = nullptr;
};

const PALETTE_BUTTON kPaletteButtons[] = {
    {8, 32, "Dia", nullptr, "Create a diamond: diamond figures of the cuttings", "Create diamond...",
     &CreateDiamondIconPicture},
    {40, 32, "Oct", nullptr, "Create an octahedron", "Create octahedron", &OctahedronPicture},
    {72, 32, "W", nullptr, "Create a screen: a live video window at the mouse", "Create screen"},
    {104, 32, "Cl", nullptr, "The display palette's colours", "Color..."},
    {136, 32, "Ms", &OpenMousePanel, "Mouse control: what a drag of the selection does"},
    {168, 32, "$", nullptr, "Diamond price list (right click: the other price lists)", "Diamond price...",
     &PricePicture, &FillPriceButtonMenu},
    {200, 32, "X", nullptr, "Intersect models: the common body of two figures", "Intersect models...",
     &IntersectPicture},
    {232, 32, "Oval", nullptr, "Oval: the oval crystal panel", "Oval..."},
    {8, 64, "Ph", nullptr, "Photo: the photo files of the folder and of the project", "Photo..."},
    {40, 64, "Cn", nullptr, "The engine's contours", "Contour..."},
    {72, 64, "Def", nullptr, "Defect: outline a defect on photos and locate it", "Defect..."},
    {104, 64, "Disp", &OpenTerminal, "The engine's terminal"},
    {136, 64, "Reg", nullptr, "The station's registry rows and its settings file", "Registry..."},
    {168, 64, "--", nullptr, "Drop system"},
    {200, 64, "Rc", nullptr, "Clipboard"},
    {232, 64, "Mod", nullptr, "The loaded diamond forms", "Diamond simple models..."},
    {104, 96, "Sys", nullptr, "Old system settings: no longer kept"},
    {136, 96, "Clean", &SystemKeyAction, "Hidden function"},
    {168, 96, "Timer", [] { OpenTimerStatisticsPanel(); }, "The engine's timers"},
    {200, 96, "Cut", nullptr, "Cutting variants", "Cutting diamond..."},
    {232, 96, "Em", nullptr, "The emulsion figure and value", "Emmersion..."},
};

int PaletteButtonClicked(void* button)
{
    const auto* b = static_cast<const PALETTE_BUTTON*>(button);
    if (b->entry)
        RunWorkspaceAction(b->entry);
    else if (b->action)
        b->action();
    return 1;
}

bool PaletteButtonBuilt(const PALETTE_BUTTON& b)
{
    return b.entry ? FindWorkspaceAction(b.entry) != nullptr : b.action != nullptr;
}

OBJECT_REF& InnerPaletteRef()
{
    static OBJECT_REF* ref = new OBJECT_REF;
    return *ref;
}

struct MENU_ACTION_ROW {
    const char* caption;
    WORKSPACE_ACTION action;
    const char* tip;
    WORKSPACE_AVAILABLE available = nullptr;
};

const MENU_ACTION_ROW kMenuActionRows[] = {
    {"Timer...", [] { OpenTimerStatisticsPanel(); }, "The engine's timers"},
    {"Mouse control...", &OpenMousePanel, "What a horizontal and a vertical drag of the selection do"},
    {"Terminal...", [] { OpenTerminal(); }, "The engine's terminal"},
    {"Inner...", [] { OpenInnerObjectsPalette(); }, "A palette of the most used inner tools"},
    {"hidefunction", &SystemKeyAction, "Hidden function"},
    {"Import cutting from GemCad ascii format (ASC)...", [] { OpenFileDialog(&GemCadImportDialog, nullptr); },
     "Register the cutting of a GemCad ASCII design, with a figure of it"},
};

}  // namespace

EDIT_PANEL* OpenInnerObjectsPalette()
{
    if (auto* open = static_cast<EDIT_PANEL*>(InnerPaletteRef().get())) {
        FlashPanel(open);
        return open;
    }
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    const Gr_box screen = GetScreenBox();
    const int width = screen.right - screen.left + 1;
    if (x + 120 >= width)
        x = width - 120;
    auto* palette = new EDIT_PANEL(nullptr, x - 136, y - 8, kInnerPaletteWidth, kInnerPaletteHeight, "INNER OBJECTS");
    InnerPaletteRef().set(palette);
    DesktopWindow* w = palette->getWindow();
    for (const PALETTE_BUTTON& b : kPaletteButtons) {
        const bool built = PaletteButtonBuilt(b);
        auto* button = new BITMAP_CONTROL(w, b.x, b.y, 32, 32, built ? &PaletteButtonClicked : nullptr,
                                          const_cast<PALETTE_BUTTON*>(&b));
        if (b.picture) {
            button->pixels = b.picture();
            button->pixelBox = Gr_box{0, 0, 31, 31};
            button->flags |= WIDGET_SINGLE_IMAGE;
        } else {
            button->setText(b.face);
        }
        button->tipText = b.tip;
        if (!built)
            button->enable(false);
        if (b.contextMenu)
            button->setContextMenu(b.contextMenu);
        button->attach();
    }
    palette->show(1);
    return palette;
}

void InstallMenuActions()
{
    InstallWorkspaceBarActions();
    for (const MENU_ACTION_ROW& row : kMenuActionRows)
        SetWorkspaceAction(row.caption, row.action, row.tip, row.available);
    // The mouse mode keys, unless a field is being edited.
    SetModeKeyHandler([](int key) -> int { return !GetFocusedEdit() && MouseModeKey(key); });
}
