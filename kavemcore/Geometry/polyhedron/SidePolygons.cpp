/*
 * Tells whether points and ray hits lie on a side of a polyhedron by testing them in the side's
 * own (u, v) coordinates. BuildSidePolygon projects the loop and sets its box;
 * BuildSidePolygonEdges must follow, adding edge lines and, for a side that is not convex,
 * triangles. A service registered at start-up makes these polygons for a whole polyhedron as its
 * facet description, kept alive by a holder count; without that description a polygon is built for
 * the single call. SidePolygonSet shares the same geometry but owns its test orders, which adapt
 * to the queries.
 */
#include "Geometry/polyhedron/SidePolygons.h"

#include "C/Thread/Mutex.h"
#include "Geometry/numeric/plane/PolygonTriangulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

// Widening of the box along u and along v. It is read when a polygon is built, so a change does
// not reach polygons that exist already.
double SidePolygonMargins[2] = {1e-8, 1e-8};

namespace {

// Squared distances up to this merge points.
constexpr double kSamePoint = 1e-16;
// Line values up to this count as inside.
constexpr double kOnBorder = 1e-8;
// An entering ray needs n | dir at or below this, which keeps rays almost parallel to the side out
// of the division by n | dir.
constexpr double kEnteringLimit = -1e-8;

double SidePolygonSign(double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; }

double LineValue(const LINE2& line, double u, double v) { return line.normal.x * u + line.normal.y * v + line.c; }

bool InTriangle(const TRIANGLE2& t, double u, double v)
{
    return LineValue(t.edges[0], u, v) <= kOnBorder && LineValue(t.edges[1], u, v) <= kOnBorder &&
        LineValue(t.edges[2], u, v) <= kOnBorder;
}

bool InBox(const SIDE_POLYGON& p, const DEVORU& P, double& u, double& v)
{
    // Only the coordinates in the plane count: a point off the plane is judged by its projection
    // along the normal.
    u = P | p.uAxis;
    if (u < p.uMin || u > p.uMax)
        return false;
    v = P | p.vAxis;
    return !(v < p.vMin || v > p.vMax);
}

// The shared test: reorders the given orders when they are not null.
int Contains(const SIDE_POLYGON& p, int* edgeOrder, TRIANGLE2** triangleOrder, const DEVORU& P)
{
    double u = 0;
    double v = 0;
    // Without the edge step the answer is 0, even for a point inside the box.
    if (!InBox(p, P, u, v) || !(p.flags & SIDE_POLYGON_EDGES))
        return 0;
    if (p.convex) {
        for (int k = 0; k < p.vertexCount; ++k) {
            const int e = edgeOrder ? edgeOrder[k] : k;
            if (LineValue(p.edges[e], u, v) > kOnBorder) {
                // The edge that refused the point moves to the front, so a similar point is likely
                // to fail on the first test. With k = 2 the order 0, 1, 2, 3 becomes 2, 0, 1, 3.
                if (edgeOrder)
                    RotateRightByOne(edgeOrder, k);
                return 0;
            }
        }
        return 1;
    }
    // A side of fewer than three distinct points is neither convex nor has triangles, so it falls
    // through to 0.
    for (int k = 0; k < p.triangleCount; ++k) {
        const TRIANGLE2& t = triangleOrder ? *triangleOrder[k] : p.triangles[k];
        if (InTriangle(t, u, v)) {
            // Here it is the accepting triangle that moves to the front, since a hit ends this
            // search.
            if (triangleOrder)
                std::rotate(triangleOrder, triangleOrder + k, triangleOrder + k + 1);
            return 1;
        }
    }
    return 0;
}

// Clears the pointers without freeing them, so a polygon that owns arrays must go through
// FreeSidePolygon first.
void Empty(SIDE_POLYGON* p)
{
    std::memset(static_cast<POLYGON2*>(p), 0, sizeof(POLYGON2));
    p->loop = nullptr;
}

// The whole polygon of a side, for a call without the cache.
struct LocalPolygon {
    LocalPolygon(const POLYHEDRON* polyhedron, int side)
    {
        Empty(&polygon);
        BuildSidePolygon(polyhedron, side, &polygon);
        BuildSidePolygonEdges(&polygon);
    }
    ~LocalPolygon() { FreeSidePolygon(&polygon); }
    // A copy would free the same arrays a second time.
    LocalPolygon(const LocalPolygon&) = delete;
    LocalPolygon& operator=(const LocalPolygon&) = delete;
    SIDE_POLYGON polygon;
};

// Frees the polygons (those whose class is non-zero, all without classes)
// and the description.
void FreePolygons(SIDE_POLYGONS* set, const int* classes)
{
    for (int i = 0; i < set->count; ++i)
        if (!classes || classes[i])
            FreeSidePolygon(&set->polygons[i]);
    delete[] set->polygons;
    delete set;
}

class Service : public FACET_DESCRIPTION_PROVIDER {
public:
    void* make(int sideCount, POLYHEDRON* polyhedron) override
    {
        // The maker lets PolyhedronSidePolygons recognise the set later. The one holder at the
        // start stands for the polyhedron's own description.
        auto* set = new SIDE_POLYGONS{this, sideCount, sideCount > 0 ? new SIDE_POLYGON[sideCount] : nullptr, 1};
        for (int i = 0; i < sideCount; ++i) {
            Empty(&set->polygons[i]);
            BuildSidePolygon(polyhedron, i, &set->polygons[i]);
            BuildSidePolygonEdges(&set->polygons[i]);
        }
        return set;
    }
    void release(void* description, int* classes, int) override
    {
        auto* set = static_cast<SIDE_POLYGONS*>(description);
        // An attached SidePolygonSet still counts as a holder, so the polygons can outlive the
        // polyhedron's hold on them; the last holder frees them.
        if (!set || --set->holders > 0)
            return;
        FreePolygons(set, classes);
    }
};

Service gService;

struct ServiceInstaller {
    ServiceInstaller() { SetFacetDescriptionProvider(&gService); }
    ~ServiceInstaller() { SetFacetDescriptionProvider(nullptr); }
};
// Defined after gService, so it is destroyed first and the provider is unregistered while the
// service still exists.
const ServiceInstaller gServiceInstaller;

// The polyhedron's cached polygon of the side, or null without a cache.
const SIDE_POLYGON* CachedPolygon(POLYHEDRON* polyhedron, int side)
{
    SIDE_POLYGONS* set = PolyhedronSidePolygons(polyhedron);
    // The set keeps the side count it was made with; a side beyond it gets null and the caller
    // builds a local polygon. Negative sides must be refused before this call.
    return set && side < set->count ? &set->polygons[side] : nullptr;
}

int PolygonHoldsPoint(POLYHEDRON* polyhedron, int side, const DEVORU& P)
{
    // The shared polygon is read through the const test, which leaves its edge and triangle orders
    // alone.
    if (const SIDE_POLYGON* cached = CachedPolygon(polyhedron, side))
        return SidePolygonHolds(*cached, P);
    LocalPolygon local(polyhedron, side);
    return SidePolygonHolds(local.polygon, P);
}

bool ValidSide(const POLYHEDRON* polyhedron, int side)
{
    return polyhedron && side >= 0 && side < polyhedron->sideCount;
}

}  // namespace

