// Polyhedron makers.
#include "Geometry/formats/PolyhedronMakers.h"

#include "Geometry/DIAMOND/Polyhedron.h"
#include "Geometry/Face.h"
#include "Geometry/numeric/hull/HullFaces.h"
#include "scan/MeshConversions.h"

namespace {

// Closed loops of three or more vertices, ended by 0xFFFF, with the
// vertices given.
POLYHEDRON* Assemble(int vertexCount, int boneCount, int sideCount, const uint16_t* loops, const DEVORU* vertices)
{
    // The counts must agree with the loops: a closed solid has half as many bones as its sides
    // have corners, so eight triangles give 8 * 3 / 2 = 12. The vertices are filled in before the
    // side planes are computed from them.
    POLYHEDRON* p = new POLYHEDRON(loops, vertexCount, boneCount, sideCount);
    for (int v = 0; v < vertexCount; ++v)
        p->vertices[v] = vertices[v];
    p->computeSidePlanes();
    return p;
}

}  // namespace

POLYHEDRON* MakeOctahedronPolyhedron(double a, double b, double c)
{
    // a, b and c are half-diagonals along the axes. With positive values the loops run
    // counterclockwise seen from outside.
    const DEVORU vertices[6] = {{0, 0, -c}, {0, -b, 0}, {-a, 0, 0}, {a, 0, 0}, {0, b, 0}, {0, 0, c}};
    static const uint16_t loops[] = {0, 1, 2, 0, 0, 2, 4, 0, 0, 4, 3, 0, 0, 3, 1, 0, 5, 2, 1, 5,
                                     5, 4, 2, 5, 5, 3, 4, 5, 5, 1, 3, 5, 0xFFFF};
    return Assemble(6, 12, 8, loops, vertices);
}

POLYHEDRON* MakePyramidPolyhedron(double a, double b, double c)
{
    // The base corners lie on the x and y axes, so the base is a rhombus with diagonals 2a and 2b;
    // the apex stands 2c above it.
    const DEVORU vertices[5] = {{0, -b, -c}, {-a, 0, -c}, {0, b, -c}, {a, 0, -c}, {0, 0, c}};
    static const uint16_t loops[] = {0, 1, 2, 3, 0, 4, 1, 0, 4, 4, 2, 1, 4, 4, 3, 2, 4, 4, 0, 3, 4, 0xFFFF};
    return Assemble(5, 8, 5, loops, vertices);
}

// MakeBoxPolyhedron(a, b) is the optimisers' box builder
// (optimise/PolyhedronBuilders.cpp).

POLYHEDRON* MakeBoxPolyhedron(double x, double y, double z)
{
    // The arguments are half-lengths: 1, 2, 3 gives a box of 2 by 4 by 6 around the origin.
    return MakeBoxPolyhedron(DEVORU(-x, -y, -z), DEVORU(x, y, z));
}

POLYHEDRON* ConvexHullOfPoints(int n, const DEVORU* points)
{
    FACE_SET hull;
    ConvexHullFaces(points, n, hull);
    // Null when the hull has no faces.
    return hull.faces.count > 0 ? FaceSetToPolyhedron(hull) : nullptr;
}

POLYHEDRON* MakeEllipsoidPolyhedron(double a, double b, double c, int pointCount)
{
    FACE_SET solid;
    solid.makeEllipsoid(pointCount, a, b, c);
    return FaceSetToPolyhedron(solid);
}
