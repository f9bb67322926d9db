/*
 * Builds, orients and intersects lines, circles and planes for the cut plug-ins. Constructions
 * compute raw coefficients and pass them through a normaliser, which scales to a unit normal and
 * picks one of the two possible signs, so later evaluations have a predictable sign. Three-plane
 * intersections go through the matrix code: the normals become rows, SolveLinear3 inverts them and
 * multiplies by the distances. Degenerate input is mostly caught by comparing a length or
 * determinant with exactly zero, and the value forms turn such a refusal into a zero plane or
 * point. No state is kept between calls.
 */
#include "cutplugins/skeleton/CutGeometry.h"

#include <cmath>

namespace {

// 2^-23: how far circles may nest and still count as touching.
constexpr double kNestTolerance = 1.1920928955078125e-7;
// 2^-52: a normal component below this counts as zero.
constexpr double kAxisTolerance = 2.220446049250313e-16;

// Zero counts as positive, so the orientation rules below test a component for zero first and move
// on to the next one.
double Sign(double v) { return v < 0 ? -1.0 : 1.0; }

}  // namespace

// ---- plane geometry

double& Point2Coord(CutPoint2& point, int index) { return index == 0 ? point.x : point.y; }

int NormalizePoint2(CutPoint2& point)
{
    const double length = std::sqrt(point.x * point.x + point.y * point.y);
    if (length == 0) {
        return 0;
    }
    point.x /= length;
    point.y /= length;
    return 1;
}

CutPoint2 MakeUnit2From(CutPoint2 vector)
{
    NormalizePoint2(vector);
    return vector;
}

CutPoint2 MakeUnit2XY(double x, double y) { return MakeUnit2From({x, y}); }

double Distance2(CutPoint2 p, CutPoint2 q) { return std::hypot(q.x - p.x, q.y - p.y); }

void SetLine2ThroughPoints(CutLine2& line, CutPoint2 p0, CutPoint2 p1)
{
    const double dx = p1.x - p0.x;
    const double dy = p1.y - p0.y;
    // The raw line is (dy, -dx, c0). For (1, 0) and (1, 2) that is (2, 0, 2), scaled to x = 1;
    // with the points swapped all three signs flip, s becomes -1 and the same line comes out.
    const double c0 = p0.x * dy - p0.y * dx;
    double s;
    if (c0 != 0) {
        s = Sign(c0);
    } else if (dy != 0) {
        // This rule for lines through the origin is not the one in NormalizeLine2: through (0, 0)
        // and (1, -1) it gives a and b both negative, where NormalizeLine2 would make b positive.
        // Code that reads the sign of EvalLine2 depends on which of the two built the line.
        s = -Sign(dy);
    } else {
        s = Sign(dx);
    }
    const double scale = s / std::sqrt(dx * dx + dy * dy);
    line = {dy * scale, -dx * scale, c0 * scale};
}

CutLine2 MakeLine2ThroughPoints(CutPoint2 p0, CutPoint2 p1)
{
    CutLine2 line;
    SetLine2ThroughPoints(line, p0, p1);
    return line;
}

int NormalizeLine2(CutLine2& line)
{
    const double length = std::sqrt(line.a * line.a + line.b * line.b);
    if (length == 0) {
        return 0;
    }
    double s;
    if (line.c != 0) {
        s = Sign(line.c);
    } else if (line.b != 0) {
        s = Sign(line.b);
    } else {
        s = Sign(line.a);
    }
    // One factor scales all three values, so the line itself stays put: 3x + 4y = -10 becomes
    // (-0.6, -0.8, 2).
    const double scale = s / length;
    line = {line.a * scale, line.b * scale, line.c * scale};
    return 1;
}

int MakeLine2WithNormal(CutPoint2 n, CutPoint2 p, CutLine2& out)
{
    out = {n.x, n.y, Dot2(n, p)};
    return NormalizeLine2(out);
}

int MakeLine2WithDirection(CutPoint2 v, CutPoint2 p, CutLine2& out)
{
    // The normal is v turned a quarter clockwise. Direction (1, 0) through (0, 3) gives (0, -1,
    // -3), which normalises to y = 3.
    out = {v.y, -v.x, v.y * p.x - v.x * p.y};
    return NormalizeLine2(out);
}