void BuildSidePolygon(const POLYHEDRON* polyhedron, int side, SIDE_POLYGON* polygon)
{
    Empty(polygon);
    if (!ValidSide(polyhedron, side) || !polyhedron->sides[side].loop)
        return;
    const POLY_SIDE& s = polyhedron->sides[side];
    const DEVORU& n = s.plane.normal;
    const double ax = std::fabs(n.x);
    const double ay = std::fabs(n.y);
    const double az = std::fabs(n.z);
    // The largest normal coordinate picks the axis; on a tie x goes before y and y before z.
    const int k = az > std::max(ax, ay) ? 2 : ay > ax ? 1 : 0;
    const double nk = k == 0 ? n.x : k == 1 ? n.y : n.z;
    DEVORU b(0, 0, 0);
    const int other = (k + 1) % 3;
    (other == 0 ? b.x : other == 1 ? b.y : b.z) = SidePolygonSign(nk);
    // The sign in b gives n and -n the same u, so only v flips. For n = (0, 0, 1), b is (1, 0, 0),
    // u is (0, 1, 0) and v is (-1, 0, 0); u, v and n are right-handed, so a loop counter-clockwise
    // about n stays so in (u, v).
    DEVORU u = n & b;
    const double length = std::sqrt(u | u);
    // A zero normal leaves both axes zero; all points then merge into one and the side holds no
    // point.
    if (length > 0)
        u = u / length;
    polygon->uAxis = u;
    polygon->vAxis = n & u;
    polygon->loop = s.loop;

    // The closing repeat is left out; the edges close the polygon by modulo instead.
    const int loopLength = SideLoopLength(s.loop) - 1;
    polygon->vertices = new DEVORU2[std::max(loopLength, 1)];
    int count = 0;
    for (int i = 0; i < loopLength; ++i) {
        if (s.loop[i] >= polyhedron->vertexCount)
            continue;
        const DEVORU& V = polyhedron->vertices[s.loop[i]];
        const DEVORU2 q(V | polygon->uAxis, V | polygon->vAxis);
        if (count > 0) {
            const DEVORU2& last = polygon->vertices[count - 1];
            const double dx = q.x - last.x;
            const double dy = q.y - last.y;
            // Compared with the last point kept, not the last one read, so a run of close points
            // cannot creep along unnoticed.
            if (dx * dx + dy * dy <= kSamePoint)
                continue;
        }
        polygon->vertices[count++] = q;
    }
    // The walk above does not compare the end with the start, so a last point that falls on the
    // first is dropped here.
    if (count > 1) {
        const double dx = polygon->vertices[count - 1].x - polygon->vertices[0].x;
        const double dy = polygon->vertices[count - 1].y - polygon->vertices[0].y;
        if (dx * dx + dy * dy < kSamePoint)
            --count;
    }
    polygon->vertexCount = count;
    if (count > 0) {
        polygon->uMin = polygon->uMax = polygon->vertices[0].x;
        polygon->vMin = polygon->vMax = polygon->vertices[0].y;
        for (int i = 1; i < count; ++i) {
            polygon->uMin = std::min(polygon->uMin, polygon->vertices[i].x);
            polygon->uMax = std::max(polygon->uMax, polygon->vertices[i].x);
            polygon->vMin = std::min(polygon->vMin, polygon->vertices[i].y);
            polygon->vMax = std::max(polygon->vMax, polygon->vertices[i].y);
        }
    }
    if (count >= 2) {
        polygon->uMin -= SidePolygonMargins[0];
        polygon->uMax += SidePolygonMargins[0];
        polygon->vMin -= SidePolygonMargins[1];
        polygon->vMax += SidePolygonMargins[1];
    }
    polygon->flags = SIDE_POLYGON_POINTS;
}

