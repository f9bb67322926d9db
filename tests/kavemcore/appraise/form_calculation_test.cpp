// The diamond-form calculation: grids over the checked parameters within
// the optimisation appraiser's ranges, the printed bests and their
// rebuild check, the test solutions and the saved tsmx files.

#include "FormTestSupport.h"

#include "Diamond/CalculatorRecords.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "appraise/FormCalculation.h"
#include "document/ParameterNames.h"
#include "Diamond/RecordBufferArray.h"
#include "document/DiamondStorage.h"
#include "mainlib/Object.h"
#include "ui/toolkit/Panel.h"

#include <filesystem>
#include <fstream>
#include <regex>

namespace form_calculation_test {

using namespace gtest_grading;

namespace {

// Parameter ids used by the cubes. COUPLED and DRIVEN are present just in the coupled variant,
// where setting the first moves the second.
enum : int {
    FREE = 2,
    CROWN = 5,
    GIRDLE = 37,
    COUPLED = 23,
    DRIVEN = 33,
    UNKNOWN = 1000,  // no cutting knows it
};

// Makes a model with freely settable parameters under any cutting name. The name decides how far
// the rebuild check gets after a calculation, so tests choose it on purpose.
std::unique_ptr<LinkedModel> Cube(const char* cutting, bool coupled)
{
    auto m = std::make_unique<LinkedModel>();
    m->setCutting(GUID{}, cutting);
    const double size = 6.5;
    m->setValue(1, &size);
    m->parameters = {{FREE, 0.55}, {CROWN, 0.15}, {GIRDLE, 0.03}, {UNKNOWN, 0.5}};
    m->idList = {1, FREE, CROWN, GIRDLE, UNKNOWN};
    if (coupled) {
        m->parameters[COUPLED] = 0.2;
        m->parameters[DRIVEN] = 0.3;
        // Setting COUPLED to v puts DRIVEN at v + 0.1. The starting values 0.2 and 0.3 already
        // agree with this.
        m->effects[COUPLED] = [](std::map<int, double>& p, double v) { p[DRIVEN] = v + 0.1; };
        m->idList.push_back(COUPLED);
        m->idList.push_back(DRIVEN);
    }
    m->recalculate();
    return m;
}

// Grades everything 1 ("Ex") within its table of one quality row.
class RangeAppraiser : public ScriptedAppraiser {
public:
    // The bounds are lower and upper limits in pairs, in the order of the ids: {FREE, GIRDLE} with
    // {0.5, 0.6, 0.02, 0.04} lets FREE run from 0.5 to 0.6 and GIRDLE from 0.02 to 0.04.
    RangeAppraiser(const std::vector<int>& ids, const std::vector<double>& bounds)
        : table(MakeTable(ids, {1}, bounds))
    {
        // As no diamond is turned down, the "Inside group" count in the output equals the number
        // checked.
        grade = [](DIAMOND_PRICE*) { return 1; };
        qualityNames = {"Ex"};
    }
    // The table stays owned by the appraiser, which therefore has to outlive the run. The tests
    // declare it before the job for that reason.
    QUALITY_BOUNDS_TABLE* tableFor(DIAMOND_PRICE*) override { return table.get(); }
    std::unique_ptr<QUALITY_BOUNDS_TABLE> table;
};

// Records what the calculation reports to its panel. Status kind 2 is the one the tests count as
// hiding the progress; other kinds are ignored.
struct FakePanel : FormCalculationPanel {
    void setStatus(int kind, double value) override
    {
        if (kind == 2)
            hidden.push_back(value);
    }
    void endJob(std::atomic<uint8_t>* flag) override { ended.push_back(flag); }
    std::vector<double> hidden;
    std::vector<std::atomic<uint8_t>*> ended;
};

// The lookup returns 0 on success. An id without a name falls back to its number, so expected
// texts can be built for any id.
std::string Name(int id)
{
    char name[100];
    if (LookupCuttingParameter(name, sizeof name, id) != 0)
        return std::to_string(id);
    return name;
}

class FormCalculationTest : public FormTest {
protected:
    // The job gets its own clone, so the caller's diamond stays unchanged by the run. One
    // appraiser fills both roles, supplying the ranges as well as the grades, and is held by plain
    // pointer.
    std::unique_ptr<FormCalculationJob> Job(DIAMOND_PRICE& diamond, GradingObject* appraiser)
    {
        auto job = std::make_unique<FormCalculationJob>();
        job->diamond.reset(diamond.cloneSelf());
        job->optimization = appraiser;
        job->appraiser = appraiser;
        job->resultFolder = folder.file("results");
        return job;
    }
    // A marking panel on the panel list for the test's life.
    MarkingOutPanel* Panel()
    {
        panel_.reset(NewMarkingOutPanel());
        LinkObjects(&PanelList, panel_.get());
        return panel_.get();
    }
    std::vector<std::string> Files(const std::string& dir)
    {
        std::vector<std::string> names;
        // Iterating a missing folder would throw, so a folder that was not created counts as
        // empty.
        if (std::filesystem::exists(dir))
            for (const auto& e : std::filesystem::directory_iterator(dir))
                names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::unique_ptr<MarkingOutPanel> panel_;
};

}  // namespace

TEST_F(FormCalculationTest, TwoIndependentParametersMakeAHundredCombinations)
{
    auto cube = Cube("Cube", false);
    RangeAppraiser appraiser({FREE, GIRDLE}, {0.5, 0.6, 0.02, 0.04});
    auto job = Job(*cube, &appraiser);
    // Each parameter gets 10 grid points, which makes 10 * 10 = 100 combinations.
    job->independent = job->allIndependent = {FREE, GIRDLE};
    // Two criteria, so two bests. The value 7 puts the first into both optimisation sets and 13
    // puts the second into OptimizationSet2 alone, hence the counts of 1 and 2 checked below.
    job->criteria = {{CROWN, false, 7}, {std::nullopt, true, 13}};
    FakePanel fake;
    job->panel = &fake;
    // The job does not name this panel. It is reached through PanelList, so it has to be linked
    // before the run.
    MarkingOutPanel* panel = Panel();

    EXPECT_EQ(RunFormCalculation(job.get()), 0);
    const PrintedParts out = TakePrintedParts();
    EXPECT_EQ(out.printed.find("Select"), std::string::npos) << "no dependent parameter";
    EXPECT_EQ(out.printed.find("LinkCount"), std::string::npos);
    EXPECT_NE(out.printed.find("Independend parameters 2\n\t1: " + Name(FREE) + "\n\t2: " + Name(GIRDLE) + "\n"),
              std::string::npos)
        << out.printed;
    EXPECT_NE(out.printed.find("; Check 100 diamonds. Inside group 100. Weights: "), std::string::npos)
        << out.printed;
    EXPECT_EQ(CountOf(out.printed, "OptimizationSet1: Ex"), 1u) << out.printed;
    EXPECT_EQ(CountOf(out.printed, "OptimizationSet2: Ex"), 2u) << out.printed;

    // No cutting "Cube" is registered: both bests are reported, and still
    // added as test solutions.
    EXPECT_NE(out.errors.find("Cube 1 could not be recovered. Please, contact developer team.\n"), std::string::npos)
        << out.errors;
    EXPECT_NE(out.errors.find("Cube 2 could not be recovered. Please, contact developer team.\n"), std::string::npos);
    std::vector<MARKING*> solutions;
    panel->getSolutions(solutions);
    // Must be an ASSERT, because the loop and the checks after it index into the list.
    ASSERT_EQ(solutions.size(), 2u);
    for (size_t i = 0; i < solutions.size(); ++i) {
        ASSERT_EQ(solutions[i]->diamondCount(), 1);
        // Test solutions are numbered from 0, while the messages about the same bests count from
        // 1.
        EXPECT_STREQ(solutions[i]->getDiamond(0)->getCutName(), ("Test " + std::to_string(i)).c_str());
        ASSERT_NE(solutions[i]->getDiamond(0)->model, nullptr);
    }
    double crown = 0;
    solutions[0]->getDiamond(0)->model->getValue(FREE, &crown);
    EXPECT_GE(crown, 0.5);

    EXPECT_EQ(fake.hidden.size(), 1u) << "progress hidden once at the end";
    ASSERT_EQ(fake.ended.size(), 1u);
    // The panel is handed the address of the job's own stop flag, so pointer identity shows which
    // job has ended.
    EXPECT_EQ(fake.ended[0], &job->stop);
    EXPECT_TRUE(Files(job->resultFolder).empty()) << "a cube has no cut record to save";
}

TEST_F(FormCalculationTest, SetFlagsChooseTheRecords)
{
    auto cube = Cube("Cube", false);
    RangeAppraiser appraiser({FREE}, {0.5, 0.6});
    struct Case {
        std::vector<FormCriterion> criteria;
        size_t set1, set2;
    };
    // The expected counts follow the bits of the last value: 2 goes with OptimizationSet1 and 4
    // with OptimizationSet2. So 7 (1 + 2 + 4) appears in both, 5 (1 + 4) and 13 (1 + 4 + 8) in the
    // second alone, and 1 in neither.
    const Case cases[] = {
        {{{std::nullopt, true, 13}}, 0, 1},  // "Maximum" alone
        {{{CROWN, false, 7}}, 1, 1},
        {{{CROWN, false, 5}, {std::nullopt, true, 13}}, 0, 2},
        {{{CROWN, false, 1}}, 0, 0},
    };
    for (const Case& c : cases) {
        auto job = Job(*cube, &appraiser);
        job->independent = job->allIndependent = {FREE};
        job->criteria = c.criteria;
        RunFormCalculation(job.get());
        // Taking the output inside the loop keeps the counts of one case from adding to the next.
        const std::string printed = TakePrintedParts().printed;
        EXPECT_NE(printed.find("; Check 10 diamonds. Inside group 10. Weights: "), std::string::npos) << printed;
        EXPECT_EQ(CountOf(printed, "OptimizationSet1:"), c.set1) << printed;
        EXPECT_EQ(CountOf(printed, "OptimizationSet2:"), c.set2) << printed;
    }
}

TEST_F(FormCalculationTest, DependentParametersFormALinkGrid)
{
    auto cube = Cube("Cube", true);
    RangeAppraiser appraiser({FREE, COUPLED}, {0.5, 0.6, 0.1, 0.3});
    auto job = Job(*cube, &appraiser);
    // The relations are filled from the coupled cube before the run, so that the job knows of
    // COUPLED's effect on DRIVEN when it builds the link.
    AnalyseParameterRelations(job->relations, cube.get(), 1, nullptr, nullptr);
    job->independent = job->allIndependent = {FREE};
    // Listed here and not among the independent ones, COUPLED is reported through the Select,
    // Build and LinkCount lines, and FREE alone remains in the list of independent parameters.
    job->dependent = {COUPLED};
    job->criteria = {{std::nullopt, true, 13}};
    RunFormCalculation(job.get());
    const std::string printed = TakePrintedParts().printed;
    const std::string expected = "Select 1 parameters: " + Name(COUPLED) + "\nBuild 1 parameters: " + Name(COUPLED) +
                                 "\nLinkCount 1 contain 1 parameters (biult on 1)\n\t1: " + Name(COUPLED) +
                                 "\nIndependend parameters 1\n\t1: " + Name(FREE) + "\n";
    // Compared as a prefix, so the link report has to be the very first output. A shorter text
    // simply fails the comparison, as substr from 0 does not throw.
    EXPECT_EQ(printed.substr(0, expected.size()), expected) << printed;
    // 10 points for the link (1 + 1 parameters) times 10 for FREE (1 + 1).
    EXPECT_NE(printed.find("; Check 100 diamonds. Inside group 100."), std::string::npos) << printed;
}

TEST_F(FormCalculationTest, AStoppedJobEndsWithoutHidingTheProgress)
{
    auto cube = Cube("Cube", false);
    RangeAppraiser appraiser({FREE}, {0.5, 0.6});
    auto job = Job(*cube, &appraiser);
    job->independent = job->allIndependent = {FREE};
    job->criteria = {{std::nullopt, true, 13}};
    // Set before the run starts, so not a single diamond is checked and the summary line ends
    // without its weights.
    job->stop = 1;
    FakePanel fake;
    job->panel = &fake;
    MarkingOutPanel* panel = Panel();
    RunFormCalculation(job.get());
    EXPECT_NE(TakePrintedParts().printed.find("; Check 0 diamonds. Inside group 0.\n"), std::string::npos);
    // endJob is still called for a stopped job, but the progress is not hidden and no test
    // solution reaches the linked panel.
    EXPECT_TRUE(fake.hidden.empty());
    EXPECT_EQ(fake.ended.size(), 1u);
    EXPECT_EQ(panel->solutionCount(), 0);
}

TEST_F(FormCalculationTest, AParameterTheCuttingRefusesFailsTheRebuild)
{
    // Under this name the rebuild gets as far as setting parameters, unlike the unregistered
    // "Cube". It then fails because the real cutting refuses UNKNOWN, although the linked model
    // accepted it during the grid.
    auto cube = Cube("Brilliant", false);
    RangeAppraiser appraiser({UNKNOWN}, {0.4, 0.6});
    auto job = Job(*cube, &appraiser);
    job->independent = job->allIndependent = {UNKNOWN};
    job->criteria = {{std::nullopt, true, 13}};
    RunFormCalculation(job.get());
    const PrintedParts out = TakePrintedParts();
    EXPECT_NE(out.printed.find("Parameter " + Name(UNKNOWN) + " could not be set.\n"), std::string::npos)
        << out.printed;
    EXPECT_NE(out.errors.find("Brilliant 1 could not be recovered. Please, contact developer team.\n"),
              std::string::npos);
}

TEST_F(FormCalculationTest, AcceptedDiamondsGoToNumberedTsmxFilesAndBestsRebuild)
{
    auto brilliant = Brilliant(0.57);
    // The limits for 4 are in radians, about 40.1 to 43.0 degrees; those for 7 are fractions.
    RangeAppraiser appraiser({7, 4}, {0.53, 0.60, 0.70, 0.75});
    auto job = Job(*brilliant, &appraiser);
    job->independent = job->allIndependent = {7, 4};
    job->criteria = {{7, true, 7}, {std::nullopt, true, 13}};
    RECORD_OBJECT* one = RawCutRecord(brilliant.get());
    ASSERT_NE(one, nullptr);
    const int64_t recordSize = static_cast<int64_t>(one->bytes().size()) + 32;
    delete one;
    // A file is closed once its content exceeds the limit, which takes the 31st record. The 100
    // diamonds thus split into 31 + 31 + 31 + 7, giving four files.
    job->resultLimit = recordSize * 30;  // a new file after every 31 diamonds
    RunFormCalculation(job.get());
    const PrintedParts out = TakePrintedParts();
    EXPECT_EQ(out.errors, "") << "both bests rebuild from their printed parameters";
    EXPECT_EQ(out.printed.find("differ after recovering"), std::string::npos) << out.printed;

    EXPECT_EQ(Files(job->resultFolder),
              (std::vector<std::string>{"Full_0001.tsmx", "Full_0002.tsmx", "Full_0003.tsmx", "Full_0004.tsmx"}));
    int models = 0;
    double largestTable = 0;
    for (const std::string& name : Files(job->resultFolder)) {
        RECORD_BUFFER_ARRAY items;
        ASSERT_GT(LoadRecordsFromFile(&items, (job->resultFolder + "/" + name).c_str()), 0);
        for (int i = 0; i < items.count(); ++i) {
            // Records that yield no model are passed over, so the count below covers diamonds
            // alone.
            std::unique_ptr<DIAMOND_PRICE> model(ModelOfRecord(items.record(i)));
            if (!model)
                continue;
            ++models;
            largestTable = std::max(largestTable, Value(*model, 7));
        }
    }
    EXPECT_EQ(models, 100);
    // The range 0.53 to 0.60 is 0.07 wide and loses a ten-thousandth of that at the end, so the
    // topmost grid point is 0.599993 and not 0.60.
    EXPECT_NEAR(largestTable, 0.60 - 0.07 * 0.0001, 1e-9) << "the range is narrowed at both ends";
}

TEST_F(FormCalculationTest, ASecondRunInTheSameFolderNumbersOnAndLevelsFollowTheSelection)
{
    const std::string dir = folder.file("again");
    // These files must exist before the saver is put to work. The next number is one above the
    // highest matching one, here 12, so the gap after 3 is not filled. Full_x has no number and
    // Other_0050 has another prefix, so neither counts.
    std::filesystem::create_directories(dir);
    for (const char* name : {"Full_0003.tsmx", "Full_0012.tsmx", "Full_x.tsmx", "Other_0050.tsmx"})
        std::ofstream(dir + "/" + name) << "x";
    auto brilliant = Brilliant(0.57);
    // The limit is far above the size of one diamond, so files appear through flush alone.
    FormResultSaver saver(dir, 1 << 30);
    saver.flush();
    EXPECT_TRUE(saver.written().empty()) << "nothing pending, nothing written";
    saver.offer(brilliant.get(), nullptr, nullptr, 0);
    saver.flush();
    saver.offer(brilliant.get(), nullptr, nullptr, 0);
    saver.flush();
    ASSERT_EQ(saver.written().size(), 2u);
    EXPECT_EQ(std::filesystem::path(saver.written()[0]).filename(), "Full_0013.tsmx");
    EXPECT_EQ(std::filesystem::path(saver.written()[1]).filename(), "Full_0014.tsmx");

    const std::string home = FormResultFolder();
    EXPECT_TRUE(std::regex_match(home, std::regex(".*/Diamond/\\d{4}_\\d{2}_\\d{2}___\\d{2}_\\d{2}"))) << home;
    // rfind with position 0 can match at the start only, which makes this a test for the prefix.
    EXPECT_EQ(home.rfind(folder.path(), 0), 0u) << "under the data folder";

    struct SelectionAppraiser : ScriptedAppraiser {
        // Answers the cut selection from the field below and passes other kinds to the base class.
        // The return value 1 reports that the query was answered.
        int query(int& inout, int kind, DIAMOND_PRICE* d) override
        {
            if (kind != KIND_CUT_SELECTION)
                return ScriptedAppraiser::query(inout, kind, d);
            inout = selection;
            return 1;
        }
        int selection = 0;
    } appraiser;
    // Pairs of selection and expected level. The level is one less than the selection but never
    // below 1: 5 gives 4, 3 gives 2, and 0, 1 and 2 all give 1.
    const int cases[][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {5, 4}};
    for (const auto& c : cases) {
        appraiser.selection = c[0];
        EXPECT_EQ(FormCalculationLevel(&appraiser, brilliant.get()), c[1]) << c[0];
    }
    // Without an appraiser there is no selection to ask for, and the lowest level applies.
    EXPECT_EQ(FormCalculationLevel(nullptr, brilliant.get()), 1);
}

}  // namespace form_calculation_test
