// The diamond parameter vocabulary.

#include "DiamondTestSupport.h"

#include "Diamond/ParameterTable.h"
#include "mainlib/NumberText.h"

#include <cstring>
#include <string>
#include <vector>

using namespace dtest;

// Pins down how parameter ids turn into names, display formats, texts and mark lists, and which
// ids a model is said to have. A format code leads through ResolveParameterFormat to a
// PARAMETER_DISPLAY, whose factor scales the stored value before its format function writes the
// text. Most tests walk a table of cases and print the id or format on failure. The buffer tests
// also check that nothing is written past the given size, and the last ones ask a CubeModel for
// its parameters.
TEST(ParameterTable, TablesHaveTheirRows)
{
    int rows = 0;
    // A row with id 0 ends the table, so no real parameter can use that id. Each row's format has
    // to be one of the built-in codes.
    while (DiamondParameters[rows].id != 0) {
        EXPECT_NE(DiamondParameters[rows].shortName, nullptr);
        EXPECT_NE(BuiltInParameterFormat(static_cast<int>(DiamondParameters[rows].format)), nullptr);
        ++rows;
    }
    EXPECT_EQ(rows, 123);
    int variants = 0;
    while (DiamondParameterVariants[variants].id != 0) {
        ++variants;
    }
    EXPECT_EQ(variants, 8);
    // The built-in codes used in these tests run from -2 to -8, so -1 and -9 lie just outside at
    // either end.
    EXPECT_EQ(BuiltInParameterFormat(-1), nullptr);
    EXPECT_EQ(BuiltInParameterFormat(-9), nullptr);
}

TEST(ParameterTable, LookupDiamondParameter)
{
    struct Case {
        int id;
        bool longName;
        const char* name;
        intptr_t format;
    };
    const Case cases[] = {
        {43, true, "Crown angle", -6},
        {43, false, "b", -6},
        {4110, true, "p4", -2},
        {4120, false, "a4", -3},
        {4136, true, "m0", -4},
        {5, false, "`H", -2},
        {6, true, "Pav.depth(lowers)", -2},
        {28, false, "\"a", -2},
        {86, true, "Girdle(val) min", -2},
        {10, true, "Girdle ratio", -5},
        {7, true, "Table", -8},
        {999, true, nullptr, -1},
        {4146, false, nullptr, -1},
    };
    for (const Case& c : cases) {
        CuttingParameterInfo info{};
        // The record is filled and returned even for an unknown id such as 999, which keeps its id
        // but gets a null name and format -1.
        EXPECT_EQ(LookupDiamondParameter(&info, c.id, c.longName), &info);
        EXPECT_EQ(info.parameterId, c.id);
        if (c.name) {
            EXPECT_STREQ(info.displayName, c.name) << c.id;
        } else {
            EXPECT_EQ(info.displayName, nullptr) << c.id;
        }
        EXPECT_EQ(info.valueKind, c.format) << c.id;
        // A value of -1 means no list yet; ParameterMarkList below replaces exactly that value.
        EXPECT_EQ(info.relatedIds, -1);
    }
}

TEST(ParameterTable, VariantLabels)
{
    struct Case {
        int id;
        const char* label;
    };
    // The first three ids have labels that say what is held fixed. Ids 4107 and 1 give their plain
    // names, and 999 gives null.
    const Case cases[] = {
        {49, "Crown Angle with fixed Crown Height"},
        {38, "Crown Height with fixed Crown Angle"},
        {182, "Table Diameter with fixed Crown Height and Star Facet"},
        {4107, "p1"},
        {1, "Diameter"},
        {999, nullptr},
    };
    for (const Case& c : cases) {
        const char* label = ParameterVariantLabel(c.id);
        if (c.label) {
            EXPECT_STREQ(label, c.label) << c.id;
        } else {
            EXPECT_EQ(label, nullptr) << c.id;
        }
    }
}

