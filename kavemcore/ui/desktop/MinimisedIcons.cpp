#include "ui/desktop/MinimisedIcons.h"

#include "document/ObjectNames.h"
#include "mainlib/Stream.h"
#include "document/TypeRegistry.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/MainLoop.h"
#include "mainlib/ScreenRect.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/desktop/ProjectDialogs.h"
#include "ui/toolkit/HotArea.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "mainlib/ScreenOutput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr char kIconTag[4] = {'I', 'C', '0', '1'};

int gIconCount = 0;

void Clicked(void* icon) { IconClicked(static_cast<ICON*>(icon)); }

// Where the next icon stands: n x 36 across the screen, wrapping, 40
// pixels above its bottom; on a screen one pixel wide at x = 0.
void NextIconPlace(int* x, int* y)
{
    const Gr_box screen = GetScreenBox();
    const long long span = static_cast<long long>(screen.right) - screen.left;
    const long long n = static_cast<long long>(gIconCount) * ICON_PITCH;
    *x = span > 0 ? static_cast<int>(n % span) : 0;
    *y = screen.bottom - ICON_BOTTOM_GAP;
    ++gIconCount;
}

int MinimisedIconsTextWidth(const char* text)
{
    const FontMetrics* font = GetDefaultFont();
    return font && text ? font->textWidth(text) : 0;
}

// Appends the window's visible rectangles to list and takes it off the
// desktop.
void TakeOff(DesktopWindow* window, ScreenRect** list)
{
    if (!window->isOnDesktop())
        return;
    window->copyVisibleRects(list);
    window->detach(1);
}

// Puts the window back and appends its visible rectangles to list.
void PutBack(DesktopWindow* window, ScreenRect** list)
{
    if (!window->isOnDesktop())
        window->attach(1);
    window->copyVisibleRects(list);
}

void Repaint(ScreenRect** list)
{
    PaintDesktopBackground(list);
    DeleteScreenRects(list);
}

// Minimises the window that object shows: off the desktop, then its icon
// (made at the next place the first time) on it.
void Minimise(OBJECT* object, DesktopWindow* window, const char* text, int width)
{
    ScreenRect* list = nullptr;
    TakeOff(window, &list);
    ICON* icon = FindIcon(object);
    if (icon) {
        PutBack(icon->window.get(), &list);
    } else {
        int x = 0;
        int y = 0;
        NextIconPlace(&x, &y);
        icon = new ICON(object, x, y, width, text);
        icon->window->copyVisibleRects(&list);
    }
    Repaint(&list);
}

// The restorable panels and the window objects, each with its window.
std::vector<std::pair<DesktopWindow*, OBJECT*>> RestorableWindows()
{
    std::vector<std::pair<DesktopWindow*, OBJECT*>> all;
    {
        LINK_LOCK hold;
        for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next()) {
            OBJECT* target = link->target();
            if (IsRestorablePanel(target))
                all.emplace_back(static_cast<PANEL*>(target)->getWindow(), target);
        }
    }
    // The newest link is first: the oldest panel leads.
    std::reverse(all.begin(), all.end());
    // Open popup menus are no windows to restore.
    for (SYSTEM_PANEL* object : GetWindowObjects())
        if (!dynamic_cast<MENU*>(object))
            all.emplace_back(object, object);
    return all;
}

// A window object without a name (the workspace bar) shows its window's
// text instead of a blank row.
const char* NameOf(OBJECT* object)
{
    const char* name = GetObjectName(object);
    if ((!name || !*name) && IsWindowObject(object))
        name = static_cast<SYSTEM_PANEL*>(object)->getText();
    return name ? name : "";
}

// FindDesktopWindow with a lambda of (DesktopWindow*) -> bool.
template <typename F>
DesktopWindow* FirstWindowWhere(F visit)
{
    return FindDesktopWindow([](DesktopWindow* w, void* f) { return (*static_cast<F*>(f))(w); }, &visit);
}

void RestoreAll(void*) { ApplyToAllWindows(&RestoreItem); }

void HideAll(void*) { ApplyToAllWindows(&HideItem); }

void OpenRestoreMenu(MENU* menu, void* argument) { FillRestoreMenu(menu, argument); }

