// Clarity groups of a diamond appraiser, grade records looked up on a
// diamond, and mass intervals.

#include "AppraiseTestSupport.h"

#include "appraise/QualityBoundsTable.h"
#include "appraise/GradeRecords.h"

#include <memory>

using namespace atest;

namespace {

class GroupRecordTest : public AppraiseTest {};

}  // namespace

// Group numbers run from 1 to the number of clarities, so with three clarities 1 is "IF" and 3 is
// "VVS2". 0 and 4 have no name, although the range itself reports 0 as its first value.
TEST_F(GroupRecordTest, RangeAndNamesComeFromTheClarities)
{
    auto* appraiser = new GroupAppraiser({"IF", "VVS1", "VVS2"}, -1);
    // Starting both ends at 7 shows that the call writes them; a value left alone would still read
    // 7.
    int first = 7;
    int last = 7;
    AppraiserGroupRange(appraiser, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 3);
    EXPECT_STREQ(AppraiserGroupName(appraiser, 1), "IF");
    EXPECT_STREQ(AppraiserGroupName(appraiser, last), "VVS2");
    EXPECT_EQ(AppraiserGroupName(appraiser, 0), nullptr);
    EXPECT_EQ(AppraiserGroupName(appraiser, 4), nullptr);
    EXPECT_EQ(AppraiserGroupName(nullptr, 0), nullptr);

    // Without clarities the query for the last group fails, and the range must collapse to 0..0
    // rather than keep the caller's 7.
    auto* silent = new GroupAppraiser({}, -1);
    first = last = 7;
    AppraiserGroupRange(silent, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0) << "a failed query gives 0";
    first = last = 7;
    AppraiserGroupRange(nullptr, first, last);
    EXPECT_EQ(last, 0);
}

TEST_F(GroupRecordTest, DefaultRecordTakesKind15ElseKind2)
{
    struct Case {
        std::vector<std::string> clarities;
        int boundCount;  // -1: kind 15 not answered
        int group;
    };
    // A kind 15 answer wins over the clarity count: 9 is taken although there are three clarities.
    // At -1 the count of clarities is used, giving 3, and with no clarities either the group is 0.
    const Case cases[] = {
        {{"A", "B", "C"}, 9, 9},
        {{"A", "B", "C"}, -1, 3},
        {{}, -1, 0},
    };
    for (const Case& c : cases) {
        auto* appraiser = new GroupAppraiser(c.clarities, c.boundCount);
        std::unique_ptr<QUALITY_CODES> record(MakeDefaultGroupRecord(appraiser));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->typeCode(), GRADE_RECORD_LINKED);
        // The key in value4 is the appraiser's id, which ties the record to the appraiser that
        // made it.
        EXPECT_EQ(record->value4(), DiamondAppraiserId(*appraiser));
        // The three values start at -1 so that a value the call fails to write cannot pass for
        // group 0.
        int a = -1, b = -1, d = -1;
        EXPECT_EQ(AppraiserGroupValues(appraiser, record.get(), a, b, d), 1);
        EXPECT_EQ(a, c.group);
        EXPECT_EQ(b, c.group);
        EXPECT_EQ(d, c.group);
    }
    EXPECT_EQ(MakeDefaultGroupRecord(nullptr), nullptr);
}

TEST_F(GroupRecordTest, SetValuesKeepsTheKeyAndOtherTypesAreRefused)
{
    auto* appraiser = new GroupAppraiser({"A"}, 2);
    std::unique_ptr<QUALITY_CODES> record(MakeDefaultGroupRecord(appraiser));
    SetGroupRecordValues(record.get(), 5, 6, 7);
    int a = 0, b = 0, c = 0;
    ASSERT_EQ(AppraiserGroupValues(appraiser, record.get(), a, b, c), 1);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(c, 7);
    // The key has the same value as before SetGroupRecordValues, which replaces just the three
    // group values.
    EXPECT_EQ(record->value4(), 42 + DIAMOND_APPRAISER_ID_BIT);

    // An empty type-2 record takes the values with key 0.
    std::unique_ptr<QUALITY_CODES> empty(MakeGradeRecord(GRADE_RECORD_LINKED));
    a = b = c = -1;
    EXPECT_EQ(AppraiserGroupValues(appraiser, empty.get(), a, b, c), 0);
    // A refused read leaves the outputs untouched, so a caller has to test the result before using
    // them.
    EXPECT_EQ(a, -1);
    SetGroupRecordValues(empty.get(), 1, 2, 3);
    EXPECT_EQ(AppraiserGroupValues(appraiser, empty.get(), a, b, c), 1);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(empty->value4(), 0);

    std::unique_ptr<QUALITY_CODES> ccf(MakeGradeRecord(GRADE_RECORD_CCF));
    // This gives the record a value block to look at; the 0 found there afterwards proves that the
    // 9s were not stored.
    ccf->setValues(nullptr);
    SetGroupRecordValues(ccf.get(), 9, 9, 9);
    EXPECT_EQ(ccf->values()[0], 0) << "only type-2 records take group values";
    EXPECT_EQ(AppraiserGroupValues(appraiser, ccf.get(), a, b, c), 0);
    EXPECT_EQ(AppraiserGroupValues(appraiser, nullptr, a, b, c), 0);
    SetGroupRecordValues(nullptr, 1, 2, 3);
}

