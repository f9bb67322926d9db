// The diamond price panel: groups, discounts and prices, the ticked rows'
// totals, the row list with its arrows, the TOTAL panel, the price list
// switch and the stored record.

#include "FigurePanelsSupport.h"

#include "Device/PanelPositions.h"
#include "Diamond/CuttingRegistry.h"
#include "crystal/DiamondPriceTable.h"
#include "document/Project.h"
#include "document/TypeRegistry.h"
#include "mainlib/EngineError.h"
#include "ui/diamond/DiamondPricePanel.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/diamond/PriceLists.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace diamond_price_panel_test {

using figure_panels::PanelTest;
using figure_panels::RefStream;

// Fixture for the price panel tests. Tests call open() for a panel, diamond() to make figures that
// get rows in it, and rowOf() to reach a figure's row. Each figure made here is owned by diamonds_
// until remove() or TearDown() deletes it, so a test must not delete one itself.
class PricePanel : public PanelTest {
protected:
    // A panel of the type opens where the last one went: every test starts
    // from the screen's centre, where the first opens.
    void SetUp() override
    {
        PanelTest::SetUp();
        const Gr_box screen = GetScreenBox();
        const int x = (screen.left + screen.right) / 2;
        const int y = (screen.top + screen.bottom) / 2;
        // A throwaway window stands in for a closed panel. The screen's centre lies halfway across
        // its 200 pixels, x - 100 to x + 99, and 8 pixels below its top; the picture test shows
        // the same offset of 8, where a panel opened at height 100 has its top at 92.
        DesktopWindow centred(x - 100, y - 8, x + 99, y + 100, nullptr);
        SavePanelPosition(&centred, DIAMOND_PRICE_PANEL_TYPE);
    }
    void TearDown() override
    {
        PanelTest::TearDown();
        // The figures go after the base fixture's teardown, so that no panel of the test is still
        // showing rows for them.
        for (DIAMOND_ENTRY* d : diamonds_)
            delete d;
        // The price table outlives a test, so the classes loaded by one are dropped before the
        // next.
        ResetPriceTable();
    }
    DIAMOND_PRICE_PANEL* open()
    {
        ChooseFromOpenMenu("Diamond price...", 512, 100);
        std::vector<OBJECT*> found = panels(DIAMOND_PRICE_PANEL_TYPE);
        // An EXPECT, because an ASSERT cannot leave a function that returns a value. With no panel
        // found the result is null, which callers catch with ASSERT_NE.
        EXPECT_EQ(1u, found.size());
        return found.empty() ? nullptr : static_cast<DIAMOND_PRICE_PANEL*>(found.back());
    }
    // A diamond figure off the global list; made, it gets a row in the
    // open panels.
    DIAMOND_ENTRY* diamond(const char* name)
    {
        auto* d = new DIAMOND_ENTRY(MakeDefaultBrilliantModel());
        d->setName(name);
        // The name is set after construction, so the change is announced for the panels that show
        // it.
        AnnounceObjectRename(d);
        diamonds_.push_back(d);
        return d;
    }
    void remove(DIAMOND_ENTRY* d)
    {
        // Taken out of the list before it is deleted, or TearDown() would delete it a second time.
        // The figure must have come from diamond(): erasing the end iterator is undefined.
        diamonds_.erase(std::find(diamonds_.begin(), diamonds_.end(), d));
        delete d;
    }
    static void typeMass(DIAMOND_PRICE_PANEL* p, double m)
    {
        char text[32];
        // %g keeps up to six significant digits and drops trailing zeros: 0.25 is typed as "0.25"
        // and 9.00 as "9".
        std::snprintf(text, sizeof text, "%g", m);
        p->mass->setText(text);
        // Setting the text only fills the field; the callback plays the user's confirming it and
        // makes the panel take the mass.
        p->mass->fireCallback();
    }
    static DIAMOND_PRICE_ROW* rowOf(DIAMOND_PRICE_PANEL* p, DIAMOND_ENTRY* d)
    {
        for (DIAMOND_PRICE_ROW* r : p->rows())
            if (r->figure == d)
                return r;
        return nullptr;
    }
    std::vector<DIAMOND_ENTRY*> diamonds_;
};

