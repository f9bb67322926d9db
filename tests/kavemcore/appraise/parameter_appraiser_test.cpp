/*
 * Runs a ParameterAppraiser against model diamonds whose parameters are set by hand, and checks
 * the grades, texts and records it gives back. A test usually sets the qualities, registers a
 * bounds table under a cutting name and then calls query, whose kind number picks the question: 9
 * grades by table, 14 adds the overall rules, 3 handles the cut selection, 10 and 11 map
 * parameters and 13 works on value grids. The first argument of query is both input and output, so
 * tests set it again wherever its old value matters. Later fixtures extend the first one with a
 * ready table or a table definition.
 */
#include "GradingTestSupport.h"

#include "appraise/GradeRecords.h"
#include "appraise/ParameterAppraiser.h"

#include <string>

using gtest_grading::GradedModel;
using gtest_grading::MakeTable;

namespace {

class ParameterAppraiserTest : public dtest::RegistryTest {
protected:
    void TearDown() override
    {
        // The appraiser has to go before the base class tears down. As a member it would otherwise
        // live until the fixture is destroyed, which is after TearDown.
        appraiser.reset();
        dtest::RegistryTest::TearDown();
    }
    // Qualities "Un", then n named Q1..Qn with values 10, 20, ...
    void setQualities(int n)
    {
        // Index 0 is the unknown quality with value 0, so Q1 has index 1 and the appraiser is told
        // n + 1 qualities.
        std::vector<std::string> names{"--"};
        std::vector<double> values{0.0};
        for (int i = 1; i <= n; ++i) {
            names.push_back("Q" + std::to_string(i));
            values.push_back(10.0 * i);
        }
        // The pointers are collected in a second pass because a growing names vector moves its
        // strings, and pointers taken earlier would dangle. The strings end with this function,
        // yet later tests read the names back.
        std::vector<const char*> pointers;
        for (const std::string& s : names)
            pointers.push_back(s.c_str());
        appraiser->setQualities(n + 1, values.data(), pointers.data(), nullptr);
    }
    std::unique_ptr<ParameterAppraiser> appraiser = std::make_unique<ParameterAppraiser>(7, "Pars");
};

TEST_F(ParameterAppraiserTest, NewAppraiserHasTheUnknownQualityOnly)
{
    EXPECT_EQ(appraiser->id(), 7 | 0x20000);
    EXPECT_STREQ(appraiser->title(), "Pars");
    EXPECT_EQ(appraiser->qualityCount(), 1);
    // Indexes below and beyond the single quality fall back to the unknown text instead of
    // failing.
    for (int index : {-1, 0, 1, 5}) {
        const char* text = nullptr;
        ASSERT_EQ(appraiser->text(text, 12, 1.0, index), 1) << index;
        EXPECT_STREQ(text, "Un") << index;
    }
    EXPECT_DOUBLE_EQ(appraiser->qualityValue(3), 60.0);
    // The quality index goes in and the colour comes out through the same variable. Index 0 exists
    // and gives 228; index 1 is past the end and the query fails.
    int colour = 0;
    EXPECT_EQ(appraiser->query(colour, 8, nullptr), 1);
    EXPECT_EQ(colour, 228);
    colour = 1;
    EXPECT_EQ(appraiser->query(colour, 8, nullptr), 0);
    // Without a diamond only kind 8 answers.
    int word = 1;
    EXPECT_EQ(appraiser->query(word, 9, nullptr), 0);
}

// Cells are listed row by row as low and high for each column. Row 1 is [0, 1] and [0, 1], row 2
// is [2, 3] and [5, 6], row 3 is [8, 9] and [0, 1], for ids 3 and 4.
TEST_F(ParameterAppraiserTest, RowCursorIsKeptBetweenParameters)
{
    setQualities(3);
    // Id 3 is visited before id 4. Id 3 fits only row 3, id 4 only row 2.
    appraiser->registerTable(MakeTable({3, 4}, {1, 2, 3}, {0, 1, 0, 1, 2, 3, 5, 6, 8, 9, 0, 1}).release(), "Cube",
                             true);
    GradedModel model("Cube", 1.0);
    model.parameters = {{3, 8.5}, {4, 5.5}};
    int quality = 1;
    ASSERT_EQ(appraiser->query(quality, 9, &model), 1);
    // 8.5 moves the cursor to row 3, and the scan for 5.5 goes on from there. Its fitting row 2 is
    // already behind, no row is left, and the grade becomes 0, the unknown quality.
    EXPECT_EQ(quality, 0);
    // Each alone finds its own row.
    quality = 4;
    // The value passed in selects what is graded: 1 takes the whole table, while 4 takes the
    // column of id 4 alone. 5.5 then starts from the first row and finds row 2.
    ASSERT_EQ(appraiser->query(quality, 9, &model), 1);
    EXPECT_EQ(quality, 2);
    // The other way round the second scan starts at row 2 and finds row 3.
    model.parameters = {{3, 2.5}, {4, 0.5}};
    quality = 1;
    ASSERT_EQ(appraiser->query(quality, 9, &model), 1);
    // 2.5 stops at row 2. From there 0.5 misses [5, 6] and fits [0, 1] in row 3; that it would
    // also fit row 1 no longer counts.
    EXPECT_EQ(quality, 3);
    const char* text = nullptr;
    ASSERT_EQ(appraiser->valueText(text, 9, &model), 1);
    EXPECT_STREQ(text, "Q3");
}

TEST_F(ParameterAppraiserTest, ColumnsAreVisitedByBucketThenInsertion)
{
    // Buckets: 34 and 18 share bucket 2 (34 inserted first), 3 is bucket 3,
    // 17 bucket 1.
    appraiser->registerTable(MakeTable({3, 34, 18, 17}, {1}, {0, 9, 0, 9, 0, 9, 0, 9}).release(), "Cube", true);
    GradedModel model("Cube", 1.0);
    // The value 1 lies inside the [0, 9] of each column, so no column ends the walk early and all
    // four reads are recorded.
    model.parameters = {{3, 1}, {34, 1}, {18, 1}, {17, 1}};
    int quality = 1;
    ASSERT_EQ(appraiser->query(quality, 9, &model), 1);
    EXPECT_EQ(quality, 1);
    // The buckets agree with the id modulo 16: 17 gives 1, 34 and 18 give 2, and 3 gives 3. The
    // order matters because the row cursor is carried from column to column.
    EXPECT_EQ(model.read, (std::vector<int>{17, 34, 18, 3}));
}

TEST_F(ParameterAppraiserTest, DefaultTableFailsGradeAndOverall)
{
    GradedModel model("NoTable", 1.0);
    model.parameters = {{3, 1.0}};
    int word = 1;
    EXPECT_EQ(appraiser->query(word, 9, &model), 0);
    EXPECT_EQ(appraiser->query(word, 34, &model), 0);
    EXPECT_EQ(appraiser->query(word, 14, &model), 0);
    // tableFor still returns a table when the cutting has none of its own, so entryFor, which is
    // null here, is what tells the two situations apart.
    EXPECT_EQ(appraiser->tableFor(&model), appraiser->defaultTable());
    EXPECT_EQ(appraiser->entryFor(&model), nullptr);
    // A default cutting stands in for cuttings without a table.
    QUALITY_BOUNDS_TABLE* table = MakeTable({3}, {1}, {0, 2}).release();
    appraiser->registerTable(table, "Round", true);
    // The name matches "Round" in spite of its case. Parameter 3 at 1.0 then lies in [0, 2] and
    // the grade succeeds.
    appraiser->setDefaultCutting("round");
    EXPECT_EQ(appraiser->tableFor(&model), table);
    EXPECT_EQ(appraiser->query(word, 9, &model), 1);
}

// Rows of qualities 2 and 1 (in that order), columns 3 and 4.
class OverallRuleTest : public ParameterAppraiserTest {
protected:
    void SetUp() override
    {
        ParameterAppraiserTest::SetUp();
        setQualities(2);
        // The quality 2 row comes first with [0, 10] for both columns; the quality 1 row follows
        // with [0, 10] and [0, 5]. Whatever fits quality 1 also fits the wider row before it, so
        // the plain walk stops at 2 and a rule is needed to reach 1.
        appraiser->registerTable(MakeTable({3, 4}, {2, 1}, {0, 10, 0, 10, 0, 10, 0, 5}).release(), "Cube", true);
    }
    // The rule lifts to quality 1. Column 4 is the one allowed to miss that row, maxCount limits
    // the number of misses, and the zero tolerances leave the limit row as it is.
    OverallRule rule(int maxCount)
    {
        OverallRule r;
        r.target = 1;
        r.limit2 = 2;
        r.limit3 = 2;
        r.maxCount = maxCount;
        r.params = {4};
        r.tolerances = {{0.0, 0.0}};
        return r;
    }
};

TEST_F(OverallRuleTest, MaxCountZeroLiftsOnlyWithoutMisses)
{
    appraiser->addOverallRule(rule(0));
    GradedModel model("Cube", 1.0);
    // Both columns fit the target row, yet the walk ends on quality 2.
    model.parameters = {{3, 5.0}, {4, 4.0}};
    int quality = 1;
    ASSERT_EQ(appraiser->query(quality, 9, &model), 1);
    EXPECT_EQ(quality, 2);
    // Kind 14 applies the rule to the same diamond. 5.0 lies in [0, 10] and 4.0 in [0, 5], so
    // there is no miss and the grade rises from 2 to 1.
    ASSERT_EQ(appraiser->query(quality, 14, &model), 1);
    EXPECT_EQ(quality, 1);
    // Column 4 misses the target row: no lift with maxCount 0.
    model.parameters[4] = 7.0;
    // 7.0 lies outside [0, 5], which makes one miss, more than the zero allowed. The grade stays
    // at the 2 found by the walk.
    ASSERT_EQ(appraiser->query(quality, 14, &model), 1);
    EXPECT_EQ(quality, 2);
}

TEST_F(OverallRuleTest, OneMissAllowedAndRuleConditions)
{
    GradedModel model("Cube", 1.0);
    // 7.0 in column 4 misses the target row in all the cases below, so they differ in the rule
    // alone.
    model.parameters = {{3, 5.0}, {4, 7.0}};
    struct Case {
        const char* what;
        OverallRule rule;
        int expected;
    };
    OverallRule lifts = rule(1);
    OverallRule notListed = rule(1);
    // The column that misses is 4, and a rule listing just 3 does not excuse it.
    notListed.params = {3};
    OverallRule otherCutting = rule(1);
    otherCutting.cutting = "Oval";
    OverallRule sameCutting = rule(1);
    sameCutting.cutting = "CUBE";
    OverallRule tolerance = rule(1);
    // The tolerance is added to the ends of the quality 2 row: [0, 10] becomes [0, 6], and 7.0 is
    // now outside. With zero tolerances it was inside and the lift went through.
    tolerance.tolerances = {{0.0, -4.0}};
    for (const Case& c : {Case{"one miss allowed", lifts, 1}, Case{"missing column not listed", notListed, 2},
                          Case{"other cutting", otherCutting, 2}, Case{"cutting without case", sameCutting, 1},
                          Case{"outside the widened third row", tolerance, 2}}) {
        // Rules add up on an appraiser, so a shared one would keep the lifting rule of the first
        // case and spoil the cases that expect 2.
        ParameterAppraiser local(9, "Rules");
        std::vector<const char*> names{"--", "A", "B"};
        const double values[] = {0, 1, 2};
        local.setQualities(3, values, names.data(), nullptr);
        local.registerTable(MakeTable({3, 4}, {2, 1}, {0, 10, 0, 10, 0, 10, 0, 5}).release(), "Cube", true);
        local.addOverallRule(c.rule);
        int quality = 0;
        ASSERT_EQ(local.query(quality, 14, &model), 1) << c.what;
        EXPECT_EQ(quality, c.expected) << c.what;
    }
}

TEST_F(ParameterAppraiserTest, TextAndInfoOfCutSelections)
{
    setQualities(4);  // five qualities with "--"
    struct Case {
        int value;
        int result;
        const char* text;
    };
    // Selections 0 and 1 are fixed words, and from 2 on the quality index is the selection less 1.
    // Selection 5 is therefore quality 4, "Q4", and 6 would be quality 5, which does not exist.
    for (const Case& c : {Case{0, 1, "Fixed"}, Case{1, 1, "Auto"}, Case{2, 1, "Q1"}, Case{5, 1, "Q4"},
                          Case{6, 0, nullptr}, Case{-1, 0, nullptr}}) {
        const char* text = nullptr;
        EXPECT_EQ(appraiser->text(text, 3, 1.0, c.value), c.result) << c.value;
        if (c.text) {
            EXPECT_STREQ(text, c.text) << c.value;
        }
    }
    int count = 0;
    EXPECT_EQ(appraiser->info(count, 3, nullptr), 1);
    // Fixed and Auto plus Q1 to Q4 make six; the unknown quality cannot be selected.
    EXPECT_EQ(count, 6);
}

TEST_F(ParameterAppraiserTest, CutSelectionLivesInTheGradeRecord)
{
    setQualities(3);
    // The table has rows for qualities 1 and 3 but none for 2, which sets up the differing results
    // further down.
    appraiser->registerTable(MakeTable({3}, {1, 3}, {0, 1, 0, 2}).release(), "Cube", true);
    GradedModel model("Cube", 1.0);
    int selection = -1;
    // Made on first use with selection 2 (quality 1, which a row has).
    EXPECT_EQ(appraiser->query(selection, 3, &model), 3);
    EXPECT_EQ(selection, 2);
    // The record hangs on the diamond under the appraiser's id, so the selection belongs to the
    // diamond and not to the appraiser.
    const QUALITY_CODES* record = model.findValue(appraiser->id());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->typeCode(), GRADE_RECORD_CUT);
    struct Case {
        int selection;
        int result;
    };
    // Selection 3 means quality 2, which has no row, and the query answers 1 instead of 3. The
    // selection itself is still stored and read back.
    for (const Case c : {Case{0, 3}, Case{1, 3}, Case{3, 1}, Case{4, 3}}) {
        ASSERT_EQ(appraiser->assign(c.selection, 3, &model), 1);
        EXPECT_EQ(appraiser->query(selection, 3, &model), c.result) << c.selection;
        EXPECT_EQ(selection, c.selection);
    }
}

