// The marking panel's solution table (columns, cells, sorting, selection,
// colour drops and drags), the value-choice field and the marking result
// view, on the memory screen.

#include "FigurePanelsSupport.h"
#include "FreshProcess.h"
#include "PanelPicture.h"
#include "document/Layer.h"
#include "Diamond/BrilliantCut2.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingResultView.h"
#include "Marking/panel/SolutionTable.h"
#include "Marking/panel/ValueChoiceField.h"
#include "Photo/ObjectDrag.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/PricePanels.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/ValueLists.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/GridView.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/desktop/WorkspaceBar.h"
#include "document/Layer.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace solution_table_test {

// A negative geometric mass means that the rounded mass is used for both. Zero is kept as given,
// which lets a test build a diamond of no mass.
DIAMOND_STORAGE* Stone(const char* cutting, double price, double mass, double geometric = -1)
{
    auto* model = new BRILLIANT_CUT2();
    const GUID* guid = model->cuttingGuid();
    model->setCutting(guid ? *guid : GUID{}, cutting);
    auto* d = new DIAMOND_STORAGE(model);
    d->price = price;
    d->roundedMass = mass;
    d->mass = geometric < 0 ? mass : geometric;
    d->setCutName("Cut");
    return d;
}

// A marking of one diamond per price (the second and later ovals).
MARKING* Solution(std::vector<double> prices, int number = -1)
{
    // Solution({10, 2.5}, 7) gives a round diamond at 10 and an oval at 2.5, each of mass 0.5,
    // under number 7. The table then shows price 12.50 and mass 1.00.
    auto* m = new MARKING;
    for (size_t i = 0; i < prices.size(); ++i)
        m->addDiamond(Stone(i == 0 ? "Round" : "Oval", prices[i], 0.5));
    m->setNumber(number);
    return m;
}

using Columns = std::vector<std::pair<std::string, int>>;

// Reduces the columns to name and width, which compare with == as whole lists.
Columns Pairs(const std::vector<SOLUTION_COLUMN>& columns)
{
    std::vector<std::pair<std::string, int>> out;
    for (const auto& c : columns)
        out.push_back({c.name, c.width});
    return out;
}

TEST(SolutionColumns, DefaultsAndConfigurationTexts)
{
    const auto defaults = Pairs(ConfigureSolutionColumns(""));
    // Six general columns come first, then four for each of four diamonds: 6 + 4 * 4 = 22.
    ASSERT_EQ(defaults.size(), 22u);
    const std::vector<std::pair<std::string, int>> head = {{"ID", 40}, {"", 20},        {"Price", 68},
                                                           {"ct", 0},  {"BBB", 0},      {"Algorithm", 160},
                                                           {"d1", 72}, {"d1, ct", 0},   {"d1 clarity", 0},
                                                           {"d1 grade", 0}};
    EXPECT_EQ(Columns(defaults.begin(), defaults.begin() + 10), head);
    // The name column of diamond n + 1 starts its group of four, at index 6, 10, 14 and 18.
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(defaults[6 + 4 * static_cast<size_t>(n)], (std::make_pair("d" + std::to_string(n + 1), 72)));

    // The field first holds the expected start of the list, count its full length, and dropped a
    // name that must be absent, or null when no column goes.
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, int>> first;
        size_t count;
        const char* dropped;
    };
    // Columns named in the text move to the front in the order of the text, and the rest keep
    // their default order. A column without a width keeps its default one, "12px" reads as 12 and
    // "abc" as 0, while "disable" or -3 drops the column. An entry with a capital C or without its
    // bracket is passed over. For a repeated name the first accepted entry counts, so Price gets
    // 10, neither 90 nor 20.
    const Case cases[] = {
        {"column(Price|90);column(ID|disable)", {{"Price", 90}, {"", 20}, {"ct", 0}}, 21, "ID"},
        {"column(d2 grade|disable)", {{"ID", 40}, {"", 20}}, 21, "d2 grade"},
        {"column(Unknown|50)", {{"ID", 40}, {"", 20}, {"Price", 68}}, 22, nullptr},
        {"column(Price)", {{"Price", 68}, {"ID", 40}}, 22, nullptr},
        {" column ( BBB | 12px ) ;\tcolumn(ct|-3);", {{"BBB", 12}, {"ID", 40}}, 21, "ct"},
        {"Column(Price|90);column(Price|10);column(Price|20)", {{"Price", 10}, {"ID", 40}}, 22, nullptr},
        {"column Price|90;column(ID|abc)", {{"ID", 0}, {"", 20}}, 22, nullptr},
    };
    for (const Case& c : cases) {
        const auto got = Pairs(ConfigureSolutionColumns(c.text));
        EXPECT_EQ(got.size(), c.count) << c.text;
        ASSERT_GE(got.size(), c.first.size());
        // Compares just the start of the list, as long as the case spells it out. The count above
        // covers the remainder.
        EXPECT_EQ(Columns(got.begin(), got.begin() + static_cast<long>(c.first.size())),
                  c.first)
            << c.text;
        if (c.dropped) {
            for (const auto& p : got)
                EXPECT_NE(p.first, c.dropped) << c.text;
        }
    }
}

