/*
 * Finds the side planes that bound a whole body and cuts other bodies by them. The collectors sort
 * the vertices farthest first about a centre, so that the test of a side can stop early, and put
 * copies of the passing planes into a list. The cutter takes that list, measures how deep each
 * plane reaches and cuts by the deepest first, measuring again after each cut. The two functions
 * at the end of that chain combine these steps for a pair of polyhedra and for a body scaled
 * inside its own hull. The sort and the early stop must use the same centre.
 */
#include "Geometry/polyhedron/SupportPlanes.h"

#include "Geometry/BodyConversions.h"
#include "Geometry/polyhedron/BodyConversions.h"

#include <algorithm>
#include <cmath>

namespace {

class SupportVertexOrder final : public ITEM_ORDER {
public:
    bool inOrder(const LIST_ITEM* a, const LIST_ITEM* b) const override
    {
        // Equal values count as in order, so the sort runs from the largest to the smallest and
        // has no reason to swap ties.
        return !(static_cast<const BODY_VERTEX*>(a)->planeValue < static_cast<const BODY_VERTEX*>(b)->planeValue);
    }
};

class SupportDepthOrder final : public ITEM_ORDER {
public:
    bool inOrder(const LIST_ITEM* a, const LIST_ITEM* b) const override
    {
        return !(static_cast<const SUPPORT_PLANE_ITEM*>(a)->depth < static_cast<const SUPPORT_PLANE_ITEM*>(b)->depth);
    }
};

double SupportValue(const PLANE& plane, const DEVORU& p)
{
    return (plane.normal | p) + plane.d;
}

// Working values |v - centre|^2, vertices sorted farthest first.
void SortSupportVertices(BODY& body, const DEVORU& centre)
{
    for (LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr) {
        BODY_VERTEX* v = static_cast<BODY_VERTEX*>(p);
        const DEVORU d = v->position - centre;
        v->planeValue = d | d;
    }
    body.vertices.sortBy(SupportVertexOrder());
}

// No vertex passes the plane by more than tolerance; a is the plane's value
// at the centre. With the centre on the plane's inner side a vertex nearer
// the centre than the plane cannot pass it, so the walk stops there; with
// the centre beyond the plane every vertex is tried.
bool SupportSideHolds(const BODY& body, const PLANE& plane, double a, double tolerance)
{
    // With a unit normal the centre lies |a| inside the plane, so only vertices farther than |a|
    // from it can pass. For a = -3 the limit is 9: a vertex with planeValue 4 is 2 from the centre
    // and its plane value is at most -1. The limit -1 lies below every squared distance and so
    // never stops the walk.
    const double limit = a > 0 ? -1.0 : a * a;
    for (const LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr) {
        const BODY_VERTEX* v = static_cast<const BODY_VERTEX*>(p);
        // Stopping here is right only because the list is sorted farthest first; every later
        // vertex is at least as near.
        if (!(limit < v->planeValue))
            break;
        if (SupportValue(plane, v->position) > tolerance)
            return false;
    }
    return true;
}

double SupportDepth(const BODY& body, const PLANE& plane)
{
    // Starting from 0 makes the depth 0 for an empty body and for one wholly on the inner side.
    double depth = 0;
    for (const LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr)
        depth = std::max(depth, SupportValue(plane, static_cast<const BODY_VERTEX*>(p)->position));
    return depth;
}

}  // namespace

void CollectSupportPlanes(BODY& body, double tolerance, LIST& planes)
{
    planes.deleteAll();
    SortSupportVertices(body, DEVORU(0, 0, 0));
    for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        // The vertices were sorted about the origin, where a plane's value is just its d.
        if (SupportSideHolds(body, side->plane, side->plane.d, tolerance))
            planes.insertAfter(new SUPPORT_PLANE_ITEM(side->plane));
    }
}

void CollectSupportPlanesFrom(BODY& body, const DEVORU& point, double tolerance, LIST& planes)
{
    planes.deleteAll();
    if (body.vertices.listSize < 4 || body.sides.listSize < 4)
        return;
    SortSupportVertices(body, point);
    for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        const double a = SupportValue(side->plane, point);
        // The plane's value at point replaces d because the sort was made about point; a side that
        // has the point beyond it is left out before its vertices are walked.
        if (a > 0 || !SupportSideHolds(body, side->plane, a, tolerance))
            continue;
        SUPPORT_PLANE_ITEM* item = new SUPPORT_PLANE_ITEM(side->plane);
        item->key = side->key;
        planes.insertAfter(item);
    }
}

void CollectPolyhedronSupportPlanes(const POLYHEDRON& polyhedron, double tolerance, LIST& planes)
{
    planes.deleteAll();
    for (int s = 0; s < polyhedron.sideCount; ++s) {
        const PLANE& plane = polyhedron.sides[s].plane;
        bool holds = true;
        for (int v = 0; v < polyhedron.vertexCount && holds; ++v)
            holds = SupportValue(plane, polyhedron.vertices[v]) <= tolerance;
        if (holds)
            planes.insertAfter(new SUPPORT_PLANE_ITEM(plane));
    }
}

