#include "Geometry/numeric/fits/PrincipalAxes.h"

#include "Geometry/base/Moments.h"
#include "Geometry/numeric/hull/ConvexMeasures.h"

#include <cmath>

namespace {

void AddOuter(SECOND_MOMENTS& m, const DEVORU& a, const DEVORU& b, double w)
{
    m.xx += w * a.x * b.x;
    m.xy += w * (a.x * b.y + a.y * b.x) / 2;
    m.xz += w * (a.x * b.z + a.z * b.x) / 2;
    m.yy += w * a.y * b.y;
    m.yz += w * (a.y * b.z + a.z * b.y) / 2;
    m.zz += w * a.z * b.z;
}

PRINCIPAL_AXES AxesOf(const SECOND_MOMENTS& m, const DEVORU& centre)
{
    return PrincipalAxesFromMoments(m.xx, m.xy, m.xz, m.yy, m.yz, m.zz, centre);
}

double Length(const SEGMENT3& s) { return std::sqrt(SquaredLength(s.end - s.start)); }

// True when every corner of the face names a point of the set.
bool FaceCornersInRange(const FACE& face, const FACE_SET& set)
{
    for (int k = 0; k < face.count; ++k) {
        const int i = face.ring()[k];
        if (i < 0 || i >= set.points.count)
            return false;
    }
    return true;
}

const FACE* FaceOf(int faceIndex, const FACE_SET& set)
{
    if (faceIndex < 0 || faceIndex >= set.faces.count)
        return nullptr;
    const FACE& face = set.faces.data[faceIndex];
    return FaceCornersInRange(face, set) ? &face : nullptr;
}

// f(q0, q(k-1), qk) for the fan triangles of a face of at least three
// corners (checked by FaceOf).
template <class F>
void ForEachFan(const FACE& face, const DEVORU* points, F f)
{
    if (face.count < 3)
        return;
    const DEVORU& q0 = points[face.ring()[0]];
    for (int k = 2; k < face.count; ++k)
        f(q0, points[face.ring()[k - 1]], points[face.ring()[k]]);
}

// Sum of the squares and pairwise products of the values.
double SquaresAndProducts(const double* f, int n)
{
    double s = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            s += f[i] * f[j];
    return s;
}

AXES_ELLIPSOID EllipsoidOfAxes(const PRINCIPAL_AXES& axes, double K)
{
    AXES_ELLIPSOID result;
    if (!axes.valid ||
        !EquivalentSemiAxes(K, axes.values[0], axes.values[1], axes.values[2], result.semiAxes.x,
                            result.semiAxes.y, result.semiAxes.z))
        return AXES_ELLIPSOID();
    result.rotation.setAxes(axes.axes[0], axes.axes[1], axes.axes[2]);
    result.centre = axes.centre;
    result.valid = true;
    return result;
}

}  // namespace

PRINCIPAL_AXES PrincipalAxesFromMoments(double xx, double xy, double xz, double yy, double yz, double zz,
                                        const DEVORU& centre)
{
    PRINCIPAL_AXES result;
    SortedEigenFrame3(xx, xy, xz, yy, yz, zz, result.values[0], result.axes[0], result.values[1], result.axes[1],
                      result.values[2], result.axes[2]);
    result.centre = centre;
    result.valid = true;
    return result;
}

PRINCIPAL_AXES PrincipalAxesOfPoints(const DEVORU* points, int n)
{
    PRINCIPAL_AXES result;
    if (PointCloudAxes(n, points, result.centre, result.values[0], result.axes[0], result.values[1],
                       result.axes[1], result.values[2], result.axes[2]))
        result.valid = true;
    else
        result = PRINCIPAL_AXES();
    return result;
}

PRINCIPAL_AXES PrincipalAxesOfWeightedPoints(const DEVORU* points, int n, const double* weights)
{
    const POINT_RESULT c = WeightedCentroid(points, n, weights);
    if (!c.valid)
        return PRINCIPAL_AXES();
    SECOND_MOMENTS m;
    for (int i = 0; i < n; ++i) {
        const DEVORU p = points[i] - c.point;
        AddOuter(m, p, p, weights[i]);
    }
    return AxesOf(m, c.point);
}

PRINCIPAL_AXES PrincipalAxesOfSegments(const SEGMENT3* segments, int n)
{
    const POINT_RESULT c = SegmentsCentroid(segments, n);
    if (!c.valid)
        return PRINCIPAL_AXES();
    SECOND_MOMENTS m;
    for (int i = 0; i < n; ++i) {
        const double w = Length(segments[i]) / 6;
        const DEVORU a = segments[i].start - c.point, b = segments[i].end - c.point;
        AddOuter(m, a, a, 2 * w);
        AddOuter(m, a, b, 2 * w);  // a b^T + b a^T
        AddOuter(m, b, b, 2 * w);
    }
    return AxesOf(m, c.point);
}

