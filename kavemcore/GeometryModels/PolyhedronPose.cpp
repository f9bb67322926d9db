/*
 * Brings polyhedra into a standard position by their volume integrals and derives from two such
 * positions the map between the bodies. CanonicalPose triangulates, centres and scales the body,
 * then feeds its inertia tensor to PrincipalAxes; when two moments agree, the third-order and,
 * failing that, the fourth-order moments settle the turn about the remaining axis. The vertices
 * and the pose are changed side by side, so a step applied to one must be applied to the other.
 * AlignPolyhedra does this for both bodies, picks a half turn by comparing their extents and
 * chains the maps.
 */
#include "GeometryModels/PolyhedronPose.h"

#include "Geometry/base/Moments.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <numbers>

namespace {

// Principal moments within this ratio count as equal.
constexpr double EQUAL_RATIO = 1.001;
// Turning moments below this are taken as zero.
constexpr double TURN_LIMIT = 1e-9;

// The integral of x^i y^j over the tetrahedron (origin, p0, p1, p2), signed
// by its orientation: the product of i + j linear forms over the unit
// simplex, term by term (a^b^c over the simplex is a! b! c! / (a+b+c+3)!).
double PlaneMonomial(const DEVORU& p0, const DEVORU& p1, const DEVORU& p2, int i, int j)
{
    // Each code is a base-3 number whose digits say which corner each of the k factors takes; the
    // first i factors use x, the others y. For corners (1,0,0), (0,1,0), (0,0,1) and x^2 just the
    // code 0 counts: 2! * 1 / 5! = 1/60. The factorial table ends at 7!, so i + j may be at most
    // 4.
    static const double factorial[8] = {1, 1, 2, 6, 24, 120, 720, 5040};
    const int k = i + j;
    const DEVORU* p[3] = {&p0, &p1, &p2};
    int tuples = 1;
    for (int t = 0; t < k; ++t)
        tuples *= 3;
    double sum = 0;
    for (int code = 0; code < tuples; ++code) {
        int counts[3] = {0, 0, 0};
        double term = 1;
        int rest = code;
        for (int t = 0; t < k; ++t) {
            const int a = rest % 3;
            rest /= 3;
            ++counts[a];
            term *= t < i ? p[a]->x : p[a]->y;
        }
        sum += term * factorial[counts[0]] * factorial[counts[1]] * factorial[counts[2]];
    }
    const double det = (p0 & p1) | p2;
    return det * sum / factorial[k + 3];
}

// Sums of x^i y^j over the body, one per (i, j) of the list.
void PlaneMoments(int count, const TRIANGLE_PAGES& pages, const DEVORU* vertices, int terms, const int (*ij)[2],
                  double* out)
{
    std::fill(out, out + terms, 0.0);
    for (int t = 0; t < count; ++t) {
        const uint32_t* tri = pages.triangle(t);
        for (int m = 0; m < terms; ++m)
            out[m] += PlaneMonomial(vertices[tri[0]], vertices[tri[1]], vertices[tri[2]], ij[m][0], ij[m][1]);
    }
}

void TurnAboutZ(int n, DEVORU* vertices, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < n; ++i) {
        const DEVORU v = vertices[i];
        vertices[i] = DEVORU(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
    }
}

void TurnAll(int n, DEVORU* vertices, const SPIN& spin)
{
    for (int i = 0; i < n; ++i)
        vertices[i] = spin(vertices[i]);
}

BASIS Rotation(const SPIN& spin)
{
    return BASIS(spin, DEVORU(0, 0, 0), 1, 1);
}


}  // namespace

