#pragma once
// Popup menus. A menu is a plain window object in the front layer that
// lists items; ShowPopupMenu makes one, lets the caller fill it and opens
// it. Menus are not modal: the chosen item's callback runs later, and
// then every open popup closes. A menu without items is never opened.
//
// The items draw as bitmap controls of the menu's window. Placement on
// the screen, submenus and the mouse filter of an open menu come with the
// engine screen's input.
//
// Main thread only.

#include "KavemApi.h"
#include "document/Object.h"
#include "mainlib/Desktop.h"
#include "ui/Widgets.h"

class PtrArray;

enum : int {
    SYSTEM_PANEL_TYPE = 2816,  // 0x0B00; 0x0B00-0x0BFF are window objects
};

// A stored window coordinate or size taken into +-2^24, far from the int
// limits.
KAVEM_API int ClampCoordinate(long long v);

// A document object that owns a window of its own with a one-pixel frame
// and no title bar. Stored as record "SP01": the window's box, its state
// word and its text.
class KAVEM_API SYSTEM_PANEL : public OBJECT, public DesktopWindow {
public:
    // The window left .. left + width - 1, top .. top + height - 1.
    SYSTEM_PANEL(int left, int top, int width, int height);

    int getType() const override;
    const char* getTypeName() const override;
    // The text as a stream text + 24.
    int getSize(STREAM& stream) override;
    // A stored window that was not on the desktop is taken off it (no
    // repaint); a box of negative size becomes an empty one.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Redraws the window; an empty window (from a bad record) is removed
    // at the end of the load.
    void awake() override;

    // Moves the right and bottom edges by (dx, dy) and the anchored
    // controls with them: 1, or 0 with nothing changed when the window
    // would be less than one pixel wide or high.
    virtual int resizeBy(int dx, int dy);
    // Called before the window is minimised to an icon and before it is
    // restored. Nothing here.
    virtual void onMinimize();
    virtual void onRestore();

    // A one-pixel frame in 180, under the controls.
    void drawFrame(IMAGE_CANVAS* canvas) override;
    // No title bar: no press moves the window.
    int inDragArea(int x, int y) override;
    // Replaces the window's text by a copy.
    void setText(const char* text);
    const char* getText() const { return name; }
};

// 1 for a non-null object of the window-object family.
KAVEM_API int IsWindowObject(const OBJECT* object);

typedef void (*MENU_CALLBACK)(void* argument);
typedef void (*MENU_VALUE_CALLBACK)(void* argument, int value);

// Flags of menu items.
enum : int {
    MENU_ITEM_EMPHASISED = 0x1,
    MENU_ITEM_DISABLED = 0x2,
    MENU_ITEM_CHECK = 0x4,
};

// One item: its label is the caption; a click calls the callback (with the
// value for a value item) and then closes every open popup.
class KAVEM_API MENU_ITEM : public BITMAP_CONTROL {
public:
    MENU_ITEM(DesktopWindow* window, int y, int height, const char* text, int itemFlags);

    int click() override;

    MENU_VALUE_CALLBACK valueCallback;
    MENU_CALLBACK callback;
    void* itemArgument;
    int value;
    int itemFlags;
};

// An item that opens a submenu, filled by its fill function when the
// pointer comes onto it; with a value callback a click also chooses it as
// a value item.
class KAVEM_API SUBMENU_ITEM : public MENU_ITEM {
public:
    SUBMENU_ITEM(DesktopWindow* window, int y, int height, const char* text, int itemFlags, MENU_FILL fill);

    // Opens the submenu beside the item's menu (right edge + 1, at the
    // item's top): the open submenu, null when the fill added no item.
    MENU* openSubmenu();

    MENU_FILL fill;
};

class KAVEM_API MENU : public SYSTEM_PANEL {
public:
    // At the screen point, in the front layer; no items.
    MENU(int x, int y);
    // Leaves the popup stack, deletes its items and its holder (and with
    // it the objects that only the menu kept alive).
    ~MENU() override;

    MENU_ITEM* addItem(MENU_CALLBACK callback, void* argument, const char* text, int flags);
    MENU_ITEM* addValueItem(MENU_VALUE_CALLBACK callback, void* argument, int value, const char* text, int flags);
    // Items that open a submenu filled by fill with the argument; the
    // second also acts as a value item when clicked.
    SUBMENU_ITEM* addSubmenu(MENU_FILL fill, void* argument, const char* text, int flags);
    SUBMENU_ITEM* addSubmenuWithValue(MENU_FILL fill, MENU_VALUE_CALLBACK callback, void* argument, int value,
                                      const char* text, int flags);
    // A 2-pixel line; it takes no callback and gives no item.
    void addSeparator();
    // Links the object to the menu's holder, so that an object made to die
    // with its last link lives as long as the menu.
    void addDependent(OBJECT* object);
    void setMaxWidth(int pixels) { maxWidth = pixels; }
    // Opens the menu: false when it has no item.
    bool show();

    // The item controls in the order of adding, separators included.
    int getItemCount() const;
    BITMAP_CONTROL* getItem(int index) const;
    // The first item whose label is text; null when none.
    MENU_ITEM* findItem(const char* text) const;

    OBJECT* holder;
    PtrArray* items;
    int maxWidth;
    int contentHeight;
    bool hasItems;

private:
    MENU_ITEM* append(const char* text, int flags);
    MENU_ITEM* place(MENU_ITEM* item);
};

// Makes a menu at (x, y), fills it and opens it; a menu left without items
// is deleted at once. Answers the open menu, null when none was opened
// (also for a null fill function).
KAVEM_API MENU* ShowPopupMenu(MENU_FILL fill, void* argument, int x, int y);
// ShowPopupMenu at the mouse pointer.
KAVEM_API MENU* ShowPopupMenuAtMouse(MENU_FILL fill, void* argument);
// Takes the popup off the desktop and deletes it.
KAVEM_API void ClosePopupMenu(MENU* popup);
// Closes the topmost popup until none is open.
KAVEM_API void CloseAllPopupMenus();
// The open popups, the first opened first; null outside the range.
KAVEM_API int GetPopupMenuCount();
KAVEM_API MENU* GetPopupMenu(int index);
