#pragma once
// Vertex search by cutting planes in D dimensions (D = 2 to 10).
//
// An outer polytope of a feasible region known only through an oracle is
// kept as the list of its vertices, each with the unit directions of its D
// edges (a vertex cone), ordered by the evaluator's value, best first. The
// best vertex is handed to the oracle; a violated half-space cuts the
// polytope, a forbidden region is carved out of it, and the first vertex
// the oracle accepts is the answer. A cut makes a new vertex on every edge
// of a cut vertex that enters the half-space, so the region need not be
// convex.
//
// A half-space's value at p is normal.p + offset; p violates it when the
// value is at least eps. Cut vertices are parked in a pool, which supplies
// the items of new ones.

#include "Geometry/base/List.h"
#include "Geometry/base/PlaneRecords.h"
#include "devoru/Devoru.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <numbers>
#include <type_traits>

// D doubles: a point, an edge direction or a half-space's normal.
template <int D>
struct DEVORU_N {
    double v[D];

    DEVORU_N() = default;
    explicit constexpr DEVORU_N(double value)
    {
        for (double& c : v)
            c = value;
    }
    template <class... T>
        requires(sizeof...(T) == D && D > 1)
    constexpr DEVORU_N(T... c) : v{static_cast<double>(c)...}
    {
    }

    DEVORU_N& scale(double f)
    {
        for (double& c : v)
            c *= f;
        return *this;
    }
    DEVORU_N& operator-=(const DEVORU_N& o)
    {
        for (int i = 0; i < D; ++i)
            v[i] -= o.v[i];
        return *this;
    }
};

namespace vertex_search_detail {
template <int D>
struct DevoruOf {
    using type = DEVORU_N<D>;
};
template <>
struct DevoruOf<3> {
    using type = DEVORU;
};
template <>
struct DevoruOf<6> {
    using type = DEVORU6;
};
}  // namespace vertex_search_detail

// Three dimensions use the shared DEVORU, six DEVORU6. The loops over the
// D coordinates are unrolled: they run in the searches' innermost steps.
template <int D>
using DEVORU_D = typename vertex_search_detail::DevoruOf<D>::type;

template <class V>
inline double& CoordD(V& p, int k)
{
    return p.v[k];
}
template <class V>
inline double CoordD(const V& p, int k)
{
    return p.v[k];
}
inline double& CoordD(DEVORU& p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; }
inline double CoordD(const DEVORU& p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; }

template <int D>
inline double DotD(const DEVORU_D<D>& a, const DEVORU_D<D>& b)
{
    double s = 0;
#pragma GCC unroll 10
    for (int k = 0; k < D; ++k)
        s += CoordD(a, k) * CoordD(b, k);
    return s;
}

// a - k b
template <int D>
inline DEVORU_D<D> MinusScaledD(const DEVORU_D<D>& a, double k, const DEVORU_D<D>& b)
{
    DEVORU_D<D> r;
#pragma GCC unroll 10
    for (int i = 0; i < D; ++i)
        CoordD(r, i) = CoordD(a, i) - k * CoordD(b, i);
    return r;
}

template <int D>
inline DEVORU_D<D> FilledD(double value)
{
    DEVORU_D<D> r;
    for (int i = 0; i < D; ++i)
        CoordD(r, i) = value;
    return r;
}

// A half-space of the parameter space; the allowed side has value < eps.
template <int D>
class HALF_SPACE_ITEM : public LIST_ITEM {
public:
    DEVORU_D<D> normal = FilledD<D>(0.0);  // not necessarily unit
    double offset = 0;

    HALF_SPACE_ITEM() = default;
    HALF_SPACE_ITEM(const DEVORU_D<D>& n, double o) : normal(n), offset(o) {}

    double valueAt(const DEVORU_D<D>& p) const { return DotD<D>(normal, p) + offset; }
    // From D + 1 coefficients: the normal's, then the offset.
    void setCoefficients(const double* c)
    {
        for (int i = 0; i < D; ++i)
            normal.v[i] = c[i];
        offset = c[D];
    }
};

// A list of HALF_SPACE_ITEM: the planes cut so far, or a convex forbidden
// region (a point lies in it when it violates every half-space).
template <int D>
class FORBIDDEN_REGION : public LIST {};

// A list of FORBIDDEN_REGION: the regions carved out so far.
class REGION_LIST : public LIST {};

template <int D>
class CONE_VERTEX : public LIST_ITEM {
public:
    double value = 0;        // the evaluator's; lists are ordered by it, largest first
    DEVORU_D<D> edges[D]{};  // unit directions of the edges leaving the vertex
    DEVORU_D<D> apex = FilledD<D>(0.0);  // the vertex
};