PRINCIPAL_AXES PrincipalAxesOfFace(int faceIndex, const FACE_SET& faceSet)
{
    const FACE* face = FaceOf(faceIndex, faceSet);
    if (!face)
        return PRINCIPAL_AXES();
    const FACE_CENTROID c = FaceCentroidInSet(faceIndex, faceSet);
    if (!c.valid)
        return PRINCIPAL_AXES();
    SECOND_MOMENTS m;
    ForEachFan(*face, faceSet.points.data, [&](const DEVORU& q0, const DEVORU& q1, const DEVORU& q2) {
        const double area = (face->plane.normal | ((q1 - q0) & (q2 - q0))) / 2;
        const DEVORU a = q0 - c.point, b = q1 - c.point, e = q2 - c.point, s = a + b + e;
        for (const DEVORU* q : {&a, &b, &e})
            AddOuter(m, *q, *q, area / 12);
        AddOuter(m, s, s, area / 12);
    });
    return AxesOf(m, c.point);
}

PRINCIPAL_AXES PrincipalAxesOfFaceSet(const FACE_SET& faceSet)
{
    const FACE_CENTROID c = FaceSetCentroid(faceSet);
    if (!c.valid)
        return PRINCIPAL_AXES();
    SECOND_MOMENTS m;
    SolidSecondMoments(faceSet, c.point, m);
    return AxesOf(m, c.point);
}

POINT_RESULT WeightedCentroid(const DEVORU* points, int n, const double* weights)
{
    POINT_RESULT result;
    if (n <= 0)
        return result;
    double total = 0;
    DEVORU sum(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        total += weights[i];
        sum = sum + weights[i] * points[i];
    }
    if (total == 0)
        return result;
    result.point = sum / total;
    result.valid = true;
    return result;
}

POINT_RESULT SegmentsCentroid(const SEGMENT3* segments, int n)
{
    POINT_RESULT result;
    double total = 0;
    DEVORU sum(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        const double L = Length(segments[i]);
        total += L;
        sum = sum + L * (segments[i].start + segments[i].end);
    }
    if (total == 0)
        return result;
    result.point = sum / (2 * total);
    result.valid = true;
    return result;
}

double SumSquaredPlaneDistances(const DEVORU* points, int n, const PLANE& plane)
{
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double f = (plane.normal | points[i]) + plane.d;
        sum += f * f;
    }
    return sum;
}

double WeightedSumSquaredPlaneDistances(const DEVORU* points, int n, const double* weights, const PLANE& plane)
{
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double f = (plane.normal | points[i]) + plane.d;
        sum += weights[i] * f * f;
    }
    return sum;
}

double SegmentsPlaneDistanceIntegral(const SEGMENT3* segments, int n, const PLANE& plane)
{
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double f[2] = {(plane.normal | segments[i].start) + plane.d, (plane.normal | segments[i].end) + plane.d};
        sum += Length(segments[i]) * SquaresAndProducts(f, 2) / 3;
    }
    return sum;
}

double FacePlaneDistanceIntegral(int faceIndex, const FACE_SET& faceSet, const PLANE& plane)
{
    const FACE* face = FaceOf(faceIndex, faceSet);
    if (!face)
        return 0;
    double sum = 0;
    ForEachFan(*face, faceSet.points.data, [&](const DEVORU& q0, const DEVORU& q1, const DEVORU& q2) {
        const double f[3] = {(plane.normal | q0) + plane.d, (plane.normal | q1) + plane.d, (plane.normal | q2) + plane.d};
        sum += (face->plane.normal | ((q1 - q0) & (q2 - q0))) * SquaresAndProducts(f, 3) / 12;
    });
    return sum;
}

double SolidPlaneDistanceIntegral(const FACE_SET& faceSet, const PLANE& plane)
{
    double sum = 0;
    for (int i = 0; i < faceSet.faces.count; ++i) {
        const FACE& face = faceSet.faces.data[i];
        if (!FaceCornersInRange(face, faceSet))
            continue;
        ForEachFan(face, faceSet.points.data, [&](const DEVORU& q0, const DEVORU& q1, const DEVORU& q2) {
            // Six times the signed volume of the tetrahedron from the origin.
            const double volume6 = -face.plane.d * (face.plane.normal | ((q1 - q0) & (q2 - q0)));
            const double f[4] = {plane.d, (plane.normal | q0) + plane.d, (plane.normal | q1) + plane.d,
                                 (plane.normal | q2) + plane.d};
            sum += volume6 * SquaresAndProducts(f, 4) / 60;
        });
    }
    return sum;
}

AXES_ELLIPSOID EquivalentEllipsoid(const PRINCIPAL_AXES& axes) { return EllipsoidOfAxes(axes, 1.1936620731892151); }

AXES_ELLIPSOID EquivalentAxesAlt(const PRINCIPAL_AXES& axes) { return EllipsoidOfAxes(axes, 0.75); }
