#pragma once
// Plane outlines (polygons) placed for the largest size in a region of the
// plane bounded by lines and with convex holes, by the vertex search.
//
// A placement is a rotation-scale pair (a, b) and a shift (u, v): an
// outline vertex (x, y) goes to (a x - b y + u, b x + a y + v); its size is
// a^2 + b^2. The blended form adds tau in [0, 1]: the vertex before placing
// is (1 - tau) p1 + tau p2 of two outlines of one vertex count.
//
// The blended driver reads an OptPolygonPar1Type node:
//   ints     outline vertex count, second count, region point count,
//            symmetry order, vertex budget, oracle flag (every plane of a
//            region cut), oracle threshold, result flag (vertices left,
//            0 when nothing was found)
//   doubles  weights w0 and w1, start size h, eps, result a, b, u, v, tau
//   pointers the two outlines and the region outline (DEVORU2 arrays)

#include "Geometry/ParameterBlocks.h"
#include "Geometry/base/VertexSearch.h"
#include "KavemApi.h"
#include "optimise/single/SideRecords.h"

#include <vector>

enum PolygonNodeInt {
    POLYGON_COUNT = 0,
    POLYGON_SECOND_COUNT,
    POLYGON_REGION_COUNT,
    POLYGON_SYMMETRY,
    POLYGON_BUDGET,
    POLYGON_EVERY_PLANE,
    POLYGON_THRESHOLD,
    POLYGON_RESULT,
};
enum PolygonNodeDouble {
    POLYGON_W0 = 0,
    POLYGON_W1,
    POLYGON_SIZE,
    POLYGON_EPS,
    POLYGON_A,
    POLYGON_B,
    POLYGON_U,
    POLYGON_V,
    POLYGON_TAU,
};
enum PolygonNodePointer { POLYGON_OUTLINE1 = 0, POLYGON_OUTLINE2, POLYGON_REGION };

// The region of a placement: lines (inside where 0 or less) and holes.
struct PolygonRegion {
    std::vector<REGION_LINE> lines;
    std::vector<std::vector<REGION_LINE>> holes;
};

// The oracle of the blended placement over (a, b, u, v, tau).
class KAVEM_API PolygonPairOracle final : public SearchOracle<5> {
public:
    PolygonPairOracle(const PolygonRegion& region, const DEVORU2* first, const DEVORU2* second, int count, double eps)
        : region_(region), first_(first), second_(second), count_(count), eps_(eps)
    {
    }
    bool violatedRegion(const DEVORU_D<5>& point, FORBIDDEN_REGION<5>& planes) override;

private:
    const PolygonRegion& region_;
    const DEVORU2* first_;
    const DEVORU2* second_;
    int count_;
    double eps_;
};

// The oracle of one outline over (a, b, u, v): vertices against the lines
// and holes, then the placed outline's edges against the holes.
class KAVEM_API PolygonOracle final : public SearchOracle<4> {
public:
    PolygonOracle(const PolygonRegion& region, const DEVORU2* outline, int count, double h, double eps)
        : region_(region), outline_(outline), count_(count), h_(h), eps_(eps)
    {
    }
    bool violatedRegion(const DEVORU_D<4>& point, FORBIDDEN_REGION<4>& planes) override;

private:
    const PolygonRegion& region_;
    const DEVORU2* outline_;
    int count_;
    double h_, eps_;
};

// (w0 + tau (w1 - w0)) (a^2 + b^2).
class KAVEM_API PolygonPairEvaluator final : public VertexEvaluator<5> {
public:
    PolygonPairEvaluator(double w0, double w1) : w0_(w0), dw_(w1 - w0) {}
    void evaluate(CONE_VERTEX<5>& vertex) override;

private:
    double w0_, dw_;
};

// a^2 + b^2.
class KAVEM_API PolygonScaleEvaluator final : public VertexEvaluator<4> {
public:
    void evaluate(CONE_VERTEX<4>& vertex) override;
};

// 0 when the tree holds no OptPolygonPar1Type node; else 1, the outcome in
// the node's result flag (0, the result numbers left as they were, when
// nothing was found or the node's counts or arrays are unusable).
KAVEM_API int placePolygonPair(TREE_NODE* data);

// The outline of count vertices placed in the region outline for the
// largest size; true with a, b and the shift written, false (nothing
// written) when the search found nothing.
KAVEM_API bool placePolygonFull(int symmetry, const DEVORU2* region, int regionCount, const DEVORU2* outline,
                                int count, double h, double eps, double* shift, double* a, double* b);
