/*
 * Scores mirror lines of a polygon by clipping it with its own mirror image and comparing areas,
 * then searches angles and offsets for the best score. MirrorClipPolygon does the clipping;
 * PolygonAsymmetry uses it for one line, and ClipTwice chains it for two. The searches wrap such a
 * score in a function object and hand it to the Brent routines. Evaluations overwrite the polygon
 * in the shared SYMMETRY_WORK, so it belongs to the latest measurement alone.
 */
#include "Geometry/SymmetryAxes.h"

#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/base/Search.h"
#include "Geometry/numeric/fits/PlaneMoments.h"

#include <cmath>
#include <utility>

namespace {

constexpr double degree = 0.017453292519943295;

DEVORU2 Mirror(const LINE2& line, const DEVORU2& p)
{
    // This is the distance from the line only for a unit normal; another length would misplace the
    // image.
    const double value = line.normal.x * p.x + line.normal.y * p.y + line.c;
    return p - 2 * value * line.normal;
}

LINE2 LineThrough(const DEVORU2& normal, const DEVORU2& point) { return LINE2(normal, -(normal | point)); }

LINE2 WithOffset(const LINE2& line, double c) { return LINE2(line.normal, c); }

// (A - overlap) / A when positive, else 0.
double MissingShare(double area, double overlap)
{
    const double missing = area - overlap;
    return missing > 0 ? missing / area : 0;
}

// The polygon's area centroid; (0, 0) when it does not exist.
DEVORU2 CentroidOr0(const DEVORU2_ARRAY& corners)
{
    const CENTROID2 c = Centroid2OfPolygon(corners.data, corners.count);
    return c.valid ? DEVORU2(c.x, c.y) : DEVORU2(0, 0);
}

// work.polygon clipped by the mirror across first of the points, then by
// the mirror of the clipped corners across secondLine(those corners); 2 x
// the area left.
template <class SecondLine>
double ClipTwice(const DEVORU2* points, int n, const LINE2& first, SecondLine secondLine, SYMMETRY_WORK& work,
                 double tol)
{
    work.polygon.setPoints(points, n, work.spare);
    MirrorClipPolygon(points, n, first, tol, work.polygon, work.spare);
    // The corners are copied out because the second clip mirrors this shape while it cuts
    // work.polygon, which starts as the same shape.
    work.polygon.toPoints(work.corners);
    const LINE2 second = secondLine(work.corners);
    MirrorClipPolygon(work.corners.data, work.corners.count, second, tol, work.polygon, work.spare);
    return EdgeListArea2(work.polygon);
}

// A REAL_FUNCTION calling a function object.
template <class F>
class FUNCTION_OF final : public REAL_FUNCTION {
public:
    // The lambdas wrapped here capture by reference, so the wrapper must not outlive the variables
    // they name.
    F f;
    explicit FUNCTION_OF(F fn) : f(fn) {}
    double value(double x) override { return f(x); }
};

template <class F>
FUNCTION_OF<F> Function(F f)
{
    return FUNCTION_OF<F>(f);
}

}  // namespace

EDGE2_LIST& MirrorClipPolygon(const DEVORU2* points, int n, const LINE2& line, double tol, EDGE2_LIST& polygon,
                              LIST& spare)
{
    if (n < 3)
        return polygon;
    DEVORU2 prev = Mirror(line, points[n - 1]);
    for (int i = 0; i < n; ++i) {
        const DEVORU2 m = Mirror(line, points[i]);
        const DEVORU2 d = prev - m;
        if ((d | d) > tol) {
            // Mirroring turns the counter-clockwise ring clockwise, so this normal points out of
            // the mirror image. For the unit square mirrored across x = 0, the edge from (0, 0) to
            // (-1, 0) gets the normal (0, -1). Cutting by one edge line after another yields the
            // intersection when the polygon is convex.
            const LINE2 edgeLine(DEVORU2(prev.y - m.y, m.x - prev.x),
                                 -((m.x - prev.x) * prev.y + (prev.y - m.y) * prev.x));
            polygon.clipByLine(edgeLine, 0, spare);
        }
        prev = m;
    }
    return polygon;
}