TEST_F(GroupRecordTest, GradeLookupReplacesMissingAndForeignRecords)
{
    std::unique_ptr<dtest::CubeModel> cube(MakeCube("Cube", 1, 5));

    QUALITY_CODES* text = TextGradeRecordOf(cube.get(), 42);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->typeCode(), GRADE_RECORD_TEXT);
    // The third number is the key the lookup was asked for, here 42.
    const int32_t textFresh[] = {4, 4, 42, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(text->values()[i], textFresh[i]) << i;
    }
    EXPECT_EQ(cube->findValue(42), text);
    EXPECT_EQ(TextGradeRecordOf(cube.get(), 42), text) << "a record of the right type is kept";

    // A CCF appraiser with the same number finds a foreign record.
    QUALITY_CODES* ccf = CcfGradeRecordOf(cube.get(), 42, 6, 8, 3);
    ASSERT_NE(ccf, nullptr);
    // From here on text serves as a pointer to compare with and is no longer read through, because
    // its record has been replaced on the diamond.
    EXPECT_NE(ccf, text);
    EXPECT_EQ(ccf->typeCode(), GRADE_RECORD_CCF);
    int value = 0;
    const struct {
        int kind;
        // Kinds 1, 2 and 5 return the three starting values in the order they were passed, and
        // kind 4 returns the key.
        int value;
    } kinds[] = {{1, 6}, {2, 8}, {5, 3}, {3, 2}, {4, 42}};
    for (const auto& k : kinds) {
        EXPECT_TRUE(ccf->get(value, k.kind));
        EXPECT_EQ(value, k.value) << k.kind;
    }
    EXPECT_EQ(cube->findValue(42), ccf);

    // A kept record keeps its values; a record without values is foreign.
    ccf->set(11, 1);
    // The starting values 1, 1, 1 apply to a new record alone. This one is kept, so kind 1 still
    // reads the 11 set before.
    EXPECT_EQ(CcfGradeRecordOf(cube.get(), 42, 1, 1, 1), ccf);
    EXPECT_TRUE(ccf->get(value, 1));
    EXPECT_EQ(value, 11);

    // The key inside these values is 7 while the lookup asks for 8. The mismatch gives null, and
    // no half-made record may stay on the diamond under 8.
    const int32_t badKey[] = {4, 4, 7, 2};
    EXPECT_EQ(GradeRecordOf(cube.get(), 8, GRADE_RECORD_TEXT, badKey), nullptr);
    EXPECT_EQ(cube->findValue(8), nullptr);
    EXPECT_EQ(GradeRecordOf(cube.get(), 8, 4, badKey), nullptr);
    EXPECT_EQ(TextGradeRecordOf(nullptr, 42), nullptr);
}

TEST(MassIntervals, BothEndsAreInside)
{
    // Groups 1 and 2 share the end 0.49, while 0.29 to 0.3 is a gap. The last entry has its low
    // above its high, so no mass can lie in it.
    const MASS_RANGE groups[] = {{0.0, 0.29}, {0.3, 0.49}, {0.49, 1.0}, {1, 0}};
    QUALITY_BOUNDS_TABLE table;
    SetBoundMassGroups(table.massGroupCount, table.massGroups, groups);
    struct Case {
        double value;
        int found;
        int index;
    };
    // 0.49 fits two groups and the earlier one wins, giving index 1. 0.295 falls into the gap, so
    // the result is 0 and the index remains -1.
    const Case cases[] = {
        {0.0, 1, 0}, {0.29, 1, 0}, {0.295, 0, -1}, {0.3, 1, 1}, {0.49, 1, 1}, {1.0, 1, 2}, {1.01, 0, -1}, {-0.1, 0, -1},
    };
    for (const Case& c : cases) {
        int index = -1;
        EXPECT_EQ(FindIntervalIndex(index, c.value, table), c.found) << c.value;
        EXPECT_EQ(index, c.index) << c.value;
    }
    int index = -1;
    const QUALITY_BOUNDS_TABLE empty;
    EXPECT_EQ(FindIntervalIndex(index, 0.1, empty), 0);
    EXPECT_EQ(index, -1);
}
