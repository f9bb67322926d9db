// The grid appraiser: lattice cells from source points, grading in exact
// and range mode, interval grades and the spread penalty, moving a diamond
// towards a better quality; read from version-4 appraiser files.

#include "GradingTestSupport.h"
#include "TempFolder.h"

#include "Diamond/CuttingRegistry.h"
#include "appraise/AppraiserRegistry.h"
#include "document/GradingObject.h"
#include "appraise/GridAppraiser.h"
#include "appraise/ParsAppraiserFile.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace gtest_grading;

namespace grid_appraiser_test {

// Request kinds of the appraiser. kExact grades by the cell the stone lies in; kByMode takes the
// whole tolerance box or that one cell, as option 36 says.
enum : int { kGrade = 9, kExact = 14, kDirection = 17, kImprove = 18, kByMode = 34 };
enum : int { kTable = 7, kUpAngle = 3, kSpread = 87, kRatio = 10 };

// Qualities Ex (1) .. Fr (4) after "--".
const char* const kQualities = "[quality]\nEx 1\nVg 2\nGd 3\nFr 4\n[end]\n";

// Cells of width 1 (step 0.5) in Table and UpAngle; the first point puts
// the cell centres at whole numbers less 0.00001.
const char* const kPoints = "; Table UpAngle quality\n"
                            "1 1 Ex\n"
                            "2 1 Vg\n"
                            "1 2 Gd\n"
                            "2 2 Vg\n"
                            "3 1 Gd\n"
                            "3 2 Gd\n";

// Messages are part of what is tested, so the fixture sends them to the terminal output that
// TakePrinted() reads, and restores the old print function afterwards.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DestroyAllParameterAppraisers();
        // Drops text left by earlier tests, as several tests compare the whole output.
        drain();
        previous_ = GetPrintFunction();
        SetPrintFunction(&terminal_printf);
    }
    void TearDown() override
    {
        SetPrintFunction(previous_);
        DestroyAllParameterAppraisers();
    }
    // Loads an appraiser of the cut section; null when none registered.
    GridAppraiser* Load(const std::string& cut, const std::string& points = kPoints, const char* option = nullptr,
                        const std::string& sections = "")
    {
        // Both streams are temporaries, closed before the command reads the files. The points lie
        // beside the appraiser file, which names them without a folder.
        std::ofstream(folder_.file("points.txt")) << points;
        // The quality list closes itself with its own [end], the cut section gets one here, and
        // the last [end] closes [Appraiser]. Text in "sections" must therefore bring its own.
        std::ofstream(folder_.file("grid.txt")) << "[Appraiser]\nVersion: 4\nTitle: \"Grid\"\nSerialNumber: 5\n"
                                                << kQualities << "[cut]\n"
                                                << cut << "[end]\n"
                                                << sections << "[end]\n";
        std::vector<std::string> words{"loadParsAppraiser", folder_.file("grid.txt")};
        if (option)
            words.emplace_back(option);
        std::vector<char*> argv;
        // The pointers lead into the strings of "words", so nothing may be added to that vector
        // from here on.
        for (std::string& w : words)
            argv.push_back(w.data());
        LoadParsAppraiserCommand(static_cast<int>(argv.size()), argv.data());
        // The command's outcome is judged by the registry. An appraiser left from an earlier load
        // would be returned as if it were new, so a test that loads repeatedly must clear the
        // registry in between.
        return ParameterAppraiserCount() ? dynamic_cast<GridAppraiser*>(ParameterAppraiserAt(0)) : nullptr;
    }
    std::string printed() { return TakePrinted(); }
    vt_test::TempFolder folder_;

private:
    void drain() { printed(); }
    PRINT_FUNCTION previous_ = nullptr;
};

std::string Lattice(const std::string& extra = "", const std::string& block = "Diameter: 5 7\n")
{
    // Builds the cut section: interval lines first, then the Main table with the steps and
    // tolerances for Round, then one lattice block. The block text goes before its parameters and
    // can set the diameters or be empty.
    return extra + "Table: Main\nBeginData\nName: Round\nSteps: 0.5 0.5\nRanges: 0.6 0.6\nEndData\n"
                   "Table: First\nBeginData\n" +
           block + "Parameters: Table UpAngle\nSource: points.txt\nEndData\n";
}