CutPoint2 Line2Normal(const CutLine2& line) { return MakeUnit2XY(line.a, line.b); }

double EvalLine2(const CutLine2& line, double x, double y) { return line.a * x + line.b * y - line.c; }

int IntersectLines2(const CutLine2& l1, const CutLine2& l2, CutPoint2& out)
{
    const double e = l1.a * l2.b - l1.b * l2.a;
    if (e == 0) {
        return 0;
    }
    out = {(l2.b * l1.c - l1.b * l2.c) / e, (l1.a * l2.c - l2.a * l1.c) / e};
    return 1;
}

CutCircle2 MakeCircle2(CutPoint2 centre, double radius) { return {centre, radius}; }

int IntersectCircles2(const CutCircle2& c1, const CutCircle2& c2, CutPoint2& out1, CutPoint2& out2)
{
    const double dx = c2.centre.x - c1.centre.x;
    const double dy = c2.centre.y - c1.centre.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double r1 = c1.radius;
    const double r2 = c2.radius;
    // Concentric circles have no direction to meet along.
    if (!(d > 0) || d > r1 + r2) {
        return 0;
    }
    // One circle lies inside the other. Radii 5 and 2 touch from inside at d = 3, and the
    // tolerance lets d fall short of that by about 1.2e-7 before the pair is refused. It is an
    // absolute length, not relative to the radii.
    if ((d < r1 && r1 - kNestTolerance > d + r2) || (d < r2 && r2 - kNestTolerance > d + r1)) {
        return 0;
    }
    // Signed distance from the first centre to the common chord, and h is half that chord. Centres
    // (0, 0) and (6, 0) with radii 5 give a = 3 and h = 4, hence (3, 4) and (3, -4).
    const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
    // Within the touching tolerance h² may fall just below zero.
    const double h = std::sqrt(std::fmax(r1 * r1 - a * a, 0.0));
    const CutPoint2 foot{c1.centre.x + a * dx / d, c1.centre.y + a * dy / d};
    out1 = {foot.x - h * dy / d, foot.y + h * dx / d};
    out2 = {foot.x + h * dy / d, foot.y - h * dx / d};
    return 1;
}

int SolveQuadratic(double a, double b, double c, double roots[2])
{
    const double discriminant = b * b - 4 * a * c;
    if (discriminant < 0) {
        roots[0] = roots[1] = 0;
        return 0;
    }
    const double root = std::sqrt(discriminant);
    // For positive a this is the larger root. IntersectLineCircle2 relies on that for the order of
    // its points; its a is 1 + o², which is never zero.
    roots[0] = (root - b) / (2 * a);
    roots[1] = (-b - root) / (2 * a);
    return 1;
}

int IntersectLineCircle2(const CutCircle2& circle, const CutLine2& line, CutPoint2& out1, CutPoint2& out2)
{
    const double cx = circle.centre.x;
    const double cy = circle.centre.y;
    const double r = circle.radius;
    // Tests the positive side only; a line too far off on the other side is refused by the
    // negative discriminant below. The comparison with r needs a normalised line.
    if (EvalLine2(line, cx, cy) > r) {
        return 0;
    }
    const CutPoint2 n = MakeUnit2XY(line.a, line.b);
    const CutPoint2 foot = line.c * n;
    double roots[2];
    if (std::fabs(n.y) > kAxisTolerance) {
        // Writes the line as y = o (x - foot.x) + foot.y, so that y - cy = o x + f, and puts it
        // into the circle equation. For radius 5 round the origin and y = 3, f is 3 and x² - 16 =
        // 0 gives (4, 3) and (-4, 3).
        const double o = -n.x / n.y;
        const double f = (foot.y - cy) - o * foot.x;
        if (!SolveQuadratic(1 + o * o, 2 * o * f - 2 * cx, f * f + cx * cx - r * r, roots)) {
            return 0;
        }
        out1 = {roots[0], o * (roots[0] - foot.x) + foot.y};
        out2 = {roots[1], o * (roots[1] - foot.x) + foot.y};
        return 1;
    }
    if (std::fabs(n.x) > kAxisTolerance) {
        // The same with x and y exchanged, for a line so close to vertical that dividing by n.y is
        // ruled out.
        const double o = -n.y / n.x;
        const double f = (foot.x - cx) - o * foot.y;
        if (!SolveQuadratic(1 + o * o, 2 * o * f - 2 * cy, f * f + cy * cy - r * r, roots)) {
            return 0;
        }
        out1 = {o * (roots[0] - foot.y) + foot.x, roots[0]};
        out2 = {o * (roots[1] - foot.y) + foot.x, roots[1]};
        return 1;
    }
    return 0;
}