TEST_F(ParameterAppraiserTest, ParameterMapsFallBackToAnyCutting)
{
    // The last two numbers answer different kinds: kind 11 returns the first and kind 10 the
    // second.
    appraiser->addMaps("*", 3, 43, 44);
    appraiser->addMaps("cube", 3, 49, 0);
    appraiser->addMaps("*", 0, 1, 1);  // ignored
    GradedModel model("Cube", 1.0);
    GradedModel other("Oval", 1.0);
    struct Case {
        DIAMOND_PRICE* diamond;
        int kind;
        int in;
        int out;
    };
    // For the cube, kind 11 finds its own 49. Its kind 10 entry is 0, which counts as not set, so
    // the 44 of "*" is used. Id 7 has no map and comes back unchanged.
    for (const Case c : {Case{&model, 11, 3, 49}, Case{&model, 10, 3, 44}, Case{&other, 11, 3, 43},
                         Case{&other, 10, 7, 7}}) {
        int value = c.in;
        EXPECT_EQ(appraiser->query(value, c.kind, c.diamond), 1);
        EXPECT_EQ(value, c.out);
    }
}

TEST_F(ParameterAppraiserTest, ValueGridsGradeAndSetByLabel)
{
    appraiser->defineGrid(46, {"Small", "Medium", "Large"});
    appraiser->setGridValues(46, "*", "small", 0.0, 1.0, 0.5);
    appraiser->setGridValues(46, "*", "MEDIUM", 1.0, 2.0, 1.5);
    // Because of the copy the cube keeps Small and Medium beside its own Large. The "*" grid gets
    // no range for Large, which is why 7.0 finds no label on the oval below.
    appraiser->setGridValues(46, "Cube", "Large", 5.0, 9.0, 7.0);  // copied from "*" first
    appraiser->setGridValues(46, "*", "Huge", 9.0, 10.0, 9.5);     // unknown label: ignored
    GradedModel model("Cube", 1.0);
    GradedModel other("Oval", 1.0);
    model.parameters = {{46, 1.5}};
    other.parameters = {{46, 7.0}};
    // The word carries the parameter id in its upper 16 bits and the label number, counted from 1,
    // in the lower 16. For 1.5 the answer is label 2, Medium.
    int word = 46 << 16;
    ASSERT_EQ(appraiser->query(word, 13, &model), 1);
    EXPECT_EQ(word, (46 << 16) | 2);
    // The word is built again because the previous answer sits in its lower bits.
    word = 46 << 16;
    // A value outside the labels is still a successful query; the label number 0 reports that none
    // was found.
    ASSERT_EQ(appraiser->query(word, 13, &other), 1);
    EXPECT_EQ(word, 46 << 16);  // no label of "*" holds 7
    const char* text = nullptr;
    ASSERT_EQ(appraiser->text(text, 13, 1.0, (46 << 16) | 3), 1);
    EXPECT_STREQ(text, "Large");
    EXPECT_EQ(appraiser->text(text, 13, 1.0, (46 << 16) | 4), 0);
    int count = 46 << 16;
    ASSERT_EQ(appraiser->info(count, 13, &model), 1);
    EXPECT_EQ(count & 0xFFFF, 3);
    ASSERT_EQ(appraiser->assign((46 << 16) | 3, 13, &model), 1);
    // Assigning a label writes its middle value into the diamond's parameter, here 7.0 for Large.
    EXPECT_DOUBLE_EQ(model.parameters[46], 7.0);
    // Label 0 can be read as a result but not assigned, and 4 is past the last label.
    EXPECT_EQ(appraiser->assign((46 << 16) | 0, 13, &model), 0);
    EXPECT_EQ(appraiser->assign((46 << 16) | 4, 13, &model), 0);
    // Label 0 stands for the first label's low less 1000000.
    ValueGrid::Triple triple{};
    ASSERT_TRUE(appraiser->gridLabelValues(triple, 46, "Cube", 0));
    EXPECT_DOUBLE_EQ(triple.middle, -1000000.0);
}

