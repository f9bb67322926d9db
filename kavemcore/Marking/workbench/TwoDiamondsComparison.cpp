// "testTwoD": the four two-diamond methods compared over slab directions,
// with the report on the terminal text stream and in "twodtest.txt".
#include "Marking/workbench/TwoDiamondsWorkbench.h"

#include "Geometry/ParameterBlocks.h"
#include "Geometry/base/RandomDraws.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "document/DiamondPrice.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "glue_vc/Clock.h"
#include "mainlib/Format.h"
#include "optimise/AppraisalBySize.h"
#include "platform/Paths.h"

#include <cmath>
#include <cstdarg>
#include <memory>

namespace {

// The index here is the method number minus one, the same as in the results, best and times
// arrays. The counts of runs follow from the loops of the methods: four crown pairs by two
// directions make 8, two directions make 2, the four crown pairs alone make 4, and method 4 is a
// single solver run.
const char* const kTwoDReportLabels[4] = {
    "method 1 : 1 cr/fix + 1 cr/fix, 8 times",
    "method 2 : 1 cr/par + 1 cr/par, 2 times",
    "method 3 : 2 cr/fix new method, 4 times",
    "method 4 : 2 cr/par new method, 1 time",
};
// Entry b names bin b of RelationBin, so the texts have to stay in step with its limits: eight
// upper limits and one open bin at the end.
const char* const kTwoDReportBins[9] = {"< 0.800", "< 0.900", "< 0.970", "< 0.995", "< 1.005",
                                        "< 1.030", "< 1.100", "< 1.200", ">=1.200"};

// The attribute sits on a separate declaration because GCC does not accept it after the declarator
// of a definition. It lets the compiler check the arguments from the second on against the format
// string.
std::string TwoDReportText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string TwoDReportText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text;
    FormatToString(text, format, args);
    va_end(args);
    return text;
}

// "%3d Price 4 " and the result line, then the list entries' tail.
std::string TwoDReportMethod4Entry(const TWO_DIAMONDS_RESULT& r)
{
    std::string text = TwoDReportText("%3d %s ", r.iteration, "Price 4");
    FormatTwoDiamondsResult(text, r);
    // An index of 0 means that the first variant of the solver's list was also its best, so the
    // first prices would repeat the line above and are left out.
    if (r.bestIndex != 0) {
        AppendFormatted(text, "\n    best %d first price %.2f* ( %.2f* + %.2f* ) first mass %.3f ( %.3f + %.3f )\n",
                        r.bestIndex, r.firstTableTotal, r.firstTablePrice1, r.firstTablePrice2, r.firstTotalMass,
                        r.firstMass1, r.firstMass2);
        if (r.forecastCode > 0)
            AppendFormatted(text, "err%d\n", r.forecastCode);
    } else {
        text += "\n";
    }
    return text;
}

// A line on the stream and, with a file, into it by the file format.
void TwoDReportLine(std::FILE* file, const std::string& text, const char* fileFormat = "%s\n")
{
    TerminalTextOut << text.c_str() << endl;
    if (file) {
        // The text goes in as an argument and not as the format, so a percent sign inside it is
        // printed as it stands. A fileFormat therefore needs exactly one %s.
        const std::string line = TwoDReportText(fileFormat, text.c_str());
        std::fputs(line.c_str(), file);
    }
}

TREE_NODE* TwoDReportData(TREE_NODE* node)
{
    // Without a node the result is null, which makes CompareTwoDiamondMethods return 0 before it
    // touches any figure.
    return node ? node->find(&SadOptiPanelData1Type) : nullptr;
}

}  // namespace

// Appends to text, so callers can put their own prefix there first. Amounts marked $ come from the
// models' own price, those marked * from the appraisal table at the same mass.
std::string& FormatTwoDiamondsResult(std::string& text, const TWO_DIAMONDS_RESULT& r)
{
    AppendFormatted(text, "%.2f$ ( %.2f$ + %.2f$ ) %.2f* ( %.2f* + %.2f* ) %.3f ( %.3f + %.3f ) %d", r.totalPrice,
                    r.price1, r.price2, r.tableTotal, r.tablePrice1, r.tablePrice2, r.totalMass, r.mass1, r.mass2,
                    r.iteration);
    return text;
}

