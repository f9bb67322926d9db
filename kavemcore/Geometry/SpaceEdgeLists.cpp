/*
 * Picks closed loops out of loose space edges, thins and clips them, and carries polygons to plane
 * coordinates and back. In a closed loop each edge starts where the one before it ends, and the
 * methods rely on that order. Work on overlapping polygons is done on projected edges;
 * LiftOntoPlane then restores the dropped coordinate from the plane equation normal | p + d = 0.
 * MergeCoplanarPolygons ties this together by projecting two polygons, combining their outlines
 * and lifting the chosen loop into a new polygon.
 */
#include "Geometry/SpaceEdgeLists.h"

#include "Geometry/base/DevoruHelpers.h"

#include <cmath>

namespace {

constexpr double tolerance = 1e-9;

EDGE3* Edge(LIST_ITEM* item) { return static_cast<EDGE3*>(item); }

// |u & w|^2 <= 1e-18 |w|^2: the joint of r and the next edge lies on the
// line from r.start to w's end.
bool JointOnLine(const EDGE3& r, const DEVORU& nextEnd)
{
    const DEVORU u = r.end - r.start;
    const DEVORU w = nextEnd - r.start;
    // |u & w| / |w| is the joint's distance from the line, so comparing squares needs neither root
    // nor division. If w is zero, a full fold back, both sides are 0 and the joint counts as on
    // the line.
    const DEVORU c = u & w;
    return (c | c) <= 1e-18 * (w | w);
}

}  // namespace

bool IsZero3(const DEVORU& v)
{
    return std::fabs(v.x) < tolerance && std::fabs(v.y) < tolerance && std::fabs(v.z) < tolerance;
}

bool SamePoint3(const DEVORU& a, const DEVORU& b) { return IsZero3(a - b); }

bool Parallel3(const DEVORU& u, const DEVORU& v) { return IsZero3(u & v); }

bool SamePlane(const PLANE& p, const PLANE& q)
{
    return SamePoint3(p.normal, q.normal) && std::fabs(p.d - q.d) < tolerance;
}

DEVORU LiftOntoPlane(const DEVORU2& uv, const PLANE& plane)
{
    // The sign of the dominant component swaps the two kept coordinates, which preserves the
    // turning sense around the normal. For uv = (2, 3), normal (0, 0, 1) with d = -5 gives (2, 3,
    // 5), and (0, 0, -1) with d = 5 gives (3, 2, 5).
    const DEVORU& n = plane.normal;
    const double a = std::fabs(n.x), b = std::fabs(n.y), g = std::fabs(n.z);
    // The dominant coordinate from the plane; 0 when its component is 0
    // (only for a zero normal).
    auto solve = [&](double nk, double rest) { return nk != 0 ? -(plane.d + rest) / nk : 0.0; };
    DEVORU p;
    if (a >= b && a >= g) {
        p.y = n.x > 0 ? uv.x : uv.y;
        p.z = n.x > 0 ? uv.y : uv.x;
        p.x = solve(n.x, n.y * p.y + n.z * p.z);
    } else if (b >= g) {
        p.z = n.y > 0 ? uv.x : uv.y;
        p.x = n.y > 0 ? uv.y : uv.x;
        p.y = solve(n.y, n.x * p.x + n.z * p.z);
    } else {
        p.x = n.z > 0 ? uv.x : uv.y;
        p.y = n.z > 0 ? uv.y : uv.x;
        p.z = solve(n.z, n.x * p.x + n.y * p.y);
    }
    return p;
}

// --- EDGE3_LIST ----------------------------------------------------------------

EDGE3_LIST& EDGE3_LIST::resize(uint32_t n)
{
    if (n == 0)
        deleteAll();
    while (listSize > n)
        delete removeLast();
    while (listSize < n)
        addLast(new EDGE3);
    return *this;
}

EDGE3_LIST& EDGE3_LIST::reverse()
{
    ReverseEdges<EDGE3>(*this);
    return *this;
}

EDGE3_LIST& EDGE3_LIST::mergeCollinear()
{
    if (listSize <= 2) {
        deleteAll();
        return *this;
    }
    EDGE3_LIST work;
    JoinConsecutiveEdges<EDGE3>(*this, work, [](const EDGE3& r, const EDGE3& f) { return JointOnLine(r, f.end); });
    // The seam from the last edge back to the first needs its own test, because the loop is closed
    // but the list is not.
    if (work.listSize > 1) {
        EDGE3* r = work.last();
        EDGE3* g = work.first();
        if (JointOnLine(*r, g->end)) {
            r->end = g->end;
            work.deleteItem(g);
        }
        swap(work);
    }
    return *this;
}

EDGE3_LIST& EDGE3_LIST::takeLoop(EDGE3_LIST& soup)
{
    deleteAll();
    // Each round takes at least one edge out of the soup, so the search ends. Edges left after a
    // closed loop stay there for the next call.
    while (soup.fPtr) {
        addLast(soup.removeFirst());
        const DEVORU p = first()->start;
        DEVORU t = first()->end;
        bool open = false;
        while (!SamePoint3(t, p)) {
            LIST_ITEM* q = soup.fPtr;
            while (q && !SamePoint3(Edge(q)->start, t))
                q = q->nextPtr;
            if (!q) {
                open = true;
                break;
            }
            soup.cPtr = q;
            soup.moveCurrentToEnd(*this);
            // Pinning the start to the former end removes the gap that SamePoint3 tolerated, so
            // neighbours share the exact corner.
            last()->start = t;
            t = last()->end;
        }
        if (open) {
            deleteAll();
            continue;
        }
        last()->end = p;
        mergeCollinear();
        if (fPtr)
            break;
    }
    return *this;
}

