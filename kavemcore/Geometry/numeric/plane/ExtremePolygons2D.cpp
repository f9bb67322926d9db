/*
 * Finds the largest triangle and quadrilateral with corners among given points by trying each
 * choice in list order, and the smallest triangle and parallelogram around a convex polygon by
 * moving indices round it. The operator & is the cross product, so its sign tells left from right.
 * The enclosing fits expect a convex counter-clockwise ring; the set versions check the
 * coordinates, build a hull and pass it to the same fit. Corners are written only once a result is
 * known, so a false answer leaves the caller's array as it was.
 */
#include "Geometry/numeric/plane/ExtremePolygons2D.h"

#include "Geometry/base/Hulls.h"

#include <cmath>

namespace {

// Every coordinate a finite number: a NaN or an infinity has no area.
bool FinitePoints2D(const DEVORU2* points, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return false;
    return true;
}

} // namespace

bool MaxAreaTriangleOfPoints2D(DEVORU2 triangle[3], const DEVORU2* points, int n)
{
    if (n < 3 || !FinitePoints2D(points, n))
        return false;
    int bi = 0, bj = 1, bk = 2;
    // Seeding with the first triple rather than zero lets a clockwise list yield an answer too:
    // (0,0), (0,1), (1,0) scores -1 and is returned.
    double best = (points[1] - points[0]) & (points[2] - points[1]);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const DEVORU2 u = points[j] - points[i];
            for (int k = j + 1; k < n; ++k) {
                const double score = u & (points[k] - points[j]);
                if (score > best) {
                    best = score;
                    bi = i, bj = j, bk = k;
                }
            }
        }
    triangle[0] = points[bi];
    triangle[1] = points[bj];
    triangle[2] = points[bk];
    return true;
}

bool MaxAreaQuadrilateralOfPoints2D(DEVORU2 quadrilateral[4], const DEVORU2* points, int n)
{
    if (n < 4 || !FinitePoints2D(points, n))
        return false;
    auto score = [points](int i, int j, int k, int l) {
        // Adds twice the signed areas of triangles i, j, k and i, k, l: a counter-clockwise unit
        // square scores 1 + 1 = 2, and a clockwise part counts against the total.
        return ((points[j] - points[i]) & (points[k] - points[j])) + ((points[k] - points[i]) & (points[l] - points[k]));
    };
    int best[4] = {0, 1, 2, 3};
    double bestScore = score(0, 1, 2, 3);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k)
                for (int l = k + 1; l < n; ++l) {
                    const double s = score(i, j, k, l);
                    if (s > bestScore) {
                        bestScore = s;
                        best[0] = i, best[1] = j, best[2] = k, best[3] = l;
                    }
                }
    for (int c = 0; c < 4; ++c)
        quadrilateral[c] = points[best[c]];
    return true;
}

namespace {

// The crossing of the lines p + u d and q + v e; false when parallel.
bool EnclosingLinesCross(const DEVORU2& p, const DEVORU2& d, const DEVORU2& q, const DEVORU2& e, DEVORU2& x)
{
    // Taking the cross product of both lines with e removes v and leaves u = ((q - p) x e) / (d x
    // e).
    const double det = d & e;
    if (det == 0)
        return false;
    x = p + ((q - p) & e) / det * d;
    return true;
}

// The walk of the least enclosing triangle over a convex polygon of n >= 4
// vertices.
class EnclosingTriangleWalk {
public:
    EnclosingTriangleWalk(const DEVORU2* points, int n) : p_(points), n_(n) {}

    bool run(DEVORU2 triangle[3]);

private:
    const DEVORU2* p_;
    int n_;
    int c_ = 0;
    DEVORU2 dc_{0, 0};