double PolygonAsymmetry(const DEVORU2* points, int n, const LINE2& line, EDGE2_LIST& polygon, LIST& spare)
{
    const double area = PolygonArea2D(points, n);
    if (area == 0)
        return 0;
    polygon.setPoints(points, n, spare);
    // The tolerance is a squared length that grows with the polygon: for an area of 10000,
    // mirrored edges up to 0.01 long are skipped.
    MirrorClipPolygon(points, n, line, area * 1e-8, polygon, spare);
    return MissingShare(area, EdgeListArea2(polygon) / 2);
}

double PolygonAsymmetry(const DEVORU2* points, int n, const LINE2& line)
{
    EDGE2_LIST polygon, spare;
    return PolygonAsymmetry(points, n, line, polygon, spare);
}

bool FindSymmetryAxis(const DEVORU2* points, int n, DEVORU2& direction, double& length, double& width)
{
    const CENTROID2 c = Centroid2OfPolygon(points, n);
    if (!c.valid)
        return false;
    SYMMETRY_WORK work;
    const DEVORU2 centre(c.x, c.y);
    auto f = Function([&](double theta) {
        const LINE2 line = LineThrough(DEVORU2(std::cos(theta), std::sin(theta)), centre);
        return PolygonAsymmetry(points, n, line, work.polygon, work.spare);
    });

    // theta is the angle of the line's normal, and a half turn gives the same line, so 18 steps of
    // 10 degrees cover all directions. The start value 2 lies above the largest asymmetry, so the
    // first step is always accepted. The Brent search then covers 10 degrees to either side of the
    // best step.
    double best = 2.0;
    int k = 0;
    for (int i = 0; i < 18; ++i) {
        const double value = f.value(i * degree * 10);
        if (value < best) {
            best = value;
            k = i;
        }
    }
    const double theta = BrentMinimize((k - 1) * degree * 10, (k + 1) * degree * 10, f, 0.0017453292519943296);

    DEVORU2 along(-std::sin(theta), std::cos(theta));
    DEVORU2 across(-std::cos(theta), -std::sin(theta));
    int iMin = 0, iMax = 0;
    double alongExtent = ExtremeProjections2D(points, n, along, iMin, iMax);
    double acrossExtent = ExtremeProjections2D(points, n, across, iMin, iMax);
    // If the perpendicular line scores within 0.03, the longer extent decides: a 4 by 2 rectangle
    // is symmetric about both middle lines and yields length 4, width 2.
    if (std::fabs(f.value(theta + M_PI / 2) - f.value(theta)) < 0.03 && alongExtent < acrossExtent) {
        along = across;
        std::swap(alongExtent, acrossExtent);
    }
    // Chooses between the two opposite directions: the point projecting farthest from the
    // coordinate origin gets a positive projection.
    int farthest = 0;
    for (int i = 1; i < n; ++i)
        if (std::fabs(along | points[i]) > std::fabs(along | points[farthest]))
            farthest = i;
    if ((along | points[farthest]) < 0)
        along = -along;

    direction = along;
    length = alongExtent;
    width = acrossExtent;
    return true;
}

LINE2 RefineAxisOffset(const DEVORU2* points, int n, const LINE2& line, SYMMETRY_WORK& work)
{
    auto f = Function(
        [&](double c) { return PolygonAsymmetry(points, n, WithOffset(line, c), work.polygon, work.spare); });
    return WithOffset(line, BrentMinimize(line.c - 0.1, line.c + 0.1, f, 0.001));
}

double TwoLineOverlap(const DEVORU2* points, int n, const LINE2& line1, const LINE2& line2, SYMMETRY_WORK& work,
                      double tol)
{
    const double a = ClipTwice(points, n, line1, [&](const DEVORU2_ARRAY&) { return line2; }, work, tol);
    // The order of the mirrors can change the result, so both are tried. The first shape is parked
    // in saved because the next clip refills work.polygon.
    work.saved.swap(work.polygon);
    double b = ClipTwice(points, n, line2, [&](const DEVORU2_ARRAY&) { return line1; }, work, tol);
    if (b < a) {
        work.polygon.swap(work.saved);
        b = a;
    }
    return b / 2;
}

