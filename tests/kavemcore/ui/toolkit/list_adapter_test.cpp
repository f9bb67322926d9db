// The click handling shared by the list adapters: plain, range and toggle
// clicks, the anchor, and the selection-changed call after each.

#include "ui/toolkit/ListAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace list_adapter_test {

class Rows : public LIST_ADAPTER {
public:
    explicit Rows(int n) : selected(static_cast<size_t>(n), false) {}
    int rowCount() const override { return static_cast<int>(selected.size()); }
    bool rowSelected(int row) const override { return selected[static_cast<size_t>(row)]; }
    void setRowSelected(int row, bool on) override { selected[static_cast<size_t>(row)] = on; }
    void selectionChanged() override { ++changes; }
    std::string picture() const
    {
        std::string s;
        for (bool b : selected)
            s += b ? 'x' : '.';
        return s;
    }
    std::vector<bool> selected;
    int changes = 0;
};

TEST(HandleListClick, ClicksSelectByKindFromTheAnchor)
{
    struct Click {
        int row;
        int kind;
        const char* after;
        int anchor;
    };
    Rows rows(6);
    const Click clicks[] = {
        {2, LIST_CLICK_PLAIN, "..x...", 2},
        {4, LIST_CLICK_RANGE, "..xxx.", 2},   // from the anchor, which stays
        {0, LIST_CLICK_RANGE, "xxx...", 2},   // the other way; the rest unselected
        {4, LIST_CLICK_TOGGLE, "xxx.x.", 2},
        {1, LIST_CLICK_TOGGLE, "x.x.x.", 2},
        {5, LIST_CLICK_PLAIN, ".....x", 5},
        {9, LIST_CLICK_PLAIN, ".....x", 5},   // outside: nothing, no call
        {-1, LIST_CLICK_TOGGLE, ".....x", 5},
    };
    int calls = 0;
    for (const Click& c : clicks) {
        HandleListClick(&rows, c.row, c.kind);
        if (c.row >= 0 && c.row < 6)
            ++calls;
        EXPECT_EQ(rows.picture(), c.after) << c.row << " " << c.kind;
        EXPECT_EQ(rows.anchor, c.anchor) << c.row;
        EXPECT_EQ(rows.changes, calls) << c.row;
    }
}

TEST(HandleListClick, ARangeClickWithoutAnAnchorSelectsTheClickedRow)
{
    Rows rows(4);
    rows.selected = {true, false, false, true};
    HandleListClick(&rows, 2, LIST_CLICK_RANGE);
    EXPECT_EQ(rows.picture(), "..x.");
    HandleListClick(nullptr, 0, LIST_CLICK_PLAIN);
}

TEST(HandleListClick, KeyFlagsGiveTheKind)
{
    EXPECT_EQ(ListClickKind(0), LIST_CLICK_PLAIN);
    EXPECT_EQ(ListClickKind(0x01), LIST_CLICK_RANGE);
    EXPECT_EQ(ListClickKind(0x02 | 0x04), LIST_CLICK_RANGE);
    EXPECT_EQ(ListClickKind(0x08), LIST_CLICK_TOGGLE);
    EXPECT_EQ(ListClickKind(0x30), LIST_CLICK_PLAIN);
}

}  // namespace list_adapter_test
