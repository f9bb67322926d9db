// A convex polyhedron bounded by a list of planes.
#include "scan/PlanePolyhedron.h"

#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "scan/BodyConversions.h"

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