EDGE3_LIST& EDGE3_LIST::clipByPlane(const PLANE& plane)
{
    if (!fPtr)
        return *this;
    auto value = [&](const DEVORU& p) { return (plane.normal | p) + plane.d; };
    // Needs a closed loop: the value at an edge's start is taken from the end of the edge before
    // it.
    double b = value(last()->end);
    for (LIST_ITEM* p = fPtr; p;) {
        LIST_ITEM* next = p->nextPtr;
        EDGE3* edge = Edge(p);
        const double e = value(edge->end);
        // From b = -1 to e = 3 the end moves back by 3/4 of the edge; from b = 1 to e = -3 the
        // start moves on by 1/4. Both land on the plane.
        if (b >= 0 && e >= 0)
            deleteItem(p);
        else if (b < 0 && e > 0)
            edge->end = edge->end + (edge->end - edge->start) * (e / (b - e));
        else if (b > 0 && e < 0)
            edge->start = edge->start + (edge->end - edge->start) * (b / (b - e));
        b = e;
        p = next;
    }
    CloseEdgeGaps<EDGE3>(*this, [](const DEVORU& a, const DEVORU& b) { return new EDGE3(a, b); });
    return *this;
}

// --- between space and plane --------------------------------------------------------

void ProjectEdgeList(EDGE2_LIST& out, const EDGE3_LIST& edges, const DEVORU& normal)
{
    while (out.listSize > edges.listSize)
        delete out.removeLast();
    while (out.listSize < edges.listSize)
        out.addLast(new EDGE2);
    for (LIST_ITEM *p = out.fPtr, *q = edges.fPtr; p; p = p->nextPtr, q = q->nextPtr) {
        static_cast<EDGE2*>(p)->start = DominantAxisProjection(normal, Edge(q)->start);
        static_cast<EDGE2*>(p)->end = DominantAxisProjection(normal, Edge(q)->end);
    }
}

void LiftEdgeList(EDGE3_LIST& out, const EDGE2_LIST& edges, const PLANE& plane)
{
    out.resize(edges.listSize);
    for (LIST_ITEM *p = out.fPtr, *q = edges.fPtr; p; p = p->nextPtr, q = q->nextPtr) {
        Edge(p)->start = LiftOntoPlane(static_cast<EDGE2*>(q)->start, plane);
        Edge(p)->end = LiftOntoPlane(static_cast<EDGE2*>(q)->end, plane);
    }
}

// --- planar polygons ------------------------------------------------------------------

PLANAR_POLYGON::PLANAR_POLYGON(const EDGE2_LIST& edges, const PLANE& plane_) : plane(plane_)
{
    points.resize(static_cast<int>(edges.listSize));
    int k = 0;
    for (const LIST_ITEM* p = edges.fPtr; p; p = p->nextPtr)
        points.data[k++] = LiftOntoPlane(static_cast<const EDGE2*>(p)->start, plane);
}

void PlanarPolygonEdges(EDGE2_LIST& out, const PLANAR_POLYGON& polygon)
{
    out.deleteAll();
    // Corner k ends edge k: corners A, B, C give edges CA, AB, BC. The constructor reads edge
    // starts, so a round trip yields C, A, B, the same ring begun one corner earlier.
    const int n = polygon.points.count;
    for (int k = 0; k < n; ++k) {
        const DEVORU& a = polygon.points.data[k == 0 ? n - 1 : k - 1];
        const DEVORU& b = polygon.points.data[k];
        out.addLast(new EDGE2(DominantAxisProjection(polygon.plane.normal, a),
                              DominantAxisProjection(polygon.plane.normal, b)));
    }
}

void MergeCoplanarPolygons(LIST& first, LIST& second)
{
    PLANAR_POLYGON* a = static_cast<PLANAR_POLYGON*>(first.cPtr);
    PLANAR_POLYGON* b = static_cast<PLANAR_POLYGON*>(second.cPtr);
    if (!a || !b || !SamePlane(a->plane, b->plane))
        return;
    EDGE2_LIST p, q, boundary;
    PlanarPolygonEdges(p, *a);
    PlanarPolygonEdges(q, *b);
    UnionBoundary(p, q, boundary);
    if (!boundary.fPtr)
        return;
    p.takeLoop(boundary);
    if (!p.fPtr)
        return;
    q.takeLoop(boundary);
    if (!q.fPtr) {
        // The new polygon takes a's plane, so it is built before a is deleted.
        second.deleteItem(b);
        second.addLast(new PLANAR_POLYGON(p, a->plane));
        first.deleteItem(a);
        return;
    }
    // takeLoop has overwritten both lists, so the outlines are projected again. If the difference
    // is empty, A goes without a replacement.
    PlanarPolygonEdges(p, *a);
    PlanarPolygonEdges(q, *b);
    DifferenceBoundary(p, q, boundary);
    p.takeLoop(boundary);
    first.deleteItem(a);
    if (p.fPtr)
        first.addLast(new PLANAR_POLYGON(p, b->plane));
}
