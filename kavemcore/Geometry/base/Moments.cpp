/*
 * Turns points, or the volume enclosed by faces, into a centre, six second-moment sums about that
 * centre and sorted principal axes. Data runs one way: the centroid is found first, the sums are
 * taken relative to it, and SortedEigenFrame3 splits them into values and axes. Solids are cut
 * into fan triangles, each joined to an apex to form a signed tetrahedron. On DEVORU, & serves as
 * the cross product and | as the dot product.
 */
#include "Geometry/base/Moments.h"

#include "Geometry/base/Face.h"
#include "Geometry/base/Eigen.h"
#include "Geometry/base/Roots.h"

#include <algorithm>
#include <cmath>

namespace {

// Calls f(face, q0, q(k-1), qk) for the fan triangles of every face of at
// least three corners; a triangle naming a point outside the set is passed
// over.
template <class F>
void ForEachFanTriangle(const FACE_SET& set, F f)
{
    auto corner = [&](const FACE& face, int k) -> const DEVORU* {
        const int i = face.ring()[k];
        return i >= 0 && i < set.points.count ? &set.points.data[i] : nullptr;
    };
    for (int n = 0; n < set.faces.count; ++n) {
        const FACE& face = set.faces.data[n];
        if (face.count < 3)
            continue;
        // A bad first corner drops the whole face, since q0 belongs to all its triangles; a bad
        // later corner drops at most the two triangles that use it.
        const DEVORU* q0 = corner(face, 0);
        for (int k = 2; k < face.count; ++k) {
            const DEVORU* q1 = corner(face, k - 1);
            const DEVORU* q2 = corner(face, k);
            if (q0 && q1 && q2)
                f(face, *q0, *q1, *q2);
        }
    }
}

}  // namespace

bool PointCentroid3(int n, const DEVORU* points, DEVORU& centre)
{
    if (n <= 0)
        return false;
    DEVORU sum(0, 0, 0);
    for (int i = 0; i < n; ++i)
        sum = sum + points[i];
    centre = sum / n;
    return true;
}

void SortedEigenFrame3(double xx, double xy, double xz, double yy, double yz, double zz, double& l1, DEVORU& axis1,
                       double& l2, DEVORU& axis2, double& l3, DEVORU& axis3)
{
    double a[3][3] = {{xx, xy, xz}, {xy, yy, yz}, {xz, yz, zz}};
    double v[3][3];
    // JacobiEigen takes its matrices as row pointers, so the local arrays are wrapped. Afterwards
    // column c of v is read as the axis for value d[c].
    double* aRows[3] = {a[0], a[1], a[2]};
    double* vRows[3] = {v[0], v[1], v[2]};
    double d[3];
    JacobiEigen(3, aRows, d, vRows);

    // A stable sort of the three columns by value.
    int order[3] = {0, 1, 2};
    // Column numbers are sorted, not the values, so d and v stay paired. With d = (5, 3, 1) the
    // order goes 0 1 2, 1 0 2, 1 2 0, 2 1 0; the last is odd, so the third axis is negated.
    for (int i = 1; i < 3; ++i)
        for (int j = i; j > 0 && d[order[j]] < d[order[j - 1]]; --j) {
            const int t = order[j];
            order[j] = order[j - 1];
            order[j - 1] = t;
        }
    // Of the six orders, the three with one exchange are odd.
    const bool odd = (order[0] == 1 && order[1] == 0) || (order[0] == 2 && order[1] == 1) ||
                     (order[0] == 0 && order[1] == 2);
    auto column = [&](int c) { return DEVORU(v[0][c], v[1][c], v[2][c]); };
    l1 = d[order[0]];
    axis1 = column(order[0]);
    l2 = d[order[1]];
    axis2 = column(order[1]);
    l3 = d[order[2]];
    axis3 = odd ? -column(order[2]) : column(order[2]);
}

