// Popup menus on the desktop: their widths and heights, the scroll bar of
// a tall menu, submenus beside (or left of) their parent and the guard box
// that keeps them open, the popups' mouse filter, and what an open menu
// shows on the memory screen.

#include "DesktopTestSupport.h"

#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ScrollView.h"

#include <gtest/gtest.h>

#include <string>

namespace popup_menu_test {

using desktop_test::DesktopTest;
using desktop_test::kLeftPress;
using desktop_test::kLeftRelease;
using desktop_test::kNoButton;
using desktop_test::kRightPress;
using desktop_test::Mouse;

// Counts the chosen items of one test; SetUp sets it back to 0.
int gChosen = 0;

void Choose(void*)
{
    ++gChosen;
}

class PopupMenus : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        gChosen = 0;
        // Set anew for each test because one of them makes the screen lower. Positions and the
        // largest menu height are derived from these bounds.
        SetPopupScreenBounds(0, 0, 1023, 767);
        RepaintDesktop();
        // Paints everything once, so that later calls for the damage alone start from a finished
        // screen.
        PaintWholeDesktop();
    }

    void TearDown() override
    {
        // Popups are closed before the base fixture deletes windows and restores the others.
        CloseAllPopupMenus();
        DesktopTest::TearDown();
    }
};

void Items(MENU* menu, int n)
{
    for (int i = 0; i < n; ++i)
        menu->addItem(&Choose, nullptr, ("Item " + std::to_string(i)).c_str(), 0);
}

// The separator counts as an item, so "Three" has index 3. It is the one row with a text and no
// callback.
void ThreeItemsAndASeparator(MENU* menu, void*)
{
    menu->addItem(&Choose, nullptr, "One", 0);
    menu->addItem(&Choose, nullptr, "Two", 0);
    menu->addSeparator();
    menu->addItem(nullptr, nullptr, "Three", 0);
}

TEST_F(PopupMenus, ATallMenuShowsABarAndNarrowerItems)
{
    SetPopupScreenBounds(0, 0, 1023, 300);
    MENU* menu = ShowPopupMenu([](MENU* m, void*) { Items(m, 20); }, nullptr, 100, 10);
    ASSERT_NE(menu, nullptr);
    // Twenty rows need 400 pixels, more than the 240 that a screen height of 300 allows, so the
    // menu is cut to 240 and scrolls. The bar takes 16 pixels from the width of the items.
    EXPECT_EQ(menu->height, 240);  // 300 - 60
    EXPECT_TRUE(menu->getView()->hasVerticalBar());
    EXPECT_EQ(menu->getItem(0)->width(), menu->width - 16);
    EXPECT_EQ(menu->getView()->contentHeight, 400);

    MENU* low = ShowPopupMenu([](MENU* m, void*) { Items(m, 3); }, nullptr, 600, 10);
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->height, 60);
    EXPECT_FALSE(low->getView()->hasVerticalBar());
    EXPECT_EQ(low->getItem(0)->width(), low->width);
}

TEST_F(PopupMenus, ALongTextWidensTheMenuUpToItsMaximum)
{
    const std::string longText(300, 'W');
    MENU* menu = ShowPopupMenu(
        [](MENU* m, void* text) { m->addItem(&Choose, nullptr, static_cast<const char*>(text), 0); },
        const_cast<char*>(longText.c_str()), 10, 10);
    ASSERT_NE(menu, nullptr);
    // 394 is the limit that holds until the menu is told otherwise; the 300 letters would need
    // more.
    EXPECT_EQ(menu->width, 394);
    CloseAllPopupMenus();
    menu = ShowPopupMenu(
        [](MENU* m, void* text) {
            // Raised inside the fill function, before the item is added, so the limit is in place
            // when the menu is measured.
            m->setMaxWidth(640);
            m->addItem(&Choose, nullptr, static_cast<const char*>(text), 0);
        },
        const_cast<char*>(longText.c_str()), 10, 10);
    EXPECT_EQ(menu->width, 640);
    CloseAllPopupMenus();
    menu = ShowPopupMenu([](MENU* m, void*) { m->addItem(&Choose, nullptr, "ab", 0); }, nullptr, 10, 10);
    // A short text is not padded to a fixed width: the menu is the text plus 48 pixels.
    EXPECT_EQ(menu->width, GetDefaultFont()->textWidth("ab") + 48);
}

