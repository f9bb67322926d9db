#include "Geometry/numeric/VertexCones.h"

#include <cmath>
#include <numbers>

namespace {

// Edges of b = n.E at or above this are not taken as entering by the convex
// cuts.
constexpr double ENTERING_LIMIT = -1e-6;

double Dot6(const DEVORU6& a, const DEVORU6& b)
{
    return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2] + a.v[3] * b.v[3] + a.v[4] * b.v[4] +
           a.v[5] * b.v[5];
}

// a - k b
DEVORU6 MinusScaled(const DEVORU6& a, double k, const DEVORU6& b)
{
    return DEVORU6(a.v[0] - k * b.v[0], a.v[1] - k * b.v[1], a.v[2] - k * b.v[2], a.v[3] - k * b.v[3],
                   a.v[4] - k * b.v[4], a.v[5] - k * b.v[5]);
}

VERTEX_CONE* Cone(LIST_ITEM* item) { return static_cast<VERTEX_CONE*>(item); }
const VERTEX_CONE* Cone(const LIST_ITEM* item) { return static_cast<const VERTEX_CONE*>(item); }
const CUT_PLANE6* Plane(const LIST_ITEM* item) { return static_cast<const CUT_PLANE6*>(item); }

// The spare list's current item, made first when the list is empty; it stays
// in the spare list.
VERTEX_CONE* SpareCone(VERTEX_CONE_LIST& spare)
{
    if (!spare.cPtr)
        spare.addFirst(new VERTEX_CONE);
    return Cone(spare.cPtr);
}

// Moves the spare list's current item to the end of work.
void SpareToWork(VERTEX_CONE_LIST& spare, VERTEX_CONE_LIST& work) { spare.moveCurrentToEnd(work); }

// Moves cone (an item of cones) to the front of spare.
void Park(VERTEX_CONE_LIST& cones, VERTEX_CONE* cone, VERTEX_CONE_LIST& spare)
{
    cones.cPtr = cone;
    cones.moveCurrentToFront(spare);
}

// The edges of a cone cut along edge i of from into the plane with normal
// n.Ej = b[j]: edge i stays, every other edge is projected into the plane and
// scaled to unit length. A projection of zero length keeps the edge as it
// was. to may not be from.
void ProjectEdges(const VERTEX_CONE& from, int i, const double b[6], VERTEX_CONE& to)
{
    const DEVORU6& ei = from.edges[i];
    for (int j = 0; j < 6; ++j) {
        if (j == i) {
            to.edges[j] = ei;
            continue;
        }
        DEVORU6 e = MinusScaled(from.edges[j], b[j] / b[i], ei);
        const double length = std::sqrt(Dot6(e, e));
        if (length == 0)
            e = from.edges[j];
        else
            e.scale(1 / length);
        to.edges[j] = e;
    }
}

void EdgeProducts(const DEVORU6& normal, const VERTEX_CONE& cone, double b[6])
{
    for (int j = 0; j < 6; ++j)
        b[j] = Dot6(normal, cone.edges[j]);
}

// Sorts the new cones and merges them into the cone list.
void MergeNewCones(VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& work)
{
    work.sort(ConeValueNotLess);
    MergeConeLists(cones, work);
}

bool ViolatesAnyPlane(const CUT_PLANE6_LIST& planes, const DEVORU6& p, double eps)
{
    for (const LIST_ITEM* q = planes.fPtr; q; q = q->nextPtr)
        if (Plane(q)->valueAt(p) >= eps)
            return true;
    return false;
}

bool InAnyRegion(const REGION_LIST& regions, const DEVORU6& p, double eps)
{
    for (const LIST_ITEM* r = regions.fPtr; r; r = r->nextPtr)
        if (AllPlanesViolated(*static_cast<const CUT_PLANE6_LIST*>(r), p, eps))
            return true;
    return false;
}