// A Round stone of diameter 6 at (table, up angle).
struct Stone : GradedModel {
    Stone(double table, double up, double diameter = 6.0) : GradedModel("Round", 1.0)
    {
        parameters[1] = diameter;
        parameters[kTable] = table;
        parameters[kUpAngle] = up;
    }
};

int Grade(GridAppraiser& appraiser, DIAMOND_PRICE& stone, int kind = kExact, int in = 0)
{
    int q = in;
    // -1 means that the query was refused, which keeps it apart from 0, an answer without a
    // quality.
    return appraiser.query(q, kind, &stone) ? q : -1;
}

TEST_F(GridTest, ExactCellsAndTheirBounds)
{
    GridAppraiser* grid = Load(Lattice());
    ASSERT_NE(grid, nullptr);
    // The serial number 5 from the file with 0x20000 set.
    EXPECT_EQ(grid->id(), 5 | 0x20000);
    EXPECT_EQ(printed(), "");
    struct Case {
        double table, up, diameter;
        int grade;  // -1: no answer
    };
    // The cell of the point at 1 has its centre at 0.99999 and reaches half a width up, to
    // 1.49999, which already belongs to the next cell. So 1.4999 is still Ex and 1.49999 is Vg.
    const Case cases[] = {
        {1.0, 1.0, 6.0, 1},
        {2.2, 0.8, 6.0, 2},
        {1.0, 2.0, 6.0, 3},
        {1.49999, 1.0, 6.0, 2},  // half a cell above a centre is the next cell
        {1.4999, 1.0, 6.0, 1},
        {0.0, 1.0, 6.0, 0},      // a cell of the margin without a point
        {-1.0, 1.0, 6.0, 0},     // an index below the lattice
        {5.0, 1.0, 6.0, 0},      // an index beyond it
        {1.0, 1.0, 5.0, -1},     // the low bound of the diameters is outside
        {1.0, 1.0, 7.0, 1},      // the high bound is inside
    };
    for (const Case& c : cases) {
        Stone stone(c.table, c.up, c.diameter);
        EXPECT_EQ(Grade(*grid, stone), c.grade) << c.table << " " << c.up << " " << c.diameter;
        EXPECT_EQ(Grade(*grid, stone, kGrade, 1), c.grade);
    }
    GradedModel other("Heart", 1.0);
    // A cutting without a record is refused, while a Round stone off the lattice is answered with
    // 0.
    EXPECT_EQ(Grade(*grid, other), -1);
}

TEST_F(GridTest, RangeModeTakesTheWorstCellOfTheBox)
{
    GridAppraiser* grid = Load(Lattice());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rangeMode(), 1);
    // (1.5, 1): the box of +-0.6 covers cells 1-2 along the table, 0-2
    // along the up angle: cells of up angle 0 have no point.
    Stone middle(1.5, 1.6);
    EXPECT_EQ(Grade(*grid, middle, kByMode), 3);  // cells (1,1) Ex, (2,1) Vg, (1,2) Gd, (2,2) Vg
    // Here the up angle runs from 0.4 to 1.6. Cell 0 ends at 0.49999, so it is touched, and its
    // missing points turn the whole answer into 0.
    Stone low(1.5, 1.0);
    EXPECT_EQ(Grade(*grid, low, kByMode), 0);     // a box cell without a point
    // Option 36 turns range mode off. The same stone is then graded by its own cell: 1.5 and 1.6
    // both fall into cell 2.
    ASSERT_TRUE(grid->setOption(0, 36));
    EXPECT_EQ(Grade(*grid, middle, kByMode), 2);  // exact: (2, 2)
    int32_t mode = -1;
    ASSERT_TRUE(grid->getOption(&mode, 36));
    EXPECT_EQ(mode, 0);
}