TEST_F(PopupMenus, AMenuIsShiftedOntoTheScreen)
{
    MENU* menu = ShowPopupMenu([](MENU* m, void*) { Items(m, 3); }, nullptr, 1000, 750);
    ASSERT_NE(menu, nullptr);
    // The corner asked for is too far right and down. The menu moves back until left + width meets
    // the bound; with three rows the top becomes 767 - 60 = 707.
    EXPECT_EQ(menu->left + menu->width, 1023);
    EXPECT_EQ(menu->top + menu->height, 767);
}

void FillSub(MENU* menu, void*)
{
    Items(menu, 2);
}

void WithSubmenu(MENU* menu, void*)
{
    menu->addItem(&Choose, nullptr, "Plain", 0);
    menu->addSubmenu(&FillSub, nullptr, "More", 0);
    menu->addItem(&Choose, nullptr, "Last", 0);
}

TEST_F(PopupMenus, ASubmenuOpensBesideItsItemAndStaysWhileThePointerIsInTheGuardBox)
{
    MENU* menu = ShowPopupMenu(&WithSubmenu, nullptr, 100, 100);
    ASSERT_NE(menu, nullptr);
    // Rows are 20 pixels high, so 30 down is the middle of the second row, the one with the
    // submenu.
    const int itemY = menu->top + 30;  // the second row
    // Moving over the row is enough to open the submenu; no button is pressed.
    Send(Mouse(menu->left + 30, itemY, kNoButton));
    ASSERT_EQ(GetPopupMenuCount(), 2);
    MENU* sub = GetPopupMenu(1);
    EXPECT_EQ(sub->left, menu->right + 1);
    // Level with the row it belongs to, which starts 20 pixels down.
    EXPECT_EQ(sub->top, menu->top + 20);
    EXPECT_EQ(GetSubmenuGuardBox().right, menu->right + 17);
    // Within 17 pixels right of the item (here: over the submenu) and on
    // the item itself the submenu stays.
    Send(Mouse(menu->right - 2, itemY, kNoButton));
    EXPECT_EQ(GetPopupMenuCount(), 2);
    Send(Mouse(sub->left + 5, sub->top + 5, kNoButton));
    EXPECT_EQ(GetPopupMenuCount(), 2);
    // Back on another item of the parent it closes.
    Send(Mouse(menu->left + 30, menu->top + 50, kNoButton));
    EXPECT_EQ(GetPopupMenuCount(), 1);
}

// A click on the row opens its submenu too: the press closes the one the
// pointer's coming opened, the click opens it again, once.
TEST_F(PopupMenus, AClickOnASubmenuRowOpensItsSubmenu)
{
    MENU* menu = ShowPopupMenu(&WithSubmenu, nullptr, 100, 100);
    ASSERT_NE(menu, nullptr);
    const int x = menu->left + 30;
    const int y = menu->top + 30;
    // The first round starts with no submenu, the second with the one left open by the first. Both
    // must end with exactly two popups and without the callback having run.
    for (int i = 0; i < 2; ++i) {
        Send(Mouse(x, y, kNoButton));
        Send(Mouse(x, y, kLeftPress));
        Send(Mouse(x, y, kLeftRelease));
        ASSERT_EQ(GetPopupMenuCount(), 2) << i;
        EXPECT_EQ(GetPopupMenu(1)->left, menu->right + 1);
        EXPECT_EQ(gChosen, 0);
    }
    // Without the hover before it, the click alone opens it as well.
    CloseAllPopupMenus();
    menu = ShowPopupMenu(&WithSubmenu, nullptr, 100, 100);
    ASSERT_NE(menu, nullptr);
    // Calls the item directly, so no pointer position or press is involved.
    static_cast<MENU_ITEM*>(menu->getItem(1))->click();
    EXPECT_EQ(GetPopupMenuCount(), 2);
}

TEST_F(PopupMenus, ASubmenuThatWouldCoverItsParentOpensToItsLeft)
{
    // Opened this close to the right edge, the menu leaves no room beside it, so the submenu ends
    // exactly where the parent begins.
    MENU* menu = ShowPopupMenu(&WithSubmenu, nullptr, 1023 - 80, 100);
    ASSERT_NE(menu, nullptr);
    Send(Mouse(menu->left + 30, menu->top + 30, kNoButton));
    ASSERT_EQ(GetPopupMenuCount(), 2);
    MENU* sub = GetPopupMenu(1);
    EXPECT_EQ(sub->left + sub->width, menu->left);
}

