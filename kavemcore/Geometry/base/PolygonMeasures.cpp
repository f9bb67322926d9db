/*
 * Measures point sets and polygons: area, perimeter, diameter, width, turning, signed distance,
 * axes, and boxes with the maps that normalize points to them. Polygons are closed implicitly from
 * the last point to the first, and where edges are numbered, edge i ends at point i, so edge 0 is
 * the closing one. The weighted and unweighted centroids and axes share templates that differ only
 * in the weight callback. The width searches wrap ExtremeProjections2D as a function of angle, and
 * normalizing runs from bounding box to map to points.
 */
#include "Geometry/base/PolygonMeasures.h"

#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/base/Search.h"

#include <cmath>
#include <numbers>

namespace {

double measureCross(double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; }

double squaredDistance(const DEVORU2& a, const DEVORU2& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The height of point k over the directed edge s -> e (positive on its
// left), in units of the edge length.
double heightOver(const DEVORU2* p, int s, int e, int k)
{
    return measureCross(p[e].x - p[s].x, p[e].y - p[s].y, p[k].x - p[s].x, p[k].y - p[s].y);
}

double measureLineValue(const LINE2& line, const DEVORU2& p) { return line.normal.x * p.x + line.normal.y * p.y + line.c; }

// Turns base counter-clockwise by an angle in degrees and keeps its length.
DEVORU2 turnedDirection(const DEVORU2& base, double degrees)
{
    const double t = degrees * (std::numbers::pi / 180);
    const double c = std::cos(t), s = std::sin(t);
    return DEVORU2(base.x * c - base.y * s, base.x * s + base.y * c);
}

// Presents the extent of the points along a turned direction as a function of one angle for the
// searches. It keeps the caller's pointer, so the points must outlive it.
class WidthAtAngle : public REAL_FUNCTION {
public:
    WidthAtAngle(const DEVORU2* points_, int n_, const DEVORU2& base_) : points(points_), n(n_), base(base_) {}
    double value(double degrees) override
    {
        int iMin = 0, iMax = 0;
        return ExtremeProjections2D(points, n, turnedDirection(base, degrees), iMin, iMax);
    }

private:
    const DEVORU2* points;
    int n;
    DEVORU2 base;
};

template <class Search>
double widthDirection(const DEVORU2* points, int n, const DEVORU2& base, double range, double tolerance,
                      DEVORU2& direction, int& iMin, int& iMax, Search search)
{
    WidthAtAngle width(points, n, base);
    const double angle = search(-range, range, width, tolerance);
    direction = turnedDirection(base, angle);
    // Measures once more at the final angle, because WidthAtAngle throws away the indices of the
    // extreme points.
    return ExtremeProjections2D(points, n, direction, iMin, iMax);
}

AFFINE2 affineOf(const CONFORM2& c)
{
    const double s = c.scale;
    return {s * c.cosine, s * c.sine, -s * c.sine, s * c.cosine, c.shift.x, c.shift.y};
}

template <class Weight>
bool centroid(int n, const DEVORU2* points, Weight weight, DEVORU2& centre)
{
    if (n <= 0)
        return false;
    double sx = 0, sy = 0, sw = 0;
    for (int i = 0; i < n; ++i) {
        const double w = weight(i);
        sx += w * points[i].x;
        sy += w * points[i].y;
        sw += w;
    }
    // Weights that sum to zero have no mean, even when single weights are nonzero; centre is then
    // left unwritten.
    if (sw == 0)
        return false;
    centre = DEVORU2(sx / sw, sy / sw);
    return true;
}

template <class Weight>
bool principalAxes(int n, const DEVORU2* points, Weight weight, DEVORU2& centre, double& small, DEVORU2& smallAxis,
                   double& large, DEVORU2& largeAxis)
{
    DEVORU2 m;
    if (!centroid(n, points, weight, m))
        return false;
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = 0; i < n; ++i) {
        const double w = weight(i);
        const double dx = points[i].x - m.x, dy = points[i].y - m.y;
        sxx += w * dx * dx;
        sxy += w * dx * dy;
        syy += w * dy * dy;
    }
    centre = m;
    // The swapped entries and negated sxy make each value the weighted sum of squared distances
    // from the line through the centre along its axis. The small axis is therefore the direction
    // of greatest spread: points (-1, 0) and (1, 0) give small = 0 along x and large = 2 along y.
    SymmetricEigen2(syy, -sxy, sxx, small, smallAxis, large, largeAxis);
    return true;
}

}  // namespace

double PolygonArea2D(const DEVORU2* p, int n)
{
    if (n < 3)
        return 0;
    double sum = 0;
    // Sums a fan of signed triangles from p[0], so counter-clockwise rings are positive, clockwise
    // ones negative, and non-convex parts cancel. (0, 0), (4, 0), (4, 3) gives 12 / 2 = 6.
    for (int i = 1; i + 1 < n; ++i)
        sum += measureCross(p[i].x - p[0].x, p[i].y - p[0].y, p[i + 1].x - p[0].x, p[i + 1].y - p[0].y);
    return sum / 2;
}

double PolygonPerimeter2D(const DEVORU2* p, int n)
{
    if (n < 2)
        return 0;
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += std::sqrt(squaredDistance(p[i], p[i + 1 < n ? i + 1 : 0]));
    return sum;
}

// Walks antipodal pairs round a convex ring, comparing squared distances and taking one root at
// the end. The points must run counter-clockwise, because heightOver is positive only on the left
// of an edge. On the unit square from (0, 0), b = 1 tries points 1 to 3 against point 0 and finds
// squared distance 2 at (0, 2); b = 2 only ties with it, so that first pair stays.
double ConvexPolygonDiameter(int n, const DEVORU2* p, int& bestI, int& bestJ)
{
    bestI = bestJ = 0;
    if (n < 2)
        return 0;
    // The vertex farthest from the closing edge.
    int i = 1;
    while (i + 1 < n && heightOver(p, n - 1, 0, i + 1) > heightOver(p, n - 1, 0, i))
        ++i;
    double best = 0;
    for (int b = 1; b < n; ++b) {
        // The vertices antipodal to p[b-1] run from i to the vertex j
        // farthest from edge b.
        int j = i;
        // Equal heights advance too, so that both ends of an edge parallel to edge b are tried.
        while (j + 1 < n && heightOver(p, b - 1, b, j + 1) >= heightOver(p, b - 1, b, j))
            ++j;
        for (int k = i; k <= j; ++k) {
            const double d = squaredDistance(p[b - 1], p[k]);
            if (d > best) {
                best = d;
                bestI = b - 1;
                bestJ = k;
            }
        }
        // The farthest vertex only moves forward as the edge does, so the next edge starts from
        // here instead of from the beginning.
        i = j;
        // The farthest vertex has come round to p[0]; the pairs that remain were already met from
        // their other end.
        if (j == n - 1 && heightOver(p, b - 1, b, 0) >= heightOver(p, b - 1, b, n - 1))
            break;
    }
    return std::sqrt(best);
}

// The least width of a convex polygon occurs with one supporting line flush with an edge, so for
// each edge the farthest vertex is found and the smallest distance kept. Line values serve
// directly as distances, which relies on setThrough giving a unit normal with the polygon on its
// positive side. On ties the earlier edge stays.
double ConvexPolygonMinWidth(int n, const DEVORU2* p, DEVORU2& normal, int& edge, int& vertex)
{
    edge = vertex = 0;
    normal = DEVORU2(1, 0);
    if (n <= 1)
        return 0;
    if (n == 2) {
        LINE2 line;
        line.setThrough(p[1], p[0]);
        // Two points have no width across their joining line, so the result is 0 with that line's
        // normal.
        normal = line.normal;
        vertex = 1;
        return 0;
    }
    // The closing edge first, through p0 and p[n-1].
    LINE2 line;
    line.setThrough(p[0], p[n - 1]);
    int v = 1;
    while (v + 1 < n && measureLineValue(line, p[v + 1]) > measureLineValue(line, p[v]))
        ++v;
    double width = measureLineValue(line, p[v]);
    normal = line.normal;
    vertex = v;
    for (int j = 1; j < n; ++j) {
        line.setThrough(p[j], p[j - 1]);
        // Strictly rising values cannot go round the ring.
        double value = measureLineValue(line, p[v]);
        for (;;) {
            const int next = v + 1 < n ? v + 1 : 0;
            const double nextValue = measureLineValue(line, p[next]);
            if (!(nextValue > value))
                break;
            v = next;
            value = nextValue;
        }
        if (value < width) {
            width = value;
            normal = line.normal;
            edge = j;
            vertex = v;
        }
    }
    return width;
}

double ExtremeProjections2D(const DEVORU2* p, int n, const DEVORU2& d, int& iMin, int& iMax)
{
    iMin = iMax = 0;
    if (n <= 0)
        return 0;
    double low = p[0].x * d.x + p[0].y * d.y;
    double high = low;
    for (int i = 1; i < n; ++i) {
        const double v = p[i].x * d.x + p[i].y * d.y;
        // Strict comparisons keep the lowest index among equal projections. The result scales with
        // the length of d and is a true width only for a unit d.
        if (v < low) {
            low = v;
            iMin = i;
        } else if (v > high) {
            high = v;
            iMax = i;
        }
    }
    return high - low;
}

double MinWidthDirection(const DEVORU2* points, int n, const DEVORU2& base, double range, double tolerance,
                         DEVORU2& direction, int& iMin, int& iMax)
{
    // The search covers range degrees to either side of base. It closes in on a single low point,
    // so a range holding several dips may give a local one.
    return widthDirection(points, n, base, range, tolerance, direction, iMin, iMax,
                          [](double a, double b, REAL_FUNCTION& f, double tol) {
                              return GoldenSectionMinimize(a, b, f, tol);
                          });
}

double MaxWidthDirection(const DEVORU2* points, int n, const DEVORU2& base, double range, double tolerance,
                         DEVORU2& direction, int& iMin, int& iMax)
{
    return widthDirection(points, n, base, range, tolerance, direction, iMin, iMax,
                          [](double a, double b, REAL_FUNCTION& f, double tol) {
                              return GoldenSectionMaximize(a, b, f, tol);
                          });
}

// Convex here means that no turn goes right, so a clockwise ring with real area gives false, while
// straight runs pass. Fewer than three points, or points that all coincide, count as convex.
bool IsConvexPolygon2D(const DEVORU2* p, int n)
{
    if (n <= 2)
        return true;
    // Edge k runs from p[k] to p[k+1]; zero edges (repeated points) are
    // skipped.
    auto edgeAt = [&](int k, double& ex, double& ey) {
        const DEVORU2& a = p[k % n];
        const DEVORU2& b = p[(k + 1) % n];
        ex = b.x - a.x;
        ey = b.y - a.y;
        return ex != 0 || ey != 0;
    };
    int first = 0;
    double px = 0, py = 0;
    while (first < n && !edgeAt(first, px, py))
        ++first;
    if (first == n)
        return true;
    // Walk once round, ending with the turn back onto the first edge.
    for (int k = first + 1; k <= first + n; ++k) {
        double ex, ey;
        if (!edgeAt(k, ex, ey))
            continue;
        // px, py holds the last nonzero edge, so repeated points between two edges do not hide the
        // turn between them.
        if (measureCross(px, py, ex, ey) < 0)
            return false;
        px = ex;
        py = ey;
    }
    return true;
}

int PolygonTurningNumber(const DEVORU2* p, int n)
{
    if (n < 3)
        return 0;
    // An explicitly repeated closing point would make the closing edge zero and lose its
    // direction, so such points are dropped while more than three remain.
    while (n > 3 && p[n - 1].x == p[0].x && p[n - 1].y == p[0].y)
        --n;
    double prevX = p[0].x - p[n - 1].x, prevY = p[0].y - p[n - 1].y;
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const DEVORU2& a = p[i];
        const DEVORU2& b = p[i + 1 < n ? i + 1 : 0];
        const double ex = b.x - a.x, ey = b.y - a.y;
        if (ex == 0 && ey == 0)
            continue;
        // Adds the signed turn between successive edges, between -pi and pi. A counter-clockwise
        // square adds four times pi / 2, one full turn and a result of 1; clockwise it gives -1,
        // and a figure of eight 0.
        total += std::atan2(measureCross(prevX, prevY, ex, ey), prevX * ex + prevY * ey);
        prevX = ex;
        prevY = ey;
    }
    const double turns = std::floor(total / (2 * std::numbers::pi) + 0.5);
    // Non-finite input has no turning number.
    return std::isfinite(turns) ? static_cast<int>(turns) : 0;
}