TEST_F(GridTest, TwoPointsInACellKeepTheNearerAtEqualDistanceTheWorse)
{
    // Points are taken by quality, best first.
    const std::string points = std::string(kPoints) + "1.2 1 Fr\n"  // farther than (1, 1) Ex: Ex stays
                               "2 1 Fr\n"                           // as near as (2, 1) Vg: Fr is worse
                               "1.08 2 Ex\n";                       // (1, 2) Gd is nearer: Gd replaces it
    // LineInfo: 1 asks for the single lines behind a report. kPoints has six points, so the first
    // added one is number 7.
    GridAppraiser* grid = Load(Lattice("", "Diameter: 5 7\nLineInfo: 1\n"), points);
    ASSERT_NE(grid, nullptr);
    const std::string text = printed();
    // Line numbers count the lines read (the comment is not one).
    EXPECT_NE(text.find("Duplicate data in appraiser.\nCutting: Round. points.txt(7) : 1.2 1 Fr\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Cutting: Round, Parameter #0(1.2, diff 20.0%). points.txt(7) : 1.2 1 Fr\n"),
              std::string::npos)
        << text;
    // All three added points fall into occupied cells and are counted, whether they replace the
    // point there or not.
    EXPECT_NE(text.find("Appraiser 'Grid'. Number of Duplicate data errors: 3\n"), std::string::npos) << text;
    struct Case {
        double table, up;
        int grade;
    };
    // (2, 1) goes to Fr because its two points are equally near. (1, 2) stays Gd although an Ex
    // point 0.08 away was taken first.
    for (const Case& c : {Case{1, 1, 1}, Case{2, 1, 4}, Case{1, 2, 3}}) {
        Stone stone(c.table, c.up);
        EXPECT_EQ(Grade(*grid, stone), c.grade) << c.table << " " << c.up;
    }
}

TEST_F(GridTest, PointsOffTheLatticeAreReportedAndStillLoaded)
{
    // The point lies 0.3 off the whole-number lattice along the table. Its cell is free, so it is
    // reported as a grid error and not as a duplicate. Without LineInfo only the summary is
    // printed.
    const std::string points = std::string(kPoints) + "1.3 5 Fr\n";
    GridAppraiser* grid = Load(Lattice(), points);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(printed(), "Inconsistent Grid data in appraiser Grid, Cutting Round. Use 'LineInfo: 1' and "
                         "'ErrorCount: 100' in Main table for details information about errors.\n"
                         "Appraiser 'Grid'. Number of Grid errors: 1\n");
}

TEST_F(GridTest, SpreadIntervalsPenaliseTheGrade)
{
    // After the mass range 0 to 10 the values are pairs, one per listed quality: spread 0 to 1 is
    // Ex, 1 to 2 Vg and 2 to 3 Gd.
    GridAppraiser* grid =
        Load(Lattice("Name: Round\nQuality: Ex Vg Gd\nParameters: SpreadAGS\nMass: 0 10  0 1  1 2  2 3\n"));
    ASSERT_NE(grid, nullptr);
    Stone stone(1.0, 2.0);  // cell grade 3
    struct Case {
        double spread;
        int grade;
    };
    // The interval's place below the best is added to the cell grade 3: Ex adds nothing, Vg makes
    // 4, and Gd would make 5, past the last quality, so the answer is 0. A spread outside the
    // intervals gives 0 as well.
    for (const Case& c : {Case{0.5, 3}, Case{1.5, 4}, Case{2.5, 0}, Case{9.0, 0}}) {
        stone.parameters[kSpread] = c.spread;
        EXPECT_EQ(Grade(*grid, stone), c.grade) << c.spread;
        // With a parameter id as input, kGrade answers for that parameter alone: the quality of
        // its interval, without the cell or the penalty.
        EXPECT_EQ(Grade(*grid, stone, kGrade, kSpread), c.spread < 3 ? c.spread < 1 ? 1 : c.spread < 2 ? 2 : 3 : 0);
    }
    stone.parameters[kSpread] = 1.5;
    // Option 33 switches the spread penalty; with it off the cell grade 3 comes back unchanged.
    ASSERT_TRUE(grid->setOption(0, 33));
    int32_t used = -1;
    ASSERT_TRUE(grid->getOption(&used, 33));
    EXPECT_EQ(used, 0);
    EXPECT_EQ(Grade(*grid, stone), 3);
    ASSERT_TRUE(grid->setOption(1, 33));
    EXPECT_EQ(Grade(*grid, stone), 4);
}

