// The grading appraiser's per-cutting tables and replacement models, read
// from a grading object of the test at creation.

#include "GradingTestSupport.h"

#include "Diamond/ByteBlob.h"
#include "Diamond/CuttingRegistry.h"
#include "appraise/GradingAppraiser.h"
#include "appraise/AppraiserRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using gtest_grading::GradedModel;

// Ranges per (cutting, group): "Alpha" has groups 0 and 2 over ids 43 and
// 4 and one id mapping; "Beta" fails its range read of id 4 in group 0.
class Tables final : public IGradingTables {
public:
    // The counts returned are constants: the object is a member of TableGrading and must not be
    // deleted through release(), which just records that it was called.
    int addRef() override { return 1; }
    int release() override
    {
        ++released;
        return 0;
    }
    bool hasTable(const char* cutting, int group) override
    {
        // The conditional binds more loosely than &&: Beta answers for group 0 alone, Alpha for
        // every group but 1, and any other cutting has no table.
        return std::strcmp(cutting, "Beta") == 0 ? group == 0 : std::strcmp(cutting, "Alpha") == 0 && group != 1;
    }
    int parameterIds(int* ids, int capacity, const char*, int) override
    {
        // The count is returned even when nothing is written, so a caller can ask with a null
        // array first and then with one large enough. idMappings() works the same way.
        if (ids && capacity >= 2) {
            ids[0] = 43;
            ids[1] = 4;
        }
        return 2;
    }
    bool range(double* low, double* high, int id, const char* cutting, int group) override
    {
        // Id 43 has already been read when id 4 fails, so this covers a table abandoned halfway.
        if (std::strcmp(cutting, "Beta") == 0 && id == 4)
            return false;
        *low = id + group * 100.0;
        *high = *low + 1.0;
        return true;
    }
    void replacementItems(OwnedItemDevoru* items, const char* cutting) override
    {
        if (std::strcmp(cutting, "Alpha") != 0)
            return;
        const int ids[] = {1};
        const double good[] = {2.0};
        const double bad[] = {0.0};  // a model of no size is refused
        // The refused model comes first to show that it does not stop the valid one after it.
        for (const double* values : {bad, good}) {
            ByteBlob* blob = MakeCuttingDescription("Alpha", ids, values, 1);
            items->addBlob(blob);
            // The blob stays the caller's after addBlob() and is deleted here.
            delete blob;
        }
        items->add(CUTTING_DESCRIPTION_TYPE, 3, "\x7f\0\0");  // counts past its end
    }
    // Alpha group 0, reference kind 1: one vector whose first description
    // counts (a record of another type before it is passed over).
    int referenceCount(const char* cutting, int group, int kind) override
    {
        return std::strcmp(cutting, "Alpha") == 0 && group == 0 && kind == 1 ? 1 : 0;
    }
    void referenceItems(OwnedItemDevoru* items, const char*, int, int, int) override
    {
        // The record of type 5 must be skipped by its type, not taken as a damaged description.
        items->add(5, 4, "abcd");
        const int ids[] = {1};
        // Two sizes are offered for one vector. The 3.0 found after applying it proves that the
        // first one was used.
        for (double size : {3.0, 4.0}) {
            const double values[] = {size};
            ByteBlob* blob = MakeCuttingDescription("Alpha", ids, values, 1);
            items->addBlob(blob);
            delete blob;
        }
    }
    int idMappings(int* ids, int* second, int* third, int capacity, const char* cutting) override
    {
        if (std::strcmp(cutting, "Alpha") != 0)
            return 0;
        if (ids && capacity >= 1) {
            ids[0] = 43;
            second[0] = 143;
            third[0] = 243;
        }
        return 1;
    }

    int released = 0;
};

