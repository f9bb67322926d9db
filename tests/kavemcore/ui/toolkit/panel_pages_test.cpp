// Pages of named panels: what each page shows, controls of no page, nested
// lists, hidden pages following a resize, and the tabs that switch them.

#include "DesktopTestSupport.h"

#include "mainlib/EngineFonts.h"
#include "ui/toolkit/NamedPanel.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/ValueFields.h"

#include <gtest/gtest.h>

namespace panel_pages_test {

using desktop_test::DesktopTest;

bool Attached(const Control* c)
{
    int l, t, r, b;
    return c->getBox(&l, &t, &r, &b) != 0;
}

class PagedPanel : public NAMED_PANEL {
public:
    PagedPanel() { setRect(50, 50, 300, 200); }
};

class PanelPages : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        panel_ = new PagedPanel;
    }
    void TearDown() override
    {
        PANEL::destroy(panel_);
        DesktopTest::TearDown();
    }
    // A control on the panel's window, attached, registered under name.
    Control* control(const char* name, int x = 10, int y = 40)
    {
        auto* c = new Control(panel_->getWindow(), x, y, 20, 20);
        c->attach();
        panel_->addControl(c, name);
        return c;
    }
    PagedPanel* panel_ = nullptr;
};

TEST_F(PanelPages, EachPageShowsItsOwnControlsAndThoseOfNoPageStay)
{
    Control* always = control("always");
    EXPECT_EQ(panel_->addPage("One"), 1);
    panel_->selectPage(1);
    Control* first = control("first");
    EXPECT_EQ(panel_->addPage("Two"), 2);
    panel_->selectPage(2);
    Control* second = control("second");
    auto* field = new INT_SLIDER(panel_, 10, 80, 40, 2);
    field->attach();
    panel_->addValueField(field, "count");

    panel_->showPage(1);
    EXPECT_TRUE(Attached(always));
    EXPECT_TRUE(Attached(first));
    EXPECT_FALSE(Attached(second));
    EXPECT_FALSE(Attached(field->bar->up));  // a field goes with its bar

    panel_->showPage(2);
    EXPECT_FALSE(Attached(first));
    EXPECT_TRUE(Attached(second));
    EXPECT_TRUE(Attached(field->bar->up));

    panel_->showPage(0);
    EXPECT_EQ(panel_->currentPage(), nullptr);
    EXPECT_TRUE(Attached(always));
    EXPECT_FALSE(Attached(first));
    EXPECT_FALSE(Attached(second));

    // Taken out of its page, a control no longer follows it.
    EXPECT_EQ(panel_->removeControl("second"), second);
    panel_->showPage(1);
    second->attach();
    panel_->showPage(0);
    EXPECT_TRUE(Attached(second));
    delete second;
}

TEST_F(PanelPages, ANestedListAppearsOnlyWithItsPage)
{
    panel_->addPage("One");
    panel_->addPage("Two");
    panel_->selectPage(1);
    auto* nested = new PAGE_CONTROLS;
    auto* inner = new Control(panel_->getWindow(), 10, 40, 20, 20);
    nested->addControl(inner);
    panel_->currentPageControls()->addNested(nested);
    panel_->showPage(2);
    EXPECT_FALSE(Attached(inner));
    nested->showAll();  // its page is hidden: it waits for it
    EXPECT_FALSE(Attached(inner));
    panel_->showPage(1);
    EXPECT_TRUE(Attached(inner));
    // A nested list hidden on its own stays hidden with its page.
    nested->hideAll();
    panel_->showPage(2);
    panel_->showPage(1);
    EXPECT_FALSE(Attached(inner));
    delete inner;
    delete nested;
}

TEST_F(PanelPages, AResizeMovesTheAnchoredControlsOfHiddenPages)
{
    panel_->addPage("One");
    panel_->addPage("Two");
    panel_->selectPage(1);
    Control* right = control("right", 200, 40);
    right->setAnchor(1 | 4);  // follows the right edge
    Control* still = control("still", 10, 40);
    panel_->showPage(2);
    ASSERT_FALSE(Attached(right));
    // As the desktop does after a resize: the bounds, then the layout.
    DesktopWindow* w = panel_->getWindow();
    w->setBounds(w->left, w->top, w->right + 40, w->bottom + 10);
    panel_->relayout();
    EXPECT_EQ(right->box.left, 240);
    EXPECT_EQ(right->box.right, 259);
    EXPECT_EQ(still->box.left, 10);
    panel_->showPage(1);
    EXPECT_TRUE(Attached(right));
}

TEST_F(PanelPages, TabsMadeWithThePagesSwitchThem)
{
    TAB_BAR* bar = panel_->createTabBar(8, 24, 280);
    panel_->addPage("One");
    panel_->addPage("Two");
    panel_->selectPage(1);
    Control* first = control("first");
    panel_->selectPage(2);
    Control* second = control("second");
    panel_->showPage(1);
    ASSERT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_FALSE(bar->arrowsVisible());
    // Pressing the second tab shows its page.
    const Gr_box t = bar->tabs->next->box;
    WINDOW_MOUSE_EVENT e = desktop_test::Mouse(8 + t.right - 3, 24 + t.top + 5, desktop_test::kLeftPress);
    bar->onMouse(&e);
    EXPECT_EQ(bar->currentIndex(), 2);
    EXPECT_FALSE(Attached(first));
    EXPECT_TRUE(Attached(second));
}

}  // namespace panel_pages_test