TEST_F(PricePanel, TheMenuOpensOneTitledPanelOfTheTestDiamondAndASecondChoiceFlashesIt)
{
    DIAMOND_PRICE_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("DIAMOND PRICE LIST", p->getTitle());
    // Null is how the panel says that it prices the test diamond. That diamond has no figure
    // behind it, so its mass can be typed, while the mass group stays read-only because it follows
    // from the mass.
    EXPECT_EQ(nullptr, p->pricedDiamond());
    EXPECT_EQ("Test diamond", p->diamondField->getValue());
    EXPECT_FALSE(p->mass->isReadOnly());
    EXPECT_TRUE(p->massGroup->isReadOnly());
    EXPECT_EQ(422, p->getWindow()->width);
    EXPECT_EQ(388, p->getWindow()->height);
    // The same choice again must find the open panel, leaving the count at one.
    ChooseFromOpenMenu("Diamond price...", 512, 100);
    EXPECT_EQ(1u, panels(DIAMOND_PRICE_PANEL_TYPE).size());
}

TEST_F(PricePanel, TheMassSetsTheGroupAndTheGroupTheColourAndDefectNames)
{
    // The colours and defects are list lengths, so the fields' maxima are one less: 7 colours give
    // a maximum of 6. The eighth defect's name, at index 7, tells the short list from the long
    // one.
    struct Case {
        double mass;
        int group;
        const char* groupName;
        int colours, defects;
        const char* eighthDefect;
    };
    // Masses below 0.30 use 7 colours and 9 defects, those from 0.30 on 9 and 13. The last case
    // lies beyond the last group's 5.99 and stays in that group, 29.
    const Case cases[] = {
        {0.19, 0, "6 - 5 pieces", 7, 9, "8"},
        {0.25, 2, "4 - 3.4 pieces", 7, 9, "8"},
        {0.30, 3, "0.30 - 0.39", 9, 13, "7a"},
        {1.30, 11, "1.25 - 1.49", 9, 13, "7a"},
        {9.00, 29, "5.75 - 5.99", 9, 13, "7a"},
    };
    DIAMOND_PRICE_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    for (const Case& c : cases) {
        // One panel serves all the cases, so going from 0.25 to 0.30 also checks that the lists
        // are replaced when their lengths change.
        typeMass(p, c.mass);
        EXPECT_EQ(c.group, p->massGroup->getValue()) << c.mass;
        // The qualified call reads the field's text; the field's own getValue() gives the group's
        // number.
        EXPECT_EQ(c.groupName, p->massGroup->getValue() >= 0 ? p->massGroup->EDIT::getValue() : "") << c.mass;
        EXPECT_EQ(c.colours - 1, p->colourGroup->maximum) << c.mass;
        EXPECT_EQ(c.defects - 1, p->defectGroup->maximum) << c.mass;
        EXPECT_STREQ(c.eighthDefect, p->defectGroup->items[7]) << c.mass;
        // Colour and defect still stand at 0, so the price expected is the first cell of the
        // group's grid.
        EXPECT_EQ(PriceGridValue(c.group, 0, 0), p->pricePerCarat->getValue()) << c.mass;
    }
}

