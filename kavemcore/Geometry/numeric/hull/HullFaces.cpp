// Front-ends of the convex hull builder.
#include "Geometry/numeric/hull/HullFaces.h"

#include "Geometry/numeric/hull/ConvexHull.h"

namespace {

// Runs the builder; false without allocating for fewer than four points.
bool BuildHull(const DEVORU* points, int n, FIXED_ARRAY<unsigned>& order, uint32_t& vertexCount,
               std::vector<HULL_LINKS>& triangles)
{
    // The test must come before the cast to unsigned in the call below, where a negative n would
    // turn into a huge count.
    if (n < 4)
        return false;
    order.resize(n);
    const UINT_ARRAY_REF view(order.data, n);
    return BuildConvexHullLinks(points, static_cast<uint32_t>(n), vertexCount, view, triangles);
}

} // namespace

// The points are read again after out.points has been resized, so they must not be stored in out
// itself.
FACE_SET& ConvexHullFaces(const DEVORU* points, int n, FACE_SET& out)
{
    FIXED_ARRAY<unsigned> order;
    std::vector<HULL_LINKS> triangles;
    uint32_t v = 0;
    if (!BuildHull(points, n, order, v, triangles)) {
        out.points.resize(0);
        out.faces.resize(0);
        return out;
    }
    out.points.resize(static_cast<int>(v));
    // Triangle corners are positions in order, not input indices. Copying the points in that order
    // lets the corner numbers be used below unchanged.
    for (uint32_t k = 0; k < v; ++k)
        out.points.data[k] = points[order.data[k]];
    const uint32_t t = static_cast<uint32_t>(triangles.size());
    out.faces.resize(static_cast<int>(t));
    for (uint32_t i = 0; i < t; ++i) {
        const HULL_LINKS& tri = triangles[i];
        FACE& f = out.faces.data[i];
        f.plane = tri.plane;
        f.setCount(3);
        int* e = f.indices.data;
        for (int j = 0; j < 3; ++j) {
            e[j] = tri.v[j];
            e[4 + j] = tri.adj[j];
            e[7 + j] = tri.adjEdge[j];
        }
        // Repeats the first corner so that edge j runs from e[j] to e[j + 1] for the last edge
        // too; IsConvexFaceSet reads it that way.
        e[3] = e[0];
    }
    return out;
}

RECORD32_BUFFER& ConvexHullPlanes(const DEVORU* points, int n, RECORD32_BUFFER& out)
{
    FIXED_ARRAY<unsigned> order;
    std::vector<HULL_LINKS> triangles;
    uint32_t v = 0;
    if (!BuildHull(points, n, order, v, triangles)) {
        out.setCount(0);
        return out;
    }
    const uint32_t t = static_cast<uint32_t>(triangles.size());
    out.setCount(t);
    for (uint32_t i = 0; i < t; ++i)
        out.data[i] = triangles[i].plane;
    return out;
}

bool IsConvexFaceSet(const FACE_SET& set)
{
    const unsigned faceCount = static_cast<unsigned>(set.faces.count);
    const DEVORU* p = set.points.data;
    for (int i = 0; i < set.faces.count; ++i) {
        const FACE& f = set.faces.data[i];
        const int c = f.count;
        const int* r = f.indices.data;
        for (int j = 0; j < c; ++j) {
            const int b = r[c + 1 + j];
            // The cast turns -1 into the largest unsigned value, so one comparison rejects missing
            // and too large numbers alike.
            if (static_cast<unsigned>(b) >= faceCount)
                return false;
            // With mutual links this edge was already tested from face b.
            if (b < i)
                continue;
            // With corners counter-clockwise from outside, the cross product of the two normals
            // points along the edge if it is convex and against it if it is concave. On a cube,
            // top (0, 0, 1) and side (1, 0, 0) give (0, 1, 0), which is how the top's ring runs
            // there. Below a sine of 1e-10 the normals count as parallel and the edge passes.
            const DEVORU k = f.plane.normal & set.faces.data[b].plane.normal;
            if ((k | k) >= 1e-20 && (k | (p[r[j + 1]] - p[r[j]])) < 0)
                return false;
        }
    }
    return true;
}