// One branching candidate of cone along edge i to the plane with normal
// products b and value a at the apex: placed in the spare list's current
// item, filtered against the records, evaluated, and moved to work when its
// value is above minValue.
void BranchCandidate(const VERTEX_CONE& cone, int i, double a, const double b[6], VERTEX_CONE_LIST& spare,
                     double eps, double minValue, const CUT_PLANE6_LIST& planes, const REGION_LIST& regions,
                     CONE_VALUE& valueFn, VERTEX_CONE_LIST& work)
{
    VERTEX_CONE* candidate = SpareCone(spare);
    candidate->apex = MinusScaled(cone.apex, a / b[i], cone.edges[i]);
    if (ViolatesAnyPlane(planes, candidate->apex, eps) || InAnyRegion(regions, candidate->apex, eps))
        return;
    valueFn.evaluate(*candidate);
    if (!(candidate->value > minValue))
        return;
    ProjectEdges(cone, i, b, *candidate);
    SpareToWork(spare, work);
}

// Records region at the front of regions and leaves region empty.
void RecordRegion(CUT_PLANE6_LIST& region, REGION_LIST& regions)
{
    auto* recorded = new CUT_PLANE6_LIST;
    regions.addFirst(recorded);
    recorded->swap(region);
}

template <class Candidates>
void BranchConesByRegion(CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& spare, double eps,
                         REGION_LIST& regions, const Candidates& candidates)
{
    VERTEX_CONE_LIST work;
    for (LIST_ITEM* item = cones.fPtr; item;) {
        LIST_ITEM* next = item->nextPtr;
        VERTEX_CONE* cone = Cone(item);
        if (AllPlanesViolated(region, cone->apex, eps)) {
            candidates(*cone, work);
            Park(cones, cone, spare);
        }
        item = next;
    }
    MergeNewCones(cones, work);
    RecordRegion(region, regions);
}

// The cone at apexes[index] with unit edges towards the other apexes in
// order; the edges left over are zero.
VERTEX_CONE* VertexTowards(const DEVORU6* apexes, int count, int index)
{
    auto* cone = new VERTEX_CONE;
    cone->apex = apexes[index];
    int e = 0;
    for (int k = 0; k < count; ++k) {
        if (k == index)
            continue;
        DEVORU6 d = apexes[k];
        d -= apexes[index];
        d.scale(1 / std::sqrt(Dot6(d, d)));
        cone->edges[e++] = d;
    }
    return cone;
}

DEVORU6 Unit(int k, double sign)
{
    DEVORU6 e(0.0);
    e.v[k] = sign;
    return e;
}

}  // namespace

double CUT_PLANE6::valueAt(const DEVORU6& p) const { return Dot6(normal, p) + offset; }

bool ConeValueNotLess(const LIST_ITEM* a, const LIST_ITEM* b) { return Cone(a)->value >= Cone(b)->value; }

bool AllPlanesViolated(const CUT_PLANE6_LIST& planes, const DEVORU6& point, double eps)
{
    if (!planes.fPtr)
        return false;
    for (const LIST_ITEM* q = planes.fPtr; q; q = q->nextPtr)
        if (!(Plane(q)->valueAt(point) >= eps))
            return false;
    return true;
}

void MergeConeLists(VERTEX_CONE_LIST& into, VERTEX_CONE_LIST& from)
{
    if (!into.fPtr) {
        into.swap(from);
        return;
    }
    LIST_ITEM* position = into.fPtr;
    while (from.fPtr) {
        const double value = Cone(from.fPtr)->value;
        while (position && !(Cone(position)->value < value))
            position = position->nextPtr;
        if (!position) {
            from.moveAllToEnd(into);
            break;
        }
        into.cPtr = position;
        into.insertBefore(from.removeFirst());
    }
}

