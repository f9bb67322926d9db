// A convex polyhedron bounded by a list of planes.
#include "Geometry/polyhedron/PlanePolyhedron.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/polyhedron/BodyConversions.h"

POLYHEDRON* PolyhedronFromPlanes(const PLANE* planes, int count)
{
    BODY body;
    MakeCubeBody(body, 1000);
    for (int i = 0; planes && i < count; ++i) {
        BODY cutOff;
        body.cutByPlane(planes[i], cutOff, 0);
    }
    return BodyToPolyhedron(body);
}
