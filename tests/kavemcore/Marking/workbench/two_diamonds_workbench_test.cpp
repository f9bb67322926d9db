// The workbench's two-diamond tests and timing tests: frames, sequential
// placements, the comparison's relations, lists and report lines, the
// marking panel's new solutions, the defect-point test and the timing
// loops, each driven through the test panel's record.

#include "Marking/workbench/TwoDiamondsWorkbench.h"

#include "Diamond/DiamondTestSupport.h"
#include "Diamond/CuttingFigures.h"
#include "Geometry/ParameterBlocks.h"
#include "Geometry/base/RandomDraws.h"
#include "Geometry/numeric/plane/PlaneProjection.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/programs/SetTwoDiamonds.h"
#include "appraise/AppraiserRegistry.h"
#include "document/Bag.h"
#include "document/DiamondPrice.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/ObjectNames.h"
#include "glue_vc/Print.h"
#include "optimise/AppraisalBySize.h"
#include "optimise/CutPlanOptimizer.h"
#include "document/PropertySet.h"
#include "optimise/pair/TwoDiamonds.h"

#include "CappedAppraiser.h"
#include "PrintCapture.h"
#include "TempFolder.h"
#include "document/DiamondStorage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace two_diamonds_workbench_test {

// ---- what the terminal and the data folder receive -------------------------------------------