// Finds the nearest border point and gives a distance that is negative inside the polygon. When
// onEdge is false, edge is also the index of the nearest vertex. For the square (0, 0), (4, 0),
// (4, 4), (0, 4) and q = (1, 2), the closing edge gives squared distance 16 / 16 = 1, so the
// result is -1 with edge 0 and onEdge true.
bool DistanceToPolygon2D(const DEVORU2* p, int n, const DEVORU2& q, double& distance, int& edge, bool& onEdge)
{
    if (n <= 0)
        return false;
    // Starting from p[0] covers the single point and the case where no edge comes nearer.
    double best = squaredDistance(p[0], q);
    int bestEdge = 0;
    bool bestOnEdge = false;
    if (n == 2) {
        const double dx = p[1].x - p[0].x, dy = p[1].y - p[0].y;
        const double vx = q.x - p[0].x, vy = q.y - p[0].y;
        const double h = dx * vx + dy * vy;
        if ((dx != 0 || dy != 0) && h > 0) {
            const double dd = dx * dx + dy * dy;
            if (h >= dd) {
                best = squaredDistance(q, p[1]);
                bestEdge = 1;
            } else {
                const double e = dy * vx - dx * vy;
                best = e * e / dd;
                bestOnEdge = true;
                // Two points form one segment with two sides: left of p[0] -> p[1] is edge 1,
                // right of it or on its line is edge 0.
                bestEdge = e < 0 ? 1 : 0;
            }
        }
    } else if (n >= 3) {
        for (int i = 0; i < n; ++i) {
            const DEVORU2& a = p[i > 0 ? i - 1 : n - 1];
            const DEVORU2& b = p[i];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double dd = dx * dx + dy * dy;
            if (dd == 0)
                continue;
            const double vx = q.x - a.x, vy = q.y - a.y;
            const double h = dx * vx + dy * vy;
            // A foot before the start of this edge can be skipped: the start is the end of an
            // earlier nonzero edge or p[0], and is handled there.
            if (!(h >= 0))
                continue;
            double candidate;
            bool interior;
            if (h >= dd) {
                candidate = squaredDistance(q, b);
                interior = false;
            } else {
                const double e = dy * vx - dx * vy;
                // e is the perpendicular distance times the edge length, so e * e / dd is the
                // squared distance without a root.
                candidate = e * e / dd;
                interior = true;
            }
            if (candidate < best) {
                best = candidate;
                bestEdge = i;
                bestOnEdge = interior;
            }
        }
    }
    // Points on the border keep distance 0 and need no inside test.
    if (best > 0) {
        best = std::sqrt(best);
        if (PointInPolygon2D(q, p, n))
            best = -best;
    }
    distance = best;
    edge = bestEdge;
    onEdge = bestOnEdge;
    return true;
}