// A grading that offers tables but no names, colours or grades, so the appraiser's results here
// come from the provider. It belongs to the fixture and outlives the appraiser, which TearDown()
// destroys first.
class TableGrading final : public IGrading {
public:
    int addRef() override { return 2; }
    int release() override { return 1; }
    int request(const GUID&, void*) override { return -1; }
    const char* name() override { return "Table grading"; }
    int number() override { return 3; }
    int groupCount() override { return 3; }
    const char* groupName(int) override { return nullptr; }
    unsigned groupColour(int) override { return 0; }
    double groupValue(int) override { return 0.0; }
    const char* noGradeText() override { return nullptr; }
    double noGradeValue() override { return 0.0; }
    unsigned noGradeColour() override { return 0; }
    int gradeAuto(int*, const char*, IGradingDiamond*) override { return 1; }
    int gradeForOption(int*, const char*, IGradingDiamond*, int) override { return 1; }
    IGradingTables* tables() override { return &provider; }
    const char* description() override { return nullptr; }
    void replacementItems(OwnedItemDevoru*, const char*) override {}

    Tables provider;
};

class GradingTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DestroyAllParameterAppraisers();
        for (const char* name : {"Alpha", "Beta"}) {
            auto* model = new GradedModel(name, 1.0);
            // The first letter keeps the two ids apart: 'A' gives 0x7A41 and 'B' gives 0x7A42.
            model->setCutting(GUID{static_cast<uint32_t>(0x7A00 + name[0]), 1, 2, {3}}, name);
            // The registered models have size 6, the replacement 2 and the reference diamond 3, so
            // a size read later tells which model it came from.
            const double size = 6.0;
            model->setValue(1, &size);
            ASSERT_NE(RegisterCutting(model, name, name, nullptr, 0), nullptr);
        }
        // The cuttings must be registered by now, because the tables and replacements are read
        // while the appraiser is being made.
        appraiser = MakeGradingAppraiser(&grading);
        ASSERT_NE(nullptr, appraiser);
    }
    void TearDown() override
    {
        // Appraisers go first: the cuttings' replacement lists name the appraiser they came from.
        DestroyAllParameterAppraisers();
        DestroyAllCuttings();
    }

    TableGrading grading;
    GradingAppraiser* appraiser = nullptr;
};

TEST_F(GradingTablesTest, TablesHoldTheGroupsThatHaveRanges)
{
    // Creation releases the table provider exactly once.
    EXPECT_EQ(1, grading.provider.released);
    EXPECT_EQ(1, appraiser->reservedB());
    int any = -1;
    ASSERT_TRUE(appraiser->query(any, KIND_NO_ANSWER, nullptr));
    EXPECT_EQ(1, any);

    GradedModel alpha("alpha", 1.0);  // cutting names compare ignoring case
    QUALITY_BOUNDS_TABLE* view = appraiser->tableFor(&alpha);
    ASSERT_EQ(view, appraiser->entryFor(&alpha));
    // Groups 0 and 2 have ranges, and quality codes are group + 1, hence 1 and 3 with nothing for
    // group 1.
    ASSERT_EQ(2, view->qualityCount);
    EXPECT_EQ(1, view->qualityCodes[0]);
    EXPECT_EQ(3, view->qualityCodes[1]);
    ASSERT_EQ(2, view->parameterCount);
    // columnOf() counts from 1, while the last index of cell() counts from 0: id 4 is column 2 and
    // cell index 1.
    EXPECT_EQ(2, view->columnOf(4));
    ASSERT_EQ(1, view->massGroupCount);
    EXPECT_EQ(1000000.0, view->massGroups[0].hi);
    // The indexes are mass group, quality row and parameter. Row 1 is group 2, as group 1 takes no
    // row: 43 + 2 * 100 = 243.
    EXPECT_EQ(243.0, view->cell(0, 1, 0).min);  // group 2, id 43
    EXPECT_EQ(5.0, view->cell(0, 0, 1).max);    // group 0, id 4

    // A failing range read leaves that cutting without a table.
    GradedModel beta("Beta", 1.0);
    EXPECT_EQ(nullptr, appraiser->entryFor(&beta));
    // tableFor() answers with an empty table where entryFor() gives null, so its result can be
    // read without a null check in this case.
    EXPECT_EQ(0, appraiser->tableFor(&beta)->qualityCount);
}