// Compares one method with method 4 on the same turn and by table totals: 1200 against 1000 gives
// 1.2, so above 1 the other method did better. The strict comparisons keep the earliest turn when
// a ratio repeats. Text is added to what the caller passes in, so one turn can gather lines from
// several methods.
double PriceRelation(int m, const TWO_DIAMONDS_RESULT& result, const TWO_DIAMONDS_RESULT& result4, double* min,
                     int* minIteration, double* max, int* maxIteration, std::string& worstText, std::string& bestText)
{
    const double r = result4.tableTotal != 0 ? result.tableTotal / result4.tableTotal : 1e10;
    if (r < *min) {
        *min = r;
        *minIteration = result.iteration;
    }
    if (r > *max) {
        *max = r;
        *maxIteration = result.iteration;
    }
    // Ratios from 0.995 to 1.005 count as equal and leave no text. The names take the side of
    // method 4: 1.2 goes to worstText because method 4 lost, 0.9 to bestText because it won.
    if (r > 1.005 || r < 0.995) {
        std::string entry = TwoDReportText("%3d %s %d ", result.iteration, "Price", m);
        FormatTwoDiamondsResult(entry, result);
        AppendFormatted(entry, " %.3f\n", r);
        (r > 1.005 ? worstText : bestText) += entry;
    }
    return r;
}

int RelationBin(double r)
{
    static const double limits[8] = {0.8, 0.9, 0.97, 0.995, 1.005, 1.03, 1.1, 1.2};
    for (int i = 0; i < 8; ++i)
        if (r < limits[i])
            return i;
    return 8;
}

// Keeps the entries sorted and at most ten. The walk passes equal values, so a new entry goes
// behind older ones of the same value and the older ones survive the cut. With 1.3 and 1.1 in a
// descending list, 1.2 goes between them. A value worse than ten others is inserted at the end and
// dropped at once.
void TwoDiamondsReportList::insert(double value, const std::string& text)
{
    auto at = entries_.begin();
    while (at != entries_.end() && !(descending_ ? at->value < value : at->value > value))
        ++at;
    entries_.insert(at, Entry{value, text});
    if (entries_.size() > 10)
        entries_.pop_back();
}

TwoDiamondsComparison::TwoDiamondsComparison()
{
    for (int m = 0; m < 3; ++m) {
        // The minimum starts below the 1e10 that PriceRelation gives when method 4 has no total,
        // so that ratio cannot become the minimum. An iteration of -1 means that no turn has moved
        // the bound yet.
        minRelation[m] = 1e9;
        maxRelation[m] = 0;
        minIteration[m] = maxIteration[m] = -1;
    }
}

// Takes the four results of one turn, with method 4 last as the reference for the other three. The
// ratios are counted first, then the forecast of method 4, then the lists. The turn number is read
// from the method 4 result, so the caller must have set it there.
void TwoDiamondsComparison::record(const TWO_DIAMONDS_RESULT results[4])
{
    const TWO_DIAMONDS_RESULT& r4 = results[3];
    const int turn = r4.iteration;
    std::string worstText, bestText;
    double r[3] = {0, 0, 0};
    for (int m = 0; m < 3; ++m) {
        const TWO_DIAMONDS_RESULT& result = results[m];
        // A turn without an answer from method 3 is counted in the lowest bin but kept out of its
        // smallest and largest ratio.
        if (m == 2 && result.tableTotal == 0) {
            TerminalTextOut << "NO3" << turn << endl;
            ++bins[2][0];
            continue;
        }
        if (result.tableTotal > best[m].tableTotal)
            best[m] = result;
        r[m] = PriceRelation(m + 1, result, r4, &minRelation[m], &minIteration[m], &maxRelation[m],
                             &maxIteration[m], worstText, bestText);
        ++bins[m][RelationBin(r[m])];
    }
    // Without a method 4 total there is nothing to judge its forecast by, so the turn ends here.
    // The bins and best results of the other methods have already taken it in.
    if (r4.tableTotal == 0) {
        TerminalTextOut << "NO4" << turn << endl;
        return;
    }
    // The columns are 0 err1, 1 good1, 2 err2 and 3 good2, in the order that write prints. The two
    // variants differ for forecast code 1 alone, by the gain they tolerate: with a first total of
    // 1000 and a best of 1015, variant 1 (limit 1010) counts column 0 and variant 2 (limit 1020)
    // counts column 3.
    for (int v = 0; v < 2; ++v) {
        const double limit = v == 0 ? 1.01 : 1.02;
        if (r4.forecastCode == 0)
            ++forecast[v][r4.bestIndex == 0 ? 3 : 1];
        else if (r4.forecastCode == 2)
            ++forecast[v][2];
        else if (r4.forecastCode == 1)
            ++forecast[v][r4.tableTotal <= r4.firstTableTotal * limit ? 3 : 0];
    }
    if (r4.tableTotal > best[3].tableTotal)
        best[3] = r4;
    // q becomes the largest of the three ratios and low the smallest. They rank the turn in the
    // two lists, and one turn can enter both when one method beat method 4 and another lost to it.
    double q = r[0];
    if (r[1] > q)
        q = r[1];
    if (r[2] > q)
        q = r[2];
    double low = r[1];
    if (r[0] < low)
        low = r[0];
    if (r[2] < low)
        low = r[2];
    const std::string entry = TwoDReportMethod4Entry(r4);
    if (q > 1.005)
        worst.insert(q, worstText + entry);
    if (low < 0.995)
        bestList.insert(low, bestText + entry);
    // The turn belongs here when a later variant beat the first and the forecast code is not 0.
    // The rank is the table money gained over the first variant.
    if (r4.bestIndex != 0 && r4.forecastCode != 0)
        forecastGains.insert(r4.tableTotal - r4.firstTableTotal, entry);
}