bool Centroid2D(int n, const DEVORU2* points, DEVORU2& centre)
{
    return centroid(n, points, [](int) { return 1.0; }, centre);
}

bool WeightedCentroid2D(int n, const DEVORU2* points, const double* weights, DEVORU2& centre)
{
    return centroid(n, points, [weights](int i) { return weights[i]; }, centre);
}

// Eigenvalues and unit axes of ((a, b), (b, c)): the mean of the diagonal plus and minus f. For
// (2, 1, 2), d = 0 and f = 1 give 3 and 1, with the large axis along (-1, -1) and the small one
// along (1, -1).
void SymmetricEigen2(double a, double b, double c, double& small, DEVORU2& smallAxis, double& large,
                     DEVORU2& largeAxis)
{
    const double d = (a - c) / 2;
    const double f = std::sqrt(d * d + b * b);
    large = (a + c) / 2 + f;
    small = (a + c) - large;
    DEVORU2 axis(-b, d - f);
    const double len = std::sqrt(axis.x * axis.x + axis.y * axis.y);
    // The vector vanishes for equal eigenvalues, where any direction serves, and for b = 0 with a
    // > c, where the x axis is the right one.
    if (len == 0)
        axis = DEVORU2(1, 0);
    else
        axis = DEVORU2(axis.x / len, axis.y / len);
    largeAxis = axis;
    smallAxis = DEVORU2(-axis.y, axis.x);
}

