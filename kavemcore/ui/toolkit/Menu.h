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
#include "mainlib/Object.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/Widgets.h"

#include <vector>

class PtrArray;

enum : int {
    SYSTEM_PANEL_TYPE = 2816,  // 0x0B00; 0x0B00-0x0BFF are window objects
};

// A stored window coordinate or size taken into +-2^24, far from the int
// limits.
KAVEM_API int ClampCoordinate(long long v);
// The head of a stored window record: the 4-byte tag, the window's box
// (inclusive), its state word and the text.
KAVEM_API void WriteWindowRecord(STREAM& stream, const char* tag, const DesktopWindow& window, const char* text);

// A document object that owns a window of its own with a one-pixel frame
// and no title bar. Stored as record "SP01": the window's box, its state
// word and its text.
class KAVEM_API SYSTEM_PANEL : public OBJECT, public DesktopWindow {
public:
    // The window left .. left + width - 1, top .. top + height - 1.
    SYSTEM_PANEL(int left, int top, int width, int height);
    // Leaves the list of window objects.
    ~SYSTEM_PANEL() override;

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
// Every live SYSTEM_PANEL (popup menus too), the oldest first.
KAVEM_API const std::vector<SYSTEM_PANEL*>& GetWindowObjects();

typedef void (*MENU_CALLBACK)(void* argument);
typedef void (*MENU_VALUE_CALLBACK)(void* argument, int value);

class MOUSE_FILTER;
class SCROLL_VIEW;

// Flags of menu items.
enum : int {
    MENU_ITEM_EMPHASISED = 0x1,
    MENU_ITEM_DISABLED = 0x2,
    MENU_ITEM_CHECK = 0x4,
};

enum : int {
    MENU_ITEM_HEIGHT = 20,
    MENU_SEPARATOR_HEIGHT = 2,
    MENU_DEFAULT_MAX_WIDTH = 394,
    MENU_ITEM_FACE = 184,
    MENU_ITEM_HOVER = 182,
    MENU_GUARD_MARGIN = 17,  // the guard box reaches this far right of a submenu's item
};

// One item: its label is the caption; a click calls the callback (with the
// value for a value item) and then closes every open popup. Its face is
// 182 while the pointer is over it, else 184.
class KAVEM_API MENU_ITEM : public BITMAP_CONTROL {
public:
    MENU_ITEM(DesktopWindow* window, int y, int height, const char* text, int itemFlags);

    int click() override;
    // The pointer came onto the item or left it.
    virtual void onEnter();
    virtual void onLeave();

    MENU_VALUE_CALLBACK valueCallback;
    MENU_CALLBACK callback;
    void* itemArgument;
    int value;
    int itemFlags;
};

// An item that opens a submenu, filled by its fill function when the
// pointer comes onto it or clicks it; with a value callback a click also chooses it as
// a value item.
class KAVEM_API SUBMENU_ITEM : public MENU_ITEM {
public:
    SUBMENU_ITEM(DesktopWindow* window, int y, int height, const char* text, int itemFlags, MENU_FILL fill);

    // Highlights the item and opens the submenu.
    void onEnter() override;
    // Opens the submenu too (a value item chooses its value instead).
    int click() override;
    // Opens the submenu beside the item's menu (right edge + 1, at the
    // item's top) and keeps the item's screen box, 17 pixels wider to the
    // right, as the guard box: the open submenu, null when the fill added
    // no item.
    MENU* openSubmenu();

    MENU_FILL fill;
};

class KAVEM_API MENU : public SYSTEM_PANEL {
public:
    // At the screen point, in the front layer; no items.
    MENU(int x, int y);
    // Leaves the popup stack, deletes its mouse filter, its scroll view,
    // its items and its holder (and with it the objects that only the menu
    // kept alive).
    ~MENU() override;

