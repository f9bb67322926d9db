/*
 * Finds the largest circle inside a simple polygon by following centres that stay equally far from
 * two parts of its border. The border becomes a chain of sites: each edge, and each vertex where
 * it does not turn left. From a circle of radius zero in a convex corner, the search finds the
 * first circle that also touches a third site, splits the chain there and goes on in both halves,
 * keeping the largest circle met. The search looks only at the sites touched, so the result is
 * checked against the whole polygon at the end. Line normals must have unit length and point
 * outwards, which makes line values negative inside.
 */
#include "Geometry/numeric/plane/PolygonInscribedCircle2D.h"

#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/plane/InscribedCircle2D.h"

#include <cmath>
#include <vector>

bool IsProjectionOutsideSegment2D(const DEVORU2& a, const DEVORU2& b, const DEVORU2& p)
{
    const DEVORU2 d = b - a;
    // Strict tests: a projection falling exactly on an end counts as inside, and a zero-length
    // segment answers false.
    return (d | (p - a)) < 0 || (d | (p - b)) > 0;
}

CIRCLE2 CircleInCornerTouchingLine2D(const DEVORU2& corner, const LINE2& a, const LINE2& b, const LINE2& c)
{
    // Moving from the corner against s keeps the distances to a and b equal. With normals (0, -1)
    // and (-1, 0) at the origin and c being x = 4, d is -2, t is 2, and the circle has centre (2,
    // 2) and radius 2.
    const DEVORU2 s = a.normal + b.normal;
    const double d = s | (c.normal - a.normal);
    if (std::fabs(d) < 1e-6)
        return InvalidCircle2();
    const double t = LineValue2D(c, corner) / d;
    const DEVORU2 centre = corner - t * s;
    return CIRCLE2{-LineValue2D(c, centre), centre, 1};
}

namespace {

// One chain of sites still to search, with the circle touching its ends.
struct SITE_CHAIN_TASK {
    // Positions in the chain of sites, both ends included, not point indices.
    int first, last;
    CIRCLE2 start;
};

// Keeps only pointers, so the caller's arrays must outlive the search. A site's index refers to
// points and lines alike: edge i runs from point i to the next one.
class InscribedSiteChainSearch {
public:
    InscribedSiteChainSearch(const SITE* sites, int siteCount, const DEVORU2* points, int pointCount, const LINE2* lines)
        : sites_(sites), siteCount_(siteCount), points_(points), n_(pointCount), lines_(lines)
    {
    }

    // The circle touching sites g, h and one strictly between them that is
    // met first along the bisector of g and h from start; invalid when none.
    CIRCLE2 firstMet(int g, int h, const CIRCLE2& start, int& chosen) const;

private:
    const SITE* sites_;
    int siteCount_;
    const DEVORU2* points_;
    int n_;
    const LINE2* lines_;