void BuildSidePolygonEdges(SIDE_POLYGON* polygon)
{
    const int n = polygon->vertexCount;
    // Set before the early return, so that a degenerate polygon also counts as done and
    // SidePolygonContains does not build it again.
    polygon->flags |= SIDE_POLYGON_EDGES;
    if (n <= 2) {
        polygon->convex = 0;
        polygon->triangleCount = 0;
        return;
    }
    const DEVORU2* P = polygon->vertices;
    polygon->edges = new LINE2[n];
    for (int i = 0; i < n; ++i) {
        // Edge i runs from point i - 1 to point i, so edge 0 is the closing one.
        const DEVORU2& p = P[(i + n - 1) % n];
        const DEVORU2& q = P[i];
        const double dx = q.x - p.x;
        const double dy = q.y - p.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        if (length > kSamePoint) {
            // The normal points to the right of the edge, which is outward on a counter-clockwise
            // loop. For (0, 0) to (1, 0) it is (0, -1) with c = 0, and the inner point (0.5, 0.5)
            // gives -0.5.
            const DEVORU2 normal(dy / length, -dx / length);
            polygon->edges[i] = LINE2(normal, -(normal.x * p.x + normal.y * p.y));
        } else {
            polygon->edges[i] = LINE2(DEVORU2(1, 0), -p.x);
        }
    }
    // The winding number is needed as well: a pentagram turns the same way at each corner but goes
    // round twice. A clockwise loop gives -1 and is triangulated too.
    polygon->convex = is_convex(*polygon) && PolygonWindingNumber(n, P) == 1 ? 1 : 0;
    if (polygon->convex) {
        polygon->vertexIndices = new int[n];
        for (int i = 0; i < n; ++i)
            polygon->vertexIndices[i] = i;
        return;
    }
    polygon->triangles = new TRIANGLE2[n - 2];
    const int kept = TriangulatePolygon(P, n, polygon->triangles);
    polygon->triangleCount = kept;
    // The order is a list of pointers, so reordering it never moves the triangles, which other
    // copies may share.
    polygon->triangleList = new TRIANGLE2*[std::max(kept, 1)];
    for (int i = 0; i < kept; ++i)
        polygon->triangleList[i] = &polygon->triangles[i];
}

void FreeSidePolygon(SIDE_POLYGON* polygon)
{
    delete[] polygon->vertices;
    delete[] polygon->edges;
    delete[] polygon->triangles;
    delete[] polygon->triangleList;
    delete[] polygon->vertexIndices;
    // Leaves null pointers, so freeing again does nothing. The loop is not freed because it
    // belongs to the polyhedron.
    Empty(polygon);
}

