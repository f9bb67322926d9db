// The work modes' text form inside a project.

#include "viewer/shell/WorkMode.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks the text form of a work mode: tagged lines of fixed-width decimal fields, read into a
// descriptor and written back. The reader changes a descriptor the caller supplies, so the tests
// fill it beforehand to see which values a line replaces and which it leaves. Panels are compared
// by their ids in order. The later tests go the other way, writing the default modes and reading
// the result again.
std::vector<int> PanelIds(const CWorkModeDescriptor& mode)
{
    std::vector<int> ids;
    for (const VitrelPanelInfo& info : mode.panels)
        ids.push_back(info.panelId);
    return ids;
}

TEST(WorkModeText, PanelLineGivesDefaultInfos)
{
    // A copy, so reading into it leaves the table of default modes as it was.
    CWorkModeDescriptor mode = DefaultWorkModes()[2];
    ASSERT_TRUE(ReadWorkModeText("WMV1\nSBD01\nDPI0000200040010\n", mode));
    EXPECT_EQ(PanelIds(mode), (std::vector<int>{4, 10}));
    // The line holds only ids, so the dock bar, the size and the flags are filled in by the
    // reader, alike for both panels.
    for (const VitrelPanelInfo& info : mode.panels) {
        EXPECT_EQ(info.barState.dockBarId, DOCK_BAR_LEFT);
        EXPECT_EQ(info.barState.width, 250);
        EXPECT_EQ(info.barState.height, 300);
        EXPECT_EQ(info.barState.right, 250);
        EXPECT_EQ(info.barState.bottom, 300);
        EXPECT_EQ(info.barState.valid, 1);
        EXPECT_EQ(info.barState.flags, 4);
    }
}

struct LineCase {
    const char* text;
    std::vector<int> panels;
};

// Line ends are printed as letters, which keeps a case's description on one line.
void PrintTo(const LineCase& c, std::ostream* os)
{
    for (const char* p = c.text; *p; ++p)
        *os << (*p == '\r' ? "CR" : *p == '\n' ? "LF" : std::string(1, *p));
}

class PanelLineTest : public ::testing::TestWithParam<LineCase> {};

// A count larger than the line holds takes only the ids that are there.
TEST_P(PanelLineTest, TakesOnlyTheIdsTheLineHolds)
{
    CWorkModeDescriptor mode;
    ReadWorkModeText(GetParam().text, mode);
    EXPECT_EQ(PanelIds(mode), GetParam().panels);
}

// After the tag and a 0 come a four-digit count and four-digit ids. "DPI0000300070004001"
// announces 3 ids but holds 0007, 0004 and the rest 001, which is too short and is dropped. A
// count of -001 or no count at all gives no panels.
INSTANTIATE_TEST_SUITE_P(Lines, PanelLineTest,
                         ::testing::Values(LineCase{"DPI0000500040010", {4, 10}},
                                           LineCase{"DPI0999900070", {7}},
                                           LineCase{"DPI000010007\r\n", {7}},
                                           LineCase{"DPI0000300070004001", {7, 4}},
                                           LineCase{"DPI0", {}},
                                           LineCase{"DPI0-001", {}},
                                           LineCase{"DPI000010034", {34}}));

TEST(WorkModeText, MatrixLineFillsOnlyTheGivenRows)
{
    CWorkModeDescriptor mode;
    for (int& value : mode.perSceneValues)
        value = 99;
    mode.sharedValues = 1;
    // The fields read 4 columns, 2 rows, then the values 1 to 9. Two rows of four take 1 to 8; the
    // 9 lies beyond them, so element 8 keeps its 99.
    ReadWorkModeText("DMM000040002000100020003000400050006000700080009", mode);
    EXPECT_EQ(mode.sharedValues, 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(mode.perSceneValues[i], i + 1) << i;
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(mode.perSceneValues[i], 99) << i;
}

TEST(WorkModeText, ShortLinesReadOnlyTheirFields)
{
    CWorkModeDescriptor mode;
    // Four values are announced and one is there: the 7 goes to the first place and the second
    // keeps the descriptor's initial 0.
    ReadWorkModeText("DMS000040007", mode);
    EXPECT_EQ(mode.sharedValues, 1);
    EXPECT_EQ(mode.viewValues[0], 7);
    EXPECT_EQ(mode.viewValues[1], 0);

    CWorkModeDescriptor matrix;
    matrix.perSceneValues[1] = 42;
    ReadWorkModeText("DMM0000400010003", matrix);
    EXPECT_EQ(matrix.perSceneValues[0], 3);
    EXPECT_EQ(matrix.perSceneValues[1], 42);
}

TEST(WorkModeText, WrittenTextReadsBack)
{
    for (const CWorkModeDescriptor& original : DefaultWorkModes()) {
        std::string text;
        ASSERT_TRUE(WriteWorkModeText(text, original));
        CWorkModeDescriptor copy;
        ASSERT_TRUE(ReadWorkModeText(text, copy));
        EXPECT_EQ(copy.sharedValues, original.sharedValues);
        EXPECT_EQ(PanelIds(copy), PanelIds(original));
        if (original.sharedValues)
            EXPECT_TRUE(std::equal(original.viewValues, original.viewValues + 4, copy.viewValues));
        else
            EXPECT_TRUE(std::equal(original.perSceneValues, original.perSceneValues + 16, copy.perSceneValues));
    }
}

TEST(WorkModeText, WriterFormsTheLines)
{
    std::string text;
    ASSERT_TRUE(WriteWorkModeText(text, DefaultWorkModes()[3]));
    // The view values 3, 2, 1, 2 follow their count of 4, and the panels 10 and 4 follow their
    // count of 2, in the mode's own order.
    EXPECT_EQ(text, "WMV1\nSBD01\nDMS000040003000200010002\nDPI0000200100004\n");
}

TEST(WorkModeText, WriterRefusesAPanelCountOfFiveDigits)
{
    CWorkModeDescriptor mode;
    // The count field has four digits, so 9999 is the largest number it can hold.
    mode.panels.resize(10000);
    std::string text;
    EXPECT_FALSE(WriteWorkModeText(text, mode));
}

}  // namespace
