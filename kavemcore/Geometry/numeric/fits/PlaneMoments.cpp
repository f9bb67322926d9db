#include "Geometry/numeric/fits/PlaneMoments.h"

#include <cmath>
#include <numbers>

namespace {

double value(const LINE2& line, const DEVORU2& p) { return line.normal.x * p.x + line.normal.y * p.y + line.c; }

double segmentLength(const SEGMENT2& s)
{
    const double dx = s.end.x - s.start.x, dy = s.end.y - s.start.y;
    return std::sqrt(dx * dx + dy * dy);
}

CENTROID2 centroid(double x, double y)
{
    CENTROID2 c;
    c.x = x;
    c.y = y;
    c.valid = true;
    return c;
}

// Second moments about a centre, combined into principal axes.
PRINCIPAL_AXES2 axesOf(double sxx, double sxy, double syy, const CENTROID2& c)
{
    PRINCIPAL_AXES2 axes = PrincipalAxes2FromMoments(syy, -sxy, sxx, DEVORU2(c.x, c.y));
    axes.valid = true;
    return axes;
}

// halfSize1 = (factor Ll / k)^(1/4), halfSize2 = k halfSize1 with
// k = sqrt(Ls / Ll).
ORIENTED_SHAPE2 equivalentShape(const PRINCIPAL_AXES2& axes, double factor)
{
    ORIENTED_SHAPE2 shape;
    if (!axes.valid)
        return shape;
    const double small = std::fabs(axes.moment1), large = std::fabs(axes.moment2);
    const double k = std::sqrt(small / large);
    shape.halfSize1 = std::pow(factor * large / k, 0.25);
    shape.halfSize2 = k * shape.halfSize1;
    shape.direction.setAngle(std::atan2(axes.axis1.y, axes.axis1.x), false);
    shape.centre = axes.centre;
    shape.valid = true;
    return shape;
}

}  // namespace

CENTROID2 Centroid2OfPoints(const DEVORU2* points, int n)
{
    if (n <= 0)
        return CENTROID2();
    double sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        sx += points[i].x;
        sy += points[i].y;
    }
    return centroid(sx / n, sy / n);
}

CENTROID2 Centroid2OfWeightedPoints(const DEVORU2* points, int n, const double* weights)
{
    if (n <= 0)
        return CENTROID2();
    double sx = 0, sy = 0, sw = 0;
    for (int i = 0; i < n; ++i) {
        sx += weights[i] * points[i].x;
        sy += weights[i] * points[i].y;
        sw += weights[i];
    }
    if (sw == 0)
        return CENTROID2();
    return centroid(sx / sw, sy / sw);
}

CENTROID2 Centroid2OfSegments(const SEGMENT2* segments, int n)
{
    double sx = 0, sy = 0, sl = 0;
    for (int i = 0; i < n; ++i) {
        const double l = segmentLength(segments[i]);
        sx += l * (segments[i].start.x + segments[i].end.x);
        sy += l * (segments[i].start.y + segments[i].end.y);
        sl += l;
    }
    if (sl == 0)
        return CENTROID2();
    return centroid(sx / (2 * sl), sy / (2 * sl));
}

CENTROID2 Centroid2OfPolygon(const DEVORU2* points, int n)
{
    if (n < 3)
        return CENTROID2();
    double a2 = 0, sx = 0, sy = 0;
    const DEVORU2* prev = &points[n - 1];
    for (int i = 0; i < n; ++i) {
        const DEVORU2& cur = points[i];
        const double cross = prev->x * cur.y - cur.x * prev->y;
        a2 += cross;
        sx += (prev->x + cur.x) * cross;
        sy += (prev->y + cur.y) * cross;
        prev = &cur;
    }
    if (a2 == 0)
        return CENTROID2();
    return centroid(sx / (3 * a2), sy / (3 * a2));
}

PRINCIPAL_AXES2 PrincipalAxes2FromMoments(double p, double q, double r, const DEVORU2& centre)
{
    const double d = (p - r) / 2;
    const double f = std::sqrt(d * d + q * q);
    const double h = p + r;
    const double large = h / 2 + f;
    const double g = (d - f) * (d - f) + q * q;
    double m = 1, o = 0;
    if (g != 0) {
        const double root = std::sqrt(g);
        m = -q / root;
        o = (d - f) / root;
    }
    PRINCIPAL_AXES2 axes;
    axes.axis1 = DEVORU2(-o, m);
    axes.axis2 = DEVORU2(m, o);
    axes.moment1 = h - large;
    axes.moment2 = large;
    axes.centre = centre;
    axes.valid = false;
    return axes;
}

