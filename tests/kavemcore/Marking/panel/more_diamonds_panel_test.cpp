// The "More diamonds" panel on the memory screen: opened from the desktop
// menu for the marking panel's model, its layout, the row icons and the
// page's check boxes and buttons.

#include "FigurePanelsSupport.h"
#include "PanelPicture.h"

#include "Device/PanelPositions.h"
#include "Diamond/BrilliantCut2.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/panel/MarkingModelPage.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "document/DiamondStorage.h"
#include "document/Layer.h"
#include "Photo/ObjectDrag.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ObjectView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace more_diamonds_panel_test {

using figure_panels::PanelTest;

// Drives the menu, panel, page and model together with simulated mouse events, and checks the
// results in the model, the controls and the painted pixels. A test calls withMarking first, which
// links a marking panel and fills its model, and then open, which picks the menu item and looks
// the new panel up. The order matters, because the menu choice opens nothing while no marking
// panel is linked. Page and model share their state: a click on a check box or button changes the
// model, and the lists and the enabled state of the controls follow.
class MoreDiamondsPanelTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        InstallMoreDiamondsItem();
    }
    // The marking panel goes with the test's panels, its model with the
    // figures it made; then the other figures.
    void TearDown() override
    {
        // The references are gathered before the base TearDown because the model that lists the
        // figures goes there. Deleting a null pointer does nothing, so a reference that answers
        // null needs no check.
        std::vector<std::unique_ptr<OBJECT_REF>> figures;
        if (marking) {
            MARKING_MODEL* model = marking->markingModel();
            for (int i = 0; i < model->diamondFigures.getCount(); ++i)
                figures.emplace_back(new OBJECT_REF(model->diamondFigures.get(i)));
        }
        PanelTest::TearDown();
        for (const auto& f : figures)
            delete f->get();
    }
    // Call it before open, and once per test, since marking holds a single panel and TearDown
    // reads the figures from that one. The model it answers belongs to the panel.
    MARKING_MODEL* withMarking(int diamonds, int layers)
    {
        marking = NewMarkingOutPanel();
        LinkObjects(&PanelList, marking);
        MARKING m;
        for (int i = 0; i < diamonds; ++i) {
            auto* d = new DIAMOND_STORAGE(new BRILLIANT_CUT2());
            // The price tells the diamonds apart: three of them cost 10, 20 and 30.
            d->price = 10.0 * (i + 1);
            m.addDiamond(d);
        }
        for (int i = 0; i < layers; ++i)
            m.addLayer(new OBJECT_LAYER);
        marking->markingModel()->setMarking(m);
        return marking->markingModel();
    }
    // Answers null when the choice opened no panel, so callers assert on the result before they
    // use it.
    MORE_DIAMONDS_PANEL* open()
    {
        ChooseFromOpenMenu("More diamonds...", 20, 740);
        std::vector<OBJECT*> found = panels(MORE_DIAMONDS_PANEL_TYPE);
        return found.empty() ? nullptr : static_cast<MORE_DIAMONDS_PANEL*>(found.front());
    }
    static Gr_box Box(int l, int t, int r, int b) { return Gr_box{l, t, r, b}; }
    // Control boxes are relative to their window, so the window's corner is added to the middle of
    // the box. A box of 136, 166, 247, 185 is hit at 191, 175 within the window. Press and release
    // go to the same point to make one click.
    static void click(Control* c)
    {
        const DesktopWindow* w = c->getWindow();
        const int x = w->left + (c->box.left + c->box.right) / 2, y = w->top + (c->box.top + c->box.bottom) / 2;
        Send(desktop_test::Mouse(x, y, desktop_test::kLeftPress));
        Send(desktop_test::Mouse(x, y, desktop_test::kLeftRelease));
    }
    MarkingOutPanel* marking = nullptr;
};

TEST_F(MoreDiamondsPanelTest, NeedsAMarkingPanel)
{
    ChooseFromOpenMenu("More diamonds...", 20, 740);
    EXPECT_TRUE(panels(MORE_DIAMONDS_PANEL_TYPE).empty());
}

