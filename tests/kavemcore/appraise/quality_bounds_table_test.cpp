/*
 * Checks tables that give a lowest and highest value per mass group, quality and parameter, and
 * the grading of a model against them. The first tests fill a table through its setters and from
 * plain lists, then look up single bounds in it. The grading tests register such a table with an
 * appraiser and run whole models through it, which also depends on the global appraiser registry,
 * so the fixture empties that registry afterwards. A last test covers the colour table for states,
 * which has to be initialised before it is read.
 */
#include "GradingTestSupport.h"

#include "appraise/ParameterAppraiser.h"
#include "mainlib/Bitmap8.h"

using gtest_grading::GradedModel;
using gtest_grading::MakeTable;

namespace {

TEST(QualityBoundsSetup, ListsEndWhereTheirMarkersSay)
{
    QUALITY_BOUNDS_TABLE table;
    // The list ends at the first range whose upper limit is below its lower one, here {1.0, 0.5}.
    // The valid range after it is not read, so the count is 1.
    const MASS_RANGE groups[] = {{0.0, 0.5}, {1.0, 0.5}, {2.0, 3.0}};
    EXPECT_EQ(SetBoundMassGroups(table.massGroupCount, table.massGroups, groups),
              static_cast<int>(sizeof(MASS_RANGE)));
    EXPECT_EQ(table.massGroupCount, 1);

    // A zero ends the list, so the 4 behind it is not taken.
    const int qualities[] = {1, 2, 3, 0, 4};
    SetBoundQualities(table.qualityCount, table.qualityCodes, qualities);
    EXPECT_EQ(table.qualityCount, 3);
    // A null list empties the qualities and does not keep the three from before.
    SetBoundQualities(table.qualityCount, table.qualityCodes, nullptr);
    EXPECT_EQ(table.qualityCount, 0);

    const int ids[] = {7, 3, 0};
    SetBoundParameters(table.parameterIndex, table.parameterFlags, table.parameterCount, ids);
    EXPECT_EQ(table.parameterCount, 2);
    // columnOf counts from 1, while parameterFlags below is indexed from 0.
    EXPECT_EQ(table.columnOf(7), 1);
    EXPECT_EQ(table.columnOf(3), 2);
    EXPECT_EQ(table.parameterFlags[1], 0);
    EXPECT_TRUE(HasBoundParameter(3, table));
    EXPECT_FALSE(HasBoundParameter(4, table));
}

// Two columns (ids 3 and 7, the second with factor 10), qualities 1, 2, 3.
class BoundsLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        const int ids[] = {3, 7, 0};
        const MASS_RANGE groups[] = {{0.0, 1.0}, {1.0, 0.0}};
        const int qualities[] = {1, 2, 3, 0};
        // One row per quality, each with low and high for id 3 and then for id 7. Divided by the
        // factor 10, the second column gives the same bounds as the first: {1, 2}, {0, 3} and {-1,
        // 4}.
        const double values[] = {1, 2, 10, 20, 0, 3, 0, 30, -1, 4, -10, 40};
        const double factors[] = {1.0, 10.0};
        BuildGradeTableFromLists(table, ids, groups, qualities, values, factors);
    }
    QUALITY_BOUNDS_TABLE table;
};

TEST_F(BoundsLookup, BoundsAreDividedByTheFactor)
{
    double min = 0;
    double max = 0;
    // Group and row count from 0, so row 1 is quality 2. Its stored bounds for id 7 are 0 and 30,
    // and dividing by 10 gives 0 and 3.
    getBoundInGroupFor(min, max, 0, 1, 7, table);
    EXPECT_DOUBLE_EQ(min, 0.0);
    EXPECT_DOUBLE_EQ(max, 3.0);
}

TEST_F(BoundsLookup, UnknownParameterIsReportedAndLeavesTheBounds)
{
    dtest::PrintCapture capture;
    // Values that no cell holds, so a change by the failed lookup would show.
    double min = -5;
    double max = -6;
    getBoundInGroupFor(min, max, 0, 0, 99, table);
    EXPECT_EQ(capture.text(), "Недопустимый параметр в getBoundInGroupFor 99\n");
    EXPECT_DOUBLE_EQ(min, -5.0) << "column 1 holds {1, 2}: it must not pass for parameter 99";
    EXPECT_DOUBLE_EQ(max, -6.0);
}

TEST_F(BoundsLookup, BoundForQualityTakesTheLastCodeNotAbove)
{
    struct Case {
        int code;
        int result;
        double max;
    };
    // Code 7 is above the last row and takes row 3, with maximum 4. Code 0 is below the first row:
    // the call returns 0 and leaves the -7 in place.
    for (const Case c : {Case{2, 1, 3.0}, Case{0, 0, -7.0}, Case{7, 1, 4.0}, Case{1, 1, 2.0}}) {
        double min = -7;
        double max = -7;
        EXPECT_EQ(GetBoundForQuality(min, max, 0, c.code, 3, table), c.result) << c.code;
        EXPECT_DOUBLE_EQ(max, c.max) << c.code;
    }
    double min = 0;
    double max = 0;
    EXPECT_EQ(GetBoundForQuality(min, max, 0, 2, 99, table), 0);
}