void TetrahedronInertia(const DEVORU& p0, const DEVORU& p1, const DEVORU& p2, const DEVORU& o, double& ixx,
                        double& ixy, double& ixz, double& iyy, double& iyz, double& izz)
{
    const DEVORU q[4] = {p0, p1, p2, o};
    // The triple product is six times the signed volume, so g is a tenth of that volume. The
    // integral of x^2 is g times the sum of x_i * x_j over pairs i <= j; that of xy is g / 2 times
    // the sum over ordered pairs, equal corners counted twice. For the origin and the three unit
    // points g = 1/60, which adds 2/60 to ixx.
    const double g = (((p0 - o) & (p1 - o)) | (p2 - o)) / 60;
    auto square = [&](double DEVORU::*c) {
        double s = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i; j < 4; ++j)
                s += q[i].*c * q[j].*c;
        return s;
    };
    auto product = [&](double DEVORU::*a, double DEVORU::*b) {
        double s = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                s += (i == j ? 2 : 1) * q[i].*a * q[j].*b;
        return s;
    };
    const double xx = square(&DEVORU::x), yy = square(&DEVORU::y), zz = square(&DEVORU::z);
    ixx += g * (yy + zz);
    iyy += g * (xx + zz);
    izz += g * (xx + yy);
    ixy -= g / 2 * product(&DEVORU::x, &DEVORU::y);
    ixz -= g / 2 * product(&DEVORU::x, &DEVORU::z);
    iyz -= g / 2 * product(&DEVORU::y, &DEVORU::z);
}

void InertiaTensor(int count, const TRIANGLE_PAGES& pages, const DEVORU* vertices, double& ixx, double& ixy,
                   double& ixz, double& iyy, double& iyz, double& izz)
{
    // The signed tetrahedra of a closed surface cancel outside the body, so the origin need not
    // lie inside it.
    ixx = ixy = ixz = iyy = iyz = izz = 0;
    const DEVORU origin(0, 0, 0);
    for (int t = 0; t < count; ++t) {
        const uint32_t* tri = pages.triangle(t);
        TetrahedronInertia(vertices[tri[0]], vertices[tri[1]], vertices[tri[2]], origin, ixx, ixy, ixz, iyy, iyz,
                           izz);
    }
}

int PrincipalAxes(double ixx, double ixy, double ixz, double iyy, double iyz, double izz, DEVORU& e1, DEVORU& e2,
                  DEVORU& e3)
{
    const double m[3][3] = {{ixx, ixy, ixz}, {ixy, iyy, iyz}, {ixz, iyz, izz}};
    // Coefficients of the characteristic polynomial l^3 + p2 l^2 + p1 l + p0. Shifting l by p2 / 3
    // removes the square term, and the three real roots then come from the cosine formula.
    const double p2 = -(ixx + iyy + izz);
    const double p1 = ixx * iyy - ixy * ixy + ixx * izz - ixz * ixz + iyy * izz - iyz * iyz;
    const double p0 = -(ixx * (iyy * izz - iyz * iyz) - ixy * (ixy * izz - iyz * ixz) + ixz * (ixy * iyz - iyy * ixz));
    // A symmetric matrix has real roots, so q is negative through rounding alone; the root below
    // needs it at 0 or more.
    double q = p2 * p2 / 3 - p1;
    if (q < 0)
        q = 0;
    const double r = -(2 * p2 * p2 * p2 / 27 - p1 * p2 / 3 + p0) / 2;
    // Taking the larger of the two keeps r / rho within -1 to 1 when rounding pushes r too far.
    // Zero means a triple root, which leaves no axis to prefer.
    const double rho = std::max(std::sqrt(q * q * q / 27), std::fabs(r));
    if (rho == 0)
        return POSE_ALL_EQUAL;
    const double phi = std::acos(std::clamp(r / rho, -1.0, 1.0)) / 3;
    const double mm = 2 * std::sqrt(q / 3);
    double l[3] = {mm * std::cos(phi) - p2 / 3, -mm * std::cos(phi + std::numbers::pi / 3) - p2 / 3,
                   -mm * std::cos(phi - std::numbers::pi / 3) - p2 / 3};
    std::sort(l, l + 3, [](double a, double b) { return a > b; });
    // Moments 5, 4.996 and 3: 5 is below 1.001 * 4.996 = 5.000996, so the larger two count as
    // equal and e1 is the axis of 3. In the two cases with one equal pair e2 and e3 are not
    // written.
    if (l[0] < EQUAL_RATIO * l[1]) {
        if (l[1] < EQUAL_RATIO * l[2])
            return POSE_ALL_EQUAL;
        e1 = SymmetricEigenvector3(m, l[2]);
        return POSE_LARGEST_EQUAL;
    }
    if (l[2] * EQUAL_RATIO > l[1]) {
        e1 = SymmetricEigenvector3(m, l[0]);
        return POSE_SMALLEST_EQUAL;
    }
    e1 = SymmetricEigenvector3(m, l[0]);
    e2 = SymmetricEigenvector3(m, l[1]);
    e3 = e1 & e2;
    return POSE_DISTINCT;
}

