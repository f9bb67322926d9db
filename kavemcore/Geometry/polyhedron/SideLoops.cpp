// Side loops, polyhedron transform and ear clipping of sides.
#include "Geometry/polyhedron/SideLoops.h"

#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/numeric/plane/PlaneProjection.h"
#include "Geometry/polyhedron/Polyhedron.h"

#include <cmath>
#include <memory>
#include <vector>

int BoundedSideLoopLength(const uint16_t* loop, int vertexCount)
{
    if (!loop || vertexCount <= 0 || loop[0] >= vertexCount)
        return 0;
    // The walk can take more steps than there are vertices because a loop may pass a vertex more
    // than once.
    const int limit = 2 * vertexCount;
    for (int i = 1; i <= limit; ++i) {
        if (loop[i] >= vertexCount)
            return 0;
        // The first return of loop[0] ends the loop, so 5, 6, 7, 5 gives 4 at i = 3 and whatever
        // follows is not read.
        if (loop[i] == loop[0])
            return i + 1;
    }
    return 0;
}

int SideLoopVertexCount(const POLY_SIDE& side, int vertexCount)
{
    const int length = BoundedSideLoopLength(side.loop, vertexCount);
    return length > 0 ? length - 1 : 0;
}

int SideLoop2D(const DEVORU* vertices, int vertexCount, const POLY_SIDE& side, DEVORU2* out)
{
    const int n = SideLoopVertexCount(side, vertexCount);
    const PLANE_PROJECTION project = SelectPlaneProjection(side.plane.normal);
    for (int k = 0; k < n; ++k)
        out[k] = project(vertices[side.loop[k]]);
    return n;
}

void SideSegments2D(LIST& segments, const POLY_SIDE& side, const DEVORU* vertices, int vertexCount, LIST& pool)
{
    // The old items go to the pool before any is taken, so repeated calls with the same list and
    // pool reuse them instead of allocating.
    segments.moveAllToEnd(pool);
    const int n = SideLoopVertexCount(side, vertexCount);
    const PLANE_PROJECTION project = SelectPlaneProjection(side.plane.normal);
    for (int k = 0; k < n; ++k) {
        auto* item = static_cast<SEGMENT2_ITEM*>(pool.removeFirst());
        if (!item)
            item = new SEGMENT2_ITEM;
        item->a = project(vertices[side.loop[k]]);
        // At k = n - 1 this reads the closing repeat, so the last segment ends at the first vertex
        // without a modulo.
        item->b = project(vertices[side.loop[k + 1]]);
        segments.addLast(item);
    }
}

void SideSegments2DFresh(LIST& segments, const POLY_SIDE& side, const DEVORU* vertices, int vertexCount)
{
    LIST pool;
    SideSegments2D(segments, side, vertices, vertexCount, pool);
}

POLYHEDRON* TransformPolyhedron(const POLYHEDRON& polyhedron, const CONFORM& conform)
{
    std::unique_ptr<POLYHEDRON> moved(new POLYHEDRON());
    polyhedron.copyTo(*moved);
    const MATRIX rotation(conform.spin);
    const double s = conform.scale;
    const DEVORU& t = conform.shift;
    for (int i = 0; i < moved->vertexCount; ++i) {
        DEVORU& p = moved->vertices[i];
        MulMatrixDevoru(p, rotation, p);
        p = s * p + t;
    }
    for (int j = 0; j < moved->sideCount; ++j) {
        PLANE& plane = moved->sides[j].plane;
        MulMatrixDevoru(plane.normal, rotation, plane.normal);
        // The normal must be rotated already. From n | p = -d follows (R n) | (s R p + t) = -s d +
        // (R n) | t. The plane z = 1 (d = -1) under scale 2 and shift (0, 0, 3) gets d = -2 - 3 =
        // -5, which is z = 5.
        plane.d = s * plane.d - (plane.normal | t);
    }
    return moved.release();
}

namespace {

// Compared with twice a triangle's area when the normal has unit length, not with a distance: a
// right corner with legs of 1e-5 gives 1e-10 and counts as collinear.
constexpr double kEarClipCollinear = 1e-9;

// ((b - a) & (c - a)) | n.
double EarClipTurn(const DEVORU& a, const DEVORU& b, const DEVORU& c, const DEVORU& n)
{
    return ((b - a) & (c - a)) | n;
}

// True when q lies inside or on the triangle (a, b, c) turning about n.
bool EarClipCovers(const DEVORU& a, const DEVORU& b, const DEVORU& c, const DEVORU& n, const DEVORU& q)
{
    return EarClipTurn(a, b, q, n) > -kEarClipCollinear && EarClipTurn(b, c, q, n) > -kEarClipCollinear &&
           EarClipTurn(c, a, q, n) > -kEarClipCollinear;
}

}  // namespace

void EarClipLoop(const DEVORU* v, const uint16_t* loop, int n, const DEVORU& normal, TRIPLE_BUFFER& triangles)
{
    if (!v || !loop || n < 3)
        return;
    std::vector<int> ring(loop, loop + n);
    // Collinear corners go first, so that clipping a neighbour does not
    // turn one into a corner of its own.
    size_t i = 0, misses = 0;
    while (ring.size() > 3 && misses < ring.size()) {
        const size_t m = ring.size();
        // Erasing the last corner leaves i equal to the ring's size; this wraps it to the start.
        i %= m;
        if (std::fabs(EarClipTurn(v[ring[(i + m - 1) % m]], v[ring[i]], v[ring[(i + 1) % m]], normal)) <
            kEarClipCollinear) {
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            // A removal changes the neighbours' corners, so a full round without one is needed
            // again before the loop stops.
            misses = 0;
        } else {
            ++i;
            ++misses;
        }
    }
    i = 0;
    misses = 0;
    while (ring.size() > 3 && misses < ring.size()) {
        const size_t m = ring.size();
        i %= m;
        const int a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
        const double g = EarClipTurn(v[a], v[b], v[c], normal);
        // Clipping can make a neighbour collinear; such a corner is dropped here without a
        // triangle.
        bool clip = std::fabs(g) < kEarClipCollinear;
        if (!clip && g >= kEarClipCollinear) {
            clip = true;
            for (size_t k = 0; k < m && clip; ++k) {
                const int q = ring[k];
                // Corners are compared by vertex index, so a second visit of the loop to a, b or c
                // does not block the ear.
                if (q != a && q != b && q != c && EarClipCovers(v[a], v[b], v[c], normal, v[q]))
                    clip = false;
            }
            if (clip)
                *triangles.addNew() = {{a, b, c}};
        }
        if (clip) {
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            misses = 0;
        } else {
            ++i;
            ++misses;
        }
    }
    // The last three corners are not tested for their turn, so a loop of three always gives its
    // triangle. A square 0, 1, 2, 3 gives (3, 0, 1) first and then (1, 2, 3) here.
    if (ring.size() == 3)
        *triangles.addNew() = {{ring[0], ring[1], ring[2]}};
}

int EarClipPolyhedronSides(const POLYHEDRON& polyhedron, TRIPLE_BUFFER& triangles)
{
    triangles.setCount(0);
    for (int s = 0; s < polyhedron.sideCount && polyhedron.sides && polyhedron.vertices; ++s) {
        const POLY_SIDE& side = polyhedron.sides[s];
        EarClipLoop(polyhedron.vertices, side.loop, SideLoopVertexCount(side, polyhedron.vertexCount),
                    side.plane.normal, triangles);
    }
    return static_cast<int>(triangles.count);
}
