// Parameter names, probes of the optimisation parameters, line searches to
// a level's edge, the default Set1 variants and the set figures.

#include "FixedOptimizationSupport.h"
#include "appraise/AppraiseTestSupport.h"

#include "Diamond/ParameterTable.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/FixedOptimization.h"
#include "appraise/ParameterAppraiser.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "appraise/SetFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace fixed_optimization_test {

using namespace gtest_grading;

namespace {

// The expected reports are built from the same formatter the code uses, so they do not depend on
// the wording of the name table.
std::string Name(int id)
{
    char buffer[80];
    FormatParameterName(buffer, sizeof buffer, id);
    return buffer;
}

// An unknown id fails the test and names the id, but the helper still returns, with -1, so the
// checks after it run too.
double Value(DIAMOND_PRICE* model, int id)
{
    double v = -1;
    EXPECT_TRUE(model->getValue(id, &v)) << id;
    return v;
}

// A brilliant-like cube: table 7, girdle 2, crown angle 3, pavilion angle
// 4, heights 5 (crown) and 6 (pavilion), 37 girdle (GIA). Parameter 43 and
// the optimisation parameter 65537 are stored values of their own unless a
// test aliases them; 19 (total height) is derived.
std::unique_ptr<LinkedModel> MakeModel()
{
    auto model = std::make_unique<LinkedModel>();
    model->setCutting(GUID{}, "Cube");
    const double size = 5;
    model->setValue(DIAMOND_PARAMETER_SIZE, &size);
    model->parameters = {{7, 0.57}, {2, 0.03}, {3, 0.6}, {4, 0.71}, {5, 0.15}, {6, 0.43}, {37, 0.03}, {38, 0.15},
                         {43, 0.6}, {65537, 0.0}};
    // With the values above, the total height starts at 0.15 + 0.43 + 0.03 = 0.61.
    model->derived[19] = [](const std::map<int, double>& p) { return p.at(5) + p.at(6) + p.at(2); };
    model->recalculate();
    return model;
}

// The crown height (or its GIA form) follows the table.
void CrownFollowsTable(LinkedModel& model, int heightId)
{
    // The id must leave the stored values, or it would be both stored and derived. With table 0.57
    // and angle 0.6 the formula gives 0.215 * tan(0.6), about 0.147.
    model.parameters.erase(heightId);
    model.derived[heightId] = [](const std::map<int, double>& p) { return (1 - p.at(7)) / 2 * std::tan(p.at(3)); };
}

}  // namespace

TEST(ParameterNameTest, NamesWithoutFittingTableEntry)
{
    // Ids 1 and 32 have table names too long for the smaller buffers.
    struct Case {
        int id;
        int size;
        const char* expected;
    } cases[] = {{65540, 80, "OP_4"},  {32, 18, "AlternateDiameter"}, {32, 80, "DC_AlternateDiameter"},
                 {1, 12, "DC_Diameter"}, {1, 11, "GirdleDiam"},  {9999, 80, "p_9999"}};
    // The size includes the terminating zero. "DC_Diameter" has 11 characters and needs 12 bytes,
    // so with 11 the shorter "GirdleDiam" is taken. Ids from 65536 up count as optimisation
    // parameters: 65540 - 65536 gives "OP_4".
    for (const Case& c : cases) {
        char buffer[80];
        FormatParameterName(buffer, c.size, c.id);
        EXPECT_STREQ(buffer, c.expected) << c.id << " in " << c.size;
    }

    char small[10];
    // Filled with a visible character so that an empty result proves a terminator was written.
    std::memset(small, 'x', sizeof small);
    FormatParameterName(small, sizeof small, 9999);
    EXPECT_STREQ(small, "") << "no fitting name in 10 bytes";

    // A size of zero or less leaves no room even for the terminator, so the buffer must not be
    // touched.
    char untouched[4] = {'a', 'b', 'c', 0};
    FormatParameterName(untouched, 0, 9999);
    FormatParameterName(untouched, -5, 9999);
    EXPECT_STREQ(untouched, "abc");
}