TEST(SolutionColumns, TheConsoleValueBuildsTheListOncePerText)
{
    const char* value = "column(Price|90);column(ID|disable)";
    SetValueList("MarkingOutPanel", 1, &value);
    // The counter keeps running across tests, so the checks use the difference from here.
    const int before = SolutionColumnBuilds();
    EXPECT_EQ(SolutionTableColumns().front().name, "Price");
    EXPECT_EQ(SolutionTableColumns().size(), 21u);
    // Two reads of the same text cost one build. The changed value below costs the second.
    EXPECT_EQ(SolutionColumnBuilds(), before + 1);
    SetValueList("MarkingOutPanel", 0, nullptr);  // no value: the defaults
    EXPECT_EQ(SolutionTableColumns().size(), 22u);
    EXPECT_EQ(SolutionColumnBuilds(), before + 2);
}

// ---- The table of a marking panel --------------------------------------------------------------

class SolutionTableScreen : public figure_panels::PanelTest {
protected:
    // The column setup is a value shared by the whole process, so it is put back to the defaults
    // that the column counts in these tests rely on.
    void SetUp() override
    {
        PanelTest::SetUp();
        SetValueList("MarkingOutPanel", 0, nullptr);
        RegisterMarkingPanelType();
    }

    // Creates the panel without the menu. It is linked into PanelList before it is shown, and the
    // fixture keeps plain pointers that it does not delete.
    MarkingOutPanel* make()
    {
        panel = CreateMarkingPanel();
        LinkObjects(&PanelList, panel);
        panel->show(1);
        table = panel->solutionTable();
        return panel;
    }

    // Walks the main menu as a user would. Each step checks the one before it, so a missing item
    // is reported as a failure and gives null where a null pointer would otherwise be followed.
    MarkingOutPanel* openFromMenu()
    {
        CloseAllPopupMenus();
        MENU* menu = ShowPopupMenu(&FillMainMenu, nullptr, 400, 300);
        auto* main = menu ? static_cast<SUBMENU_ITEM*>(menu->findItem("Main")) : nullptr;
        MENU* sub = main ? main->openSubmenu() : nullptr;
        MENU_ITEM* item = sub ? sub->findItem("Marking...") : nullptr;
        if (!item) {
            ADD_FAILURE() << "no Marking... item";
            return nullptr;
        }
        item->click();
        CloseAllPopupMenus();
        // The menu item returns no panel, so the one it opened is looked up afterwards.
        panel = GetMarkingPanel();
        table = panel ? panel->solutionTable() : nullptr;
        return panel;
    }

    MARKING* add(MARKING* m, bool selected = false)
    {
        panel->addSolutionRow(m, selected);
        return m;
    }

    // Gives the id by which the grid and the table address a row, not its place on the screen. 0
    // means that the marking has no row.
    int rowOf(const MARKING* m) const
    {
        for (SOLUTION_ROW* r : table->rows)
            if (r->marking() == m)
                return r->rowId;
        return 0;
    }

    // Diamonds are counted from 1. The result is null when the grid has no text box at that place.
    TEXT_BOX* cell(int role, const MARKING* m, int diamond = 1) const
    {
        return dynamic_cast<TEXT_BOX*>(panel->solutionGrid()->cellAt(table->columnOf(role, diamond), rowOf(m)));
    }

    // Asks the table for the text, whereas cell() reaches the control that displays it. A test can
    // compare the two.
    std::string text(int role, const MARKING* m, int diamond = 1) const
    {
        return table->cellText(table->columnOf(role, diamond), rowOf(m));
    }

    // The markings in the grid's display order.
    std::vector<const MARKING*> shown() const
    {
        std::vector<const MARKING*> out;
        for (SOLUTION_ROW* r : table->displayed())
            out.push_back(r->marking());
        return out;
    }

    MarkingOutPanel* panel = nullptr;
    SOLUTION_TABLE* table = nullptr;
};

TEST_F(SolutionTableScreen, TheMarkingPageOfThePanelOpenedFromTheDesktopHoldsTheTableAndTheView)
{
    ASSERT_NE(openFromMenu(), nullptr);
    ASSERT_NE(table, nullptr);
    GRID_VIEW* grid = panel->solutionGrid();
    EXPECT_EQ(grid->owner, table);
    EXPECT_EQ(grid->style, 12);
    EXPECT_EQ(grid->columnCount(), 22);
    // State 1 is descending, 2 ascending and 0 unsorted. A new table starts with the dearest
    // solution on top.
    EXPECT_EQ(grid->columnSortState(table->columnOf(SOLUTION_ROLE_PRICE)), 1);
    ASSERT_NE(panel->resultView(), nullptr);
    ASSERT_NE(panel->resultScroll(), nullptr);
    EXPECT_EQ(panel->findControl("#resultView"), panel->resultScroll());
    int left = 0, top = 0, right = 0, bottom = 0;
    panel->resultScroll()->getBox(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 8);
    EXPECT_EQ(top, 164);
    // A vertical bar takes 16 from the width of the view, so that is added back and the check
    // holds with or without the bar.
    EXPECT_EQ(right + (panel->resultScroll()->hasVerticalBar() ? 16 : 0), 247);
    EXPECT_TRUE(panel->resultScroll()->hasHorizontalBar()) << "the view is wider than its place";
    EXPECT_GE(panel->resultScroll()->contentWidth, 540);
    // Six headers, six cells in each of four rows, and four further controls make 34.
    EXPECT_EQ(panel->resultScroll()->childCount(), 6 + 4 * 6 + 4);

    MARKING* m = Solution({12}, 3);
    // The table gets a copy here: m is deleted at once and the row stays. With addSolutionRow the
    // row holds the given marking itself.
    panel->addSolution(m, 0, 0);
    delete m;
    ASSERT_EQ(table->rows.size(), 1u);
    EXPECT_TRUE(table->rows[0]->selected);
    EXPECT_EQ(table->cellText(table->columnOf(SOLUTION_ROLE_ID), table->rows[0]->rowId), "3");
    host_.runOnce();  // the selection reaches the marking model, the model the view
    EXPECT_EQ(panel->resultView()->rows[0]->cellOfSlot(4)->EDIT::getValue(), "12.00");
    // The marking has one diamond, so the second row has nothing to show.
    EXPECT_EQ(panel->resultView()->rows[1]->cellOfSlot(4)->EDIT::getValue(), "n/a");
    EXPECT_EQ(panel->resultView()->priceField->EDIT::getValue(), "12.00");
    EXPECT_TRUE(grid->isAttached());
    // Leaving the page detaches the controls but keeps them, and they are attached again on
    // return.
    panel->showPage(2, false);
    EXPECT_FALSE(grid->isAttached());
    EXPECT_FALSE(panel->resultScroll()->isAttached());
    panel->showPage(1, false);
    EXPECT_TRUE(grid->isAttached());
    EXPECT_TRUE(panel->resultScroll()->isAttached());
}

