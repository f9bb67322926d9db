// The panel menu bar: its buttons laid out along the top of a panel, the
// menu a click opens just below a button's left corner, a fill that adds
// nothing, and freeing the bar.

#include "DesktopTestSupport.h"

#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/PanelMenuBar.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

namespace panel_menu_bar_test {

using desktop_test::DesktopTest;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::Mouse;

// Each test puts a menu bar on a fresh panel, adds entries that pair a fill function with its
// argument, and checks the buttons or the popup menu that a click produces. Clicks travel through
// the desktop as mouse events, and the fill function then decides whether there is a menu to show.
// The fill functions are plain functions, so they report their calls through this shared counter,
// which SetUp resets.
int gFills = 0;

// The argument is the item's caption. The tests cast const away to pass a literal through the void
// pointer, so it must only be read here.
void Fill(MENU* menu, void* argument)
{
    ++gFills;
    menu->addItem(nullptr, nullptr, static_cast<const char*>(argument), 0);
}

void FillNothing(MENU*, void*)
{
    ++gFills;
}

class PanelMenuBar : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        gFills = 0;
        SetPopupScreenBounds(0, 0, 1023, 767);
        panel_ = new PANEL(nullptr, 100, 80, 400, 200, "Preview");
        bar_ = MakePanelMenuBar(panel_);
    }
    void TearDown() override
    {
        CloseAllPopupMenus();
        // The bar goes before its panel, since its buttons sit on that panel's window. A test that
        // has already freed the bar leaves null here.
        FreePanelMenuBar(bar_);
        PANEL::destroy(panel_);
        DesktopTest::TearDown();
    }
    static Gr_box Box(const PANEL_MENU_ENTRY* e)
    {
        Gr_box b{};
        e->button->getBox(&b.left, &b.top, &b.right, &b.bottom);
        return b;
    }
    // A left click in the middle of the entry's button, as the screen sees it.
    void click(const PANEL_MENU_ENTRY* e)
    {
        const Gr_box b = Box(e);
        const Gr_box w = panel_->getWindow()->bounds();
        // The button's box is relative to the window, so the window's origin is added. With the
        // window's top at 80 and a box from 22 to 41, the click lands at y = 80 + 31 = 111.
        const int x = w.left + (b.left + b.right) / 2, y = w.top + (b.top + b.bottom) / 2;
        Send(Mouse(x, y, kLeftPress));
        Send(Mouse(x, y, kLeftRelease));
    }

    PANEL* panel_ = nullptr;
    PANEL_MENU_BAR* bar_ = nullptr;
};

TEST_F(PanelMenuBar, ThreeMenusLieLeftToRightEachTwelvePixelsWiderThanItsText)
{
    int x = 2;
    for (const char* text : {"View", "Print", "Export"}) {
        PANEL_MENU_ENTRY* e = bar_->addMenu(text, &Fill, const_cast<char*>(text));
        const int width = GetDefaultFont()->textWidth(text) + 12;
        // A text 30 pixels wide would give a width of 42: the first button spans 2 to 43 and the
        // next starts at 44, with no gap.
        EXPECT_EQ(Box(e), (Gr_box{x, 22, x + width - 1, 41})) << text;
        EXPECT_STREQ(e->button->getText(), text);
        EXPECT_EQ(e->button->getLook(), nullptr) << "no frame";
        x += width;
    }
    EXPECT_EQ(bar_->nextX, x);
    EXPECT_EQ(bar_->entries.size(), 3u);
}

TEST_F(PanelMenuBar, AClickOpensTheMenuJustBelowTheButtonsLeftCorner)
{
    bar_->addMenu("View", &Fill, const_cast<char*>("Zoom"));
    PANEL_MENU_ENTRY* print = bar_->addMenu("Print", &Fill, const_cast<char*>("Page"));
    click(print);
    EXPECT_EQ(gFills, 1);
    ASSERT_EQ(GetPopupMenuCount(), 1);
    MENU* menu = GetPopupMenu(0);
    EXPECT_EQ(menu->getItemCount(), 1);
    const Gr_box w = panel_->getWindow()->bounds();
    EXPECT_EQ(menu->left, w.left + Box(print).left);
    // The bottom edge is inclusive, so the menu starts one row below it: 80 + 41 + 1 = 122.
    EXPECT_EQ(menu->top, w.top + Box(print).bottom + 1);
}

TEST_F(PanelMenuBar, AFillThatAddsNothingOrNoFillShowsNothing)
{
    PANEL_MENU_ENTRY* empty = bar_->addMenu("Export", &FillNothing, nullptr);
    click(empty);
    // The fill function did run, so it is the empty menu that keeps the popup from showing, not a
    // missed click.
    EXPECT_EQ(gFills, 1);
    EXPECT_EQ(GetPopupMenuCount(), 0);
    PANEL_MENU_ENTRY* none = bar_->addMenu("None", nullptr, nullptr);
    // Called directly rather than by a click, so that the null result can be checked.
    EXPECT_EQ(PanelMenuClick(none), nullptr);
    EXPECT_EQ(PanelMenuClick(nullptr), nullptr);
    EXPECT_EQ(GetPopupMenuCount(), 0);
}

TEST_F(PanelMenuBar, FreeingTheBarTakesItsButtonsAndNullIsFine)
{
    const auto controls = [this] {
        int n = 0;
        if (Control* first = panel_->getWindow()->getFirstControl()) {
            Control* c = first;
            do {
                ++n;
                // The walk ends at a null link or on returning to the first control, so it counts
                // correctly whether or not the list is a ring.
                c = c->next;
            } while (c && c != first);
        }
        return n;
    };
    const int before = controls();
    bar_->addMenu("View", &Fill, const_cast<char*>("Zoom"));
    bar_->addMenu("Print", &Fill, const_cast<char*>("Page"));
    EXPECT_EQ(controls(), before + 2);
    FreePanelMenuBar(bar_);
    // Cleared so that TearDown does not free the same bar again.
    bar_ = nullptr;
    EXPECT_EQ(controls(), before);
    FreePanelMenuBar(nullptr);
}

}  // namespace panel_menu_bar_test
