/*
 * Constructs circles through points and against lines, finds the nearest point of an ellipse and
 * samples ellipses as polygons. A line is used through its value normal . p + c, and a touching
 * circle lies on the side where that is not positive; its radius is minus the value at the centre,
 * which is a distance when the normal has length 1. The solvers answer a count or a bool, and on 0
 * or false they leave their output arguments unwritten. The ellipse search brackets a root for
 * BrentRoot and turns it into the foot point.
 */
#include "Geometry/base/Circles.h"

#include "Geometry/base/Search.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

double circleLineValue(const LINE2& line, const DEVORU2& p) { return line.normal.x * p.x + line.normal.y * p.y + line.c; }

double dot(const DEVORU2& u, const DEVORU2& v) { return u.x * v.x + u.y * v.y; }

// The circle through `on` (a point of the line) and `other` that touches
// the line at `on`, when `other` lies inside.
int circleTouchingAt(const DEVORU2& on, const DEVORU2& other, const DEVORU2& normal, DEVORU2 centres[2],
                     double radii[2])
{
    const DEVORU2 d(other.x - on.x, other.y - on.y);
    const double u = dot(normal, d);
    if (!(u < 0))
        return 0;
    // The centre on + s n is equally far from both points when s = d.d / (2 n.d). For on = (0, 0),
    // normal (0, 1) and other = (0, -2): u = -2, s = -1, centre (0, -1), radius 1.
    const double s = dot(d, d) / (2 * u);
    centres[0] = DEVORU2(on.x + s * normal.x, on.y + s * normal.y);
    radii[0] = -s;
    return 1;
}

// F(t) = x^2 ea/(1 + t ea)^2 + y^2 eb/(1 + t eb)^2 - 1: its root t gives the
// nearest point (x/(1 + t ea), y/(1 + t eb)) of the ellipse.
class EllipseFootEquation : public REAL_FUNCTION {
public:
    EllipseFootEquation(double x, double y, double ea_, double eb_) : xx(x * x * ea_), yy(y * y * eb_), ea(ea_), eb(eb_) {}
    double value(double t) override
    {
        const double u = 1 + t * ea, v = 1 + t * eb;
        return xx / (u * u) + yy / (v * v) - 1;
    }

private:
    double xx, yy, ea, eb;
};

// Moves (x, y) along the ellipse's gradient onto x^2 ea + y^2 eb = 1 when it
// is off by more than 1e-15 (the root of the step nearest zero).
void correctOntoEllipse(double& x, double& y, double ea, double eb)
{
    const double off = x * x * ea + y * y * eb - 1;
    if (!(std::fabs(off) > 1e-15))
        return;
    const double gx = x * ea, gy = y * eb;
    const double a = gx * gx * ea + gy * gy * eb;
    const double b = 2 * (x * gx * ea + y * gy * eb);
    const double disc = b * b - 4 * a * off;
    if (!(disc >= 0))
        return;
    // b is twice a sum of squares, so this form adds like signs and gives the root of a s^2 + b s
    // + off nearest zero without cancellation.
    const double den = b + std::sqrt(disc);
    if (den == 0)
        return;
    const double s = -2 * off / den;
    x += s * gx;
    y += s * gy;
}

// The root of F between 0 and t0. F(t0) is of the other sign than F(0) or
// 0; when rounding gives it the same sign (p on an axis puts the root at
// t0 itself), t0 is the root.
bool footParameter(EllipseFootEquation& f, double t0, double& t)
{
    if (BrentRoot(0, t0, f, 0, t))
        return true;
    if (!std::isfinite(t0))
        return false;
    t = t0;
    return true;
}

void samplePolygon(DEVORU2_ARRAY_REF& view, DEVORU2* points, int n, double a, double b)
{
    // The view lies over the caller's points, which must outlive it. The first point is (a, 0) and
    // is not repeated at the end.
    view.data = points;
    view.count = n > 0 ? static_cast<uint32_t>(n) : 0;
    if (n <= 0)
        return;
    const double step = 2 * std::numbers::pi / n;
    for (int i = 0; i < n; ++i) {
        const double angle = step * i;
        points[i] = DEVORU2(a * std::cos(angle), b * std::sin(angle));
    }
}

}  // namespace

CIRCLE2& CIRCLE2::setThrough(const DEVORU2& a, const DEVORU2& b, const DEVORU2& c)
{
    double squared = 0;
    if (Circumcircle2D(a, b, c, centre, squared)) {
        radius = std::sqrt(squared);
        valid = 1;
    } else {
        radius = 0;
        centre = DEVORU2(0, 0);
        valid = 0;
    }
    return *this;
}

