#pragma once
// Plain functions over POLYHEDRON exported to the viewer and other clients:
// each allocates its result inside the engine library, which the caller
// frees with FreePolyhedronDLL or the polygon array's free.

#include "KavemApi.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/PolygonArray.h"

// Destroys the polyhedron; nothing for null.
KAVEM_API void FreePolyhedronDLL(POLYHEDRON* polyhedron);
// The common part of repaired copies of a and b (empty when none).
KAVEM_API POLYHEDRON* IntersectPolyhedronDLL(const POLYHEDRON& a, const POLYHEDRON& b);
// The common part of a and b themselves.
KAVEM_API POLYHEDRON* IntersectPolyhedronWithoutRepairDLL(const POLYHEDRON& a, const POLYHEDRON& b);
// The body cut by the planes (kept where n | p + d <= 0 of each), or null
// when no vertex remains.
KAVEM_API POLYHEDRON* IntersectPolyhedronDLL(const POLYHEDRON& body, const PLANE* planes, int count);
// A new polyhedron: the body with its holes closed and its sides cleaned
// (empty for an empty body).
KAVEM_API POLYHEDRON* RepairPolyhedronDLL(const POLYHEDRON& body);
// The convex hull of the body's vertices, or null when they span no solid.
KAVEM_API POLYHEDRON* ConvexPolyhedronDLL(const POLYHEDRON& body);
// True when every bone of the body is convex (also without bones).
KAVEM_API bool IsPolyhedronConvexDLL(const POLYHEDRON& body);
// The outlines of the body projected along direction onto the plane, or
// null when there is none.
KAVEM_API IPolygonArray* ProjectPolyhedronDLL(const POLYHEDRON& body, const PLANE& plane, const DEVORU& direction);

// What is seen of object through side facet of the stone by an observer
// looking along -direction (towards the viewer), after up to mode internal
// reflections: the regions of the facet as polygons. An object that is a
// bare point set (no bones or no sides) gives one single-point polygon per
// image point found. Null when nothing is seen, the object has no
// vertices, or the facet is not a side of the stone.
KAVEM_API IPolygonArray* RefractPolyhedronDLL(const POLYHEDRON& object, const POLYHEDRON& stone, int facet,
                                              const DEVORU& direction, int mode, double refractiveIndex);

namespace obsolette {
// Triangulates a simple polygon of n points given in order (either turning
// sense) into out, which has room for n - 2 triangles; answers the number
// written.
KAVEM_API int MakeThreeangulation(TRIANGLE2* out, const DEVORU2* polygon, int n);
}  // namespace obsolette
