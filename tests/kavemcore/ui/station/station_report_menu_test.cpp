// The station's menu of the reports available for a cutting.

#include "glue_vc/PtrArray.h"
#include "scan/StationReportChoices.h"
#include "ui/station/StationReportMenu.h"
#include "ui/toolkit/Menu.h"

#include <gtest/gtest.h>

#include <string>

namespace station_report_menu_test {

// Checks that BuildAvailableReportsMenu, given a cutting without report definitions, leaves a
// single item that carries a message and no callback.
void Choose(void*) {}

TEST(StationReportMenu, ACuttingWithoutDefinitionsGetsTheOneNotFoundItemEvenWithAChoice)
{
    REPORT_CHOICE stored(1, "Brilliant.ini", "Brilliant", 2 * 1);
    PtrArray chosen;
    chosen.add(&stored);
    const int kinds[] = {1, 2, 0};
    const unsigned char none[] = {0, 0};
    // A null list and a list with one stored choice must give the same menu, so a choice alone
    // adds no item. The casts give the braced list one element type.
    for (const PtrArray* list : {static_cast<const PtrArray*>(nullptr), static_cast<const PtrArray*>(&chosen)}) {
        MENU menu(10, 10);
        BuildAvailableReportsMenu(&menu, list, &Choose, 1, kinds, none, none);
        ASSERT_EQ(menu.getItemCount(), 1);
        auto* item = static_cast<MENU_ITEM*>(menu.getItem(0));
        EXPECT_EQ(std::string(item->getText()), "Not found available reports for cutting");
        EXPECT_EQ(item->callback, nullptr);
        EXPECT_TRUE(item->itemFlags & 2);
    }
}

}  // namespace station_report_menu_test
