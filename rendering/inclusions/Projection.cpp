/*
 * Projects the sides of a polyhedron into photo pixels and gives the box around them. ProjectSide
 * slides a side's vertices along the view direction onto the facet plane, then applies the region
 * pose and the camera map; ProjectedBounds runs it over the sides and gathers the extremes. The
 * rest are stateless helpers for refraction and for plane polygons.
 */
#include "rendering/inclusions/Projection.h"

#include "gemrender/Polyhedron.h"

#include <algorithm>
#include <cmath>

namespace rendering {

DEVORU CameraMap::operator()(const DEVORU& p) const
{
    return DEVORU(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[9], m[3] * p.x + m[4] * p.y + m[5] * p.z + m[10],
                  m[6] * p.x + m[7] * p.y + m[8] * p.z + m[11]);
}

void MoveOntoPlane(std::vector<DEVORU>& points, const DEVORU& direction, const PLANE& plane)
{
    const double along = plane.normal | direction;
    if (along == 0)
        return;
    // Putting the result into the plane equation gives 0. The length and sign of direction cancel
    // out: normal (0, 0, 1), d = -2 and a point at z = 5 moved along z end at z = 2.
    for (DEVORU& p : points)
        p = p - (((plane.normal | p) + plane.d) / along) * direction;
}

DEVORU RefractDirection(const DEVORU& s, const DEVORU& n, double index)
{
    const double g = n | s;
    // Snell's law for unit s and n: the part of s along the plane is divided by the index, and the
    // part along -n restores unit length. A sine of 0.6 with index 0.5 gives 1.2, which no unit
    // vector can have, so the in-plane part alone is returned.
    const DEVORU t = (s - g * n) / index;
    const double t2 = t | t;
    if (t2 < 1)
        return t - std::sqrt(1 - t2) * n;
    return t;
}

double PolygonArea(const std::vector<Point2>& p)
{
    const size_t n = p.size();
    if (n < 3)
        return 0;
    double sum = 0;
    // The area is signed by the winding. A closing repeat of the first point adds nothing, and
    // adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0.
    for (size_t i = 0; i < n; ++i)
        sum += p[i].x * (p[(i + 1) % n].y - p[(i + n - 1) % n].y);
    return sum / 2;
}

bool PolygonCentroid(const std::vector<Point2>& p, Point2& centre)
{
    const size_t n = p.size();
    if (n == 0)
        return false;
    if (n == 1) {
        centre = p[0];
        return true;
    }
    if (n == 2) {
        centre = {(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2};
        return true;
    }
    const double a = PolygonArea(p);
    // Avoids dividing by a vanishing area when the points lie on a line or coincide.
    if (std::fabs(a) < 1e-10) {
        centre = p[0];
        return true;
    }
    double cx = 0, cy = 0;
    for (size_t i = 0; i < n; ++i) {
        const Point2& u = p[i];
        const Point2& v = p[(i + 1) % n];
        const double cross = u.x * v.y - v.x * u.y;
        cx += (u.x + v.x) * cross;
        cy += (u.y + v.y) * cross;
    }
    // The signed area cancels the sign of the cross products, so either winding gives the same
    // centre.
    centre = {cx / (6 * a), cy / (6 * a)};
    return true;
}

void CarryDirectionAndPlane(DEVORU& direction, PLANE& plane, const CONFORM& map)
{
    direction = map.spin(direction);
    plane = map(plane);
}

bool ProjectSide(int sideIndex, const gemrender::POLYHEDRON& polyhedron, const DEVORU& viewDirection,
                 const PLANE& facetPlane, const CONFORM& modelToRegion, const CameraMap& camera,
                 double verticalScale, std::vector<Point2>& points)
{
    points.clear();
    if (sideIndex < 0 || sideIndex >= polyhedron.SideCount())
        return false;
    const std::vector<uint16_t>& loop = polyhedron.sides[size_t(sideIndex)].loop;
    std::vector<DEVORU> world;
    world.reserve(loop.size());
    for (uint16_t v : loop) {
        if (v >= polyhedron.vertices.size())
            return false;
        world.push_back(polyhedron.vertices[v]);
    }
    std::vector<uint16_t> distinct(loop.begin(), loop.end());
    std::sort(distinct.begin(), distinct.end());
    // Counts vertex indices, not positions. The loop 3, 5, 3 sorts to 3, 3, 5 and has two
    // distinct; sorting is needed because unique merges only neighbours.
    if (std::unique(distinct.begin(), distinct.end()) - distinct.begin() < 2)
        return false;
    // Done before modelToRegion, so the direction and the plane must be in the polyhedron's own
    // coordinates.
    MoveOntoPlane(world, viewDirection, facetPlane);
    points.reserve(world.size());
    for (const DEVORU& p : world) {
        const DEVORU c = camera(modelToRegion(p));
        points.push_back({256 * c.y, -256 * verticalScale * c.z});
    }
    return true;
}

bool ProjectedBounds(const gemrender::POLYHEDRON& polyhedron, const DEVORU& viewDirection, const PLANE& facetPlane,
                     const CONFORM& modelToRegion, const CameraMap& camera, double verticalScale, bool frontOnly,
                     double bounds[4])
{
    bool any = false;
    std::vector<Point2> points;
    for (int s = 0; s < polyhedron.SideCount(); ++s) {
        if (frontOnly && (polyhedron.sides[size_t(s)].plane.normal | viewDirection) <= 0.01)
            continue;
        // A side that cannot be projected is skipped without failing the whole; bounds stays
        // unwritten if none counts.
        if (!ProjectSide(s, polyhedron, viewDirection, facetPlane, modelToRegion, camera, verticalScale, points) ||
            points.size() < 3)
            continue;
        for (const Point2& p : points) {
            if (!any) {
                bounds[0] = bounds[2] = p.x;
                bounds[1] = bounds[3] = p.y;
                any = true;
            }
            bounds[0] = std::min(bounds[0], p.x);
            bounds[1] = std::min(bounds[1], p.y);
            bounds[2] = std::max(bounds[2], p.x);
            bounds[3] = std::max(bounds[3], p.y);
        }
    }
    return any;
}

}  // namespace rendering