void Eigenvalues3x3(double xx, double xy, double xz, double yy, double yz, double zz, double l[3])
{
    const double trace = xx + yy + zz;
    const double minors = xx * yy - xy * xy + xx * zz - xz * xz + yy * zz - yz * yz;
    const double det = xx * (yy * zz - yz * yz) - xy * (xy * zz - yz * xz) + xz * (xy * yz - yy * xz);
    double roots[3];
    // The characteristic polynomial is l^3 - trace l^2 + minors l - det, hence the alternating
    // signs. For diag(3, 2, 1) the coefficients are -6, 11 and -6.
    if (SolveCubic(-trace, minors, -det, roots) == 3) {
        std::sort(roots, roots + 3, [](double a, double b) { return a > b; });
        std::copy(roots, roots + 3, l);
        return;
    }
    DEVORU a1, a2, a3;
    // The frame comes out ascending, so its first value goes to l[2] and its last to l[0]; the
    // axes are discarded.
    SortedEigenFrame3(xx, xy, xz, yy, yz, zz, l[2], a1, l[1], a2, l[0], a3);
}

DEVORU SymmetricEigenvector3(const double (*m)[3], double l)
{
    const DEVORU r0(m[0][0] - l, m[0][1], m[0][2]);
    const DEVORU r1(m[1][0], m[1][1] - l, m[1][2]);
    const DEVORU r2(m[2][0], m[2][1], m[2][2] - l);
    const DEVORU c[3] = {r0 & r1, r0 & r2, r1 & r2};
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if ((c[i] | c[i]) > (c[best] | c[best]))
            best = i;
    DEVORU v = c[best];
    return v.setLength(1);
}

bool PointCloudMoments(int n, const DEVORU* points, DEVORU& centre, SECOND_MOMENTS& moments)
{
    if (!PointCentroid3(n, points, centre))
        return false;
    // Clears sums left from an earlier use of the same record; when the centroid fails, moments
    // stays as it was.
    moments = SECOND_MOMENTS();
    for (int i = 0; i < n; ++i) {
        const DEVORU p = points[i] - centre;
        moments.xx += p.x * p.x;
        moments.xy += p.x * p.y;
        moments.xz += p.x * p.z;
        moments.yy += p.y * p.y;
        moments.yz += p.y * p.z;
        moments.zz += p.z * p.z;
    }
    return true;
}

bool PointCloudAxes(int n, const DEVORU* points, DEVORU& centre, double& l1, DEVORU& axis1, double& l2,
                    DEVORU& axis2, double& l3, DEVORU& axis3)
{
    SECOND_MOMENTS m;
    if (!PointCloudMoments(n, points, centre, m))
        return false;
    SortedEigenFrame3(m.xx, m.xy, m.xz, m.yy, m.yz, m.zz, l1, axis1, l2, axis2, l3, axis3);
    return true;
}

bool PlaneFit3D(int n, const DEVORU* points, DEVORU& normal, DEVORU& centre)
{
    if (n <= 2)
        return false;
    double l1, l2, l3;
    DEVORU a2, a3;
    // The least value belongs to the direction in which the points spread least, so axis1 is
    // returned as the normal. Its sign is whatever the decomposition yields.
    return PointCloudAxes(n, points, centre, l1, normal, l2, a2, l3, a3);
}

bool SolidCentroid(const FACE_SET& faceSet, DEVORU& centre)
{
    double weight = 0;
    DEVORU sum(0, 0, 0);
    ForEachFanTriangle(faceSet, [&](const FACE& face, const DEVORU& q0, const DEVORU& q1, const DEVORU& q2) {
        // For a unit normal this is six times the signed volume of the tetrahedron from the origin
        // to the triangle. Signs let the parts outside a solid or a non-convex face cancel.
        const double w = (face.plane.normal | ((q0 - q1) & (q2 - q1))) * face.plane.d;
        weight += w;
        sum = sum + (q0 + q1 + q2) * w;
    });
    if (weight == 0)
        return false;
    // A tetrahedron with its apex at the origin has its centroid at (q0 + q1 + q2) / 4. The common
    // factor six and the overall sign drop out of the quotient.
    centre = sum / (4 * weight);
    return true;
}

