// Number texts and the value fields: the read-only number, the number
// field's commit, and the integer, list, value-list and number sliders
// driven through their bar buttons and typed text.

#include "DesktopTestSupport.h"
#include "TypingSupport.h"

#include "mainlib/NumberText.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ValueFields.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace value_fields_test {

using desktop_test::DesktopTest;

// ---- Number texts ------------------------------------------------------------------------------------

struct ParseCase {
    const char* text;
    int read;
    double value;
};

class ParseNumberCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberCases, ReadsTheCharactersOfTheNumber)
{
    double v = 99;
    EXPECT_EQ(ParseNumber(&v, GetParam().text), GetParam().read);
    EXPECT_DOUBLE_EQ(v, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseNumberCases,
                         ::testing::Values(ParseCase{" -12.5x", 6, -12.5}, ParseCase{"abc", 0, 0.0},
                                           ParseCase{".5", 2, 0.5}, ParseCase{"7.", 2, 7.0},
                                           ParseCase{"-", 0, 0.0}));

TEST(NumberTexts, DegreesMinutesAndSecondsStopWhenThePlacesRunOut)
{
    char out[NUMBER_TEXT_SIZE];
    EXPECT_EQ(FormatDegreesMinutesSeconds(out, 12.5, 10), 4);
    EXPECT_EQ(std::string(out), "12\xB0" "30'");
    FormatDegreesMinutesSeconds(out, -1.0125, 10);  // 1 deg 0 min 45 s
    EXPECT_EQ(std::string(out), "-1\xB0" "0'45\"");
    FormatDegreesMinutesSeconds(out, 3.0, 10);
    EXPECT_EQ(std::string(out), "3\xB0");
    // Two places left after the degrees: no minutes.
    FormatDegreesMinutesSeconds(out, 123.5, 6);
    EXPECT_EQ(std::string(out), "123\xB0");
    // Beyond the int range the degrees do not fit any field.
    FormatDegreesMinutesSeconds(out, 1e12, 10);
    EXPECT_STREQ(out, "*");
}

TEST(NumberTexts, FixedWidthIntegersShowAStarWhenTheyDoNotFit)
{
    char out[16];
    EXPECT_EQ(FormatIntFixed(out, 12345, 4), 0);
    EXPECT_STREQ(out, "*");
    EXPECT_EQ(FormatIntFixed(out, 12345, 6), 0);
    EXPECT_STREQ(out, "12345");
    EXPECT_EQ(FormatIntFixed(out, -42, 6), 2);
    EXPECT_STREQ(out, "-42");
    FormatIntFixed(out, INT_MIN, 16);
    EXPECT_STREQ(out, "-2147483648");
}

TEST(NumberTexts, HexadecimalTextsBothWays)
{
    int v = 0;
    ParseHex32(&v, "1G");
    EXPECT_EQ(v, 0x10);
    char out[9];
    FormatHex8(out, 255);
    EXPECT_STREQ(out, "000000FF");
    FormatHex8(out, -1);
    EXPECT_STREQ(out, "FFFFFFFF");
    ParseHex32(&v, out);
    EXPECT_EQ(v, -1);
}

TEST(NumberTexts, PercentCurrencyAndDegreeForms)
{
    char out[NUMBER_TEXT_SIZE];
    FormatPercent(out, 0.125, 1);
    EXPECT_STREQ(out, "12.5 %");
    double v = 0;
    EXPECT_EQ(ParsePercent(&v, "62.5"), 4);
    EXPECT_DOUBLE_EQ(v, 0.625);
    v = 3;
    EXPECT_EQ(ParsePercent(&v, "x"), 0);
    EXPECT_EQ(v, 3);  // the caller's default stays
    FormatCurrency(out, 2.5, 2);
    EXPECT_STREQ(out, "2.50 $");
    FormatDegreesDecimal(out, 45, 1);
    EXPECT_STREQ(out, "45.0\xB0");
}

TEST(NumberTexts, FixedPointTextsStayWithinTheirBuffer)
{
    NUMBER_TEXT t;
    EXPECT_STREQ(FormatNumberText(&t, 2.5, 2, nullptr), "2.50");
    EXPECT_EQ(t.text, t.buffer);
    // 1e300 with 17 decimals needs over 300 characters.
    char own[NUMBER_TEXT_SIZE + 8];
    std::memset(own, 'Z', sizeof own);
    EXPECT_STREQ(FormatNumberText(&t, 1e300, 17, own), "***");
    EXPECT_EQ(t.text, own);
    EXPECT_EQ(own[NUMBER_TEXT_SIZE], 'Z');
    EXPECT_STREQ(FormatNumberText(&t, 1.0, -3, nullptr), "1");
}

TEST(NumberTexts, AutomaticDecimalsFollowTheFraction)
{
    NUMBER_TEXT t;
    EXPECT_STREQ(FormatNumberTextAuto(&t, 12.25, nullptr), "12.25");
    EXPECT_STREQ(FormatNumberTextAuto(&t, -3.0, nullptr), "-3");
    EXPECT_STREQ(FormatNumberTextAuto(&t, 0.0, nullptr), "0");
    EXPECT_STREQ(FormatNumberTextAuto(&t, 1e300, nullptr), "***");
}

// ---- Fields ------------------------------------------------------------------------------------------

std::string Shown(const EDIT& field)
{
    return field.getValue();
}

void Count(void* n)
{
    ++*static_cast<int*>(n);
}

using typing_support::Type;

class ValueFields : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        panel_ = new EDIT_PANEL(nullptr, 100, 100, 400, 300, "Fields");
    }
    void TearDown() override
    {
        ClearEditFocus();
        fields_.clear();
        PANEL::destroy(panel_);
        DesktopTest::TearDown();
    }
    EDIT_PANEL* panel_ = nullptr;
    std::vector<EDIT*> fields_;
};