TEST_F(GridTest, SectionsThatFail)
{
    struct Case {
        const char* what;
        std::string cut;
    };
    // After the mass range, "0 1 2" leaves a value without a partner. "Best" is not in the quality
    // list, the interval 1 to 0.5 ends before it begins, and the last section has no Main table.
    const std::vector<Case> cases = {
        {"odd value count", "Quality: Ex\nParameters: SpreadAGS\nMass: 0 10 0 1 2\n"},
        {"unknown quality", "Quality: Best\nParameters: SpreadAGS\nMass: 0 10 0 1\n"},
        {"empty interval", "Quality: Ex\nParameters: SpreadAGS\nMass: 0 10 1 0.5\n"},
        {"no main block", "Table: Other\nBeginData\nName: Round\nEndData\n"},
    };
    for (const Case& c : cases) {
        // Load() returns whatever is first in the registry, so it has to be empty for null to mean
        // failure.
        DestroyAllParameterAppraisers();
        EXPECT_EQ(Load(c.cut), nullptr) << c.what;
        EXPECT_NE(printed().find("Error in line"), std::string::npos) << c.what;
    }
}

TEST_F(GridTest, BlockWithoutDiameterCoversUpToAThousand)
{
    // The empty block leaves out the Diameter line, and "/info" makes the command list what it
    // read. The Ex line shows the cell around (1, 1).
    GridAppraiser* grid = Load(Lattice("", ""), kPoints, "/info");
    ASSERT_NE(grid, nullptr);
    const std::string text = printed();
    EXPECT_NE(text.find("Cut Round, Diameters 0.00000 1000.00000.\nParameters:  DC_TableDiameter DC_CrownAngle_Table\n\tEx:    "
                        "0.50000 1.50000  0.50000 1.50000\n"),
              std::string::npos)
        << text;
    Stone stone(1, 1, 999.0);
    EXPECT_EQ(Grade(*grid, stone), 1);
    Stone beyond(1, 1, 1000.5);
    EXPECT_EQ(Grade(*grid, beyond), -1);
}

TEST_F(GridTest, DirectionNeighboursAndImproving)
{
    GridAppraiser* grid = Load(Lattice());
    ASSERT_NE(grid, nullptr);
    // At (2, 2), Vg: the nearest Ex point is (1, 1), a cell lower on both.
    Stone stone(2.0, 2.0);
    // The variable holds the parameter id going in and the direction coming out; -1 means that the
    // value should fall.
    int d = kTable;
    ASSERT_EQ(grid->query(d, kDirection, &stone), 1);
    EXPECT_EQ(d, -1);
    d = kRatio;
    EXPECT_EQ(grid->query(d, kDirection, &stone), 0);  // no grid parameter

    // Within two steps: (1, 1) Ex, (2, 1) Vg, (2, 2) Vg, in grid order;
    // the Gd points are above the quality asked.
    GRID_NEIGHBOUR_QUERY q{2, 2.0, 0, 0, 0, nullptr};
    ASSERT_EQ(grid->queryExtra(&q, 20, &stone), 1);
    ASSERT_EQ(q.count, 3);
    // Picks the third entry of the list, (2, 2), whose quality is Vg.
    q.current = 2;
    ASSERT_EQ(grid->queryExtra(&q, 23, &stone), 1);
    EXPECT_EQ(q.quality, 2);
    q.current = 0;
    // Request 22 moves the model to the current entry. A second stone takes the move, because the
    // searches below still start from "stone" at (2, 2).
    Stone moved(2.0, 2.0);
    ASSERT_EQ(grid->queryExtra(&q, 22, &moved), 1);
    EXPECT_EQ(moved.parameters[kTable], 1.0);
    q.maxQuality = 1;
    q.threshold = 1.0;
    ASSERT_EQ(grid->queryExtra(&q, 20, &stone), 1);  // the list is made anew
    // One step does not reach the Ex point at (1, 1), which is one cell away on both parameters.
    // An empty result also clears the pointer.
    EXPECT_EQ(q.count, 0);
    EXPECT_EQ(q.pairs, nullptr);
    q.threshold = 2.0;
    ASSERT_EQ(grid->queryExtra(&q, 20, &stone), 1);
    EXPECT_EQ(q.count, 1);
    // Request 21 gives up the list, which the query otherwise holds between calls; after it there
    // is nothing to move to.
    ASSERT_EQ(grid->queryExtra(&q, 21, &stone), 1);
    EXPECT_EQ(q.pairs, nullptr);
    EXPECT_EQ(grid->queryExtra(&q, 22, &stone), 0);  // nothing listed

    // Improving changes the stone itself, setting both parameters to the nearest point of a better
    // quality. At Ex there is none, so a second call is refused.
    ASSERT_EQ(grid->assign(0, kImprove, &stone), 1);
    EXPECT_EQ(stone.parameters[kTable], 1.0);
    EXPECT_EQ(stone.parameters[kUpAngle], 1.0);
    EXPECT_EQ(Grade(*grid, stone), 1);
    EXPECT_EQ(grid->assign(0, kImprove, &stone), 0);  // already the best
}

