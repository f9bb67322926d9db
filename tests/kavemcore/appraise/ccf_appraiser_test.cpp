/*
 * Checks how CCFAppraiser turns a diamond's mass, cutting name and grades into a price per carat,
 * and how it keeps and names those grades. The fixture gives one appraiser two mass groups and a
 * price list for "Cube". The tests then set grades on a model, ask for a price and change the
 * groups, tables or multipliers where a case needs it. The mass picks a group, the group fixes
 * which 1-based grade numbers exist, and the price list supplies the value. The later tests cover
 * building price blocks from text labels and the cut quality read from a grade table.
 */
#include "GradingTestSupport.h"

#include "GeometryModels/PriceTables.h"
#include "appraise/CcfAppraiser.h"
#include "appraise/GradeRecords.h"

using gtest_grading::GradedModel;

namespace {

// Both bounds are widened by 1e-6, so a mass equal to a nominal bound lies inside the group
// despite rounding. The default grades are 1-based: 1 means the first entry of each list. The
// clarity bound follows the length of the list, so a test may pass any number of clarities.
CcfMassGroup Group(double from, double to, std::vector<std::string> colours, std::vector<std::string> clarities)
{
    CcfMassGroup g;
    g.from = from - 1e-6;
    g.to = to + 1e-6;
    g.colours = std::move(colours);
    g.clarities = std::move(clarities);
    g.fluorescences = {"None", "Faint"};
    g.defaultColour = 1;
    g.defaultClarity = 1;
    g.defaultFluorescence = 1;
    g.clarityBound = static_cast<int>(g.clarities.size());
    return g;
}

// A price table for from..to whose every colour and clarity 0..9 costs v.
PRICE_TABLE* Flat(double from, double to, int v)
{
    auto* t = new PRICE_TABLE(from, to, 1.0);
    const int values[] = {v};
    // Ten zeros send positions 0 to 9 to values[0], and -1 ends the list. The same array serves
    // both axes, which is why colour and clarity cannot influence the price.
    const int keys[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
    t->build(values, keys, keys, true);
    return t;
}

// Two groups, 0.50-0.99 (colours D, E) and 1.00-1.99 (colours D, E, F),
// and a price list for "Cube" with a block per group.
class CcfPricing : public dtest::RegistryTest {
protected:
    void SetUp() override
    {
        dtest::RegistryTest::SetUp();
        // The id 12 is also the key under which a diamond keeps this appraiser's grade record;
        // findValue(12) below relies on it.
        appraiser = new CCFAppraiser(12);
        appraiser->setTitle("Ccf");
        appraiser->addMassGroup(Group(0.50, 0.99, {"D", "E"}, {"IF", "VVS1"}));
        appraiser->addMassGroup(Group(1.00, 1.99, {"D", "E", "F"}, {"IF", "VVS1"}));
        pricing = new CUT_PRICING;
        auto* tables = new PRICE_TABLE_SET;
        tables->add(Flat(0.5, 0.99, 100));
        tables->add(Flat(1.0, 1.99, 200));
        pricing->setPriceTables(tables, true);
        appraiser->setPriceList("Cube", pricing);
    }
    // The diamond's colour, clarity and fluorescence.
    void grade(DIAMOND_PRICE& d, int colour, int clarity = 1, int fluorescence = 1)
    {
        appraiser->setGradeValue(colour, GRADE_COLOUR, &d);
        appraiser->setGradeValue(clarity, GRADE_CLARITY, &d);
        appraiser->setGradeValue(fluorescence, GRADE_FLUORESCENCE, &d);
    }
    CCFAppraiser* appraiser = nullptr;  // deleted with the registry
    // The same object the appraiser was given for "Cube", so changes a test makes through this
    // pointer show in the next price.
    CUT_PRICING* pricing = nullptr;
};

TEST_F(CcfPricing, MassOnAFileBoundFallsInTheLaterGroup)
{
    GradedModel d("Cube", 1.005);
    grade(d, 3);  // F exists only in the second group
    EXPECT_DOUBLE_EQ(appraiser->pricePerCarat(&d), 200.0);
    int count = 0;
    ASSERT_EQ(appraiser->optionCount(count, GRADE_COLOUR, &d), 1);
    // Three colours identify the second group; the first would answer 2.
    EXPECT_EQ(count, 3);
}

TEST_F(CcfPricing, ColourBeyondTheGroupPricesZero)
{
    GradedModel d("Cube", 0.7);
    grade(d, 3);
    EXPECT_DOUBLE_EQ(appraiser->pricePerCarat(&d), 0.0);
    // Colour 2 is valid for this group, so the zero price comes from the fluorescence 0 alone. The
    // next call restores fluorescence 1 and gets 100, which shows that the mass was not the cause.
    grade(d, 2, 1, 0);  // a grade <= 0
    EXPECT_DOUBLE_EQ(appraiser->pricePerCarat(&d), 0.0);
    grade(d, 2);
    EXPECT_DOUBLE_EQ(appraiser->pricePerCarat(&d), 100.0);
}

TEST_F(CcfPricing, MassAboveEveryGroupUsesTheLastGroupBound)
{
    // Doubled only at the last group's upper bound less 9e-7.
    const MASS_RANGE ranges[] = {{1.99 + 1e-6 - 1e-6, 1.99 + 1e-6 - 8e-7}};
    const double factors[] = {2.0};
    pricing->setMassMultipliers(1, ranges, factors);
    GradedModel d("Cube", 5.0);
    grade(d, 3);
    // The mass 5.0 is priced as 1.990001 - 9e-7 = 1.9900001, inside the multiplier range that ends
    // at 1.9900002, so 200 becomes 400. A plain 200 would mean that some other mass was used.
    EXPECT_DOUBLE_EQ(appraiser->pricePerCarat(&d), 400.0);
}

TEST_F(CcfPricing, SmallValueAtLargeMassIsLookedUpAt1000)
{
    appraiser->addMassGroup(Group(0.0, 100000.0, {"D"}, {"IF"}));
    auto* tables = new PRICE_TABLE_SET;
    tables->add(Flat(0.0, 1000.0, 500));
    // The mass 1200 falls in this table and finds the price 0. The second lookup, at 1000, reaches
    // the first table and gives 500.
    tables->add(Flat(1100.0, 2000.0, 0));
    pricing->setPriceTables(tables, true);
    GradedModel d("Cube", 1200.0);
    grade(d, 1);
    EXPECT_DOUBLE_EQ(appraiser->pricePerCarat(&d), 500.0);
}

TEST_F(CcfPricing, OwnDiscountAndDefaultPriceList)
{
    GradedModel d("Oval", 1.2);
    grade(d, 1);
    EXPECT_DOUBLE_EQ(appraiser->pricePerCarat(&d), 0.0);
    // The list was stored as "Cube", so the name is matched without regard to case.
    appraiser->setDefaultPriceList("cube");
    EXPECT_DOUBLE_EQ(appraiser->pricePerCarat(&d), 200.0);
    // The price group acts as a discount in percent: 5 leaves 200 * 0.95 = 190.
    d.setPriceGroup(5);
    EXPECT_DOUBLE_EQ(appraiser->pricePerCarat(&d), 200.0 * 0.95);
}

TEST_F(CcfPricing, GradeRecordDefaultsAndTexts)
{
    GradedModel d("Cube", 1.2);
    const char* text = nullptr;
    // No grade has been set on this diamond. Reading the text is enough to leave a record on it,
    // filled with the group's default colour 1, "D".
    ASSERT_EQ(appraiser->gradeText(text, GRADE_COLOUR, &d), 1);
    EXPECT_STREQ(text, "D");
    const QUALITY_CODES* record = d.findValue(12);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->typeCode(), GRADE_RECORD_CCF);
    ASSERT_EQ(appraiser->setGradeByText("F", GRADE_COLOUR, &d), 1);
    int colour = 0;
    ASSERT_EQ(appraiser->gradeValue(colour, GRADE_COLOUR, &d), 1);
    EXPECT_EQ(colour, 3);
    EXPECT_EQ(appraiser->setGradeByText("f", GRADE_COLOUR, &d), 0);  // case-sensitive
    ASSERT_EQ(appraiser->optionText(text, GRADE_CUT_QUALITY, 1.0, 1), 1);
    EXPECT_STREQ(text, "Auto");
    ASSERT_EQ(appraiser->optionText(text, GRADE_CUT_QUALITY, 1.0, 0), 1);
    EXPECT_STREQ(text, "Fixed");
    EXPECT_EQ(appraiser->optionText(text, GRADE_CUT_QUALITY, 1.0, 2), 0);  // no levels yet
    // Options 0 and 1 are the fixed entries, so the levels start at 2: "Ex" is 2, "VG" is 3, and
    // the count becomes 2 + 2 = 4.
    appraiser->setQualityLevels({"Ex", "VG"}, {1, 2}, {});
    ASSERT_EQ(appraiser->optionText(text, GRADE_CUT_QUALITY, 1.0, 3), 1);
    EXPECT_STREQ(text, "VG");
    int count = 0;
    ASSERT_EQ(appraiser->optionCount(count, GRADE_CUT_QUALITY, nullptr), 1);
    EXPECT_EQ(count, 4);
    EXPECT_STREQ(appraiser->qualityName(9), "Un");
    EXPECT_EQ(appraiser->gradeValue(count, GRADE_PLACEHOLDER, nullptr), 0);
}

TEST_F(CcfPricing, LabelRangeSharesOneColumn)
{
    appraiser->addMassGroup(Group(2.0, 3.0, {"D", "E", "F", "G"}, {"IF", "VVS1"}));
    // Columns are colours: one row per clarity label.
    PRICE_TABLE* block = BuildPriceBlock(*appraiser, 2.0, 3.0, 10.0, {"IF", "VVS1"}, {"D-F", "G"}, {1, 2, 3, 4}, true);
    ASSERT_NE(block, nullptr);
    struct Case {
        int colour;
        int clarity;
        double value;
    };
    // Colour and clarity are 0-based here, and the factor 10 scales each value. "D-F" spreads its
    // column over colours 0 to 2. Colour 2 with clarity 1 reads the third value, 3 * 10 = 30, and
    // colour 4 lies past the group's four colours, so it gives 0.
    for (const Case c : {Case{0, 0, 10}, Case{1, 0, 10}, Case{2, 0, 10}, Case{3, 0, 20}, Case{2, 1, 30},
                         Case{3, 1, 40}, Case{4, 0, 0}}) {
        EXPECT_DOUBLE_EQ(block->value(c.colour, c.clarity), c.value) << c.colour << " " << c.clarity;
    }
    delete block;
    // Columns are clarities: one row per colour label.
    block = BuildPriceBlock(*appraiser, 2.0, 3.0, 1.0, {"D-F", "G"}, {"IF", "VVS1"}, {1, 2, 3, 4}, false);
    ASSERT_NE(block, nullptr);
    // Colour 1 is E, inside "D-F", so the first row applies and clarity 1 takes its second value,
    // 2. Colour 3 is G and starts the second row with 3.
    EXPECT_DOUBLE_EQ(block->value(1, 1), 2.0);
    EXPECT_DOUBLE_EQ(block->value(3, 0), 3.0);
    delete block;
}

TEST_F(CcfPricing, UnresolvedLabelWarnsAndKeepsTheLabelsBefore)
{
    appraiser->addMassGroup(Group(2.0, 3.0, {"D", "E", "F", "G"}, {"IF"}));
    dtest::PrintCapture capture;
    PRICE_TABLE* block = BuildPriceBlock(*appraiser, 2.0, 3.0, 1.0, {"IF"}, {"D", "X", "G"}, {5, 6, 7}, true);
    EXPECT_EQ(capture.text(), "Warning! Cannot decoding parameters.\n");
    ASSERT_NE(block, nullptr);
    EXPECT_DOUBLE_EQ(block->value(0, 0), 5.0);
    // G is a valid colour, but it comes after the unknown "X": resolving stops there and its price
    // 7 is never entered.
    EXPECT_DOUBLE_EQ(block->value(3, 0), 0.0);
    delete block;
    std::vector<int> keys;
    // The answer is the number of labels resolved before the failure, here just "None".
    EXPECT_EQ(ResolveGradeLabels(keys, {"None", "Bad"}, {"None"}, "-", "Warning! Cannot decoding fluor parameters.\n"),
              1);
    EXPECT_EQ(capture.text(), "Warning! Cannot decoding parameters.\nWarning! Cannot decoding fluor parameters.\n");
}

TEST_F(CcfPricing, CutQualityFromTheCuttingsTable)
{
    appraiser->setQualityLevels({"Ex", "VG"}, {1, 2}, {});
    appraiser->setGradeTable("Cube", gtest_grading::MakeTable({3}, {1, 2}, {0, 1, 0, 2}).release());
    GradedModel d("Cube", 1.2);
    d.parameters = {{3, 1.5}};
    int quality = 0;
    ASSERT_EQ(appraiser->gradeValue(quality, GRADE_CUT_FROM_TABLE, &d), 1);
    EXPECT_EQ(quality, 2);
    int selection = 0;
    EXPECT_EQ(appraiser->gradeValue(selection, GRADE_CUT_QUALITY, &d), 3);  // fresh record: 2, a row of quality 1
    ASSERT_EQ(appraiser->setGradeValue(4, GRADE_CUT_QUALITY, &d), 1);
    EXPECT_EQ(appraiser->gradeValue(selection, GRADE_CUT_QUALITY, &d), 1);
    GradedModel other("Oval", 1.2);
    // Only "Cube" has a table. tableFor reports that with null, whereas gradeTable still answers
    // with a table, so a non-null gradeTable does not show that the cutting has one of its own.
    EXPECT_EQ(appraiser->tableFor(&other), nullptr);
    EXPECT_NE(appraiser->gradeTable(&other), nullptr);
}

}  // namespace
