#pragma once
// The workbench's two-diamond tests and optimiser timing tests. Each test
// takes the optimisation test panel's data record: a TREE_NODE tree that
// holds a SadOptiPanelData1Type block (ints: the switches A, B, h, Dp, Rt,
// Cir, Surface, Rev, Dob and the Version number; doubles: Bufsize,
// Epsilon, Bound, Angle and the unlabelled fifth number; pointers: the
// first diamond figure, the crystal figure, the defect bag and the second
// diamond figure). A test answers 0 without a record, otherwise 1 (also
// when a needed object is missing and nothing is done). The tests report
// on the terminal text stream; the comparison test also appends its report
// to "twodtest.txt" in the data folder and files its best placements as
// markings in the marking panel.
//
// "testTwoD" places two diamonds on the two sides of a slab turned over
// quasi-random directions by four methods: 1 and 2 place them one after
// the other with the single-diamond optimiser (fixed crowns, both crown
// values and both directions; then a free second crown), 3 and 4 run the
// two-diamond optimiser (fixed crowns in four combinations; both crowns
// free), and compares the size-table prices of methods 1 to 3 with those
// of method 4. The crown is parameter 7 (0.54 or 0.66), the size
// parameter 1.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdio>
#include <string>
#include <vector>

class AppraisalBySizeTable2;
class DIAMOND_ENTRY;
class FIGURE_ENTRY;
class LIST;
class OBJECT_LAYER;
class POLYHEDRON;
class TREE_NODE;

// Slots of the test panel's record.
enum TestPanelInt : int {
    TEST_PANEL_A = 0,
    TEST_PANEL_B,
    TEST_PANEL_H,
    TEST_PANEL_DP,
    TEST_PANEL_RT,
    TEST_PANEL_CIR,
    TEST_PANEL_SURFACE,
    TEST_PANEL_REV,
    TEST_PANEL_DOB,
    TEST_PANEL_VERSION,
};
enum TestPanelDouble : int {
    TEST_PANEL_BUFSIZE = 0,
    TEST_PANEL_EPSILON,
    TEST_PANEL_BOUND,
    TEST_PANEL_ANGLE,
    TEST_PANEL_NUMBER,
};
enum TestPanelPointer : int {
    TEST_PANEL_DIAMOND = 0,
    TEST_PANEL_CRYSTAL,
    TEST_PANEL_DEFECT,
    TEST_PANEL_DIAMOND2,
};

// One placement of the two diamonds by one method.
struct KAVEM_API TWO_DIAMONDS_RESULT {
    double totalMass = 0, mass1 = 0, mass2 = 0;
    double totalPrice = 0, price1 = 0, price2 = 0;
    double size1 = 0, size2 = 0;
    double crown1 = 0, crown2 = 0;
    BASIS placement1, placement2;
    double tablePrice1 = 0, tablePrice2 = 0, tableTotal = 0;
    double firstTablePrice1 = 0, firstTablePrice2 = 0, firstTableTotal = 0;
    double firstMass1 = 0, firstMass2 = 0, firstTotalMass = 0;
    int iteration = -1;
    int bestIndex = 0;     // the best variant's position (method 4); -1: none found
    int forecastCode = 0;  // method 4: 0 when the last variant is the best, else 2

    // Identity placements, every value 0, the iteration given.
    void reset(int turn);
};

// The frame (e1, e2, d) of a placement along the unit direction d: e is
// the unit axis after d's largest component (x unless |y| > |x|, z when
// |z| exceeds both strictly) with that component's sign, e1 = unit(d x e),
// e2 = d x e1.
KAVEM_API void DirectionFrame(const DEVORU& d, DEVORU frame[3]);

// Diamond 1 placed by the single-diamond optimiser along d (model sizes
// first set to 1), then diamond 2 along -d beyond diamond 1's first side
// by the slab width w; both figures moved into the crystal figure. 1 when
// both were placed; a failed first placement moves nothing, a failed
// second leaves figure 1 moved. A placement of scale below 1e-8 fails.
KAVEM_API int PlaceTwoSequential(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal,
                                 const DEVORU& d, double w, double bound, double eps);
// The same with the crown of diamond 2 free (0.66 to 0.54).
KAVEM_API int PlaceTwoSequentialParametric(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal,
                                           const DEVORU& d, double w, double bound, double eps);
// Masses, prices, sizes, crowns and placements of the figures, size-table
// prices, the first values as copies, bestIndex 0; the iteration and the
// forecast code are kept.
KAVEM_API void FillTwoDiamondsResult(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, AppraisalBySizeTable2* table1,
                                     AppraisalBySizeTable2* table2, TWO_DIAMONDS_RESULT& result);
// Method 1: eight sequential placements (crowns (0.54, 0.54), (0.54, 0.66),
// (0.66, 0.66), (0.66, 0.54), each along d and -d); method 2: two with the
// first crown 0.54 and the second free. The result takes a placement of a
// larger table total.
KAVEM_API void PlaceTwoDiamondsMethod1(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal,
                                       AppraisalBySizeTable2* table1, AppraisalBySizeTable2* table2, const DEVORU& d,
                                       double w, double bound, double eps, TWO_DIAMONDS_RESULT& result);
KAVEM_API void PlaceTwoDiamondsMethod2(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal,
                                       AppraisalBySizeTable2* table1, AppraisalBySizeTable2* table2, const DEVORU& d,
                                       double w, double bound, double eps, TWO_DIAMONDS_RESULT& result);
