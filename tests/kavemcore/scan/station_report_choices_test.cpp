// The station's report shapes, the shape selector, the decimal-digits
// selector and the report collector.

#include "document/StationReportSettings.h"
#include "mainlib/Events.h"
#include "scan/StationReportChoices.h"

#include <gtest/gtest.h>

#include <string>

namespace station_report_choices_test {

class StationReportChoices : public ::testing::Test {
protected:
    // Settings, current shape and restore callback are global, so each test puts them back;
    // otherwise the outcome would depend on test order.
    void TearDown() override
    {
        StationReportSettings() = STATION_REPORT_SETTINGS{};
        OnReportShapeChosen(0);
        SetReportShapeRestore(nullptr);
    }
};

TEST_F(StationReportChoices, ShapeNamesAndCodes)
{
    struct Case {
        int index;
        const char* name;
        int code;
    };
    // Valid indices run from 0 to 16. Index 5 is a real entry with code 0, unlike the outside
    // answer of -1, and codes are not unique: 7 and 8 share 10.
    const Case cases[] = {{0, "Brilliant", 1}, {5, "Unknown", 0},          {7, "Princess-1", 10}, {8, "Princess-2", 10},
                          {12, "Rough", 13},   {16, "Square StepCut", 20}, {17, "N/A", -1},       {-1, "N/A", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(ReportShapeName(c.index)), c.name) << c.index;
        EXPECT_EQ(ReportShapeCuttingCode(c.index), c.code) << c.index;
    }
}

int g_raised = 0;
int g_restored = 0;
// The callbacks are plain functions without a place for their own state, so they count in globals.
void CountRaise(void*, void*) { ++g_raised; }
void CountRestore() { ++g_restored; }

TEST_F(StationReportChoices, ChoosingAShapeRaisesItsEventAndAnOutsideIndexRestores)
{
    g_raised = g_restored = 0;
    // The counter's address also identifies the listener, and the removal at the end must pass the
    // same one.
    AddEventListener(REPORT_SHAPE_CHANGED_EVENT, &g_raised, &CountRaise);
    SetReportShapeRestore(&CountRestore);
    OnReportShapeChosen(13);
    EXPECT_EQ(CurrentReportShape(), 13);
    EXPECT_EQ(CurrentReportCuttingCode(), 16);
    EXPECT_EQ(g_raised, 1);
    OnReportShapeChosen(17);
    OnReportShapeChosen(-1);
    EXPECT_EQ(CurrentReportShape(), 13);
    EXPECT_EQ(g_raised, 1);
    // Each outside index calls the restore callback once; the shape stays 13 and no event is
    // raised.
    EXPECT_EQ(g_restored, 2);
    RemoveEventListener(REPORT_SHAPE_CHANGED_EVENT, &g_raised);
}

TEST_F(StationReportChoices, DecimalDigitsTextClampsAndStoresTheOffsetBits)
{
    // These bits lie outside the ones checked for the offset, so they show that storing it leaves
    // its neighbours alone.
    StationReportSettings().flags = 0x1003;  // other bits stay
    EXPECT_EQ(std::string(DecimalDigitsText(5)), "default + 2");
    uint32_t flags = StationReportSettings().flags;
    EXPECT_TRUE(flags & 0x400);
    EXPECT_FALSE(flags & 0x100);
    EXPECT_FALSE(flags & 0x800);
    EXPECT_EQ(flags & 0x1003u, 0x1003u);
    EXPECT_EQ(StationReportSettings().decimalDigitsOffset(), 2);

    EXPECT_EQ(std::string(DecimalDigitsText(-1)), "default - 1");
    flags = StationReportSettings().flags;
    EXPECT_TRUE(flags & 0x100);
    EXPECT_TRUE(flags & 0x800);
    // The 0x400 set by the offset of +2 has to be cleared when -1 is stored: the old bits are
    // replaced, not merged.
    EXPECT_FALSE(flags & 0x400);
    EXPECT_EQ(StationReportSettings().decimalDigitsOffset(), -1);

    EXPECT_EQ(std::string(DecimalDigitsText(0)), "default");
    EXPECT_EQ(std::string(DecimalDigitsText(-9)), "default - 2");
    EXPECT_EQ(StationReportSettings().decimalDigitsOffset(), -2);
    // The setter has its own, wider limit: 7 becomes 3, whereas the text function stops at 2
    // either way.
    StationReportSettings().setDecimalDigitsOffset(7);
    EXPECT_EQ(StationReportSettings().decimalDigitsOffset(), 3);
}

TEST_F(StationReportChoices, NoKindIsKnownSoNothingIsCollected)
{
    EXPECT_EQ(StationReportKind("ROUGHEXPORT"), 0);
    int found = 0;
    // The lambda captures nothing and gets the counter through the void pointer, so it can pass as
    // a plain function.
    CollectStationReports(
        1, [](void* n, int, const char*, const char*, int) { ++*static_cast<int*>(n); }, &found);
    EXPECT_EQ(found, 0);
}

}  // namespace station_report_choices_test