// Vertices in descending value (equal values keep their order).
template <int D>
class VERTEX_LIST : public LIST {
public:
    CONE_VERTEX<D>* first() const { return static_cast<CONE_VERTEX<D>*>(fPtr); }
};

// The oracle of the feasible region, supplied by the caller.
template <int D>
class SearchOracle {
public:
    // True when a half-space violated at point was found; it is written to
    // plane.
    virtual bool violatedPlane(const DEVORU_D<D>& point, HALF_SPACE_ITEM<D>& plane)
    {
        (void)point;
        (void)plane;
        return false;
    }
    // True when a convex forbidden region containing point was found; its
    // half-spaces are added to planes.
    virtual bool violatedRegion(const DEVORU_D<D>& point, FORBIDDEN_REGION<D>& planes) = 0;

    int useAllPlanes = 0;  // region cuts: 0 nearest exit, else every plane
    double minValue = 0;   // new vertices whose value is not above it are dropped

protected:
    ~SearchOracle() = default;
};

// The objective: sets vertex.value from its apex.
template <int D>
class VertexEvaluator {
public:
    virtual void evaluate(CONE_VERTEX<D>& vertex) = 0;

protected:
    ~VertexEvaluator() = default;
};

// Oracle calls after which a search gives up.
inline constexpr long kVertexSearchCallLimit = 1000000;

namespace vertex_search_detail {

template <int D>
CONE_VERTEX<D>* Vertex(LIST_ITEM* item)
{
    return static_cast<CONE_VERTEX<D>*>(item);
}
template <int D>
const HALF_SPACE_ITEM<D>* HalfSpace(const LIST_ITEM* item)
{
    return static_cast<const HALF_SPACE_ITEM<D>*>(item);
}

// The pool's current item, made first when the pool is empty; it stays in
// the pool.
template <int D>
CONE_VERTEX<D>* PoolVertex(VERTEX_LIST<D>& pool)
{
    if (!pool.cPtr)
        pool.addFirst(new CONE_VERTEX<D>);
    return Vertex<D>(pool.cPtr);
}

// The edges of from cut along edge i into the hyperplane whose normal has
// products b with them: edge i stays, every other is projected into the
// hyperplane and made unit; a projection of length 0 keeps the old edge.
template <int D>
void ProjectEdges(const CONE_VERTEX<D>& from, int i, const double (&b)[D], CONE_VERTEX<D>& to)
{
    const DEVORU_D<D>& ei = from.edges[i];
    for (int j = 0; j < D; ++j) {
        if (j == i) {
            to.edges[j] = ei;
            continue;
        }
        DEVORU_D<D> e = MinusScaledD<D>(from.edges[j], b[j] / b[i], ei);
        const double length = std::sqrt(DotD<D>(e, e));
        if (length == 0) {
            e = from.edges[j];
        } else {
            const double s = 1 / length;
#pragma GCC unroll 10
            for (int k = 0; k < D; ++k)
                CoordD(e, k) *= s;
        }
        to.edges[j] = e;
    }
}

template <int D>
void EdgeProducts(const DEVORU_D<D>& normal, const CONE_VERTEX<D>& v, double (&b)[D])
{
#pragma GCC unroll 10
    for (int j = 0; j < D; ++j)
        b[j] = DotD<D>(normal, v.edges[j]);
}

template <int D>
bool ViolatesAnyPlane(const FORBIDDEN_REGION<D>& planes, const DEVORU_D<D>& p, double eps)
{
    for (const LIST_ITEM* q = planes.fPtr; q; q = q->nextPtr)
        if (HalfSpace<D>(q)->valueAt(p) >= eps)
            return true;
    return false;
}

}  // namespace vertex_search_detail

// The smallest value over the list at point; 0 for an empty list.
template <int D>
double minPlaneValue(const FORBIDDEN_REGION<D>& planes, const DEVORU_D<D>& point)
{
    if (!planes.fPtr)
        return 0;
    double least = INFINITY;
    for (const LIST_ITEM* q = planes.fPtr; q; q = q->nextPtr)
        least = std::fmin(least, vertex_search_detail::HalfSpace<D>(q)->valueAt(point));
    return least;
}

// True when every half-space has value >= eps at point; false at the first
// below, and false for an empty list (an empty region holds no point).
template <int D>
bool insideAllPlanes(const FORBIDDEN_REGION<D>& planes, const DEVORU_D<D>& point, double eps)
{
    if (!planes.fPtr)
        return false;
    for (const LIST_ITEM* q = planes.fPtr; q; q = q->nextPtr)
        if (!(vertex_search_detail::HalfSpace<D>(q)->valueAt(point) >= eps))
            return false;
    return true;
}

