// Polyhedron makers.
#include "Geometry/polyhedron/PolyhedronMakers.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/base/Face.h"
#include "Geometry/numeric/hull/HullFaces.h"
#include "Geometry/polyhedron/MeshConversions.h"

namespace {

// Closed loops of three or more vertices, ended by 0xFFFF, with the
// vertices given.
POLYHEDRON* Assemble(int vertexCount, int boneCount, int sideCount, const uint16_t* loops, const DEVORU* vertices)
{
    // The three counts must agree with the loops. Positions are copied before computeSidePlanes,
    // since the planes depend on them.
    POLYHEDRON* p = new POLYHEDRON(loops, vertexCount, boneCount, sideCount);
    for (int v = 0; v < vertexCount; ++v)
        p->vertices[v] = vertices[v];
    p->computeSidePlanes();
    return p;
}

// The six closed loops of a box over its corners.
const uint16_t kPolyhedronMakersBoxLoops[] = {0, 3, 2, 1, 0, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1,     2,
                                              3, 7, 6, 2, 3, 0, 4, 7, 3, 4, 5, 6, 7, 4, 0xFFFF};

}  // namespace

POLYHEDRON* MakeOctahedronPolyhedron(double a, double b, double c)
{
    // a, b and c are half axes, and vertices v and 5 - v are opposite. The loops run
    // counterclockwise seen from outside for positive values; one negative value mirrors the body
    // and turns them inward.
    const DEVORU vertices[6] = {{0, 0, -c}, {0, -b, 0}, {-a, 0, 0}, {a, 0, 0}, {0, b, 0}, {0, 0, c}};
    static const uint16_t loops[] = {0, 1, 2, 0, 0, 2, 4, 0, 0, 4, 3, 0, 0, 3, 1, 0,     5,
                                     2, 1, 5, 5, 4, 2, 5, 5, 3, 4, 5, 5, 1, 3, 5, 0xFFFF};
    return Assemble(6, 12, 8, loops, vertices);
}

POLYHEDRON* MakePyramidPolyhedron(double a, double b, double c)
{
    // The base is a diamond with half diagonals a and b at z = -c; the apex at z = c puts the
    // origin at half height.
    const DEVORU vertices[5] = {{0, -b, -c}, {-a, 0, -c}, {0, b, -c}, {a, 0, -c}, {0, 0, c}};
    static const uint16_t loops[] = {0, 1, 2, 3, 0, 4, 1, 0, 4, 4, 2, 1, 4, 4, 3, 2, 4, 4, 0, 3, 4, 0xFFFF};
    return Assemble(5, 8, 5, loops, vertices);
}

POLYHEDRON* MakeFramedBoxPolyhedron(const DEVORU& a, const DEVORU& b, const DEVORU& u, const DEVORU& v, const DEVORU& w)
{
    const double xs[8] = {a.x, b.x, b.x, a.x, a.x, b.x, b.x, a.x};
    const double ys[8] = {a.y, a.y, b.y, b.y, a.y, a.y, b.y, b.y};
    auto* box = new POLYHEDRON(kPolyhedronMakersBoxLoops);
    for (int i = 0; i < 8; ++i) {
        const double z = i < 4 ? a.z : b.z;
        // Corner 5, for example, is b.x * u + a.y * v + b.z * w. The axes are used as given, so
        // their lengths scale the box. Outward loops need a below b in each coordinate and a
        // right-handed frame.
        box->vertices[i] = z * w + ys[i] * v + xs[i] * u;
    }
    box->computeSidePlanes();
    return box;
}

POLYHEDRON* MakeBoxPolyhedron(const DEVORU& a, const DEVORU& b)
{
    return MakeFramedBoxPolyhedron(a, b, DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1));
}

POLYHEDRON* MakeBoxPolyhedron(double x, double y, double z)
{
    static const uint16_t loops[] = {0, 1, 3, 2, 0, 1, 0, 4, 5, 1, 4, 0, 2, 6, 4,     6,
                                     2, 3, 7, 6, 4, 6, 7, 5, 4, 1, 5, 7, 3, 1, 0xFFFF};
    DEVORU vertices[8];
    for (int i = 0; i < 8; ++i)
        vertices[i] = DEVORU(i & 4 ? x : -x, i & 2 ? y : -y, i & 1 ? z : -z);
    return Assemble(8, 12, 6, loops, vertices);
}

POLYHEDRON* ConvexHullOfPoints(int n, const DEVORU* points)
{
    FACE_SET hull;
    ConvexHullFaces(points, n, hull);
    // A hull without faces gives null, so callers must check the result.
    return hull.faces.count > 0 ? FaceSetToPolyhedron(hull) : nullptr;
}

POLYHEDRON* MakeEllipsoidPolyhedron(double a, double b, double c, int pointCount)
{
    FACE_SET solid;
    solid.makeEllipsoid(pointCount, a, b, c);
    return FaceSetToPolyhedron(solid);
}