TEST_F(ParameterAppraiserTest, LabelColumnsGradeByTheLabelIndex)
{
    appraiser->defineGrid(46, {"Small", "Medium"});
    appraiser->setGridValues(46, "*", "Small", 0.0, 1.0, 0.5);
    appraiser->setGridValues(46, "*", "Medium", 1.0, 2.0, 1.5);
    auto table = MakeTable({46}, {1, 2}, {1, 1, 1, 2});
    // The flag has to be set before release(), which leaves the smart pointer empty.
    table->parameterFlags[0] = BOUND_FLAG_LABEL;
    appraiser->registerTable(table.release(), "Cube", true);
    GradedModel model("Cube", 1.0);
    model.parameters = {{46, 1.7}};
    int quality = 1;
    // 1.7 lies in Medium, label 2, and it is this index that is compared with the cells. Row 1
    // holds [1, 1] and misses; row 2 holds [1, 2] and fits.
    ASSERT_EQ(appraiser->query(quality, 9, &model), 1);
    EXPECT_EQ(quality, 2);
}

TEST_F(ParameterAppraiserTest, SymmetryAppraiserIsMadeOnceAndRegistered)
{
    setQualities(2);
    // With false the call merely looks and gives null while there is none; true makes it on first
    // use and returns the same one afterwards.
    EXPECT_EQ(appraiser->symmetryAppraiser(false), nullptr);
    ParameterAppraiser* symmetry = appraiser->symmetryAppraiser(true);
    ASSERT_NE(symmetry, nullptr);
    EXPECT_EQ(appraiser->symmetryAppraiser(true), symmetry);
    EXPECT_EQ(symmetry->id(), appraiser->id());
    EXPECT_EQ(symmetry->qualityCount(), 3);
    EXPECT_EQ(SymmetryAppraiserCount(), 1);
    // The symmetry appraiser ends with its owner and must also leave the registry, or the count
    // would stay at 1.
    appraiser.reset();
    EXPECT_EQ(SymmetryAppraiserCount(), 0);
}

