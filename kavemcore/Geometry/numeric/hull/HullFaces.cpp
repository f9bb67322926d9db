// Front-ends of the convex hull builder.
#include "Geometry/numeric/hull/HullFaces.h"

#include "Geometry/numeric/hull/ConvexHull.h"

namespace {

// Runs the builder; false without allocating for fewer than four points.
bool BuildHull(const DEVORU* points, int n, FIXED_ARRAY<unsigned>& order, uint32_t& vertexCount,
               uint32_t& triangleCount, HULL_TRIANGLE_ARRAY& triangles)
{
    if (n < 4)
        return false;
    order.resize(n);
    triangles.reset(2 * n - 4);
    const UINT_ARRAY_REF view(order.data, n);
    return BuildConvexHull(points, static_cast<uint32_t>(n), vertexCount, view, triangleCount, triangles);
}

} // namespace

FACE_SET& ConvexHullFaces(const DEVORU* points, int n, FACE_SET& out)
{
    FIXED_ARRAY<unsigned> order;
    HULL_TRIANGLE_ARRAY triangles;
    uint32_t v = 0, t = 0;
    if (!BuildHull(points, n, order, v, t, triangles)) {
        out.points.resize(0);
        out.faces.resize(0);
        return out;
    }
    out.points.resize(static_cast<int>(v));
    for (uint32_t k = 0; k < v; ++k)
        out.points.data[k] = points[order.data[k]];
    out.faces.resize(static_cast<int>(t));
    for (uint32_t i = 0; i < t; ++i) {
        const HULL_TRIANGLE& tri = triangles.data[i];
        FACE& f = out.faces.data[i];
        f.plane = tri.plane;
        f.setCount(3);
        int* e = f.indices.data;
        for (int j = 0; j < 3; ++j) {
            e[j] = tri.v[j];
            e[4 + j] = tri.adj[j];
            e[7 + j] = tri.adjEdge[j];
        }
        e[3] = e[0];
    }
    return out;
}

RECORD32_BUFFER& ConvexHullPlanes(const DEVORU* points, int n, RECORD32_BUFFER& out)
{
    FIXED_ARRAY<unsigned> order;
    HULL_TRIANGLE_ARRAY triangles;
    uint32_t v = 0, t = 0;
    if (!BuildHull(points, n, order, v, t, triangles)) {
        out.setCount(0);
        return out;
    }
    out.setCount(t);
    for (uint32_t i = 0; i < t; ++i)
        out.data[i] = triangles.data[i].plane;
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
            if (static_cast<unsigned>(b) >= faceCount)
                return false;
            if (b < i)
                continue;
            const DEVORU k = f.plane.normal & set.faces.data[b].plane.normal;
            if ((k | k) >= 1e-20 && (k | (p[r[j + 1]] - p[r[j]])) < 0)
                return false;
        }
    }
    return true;
}