TEST_F(GradingTablesTest, OptionsAndMappingsFollowTheTable)
{
    GradedModel alpha("Alpha", 1.0);
    GradedModel beta("Beta", 1.0);
    // Options 2 to 4 are groups 0 to 2. Alpha answers 3 except for option 3, whose group 1 has no
    // ranges, and Beta, left without a table, answers 1. The chosen option is returned in each
    // row, whatever the result.
    const struct {
        DIAMOND_PRICE* model;
        int option;
        int result;
    } options[] = {
        {&alpha, 2, 3}, {&alpha, 3, 1}, {&alpha, 4, 3}, {&alpha, 1, 3}, {&alpha, 0, 3},
        {&beta, 2, 1}, {&beta, 1, 1},
    };
    for (const auto& c : options) {
        ASSERT_TRUE(appraiser->assign(c.option, KIND_CUT_SELECTION, c.model));
        int value = -1;
        EXPECT_EQ(c.result, appraiser->query(value, KIND_CUT_SELECTION, c.model)) << c.option;
        EXPECT_EQ(c.option, value);
    }

    // The id is replaced in place, so it has to be set again before the next query.
    int id = 43;
    ASSERT_TRUE(appraiser->query(id, KIND_PRIMARY, &alpha));
    EXPECT_EQ(143, id);
    id = 43;
    ASSERT_TRUE(appraiser->query(id, KIND_SECONDARY, &alpha));
    EXPECT_EQ(243, id);
    id = 44;
    EXPECT_FALSE(appraiser->query(id, KIND_PRIMARY, &alpha));
    id = 43;
    // Mappings belong to a cutting: id 43 is known for Alpha and refused for Beta.
    EXPECT_FALSE(appraiser->query(id, KIND_PRIMARY, &beta));
}

TEST_F(GradingTablesTest, ValidDescriptionBecomesTheCuttingsReplacement)
{
    CUTTING_REGISTRATION* entry = FindRegistryEntry(nullptr, "Alpha", 0, -1, -1);
    ASSERT_NE(nullptr, entry);
    ASSERT_NE(nullptr, entry->replacements);
    // Three items were offered: a model of size 0, one of size 2 and a broken description. One
    // entry remains, and its size 2.0 identifies it.
    ASSERT_EQ(1u, entry->replacements->size());
    EXPECT_EQ(static_cast<const void*>(appraiser), entry->replacements->at(0).first);
    double size = 0.0;
    ASSERT_TRUE(entry->replacements->at(0).second->model->getValue(1, &size));
    EXPECT_EQ(2.0, size);

    CUTTING_REGISTRATION* beta = FindRegistryEntry(nullptr, "Beta", 0, -1, -1);
    ASSERT_NE(nullptr, beta);
    // A cutting without replacements may have no list or an empty one; both count.
    EXPECT_TRUE(!beta->replacements || beta->replacements->empty());
}

TEST_F(GradingTablesTest, ReferenceDiamondsFillTheirKindsSet)
{
    GradedModel alpha("Alpha", 1.0);
    // Query groups count from 1, so group 1 is the provider's group 0. The reference kinds 1, 2
    // and 3 answer to KIND_SET_1, KIND_SET_VORN and KIND_SET_2.
    const struct {
        int kind, group, matches;
    } cases[] = {
        {KIND_SET_1, 1, 1},     // reference kind 1 of group 0 (group number 1)
        {KIND_SET_1, 3, 0},
        {KIND_SET_VORN, 1, 0},  // kind 2: none offered
        {KIND_SET_2, 1, 0},     // kind 3: none offered
    };
    for (const auto& c : cases) {
        FIXED_CUT_QUERY query;
        query.group = c.group;
        appraiser->queryExtra(&query, c.kind, &alpha);
        EXPECT_EQ(c.matches, query.matchCount) << c.kind << " " << c.group;
        // Each query is released before it leaves scope, also when nothing matched.
        appraiser->queryExtra(&query, KIND_SET_RELEASE, &alpha);
    }

    FIXED_CUT_QUERY query;
    query.group = 1;
    ASSERT_TRUE(appraiser->queryExtra(&query, KIND_SET_1, &alpha));
    // KIND_SET_APPLY works on the match that the KIND_SET_1 call left in the query, so the order
    // of the two matters. It writes into the model it is given.
    ASSERT_TRUE(appraiser->queryExtra(&query, KIND_SET_APPLY, &alpha));
    double size = 0.0;
    ASSERT_TRUE(alpha.getValue(1, &size));
    EXPECT_EQ(3.0, size);  // the first description of the vector
    appraiser->queryExtra(&query, KIND_SET_RELEASE, &alpha);
}

}  // namespace
