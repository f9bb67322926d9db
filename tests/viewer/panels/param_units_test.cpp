// What a parameter band shows and reads, the units of a diamond's
// parameters, the steps and conversions, the shell's strings and the
// plotter's colours: no display needed.

#include "viewer/shell/controls/ParamBand.h"
#include "viewer/shell/controls/ParamUnits.h"
#include "viewer/shell/controls/ShellResources.h"
#include "viewer/shell/controls/SmallControls.h"
#include "viewer/shell/panels/ParamSheet.h"
#include "viewer/shell/panels/ParametricPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The strings are read while namespace-scope objects are initialised, so the loading has to work
// without an application object. An entry's position is the index of its unit's bit, which is why
// the tests below hand the whole list to the suffix matching.
const std::vector<std::string> SUFFIXES = SplitShellString(LoadShellString(IDS_UNIT_SUFFIXES));

TEST(ParamUnits, ShellStringsAreThere)
{
    EXPECT_EQ(LoadShellString(IDS_PARAM_SHEET), "Paramters sheet");
    EXPECT_EQ(LoadShellString(IDS_WEIGHT), "&Weight");
    // An identifier with no string behind it gives an empty string, not an error.
    EXPECT_EQ(LoadShellString(12345), "");
    // Order and blanks both count here: "%" and "ct" each stand twice because two units share the
    // suffix, and the first and last entries differ only in having one blank or two.
    const std::vector<std::string> expected = {" ", "mm", "um", "°", "%", "%", "ct", "ct", "  "};
    EXPECT_EQ(SUFFIXES, expected);
    const std::vector<std::string> menu = SplitShellString(LoadShellString(IDS_UNIT_MENU_NAMES));
    // An assertion that stops the test, since the indexing below would run past a shorter list.
    ASSERT_EQ(menu.size(), 9u);
    EXPECT_EQ(menu[0], "·");
    EXPECT_EQ(menu[8], "Appraiser");
}