int SidePolygonContains(SIDE_POLYGON* polygon, const DEVORU& P)
{
    double u = 0;
    double v = 0;
    // Tested before the edges are built, so points outside the box never cause that work.
    if (!InBox(*polygon, P, u, v))
        return 0;
    if (!(polygon->flags & SIDE_POLYGON_EDGES))
        BuildSidePolygonEdges(polygon);
    return Contains(*polygon, polygon->vertexIndices, polygon->triangleList, P);
}

int SidePolygonHolds(const SIDE_POLYGON& polygon, const DEVORU& P) { return Contains(polygon, nullptr, nullptr, P); }

int PolygonWindingNumber(int n, const DEVORU2 points[])
{
    if (n < 3)
        return 0;
    double sum = 0;
    double px = points[0].x - points[n - 1].x;
    double py = points[0].y - points[n - 1].y;
    for (int i = 0; i < n; ++i) {
        const DEVORU2& a = points[i];
        const DEVORU2& b = points[(i + 1) % n];
        const double ex = b.x - a.x;
        const double ey = b.y - a.y;
        // The signed turn from the previous edge to this one, between -pi and pi.
        sum += std::atan2(px * ey - py * ex, px * ex + py * ey);
        px = ex;
        py = ey;
    }
    // The turns divided by 2 pi and rounded: a counter-clockwise square gives four times pi / 2
    // and so 1, a clockwise one -1, a figure of eight 0.
    return static_cast<int>(std::floor(sum * 0.15915494309189535 + 0.5));
}

FACET_DESCRIPTION_PROVIDER* SidePolygonService() { return &gService; }

SIDE_POLYGONS* PolyhedronSidePolygons(POLYHEDRON* polyhedron)
{
    if (!polyhedron)
        return nullptr;
    void* description = polyhedron->facetDescription();
    if (!description)
        description = polyhedron->ensureFacetDescription();
    // Only a description of this service is a polygon set.
    auto* set = static_cast<SIDE_POLYGONS*>(description);
    // A description from another provider gives null, and the callers then build polygons of their
    // own.
    return set && set->maker == static_cast<const FACET_DESCRIPTION_PROVIDER*>(&gService) ? set : nullptr;
}

int SideContainsPoint(const POLYHEDRON& polyhedron, int side, const DEVORU& P)
{
    if (!ValidSide(&polyhedron, side))
        return 0;
    // The const is cast away because the query may make the polyhedron's description, with the
    // polygons of all its sides.
    return PolygonHoldsPoint(const_cast<POLYHEDRON*>(&polyhedron), side, P);
}

void SidePolygonSet::attach(POLYHEDRON* polyhedron)
{
    release();
    // Kept as a bare pointer, so the polyhedron must outlive the set's use in ray tests.
    polyhedron_ = polyhedron;
    if (!polyhedron)
        return;
    count_ = polyhedron->sideCount;
    copies_ = new SIDE_POLYGON[std::max(count_, 1)];
    SIDE_POLYGONS* shared = PolyhedronSidePolygons(polyhedron);
    if (shared) {
        // The description may have been dropped since it was fetched. It is compared again under
        // the lock, and the added holder then keeps it alive for as long as the set is attached.
        MutexLock lock(&GeometryCacheLock, 1);
        if (polyhedron->facetDescription() == shared)
            ++shared->holders;
        else
            shared = nullptr;  // dropped meanwhile
    }
    shared_ = shared;
    ownsGeometry_ = !shared;
    for (int i = 0; i < count_; ++i) {
        SIDE_POLYGON& copy = copies_[i];
        if (ownsGeometry_) {
            BuildSidePolygon(polyhedron, i, &copy);
            BuildSidePolygonEdges(&copy);
            continue;
        }
        // Copies the pointers only: vertices, edges and triangles stay with the shared set. The
        // two orders are replaced by arrays of this set, because queries rewrite them.
        copy = shared->polygons[i];
        copy.vertexIndices = nullptr;
        copy.triangleList = nullptr;
        if (copy.convex) {
            copy.vertexIndices = new int[std::max(copy.vertexCount, 1)];
            for (int k = 0; k < copy.vertexCount; ++k)
                copy.vertexIndices[k] = k;
        } else {
            copy.triangleList = new TRIANGLE2*[std::max(copy.triangleCount, 1)];
            for (int k = 0; k < copy.triangleCount; ++k)
                copy.triangleList[k] = &copy.triangles[k];
        }
    }
}