TEST_F(PricePanel, DiscountsFollowShapeAndMassBandsWithTheBoundInTheHigherBand)
{
    struct Case {
        int kind;
        double mass;
        int percent;
    };
    // Masses on a bound show which band takes them: kind 257 gives -10 at 0.19 but -5 at 0.2, and
    // 10 from 0.3. A negative percent raises the price. The last case, a kind outside 256 to 266,
    // gets 30.
    const Case cases[] = {
        {256, 0.1, 0},  {257, 0.19, -10}, {257, 0.2, -5}, {257, 0.25, -5}, {257, 0.3, 10}, {257, 1.0, 10},
        {258, 0.1, -5}, {258, 1.0, 20},   {260, 0.2, 20}, {264, 0.5, 45},  {266, 2.0, 35}, {259, 0.1, 15},
        {261, 0.3, 30}, {262, 0.29, 15},  {263, 1.0, 30}, {265, 0.5, 30},  {999, 0.5, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.percent, DiscountPercent(c.kind, c.mass)) << c.kind << " " << c.mass;
    EXPECT_STREQ("MARQUIS", PriceShapeNames()[1]);
    EXPECT_STREQ("OVAL", PriceShapeNames()[10]);
}

TEST_F(PricePanel, AMarquisOfAQuarterCaratIsPricedFivePercentUpAndQualityMultipliesIt)
{
    DIAMOND_PRICE_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    typeMass(p, 0.25);
    p->colourGroup->stepBy(1);
    // The price is worked out from whole units per carat, so the expected value drops the fraction
    // too. It is read before the shape changes, to start from the figure without a discount.
    const double perCarat = std::trunc(p->pricePerCarat->getValue());
    // With a price of zero both products below would be zero and the test would pass without
    // checking the factors.
    ASSERT_GT(perCarat, 0);
    p->shape->stepBy(1);
    ASSERT_STREQ("MARQUIS", p->shape->items[p->shape->getValue()]);
    EXPECT_NEAR(perCarat * 1.05 * 0.25, p->price->getValue(), 1e-9);
    // Ten steps of one bring the quality to 10, a factor of 1.10. It multiplies the shape's factor
    // instead of adding to it: 1.05 * 1.10 is 1.155, not 1.15.
    for (int i = 0; i < 10; ++i)
        p->quality->stepBy(1);
    EXPECT_EQ(10, p->quality->getValue());
    EXPECT_NEAR(perCarat * 1.05 * 1.10 * 0.25, p->price->getValue(), 1e-9);
    // No crystal: both effects are not available.
    EXPECT_EQ("N / A", p->effect1->EDIT::getValue());
    EXPECT_EQ("N / A", p->effect2->EDIT::getValue());
}

TEST_F(PricePanel, APricedProjectDiamondKeepsTheQualityAsItsNegatedPriceGroup)
{
    DIAMOND_PRICE_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    // Made while the panel is open, so its row comes from the panel noticing the new figure and
    // not from filling the list on opening.
    DIAMOND_ENTRY* d = diamond("Stone");
    DIAMOND_PRICE_ROW* row = rowOf(p, d);
    ASSERT_NE(nullptr, row);
    row->select->click();
    EXPECT_EQ(d, p->pricedDiamond());
    // The mass now belongs to the figure, so it cannot be typed; the mass group is worked out from
    // its rounded mass.
    EXPECT_TRUE(p->mass->isReadOnly());
    EXPECT_DOUBLE_EQ(d->roundedMass, p->mass->getValue());
    EXPECT_EQ(MassClass(d->roundedMass), p->massGroup->getValue());
    for (int i = 0; i < 10; ++i)
        p->quality->stepBy(1);
    // The panel shows the quality as a positive number while the figure stores it with the sign
    // turned: 10 on the panel is -10 in grade3.
    EXPECT_EQ(-10, d->grade3);
    EXPECT_EQ(10, p->quality->getValue());
    // Adding a row for the priced diamond returns to the test diamond.
    p->addFigureRow(d);
    EXPECT_EQ(nullptr, p->pricedDiamond());
    EXPECT_EQ("Test diamond", p->diamondField->getValue());
    EXPECT_FALSE(p->mass->isReadOnly());
}

TEST_F(PricePanel, ACuttingChangeReloadsThePricedDiamond)
{
    DIAMOND_PRICE_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    DIAMOND_ENTRY* d = diamond("Stone");
    NotifyCuttingListeners(nullptr);  // the test diamond: nothing to load
    EXPECT_EQ(nullptr, p->pricedDiamond());
    rowOf(p, d)->select->click();
    ASSERT_EQ(d, p->pricedDiamond());
    // The grades are changed on the figure, behind the panel's back; the notice below is what
    // makes the panel read them again.
    d->setGradeA(4);
    d->setGradeB(5);
    d->setGradeC(-20);
    NotifyCuttingListeners(nullptr);
    EXPECT_EQ(4, p->colourGroup->getValue());
    EXPECT_EQ(5, p->defectGroup->getValue());
    EXPECT_EQ(20, p->quality->getValue());
    // Loading must not write back: a reload that stored the shown 20 unturned would leave the
    // figure with 20.
    EXPECT_EQ(-20, d->grade3);
    // Deselecting returns to the test diamond.
    rowOf(p, d)->select->click();
    EXPECT_EQ(nullptr, p->pricedDiamond());
    EXPECT_EQ("Test diamond", p->diamondField->EDIT::getValue());
}

TEST_F(PricePanel, TicksChangeTheTotalsAndEffectsAtOnce)
{
    DIAMOND_PRICE_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    DIAMOND_ENTRY* a = diamond("A");
    DIAMOND_ENTRY* b = diamond("B");
    // Gives the panels a crystal of mass 4 and price 1000 before any tick, so the effects are
    // numbers and not "N / A". A ticked mass of 1 would give a first effect of 0.25.
    SetCrystalInPricePanels(4.0, 1000.0);
    rowOf(p, a)->tick->click();
    EXPECT_EQ(1, p->totalCount->getValue());
    EXPECT_DOUBLE_EQ(a->roundedMass, p->totalMass->getValue());
    EXPECT_DOUBLE_EQ(a->price, p->totalPrice->getValue());
    EXPECT_DOUBLE_EQ(a->roundedMass / 4.0, p->effect1->getValue());
    rowOf(p, b)->tick->click();
    EXPECT_EQ(2, p->totalCount->getValue());
    EXPECT_DOUBLE_EQ(a->price + b->price, p->totalPrice->getValue());
    // Unticking the first row must leave the second diamond's figures alone in the totals.
    rowOf(p, a)->tick->click();
    EXPECT_EQ(1, p->totalCount->getValue());
    EXPECT_DOUBLE_EQ(b->roundedMass, p->totalMass->getValue());

    // "TRUNCATE": a TOTAL panel of the ticked diamond.
    p->truncate->click();
    std::vector<OBJECT*> totals = panels(TOTAL_PANEL_TYPE);
    ASSERT_EQ(1u, totals.size());
    auto* total = static_cast<TOTAL_PANEL*>(totals.front());
    EXPECT_STREQ("TOTAL", total->getTitle());
    EXPECT_EQ(148, total->getWindow()->width);
    EXPECT_EQ(164, total->getWindow()->height);
    // Each name is written with a space before it, hence the leading one.
    EXPECT_EQ(" B", total->names->getValue());
    EXPECT_EQ(1, total->count->getValue());
    EXPECT_DOUBLE_EQ(b->price / 1000.0, total->effect->getValue());
    // Adding a diamond that the panel already holds must not repeat its name.
    total->addDiamond(b);
    EXPECT_EQ(" B", total->names->getValue());
}

TEST_F(PricePanel, TheNinthRowIsHiddenUntilTheUpperArrowAndRemovalClosesTheGap)
{
    DIAMOND_PRICE_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    std::vector<DIAMOND_ENTRY*> ds;
    for (int i = 0; i < 9; ++i)
        ds.push_back(diamond(("D" + std::to_string(i)).c_str()));
    // The list area holds eight rows, 24 pixels apart from y = 60. The last starts at 228 and the
    // area ends at 252, where a ninth would begin.
    for (int k = 0; k < 8; ++k) {
        EXPECT_TRUE(rowOf(p, ds[k])->shown) << k;
        EXPECT_EQ(60 + 24 * k, rowOf(p, ds[k])->y) << k;
    }
    EXPECT_FALSE(rowOf(p, ds[8])->shown);
    // A hidden row's controls are taken off the window, so they can be neither seen nor clicked.
    EXPECT_FALSE(rowOf(p, ds[8])->tick->isAttached());
    p->downArrow->click();  // nothing above the area: no move
    EXPECT_EQ(60, rowOf(p, ds[0])->y);
    // The upper arrow moves the list up by one row: the first row leaves the area and the ninth
    // comes from 252 to 228.
    p->upArrow->click();
    EXPECT_FALSE(rowOf(p, ds[0])->shown);
    EXPECT_TRUE(rowOf(p, ds[8])->shown);
    EXPECT_EQ(60 + 24 * 7, rowOf(p, ds[8])->y);
    p->upArrow->click();  // nothing below the area: no move
    EXPECT_EQ(60 + 24 * 7, rowOf(p, ds[8])->y);
    p->downArrow->click();
    EXPECT_TRUE(rowOf(p, ds[0])->shown);
    EXPECT_FALSE(rowOf(p, ds[8])->shown);

    // Deleting the third diamond: its row goes and the rows below move up.
    remove(ds[2]);
    EXPECT_EQ(8u, p->rows().size());
    // The row above the gap keeps its place at 84, the next one goes from 132 to 108, and the
    // ninth moves up to 228 and so becomes visible.
    EXPECT_EQ(60 + 24, rowOf(p, ds[1])->y);
    EXPECT_EQ(60 + 24 * 2, rowOf(p, ds[3])->y);
    EXPECT_TRUE(rowOf(p, ds[8])->shown);
    EXPECT_EQ(60 + 24 * 7, rowOf(p, ds[8])->y);
    // The place for the next row moves up with the others, to 60 + 24 * 8 = 252.
    EXPECT_EQ(60 + 24 * 8, p->nextRowY());
}

TEST_F(PricePanel, ReselectingTheCurrentPriceListDoesNotReloadItsTable)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "price_panel_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path table = dir / "OTHER.TXT";
    {
        // The inner block closes the stream, so the whole table is on disk before anything reads
        // it; the list file below is handled the same way.
        std::ofstream out(table);
        // One mass class of 9 colour rows by 13 defect columns. The first number, 1000, is the one
        // the panel shows later for colour 0 and defect 0.
        out << "[mass]= 0.30 0.39\n";
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 13; ++c)
                out << 1000 + 10 * r + c << ' ';
            out << '\n';
        }
    }
    const std::filesystem::path ini = dir / "PRICE.INI";
    {
        std::ofstream out(ini);
        // The key appears twice, once for each list; the lists are numbered from 1 in that order.
        out << "DiamondPriceList=PRICE.TXT\r\nDiamondPriceList=" << table.string() << "\r\n";
    }
    LoadPriceListNames(ini.string().c_str());
    // Starts from the first list, so that the menu choice below is a real change.
    SelectPriceList(1);
    DIAMOND_PRICE_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    typeMass(p, 0.35);
    // The price list button's context menu offers both lists.
    ASSERT_EQ(1, p->priceListButton->showContextMenu(nullptr));
    ASSERT_EQ(1, GetPopupMenuCount());
    MENU_ITEM* item = GetPopupMenu(0)->findItem(table.string().c_str());
    ASSERT_NE(nullptr, item);
    ASSERT_NE(nullptr, item->tipText);
    ASSERT_NE(nullptr, GetPopupMenu(0)->findItem("PRICE.TXT"));
    item->click();
    CloseAllPopupMenus();
    EXPECT_EQ(2, CurrentPriceListNumber());
    // The mask has a bit for each loaded mass class. The table describes only 0.30 to 0.39, which
    // is class 3, so the mask is 8.
    EXPECT_EQ(1u << 3, LoadedPriceClasses());
    EXPECT_EQ(1000, p->pricePerCarat->getValue());
    EXPECT_STREQ(table.string().c_str(), p->priceListButton->getText());
    // Emptying the table makes a reload visible: choosing list 2 again, already the current one,
    // must leave the mask at 0, where reading the file would bring back 8.
    ResetPriceTable();
    SelectPriceList(2);
    EXPECT_EQ(0u, LoadedPriceClasses());
    // Back to the first list before the folder is removed, since the second one names a file in
    // it.
    SelectPriceList(1);
    std::filesystem::remove_all(dir);
}