bool ThirdOrderTurn(int count, const TRIANGLE_PAGES& pages, int n, DEVORU* vertices, double& angle)
{
    static const int ij[4][2] = {{3, 0}, {2, 1}, {1, 2}, {0, 3}};
    double m[4];
    PlaneMoments(count, pages, vertices, 4, ij, m);
    // The moment of (x + iy)^3 is b - ia, and a turn by an angle adds three times that angle to
    // its phase. With a = b = 1 the phase is -45 degrees and the turn 15 degrees.
    const double a = m[3] - 3 * m[1];
    const double b = m[0] - 3 * m[2];
    if (std::fabs(a) < TURN_LIMIT && std::fabs(b) < TURN_LIMIT)
        return false;
    // The turn that makes the moment of (x + iy)^3 real and positive.
    angle = std::atan2(a, b) / 3;
    TurnAboutZ(n, vertices, angle);
    return true;
}

bool FourthOrderTurn(int count, const TRIANGLE_PAGES& pages, int n, DEVORU* vertices, double& angle)
{
    static const int ij[5][2] = {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}};
    double m[5];
    PlaneMoments(count, pages, vertices, 5, ij, m);
    const double a = 6 * m[2] - m[0] - m[4];
    const double b = 4 * (m[1] - m[3]);
    if (std::fabs(a) < TURN_LIMIT && std::fabs(b) < TURN_LIMIT)
        return false;
    // The moment of (x + iy)^4 is -a + ib and turns with four times the
    // angle: this turn makes it real and positive whatever the body's turn
    // about z was, as the third-order turn does with its moment; a half
    // turn about x or y keeps it so.
    angle = -std::atan2(b, -a) / 4;
    TurnAboutZ(n, vertices, angle);
    return true;
}

void SupportValues(int n, const DEVORU* vertices, int k, const DEVORU* directions, double* values)
{
    // Starting from 0 loses nothing for a body centred on its centroid, which reaches at least to
    // 0 in every direction.
    for (int j = 0; j < k; ++j) {
        double best = 0;
        for (int i = 0; i < n; ++i)
            best = std::max(best, vertices[i] | directions[j]);
        values[j] = best;
    }
}

int HalfTurnOfSums(const double* sums)
{
    auto least = [&](int s) {
        for (int t = 0; t < 4; ++t)
            if (sums[s] > sums[t])
                return false;
        return true;
    };
    // A half turn that ties with no turn wins: four equal sums give 1, and 0 comes back just when
    // the first sum is smaller than the other three.
    for (int s = 1; s < 4; ++s)
        if (least(s))
            return s;
    return 0;
}