TEST(ParameterTable, ResolvedFormats)
{
    struct Case {
        intptr_t format;
        int id;
        uint32_t type;
        double factor;
        int digits;
        bool min;
        bool max;
        bool alternativeFont;
    };
    // Codes 0 and -1 defer to the id: -1 with 43 gives the same result as -6, the format of that
    // row. An id without a row, 999, falls back to a percentage. The angle factor 57.29... is 180
    // / pi.
    const Case cases[] = {
        {-2, 0, FORMAT_TYPE_PERCENT, 100, 2, false, false, false},
        {-3, 0, FORMAT_TYPE_ANGLE, 57.29577951308232, 2, false, false, false},
        {-4, 0, FORMAT_TYPE_LENGTH, 1, 3, false, false, false},
        {-5, 0, FORMAT_TYPE_NUMBER, 1, 2, false, false, false},
        {-6, 0, FORMAT_TYPE_ANGLE, 57.29577951308232, 2, false, false, true},
        {-7, 0, FORMAT_TYPE_PERCENT, 100, 2, true, true, false},
        {-8, 0, FORMAT_TYPE_PERCENT, 100, 2, true, false, false},
        {0, 1, FORMAT_TYPE_LENGTH, 1, 3, false, false, false},   // the row of id 1
        {-1, 43, FORMAT_TYPE_ANGLE, 57.29577951308232, 2, false, false, true},
        {-1, 999, FORMAT_TYPE_PERCENT, 100, 2, false, false, false},
    };
    for (const Case& c : cases) {
        const PARAMETER_DISPLAY d = ResolveParameterFormat(c.format, c.id);
        EXPECT_EQ(d.type, c.type) << c.format << " " << c.id;
        EXPECT_EQ(d.factor, c.factor) << c.format;
        EXPECT_EQ(d.digits, c.digits) << c.format;
        EXPECT_EQ(d.hasMinimum, c.min) << c.format;
        EXPECT_EQ(d.hasMaximum, c.max) << c.format;
        EXPECT_EQ(d.alternativeLabelFont, c.alternativeFont) << c.format;
        EXPECT_EQ(d.parse, &ParseNumber);
    }
    // Code -7 has both limits and -8 only a lower one, each just short of a whole number, so -1, 1
    // and 0 themselves are left out.
    const PARAMETER_DISPLAY signedFraction = ResolveParameterFormat(-7, 0);
    EXPECT_EQ(signedFraction.minimum, -0.99999);
    EXPECT_EQ(signedFraction.maximum, 0.99999);
    EXPECT_EQ(ResolveParameterFormat(-8, 0).minimum, 0.00001);
}

TEST(ParameterTable, OwnFormatRecords)
{
    const CuttingParameterFormat length{FORMAT_TYPE_VALID | FORMAT_DIGITS_VALID | FORMAT_MAXIMUM_VALID,
                                        FORMAT_TYPE_LENGTH, 0, 1, 0, 25.0};
    // A format that is not a built-in code is the address of a record. The result points to that
    // record, so the record must outlive it.
    PARAMETER_DISPLAY d = ResolveParameterFormat(reinterpret_cast<intptr_t>(&length), 3);
    EXPECT_EQ(d.record, &length);
    EXPECT_EQ(d.type, FORMAT_TYPE_LENGTH);
    EXPECT_EQ(d.digits, 1);
    EXPECT_TRUE(d.hasMaximum);
    EXPECT_EQ(d.maximum, 25.0);

    // Without the type flag, or with an unknown type: a plain number; the
    // label font counts only with its flag.
    const CuttingParameterFormat untyped{FORMAT_LABEL_FONT_VALID, FORMAT_TYPE_ANGLE, 5, 0, 0, 0};
    // The digits field is 0 here but its flag is missing, so the usual 2 digits apply.
    d = ResolveParameterFormat(reinterpret_cast<intptr_t>(&untyped), 3);
    EXPECT_EQ(d.type, FORMAT_TYPE_NUMBER);
    EXPECT_EQ(d.digits, 2);
    EXPECT_FALSE(d.alternativeLabelFont);
    // The font value is present without its flag, while untyped had the flag with another value,
    // 5; neither selects the alternative font.
    const CuttingParameterFormat odd{FORMAT_TYPE_VALID, 9, ALTERNATIVE_LABEL_FONT, 0, 0, 0};
    d = ResolveParameterFormat(reinterpret_cast<intptr_t>(&odd), 3);
    EXPECT_EQ(d.type, FORMAT_TYPE_NUMBER);
    EXPECT_FALSE(d.alternativeLabelFont);
}

TEST(ParameterTable, DisplayedTexts)
{
    struct Case {
        intptr_t format;
        double stored;
        const char* text;
    };
    // Percentages are rounded and angles cut: 0.12345 * 100 = 12.345 shows as 12.35%, but -0.5
    // radians, -28.6479 degrees, shows as -28.64. A number too large to write becomes asterisks
    // with the unit kept. The two escaped bytes are the degree sign in UTF-8.
    const Case cases[] = {
        {-2, 0.535, "53.50%"},
        {-8, 0.12345, "12.35%"},
        {-2, -0.02, "-2.00%"},
        {-4, 6.5, "6.500mm"},
        {-5, 1.25, "1.25"},
        {-3, 0.7330382858376184, "42.00\xC2\xB0"},
        {-6, -0.5, "-28.64\xC2\xB0"},
        {-2, 1e300, "***%"},
    };
    for (const Case& c : cases) {
        const PARAMETER_DISPLAY d = ResolveParameterFormat(c.format, 0);
        char text[PARAMETER_TEXT_SIZE];
        // The caller applies the factor; the format function expects the value as it is to be
        // shown.
        d.format(text, c.stored * d.factor, d.digits);
        EXPECT_STREQ(text, c.text) << c.format << " " << c.stored;
    }
    char text[PARAMETER_TEXT_SIZE];
    // With no digits a half goes up, so 12.5 becomes 13.
    FormatPercentValue(text, 12.5, 0);
    EXPECT_STREQ(text, "13%");
}