    int next(int i) const { return i + 1 == n_ ? 0 : i + 1; }
    const SITE& site(int s) const { return sites_[s]; }
    DEVORU2 vertex(const SITE& s) const { return points_[s.index]; }
    const LINE2& line(const SITE& s) const { return lines_[s.index]; }
    // Unit direction of an edge site (its normal turned a quarter left).
    DEVORU2 direction(const SITE& s) const
    {
        const DEVORU2& nrm = lines_[s.index].normal;
        return DEVORU2(-nrm.y, nrm.x);
    }
    // When e is an edge and v one of its end vertices: that vertex.
    bool edgeEnd(const SITE& e, const SITE& v) const
    {
        return !e.isVertex && v.isVertex && (v.index == e.index || v.index == next(e.index));
    }
    // Advance of a centre along the bisector of g and h, growing into the
    // part of the polygon bounded by the chain from g to h.
    double advance(const SITE& g, const SITE& h, const DEVORU2& s, const DEVORU2& c) const
    {
        // Measured along the border's direction on g, against it on h, or across the chord between
        // two vertices. The scales differ, so values compare only for the same g and h.
        if (!g.isVertex)
            return (c - s) | direction(g);
        if (!h.isVertex)
            return -((c - s) | direction(h));
        return (c - s) & (vertex(h) - vertex(g));
    }
    int tangentCircles(int g, int k, int h, DEVORU2 centres[2], double radii[2]) const;
    bool touchesProperly(const SITE& s, const DEVORU2& c, double r) const;
};

// The circle touching edge e at its end vertex P and the other site o.
int CircleAtEdgeEnd2D(const LINE2& e, const DEVORU2& p, bool otherIsVertex, const DEVORU2& q, const LINE2& o,
                      DEVORU2& centre, double& radius)
{
    const DEVORU2& nrm = e.normal;
    double r;
    if (otherIsVertex) {
        const DEVORU2 d = q - p;
        const double dn = d | nrm;
        // The circle lies on the inner side of the edge, so a point on or beyond the edge line
        // cannot be on it. For p = (0, 0), normal (0, -1) and q = (1, 1), dn is -1 and r is 1.
        if (!(dn < 0))
            return 0;
        r = (d | d) / (2 * std::fabs(dn));
    } else {
        // Comes from setting the distance of p - r * nrm to line o equal to r; equal normals leave
        // no solution.
        const double h = 1 - (nrm | o.normal);
        if (h < 8e-16)
            return 0;
        r = -LineValue2D(o, p) / h;
    }
    centre = p - r * nrm;
    radius = r;
    return 1;
}

int InscribedSiteChainSearch::tangentCircles(int gi, int ki, int hi, DEVORU2 centres[2], double radii[2]) const
{
    const SITE& g = site(gi);
    const SITE& k = site(ki);
    const SITE& h = site(hi);
    // k next to an end site, one an edge and the other its own end vertex:
    // the circle touches that edge at that vertex.
    const SITE* pair[2][2] = {{&k, &g}, {&k, &h}};
    const SITE* other[2] = {&h, &g};
    const bool adjacent[2] = {ki == gi + 1, ki + 1 == hi};
    // Must come before the general cases: here the touching point is already fixed at the vertex,
    // which leaves at most one circle.
    for (int side = 0; side < 2; ++side) {
        if (!adjacent[side])
            continue;
        const SITE* a = pair[side][0];
        const SITE* b = pair[side][1];
        const SITE* e = edgeEnd(*a, *b) ? a : edgeEnd(*b, *a) ? b : nullptr;
        if (!e)
            continue;
        const SITE* v = e == a ? b : a;
        const SITE& o = *other[side];
        return CircleAtEdgeEnd2D(line(*e), vertex(*v), o.isVertex != 0, vertex(o), line(o), centres[0], radii[0]);
    }

    const SITE* vs[3];
    const SITE* es[3];
    int nv = 0, ne = 0;
    for (const SITE* s : {&g, &k, &h})
        (s->isVertex ? vs[nv++] : es[ne++]) = s;
    switch (nv) {
    case 3: {
        CIRCLE2 c;
        c.setThrough(vertex(*vs[0]), vertex(*vs[1]), vertex(*vs[2]));
        if (!c.valid)
            return 0;
        centres[0] = c.centre;
        radii[0] = c.radius;
        return 1;
    }
    case 2:
        return CirclesThroughTwoPointsTouchingLine(vertex(*vs[0]), vertex(*vs[1]), line(*es[0]), centres, radii);
    case 1:
        return CirclesThroughPointTouchingLines(vertex(*vs[0]), line(*es[0]), line(*es[1]), centres, radii);
    default: {
        const CIRCLE2 c = CircleTouchingThreeLinesRecord(line(g), line(k), line(h));
        if (!c.valid)
            return 0;
        centres[0] = c.centre;
        radii[0] = c.radius;
        return 1;
    }
    }
}

// An edge site must be touched from inside within its segment.
bool InscribedSiteChainSearch::touchesProperly(const SITE& s, const DEVORU2& c, double r) const
{
    if (s.isVertex)
        return true;
    // The solvers work with unbounded lines, so a circle may touch a line beyond its edge. The
    // slack below scales with the squared length because d enters both dot products.
    if (LineValue2D(line(s), c) > 1e-9 * r)
        return false;
    const DEVORU2& a = points_[s.index];
    const DEVORU2& b = points_[next(s.index)];
    const DEVORU2 d = b - a;
    const double slack = 1e-12 * (d | d);
    return (d | (c - a)) >= -slack && (d | (c - b)) <= slack;
}

CIRCLE2 InscribedSiteChainSearch::firstMet(int g, int h, const CIRCLE2& start, int& chosen) const
{
    const SITE& sg = site(g);
    const SITE& sh = site(h);
    double best = 1e300;
    CIRCLE2 found = InvalidCircle2();
    chosen = -1;
    for (int k = g + 1; k < h; ++k) {
        DEVORU2 centres[2];
        double radii[2];
        const int count = tangentCircles(g, k, h, centres, radii);
        for (int m = 0; m < count; ++m) {
            const DEVORU2& c = centres[m];
            const double r = radii[m];
            if (!(r > 0) || !std::isfinite(c.x) || !std::isfinite(c.y))
                continue;
            if (!touchesProperly(sg, c, r) || !touchesProperly(sh, c, r) || !touchesProperly(site(k), c, r))
                continue;
            // The least advance wins, not the largest radius: a circle met later may reach over
            // the site met first. A tiny step back is allowed for rounding, and ties keep the
            // earlier k.
            const double a = advance(sg, sh, start.centre, c);
            if (a < -1e-12 * r || !(a < best))
                continue;
            best = a;
            found = CIRCLE2{r, c, 1};
            chosen = k;
        }
    }
    return found;
}

} // namespace