TEST(ParamUnits, FormatsWithTheUnitsDecimals)
{
    struct Case {
        double value;
        int unit;
        std::string suffix;
        std::string shown;
    };
    // With 2 passed as the count, the unit sets the decimals: three for a plain number, one for
    // both percentages, four for UNIT_CT4 and two for the others here. A blank always parts number
    // and suffix, so the plain number, whose suffix is itself a blank, ends in two.
    const Case cases[] = {
        {M_PI, UNIT_MM, "mm", "3.14 mm"},
        {57.46, UNIT_PERCENT_DIAMETER, "%", "57.5 %"},
        {57.46, UNIT_PERCENT_WIDTH, "%", "57.5 %"},
        {1.5, UNIT_NUMBER, " ", "1.500  "},
        {0.123456, UNIT_CT4, "ct", "0.1235 ct"},
        {0.5, UNIT_CT, "ct", "0.50 ct"},
        {41.0, UNIT_DEGREES, "°", "41.00 °"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatBandValue(c.value, c.unit, 2, c.suffix), c.shown) << c.shown;
    // A count other than 2 is taken as it is: 9 stays 9 for a number that shows three decimals at
    // 2, and 0 stays 0 for a percentage that shows one.
    EXPECT_EQ(BandDecimals(UNIT_NUMBER, 9), 9);
    EXPECT_EQ(BandDecimals(UNIT_PERCENT_DIAMETER, 0), 0);
}

// The typed text: the number in the C locale, the rest trimmed. A suffix
// of any length is read whole (no buffer behind it).
TEST(ParamUnits, ParsesTypedValues)
{
    struct Case {
        const char* text;
        bool number;
        double value;
        const char* suffix;
    };
    // The number has to come first, so "ct 12" has none. Reading stops at the first character that
    // cannot belong to it: the comma in "12,5 mm" leaves 12 and the suffix ",5 mm". Blanks inside
    // a suffix survive. "nan" and "1e999" are refused, so a value that is not finite never counts
    // as a number.
    const Case cases[] = {
        {"12", true, 12.0, ""},
        {"  12 ct ", true, 12.0, "ct"},
        {"12ct", true, 12.0, "ct"},
        {"+1.5e1 mm", true, 15.0, "mm"},
        {"-0.25%", true, -0.25, "%"},
        {"12 a b", true, 12.0, "a b"},
        {"12,5 mm", true, 12.0, ",5 mm"},
        {"ct 12", false, 0.0, ""},
        {"", false, 0.0, ""},
        {"nan", false, 0.0, ""},
        {"1e999", false, 0.0, ""},
    };
    for (const Case& c : cases) {
        const TypedValue typed = ParseTypedValue(c.text);
        EXPECT_EQ(typed.number, c.number) << c.text;
        // Without a number only the flag is checked; value and suffix are left open.
        if (c.number) {
            EXPECT_DOUBLE_EQ(typed.value, c.value) << c.text;
            EXPECT_EQ(typed.suffix, c.suffix) << c.text;
        }
    }
    const std::string longSuffix(100000, 'x');
    const TypedValue typed = ParseTypedValue("7 " + longSuffix);
    EXPECT_TRUE(typed.number);
    EXPECT_EQ(typed.suffix, longSuffix);
}

TEST(ParamUnits, MatchesSuffixesInBitOrder)
{
    // No suffix means a plain number, although the list holds a blank there and not an empty
    // string.
    EXPECT_EQ(MatchTypedSuffix(SUFFIXES, ""), UNIT_NUMBER);
    EXPECT_EQ(MatchTypedSuffix(SUFFIXES, "mm"), UNIT_MM);
    // Where two units share a suffix the lower bit wins, so a typed "%" gives
    // UNIT_PERCENT_DIAMETER and never UNIT_PERCENT_WIDTH.
    EXPECT_EQ(MatchTypedSuffix(SUFFIXES, "%"), UNIT_PERCENT_DIAMETER);
    EXPECT_EQ(MatchTypedSuffix(SUFFIXES, "ct"), UNIT_CT);
    // Zero is the answer for an unknown suffix. It has no bit set, and UnitIndex turns it into -1,
    // so a caller must check before using the result as an index.
    EXPECT_EQ(MatchTypedSuffix(SUFFIXES, "inch"), 0);
    EXPECT_EQ(LowestUnit(UNIT_MM | UNIT_PERCENT_DIAMETER), UNIT_MM);
    EXPECT_EQ(UnitIndex(UNIT_APPRAISER), 8);
    EXPECT_EQ(UnitIndex(0), -1);
}

TEST(ParamUnits, ParameterUnitsFromKinds)
{
    // Only the third entry is varied in this test: 513 gives per cent, 514 degrees and 515
    // millimetres.
    int32_t described[9] = {36, 0, 513, 770, 0, 0, 0, 0, 0};
    struct Case {
        int id;
        int kind;
        const int32_t* description;
        int unit;
    };
    // For kind 256 the id decides, so 32 is in millimetres and 68 in degrees, while 5 falls back
    // to a plain number. Kind 257 asks the description and is a plain number when that is null.
    // The kinds from 258 to 263 settle the unit by themselves.
    const Case cases[] = {
        {32, 256, nullptr, UNIT_MM},           {53, 256, nullptr, UNIT_MM},
        {68, 256, nullptr, UNIT_DEGREES},      {85, 256, nullptr, UNIT_PERCENT_DIAMETER},
        {5, 256, nullptr, UNIT_NUMBER},        {5, 257, described, UNIT_PERCENT_DIAMETER},
        {5, 257, nullptr, UNIT_NUMBER},        {5, 258, nullptr, UNIT_PERCENT_DIAMETER},
        {5, 263, nullptr, UNIT_PERCENT_DIAMETER}, {5, 259, nullptr, UNIT_DEGREES},
        {5, 262, nullptr, UNIT_DEGREES},       {5, 260, nullptr, UNIT_MM},
        {5, 261, nullptr, UNIT_NUMBER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParameterUnit(c.id, c.kind, c.description), c.unit) << c.id << " " << c.kind;
    described[2] = 514;
    EXPECT_EQ(ParameterUnit(5, 257, described), UNIT_DEGREES);
    described[2] = 515;
    EXPECT_EQ(ParameterUnit(5, 257, described), UNIT_MM);
}

TEST(ParamUnits, StepsAndConversions)
{
    // Steps are in the shown unit, not the engine's: 2.0 for per cent moves the shown value by two
    // points, which is 0.02 in the engine.
    EXPECT_DOUBLE_EQ(ParameterStep(4096 + 3, UNIT_NUMBER), 0.02);
    EXPECT_DOUBLE_EQ(ParameterStep(4096 + 3, UNIT_CT), 0.02);
    EXPECT_DOUBLE_EQ(ParameterStep(4096 + 3, UNIT_MM), 0.2);
    EXPECT_DOUBLE_EQ(ParameterStep(4096 + 3, UNIT_PERCENT_DIAMETER), 2.0);
    EXPECT_DOUBLE_EQ(ParameterStep(4096 + 3, UNIT_CT4), 2.0);
    EXPECT_DOUBLE_EQ(ParameterStep(2, UNIT_APPRAISER), 1.0);
    // Code 2 is the weight row, and in carats its step is zero.
    EXPECT_DOUBLE_EQ(ParameterStep(2, UNIT_CT), 0.0);
    // From engine to screen: radians become degrees and a fraction of the diameter becomes per
    // cent. UNIT_PERCENT_WIDTH passes unchanged, and UNIT_APPRAISER shows zero whatever the 3.0
    // was.
    EXPECT_NEAR(ShownValue(M_PI / 4, UNIT_DEGREES), 45.0, 1e-9);
    EXPECT_DOUBLE_EQ(ShownValue(0.575, UNIT_PERCENT_DIAMETER), 57.5);
    EXPECT_DOUBLE_EQ(ShownValue(0.575, UNIT_PERCENT_WIDTH), 0.575);
    EXPECT_DOUBLE_EQ(ShownValue(3.0, UNIT_APPRAISER), 0.0);
    // The way back has to undo the shown conversion, or a stepped value would be stored in the
    // wrong scale: 59.5 per cent is stored as 0.595.
    EXPECT_NEAR(EngineValue(45.0, UNIT_DEGREES), M_PI / 4, 1e-12);
    EXPECT_DOUBLE_EQ(EngineValue(59.5, UNIT_PERCENT_DIAMETER), 0.595);
    EXPECT_DOUBLE_EQ(EngineValue(2.5, UNIT_MM), 2.5);
}

TEST(ParamUnits, ParameterListFillerTakesThirty)
{
    CParameterListFiller filler;
    int32_t symbol[9] = {36, 0, 514, 770, 0, 0, 0, 0, 0};
    filler.parameter(7, "Crown angle", "c", 257, symbol, 0, nullptr);
    filler.parameter(8, "Table", "", 258, nullptr, 0, nullptr);
    filler.parameter(9, nullptr, nullptr, 256, nullptr, 0, nullptr);
    for (int i = 0; i < 40; ++i)
        filler.parameter(100 + i, "p", "p", 256, nullptr, 0, nullptr);
    // 43 parameters are offered, 3 by hand and 40 in the loop. The filler keeps the first 30 and
    // drops the rest without an error.
    ASSERT_EQ(filler.rows.size(), 30u);
    // A row's code is the parameter's id plus 4096, which keeps it apart from small codes such as
    // the weight's 2.
    EXPECT_EQ(filler.rows[0].code, 4096 + 7);
    // A symbol that is not empty becomes the label and moves the full name to the tooltip. Without
    // one the name is the label, as in the second row, and with both null the label is made from
    // the id, as in "Parameter9".
    EXPECT_EQ(filler.rows[0].label, "c");
    EXPECT_EQ(filler.rows[0].tooltip, "Crown angle");
    EXPECT_EQ(filler.rows[0].unit, UNIT_DEGREES);
    EXPECT_TRUE(filler.rows[0].symbolFont);
    EXPECT_FALSE(filler.rows[0].editable);
    EXPECT_EQ(filler.rows[1].label, "Table");
    EXPECT_EQ(filler.rows[1].allowedUnits, UNIT_PERCENT_DIAMETER);
    EXPECT_FALSE(filler.rows[1].symbolFont);
    EXPECT_EQ(filler.rows[2].label, "Parameter9");
    EXPECT_EQ(filler.rows[2].tooltip, "");
}

TEST(ParamUnits, TooltipsAreCutToTheBuffer)
{
    // The size includes a closing zero, so 80 leaves room for 79 characters. A size of 4 leaves
    // three bytes, which would split the sign in "ab°"; the cut then falls back to "ab".
    EXPECT_EQ(CutToBuffer("short", 80), "short");
    EXPECT_EQ(CutToBuffer(std::string(200, 'a'), 80), std::string(79, 'a'));
    EXPECT_EQ(CutToBuffer("abc", 0), "");
    // Never inside a UTF-8 sequence: "°" is two bytes.
    EXPECT_EQ(CutToBuffer("ab°", 4), "ab");
}

TEST(ParamUnits, SheetPlacement)
{
    // The sheet moves right by 2 and down by 62, loses 102 in width and keeps its height: 10 + 2,
    // 20 + 62, 300 - 102, 150.
    const wxRect placed = PlaceParamSheet(wxRect(10, 20, 300, 150));
    EXPECT_EQ(placed, wxRect(12, 82, 198, 150));
}

TEST(ParamUnits, PlotterColours)
{
    // 473 is 217 + 256 and gives the same blue, so that higher bit does not alter the colour.
    EXPECT_EQ(CDCGrapher::ColourOfCode(217), wxColour(0, 0, 255));
    EXPECT_EQ(CDCGrapher::ColourOfCode(473), wxColour(0, 0, 255));
    EXPECT_EQ(CDCGrapher::ColourOfCode(5), wxColour(0, 95, 191));
    EXPECT_EQ(CDCGrapher::ColourOfCode(1), wxColour(0, 255, 255));
    EXPECT_EQ(CDCGrapher::ColourOfCode(218), wxColour(0, 255, 0));
}

TEST(ParamUnits, DockedToolbarLaysOutAsFloating)
{
    // Bits 0x08 and 0x10 are each replaced by 0x02, while 0x04 passes through untouched.
    EXPECT_EQ(CToolBarSizeEx::DynamicLayoutFlags(0x08 | 0x04), 0x02 | 0x04);
    EXPECT_EQ(CToolBarSizeEx::DynamicLayoutFlags(0x10), 0x02);
    EXPECT_EQ(CToolBarSizeEx::DynamicLayoutFlags(0x04), 0x04);
}

}  // namespace