TEST(ParameterTable, RoundedAnglesRoundWhereTheSharedWriterCuts)
{
    struct Case {
        double shown;
        int digits;
        const char* cut;
        const char* rounded;
    };
    // Values are already in degrees. Cutting goes toward zero, so -28.6479 gives -28.64 where
    // rounding gives -28.65; with no digits 41.86 gives 41 and 42.
    const Case cases[] = {
        {89.42704220486917, 2, "89.42\xC2\xB0", "89.43\xC2\xB0"},
        {-28.64788975654116, 2, "-28.64\xC2\xB0", "-28.65\xC2\xB0"},
        {34.5, 2, "34.50\xC2\xB0", "34.50\xC2\xB0"},
        {0.004, 2, "0.00\xC2\xB0", "0.00\xC2\xB0"},
        {41.86, 0, "41\xC2\xB0", "42\xC2\xB0"},
    };
    for (const Case& c : cases) {
        char text[PARAMETER_TEXT_SIZE];
        FormatAngleValue(text, c.shown, c.digits);
        EXPECT_STREQ(text, c.cut) << c.shown;
        FormatRoundedAngleValue(text, c.shown, c.digits);
        EXPECT_STREQ(text, c.rounded) << c.shown;
    }
}

TEST(ParameterTable, MarkLists)
{
    struct Case {
        int id;
        std::vector<int> marks;
    };
    // A list starts with the id itself, except that 1 has no marks and 40 gives a special one. The
    // pairing is not always mutual: 173 brings 38, but 38 brings 7.
    const Case cases[] = {
        {1, {}},         {3, {3, 43}},     {43, {43, 3}}, {4, {4, 48}},  {48, {48, 4}},
        {7, {7, 38}},    {38, {38, 7}},    {173, {173, 38}}, {37, {37}}, {40, {MARK_LIST_OWN}},
    };
    for (const Case& c : cases) {
        intptr_t list = -1;
        ParameterMarkList(list, c.id);
        std::vector<int> marks;
        // The integer now holds the address of an int list, which runs up to MARK_LIST_END.
        for (const int* p = reinterpret_cast<const int*>(list); *p != MARK_LIST_END; ++p) {
            marks.push_back(*p);
        }
        EXPECT_EQ(marks, c.marks) << c.id;
    }
    // A value other than -1 counts as the caller's own list and is left alone, even for id 3,
    // which has marks.
    intptr_t own = 1234;
    ParameterMarkList(own, 3);
    EXPECT_EQ(own, 1234);
}

TEST(ParameterTable, NamesForMessages)
{
    struct Case {
        int id;
        int size;
        const char* text;
    };
    // A name that does not fit gives way to the number: DC_UserParameterPercent1 needs 25 bytes,
    // so size 20 gives p_4107. The number form wants 11 bytes however short it is, so p_5000 is
    // refused at 10. Ids just above 65536 become OP_ and the difference, as 65540 - 65536 = 4, but
    // 65636 is too far above.
    const Case cases[] = {
        {4107, 80, "DC_UserParameterPercent1"},
        {65540, 80, "OP_4"},
        {5000, 80, "p_5000"},
        {5000, 11, "p_5000"},
        {5000, 10, ""},
        {65540, 3, ""},
        {1, 10, ""},
        {1, 12, "DC_Diameter"},
        {4107, 20, "p_4107"},
        {65636, 80, "p_65636"},
        {1234567, 11, "p_1234567"},
    };
    for (const Case& c : cases) {
        char text[128];
        // Filling the buffer with a known letter makes a write past the size show up at
        // text[c.size].
        std::memset(text, 'x', sizeof text);
        FormatParameterName(text, c.size, c.id);
        EXPECT_STREQ(text, c.text) << c.id << " in " << c.size;
        EXPECT_EQ(text[c.size], 'x') << "nothing beyond the size";
    }
    char untouched[4] = "abc";
    // With size 0 there is no room even for the terminator, so the buffer must stay as it was.
    FormatParameterName(untouched, 0, 1);
    EXPECT_STREQ(untouched, "abc");
}