int CanonicalPose(const POLYHEDRON& polyhedron, DEVORU* normalised, BASIS& pose)
{
    const int n = polyhedron.vertexCount;
    TRIANGLE_PAGES pages;
    const int count = TriangulateToPages(polyhedron, pages);
    if (count < 0)
        return POSE_NO_VOLUME;
    DEVORU centroid;
    const double volume = VolumeAndCentroid(count, pages, polyhedron.vertices, n, centroid);
    if (volume == 0)
        return POSE_NO_VOLUME;
    // Volume grows with the cube of the scale, so a body of volume 8 is scaled by 1/2. With the
    // volume at 1, fixed limits such as TURN_LIMIT do not depend on the body's size.
    const double s = 1 / std::cbrt(volume);
    for (int i = 0; i < n; ++i)
        normalised[i] = (polyhedron.vertices[i] - centroid) * s;
    pose = BASIS(getIdentitySpin(), centroid * -s, s, 6);

    double ixx, ixy, ixz, iyy, iyz, izz;
    InertiaTensor(count, pages, normalised, ixx, ixy, ixz, iyy, iyz, izz);
    DEVORU e1, e2, e3;
    const int code = PrincipalAxes(ixx, ixy, ixz, iyy, iyz, izz, e1, e2, e3);
    if (code == POSE_ALL_EQUAL)
        return code;
    // setAxes gives the turn from the coordinate axes to e1, e2, e3; its inverse carries the
    // body's axes onto x, y and z. With an equal pair there is one distinct axis, and it goes to z
    // because the later turns are about z.
    SPIN turn;
    if (code == POSE_DISTINCT) {
        turn.setAxes(e1, e2, e3);
        turn = ~turn;
    } else {
        getspin(turn, e1, DEVORU(0, 0, 1), nullptr);
    }
    TurnAll(n, normalised, turn);
    // The right operand of >> acts first, so each new step goes on the left of the pose so far.
    pose = Rotation(turn) >> pose;
    if (code == POSE_DISTINCT)
        return code;

    double angle = 0;
    // The fourth order is tried when the third turned nothing, so angle belongs to the one turn
    // made. If both fail, the vertices and pose keep the steps done so far.
    if (!ThirdOrderTurn(count, pages, n, normalised, angle) && !FourthOrderTurn(count, pages, n, normalised, angle))
        return code == POSE_SMALLEST_EQUAL ? POSE_SMALLEST_NO_TURN : POSE_LARGEST_NO_TURN;
    pose = Rotation(SPIN(DEVORU(0, 0, 1), angle)) >> pose;
    if (code == POSE_SMALLEST_EQUAL) {
        // The distinct axis, here that of the largest moment, moves from z to x, where a body with
        // three distinct moments has it too. The vertex formula is the quarter turn about y
        // written out: x takes z, and z takes -x.
        for (int i = 0; i < n; ++i)
            normalised[i] = DEVORU(normalised[i].z, normalised[i].y, -normalised[i].x);
        pose = Rotation(SPIN(DEVORU(0, 1, 0), std::numbers::pi / 2)) >> pose;
    }
    return code;
}

int AlignPolyhedra(const POLYHEDRON& first, const POLYHEDRON& second, BASIS& result)
{
    std::vector<DEVORU> a(first.vertexCount), b(second.vertexCount);
    BASIS poseA, poseB;
    const int codeA = CanonicalPose(first, a.data(), poseA);
    // Failure codes are 3 to 6, so the first body reports 13 to 16 and the second 23 to 26; result
    // is then not written.
    if (codeA > POSE_SMALLEST_EQUAL)
        return 10 + codeA;
    const int codeB = CanonicalPose(second, b.data(), poseB);
    if (codeB > POSE_SMALLEST_EQUAL)
        return 20 + codeB;

    const double d = 1 / std::sqrt(3.0);
    DEVORU directions[14] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Bits 0, 1 and 2 of i choose the signs of x, y and z, which gives the eight unit diagonals
    // after the six axis directions.
    for (int i = 0; i < 8; ++i)
        directions[6 + i] = DEVORU(i & 1 ? -d : d, i & 2 ? -d : d, i & 4 ? -d : d);
    double hA[14], hB[14];
    SupportValues(static_cast<int>(b.size()), b.data(), 14, directions, hB);
    // The sums for no turn and for the half turns about x, y and z in turn.
    double sums[4];
    // The flips build on one another: after x, a flip about z makes the half turn about y, and
    // another about x makes the one about z. Turning the directions instead of the vertices gives
    // the same extents, as a half turn is its own inverse.
    static const DEVORU flips[4] = {{1, 1, 1}, {1, -1, -1}, {-1, -1, 1}, {1, -1, -1}};
    for (int step = 0; step < 4; ++step) {
        for (DEVORU& v : directions)
            v = DEVORU(v.x * flips[step].x, v.y * flips[step].y, v.z * flips[step].z);
        SupportValues(static_cast<int>(a.size()), a.data(), 14, directions, hA);
        sums[step] = 0;
        for (int j = 0; j < 14; ++j)
            sums[step] += std::fabs(hA[j] - hB[j]);
    }
    static const DEVORU axes[4] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int turn = HalfTurnOfSums(sums);
    const SPIN half = turn ? SPIN(axes[turn], std::numbers::pi) : getIdentitySpin();
    // Read from the right: the first body into its pose, the half turn, then back out of the
    // second's pose, which also restores the second's size and place. Success does not say how
    // well the bodies match, as the sums are compared only with one another.
    result = BASIS(~static_cast<const CONFORM&>(poseB), poseB.flags) >> (Rotation(half) >> poseA);
    return 0;
}
