#pragma once
// OBJECT_VIEW: a scrollable flat list of engine objects, one row per item:
// an icon toggle and a name toggle. A click on either selects the item
// (with multiple selection, Ctrl adds to the selection); rows can wrap
// into further columns. The items refer to their objects through links,
// so an item whose object went shows no name.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "ui/toolkit/ScrollView.h"

#include <memory>
#include <vector>

class OBJECT_VIEW;
class TOGGLE_BUTTON;

// Item flag bits.
enum : int {
    OBJECT_ITEM_SELECTED = 0x1,
    OBJECT_ITEM_MARKED = 0x2,
    OBJECT_ITEM_OWNED = 0x4,          // deleted by OBJECT_VIEW::clear
    OBJECT_ITEM_OWNS_OBJECT = 0x8,    // deleting the item deletes its object
};

// View flag bits.
enum : int {
    OBJECT_VIEW_WRAP = 0x1,
    OBJECT_VIEW_MULTIPLE = 0x2,
    OBJECT_VIEW_NO_ICONS = 0x4,
    OBJECT_VIEW_NO_NAMES = 0x8,
};

// One item: a reference to the shown object and the flag bits.
class KAVEM_API OBJECT_VIEW_ITEM : public OBJECT_REF {
public:
    OBJECT_VIEW_ITEM(OBJECT* object, int itemFlags);
    // With OBJECT_ITEM_OWNS_OBJECT the object goes too.
    ~OBJECT_VIEW_ITEM() override;

    bool isSelected() const { return (itemFlags & OBJECT_ITEM_SELECTED) != 0; }

    int itemFlags;
};

// The bitmap file of an item's icon (null: the default icon).
typedef const char* (*OBJECT_VIEW_ICON)(OBJECT_VIEW_ITEM* item, void* argument);
// Called with the item selected (null when one was deselected).
typedef void (*OBJECT_VIEW_CALLBACK)(OBJECT_VIEW_ITEM* item, void* argument);

class KAVEM_API OBJECT_VIEW : public SCROLL_VIEW {
public:
    // Background 191, no items, flags 0.
    OBJECT_VIEW(DesktopWindow* window, int x, int y, int width, int height);
    // clear().
    ~OBJECT_VIEW() override;

    // The select callback with the item.
    virtual void onSelect(OBJECT_VIEW_ITEM* item);
    // The activate callback with the item.
    virtual void onActivate(OBJECT_VIEW_ITEM* item);

    // A new item for the object, owned by the view (and owning the object
    // when asked), appended; rows follow at the next layout.
    OBJECT_VIEW_ITEM* addItem(OBJECT* object, bool ownsObject);
    // Takes the item out of the view (not deleted).
    void removeItem(OBJECT_VIEW_ITEM* item);
    // Deletes the owned items and every row.
    void clear();
    // Makes every row again from the items and sets the content size.
    void layout();
    // The first (next after *index) item, or selected item; *index is its
    // position. Null at the end.
    OBJECT_VIEW_ITEM* findItem(int* index, bool selectedOnly) const;
    OBJECT_VIEW_ITEM* findNextItem(int* index, bool selectedOnly) const;
    int itemCount() const { return static_cast<int>(items.size()); }
    OBJECT_VIEW_ITEM* itemAt(int i) const;

    void setIconCallback(OBJECT_VIEW_ICON fn, void* arg);
    void setCallback(OBJECT_VIEW_CALLBACK fn, void* arg);
    void setActivateCallback(OBJECT_VIEW_CALLBACK fn, void* arg);
    void setFlags(int f) { viewFlags = f; }

    // As a click that selects the item's row (Ctrl held adds it with
    // multiple selection).
    void selectObject(OBJECT_VIEW_ITEM* item);
    // Sets (clears) every item's selected flag; when one changed: layout,
    // redraw and onSelect(null).
    void selectAll();
    void deselectAll();

    // One row: its item and its two controls (null when not made).
    struct Row {
        OBJECT_VIEW_ITEM* item;
        OBJECT_VIEW* view;
        TOGGLE_BUTTON* icon;
        TOGGLE_BUTTON* name;
    };
    int rowCount() const { return static_cast<int>(rows.size()); }
    const Row& row(int i) const { return *rows[static_cast<size_t>(i)]; }

    std::vector<std::unique_ptr<Row>> rows;
    OBJECT_VIEW_ICON iconCallback = nullptr;
    void* iconArg = nullptr;
    OBJECT_VIEW_CALLBACK selectCallback = nullptr;
    void* selectArg = nullptr;
    OBJECT_VIEW_CALLBACK activateCallback = nullptr;
    void* activateArg = nullptr;
    int viewFlags = 0;
    std::vector<OBJECT_VIEW_ITEM*> items;

private:
    void deleteRows();
    void select(Row& row, bool on);
    void setAllSelected(bool on);
    static int RowOn(void* row);
    static int RowOff(void* row);
    static int RowActivated(int event, void* parameter, void* data, void* extra);
};
