#include "optimise/SidePolygons.h"

#include "Geometry/PlanePrimitives.h"
#include "Geometry/numeric/plane/PlaneProjection.h"

#include <vector>

bool SidePolygonContains(const POLYHEDRON& p, int side, const DEVORU& point)
{
    if (side < 0 || side >= p.sideCount || !p.sides[side].loop)
        return false;
    const POLY_SIDE& s = p.sides[side];
    const PLANE_PROJECTION project = SelectPlaneProjection(s.plane.normal);
    std::vector<DEVORU2> polygon;
    const int n = SideLoopLength(s.loop) - 1;
    for (int k = 0; k < n; ++k)
        if (s.loop[k] < p.vertexCount)
            polygon.push_back(project(p.vertices[s.loop[k]]));
    return PointInPolygon2D(project(point), polygon.data(), static_cast<int>(polygon.size()));
}

bool IntersectRayWithSide(const POLYHEDRON& p, int side, const DEVORU& origin, const DEVORU& direction, DEVORU* hit)
{
    if (side < 0 || side >= p.sideCount)
        return false;
    const PLANE& plane = p.sides[side].plane;
    const double along = plane.normal | direction;
    if (along == 0)
        return false;
    const double t = -((plane.normal | origin) + plane.d) / along;
    if (!(t >= 0))
        return false;
    const DEVORU at = origin + direction * t;
    if (!SidePolygonContains(p, side, at))
        return false;
    if (hit)
        *hit = at;
    return true;
}