TEST_F(MoreDiamondsPanelTest, OpensFromTheDesktopMenuWithItsLayoutAndIcons)
{
    MARKING_MODEL* model = withMarking(3, 1);
    // checkRole names no row and works on the selection, so row 1 is selected for the two calls
    // and released again, which leaves its roles set and the list unselected.
    model->setSelected(1, true);
    model->checkRole(MARKING_ROLE_D2, true);
    model->checkRole(MARKING_ROLE_HIDE, true);
    model->setSelected(1, false);

    MORE_DIAMONDS_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->model, model);
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    // The panel is placed from position 0 of the panel positions. With x = 500 its left edge is
    // 372 and its right edge 627.
    const Gr_box bounds = panel->getWindow()->bounds();
    EXPECT_EQ(bounds, Box(x - 128, y - 8, x - 128 + 255, y - 8 + 255));

    MARKING_MODEL_PAGE* page = panel->page;
    EXPECT_EQ(page->diamondFrame->box, Box(8, 28, 247, 111));
    EXPECT_EQ(page->layerFrame->box, Box(8, 114, 247, 157));
    EXPECT_EQ(page->useD1->box.left, 8);
    EXPECT_EQ(page->useD1->box.top, 166);
    EXPECT_EQ(page->removeAllButton->box, Box(136, 166, 247, 185));
    ASSERT_EQ(page->diamondList->itemCount(), 3);
    ASSERT_EQ(page->layerList->itemCount(), 1);
    EXPECT_STREQ(page->diamondList->iconCallback(page->diamondList->itemAt(1), page->diamondList->iconArg),
                 "System\\Mdm002.bmp");
    EXPECT_STREQ(page->layerList->iconCallback(page->layerList->itemAt(0), page->layerList->iconArg),
                 "System\\Mdl100.bmp");

    // The hidden D2 row's icon on the screen: grey stone, two red bars, no
    // pin; the first row's a blue stone. The screen shows a grey by the
    // first palette entry of its colour (88 as 44, the face's 128 as 64).
    PaintWholeDesktop();
    // Row 1 is read next, so the list must have laid out at least two rows; the desktop has to be
    // painted before its pixels are compared.
    ASSERT_GE(page->diamondList->rowCount(), 2);
    const DesktopWindow* w = panel->getWindow();
    const Control* icon = page->diamondList->row(1).icon;
    ASSERT_NE(icon, nullptr);
    // Adds the window's corner and the control's corner to the offset, so the pixel offsets below
    // hold wherever the panel opens.
    auto at = [&](const Control* c, int dx, int dy) { return Pixel(w->left + c->box.left + dx, w->top + c->box.top + dy); };
    EXPECT_EQ(at(icon, 9, 10), 44);
    EXPECT_EQ(at(icon, 1, 16), 228);
    EXPECT_EQ(at(icon, 4, 16), 228);
    EXPECT_EQ(at(icon, 16, 2), 64);
    EXPECT_EQ(at(page->diamondList->row(0).icon, 9, 10), 201);
    desktop_test::KeepWindowPicture(panel->getWindow(), "more_diamonds_panel", [](int px, int py) { return Pixel(px, py); });

    // A second choice flashes the open panel.
    ChooseFromOpenMenu("More diamonds...", 20, 740);
    EXPECT_EQ(panels(MORE_DIAMONDS_PANEL_TYPE).size(), 1u);
}