TEST(ProbeTest, AnswersFollowsKeepsOrCannotTell)
{
    auto model = MakeModel();
    CrownFollowsTable(*model, 5);
    const double crownBefore = Value(model.get(), 5);
    // Read 7, write 7: the crown height moves by 0.005 * tan(0.6) = 0.0034.
    EXPECT_EQ(ProbeParameterChange(model.get(), 7, 7, 5, 0.01, 0.001), 3);
    EXPECT_EQ(ProbeParameterChange(model.get(), 7, 7, 5, 0.01, 0.01), 1) << "within a wider tolerance";
    EXPECT_EQ(ProbeParameterChange(model.get(), 7, 7, 6, 0.01, 0.001), 1) << "the pavilion does not follow";
    EXPECT_EQ(ProbeParameterChange(model.get(), 12345, 7, 5, 0.01, 0.001), 2) << "unknown read id";
    EXPECT_EQ(ProbeParameterChange(model.get(), 7, 7, 12345, 0.01, 0.001), 2) << "unknown watch id";
    EXPECT_EQ(ProbeParameterChange(model.get(), 7, 5, 6, 0.01, 0.001), 2) << "a derived value cannot be set";
    EXPECT_DOUBLE_EQ(Value(model.get(), 7), 0.57) << "the model itself is never changed";
    EXPECT_DOUBLE_EQ(Value(model.get(), 5), crownBefore);

    EXPECT_TRUE(ChangesValueBothWays(model.get(), 7, 7, 5, 0.01, 0.001));
    EXPECT_FALSE(ChangesValueBothWays(model.get(), 7, 7, 6, 0.01, 0.001));
    // Callers get a plain bool, so the answer "cannot tell" has to fall on the side of no change.
    EXPECT_FALSE(ChangesValueBothWays(model.get(), 12345, 7, 5, 0.01, 0.001)) << "untestable is not a change";
}

TEST(ProbeTest, KeepsValueFallsBackToHalfTheDelta)
{
    auto model = MakeModel();
    // The total height jumps once parameter 43 leaves 0.6 by more than 0.007.
    model->derived[19] = [](const std::map<int, double>& p) {
        return p.at(6) + (std::fabs(p.at(43) - 0.6) > 0.007 ? 0.5 : 0.0);
    };
    // Parameter 3 is read as 0.6 and 0.61 is written to 43, past the 0.007 threshold, so the
    // height jumps by 0.5. The next probe writes 0.605, which stays below it.
    EXPECT_EQ(ProbeParameterChange(model.get(), 3, 43, 19, 0.01, 0.001), 3);
    EXPECT_EQ(ProbeParameterChange(model.get(), 3, 43, 19, 0.005, 0.001), 1);
    // The full change of 0.01 jumps, but half of it, 0.005, does not, and that is enough. Starting
    // from 0.02, the half is 0.01 and still jumps.
    EXPECT_TRUE(KeepsValueUnderChange(model.get(), 3, 43, 19, 0.01, 0.001));
    EXPECT_FALSE(KeepsValueUnderChange(model.get(), 3, 43, 19, 0.02, 0.001)) << "0.01 still jumps";
    EXPECT_FALSE(KeepsValueUnderChange(model.get(), 12345, 43, 19, 0.01, 0.001));
}

TEST(ProbeTest, WatchedRowsGoThroughThePrimaryMap)
{
    auto model = MakeModel();
    ScriptedAppraiser appraiser;
    std::vector<int> rows;
    // Identity: rows t (7) and b (3) are watched.
    EXPECT_EQ(CollectWatchedRows(rows, FixedHeightWatchList(), model.get(), &appraiser), 2);
    // These are row positions in the watch list and not parameter ids: 0 is t, 1 is h and 2 is b.
    EXPECT_EQ(rows, (std::vector<int>{0, 2}));
    // Mapped away, and row h (2) mapped onto the crown height 5.
    appraiser.primary = {{7, 65537}, {3, 65539}, {2, 5}};
    // The marker 99 shows that the rows are added behind what the vector already holds, while the
    // answer counts only the new ones.
    rows.assign(1, 99);
    EXPECT_EQ(CollectWatchedRows(rows, FixedHeightWatchList(), model.get(), &appraiser), 1);
    EXPECT_EQ(rows, (std::vector<int>{99, 1})) << "appended";
}

// An appraiser without entries in its maps leaves each parameter id as it is, so a test lists only
// the ids it wants redirected.
class CheckParametersTest : public ::testing::Test {
protected:
    void SetUp() override { model = MakeModel(); }
    PrintCapture capture;
    std::unique_ptr<LinkedModel> model;
    ScriptedAppraiser appraiser;
};

