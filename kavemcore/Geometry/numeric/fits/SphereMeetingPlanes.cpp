/*
 * Minimises the largest distance to a set of planes by walking in the four coordinates x, y, z and
 * radius. The walk starts at the sphere inscribed in a tetrahedron of four chosen planes and
 * carries four edge directions, each of which keeps three of the current contacts. A round looks
 * for the plane lying farthest beyond the radius, moves along the edge that reaches it at the
 * least growth, and bends the other edges to keep the new contact. It ends when no plane exceeds
 * the radius by more than the tolerance.
 */
#include "Geometry/numeric/fits/SphereMeetingPlanes.h"

#include "Geometry/base/PlaneRecords.h"
#include "Geometry/numeric/space/SpheresThroughPoints.h"

#include <algorithm>
#include <cmath>

namespace {

double planeValue(const PLANE& plane, const DEVORU& p) { return (plane.normal | p) + plane.d; }

// The walk's edge along which the three planes a, b, c keep equal values,
// pointing to a growing radius.
DEVORU4 edgeKeeping(const DEVORU& a, const DEVORU& b, const DEVORU& c)
{
    // u is perpendicular to a - c and b - c, so all three normals have the same product s with it,
    // and a radius change of -s keeps value + radius constant for each. The unit axes as normals
    // give u = (1,1,1), s = 1 and the edge (-1,-1,-1,1) / 2.
    const DEVORU u = (a - c) & (b - c);
    const double s = u | c;
    const double length = std::sqrt((u | u) + s * s);
    DEVORU4 edge = s > 0 ? DEVORU4(-u.x, -u.y, -u.z, s) : DEVORU4(u.x, u.y, u.z, -s);
    if (length > 0)
        edge *= 1 / length;
    return edge;
}

// Its product with an edge is the rate at which the plane's value + radius changes along that
// edge.
DEVORU4 withOne(const DEVORU& n) { return DEVORU4(n.x, n.y, n.z, 1); }

double tripleProduct(const DEVORU& a, const DEVORU& b, const DEVORU& c) { return std::fabs((a & b) | c); }

}  // namespace

SPHERE_RESULT MinimalSphereMeetingPlanes(const PLANE* planes, unsigned count)
{
    SPHERE_RESULT invalid;
    if (count < 3 || !planes)
        return invalid;
    if (count == 3) {
        const POINT_RESULT at = PlanesIntersectionPoint(planes[0], planes[1], planes[2]);
        return at.valid ? SPHERE_RESULT(SPHERE{0, at.point}, true) : invalid;
    }

    // Four planes in general position, in array order.
    const int n = static_cast<int>(std::min<unsigned>(count, 1u << 30));
    const DEVORU& n0 = planes[0].normal;
    int i = 1;
    // The upper limits leave room for the planes still to be picked: two after i, one after j. The
    // negated comparisons skip NaN normals as well.
    while (i <= n - 3 && !(L1Norm(n0 & planes[i].normal) >= 1e-8))
        ++i;
    if (i > n - 3)
        return invalid;
    const DEVORU& n1 = planes[i].normal;
    int j = i + 1;
    while (j <= n - 2 && !(tripleProduct(n1, n0, planes[j].normal) >= 1e-12))
        ++j;
    if (j > n - 2)
        return invalid;
    const DEVORU& n2 = planes[j].normal;
    int k = j + 1;
    // The fourth normal must be independent of each pair already chosen, so that any three of the
    // four planes meet in one point.
    while (k < n && !(tripleProduct(n1, n0, planes[k].normal) >= 1e-12 &&
                      tripleProduct(n2, n0, planes[k].normal) >= 1e-12 &&
                      tripleProduct(n2, n1, planes[k].normal) >= 1e-12))
        ++k;
    if (k >= n)
        return invalid;

    // Oriented so that the tetrahedron lies where all four values are <= 0.
    PLANE p[4] = {planes[0], planes[i], planes[j], planes[k]};
    // Each plane is tested at the vertex formed by the other three. Negating a plane does not move
    // it, so earlier flips leave the later vertices where they were.
    for (int m = 0; m < 4; ++m) {
        const POINT_RESULT vertex = PlanesIntersectionPoint(p[(m + 1) % 4], p[(m + 2) % 4], p[(m + 3) % 4]);
        if (vertex.valid && planeValue(p[m], vertex.point) > 0)
            p[m] = -p[m];
    }
    const SPHERE_RESULT start = SphereTangentToFourPlanes(p[0], p[1], p[2], p[3]);
    if (!start.valid)
        return start;
    DEVORU4 at(start.centre.x, start.centre.y, start.centre.z, start.radius);
    // Edge e leaves plane p[e] and keeps the sphere in contact with the other three.
    DEVORU4 edges[4] = {edgeKeeping(p[1].normal, p[2].normal, p[3].normal),
                        edgeKeeping(p[0].normal, p[2].normal, p[3].normal),
                        edgeKeeping(p[0].normal, p[1].normal, p[3].normal),
                        edgeKeeping(p[0].normal, p[1].normal, p[2].normal)};

    for (unsigned round = 0; round <= count; ++round) {
        const DEVORU centre(at.x, at.y, at.z);
        unsigned worst = 0;
        double largest = 0;
        for (unsigned m = 0; m < count; ++m) {
            const double v = std::fabs(planeValue(planes[m], centre));
            if (v > largest) {
                largest = v;
                worst = m;
            }
        }
        const double violation = largest - at.w;
        // The tolerance is absolute up to radius 1 and relative beyond it: radius 50 accepts an
        // excess of 5e-11.
        if (violation <= 1e-12 * std::max(1.0, at.w))
            return SPHERE_RESULT(SPHERE{at.w, centre}, true);
        // Turned so that its value at the centre is not positive; its value + radius is then
        // -violation, which the step has to bring up to 0.
        PLANE plane = planes[worst];
        if (planeValue(plane, centre) > 0)
            plane = -plane;
        const DEVORU4 rateOf = withOne(plane.normal);

        int chosen = -1;
        double rates[4];
        for (int e = 0; e < 4; ++e) {
            rates[e] = rateOf.dot(edges[e]);
            // Of the edges that approach the plane, the one with the least radius growth per unit
            // of approach wins. With w = 0.5 at rate 0.25 the ratio is 2, with w = 0.3 at rate 0.5
            // it is 0.6, so the second is taken.
            if (rates[e] >= 1e-12 && (chosen < 0 || edges[e].w / rates[e] < edges[chosen].w / rates[chosen]))
                chosen = e;
        }
        if (chosen < 0)
            return invalid;
        const DEVORU4 step = edges[chosen];
        at += step.scaled(violation / rates[chosen]);
        for (int e = 0; e < 4; ++e) {
            if (e == chosen)
                continue;
            // Removes the part that would alter the new plane's value + radius, so these edges
            // keep that contact. The chosen edge stays as it is: it is now the one that leaves the
            // new plane.
            edges[e] -= step.scaled(rates[e] / rates[chosen]);
            const double length = std::sqrt(edges[e].dot(edges[e]));
            if (length > 0)
                edges[e] *= 1 / length;
        }
    }
    return invalid;
}