    int next(int i) const { return i + 1 == n_ ? 0 : i + 1; }
    int prev(int i) const { return i == 0 ? n_ - 1 : i - 1; }
    const DEVORU2& at(int i) const { return p_[i]; }
    // Distance from the line of edge c times that edge's length, positive on the inner side. The
    // length may stay in because heights are only compared with each other or divided by a cross
    // product with dc_, where it cancels.
    double height(const DEVORU2& q) const { return dc_ & (q - p_[c_]); }
    DEVORU2 edgeDirection(int i) const { return p_[i] - p_[prev(i)]; }
    // The point on the line of edge a at twice the height of q.
    bool gamma(int a, const DEVORU2& q, DEVORU2& g) const
    {
        const DEVORU2 da = edgeDirection(a);
        const double det = dc_ & da;
        if (det == 0)
            return false;
        // Starts at the tail of edge a and moves along the edge until the height reaches 2 *
        // height(q); det is the height gained per unit of da.
        g = p_[prev(a)] + (2 * height(q) - height(p_[prev(a)])) / det * da;
        return true;
    }
};

bool EnclosingTriangleWalk::run(DEVORU2 triangle[3])
{
    double best = 1e300;
    int a = 1, b = 2;
    // Each index goes at most twice around for each edge; a bound against
    // rounding loops on nearly degenerate input.
    const long stepLimit = 8L * n_ + 16;
    for (c_ = 0; c_ < n_; ++c_) {
        dc_ = edgeDirection(c_);
        if (a == c_) {
            a = next(a);
            if (b == a)
                b = next(b);
        }
        long steps = 0;
        // Climbs away from edge c. The >= carries b over equal heights to the later end of a side
        // parallel to edge c.
        while (next(b) != c_ && height(at(next(b))) >= height(at(b)) && ++steps < stepLimit)
            b = next(b);
        while (height(at(b)) > height(at(a)) && ++steps < stepLimit) {
            DEVORU2 g;
            if (!gamma(a, at(a), g))
                return false;
            // The sign tells on which side of the line from g through b the next vertex lies: on
            // the left or on the line, a moves up, otherwise b does.
            if (((at(b) - g) & (at(next(b)) - g)) >= 0) {
                const bool adjacent = next(a) == b;
                a = next(a);
                // If a was just behind b, its step has put it on b, so b has to move on as well to
                // stay ahead.
                if (adjacent) {
                    if (next(b) == c_)
                        break;
                    b = next(b);
                }
            } else {
                if (next(b) == c_)
                    break;
                b = next(b);
            }
        }
        while (next(b) != c_ && ++steps < stepLimit) {
            if (height(at(prev(a))) > height(at(b)))
                break;
            DEVORU2 g;
            if (!gamma(a, at(b), g))
                return false;
            // Here g is at twice the height of b. Once the next vertex is strictly left of the
            // line from g through b, that line no longer cuts the polygon beyond b.
            if (((at(b) - g) & (at(next(b)) - g)) > 0)
                break;
            b = next(b);
        }

        // Side A: the line of edge c; side C: the line of edge a.
        const DEVORU2 pc = at(c_);
        const DEVORU2 ca = at(prev(a)), da = edgeDirection(a);
        DEVORU2 g;
        // A side from g through b down to the line of edge c has b as its midpoint, as g is twice
        // as high. On the unit square (0,0), (1,0), (1,1), (0,1) with c = 0, a = 1, b = 2, g is
        // (2,0) and the corners become (2,0), (0,2), (0,0).
        if (!gamma(a, at(b), g))
            return false;
        DEVORU2 t[3];
        auto cornerAC = [&](DEVORU2& x) { return prev(a) == c_ ? (x = pc, true) : EnclosingLinesCross(pc, dc_, ca, da, x); };
        // True when the line through g and b would cut off the vertex before b, or when b is lower
        // than the tail of edge a; the third side then starts out along edge b instead.
        const bool low = ((at(b) - g) & (at(prev(b)) - at(b))) < 0 || height(at(prev(a))) > height(at(b));
        if (low) {
            const DEVORU2 db = edgeDirection(b), cb = at(prev(b));
            if (prev(b) == a)
                t[0] = at(a);
            else if (!EnclosingLinesCross(cb, db, ca, da, t[0]))
                return false;
            if (next(b) == c_)
                t[1] = at(b);
            else if (!EnclosingLinesCross(cb, db, pc, dc_, t[1]))
                return false;
            if (height(0.5 * (t[0] + t[1])) < height(ca)) {
                // Side C turns to touch the polygon at p[a-1] at its midpoint.
                const double det = dc_ & db;
                if (det == 0)
                    return false;
                const DEVORU2 nPoint = cb + (2 * height(ca) - height(cb)) / det * db;
                t[0] = nPoint;
                if (!EnclosingLinesCross(ca, nPoint - ca, pc, dc_, t[2]))
                    return false;
            } else if (!cornerAC(t[2]))
                return false;
        } else {
            t[0] = g;
            if (!EnclosingLinesCross(g, at(b) - g, pc, dc_, t[1]) || !cornerAC(t[2]))
                return false;
        }
        double area = (t[1] - t[0]) & (t[2] - t[0]);
        if (area < 0) {
            area = -area;
            const DEVORU2 swap = t[1];
            t[1] = t[2];
            t[2] = swap;
        }
        // Areas are doubled here, 4 for the unit square traced above, which does not alter their
        // order; a NaN fails the comparison and is passed over.
        if (area < best) {
            best = area;
            for (int k = 0; k < 3; ++k)
                triangle[k] = t[k];
        }
    }
    return best < 1e300;
}

} // namespace