TEST_F(ValueFields, AnIntSliderStepsOnlyWithinItsRangeAndClampsTypedValues)
{
    INT_SLIDER field(panel_, 10, 10, 60, 2);
    int calls = 0;
    field.setCallback(Count, &calls);
    field.setRange(0, 10);
    field.setValue(10);
    field.bar->up->simulate(1);
    EXPECT_EQ(field.getValue(), 10);
    EXPECT_EQ(calls, 0);
    field.bar->down->simulate(1);
    EXPECT_EQ(field.getValue(), 9);
    EXPECT_EQ(calls, 1);

    Type(&field, "25");
    EXPECT_EQ(Shown(field), "10");
    EXPECT_EQ(calls, 2);
    field.setRange(-5, 10);
    Type(&field, "abc");
    EXPECT_EQ(field.getValue(), 0);
    EXPECT_EQ(Shown(field), "0");
    EXPECT_EQ(calls, 3);

    // Dragging the thumb upward increases.
    field.dragBy(0, -3);
    EXPECT_EQ(field.getValue(), 3);
}

TEST_F(ValueFields, ANumberFieldKeepsItsValueOnANonNumberButStillTells)
{
    NUMBER_EDIT field(panel_, 10, 10, 80);
    int calls = 0;
    field.setChangeCallback(Count, &calls);
    field.setValue(1.5);
    Type(&field, "zz");
    EXPECT_DOUBLE_EQ(field.getValue(), 1.5);
    EXPECT_EQ(calls, 1);
    Type(&field, "2.25");
    EXPECT_DOUBLE_EQ(field.getValue(), 2.25);
    EXPECT_EQ(Shown(field), "2.250");
    EXPECT_EQ(calls, 2);
}

TEST_F(ValueFields, ANumberDisplayRedrawsOnlyForAnotherValue)
{
    NUMBER_DISPLAY field(panel_, 10, 10, 80);
    field.textBox->attach();
    field.setValue(2.0);
    EXPECT_EQ(Shown(field), "2.000");
    const Gr_box b = field.textBox->box;
    // The field's box on the screen (the panel's window at 100, 100).
    const int x = 100 + b.left + 2;
    const int y = 100 + b.top + 2;
    PaintWholeDesktop();
    FillScreen(7);
    field.setValue(2.0);
    EXPECT_EQ(Pixel(x, y), 7);
    field.setValue(3.0);
    EXPECT_NE(Pixel(x, y), 7);
    EXPECT_EQ(Shown(field), "3.000");
    field.textBox->detach();
}