TEST_F(ParameterAppraiserTest, SharedTableIsFreedWithItsLastEntry)
{
    QUALITY_BOUNDS_TABLE* table = MakeTable({3}, {1}, {0, 1}).release();
    appraiser->registerTable(table, "Round", true);
    // The same table now serves two names, and false marks this entry as not being the owner.
    appraiser->registerTable(table, "Circle", false);
    // Replacing the owner keeps the table for the other name.
    appraiser->registerTable(MakeTable({3}, {1}, {0, 2}).release(), "Round", true);
    GradedModel model("Circle", 1.0);
    EXPECT_EQ(appraiser->tableFor(&model), table);
    // Reading a field, and not just comparing the pointer, checks that the table is still alive
    // after its owning entry was replaced.
    EXPECT_EQ(appraiser->tableFor(&model)->qualityCount, 1);
}

TEST_F(ParameterAppraiserTest, KeepsNoOptions)
{
    int flag = 0;
    EXPECT_FALSE(appraiser->setOption(1, GRADING_OPTION_FLAG));
    EXPECT_FALSE(appraiser->getOption(&flag, GRADING_OPTION_FLAG));
    EXPECT_EQ(appraiser->reservedB(), 1);
}

// A value column (id 3, scale 2) and a label column (id 46) over the
// labels S [0, 1], M [1, 2], L [2, 3].
class BuildTableTest : public ParameterAppraiserTest {
protected:
    void SetUp() override
    {
        ParameterAppraiserTest::SetUp();
        appraiser->defineGrid(46, {"S", "M", "L"});
        appraiser->setGridValues(46, "*", "S", 0, 1, 0.5);
        appraiser->setGridValues(46, "*", "M", 1, 2, 1.5);
        appraiser->setGridValues(46, "*", "L", 2, 3, 2.5);
        // A column is given by id, flags and scale. Offsets of a value column are divided by the
        // scale, so with scale 2 an offset of 1 moves the bound by 0.5.
        definition.columns = {{3, 0, 2.0}, {46, BOUND_FLAG_EXCLUDED, 0.0}};
        definition.rowQualities = {1, 2};
        // One mass range, with its cells row by row: offsets [-1, 1] and [0, 0] for quality 1,
        // then [-2, 2] and [-1, 5] for quality 2.
        definition.ranges = {{0.0, 10.0, {{-1, 1}, {0, 0}, {-2, 2}, {-1, 5}}}};
    }
    static double Low(QUALITY_BOUNDS_TABLE& t, int row, int column) { return t.cell(0, row, column).min; }
    static double High(QUALITY_BOUNDS_TABLE& t, int row, int column) { return t.cell(0, row, column).max; }
    GradeTableDefinition definition;
};