TEST_F(SolutionTableScreen, CellsShowPricesMassesLettersAlgorithmsAndDiamonds)
{
    make();
    MARKING* two = add(Solution({10, 2.5}, 7));
    two->setAlgorithmName("Tool");
    auto* layer = new OBJECT_LAYER;
    two->addLayer(layer);
    // A marking without a number and with an empty diamond covers the fallback texts: an empty ID,
    // an empty algorithm and "-" for the letters.
    MARKING* none = add(new MARKING);
    none->addDiamond(new DIAMOND_STORAGE);
    // The algorithm name, the layer and the empty diamond were added after the rows, so the table
    // is brought up to date before its cells are read.
    table->recompute();
    EXPECT_EQ(text(SOLUTION_ROLE_ID, two), "7");
    EXPECT_EQ(text(SOLUTION_ROLE_ID, none), "");
    EXPECT_EQ(text(SOLUTION_ROLE_PRICE, two), "12.50");
    EXPECT_EQ(text(SOLUTION_ROLE_MASS, two), "1.00");
    // The initials of Round and Oval, then the one layer added above as ".1".
    EXPECT_EQ(text(SOLUTION_ROLE_LETTERS, two), "RO.1");
    EXPECT_EQ(text(SOLUTION_ROLE_LETTERS, none), "-");
    EXPECT_EQ(text(SOLUTION_ROLE_ALGORITHM, two), "Tool");
    EXPECT_EQ(text(SOLUTION_ROLE_ALGORITHM, none), "");
    EXPECT_EQ(text(SOLUTION_ROLE_DIAMOND_NAME, two, 2), "Oval");
    EXPECT_EQ(text(SOLUTION_ROLE_DIAMOND_MASS, two, 2), "0.50");
    EXPECT_EQ(text(SOLUTION_ROLE_DIAMOND_CLARITY, two, 2), "n/a");  // no appraiser
    EXPECT_EQ(text(SOLUTION_ROLE_DIAMOND_GRADE, two, 1), "n/a");
    EXPECT_EQ(text(SOLUTION_ROLE_DIAMOND_NAME, two, 3), "");
    EXPECT_EQ(text(SOLUTION_ROLE_MARKER, two), "");
    EXPECT_EQ(cell(SOLUTION_ROLE_PRICE, two)->getText(), std::string("12.50"));
    EXPECT_EQ(cell(SOLUTION_ROLE_ALGORITHM, two)->indent(), 8);
    EXPECT_EQ(cell(SOLUTION_ROLE_PRICE, two)->indent(), 0);

    // Many diamonds: the letters stop at 79 characters.
    MARKING* many = add(new MARKING);
    // 120 round diamonds would give 120 letters, well past the limit.
    for (int i = 0; i < 120; ++i)
        many->addDiamond(Stone("Round", 1, 0.1));
    EXPECT_EQ(text(SOLUTION_ROLE_LETTERS, many), std::string(79, 'R'));
}

TEST_F(SolutionTableScreen, DifferenceModeShowsBaseSameAndClampedDifferences)
{
    // The price list switch would stay on for later tests, hence the separate process. Each row is
    // compared with the row shown below it, and the last row is "base". Descending, 10.004 against
    // 10 differs by 0.004 and reads "same", 10.024 against 10.004 gives "+0.02", and 1000 against
    // 10.024 is cut to "300.00+". Ascending, the neighbours change: 10.004 now stands above 10.024
    // and reads "-0.02", and 10.024 above 1000 reads "300.00-". A new sort therefore changes the
    // texts as well as the order.
    VT_EXPECT_IN_FRESH_PROCESS({
        SetPrivatePriceListLoaded(1);
        make();
        MARKING* only = add(Solution({10}));
        table->recompute();
        EXPECT_EQ(text(SOLUTION_ROLE_PRICE, only), "base");
        MARKING* close = add(Solution({10.004}));
        MARKING* above = add(Solution({10.024}));
        MARKING* far = add(Solution({1000}));
        table->sort();  // price descending
        EXPECT_EQ(shown(), (std::vector<const MARKING*>{far, above, close, only}));
        EXPECT_EQ(text(SOLUTION_ROLE_PRICE, far), "300.00+");
        EXPECT_EQ(text(SOLUTION_ROLE_PRICE, above), "+0.02");
        EXPECT_EQ(text(SOLUTION_ROLE_PRICE, close), "same");
        EXPECT_EQ(text(SOLUTION_ROLE_PRICE, only), "base");
        table->headerClick(table->columnOf(SOLUTION_ROLE_PRICE), true);  // ascending
        EXPECT_EQ(shown(), (std::vector<const MARKING*>{only, close, above, far}));
        EXPECT_EQ(text(SOLUTION_ROLE_PRICE, far), "base");
        EXPECT_EQ(text(SOLUTION_ROLE_PRICE, above), "300.00-");
        EXPECT_EQ(text(SOLUTION_ROLE_PRICE, close), "-0.02");
        EXPECT_EQ(text(SOLUTION_ROLE_PRICE, only), "same");
    });
}

