// The grid view: columns, rows and their cells with the owner's calls,
// widths kept at 4 pixels or more, header drags that resize, move by whole
// widths or sort, names cut with "...", headers and the empty picture.

#include "DesktopTestSupport.h"

#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/GridView.h"
#include "ui/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using desktop_test::DesktopTest;

namespace grid_view_test {
namespace {

struct Owner : GRID_OWNER {
    bool sortRequest(int columnId, int argument) override
    {
        sorts.push_back({columnId, argument});
        return true;
    }
    void cellCreated(int columnId, int rowId, Control* cell) override { created.push_back({columnId, rowId, cell}); }
    struct Made {
        int column, row;
        Control* cell;
    };
    std::vector<std::pair<int, int>> sorts;
    std::vector<Made> created;
};

// A grid whose cells are plain controls and which may make no headers.
class CellGrid : public GRID_VIEW {
public:
    CellGrid(DesktopWindow* w, bool headers) : GRID_VIEW(w, 10, 30, 260, 150), headers_(headers) {}
    Control* makeCell(int, int) override { return new Control(getWindow(), 0, 0, 1, 1); }
    BITMAP_CONTROL* makeColumnHeader(int id, const char* name) override
    {
        return headers_ ? GRID_VIEW::makeColumnHeader(id, name) : nullptr;
    }

private:
    bool headers_;
};

class GridTest : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        panel = new PANEL(nullptr, 100, 100, 300, 220, "Grid");
    }
    void TearDown() override
    {
        grid.reset();
        PANEL::destroy(panel);
        DesktopTest::TearDown();
    }
    CellGrid* make(bool headers = true)
    {
        grid = std::make_unique<CellGrid>(panel->getWindow(), headers);
        grid->owner = &owner;
        return grid.get();
    }
    std::vector<int> order() const
    {
        std::vector<int> ids;
        for (int i = 0; i < grid->columnCount(); ++i)
            ids.push_back(grid->columnIdAt(i));
        return ids;
    }

    PANEL* panel = nullptr;
    Owner owner;
    std::unique_ptr<CellGrid> grid;
};

TEST_F(GridTest, ARowAddedToThreeColumnsMakesThreeCellsAndTellsTheOwner)
{
    CellGrid* g = make();
    const int a = g->addColumn("A"), b = g->addColumn("B"), c = g->addColumn("C");
    EXPECT_EQ(g->cellCount(), 0);
    const int r = g->addRow("r");
    EXPECT_EQ(std::vector<int>({a, b, c, r}), std::vector<int>({1, 2, 3, 4}));  // one counter
    EXPECT_EQ(g->cellCount(), 3);
    ASSERT_EQ(owner.created.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(owner.created[static_cast<size_t>(i)].column, i + 1);
        EXPECT_EQ(owner.created[static_cast<size_t>(i)].row, r);
        EXPECT_EQ(owner.created[static_cast<size_t>(i)].cell, g->cellAt(i + 1, r));
    }
    g->attach();
    // Headers 20 high across the top, the cells below at the columns' places.
    Control* cell = g->cellAt(b, r);
    const int left = g->box.left + g->column(a)->size;
    EXPECT_EQ(cell->box, (Gr_box{left, g->box.top + 20, left + g->column(b)->size - 1, g->box.top + 39}));
    EXPECT_EQ(g->contentHeight(), 40);
    g->removeColumn(b);
    EXPECT_EQ(g->cellCount(), 2);
    EXPECT_EQ(g->cellAt(b, r), nullptr);
}

// A text cell's text set while the cell has its first size is placed
// again when the grid gives it its column's width: it stays inside.
TEST_F(GridTest, ATextCellPlacesItsTextInItsColumnsWidth)
{
    GRID_VIEW g(panel->getWindow(), 10, 30, 260, 150);
    g.setStyle(GRID_STYLE_TEXT_CELLS);
    const int column = g.addColumnWithWidth("ct", 40);
    const int row = g.addRow(nullptr);
    auto* cell = dynamic_cast<TEXT_BOX*>(g.cellAt(column, row));
    ASSERT_NE(cell, nullptr);
    cell->setBounds(0, 0, 64, 20);  // the size a new cell has
    cell->setTextWithColor("0.05", 184);
    g.attach();
    ASSERT_EQ(cell->width(), 40);
    const int textWidth = GetDefaultFont()->textWidth("0.05");
    ASSERT_LT(textWidth, 40);
    EXPECT_GE(cell->textPart->x, 0);
    EXPECT_LE(cell->textPart->x + textWidth, 40) << "the text runs past the cell";
    g.detach();
}

TEST_F(GridTest, NoHeadersGiveNoHeaderRow)
{
    CellGrid* g = make(false);
    g->addColumn("A");
    g->addColumn("B");
    g->addRow("1");
    g->addRow("2");
    EXPECT_FALSE(g->hasColumnHeaders());
    EXPECT_EQ(g->contentHeight(), 40);
    EXPECT_EQ(g->contentWidth(), 128);  // 64 a column without a header
    g->attach();
    EXPECT_EQ(g->cellAt(1, 3)->box.top, g->box.top);
}