void SolidSecondMoments(const FACE_SET& faceSet, const DEVORU& centre, SECOND_MOMENTS& moments)
{
    moments = SECOND_MOMENTS();
    ForEachFanTriangle(faceSet, [&](const FACE& face, const DEVORU& q0, const DEVORU& q1, const DEVORU& q2) {
        const double h = (face.plane.normal | centre) + face.plane.d;
        const DEVORU a = q0 - centre, b = q1 - centre, e = q2 - centre;
        // K is a twentieth of the signed tetrahedron volume, now with centre as apex. Flipping a
        // face's normal together with d changes nothing, but reversing the corner order of the
        // faces flips the sign of the moments.
        const double K = (face.plane.normal | ((b - a) & (b - e))) * h / 120;
        auto square = [&](double DEVORU::*c) {
            return 2 * K * (a.*c * a.*c + b.*c * b.*c + e.*c * e.*c + a.*c * b.*c + a.*c * e.*c + b.*c * e.*c);
        };
        // The integral of x y over a tetrahedron with one corner at the origin, with a, b and e as
        // the other three; square is the same formula with both coordinates equal.
        auto product = [&](double DEVORU::*c, double DEVORU::*g) {
            return K * (2 * (a.*c * a.*g + b.*c * b.*g + e.*c * e.*g) + a.*c * b.*g + a.*g * b.*c + a.*c * e.*g +
                        a.*g * e.*c + b.*c * e.*g + b.*g * e.*c);
        };
        moments.xx += square(&DEVORU::x);
        moments.yy += square(&DEVORU::y);
        moments.zz += square(&DEVORU::z);
        moments.xy += product(&DEVORU::x, &DEVORU::y);
        moments.xz += product(&DEVORU::x, &DEVORU::z);
        moments.yz += product(&DEVORU::y, &DEVORU::z);
    });
}

bool SolidAxes(const FACE_SET& faceSet, DEVORU& centre, double& l1, DEVORU& axis1, double& l2, DEVORU& axis2,
               double& l3, DEVORU& axis3)
{
    if (!SolidCentroid(faceSet, centre))
        return false;
    SECOND_MOMENTS m;
    SolidSecondMoments(faceSet, centre, m);
    SortedEigenFrame3(m.xx, m.xy, m.xz, m.yy, m.yz, m.zz, l1, axis1, l2, axis2, l3, axis3);
    return true;
}

bool EquivalentSemiAxes(double K, double a, double b, double c, double& A, double& B, double& C)
{
    // A solid ellipsoid has moment a = (4 pi / 15) A^3 B C, so the logarithm of K a is 3 ln A + ln
    // B + ln C, and the three equations become linear.
    const double u = std::log(K * std::fabs(a)), v = std::log(K * std::fabs(b)), w = std::log(K * std::fabs(c));
    // Solves that system. If K times each moment is 32, each exponent is 2 ln 32 / 10 = ln 2 and
    // each semi-axis is 2, matching 2^5 = 32.
    const double la = (4 * u - v - w) / 10, lb = (4 * v - w - u) / 10, lc = (4 * w - u - v) / 10;
    // NaN (from infinities of both signs) fails too.
    auto inRange = [](double x) { return x >= -307 && x <= 308; };
    if (!inRange(la) || !inRange(lb) || !inRange(lc))
        return false;
    A = std::exp(la);
    B = std::exp(lb);
    C = std::exp(lc);
    return true;
}

bool EllipsoidSemiAxes(double a, double b, double c, double& A, double& B, double& C)
{
    // EquivalentSemiAxes takes absolute values, so negative moments must be stopped here; the
    // negated test also stops NaN.
    if (!(a > 0 && b > 0 && c > 0))
        return false;
    return EquivalentSemiAxes(1.1936620731892151, a, b, c, A, B, C);  // 15 / (4 pi)
}