CIRCLE2 InscribedCircleOfSiteChain2D(const CIRCLE2& start, int first, int last, const SITE* sites, int siteCount,
                                     const DEVORU2* points, int pointCount, const LINE2* lines, int lineCount)
{
    if (first < 0 || last >= siteCount || pointCount < 3 || lineCount < pointCount)
        return start;
    const InscribedSiteChainSearch search(sites, siteCount, points, pointCount, lines);
    CIRCLE2 best = start;
    std::vector<SITE_CHAIN_TASK> stack;
    stack.push_back({first, last, start});
    while (!stack.empty()) {
        const SITE_CHAIN_TASK task = stack.back();
        stack.pop_back();
        // Neighbouring sites have nothing between them. Each split makes k an end of both parts,
        // so no site is chosen twice and the loop ends.
        if (task.last - task.first < 2)
            continue;
        int k = -1;
        // For the rectangle (0, 0), (4, 0), (4, 2), (0, 2), the bottom and left edges meet the top
        // first, with centre (1, 1) and radius 1; the right edge would give radius 2. The part
        // from bottom to top then yields centre (3, 1), again radius 1, and the first is kept.
        const CIRCLE2 x = search.firstMet(task.first, task.last, task.start, k);
        if (k < 0)
            continue;
        if (x.radius > best.radius || !best.valid)
            best = x;
        // The later part goes first onto the stack, so the earlier part is
        // searched first, as a recursion would.
        stack.push_back({k, task.last, x});
        stack.push_back({task.first, k, x});
    }
    return best;
}

CIRCLE2 LargestInscribedCircle2D(const DEVORU2* points, int n)
{
    if (n < 3)
        return InvalidCircle2();
    // The negated test also turns away NaN. Thin slivers go next: a 100 by 10 box needs an area of
    // at least 1e-6.
    const double area = PolygonArea2D(points, n);
    if (!(area > 0))
        return InvalidCircle2();
    BOX2 box;
    BoundingBox2D(box, points, n);
    if ((box.maxX - box.minX) * (box.maxY - box.minY) * 1e-9 > area)
        return InvalidCircle2();
    LINE2_ARRAY lines;
    if (!PolygonEdgeLines2D(points, n, lines))
        return InvalidCircle2();

    SITE_ARRAY sites;
    sites.reserve(static_cast<uint32_t>(2 * n));
    int sharpest = -1;
    double sharpestTurn = 0;
    for (int i = 0; i < n; ++i) {
        // With unit normals this is the sine of the turn, so a right angle scores highest.
        // Straight and reflex vertices become sites, placed before the edge they start.
        const double turn = lines.data[i == 0 ? n - 1 : i - 1].normal & lines.data[i].normal;
        if (turn <= 0)
            *sites.appendNew() = SITE{i, 1};
        else if (sharpest < 0 || turn > sharpestTurn) {
            sharpest = i;
            sharpestTurn = turn;
        }
        *sites.appendNew() = SITE{i, 0};
    }
    if (sharpest < 0)
        return InvalidCircle2();
    // Start the chain at the edge leaving the sharpest convex corner.
    const int m = static_cast<int>(sites.count);
    int front = 0;
    // Ends because every point has added an edge site. The rotated chain then closes with the edge
    // arriving at the same corner, so its two ends both touch the zero circle there.
    while (sites.data[front].isVertex || sites.data[front].index != sharpest)
        ++front;
    std::vector<SITE> chain(sites.data + front, sites.data + m);
    chain.insert(chain.end(), sites.data, sites.data + front);

    const CIRCLE2 start{0, points[sharpest], 1};
    const CIRCLE2 c = InscribedCircleOfSiteChain2D(start, 0, m - 1, chain.data(), m, points, n, lines.data, n);
    // A search that met nothing returns the start circle, whose zero radius is refused here.
    if (!c.valid || !(c.radius > 0) || !PointInPolygon2D(c.centre, points, n))
        return InvalidCircle2();
    // Compares squared distances, with a little room because the touched edges lie at the radius
    // itself, give or take rounding.
    const double limit = c.radius * c.radius * 0.999999999;
    for (int i = 0; i < n; ++i) {
        const DEVORU2 q = SegmentClosestPoint2D(SEGMENT2{points[i], points[(i + 1) % n]}, c.centre);
        const DEVORU2 d = q - c.centre;
        if ((d | d) < limit)
            return InvalidCircle2();
    }
    return c;
}