PRINCIPAL_AXES2 PrincipalAxes2OfPoints(const DEVORU2* points, int n)
{
    const CENTROID2 c = Centroid2OfPoints(points, n);
    if (!c.valid)
        return PRINCIPAL_AXES2();
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = 0; i < n; ++i) {
        const double x = points[i].x - c.x, y = points[i].y - c.y;
        sxx += x * x;
        sxy += x * y;
        syy += y * y;
    }
    return axesOf(sxx, sxy, syy, c);
}

PRINCIPAL_AXES2 PrincipalAxes2OfWeightedPoints(const DEVORU2* points, int n, const double* weights)
{
    const CENTROID2 c = Centroid2OfWeightedPoints(points, n, weights);
    if (!c.valid)
        return PRINCIPAL_AXES2();
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = 0; i < n; ++i) {
        const double x = points[i].x - c.x, y = points[i].y - c.y, w = weights[i];
        sxx += w * x * x;
        sxy += w * x * y;
        syy += w * y * y;
    }
    return axesOf(sxx, sxy, syy, c);
}

PRINCIPAL_AXES2 PrincipalAxes2OfSegments(const SEGMENT2* segments, int n)
{
    const CENTROID2 c = Centroid2OfSegments(segments, n);
    if (!c.valid)
        return PRINCIPAL_AXES2();
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = 0; i < n; ++i) {
        const double l = segmentLength(segments[i]);
        const double x1 = segments[i].start.x - c.x, y1 = segments[i].start.y - c.y;
        const double x2 = segments[i].end.x - c.x, y2 = segments[i].end.y - c.y;
        sxx += l * (x1 * x1 + x1 * x2 + x2 * x2) / 3;
        syy += l * (y1 * y1 + y1 * y2 + y2 * y2) / 3;
        sxy += l * (2 * x1 * y1 + x1 * y2 + x2 * y1 + 2 * x2 * y2) / 6;
    }
    return axesOf(sxx, sxy, syy, c);
}

PRINCIPAL_AXES2 PrincipalAxes2OfPolygon(const DEVORU2* points, int n)
{
    const CENTROID2 c = Centroid2OfPolygon(points, n);
    if (!c.valid)
        return PRINCIPAL_AXES2();
    double sxx = 0, sxy = 0, syy = 0;
    double xp = points[n - 1].x - c.x, yp = points[n - 1].y - c.y;
    for (int i = 0; i < n; ++i) {
        const double xc = points[i].x - c.x, yc = points[i].y - c.y;
        const double cross = xp * yc - xc * yp;
        sxx += cross * (xp * xp + xp * xc + xc * xc) / 12;
        syy += cross * (yp * yp + yp * yc + yc * yc) / 12;
        sxy += cross * (2 * xp * yp + xp * yc + xc * yp + 2 * xc * yc) / 24;
        xp = xc;
        yp = yc;
    }
    return axesOf(sxx, sxy, syy, c);
}

ORIENTED_SHAPE2 EquivalentEllipse2(const PRINCIPAL_AXES2& axes) { return equivalentShape(axes, 4 / std::numbers::pi); }

ORIENTED_SHAPE2 EquivalentRectangle2(const PRINCIPAL_AXES2& axes) { return equivalentShape(axes, 0.75); }

double SumAbsLineValue2(const DEVORU2* points, int n, const LINE2& line)
{
    double s = 0;
    for (int i = 0; i < n; ++i)
        s += std::fabs(value(line, points[i]));
    return s;
}

double SumWeightedAbsLineValue2(const DEVORU2* points, int n, const double* weights, const LINE2& line)
{
    double s = 0;
    for (int i = 0; i < n; ++i)
        s += weights[i] * std::fabs(value(line, points[i]));
    return s;
}

double SumSquaredLineValue2(const DEVORU2* points, int n, const LINE2& line)
{
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const double v = value(line, points[i]);
        s += v * v;
    }
    return s;
}

double SumWeightedSquaredLineValue2(const DEVORU2* points, int n, const double* weights, const LINE2& line)
{
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const double v = value(line, points[i]);
        s += weights[i] * v * v;
    }
    return s;
}

double SegmentsLineValueIntegral2(const SEGMENT2* segments, int n, const LINE2& line)
{
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const double a = value(line, segments[i].start), b = value(line, segments[i].end);
        s += segmentLength(segments[i]) * (a * a + a * b + b * b) / 3;
    }
    return s;
}

double PolygonLineValueIntegral2(const DEVORU2* points, int n, const LINE2& line)
{
    if (n < 3)
        return 0;
    const DEVORU2& p0 = points[0];
    const double s = value(line, p0);
    double total = 0;
    for (int k = 1; k + 1 < n; ++k) {
        const DEVORU2& p1 = points[k];
        const DEVORU2& p2 = points[k + 1];
        const double cross = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
        const double t = value(line, p1), u = value(line, p2);
        total += cross * (s * s + t * t + u * u + s * t + t * u + u * s) / 12;
    }
    return total;
}