bool MinAreaEnclosingTriangle2D(DEVORU2 triangle[3], const DEVORU2* points, int n)
{
    if (n < 3 || !FinitePoints2D(points, n))
        return false;
    if (n == 3) {
        for (int k = 0; k < 3; ++k)
            triangle[k] = points[k];
        return true;
    }
    // The walk writes a candidate for each improving edge and may still fail on a later one, so it
    // fills a local array first.
    DEVORU2 result[3];
    EnclosingTriangleWalk walk(points, n);
    if (!walk.run(result))
        return false;
    for (int k = 0; k < 3; ++k)
        triangle[k] = result[k];
    return true;
}

namespace {

// Array parameters decay to pointers, so the triangle and parallelogram fits share this type;
// corners must have room for the 3 or 4 points the chosen fit writes.
typedef bool (*CONVEX_FIT2D)(DEVORU2* corners, const DEVORU2* points, int n);

// A fit of a convex polygon run on the hull of any point set, through
// OrderedConvexHull2D or ConvexHull2D.
bool FitOnOrderedHull2D(CONVEX_FIT2D fit, DEVORU2* corners, const DEVORU2* points, int n)
{
    if (!FinitePoints2D(points, n))
        return false;
    DEVORU2_ARRAY hull;
    OrderedConvexHull2D(points, n, hull);
    return fit(corners, hull.data, hull.count);
}

bool FitOnHullOfSet2D(CONVEX_FIT2D fit, DEVORU2* corners, const DEVORU2* points, int n)
{
    if (!FinitePoints2D(points, n))
        return false;
    DEVORU2_BUFFER hull;
    ConvexHull2D(points, n, hull);
    return fit(corners, hull.data, static_cast<int>(hull.count));
}

} // namespace

bool MinAreaEnclosingTriangleOfPoints2D(DEVORU2 triangle[3], const DEVORU2* points, int n)
{
    return FitOnOrderedHull2D(MinAreaEnclosingTriangle2D, triangle, points, n);
}

bool MinAreaEnclosingTriangleOfPointSet2D(DEVORU2 triangle[3], const DEVORU2* points, int n)
{
    return FitOnHullOfSet2D(MinAreaEnclosingTriangle2D, triangle, points, n);
}