// ---- space geometry

double& Point3Coord(CutPoint3& point, int index)
{
    return index == 0 ? point.x : index == 1 ? point.y : point.z;
}

int NormalizePoint3(CutPoint3& point)
{
    const double length = std::sqrt(Dot3(point, point));
    if (length == 0) {
        return 0;
    }
    point = (1 / length) * point;
    return 1;
}

CutPoint3 MakeUnit3From(CutPoint3 vector)
{
    NormalizePoint3(vector);
    return vector;
}

CutPoint3 MakeUnit3XYZ(double x, double y, double z) { return MakeUnit3From({x, y, z}); }

// A zero direction stays zero, and IntersectLinePlane3 then answers 0 because along is 0.
CutLine3 MakeLine3(CutPoint3 direction, CutPoint3 point) { return {MakeUnit3From(direction), point}; }

CutPlane3 MakePlane3(CutPoint3 n, double d) { return {n.x, n.y, n.z, d}; }

int NormalizePlane3(CutPlane3& plane)
{
    const double length = std::sqrt(plane.nx * plane.nx + plane.ny * plane.ny + plane.nz * plane.nz);
    if (length == 0) {
        return 0;
    }
    // The first nonzero value in the order d, nz, ny, nx decides the sign: 2z = -6 becomes normal
    // (0, 0, -1) with d = 3.
    double s;
    if (plane.d != 0) {
        s = Sign(plane.d);
    } else if (plane.nz != 0) {
        s = Sign(plane.nz);
    } else if (plane.ny != 0) {
        s = Sign(plane.ny);
    } else {
        s = Sign(plane.nx);
    }
    const double scale = s / length;
    plane = {plane.nx * scale, plane.ny * scale, plane.nz * scale, plane.d * scale};
    return 1;
}

int MakePlane3NormalPoint(CutPoint3 n, CutPoint3 p, CutPlane3& out)
{
    out = MakePlane3(n, Dot3(n, p));
    return NormalizePlane3(out);
}

int MakePlane3ThroughPoints(CutPoint3 a, CutPoint3 b, CutPoint3 c, CutPlane3& out)
{
    const auto det = [](CutPoint3 r0, CutPoint3 r1, CutPoint3 r2) {
        return Determinant3({r0.x, r0.y, r0.z, r1.x, r1.y, r1.z, r2.x, r2.y, r2.z});
    };
    // Each coefficient is a 3 x 3 determinant of the points' coordinates. (1, 0, 0), (0, 1, 0),
    // (0, 0, 1) give 1 for all four, the plane x + y + z = 1, before scaling by 1/√3.
    out.nx = det({a.y, a.z, 1}, {b.y, b.z, 1}, {c.y, c.z, 1});
    out.ny = -det({a.x, a.z, 1}, {b.x, b.z, 1}, {c.x, c.z, 1});
    out.nz = det({a.x, a.y, 1}, {b.x, b.y, 1}, {c.x, c.y, 1});
    out.d = det(a, b, c);
    return NormalizePlane3(out);
}

CutPoint3 Plane3Normal(const CutPlane3& plane) { return MakeUnit3XYZ(plane.nx, plane.ny, plane.nz); }

double EvalPlane3(const CutPlane3& plane, CutPoint3 p)
{
    return plane.nx * p.x + plane.ny * p.y + plane.nz * p.z - plane.d;
}

int PlaneNormalsCross(const CutPlane3& p1, const CutPlane3& p2, CutPoint3& out)
{
    out = Cross3({p1.nx, p1.ny, p1.nz}, {p2.nx, p2.ny, p2.nz});
    return NormalizePoint3(out);
}

int IntersectPlanes3(const CutPlane3& p1, const CutPlane3& p2, const CutPlane3& p3, CutPoint3& out)
{
    // Each plane is one row of n . p = d. Scaling a plane scales its row and its d alike, so the
    // planes need not be normalised.
    const CutMatrix3 m{p1.nx, p1.ny, p1.nz, p2.nx, p2.ny, p2.nz, p3.nx, p3.ny, p3.nz};
    return SolveLinear3(m, {p1.d, p2.d, p3.d}, out);
}

