// Relation analysis of a cut's parameters, the independent-subset search
// and the analyser's summaries, search and fixedcut records.

#include "FixedOptimizationSupport.h"

#include "Diamond/ParameterTable.h"
#include "appraise/AppraiserAnalyser.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/SearchPipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

namespace appraiser_analyser_test {

using namespace gtest_grading;

namespace {

// Ids of the model below.
enum : int {
    FREE = 2,         // moves only itself
    CROWN = 5,        // moves itself and the read-only total
    PAVILION = 6,     // aliased by TWIN
    TOTAL = 19,       // crown + pavilion, read only
    IGNORED = 20,     // read only, never moves
    COUPLED = 23,     // moves DRIVEN as well
    TWIN = 24,        // writes and reads PAVILION
    DRIVEN = 33,      // moves only itself
    GIRDLE = 37,      // moves itself (and GIRDLE_MM, which scales with size)
    GIRDLE_MM = 53,
};

// The plain model has nine ids. coupled adds COUPLED and DRIVEN, the one pair in which setting a
// parameter moves another that can itself be set. The order of idList matters, as the analyser's
// lists and summaries follow it.
std::unique_ptr<LinkedModel> Model(bool coupled)
{
    auto m = std::make_unique<LinkedModel>();
    const double size = 6.5;
    m->setValue(1, &size);
    m->parameters = {{FREE, 0.55}, {CROWN, 0.15}, {PAVILION, 0.43}, {GIRDLE, 0.03}};
    // at() throws for a missing key, so CROWN and PAVILION must stay among the stored parameters.
    // The total starts at 0.15 + 0.43 = 0.58.
    m->derived[TOTAL] = [](const std::map<int, double>& p) { return p.at(CROWN) + p.at(PAVILION); };
    m->derived[IGNORED] = [](const std::map<int, double>&) { return 1.5; };
    m->alias[TWIN] = PAVILION;
    m->idList = {1, FREE, CROWN, PAVILION, TOTAL, IGNORED, TWIN, GIRDLE, GIRDLE_MM};
    if (coupled) {
        m->parameters[COUPLED] = 0.2;
        m->parameters[DRIVEN] = 0.3;
        // The starting values already fit this rule, 0.2 + 0.1 = 0.3. The added 0.1 keeps the two
        // from being proportional: 0.3 / 0.2 is 1.5, but 0.5 / 0.4 is 1.25.
        m->effects[COUPLED] = [](std::map<int, double>& p, double v) { p[DRIVEN] = v + 0.1; };
        m->idList.push_back(COUPLED);
        m->idList.push_back(DRIVEN);
    }
    m->recalculate();
    return m;
}

// Null means that the id has no record, which some tests expect. The pointer goes into the list
// and holds only while the list is unchanged.
const PARAMETER_RELATION* Find(const RelationList& list, int id)
{
    for (const auto& r : list) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

std::string Name(int id)
{
    char name[180];
    FormatParameterName(name, sizeof name, id);
    return name;
}

}  // namespace

TEST(ParameterRelationTest, SweepsFindWhatEachParameterMoves)
{
    auto model = Model(true);
    RelationList relations;
    std::vector<double> progress;
    ProgressReporter reporter([&](double f) { progress.push_back(f); });
    AnalyseParameterRelations(relations, model.get(), 1, nullptr, &reporter);

    // The coupled model lists 11 ids. The size and GIRDLE_MM get no record, which leaves 9.
    ASSERT_EQ(relations.size(), 9u) << "no record for the size or the size-proportional length";
    ASSERT_EQ(progress.size(), 9u) << "one report before each sweep";
    EXPECT_DOUBLE_EQ(progress[0], 0.0);
    // The reports are k / 9 for k = 0 to 8, made before sweep k, so 1.0 is not reported at the
    // end.
    EXPECT_DOUBLE_EQ(progress[8], 8.0 / 9.0);
    EXPECT_EQ(Find(relations, 1), nullptr);
    EXPECT_EQ(Find(relations, GIRDLE_MM), nullptr);

    struct Case {
        int id;
        std::vector<int32_t> depend;  // in the order first seen
    };
    // Setting PAVILION moves TOTAL through the sum and TWIN through the alias. Setting TWIN writes
    // the same stored value and so gives the same list. TOTAL and IGNORED refuse to be set and
    // move nothing, which leaves their lists empty.
    const Case cases[] = {
        {FREE, {FREE}},
        {CROWN, {CROWN, TOTAL}},
        {PAVILION, {PAVILION, TOTAL, TWIN}},
        {TWIN, {PAVILION, TOTAL, TWIN}},
        {TOTAL, {}},
        {IGNORED, {}},
        {COUPLED, {COUPLED, DRIVEN}},
        {DRIVEN, {DRIVEN}},
        {GIRDLE, {GIRDLE}},
    };
    for (const Case& c : cases) {
        const PARAMETER_RELATION* r = Find(relations, c.id);
        ASSERT_NE(r, nullptr) << c.id;
        EXPECT_EQ(r->depend, c.depend) << c.id;
    }
    // The relation is recorded on both sides, so each of the two names the other.
    EXPECT_EQ(Find(relations, PAVILION)->identical, std::vector<int32_t>{TWIN});
    EXPECT_EQ(Find(relations, TWIN)->identical, std::vector<int32_t>{PAVILION});
    EXPECT_TRUE(Find(relations, FREE)->identical.empty());
    EXPECT_TRUE(Find(relations, COUPLED)->relative.empty()) << "the offset breaks the ratio";

    // Read only means a record with an empty depend list. An id without a record does not count as
    // read only.
    EXPECT_TRUE(IsReadOnlyParameter(relations, IGNORED));
    EXPECT_FALSE(IsReadOnlyParameter(relations, GIRDLE_MM)) << "no record";
    EXPECT_TRUE(IsIndependentParameter(*Find(relations, FREE)));
    // CROWN moves TOTAL and so is not independent by the strict rule. It passes the wider one
    // because TOTAL is read only. COUPLED fails both, since DRIVEN can be set.
    EXPECT_FALSE(IsIndependentParameter(*Find(relations, CROWN)));
    EXPECT_TRUE(IsIndependentWithReadOnly(relations, *Find(relations, CROWN)));
    EXPECT_FALSE(IsIndependentWithReadOnly(relations, *Find(relations, COUPLED)));
    // Both of the others that PAVILION moves are accounted for: TWIN is identical to it and TOTAL
    // is read only.
    EXPECT_TRUE(IsIdenticalRelativeReadOnly(relations, *Find(relations, PAVILION)));
    EXPECT_TRUE(AreSimilarParameters(*Find(relations, PAVILION), *Find(relations, TWIN)));
    EXPECT_FALSE(AreSimilarParameters(*Find(relations, FREE), *Find(relations, GIRDLE)));
}

TEST(ParameterRelationTest, ProportionalParametersKeepTheirRatio)
{
    auto model = Model(false);
    // 1.1 is 2 x 0.55, so the ratio already holds before the first sweep moves FREE.
    model->parameters[41] = 1.1;  // always 2 x FREE
    model->effects[FREE] = [](std::map<int, double>& p, double v) { p[41] = 2 * v; };
    model->idList.push_back(41);
    RelationList relations;
    AnalyseParameterRelations(relations, model.get(), 1, nullptr, nullptr);
    const PARAMETER_RELATION* free = Find(relations, FREE);
    ASSERT_NE(free, nullptr);
    ASSERT_EQ(free->relative.size(), 1u);
    EXPECT_EQ(free->relative[0].id, 41);
    // The ratio is that of the other parameter to this one: 41 over FREE gives 2, not 0.5.
    EXPECT_NEAR(free->relative[0].ratio, 2.0, 1e-9);
    EXPECT_FALSE(free->diameterRatio) << "its value moved while the size stayed";
}

TEST(ParameterRelationTest, NeverMoreThanAHundredRecordsAndTheStopFlagEndsTheSweeps)
{
    auto model = std::make_unique<LinkedModel>();
    const double size = 5;
    model->setValue(1, &size);
    // The list holds 151 ids, the size and 150 parameters from 1000 to 1149. The size gets no
    // record, so the hundredth record is that of 1099.
    model->idList = {1};
    for (int i = 0; i < 150; ++i) {
        model->parameters[1000 + i] = 0.1 + i;
        model->idList.push_back(1000 + i);
    }
    model->recalculate();
    // The flag is up before the call. The records are made all the same, and only the sweeps that
    // would fill their depend lists are left out.
    std::atomic<uint8_t> stop{1};
    std::vector<double> progress;
    ProgressReporter reporter([&](double f) { progress.push_back(f); });
    RelationList relations;
    AnalyseParameterRelations(relations, model.get(), 1, &stop, &reporter);
    EXPECT_EQ(relations.size(), 100u);
    EXPECT_EQ(relations.back().id, 1099);
    for (const auto& r : relations)
        EXPECT_TRUE(r.depend.empty()) << "stopped before any sweep";
    // A report comes just before its sweep, so without sweeps there is none.
    EXPECT_TRUE(progress.empty());
}

TEST(AppraiserRangeTest, SubstituteOnlyWithTheSameDependList)
{
    QUALITY_BOUNDS_TABLE table;
    const int ids[] = {PAVILION};
    const MASS_RANGE groups[] = {{0, 10}};
    const int qualities[] = {1, 2};
    // One {min, max} pair for each quality: 0.40 to 0.45 for quality 1 and 0.38 to 0.48 for
    // quality 2. The table has a column for PAVILION only, so a range for another id has to come
    // through its relations.
    const double values[] = {0.40, 0.45, 0.38, 0.48};
    SetBoundsTable(table, 1, ids, 1, groups, 2, qualities, values, nullptr);

    RelationList relations(3);
    // The last two lists are the identical ids and the depend list. TWIN and 7 are both identical
    // to PAVILION, but only TWIN moves the same parameters. TWIN's list has them in another order,
    // which must not matter.
    relations[0] = {PAVILION, 0.43, {}, {}, {TWIN, 7}, {PAVILION, TWIN}};
    relations[1] = {TWIN, 0.43, {}, {}, {PAVILION}, {TWIN, PAVILION}};
    relations[2] = {7, 0.43, {}, {}, {PAVILION}, {7}};

    struct Case {
        int id;
        int level;
        bool found;
        int resultId;
        double low, high;
    };
    const Case cases[] = {
        {PAVILION, 1, true, PAVILION, 0.40, 0.45},
        {PAVILION, 2, true, PAVILION, 0.38, 0.48},
        {TWIN, 1, true, PAVILION, 0.40, 0.45},  // same depend set
        {7, 1, false, 0, 0, 0},                 // identical, other depend list
        {99, 1, false, 0, 0, 0},                // no record
    };
    for (const Case& c : cases) {
        int32_t result = 0;
        double low = 0, high = 0;
        EXPECT_EQ(AppraiserRangeOf(result, low, high, 0, c.level, c.id, &table, relations), c.found) << c.id;
        // The result id and the bounds are compared only when a range was found. For the other
        // cases the answer false is all that is checked.
        if (c.found) {
            EXPECT_EQ(result, c.resultId) << c.id;
            EXPECT_DOUBLE_EQ(low, c.low) << c.id;
            EXPECT_DOUBLE_EQ(high, c.high) << c.id;
        }
    }
    int32_t result = 0;
    double low = 0, high = 0;
    // PAVILION has a range in the table above, so it is the null table alone that makes this fail.
    EXPECT_FALSE(AppraiserRangeOf(result, low, high, 0, 1, PAVILION, nullptr, relations));
}

TEST(IndependentSubsetTest, ChoosesALargestSubsetWhereNoneMovesAnEarlierOne)
{
    // 10 moves 11 and 12; 11 moves 12; 12 and 13 move themselves.
    RelationList relations(4);
    relations[0] = {10, 1, {}, {}, {}, {10, 11, 12}};
    relations[1] = {11, 1, {}, {}, {}, {11, 12}};
    relations[2] = {12, 1, {}, {}, {}, {12}};
    relations[3] = {13, 1, {}, {}, {}, {13}};

    struct Case {
        // Candidates are positions in relations, not parameter ids: {2, 3} stands for the
        // parameters 12 and 13. The results hold ids.
        std::vector<int> candidates;
        size_t size;
    };
    // All four can be taken if 10 comes before 11 and 11 before 12. A later choice may not move an
    // earlier one: 11 moves 12 and so cannot follow it, while 12 moves only itself and may come
    // after both. 13 fits anywhere.
    const Case cases[] = {
        {{0}, 1},
        {{0, 1, 2, 3}, 4},  // 12, 11, 10 in that order, and 13
        {{2, 3}, 2},
        {{}, 0},
    };
    for (const Case& c : cases) {
        std::vector<SubsetArray> result;
        FindIndependentSubset(result, c.candidates, relations);
        // Even an empty candidate list gives one array, which holds nothing but the count 0.
        ASSERT_EQ(result.size(), 1u);
        const SubsetArray& a = result[0];
        // The first element of an array is the number of ids that follow, so {2, 12, 13} has three
        // elements.
        ASSERT_EQ(a.size(), static_cast<size_t>(a[0]) + 1);
        EXPECT_EQ(static_cast<size_t>(a[0]), c.size);
        // The ids start at index 1, after the count. Each is checked against those before it and
        // not those after it, as moving a later choice is allowed.
        for (int i = 1; i <= a[0]; ++i) {
            const PARAMETER_RELATION* r = Find(relations, a[static_cast<size_t>(i)]);
            for (int j = 1; j < i; ++j) {
                EXPECT_EQ(std::count(r->depend.begin(), r->depend.end(), a[static_cast<size_t>(j)]), 0)
                    << r->id << " moves an earlier choice";
            }
        }
    }

    // Extending a chosen set keeps it first, never repeats it and adds
    // nothing that moves it (10 and 11 move 12).
    std::vector<SubsetArray> extended;
    const int32_t chosen[] = {12};
    ExtendIndependentSubset(extended, chosen, 1, 9, relations, {0, 1, 2, 3}, -1, 100);
    ASSERT_EQ(extended.size(), 1u);
    // Of the four candidates, 10 and 11 would move 12, and 12 is already chosen. Only 13 is left
    // to add.
    EXPECT_EQ(extended[0], (SubsetArray{2, 12, 13}));
    std::vector<SubsetArray> limited;
    // With 1 where the call above has 9, nothing may be added to the one id already chosen: the
    // answer is 0 and no array is stored.
    EXPECT_EQ(ExtendIndependentSubset(limited, chosen, 1, 1, relations, {0, 1, 2, 3}, -1, 5), 0);
    EXPECT_TRUE(limited.empty());
}

namespace {

// Grades 1 while FREE is at most 0.5, else 2; its table bounds FREE and
// COUPLED.
class AnalyserAppraiser : public ScriptedAppraiser {
public:
    // The bounds run by mass group, then quality, then id, 2 x 1 x 2 pairs in all. The first
    // group's pairs are all 0. The second group gives FREE 0.4 to 0.6 and COUPLED 0.1 to 0.3.
    AnalyserAppraiser()
    {
        const int ids[] = {FREE, COUPLED};
        const MASS_RANGE groups[] = {{0.5, 2}, {0, 50}};
        const int qualities[] = {1};
        const double values[] = {0, 0, 0, 0, 0.4, 0.6, 0.1, 0.3};
        SetBoundsTable(table, 2, ids, 2, groups, 1, qualities, values, nullptr);
        // The function keeps a pointer to this object, so the appraiser must stay where it was
        // built. A copy would go on using the flags of the first one.
        grade = [this](DIAMOND_PRICE* d) {
            if (released)
                usedAfterRelease = true;
            // If FREE cannot be read, v may stay 0, and the diamond is then graded 1.
            double v = 0;
            d->getValue(FREE, &v);
            return v <= 0.5 ? 1 : 2;
        };
    }
    // Replaces the empty table of the base class with the one filled above, and notes a call that
    // comes after the release.
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override
    {
        if (released)
            usedAfterRelease = true;
        return &table;
    }
    QUALITY_BOUNDS_TABLE table;
    // Both flags are atomic because the analysis can run on a thread of its own while the test
    // goes on.
    std::atomic<bool> released{false};
    std::atomic<bool> usedAfterRelease{false};
};

// The search goes on one character after each hit, so hits that overlap are counted as well.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class AppraiserAnalyserTest : public ::testing::Test {
protected:
    PrintCapture capture;
};

}  // namespace

TEST_F(AppraiserAnalyserTest, SummariesGroupTheParameters)
{
    auto model = Model(false);
    AnalyserAppraiser appraiser;
    EXPECT_EQ(RunAppraiserAnalyser(model.get(), &appraiser), 0);
    const std::string printed = TakePrinted();

    // The seven parameters with a record all find a place: two read only, two independent, CROWN
    // with its read-only total, and PAVILION with TWIN. Within a group they follow the model's
    // idList. TWIN gets no heading of its own, since it stands under PAVILION.
    const std::string expected = "Summaries:\n\n"
                                 "RO:\n    " + Name(TOTAL) + ":\n    " + Name(IGNORED) + ":\nTotal 2:\n\n"
                                 "Independend:\n    " + Name(FREE) + ":\n    " + Name(GIRDLE) + ":\nTotal 2:\n\n"
                                 "Independend+RO:\n    " + Name(CROWN) + ": " + Name(TOTAL) + "\nTotal 1:\n\n"
                                 "Similar parameters:\n    " + Name(PAVILION) + ":\n      " + Name(TWIN) +
                                 "\nTotal 1:\n\n"
                                 "Identical+relative+RO:\n    " + Name(PAVILION) + ": " + Name(TWIN) + ", " +
                                 Name(TOTAL) + "\nTotal 1:\n\n"
                                 "\n";
    // Only the start of the text is compared word for word. The output of the search comes after
    // it and is checked by counting its records.
    EXPECT_EQ(printed.substr(0, expected.size()), expected) << printed;
    EXPECT_EQ(printed.find("Do not groupped:"), std::string::npos);
    EXPECT_EQ(printed.find("Depend list:"), std::string::npos) << "no parameter left";

    // FREE is searched on 8 points of its range for 1 carat, half of them
    // graded 1; COUPLED is not in this model.
    EXPECT_EQ(Count(printed, "OptimizationSet1:"), 4u) << printed;
    EXPECT_EQ(Count(printed, "OptimizationSet2:"), 1u) << printed;
}

TEST_F(AppraiserAnalyserTest, UngroupedParametersGetADependList)
{
    // COUPLED moves DRIVEN, which is neither read only nor identical to it, so no earlier group
    // takes it. DRIVEN moves only itself and does not turn up among the ungrouped ones.
    auto model = Model(true);
    AnalyserAppraiser appraiser;
    RunAppraiserAnalyser(model.get(), &appraiser);
    const std::string printed = TakePrinted();
    EXPECT_NE(printed.find("Do not groupped:\n    " + Name(COUPLED) + ": (depend: " + Name(DRIVEN) + ")\nTotal 1:\n\n"),
              std::string::npos)
        << printed;
    // A single candidate has nothing to conflict with, so the subset search returns it as its own
    // result.
    EXPECT_NE(printed.find("\nDepend list:\n    Candidate: " + Name(COUPLED) + "\n    Result: " + Name(COUPLED) +
                           "\nTotal 1:\n\n"),
              std::string::npos)
        << printed;
}

TEST_F(AppraiserAnalyserTest, FindMaximumRunsOnItsOwnThreadAndHoldsTheAppraiser)
{
    auto model = Model(false);
    auto* appraiser = new AnalyserAppraiser;
    // Static, so that the release function below can count in it without capturing anything. It is
    // set to 0 separately, because a static keeps its value if the test runs again in the same
    // process.
    static std::atomic<int> releases;  // the deferred release runs on the "Run" thread
    releases = 0;
    AddParameterAppraiser(
        appraiser,
        [](void* a) {
            auto* held = static_cast<AnalyserAppraiser*>(a);
            // The flag goes up before the object is deleted. The release function deletes the
            // appraiser itself, so the test must not touch the pointer once the run has ended.
            held->released = true;
            ++releases;
            EXPECT_FALSE(held->usedAfterRelease);
            delete held;
        },
        appraiser);

    // The 0 means that the run was started, not that it is done. Its output is complete only after
    // the wait below.
    EXPECT_EQ(FindMaximumForDiamond(model.get(), appraiser), 0);
    model.reset();  // the run works on its own copy
    // Without the run's hold, this would release and delete the appraiser at once, while the
    // analysis still needs it.
    RemoveParameterAppraiser(appraiser);
    EXPECT_EQ(releases, 0) << "the run still holds the appraiser";
    // The wait has to come before the release count and the printed text are read, as both come
    // from the other thread.
    WaitForAppraiserAnalysers();
    EXPECT_EQ(releases, 1);

    const std::string printed = TakePrinted();
    EXPECT_NE(printed.find("Summaries:"), std::string::npos);
    // The same counts as in the direct run above: the separate thread and the copied model must
    // not change the result.
    EXPECT_EQ(Count(printed, "OptimizationSet1:"), 4u) << printed;
    EXPECT_EQ(Count(printed, "OptimizationSet2:"), 1u) << printed;
}

TEST(AppraiserHoldTest, ReleaseWaitsForTheLastHold)
{
    static int releases;
    releases = 0;
    ScriptedAppraiser appraiser;
    AddParameterAppraiser(&appraiser, [](void*) { ++releases; }, nullptr);
    // Holds are counted, so two of them need two ends. Removing the appraiser only notes that a
    // release is due, and the end of the last hold carries it out.
    HoldAppraiser(&appraiser);
    HoldAppraiser(&appraiser);
    RemoveParameterAppraiser(&appraiser);
    EXPECT_EQ(releases, 0);
    EndAppraiserHold(&appraiser);
    EXPECT_EQ(releases, 0);
    EndAppraiserHold(&appraiser);
    EXPECT_EQ(releases, 1);
    EndAppraiserHold(&appraiser);  // no hold left: nothing happens
    EXPECT_EQ(releases, 1);

    // The same appraiser can be added again after its release. With its holds used up, removing it
    // takes the count from 1 to 2 straight away.
    AddParameterAppraiser(&appraiser, [](void*) { ++releases; }, nullptr);
    RemoveParameterAppraiser(&appraiser);
    EXPECT_EQ(releases, 2) << "without a hold the release is at once";
}

}  // namespace appraiser_analyser_test