TEST_F(BoundsLookup, IntervalIndexIncludesTheUpperBound)
{
    int index = -1;
    // Mass 1.0 lies on the upper limit of {0.0, 1.0} and still belongs to it; 1.01 is in no group.
    EXPECT_EQ(FindIntervalIndex(index, 1.0, table), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(FindIntervalIndex(index, 1.01, table), 0);
}

// GradeByBounds reads the current parameter appraiser's table at the
// model's rounded mass, and needs an optimisation appraiser.
class GradeByBoundsTest : public dtest::RegistryTest {
protected:
    void SetUp() override
    {
        dtest::RegistryTest::SetUp();
        // Not registered here, so that a test can first try grading without an optimisation
        // appraiser.
        appraiser = std::make_unique<ParameterAppraiser>(5, "Bounds");
        // Nested rows: quality 1 narrowest. Column of id 7 excluded (flag 1).
        auto table = MakeTable({3, 7}, {1, 2, 3}, {10, 11, 0, 1, 9, 12, 0, 2, 8, 13, 0, 3});
        table->parameterFlags[1] = BOUND_FLAG_EXCLUDED;
        appraiser->registerTable(table.release(), "Cube", true);
    }
    void TearDown() override
    {
        // The registry has to give up its pointer before the appraiser, which the fixture owns, is
        // freed.
        DestroyAllParameterAppraisers();
        appraiser.reset();
        dtest::RegistryTest::TearDown();
    }
    std::unique_ptr<ParameterAppraiser> appraiser;
};

// The same call fails before the appraiser is registered and succeeds after it. 10.5 lies in 10 to
// 11 and 0.5 in 0 to 1, so the grade is 1.
TEST_F(GradeByBoundsTest, NeedsAnOptimisationAppraiser)
{
    GradedModel model("Cube", 1.0);
    model.parameters = {{3, 10.5}, {7, 0.5}};
    int grade = -1;
    EXPECT_EQ(GradeByBounds(grade, 1, &model, 0), 0);
    AddParameterAppraiser(appraiser.get(), nullptr, nullptr);
    EXPECT_EQ(GradeByBounds(grade, 1, &model, 0), 1);
    EXPECT_EQ(grade, 1);
}

TEST_F(GradeByBoundsTest, WorstGradeOverParametersAndTheExcludeMask)
{
    AddParameterAppraiser(appraiser.get(), nullptr, nullptr);
    GradedModel model("Cube", 1.0);
    // 10.5 fits row 1 already, but 2.5 needs row 3 with its limit of 3. The worse of the two
    // decides.
    model.parameters = {{3, 10.5}, {7, 2.5}};
    int grade = -1;
    // Mask 0 grades the flagged column too: it fits only the third row.
    EXPECT_EQ(GradeByBounds(grade, 1, &model, 0), 1);
    EXPECT_EQ(grade, 3);
    EXPECT_TRUE(QualityGradeOf(grade, &model));
    // The grade is overwritten: 1 is what 10.5 gets by itself, without the flagged column.
    EXPECT_EQ(grade, 1);
    // A value above every row: grade 0, still graded.
    model.parameters[3] = 50;
    // The result tells whether grading was possible, the grade how it ended. 50 is above the
    // widest limit of 13, so the call succeeds with grade 0.
    EXPECT_EQ(GradeByBounds(grade, 1, &model, 1), 1);
    EXPECT_EQ(grade, 0);
    EXPECT_FALSE(QualityGradeOf(grade, &model));
    // A selected parameter without a value fails.
    model.parameters.erase(3);
    EXPECT_EQ(GradeByBounds(grade, 3, &model, 0), 0);
}

TEST_F(GradeByBoundsTest, UsesTheRoundedMass)
{
    AddParameterAppraiser(appraiser.get(), nullptr, nullptr);
    auto table = MakeTable({3}, {1}, {0, 100});
    // The limit lies between the two rounded masses: 0.99 is inside the group and 1.00 is outside.
    table->massGroups[0] = MASS_RANGE{0.0, 0.995};
    appraiser->registerTable(table.release(), "Small", true);
    GradedModel model("Small", 0.9949);  // rounds to 0.99
    model.parameters = {{3, 1.0}};
    int grade = -1;
    EXPECT_EQ(GradeByBounds(grade, 1, &model, 0), 1);
    model.setMass(0.9985);  // rounds to 1.00
    EXPECT_EQ(GradeByBounds(grade, 1, &model, 0), 0);
}

TEST(StateColourTable, FiveEntriesAndEntryZeroOutside)
{
    InitStateColours();
    EXPECT_EQ(StateColour(0), NearestPaletteIndex(255, 0, 0));
    EXPECT_EQ(StateColour(1), NearestPaletteIndex(0, 255, 255));
    EXPECT_EQ(StateColour(2), NearestPaletteIndex(220, 220, 220));
    EXPECT_EQ(StateColour(3), NearestPaletteIndex(0, 255, 0));
    EXPECT_EQ(StateColour(4), NearestPaletteIndex(255, 255, 0));
    // If these two were equal, the checks for indexes outside the table would prove nothing.
    EXPECT_NE(StateColour(1), StateColour(0));
    for (int outside : {5, 7, -1})
        EXPECT_EQ(StateColour(outside), StateColour(0)) << outside;
    // The readers' name is the same table.
    EXPECT_EQ(QualityColour(3), StateColour(3));
}

}  // namespace