// Method 3: the two-diamond optimiser for the four crown combinations,
// keeping a larger table total; method 4: once with both crowns free,
// always written.
KAVEM_API void PlaceTwoDiamondsMethod3(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal,
                                       AppraisalBySizeTable2* table1, AppraisalBySizeTable2* table2,
                                       OBJECT_LAYER* layer, double bound, double eps, int bufsize, int kind,
                                       int method, TWO_DIAMONDS_RESULT& result);
KAVEM_API void PlaceTwoDiamondsMethod4(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal,
                                       AppraisalBySizeTable2* table1, AppraisalBySizeTable2* table2,
                                       OBJECT_LAYER* layer, double bound, double eps, int bufsize, int kind,
                                       int method, TWO_DIAMONDS_RESULT& result);
// The variant of the largest summed price (the first of equals) placed on
// the figures into the result, with the first variant's values, its
// position and the forecast code; an empty list clears the result's values
// (bestIndex -1).
KAVEM_API void ApplyBestVariant(DIAMOND_ENTRY* figure1, DIAMOND_ENTRY* figure2, FIGURE_ENTRY* crystal,
                                AppraisalBySizeTable2* table1, AppraisalBySizeTable2* table2, const LIST& variants,
                                TWO_DIAMONDS_RESULT& result);

// Appends the result line ("%.2f$ ( %.2f$ + %.2f$ ) %.2f* ( ... ) %.3f ( ...
// ) %d"), in the C locale; answers text.
KAVEM_API std::string& FormatTwoDiamondsResult(std::string& text, const TWO_DIAMONDS_RESULT& result);
// r = result.tableTotal / result4.tableTotal (1e10 for a zero method 4
// total); a new minimum or maximum takes the result's iteration; above
// 1.005 the relation entry of method m goes to worstText, below 0.995 to
// bestText. Answers r.
KAVEM_API double PriceRelation(int m, const TWO_DIAMONDS_RESULT& result, const TWO_DIAMONDS_RESULT& result4,
                               double* min, int* minIteration, double* max, int* maxIteration,
                               std::string& worstText, std::string& bestText);
// The bin of a relation: < 0.8, 0.9, 0.97, 0.995, 1.005, 1.03, 1.1, 1.2:
// 0 .. 7; otherwise 8.
KAVEM_API int RelationBin(double r);
// With a mass above 0: the models take the result's crowns and sizes, the
// figures its placements, and a marking of both diamonds named name goes
// to the marking panel.
KAVEM_API void StoreResultAsMarking(const TWO_DIAMONDS_RESULT& result, DIAMOND_ENTRY* figure1,
                                    DIAMOND_ENTRY* figure2, const char* name);

// A list of at most 10 report entries ordered by value, descending or
// ascending; a new entry goes after the entries of equal value.
class KAVEM_API TwoDiamondsReportList {
public:
    struct Entry {
        double value;
        std::string text;
    };
    explicit TwoDiamondsReportList(bool descending) : descending_(descending) {}
    void insert(double value, const std::string& text);
    const std::vector<Entry>& entries() const { return entries_; }

private:
    bool descending_;
    std::vector<Entry> entries_;
};

// The comparison's statistics over the turns and its report.
class KAVEM_API TwoDiamondsComparison {
public:
    TwoDiamondsComparison();
    // One turn's bookkeeping once the four methods placed (results[m - 1]
    // of method m): maxima, relations and their bins, forecast counters
    // and the three lists; "NO3" or "NO4" lines for empty results.
    void record(const TWO_DIAMONDS_RESULT results[4]);
    // The report on the terminal text stream and, when file is not null,
    // into the file; allMicroseconds is the run's wall time.
    void write(std::FILE* file, double allMicroseconds) const;

    TWO_DIAMONDS_RESULT best[4];
    double minRelation[3], maxRelation[3];
    int minIteration[3], maxIteration[3];
    int bins[3][9] = {};
    int forecast[2][4] = {};  // per variant: err1, good1, err2, good2
    double times[4] = {};     // microseconds per method
    TwoDiamondsReportList worst{true}, bestList{false}, forecastGains{true};  // method 4 over its first table total
};

// The record's crystal figure, the layer linked to it and the two diamond
// figures; false when one is missing or has no geometry.
KAVEM_API bool TwoDiamondsTestFigures(TREE_NODE* data, FIGURE_ENTRY*& crystal, DIAMOND_ENTRY*& figure1,
                                      DIAMOND_ENTRY*& figure2, OBJECT_LAYER*& layer);

// Bufsize truncated to an int: NaN and values below 0 give 0, values
// beyond the int range its largest value.
KAVEM_API int TwoDiamondsTestBufsize(double value);

// "testTwoD": turns quasi-random slab directions (1000 in the panel's
// run).
KAVEM_API int CompareTwoDiamondMethods(TREE_NODE* node, int turns = 1000);

// "section 2": one two-diamond run with the defect points of the chosen
// defect bag; the figures and the slab move to the best variant.
KAVEM_API int SolveTwoDiamondsWithDefects(TREE_NODE* node);

// "timeTest": optimizeDiamond timed over quasi-random main axes; the fifth
// number exactly 1.0 times LargestSectionDisc instead, exactly 2.0 the
// pomarel context.
KAVEM_API int TimeOptimizeDiamond(TREE_NODE* node, int turns = 1000);
KAVEM_API int TimeSectionDisc(TREE_NODE* node, int turns = 1000);
KAVEM_API int TimePomarelContext(TREE_NODE* node, int turns = 1000);
// The centre and radius of the largest disc inside the rough's largest
// section ring by the plane n | p + f = 0 (n of unit length); false when
// the plane misses the rough or the fit fails.
KAVEM_API bool LargestSectionDisc(POLYHEDRON* rough, const PLANE& plane, double& x, double& y, double& z,
                                  double& radius);