TEST_F(CheckParametersTest, NoWatchedRowMeansNoFullHeightReport)
{
    // Sending t and b to optimisation parameters takes both out of the watched rows, so the full
    // height part has nothing to report.
    appraiser.primary = {{7, 65537}, {3, 65539}};
    appraiser.secondary = {{7, 65537}};
    // Makes 65537 another name for the table, so that a change written to OP_1 reaches the crown
    // height and the UpHeight line appears.
    model->alias[65537] = 7;
    CrownFollowsTable(*model, 5);
    EXPECT_EQ(CheckFixedOptimizationParameters(model.get(), &appraiser), 0);
    const PrintedParts out = TakePrintedParts();
    EXPECT_EQ(out.errors, "");
    EXPECT_EQ(out.printed, "UpHeight optimization parameter: 't' (" + Name(7) + ") OP_1->OP_1\n");
}

TEST_F(CheckParametersTest, OnlyTheGiaCrownHeightFollows)
{
    CrownFollowsTable(*model, 38);
    // Row b is now read from 3 but written to 43, a stored value of its own here, so the change
    // never reaches the crown angle.
    appraiser.secondary = {{3, 43}};
    EXPECT_EQ(CheckFixedOptimizationParameters(model.get(), &appraiser), 0);
    const PrintedParts out = TakePrintedParts();
    EXPECT_EQ(out.errors, "");
    // The total height follows neither t (the stored crown height stays)
    // nor 43, so both watched rows are reported.
    const std::string table = Name(7);
    EXPECT_EQ(out.printed, "FullHeight fixed optimization parameter. 't' (" + table + ") " + table + "->" + table +
                               "\nFullHeight fixed optimization parameter. 'b' (" + Name(3) + ") " + Name(3) +
                               "->" + Name(43) + "\nUpHeight_GIA optimization parameter: 't' (" + table + ") " +
                               table + "->" + table + "\n");
}

TEST_F(CheckParametersTest, MissingFindingsAreErrors)
{
    // Every watched row moves the total height, and nothing follows t.
    model->alias[43] = 3;
    model->derived[19] = [](const std::map<int, double>& p) { return p.at(7) + p.at(3); };
    // The answer matches the number of error lines, two here. The tests above, which print reports
    // but no errors, get 0.
    EXPECT_EQ(CheckFixedOptimizationParameters(model.get(), &appraiser), 2);
    const PrintedParts out = TakePrintedParts();
    EXPECT_EQ(out.printed, "");
    EXPECT_EQ(out.errors,
              "FullHeight fixed parameter does not exist.\n"
              "UpHeight parameter does not changed. Problem for Set algorithms.\n");
}

TEST_F(CheckParametersTest, WalksTheThreeSets)
{
    appraiser.selectionCount = 3;
    appraiser.qualityNames = {"Ideal"};
    CheckFixedOptimizationParameters(model.get(), &appraiser);
    // Two of the three selections are not visited, which leaves quality 1, once for each set kind:
    // 24, 28 and 29.
    EXPECT_EQ(appraiser.selections, (std::vector<std::pair<int, int>>{{24, 1}, {28, 1}, {29, 1}}));
}

// Builds figures from the scripted sets and checks each against a grade that depends on the table
// alone, so a test decides by one number whether a member belongs to its quality.
class SetFiguresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = MakeModel();
        appraiser.qualityNames = {"Ideal", "Good"};
        appraiser.colours = {{1, 40}};
        // A member's grade: quality 1 up to a table of 0.6, else 2.
        appraiser.grade = [](DIAMOND_PRICE* d) {
            double t = 0;
            d->getValue(7, &t);
            return t <= 0.6 ? 1 : 2;
        };
        // The global pointer refers to a member of this fixture, so TearDown must clear it before
        // the fixture is destroyed.
        SetOptimizationAppraiserValue(&appraiser);
    }
    void TearDown() override
    {
        SetOptimizationAppraiserValue(nullptr);
        // Figures() returns a finished list of pointers, so deleting an entry cannot disturb the
        // walk along the links of the root.
        for (DIAMOND_ENTRY* figure : Figures())
            delete figure;
    }
    static std::vector<DIAMOND_ENTRY*> Figures()
    {
        std::vector<DIAMOND_ENTRY*> out;
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next()) {
            // The root may link objects of other kinds; this test is what makes the static_cast
            // below valid.
            if (IsDiamondEntry(l->target()))
                out.push_back(static_cast<DIAMOND_ENTRY*>(l->target()));
        }
        return out;
    }
    PrintCapture capture;
    std::unique_ptr<LinkedModel> model;
    ScriptedAppraiser appraiser;
};

