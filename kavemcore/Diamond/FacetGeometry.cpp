/*
 * Stateless plane and line arithmetic built up from two determinants. Det3 gives the plane through
 * three points and, by Cramer's rule, the point shared by three planes; Det2 does the same for
 * plan lines and also gives the turn at a polygon corner. Normals keep whatever length the input
 * gives them, so the kZero tests on determinants and plane values depend on the model's scale. The
 * sign of a normal follows the order of the points, which matters to callers that compare sides.
 */
#include "Diamond/FacetGeometry.h"

#include <cmath>
#include <numbers>

namespace facet {

double Det2(double a, double b, double c, double d)
{
    return a * d - b * c;
}

// The arguments are the rows of the matrix, top to bottom.
double Det3(double a, double b, double c, double d, double e, double f, double g, double h, double i)
{
    return a * e * i - a * f * h + f * b * g - i * b * d + h * d * c - g * e * c;
}

void BisectorApex(DEVORU& out, double x1, double y1, double x2, double y2, double angle)
{
    const double mx = (x1 + x2) / 2;
    const double my = (y1 + y2) / 2;
    double x = 0;
    double y = 0;
    // The bisector satisfies (x - mx)(x2 - x1) + (y - my)(y2 - y1) = 0; it is solved for y at x =
    // 0, or for x at y = 0 when the segment is horizontal and the first division would fail. The
    // segment (2, -1) to (2, 1) at 45 degrees gives the apex (0, 0, 2).
    if (std::fabs(y2 - y1) >= kZero) {
        y = my + mx * (x2 - x1) / (y2 - y1);
    } else {
        x = mx + my * (y2 - y1) / (x2 - x1);
    }
    out = DEVORU(x, y, std::hypot(x - mx, y - my) * std::tan(angle));
}

// The normal is (q - p) x (r - p): its length is twice the triangle's area, and swapping two
// points flips all four coefficients. The points (1,0,0), (0,1,0), (0,0,1) give x + y + z - 1 = 0.
// Collinear points give a zero normal.
Plane PlaneThroughPoints(const DEVORU& p, const DEVORU& q, const DEVORU& r)
{
    Plane plane;
    plane.A = Det3(p.y, p.z, 1, q.y, q.z, 1, r.y, r.z, 1);
    plane.B = Det3(p.z, p.x, 1, q.z, q.x, 1, r.z, r.x, 1);
    plane.C = Det3(p.x, p.y, 1, q.x, q.y, 1, r.x, r.y, 1);
    plane.D = -Det3(p.x, p.y, p.z, q.x, q.y, q.z, r.x, r.y, r.z);
    return plane;
}

Plane TiltedSegmentPlane(double x1, double y1, double x2, double y2, double z0, double angle)
{
    DEVORU apex;
    BisectorApex(apex, x1, y1, x2, y2, angle);
    // BisectorApex measures its height from zero, so the segment's own height is added before the
    // plane is formed.
    apex.z += z0;
    return PlaneThroughPoints(DEVORU(x1, y1, z0), DEVORU(x2, y2, z0), apex);
}

PlanLine LineThroughPoints2D(double x1, double y1, double x2, double y2)
{
    return PlanLine{y2 - y1, x1 - x2, y1 * x2 - y2 * x1};
}

// The second point lies one unit away, which makes the line's normal unit length.
PlanLine LineThroughPointAtAngle2D(double x, double y, double angle)
{
    return LineThroughPoints2D(x, y, x + std::cos(angle), y + std::sin(angle));
}

// (a, b) and (c, d) are the normals of the two lines; near-perpendicular ones skip the division by
// their dot product.
double AngleBetweenLines2D(double a, double b, double c, double d)
{
    const double dot = a * c + b * d;
    if (std::fabs(dot) >= kZero) {
        return std::fabs(std::atan((a * d - c * b) / dot));
    }
    return std::numbers::pi / 2;
}

void IntersectPlanLines(double& x, double& y, const PlanLine& l1, const PlanLine& l2)
{
    const double D = Det2(l1.a, l1.b, l2.a, l2.b);
    if (std::fabs(D) > kZero) {
        x = Det2(-l1.c, l1.b, -l2.c, l2.b) / D;
        y = Det2(l1.a, -l1.c, l2.a, -l2.c) / D;
        return;
    }
    // Averaging c gives the midway line when both lines carry the same normal: x - 1 = 0 and x - 3
    // = 0 give (2, 0).
    const double m = (l1.c + l2.c) / 2;
    if (std::fabs(l1.b) >= kZero) {
        x = 0;
        y = -m / l1.b;
    } else {
        x = -m / l1.a;
        y = 0;
    }
}

void OffsetLine2D(PlanLine& line, double distance)
{
    double n = std::sqrt(line.a * line.a + line.b * line.b);
    // Dividing by a negative length turns c negative, which puts the origin on the negative side;
    // subtracting the distance then moves the line outwards. For 3x + 4y + 10 = 0 and distance 1,
    // n is -5 and c goes from 10 to -2 to -3. A line through the origin moves along its given
    // normal.
    if (line.c >= kZero) {
        n = -n;
    }
    if (std::fabs(n) >= kZero) {
        line.a /= n;
        line.b /= n;
        line.c = line.c / n - distance;
    }
}

bool IntersectThreePlanes(DEVORU& out, const Plane& p1, const Plane& p2, const Plane& p3)
{
    const double T = Det3(p1.A, p1.B, p1.C, p2.A, p2.B, p2.C, p3.A, p3.B, p3.C);
    // Written as a negated comparison so that a NaN determinant is rejected too.
    if (!(std::fabs(T) >= kZero)) {
        out = DEVORU(0, 0, 0);
        return false;
    }
    out = DEVORU(Det3(-p1.D, p1.B, p1.C, -p2.D, p2.B, p2.C, -p3.D, p3.B, p3.C) / T,
                 Det3(p1.A, -p1.D, p1.C, p2.A, -p2.D, p2.C, p3.A, -p3.D, p3.C) / T,
                 Det3(p1.A, p1.B, -p1.D, p2.A, p2.B, -p2.D, p3.A, p3.B, -p3.D) / T);
    return true;
}

int SignWithTolerance(double x)
{
    if (std::fabs(x) < kZero) {
        return 0;
    }
    return x > 0 ? 1 : -1;
}

bool IsConvexPlanPolygon(const std::vector<DEVORU>& points)
{
    const size_t n = points.size();
    if (n == 0) {
        return true;
    }
    std::vector<DEVORU> edges(n);
    for (size_t i = 0; i < n; ++i) {
        edges[i] = points[(i + 1) % n] - points[i];
    }
    int sign = 0;
    for (size_t k = 0; k < n; ++k) {
        const DEVORU& e = edges[k];
        const DEVORU& f = edges[(k + 1) % n];
        // The cross product of neighbouring edges: positive for a left turn, negative for a right
        // one.
        const int s = SignWithTolerance(Det2(e.x, f.x, e.y, f.y));
        if (s == 0) {
            continue;
        }
        if (sign != 0 && s != sign) {
            return false;
        }
        sign = s;
    }
    return true;
}

// True when S lies on the origin's side of plane PQR and R on the origin's side of plane PQS. D is
// the plane's value at the origin, so its sign names that side; a plane through the origin fails
// the test.
bool OriginSideTest(const DEVORU& p, const DEVORU& q, const DEVORU& r, const DEVORU& s)
{
    const Plane first = PlaneThroughPoints(p, q, r);
    const Plane second = PlaneThroughPoints(p, q, s);
    const int s1 = SignWithTolerance(first.D);
    const int s2 = SignWithTolerance(second.D);
    return s1 != 0 && SignWithTolerance(first.at(s)) == s1 && s2 != 0 && SignWithTolerance(second.at(r)) == s2;
}

double DevoruLength3(double x, double y, double z)
{
    return std::sqrt(x * x + y * y + z * z);
}

double TriangleHeight(const DEVORU& p, const DEVORU& q, const DEVORU& r)
{
    const DEVORU qr = r - q;
    const DEVORU pq = q - p;
    const DEVORU pr = r - p;
    const double a = DevoruLength3(qr.x, qr.y, qr.z);
    const double b = DevoruLength3(pq.x, pq.y, pq.z);
    const double c = DevoruLength3(pr.x, pr.y, pr.z);
    const double s = (a + b + c) / 2;
    // Heron's area, doubled and divided by the base QR, so Q and R must differ. With QR = 3, PQ =
    // 4 and PR = 5, the area is 6 and the height 4. The fabs keeps rounding on a flat triangle
    // from putting a negative number under the root.
    return 2 * std::sqrt(std::fabs(s * (s - a) * (s - b) * (s - c))) / a;
}

double AngleBetweenDirections(const DEVORU& u, const DEVORU& v)
{
    const double lengths = DevoruLength3(u.x, u.y, u.z) * DevoruLength3(v.x, v.y, v.z);
    if (!(lengths >= kZero)) {
        return 0;
    }
    // Rounding can push the cosine of parallel directions just past 1, where acos would return
    // NaN.
    const double c = std::fmax(-1.0, std::fmin(1.0, (u.x * v.x + u.y * v.y + u.z * v.z) / lengths));
    const double angle = std::acos(c);
    return angle > std::numbers::pi / 2 ? std::numbers::pi - angle : angle;
}

double PlaneTilt(const DEVORU& p, const DEVORU& q, const DEVORU& r)
{
    const Plane plane = PlaneThroughPoints(p, q, r);
    // The folded angle makes the sign of the normal, and so the order of the points, irrelevant.
    return AngleBetweenDirections(DEVORU(0, 0, 1), DEVORU(plane.A, plane.B, plane.C));
}

Plane PlaneFromNormalAndPoint(const DEVORU& normal, const DEVORU& point)
{
    return Plane{normal.x, normal.y, normal.z, -(normal.x * point.x + normal.y * point.y + normal.z * point.z)};
}

void ProjectPointOnPlane(DEVORU& point, const Plane& plane)
{
    const double h = plane.A * plane.A + plane.B * plane.B + plane.C * plane.C;
    if (h == 0) {
        point = DEVORU(0, 0, 0);
        return;
    }
    // Dividing by the squared length cancels the scale of the unnormalised normal.
    const double t = plane.at(point) / h;
    point = DEVORU(point.x - t * plane.A, point.y - t * plane.B, point.z - t * plane.C);
}

bool IntersectLineWithPlane(DEVORU& out, const DEVORU& p, const DEVORU& v, const Plane& plane)
{
    const double den = v.x * plane.A + v.y * plane.B + v.z * plane.C;
    if (!(den >= kZero)) {
        return false;
    }
    // t is subtracted, and may have either sign: from (0, 0, 5) along +z to z - 2 = 0, t is 3 and
    // the hit is at z = 2, behind the start.
    const double t = (p.x * plane.A + p.y * plane.B + p.z * plane.C + plane.D) / den;
    out = DEVORU(p.x - t * v.x, p.y - t * v.y, p.z - t * v.z);
    return true;
}

}  // namespace facet
