// The "LINK" debug settings panel: its toggles set the process-wide debug
// switches that the debug printers read; a second open flashes the first
// panel.

#include "FigurePanelsSupport.h"

#include "mainlib/Terminal.h"
#include "mainlib/TerminalOutput.h"
#include "ui/settings/DebugSettingsPanel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <string>

namespace debug_panel_test {

using figure_panels::PanelTest;

// The switches outlive a panel and a test, so they are zeroed on both sides of every test. One
// that needs another starting state sets it in its own body before open().
class DebugPanel : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        DebugOutputSwitch = 0;
        DebugNoBreakSwitch = 0;
        DebugLevelMask = 0;
        DebugValueTraceSwitch = 0;
    }
    void TearDown() override
    {
        DebugOutputSwitch = 0;
        DebugNoBreakSwitch = 0;
        DebugLevelMask = 0;
        DebugValueTraceSwitch = 0;
        PanelTest::TearDown();
    }
    // Picks the panel from the menu at x, y and looks it up by type. The count of one must hold on
    // a repeated open too, as that adds no panel. The expectation does not stop the test, so with
    // nothing found the caller gets null and has to check.
    DEBUG_SETTINGS_PANEL* open(int x = 300, int y = 300)
    {
        ChooseFromOpenMenu("Debug settings", x, y);
        std::vector<OBJECT*> found = panels(DEBUG_SETTINGS_PANEL_TYPE);
        EXPECT_EQ(1u, found.size());
        return found.empty() ? nullptr : static_cast<DEBUG_SETTINGS_PANEL*>(found.back());
    }
};

TEST_F(DebugPanel, WithDebugOutputOffNothingPrintsAtAnyLevel)
{
    DEBUG_SETTINGS_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    // The panel stands centred on the x of the menu choice: half of its width of 96 is 48, so 300
    // gives a left edge of 252.
    EXPECT_EQ(300 - 48, p->getWindow()->left);
    EXPECT_EQ(96, p->getWindow()->width);
    EXPECT_EQ(232, p->getWindow()->height);
    p->noBreak->click();
    for (TOGGLE_BUTTON* bit : p->levelBits)
        bit->click();
    // Six toggles, bits 0 to 5, fill the mask to 0x3F. The output switch is still 0, and it alone
    // keeps every level and the plain printer at a return of 0.
    EXPECT_EQ(0x3Fu, DebugLevelMask.load());
    for (int level = 0; level < 6; ++level)
        EXPECT_EQ(0, debug_printf_level(level, "level %d\n", level)) << level;
    EXPECT_EQ(0, debug_printf("plain\n"));
}

TEST_F(DebugPanel, OnWithBitThreeClearLevelThreeIsSilent)
{
    DEBUG_SETTINGS_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    p->output->click();
    p->noBreak->click();
    EXPECT_EQ(1, DebugOutputSwitch.load());
    EXPECT_EQ(1, DebugNoBreakSwitch.load());
    for (int bit : {0, 2, 3, 4})
        p->levelBits[bit]->click();
    // Bits 0, 2, 3 and 4 make 1 + 4 + 8 + 16 = 0x1D; taking 8 away again leaves 0x15.
    p->levelBits[3]->click();  // off again
    EXPECT_EQ(0x15u, DebugLevelMask.load());
    EXPECT_EQ(0, debug_printf_level(3, "three\n"));
    EXPECT_GT(debug_printf_level(2, "two\n"), 0);
    EXPECT_GT(debug_printf_level(4, "four\n"), 0);
    EXPECT_EQ(0, debug_printf_level(1, "one\n"));
    // Value traces follow the "Link" toggle.
    EXPECT_EQ(0, DebugPrintValue("v = ", 1.5));
    p->valueTraces->click();
    // The return is the number of characters printed, here 10, with the value at four decimals.
    EXPECT_EQ(static_cast<int>(std::string("v = 1.5000").size()), DebugPrintValue("v = ", 1.5));
    p->valueTraces->click();
    EXPECT_EQ(0, DebugPrintValue("v = ", 1.5));
    // The request button sets its word.
    DebugRequestWord = 0;
    p->request->click();
    EXPECT_EQ(1, DebugRequestWord.load());
}

TEST_F(DebugPanel, TogglesStartInTheStateOfTheirSwitchesAndASecondOpenFlashesTheFirst)
{
    DebugOutputSwitch = 1;
    // 0x22 is 2 + 32, so the toggles for bits 1 and 5 must come up checked.
    DebugLevelMask = 0x22;
    DEBUG_SETTINGS_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->output->isChecked());
    EXPECT_FALSE(p->noBreak->isChecked());
    for (int bit = 0; bit < 6; ++bit)
        EXPECT_EQ(bit == 1 || bit == 5, p->levelBits[bit]->isChecked()) << bit;
    EXPECT_EQ(p, OpenDebugSettingsPanel());
    EXPECT_EQ(1u, panels(DEBUG_SETTINGS_PANEL_TYPE).size());
    // From the menu too.
    EXPECT_EQ(p, open(900, 600));
}

}  // namespace debug_panel_test
