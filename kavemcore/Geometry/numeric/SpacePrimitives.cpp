// Closed-form intersections of planes.
#include "Geometry/numeric/SpacePrimitives.h"

#include "Geometry/numeric/LinearSystems.h"

POINT_RESULT PlanesIntersectionPoint(const PLANE& a, const PLANE& b, const PLANE& c)
{
    LINEAR_SYSTEM3 system;
    const PLANE* planes[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        const PLANE& p = *planes[i];
        system.a[i][0] = p.normal.x;
        system.a[i][1] = p.normal.y;
        system.a[i][2] = p.normal.z;
        system.a[i][3] = -p.d;
    }
    POINT_RESULT result;
    double x = 0, y = 0, z = 0;
    if (system.solve(x, y, z)) {
        result.point = DEVORU(x, y, z);
        result.valid = true;
    }
    return result;
}
