/*
 * Applies mouse clicks to a list through the adapter's virtual methods, so the selection rules do
 * not depend on how rows are stored. ListClickKind gives the kind that HandleListClick then
 * carries out.
 */
#include "ui/toolkit/ListAdapter.h"

#include <algorithm>

namespace {

constexpr int kListAdapterShiftFlags = 0x03;
constexpr int kListAdapterCtrlFlags = 0x0C;

}  // namespace

LIST_ADAPTER::~LIST_ADAPTER() = default;

int ListClickKind(int keyFlags)
{
    if (keyFlags & kListAdapterShiftFlags) {
        return LIST_CLICK_RANGE;
    }
    return (keyFlags & kListAdapterCtrlFlags) ? LIST_CLICK_TOGGLE : LIST_CLICK_PLAIN;
}

void SelectRowRange(LIST_ADAPTER* adapter, int from, int to)
{
    if (!adapter) {
        return;
    }
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    for (int row = 0; row < adapter->rowCount(); ++row) {
        adapter->setRowSelected(row, row >= low && row <= high);
    }
}

void HandleListClick(LIST_ADAPTER* adapter, int row, int kind)
{
    if (!adapter || row < 0 || row >= adapter->rowCount()) {
        return;
    }
    if (kind == LIST_CLICK_RANGE) {
        // An anchor of -1, or one past the end of a shortened list, falls back to the clicked row.
        // The anchor itself stays, so with anchor 2, range clicks on 5 and then 0 select 2-5 and
        // then 0-2.
        const int from = adapter->anchor >= 0 && adapter->anchor < adapter->rowCount() ? adapter->anchor : row;
        SelectRowRange(adapter, from, row);
    } else if (kind == LIST_CLICK_TOGGLE) {
        adapter->setRowSelected(row, !adapter->rowSelected(row));
    } else {
        SelectRowRange(adapter, row, row);
        adapter->anchor = row;
    }
    adapter->selectionChanged();
}
