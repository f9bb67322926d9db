#pragma once
// Two cut models in one rough, one on each side of a slab: the problem
// record of the pair searches, their oracles and vertex-search drivers,
// and the point evaluators that value a pair through TWO_DIAMONDS_INFO.
//
// Points by layout (scales s, shifts t, rotation-scale pairs (a, b), shape
// positions times scale u, slab position e):
// - revolved pair, 8: (s1, t1, s2, t2);
// - shaped pair, 10: (s1, t1, s2, t2, u1, u2);
// - turned pair, 10: (a1, b1, t1, a2, b2, t2);
// - slab cells, 9: (a1, b1, x1, y1, a2, b2, x2, y2, e).
//
// Rough planes are outside where n.x + d > 0; a forbidden piece is a
// null-terminated array of plane pointers, inside where every n.x + d >= 0.
// Along the slab direction D model 1 lies below the slab, model 2 above.

#include "KavemApi.h"
#include "Geometry/base/VertexSearch.h"
#include "devoru/Devoru.h"
#include "optimise/pair/TwoDiamonds.h"
#include "optimise/search/CellSearch.h"

#include <cstdint>
#include <vector>

struct KAVEM_API PAIR_PROBLEM {
    int32_t kind = 0;    // the oracles' useAllPlanes
    int32_t stop = 0;    // set by the point evaluators; then every oracle answers false
    int32_t budget = 0;  // vertex limit of the vertex searches
    double leastValue = 0;  // the oracles' minValue
    double tolerance = 1e-6;
    double startSize = 1;
    int32_t planeCount = 0;
    const PLANE* const* planes = nullptr;  // new[], freed by the layout's clean-up
    int32_t pieceCount = 0;
    const PLANE* const* const* pieces = nullptr;  // new[], freed by the layout's clean-up
    void* extra = nullptr;                        // kept, not read
    double slabWidth = 0;
    DEVORU slabDirection{0, 0, 1};
    DEVORU frame1[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // (u, v, axis) of model 1
    DEVORU frame2[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const DEVORU* defects = nullptr;
    int32_t defectCount = 0;
    // The model data of the layout, filled by the interface.
    TWO_DIAMONDS_PROFILE_LINES lines{};   // revolved pair
    TWO_DIAMONDS_PROFILES profiles{};     // shaped pair
    TWO_DIAMONDS_GEOMETRY geometry{};     // turned pair and slab cells
    PointEvaluator<8>* pointEvaluator8 = nullptr;
    PointEvaluator<9>* pointEvaluator9 = nullptr;
    PointEvaluator<10>* pointEvaluator10 = nullptr;
};

// The layouts' clean-up: the four model-data arrays, then the planes and
// pieces arrays (the planes themselves stay the caller's).
KAVEM_API void FreeRevolvedPairProblem(PAIR_PROBLEM& problem);
KAVEM_API void FreeShapePairProblem(PAIR_PROBLEM& problem);
KAVEM_API void FreeTurnedPairProblem(PAIR_PROBLEM& problem);

struct KAVEM_API PAIR_PLACEMENT {
    CONFORM placement1, placement2;
    double parameter1 = 0, parameter2 = 0;
    double slabPosition = 0;
};

class KAVEM_API PairResultSink {
public:
    virtual void addPlacement(const PAIR_PLACEMENT& placement) = 0;
    virtual bool stopRequested() { return false; }
    virtual ~PairResultSink() = default;
};

// Hands placement to the sink unless the problem was stopped or a scale is
// not positive (such a placement has no valid rotation or size).
KAVEM_API bool ReportPairPlacement(const PAIR_PROBLEM& problem, const PAIR_PLACEMENT& placement,
                                   PairResultSink& sink);

// Vertex values from a point evaluator.
template <int D>
class PointValueEvaluator final : public VertexEvaluator<D> {
public:
    explicit PointValueEvaluator(PointEvaluator<D>* f) : function(f) {}
    void evaluate(CONE_VERTEX<D>& vertex) override { vertex.value = function->value(vertex.apex.v); }
    PointEvaluator<D>* function;
};

// Every vertex valued 1e9.
template <int D>
class ConstantEvaluator final : public VertexEvaluator<D> {
public:
    void evaluate(CONE_VERTEX<D>& vertex) override { vertex.value = 1e9; }
};

// The pair point evaluators: 0 once the problem is stopped, else the
// interface's variantValue of the point's scales (and shape positions).
class KAVEM_API PairValue final : public PointEvaluator<8> {
public:
    PairValue(PAIR_PROBLEM* p, TWO_DIAMONDS_INFO* i) : problem(p), info(i) {}
    double value(const double* x) override;
    PAIR_PROBLEM* problem;
    TWO_DIAMONDS_INFO* info;
};

// D = 9: the slab-cell point; D = 10: the turned-pair point.
template <int D>
class KAVEM_API PairTurnValue final : public PointEvaluator<D> {
public:
    PairTurnValue(PAIR_PROBLEM* p, TWO_DIAMONDS_INFO* i) : problem(p), info(i) {}
    double value(const double* x) override;
    PAIR_PROBLEM* problem;
    TWO_DIAMONDS_INFO* info;
};
extern template class PairTurnValue<9>;
extern template class PairTurnValue<10>;

// Shape positions u / s, 0 for s = 0, clamped to [0, 1].
class KAVEM_API PairShapeValue final : public PointEvaluator<10> {
public:
    PairShapeValue(PAIR_PROBLEM* p, TWO_DIAMONDS_INFO* i) : problem(p), info(i) {}
    double value(const double* x) override;
    PAIR_PROBLEM* problem;
    TWO_DIAMONDS_INFO* info;
};

// u / s when s > 0, else 0; clamped to [0, 1].
KAVEM_API double PairShapePosition(double u, double s);

// The frame's vectors as the columns of the rotation SPIN::setAxes makes.
KAVEM_API void PairFrameAxes(const DEVORU* frame, DEVORU& u, DEVORU& v, DEVORU& axis);

// Half-way between the top of model 1 and the bottom of model 2 along the
// slab direction, over the given profiles (pairs (r, h)).
KAVEM_API double PairSlabPosition(const PAIR_PROBLEM& problem, const double* point, int count1,
                                  const double* profile1, int count2, const double* profile2);
// The same over the problem's revolved-pair profiles.
KAVEM_API double slabPosition(const PAIR_PROBLEM& problem, const double* point);

// Runs the vertex search of a pair driver from its start polytope and
// reports the accepted point's placement.
template <int D, class Oracle>
void RunPairSearch(PAIR_PROBLEM& problem, VERTEX_LIST<D>& vertices, FORBIDDEN_REGION<D>& planes,
                   REGION_LIST& regions, Oracle& oracle, PointEvaluator<D>* function, PairResultSink& sink)
{
    PointValueEvaluator<D> evaluator(function);
    DEVORU_D<D> point = FilledD<D>(0.0);
    if (!searchVertices(static_cast<unsigned>(problem.budget > 0 ? problem.budget : 0), vertices, planes, regions,
                        problem.tolerance, oracle, evaluator, point))
        return;
    PAIR_PLACEMENT placement;
    oracle.writePlacements(point, placement);
    ReportPairPlacement(problem, placement, sink);
}

// ---------------------------------------------------------------------------

// Two ring models that grow and move with fixed axes.
class KAVEM_API RevolvedPairOracle final : public SearchOracle<8> {
public:
    explicit RevolvedPairOracle(PAIR_PROBLEM& problem);

    bool violatedPlane(const DEVORU_D<8>& point, HALF_SPACE_ITEM<8>& plane) override;
    bool violatedRegion(const DEVORU_D<8>& point, FORBIDDEN_REGION<8>& planes) override;
    // The depth of the deepest defect point inside a placed model; its
    // region is added when the depth is above eps. Models of scale 0 or
    // below hold no point.
    double regionFromPoints(const DEVORU_D<8>& point, FORBIDDEN_REGION<8>& list);
    // The same for the forbidden pieces.
    double regionFromGroups(const DEVORU_D<8>& point, FORBIDDEN_REGION<8>& list);
    void writePlacements(const DEVORU_D<8>& point, PAIR_PLACEMENT& placement) const;

    PAIR_PROBLEM* problem;
    // Per model: records (normal, w) of the profile lines turned about the
    // axis in 16 sectors; only with defect points.
    std::vector<double> revolvedPlanes[2];
    int revolvedCount[2]{};
};

KAVEM_API void placeRevolvedPair(PAIR_PROBLEM& problem, PairResultSink& sink);

// Two ring models whose profiles move with one shape parameter each.
class KAVEM_API RevolvedPairShapeOracle final : public SearchOracle<10> {
public:
    explicit RevolvedPairShapeOracle(PAIR_PROBLEM& problem);

    // Also stores the current profiles of the point.
    bool violatedPlane(const DEVORU_D<10>& point, HALF_SPACE_ITEM<10>& plane) override;
    // Uses the current profiles of the last violatedPlane call.
    bool violatedRegion(const DEVORU_D<10>& point, FORBIDDEN_REGION<10>& planes) override;
    double regionFromPoints(const DEVORU_D<10>& point, FORBIDDEN_REGION<10>& list);
    double regionFromGroups(const DEVORU_D<10>& point, FORBIDDEN_REGION<10>& list);
    // The model point B at P's place of the profile and its change C per
    // unit parameter.
    static void nearestProfilePoint(const DEVORU& P, const DEVORU& axis, const double* current, const double* base,
                                    const double* change, int lineCount, const double* lines, DEVORU& B, DEVORU& C);
    void writePlacements(const DEVORU_D<10>& point, PAIR_PLACEMENT& placement);

    // Current profiles (base + lambda change) and their lines.
    void setCurrentProfiles(const DEVORU_D<10>& point);
    void buildCurrentLines();

    PAIR_PROBLEM* problem;
    int pointCount[2]{};
    int lineCount[2]{};
    std::vector<double> current[2];
    std::vector<double> currentLines[2];
    std::vector<double> revolvedPlanes[2];
    std::vector<double> revolvedChange[2];  // dw per revolved plane
    int revolvedCount[2]{};
};

KAVEM_API void placeRevolvedPairShapes(PAIR_PROBLEM& problem, PairResultSink& sink);

// Two faceted models, each turned about its own axis, grown and moved.
class KAVEM_API TurnedPairOracle final : public SearchOracle<10> {
public:
    explicit TurnedPairOracle(PAIR_PROBLEM& problem);

    bool violatedPlane(const DEVORU_D<10>& point, HALF_SPACE_ITEM<10>& plane) override;
    bool violatedRegion(const DEVORU_D<10>& point, FORBIDDEN_REGION<10>& planes) override;
    double regionFromGroups(const DEVORU_D<10>& point, FORBIDDEN_REGION<10>& list);
    void writePlacements(const DEVORU_D<10>& point, PAIR_PLACEMENT& placement);

    PAIR_PROBLEM* problem;
    std::vector<DEVORU> placedVertices[2];
    std::vector<PLANE> placedPlanes[2];
};

KAVEM_API void placeTurnedPair(PAIR_PROBLEM& problem, PairResultSink& sink);

// Cuts the start polytope to one symmetry sector of each model's turn:
// angle of (a1, b1) at most 2 pi / n1 for n1 >= 3, of (a2, b2) likewise,
// then b1 >= 0 for n1 >= 2 and b2 >= 0 for n2 >= 2.
KAVEM_API void cutPairSymmetryWedges(VERTEX_LIST<10>& vertices, VERTEX_LIST<10>& pool, FORBIDDEN_REGION<10>& planes,
                                     REGION_LIST& regions, int n1, int n2, double eps,
                                     VertexEvaluator<10>& evaluator);

// The nine-variable oracle of the slab-cell search: both models turn about
// the slab direction, grow and move across it; the slab moves along it.
class KAVEM_API TwoModelSlabOracle final : public SearchOracle<9> {
public:
    explicit TwoModelSlabOracle(PAIR_PROBLEM& problem);

    bool violatedPlane(const DEVORU_D<9>& point, HALF_SPACE_ITEM<9>& plane) override;
    bool violatedRegion(const DEVORU_D<9>&, FORBIDDEN_REGION<9>&) override { return false; }
    void writePlacements(const DEVORU_D<9>& point, PAIR_PLACEMENT& placement) const;

    DEVORU e1, e2, direction;
    double half;
    double top1 = 0, bottom2 = 0;
    PAIR_PROBLEM* problem;
    std::vector<double> framePlanes;  // (e1.n, e2.n, D.n, d) per rough plane
};