int IntersectLinePlane3(const CutLine3& line, const CutPlane3& plane, CutPoint3& out)
{
    const CutPoint3 n = Plane3Normal(plane);
    const double along = Dot3(n, line.direction);
    if (along == 0) {
        return 0;
    }
    // Pass a normalised plane: 2z = 6 stored as (0, 0, 2, 6) would be met at z = 6 instead of 3,
    // since only the normal is brought to unit length.
    const double t = (plane.d - Dot3(n, line.point)) / along;
    out = line.point + t * line.direction;
    return 1;
}

// ---- matrices

CutPlane3 PlaneOfPoints(CutPoint3 a, CutPoint3 b, CutPoint3 c)
{
    CutPlane3 plane;
    // The answer is dropped on purpose of the value form: collinear points leave a zero plane,
    // which as a zero row makes the determinant in MeetPlanes zero, and that yields a zero point.
    MakePlane3ThroughPoints(a, b, c, plane);
    return plane;
}

CutPoint3 MeetPlanes(const CutPlane3& p1, const CutPlane3& p2, const CutPlane3& p3)
{
    CutPoint3 out;
    IntersectPlanes3(p1, p2, p3, out);
    return out;
}

double PlaneAzimuth(const CutPlane3& plane)
{
    const CutPoint3 n = Plane3Normal(plane);
    // Measured from +y towards +x: a normal along +y gives 0, along +x π/2. The normal's sign
    // comes from NormalizePlane3, so the same plane with the opposite sign would be half a turn
    // away.
    return std::atan2(n.x, n.y);
}

CutPoint3 Matrix3Row(const CutMatrix3& m, int index)
{
    if (index == 0) {
        return {m.m00, m.m01, m.m02};
    }
    if (index == 1) {
        return {m.m10, m.m11, m.m12};
    }
    return {m.m20, m.m21, m.m22};
}

double Determinant3(const CutMatrix3& m)
{
    return m.m00 * (m.m11 * m.m22 - m.m12 * m.m21) - m.m01 * (m.m10 * m.m22 - m.m12 * m.m20) +
           m.m02 * (m.m10 * m.m21 - m.m11 * m.m20);
}

int InvertMatrix3(CutMatrix3& out, const CutMatrix3& m)
{
    const double det = Determinant3(m);
    if (det == 0) {
        return 0;
    }
    // The transposed cofactors over the determinant. The whole result is built before it is
    // assigned, so out may be the same matrix as m.
    out = {(m.m11 * m.m22 - m.m12 * m.m21) / det, (m.m02 * m.m21 - m.m01 * m.m22) / det,
           (m.m01 * m.m12 - m.m02 * m.m11) / det, (m.m12 * m.m20 - m.m10 * m.m22) / det,
           (m.m00 * m.m22 - m.m02 * m.m20) / det, (m.m02 * m.m10 - m.m00 * m.m12) / det,
           (m.m10 * m.m21 - m.m11 * m.m20) / det, (m.m01 * m.m20 - m.m00 * m.m21) / det,
           (m.m00 * m.m11 - m.m01 * m.m10) / det};
    return 1;
}

CutMatrix3 MakeMatrix3FromColumns(CutPoint3 u, CutPoint3 v, CutPoint3 w)
{
    // Multiplying by this matrix gives v.x times the first column vector plus v.y times the second
    // plus v.z times the third; its inverse finds those factors again.
    return {u.x, v.x, w.x, u.y, v.y, w.y, u.z, v.z, w.z};
}

CutPoint3 MultiplyMatrix3(const CutMatrix3& m, CutPoint3 v)
{
    return {Dot3(Matrix3Row(m, 0), v), Dot3(Matrix3Row(m, 1), v), Dot3(Matrix3Row(m, 2), v)};
}

int SolveLinear3(const CutMatrix3& m, CutPoint3 v, CutPoint3& out)
{
    CutMatrix3 inverse;
    if (!InvertMatrix3(inverse, m)) {
        // InvertMatrix3 leaves its output alone on failure, so the zero that IntersectPlanes3
        // promises is set here.
        out = {};
        return 0;
    }
    out = MultiplyMatrix3(inverse, v);
    return 1;
}