TEST_F(PopupMenus, APressOutsideEveryPopupClosesThemAll)
{
    // Either button must close the popups, and each round opens the menu and its submenu afresh.
    for (int buttons : {kRightPress, kLeftPress}) {
        MENU* menu = ShowPopupMenu(&WithSubmenu, nullptr, 100, 100);
        ASSERT_NE(menu, nullptr);
        Send(Mouse(menu->left + 30, menu->top + 30, kNoButton));
        ASSERT_EQ(GetPopupMenuCount(), 2);
        // Moving outside keeps them.
        Send(Mouse(600, 600, kNoButton));
        EXPECT_EQ(GetPopupMenuCount(), 2);
        Send(Mouse(600, 600, buttons));
        EXPECT_EQ(GetPopupMenuCount(), 0) << buttons;
    }
}

TEST_F(PopupMenus, AChosenItemWithoutCallbackLeavesThePopupsOpen)
{
    MENU* menu = ShowPopupMenu(&ThreeItemsAndASeparator, nullptr, 100, 100);
    ASSERT_NE(menu, nullptr);
    // Nothing is bound to this row, so the click neither counts nor closes. The menu pointer
    // therefore stays usable for the next click, which does both.
    static_cast<MENU_ITEM*>(menu->getItem(3))->click();
    EXPECT_EQ(GetPopupMenuCount(), 1);
    EXPECT_EQ(gChosen, 0);
    static_cast<MENU_ITEM*>(menu->getItem(0))->click();
    EXPECT_EQ(GetPopupMenuCount(), 0);
    EXPECT_EQ(gChosen, 1);
}

TEST_F(PopupMenus, AnOpenMenuShowsRowsHoverAndSeparatorOnTheScreen)
{
    MENU* menu = ShowPopupMenu(&ThreeItemsAndASeparator, nullptr, 100, 100);
    ASSERT_NE(menu, nullptr);
    // Three rows of 20 and a separator of 2 pixels.
    EXPECT_EQ(menu->height, 62);
    EXPECT_EQ(menu->getItem(1)->box.top - menu->getItem(0)->box.top, 20);
    Send(Mouse(menu->left + 10, menu->top + 25, kNoButton));  // over "Two"
    // The hover changes the screen only once the damage is painted; the pixels are read after
    // that.
    PaintDesktopDamage();
    // A column without letters, so the pixels show the plain row colour.
    const int x = menu->left + menu->width - 6;  // right of every label
    EXPECT_EQ(Pixel(x, menu->top + 10), 184);
    // 182 is the row under the pointer and 184 the normal face. The separator fills rows 40 and 41
    // with 0, so "Three" covers 42 to 61 and 52 is inside it.
    EXPECT_EQ(Pixel(x, menu->top + 30), 182);
    EXPECT_EQ(Pixel(x, menu->top + 40), 0);
    EXPECT_EQ(Pixel(x, menu->top + 41), 0);
    EXPECT_EQ(Pixel(x, menu->top + 52), 184);
    // Moving on restores the face.
    Send(Mouse(menu->left + 10, menu->top + 52, kNoButton));
    PaintDesktopDamage();
    EXPECT_EQ(Pixel(x, menu->top + 30), 184);
    EXPECT_EQ(Pixel(x, menu->top + 52), 182);
}

TEST(RgbToHsvCases, GreysHaveNoHueOrSaturation)
{
    struct Case {
        int r, g, b;
        double h, s, v;
    };
    // Hue is a fraction of a full turn: green is 1/3, blue 2/3. Magenta would come out at -1/6 and
    // has to wrap to 5/6. Black has a maximum of 0, so saturation must be 0 without a division by
    // it.
    for (const Case& c : {Case{128, 128, 128, 0, 0, 128 / 255.0}, Case{0, 0, 0, 0, 0, 0},
                          Case{255, 0, 0, 0, 1, 1}, Case{0, 255, 0, 1 / 3.0, 1, 1}, Case{0, 0, 255, 2 / 3.0, 1, 1},
                          Case{255, 0, 255, 5 / 6.0, 1, 1}}) {
        // Starts outside the valid range, so an output that is not written fails the comparison,
        // even where 0 is expected.
        double h = -1, s = -1, v = -1;
        RgbToHsv(c.r, c.g, c.b, &h, &s, &v);
        EXPECT_NEAR(h, c.h, 1e-12) << c.r << " " << c.g << " " << c.b;
        EXPECT_NEAR(s, c.s, 1e-12);
        EXPECT_NEAR(v, c.v, 1e-12);
    }
}

}  // namespace popup_menu_test
