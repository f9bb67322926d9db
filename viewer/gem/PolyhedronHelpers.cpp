/*
 * Moves, copies, builds and measures polyhedra, and passes intersection and refraction on to the
 * engine after checking for null and empty input. New polyhedra come back either as plain pointers
 * to delete or, for an intersection, inside a handle that remembers how to free it. Side loops
 * repeat their first vertex at the end, and the code that walks them relies on this.
 */
#include "viewer/gem/PolyhedronHelpers.h"

#include "api/PolyhedronExports.h"

#include <cmath>
#include <cstdint>

// The handle deletes itself as well, so it must come from new and must not be touched after this
// call.
void PolyhedronPtr::Destroy()
{
    if (ownership_ == OWN_DELETE)
        delete polyhedron_;
    else if (ownership_ == OWN_ENGINE)
        FreePolyhedronDLL(polyhedron_);
    delete this;
}

void TransformPolyhedron(POLYHEDRON* polyhedron, const CONFORM& conform)
{
    if (!polyhedron)
        return;
    const SIMILARITY map(conform);
    for (int i = 0; i < polyhedron->vertexCount; ++i)
        polyhedron->vertices[i] = map(polyhedron->vertices[i]);
    for (int i = 0; i < polyhedron->sideCount; ++i) {
        PLANE& plane = polyhedron->sides[i].plane;
        DEVORU normal = map.matrix | plane.normal;
        const double g = abs(normal);
        // A normal that maps to zero cannot be scaled back to unit length, so that plane keeps its
        // old value.
        if (g == 0)
            continue;
        normal = normal / g;
        // Holds for points with normal | x + d = 0 and a unit normal before the move. The plane x
        // = 2 has d = -2; scaled by 3 and shifted by 1 along x, d becomes 3 * -2 - 1 = -7, the
        // plane x = 7.
        plane = PLANE(normal, g * plane.d - (map.shift | normal));
    }
    polyhedron->dropGeometryCaches();
}

POLYHEDRON* FlippedPolyhedron(const POLYHEDRON* polyhedron)
{
    if (!polyhedron || polyhedron->sideCount == 0)
        return nullptr;
    auto* copy = new POLYHEDRON();
    polyhedron->copyTo(*copy);
    // Only the planes turn; the loops keep their vertex order, so SideArea of the copy has the
    // opposite sign.
    for (int i = 0; i < copy->sideCount; ++i)
        copy->sides[i].plane = -copy->sides[i].plane;
    return copy;
}

POLYHEDRON* PolyhedronFromSide(const POLYHEDRON* polyhedron, int side, double h)
{
    if (!polyhedron || side < 0 || side >= polyhedron->sideCount)
        return nullptr;
    // Each run of five is one side closed by its first index. Side 3 is 2, 6, 7, 3, the corners
    // with x = 0, which end up on the given face.
    static const uint16_t loops[] = {0, 1, 2, 3, 0, 0, 4, 5, 1, 0, 1, 5, 6, 2, 1,
                                     2, 6, 7, 3, 2, 3, 7, 4, 0, 3, 4, 7, 6, 5, 4, 0xFFFF};
    auto* box = new POLYHEDRON(loops);
    const DEVORU corners[8] = {{h, -h, h}, {h, h, h}, {0, h, h}, {0, -h, h},
                               {h, -h, -h}, {h, h, -h}, {0, h, -h}, {0, -h, -h}};

    const POLY_SIDE& face = polyhedron->sides[side];
    // The closing repeat is left out, or the first vertex would count twice in the mean. A side
    // without a loop keeps the origin as centre.
    const int distinct = face.loop ? SideLoopLength(face.loop) - 1 : 0;
    DEVORU centre(0, 0, 0);
    for (int k = 0; k < distinct; ++k)
        centre = centre + polyhedron->vertices[face.loop[k]];
    if (distinct > 0)
        centre = centre / distinct;
    const DEVORU normal = face.plane.normal;
    const DEVORU from(-1, 0, 0);

    SPIN turn = getIdentitySpin();
    // The box is built facing -x, so it is turned only if the normal differs from that: a normal
    // of (0, 0, 1) gives 1 - 0 = 1 and turns, (-1, 0, 0) gives 0 and does not.
    const bool turned = 1 - (normal | from) > 1e-6;
    if (turned) {
        // Opposite directions have no cross product: any perpendicular axis
        // does for the half turn.
        const DEVORU cross = from & normal;
        const double length = abs(cross);
        if (length > 1e-12) {
            const DEVORU axis = cross / length;
            getspin(turn, from, normal, &axis);
        } else {
            getspin(turn, from, normal, nullptr);
        }
    }
    for (int i = 0; i < 8; ++i)
        box->vertices[i] = (turned ? turn(corners[i]) : corners[i]) + centre;
    // The planes come from the vertices, so this has to follow their placing.
    box->computeSidePlanes();
    return box;
}

double SideArea(const POLYHEDRON* polyhedron, int side)
{
    if (!polyhedron || side < 0 || side >= polyhedron->sideCount)
        return 0;
    const POLY_SIDE& face = polyhedron->sides[side];
    const int length = face.loop ? SideLoopLength(face.loop) : 0;
    if (length < 2 || face.loop[1] == face.loop[0])
        return 0;
    const double size = abs(face.plane.normal);
    if (size == 0)
        return 0;
    const DEVORU n = face.plane.normal / size;
    const DEVORU& f = polyhedron->vertices[face.loop[0]];
    double sum = 0;
    // Fan of triangles around the first vertex; the one that ends at the closing repeat adds 0. A
    // 2 by 2 square sums 4 + 4 + 0, so the area is 4. Signed terms let a concave side come out
    // right.
    for (int k = 1; k + 1 < length; ++k) {
        const DEVORU a = polyhedron->vertices[face.loop[k]] - f;
        const DEVORU b = polyhedron->vertices[face.loop[k + 1]] - f;
        sum += n | (a & b);
    }
    return 0.5 * sum;
}

PolyhedronPtr* IntersectPolyhedra(const POLYHEDRON* a, const POLYHEDRON* b)
{
    if (!a || !b || a->sideCount == 0 || b->sideCount == 0)
        return nullptr;
    POLYHEDRON* common = IntersectPolyhedronDLL(*a, *b);
    return common ? new PolyhedronPtr(common, PolyhedronPtr::OWN_ENGINE) : nullptr;
}

IPolygonArray* RefractPolyhedron(const POLYHEDRON* a, const POLYHEDRON* b, int side, const DEVORU& direction,
                                 int mode, double refractiveIndex)
{
    if (!a || !b || a->vertexCount == 0)
        return nullptr;
    // Unlike in the functions above, side is passed on without a range check.
    return RefractPolyhedronDLL(*a, *b, side, direction, mode, refractiveIndex);
}