// a.value >= b.value: the order of vertex lists.
template <int D>
bool valueNotLess(const LIST_ITEM* a, const LIST_ITEM* b)
{
    return static_cast<const CONE_VERTEX<D>*>(a)->value >= static_cast<const CONE_VERTEX<D>*>(b)->value;
}

// Links item before the first vertex whose value is not greater than its
// own (before equal values); at the end when there is none.
template <int D>
void insertByValue(VERTEX_LIST<D>& list, CONE_VERTEX<D>* item)
{
    for (LIST_ITEM* q = list.fPtr; q; q = q->nextPtr)
        if (item->value >= vertex_search_detail::Vertex<D>(q)->value) {
            list.cPtr = q;
            list.insertBefore(item);
            return;
        }
    list.addLast(item);
}

// Moves source's current vertex into target by insertByValue's rule.
template <int D>
void moveCurrentByValue(VERTEX_LIST<D>& source, VERTEX_LIST<D>& target)
{
    if (!source.cPtr)
        return;
    insertByValue(target, vertex_search_detail::Vertex<D>(source.removeCurrent()));
}

// Merges source into target, both in descending value: a vertex of source
// goes before the first of target of strictly smaller value, so target's
// vertices stay first on equal values. source ends empty; into an empty
// target the two exchange their contents.
template <int D>
void mergeByValue(VERTEX_LIST<D>& target, VERTEX_LIST<D>& source)
{
    if (!target.fPtr) {
        target.swap(source);
        return;
    }
    LIST_ITEM* position = target.fPtr;
    while (source.fPtr) {
        const double value = vertex_search_detail::Vertex<D>(source.fPtr)->value;
        while (position && !(vertex_search_detail::Vertex<D>(position)->value < value))
            position = position->nextPtr;
        if (!position) {
            source.moveAllToEnd(target);
            break;
        }
        target.cPtr = position;
        target.insertBefore(source.removeFirst());
    }
}

// Keeps the first maxCount vertices; the rest go to the end of pool.
template <int D>
void keepBestVertices(VERTEX_LIST<D>& vertices, int maxCount, VERTEX_LIST<D>& pool)
{
    if (maxCount < 0)
        maxCount = 0;
    if (vertices.listSize > static_cast<uint32_t>(maxCount))
        vertices.moveLastItems(vertices.listSize - static_cast<uint32_t>(maxCount), pool);
}

namespace vertex_search_detail {

// The vertex at points[index] with unit edges towards the other points in
// order (index skipped); the edges left over are zero.
template <int D>
CONE_VERTEX<D>* VertexTowards(const DEVORU_D<D>* points, int count, int index)
{
    auto* v = new CONE_VERTEX<D>;
    v->apex = points[index];
    int e = 0;
    for (int k = 0; k < count; ++k) {
        if (k == index)
            continue;
        DEVORU_D<D> d = MinusScaledD<D>(points[k], 1.0, points[index]);
        const double s = 1 / std::sqrt(DotD<D>(d, d));
        for (int c = 0; c < D; ++c)
            CoordD(d, c) *= s;
        v->edges[e++] = d;
    }
    return v;
}

template <int D>
DEVORU_D<D> UnitD(int k, double sign)
{
    DEVORU_D<D> e = FilledD<D>(0.0);
    CoordD(e, k) = sign;
    return e;
}

template <int D>
void SortAndMerge(VERTEX_LIST<D>& vertices, VERTEX_LIST<D>& made)
{
    made.sort(valueNotLess<D>);
    mergeByValue(vertices, made);
}

template <int D>
bool InAnyRegion(const REGION_LIST& regions, const DEVORU_D<D>& p, double eps)
{
    for (const LIST_ITEM* r = regions.fPtr; r; r = r->nextPtr)
        if (insideAllPlanes<D>(*static_cast<const FORBIDDEN_REGION<D>*>(r), p, eps))
            return true;
    return false;
}

// The new vertex of v along edge i to the hyperplane with products b and
// value a at the apex: written into the pool's current item, dropped when a
// recorded plane or region rejects it or its value is not above threshold,
// else moved to made.
template <int D>
void NewVertexOnEdge(const CONE_VERTEX<D>& v, int i, double a, const double (&b)[D], VERTEX_LIST<D>& pool,
                     double eps, double threshold, const FORBIDDEN_REGION<D>& planes, const REGION_LIST& regions,
                     VertexEvaluator<D>& evaluator, VERTEX_LIST<D>& made)
{
    CONE_VERTEX<D>* item = PoolVertex(pool);
    item->apex = MinusScaledD<D>(v.apex, a / b[i], v.edges[i]);
    if (ViolatesAnyPlane<D>(planes, item->apex, eps) || InAnyRegion<D>(regions, item->apex, eps))
        return;
    evaluator.evaluate(*item);
    if (!(item->value > threshold))
        return;
    ProjectEdges<D>(v, i, b, *item);
    pool.moveCurrentToEnd(made);
}

// Walks the vertex list: every vertex that cutOne(vertex, made) answers
// true for is moved to the pool; the new vertices are merged at the end.
template <int D, class CutOne>
void CutPass(VERTEX_LIST<D>& vertices, VERTEX_LIST<D>& pool, const CutOne& cutOne)
{
    VERTEX_LIST<D> made;
    for (LIST_ITEM* item = vertices.fPtr; item;) {
        LIST_ITEM* next = item->nextPtr;
        if (cutOne(*Vertex<D>(item), made)) {
            vertices.cPtr = item;
            vertices.moveCurrentToFront(pool);
        }
        item = next;
    }
    SortAndMerge(vertices, made);
}

// Records region at the front of regions and leaves region empty.
template <int D>
void RecordRegion(FORBIDDEN_REGION<D>& region, REGION_LIST& regions)
{
    auto* recorded = new FORBIDDEN_REGION<D>;
    regions.addFirst(recorded);
    recorded->swap(region);
}

// Carves region out of vertices: each vertex inside it goes to the pool
// after candidates(vertex, made) made its new vertices; then the region is
// recorded. Nothing on an empty list.
template <int D, class Candidates>
void CarveRegion(FORBIDDEN_REGION<D>& region, VERTEX_LIST<D>& vertices, VERTEX_LIST<D>& pool, double eps,
                 REGION_LIST& regions, const Candidates& candidates)
{
    if (!vertices.fPtr)
        return;
    CutPass(vertices, pool, [&](const CONE_VERTEX<D>& v, VERTEX_LIST<D>& made) {
        if (!insideAllPlanes<D>(region, v.apex, eps))
            return false;
        candidates(v, made);
        return true;
    });
    RecordRegion(region, regions);
}

}  // namespace vertex_search_detail

