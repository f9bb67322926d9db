/*
 * Answers point, line, segment and circle questions in the plane by the sign and size of line
 * values and cross products. Line values of a segment's two ends decide whether it crosses, and
 * crossingPoint then finds where, serving both the line-segment test and the clipping. Comparisons
 * use no tolerance, so nearly parallel input still yields a point, possibly far away.
 */
#include "Geometry/base/PlanePrimitives.h"

#include "Geometry/base/Circles.h"

#include <cmath>

namespace {

double lineValue(const LINE2& line, const DEVORU2& p) { return line.normal.x * p.x + line.normal.y * p.y + line.c; }

// The point where the segment start -> end crosses the line, from the
// line values f and g of its ends (f != g).
DEVORU2 crossingPoint(const LINE2& line, const SEGMENT2& s, double f, double g)
{
    const double a = line.normal.x, b = line.normal.y;
    DEVORU2 p;
    // Interpolates one coordinate and solves the line equation for the other, dividing by the
    // larger coefficient, which is nonzero for a real line. For y - 1 = 0 and (0, 0) -> (4, 2), f
    // = -1 and g = 1 give x = 4 / 2 = 2 and y = 1.
    if (std::fabs(b) >= std::fabs(a)) {
        p.x = (s.start.x * g - f * s.end.x) / (g - f);
        p.y = -(line.c + a * p.x) / b;
    } else {
        p.y = (s.start.y * g - f * s.end.y) / (g - f);
        p.x = -(line.c + b * p.y) / a;
    }
    return p;
}

POINT2_RESULT invalidPoint() { return {DEVORU2(0, 0), 0}; }

}  // namespace

bool PointInPolygon2D(const DEVORU2& p, const DEVORU2* q, int n)
{
    if (n <= 0)
        return false;
    if (n == 1)
        return p.x == q[0].x && p.y == q[0].y;
    // Offsets of p from the previous and the current vertex.
    double dxPrev = p.x - q[n - 1].x;
    double dyPrev = p.y - q[n - 1].y;
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        const double dx = p.x - q[i].x;
        const double dy = p.y - q[i].y;
        if (dyPrev == 0) {
            if (dxPrev == 0)
                return true;
            if (dy == 0 && (dxPrev > 0) != (dx > 0))
                return true;
        }
        // Counts edges crossed by the ray from p towards smaller x. A vertex level with p is
        // grouped with those above it, so a ray through a vertex is not counted twice where the
        // border passes through.
        if ((dyPrev > 0) != (dy > 0)) {
            // The offset from the edge's crossing at p's height to p: positive puts the crossing
            // on the ray, zero puts p on the border.
            const double x = dxPrev - dyPrev * (dxPrev - dx) / (dyPrev - dy);
            if (x == 0)
                return true;
            if (x > 0)
                inside = !inside;
        }
        dxPrev = dx;
        dyPrev = dy;
    }
    return inside;
}

POINT2_RESULT IntersectLines2D(const LINE2& l1, const LINE2& l2)
{
    const double a1 = l1.normal.x, b1 = l1.normal.y, c1 = l1.c;
    const double a2 = l2.normal.x, b2 = l2.normal.y, c2 = l2.c;
    const double det = a1 * b2 - a2 * b1;
    // A zero normal also gives det 0 and so an invalid result.
    if (det == 0)
        return invalidPoint();
    return {DEVORU2((b1 * c2 - b2 * c1) / det, (a2 * c1 - a1 * c2) / det), 1};
}

POINT2_RESULT IntersectLineSegment2D(const LINE2& line, const SEGMENT2& s)
{
    const double f = lineValue(line, s.start);
    const double g = lineValue(line, s.end);
    // The ends on opposite sides or one on the line; f * g <= 0 by signs,
    // so that tiny values cannot underflow into a false crossing.
    const bool crosses = (f <= 0 && g >= 0) || (f >= 0 && g <= 0);
    // Once the signs allow a crossing, f == g means that both are zero and the segment lies in the
    // line.
    if (!crosses || f == g)
        return invalidPoint();
    return {crossingPoint(line, s, f, g), 1};
}

POINT2_RESULT IntersectSegments2D(const SEGMENT2& s1, const SEGMENT2& s2)
{
    const double d1x = s1.end.x - s1.start.x, d1y = s1.end.y - s1.start.y;
    const double d2x = s2.end.x - s2.start.x, d2y = s2.end.y - s2.start.y;
    const double den = d2y * d1x - d2x * d1y;
    if (den == 0)
        return invalidPoint();
    const double ex = s1.start.x - s2.start.x, ey = s1.start.y - s2.start.y;
    const double t = (d2x * ey - ex * d2y) / den;
    const double u = (d1x * ey - d1y * ex) / den;
    if (!(t >= 0 && t <= 1 && u >= 0 && u <= 1))
        return invalidPoint();
    // Steps from the start with the smaller parameter, so segments that meet at a start point
    // return exactly that point.
    if (u <= t)
        return {DEVORU2(s2.start.x + u * d2x, s2.start.y + u * d2y), 1};
    return {DEVORU2(s1.start.x + t * d1x, s1.start.y + t * d1y), 1};
}

SEGMENT2_RESULT ClipSegmentByLine2D(const LINE2& line, const SEGMENT2& s)
{
    const double f = lineValue(line, s.start);
    const double g = lineValue(line, s.end);
    SEGMENT2_RESULT r{s.start, s.end, 1};
    if (f >= 0 && g >= 0)
        r.valid = 0;
    else if (f >= 0 && g < 0)
        r.start = crossingPoint(line, s, f, g);
    else if (f < 0 && g > 0)
        r.end = crossingPoint(line, s, f, g);
    else if (!(f < 0 && g <= 0))
        r.valid = 0;  // a NaN value
    return r;
}

SEGMENT2_RESULT IntersectLineCircle2D(const LINE2& line, const CIRCLE2& circle)
{
    SEGMENT2_RESULT r{DEVORU2(0, 0), DEVORU2(0, 0), 0};
    const double a = line.normal.x, b = line.normal.y;
    const double len = std::sqrt(a * a + b * b);
    if (len == 0)
        return r;
    const double u = (a * circle.centre.x + b * circle.centre.y + line.c) / len;
    // Keeps the square root below from a negative argument and turns away NaN.
    if (!(std::fabs(u) <= circle.radius))
        return r;
    const double nx = a / len, ny = b / len;
    const double fx = circle.centre.x - u * nx, fy = circle.centre.y - u * ny;
    const double h = std::sqrt(circle.radius * circle.radius - u * u);
    // Half the chord to either side of the foot of the perpendicular. Centre (0, 0), radius 5 and
    // the line y - 3 = 0 give foot (0, 3) and h = 4, so start is (4, 3) and end (-4, 3).
    r.start = DEVORU2(fx + h * ny, fy - h * nx);
    r.end = DEVORU2(fx - h * ny, fy + h * nx);
    r.valid = 1;
    return r;
}