TEST_F(GridTest, StringValuesAndStartModelsOfVersionFour)
{
    // "(%)" divides the numbers by 100. A value in brackets after a label is its middle, so Big
    // has 0.58, while Small takes the midpoint of 50 and 55, which is 0.525.
    GridAppraiser* grid = Load(Lattice(), kPoints, nullptr,
                               "[other]\nStringValue: Table (%) Small 50 55 Big 55 60 (58)\n"
                               "StringValue: UpAngle Small 1 2 Big 2 3\n"  // no modifier: ignored
                               "StringValue: GirdleRatio * Even 0.9 1.1\n[end]\n"
                               "[fixedcut]\nName: Round\nParameters: Table (%)\nOptimizationQuality: Ex\n"
                               "Start: First 57\n[end]\n");
    ASSERT_NE(grid, nullptr);
    // The unsupported entry is reported, yet the file still loads.
    EXPECT_EQ(TakePrinted(), "OptimizationQuality is not supported.\n");
    EXPECT_EQ(grid->stringValues(kUpAngle), nullptr);
    ASSERT_NE(grid->stringValues(kRatio), nullptr);
    const std::vector<GridAppraiser::Label>* table = grid->stringValues(kTable);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->size(), 2u);
    EXPECT_NEAR((*table)[1].middle, 0.58, 1e-12);

    Stone stone(0.57, 1.0);
    // A label code has the parameter id in the upper 16 bits and the label's number, from 1, in
    // the lower: (7 << 16) | 2 is 458754. The query is given number 0 and fills it in; 0.57 lies
    // in Big, 0.55 to 0.60.
    int label = kTable << 16;
    ASSERT_EQ(grid->query(label, KIND_LABEL, &stone), 1);
    EXPECT_EQ(label, (kTable << 16) | 2);
    const char* text = nullptr;
    ASSERT_EQ(grid->text(text, KIND_LABEL, 1.0, label), 1);
    EXPECT_STREQ(text, "Big");
    EXPECT_EQ(grid->text(text, KIND_LABEL, 1.0, kTable << 16), 0);  // index 0
    // Assigning a label sets the parameter to that label's middle. Number 3, past the two labels,
    // is refused.
    ASSERT_EQ(grid->assign((kTable << 16) | 1, KIND_LABEL, &stone), 1);
    EXPECT_NEAR(stone.parameters[kTable], 0.525, 1e-12);
    EXPECT_EQ(grid->assign((kTable << 16) | 3, KIND_LABEL, &stone), 0);
    // 0.7 lies outside both labels, so there is no label to report.
    stone.parameters[kTable] = 0.7;
    label = kTable << 16;
    EXPECT_EQ(grid->query(label, KIND_LABEL, &stone), 0);
}