// Items whose handlers come with the subsystems that own them: shown,
// not usable yet.
void FillCreateMenu(MENU* menu, void*)
{
    menu->addItem(nullptr, nullptr, "Create scene", MENU_ITEM_DISABLED);
    menu->addItem(nullptr, nullptr, "Diamond", MENU_ITEM_DISABLED);
    menu->addItem(nullptr, nullptr, "Crystal (8)", MENU_ITEM_DISABLED);
}

void OpenProjectItem(void*) { OpenProjectDialog(); }

void SaveProjectAsItem(void*) { SaveProjectAsDialog(); }

void WriteEventLogItem(void*) { WriteEventLogDialog(); }

void RunWorkspaceAction(void* caption)
{
    if (WORKSPACE_ACTION action = FindWorkspaceAction(static_cast<const char*>(caption)))
        action();
}

// The item of the action installed under the caption (a literal);
// disabled without one.
void AddWorkspaceActionItem(MENU* menu, const char* caption, const char* tip, const char* text = nullptr)
{
    const bool installed = FindWorkspaceAction(caption) != nullptr;
    menu->addItem(installed ? &RunWorkspaceAction : nullptr, const_cast<char*>(caption), text ? text : caption,
                  installed ? 0 : MENU_ITEM_DISABLED)
        ->tipText = tip;
}

void FillProjectMenu(MENU* menu, void*)
{
    menu->addItem(&OpenProjectItem, nullptr, "Open...", 0)->tipText = "Open a project file";
    // Until the main menu exists, its file dialogs are reached from here.
    menu->addItem(&SaveProjectAsItem, nullptr, "Save project as...", 0)->tipText = "Save the current project to a file";
    menu->addItem(&WriteEventLogItem, nullptr, "Write event log", 0)->tipText = "Write the event log to a text file";
    menu->addItem(nullptr, nullptr, "Run batch file...", MENU_ITEM_DISABLED);
    AddWorkspaceActionItem(menu, "Recognition project...",
                           "Lay the model of an earlier project onto the current one and bring its work over",
                           "Recognition...");
    AddWorkspaceActionItem(menu, "Rough Models Resemblance...",
                           "Compare the model for identification with that of an earlier project");
}

struct OPEN_ITEM {
    const char* text;
    const char* tip;
    void (*open)(void* argument);
    bool (*available)();
};

std::vector<OPEN_ITEM>& OpenItems()
{
    static std::vector<OPEN_ITEM> items;
    return items;
}

// The order of the items the ui folders add at start-up, whichever folder
// adds first; other items follow in the order added.
const char* const kOpenMenuOrder[] = {
    "Body test", "Intersect objects", "Figures", "Outside", "Defect library", "Diamond panel", "Crystal",
    "Fragment", "Fragment entry", "Recycler", "Emulsion", "Control panel", "Diamond price...", "Camera",
    "Debug settings", "Parameter appraiser...", "Modeler", "Cutting information (obsolette)...", "Polygon",
    "Outline parameters", "Contour control", "Scene window",
};

// The item's place in kOpenMenuOrder; past its end when it has none.
size_t OpenMenuRank(const OPEN_ITEM& item)
{
    const auto* at = std::find_if(std::begin(kOpenMenuOrder), std::end(kOpenMenuOrder),
                                  [&](const char* text) { return std::strcmp(text, item.text) == 0; });
    return static_cast<size_t>(at - std::begin(kOpenMenuOrder));
}

void FillOpenMenu(MENU* menu, void*)
{
    std::vector<const OPEN_ITEM*> items;
    for (const OPEN_ITEM& item : OpenItems())
        items.push_back(&item);
    std::stable_sort(items.begin(), items.end(),
                     [](const OPEN_ITEM* a, const OPEN_ITEM* b) { return OpenMenuRank(*a) < OpenMenuRank(*b); });
    for (const OPEN_ITEM* item : items) {
        const int flags = item->available && !item->available() ? MENU_ITEM_DISABLED : 0;
        menu->addItem(item->open, nullptr, item->text, flags)->tipText = item->tip;
    }
}