bool MinAreaEnclosingParallelogram2D(DEVORU2 corners[4], const DEVORU2* points, int n)
{
    if (n < 3 || !FinitePoints2D(points, n))
        return false;
    GROWABLE_ARRAY<CALIPER_EDGE> edges;
    int antipodal = 1;
    for (int i = 0; i < n; ++i) {
        const int start = i == 0 ? n - 1 : i - 1;
        DEVORU2 d = points[i] - points[start];
        // A repeated vertex gives no direction, and dividing by its zero length would spread NaN,
        // so the edge is left out and m can be less than n.
        if (d.x == 0 && d.y == 0)
            continue;
        d = d / d.abs();
        // The antipodal index carries over between edges. Subtracting the edge's start would shift
        // both sides equally, so the raw cross products are compared.
        for (int steps = 0; steps < n; ++steps) {
            const int after = antipodal + 1 == n ? 0 : antipodal + 1;
            if (!((d & points[after]) > (d & points[antipodal])))
                break;
            antipodal = after;
        }
        *edges.appendNew() = CALIPER_EDGE{start, i, antipodal, d};
    }
    const int m = static_cast<int>(edges.count);
    if (m < 3)
        return false;
    const CALIPER_EDGE* e = edges.data;
    // The direction has unit length, so this is the true distance between an edge's line and its
    // farthest vertex.
    auto width = [&](const CALIPER_EDGE& r) { return r.direction & (points[r.antipodal] - points[r.start]); };
    double best = 1e300;
    int bestI = -1, bestB = -1;
    int b = 1;
    for (int i = 0; i < m; ++i) {
        if (b == i)
            b = (b + 1) % m;
        const DEVORU2 di = e[i].direction;
        for (int steps = 0; steps < m; ++steps) {
            const int after = (b + 1) % m;
            // Moves on while the next edge's farthest vertex is at least as high above edge i as
            // that edge's start, without letting b reach i.
            if (after == i || (di & points[e[after].antipodal]) < (di & points[e[after].start]))
                break;
            b = after;
        }
        const double g = di & e[b].direction;
        if (g == 0)
            continue;
        // Two strips of these widths cross in a parallelogram of area w1 w2 / sine, and g is that
        // sine because both directions are units: widths 1 and 2 with g = 0.5 give 4.
        const double area = std::fabs(width(e[i]) * width(e[b]) / g);
        if (area < best) {
            best = area;
            bestI = i;
            bestB = b;
        }
    }
    if (bestI < 0)
        return false;
    const CALIPER_EDGE& ei = e[bestI];
    const CALIPER_EDGE& eb = e[bestB];
    DEVORU2 x[4];
    const DEVORU2 iStart = points[ei.start], iFar = points[ei.antipodal];
    const DEVORU2 bStart = points[eb.start], bFar = points[eb.antipodal];
    // Each corner shares one line with the next, so the four come out in order round the figure.
    if (!EnclosingLinesCross(iStart, ei.direction, bStart, eb.direction, x[0]) ||
        !EnclosingLinesCross(iFar, ei.direction, bStart, eb.direction, x[1]) ||
        !EnclosingLinesCross(iFar, ei.direction, bFar, eb.direction, x[2]) ||
        !EnclosingLinesCross(iStart, ei.direction, bFar, eb.direction, x[3]))
        return false;
    for (int k = 0; k < 4; ++k)
        corners[k] = x[k];
    return true;
}

bool MinAreaEnclosingParallelogramOfPoints2D(DEVORU2 corners[4], const DEVORU2* points, int n)
{
    return FitOnOrderedHull2D(MinAreaEnclosingParallelogram2D, corners, points, n);
}

bool MinAreaEnclosingParallelogramOfPointSet2D(DEVORU2 corners[4], const DEVORU2* points, int n)
{
    return FitOnHullOfSet2D(MinAreaEnclosingParallelogram2D, corners, points, n);
}