// The simplex that holds the cube [-h, h]^D: vertex k has (2D - 1) h at k
// and -h elsewhere, vertex D all -h; its D + 1 facet half-spaces.
template <int D>
void initSimplex(VERTEX_LIST<D>& vertices, FORBIDDEN_REGION<D>& planes, double h, VertexEvaluator<D>& evaluator)
{
    using namespace vertex_search_detail;
    DEVORU_D<D> points[D + 1];
    for (int j = 0; j <= D; ++j) {
        points[j] = FilledD<D>(-h);
        if (j < D)
            CoordD(points[j], j) = (2 * D - 1) * h;
    }
    for (int j = 0; j <= D; ++j) {
        CONE_VERTEX<D>* v = VertexTowards<D>(points, D + 1, j);
        evaluator.evaluate(*v);
        vertices.addLast(v);
    }
    vertices.sort(valueNotLess<D>);
    for (int k = 0; k < D; ++k)
        planes.addLast(new HALF_SPACE_ITEM<D>(UnitD<D>(k, -1), -h));
    const double root = std::sqrt(double(D));
    planes.addLast(new HALF_SPACE_ITEM<D>(FilledD<D>(1 / root), -root * h));
}

// The (D-1)-simplex around [-h, h]^(D-1) in the first D - 1 variables times
// [low, high] in the last; its D + 2 facet half-spaces.
template <int D>
void initPrism(VERTEX_LIST<D>& vertices, FORBIDDEN_REGION<D>& planes, double h, VertexEvaluator<D>& evaluator,
               double low, double high)
{
    using namespace vertex_search_detail;
    DEVORU_D<D> base[D];
    for (int i = 0; i < D; ++i) {
        base[i] = FilledD<D>(-h);
        if (i < D - 1)
            CoordD(base[i], i) = (2 * D - 3) * h;
    }
    for (int side = 0; side < 2; ++side) {
        DEVORU_D<D> points[D];
        for (int i = 0; i < D; ++i) {
            points[i] = base[i];
            CoordD(points[i], D - 1) = side == 0 ? low : high;
        }
        CONE_VERTEX<D>* made[D];
        for (int i = 0; i < D; ++i) {
            made[i] = VertexTowards<D>(points, D, i);
            made[i]->edges[D - 1] = UnitD<D>(D - 1, side == 0 ? 1 : -1);
            evaluator.evaluate(*made[i]);
            vertices.addLast(made[i]);
        }
        vertices.sort(valueNotLess<D>);
    }
    for (int k = 0; k < D - 1; ++k)
        planes.addLast(new HALF_SPACE_ITEM<D>(UnitD<D>(k, -1), -h));
    planes.addLast(new HALF_SPACE_ITEM<D>(UnitD<D>(D - 1, -1), low));
    planes.addLast(new HALF_SPACE_ITEM<D>(UnitD<D>(D - 1, 1), -high));
    const double root = std::sqrt(double(D - 1));
    DEVORU_D<D> sum = FilledD<D>(1 / root);
    CoordD(sum, D - 1) = 0;
    planes.addLast(new HALF_SPACE_ITEM<D>(sum, -root * h));
}

