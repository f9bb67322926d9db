#pragma once
// The click handling shared by the engine's list adapters: a plain click
// selects only the clicked row and makes it the anchor, a range click
// (Shift) selects from the anchor to the clicked row, a toggle click
// (Ctrl) inverts the clicked row; then the adapter applies the selection.
//
// Main thread only.

#include "KavemApi.h"

enum : int {
    LIST_CLICK_PLAIN = 0,
    LIST_CLICK_RANGE = 1,
    LIST_CLICK_TOGGLE = 2,
};

// Rows in display order, 0 .. rowCount() - 1.
class KAVEM_API LIST_ADAPTER {
public:
    LIST_ADAPTER() = default;
    LIST_ADAPTER(const LIST_ADAPTER&) = delete;
    LIST_ADAPTER& operator=(const LIST_ADAPTER&) = delete;
    virtual ~LIST_ADAPTER();

    virtual int rowCount() const = 0;
    virtual bool rowSelected(int row) const = 0;
    virtual void setRowSelected(int row, bool on) = 0;
    // Runs after every click.
    virtual void selectionChanged() = 0;

    int anchor = -1;  // -1: none
};

// The click kind of the mouse event's key flags: Shift a range, else Ctrl
// a toggle, else plain.
KAVEM_API int ListClickKind(int keyFlags);
// Selects the rows from `from` to `to` (either order, both included) and
// unselects every other row; rows outside the list are left out.
KAVEM_API void SelectRowRange(LIST_ADAPTER* adapter, int from, int to);
// A click of the kind on the row; a row outside the list changes nothing
// and runs nothing.
KAVEM_API void HandleListClick(LIST_ADAPTER* adapter, int row, int kind);