TEST_F(SolutionTableScreen, HeaderClicksStepTheSortStatesAndSortByTheSecondDiamond)
{
    make();
    GRID_VIEW* grid = panel->solutionGrid();
    const int id = table->columnOf(SOLUTION_ROLE_ID);
    std::vector<int> states;
    for (int i = 0; i < 3; ++i) {
        // The second argument 0 leaves the sort states of the other columns alone, and 1 clears
        // them.
        grid->sortBy(id, 0);  // a header click with Ctrl
        states.push_back(grid->columnSortState(id));
    }
    EXPECT_EQ(states, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(grid->columnSortState(table->columnOf(SOLUTION_ROLE_PRICE)), 1) << "not exclusive";

    MARKING* single = add(Solution({50}, 1));
    MARKING* pair = add(Solution({5, 1}, 2));
    MARKING* dear = add(Solution({90}, 3));
    MARKING* pair2 = add(Solution({4, 1}, 4));
    const int d2 = table->columnOf(SOLUTION_ROLE_DIAMOND_NAME, 2);
    grid->sortBy(d2, 1);  // exclusive: d2 descending alone
    EXPECT_EQ(grid->columnSortState(table->columnOf(SOLUTION_ROLE_PRICE)), 0);
    EXPECT_EQ(grid->columnSortState(d2), 1);
    const std::vector<const MARKING*> descending = shown();
    // Both pairs have an oval as second diamond, so they tie and may come in either order.
    EXPECT_TRUE((descending[0] == pair && descending[1] == pair2) || (descending[0] == pair2 && descending[1] == pair));
    grid->sortBy(d2, 1);
    const std::vector<const MARKING*> ascending = shown();
    // Solutions without a second diamond have an empty name, which sorts first when ascending. The
    // pairs therefore end up at places 2 and 3.
    EXPECT_TRUE(ascending[2] == pair || ascending[2] == pair2);
    EXPECT_TRUE(ascending[3] == pair || ascending[3] == pair2);
    // Two keys: d2 ascending, then price descending among equals.
    grid->setColumnSortState(table->columnOf(SOLUTION_ROLE_PRICE), 1);
    // The state was set directly, not by a header click, so the sort is asked for here.
    table->sort();
    // Within the empty names 90 comes before 50, and within the ovals 5 + 1 = 6 comes before 4 + 1
    // = 5.
    EXPECT_EQ(shown(), (std::vector<const MARKING*>{dear, single, pair, pair2}));
}

TEST_F(SolutionTableScreen, RowClicksSelectAndApplyLaterSkippingAGonePanel)
{
    make();
    MARKING* a = add(Solution({30}, 1));
    MARKING* b = add(Solution({20}, 2));
    MARKING* c = add(Solution({10}, 3));
    RepaintDesktop();
    // Lists the selected numbers in display order. The prices 30, 20 and 10 put solutions 1, 2 and
    // 3 in that order.
    const auto selected = [&] {
        std::vector<int> numbers;
        for (SOLUTION_ROW* r : table->displayed())
            if (r->selected)
                numbers.push_back(r->marking()->getNumber());
        return numbers;
    };
    // A press on b's price cell, through the desktop's mouse.
    int left = 0, top = 0, right = 0, bottom = 0;
    // The box is relative to the window, so the window's corner is added below, plus 5 to land
    // inside the cell.
    cell(SOLUTION_ROLE_PRICE, b)->getBox(&left, &top, &right, &bottom);
    const DesktopWindow* w = panel->getWindow();
    Send(desktop_test::Mouse(w->left + left + 5, w->top + top + 5, desktop_test::kLeftPress));
    Send(desktop_test::Mouse(w->left + left + 5, w->top + top + 5, desktop_test::kLeftRelease));
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    // The click changes the selection at once, but the model follows in a deferred call.
    // host_.runOnce() runs that call.
    EXPECT_NE(panel->markingModel()->current().getNumber(), 2) << "not before the call runs";
    host_.runOnce();
    EXPECT_EQ(panel->markingModel()->current().getNumber(), 2);
    std::vector<MARKING*> chosen;
    panel->collectSolutions(chosen, true);
    EXPECT_EQ(chosen, (std::vector<MARKING*>{b})) << "the list follows the table";

    cell(SOLUTION_ROLE_ID, c)->delegate->onClick(0, 1);  // Shift: from the anchor b
    EXPECT_EQ(selected(), (std::vector<int>{2, 3}));
    cell(SOLUTION_ROLE_ID, a)->delegate->onClick(0, 0);  // Ctrl: a toggled
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
    // Ctrl on a row that is already selected takes it out again.
    cell(SOLUTION_ROLE_ID, b)->delegate->onClick(0, 0);
    EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
    host_.runOnce();
    // Solutions 1 and 3 are selected at 30 and 10, and the model takes one of them.
    EXPECT_EQ(panel->markingModel()->current().getNumber(), 1) << "the dearest selected";
    EXPECT_EQ(table->select(true, false), 3);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));

    // Queues one more deferred call, and the panel is destroyed before it can run. The call must
    // cope with the panel being gone, since a kept pointer would dangle.
    cell(SOLUTION_ROLE_ID, c)->delegate->onClick(1, 0);
    PANEL::destroy(panel);
    host_.runOnce();  // the call finds no panel
    EXPECT_EQ(GetMarkingPanel(), nullptr);
}