void SidePolygonSet::release()
{
    for (int i = 0; i < count_; ++i) {
        // With shared geometry only the orders belong to this set; freeing more would take the
        // arrays from the other holders.
        if (ownsGeometry_) {
            FreeSidePolygon(&copies_[i]);
        } else {
            delete[] copies_[i].vertexIndices;
            delete[] copies_[i].triangleList;
        }
    }
    delete[] copies_;
    copies_ = nullptr;
    if (shared_) {
        MutexLock lock(&GeometryCacheLock, 1);
        // Reaches zero here when the polyhedron has already given up its own hold.
        if (--shared_->holders == 0)
            FreePolygons(shared_, nullptr);
        shared_ = nullptr;
    }
    count_ = 0;
    ownsGeometry_ = false;
    polyhedron_ = nullptr;
}

namespace {

// The plane part of the ray tests: n | dir and, when the test goes on, t.
enum class Facing {
    Leaving,
    Entering
};

int RayTest(double* t, POLYHEDRON* polyhedron, int side, const DEVORU& dir, const DEVORU& origin, Facing facing,
            bool needForward)
{
    if (!ValidSide(polyhedron, side))
        return 0;
    const PLANE& plane = polyhedron->sides[side].plane;
    const double along = plane.normal | dir;
    // Written as negated comparisons so that a NaN is refused as well. When this test fails, t is
    // left unwritten.
    if (facing == Facing::Leaving ? !(along > 0) : !(along <= kEnteringLimit))
        return 0;
    *t = -((plane.normal | origin) + plane.d) / along;
    // By now t is written, so it can hold a value although the answer is 0. It counts in lengths
    // of dir: the plane z = 1 seen from the origin along (0, 0, 2) gives 0.5.
    if (needForward && !(*t >= 0))
        return 0;
    return PolygonHoldsPoint(polyhedron, side, origin + dir * *t);
}

}  // namespace

int IntersectRayWithSide(double* t, POLYHEDRON* polyhedron, int side, const DEVORU& dir, const DEVORU& origin)
{
    // Hits behind the origin count too, so t may be negative.
    return RayTest(t, polyhedron, side, dir, origin, Facing::Leaving, false);
}

int IntersectRayForward(double* t, POLYHEDRON* polyhedron, int side, const DEVORU& dir, const DEVORU& origin)
{
    return RayTest(t, polyhedron, side, dir, origin, Facing::Leaving, true);
}

int IntersectRayEntering(double* t, POLYHEDRON* polyhedron, int side, const DEVORU& dir, const DEVORU& origin)
{
    return RayTest(t, polyhedron, side, dir, origin, Facing::Entering, true);
}

int IntersectRayWithSetSide(double* t, SidePolygonSet& set, int side, const DEVORU& dir, const DEVORU& origin)
{
    POLYHEDRON* polyhedron = set.polyhedron();
    SIDE_POLYGON* polygon = set.polygon(side);
    if (!polygon || !ValidSide(polyhedron, side))
        return 0;
    const PLANE& plane = polyhedron->sides[side].plane;
    const double along = plane.normal | dir;
    if (!(along > 0))
        return 0;
    *t = -((plane.normal | origin) + plane.d) / along;
    if (!(*t >= 0))
        return 0;
    // Unlike the tests through the polyhedron, this reorders the set's own edges or triangles, so
    // successive similar rays get cheaper.
    return SidePolygonContains(polygon, origin + dir * *t);
}

int* RotateRightByOne(int a[], int i)
{
    // Moves a[i] to the front and shifts those before it back by one: 5, 6, 7, 8 with i = 2
    // becomes 7, 5, 6, 8.
    if (i > 0)
        std::rotate(a, a + i, a + i + 1);
    return a;
}

void UpdateCandidateList(CandidateList* list, int* count, int capacity, int side)
{
    if (capacity <= 0)
        return;
    // A zero count starts a new list and frees the old items, so items must be null or an array
    // from new[]. Later calls keep the capacity fixed here.
    if (*count == 0) {
        delete[] list->items;
        list->items = new int[capacity]();
        list->capacity = capacity;
    }
    const int held = std::min(*count, list->capacity);
    for (int i = 0; i < held; ++i) {
        if (list->items[i] == side) {
            RotateRightByOne(list->items, i);
            return;
        }
    }
    if (*count < list->capacity)
        ++*count;
    // Shifts the whole array, unused slots included, which is why it is allocated zeroed. In a
    // full list the oldest side drops out: 4, 7, 9 with side 2 becomes 2, 4, 7.
    std::copy_backward(list->items, list->items + list->capacity - 1, list->items + list->capacity);
    list->items[0] = side;
}

void FreeCandidateList(CandidateList* list)
{
    // The count stays with the caller, who must zero it before using the list again, since only a
    // zero count makes UpdateCandidateList allocate.
    delete[] list->items;
    list->items = nullptr;
    list->capacity = 0;
}
