#include "crystal/LineCrossings.h"

#include "Geometry/DIAMOND/Polyhedron.h"
#include "glue_vc/PtrArray.h"
#include "optimise/SidePolygons.h"

#include <cmath>
#include <new>

namespace {

// Calls found(t, p) for every crossing in side order.
template <class FOUND>
void ForEachCrossing(POLYHEDRON* polyhedron, const DEVORU& origin, const DEVORU& direction, FOUND found)
{
    if (!polyhedron)
        return;
    PolyhedronSidePolygons(polyhedron);  // the cache, when the service is installed
    for (int i = 0; i < polyhedron->sideCount; ++i) {
        const PLANE& plane = polyhedron->sides[i].plane;
        const double k = plane.normal | direction;
        if (std::fabs(k) < 1e-8)
            continue;
        const double t = -((plane.normal | origin) + plane.d) / k;
        const DEVORU p = origin + t * direction;
        if (SideContainsPoint(*polyhedron, i, p))
            found(t, p);
    }
}

}  // namespace

void IntersectLineWithPolyhedron(std::vector<double>& out, POLYHEDRON* polyhedron, const DEVORU& origin,
                                 const DEVORU& direction)
{
    ForEachCrossing(polyhedron, origin, direction, [&](double t, const DEVORU&) { out.push_back(t); });
}

void CollectLineCrossings(PtrArray& out, POLYHEDRON* polyhedron, const DEVORU& origin, const DEVORU& direction,
                          const LINE_TRANSFORM* transform)
{
    ForEachCrossing(polyhedron, origin, direction, [&](double, const DEVORU& p) {
        DEVORU q = p;
        if (transform) {
            const MATRIX& m = transform->matrix;
            q = DEVORU(m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + transform->shift.x,
                       m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + transform->shift.y,
                       m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + transform->shift.z);
        }
        out.add(new (std::nothrow) DEVORU(q));
    });
}