TEST_F(SolutionTableScreen, ColourDropsColourTheSelectionAndDragsCarryIt)
{
    make();
    MARKING* a = add(Solution({30}, 1), true);
    MARKING* b = add(Solution({20}, 2), true);
    MARKING* c = add(Solution({10}, 3));
    // Gives c an older colour code, so the drop below has something to replace.
    c->flags = 2;
    TEXT_BOX* target = cell(SOLUTION_ROLE_PRICE, b);
    // With 0 as second argument the drop is a trial: it returns how many solutions would be
    // coloured and changes none.
    EXPECT_EQ(target->delegate->onDrop(77, 0), 2) << "hovering counts the targets";
    EXPECT_EQ(a->flags, 0u);
    EXPECT_EQ(target->delegate->onDrop(77, 1), 2);
    for (MARKING* m : {a, b}) {
        // Bits 1 to 4 hold the colour code, and 0x10 there means code 8. The dropped colour sits
        // in the eight bits from bit 5 up, so 77 is stored as 77 << 5 = 2464.
        EXPECT_EQ(m->flags & 0x1E, 0x10u);
        EXPECT_EQ((m->flags >> 5) & 0xFF, 77u);
        EXPECT_EQ(SolutionColour(m), 77);
    }
    // A drop on a selected row colours the whole selection, while a drop on any other row colours
    // that row and leaves the selection as it was.
    EXPECT_EQ(cell(SOLUTION_ROLE_PRICE, c)->delegate->onDrop(90, 1), 1) << "an unselected row alone";
    EXPECT_EQ((c->flags >> 5) & 0xFF, 90u);
    EXPECT_EQ(a->flags >> 5, 77u);

    cell(SOLUTION_ROLE_PRICE, c)->delegate->onDrag();
    EXPECT_EQ(GetDraggedObject(), nullptr) << "an unselected row drags nothing";
    // A drag may start in any cell of a selected row, here the marker, and it carries all selected
    // solutions.
    cell(SOLUTION_ROLE_MARKER, a)->delegate->onDrag();
    OBJECT* dragged = GetDraggedObject();
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->getType(), 8212);
    auto* list = dynamic_cast<BAG*>(dragged);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->object(0), a);
    EXPECT_EQ(list->object(1), b);
    FinishDrag();
    EXPECT_EQ(GetDraggedObject(), nullptr);
}

TEST_F(SolutionTableScreen, ADeletedMarkingsRowLeavesTheTable)
{
    make();
    MARKING* a = add(Solution({30}));
    MARKING* b = add(Solution({20}));
    ASSERT_EQ(panel->solutionGrid()->rowCount(), 2);
    // The marking is deleted directly, without telling the panel. Its row and its 22 cells must go
    // with it.
    delete a;
    EXPECT_EQ(table->rows.size(), 1u);
    EXPECT_EQ(panel->solutionGrid()->rowCount(), 1);
    EXPECT_EQ(panel->solutionGrid()->cellCount(), 22);
    EXPECT_EQ(table->rows[0]->marking(), b);
    // Removing a solution takes the row away but leaves the marking alive, so the test deletes b
    // itself.
    panel->removeSolution(b);
    EXPECT_EQ(panel->solutionGrid()->rowCount(), 0);
    delete b;
}

// Makes the inherited Pixel public, so that the free functions below can call it without being
// part of a fixture.
struct Screen : screen_test::ScreenTest {
    using ScreenTest::Pixel;
};

int Pixel(int x, int y)
{
    return Screen::Pixel(x, y);
}

// Counts the pixels of each palette index. Both edges of the box belong to it, so 0 to 119 is 120
// pixels wide.
std::map<int, int> Histogram(const Gr_box& box)
{
    std::map<int, int> counts;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            ++counts[Pixel(x, y)];
    return counts;
}

// On a tie the lowest index wins, because the map runs upwards and a later count must be larger to
// replace the best. An empty histogram gives -1.
int Dominant(const std::map<int, int>& counts)
{
    int best = -1, most = 0;
    for (const auto& [value, n] : counts)
        if (n > most) {
            best = value;
            most = n;
        }
    return best;
}

// Control boxes are relative to their window, while Pixel reads screen positions.
Gr_box ScreenBox(const Control* control)
{
    int l = 0, t = 0, r = 0, b = 0;
    control->getBox(&l, &t, &r, &b);
    const DesktopWindow* w = control->getWindow();
    return Gr_box{w->left + l, w->top + t, w->left + r, w->top + b};
}

