// Closed-form spheres through points and tangent to planes.
#include "Geometry/numeric/space/SpheresThroughPoints.h"

#include "Geometry/base/LinearSystems.h"

// Subtracts the equation of one point or plane from the others, which cancels the squared or
// radius term and leaves a linear problem for the centre. The two point functions solve it for an
// offset from their last point, whose squared length is radius2.
bool SphereThroughThreePoints(double ax, double ay, double az, double bx, double by, double bz, double cx, double cy,
                              double cz, DEVORU& centre, double& radius2)
{
    const DEVORU c(cx, cy, cz);
    const DEVORU u = DEVORU(bx, by, bz) - c, w = DEVORU(ax, ay, az) - c;
    const double uu = u | u, ww = w | w, uw = u | w;
    const double d = uu * ww - uw * uw;
    if (d == 0)
        return false;
    // The weights make o | w = ww / 2 and o | u = uu / 2. With w = (2, 0, 0) and u = (0, 2, 0), d
    // is 16, both weights are 0.5 and o is (1, 1, 0).
    const DEVORU o = w * (uu * (ww - uw) / (2 * d)) + u * (ww * (uu - uw) / (2 * d));
    centre = c + o;
    radius2 = o | o;
    return true;
}

bool SphereThroughFourPoints(double ax, double ay, double az, double bx, double by, double bz, double cx, double cy,
                             double cz, double dx, double dy, double dz, DEVORU& centre, double& radius2)
{
    const DEVORU d(dx, dy, dz);
    const DEVORU rows[3] = {DEVORU(ax, ay, az) - d, DEVORU(bx, by, bz) - d, DEVORU(cx, cy, cz) - d};
    LINEAR_SYSTEM3 system;
    for (int i = 0; i < 3; ++i) {
        system.a[i][0] = rows[i].x;
        system.a[i][1] = rows[i].y;
        system.a[i][2] = rows[i].z;
        system.a[i][3] = rows[i] | rows[i];
    }
    double x, y, z;
    if (!system.solve(x, y, z))
        return false;
    // Each row requires 2 * (row | o) = row | row, so the solution is twice the offset.
    const DEVORU o(x / 2, y / 2, z / 2);
    centre = d + o;
    radius2 = o | o;
    return true;
}

SPHERE_RESULT SphereTangentToFourPlanes(const PLANE& p0, const PLANE& p1, const PLANE& p2, const PLANE& p3)
{
    const PLANE* planes[3] = {&p0, &p1, &p2};
    LINEAR_SYSTEM3 system;
    for (int k = 0; k < 3; ++k) {
        const DEVORU row = planes[k]->normal - p3.normal;
        system.a[k][0] = row.x;
        system.a[k][1] = row.y;
        system.a[k][2] = row.z;
        system.a[k][3] = p3.d - planes[k]->d;
    }
    SPHERE_RESULT result;
    double x, y, z;
    if (!system.solve(x, y, z))
        return result;
    result.centre = DEVORU(x, y, z);
    // With outward normals an inner centre has negative signed distances, hence the minus sign.
    result.radius = -((p3.normal | result.centre) + p3.d);
    result.valid = result.radius >= 0;
    return result;
}
