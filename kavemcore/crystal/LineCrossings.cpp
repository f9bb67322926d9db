/*
 * Finds where a straight line pierces the sides of a polyhedron and hands the hits on as
 * parameters or as points. One template walks the sides and passes each crossing to a callback;
 * one caller stores t, the other allocates points, moved by an affine map when one is given. The
 * centroid helper builds its own line and runs the first of these callers on a copy. The gap
 * helper works on a plain list of t in whatever order it arrives.
 */
#include "crystal/LineCrossings.h"

#include <algorithm>

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "glue_vc/PtrArray.h"
#include "Geometry/polyhedron/SidePolygons.h"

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
        // Solves normal . (origin + t direction) + d = 0. With normal (0,0,1), d = -3, origin 0
        // and direction (0,0,2), t is 3 / 2 = 1.5.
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

std::vector<double> GapMiddlesWidestFirst(std::vector<double> t)
{
    std::vector<double> middles;
    if (t.size() < 2)
        return middles;
    std::sort(t.begin(), t.end());
    const size_t gaps = t.size() - 1;
    std::vector<bool> tried(gaps, false);
    for (size_t round = 0; round < gaps; ++round) {
        size_t k = gaps;
        double widest = 0;
        for (size_t i = 0; i < gaps; ++i)
            if (!tried[i] && t[i + 1] - t[i] > widest) {
                widest = t[i + 1] - t[i];
                k = i;
            }
        // No untried gap is wider than 0, so the rest is skipped. For t = 0, 1, 4 the middles come
        // out as 2.5, then 0.5.
        if (k == gaps)
            break;
        tried[k] = true;
        middles.push_back(0.5 * (t[k] + t[k + 1]));
    }
    return middles;
}

bool CentroidLineCrossings(std::vector<double>& t, DEVORU& u, const POLYHEDRON& rough, const DEVORU& point)
{
    DEVORU centroid;
    PolyhedronCentroid(rough, centroid);
    const DEVORU w = point - centroid;
    const double length = std::sqrt(w | w);
    if (length <= 1e-8)
        return false;
    u = (1 / length) * w;
    // The crossing search takes a non-const polyhedron, so rough is copied first. t counts from
    // point, which puts the centroid at t = -length.
    POLYHEDRON copy;
    rough.copyTo(copy);
    IntersectLineWithPolyhedron(t, &copy, point, u);
    return true;
}