void FillDesktopMenu(MENU* menu, void* argument)
{
    menu->addSubmenu(&OpenRestoreMenu, argument, "Restore...", 0);
    menu->addSubmenu(&FillCreateMenu, argument, "Create", 0);
    if (OpenItems().empty())
        menu->addSubmenu(nullptr, argument, "Open", MENU_ITEM_DISABLED);
    else
        menu->addSubmenu(&FillOpenMenu, argument, "Open", 0);
    menu->addSubmenu(&FillProjectMenu, argument, "Project", 0);
}

void OpenDesktopMenu() { DesktopMenu(); }

OBJECT* NewIcon() { return new ICON(); }

}  // namespace

// ---- ICON --------------------------------------------------------------------------------------------------

ICON::ICON() : OBJECT(0), window(new DesktopWindow(0, 0, 0, 0, nullptr))
{
    window->detach(0);
}

ICON::ICON(OBJECT* object, int x, int y, int width, const char* text)
        : OBJECT(0), window(new DesktopWindow(x, y, x + width, y + ICON_HEIGHT - 1, text))
{
    makeContent(width, text);
    LinkObjects(this, object);
    window->redraw();
}

void ICON::makeContent(int width, const char* text)
{
    clickArea.reset();
    label.reset();
    const int inner = std::max(1, width - 3);
    clickArea = std::make_unique<CLICK_AREA>(window.get(), nullptr, 2, 2, inner, 32, nullptr, nullptr, this);
    clickArea->clickCallback = &Clicked;
    label = std::make_unique<TITLE_BOX>(window.get(), 2, 2, inner, 32, text);
}

ICON::~ICON()
{
    clickArea.reset();
    label.reset();
    DeleteWindowControls(window.get());
    ScreenRect* list = nullptr;
    TakeOff(window.get(), &list);
    window.reset();
    Repaint(&list);
}

int ICON::getType() const { return ICON_TYPE; }

const char* ICON::getTypeName() const { return "ICON"; }

OBJECT* ICON::getObject() const
{
    LINK_LOCK hold;
    if (OBJECT_LINK* link = FindLinked(this, &IsRestorablePanel))
        return link->target();
    if (OBJECT_LINK* link = FindLinked(this, &IsWindowObject))
        return link->target();
    return nullptr;
}

int ICON::getSize(STREAM& stream)
{
    return stream.sizeofString(window->getName()) + stream.sizeofObjectRef(getObject()) + 24;
}

void ICON::write(STREAM& stream)
{
    WriteWindowRecord(stream, kIconTag, *window, window->getName());
    stream.writeObjectRef(getObject());
}

void ICON::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    const int l = ClampCoordinate(ReadI32(stream));
    const int t = ClampCoordinate(ReadI32(stream));
    const int r = std::max(l, ClampCoordinate(ReadI32(stream)));
    const int b = std::max(t, ClampCoordinate(ReadI32(stream)));
    const uint32_t stored = ReadU32(stream);
    char* text = nullptr;
    stream.readString(text);
    std::unique_ptr<char[]> name(text);  // until the whole record is read
    OBJECT* object = nullptr;
    stream.readObjectRef(object);
    // Everything was read: the icon changes now.
    delete[] window->name;
    window->name = name.release();
    if (!object) {
        ScreenRect* list = nullptr;
        TakeOff(window.get(), &list);
        Repaint(&list);
        DeleteLater(this);
        return;
    }
    LinkObjects(this, object);
    if (!(stored & WINDOW_IN_RING)) {
        ScreenRect* list = nullptr;
        TakeOff(window.get(), &list);
        Repaint(&list);
    }
    window->setBounds(l, t, r, b);
    makeContent(r - l, window->getName());
}

void ICON::awake() { window->redraw(); }

// ---- Minimising and restoring ----------------------------------------------------------------------------

void RegisterIconType()
{
    RegisterObjectType(&NewIcon, ICON_TYPE, "Icon", 0);
    SetDesktopMenuHandler(&OpenDesktopMenu);
}

ICON* FindIcon(const OBJECT* object)
{
    if (!object)
        return nullptr;
    LINK_LOCK hold;
    OBJECT_LINK* link = object->findLinkOfType(ICON_TYPE);
    return link ? static_cast<ICON*>(link->target()) : nullptr;
}