void MakeSimplexCones(VERTEX_CONE_LIST& cones, CUT_PLANE6_LIST& planes, double v, CONE_VALUE& valueFn)
{
    DEVORU6 vertices[7];
    for (int j = 0; j < 7; ++j) {
        vertices[j] = DEVORU6(-v);
        if (j < 6)
            vertices[j].v[j] = 11 * v;
    }
    for (int j = 0; j < 7; ++j) {
        VERTEX_CONE* cone = VertexTowards(vertices, 7, j);
        valueFn.evaluate(*cone);
        cones.insertAfter(cone);
    }
    cones.sort(ConeValueNotLess);

    for (int k = 0; k < 6; ++k)
        planes.insertAfter(new CUT_PLANE6(Unit(k, -1), -v));
    const double root6 = std::sqrt(6.0);
    planes.insertAfter(new CUT_PLANE6(DEVORU6(1 / root6), -root6 * v));
}

void MakePrismCones(VERTEX_CONE_LIST& cones, CUT_PLANE6_LIST& planes, double v, CONE_VALUE& valueFn, double lo,
                    double hi)
{
    DEVORU6 base[6];
    for (int i = 0; i < 6; ++i) {
        base[i] = DEVORU6(-v);
        if (i < 5)
            base[i].v[i] = 9 * v;
    }
    for (int side = 0; side < 2; ++side) {
        const double level = side == 0 ? lo : hi;
        DEVORU6 apexes[6];
        for (int i = 0; i < 6; ++i) {
            apexes[i] = base[i];
            apexes[i].v[5] = level;
        }
        VERTEX_CONE* made[6];
        for (int i = 0; i < 6; ++i) {
            made[i] = VertexTowards(apexes, 6, i);
            valueFn.evaluate(*made[i]);
            cones.insertAfter(made[i]);
        }
        cones.sort(ConeValueNotLess);
        for (VERTEX_CONE* cone : made)
            cone->edges[5] = Unit(5, side == 0 ? 1 : -1);
    }

    for (int k = 0; k < 5; ++k)
        planes.insertAfter(new CUT_PLANE6(Unit(k, -1), -v));
    planes.insertAfter(new CUT_PLANE6(Unit(5, -1), lo));
    planes.insertAfter(new CUT_PLANE6(Unit(5, 1), -hi));
    const double root5 = std::sqrt(5.0);
    DEVORU6 sum(1 / root5);
    sum.v[5] = 0;
    planes.insertAfter(new CUT_PLANE6(sum, -root5 * v));
}

void AddSectorCuts(VERTEX_CONE_LIST& cones, CUT_PLANE6_LIST& planes, int n, double eps, CONE_VALUE& valueFn)
{
    if (n < 2)
        return;
    VERTEX_CONE_LIST spare;
    REGION_LIST regions;
    BranchConesByPlane(CUT_PLANE6(DEVORU6(0, -1, 0, 0, 0, 0), 0), cones, spare, eps, 0, planes, regions, valueFn);
    if (n > 2) {
        const double angle = 2 * std::numbers::pi / n;
        BranchConesByPlane(CUT_PLANE6(DEVORU6(-std::sin(angle), std::cos(angle), 0, 0, 0, 0), 0), cones, spare,
                           eps, 0, planes, regions, valueFn);
    }
}

void CutConesByPlane(const CUT_PLANE6& plane, VERTEX_CONE_LIST& cones, double eps, double minValue, const DEVORU6& c,
                     VERTEX_CONE_LIST& spare)
{
    VERTEX_CONE_LIST work;
    for (LIST_ITEM* item = cones.fPtr; item;) {
        LIST_ITEM* next = item->nextPtr;
        VERTEX_CONE* cone = Cone(item);
        const double a = plane.valueAt(cone->apex);
        if (a >= eps) {
            double b[6];
            EdgeProducts(plane.normal, *cone, b);
            int entering = -1;
            double best = 0;
            for (int i = 0; i < 6; ++i) {
                if (!(b[i] <= ENTERING_LIMIT))
                    continue;
                const double ratio = Dot6(c, cone->edges[i]) / b[i];
                if (entering < 0 || ratio < best) {
                    entering = i;
                    best = ratio;
                }
            }
            if (entering >= 0) {
                cone->apex = MinusScaled(cone->apex, a / b[entering], cone->edges[entering]);
                const double value = Dot6(c, cone->apex);
                if (value > minValue) {
                    VERTEX_CONE* made = SpareCone(spare);
                    made->apex = cone->apex;
                    made->value = value;
                    ProjectEdges(*cone, entering, b, *made);
                    SpareToWork(spare, work);
                }
            }
            Park(cones, cone, spare);
        }
        item = next;
    }
    MergeNewCones(cones, work);
}