TEST_F(SolutionTableScreen, PictureShowsMarkerSelectionAndBackgroundColours)
{
    make();
    MARKING* coloured = add(Solution({12}, 1), true);
    coloured->flags = 1 << 1;  // colour code 1
    MARKING* plain = add(Solution({8}, 2));
    // The flags were set after the row was added, so the table has to be refreshed before it is
    // painted.
    table->refresh();
    RepaintDesktop();
    PaintWholeDesktop();
    desktop_test::KeepWindowPicture(panel->getWindow(), "solution_table", [](int x, int y) { return Pixel(x, y); });
    const Gr_box marker = ScreenBox(cell(SOLUTION_ROLE_MARKER, coloured));
    const int cx = (marker.left + marker.right) / 2, cy = (marker.top + marker.bottom) / 2;
    EXPECT_EQ(Pixel(cx, cy), 201) << "the marker of colour code 1";
    // The centre pixel alone could be a stray mark. More than 60 pixels show a filled area.
    EXPECT_GT(Histogram(marker)[201], 60);
    const Gr_box selectedPrice = ScreenBox(cell(SOLUTION_ROLE_PRICE, coloured));
    const Gr_box plainPrice = ScreenBox(cell(SOLUTION_ROLE_PRICE, plain));
    // Not const, because operator[] adds a zero for a colour that does not occur, and the checks
    // for 0 below rely on that.
    auto sel = Histogram(selectedPrice);
    auto other = Histogram(plainPrice);
    // Both rows share the background 176. The selection shows in the text colour alone, 187
    // against 184.
    EXPECT_EQ(Dominant(sel), 176);
    EXPECT_EQ(Dominant(other), 176);
    EXPECT_GT(sel[187], 10) << "the selected row's text";
    EXPECT_EQ(sel[184], 0);
    EXPECT_GT(other[184], 10) << "another row's text";
    EXPECT_EQ(other[187], 0);
    EXPECT_EQ(Pixel(cx, ScreenBox(cell(SOLUTION_ROLE_MARKER, plain)).top + 10), 187) << "no colour: 187";
}

// ---- The value-choice field ---------------------------------------------------------------------

struct Counts {
    // One counter per choice, by its index, so a test can tell which functions ran and how often.
    int apply[3] = {};
    int second[3] = {};
    int changes = 0;
};

// Puts 1, 11 or 21 into the field for choices 0, 1 and 2, so the shown text also tells which
// function ran last.
template <int I>
void CountApply(VALUE_CHOICE_FIELD* field, void* data)
{
    ++static_cast<Counts*>(data)->apply[I];
    field->setValueText(I * 10 + 1);
}

template <int I>
void CountSecond(VALUE_CHOICE_FIELD*, void* data)
{
    ++static_cast<Counts*>(data)->second[I];
}

void CountChange(VALUE_CHOICE_FIELD*, void* data)
{
    ++static_cast<Counts*>(data)->changes;
}

class ValueChoiceScreen : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        host = new EDIT_PANEL();
        host->setRect(20, 20, 300, 100);
        host->show(1);
        field = new VALUE_CHOICE_FIELD(host, 10, 30, 120);
        field->addChoice(&CountApply<0>, &CountSecond<0>, &counts, "First", 5);
        field->addChoice(&CountApply<1>, &CountSecond<1>, &counts, "Second", 6);
        // The third choice repeats the value 5 of the first and has neither a text nor a second
        // function. It covers duplicate values and the default label.
        field->addChoice(&CountApply<2>, nullptr, &counts, nullptr, 5);
        field->setChangeCallback(&CountChange, &counts);
    }
    EDIT_PANEL* host = nullptr;
    VALUE_CHOICE_FIELD* field = nullptr;
    Counts counts;
};

TEST_F(ValueChoiceScreen, ChoosingAnUnknownValueChangesNothingAndCallsNothing)
{
    // The second argument says whether the change callback runs. Here it does not, so
    // counts.changes is still 0 further down.
    ASSERT_TRUE(field->choose(6, false));
    EXPECT_EQ(field->EDIT::getValue(), "11.000");
    const Counts before = counts;
    // No choice has the value 42, so the index, the text and the counters must stay as they were.
    EXPECT_FALSE(field->choose(42, true));
    EXPECT_EQ(field->currentIndex(), 1);
    EXPECT_EQ(field->EDIT::getValue(), "11.000");
    EXPECT_EQ(counts.apply[1], before.apply[1]);
    EXPECT_EQ(counts.changes, 0);
    ASSERT_TRUE(field->choose(5, true));
    EXPECT_EQ(field->currentIndex(), 0) << "the first of two with the value";
    EXPECT_EQ(counts.apply[2], 0);
    EXPECT_EQ(counts.changes, 1);
    field->reapply();
    // One call came from choose and one from reapply.
    EXPECT_EQ(counts.apply[0], 2);
    EXPECT_EQ(counts.second[0], 1) << "reapply runs the apply function only";
}