// Cuts the polytope by plane: a vertex violating it moves to the pool and
// gives a new vertex on each edge that enters the half-space. plane is
// recorded at the front of planes (not on an empty list).
template <int D>
void cutAllEdges(const HALF_SPACE_ITEM<D>& plane, VERTEX_LIST<D>& vertices, VERTEX_LIST<D>& pool, double eps,
                 double threshold, FORBIDDEN_REGION<D>& planes, REGION_LIST& regions, VertexEvaluator<D>& evaluator)
{
    using namespace vertex_search_detail;
    if (!vertices.fPtr)
        return;
    CutPass(vertices, pool, [&](const CONE_VERTEX<D>& v, VERTEX_LIST<D>& made) {
        const double a = plane.valueAt(v.apex);
        if (!(a >= eps))
            return false;
        double b[D];
        EdgeProducts<D>(plane.normal, v, b);
        for (int i = 0; i < D; ++i)
            if (b[i] < 0)
                NewVertexOnEdge<D>(v, i, a, b, pool, eps, threshold, planes, regions, evaluator, made);
        return true;
    });
    planes.addFirst(new HALF_SPACE_ITEM<D>(plane.normal, plane.offset));
}

// Carves region out along each edge of a vertex inside it, to the first of
// its hyperplanes that the edge crosses. The region's half-spaces move to a
// new item at the front of regions (not on an empty list).
template <int D>
void cutRegionNearest(FORBIDDEN_REGION<D>& region, VERTEX_LIST<D>& vertices, VERTEX_LIST<D>& pool, double eps,
                      double threshold, FORBIDDEN_REGION<D>& planes, REGION_LIST& regions,
                      VertexEvaluator<D>& evaluator)
{
    using namespace vertex_search_detail;
    CarveRegion(region, vertices, pool, eps, regions, [&](const CONE_VERTEX<D>& v, VERTEX_LIST<D>& made) {
        for (int i = 0; i < D; ++i) {
            const HALF_SPACE_ITEM<D>* exit = nullptr;
            double ratio = -1e100, exitValue = 0;
            for (const LIST_ITEM* q = region.fPtr; q; q = q->nextPtr) {
                const double bq = DotD<D>(HalfSpace<D>(q)->normal, v.edges[i]);
                if (!(bq < 0))
                    continue;
                const double value = HalfSpace<D>(q)->valueAt(v.apex);
                if (value / bq > ratio) {
                    ratio = value / bq;
                    exit = HalfSpace<D>(q);
                    exitValue = value;
                }
            }
            if (!exit)
                continue;
            double b[D];
            EdgeProducts<D>(exit->normal, v, b);
            NewVertexOnEdge<D>(v, i, exitValue, b, pool, eps, threshold, planes, regions, evaluator, made);
        }
    });
}

// As cutRegionNearest, one new vertex per entering edge and half-space.
template <int D>
void cutRegionEveryPlane(FORBIDDEN_REGION<D>& region, VERTEX_LIST<D>& vertices, VERTEX_LIST<D>& pool, double eps,
                         double threshold, FORBIDDEN_REGION<D>& planes, REGION_LIST& regions,
                         VertexEvaluator<D>& evaluator)
{
    using namespace vertex_search_detail;
    CarveRegion(region, vertices, pool, eps, regions, [&](const CONE_VERTEX<D>& v, VERTEX_LIST<D>& made) {
        for (const LIST_ITEM* q = region.fPtr; q; q = q->nextPtr) {
            double b[D];
            EdgeProducts<D>(HalfSpace<D>(q)->normal, v, b);
            const double a = HalfSpace<D>(q)->valueAt(v.apex);
            for (int i = 0; i < D; ++i)
                if (b[i] < 0)
                    NewVertexOnEdge<D>(v, i, a, b, pool, eps, threshold, planes, regions, evaluator, made);
        }
    });
}