TEST_F(PricePanel, AStoredPanelComesBackThroughItsRegisteredTypeAndAWrongTagIsRefused)
{
    DIAMOND_PRICE_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("Diamond Price", GetTypeName(DIAMOND_PRICE_PANEL_TYPE));
    RefStream stream;
    const int size = p->getSize(stream);
    p->write(stream);
    // The size announced must equal the bytes written, and the read below must use up exactly as
    // many.
    ASSERT_EQ(static_cast<size_t>(size), stream.size());
    OBJECT* made = CreateObjectOfType(DIAMOND_PRICE_PANEL_TYPE);
    ASSERT_NE(nullptr, made);
    auto* copy = dynamic_cast<DIAMOND_PRICE_PANEL*>(made);
    ASSERT_NE(nullptr, copy);
    copy->read(stream);
    EXPECT_EQ(stream.size(), stream.readPosition());
    EXPECT_STREQ("DIAMOND PRICE LIST", copy->getTitle());
    PANEL::destroy(copy);

    RefStream bad;
    // The record gets a place and title unlike those of the panel that will read it, so anything
    // taken over from it would show.
    p->setRect(300, 200, 422, 388);
    p->setTitle("CHANGED");
    p->write(bad);
    std::string bytes(reinterpret_cast<const char*>(bad.data()), bad.size());
    // Spoiling the last byte breaks the tag at the record's end, after the place and title. A
    // refused read must therefore not have applied what it had read by then.
    bytes[bytes.size() - 1] = 'X';
    RefStream wrong;
    wrong.write(bytes.data(), static_cast<int>(bytes.size()));
    auto* other = new DIAMOND_PRICE_PANEL(40, 50);
    EXPECT_ANY_THROW(other->read(wrong));
    EXPECT_EQ(40, other->getWindow()->left);
    EXPECT_EQ(50, other->getWindow()->top);
    EXPECT_STREQ("DIAMOND PRICE LIST", other->getTitle());
    PANEL::destroy(other);
}