int GetIconCount() { return gIconCount; }

void PANEL::minimize(PANEL* panel)
{
    if (!panel)
        return;
    const char* title = panel->getTitle();
    const int textWidth = MinimisedIconsTextWidth(title);
    Minimise(panel, panel->getWindow(), title, textWidth >= 23 ? textWidth + 12 : ICON_MIN_WIDTH);
}

void MinimizeWindowObject(SYSTEM_PANEL* object)
{
    if (!object)
        return;
    object->onMinimize();
    const char* text = object->DesktopWindow::getName();
    const int textWidth = MinimisedIconsTextWidth(text);
    Minimise(object, object, text, textWidth >= 25 ? textWidth + 10 : ICON_MIN_WIDTH);
}

void IconClicked(ICON* icon)
{
    if (!icon)
        return;
    OBJECT* object = icon->getObject();
    if (!object)
        return;
    ScreenRect* list = nullptr;
    TakeOff(icon->window.get(), &list);
    if (IsRestorablePanel(object)) {
        PutBack(static_cast<PANEL*>(object)->getWindow(), &list);
    } else {
        auto* windowObject = static_cast<SYSTEM_PANEL*>(object);
        windowObject->onRestore();
        PutBack(windowObject, &list);
    }
    Repaint(&list);
}

void HideIcon(const OBJECT* object, ScreenRect** list)
{
    if (ICON* icon = FindIcon(object))
        TakeOff(icon->window.get(), list);
}

void HideIconAndRepaint(const OBJECT* object)
{
    ScreenRect* list = nullptr;
    HideIcon(object, &list);
    Repaint(&list);
}

void RestoreItem(void* item)
{
    auto* object = static_cast<OBJECT*>(item);
    if (IsRestorablePanel(object))
        FlashPanel(static_cast<PANEL*>(object));
    else if (IsWindowObject(object))
        BringWindowObjectToFront(static_cast<SYSTEM_PANEL*>(object));
}

void HideItem(void* item)
{
    auto* object = static_cast<OBJECT*>(item);
    if (IsRestorablePanel(object))
        PANEL::minimize(static_cast<PANEL*>(object));
    else if (IsWindowObject(object))
        MinimizeWindowObject(static_cast<SYSTEM_PANEL*>(object));
}

void FillRestoreMenu(MENU* menu, void*)
{
    std::vector<std::pair<DesktopWindow*, OBJECT*>> left = RestorableWindows();
    bool anyShown = false;
    FirstWindowWhere([&](DesktopWindow* w) {
        auto it = std::find_if(left.begin(), left.end(), [&](const auto& e) { return e.first == w; });
        if (it != left.end() && w->isAlive()) {
            menu->addItem(&RestoreItem, it->second, NameOf(it->second), 0);
            left.erase(it);
            anyShown = true;
        }
        return false;
    });
    for (const auto& e : left)
        menu->addItem(&RestoreItem, e.second, NameOf(e.second), 1);
    if (!left.empty())
        menu->addItem(&RestoreAll, nullptr, "Restore all", 0);
    if (anyShown)
        menu->addItem(&HideAll, nullptr, "Hide all", 1);
}

void ApplyToAllWindows(void (*f)(void* object))
{
    if (!f)
        return;
    for (const auto& e : RestorableWindows())
        f(e.second);
}

DesktopWindow* FindTopRestorable()
{
    const std::vector<std::pair<DesktopWindow*, OBJECT*>> all = RestorableWindows();
    return FirstWindowWhere([&](DesktopWindow* w) {
        return std::any_of(all.begin(), all.end(), [&](const auto& e) { return e.first == w; });
    });
}

MENU* DesktopMenu() { return ShowPopupMenuAtMouse(&FillDesktopMenu, nullptr); }

void AddDesktopOpenItem(const char* text, const char* tip, void (*open)(void* argument), bool (*available)())
{
    for (const OPEN_ITEM& item : OpenItems())
        if (item.open == open)
            return;
    OpenItems().push_back(OPEN_ITEM{text, tip, open, available});
}
