// The crystal "PRICE LIST" panel: the first entry at opening, the code
// that finds the nearest entry, the price of a mass, "EXPORT" to the open
// diamond price panels, and the title button's switch of the price file.

#include "FigurePanelsSupport.h"

#include "ui/crystal/CrystalPricePanel.h"
#include "ui/crystal/CrystalPriceTable.h"
#include "ui/diamond/DiamondPricePanel.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/diamond/PriceLists.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace crystal_price_panel_test {

std::string WritePrices(const std::string& name, const std::string& text)
{
    const std::string path = screen_test::TestFile(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

class CrystalPricePanel : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // Leaf (0, 0, 2, 2) and the leaf two mass classes above it.
        SharedPriceFile().setFile(WritePrices("crystal.txt", "100 250.5 ST TOP 2C 8 CT\n200 40 ST TOP 2C 10 GR\n").c_str());
    }
    void TearDown() override
    {
        PanelTest::TearDown();  // closes the panels, the file's users
        SharedPriceFile().forgetFile();
    }
    static std::string shown(const EDIT* field) { return field->getValue(); }
    static std::string shown(const BITMAP_CONTROL* button)
    {
        const char* text = button->getText();
        return text ? text : "";
    }
    static void type(INT_SLIDER* slider, int value)
    {
        slider->setText(std::to_string(value).c_str());
        slider->fireCallback();
    }
};

TEST_F(CrystalPricePanel, OpensOnTheFirstEntryAndACodeChoosesTheNearestEntry)
{
    CRYSTAL_PRICE_PANEL* panel = OpenCrystalPriceListPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getTitle(), "PRICE LIST");
    EXPECT_EQ(shown(panel->title), SharedPriceFile().path());
    for (const LIST_SLIDER* chooser : {panel->form, panel->quality, panel->colour, panel->massClass})
        EXPECT_EQ(chooser->getValue(), 0);
    EXPECT_EQ(shown(panel->form), "ST");
    EXPECT_EQ(panel->code->getValue(), 0);
    EXPECT_EQ(panel->pricePerCarat->getValue(), 0.0);

    const struct {
        int typed;
        int code;
        double perCarat;
        const char* massClass;
    } cases[] = {{100, 100, 250.5, "8 CT"}, {160, 200, 40, "10 GR"}, {140, 100, 250.5, "8 CT"}};
    for (const auto& c : cases) {
        type(panel->code, c.typed);
        EXPECT_EQ(panel->code->getValue(), c.code) << c.typed;
        EXPECT_EQ(panel->pricePerCarat->getValue(), c.perCarat) << c.typed;
        EXPECT_EQ(shown(panel->quality), "TOP") << c.typed;
        EXPECT_EQ(shown(panel->colour), "2C") << c.typed;
        EXPECT_EQ(shown(panel->massClass), c.massClass) << c.typed;
    }
    // The price of the typed mass; a mass of 0 costs nothing.
    for (double mass : {2.0, 0.0}) {
        panel->mass->setText(std::to_string(mass).c_str());
        panel->mass->fireCallback();
        EXPECT_DOUBLE_EQ(panel->price->getValue(), 250.5 * mass) << mass;
    }
}

TEST_F(CrystalPricePanel, ExportHandsMassAndPriceToTheOpenDiamondPricePanels)
{
    DIAMOND_PRICE_PANEL* prices = OpenDiamondPriceList(300, 300);
    ASSERT_NE(prices, nullptr);
    CRYSTAL_PRICE_PANEL* panel = OpenCrystalPriceListPanel();
    type(panel->code, 100);
    panel->mass->setText("3");
    panel->mass->fireCallback();
    panel->exportButton->click();
    EXPECT_DOUBLE_EQ(prices->crystalMass->getValue(), 3.0);
    EXPECT_DOUBLE_EQ(prices->crystalPrice->getValue(), 751.5);
}

// The settings' list of price files is read once a process: the switch
// runs in a child of its own.
TEST_F(CrystalPricePanel, TheTitleMenuSwitchesTheFileOfEveryOpenPanel)
{
    const std::string other = WritePrices("other.txt", "7 12 ST TOP 2C 8 CT\n");
    const std::string ini = WritePrices("PRICE.INI", "CrystalPriceList=" + other + "\n");
    EXPECT_EXIT(
        {
            LoadCrystalPriceListNames(ini.c_str());
            CRYSTAL_PRICE_PANEL* a = OpenCrystalPriceListPanel();
            CRYSTAL_PRICE_PANEL* b = OpenCrystalPriceListPanel();
            type(b->code, 100);
            MENU* menu = ShowPopupMenu(a->title->contextMenuFill, nullptr, 100, 100);
            MENU_ITEM* item = menu ? menu->findItem(other.c_str()) : nullptr;
            if (!item)
                std::exit(2);
            item->click();
            // Both show the new file; b's entry now has the new file's code.
            const bool ok = shown(a->title) == other && shown(b->title) == other && b->code->getValue() == 7 &&
                            b->pricePerCarat->getValue() == 12;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace crystal_price_panel_test