TEST_F(GridTest, DescriptionListsAndEditsTheLattice)
{
    GridAppraiser* grid = Load(Lattice("Name: Round\nQuality: Ex\nParameters: SpreadAGS\nMass: 0 10 0 1\n"));
    ASSERT_NE(grid, nullptr);
    GridDescription* description = nullptr;
    // The description comes back through the pointer's address, and no diamond is needed for it.
    ASSERT_EQ(grid->queryExtra(&description, 35, nullptr), 1);
    ASSERT_NE(description, nullptr);
    EXPECT_STREQ(description->title(), "Grid");
    ASSERT_EQ(description->cutRecordCount(), 1);
    EXPECT_EQ(description->cutRecord(1), nullptr);
    EXPECT_EQ(description->cutRecord(-1), nullptr);
    GridRecordDescription* record = description->cutRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->name(), "Round");
    ASSERT_EQ(record->diameterRangeCount(), 1);
    // 0 because the block gives its range as Diameter and not as a mass.
    EXPECT_EQ(record->rangesInCarats(), 0);
    double low = 0, high = 0;
    ASSERT_EQ(record->diameterRange(low, high, 0), 1);
    EXPECT_EQ(high, 7.0);
    EXPECT_EQ(record->diameterRange(low, high, 1), 0);
    EXPECT_EQ(record->gridParamCount(0), 2);
    // Counts for a block that does not exist are 0, while the item calls report a bad index by
    // returning 0 and not 1.
    EXPECT_EQ(record->gridParamCount(1), 0);
    int id = 0;
    ASSERT_EQ(record->gridParam(id, 1, 0), 1);
    EXPECT_EQ(id, kUpAngle);
    EXPECT_EQ(record->gridParam(id, 2, 0), 0);
    double tolerance = 0, step = 0;
    // The tolerance comes from the "Ranges" line of Main and the step from "Steps".
    ASSERT_EQ(record->gridRangeAndStep(tolerance, step, 0, 0), 1);
    EXPECT_DOUBLE_EQ(tolerance, 0.6);
    EXPECT_DOUBLE_EQ(step, 0.5);
    EXPECT_EQ(record->gridRangeEditable(0, 0), 1);
    ASSERT_EQ(record->setGridRange(0.1, 0, 0), 1);
    // The edit goes straight into the appraiser's own record, not into a copy, so it affects later
    // range grading.
    EXPECT_DOUBLE_EQ(grid->records()[0].ranges[0], 0.1);
    ASSERT_EQ(record->massRangeCount(), 1);
    EXPECT_EQ(record->intervalParamCount(0), 1);
    EXPECT_EQ(record->intervalParamCount(1), 0);
    ASSERT_EQ(record->intervalParam(id, 0, 0), 1);
    EXPECT_EQ(id, kSpread);
    TakePrinted();
    EXPECT_EQ(record->notImplemented3(1, 2, 3), 0);
    EXPECT_EQ(TakePrinted(), "Not implemented yet.\n");
}

TEST(GridTexts, QualitiesAndAnEmptyList)
{
    // Built without a file or the registry, to see the answers while the quality list is still
    // empty: texts are refused and the value is 0.
    GridAppraiser grid(1, "T");
    const char* text = nullptr;
    EXPECT_EQ(grid.text(text, 12, 1.0, 1), 0);
    EXPECT_EQ(grid.qualityValue(1), 0.0);
    int n = 0;
    ASSERT_EQ(grid.info(n, 3, nullptr), 1);
    EXPECT_EQ(n, 1);
    // Entry 0 is the fallback: quality 7 is named "--" and quality 9 has the value 14.0. Kind 3
    // numbers its rows one higher than the qualities, so row 3 is quality 2, "Vg".
    grid.setQualities({{"--", 0, 14.0}, {"Ex", 1, 1.0}, {"Vg", 2, 4.0}});
    ASSERT_EQ(grid.text(text, 12, 1.0, 2), 1);
    EXPECT_STREQ(text, "Vg");
    ASSERT_EQ(grid.text(text, 12, 1.0, 7), 1);
    EXPECT_STREQ(text, "--");
    ASSERT_EQ(grid.text(text, 3, 1.0, 3), 1);
    EXPECT_STREQ(text, "Vg");
    EXPECT_EQ(grid.qualityValue(9), 14.0);
}

}  // namespace
