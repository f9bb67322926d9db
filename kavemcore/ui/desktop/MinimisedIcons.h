#pragma once
// Minimised panels and window objects: the hide button takes a panel's
// window off the desktop and leaves an ICON at the bottom of the screen; a
// double click on the icon brings the window back. Icons are document
// objects (record "IC01"). The desktop menu, opened by a right press on
// the bare desktop, lists every panel and window object to restore or hide.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <memory>

class CLICK_AREA;
class DesktopWindow;
class MENU;
class PANEL;
class ScreenRect;
class STREAM;
class SYSTEM_PANEL;
class TITLE_BOX;

enum : int {
    ICON_TYPE = 1537,  // 0x601
    ICON_HEIGHT = 36,
    ICON_PITCH = 36,       // the n-th icon made stands at x = n x 36 (wrapping)
    ICON_BOTTOM_GAP = 40,  // icons stand at y = screen bottom - 40
    ICON_MIN_WIDTH = 35,
};

class KAVEM_API ICON : public OBJECT {
public:
    // For the type factory: a window (0, 0, 0, 0) off the desktop, nothing
    // in it; read completes it.
    ICON();
    // Linked to object, a window (x, y) to (x + width, y + 35) named text on
    // the desktop, with its click area and title box.
    ICON(OBJECT* object, int x, int y, int width, const char* text);
    // The label, the window's controls, the window (the desktop repainted
    // where it was), then the links.
    ~ICON() override;

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    // Record "IC01": the window's bounds, state, name and the object it
    // stands for. Without object the icon leaves the desktop and is
    // deleted on the next turn of the main loop.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Redraws the window.
    void awake() override;

    // The restorable panel, else the window object, it stands for; null
    // when none.
    OBJECT* getObject() const;

    std::unique_ptr<TITLE_BOX> label;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<CLICK_AREA> clickArea;

private:
    void makeContent(int width, const char* text);
};

// Registers "Icon" and opens the desktop menu from the desktop's mouse.
KAVEM_API void RegisterIconType();

// The object's icon; null when it has none.
KAVEM_API ICON* FindIcon(const OBJECT* object);
// Icons made by minimising since the start.
KAVEM_API int GetIconCount();

// Takes the window object's window off the desktop (after its onMinimize)
// and shows its icon, made the first time; the desktop is repainted.
KAVEM_API void MinimizeWindowObject(SYSTEM_PANEL* object);
// Brings back what the icon stands for and takes the icon off the desktop
// (it stays for the next minimise).
KAVEM_API void IconClicked(ICON* icon);
// When the object has an icon: its visible rectangles are appended to list
// and it leaves the desktop.
KAVEM_API void HideIcon(const OBJECT* object, ScreenRect** list);
KAVEM_API void HideIconAndRepaint(const OBJECT* object);
// A restorable panel flashes (back from its icon); a window object comes
// to the front.
KAVEM_API void RestoreItem(void* object);
// Minimises a restorable panel or a window object; nothing otherwise.
KAVEM_API void HideItem(void* object);

// The "Restore..." submenu: the panels and window objects on the desktop
// (flag 0), then the others (flag 1), then "Restore all" when there were
// others and "Hide all" when some were on the desktop.
KAVEM_API void FillRestoreMenu(MENU* menu, void* argument);
// Calls f for every restorable panel and window object.
KAVEM_API void ApplyToAllWindows(void (*f)(void* object));
// The first window on the desktop, front layer first, that belongs to a
// restorable panel or a window object; null when none.
KAVEM_API DesktopWindow* FindTopRestorable();
// Opens the desktop menu at the mouse.
KAVEM_API MENU* DesktopMenu();
// Adds an item to the desktop menu's "Open" submenu (which is enabled
// once it has one): its label, its tip and what a click runs. The items
// the ui folders add at start-up stand in a fixed order, whichever folder
// adds first; others follow in the order added. The texts are kept, not
// copied. With available the item is disabled while it answers false.
KAVEM_API void AddDesktopOpenItem(const char* text, const char* tip, void (*open)(void* argument),
                                  bool (*available)() = nullptr);