TEST_F(ValueChoiceScreen, TheMenuListsEveryChoiceWithItsTextAndPicksWithNotification)
{
    field->choose(6, false);
    // Starts from zero, so that the counts below come from filling the menu and nothing else.
    counts = Counts{};
    MENU* menu = ShowPopupMenu(&FillValueChoiceMenu, field, 100, 100);
    ASSERT_NE(menu, nullptr);
    // To get each item's text the menu chooses its value in turn and then restores the current
    // one: 5, 6, 5, 6. A value of 5 always finds the first choice, so the third one's function
    // never runs.
    EXPECT_EQ(counts.apply[0], 2) << "its own item and the third's, whose value chooses the first";
    EXPECT_EQ(counts.apply[1], 2) << "the current one again at the end";
    EXPECT_EQ(counts.apply[2], 0);
    EXPECT_EQ(counts.changes, 0);
    EXPECT_EQ(field->currentIndex(), 1);
    EXPECT_EQ(field->EDIT::getValue(), "11.000");
    ASSERT_NE(menu->findItem("First: 1.000"), nullptr);
    MENU_ITEM* second = menu->findItem("Second: 11.000");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->itemFlags & MENU_ITEM_EMPHASISED) << "checked";
    EXPECT_FALSE(menu->findItem("First: 1.000")->itemFlags & MENU_ITEM_EMPHASISED);
    // A choice without a text is listed as "Value". It shows 1.000 because its value 5 led to the
    // first choice.
    EXPECT_NE(menu->findItem("Value: 1.000"), nullptr);
    // Filling the menu sent no notification, but picking an item sends one and closes the menu.
    menu->findItem("First: 1.000")->click();
    EXPECT_EQ(field->currentIndex(), 0);
    EXPECT_EQ(counts.changes, 1);
    EXPECT_EQ(GetPopupMenuCount(), 0);
}

// ---- The result view ----------------------------------------------------------------------------

void PlaceOnWindow(Control* control, const Gr_box& box, void*)
{
    // The right and bottom edges belong to the box, so a box from 0 to 119 needs a width of 120.
    control->setBounds(box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1);
    control->attach();
}

void TakeOff(Control* control, void*)
{
    control->detach();
}

class ResultViewScreen : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        host = new EDIT_PANEL();
        host->setRect(10, 10, 620, 140);
        host->show(1);
        view.reset(MakeMarkingResultView());
        view->build(host);
        // The view does not attach its controls by itself: it passes each box to the callback,
        // shifted by kX and kY.
        view->place(&PlaceOnWindow, kX, kY, nullptr);
        marking.addDiamond(Stone("Round", 12, 0.5, 0.5123));
        // The oval has a price but no mass, which covers the price per mass of a weightless
        // diamond.
        marking.addDiamond(Stone("Oval", 3, 0, 0));
        marking.getDiamond(0)->colour = 201;
    }
    // The controls are detached first, then the view is destroyed, and the base class takes down
    // the screen last. The view must not outlive the window that it was built on.
    void TearDown() override
    {
        view->unplace(&TakeOff, nullptr);
        view.reset();
        PanelTest::TearDown();
    }
    // The qualified call reads the text of the edit itself, whatever a derived class may override.
    std::string at(int row, int slot) const { return view->rows[static_cast<size_t>(row)]->cellOfSlot(slot)->EDIT::getValue(); }
    // The mass and the price are the reference values against which the two total fields work out
    // their ratios.
    void show(double mass, double price)
    {
        view->setMarking(marking, mass, price);
        view->refresh();
    }

    static constexpr int kX = 4;
    static constexpr int kY = 24;
    EDIT_PANEL* host = nullptr;
    std::unique_ptr<MARKING_RESULT_VIEW> view;
    MARKING marking;
};

TEST_F(ResultViewScreen, RowsShowTheDiamondsAndNotAvailableBeyondThem)
{
    show(2, 30);
    EXPECT_EQ(at(0, 10), "R-Cut");
    EXPECT_EQ(at(0, 4), "12.00");
    // The name column joins the cutting's initial and the cut name. This one shows the geometric
    // mass with four decimals, not the rounded 0.5.
    EXPECT_EQ(at(0, 1), "0.5123");
    EXPECT_EQ(at(0, 8), "n/a");  // no appraisers
    EXPECT_EQ(at(1, 10), "O-Cut");
    for (int row : {2, 3})
        for (int slot : {10, 4, 1, 8, 5, 6})
            EXPECT_EQ(at(row, slot), "n/a") << row << " " << slot;
    // The totals are 12 + 3 = 15 and 0.5 + 0 = 0.5.
    EXPECT_EQ(view->priceField->EDIT::getValue(), "15.00");
    EXPECT_EQ(view->massField->EDIT::getValue(), "0.50");
    view->priceField->choose(1, false);
    view->massField->choose(1, false);
    // The other choice shows the share of the reference: 15 / 30 = 0.500. The mass gives 0.5 / 2 =
    // 0.250, which uses the rounded mass, as 0.5123 would give 0.256.
    EXPECT_EQ(view->priceField->EDIT::getValue(), "0.500");
    EXPECT_EQ(view->massField->EDIT::getValue(), "0.250");
    // With references of 0 there is nothing to divide by, so both ratios read "n/a".
    show(0, 0);
    EXPECT_EQ(view->priceField->EDIT::getValue(), "n/a") << "a reference price of 0";
    EXPECT_EQ(view->massField->EDIT::getValue(), "n/a");
    // The view keeps its copy: a later change of the marking shows only
    // after it is given again.
    marking.getDiamond(0)->price = 40;
    view->refresh();
    EXPECT_EQ(at(0, 4), "12.00");
}

TEST_F(ResultViewScreen, SwitchingAColumnInOneRowSwitchesEveryRowAndItsHeader)
{
    show(1, 1);
    ASSERT_EQ(view->headerOfSlot(4)->getText(), std::string("Price"));
    EXPECT_EQ(view->headerOfSlot(1)->getText(), std::string("Mass 4"));
    // The choice is made in row 2, which has no diamond, to show that any row can switch the
    // column.
    ASSERT_TRUE(view->rows[2]->cellOfSlot(4)->choose(11, true));  // "PPC", as the cell's menu picks it
    for (const auto& row : view->rows)
        EXPECT_EQ(row->cellOfSlot(4)->currentChoice()->value, 11);
    EXPECT_EQ(view->headerOfSlot(4)->getText(), std::string("PPC"));
    // 12 / 0.5 = 24, again with the rounded mass. The geometric one would give 23.42.
    EXPECT_EQ(at(0, 4), "24.00");
    EXPECT_EQ(at(1, 4), "0.00") << "a diamond of no mass";
    EXPECT_EQ(at(3, 4), "n/a");
    EXPECT_EQ(view->rows[0]->cellOfSlot(1)->currentChoice()->value, 1) << "other slots stay";
}

