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

// What a pass does with one cone.
enum class Pass { Skip, Cut, CutAndStop };

// Walks the cone list from the first: every cone that cutOne(cone, work)
// cuts is parked; new cones collected in work are merged at the end.
template <class CutOne>
void CutPass(VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& spare, const CutOne& cutOne)
{
    VERTEX_CONE_LIST work;
    for (LIST_ITEM* item = cones.fPtr; item;) {
        LIST_ITEM* next = item->nextPtr;
        VERTEX_CONE* cone = Cone(item);
        const Pass done = cutOne(*cone, work);
        if (done != Pass::Skip)
            Park(cones, cone, spare);
        if (done == Pass::CutAndStop)
            break;
        item = next;
    }
    MergeNewCones(cones, work);
}

template <class Candidates>
void BranchConesByRegion(CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& spare, double eps,
                         REGION_LIST& regions, const Candidates& candidates)
{
    CutPass(cones, spare, [&](const VERTEX_CONE& cone, VERTEX_CONE_LIST& work) {
        if (!AllPlanesViolated(region, cone.apex, eps))
            return Pass::Skip;
        candidates(cone, work);
        return Pass::Cut;
    });
    RecordRegion(region, regions);
}

// The convex cuts' entering edge: among the edges with b <= -1e-6 the one of
// the smallest ratio c.E / b; on equal ratios the first, or with
// steeperOnTies the one of more negative b. -1 when there is none.
int EnteringEdge(const VERTEX_CONE& cone, const double b[6], const DEVORU6& c, bool steeperOnTies)
{
    int entering = -1;
    double best = 0;
    for (int i = 0; i < 6; ++i) {
        if (!(b[i] <= ENTERING_LIMIT))
            continue;
        const double ratio = Dot6(c, cone.edges[i]) / b[i];
        if (entering < 0 || ratio < best || (steeperOnTies && ratio == best && b[i] < b[entering])) {
            entering = i;
            best = ratio;
        }
    }
    return entering;
}

// A new cone of a convex cut at apex with value, its edges those of cone
// cut along edge i, added to work.
void AddConvexCone(const VERTEX_CONE& cone, int i, const double b[6], const DEVORU6& apex, double value,
                   VERTEX_CONE_LIST& spare, VERTEX_CONE_LIST& work)
{
    VERTEX_CONE* made = SpareCone(spare);
    made->apex = apex;
    made->value = value;
    ProjectEdges(cone, i, b, *made);
    SpareToWork(spare, work);
}

// The search loop: the first cone's apex goes to the oracle; cutPlane and
// cutRegion cut by what it reports.
template <class CutPlane, class CutRegion>
bool RunSearch(int maxCount, VERTEX_CONE_LIST& cones, CONSTRAINT_ORACLE& oracle, double eps, DEVORU6& result,
               const CutPlane& cutPlane, const CutRegion& cutRegion)
{
    VERTEX_CONE_LIST spare;
    while (cones.fPtr) {
        const DEVORU6 x = cones.first()->apex;
        result = x;
        CUT_PLANE6 plane;
        if (oracle.violatedPlane(x, plane) && plane.valueAt(x) >= eps) {
            cutPlane(plane, spare);
        } else {
            CUT_PLANE6_LIST region;
            if (!oracle.violatedRegion(x, region) || !AllPlanesViolated(region, x, eps))
                return true;
            cutRegion(region, spare);
        }
        KeepBestCones(cones, maxCount, spare);
    }
    return false;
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
    CutPass(cones, spare, [&](VERTEX_CONE& cone, VERTEX_CONE_LIST& work) {
        const double a = plane.valueAt(cone.apex);
        if (!(a >= eps))
            return Pass::Skip;
        double b[6];
        EdgeProducts(plane.normal, cone, b);
        const int entering = EnteringEdge(cone, b, c, false);
        if (entering >= 0) {
            cone.apex = MinusScaled(cone.apex, a / b[entering], cone.edges[entering]);
            const double value = Dot6(c, cone.apex);
            if (value > minValue)
                AddConvexCone(cone, entering, b, cone.apex, value, spare, work);
        }
        return Pass::Cut;
    });
}

void CutConesByRegion(CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& cones, double eps, int maxNew, double minValue,
                      const DEVORU6& c, VERTEX_CONE_LIST& spare)
{
    int made = 0;
    if (maxNew > 0)
        CutPass(cones, spare, [&](const VERTEX_CONE& cone, VERTEX_CONE_LIST& work) {
            if (!AllPlanesViolated(region, cone.apex, eps))
                return Pass::Skip;
            for (const LIST_ITEM* q = region.fPtr; q; q = q->nextPtr) {
                const CUT_PLANE6& plane = *Plane(q);
                double b[6];
                EdgeProducts(plane.normal, cone, b);
                const int entering = EnteringEdge(cone, b, c, true);
                if (entering < 0)
                    continue;
                const DEVORU6 apex =
                    MinusScaled(cone.apex, plane.valueAt(cone.apex) / b[entering], cone.edges[entering]);
                const double value = Dot6(c, apex);
                if (!(value > minValue))
                    continue;
                AddConvexCone(cone, entering, b, apex, value, spare, work);
                if (++made >= maxNew)
                    return Pass::CutAndStop;
            }
            return Pass::Cut;
        });
    region.deleteAll();
}

void BranchConesByPlane(const CUT_PLANE6& plane, VERTEX_CONE_LIST& cones, VERTEX_CONE_LIST& spare, double eps,
                        double minValue, CUT_PLANE6_LIST& planes, REGION_LIST& regions, CONE_VALUE& valueFn)
{
    CutPass(cones, spare, [&](const VERTEX_CONE& cone, VERTEX_CONE_LIST& work) {
        const double a = plane.valueAt(cone.apex);
        if (!(a >= eps))
            return Pass::Skip;
        double b[6];
        EdgeProducts(plane.normal, cone, b);
        for (int i = 0; i < 6; ++i)
            if (b[i] < 0)
                BranchCandidate(cone, i, a, b, spare, eps, minValue, planes, regions, valueFn, work);
        return Pass::Cut;
    });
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
    return RunSearch(
        maxCount, cones, oracle, eps, result,
        [&](const CUT_PLANE6& plane, VERTEX_CONE_LIST& spare) {
            CutConesByPlane(plane, cones, eps, oracle.minValue, c, spare);
        },
        [&](CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& spare) {
            CutConesByRegion(region, cones, eps, maxCount, oracle.minValue, c, spare);
        });
}

bool SearchCones(int maxCount, VERTEX_CONE_LIST& cones, CUT_PLANE6_LIST& planes, REGION_LIST& regions, double eps,
                 CONSTRAINT_ORACLE& oracle, CONE_VALUE& valueFn, DEVORU6& result)
{
    return RunSearch(
        maxCount, cones, oracle, eps, result,
        [&](const CUT_PLANE6& plane, VERTEX_CONE_LIST& spare) {
            BranchConesByPlane(plane, cones, spare, eps, oracle.minValue, planes, regions, valueFn);
        },
        [&](CUT_PLANE6_LIST& region, VERTEX_CONE_LIST& spare) {
            if (oracle.useAllPlanes)
                BranchConesByRegionAll(region, cones, spare, eps, oracle.minValue, planes, regions, valueFn);
            else
                BranchConesByRegionNearest(region, cones, spare, eps, oracle.minValue, planes, regions, valueFn);
        });
}