TEST_F(BuildTableTest, CellsAreRelativeToTheBaseModel)
{
    GradedModel base("Cube", 1.0);
    base.parameters = {{3, 10.0}, {46, 1.5}};  // label M: base index 1
    QUALITY_BOUNDS_TABLE* t = appraiser->buildTable(definition, &base, "Cube");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(appraiser->tableFor(&base), t);
    EXPECT_EQ(t->parameterFlags[1], BOUND_FLAG_EXCLUDED);
    // Both ends are pushed out by 1e-6, so a mass lying on an end is not lost to rounding.
    EXPECT_DOUBLE_EQ(t->massGroups[0].lo, -1e-6);
    EXPECT_DOUBLE_EQ(t->massGroups[0].hi, 10.0 + 1e-6);
    // The offset is widened by 1e-6 before the division, which gives about 10 - 0.5 = 9.5 for the
    // low and 10.5 for the high end.
    EXPECT_DOUBLE_EQ(Low(*t, 0, 0), 10.0 + (-1 - 1e-6) / 2);
    EXPECT_DOUBLE_EQ(High(*t, 0, 0), 10.0 + (1 + 1e-6) / 2);
    // Labels round(1 + 0) = 1: S.
    EXPECT_DOUBLE_EQ(Low(*t, 0, 1), 0.0 - 1e-6);
    EXPECT_DOUBLE_EQ(High(*t, 0, 1), 1.0 + 1e-6);
    // Label 0 is the first low less 1000000; label 6 lies outside: 0.0.
    EXPECT_DOUBLE_EQ(Low(*t, 1, 1), -1000000.0 - 1e-6);
    // Base index 1 plus offset 5 is label 6 of three. The bound is then exactly 0.0, without the
    // 1e-6 added to real labels.
    EXPECT_DOUBLE_EQ(High(*t, 1, 1), 0.0);
    // Without a base model every base is 0.
    QUALITY_BOUNDS_TABLE* plain = appraiser->buildTable(definition, nullptr, "Oval");
    EXPECT_DOUBLE_EQ(Low(*plain, 0, 0), (-1 - 1e-6) / 2);
}