TEST_F(SetFiguresTest, KeptMembersAreNamedFiguresAndBadOnesReported)
{
    appraiser.selectionCount = 4;  // two qualities and the unknown one
    // The table 0.65 exceeds 0.6 and is graded 2 although it is listed under quality 1. That
    // member is reported, but it is kept as a figure all the same.
    appraiser.sets[{KIND_SET_1, 1}] = {{{7, 0.55}}, {{7, 0.65}}};
    appraiser.sets[{KIND_SET_1, 2}] = {{{7, 0.62}}};
    MakeSetFigures(model.get(), &appraiser, KIND_SET_1, true);

    std::map<std::string, double> tables;
    for (DIAMOND_ENTRY* figure : Figures()) {
        tables[figure->getName()] = Value(figure->model, 7);
        if (std::string(figure->getName()).rfind("Ideal", 0) == 0) {
            EXPECT_EQ(figure->placed->defaultColour, 40);
        }
    }
    EXPECT_EQ(tables, (std::map<std::string, double>{
                          {"Ideal # 1 (set)", 0.55}, {"Ideal # 2 (set)", 0.65}, {"Good # 1 (set)", 0.62}}));
    EXPECT_EQ(TakePrintedParts().errors, "Diamond Ideal # 2 (set) is not in target group\n");
    // One release for each of the two qualities visited; the unknown selection has no set to
    // release.
    EXPECT_EQ(appraiser.releases, 2);
    EXPECT_DOUBLE_EQ(Value(model.get(), 7), 0.57) << "the model is never changed";
}

TEST_F(SetFiguresTest, WithoutKeepNothingStaysAndThreeSelectionsVisitQualityOne)
{
    appraiser.selectionCount = 3;
    appraiser.sets[{KIND_SET_2, 1}] = {{{7, 0.65}}};
    // Listed for quality 2 but graded 1, so it would cause a second report if quality 2 were
    // visited.
    appraiser.sets[{KIND_SET_2, 2}] = {{{7, 0.55}}};
    MakeSetFigures(model.get(), &appraiser, KIND_SET_2, false);
    EXPECT_TRUE(Figures().empty());
    EXPECT_EQ(appraiser.selections, (std::vector<std::pair<int, int>>{{KIND_SET_2, 1}}));
    // Members are checked against their quality even when no figure is kept.
    EXPECT_EQ(TakePrintedParts().errors, "Diamond Ideal # 1 (set) is not in target group\n");
}

TEST_F(SetFiguresTest, NoSelectionCountMakesNothing)
{
    appraiser.selectionCount = 0;
    appraiser.sets[{KIND_SET_1, 1}] = {{{7, 0.55}}};
    MakeSetFigures(model.get(), &appraiser, KIND_SET_1, true);
    EXPECT_TRUE(appraiser.selections.empty());
    EXPECT_TRUE(Figures().empty());
    const PrintedParts out = TakePrintedParts();
    EXPECT_EQ(out.printed + out.errors, "");
}

class PushTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = MakeModel();
        // Level 1 while the crown height stays at most 0.2; quality 0 above 1.
        appraiser.grade = [this](DIAMOND_PRICE* d) {
            ++tests;
            double h = 0;
            d->getValue(5, &h);
            return h <= limit ? 1 : h > 1 ? 0 : 2;
        };
    }
    std::unique_ptr<LinkedModel> model;
    ScriptedAppraiser appraiser;
    double limit = 0.2;
    int tests = 0;
};

TEST_F(PushTest, WholeStepWhenTheTrialStaysInTheLevel)
{
    double result = 0;
    ASSERT_TRUE(PushToLevelLimit(result, model.get(), &appraiser, 1, 5, 5, 0.03, 1e-5));
    EXPECT_DOUBLE_EQ(result, 0.18);
    // The trial at 0.15 + 0.03 = 0.18 is still within 0.2, so one grading settles it and no
    // bisection follows.
    EXPECT_EQ(tests, 1);
    EXPECT_DOUBLE_EQ(Value(model.get(), 5), 0.15) << "the search works on copies";
}