// Records the row index it receives. The argument is the pointer given to setNameCellCallback.
int NameCellSeen(int row, void* argument, WINDOW_MOUSE_EVENT*)
{
    static_cast<std::vector<int>*>(argument)->push_back(row);
    return 1;
}

TEST_F(ResultViewScreen, NameCellsForwardPointerEventsWithTheirRowIndex)
{
    std::vector<int> seen;
    view->setNameCellCallback(&NameCellSeen, &seen);
    WINDOW_MOUSE_EVENT event = desktop_test::Mouse(0, 0, desktop_test::kNoButton);
    view->rows[2]->cellOfSlot(10)->textBox->fire(CONTROL_MOUSE_OVER, &event);
    // Slot 4 is not the name column, so this event must not reach the callback and row 1 stays out
    // of the list.
    view->rows[1]->cellOfSlot(4)->textBox->fire(CONTROL_MOUSE_OVER, &event);
    EXPECT_EQ(seen, (std::vector<int>{2}));
}

TEST_F(ResultViewScreen, DifferenceModeHidesPricesButNotTheMassYield)
{
    // The switch holds for the whole process, hence the separate one. Prices stay hidden in each
    // form, also per mass and as a share of the reference, since a ratio would give the price
    // away. The masses stay visible: 0.5 / 2 = 0.250.
    VT_EXPECT_IN_FRESH_PROCESS({
        SetEncodedAppraiserLoaded(1);
        show(2, 30);
        EXPECT_EQ(at(0, 4), "***");
        view->rows[0]->cellOfSlot(4)->choose(11, true);
        EXPECT_EQ(at(1, 4), "***");
        EXPECT_EQ(view->priceField->EDIT::getValue(), "***");
        view->priceField->choose(1, false);
        EXPECT_EQ(view->priceField->EDIT::getValue(), "***");
        view->massField->choose(1, false);
        EXPECT_EQ(view->massField->EDIT::getValue(), "0.250");
        EXPECT_EQ(at(0, 1), "0.5123");
    });
}

TEST_F(ResultViewScreen, PictureHasTheHeadersCellsAndFieldsInTheirBoxes)
{
    show(2, 30);
    RepaintDesktop();
    PaintWholeDesktop();
    desktop_test::KeepWindowPicture(host->getWindow(), "marking_result_view", [](int x, int y) { return Pixel(x, y); });
    const DesktopWindow* w = host->getWindow();
    const int ox = w->left + kX, oy = w->top + kY;
    // Turns a control's screen box back into the view's own coordinates, so the expected boxes do
    // not depend on where the window lies.
    const auto relative = [&](const Control* c) {
        const Gr_box b = ScreenBox(c);
        return Gr_box{b.left - ox, b.top - oy, b.right - ox, b.bottom - oy};
    };
    EXPECT_EQ(relative(view->headerOfSlot(10)), (Gr_box{0, 0, 119, 17}));
    EXPECT_EQ(relative(view->rows[1]->cellOfSlot(4)->textBox), (Gr_box{121, 38, 185, 57}));
    EXPECT_EQ(relative(view->priceField->textBox), (Gr_box{450, 38, 539, 57}));
    // Looks the colours up by their RGB values, because the index depends on the palette.
    const int dark = NearestPaletteIndex(72, 72, 72);
    const Gr_box cell{ox + 121, oy + 38, ox + 185, oy + 57};
    auto cellPixels = Histogram(cell);
    EXPECT_EQ(Dominant(cellPixels), dark) << "the cell's background";
    EXPECT_GT(cellPixels[NearestPaletteIndex(184, 184, 184)], 10) << "its price text";
    auto name = Histogram(Gr_box{ox + 1, oy + 18, ox + 120, oy + 37});
    // 201 is the colour that SetUp gave to the first diamond.
    EXPECT_GT(name[201], 10) << "the name in the diamond's colour";
    const int header = Dominant(Histogram(Gr_box{ox, oy, ox + 119, oy + 17}));
    EXPECT_NE(header, dark);
    EXPECT_EQ(Dominant(Histogram(Gr_box{ox + 1, oy + 9, ox + 119, oy + 9})), header);
    EXPECT_NE(Dominant(Histogram(Gr_box{ox + 1, oy + 18, ox + 120, oy + 18})), header) << "the rows begin at 18";
    EXPECT_EQ(Dominant(Histogram(Gr_box{ox + 1, oy + 28, ox + 120, oy + 28})), dark);
    // This point is three pixels left of the field, so it has the colour of the bare panel.
    const int beside = Pixel(ox + 447, oy + 45);
    auto field = Histogram(Gr_box{ox + 450, oy + 38, ox + 539, oy + 57});
    // The field covers 90 * 20 = 1800 pixels. If it had not been drawn, nearly all of them would
    // have the panel's colour, so fewer than 900 may have it.
    EXPECT_LT(field[beside], 90 * 20 / 2) << "the price field is drawn over the panel";
}

}  // namespace solution_table_test