// A null file is allowed: everything but the opening method labels still reaches the terminal.
void TwoDiamondsComparison::write(std::FILE* file, double allMicroseconds) const
{
    if (file)
        std::fprintf(file, "\n%s\n%s\n%s\n%s\n\n", kTwoDReportLabels[0], kTwoDReportLabels[1], kTwoDReportLabels[2],
                     kTwoDReportLabels[3]);
    // The table holds references, so the lists are printed in place without being copied.
    const struct {
        const TwoDiamondsReportList& list;
        const char* name;
    } lists[3] = {{worst, "worst list"}, {bestList, "best list"}, {forecastGains, "gains list"}};
    for (const auto& l : lists) {
        const std::string title = l.list.entries().empty() ? std::string(l.name) + " is empty" : l.name;
        // The title gets an extra blank line in the file but not on the terminal.
        TwoDReportLine(file, title, "%s\n\n");
        for (const TwoDiamondsReportList::Entry& e : l.list.entries())
            TwoDReportLine(file, e.text);
    }
    for (int m = 0; m < 4; ++m) {
        std::string text = TwoDReportText("Max price %d ", m + 1);
        FormatTwoDiamondsResult(text, best[m]);
        if (m == 3) {
            const TWO_DIAMONDS_RESULT& r = best[3];
            if (r.bestIndex != 0)
                AppendFormatted(text,
                                "\n    best %d first price %.2f ( %.2f + %.2f ) first mass %.3f ( %.3f + %.3f )\n",
                                r.bestIndex, r.firstTableTotal, r.firstTablePrice1, r.firstTablePrice2,
                                r.firstTotalMass, r.firstMass1, r.firstMass2);
            else
                text += "\n";
        }
        TwoDReportLine(file, text);
    }
    for (int m = 0; m < 3; ++m)
        TwoDReportLine(file, TwoDReportText("Price relation %d %.3f %d %.3f %d", m + 1, minRelation[m],
                                            minIteration[m], maxRelation[m], maxIteration[m]));
    for (int m = 0; m < 3; ++m)
        for (int b = 0; b < 9; ++b)
            TwoDReportLine(file, TwoDReportText("%d: %d relations %s", m + 1, bins[m][b], kTwoDReportBins[b]));
    TwoDReportLine(file, TwoDReportText("%s\n%s\n%s\n%s", "err1 - first is not best, but the forecast was another",
                                        "err2 - first is best, but the forecast was another",
                                        "good1 - first is not best, and the forecast was correct",
                                        "good2 - first is best, and the forecast was correct"));
    for (int v = 0; v < 2; ++v)
        TwoDReportLine(file, TwoDReportText("Variant %d ( deviation > %d%% ) err1 = %d  good1 = %d  err2 = %d  good2 = %d",
                                            v + 1, v + 1, forecast[v][0], forecast[v][1], forecast[v][2],
                                            forecast[v][3]));
    // The times were summed in microseconds over all turns; the factor turns them into seconds.
    TwoDReportLine(file, TwoDReportText("Time %.3f %.3f %.3f %.3f", times[0] * 1e-6, times[1] * 1e-6,
                                        times[2] * 1e-6, times[3] * 1e-6));
    // Fractions of a second are cut before the split: 3725.9 s becomes 3725, printed as 1 h 2 m 5
    // s. The parts are cast to int to match %d.
    const long long s = static_cast<long long>(std::trunc(allMicroseconds * 1e-6));
    TwoDReportLine(file, TwoDReportText("All time %d h %d m %d s", static_cast<int>(s / 3600),
                                        static_cast<int>(s % 3600 / 60), static_cast<int>(s % 60)));
}

