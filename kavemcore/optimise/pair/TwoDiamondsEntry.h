#pragma once
// The two-diamond entry: reads a numbered problem set, fills a PAIR_PROBLEM,
// asks the problem's TWO_DIAMONDS_INFO for its models and runs the pair
// driver of the layout and method. Every variant goes through a result sink
// to the interface's addVariant, which also decides when the search stops.
//
// Layouts by the interface's answers: hasParameter 0 with getKind non-zero
// the revolved pair, hasParameter 1 with getKind non-zero the shaped pair,
// hasParameter 0 with getKind 0 the turned pair; anything else runs
// nothing. Method 2 runs the cell-search drivers, any other the vertex
// searches.

#include "KavemApi.h"
#include "optimise/pair/PairSearches.h"
#include "optimise/single/SideRecords.h"

class FIGURE_ENTRY;
class OBJECT_LAYER;
class PROPERTY_SET;

// Property ids of the two-diamond problem.
enum : int {
    PAIR_METHOD = 60,
    PAIR_BUFSIZE = 61,
    PAIR_LEAST_VALUE = 62,
    PAIR_EPS = 63,
    PAIR_BOUND = 64,
    PAIR_EXTRA = 65,
    PAIR_MODEL_PLANES = 66,
    PAIR_MODEL_PLANES_N = 67,
    PAIR_SLICE_WIDTH = 68,
    PAIR_SLICE_DIRECTION = 69,
    PAIR_AXIS1 = 70,
    PAIR_AXIS2 = 71,
    PAIR_INFO = 80,
    PAIR_DEFECTS = 88,
    PAIR_DEFECT_COUNT = 89,
};

// Always 0; the variants go to the interface of property 80.
KAVEM_API int optimizeTwoDiamonds(PROPERTY_SET* problem);

// The problem for the evaluator, the crystal figure's rough and the layer's
// second plane; runs optimizeTwoDiamonds. The caller reads the variants from
// its evaluator. Null arguments run nothing.
KAVEM_API void SolveTwoDiamonds(TWO_DIAMONDS_INFO* info, FIGURE_ENTRY* crystal, OBJECT_LAYER* layer, double bound,
                                double eps, int bufsize, int reserved, int method, DEVORU* defectPoints,
                                int defectCount);

// The frames of SolveTwoDiamonds for the slab normal n: model 1 below the
// slab (axis -n), model 2 above it (axis n); both share their first vector.
KAVEM_API void TwoDiamondsFrames(const DEVORU& n, DEVORU frame1[3], DEVORU frame2[3]);

// Reads the properties into the record (the defaults already set); false
// when 67, 66, 68, 69, 70 or 71 is missing. Sides and pieces are split from
// the side array.
KAVEM_API bool readPairProblem(PAIR_PROBLEM& record, PROPERTY_SET& problem);

// The rough's single-plane sides as planes and its multi-plane sides as
// pieces (new[] arrays of the side array's own pointers), then the
// null-terminated environment planes (or null) as planes.
KAVEM_API void splitRoughSides(int sideCount, SIDE_ENTRY* sides, PLANE** environment, int& planeCount,
                               const PLANE* const*& planes, int& pieceCount, const PLANE* const* const*& pieces);

// The entry's sink: each placement as two re-normalised BASIS records to
// the interface's addVariant; its answer 1 stops the search.
class KAVEM_API TwoDiamondsResultSink final : public PairResultSink {
public:
    explicit TwoDiamondsResultSink(TWO_DIAMONDS_INFO* i) : info(i) {}
    void addPlacement(const PAIR_PLACEMENT& placement) override;
    bool stopRequested() override;

    TWO_DIAMONDS_INFO* info;
    uint8_t lastAnswer = 0;
    int placements = 0;
};

// The cell-search drivers of method 2; output only through the sink.
KAVEM_API void placeRevolvedPairCells(PAIR_PROBLEM& problem, PairResultSink& sink);
KAVEM_API void placeRevolvedPairShapesCells(PAIR_PROBLEM& problem, PairResultSink& sink);
KAVEM_API void placeTwoModelSlabCells(PAIR_PROBLEM& problem, PairResultSink& sink);

// Symmetry cuts of the slab-cell point: the angle cut of model 1 when
// order1 > 2, of model 2 when order2 > 2, then b1 >= 0 when order1 > 1 and
// b2 >= 0 when order2 > 1.
KAVEM_API void addPairSymmetryCuts(CellSearch<9>& search, int order1, int order2, PointEvaluator<9>& evaluator);