TEST(ParameterTable, AllNamesJoined)
{
    struct Case {
        int id;
        int size;
        const char* text;
    };
    // Each name and separator is added only if it fits with the terminator, and a later piece is
    // still tried after one that failed. Size 24 holds the first name's 23 characters exactly.
    // Size 23 skips it, yet takes the separator and the second name, 21 characters. Size 50 ends
    // with a separator because 47 characters leave no room for the third name.
    const Case cases[] = {
        {37, 120, "DC_GirdleThicknessBezel - DC_GirdleThickness - GirdleHeight_GIA"},
        {37, 50, "DC_GirdleThicknessBezel - DC_GirdleThickness - "},
        {37, 24, "DC_GirdleThicknessBezel"},
        {37, 23, " - DC_GirdleThickness"},
        {37, 3, ""},
        {65537, 80, "OP_1"},
        {7000, 80, "p_7000"},
        {7000, 6, ""},
    };
    for (const Case& c : cases) {
        char text[128];
        std::memset(text, 'x', sizeof text);
        FormatParameterNames(text, c.size, c.id);
        EXPECT_STREQ(text, c.text) << c.id << " in " << c.size;
        EXPECT_EQ(text[c.size], 'x');
    }
}

TEST(ParameterTable, IdLists)
{
    EXPECT_TRUE(IdListContains(PreferredParameterIds, 54));
    EXPECT_TRUE(IdListContains(PreferredParameterIds, 3));
    EXPECT_FALSE(IdListContains(PreferredParameterIds, 43));
    EXPECT_TRUE(IdListContains(VariantSetterIds, 49));
    EXPECT_FALSE(IdListContains(VariantSetterIds, 4096));
}

namespace {

// Adds nothing of its own; it gives the model tests the setup of RegistryTest under a separate
// name.
class ListModelParametersTest : public RegistryTest {};

}  // namespace

TEST_F(ListModelParametersTest, ProbesThePreferredIdsFirst)
{
    CubeModel m;  // knows 1 of its own
    // Inserted out of order on purpose of the check below: the results follow the preferred list
    // first and then ascending ids.
    for (int id : {4100, 3, 7, 43, 100, 38, 37, 4}) {
        m.parameters[id] = 0.1;
    }
    int ids[20] = {};
    // Five places are filled by preferred ids alone, so id 1 does not appear yet, and the return
    // value is the number written.
    EXPECT_EQ(ListModelParameters(ids, 5, &m, false), 5);
    EXPECT_EQ(std::vector<int>(ids, ids + 5), (std::vector<int>{3, 4, 7, 38, 37}));
    EXPECT_EQ(ids[5], 0) << "nothing beyond the capacity";

    // 53, the girdle in mm, follows from 37.
    EXPECT_EQ(ListModelParameters(ids, 20, &m, false), 10);
    EXPECT_EQ(std::vector<int>(ids, ids + 10), (std::vector<int>{3, 4, 7, 38, 37, 1, 43, 53, 100, 4100}));
    // The last argument drops 43, which shares a mark list with 3, and leaves the other nine in
    // the same order.
    EXPECT_EQ(ListModelParameters(ids, 20, &m, true), 9);
    EXPECT_EQ(std::vector<int>(ids, ids + 9), (std::vector<int>{3, 4, 7, 38, 37, 1, 53, 100, 4100}));
    EXPECT_EQ(ListModelParameters(ids, 0, &m, false), 0);
}

TEST_F(ListModelParametersTest, TakesTheModelsOwnList)
{
    CubeModel m;
    m.idList = {40, 1, 9, 4107};
    int ids[8] = {};
    // The model's own list is taken in its own order, with no sorting and without values set for
    // 40, 9 or 4107.
    EXPECT_EQ(ListModelParameters(ids, 8, &m, false), 4);
    EXPECT_EQ(std::vector<int>(ids, ids + 4), (std::vector<int>{40, 1, 9, 4107}));
    // When room runs out, the answer is the number written, 2, and not the length of the list.
    EXPECT_EQ(ListModelParameters(ids, 2, &m, false), 2);
}

TEST_F(ListModelParametersTest, ABrokenParameterIsLeftOut)
{
    CubeModel m;
    m.parameters[3] = 0.5;
    m.throwing = {4};
    // Has to exist before the call, so that the message printed for the failing id is caught.
    PrintCapture capture;
    int ids[4] = {};
    // The exception from id 4 costs only that id: probing goes on and still finds 1, which comes
    // after it.
    EXPECT_EQ(ListModelParameters(ids, 4, &m, false), 2);
    EXPECT_EQ(std::vector<int>(ids, ids + 2), (std::vector<int>{3, 1}));
    EXPECT_NE(capture.text().find("Parameter: DownAngle"), std::string::npos);
}
