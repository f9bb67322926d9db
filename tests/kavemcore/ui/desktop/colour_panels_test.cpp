// The palette panels: "COLORS" tells the entry under the pointer and
// clears the line when the pointer leaves; "Default color for models"
// shows the "Models Color" table in palette colours and stores a swatch's
// new palette colour; both open from the Inner menu and the palette's
// "Cl" button.

#include "FigurePanelsSupport.h"

#include "Device/PanelPositions.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/StationSettings.h"
#include "ui/desktop/MenuActions.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/settings/PaletteColorPanels.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

using desktop_test::kNoButton;
using desktop_test::Mouse;

namespace colour_panels_test {

class ColourPanels : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        std::memcpy(savedColours_, RegistryModelColors, sizeof savedColours_);
        // Panel id 0 remembered at (512, 300): a window centred on 512 whose
        // top is 292.
        DesktopWindow* at = make(512 - 50, 292, 512 + 49, 391, "at");
        SavePanelPosition(at, 0);
        remove(at);
    }
    void TearDown() override
    {
        std::memcpy(RegistryModelColors, savedColours_, sizeof savedColours_);
        PanelTest::TearDown();
    }
    static Gr_box bounds(PANEL* panel) { return panel->getWindow()->bounds(); }
    unsigned char savedColours_[MODEL_COLOR_COUNT * 4];
};

std::string Expected(int index)
{
    const int c = PaletteColor(index);
    char text[64];
    std::snprintf(text, sizeof text, "RGB (%i,%i,%i), Index 0x%02X", (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF,
                  index);
    return text;
}

TEST_F(ColourPanels, TheColorsGridTellsTheEntryUnderThePointerAndLeavingClearsIt)
{
    COLORS_PANEL* panel = OpenColorsPanel();
    ASSERT_NE(panel, nullptr);
    const Gr_box b = bounds(panel);
    EXPECT_EQ(b.left, 384);
    EXPECT_EQ(b.right, 639);
    EXPECT_EQ(b.top, 292);
    EXPECT_EQ(b.bottom - b.top + 1, 256);
    EXPECT_STREQ(panel->getTitle(), "COLORS");
    EXPECT_STREQ(panel->info->getText(), "");
    // Cells of 12 pixels from (8, 32); row 2, column 5 drawn in 0x25.
    const int cellX = b.left + 8 + 5 * 12 + 6, cellY = b.top + 32 + 2 * 12 + 6;
    EXPECT_EQ(Pixel(cellX, cellY), 0x25);

    Send(Mouse(cellX, cellY, kNoButton));
    EXPECT_EQ(panel->info->getText(), Expected(0x25));
    EXPECT_EQ(GetControlUnderMouse(), panel->grid);
    // A swatch tells its own colour.
    panel->swatches[1]->setColor(0xC3);
    Send(Mouse(b.left + 220, b.top + 80, kNoButton));
    EXPECT_EQ(panel->info->getText(), Expected(0xC3));
    Send(Mouse(cellX, cellY, kNoButton));
    // Off the grid, on the panel's face.
    Send(Mouse(b.left + 100, b.top + 240, kNoButton));
    EXPECT_STREQ(panel->info->getText(), "");
}

TEST_F(ColourPanels, DefaultColoursShowTheTableInPaletteColoursAndStoreTheSwatchsNewColour)
{
    // The table as the station starts.
    const unsigned int initial[MODEL_COLOR_COUNT] = {0x808080, 0x808080, 0x606060, 0x0000FF, 0x00FF00, 0xFFFF00,
                                                     0xFF00FF, 0x0080FF, 0xFFAA00, 0xFFFFAA, 0xFF5555, 0x0000FF,
                                                     0xFF0000, 0x00FF00, 0x808080, 0xFF00FF, 0x00C800};
    for (int i = 0; i < MODEL_COLOR_COUNT; ++i) {
        const unsigned char* e = savedColours_ + 4 * i;
        EXPECT_EQ(static_cast<unsigned>(e[2] << 16 | e[1] << 8 | e[0]), initial[i]) << i;
        EXPECT_EQ(e[3], 0) << i;
    }
    // Entry 4 holds 0x010203, off the palette.
    unsigned char* entry = RegistryModelColors + 4 * 4;
    entry[0] = 0x03;
    entry[1] = 0x02;
    entry[2] = 0x01;
    DEFAULT_COLORS_PANEL* panel = OpenDefaultColorsPanel();
    ASSERT_NE(panel, nullptr);
    const Gr_box b = bounds(panel);
    EXPECT_EQ(b.left, 384);
    EXPECT_EQ(b.right, 723);
    EXPECT_EQ(b.top, 292);
    EXPECT_EQ(b.bottom, 523);
    EXPECT_STREQ(panel->getTitle(), "Default color for models");
    EXPECT_EQ(panel->swatch(4)->getColor(), NearestPaletteIndex(1, 2, 3));
    EXPECT_EQ(panel->swatch(16)->getColor(), NearestPaletteIndex(0, 0xC8, 0));
    EXPECT_EQ(panel->swatch(4)->box.left, 92);
    EXPECT_EQ(panel->swatch(4)->box.top, 80);
    // A colour dropped on the swatch: the entry becomes that palette colour.
    panel->swatch(4)->setColor(0x25);
    ASSERT_NE(panel->swatch(4)->callback, nullptr);
    panel->swatch(4)->callback(panel->swatch(4)->argument);
    const int c = PaletteColor(0x25);
    EXPECT_EQ(entry[0], c & 0xFF);
    EXPECT_EQ(entry[1], (c >> 8) & 0xFF);
    EXPECT_EQ(entry[2], (c >> 16) & 0xFF);
    EXPECT_EQ(entry[3], 0);
    EXPECT_EQ(RegistryModelColors[4 * 3], savedColours_[4 * 3]) << "the neighbour stays";
}

// The Inner menu's two entries and the palette's "Cl" open the panels.
TEST_F(ColourPanels, TheInnerMenuAndThePalettesClButtonOpenThem)
{
    InstallMenuActions();
    const struct {
        const char* caption;
        const char* title;
    } entries[] = {{"Color...", "COLORS"}, {"Default color for models...", "Default color for models"}};
    for (const auto& e : entries) {
        CloseAllPopupMenus();
        MENU* menu = ShowPopupMenu(&FillInnerToolsMenu, nullptr, 300, 10);
        ASSERT_NE(menu, nullptr);
        MENU_ITEM* item = menu->findItem(e.caption);
        ASSERT_NE(item, nullptr) << e.caption;
        EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED) << e.caption;
        EXPECT_NE(item->tipText, nullptr) << e.caption;
        item->click();
        ASSERT_FALSE(panels().empty());
        EXPECT_STREQ(static_cast<PANEL*>(panels().front())->getTitle(), e.title) << e.caption;
    }
    CloseAllPopupMenus();
    EDIT_PANEL* palette = OpenInnerObjectsPalette();
    ASSERT_NE(palette, nullptr);
    BITMAP_CONTROL* cl = nullptr;
    DesktopWindow* w = palette->getWindow();
    for (Control* c = w->getFirstControl(); c && !cl;) {
        if (auto* button = dynamic_cast<BITMAP_CONTROL*>(c); button && button->getText() &&
                                                             std::string(button->getText()) == "Cl")
            cl = button;
        c = c->next;
        if (c == w->getFirstControl())
            break;
    }
    ASSERT_NE(cl, nullptr);
    EXPECT_TRUE(cl->isEnabled());
    cl->click();
    EXPECT_STREQ(static_cast<PANEL*>(panels().front())->getTitle(), "COLORS");
}

}  // namespace colour_panels_test