class Captured {
public:
    Captured()
    {
        // The buffer is shared by all tests, so it is emptied before printing is redirected into
        // it.
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    ~Captured() { SetPrintFunction(nullptr); }
    const std::string& text() const { return vt_test::CapturedPrint(); }
    // Counts occurrences of a piece of text anywhere, not whole lines. A caller that means a line
    // end has to include the blank and the line feed, as in "NO \n".
    int count(const std::string& line) const
    {
        int n = 0;
        for (size_t at = text().find(line); at != std::string::npos; at = text().find(line, at + 1))
            ++n;
        return n;
    }
};

// Points the data folder variable at a temporary folder for the object's lifetime and then puts
// the old state back. The environment belongs to the whole process, so an object has to exist
// before the code under test opens its files.
class DataFolder {
public:
    DataFolder()
    {
        // The old value is copied into a string, because the pointer from getenv may no longer be
        // valid after setenv. had_ tells a variable that was set but empty from one that was not
        // set.
        if (const char* old = std::getenv("VT_DATA_HOME"))
            old_ = old, had_ = true;
        setenv("VT_DATA_HOME", folder.path().c_str(), 1);
    }
    ~DataFolder()
    {
        if (had_)
            setenv("VT_DATA_HOME", old_.c_str(), 1);
        else
            unsetenv("VT_DATA_HOME");
    }
    // A file that does not exist reads as an empty string, which the tests use to show that
    // nothing was written.
    std::string read(const char* name) const
    {
        std::ifstream in(folder.path() + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // As a member it is removed only after the destructor's body has run, so the variable no
    // longer names the folder when the folder goes.
    vt_test::TempFolder folder;

private:
    std::string old_;
    bool had_ = false;
};

// ---- frames ----------------------------------------------------------------------------------

TEST(TwoDiamondsWorkbenchFrame, TheAxisAfterTheLargestComponentWithItsSign)
{
    const double r = std::sqrt(0.5);
    struct Case {
        DEVORU d, e1, e2;
    };
    // The rows fit one rule: e is the axis after the largest component, with that component's
    // sign, e1 is d x e made unit, and e2 is d x e1. For d = (0, 0, 1), e is x, so e1 = z x x = y
    // and e2 = z x y = -x.
    for (const Case& c : {Case{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
                          // equal |x| and |y| choose x: e = y
                          Case{{r, r, 0}, {0, 0, 1}, {r, -r, 0}},
                          // a |z| equal to the larger does not choose z
                          Case{{r, 0, r}, {-r, 0, r}, {0, -1, 0}},
                          Case{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}) {
        DEVORU frame[3];
        DirectionFrame(c.d, frame);
        EXPECT_NEAR(abs(frame[0] - c.e1), 0, 1e-12) << c.d.x << " " << c.d.y << " " << c.d.z;
        EXPECT_NEAR(abs(frame[1] - c.e2), 0, 1e-12) << c.d.x << " " << c.d.y << " " << c.d.z;
        // & is the cross product; the two frame vectors must give back the direction itself, not
        // its opposite.
        EXPECT_NEAR(abs((frame[0] & frame[1]) - c.d), 0, 1e-12) << "right-handed";
    }
}

TEST(TwoDiamondsWorkbenchFrame, ARingProjectsByItsTwoDotProducts)
{
    const DEVORU ring[2] = {{1, 2, 3}, {-1, 0, 4}};
    DEVORU2 out[2];
    // Neither axis is normalised: (1, 2, 3) gives 3 along (0, 0, 1) and 1 + 2 = 3 along (1, 1, 0),
    // although the latter has length sqrt(2).
    ProjectRingToPlane(2, ring, DEVORU(0, 0, 1), DEVORU(1, 1, 0), out);
    EXPECT_EQ(out[0].x, 3);
    EXPECT_EQ(out[0].y, 3);
    EXPECT_EQ(out[1].x, 4);
    EXPECT_EQ(out[1].y, -1);
}

// ---- relations, bins and lists ---------------------------------------------------------------

TWO_DIAMONDS_RESULT Result(int turn, double table1, double table2, double mass1 = 0.25, double mass2 = 0.125)
{
    TWO_DIAMONDS_RESULT r;
    // reset comes first, since it clears every value and stores the turn number.
    r.reset(turn);
    r.tablePrice1 = table1;
    r.tablePrice2 = table2;
    r.tableTotal = table1 + table2;
    // The full prices are set 1 above the table prices, so a report that swaps the two kinds shows
    // it at once.
    r.price1 = table1 + 1;
    r.price2 = table2 + 1;
    r.totalPrice = r.price1 + r.price2;
    r.mass1 = mass1;
    r.mass2 = mass2;
    r.totalMass = mass1 + mass2;
    // The first variant's values equal the final ones, as if the first had been the best; tests
    // that need a difference overwrite them.
    r.firstTablePrice1 = table1;
    r.firstTablePrice2 = table2;
    r.firstTableTotal = r.tableTotal;
    return r;
}

TEST(TwoDiamondsComparisonRelations, BinEdgesAndListEntries)
{
    struct Case {
        double total, total4;
        int bin;
        bool worst, best;
    };
    // The relation divides the table totals. The full totals would give 1007 / 1002 = 1.00499 for
    // the first row and put it in bin 4 instead of 5. That row also shows that a bin's upper edge
    // belongs to the next bin, and that a relation of exactly 1.005 makes no worst entry.
    for (const Case& c : {Case{1005, 1000, 5, false, false}, Case{995, 1000, 4, false, false},
                          Case{1000, 1000, 4, false, false}, Case{1006, 1000, 5, true, false},
                          Case{994, 1000, 3, false, true}, Case{700, 1000, 0, false, true},
                          Case{1300, 1000, 8, true, false}, Case{5, 0, 8, true, false}}) {
        // Start values for a fresh search. A relation against a method 4 total of 0 is 1e10, which
        // is above this minimum and so can only become a maximum.
        double min = 1e9, max = 0;
        int minAt = -1, maxAt = -1;
        std::string worst, best;
        const double r = PriceRelation(2, Result(7, c.total, 0), Result(7, c.total4, 0), &min, &minAt, &max, &maxAt,
                                       worst, best);
        EXPECT_EQ(RelationBin(r), c.bin) << c.total << "/" << c.total4;
        EXPECT_EQ(!worst.empty(), c.worst) << c.total;
        EXPECT_EQ(!best.empty(), c.best) << c.total;
        EXPECT_EQ(minAt, c.total4 == 0 ? -1 : 7) << "1e10 is no minimum below 1e9";
        EXPECT_EQ(maxAt, 7);
        if (c.total4 == 0) {
            EXPECT_EQ(r, 1e10);
        }
    }
    // The entry's exact text; an equal minimum keeps the earlier turn.
    double min = 1e9, max = 0;
    int minAt = -1, maxAt = -1;
    std::string worst, best;
    TWO_DIAMONDS_RESULT r1 = Result(3, 400, 100);
    // The turn number is set after Result, because the entry's text and the recorded extreme both
    // use it.
    r1.iteration = 12;
    PriceRelation(1, r1, Result(12, 800, 200), &min, &minAt, &max, &maxAt, worst, best);
    EXPECT_EQ(best, " 12 Price 1 502.00$ ( 401.00$ + 101.00$ ) 500.00* ( 400.00* + 100.00* ) 0.375 ( 0.250 + "
                    "0.125 ) 12 0.500\n");
    // The same relation of 0.5 one turn later: only a strictly smaller or larger value replaces an
    // extreme, so turn 12 stays in both.
    r1.iteration = 13;
    PriceRelation(1, r1, Result(13, 800, 200), &min, &minAt, &max, &maxAt, worst, best);
    EXPECT_EQ(minAt, 12);
    EXPECT_EQ(maxAt, 12);
}

TEST(TwoDiamondsComparisonRelations, ListsKeepTenInOrderWithEqualsAfter)
{
    // true puts the largest value first, false the smallest. The ten values are 2, 3, 4, 5, 6
    // twice over, so w4 and w9 share the top and w0 and w5 the bottom.
    TwoDiamondsReportList worst(true);
    for (int i = 0; i < 10; ++i)
        worst.insert(2.0 + (i % 5), "w" + std::to_string(i));
    worst.insert(1.5, "lowest");  // the eleventh, lower than all: dropped at once
    ASSERT_EQ(worst.entries().size(), 10u);
    EXPECT_EQ(worst.entries().back().text, "w5");
    EXPECT_EQ(worst.entries()[0].text, "w4");
    EXPECT_EQ(worst.entries()[1].text, "w9") << "after the equal value";
    // A new top value enters a full list by pushing out the last entry, so the length stays ten.
    worst.insert(9.0, "top");
    EXPECT_EQ(worst.entries()[0].text, "top");
    EXPECT_EQ(worst.entries().size(), 10u);
    TwoDiamondsReportList best(false);
    best.insert(0.5, "a");
    best.insert(0.25, "b");
    best.insert(0.5, "c");
    ASSERT_EQ(best.entries().size(), 3u);
    EXPECT_EQ(best.entries()[0].text, "b");
    EXPECT_EQ(best.entries()[1].text, "a");
    EXPECT_EQ(best.entries()[2].text, "c");
}

TEST(TwoDiamondsComparisonRelations, LongEntriesAreKeptWhole)
{
    TwoDiamondsComparison report;
    // Method 4 has half the total of the others, so all three relations are 2 and belong in the
    // worst list. The three methods and method 4 share one entry for the turn.
    TWO_DIAMONDS_RESULT turn[4] = {Result(2, 3e200, 1e200), Result(2, 3e200, 1e200), Result(2, 3e200, 1e200),
                                   Result(2, 1e200, 1e200)};
    report.record(turn);
    ASSERT_EQ(report.worst.entries().size(), 1u);
    const std::string& text = report.worst.entries()[0].text;
    // A price of this size has 201 digits and a line holds six of them, over 1200 characters, so
    // text built in a short fixed buffer would be cut.
    EXPECT_GT(text.size(), 1200u);
    EXPECT_EQ(text.rfind("  2 Price 1 ", 0), 0u);
    EXPECT_NE(text.find("  2 Price 3 "), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 4), ") 2\n") << "the method 4 entry ends it";
}

TEST(TwoDiamondsComparisonRelations, BufsizeIsTruncatedIntoTheIntRange)
{
    const double nan = std::nan("");
    struct Case {
        double value;
        int want;
    };
    // Converting NaN or a value beyond the int range is undefined in C++, so the range has to be
    // settled before the cast: NaN and negatives give 0, large values the greatest int.
    for (const Case& c : {Case{1000.9, 1000}, Case{0.5, 0}, Case{-3, 0}, Case{nan, 0}, Case{1e300, 2147483647},
                          Case{2147483647.5, 2147483647}})
        EXPECT_EQ(TwoDiamondsTestBufsize(c.value), c.want) << c.value;
}

TEST(TwoDiamondsComparisonRelations, NumbersKeepTheirPointInACommaLocale)
{
    // Copied into a string, because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    std::string text;
    FormatTwoDiamondsResult(text, Result(1, 2.5, 0.25));
    // The locale is process-wide, so it goes back before the check and before other tests print
    // numbers.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(text, "4.75$ ( 3.50$ + 1.25$ ) 2.75* ( 2.50* + 0.25* ) 0.375 ( 0.250 + 0.125 ) 1");
}

// Every turn's results equal: relations 1, no entries; then one turn with
// a worse method 2, a method 3 that found nothing and a method 4 whose
// best was its second variant.
TEST(TwoDiamondsComparisonReport, TheReportLinesOnTheStreamAndInTheFile)
{
    TwoDiamondsComparison report;
    TWO_DIAMONDS_RESULT same[4];
    for (TWO_DIAMONDS_RESULT& r : same)
        r = Result(0, 600, 400);
    report.record(same);
    // Against method 4's 1100, method 1 gives 0.909, method 2 gives 0.455 and method 3 gives 0, so
    // no method beats method 4 in this turn.
    TWO_DIAMONDS_RESULT turn[4] = {Result(1, 600, 400), Result(1, 300, 200), Result(1, 0, 0), Result(1, 700, 400)};
    // Index 1 is the second variant. The first one's table total of 900 against the final 1100 is
    // the gain of 200 listed further down.
    turn[3].bestIndex = 1;
    turn[3].forecastCode = 2;
    turn[3].firstTablePrice1 = 500;
    turn[3].firstTablePrice2 = 400;
    turn[3].firstTableTotal = 900;
    turn[3].firstMass1 = 0.2;
    turn[3].firstMass2 = 0.125;
    turn[3].firstTotalMass = 0.325;
    Captured captured;
    report.record(turn);
    // A method without a result is announced at once, as its number followed by the turn.
    EXPECT_EQ(captured.text(), "NO3 1 \n");
    EXPECT_EQ(report.bins[0][4], 1);
    EXPECT_EQ(report.bins[0][2], 1) << "1000 / 1100";
    EXPECT_EQ(report.bins[1][4], 1);
    EXPECT_EQ(report.bins[1][0], 1);
    EXPECT_EQ(report.bins[2][4], 1);
    EXPECT_EQ(report.bins[2][0], 1) << "a method 3 without result counts in the lowest bin";
    // The first index is the variant row of the report, the second follows the printed order err1,
    // good1, err2, good2. Both rows count both turns here.
    EXPECT_EQ(report.forecast[0][3], 1) << "good2: code 0, first is best";
    EXPECT_EQ(report.forecast[1][2], 1) << "err2: code 2";
    ASSERT_TRUE(report.worst.entries().empty());
    // Two methods are written out in this turn but make a single entry, sorted by the turn's
    // smallest relation.
    ASSERT_EQ(report.bestList.entries().size(), 1u);
    EXPECT_EQ(report.bestList.entries()[0].value, 0) << "method 3's zero is the smallest relation";
    ASSERT_EQ(report.forecastGains.entries().size(), 1u);
    EXPECT_EQ(report.forecastGains.entries()[0].value, 200);

    // Times are kept in microseconds and printed in seconds, so 1.5e6 appears as 1.500.
    report.times[0] = 1.5e6;
    report.times[3] = 2.25e6;
    DataFolder data;
    const std::string path = data.folder.path() + "/report.txt";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // Removes the line that record printed, so that the stream checks below see only the report.
    vt_test::CapturedPrint().clear();
    // 3725.9 seconds are 1 hour, 2 minutes and 5.9 seconds; the fraction is cut off, not rounded.
    report.write(file, 3725.9e6);
    std::fclose(file);

    // Method 4's text is used twice, at the end of the best list entry and alone in the gains
    // list, so it is built once.
    const std::string m4 = "  1 Price 4 1102.00$ ( 701.00$ + 401.00$ ) 1100.00* ( 700.00* + 400.00* ) 0.375 ( 0.250 + "
                           "0.125 ) 1\n    best 1 first price 900.00* ( 500.00* + 400.00* ) first mass 0.325 ( "
                           "0.200 + 0.125 )\nerr2\n";
    const std::string bestEntry = "  1 Price 1 1002.00$ ( 601.00$ + 401.00$ ) 1000.00* ( 600.00* + 400.00* ) 0.375 ( "
                                  "0.250 + 0.125 ) 1 0.909\n  1 Price 2 502.00$ ( 301.00$ + 201.00$ ) 500.00* ( "
                                  "300.00* + 200.00* ) 0.375 ( 0.250 + 0.125 ) 1 0.455\n" +
                                  m4;
    std::string bins;
    const char* edges[9] = {"< 0.800", "< 0.900", "< 0.970", "< 0.995", "< 1.005",
                            "< 1.030", "< 1.100", "< 1.200", ">=1.200"};
    // One row for each of methods 1 to 3. The 1 in the fifth column is the first turn, in which
    // all the totals were equal.
    const int counts[3][9] = {{0, 0, 1, 0, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 0}};
    for (int m = 0; m < 3; ++m)
        for (int b = 0; b < 9; ++b)
            bins += std::to_string(m + 1) + ": " + std::to_string(counts[m][b]) + " relations " + edges[b] + "\n";
    const std::string legend = "err1 - first is not best, but the forecast was another\n"
                               "err2 - first is best, but the forecast was another\n"
                               "good1 - first is not best, and the forecast was correct\n"
                               "good2 - first is best, and the forecast was correct\n";
    // Method 3's empty turn counts in its lowest bin but does not touch its extremes: its smallest
    // relation stays 1.000 at turn 0. The largest prices of methods 1 to 3 also come from turn 0,
    // and only method 4 improves in turn 1.
    const std::string expectedFile =
        "\nmethod 1 : 1 cr/fix + 1 cr/fix, 8 times\nmethod 2 : 1 cr/par + 1 cr/par, 2 times\n"
        "method 3 : 2 cr/fix new method, 4 times\nmethod 4 : 2 cr/par new method, 1 time\n\n"
        "worst list is empty\n\nbest list\n\n" +
        bestEntry + "\ngains list\n\n" + m4 +
        "\nMax price 1 1002.00$ ( 601.00$ + 401.00$ ) 1000.00* ( 600.00* + 400.00* ) 0.375 ( 0.250 + 0.125 ) 0\n"
        "Max price 2 1002.00$ ( 601.00$ + 401.00$ ) 1000.00* ( 600.00* + 400.00* ) 0.375 ( 0.250 + 0.125 ) 0\n"
        "Max price 3 1002.00$ ( 601.00$ + 401.00$ ) 1000.00* ( 600.00* + 400.00* ) 0.375 ( 0.250 + 0.125 ) 0\n"
        "Max price 4 1102.00$ ( 701.00$ + 401.00$ ) 1100.00* ( 700.00* + 400.00* ) 0.375 ( 0.250 + 0.125 ) 1\n"
        "    best 1 first price 900.00 ( 500.00 + 400.00 ) first mass 0.325 ( 0.200 + 0.125 )\n\n"
        "Price relation 1 0.909 1 1.000 0\nPrice relation 2 0.455 1 1.000 0\nPrice relation 3 1.000 0 1.000 0\n" +
        bins + legend +
        "Variant 1 ( deviation > 1% ) err1 = 0  good1 = 0  err2 = 1  good2 = 1\n"
        "Variant 2 ( deviation > 2% ) err1 = 0  good1 = 0  err2 = 1  good2 = 1\n"
        "Time 1.500 0.000 0.000 2.250\nAll time 1 h 2 m 5 s\n";
    EXPECT_EQ(data.read("report.txt"), expectedFile);
    // The stream: the same lines, each ended by the stream's blank.
    EXPECT_EQ(captured.text().rfind("worst list is empty \nbest list \n", 0), 0u) << captured.text();
    EXPECT_EQ(captured.count("Max price 1 "), 1);
    // Three methods with nine bins each.
    EXPECT_EQ(captured.count(" relations "), 27);
    EXPECT_EQ(captured.count("1: 1 relations < 0.970 \n"), 1);
    // The legend is printed as one piece, so the stream's blank comes only after its last line,
    // and the text is compared without its final line feed.
    EXPECT_EQ(captured.count(legend.substr(0, legend.size() - 1) + " \n"), 1);
    EXPECT_EQ(captured.count("Variant 1 ( deviation > 1% ) err1 = 0  good1 = 0  err2 = 1  good2 = 1 \n"), 1);
    EXPECT_EQ(captured.count("All time 1 h 2 m 5 s \n"), 1);
}

TEST(TwoDiamondsComparisonReport, AZeroMethodFourMakesNoEntryAndEmptyListsSaySo)
{
    TwoDiamondsComparison report;
    TWO_DIAMONDS_RESULT turn[4] = {Result(4, 600, 400), Result(4, 300, 200), Result(4, 900, 400), Result(4, 0, 0)};
    Captured captured;
    report.record(turn);
    EXPECT_EQ(captured.text(), "NO4 4 \n");
    // Dividing by method 4's zero is replaced by 1e10, which counts in the top bin but is kept out
    // of the worst list.
    EXPECT_EQ(report.maxRelation[0], 1e10);
    EXPECT_EQ(report.bins[0][8], 1);
    EXPECT_TRUE(report.worst.entries().empty());
    vt_test::CapturedPrint().clear();
    // A null file is allowed and leaves only the stream output.
    report.write(nullptr, 0);
    // Values never recorded print their start state: turn -1 for a price, and 1e9 at turn -1 for
    // the smallest relation, because 1e10 is not below it. The largest relation was set in turn 4.
    for (const char* line : {"worst list is empty \n", "best list is empty \n", "gains list is empty \n",
                             "Max price 4 0.00$ ( 0.00$ + 0.00$ ) 0.00* ( 0.00* + 0.00* ) 0.000 ( 0.000 + 0.000 ) -1\n \n",
                             "Price relation 3 1000000000.000 -1 10000000000.000 4 \n"})
        EXPECT_EQ(captured.count(line), 1) << line << captured.text();
}

// ---- the scene: a rough, its layer, two diamonds and the panel's record -----------------------

using marking_support::CappedAppraiser;

// The new cube belongs to the caller. Its turn, shift and scale of 1.25 make model and world
// coordinates differ, so mixing them up shows in the tests.
POLYHEDRON_ENTRY* Cube()
{
    auto* cube = new POLYHEDRON_ENTRY(MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
    cube->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(3, -1, 2), 1.25, 7);
    return cube;
}

// Everything a two-diamond test needs, with the record pointing at members by raw address. A test
// that resets a member, such as the layer, changes what the functions find through the record.
struct Scene {
    Scene()
    {
        SelectDiamondAppraiser(IndexOfDiamondAppraiser(&appraiser));
        // The layer is built on the rough and declared after it, so it is also destroyed before
        // it.
        layer.reset(new OBJECT_LAYER(rough.get()));
        figure1.reset(MakeDefaultBrilliantFigure());
        figure2.reset(MakeDefaultBrilliantFigure());
        node.doubles[TEST_PANEL_BUFSIZE] = 1000;
        node.doubles[TEST_PANEL_EPSILON] = 0.003;
        node.doubles[TEST_PANEL_BOUND] = 99;
        node.pointers[TEST_PANEL_DIAMOND] = figure1.get();
        node.pointers[TEST_PANEL_CRYSTAL] = rough.get();
        node.pointers[TEST_PANEL_DIAMOND2] = figure2.get();
    }
    // The rough's model frame: world placements taken back by the rough's.
    std::vector<DEVORU> verticesInRough(DIAMOND_ENTRY& figure) const
    {
        BASIS placement;
        figure.getBasis(placement);
        const BASIS relative = ComposePlacements(InversePlacement(rough->placed->placement), placement);
        std::vector<DEVORU> out;
        for (int i = 0; i < figure.model->vertexCount; ++i)
            out.push_back(relative(figure.model->vertices[i]));
        return out;
    }
    // The largest value of n.v + d over all vertices and sides. A value up to 0 means the figure
    // is inside, and a positive one tells how far the worst vertex sticks out, in the rough's
    // model units.
    double worstRoughValue(DIAMOND_ENTRY& figure) const
    {
        // Lower than any real value, so the first vertex always replaces it.
        double worst = -1e300;
        const POLYHEDRON& p = *rough->placed->polyhedron;
        for (const DEVORU& v : verticesInRough(figure))
            for (int s = 0; s < p.sideCount; ++s)
                worst = std::max(worst, (p.sides[s].plane.normal | v) + p.sides[s].plane.d);
        return worst;
    }

    CappedAppraiser appraiser{0.02, "capped workbench"};
    // A cube of 2 mm, its model frame shifted and scaled in the world.
    std::unique_ptr<POLYHEDRON_ENTRY> rough{Cube()};
    std::unique_ptr<OBJECT_LAYER> layer;
    std::unique_ptr<DIAMOND_ENTRY> figure1, figure2;
    TREE_NODE node{&SadOptiPanelData1Type};
};

TEST(TwoDiamondsSequential, BothDiamondsInsideTheRoughAndTheSlabWidthApart)
{
    const double w = 0.1;
    // A direction off the axes catches results that are right only when the frame happens to line
    // up with the coordinates.
    DEVORU slanted(1, 2, 3);
    slanted.setLength(1.0);
    for (const DEVORU& d : {DEVORU(0, 0, 1), slanted}) {
        Scene scene;
        // Both variants run in the same scene, so the parametric one starts from figures that the
        // first has already moved and scaled.
        for (bool parametric : {false, true}) {
            ASSERT_EQ((parametric ? PlaceTwoSequentialParametric : PlaceTwoSequential)(
                          scene.figure1.get(), scene.figure2.get(), scene.rough.get(), d, w, 99, 0.003),
                      1)
                << d.x << " " << d.y << " " << d.z;
            const double size = scene.rough->placed->placement.scale;
            EXPECT_LT(scene.worstRoughValue(*scene.figure1), 0.01 * size);
            EXPECT_LT(scene.worstRoughValue(*scene.figure2), 0.01 * size);
            // Diamond 1's axis along d: its table (side 0) faces -d.
            BASIS placement1;
            scene.figure1->getBasis(placement1);
            const BASIS relative = ComposePlacements(InversePlacement(scene.rough->placed->placement), placement1);
            const PLANE& first = scene.figure1->model->sides[0].plane;
            // A normal is only turned: shift and scale do not act on a direction.
            const DEVORU n = relative.spin(first.normal);
            EXPECT_NEAR(abs(relative.spin(DEVORU(0, 0, 1)) - d), 0, 1e-9);
            // Diamond 2 lies beyond that side by w.
            const double offset = relative.scale * first.d - (n | relative.shift);
            // Every vertex of diamond 2 has to be at least w beyond the table of diamond 1, less
            // 0.01 for the optimiser's tolerance: 0.09 here.
            for (const DEVORU& v : scene.verticesInRough(*scene.figure2))
                EXPECT_GT((n | v) + offset, w - 0.01) << v.x << " " << v.y << " " << v.z;
            EXPECT_GT(scene.figure1->model->mass(), 0);
            EXPECT_GT(scene.figure2->model->mass(), 0);
        }
    }
}

TEST(TwoDiamondsSequential, AFailedSecondPlacementLeavesFigureOneMovedAndRecordsNothing)
{
    Scene scene;
    BASIS before;
    scene.figure1->getBasis(before);
    std::unique_ptr<AppraisalBySizeTable2> table(MakeAppraisalBySizeTable2(*scene.figure1->model));
    TWO_DIAMONDS_RESULT result;
    result.reset(5);
    // No room beyond diamond 1 for a slab wider than the rough.
    PlaceTwoDiamondsMethod1(scene.figure1.get(), scene.figure2.get(), scene.rough.get(), table.get(), table.get(),
                            DEVORU(0, 0, 1), 100, 99, 0.003, result);
    // The result must stay as reset left it. A half-filled result would count the first diamond
    // alone as a pair.
    EXPECT_EQ(result.tableTotal, 0);
    EXPECT_EQ(result.totalMass, 0);
    EXPECT_EQ(result.iteration, 5);
    BASIS after;
    scene.figure1->getBasis(after);
    // A move may show in the shift, the turn or the size, so the three differences are added.
    // Figure 2 was built the same and not placed, so its mass stands for figure 1's earlier one.
    EXPECT_GT(abs(after.shift - before.shift) + std::fabs(after.spin.w - before.spin.w) +
                  std::fabs(scene.figure1->model->mass() - scene.figure2->model->mass()),
              1e-9)
        << "figure 1 was placed";
}

// Answers success with the scale pair (0, 0).
int ZeroScaleOptimizer(PROPERTY_SET*, DEVORU* shift, double* a, double* b)
{
    *shift = DEVORU(0.25, 0, 0);
    *a = 0;
    *b = 0;
    // The return value claims success, so the placing code can notice the failure only by looking
    // at the scale pair.
    return 1;
}

TEST(TwoDiamondsSequential, AnAnswerOfScaleZeroIsAFailedPlacement)
{
    Scene scene;
    BASIS before;
    scene.figure1->getBasis(before);
    SetDiamondOptimizer(&ZeroScaleOptimizer);
    const int placed = PlaceTwoSequential(scene.figure1.get(), scene.figure2.get(), scene.rough.get(),
                                          DEVORU(0, 0, 1), 0.1, 99, 0.003);
    // The optimiser is a global setting, so the regular one comes back before the checks and
    // before any other test runs.
    SetDiamondOptimizer(nullptr);
    EXPECT_EQ(placed, 0);
    BASIS after;
    scene.figure1->getBasis(after);
    EXPECT_EQ(abs(after.shift - before.shift), 0) << "figure 1 not moved";
    // Turning a zero pair into a rotation would divide by its length of 0 and leave a value that
    // is not a number.
    EXPECT_TRUE(std::isfinite(after.spin.w));
}

TEST(TwoDiamondsSequential, MethodsOneAndTwoRecordTheBestPairBySizeTable)
{
    Scene scene;
    std::unique_ptr<AppraisalBySizeTable2> table(MakeAppraisalBySizeTable2(*scene.figure1->model));
    for (int method = 1; method <= 2; ++method) {
        // A fresh result for each method, so the second cannot pass on values recorded by the
        // first.
        TWO_DIAMONDS_RESULT result;
        result.reset(3);
        (method == 1 ? PlaceTwoDiamondsMethod1 : PlaceTwoDiamondsMethod2)(
            scene.figure1.get(), scene.figure2.get(), scene.rough.get(), table.get(), table.get(), DEVORU(0, 0, 1),
            0.05, 99, 0.003, result);
        EXPECT_GT(result.tableTotal, 0) << method;
        EXPECT_EQ(result.tableTotal, result.tablePrice1 + result.tablePrice2);
        // These methods have no list of variants, so the first result is also the best one and the
        // index is 0.
        EXPECT_EQ(result.firstTableTotal, result.tableTotal);
        EXPECT_NEAR(result.totalMass, result.mass1 + result.mass2, 1e-15);
        EXPECT_EQ(result.bestIndex, 0);
        EXPECT_EQ(result.iteration, 3);
        // The crown is one of two fixed values that are tried and stored as they are, so an exact
        // comparison is right.
        EXPECT_TRUE(result.crown1 == 0.54 || result.crown1 == 0.66) << result.crown1;
    }
}

// Makes a variant on the heap whose shift works as a label: the placement found in the result
// tells which variant was taken.
TWO_DIAMONDS_VARIANT* Variant(double price1, double price2, double shift)
{
    auto* v = new TWO_DIAMONDS_VARIANT;
    v->price1 = price1;
    v->price2 = price2;
    v->mass1 = price1 / 1000;
    v->mass2 = price2 / 1000;
    v->placement1 = BASIS(SPIN().setIdentity(), DEVORU(shift, 0, 0.5), 0.25, 0);
    v->placement2 = BASIS(SPIN(DEVORU(1, 0, 0), 3.0), DEVORU(shift, 0, -0.5), 0.2, 0);
    return v;
}

TEST(TwoDiamondsApplyBestVariant, TheFirstLargestSumIsPlacedWithTheFirstVariantsValues)
{
    Scene scene;
    std::unique_ptr<AppraisalBySizeTable2> table(MakeAppraisalBySizeTable2(*scene.figure1->model));
    TWO_DIAMONDS_RESULT result;
    result.reset(9);
    // An empty list must be harmless: the index becomes -1, the prices stay 0 and the turn number
    // is kept.
    LIST variants;
    ApplyBestVariant(scene.figure1.get(), scene.figure2.get(), scene.rough.get(), table.get(), table.get(), variants,
                     result);
    EXPECT_EQ(result.bestIndex, -1);
    EXPECT_EQ(result.tableTotal, 0);
    EXPECT_EQ(result.iteration, 9);
    // The sums are 7, 11, 11 and 5. The largest comes twice and is neither first nor last, which
    // tests the tie rule and the forecast code together.
    for (double shift : {0.1, 0.2, 0.3, 0.4})
        variants.addLast(Variant(shift == 0.1 ? 5 : shift == 0.4 ? 3 : 9, 2, shift));
    ApplyBestVariant(scene.figure1.get(), scene.figure2.get(), scene.rough.get(), table.get(), table.get(), variants,
                     result);
    EXPECT_EQ(result.bestIndex, 1) << "the first of the equal sums";
    EXPECT_EQ(result.forecastCode, 2) << "the best is not the last";
    EXPECT_EQ(result.iteration, 9);
    // The first variant's 5 + 2, kept as it was given even though another variant won.
    EXPECT_EQ(result.firstTableTotal, 7);
    EXPECT_EQ(result.firstTablePrice1, 5);
    EXPECT_DOUBLE_EQ(result.firstTotalMass, 0.007);
    EXPECT_GT(result.tableTotal, 0);
    EXPECT_EQ(result.tableTotal, result.tablePrice1 + result.tablePrice2);
    // Figure 1 at M o S1 of the second variant; its scale went into the model.
    const BASIS want = ComposePlacements(scene.rough->placed->placement, BASIS(SPIN().setIdentity(),
                                                                                DEVORU(0.2, 0, 0.5), 0.25, 0));
    EXPECT_NEAR(abs(result.placement1.shift - want.shift), 0, 1e-12);
    EXPECT_NEAR(result.placement1.spin.w, want.spin.w, 1e-12);
    EXPECT_NEAR(result.size1, 6.0 * want.scale, 1e-9) << "a size-6 model scaled by 1.25 x 0.25";
    // Removing the sum of 5 makes the third variant the last. Its sum equals the best, but the
    // index still names the second, so the code stays 2.
    delete variants.removeLast();
    ApplyBestVariant(scene.figure1.get(), scene.figure2.get(), scene.rough.get(), table.get(), table.get(), variants,
                     result);
    EXPECT_EQ(result.bestIndex, 1);
    EXPECT_EQ(result.forecastCode, 2);
    // Now the second variant is itself the last, and the code changes to 0.
    delete variants.removeLast();
    ApplyBestVariant(scene.figure1.get(), scene.figure2.get(), scene.rough.get(), table.get(), table.get(), variants,
                     result);
    EXPECT_EQ(result.forecastCode, 0) << "the best is the last";
}

TEST(TwoDiamondsStoreResult, TheModelsAndFiguresTakeTheResultAndThePanelAMarking)
{
    Scene scene;
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    // The panel has to be in the global list for StoreResultAsMarking to find it; the pointer
    // above still owns it.
    LinkObjects(&PanelList, panel.get());
    std::unique_ptr<AppraisalBySizeTable2> table(MakeAppraisalBySizeTable2(*scene.figure1->model));
    TWO_DIAMONDS_RESULT result;
    result.reset(0);
    PlaceTwoDiamondsMethod1(scene.figure1.get(), scene.figure2.get(), scene.rough.get(), table.get(), table.get(),
                            DEVORU(0, 0, 1), 0.05, 99, 0.003, result);
    ASSERT_GT(result.totalMass, 0);
    // Elsewhere meanwhile.
    PlaceTwoDiamondsMethod2(scene.figure1.get(), scene.figure2.get(), scene.rough.get(), table.get(), table.get(),
                            DEVORU(1, 0, 0), 0.05, 99, 0.003, result);
    // The figures now stand wherever the last search left them. Their sizes, crowns and placements
    // must therefore be rebuilt from the result and not taken as they are.
    StoreResultAsMarking(result, scene.figure1.get(), scene.figure2.get(), "Price1");
    double size = 0, crown = 0;
    scene.figure2->model->getValue(1, &size);
    scene.figure2->model->getValue(7, &crown);
    EXPECT_NEAR(size, result.size2, 1e-12);
    EXPECT_EQ(crown, result.crown2);
    EXPECT_NEAR(scene.figure2->model->mass(), result.mass2, 1e-12);
    BASIS placement;
    scene.figure1->getBasis(placement);
    EXPECT_NEAR(abs(placement.shift - result.placement1.shift), 0, 1e-12);
    std::vector<MARKING*> solutions;
    panel->getSolutions(solutions);
    ASSERT_EQ(solutions.size(), 1u);
    ASSERT_EQ(solutions[0]->diamondCount(), 2);
    // The marking carries the full prices, not the table prices by which the pairs were compared.
    EXPECT_NEAR(solutions[0]->getDiamond(0)->price + solutions[0]->getDiamond(1)->price, result.totalPrice, 1e-9);
}

// ---- "testTwoD" ------------------------------------------------------------------------------

TEST(CompareTwoDiamondMethods, NoRecordAnswersZeroAndMissingObjectsDoNothing)
{
    EXPECT_EQ(CompareTwoDiamondMethods(nullptr, 1), 0);
    // A record of another type is refused like a null one, because its slots would mean something
    // else.
    TREE_NODE other(&GeomObjectType);
    EXPECT_EQ(CompareTwoDiamondMethods(&other, 1), 0);
    // Set before any run, so that a report written by mistake lands in the temporary folder and is
    // seen by the last check.
    DataFolder data;
    Scene scene;
    Captured captured;
    // Takes away one needed object at a time and puts it back. The answer is still 1, since that
    // only reports a usable record.
    for (int slot : {TEST_PANEL_DIAMOND, TEST_PANEL_CRYSTAL, TEST_PANEL_DIAMOND2}) {
        void* kept = scene.node.pointers[slot];
        scene.node.pointers[slot] = nullptr;
        EXPECT_EQ(CompareTwoDiamondMethods(&scene.node, 1), 1);
        scene.node.pointers[slot] = kept;
    }
    scene.layer.reset();
    EXPECT_EQ(CompareTwoDiamondMethods(&scene.node, 1), 1) << "no layer";
    EXPECT_EQ(captured.text(), "");
    EXPECT_EQ(data.read("twodtest.txt"), "");
}

TEST(CompareTwoDiamondMethods, ARunAppendsItsReportAndFilesFourMarkings)
{
    DataFolder data;
    Scene scene;
    std::unique_ptr<MarkingOutPanel> panel(NewMarkingOutPanel());
    LinkObjects(&PanelList, panel.get());
    Captured captured;
    ASSERT_EQ(CompareTwoDiamondMethods(&scene.node, 1), 1);
    ASSERT_EQ(CompareTwoDiamondMethods(&scene.node, 1), 1);
    const std::string file = data.read("twodtest.txt");
    const std::string head = "\nmethod 1 : 1 cr/fix + 1 cr/fix, 8 times\n";
    ASSERT_EQ(file.rfind(head, 0), 0u) << file;
    // Searching from index 1 skips the heading at the very start, so a hit can only come from a
    // second report.
    EXPECT_NE(file.find(head, 1), std::string::npos) << "the second run appends";
    EXPECT_EQ(captured.count("Max price 1 "), 2);
    // 27 bin lines in each of the two runs.
    EXPECT_EQ(captured.count(" relations "), 54);
    EXPECT_EQ(captured.count("min time"), 0);
    // One turn each: both layer normals end at minus the first direction.
    HALTON_SPHERE_SOURCE directions(2, 3);
    DEVORU first;
    directions.next(first);
    EXPECT_NEAR(abs(scene.layer->plane1.normal + first), 0, 1e-15);
    EXPECT_NEAR(abs(scene.layer->plane2.normal + first), 0, 1e-15);
    std::vector<MARKING*> solutions;
    panel->getSolutions(solutions);
    // Four methods in each of two runs.
    EXPECT_EQ(solutions.size(), 8u) << "every method found a pair in both runs";
    for (MARKING* s : solutions)
        EXPECT_EQ(s->diamondCount(), 2);
    TWO_DIAMONDS_RESULT none;
    // A result that was only reset has mass 0, and storing it must not add an empty marking.
    none.reset(0);
    StoreResultAsMarking(none, scene.figure1.get(), scene.figure2.get(), "Nothing");
    solutions.clear();
    panel->getSolutions(solutions);
    EXPECT_EQ(solutions.size(), 8u) << "no marking without a mass";
}

// ---- "section 2" -----------------------------------------------------------------------------

TEST(SolveTwoDiamondsWithDefects, AnEmptyDefectBagCountsZeroAndTheRunReports)
{
    EXPECT_EQ(SolveTwoDiamondsWithDefects(nullptr), 0);
    Scene scene;
    BAG bag;
    // An empty bag is not the same as no bag: with a bag the count line is printed even for 0
    // points, without one it is left out.
    scene.node.pointers[TEST_PANEL_DEFECT] = &bag;
    scene.node.ints[TEST_PANEL_CIR] = 1;
    scene.node.ints[TEST_PANEL_VERSION] = 2;
    BASIS before;
    scene.figure1->getBasis(before);
    Captured captured;
    ASSERT_EQ(SolveTwoDiamondsWithDefects(&scene.node), 1);
    const std::string& text = captured.text();
    const std::string head = "0 defect points \nmax price = ";
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    const size_t next = text.find('\n', head.size());
    ASSERT_NE(next, std::string::npos);
    // atof stops at the first character that is not part of the number, so the line need not be
    // cut out first.
    EXPECT_GT(std::atof(text.c_str() + head.size()), 0);
    EXPECT_EQ(text.substr(next + 1).rfind("time = ", 0), 0u) << text;
    BASIS after;
    scene.figure1->getBasis(after);
    EXPECT_GT(abs(after.shift - before.shift), 1e-6) << "figure 1 moved to the best variant";
}

TEST(SolveTwoDiamondsWithDefects, AFreeCrownWithoutProfilesFindsNothing)
{
    Scene scene;
    // DP adds the crown, parameter 7, to the free ones.
    scene.node.ints[TEST_PANEL_DP] = 1;
    scene.node.ints[TEST_PANEL_VERSION] = 2;
    // Copied before the run, because the run may turn the layer's planes and the check needs the
    // old one.
    const PLANE plane1 = scene.layer->plane1;
    Captured captured;
    ASSERT_EQ(SolveTwoDiamondsWithDefects(&scene.node), 1);
    EXPECT_EQ(captured.text(), "max price = 0 \nNO \n") << "no defect object: no count line";
    double size = 0;
    scene.figure1->model->getValue(1, &size);
    // Nothing was found, so the figure must keep the size of 6 that it was built with.
    EXPECT_EQ(size, 6.0);
    EXPECT_EQ(scene.layer->plane1.d, plane1.d);
}

TEST(SolveTwoDiamondsWithDefects, WithoutALayerNothingHappens)
{
    Scene scene;
    scene.layer.reset();
    Captured captured;
    EXPECT_EQ(SolveTwoDiamondsWithDefects(&scene.node), 1);
    EXPECT_EQ(captured.text(), "");
}

// ---- timing ----------------------------------------------------------------------------------

TEST(LargestSectionDisc, TheBoxCutAcrossItsLongSide)
{
    std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(DEVORU(-2, -1, -1), DEVORU(2, 1, 1)));
    // The centre starts at values outside the box, so an output that was never written fails the
    // checks.
    double x = 9, y = 9, z = 9, r = 0;
    ASSERT_TRUE(LargestSectionDisc(box.get(), PLANE(DEVORU(1, 0, 0), 0), x, y, z, r));
    const double tolerance = 2 * 1e-5;  // m = 2
    EXPECT_NEAR(x, 0, tolerance);
    EXPECT_NEAR(y, 0, tolerance);
    EXPECT_NEAR(z, 0, tolerance);
    EXPECT_NEAR(r, 1, tolerance);
    // This plane is z = 0.5 and cuts a 4 by 2 rectangle. A disc of radius 1 can slide along its
    // long side, so only z and the radius are fixed and x is not checked.
    ASSERT_TRUE(LargestSectionDisc(box.get(), PLANE(DEVORU(0, 0, 1), -0.5), x, y, z, r));
    EXPECT_NEAR(z, 0.5, 1e-4) << "the centre lies in the plane";
    EXPECT_NEAR(r, 1, 1e-4);
    // The plane x = 3 lies beyond the box, which ends at 2, so there is no section.
    EXPECT_FALSE(LargestSectionDisc(box.get(), PLANE(DEVORU(1, 0, 0), -3), x, y, z, r));
}

// A smaller scene without a layer. The figure is made but not entered in the record, so each test
// decides whether the diamond is there.
struct TimingScene {
    TimingScene()
    {
        figure.reset(MakeDefaultBrilliantFigure());
        node.doubles[TEST_PANEL_EPSILON] = 0.003;
        node.doubles[TEST_PANEL_BOUND] = 99;
        node.ints[TEST_PANEL_VERSION] = 2;
        node.pointers[TEST_PANEL_CRYSTAL] = &crystal;
    }
    POLYHEDRON_ENTRY crystal{MakeBoxPolyhedron(DEVORU(-2, -1, -1), DEVORU(2, 1, 1))};
    std::unique_ptr<DIAMOND_ENTRY> figure;
    TREE_NODE node{&SadOptiPanelData1Type};
};

TEST(TimeOptimizeDiamond, TheFifthNumberChoosesTheLoopOnlyWhenExact)
{
    EXPECT_EQ(TimeOptimizeDiamond(nullptr, 2), 0);
    TimingScene scene;
    Captured captured;
    // Without a diamond figure the optimiser's loop does nothing.
    scene.node.doubles[TEST_PANEL_NUMBER] = 1.0000001;
    EXPECT_EQ(TimeOptimizeDiamond(&scene.node, 2), 1);
    EXPECT_EQ(captured.text(), "");
    scene.node.doubles[TEST_PANEL_NUMBER] = 1.0;
    // The section loop needs only the crystal, so it reports although no diamond is in the record.
    EXPECT_EQ(TimeOptimizeDiamond(&scene.node, 2), 1);
    EXPECT_EQ(captured.count("min time "), 1);
    EXPECT_EQ(captured.count("NO \n"), 0);

    // The counts below are for the second loop only, so the first one's lines have to go.
    vt_test::CapturedPrint().clear();
    scene.node.doubles[TEST_PANEL_NUMBER] = 1.0000001;
    scene.node.pointers[TEST_PANEL_DIAMOND] = scene.figure.get();
    EXPECT_EQ(TimeOptimizeDiamond(&scene.node, 3), 1);
    EXPECT_EQ(captured.count("min time "), 1);
    EXPECT_EQ(captured.count("max time "), 1);
    EXPECT_EQ(captured.count("sum time "), 1);
    EXPECT_EQ(captured.text().find("NO \n"), std::string::npos) << captured.text();
    double size = 0;
    scene.figure->model->getValue(1, &size);
    // The loop leaves the model at size 1, not at the size it had before.
    EXPECT_EQ(size, 1.0);
}

TEST(TimeOptimizeDiamond, EverySectionMissingTheRoughPrintsOneNo)
{
    TimingScene scene;
    // A rough away from the origin: every plane through the origin misses it.
    POLYHEDRON_ENTRY far(MakeBoxPolyhedron(DEVORU(5, 5, 5), DEVORU(6, 6, 6)));
    scene.node.pointers[TEST_PANEL_CRYSTAL] = &far;
    scene.node.doubles[TEST_PANEL_NUMBER] = 1.0;
    Captured captured;
    EXPECT_EQ(TimeOptimizeDiamond(&scene.node, 4), 1);
    EXPECT_EQ(captured.count("NO \n"), 4);
    const size_t at = captured.text().find("min time ");
    ASSERT_NE(at, std::string::npos);
    // The failure lines come first and the summary follows only after the last turn; a turn
    // without a section prints nothing else.
    EXPECT_EQ(captured.text().substr(0, at), "NO \nNO \nNO \nNO \n");
    EXPECT_EQ(captured.count("max time "), 1);
}

TEST(TimeOptimizeDiamond, ThePomarelLoopStartsFromTheIdentityAndTurnsOnEachTurn)
{
    TimingScene scene;
    // A start placement away from the identity, which the loop has to discard; if it did not, the
    // final turn would differ from the product computed below.
    scene.figure->move(BASIS(SPIN(DEVORU(1, 0, 0), 0.3), DEVORU(0.5, 0, 0), 1.0, 3));
    scene.node.pointers[TEST_PANEL_DIAMOND] = scene.figure.get();
    scene.node.doubles[TEST_PANEL_NUMBER] = 2.0;
    Captured captured;
    EXPECT_EQ(TimeOptimizeDiamond(&scene.node, 2), 1);
    EXPECT_EQ(captured.count("min time "), 1);
    EXPECT_EQ(captured.count("max time "), 1);
    EXPECT_EQ(captured.count("sum time "), 1);
    // The same source with the same arguments repeats the directions the loop has used.
    HALTON_SPHERE_SOURCE directions(2, 3);
    DEVORU d1, d2;
    directions.next(d1);
    directions.next(d2);
    SPIN t1, t2;
    t1.setRotation(DEVORU(0, 0, 1), d1);
    t2.setRotation(DEVORU(0, 0, 1), d2);
    // The second turn is applied after the first, so it stands on the left.
    const SPIN want = t2 * t1;
    BASIS placement;
    scene.figure->getBasis(placement);
    // A rotation has two quaternions, q and -q. The absolute value of their dot product is 1 for
    // either, so the sign does not matter.
    const double dot = want.w * placement.spin.w + want.x * placement.spin.x + want.y * placement.spin.y +
                       want.z * placement.spin.z;
    EXPECT_NEAR(std::fabs(dot), 1, 1e-9) << "the turns accumulate from the identity";
    EXPECT_EQ(TimePomarelContext(nullptr, 2), 0);
}

// Every other call fails; the frames handed over are kept.
int gTimingCalls = 0;
// Global, because the optimiser is set as a plain function pointer and cannot carry state of its
// own.
std::vector<DEVORU> gTimingAxes;
int AlternatingOptimizer(PROPERTY_SET* problem, DEVORU*, double*, double*)
{
    void* frame = nullptr;
    problem->getValue(39, PROPERTY_POINTER, &frame);
    const DEVORU* axes = static_cast<const DEVORU*>(frame);
    // Copied, since the frame belongs to the caller and may change on the next turn.
    gTimingAxes.insert(gTimingAxes.end(), axes, axes + 3);
    // Odd calls succeed and even ones fail, so five calls give exactly two failures, the second
    // and the fourth.
    return ++gTimingCalls % 2;
}

TEST(TimeOptimizeDiamond, EveryFailedOptimisationPrintsOneNo)
{
    TimingScene scene;
    scene.node.pointers[TEST_PANEL_DIAMOND] = scene.figure.get();
    // Both globals are cleared here, so the count and the alternation start from the first call.
    gTimingCalls = 0;
    gTimingAxes.clear();
    SetDiamondOptimizer(&AlternatingOptimizer);
    Captured captured;
    EXPECT_EQ(TimeOptimizeDiamond(&scene.node, 5), 1);
    SetDiamondOptimizer(nullptr);
    EXPECT_EQ(gTimingCalls, 5);
    EXPECT_EQ(captured.count("NO \n"), 2);
    EXPECT_EQ(captured.text().rfind("NO \nNO \nmin time ", 0), 0u) << captured.text();
    // The frames: (e1, r x e1, r) of the Halton directions.
    HALTON_SPHERE_SOURCE directions(2, 3);
    // Five calls with three vectors each; the frame of call i starts at index 3 i.
    ASSERT_EQ(gTimingAxes.size(), 15u);
    for (int i = 0; i < 5; ++i) {
        DEVORU r;
        directions.next(r);
        EXPECT_NEAR(abs(gTimingAxes[3 * i + 2] - r), 0, 1e-15);
        EXPECT_NEAR(abs(gTimingAxes[3 * i] - r.orthogonal()), 0, 1e-15);
        EXPECT_NEAR(abs(gTimingAxes[3 * i + 1] - (r & r.orthogonal())), 0, 1e-15);
    }
}

}  // namespace two_diamonds_workbench_test