TEST_F(PushTest, BisectsToTheToleranceWhenTheStepLeavesTheLevel)
{
    struct Case {
        double limit;
        double step;
        int level;
        double expected;
    } cases[] = {
        {0.2, 0.3, 1, 0.2},    // edge inside the step
        {0.15, 0.3, 1, 0.15},  // every midpoint fails: the start value
        {0.2, 2.0, 2, 1.0},    // quality 0 is never inside a level
        {0.2, -0.3, 1, -0.15}, // downwards the whole step passes
    };
    // In the first case the full step reaches 0.45 and fails, so the search closes in on 0.2. In
    // the third, level 2 also accepts quality 1, so the start at 0.15 counts as inside and the
    // edge lies at 1.0, where the quality turns to 0.
    for (const Case& c : cases) {
        limit = c.limit;
        double result = -9;
        ASSERT_TRUE(PushToLevelLimit(result, model.get(), &appraiser, c.level, 5, 5, c.step, 1e-5));
        // The result may fall short of the edge by up to the tolerance but must not pass it, since
        // a value beyond it would already be outside the level.
        EXPECT_LE(result, c.expected + 1e-12) << c.step;
        EXPECT_NEAR(result, c.expected, 1e-5) << c.step;
    }
    double result = 7;
    EXPECT_FALSE(PushToLevelLimit(result, model.get(), &appraiser, 1, 12345, 5, 0.3, 1e-5));
    // A parameter that cannot be read makes the search fail and leaves the caller's result as it
    // was.
    EXPECT_EQ(result, 7);
}

// A fixed-cut list that records what is added.
class RecordingList : public FixedCutList {
public:
    struct Added {
        std::vector<int32_t> ids;
        std::vector<double> values;
        std::string cutting;
        int group;
    };
    bool addParameters(const int32_t* ids, const double* values, int count, const char* cuttingName,
                       int group) override
    {
        // Copies the arrays, because the caller's pointers need not outlive the call. The base
        // class is not called, so the list itself stays empty and its own checks do not apply.
        added.push_back({{ids, ids + count}, {values, values + count}, cuttingName, group});
        return true;
    }
    std::vector<Added> added;
};

TEST_F(PushTest, DefaultSetAddsFourVariantsAtTheLevel)
{
    // With 43 standing for the crown angle 3, steps written to 43 show up in the recorded crown
    // angle.
    model->alias[43] = 3;
    limit = 100;  // every trial stays in the level: whole steps
    const double crown = 0.6;
    // 30 degrees in radians, the size of one crown step. Two steps from 0.6 give about 1.647 and
    // one step about 1.124.
    const double thirty = 0.5235987755982988;
    RecordingList set;
    FillDefaultSet(&set, model.get(), &appraiser, 2);
    ASSERT_EQ(set.added.size(), 4u);
    // Tables 1 and 2 turn the crown angle twice, 3 and 4 once.
    const double crowns[] = {crown + 2 * thirty, crown + 2 * thirty, crown + thirty, crown + thirty};
    for (size_t v = 0; v < 4; ++v) {
        const RecordingList::Added& a = set.added[v];
        EXPECT_EQ(a.ids, (std::vector<int32_t>{3, 7, 37, 4}));
        // The level passed to FillDefaultSet becomes the group of each variant, which is how a
        // later selection finds them.
        EXPECT_EQ(a.group, 2);
        EXPECT_EQ(a.cutting, "Cube");
        EXPECT_NEAR(a.values[0], crowns[v], 1e-12) << v;
        EXPECT_DOUBLE_EQ(a.values[1], 0.57);
    }
    EXPECT_DOUBLE_EQ(Value(model.get(), 3), crown);
}