class PricePanelPicture : public PricePanel {
protected:
    // The window's pixels in rows y0..y1 (window coordinates), columns
    // x0..x1.
    static std::vector<int> area(DIAMOND_PRICE_PANEL* p, int x0, int x1, int y0, int y1)
    {
        // Window coordinates are turned into screen ones. Both ends are included and pixels go row
        // by row, so two areas of equal size can be compared as vectors.
        const PANEL_WINDOW* w = p->getWindow();
        std::vector<int> out;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                out.push_back(Pixel(w->left + x, w->top + y));
        return out;
    }
};

TEST_F(PricePanelPicture, NineRowsLeaveThePanelBelowTheListAsItWasAndTheArrowShiftsTheListUpOneRow)
{
    DIAMOND_PRICE_PANEL* p = OpenDiamondPriceList(512, 100);
    ASSERT_NE(nullptr, p);
    const PANEL_WINDOW* w = p->getWindow();
    // The point 512, 100 lies half the width from the left edge, 512 - 211 = 301, and 8 below the
    // top. The far edges are inclusive: 301 + 422 - 1 = 722.
    EXPECT_EQ(301, w->left);
    EXPECT_EQ(92, w->top);
    EXPECT_EQ(722, w->left + w->width - 1);
    EXPECT_EQ(479, w->top + w->height - 1);
    std::vector<DIAMOND_ENTRY*> ds;
    for (int i = 0; i < 8; ++i)
        ds.push_back(diamond(("D" + std::to_string(i)).c_str()));
    p->show(1);
    // Row 252 is the first below the eight list rows. A ninth row drawn there by mistake would
    // change these pixels.
    const std::vector<int> belowWithEight = area(p, 0, w->width - 1, 252, w->height - 1);
    ds.push_back(diamond("D8"));
    p->show(1);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(364, rowOf(p, ds[k])->tick->box.left) << k;
        EXPECT_EQ(60 + 24 * k, rowOf(p, ds[k])->tick->box.top) << k;
    }
    EXPECT_EQ(belowWithEight, area(p, 0, w->width - 1, 252, w->height - 1));
    // Both areas are seven rows high, 168 pixels: this one covers the second to eighth rows, the
    // next one the first to seventh. After one step up the second to eighth must stand where the
    // first to seventh stood.
    const std::vector<int> list = area(p, 236, 395, 84, 251);
    const std::vector<int> top = area(p, 236, 395, 60, 227);
    // More than two colours show that the area has real content, since blank areas would also
    // compare equal.
    EXPECT_GT(std::set<int>(list.begin(), list.end()).size(), 2u);
    p->upArrow->click();
    const std::vector<int> moved = area(p, 236, 395, 60, 227);
    EXPECT_EQ(list, moved);
    EXPECT_NE(top, moved);
}

}  // namespace diamond_price_panel_test