    MENU_ITEM* addItem(MENU_CALLBACK callback, void* argument, const char* text, int flags);
    MENU_ITEM* addItemWithBitmap(const char* bitmapFile, MENU_CALLBACK callback, void* argument, const char* text,
                                 int flags);
    MENU_ITEM* addValueItem(MENU_VALUE_CALLBACK callback, void* argument, int value, const char* text, int flags);
    MENU_ITEM* addValueItemWithBitmap(const char* bitmapFile, MENU_VALUE_CALLBACK callback, void* argument,
                                      int value, const char* text, int flags);
    // Items with a check box picture, checked for flags bit 0 (which also
    // emphasises them); flags bit 2 is added.
    MENU_ITEM* addCheckItem(MENU_CALLBACK callback, void* argument, const char* text, int flags);
    MENU_ITEM* addCheckValueItem(MENU_VALUE_CALLBACK callback, void* argument, int value, const char* text,
                                 int flags);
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
    // Opens the menu: false when it has no item. Lays the items out in its
    // scroll view (with a vertical bar, and items 16 pixels narrower, when
    // they are higher than the popup bounds less 60), places it on the
    // screen (left of the popup that opened it when it would cover it),
    // shows it, pushes it on the popup stack and takes the mouse.
    virtual bool show();

    // The item controls in the order of adding, separators included.
    int getItemCount() const;
    BITMAP_CONTROL* getItem(int index) const;
    // The first item whose label is text; null when none.
    MENU_ITEM* findItem(const char* text) const;
    SCROLL_VIEW* getView() const { return view; }

    OBJECT* holder;
    PtrArray* items;
    int maxWidth;
    int menuWidth;  // widened by every item's text
    int contentHeight;
    SCROLL_VIEW* view;
    bool hasItems;
    MOUSE_FILTER* filter;

protected:
    // Registers a control made at (0, contentHeight) as the next row.
    void appendRow(BITMAP_CONTROL* row, int height);
    // Widens the menu for a text.
    void widenFor(const char* text);

private:
    MENU_ITEM* append(const char* text, int flags);
    MENU_ITEM* place(MENU_ITEM* item);
    void placeOnScreen();
};

// Makes a menu at (x, y), fills it and opens it; a menu left without items
// is deleted at once. Answers the open menu, null when none was opened
// (also for a null fill function).
KAVEM_API MENU* ShowPopupMenu(MENU_FILL fill, void* argument, int x, int y);
// ShowPopupMenu at the mouse pointer.
KAVEM_API MENU* ShowPopupMenuAtMouse(MENU_FILL fill, void* argument);
// Takes the popup off the desktop, deletes it and repaints the desktop
// where it was.
KAVEM_API void ClosePopupMenu(MENU* popup);
// Closes the topmost popup until none is open.
KAVEM_API void CloseAllPopupMenus();
// The open popups, the first opened first; null outside the range.
KAVEM_API int GetPopupMenuCount();
KAVEM_API MENU* GetPopupMenu(int index);
// The box of the screen in which popups are placed (the screen until set).
KAVEM_API void SetPopupScreenBounds(int left, int top, int right, int bottom);
KAVEM_API Gr_box GetPopupScreenBounds();
// The screen box of the item that opened the last submenu, 17 pixels
// wider to the right: while the pointer is there the submenu stays open.
KAVEM_API Gr_box GetSubmenuGuardBox();
// The mouse filter of open popups: closes the popups above the one under
// the pointer when the pointer left the guard box, and all above it at a
// press (all of them at a press outside every popup); hands the event to
// the topmost popup left. Answers 1 when none is left.
KAVEM_API int PopupMouseFilter(INPUT_EVENT* event, void* data);

// Deletes every object of type 1537 (a minimised window's icon) linked to
// the object.
KAVEM_API void DeleteMinimisedIcons(OBJECT* owner);
// Puts the window in front of its layer (unless it is there), redraws it
// and brings it back on the screen.
KAVEM_API void RaiseDesktopWindow(DesktopWindow* window);

// For window objects that are not panels: removes the window's minimised
// icon (a linked object of type 1537), puts the window in front of its
// layer, redraws it and brings it back on the screen.
KAVEM_API void BringWindowObjectToFront(SYSTEM_PANEL* window);

// Hue in [0, 1), saturation and value in [0, 1] of an RGB colour (0-255
// each); hue and saturation are 0 for a grey.
KAVEM_API void RgbToHsv(int red, int green, int blue, double* hue, double* saturation, double* value);