void CutConesByRegion(CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& cones, double eps, int maxNew, double minValue,
                      const DEVORU6& c, VERTEX_CONE_LIST& spare)
{
    VERTEX_CONE_LIST work;
    int made = 0;
    for (LIST_ITEM* item = cones.fPtr; item && made < maxNew;) {
        LIST_ITEM* next = item->nextPtr;
        VERTEX_CONE* cone = Cone(item);
        if (AllPlanesViolated(region, cone->apex, eps)) {
            for (const LIST_ITEM* q = region.fPtr; q && made < maxNew; q = q->nextPtr) {
                const CUT_PLANE6& plane = *Plane(q);
                double b[6];
                EdgeProducts(plane.normal, *cone, b);
                int entering = -1;
                double best = 0;
                for (int i = 0; i < 6; ++i) {
                    if (!(b[i] <= ENTERING_LIMIT))
                        continue;
                    const double ratio = Dot6(c, cone->edges[i]) / b[i];
                    if (entering < 0 || ratio < best || (ratio == best && b[i] < b[entering])) {
                        entering = i;
                        best = ratio;
                    }
                }
                if (entering < 0)
                    continue;
                const DEVORU6 apex = MinusScaled(cone->apex, plane.valueAt(cone->apex) / b[entering],
                                                 cone->edges[entering]);
                const double value = Dot6(c, apex);
                if (!(value > minValue))
                    continue;
                VERTEX_CONE* fresh = SpareCone(spare);
                fresh->apex = apex;
                fresh->value = value;
                ProjectEdges(*cone, entering, b, *fresh);
                SpareToWork(spare, work);
                ++made;
            }
            Park(cones, cone, spare);
        }
        item = next;
    }
    MergeNewCones(cones, work);
    region.deleteAll();
}

void BranchConesByPlane(const CUT_PLANE6& plane, VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& spare, double eps,
                        double minValue, CUT_PLANE6_LIST& planes, REGION_LIST& regions, CONE_VALUE& valueFn)
{
    VERTEX_CONE_LIST work;
    for (LIST_ITEM* item = cones.fPtr; item;) {
        LIST_ITEM* next = item->nextPtr;
        VERTEX_CONE* cone = Cone(item);
        const double a = plane.valueAt(cone->apex);
        if (a >= eps) {
            double b[6];
            EdgeProducts(plane.normal, *cone, b);
            for (int i = 0; i < 6; ++i)
                if (b[i] < 0)
                    BranchCandidate(*cone, i, a, b, spare, eps, minValue, planes, regions, valueFn, work);
            Park(cones, cone, spare);
        }
        item = next;
    }
    MergeNewCones(cones, work);
    planes.addFirst(new CUT_PLANE6(plane.normal, plane.offset));
}