bool PrincipalAxes2D(int n, const DEVORU2* points, DEVORU2& centre, double& small, DEVORU2& smallAxis,
                     double& large, DEVORU2& largeAxis)
{
    return principalAxes(n, points, [](int) { return 1.0; }, centre, small, smallAxis, large, largeAxis);
}

bool WeightedPrincipalAxes2D(int n, const DEVORU2* points, const double* weights, DEVORU2& centre,
                             double& small, DEVORU2& smallAxis, double& large, DEVORU2& largeAxis)
{
    return principalAxes(n, points, [weights](int i) { return weights[i]; }, centre, small, smallAxis, large,
                         largeAxis);
}

void BoundingBox2D(BOX2& box, const DEVORU2* p, int n)
{
    if (n <= 0) {
        box = {0, 0, 0, 0, 0};
        return;
    }
    box = {p[0].x, p[0].y, p[0].x, p[0].y, 1};
    for (int i = 1; i < n; ++i) {
        // The minimum needs checking only if the maximum did not move, because both start at the
        // first point.
        if (p[i].x > box.maxX)
            box.maxX = p[i].x;
        else if (p[i].x < box.minX)
            box.minX = p[i].x;
        if (p[i].y > box.maxY)
            box.maxY = p[i].y;
        else if (p[i].y < box.minY)
            box.minY = p[i].y;
    }
}