TEST_F(GridTest, AColumnStaysAtLeastFourPixelsWide)
{
    CellGrid* g = make();
    const int a = g->addColumnWithWidth("A", 30);
    EXPECT_EQ(g->column(a)->size, 30);
    g->resizeColumn(a, -100);
    EXPECT_EQ(g->column(a)->size, 4);
    g->resizeColumn(a, -1);
    EXPECT_EQ(g->column(a)->size, 4);
    g->setColumnWidth(a, 2);
    EXPECT_EQ(g->column(a)->size, 4);
    g->resizeColumn(a, 6);
    EXPECT_EQ(g->column(a)->size, 10);
}

TEST_F(GridTest, ANameWiderThanItsColumnEndsInDots)
{
    const FontMetrics* font = GetDefaultFont();
    EXPECT_EQ(ELLIPSIS_TEXT("Price", 1000, font), "Price");
    const std::string cut = ELLIPSIS_TEXT("A rather long column name", 60, font);
    EXPECT_LE(font->textWidth(cut.c_str()), 60);
    ASSERT_GT(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_EQ(cut.substr(0, 2), "A ");
    // At least one character stays.
    EXPECT_EQ(ELLIPSIS_TEXT("Wide", 1, font).substr(0, 1), "W");

    CellGrid* g = make();
    const int id = g->addColumn("A rather long column name");
    g->setColumnWidth(id, 66);
    g->updateHeader(id);
    EXPECT_EQ(std::string(g->column(id)->header->getText()), cut);
}

// Drags a header: a press at x (window coordinates) over it, moves, release.
void Drag(GRID_HEADER* header, int pressX, const std::vector<int>& moves, int releaseX, int keys = 0)
{
    DesktopWindow* w = header->getWindow();
    WINDOW_MOUSE_EVENT press = desktop_test::Mouse(pressX, header->box.top + 5, desktop_test::kLeftPress);
    header->mouseOver(&press);
    header->onMouse(&press);
    for (int x : moves) {
        WINDOW_MOUSE_EVENT e = desktop_test::Mouse(w->left + x, w->top + header->box.top + 5, desktop_test::kLeftHeld);
        GetDesktopMouseChain()->handle(&e);
    }
    WINDOW_MOUSE_EVENT e =
        desktop_test::Mouse(w->left + releaseX, w->top + header->box.top + 5, desktop_test::kLeftRelease, keys);
    GetDesktopMouseChain()->handle(&e);
}

TEST_F(GridTest, HeaderDragsResizeMoveByWholeWidthsOrSort)
{
    CellGrid* g = make();
    const int a = g->addColumnWithWidth("A", 40);
    const int b = g->addColumnWithWidth("B", 30);
    const int c = g->addColumnWithWidth("C", 50);
    g->addRow("r");
    g->attach();
    auto header = [&](int id) { return static_cast<GRID_HEADER*>(g->column(id)->header); };

    // Near the right edge: the column follows the mouse, but not below 4.
    const int edge = header(a)->box.right;
    Drag(header(a), edge - 2, {edge + 8, edge - 100}, edge - 100);
    EXPECT_EQ(g->column(a)->size, 4);
    g->setColumnWidth(a, 40);
    g->placeCells();

    // Short drags sort (plain without Ctrl).
    const int mid = header(a)->box.left + 10;
    Drag(header(a), mid, {mid + 2}, mid + 3);
    Drag(header(a), mid, {}, mid - 3, 0x04);
    EXPECT_EQ(owner.sorts, (std::vector<std::pair<int, int>>{{a, 1}, {a, 0}}));
    EXPECT_EQ(order(), (std::vector<int>{a, b, c}));

    // 4 pixels or more is a move, by whole widths only: A (40) needs 40
    // to pass itself, then 30 more to pass B.
    Drag(header(a), mid, {mid + 20}, mid + 39);
    EXPECT_EQ(order(), (std::vector<int>{a, b, c}));
    EXPECT_EQ(owner.sorts.size(), 2u);
    EXPECT_EQ(g->movePlaces(a, 40), 1);
    EXPECT_EQ(g->movePlaces(a, 69), 1);
    EXPECT_EQ(g->movePlaces(a, 70), 2);
    EXPECT_EQ(g->movePlaces(a, 1000), 2);  // stops at the end
    Drag(header(a), mid, {mid + 45}, mid + 45);
    EXPECT_EQ(order(), (std::vector<int>{b, a, c}));
    // While held the target shows a marker; the release clears it.
    g->moveColumn(c, -60, false);  // past itself, not past A
    EXPECT_EQ(g->column(a)->flags & 0x6, 0x2);
    g->moveColumn(c, -100, true);
    EXPECT_EQ(order(), (std::vector<int>{c, b, a}));
    EXPECT_EQ(g->column(a)->flags & 0x6, 0);
}

TEST_F(GridTest, AnEmptyGridShowsItsFrameAroundA182Viewport)
{
    CellGrid* g = make();
    g->attach();
    RepaintDesktop();
    PaintWholeDesktop();
    DesktopWindow* w = panel->getWindow();
    const auto at = [&](int x, int y) { return Pixel(w->left + x, w->top + y); };
    const Gr_box v = g->box;
    EXPECT_TRUE(BoxIs(Gr_box{w->left + v.left, w->top + v.top, w->left + v.right, w->top + v.bottom}, 182));
    const Gr_box f = g->getFrame()->box;
    EXPECT_EQ(f, (Gr_box{10, 30, 269, 179}));
    EXPECT_EQ(at(f.left, f.top + 20), 180);
    EXPECT_EQ(at(f.right, f.top + 20), 188);
}

}  // namespace
}  // namespace grid_view_test
