/*
 * Fits lines to plane points by least absolute distance, least squares or least maximum distance,
 * and returns each as a normal and an offset. The absolute-distance fits share one search, which
 * chooses a direct or a sorted method by the number of points and yields a pair of points that is
 * then turned into a line. The least-squares fits differ only in how the principal axes are
 * gathered. The minimax fit needs just the convex hull, and the shrinking fit repeats the
 * least-squares fit on ever fewer points.
 */
#include "Geometry/numeric/fits/LineFits2D.h"

#include "Geometry/base/Hulls.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/fits/PlaneMoments.h"
#include "Geometry/base/PlaneRecords.h"
#include "Geometry/numeric/plane/RecordSort.h"

#include <cmath>

namespace {

// Searches with at most this many points try every partner directly.
constexpr int DIRECT_SEARCH_LIMIT = 19;

bool keyAbove(const KEY_INDEX& a, const KEY_INDEX& b) { return a.key > b.key; }

double weightOf(const double* weights, int i) { return weights ? weights[i] : 1.0; }

// The normal is u turned by a quarter, so u must already have unit length. The offset comes from
// the midpoint, which splits rounding error between both points: u = (1,0) with (0,2) and (4,2)
// gives offset -2, the line y = 2.
LINE2_FIT lineThrough(const DEVORU2& u, const DEVORU2& a, const DEVORU2& b)
{
    LINE2_FIT fit;
    fit.normal = DEVORU2(-u.y, u.x);
    fit.offset = -(fit.normal.x * (a.x + b.x) + fit.normal.y * (a.y + b.y)) / 2;
    fit.valid = true;
    return fit;
}

// Every partner of the pivot tried in turn; best holds the smallest sum of
// distances found.
L1_LINE_PAIR directSearch(const DEVORU2* p, int n, const double* weights)
{
    L1_LINE_PAIR result;
    double best = 1e300;
    int pivot = 0, previous = -1;
    // best carries over from pass to pass, so a new partner has to beat every line tried before,
    // not just those through the current pivot.
    for (int pass = 0; pass <= n; ++pass) {
        int partner = -1;
        const DEVORU2& q = p[pivot];
        // Point 0 can be left out as a partner: it is the first pivot, so the first pass has
        // already tried its lines.
        for (int j = 1; j < n; ++j) {
            if (p[j].x == q.x && p[j].y == q.y)
                continue;
            DEVORU2 u(p[j].x - q.x, p[j].y - q.y);
            u.setLength(1);
            const DEVORU2 m((q.x + p[j].x) / 2, (q.y + p[j].y) / 2);
            double s = 0;
            for (int i = 0; i < n; ++i)
                s += weightOf(weights, i) * std::fabs(u.x * (p[i].y - m.y) - u.y * (p[i].x - m.x));
            if (s < best) {
                best = s;
                result.set(u, pivot, j);
                partner = j;
            }
        }
        // When all points coincide, the first pass ends here with settled true but found still
        // false.
        if (partner < 0 || partner == previous) {
            result.settled = true;
            break;
        }
        previous = pivot;
        pivot = partner;
    }
    return result;
}

// The other points sorted by the angle of their offset from the pivot;
// one walk gives the sum of distances for every line through the pivot
// and a point. best holds the square of the smallest sum.
L1_LINE_PAIR sortedSearch(const DEVORU2* p, int n, const double* weights)
{
    L1_LINE_PAIR result;
    double best = 1e300;
    DEVORU2_SMALL_ARRAY offsets(n);
    KEY_INDEX_ARRAY records(n);
    DEVORU2* d = offsets.data;
    int pivot = 0, previous = -1;
    for (int pass = 0; pass <= n; ++pass) {
        const DEVORU2& q = p[pivot];
        double sx = 0, sy = 0;
        for (int i = 0; i < n; ++i) {
            d[i] = DEVORU2(p[i].x - q.x, p[i].y - q.y);
            // An offset and its negative span the same line through the pivot. Mirroring into y >=
            // 0 makes x / y fall as the angle grows, so (3,-1) becomes (-3,1) with key -3.
            if (d[i].y < 0)
                d[i] = DEVORU2(-d[i].x, -d[i].y);
            double key = d[i].y == 0 ? 1e308 : d[i].x / d[i].y;
            // The pivot gets a key above the one used for y == 0, so that it sorts to the front,
            // where the walk from h = 1 passes over it.
            if (i == pivot)
                key = 1.7e308;
            records.data[i] = KEY_INDEX{key, i};
            const double w = weightOf(weights, i);
            sx += w * d[i].x;
            sy += w * d[i].y;
        }
        SortRecords(records.data, n, keyAbove);
        int partner = -1;
        for (int h = 1; h < n; ++h) {
            const int k = records.data[h].index;
            const DEVORU2& dh = d[k];
            const double t = dh.x * dh.x + dh.y * dh.y;
            if (!(t > 0))
                continue;
            const double w = weightOf(weights, k);
            // Subtracting twice moves a point from the side ahead of the line to the side behind
            // it, so the cross product with dh gives the sum of distances times |dh|. Offsets
            // (1,0), (1,1), (0,1) start with sums (2,2); the first line gives 2^2 / 1 = 4, the
            // second 2^2 / 2 = 2, and (1,1) becomes the partner.
            sy -= 2 * w * dh.y;
            sx -= 2 * w * dh.x;
            const double sum = sy * dh.x - sx * dh.y;
            if (t * best > sum * sum) {
                best = sum * sum / t;
                partner = k;
            }
        }
        if (partner < 0 || partner == previous) {
            result.settled = true;
            break;
        }
        DEVORU2 u = d[partner];
        u.setLength(1);
        result.set(u, pivot, partner);
        previous = pivot;
        pivot = partner;
    }
    return result;
}

LINE2_FIT fitL1(const DEVORU2* points, int n, const double* weights)
{
    const L1_LINE_PAIR pair = SearchLine2L1(points, n, weights);
    // Only found is tested, so a search that ran out of passes still delivers its last line.
    return pair.found ? lineThrough(pair.direction, points[pair.first], points[pair.second]) : LINE2_FIT();
}

LINE2_FIT fromAxes(const PRINCIPAL_AXES2& axes)
{
    LINE2_FIT fit;
    if (!axes.valid)
        return fit;
    fit.normal = axes.axis2;
    fit.offset = -(fit.normal.x * axes.centre.x + fit.normal.y * axes.centre.y);
    fit.valid = true;
    return fit;
}

}  // namespace