TEST_F(BuildTableTest, StartDiamondRebuildsRelativeTablesInPlace)
{
    GradedModel base("Cube", 1.0);
    base.parameters = {{3, 10.0}, {46, 0.5}};
    QUALITY_BOUNDS_TABLE* t = appraiser->buildRelativeTable(definition, 0, &base, "Cube");
    QUALITY_BOUNDS_TABLE* other = appraiser->buildRelativeTable(definition, 1, &base, "Oval");
    GradedModel next("Cube", 1.0);
    next.parameters = {{3, 20.0}, {46, 2.5}};
    EXPECT_EQ(appraiser->setStartDiamond(&next), 1);
    // The table is refilled and not replaced, so pointers to it stay valid across a new start
    // diamond.
    EXPECT_EQ(appraiser->tableFor(&next), t);
    EXPECT_DOUBLE_EQ(Low(*t, 0, 0), 20.0 + (-1 - 1e-6) / 2);
    EXPECT_DOUBLE_EQ(Low(*t, 0, 1), 1.0 - 1e-6);  // label 3 less 1 plus 0: M
    // The Oval table still lies around 10, so a start diamond of cutting Cube does not disturb it.
    EXPECT_DOUBLE_EQ(Low(*other, 0, 0), 10.0 + (-1 - 1e-6) / 2);
    // A table replaced under its name is no longer rebuilt.
    appraiser->registerTable(gtest_grading::MakeTable({3}, {1}, {0, 1}).release(), "Cube", true);
    EXPECT_EQ(appraiser->setStartDiamond(&base), 1);
}

TEST_F(ParameterAppraiserTest, StartDiamondsAreFoundByName)
{
    EXPECT_EQ(appraiser->addStartDiamond(new GradedModel("Cube", 1.0), "First.cut"), 0);
    auto* second = new GradedModel("Cube", 2.0);
    // The return value is the index of the new entry. Without a name it is called "_INTERNAL_"
    // plus that index, which the search below uses.
    EXPECT_EQ(appraiser->addStartDiamond(second, nullptr), 1);
    EXPECT_EQ(appraiser->startDiamondCount(), 2);
    DIAMOND_PRICE* found = nullptr;
    EXPECT_EQ(appraiser->findStartDiamond("_INTERNAL_1", &found), 1);
    EXPECT_EQ(found, second);
    // Names match without regard to case, and the output pointer may be left out. Since 0 is a
    // valid index, a miss is reported as -1.
    EXPECT_EQ(appraiser->findStartDiamond("first.CUT"), 0);
    EXPECT_EQ(appraiser->findStartDiamond("none"), -1);
}

}  // namespace