void NormalizingConform2D(CONFORM2& conform, const BOX2& box)
{
    conform = {1, 1, 0, DEVORU2(0, 0), 0};
    if (!box.valid)
        return;
    const double w = box.maxX - box.minX, h = box.maxY - box.minY;
    const double side = w > h ? w : h;
    if (side == 0)
        return;
    const double cx = (box.minX + box.maxX) / 2, cy = (box.minY + box.maxY) / 2;
    // Maps the longer side to length 1 and the box centre to the origin, keeping proportions. The
    // shift is added after scaling, so it carries the scale too: the box (2, 2) to (6, 4) gives
    // scale 0.25 and shift (-1, -0.75), and (2, 2) goes to (-0.5, -0.25).
    conform = {1 / side, 1, 0, DEVORU2(-cx / side, -cy / side), 1};
}

void NormalizePoints2D(CONFORM2& conform, DEVORU2* points, int n)
{
    BOX2 box;
    BoundingBox2D(box, points, n);
    NormalizingConform2D(conform, box);
    // An empty set or coinciding points leave the points untouched and conform as the invalid
    // identity.
    if (!conform.valid)
        return;
    const AFFINE2 map = affineOf(conform);
    for (int i = 0; i < n; ++i)
        TransformPoint2D(points[i], map);
}

PLANE_SIMILARITY BoxNormalizingSimilarity2D(const BOX2& box)
{
    PLANE_SIMILARITY similarity;
    if (!box.valid)
        return similarity;
    const double diagonal = std::hypot(box.maxX - box.minX, box.maxY - box.minY);
    // Refuses a point-sized box, NaN and an infinite diagonal; the caller then gets the identity
    // with valid still 0.
    if (!(diagonal > 0) || !std::isfinite(diagonal))
        return similarity;
    const double s = 1 / diagonal;
    // Here the diagonal, not the longer side, becomes 1: a 3 x 4 box gets scale 0.2. set does not
    // touch valid, so it is raised separately.
    similarity.set(s, DEVORU2(1, 0), DEVORU2(-s * (box.minX + box.maxX) / 2, -s * (box.minY + box.maxY) / 2));
    similarity.valid = 1;
    return similarity;
}

PLANE_SIMILARITY NormalizePointsByBox2D(DEVORU2* points, int n)
{
    BOX2 box;
    BoundingBox2D(box, points, n);
    const PLANE_SIMILARITY similarity = BoxNormalizingSimilarity2D(box);
    if (similarity.valid)
        for (int i = 0; i < n; ++i)
            points[i] = similarity.apply(points[i]);
    return similarity;
}

void TransformPoint2D(DEVORU2& point, const AFFINE2& m)
{
    // Both coordinates are saved first, because point.x is overwritten before point.y is computed.
    const double x = point.x, y = point.y;
    point.x = m.m00 * x + m.m01 * y + m.tx;
    point.y = m.m10 * x + m.m11 * y + m.ty;
}

void RectangleCorners2D(const RECT2& r, DEVORU2 corners[4])
{
    const double hw = r.halfWidth, hh = r.halfHeight, c = r.cosine, s = r.sine;
    // The corners run counter-clockwise from (+, +) in the rectangle's own frame, and the turn
    // keeps that order. Half sizes 2 and 1 with cosine 1 and sine 0 give offsets (2, 1), (-2, 1),
    // (-2, -1), (2, -1).
    const double xs[4] = {hw, -hw, -hw, hw};
    const double ys[4] = {hh, hh, -hh, -hh};
    for (int i = 0; i < 4; ++i)
        corners[i] = DEVORU2(c * xs[i] + s * ys[i] + r.centre.x, -s * xs[i] + c * ys[i] + r.centre.y);
}

bool SegmentsIntersect2D(const DEVORU2& a0, const DEVORU2& a1, const DEVORU2& b0, const DEVORU2& b1)
{
    const double ax = a1.x - a0.x, ay = a1.y - a0.y;
    const double bx = b1.x - b0.x, by = b1.y - b0.y;
    const double f = measureCross(bx, by, ax, ay);
    // Parallel segments give false, overlapping collinear ones included, and so does a segment of
    // zero length.
    if (f == 0)
        return false;
    // a0 + t a = b0 + u b.
    const double wx = b0.x - a0.x, wy = b0.y - a0.y;
    // Crossing the equation with b removes u, and crossing it with a removes t; both parameters
    // must lie in [0, 1], so touching ends count.
    const double t = measureCross(bx, by, wx, wy) / f;
    const double u = measureCross(ax, ay, wx, wy) / f;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}
