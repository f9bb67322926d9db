#pragma once
// Vertex-cone search in six dimensions.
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

#include "Geometry/List.h"
#include "Geometry/numeric/plane/PlaneRecords.h"

// A half-space of the parameter space; the allowed side has negative value.
class CUT_PLANE6 : public LIST_ITEM {
public:
    DEVORU6 normal{0.0};  // not necessarily unit
    double offset = 0;

    CUT_PLANE6() = default;
    CUT_PLANE6(const DEVORU6& n, double o) : normal(n), offset(o) {}

    double valueAt(const DEVORU6& p) const;
};

// A list of CUT_PLANE6: the single planes cut so far, or a convex forbidden
// region (a point lies in it when it violates every plane).
class CUT_PLANE6_LIST : public LIST {};

// A list of CUT_PLANE6_LIST: the forbidden regions cut so far.
class REGION_LIST : public LIST {};

class VERTEX_CONE : public LIST_ITEM {
public:
    double value = 0;    // objective value; lists are ordered by it, largest first
    DEVORU6 edges[6]{};  // unit directions of the edges leaving the vertex
    DEVORU6 apex{0.0};   // the vertex
};

// Cones in descending value (equal values keep their order).
class VERTEX_CONE_LIST : public LIST {
public:
    VERTEX_CONE_LIST() = default;

    VERTEX_CONE* first() const { return static_cast<VERTEX_CONE*>(fPtr); }
};

// The oracle of the feasible region, supplied by the optimiser.
class CONSTRAINT_ORACLE {
public:
    // True when a half-space violated at point was found; it is written to
    // plane.
    virtual bool violatedPlane(const DEVORU6& point, CUT_PLANE6& plane) = 0;
    // True when a convex forbidden region containing point was found; its
    // planes are added to planes.
    virtual bool violatedRegion(const DEVORU6& point, CUT_PLANE6_LIST& planes) = 0;

    int useAllPlanes = 0;  // region cuts: 0 nearest exit, else every plane
    double minValue = 0;   // cones whose value is not above it are dropped

protected:
    ~CONSTRAINT_ORACLE() = default;
};

// The objective, supplied by the optimiser: sets cone.value from its apex.
class CONE_VALUE {
public:
    virtual void evaluate(VERTEX_CONE& cone) = 0;

protected:
    ~CONE_VALUE() = default;
};

// a.value >= b.value: the order of cone lists.
bool ConeValueNotLess(const LIST_ITEM* a, const LIST_ITEM* b);

// True when every plane of planes has value >= eps at point; false at the
// first one below, and false for an empty list (an empty region holds no
// point).
bool AllPlanesViolated(const CUT_PLANE6_LIST& planes, const DEVORU6& point, double eps);

// Merges from into into, both in descending value: a cone of from goes
// before the first cone of into of strictly smaller value, so that into's
// cones stay first on equal values. from ends empty; into an empty list the
// two exchange their contents.
void MergeConeLists(VERTEX_CONE_LIST& into, VERTEX_CONE_LIST& from);

// Set-up. The seven vertex cones of the six-simplex
// { every x_k >= -v, sum x_k <= 6v } and its seven facet planes.
void MakeSimplexCones(VERTEX_CONE_LIST& cones, CUT_PLANE6_LIST& planes, double v, CONE_VALUE& valueFn);
// The twelve vertex cones of the prism (five-simplex
// { every x_k >= -v, sum x_k <= 5v } in coordinates 0-4) x [lo, hi] in
// coordinate 5, and its eight facet planes.
void MakePrismCones(VERTEX_CONE_LIST& cones, CUT_PLANE6_LIST& planes, double v, CONE_VALUE& valueFn, double lo,
                    double hi);
// Restricts the angle of (x0, x1) to [0, 2 pi / n] by branching cuts; the
// planes are recorded in planes. Nothing for n < 2, one plane for n = 2.
void AddSectorCuts(VERTEX_CONE_LIST& cones, CUT_PLANE6_LIST& planes, int n, double eps, CONE_VALUE& valueFn);

// Convex cuts with the objective c (value = c.apex).
void CutConesByPlane(const CUT_PLANE6& plane, VERTEX_CONE_LIST& cones, double eps, double minValue, const DEVORU6& c,
                     VERTEX_CONE_LIST& spare);
// Cuts the cones inside region by each of its planes, stopping after maxNew
// new cones; empties region.
void CutConesByRegion(CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& cones, double eps, int maxNew, double minValue,
                      const DEVORU6& c, VERTEX_CONE_LIST& spare);

// Branching cuts. Candidates that violate a plane of planes or lie in a
// region of regions are dropped before they are evaluated. The plane is
// recorded at the front of planes, a region at the front of regions (region
// is left empty).
void BranchConesByPlane(const CUT_PLANE6& plane, VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& spare, double eps,
                        double minValue, CUT_PLANE6_LIST& planes, REGION_LIST& regions, CONE_VALUE& valueFn);
// Along each edge, to the nearest exit from the region.
void BranchConesByRegionNearest(CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& spare,
                                double eps, double minValue, CUT_PLANE6_LIST& planes, REGION_LIST& regions,
                                CONE_VALUE& valueFn);
// To every plane of the region that an edge enters.
void BranchConesByRegionAll(CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& spare, double eps,
                            double minValue, CUT_PLANE6_LIST& planes, REGION_LIST& regions, CONE_VALUE& valueFn);

// Moves all but the first maxCount cones to the end of spare.
void KeepBestCones(VERTEX_CONE_LIST& cones, int maxCount, VERTEX_CONE_LIST& spare);

// Searches: true with the answer in result, false when the cone list runs
// empty. After every cut the list keeps its best maxCount cones.
bool SearchConesConvex(int maxCount, VERTEX_CONE_LIST& cones, CONSTRAINT_ORACLE& oracle, double eps,
                       const DEVORU6& c, DEVORU6& result);
// planes and regions hold the earlier cuts (at first the set-up's facet
// planes and no region).
bool SearchCones(int maxCount, VERTEX_CONE_LIST& cones, CUT_PLANE6_LIST& planes, REGION_LIST& regions, double eps,
                 CONSTRAINT_ORACLE& oracle, CONE_VALUE& valueFn, DEVORU6& result);