void CutBodyBySupportPlanes(BODY& body, double threshold, LIST& planes, int newSideKey)
{
    for (LIST_ITEM* p = planes.fPtr; p; p = p->nextPtr) {
        SUPPORT_PLANE_ITEM* item = static_cast<SUPPORT_PLANE_ITEM*>(p);
        item->depth = SupportDepth(body, item->plane);
    }
    planes.sortBy(SupportDepthOrder());
    BODY spare;
    // The head is the deepest plane, so once it falls short of the threshold all the others do
    // too.
    while (planes.fPtr && static_cast<SUPPORT_PLANE_ITEM*>(planes.fPtr)->depth >= threshold) {
        SUPPORT_PLANE_ITEM* first = static_cast<SUPPORT_PLANE_ITEM*>(planes.removeFirst());
        body.cutByPlane(first->plane, spare, newSideKey);
        delete first;
        // Stored depths only fall: settle the head until it is deepest.
        while (planes.fPtr) {
            SUPPORT_PLANE_ITEM* head = static_cast<SUPPORT_PLANE_ITEM*>(planes.fPtr);
            // A cut only removes material, so each stored depth is an upper bound and only the
            // head needs measuring again. With stored depths 5, 4, 3, a head that now measures 2
            // goes to the end; the next one, now 3.5, is still at least 3 and is cut by next.
            head->depth = SupportDepth(body, head->plane);
            LIST_ITEM* after = head->nextPtr;
            if (!after || !(head->depth < static_cast<SUPPORT_PLANE_ITEM*>(after)->depth))
                break;
            planes.removeFirst();
            LIST_ITEM* q = after;
            while (q && head->depth < static_cast<SUPPORT_PLANE_ITEM*>(q)->depth)
                q = q->nextPtr;
            if (q) {
                // insertBefore works at the list's cursor, so the cursor is first set to the first
                // item that is no deeper than the head.
                planes.cPtr = q;
                planes.insertBefore(head);
            } else {
                planes.addLast(head);
            }
        }
    }
}

POLYHEDRON* CutPolyhedronBySupportPlanes(const POLYHEDRON* source, const POLYHEDRON* target,
                                         double supportTolerance, double cutThreshold)
{
    if (!source || !target)
        return nullptr;
    LIST planes;
    {
        // The list items hold copies of the planes, so the source body can go before the target is
        // converted.
        BODY body;
        PolyhedronToBody(*source, body);
        CollectSupportPlanes(body, supportTolerance, planes);
    }
    BODY body;
    PolyhedronToBody(*target, body);
    CutBodyBySupportPlanes(body, cutThreshold, planes, 0);
    return BodyToPolyhedron(body);
}

void ScaleBodyInsideSupportHull(BODY& body, double tolerance, double cutThreshold, double factor, int newSideKey)
{
    LIST planes;
    // The planes are collected before the scaling moves any vertex, because the hull must be that
    // of the unscaled body.
    CollectSupportPlanes(body, tolerance, planes);
    BODY hull;
    MakeCubeBody(hull, 256);
    CutBodyBySupportPlanes(hull, cutThreshold, planes, 0);

    const FACE_CENTROID centroid = body.centroid();
    if (centroid.valid && factor != 1) {
        const DEVORU c = centroid.point;
        for (LIST_ITEM* p = body.vertices.fPtr; p; p = p->nextPtr) {
            BODY_VERTEX* v = static_cast<BODY_VERTEX*>(p);
            v->position = factor * v->position + (1 - factor) * c;
        }
        for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr) {
            PLANE& plane = static_cast<BODY_SIDE*>(p)->plane;
            // Follows from putting the moved vertices into the plane equation. With normal
            // (1,0,0), d = -2, the centroid at x = 1 and factor 0.5, a vertex at x = 2 moves to
            // 1.5 and d becomes -1 - 0.5 = -1.5.
            plane.d = factor * plane.d - (1 - factor) * (plane.normal | c);
        }
    }
    BODY spare;
    for (const LIST_ITEM* p = hull.sides.fPtr; p; p = p->nextPtr) {
        const PLANE& plane = static_cast<const BODY_SIDE*>(p)->plane;
        // A body on the plane within rounding is not cut into slivers.
        if (SupportDepth(body, plane) > 1e-9)
            body.cutByPlane(plane, spare, newSideKey);
    }
}

double MaxPlaneDeviation(const LIST& sides)
{
    double worst = 0;
    for (const LIST_ITEM* p = sides.fPtr; p; p = p->nextPtr) {
        const BODY_SIDE* side = static_cast<const BODY_SIDE*>(p);
        // Distances on either side of the plane count alike, and an empty list gives 0.
        for (const LIST_ITEM* r = side->fPtr; r; r = r->nextPtr)
            worst = std::max(worst, std::fabs(SupportValue(side->plane, RefStart(r)->position)));
    }
    return worst;
}
