#pragma once
// Vertex-cone search in six dimensions: the instance of the vertex search
// (Geometry/base/VertexSearch.h) for six variables, and its convex cuts.
//
// An outer polytope of a feasible region known only through an oracle is
// kept as the list of its vertices, each with the unit directions of its six
// edges (a vertex cone), ordered by an objective value, best first. The best
// vertex is handed to the oracle; when the oracle objects, the polytope is
// cut like a dual simplex step: the vertex moves along an edge that enters
// the allowed side to the cutting hyperplane, and the other edges are
// projected into that hyperplane. The convex cuts keep one new vertex per
// cut vertex and plane; the branching cuts make one for every entering edge
// (the feasible region need not be convex).
//
// A plane's value at p is normal.p + offset; p violates it when the value is
// at least eps. Cut cones are not deleted but parked in a spare list, which
// supplies the items of new cones.

#include "Geometry/base/VertexSearch.h"

// The six-dimensional instance of the vertex search.
using CUT_PLANE6 = HALF_SPACE_ITEM<6>;
// The planes cut so far, or a convex forbidden region.
using CUT_PLANE6_LIST = FORBIDDEN_REGION<6>;
using VERTEX_CONE = CONE_VERTEX<6>;
using VERTEX_CONE_LIST = VERTEX_LIST<6>;
using CONSTRAINT_ORACLE = SearchOracle<6>;
using CONE_VALUE = VertexEvaluator<6>;

inline bool ConeValueNotLess(const LIST_ITEM* a, const LIST_ITEM* b) { return valueNotLess<6>(a, b); }

inline bool AllPlanesViolated(const CUT_PLANE6_LIST& planes, const DEVORU6& point, double eps)
{
    return insideAllPlanes<6>(planes, point, eps);
}

inline void MergeConeLists(VERTEX_CONE_LIST& into, VERTEX_CONE_LIST& from) { mergeByValue(into, from); }

// Set-up. The seven vertex cones of the six-simplex
// { every x_k >= -v, sum x_k <= 6v } and its seven facet planes.
inline void MakeSimplexCones(VERTEX_CONE_LIST& cones, CUT_PLANE6_LIST& planes, double v, CONE_VALUE& valueFn)
{
    initSimplex(cones, planes, v, valueFn);
}
// The twelve vertex cones of the prism (five-simplex
// { every x_k >= -v, sum x_k <= 5v } in coordinates 0-4) x [lo, hi] in
// coordinate 5, and its eight facet planes.
inline void MakePrismCones(VERTEX_CONE_LIST& cones, CUT_PLANE6_LIST& planes, double v, CONE_VALUE& valueFn,
                           double lo, double hi)
{
    initPrism(cones, planes, v, valueFn, lo, hi);
}
// Restricts the angle of (x0, x1) to [0, 2 pi / n] by branching cuts; the
// planes are recorded in planes. Nothing for n < 2, one plane for n = 2.
inline void AddSectorCuts(VERTEX_CONE_LIST& cones, CUT_PLANE6_LIST& planes, int n, double eps, CONE_VALUE& valueFn)
{
    cutSymmetryWedge(cones, planes, n, eps, valueFn);
}

// Convex cuts with the objective c (value = c.apex): cutBestEdge and
// branchRegionBestEdge of the vertex search.
void CutConesByPlane(const CUT_PLANE6& plane, VERTEX_CONE_LIST& cones, double eps, double minValue, const DEVORU6& c,
                     VERTEX_CONE_LIST& spare);
// Cuts the cones inside region by each of its planes, stopping after maxNew
// new cones; empties region.
void CutConesByRegion(CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& cones, double eps, int maxNew, double minValue,
                      const DEVORU6& c, VERTEX_CONE_LIST& spare);

// Branching cuts. Candidates that violate a plane of planes or lie in a
// region of regions are dropped before they are evaluated. The plane is
// recorded at the front of planes, a region at the front of regions (region
// is left empty); an empty cone list records neither.
inline void BranchConesByPlane(const CUT_PLANE6& plane, VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& spare, double eps,
                               double minValue, CUT_PLANE6_LIST& planes, REGION_LIST& regions, CONE_VALUE& valueFn)
{
    cutAllEdges(plane, cones, spare, eps, minValue, planes, regions, valueFn);
}
// Along each edge, to the nearest exit from the region.
inline void BranchConesByRegionNearest(CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& spare,
                                       double eps, double minValue, CUT_PLANE6_LIST& planes, REGION_LIST& regions,
                                       CONE_VALUE& valueFn)
{
    cutRegionNearest(region, cones, spare, eps, minValue, planes, regions, valueFn);
}
// To every plane of the region that an edge enters.
inline void BranchConesByRegionAll(CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& spare,
                                   double eps, double minValue, CUT_PLANE6_LIST& planes, REGION_LIST& regions,
                                   CONE_VALUE& valueFn)
{
    cutRegionEveryPlane(region, cones, spare, eps, minValue, planes, regions, valueFn);
}

// Moves all but the first maxCount cones to the end of spare.
inline void KeepBestCones(VERTEX_CONE_LIST& cones, int maxCount, VERTEX_CONE_LIST& spare)
{
    keepBestVertices(cones, maxCount, spare);
}

// Searches: true with the answer in result, false when the cone list runs
// empty (or as runVertexSearch says). After every cut the list keeps its
// best maxCount cones.
bool SearchConesConvex(int maxCount, VERTEX_CONE_LIST& cones, CONSTRAINT_ORACLE& oracle, double eps,
                       const DEVORU6& c, DEVORU6& result);
// planes and regions hold the earlier cuts (at first the set-up's facet
// planes and no region).
inline bool SearchCones(int maxCount, VERTEX_CONE_LIST& cones, CUT_PLANE6_LIST& planes, REGION_LIST& regions,
                        double eps, CONSTRAINT_ORACLE& oracle, CONE_VALUE& valueFn, DEVORU6& result)
{
    return searchVertices(maxCount < 0 ? 0u : unsigned(maxCount), cones, planes, regions, eps, oracle, valueFn, result);
}