TEST_F(ValueFields, AValueListSliderShowsTheValueSetAndSnapsToTheElements)
{
    VALUE_LIST_SLIDER field(panel_, 10, 10, 60, 2);
    const double values[] = {1, 2, 5};
    field.setValues(values, 3);
    int calls = 0;
    field.setCallback(Count, &calls);
    field.setNumber(3);
    EXPECT_EQ(Shown(field), "3.00");
    EXPECT_EQ(field.getValue(), 2);
    field.bar->up->simulate(1);
    EXPECT_DOUBLE_EQ(field.getNumber(), 5);
    EXPECT_EQ(calls, 1);
    field.bar->up->simulate(1);  // past the last element: nothing
    EXPECT_DOUBLE_EQ(field.getNumber(), 5);
    EXPECT_EQ(calls, 1);
    field.setNumber(3);
    field.bar->down->simulate(1);
    EXPECT_DOUBLE_EQ(field.getNumber(), 2);
    EXPECT_EQ(field.getValue(), 1);
    // Beyond every element: the last index.
    Type(&field, "9");
    EXPECT_EQ(field.getValue(), 2);
    EXPECT_EQ(Shown(field), "9.00");
}

TEST_F(ValueFields, ANumberSliderStepsOnlyWhenTheStepStaysInRange)
{
    NUMBER_SLIDER field(panel_, 10, 10, 60, 2);
    EXPECT_DOUBLE_EQ(field.getValue(), 500);
    const double step = 0.1;
    field.setStepSource(&step);
    field.setRange(0, 1);
    field.setValue(0.95);
    int calls = 0;
    field.setCallback(Count, &calls);
    field.bar->up->simulate(1);
    EXPECT_DOUBLE_EQ(field.getValue(), 0.95);
    EXPECT_EQ(calls, 0);
    field.bar->down->simulate(1);
    EXPECT_NEAR(field.getValue(), 0.85, 1e-12);
    EXPECT_EQ(calls, 1);
    Type(&field, "7");
    EXPECT_DOUBLE_EQ(field.getValue(), 1.0);
    EXPECT_EQ(calls, 2);
    field.setStepSource(nullptr);
    field.bar->down->simulate(1);
    EXPECT_DOUBLE_EQ(field.getValue(), 1.0);
}

TEST_F(ValueFields, AListSliderShowsItsItemsAndStarsWithoutAny)
{
    LIST_SLIDER field(panel_, 10, 10, 60, 2);
    EXPECT_EQ(Shown(field), "***");
    const char* const items[] = {"Low", "Mid", "High"};
    field.setItems(items, 0, 2);
    field.setValue(7);
    EXPECT_EQ(Shown(field), "High");
    Type(&field, "Low");  // typed text is not taken
    EXPECT_EQ(Shown(field), "High");
    field.bar->down->simulate(1);
    EXPECT_EQ(Shown(field), "Mid");
}

TEST_F(ValueFields, ASliderBarStandsBesideOrBeforeItsField)
{
    INT_SLIDER right(panel_, 10, 40, 60, 4);
    EXPECT_EQ(right.bar->up->box.left, 74);
    EXPECT_EQ(right.bar->thumb->box.top, 49);
    EXPECT_EQ(right.bar->down->box.top, 55);
    INT_SLIDER left(panel_, 10, 80, 60, -2);
    EXPECT_EQ(left.bar->up->box.left, 10);
    right.setStandardHeight();
    EXPECT_EQ(right.bar->thumb->box.top, 48);
    EXPECT_EQ(right.bar->down->box.bottom, 59);
}

TEST_F(ValueFields, AStandardHeightSliderDrawsItsThreeBarPartsRaised)
{
    INT_SLIDER field(panel_, 10, 40, 60, 2);
    field.setStandardHeight();
    field.attach();
    PaintWholeDesktop();
    // The panel's window at (100, 100); the bar at (72, 40) in it.
    for (BITMAP_CONTROL* part : {static_cast<BITMAP_CONTROL*>(field.bar->up),
                                 static_cast<BITMAP_CONTROL*>(field.bar->thumb),
                                 static_cast<BITMAP_CONTROL*>(field.bar->down)}) {
        part->redraw();
        const Gr_box b = part->box;
        const int x = 100 + b.left;
        const int y = 100 + b.top;
        const int h = b.bottom - b.top + 1;
        const int m = h / 2;
        EXPECT_EQ(Pixel(x + 8, y + m), 184) << h;    // face
        EXPECT_EQ(Pixel(x, y + m), 188) << h;        // light left edge
        EXPECT_EQ(Pixel(x + 14, y + m), 180) << h;   // dark right bevel
        EXPECT_EQ(Pixel(x + 15, y + m), 178) << h;   // frame
    }
    EXPECT_EQ(field.bar->up->box.bottom - field.bar->up->box.top + 1, 8);
    EXPECT_EQ(field.bar->thumb->box.bottom - field.bar->thumb->box.top + 1, 4);
    field.detach();
}

}  // namespace value_fields_test