// Restricts the angle of (x0, x1) to [0, 2 pi / n] by two cuts that drop
// every vertex of value 0 or below: nothing for n < 2, only x1 >= 0 for 2.
template <int D>
void cutSymmetryWedge(VERTEX_LIST<D>& vertices, FORBIDDEN_REGION<D>& planes, int n, double eps,
                      VertexEvaluator<D>& evaluator)
{
    using namespace vertex_search_detail;
    if (n < 2)
        return;
    VERTEX_LIST<D> pool;
    REGION_LIST regions;
    cutAllEdges(HALF_SPACE_ITEM<D>(UnitD<D>(1, -1), 0), vertices, pool, eps, 0, planes, regions, evaluator);
    if (n > 2) {
        const double angle = 2 * std::numbers::pi / n;
        DEVORU_D<D> normal = FilledD<D>(0.0);
        CoordD(normal, 0) = -std::sin(angle);
        CoordD(normal, 1) = std::cos(angle);
        cutAllEdges(HALF_SPACE_ITEM<D>(normal, 0), vertices, pool, eps, 0, planes, regions, evaluator);
    }
}

// The search loop over any cuts: the first vertex's apex goes to the
// oracle; cutPlane(plane, pool) and cutRegion(region, pool) apply what it
// reports, and after each the list keeps its best maxVertices. True with
// the accepted point; false when the list runs empty, after
// kVertexSearchCallLimit oracle calls, at a point that is not finite, or
// when memory runs out (the lists still own every vertex).
template <int D, class CutPlane, class CutRegion>
bool runVertexSearch(int maxVertices, VERTEX_LIST<D>& vertices, SearchOracle<D>& oracle, double eps,
                     DEVORU_D<D>& point, const CutPlane& cutPlane, const CutRegion& cutRegion)
{
    try {
        VERTEX_LIST<D> pool;
        FORBIDDEN_REGION<D> region;
        long calls = 0;
        while (vertices.fPtr) {
            const DEVORU_D<D> x = vertices.first()->apex;
            point = x;
            for (int k = 0; k < D; ++k)
                if (!std::isfinite(CoordD(x, k)))
                    return false;
            if (calls >= kVertexSearchCallLimit)
                return false;
            ++calls;
            HALF_SPACE_ITEM<D> plane;
            if (oracle.violatedPlane(x, plane) && plane.valueAt(x) >= eps) {
                cutPlane(plane, pool);
            } else {
                region.deleteAll();
                ++calls;
                if (!oracle.violatedRegion(x, region) || !insideAllPlanes<D>(region, x, eps))
                    return true;
                cutRegion(region, pool);
                region.deleteAll();
            }
            keepBestVertices(vertices, maxVertices, pool);
        }
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Searches the polytope of vertices (with its facet planes and the regions
// carved so far) for the best point the oracle accepts.
template <int D>
bool searchVertices(unsigned maxVertices, VERTEX_LIST<D>& vertices, FORBIDDEN_REGION<D>& planes,
                    REGION_LIST& regions, double eps, SearchOracle<D>& oracle, VertexEvaluator<D>& evaluator,
                    DEVORU_D<D>& point)
{
    const int cap = maxVertices > 0x7fffffffu ? 0x7fffffff : static_cast<int>(maxVertices);
    return runVertexSearch<D>(
        cap, vertices, oracle, eps, point,
        [&](const HALF_SPACE_ITEM<D>& plane, VERTEX_LIST<D>& pool) {
            cutAllEdges(plane, vertices, pool, eps, oracle.minValue, planes, regions, evaluator);
        },
        [&](FORBIDDEN_REGION<D>& region, VERTEX_LIST<D>& pool) {
            if (oracle.useAllPlanes)
                cutRegionEveryPlane(region, vertices, pool, eps, oracle.minValue, planes, regions, evaluator);
            else
                cutRegionNearest(region, vertices, pool, eps, oracle.minValue, planes, regions, evaluator);
        });
}

// ---------------------------------------------------------------------------
// The linear family: the value of a vertex is c.apex, and a cut vertex is
// replaced by one pivot (a dual simplex step) instead of a vertex on every
// crossing edge. The entering edge has n.e <= -1e-6 and the smallest ratio
// c.e / n.e. No plane or region is recorded: every cone follows its own
// pivot path.

namespace vertex_search_detail {

inline constexpr double kEnteringLimit = -1e-6;

// The entering edge of a cone (edges, products b with the normal): first of
// equal ratios, or with steeperOnTies the one of more negative b; -1 when
// no edge qualifies.
template <int D>
int EnteringEdge(const DEVORU_D<D>* edges, const double (&b)[D], const DEVORU_D<D>& c, bool steeperOnTies)
{
    int entering = -1;
    double best = 0;
    for (int i = 0; i < D; ++i) {
        if (!(b[i] <= kEnteringLimit))
            continue;
        const double ratio = DotD<D>(c, edges[i]) / b[i];
        if (entering < 0 || ratio < best || (steeperOnTies && ratio == best && b[i] < b[entering])) {
            entering = i;
            best = ratio;
        }
    }
    return entering;
}

// The cone (edges, apex) pivoted along edge i onto the hyperplane with
// products b and value at the apex: written to (toEdges, toApex), which
// may be the cone itself. False, nothing written, when a projected edge
// has length 0 (two edges were parallel).
template <int D>
bool PivotCone(const DEVORU_D<D>* edges, const DEVORU_D<D>& apex, int i, const double (&b)[D], double value,
               DEVORU_D<D>* toEdges, DEVORU_D<D>& toApex)
{
    DEVORU_D<D> made[D];
    const DEVORU_D<D> ei = edges[i];
    for (int j = 0; j < D; ++j) {
        if (j == i) {
            made[j] = ei;
            continue;
        }
        made[j] = MinusScaledD<D>(edges[j], b[j] / b[i], ei);
        const double length = std::sqrt(DotD<D>(made[j], made[j]));
        if (!(length > 0))
            return false;
        const double s = 1 / length;
        for (int k = 0; k < D; ++k)
            CoordD(made[j], k) *= s;
    }
    toApex = MinusScaledD<D>(apex, value / b[i], ei);
    for (int j = 0; j < D; ++j)
        toEdges[j] = made[j];
    return true;
}

// The pivot of v onto h by the entering rule, kept in made (an item of
// pool) when it exists and its value c.apex is above threshold. Answers
// the entering edge, -1 for none.
template <int D>
int AddPivoted(const CONE_VERTEX<D>& v, const HALF_SPACE_ITEM<D>& h, double value, bool steeperOnTies,
               double threshold, const DEVORU_D<D>& c, VERTEX_LIST<D>& pool, VERTEX_LIST<D>& made)
{
    double b[D];
    EdgeProducts<D>(h.normal, v, b);
    const int i = EnteringEdge<D>(v.edges, b, c, steeperOnTies);
    if (i < 0 || !(DotD<D>(c, MinusScaledD<D>(v.apex, value / b[i], v.edges[i])) > threshold))
        return i;
    CONE_VERTEX<D>* item = PoolVertex(pool);
    if (!PivotCone<D>(v.edges, v.apex, i, b, value, item->edges, item->apex))
        return i;
    item->value = DotD<D>(c, item->apex);
    pool.moveCurrentToEnd(made);
    return i;
}

// The duplicate pass of the four-variable instance: a vertex at squared
// distance 1e-6 or less from the one kept before it goes to the pool.
template <int D>
void DropRepeatedPoints(VERTEX_LIST<D>& vertices, VERTEX_LIST<D>& pool)
{
    if (vertices.listSize < 2)
        return;
    LIST_ITEM* kept = vertices.fPtr;
    for (LIST_ITEM* q = kept->nextPtr; q;) {
        LIST_ITEM* next = q->nextPtr;
        const DEVORU_D<D> d = MinusScaledD<D>(Vertex<D>(q)->apex, 1.0, Vertex<D>(kept)->apex);
        if (DotD<D>(d, d) <= 1e-6) {
            vertices.cPtr = q;
            vertices.moveCurrentToFront(pool);
        } else {
            kept = q;
        }
        q = next;
    }
}

// The branch step behind branchRegionBestEdge; stopWithinVertex stops as
// soon as maxNew vertices were made, else after the vertex that reached it.
template <int D>
void BranchRegion(FORBIDDEN_REGION<D>& region, VERTEX_LIST<D>& vertices, double eps, long maxNew,
                  bool stopWithinVertex, double threshold, const DEVORU_D<D>& c, VERTEX_LIST<D>& pool)
{
    VERTEX_LIST<D> made;
    uint32_t steps = vertices.listSize;
    for (LIST_ITEM* item = vertices.fPtr; item && steps > 0; --steps) {
        LIST_ITEM* next = item->nextPtr;
        const CONE_VERTEX<D>& v = *Vertex<D>(item);
        if (insideAllPlanes<D>(region, v.apex, eps)) {
            for (const LIST_ITEM* q = region.fPtr; q; q = q->nextPtr) {
                AddPivoted<D>(v, *HalfSpace<D>(q), HalfSpace<D>(q)->valueAt(v.apex), true, threshold, c, pool,
                              made);
                if (stopWithinVertex && made.listSize >= maxNew)
                    break;
            }
            vertices.cPtr = item;
            vertices.moveCurrentToFront(pool);
            if (made.listSize >= maxNew)
                break;
        }
        item = next;
    }
    SortAndMerge(vertices, made);
    region.deleteAll();
}

template <int D>
bool RunLinearSearch(int cap, VERTEX_LIST<D>& vertices, SearchOracle<D>& oracle, double eps, const DEVORU_D<D>& c,
                     DEVORU_D<D>& point, bool stopWithinVertex);

}  // namespace vertex_search_detail

// Pivots cone (D edges, then the apex) in place until the oracle reports no
// half-space violated by eps or more, or no edge enters (the cone is then
// left as it is). Gives up after kVertexSearchCallLimit oracle calls.
template <int D>
void pivotToFeasible(SearchOracle<D>& oracle, const DEVORU_D<D>& c, double eps, DEVORU_D<D>* cone)
{
    using namespace vertex_search_detail;
    for (long calls = 0; calls < kVertexSearchCallLimit; ++calls) {
        HALF_SPACE_ITEM<D> h;
        if (!oracle.violatedPlane(cone[D], h))
            return;
        const double value = h.valueAt(cone[D]);
        if (!(value >= eps))
            return;
        double b[D];
        for (int j = 0; j < D; ++j)
            b[j] = DotD<D>(h.normal, cone[j]);
        const int i = EnteringEdge<D>(cone, b, c, false);
        if (i < 0 || !PivotCone<D>(cone, cone[D], i, b, value, cone, cone[D]))
            return;
    }
}

// Replaces every vertex that violates plane by its pivot onto it, kept when
// c.apex is above threshold; the cut vertices go to the pool (their apex
// moved to the pivoted point).
template <int D>
void cutBestEdge(const HALF_SPACE_ITEM<D>& plane, VERTEX_LIST<D>& vertices, double eps, double threshold,
                 const DEVORU_D<D>& c, VERTEX_LIST<D>& pool)
{
    using namespace vertex_search_detail;
    if (!vertices.fPtr)
        return;
    CutPass(vertices, pool, [&](CONE_VERTEX<D>& v, VERTEX_LIST<D>& made) {
        const double value = plane.valueAt(v.apex);
        if (!(value >= eps))
            return false;
        const int i = AddPivoted<D>(v, plane, value, false, threshold, c, pool, made);
        if (i >= 0)  // the cut vertex goes to the pool at the pivoted point
            v.apex = MinusScaledD<D>(v.apex, value / DotD<D>(plane.normal, v.edges[i]), v.edges[i]);
        return true;
    });
}

// Replaces every vertex inside region by its pivots onto each of the
// region's half-spaces (on equal ratios the steeper edge); the walk stops
// after the vertex that brought the new vertices to maxVertices. The
// four-variable instance then drops repeated points. region is emptied
// (not on an empty vertex list).
template <int D>
void branchRegionBestEdge(FORBIDDEN_REGION<D>& region, VERTEX_LIST<D>& vertices, double eps, unsigned maxVertices,
                          double threshold, const DEVORU_D<D>& c, VERTEX_LIST<D>& pool)
{
    using namespace vertex_search_detail;
    if (!vertices.fPtr)
        return;
    BranchRegion<D>(region, vertices, eps, long(maxVertices), false, threshold, c, pool);
    if constexpr (D == 4)
        DropRepeatedPoints<D>(vertices, pool);
}

namespace vertex_search_detail {
template <int D>
bool RunLinearSearch(int cap, VERTEX_LIST<D>& vertices, SearchOracle<D>& oracle, double eps, const DEVORU_D<D>& c,
                     DEVORU_D<D>& point, bool stopWithinVertex)
{
    return runVertexSearch<D>(
        cap, vertices, oracle, eps, point,
        [&](const HALF_SPACE_ITEM<D>& plane, VERTEX_LIST<D>& pool) {
            cutBestEdge<D>(plane, vertices, eps, oracle.minValue, c, pool);
        },
        [&](FORBIDDEN_REGION<D>& region, VERTEX_LIST<D>& pool) {
            if (stopWithinVertex) {
                if (cap > 0)
                    BranchRegion<D>(region, vertices, eps, cap, true, oracle.minValue, c, pool);
                region.deleteAll();
            } else {
                branchRegionBestEdge<D>(region, vertices, eps, unsigned(cap), oracle.minValue, c, pool);
            }
        });
}
}  // namespace vertex_search_detail

// Searches for the best point by c that the oracle accepts, starting from
// the cones in vertices (values c.apex): true with it in point (the first
// vertex), false when the list runs empty (or as runVertexSearch says).
template <int D>
bool searchLinear(unsigned maxVertices, VERTEX_LIST<D>& vertices, SearchOracle<D>& oracle, double eps,
                  const DEVORU_D<D>& c, DEVORU_D<D>& point)
{
    const int cap = maxVertices > 0x7fffffffu ? 0x7fffffff : static_cast<int>(maxVertices);
    return vertex_search_detail::RunLinearSearch<D>(cap, vertices, oracle, eps, c, point, false);
}