// Runs all four methods on the same slab direction each turn, feeds the results to the report,
// then writes it and turns the best result of each method into a marking. Returns 0 when the panel
// data is not found and 1 otherwise, also when the panel's figures cannot be used and nothing was
// run.
int CompareTwoDiamondMethods(TREE_NODE* node, int turns)
{
    TREE_NODE* data = TwoDReportData(node);
    if (!data)
        return 0;
    FIGURE_ENTRY* crystal = nullptr;
    DIAMOND_ENTRY *figure1 = nullptr, *figure2 = nullptr;
    OBJECT_LAYER* layer = nullptr;
    if (!TwoDiamondsTestFigures(data, crystal, figure1, figure2, layer))
        return 1;
    std::unique_ptr<AppraisalBySizeTable2, void (*)(AppraisalBySizeTable2*)> table1(
        MakeAppraisalBySizeTable2(*figure1->model), &DeleteAppraisalBySizeTable2);
    std::unique_ptr<AppraisalBySizeTable2, void (*)(AppraisalBySizeTable2*)> table2(
        MakeAppraisalBySizeTable2(*figure2->model), &DeleteAppraisalBySizeTable2);
    // Read once before the loop, which itself rewrites the normals of the planes and not their
    // offsets. Methods 1 and 2 get this width as a number, methods 3 and 4 get the layer itself.
    const double width = std::fabs(layer->plane1.d - layer->plane2.d);
    const double bound = data->doubles[TEST_PANEL_BOUND];
    const double eps = data->doubles[TEST_PANEL_EPSILON];
    const int bufsize = TwoDiamondsTestBufsize(data->doubles[TEST_PANEL_BUFSIZE]);

    TwoDiamondsComparison report;
    HALTON_SPHERE_SOURCE directions(2, 3);
    const double start = GetMicroseconds();
    for (int i = 0; i < turns; ++i) {
        DEVORU d;
        directions.next(d);
        // Both planes get the same normal, so the slab stays parallel. Methods 3 and 4 see the
        // direction through the layer, methods 1 and 2 through d, so this has to come before the
        // calls.
        layer->plane1.normal = d * -1.0;
        layer->plane2.normal = d * -1.0;
        TWO_DIAMONDS_RESULT results[4];
        // The methods replace a result when a total exceeds the one already in it, so leftovers of
        // the previous turn would hide weaker answers of this one.
        for (TWO_DIAMONDS_RESULT& r : results)
            r.reset(i);
        double t = GetMicroseconds();
        PlaceTwoDiamondsMethod4(figure1, figure2, crystal, table1.get(), table2.get(), layer, bound, eps, bufsize, 1, 2,
                                results[3]);
        double now = GetMicroseconds();
        // The end of one measurement is the start of the next, so each sum covers one method. The
        // recording, with its terminal output, falls outside all four.
        report.times[3] += now - t;
        t = now;
        PlaceTwoDiamondsMethod1(figure1, figure2, crystal, table1.get(), table2.get(), d, width, bound, eps,
                                results[0]);
        now = GetMicroseconds();
        report.times[0] += now - t;
        t = now;
        PlaceTwoDiamondsMethod2(figure1, figure2, crystal, table1.get(), table2.get(), d, width, bound, eps,
                                results[1]);
        now = GetMicroseconds();
        report.times[1] += now - t;
        t = now;
        PlaceTwoDiamondsMethod3(figure1, figure2, crystal, table1.get(), table2.get(), layer, bound, eps, bufsize, 1, 2,
                                results[2]);
        report.times[2] += GetMicroseconds() - t;
        report.record(results);
    }
    // Opened for appending, so reports of earlier runs stay in the file. If it cannot be opened,
    // the null is passed on and the report goes to the terminal.
    std::FILE* file = std::fopen(platform::dataFilePath("twodtest.txt").c_str(), "a+");
    report.write(file, GetMicroseconds() - start);
    if (file)
        std::fclose(file);
    const char* names[4] = {"Price1", "Price2", "Price3", "Price4"};
    // A method that found nothing has no positive mass, and StoreResultAsMarking skips it.
    for (int m = 0; m < 4; ++m)
        StoreResultAsMarking(report.best[m], figure1, figure2, names[m]);
    return 1;
}