TEST_F(MoreDiamondsPanelTest, ChecksAndButtonsDriveTheModel)
{
    MARKING_MODEL* model = withMarking(3, 1);
    MORE_DIAMONDS_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    MARKING_MODEL_PAGE* page = panel->page;
    // With no row selected the role check box has nothing to act on and stays disabled.
    EXPECT_FALSE(page->useD1->isEnabled());

    page->diamondList->selectObject(page->diamondList->itemAt(2));
    EXPECT_TRUE(model->selected(2));
    EXPECT_TRUE(page->useD1->isEnabled());
    click(page->useD1);
    EXPECT_EQ(model->diamondIndexOfSlot(0), 2);

    // Row 2 is still selected, so it is the one removed: three diamonds become two, and the layer
    // stays.
    click(page->removeButton);
    EXPECT_EQ(model->current().diamondCount(), 2);
    EXPECT_EQ(model->current().layerCount(), 1);
    EXPECT_EQ(page->diamondList->itemCount(), 2);

    click(page->selectAllButton);
    EXPECT_TRUE(model->selected(0) && model->selected(1));
    click(page->removeAllButton);
    EXPECT_EQ(model->current().diamondCount(), 0);
    EXPECT_EQ(page->diamondList->itemCount(), 0);

    // Closing leaves the model and its page.
    PANEL::destroy(panel);
    EXPECT_TRUE(panels(MORE_DIAMONDS_PANEL_TYPE).empty());
    // The page can still be read here because it outlives the panel and is merely no longer placed
    // in it.
    EXPECT_FALSE(page->isPlaced());
    EXPECT_EQ(marking->markingModel(), model);
}

TEST_F(MoreDiamondsPanelTest, TogglesGiveTheSelectedRowsTheFourStates)
{
    MARKING_MODEL* model = withMarking(3, 0);
    // Counts the callback's calls through its void pointer argument. Setting and clearing D2 raise
    // it to 1 and 2, while Hide and Fixed leave it unchanged.
    int roleCalls = 0;
    model->setRolesChangedCallback([](void* a) { ++*static_cast<int*>(a); }, &roleCalls);
    MORE_DIAMONDS_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    MARKING_MODEL_PAGE* page = panel->page;
    page->diamondList->selectObject(page->diamondList->itemAt(0));
    click(page->useD2);
    EXPECT_EQ(model->roles(0), MARKING_ROLE_D2);
    EXPECT_EQ(roleCalls, 1);
    click(page->hide);
    EXPECT_EQ(model->roles(0), MARKING_ROLE_D2 | MARKING_ROLE_HIDE);
    EXPECT_FALSE(model->isShown(model->diamondFigures.get(0)));
    // Unchecking "Use D2" applies the four states; the row keeps Hide.
    click(page->useD2);
    EXPECT_EQ(model->roles(0), MARKING_ROLE_HIDE);
    EXPECT_EQ(roleCalls, 2);
    // With all three rows selected "Use D1" is disabled, while Fixed can still be given to several
    // rows at once.
    page->diamondList->selectAll();
    EXPECT_FALSE(page->useD1->isEnabled());
    EXPECT_TRUE(page->fixed->isEnabled());
    click(page->fixed);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(model->roles(i) & MARKING_ROLE_FIXED) << i;
    EXPECT_EQ(roleCalls, 2);
}

TEST_F(MoreDiamondsPanelTest, StoredDiamondsDroppedOnTheListJoinTheMarking)
{
    MARKING_MODEL* model = withMarking(1, 0);
    MORE_DIAMONDS_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    OBJECT_VIEW* list = panel->page->diamondList;
    DIAMOND_STORAGE dropped(new BRILLIANT_CUT2());
    dropped.price = 77;
    OBJECT plain;
    LIST_MODEL source;
    source.add(&dropped)->selected = 1;
    // The plain object is selected and dragged too, but the count goes from 1 to 2 and not to 3,
    // so the list takes just the stored diamond.
    source.add(&plain)->selected = 1;
    ASSERT_EQ(1, StartDrag(&source));
    WINDOW_MOUSE_EVENT held = desktop_test::Mouse(100, 60, desktop_test::kLeftHeld);
    // A drop event with the button still held adds nothing; the diamond joins on the release. The
    // new one comes after the existing one, at index 1.
    list->onDrop(&held);
    EXPECT_EQ(model->current().diamondCount(), 1);
    WINDOW_MOUSE_EVENT release = desktop_test::Mouse(100, 60, desktop_test::kLeftRelease);
    list->onDrop(&release);
    FinishDrag();
    ASSERT_EQ(model->current().diamondCount(), 2);
    EXPECT_DOUBLE_EQ(model->current().getDiamond(1)->price, 77.0);
    EXPECT_EQ(list->itemCount(), 2);
}

}  // namespace more_diamonds_panel_test
