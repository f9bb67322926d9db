// The main menu's Inner entries whose panels are built, as start-up enters
// them: each is enabled with a tip, and choosing it opens its panel or
// says why it cannot.

#include "FigurePanelsSupport.h"

#include "../../common/PrintCapture.h"

#include "glue_vc/Print.h"
#include "ui/Menu.h"
#include "ui/MenuActions.h"
#include "ui/Panel.h"
#include "ui/WorkspaceBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace main_menu_actions_test {

// Captures the error print for the length of one test, so that a click can be shown to report
// nothing, or exactly one message.
class MainMenuActions : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        InstallMenuActions();
        saved_ = GetErrorPrintFunction();
        SetErrorPrintFunction(&vt_test::CapturePrint);
        vt_test::CapturedPrint().clear();
    }
    void TearDown() override
    {
        // Put back before the panels go down, so that what is printed during the base teardown no
        // longer reaches the capture.
        SetErrorPrintFunction(saved_);
        CloseAllPopupMenus();
        PanelTest::TearDown();
    }
    // Opens the main menu afresh and looks the caption up in its Inner submenu. Null at any step
    // ends as null, so callers assert on the item before using it. The next call closes all popups
    // first, so fetch the item again for each click.
    static MENU_ITEM* innerItem(const char* caption)
    {
        CloseAllPopupMenus();
        MENU* menu = ShowPopupMenu(&FillMainMenu, nullptr, 400, 300);
        auto* inner = menu ? static_cast<SUBMENU_ITEM*>(menu->findItem("Inner")) : nullptr;
        MENU* sub = inner ? inner->openSubmenu() : nullptr;
        return sub ? sub->findItem(caption) : nullptr;
    }
    static long opened(const std::string& title)
    {
        const auto list = panels();
        // Compares whole titles; a panel without a title counts for none.
        return std::count_if(list.begin(), list.end(), [&title](OBJECT* p) {
            const char* t = static_cast<PANEL*>(p)->getTitle();
            return t && title == t;
        });
    }
    PRINT_FUNCTION saved_ = nullptr;
};

TEST_F(MainMenuActions, EachInnerEntryOfABuiltPanelOpensIt)
{
    const struct {
        const char* caption;
        const char* title;
    } entries[] = {
        {"Contour...", "CONTOUR CONTROL"},
        // The obsolete panel points to the rough classification instead.
        {"Cutting information (obsolette)...", "Rough Classification"},
        {"Timer...", "Timer"},
        {"Terminal...", "DISPLAY"},
        {"Diamond simple models...", "Modeler"},
        {"Emmersion...", "Emulsion"},
        {"Crystal price...", "PRICE LIST"},
    };
    for (const auto& e : entries) {
        MENU_ITEM* item = innerItem(e.caption);
        ASSERT_NE(item, nullptr) << e.caption;
        EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED) << e.caption;
        EXPECT_NE(item->tipText, nullptr) << e.caption;
        // The loop closes no panel, so the click is measured against the count just before it and
        // not against 1.
        const long before = opened(e.title);
        item->click();
        EXPECT_EQ(opened(e.title), before + 1) << e.caption;
    }
    // The capture is cleared only in SetUp, so this one check covers the clicks of all entries.
    EXPECT_EQ(vt_test::CapturedPrint(), "");
}

// Without a parameter appraiser the entry says so and opens nothing.
TEST_F(MainMenuActions, TheParameterAppraiserEntrySaysWhyWithoutAnAppraiser)
{
    MENU_ITEM* item = innerItem("Parameter appraiser...");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED);
    // Counts panels of every title, so opening a wrong one would fail too.
    const size_t before = panels().size();
    item->click();
    EXPECT_EQ(panels().size(), before);
    EXPECT_EQ(vt_test::CapturedPrint(), "System could not find parameter appraiser\n");
}

}  // namespace main_menu_actions_test