L1_LINE_PAIR SearchLine2L1(const DEVORU2* points, int n, const double* weights)
{
    if (n < 2)
        return L1_LINE_PAIR();
    // A direct pass measures n - 1 partners against n points, at most 18 x 19 = 342 distances
    // here; the sorted search replaces that by a sort and a single walk.
    return n <= DIRECT_SEARCH_LIMIT ? directSearch(points, n, weights) : sortedSearch(points, n, weights);
}

ARRAY_VIEW<KEY_INDEX> SortKeyIndexDescending(KEY_INDEX* records, int n)
{
    InsertionSortRecords(records, n, keyAbove);
    return ARRAY_VIEW<KEY_INDEX>(records, n);
}

LINE2_FIT FitLine2L1(const DEVORU2* points, int n) { return fitL1(points, n, nullptr); }

LINE2_FIT FitLine2L1Weighted(const DEVORU2* points, int n, const double* weights)
{
    return fitL1(points, n, weights);
}

LINE2_FIT FitLine2ToPoints(const DEVORU2* points, int n)
{
    if (n < 2)
        return LINE2_FIT();
    return fromAxes(PrincipalAxes2OfPoints(points, n));
}

LINE2_FIT FitLine2ToWeightedPoints(const DEVORU2* points, int n, const double* weights)
{
    if (n < 2)
        return LINE2_FIT();
    return fromAxes(PrincipalAxes2OfWeightedPoints(points, n, weights));
}

LINE2_FIT FitLine2ToSegments(const SEGMENT2* segments, int n)
{
    return fromAxes(PrincipalAxes2OfSegments(segments, n));
}

int FitLineShrinking(LINE2_FIT& fit, const DEVORU2* points, int n, double tolerance)
{
    // No loop condition is needed: m falls by one each time and the m <= 3 test returns, while n
    // below 2 leaves through the invalid fit. A tolerance of zero is never met by the strict test,
    // so the fit then shrinks to three points.
    for (int m = n;; --m) {
        fit = FitLineTLS(points, m);
        if (!fit.valid)
            return 0;
        if (m <= 3)
            return m;
        double sum = 0;
        for (int i = 0; i < m; ++i) {
            const double r = (fit.normal | points[i]) + fit.offset;
            sum += r * r;
        }
        if (std::sqrt(sum / m) < tolerance)
            return m;
    }
}

LINE2_FIT FitLine2Minimax(const DEVORU2* points, int n)
{
    // The points farthest from any line are hull vertices, so the interior points cannot affect
    // the result.
    DEVORU2_BUFFER hull;
    ConvexHull2D(points, n, hull);
    if (hull.count < 2)
        return LINE2_FIT();
    LINE2_FIT fit;
    int edge = 0, vertex = 0;
    ConvexPolygonMinWidth(static_cast<int>(hull.count), hull.data, fit.normal, edge, vertex);
    const DEVORU2& a = hull.data[edge];
    const DEVORU2& b = hull.data[vertex];
    // The edge and the vertex lie on opposite borders of the strip, and averaging them centres the
    // line: borders y = 0 and y = 2 with normal (0,1) give offset -1.
    fit.offset = -(fit.normal.x * (a.x + b.x) + fit.normal.y * (a.y + b.y)) / 2;
    fit.valid = true;
    return fit;
}