double TwoAxisOverlapAt(const DEVORU2* points, int n, const DEVORU2& direction, const DEVORU2& point,
                        SYMMETRY_WORK& work, double tol)
{
    const DEVORU2 q(-direction.y, direction.x);

    // Order A: the given first axis, the second through the centroid of the
    // first clip; order B the other way round.
    const LINE2 a1 = LineThrough(direction, point);
    LINE2 a2;
    // The second axis depends on the first clip, so the lambda computes it midway through
    // ClipTwice and also leaves it in a2.
    const double a = ClipTwice(
        points, n, a1, [&](const DEVORU2_ARRAY& c) { return a2 = LineThrough(q, CentroidOr0(c)); }, work, tol);
    work.saved.swap(work.polygon);

    const LINE2 b2 = LineThrough(q, point);
    LINE2 b1;
    const double b = ClipTwice(
        points, n, b2, [&](const DEVORU2_ARRAY& c) { return b1 = LineThrough(direction, CentroidOr0(c)); }, work,
        tol);

    if (b >= a) {
        work.axis1 = b1;
        work.axis2 = b2;
        return b / 2;
    }
    work.polygon.swap(work.saved);
    work.axis1 = a1;
    work.axis2 = a2;
    return a / 2;
}

// The missing share of the area for an overlap(tol) measured with
// tol = A 1e-9; 0 for a zero area.
template <class Overlap>
static double TwoMirrorAsymmetry(const DEVORU2* points, int n, Overlap overlap)
{
    const double area = PolygonArea2D(points, n);
    // For a zero area the overlap is not measured, and work keeps its former polygon and axes.
    return area == 0 ? 0 : MissingShare(area, overlap(area * 1e-9));
}

double TwoLineAsymmetry(const DEVORU2* points, int n, const LINE2& line1, const LINE2& line2, SYMMETRY_WORK& work)
{
    return TwoMirrorAsymmetry(
        points, n, [&](double tol) { return TwoLineOverlap(points, n, line1, line2, work, tol); });
}

double TwoAxisAsymmetryAt(const DEVORU2* points, int n, const DEVORU2& direction, const DEVORU2& point,
                          SYMMETRY_WORK& work)
{
    return TwoMirrorAsymmetry(
        points, n, [&](double tol) { return TwoAxisOverlapAt(points, n, direction, point, work, tol); });
}

void RefineTwoAxes(const DEVORU2* points, int n, LINE2& line1, LINE2& line2, SYMMETRY_WORK& work)
{
    const double tol = PolygonArea2D(points, n) * 1e-9;
    // Both functions hold line1 and line2 by reference. c1 and c2 are found and compared with the
    // other line still in place; once the better offset is stored, the remaining search runs
    // against the moved line.
    auto f1 = Function([&](double c) { return TwoLineOverlap(points, n, WithOffset(line1, c), line2, work, tol); });
    auto f2 = Function([&](double c) { return TwoLineOverlap(points, n, line1, WithOffset(line2, c), work, tol); });
    const double c1 = BrentMaximize(line1.c - 0.1, line1.c + 0.1, f1, 0.001);
    const double c2 = BrentMaximize(line2.c - 0.1, line2.c + 0.1, f2, 0.001);
    if (f2.value(c2) >= f1.value(c1)) {
        line2.c = c2;
        line1.c = BrentMaximize(line1.c - 0.1, line1.c + 0.1, f1, 0.001);
    } else {
        line1.c = c1;
        line2.c = BrentMaximize(line2.c - 0.1, line2.c + 0.1, f2, 0.001);
    }
}

bool FindTwoSymmetryAxes(const DEVORU2* points, int n, SYMMETRY_WORK& work, LINE2& axis1, LINE2& axis2)
{
    const CENTROID2 c = Centroid2OfPolygon(points, n);
    if (!c.valid)
        return false;
    DEVORU2 normal(1, 0);
    int edge = 0, vertex = 0;
    ConvexPolygonMinWidth(n, points, normal, edge, vertex);
    const double theta0 = std::atan2(normal.y, normal.x);

    const DEVORU2 centre(c.x, c.y);
    auto g = Function([&](double theta) {
        return TwoAxisAsymmetryAt(points, n, DEVORU2(std::cos(theta), std::sin(theta)), centre, work);
    });
    const double theta = BrentMinimize(theta0 - 10 * degree, theta0 + 10 * degree, g, 0.00017453292519943294);
    // This call does more than test the score: the last angle tried by the search may be another
    // one, and evaluating at theta leaves the matching axes in work.
    if (g.value(theta) > 0.046)
        return false;
    axis1 = work.axis1;
    axis2 = work.axis2;
    return true;
}
