// Colour popups: the palette and basic grids, previews while moving,
// the choice at a left press, and the receiver released with the popup.
// Also the faces of a panel and of a focused edit field on the screen.

#include "DesktopTestSupport.h"

#include "mainlib/Bitmap8.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/ColorMenu.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace color_menu_test {

using desktop_test::DesktopTest;
using desktop_test::kLeftPress;
using desktop_test::kNoButton;
using desktop_test::Mouse;

class Receiver : public COLOR_RECEIVER {
public:
    void colorChosen(int rgb, int final) override { chosen.push_back({rgb, final}); }
    void release() override { ++released; }

    std::vector<std::pair<int, int>> chosen;
    int released = 0;
};

class ColorPopups : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        SetPopupScreenBounds(0, 0, 1023, 767);
        RepaintDesktop();
        PaintWholeDesktop();
    }

    void TearDown() override
    {
        CloseAllPopupMenus();
        DesktopTest::TearDown();
    }
};

TEST_F(ColorPopups, ThePaletteGridPreviewsWhileMovingAndChoosesAtAPress)
{
    Receiver receiver;
    COLOR_MENU* menu = ShowPaletteColorMenu(100, 100, &receiver);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->width, 16 * 17 - 1);
    EXPECT_EQ(menu->height, 16 * 17 - 1);
    // Cell (column 3, row 2): entry 35.
    const int x = menu->left + 3 * 17 + 8;
    const int y = menu->top + 2 * 17 + 8;
    PaintDesktopDamage();
    EXPECT_EQ(Pixel(menu->left + 3 * 17 + 1, menu->top + 2 * 17 + 1), 35);
    EXPECT_EQ(Pixel(menu->left + 3 * 17 - 1, menu->top + 2 * 17 + 1), 176);  // the line between
    Send(Mouse(x, y, kNoButton));
    ASSERT_EQ(receiver.chosen.size(), 1u);
    EXPECT_EQ(receiver.chosen[0], std::make_pair(PaletteColor(35), 0));
    Send(Mouse(x, y, kLeftPress));
    ASSERT_EQ(receiver.chosen.size(), 2u);
    EXPECT_EQ(receiver.chosen[1], std::make_pair(PaletteColor(35), 1));
    EXPECT_EQ(GetPopupMenuCount(), 0);
    EXPECT_EQ(receiver.released, 1);
}

TEST_F(ColorPopups, TheBasicGridHoldsTheUpperSixtyFourEntries)
{
    const int* order = BasicColorOrder();
    std::set<int> entries(order, order + 64);
    EXPECT_EQ(entries.size(), 64u);
    EXPECT_EQ(*entries.begin(), 192);
    EXPECT_EQ(*entries.rbegin(), 255);
    Receiver receiver;
    COLOR_MENU* menu = ShowBasicColorMenu(100, 100, &receiver);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->width, 8 * 17 - 1);
    EXPECT_EQ(menu->grid->cells[1].rgb, PaletteColor(216));
    CloseAllPopupMenus();
    EXPECT_EQ(receiver.released, 1);
}

TEST_F(ColorPopups, APanelShowsItsGrooveAndTitle)
{
    auto* panel = new PANEL(nullptr, 100, 100, 200, 100, "abc");
    PaintDesktopDamage();
    EXPECT_EQ(Pixel(150, 124), 180);
    EXPECT_EQ(Pixel(150, 125), 188);
    // The title label: its face, and its text in 176.
    std::set<int> title;
    for (int y = 104; y < 120; ++y)
        for (int x = 125; x < 200; ++x)
            title.insert(Pixel(x, y));
    EXPECT_TRUE(title.count(184));
    EXPECT_TRUE(title.count(176));
    PANEL::destroy(panel);
}

TEST_F(ColorPopups, AFocusedFieldShowsItsFaceTextAndCursorCell)
{
    auto* panel = new EDIT_PANEL(nullptr, 100, 100, 300, 100, "fields");
    auto* field = new EDIT(panel, 10, 30, 100, "WW", 10, 0);
    SetEditFocus(field);
    PaintDesktopDamage();
    EDIT_TEXT_BOX* box = field->textBox;
    const int x0 = 100 + box->box.left + box->textX;
    const int y0 = 100 + box->box.top + box->textY;
    const FontMetrics* f = GetDefaultFont();
    const int cw = f->charWidth('W');
    // Pixels of each colour over the cell of character k, above the
    // field's bevel.
    const int rows = std::min(f->getHeight(), box->height() - 2 - box->textY);
    auto count = [&](int k, int colour) {
        int n = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cw; ++x)
                n += Pixel(x0 + k * cw + x, y0 + y) == colour;
        return n;
    };
    ASSERT_EQ(box->cursorOffset(), 0);
    // The cursor cell: 187 behind a 180 character; the next one: 187 on
    // the 180 face; nothing else.
    EXPECT_GT(count(0, 187), count(0, 180));
    EXPECT_GT(count(0, 180), 0);
    EXPECT_GT(count(1, 180), count(1, 187));
    EXPECT_GT(count(1, 187), 0);
    EXPECT_EQ(count(0, 187) + count(0, 180), cw * rows);
    EXPECT_EQ(count(1, 187) + count(1, 180), cw * rows);
    ClearEditFocus();
    PANEL::destroy(panel);
}

}  // namespace color_menu_test