bool Circumcircle2D(const DEVORU2& a, const DEVORU2& b, const DEVORU2& c, DEVORU2& centre, double& squaredRadius)
{
    const double bax = b.x - a.x, bay = b.y - a.y;
    const double cax = c.x - a.x, cay = c.y - a.y;
    // g is twice the signed area. Just an exact 0 is refused, so nearly collinear points give a
    // very large circle. For (0, 0), (2, 0), (0, 2): g = d = e = 4, centre (1, 1), squared radius
    // 2.
    const double g = bax * cay - bay * cax;
    if (g == 0)
        return false;
    const double aa = dot(a, a);
    const double d = dot(b, b) - aa;
    const double e = dot(c, c) - aa;
    centre = DEVORU2((cay * d - bay * e) / (2 * g), (bax * e - cax * d) / (2 * g));
    const double rx = a.x - centre.x, ry = a.y - centre.y;
    squaredRadius = rx * rx + ry * ry;
    return true;
}

int CirclesThroughTwoPointsTouchingLine(const DEVORU2& a, const DEVORU2& b, const LINE2& line, DEVORU2 centres[2],
                                        double radii[2])
{
    const double fa = circleLineValue(line, a);
    const double fb = circleLineValue(line, b);
    if (fa == 0 && fb == 0) {
        if (a.x != b.x || a.y != b.y)
            return 0;
        centres[0] = a;
        radii[0] = 0;
        return 1;
    }
    if (std::fabs(fa) < std::fabs(fb) * 1e-12)
        return circleTouchingAt(a, b, line.normal, centres, radii);
    if (std::fabs(fb) < std::fabs(fa) * 1e-12)
        return circleTouchingAt(b, a, line.normal, centres, radii);

    // Centres m + F k on the perpendicular bisector of a and b.
    const DEVORU2 m((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
    const double e = circleLineValue(line, m);
    const DEVORU2 k(a.y - b.y, b.x - a.x);
    const double t = dot(k, k);
    const double w = dot(line.normal, k);
    if (e > 0)
        return 0;
    double roots[2];
    int count = 0;
    // Equal distance to a and to the line gives q F^2 - 2 e w F + t / 4 - e^2 = 0. For a unit
    // normal q is (fb - fa)^2, near 0 when the segment runs along the line.
    const double q = t - w * w;
    if (q >= t * 1e-12) {
        // For a unit normal disc equals t * fa * fb: points on opposite sides have no circle,
        // while a negative disc with both inside is rounding and is taken as a double root.
        const double disc = (e * w) * (e * w) - q * (t / 4 - e * e);
        if (disc > 0) {
            const double root = std::sqrt(disc);
            roots[0] = (e * w - root) / q;
            roots[1] = (e * w + root) / q;
            count = 2;
        } else if (disc == 0 || (fa <= 0 && fb <= 0)) {
            roots[0] = e * w / q;
            count = 1;
        }
    } else if (e * w != 0) {
        // The segment runs along the line: the equation is linear.
        roots[0] = (t / 4 - e * e) / (2 * e * w);
        count = 1;
    }
    // A pair comes in order along k, not by radius.
    for (int i = 0; i < count; ++i) {
        centres[i] = DEVORU2(m.x + roots[i] * k.x, m.y + roots[i] * k.y);
        radii[i] = -(e + w * roots[i]);
    }
    return count;
}

int CirclesThroughPointTouchingLines(const DEVORU2& p, const LINE2& line1, const LINE2& line2, DEVORU2 centres[2],
                                     double radii[2])
{
    const DEVORU2& n1 = line1.normal;
    const DEVORU2& n2 = line2.normal;
    const double a = circleLineValue(line1, p);
    const double d = circleLineValue(line2, p);
    const double g = dot(n1, n2);
    const double h = 1 - g;
    if (a > 0 || d > 0)
        return 0;

    // p on a line: the circle touches that line at p.
    if (d == 0 && a != 0) {
        if (h < 8e-16)
            return 0;
        const double r = -a / h;
        centres[0] = DEVORU2(p.x - r * n2.x, p.y - r * n2.y);
        radii[0] = r;
        return 1;
    }
    if (a == 0) {
        if (h < 8e-16)
            return 0;
        const double r = -d / h;
        centres[0] = DEVORU2(p.x - r * n1.x, p.y - r * n1.y);
        radii[0] = r;
        return 1;
    }

    const double t = n2.y * n1.x - n2.x * n1.y;
    if (g > 0) {
        if (h >= 1e-12) {
            // Requiring |X - p| = r with both lines at distance r gives h r = A -+ B. For a = d =
            // -1 and g = 0.28: A = 2, B = 1.6, h = 0.72 and radii of about 0.56 and 5, the smaller
            // first.
            const double A = -(a + d);
            const double B = 1 + g > 0 ? std::sqrt(2 * a * d * (1 + g)) : 0;
            const int count = B == 0 ? 1 : 2;
            const double r[2] = {(A - B) / h, (A + B) / h};
            for (int i = 0; i < count; ++i) {
                centres[i] = DEVORU2(p.x - ((r[i] + a) * n2.y - (r[i] + d) * n1.y) / t,
                                     p.y - ((r[i] + d) * n1.x - (r[i] + a) * n2.x) / t);
                radii[i] = r[i];
            }
            return count;
        }
        // Nearly parallel lines: the circle on the bisector from their
        // crossing point.
        const POINT2_RESULT crossing = IntersectLines2D(line1, line2);
        if (!crossing.valid)
            return 0;
        DEVORU2 u(n1.x + n2.x, n1.y + n2.y);
        const double ul = std::sqrt(dot(u, u));
        u = DEVORU2(u.x / ul, u.y / ul);
        const DEVORU2 ip(crossing.point.x - p.x, crossing.point.y - p.y);
        const double D = dot(u, ip);
        if (!(D >= 1e-12))
            return 0;
        // This circle passes through the crossing point and p. Both lines are almost perpendicular
        // to u, so touching there serves for both.
        const double r = dot(ip, ip) / (2 * D);
        centres[0] = DEVORU2(crossing.point.x - u.x * r, crossing.point.y - u.y * r);
        radii[0] = r;
        return 1;
    }

    // Normals 90 degrees or more apart: the centres lie on the line
    // (n1 - n2) | X + c1 - c2 = 0 where both values are equal. With X0 the
    // foot of p on it, q its unit direction and X = X0 + s q, the condition
    // L1(X)^2 = |X - p|^2 reads (1 - beta^2) s^2 - 2 alpha beta s
    // + rho^2 - alpha^2 = 0, where 1 - beta^2 = w / |n1 - n2|^2.
    const double bb = n2.y - n1.y, cc = n2.x - n1.x;
    const double mm = bb * bb + cc * cc;
    const double w = mm - t * t;
    // With unit normals w is (1 - g)^2, at least 1 in this branch, so lead = (1 - g) / 2 stays
    // away from 0, also for opposite parallel lines.
    if (!(std::fabs(w) >= 1e-12))
        return 0;
    const DEVORU2 m(-cc, -bb);
    const double f = (a - d) / mm;
    const DEVORU2 x0(p.x - f * m.x, p.y - f * m.y);
    const double ml = std::sqrt(mm);
    const DEVORU2 q(-m.y / ml, m.x / ml);
    const double rho2 = f * f * mm;
    const double alpha = circleLineValue(line1, x0);
    const double beta = dot(n1, q);
    const double lead = w / mm;
    // Shortened by beta^2 + lead = 1. With unit normals disc is a * d, positive here, so the
    // single centre below is left to rounding and underflow.
    const double disc = alpha * alpha - lead * rho2;
    double s[2];
    int count;
    if (disc > 0) {
        const double root = std::sqrt(disc);
        s[0] = (alpha * beta - root) / lead;
        s[1] = (alpha * beta + root) / lead;
        count = 2;
    } else {
        s[0] = alpha * beta / lead;
        count = 1;
    }
    for (int i = 0; i < count; ++i) {
        centres[i] = DEVORU2(x0.x + s[i] * q.x, x0.y + s[i] * q.y);
        radii[i] = -circleLineValue(line1, centres[i]);
    }
    // Puts the smaller radius first, as the branch for g > 0 does.
    if (count == 2 && radii[1] < radii[0]) {
        std::swap(centres[0], centres[1]);
        std::swap(radii[0], radii[1]);
    }
    return count;
}

bool EqualValuePoint2D(const LINE2& line1, const LINE2& line2, const LINE2& line3, DEVORU2& point)
{
    const double da2 = line2.normal.x - line1.normal.x, db2 = line2.normal.y - line1.normal.y, dc2 = line2.c - line1.c;
    const double da3 = line3.normal.x - line1.normal.x, db3 = line3.normal.y - line1.normal.y, dc3 = line3.c - line1.c;
    const double c = da3 * db2 - da2 * db3;
    if (c == 0)
        return false;
    point = DEVORU2((db3 * dc2 - db2 * dc3) / c, (da2 * dc3 - da3 * dc2) / c);
    return true;
}

bool CircleTouchingThreeLines(const LINE2& line1, const LINE2& line2, const LINE2& line3, DEVORU2& centre,
                              double& radius)
{
    DEVORU2 x;
    if (!EqualValuePoint2D(line1, line2, line3, x))
        return false;
    const double v = circleLineValue(line1, x);
    // A value of 0 passes: three lines through one point give radius 0. Normals (-1, 0) and (0,
    // -1) with c = 0 and (0.6, 0.8) with c = -2.4 give the point (1, 1), v = -1 and radius 1.
    if (!(v <= 0))
        return false;
    centre = x;
    radius = -v;
    return true;
}

CIRCLE2 CircleTouchingThreeLinesRecord(const LINE2& line1, const LINE2& line2, const LINE2& line3)
{
    CIRCLE2 circle{0, DEVORU2(0, 0), 0};
    if (CircleTouchingThreeLines(line1, line2, line3, circle.centre, circle.radius))
        circle.valid = 1;
    return circle;
}

bool NearestPointOnEllipse(double a, double b, const DEVORU2& p, double& distance, DEVORU2& nearest)
{
    if (!(a > 0 && b > 0) || !std::isfinite(p.x) || !std::isfinite(p.y))
        return false;
    const double ea = 1 / (a * a), eb = 1 / (b * b);
    EllipseFootEquation f(p.x, p.y, ea, eb);
    const double f0 = f.value(0);
    if (f0 > 0) {
        // F(t0) <= 0, because each squared divisor is at least (1 + t0 min(ea, eb))^2 = f0 + 1.
        // For a = 2, b = 1, p = (4, 0): f0 = 3, t0 = 4, foot (2, 0), distance 2.
        const double t0 = (std::sqrt(f0 + 1) - 1) / std::min(ea, eb);
        double t = 0;
        if (!footParameter(f, t0, t))
            return false;
        const DEVORU2 foot(p.x / (1 + t * ea), p.y / (1 + t * eb));
        const double dx = p.x - foot.x, dy = p.y - foot.y;
        nearest = foot;
        distance = std::sqrt(dx * dx + dy * dy);
        return true;
    }
    if (f0 == 0) {
        nearest = p;
        distance = 0;
        return true;
    }
    if (!(f0 < 0))
        return false;

    // Inside: work with the longer axis along x.
    const bool swapped = !(a > b);
    const double la = swapped ? b : a, lb = swapped ? a : b;
    const double lea = swapped ? eb : ea, leb = swapped ? ea : eb;
    const double px = swapped ? p.y : p.x, py = swapped ? p.x : p.y;
    double x, y;
    if (py != 0) {
        EllipseFootEquation local(px, py, lea, leb);
        // At t0 the second term of F is 1, so F(t0) >= 0 while F(0) < 0. Both divisors stay
        // positive in between, which keeps the foot in p's quadrant.
        const double t0 = lb * (std::fabs(py) - lb);
        double t = 0;
        if (!footParameter(local, t0, t))
            return false;
        x = px / (1 + t * lea);
        // When 1 + t leb is close to 0 the division would magnify its rounding, so y comes from
        // the ellipse equation with py's sign.
        if (1 + t * lea > 100 * (1 + t * leb))
            y = std::copysign(lb * std::sqrt(std::max(0.0, 1 - x * x * lea)), py);
        else
            y = py / (1 + t * leb);
    } else {
        const double o = 1 - lea / leb;
        // Far enough out on the long axis its end is nearest; with half-axes 2 and 1 that starts
        // at |px| = 1.5. For a circle o is 0, so this branch is taken and the division by o is not
        // reached.
        if (std::fabs(px) >= la * o) {
            const double end = px < 0 ? -la : la;
            nearest = swapped ? DEVORU2(0, end) : DEVORU2(end, 0);
            distance = -std::fabs(px - end);
            return true;
        }
        x = px / o;
        // Two mirrored points are equally near; the one on the positive side is given.
        y = lb * std::sqrt(std::max(0.0, 1 - x * x * lea));
    }
    correctOntoEllipse(x, y, lea, leb);
    nearest = swapped ? DEVORU2(y, x) : DEVORU2(x, y);
    const double dx = p.x - nearest.x, dy = p.y - nearest.y;
    // The distance is signed: negative for a point inside the ellipse.
    distance = -std::sqrt(dx * dx + dy * dy);
    return true;
}

void RegularPolygon2D(DEVORU2_ARRAY_REF& view, DEVORU2* points, int n, double r)
{
    samplePolygon(view, points, n, r, r);
}

// Corners are evenly spaced in the parameter angle, not along the curve; n = 4 gives the four axis
// ends, up to rounding.
void EllipsePolygon2D(DEVORU2_ARRAY_REF& view, DEVORU2* points, int n, double a, double b)
{
    samplePolygon(view, points, n, a, b);
}