void BranchConesByRegionNearest(CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& spare,
                                double eps, double minValue, CUT_PLANE6_LIST& planes, REGION_LIST& regions,
                                CONE_VALUE& valueFn)
{
    BranchConesByRegion(region, cones, spare, eps, regions, [&](const VERTEX_CONE& cone, VERTEX_CONE_LIST& work) {
        for (int i = 0; i < 6; ++i) {
            const CUT_PLANE6* exit = nullptr;
            double h = -1e100;
            double exitValue = 0;
            for (const LIST_ITEM* q = region.fPtr; q; q = q->nextPtr) {
                const double bq = Dot6(Plane(q)->normal, cone.edges[i]);
                if (!(bq < 0))
                    continue;
                const double value = Plane(q)->valueAt(cone.apex);
                if (value / bq > h) {
                    h = value / bq;
                    exit = Plane(q);
                    exitValue = value;
                }
            }
            if (!exit)
                continue;
            double b[6];
            EdgeProducts(exit->normal, cone, b);
            BranchCandidate(cone, i, exitValue, b, spare, eps, minValue, planes, regions, valueFn, work);
        }
    });
}

void BranchConesByRegionAll(CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& spare, double eps,
                            double minValue, CUT_PLANE6_LIST& planes, REGION_LIST& regions, CONE_VALUE& valueFn)
{
    BranchConesByRegion(region, cones, spare, eps, regions, [&](const VERTEX_CONE& cone, VERTEX_CONE_LIST& work) {
        for (const LIST_ITEM* q = region.fPtr; q; q = q->nextPtr) {
            double b[6];
            EdgeProducts(Plane(q)->normal, cone, b);
            const double a = Plane(q)->valueAt(cone.apex);
            for (int i = 0; i < 6; ++i)
                if (b[i] < 0)
                    BranchCandidate(cone, i, a, b, spare, eps, minValue, planes, regions, valueFn, work);
        }
    });
}

void KeepBestCones(VERTEX_CONE_LIST& cones, int maxCount, VERTEX_CONE_LIST& spare)
{
    if (maxCount < 0)
        maxCount = 0;
    if (cones.listSize > static_cast<uint32_t>(maxCount))
        cones.moveLastItems(cones.listSize - static_cast<uint32_t>(maxCount), spare);
}

bool SearchConesConvex(int maxCount, VERTEX_CONE_LIST& cones, CONSTRAINT_ORACLE& oracle, double eps,
                       const DEVORU6& c, DEVORU6& result)
{
    VERTEX_CONE_LIST spare;
    while (cones.fPtr) {
        const DEVORU6 x = cones.first()->apex;
        result = x;
        CUT_PLANE6 plane;
        if (oracle.violatedPlane(x, plane) && plane.valueAt(x) >= eps) {
            CutConesByPlane(plane, cones, eps, oracle.minValue, c, spare);
        } else {
            CUT_PLANE6_LIST region;
            if (oracle.violatedRegion(x, region) && AllPlanesViolated(region, x, eps))
                CutConesByRegion(region, cones, eps, maxCount, oracle.minValue, c, spare);
            else
                return true;
        }
        KeepBestCones(cones, maxCount, spare);
    }
    return false;
}

bool SearchCones(int maxCount, VERTEX_CONE_LIST& cones, CUT_PLANE6_LIST& planes, REGION_LIST& regions, double eps,
                 CONSTRAINT_ORACLE& oracle, CONE_VALUE& valueFn, DEVORU6& result)
{
    VERTEX_CONE_LIST spare;
    while (cones.fPtr) {
        const DEVORU6 x = cones.first()->apex;
        result = x;
        CUT_PLANE6 plane;
        if (oracle.violatedPlane(x, plane) && plane.valueAt(x) >= eps) {
            BranchConesByPlane(plane, cones, spare, eps, oracle.minValue, planes, regions, valueFn);
        } else {
            CUT_PLANE6_LIST region;
            if (!oracle.violatedRegion(x, region) || !AllPlanesViolated(region, x, eps))
                return true;
            if (oracle.useAllPlanes)
                BranchConesByRegionAll(region, cones, spare, eps, oracle.minValue, planes, regions, valueFn);
            else
                BranchConesByRegionNearest(region, cones, spare, eps, oracle.minValue, planes, regions, valueFn);
        }
        KeepBestCones(cones, maxCount, spare);
    }
    return false;
}