TEST_F(PushTest, PushStepsWorkOnACopy)
{
    // Each row holds the parameter read, the one written, the step and the tolerance; the row of
    // zeros ends the table.
    const PUSH_STEP table[] = {{5, 5, 0.3, 1e-5}, {2, 2, 0.3, 1e-5}, {0, 0, 0, 0}};
    // The result is a new model that the caller must delete. Height 5 stops at the edge 0.2, while
    // girdle 2 takes its whole step, 0.03 + 0.3 = 0.33.
    std::unique_ptr<DIAMOND_PRICE> pushed(ApplyPushSteps(model.get(), &appraiser, 1, table));
    ASSERT_NE(pushed, nullptr);
    EXPECT_NEAR(Value(pushed.get(), 5), 0.2, 1e-5);
    EXPECT_NEAR(Value(pushed.get(), 2), 0.33, 1e-12) << "the girdle does not touch the grade";
    EXPECT_DOUBLE_EQ(Value(model.get(), 5), 0.15);
}

class AppraiserSetsTest : public atest::AppraiseTest {
protected:
    void SetUp() override
    {
        atest::AppraiseTest::SetUp();
        // Entries are added by cutting name, and a name that is not registered would be refused.
        ASSERT_NE(RegisterCutting(atest::MakeCube("Cube", 1, 5), "Cube", "Cube", nullptr, 0), nullptr);
    }
};

TEST_F(AppraiserSetsTest, SetKindsSelectApplyAndRelease)
{
    ParameterAppraiser appraiser(3, "Sets");
    const int32_t ids[] = {7};
    const double tables[] = {0.55, 0.65};
    ASSERT_TRUE(appraiser.fixedCutList(1)->addParameters(ids, &tables[0], 1, "Cube", 1));
    // Lists 1 and 2 get different tables, so the value applied later tells which list it came
    // from.
    ASSERT_TRUE(appraiser.fixedCutList(2)->addParameters(ids, &tables[1], 1, "Cube", 1));
    std::unique_ptr<DIAMOND_PRICE> model(atest::MakeCube("Cube", 1, 5));

    FIXED_CUT_QUERY query;
    query.group = 1;
    ASSERT_EQ(appraiser.queryExtra(&query, KIND_SET_2, model.get()), 1);
    EXPECT_EQ(query.matchCount, 1);
    std::unique_ptr<DIAMOND_PRICE> member(model->cloneSelf());
    // The apply kind names no set: the query remembers the list it was filled from, so a selection
    // has to come first.
    ASSERT_EQ(appraiser.queryExtra(&query, KIND_SET_APPLY, member.get()), 1);
    EXPECT_DOUBLE_EQ(Value(member.get(), 7), 0.65) << "applied from Set2";
    EXPECT_EQ(appraiser.queryExtra(&query, KIND_SET_RELEASE, model.get()), 1);
    EXPECT_TRUE(query.matches.empty());

    FIXED_CUT_QUERY none;
    EXPECT_EQ(appraiser.queryExtra(&none, KIND_SET_APPLY, member.get()), 0) << "no list selected yet";
    EXPECT_EQ(appraiser.queryExtra(&none, KIND_SET_VORN, model.get()), 1);
    // Selecting from an empty set still succeeds; the caller must look at matchCount to learn that
    // nothing was found.
    EXPECT_EQ(none.matchCount, 0) << "the vorn set is empty";
    EXPECT_EQ(appraiser.queryExtra(nullptr, KIND_SET_1, model.get()), 0);
}

TEST_F(AppraiserSetsTest, FillKindAddsDefaultVariantsOnlyToAnEmptyGroup)
{
    ParameterAppraiser appraiser(4, "Fill");
    std::unique_ptr<DIAMOND_PRICE> model(atest::MakeCube("Cube", 1, 5));
    FIXED_CUT_QUERY query;
    query.group = 2;
    // Group 2 has no entries yet, so the four default variants are added to Set1, which is list 1.
    EXPECT_EQ(appraiser.queryExtra(&query, KIND_SET_FILL, model.get()), 1);
    const int filled = appraiser.fixedCutList(1)->count();
    EXPECT_EQ(filled, 4);
    EXPECT_EQ(appraiser.queryExtra(&query, KIND_SET_FILL, model.get()), 1);
    // Without this rule each call would add four more copies and bury entries the user has placed
    // in the group.
    EXPECT_EQ(appraiser.fixedCutList(1)->count(), filled) << "a group with entries is left alone";
    query.group = 2;
    ASSERT_EQ(appraiser.queryExtra(&query, KIND_SET_1, model.get()), 1);
    EXPECT_EQ(query.matchCount, 4) << "the variants carry the level as group";
}

}  // namespace fixed_optimization_test
