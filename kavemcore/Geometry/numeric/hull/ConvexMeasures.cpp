// Measures of point sets and convex bodies.
#include "Geometry/numeric/hull/ConvexMeasures.h"

#include <cmath>

namespace {

double AbsSum(const DEVORU& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

// Scales v to unit length; false when |x| + |y| + |z| is below 1e-8.
bool Unit(DEVORU& v)
{
    // The length of v is at least this sum divided by sqrt(3), so past the test the root below
    // cannot be zero. The callers pass cross products of unit vectors, for which a failure means
    // that the two were nearly parallel; v then keeps its old value.
    if (AbsSum(v) < 1e-8)
        return false;
    v = v / std::sqrt(v | v);
    return true;
}

// Both ends start from point 0, so the set must hold a point; FaceSetMinWidth checks this first.
// As low never exceeds high, a value below low needs no test against high.
void Extremes(const FACE_SET& set, const DEVORU& direction, double& low, double& high)
{
    low = high = set.points.data[0] | direction;
    for (int i = 1; i < set.points.count; ++i) {
        const double v = set.points.data[i] | direction;
        if (v < low)
            low = v;
        else if (v > high)
            high = v;
    }
}

// Edge j of face s is visited from s when its neighbour's number is not
// above s; a missing or out-of-range neighbour or corner leaves it out.
bool VisitedFrom(const FACE_SET& set, int s, int j)
{
    // An edge shared by faces 5 and 2 is thus taken from face 5 only, so that a linked set yields
    // the edge once. The length test asks for the full index record: for a triangle 10 entries,
    // namely 3 corners, the repeated first corner, 3 neighbours and 3 edge numbers.
    const FACE& face = set.faces.data[s];
    if (face.indices.count < 3 * face.count + 1)
        return false;
    const int corner = face.ring()[j];
    const int b = face.neighbours()[j];
    return corner >= 0 && corner < set.points.count && b >= 0 && b <= s && b < set.faces.count;
}

} // namespace

BOX3 BoundingBox3(const DEVORU* points, int n)
{
    BOX3 box;
    if (n <= 0)
        return box;
    // Starting from a real point rather than from zero keeps the origin out of the box when the
    // points do not surround it.
    box.min = box.max = points[0];
    double* lo = &box.min.x;
    double* hi = &box.max.x;
    for (int i = 1; i < n; ++i) {
        const double c[3] = {points[i].x, points[i].y, points[i].z};
        for (int a = 0; a < 3; ++a) {
            if (c[a] > hi[a])
                hi[a] = c[a];
            else if (c[a] < lo[a])
                lo[a] = c[a];
        }
    }
    box.valid = true;
    return box;
}

// The direction is not normalised, so the result is a length only for a unit direction and
// otherwise grows with its size. Values 2, 5, -1 give low -1 at index 2, high 5 at index 1 and the
// result 6.
double ExtentAlongDirection(const ARRAY_VIEW<DEVORU>& points, const DEVORU& direction, int& minIndex,
                            int& maxIndex)
{
    if (points.count <= 0)
        return 0;
    minIndex = maxIndex = 0;
    double low = points.data[0] | direction;
    double high = low;
    for (int i = 1; i < points.count; ++i) {
        const double v = points.data[i] | direction;
        if (v < low) {
            low = v;
            minIndex = i;
        } else if (v > high) {
            high = v;
            maxIndex = i;
        }
    }
    return high - low;
}

// The least width of a convex body occurs either between a face and a vertex or between two edges
// that are not parallel. The first loop measures the former along each face normal, the nested
// loops the latter, and both share one running minimum that is written straight to the outputs.
bool FaceSetMinWidth(const FACE_SET& set, DEVORU& direction, double& low, double& high)
{
    if (set.faces.count == 0 || set.points.count == 0)
        return false;
    double best = 1e300;
    for (int i = 0; i < set.faces.count; ++i) {
        const DEVORU& n = set.faces.data[i].plane.normal;
        double lo, hi;
        Extremes(set, n, lo, hi);
        if (hi - lo < best) {
            best = hi - lo;
            direction = n;
            low = lo;
            high = hi;
        }
    }
    const FACE* faces = set.faces.data;
    // A linked face 0 has only higher-numbered neighbours and so owns no edge under VisitedFrom;
    // hence v stops at 1 and s, which stays above v, at 2. Two edges owned by the same face need
    // no pairing, since their common perpendicular is that face's normal, already measured above.
    for (int s = set.faces.count - 1; s >= 2; --s) {
        const FACE& fs = faces[s];
        for (int js = 0; js < fs.count; ++js) {
            if (!VisitedFrom(set, s, js))
                continue;
            const DEVORU& ns = fs.plane.normal;
            const DEVORU& ns2 = faces[fs.neighbours()[js]].plane.normal;
            // The edge lies in both face planes, so the cross product of the normals runs along
            // it. Between coplanar faces it vanishes and the edge is passed over.
            DEVORU d = ns & ns2;
            if (!Unit(d))
                continue;
            const DEVORU& first = set.points.data[fs.ring()[js]];
            for (int v = s - 1; v >= 1; --v) {
                const FACE& fv = faces[v];
                for (int jv = 0; jv < fv.count; ++jv) {
                    if (!VisitedFrom(set, v, jv))
                        continue;
                    const DEVORU& nv = fv.plane.normal;
                    const DEVORU& nv2 = faces[fv.neighbours()[jv]].plane.normal;
                    DEVORU a = nv & nv2;
                    if (!Unit(a))
                        continue;
                    // The candidate direction is perpendicular to both edges; parallel edges have
                    // no single one and are skipped.
                    DEVORU j = d & a;
                    if (!Unit(j))
                        continue;
                    double u = j | first;
                    double w = j | set.points.data[fv.ring()[jv]];
                    // Turns j so that it points from the edge of s to the edge of v. With u = 3
                    // and w = 1 it is reversed and the values become -3 and -1, a width of 2.
                    if (w < u) {
                        j = -j;
                        u = -u;
                        w = -w;
                    }
                    // Keeps the pair only if -j lies between the normals at the edge of s and j
                    // between those at the edge of v. Both edges then lie in supporting planes of
                    // the convex body, so u and w are the extremes over all its points and no scan
                    // like that of Extremes is needed.
                    if ((d | (ns & j)) > 0 || (d | (j & ns2)) > 0 || (a | (nv & j)) < 0 || (a | (j & nv2)) < 0)
                        continue;
                    if (w - u < best) {
                        best = w - u;
                        direction = j;
                        low = u;
                        high = w;
                    }
                }
            }
        }
    }
    return true;
}

// The factor is 4 pi / 3, which EllipsoidVolume shares: equal semi-axes give the same result as a
// sphere.
double SphereVolume(double radius) { return 4.1887902047863905 * radius * radius * radius; }
double EllipsoidVolume(const DEVORU& semiAxes) { return 4.1887902047863905 * semiAxes.x * semiAxes.y * semiAxes.z; }
double BoxVolume(const DEVORU& halfSizes) { return 8 * halfSizes.x * halfSizes.y * halfSizes.z; }
// The factor is 2 pi because the full height is twice halfHeight: pi r^2 (2 h).
double CylinderVolume(double radius, double halfHeight) { return 6.283185307179586 * radius * radius * halfHeight; }
double DoubleConeVolume(double radius, double halfHeight)
{
    return 6.283185307179586 / 3 * radius * radius * halfHeight;
}

double FaceSetVolume(const FACE_SET& set) { return set.volume(); }
double FaceArea(const FACE& face, const DEVORU* points) { return face.area(points); }
double FaceSetArea(const FACE_SET& set) { return set.area(); }
FACE_CENTROID FaceCentroidInSet(int face, const FACE_SET& set) { return set.faces.data[face].centroid(set.points.data); }
FACE_CENTROID FaceCentroid(const FACE& face, const DEVORU* points, int) { return face.centroid(points); }
FACE_CENTROID FaceSetCentroid(const FACE_SET& set) { return set.centroid(); }
