/*
 * Both inputs are stripped of repeated points and measured, and a counter-clockwise pair with a
 * convex member goes to the convex clip. Otherwise the ring of larger absolute area becomes A, and
 * findCrossings lists where the boundaries cross, in A's order. No crossing leaves a containment
 * test, two give one polygon, and more are traced arc by arc through arcEnd. Arcs name crossings
 * by their index in that list, so the list must be final before arcs are built. The walk refers to
 * the rings rather than owning them, so they are swapped before it is made.
 */
#include "Geometry/numeric/plane/PolygonIntersection2D.h"

#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/plane/PlaneClipping.h"
#include "Geometry/numeric/plane/PolygonInscribedCircle2D.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

typedef std::vector<DEVORU2> INTERSECTION_RING;

// The polygon without points equal to their cyclic predecessor.
INTERSECTION_RING IntersectionRing(const DEVORU2* p, int n)
{
    INTERSECTION_RING ring;
    // Point 0 is compared with the last point, so a closing copy of the start drops out too. When
    // all points are equal the ring comes out empty.
    for (int i = 0; i < n; ++i)
        if (p[i] != p[i == 0 ? n - 1 : i - 1])
            ring.push_back(p[i]);
    return ring;
}

// The two vectors differ by a multiple of the edge direction, so their cross product with it is
// the same in exact arithmetic. Using the shorter one keeps the rounding error small.
DEVORU2 IntersectionShorterOf(const DEVORU2& u, const DEVORU2& v) { return (u | u) < (v | v) ? u : v; }

// A or-ed or and-ed with b, as the turn of A at a vertex says.
bool IntersectionCombineBySide(bool leftOrStraight, bool a, bool b) { return leftOrStraight ? (a || b) : (a && b); }

// A new, empty polygon at the end of the list.
DEVORU2_BUFFER& IntersectionNewPolygon(POLYGON2_LIST& out)
{
    // The new polygon is filled while it is the last in the list. IntersectionClosePolygon finds
    // it by that place, so nothing else may be appended in between.
    DEVORU2_BUFFER* polygon = out.appendNew();
    polygon->setCount(0);
    return *polygon;
}

void IntersectionAppendDistinct(DEVORU2_BUFFER& polygon, const DEVORU2& p)
{
    if (polygon.count == 0 || polygon.data[polygon.count - 1] != p)
        *polygon.appendNew() = p;
}

// The vertices of a ring walked from after edge `from`'s start to the start
// of edge `to`: none when both are the same edge and the end lies ahead of
// the start along it, the whole ring once when it lies behind.
void IntersectionAppendRing(DEVORU2_BUFFER& polygon, const INTERSECTION_RING& ring, int from, int to, bool endBehindStart)
{
    const int n = static_cast<int>(ring.size());
    // The double modulo keeps the count in 0 .. n - 1 when the arc wraps: with n = 6, from = 5 and
    // to = 1 it is 2, and vertices 0 and 1 are appended.
    int count = ((to - from) % n + n) % n;
    if (count == 0 && endBehindStart)
        count = n;
    for (int c = 1; c <= count; ++c)
        IntersectionAppendDistinct(polygon, ring[(from + c) % n]);
}

class IntersectionWalk {
public:
    IntersectionWalk(INTERSECTION_RING& a, INTERSECTION_RING& b) : a_(a), b_(b) {}

    void findCrossings();
    std::vector<POLYGON_CROSSING> crossings;

    // The position of a crossing along its edge of B.
    double positionOnB(const POLYGON_CROSSING& x) const
    {
        const int nB = static_cast<int>(b_.size());
        const DEVORU2& k = b_[x.edgeB];
        const DEVORU2 d = b_[(x.edgeB + 1) % nB] - k;
        const double length = d.abs();
        // A length along the edge, not a fraction like t, so it can be compared just with
        // positions on the same edge.
        return length > 0 ? ((x.point - k) | d) / length : 0;
    }
    // Adds the arc from crossing s to crossing e along A (or B), then e.
    void appendArc(DEVORU2_BUFFER& polygon, const POLYGON_CROSSING& s, const POLYGON_CROSSING& e, bool alongA) const
    {
        // The start s is not written here. The arc that ends at s adds it, which is how the last
        // arc closes the polygon.
        if (alongA)
            IntersectionAppendRing(polygon, a_, s.edgeA, e.edgeA, e.edgeA == s.edgeA && e.t < s.t);
        else
            IntersectionAppendRing(polygon, b_, s.edgeB, e.edgeB, e.edgeB == s.edgeB && positionOnB(e) < positionOnB(s));
        IntersectionAppendDistinct(polygon, e.point);
    }

private:
    INTERSECTION_RING& a_;
    INTERSECTION_RING& b_;
};

// Tests each edge of A against each edge of B by the signs of four cross products, then sorts the
// hits of one A edge by t, so the whole list follows A's boundary.
void IntersectionWalk::findCrossings()
{
    const int nA = static_cast<int>(a_.size()), nB = static_cast<int>(b_.size());
    std::vector<POLYGON_CROSSING> edgeCrossings;
    for (int i = 0; i < nA; ++i) {
        const DEVORU2 h = a_[i], r = a_[(i + 1) % nA], pv = a_[(i + nA - 1) % nA];
        const DEVORU2 dA = r - h, dP = h - pv;
        const bool turnsLeft = (dP.x * dA.y - dP.y * dA.x) >= 0;
        // Positive for a vector pointing to the right of A's edge; sideOfP asks the same of the
        // edge before it. Combined by the turn at h, they tell whether a point lies on A's right
        // at that corner.
        auto sigmaA = [&dA](const DEVORU2& v) { return dA.y * v.x - dA.x * v.y; };
        auto sideOfP = [&dP](const DEVORU2& v) { return dP.y * v.x - dP.x * v.y > 0; };
        edgeCrossings.clear();
        for (int j = 0; j < nB; ++j) {
            const DEVORU2 k = b_[j], e = b_[(j + 1) % nB];
            const DEVORU2 dB = e - k;
            auto sigmaB = [&dB](const DEVORU2& v) { return dB.x * v.y - dB.y * v.x; };
            const double sK = sigmaA(IntersectionShorterOf(k - h, k - r));
            const double sE = sigmaA(IntersectionShorterOf(e - h, e - r));
            const double sH = sigmaB(IntersectionShorterOf(k - h, e - h));
            const double sR = sigmaB(IntersectionShorterOf(k - r, e - r));
            // Both ends of one edge lie strictly on the same side of the other edge's line, so the
            // two cannot meet.
            if (sK * sE > 0 || sH * sR > 0)
                continue;
            // Starts as a crossing at A's vertex h. B passing to A's right puts B's left side, its
            // inside, ahead of A, hence entering. An edge end that merely touches the other
            // boundary is left to the next edge, which starts there, so the point is not counted
            // twice.
            POLYGON_CROSSING x{0, h, i, j, static_cast<uint8_t>(sE > 0)};
            const bool eSide = IntersectionCombineBySide(turnsLeft, sE > 0, sideOfP(e - h));
            if (sK * sE < 0 && sH * sR < 0) {
                // sH and sR are proportional to the signed distances of h and r from B's line: 3
                // and -1 give t = 3 / 4.
                x.t = sH / (sH - sR);
                x.point = h + x.t * dA;
            } else if (sK * sE < 0 && sH == 0) {
                // A's corner h lies inside B's edge. If both ends of B's edge are on the same side
                // of the corner, the boundaries touch there without crossing.
                const bool kSide = IntersectionCombineBySide(turnsLeft, sK > 0, sideOfP(k - h));
                if (eSide == kSide)
                    continue;
            } else if (sK == 0 && (sE != 0 || ((k - h) | dA) >= 0 || ((e - h) | dA) <= 0)) {
                const DEVORU2 bp = b_[(j + nB - 1) % nB];
                const double sBp = sigmaA(bp - h);
                x.point = k;
                if (sH * sR < 0) {
                    // B's vertex k lies inside A's edge, so B's previous vertex decides: with both
                    // neighbours on one side B turns back. A neighbour on the line counts as left.
                    if ((sE <= 0) == (sBp <= 0))
                        continue;
                    x.t = sH / (sH - sR);
                } else if (sH == 0) {
                    const bool bSide = IntersectionCombineBySide(turnsLeft, sBp > 0, sideOfP(bp - pv));
                    if (eSide == bSide)
                        continue;
                    x.entering = eSide;
                } else
                    continue;
            } else
                continue;
            edgeCrossings.push_back(x);
        }
        for (size_t m = 1; m < edgeCrossings.size(); ++m)
            for (size_t q = m; q > 0 && edgeCrossings[q].t < edgeCrossings[q - 1].t; --q)
                std::swap(edgeCrossings[q], edgeCrossings[q - 1]);
        for (const POLYGON_CROSSING& x : edgeCrossings) {
            // Two successive hits at one point cancel, as A passes into and out of B there without
            // any length between. The list spans edges of A, so this also works across a vertex.
            if (!crossings.empty() && crossings.back().point == x.point)
                crossings.pop_back();
            else
                crossings.push_back(x);
        }
    }
}

void IntersectionAppendCopy(POLYGON2_LIST& out, const INTERSECTION_RING& ring)
{
    DEVORU2_BUFFER& polygon = IntersectionNewPolygon(out);
    polygon.append(ring.data(), static_cast<uint32_t>(ring.size()));
}

// A finished polygon of the walk: a last point equal to the first goes, and
// fewer than three points drop it.
void IntersectionClosePolygon(POLYGON2_LIST& out)
{
    DEVORU2_BUFFER& polygon = out.data[out.count - 1];
    if (polygon.count > 1 && polygon.data[polygon.count - 1] == polygon.data[0])
        polygon.setCount(polygon.count - 1);
    // Runs after the closing point has gone, so a sliver of two distinct points is dropped as
    // well.
    if (polygon.count < 3)
        out.setCount(out.count - 1);
}

} // namespace

bool IntersectPolygons2D(const DEVORU2* a, int nA, const DEVORU2* b, int nB, POLYGON2_LIST& out)
{
    out.setCount(0);
    if (nA <= 2 || nB <= 2)
        return true;
    INTERSECTION_RING ringA = IntersectionRing(a, nA);
    INTERSECTION_RING ringB = IntersectionRing(b, nB);
    if (ringA.size() <= 2 || ringB.size() <= 2)
        return true;
    double sA = PolygonArea2D(ringA.data(), static_cast<int>(ringA.size()));
    double sB = PolygonArea2D(ringB.data(), static_cast<int>(ringB.size()));
    if (sA == 0 || sB == 0)
        return true;

    if (sA > 0 && sB > 0) {
        if (IsConvexPolygon2D(a, nA)) {
            ClipPolygonByConvex2D(ringA.data(), static_cast<int>(ringA.size()), ringB.data(),
                                  static_cast<int>(ringB.size()), out);
            return true;
        }
        if (IsConvexPolygon2D(b, nB)) {
            ClipPolygonByConvex2D(ringB.data(), static_cast<int>(ringB.size()), ringA.data(),
                                  static_cast<int>(ringA.size()), out);
            return true;
        }
    }

    // With the larger ring as A, a pair without crossings leaves one containment to test: B in A.
    // The signed areas must move with their rings.
    if (std::fabs(sB) > std::fabs(sA)) {
        std::swap(ringA, ringB);
        std::swap(sA, sB);
    }
    IntersectionWalk walk(ringA, ringB);
    walk.findCrossings();
    std::vector<POLYGON_CROSSING>& x = walk.crossings;
    if (!x.empty()) {
        // The first crossing is compared with the last, so a single crossing, or any odd number,
        // also returns false.
        for (size_t m = 0; m < x.size(); ++m)
            if (x[m].entering == x[m == 0 ? x.size() - 1 : m - 1].entering)
                return false;
        // The cancelling in findCrossings cannot see the pair that meets where A's list wraps
        // round. Removing both ends keeps the alternation, since the count is even here.
        if (x.front().point == x.back().point) {
            if (x.size() < 3)
                x.clear();
            else {
                x.pop_back();
                x.erase(x.begin());
            }
        }
    }

    if (x.empty()) {
        // The inscribed circle needs a counter-clockwise ring, so a hole is reversed in a copy;
        // ringB keeps its direction for the output.
        INTERSECTION_RING inner = ringB;
        if (sB < 0)
            inner.assign(ringB.rbegin(), ringB.rend());
        const CIRCLE2 circle = LargestInscribedCircle2D(inner.data(), static_cast<int>(inner.size()));
        // The centre lies well inside B, away from boundary points that A may share. Without a
        // circle the middle of B's first edge stands in.
        const DEVORU2 point = circle.valid ? circle.centre : 0.5 * (ringB[0] + ringB[1]);
        // B's boundary belongs to the result when it lies in A's region: inside a
        // counter-clockwise A or outside a clockwise one.
        if (PointInPolygon2D(point, ringA.data(), static_cast<int>(ringA.size())) == (sA > 0))
            IntersectionAppendCopy(out, ringB);
        // A hole B leaves A's boundary in place. A square of area 100 with a hole of area 4 inside
        // it gives both rings, signed areas 100 and -4, together 96.
        if (sB < 0)
            IntersectionAppendCopy(out, ringA);
        return true;
    }

    if (x.size() == 2) {
        // p is where A enters B. A is followed from p to q inside B, then B from q back to p
        // inside A.
        const POLYGON_CROSSING& p = x[0].entering ? x[0] : x[1];
        const POLYGON_CROSSING& q = x[0].entering ? x[1] : x[0];
        DEVORU2_BUFFER& polygon = IntersectionNewPolygon(out);
        walk.appendArc(polygon, p, q, true);
        walk.appendArc(polygon, q, p, false);
        IntersectionClosePolygon(out);
        return true;
    }

    // Arcs: along A from each entering crossing to the next one in A's
    // order, along B from each leaving crossing to the next one in B's.
    const int count = static_cast<int>(x.size());
    // The crossing at which the arc starting at each one ends; -1 means no arc starts there, and
    // the tracing below stops at it.
    std::vector<int> arcEnd(count, -1);
    for (int m = 0; m < count; ++m)
        if (x[m].entering)
            arcEnd[m] = (m + 1) % count;
    std::vector<CROSSING_ORDER_B> orderB;
    for (int m = 0; m < count; ++m) {
        const CROSSING_ORDER_B entry{x[m].edgeB, walk.positionOnB(x[m]), m};
        size_t at = orderB.size();
        orderB.push_back(entry);
        while (at > 0 && (orderB[at - 1].edgeB > entry.edgeB ||
                          (orderB[at - 1].edgeB == entry.edgeB && orderB[at - 1].position > entry.position))) {
            orderB[at] = orderB[at - 1];
            --at;
        }
        orderB[at] = entry;
    }
    // The pairs below must start with a leaving crossing. B's order is cyclic, so moving its last
    // entry to the front changes nothing but the starting place.
    if (x[orderB.front().crossing].entering) {
        const CROSSING_ORDER_B last = orderB.back();
        orderB.pop_back();
        orderB.insert(orderB.begin(), last);
    }
    // With crossings 0 to 3, 0 and 2 entering, B's order 2, 1, 0, 3 becomes 3, 2, 1, 0. That gives
    // arcs 3 to 2 and 1 to 0, which join A's arcs 0 to 1 and 2 to 3 into two polygons.
    for (int m = 0; m + 1 < count; m += 2)
        arcEnd[orderB[m].crossing] = orderB[m + 1].crossing;

    std::vector<char> used(count, 0);
    for (int first = 0; first < count; ++first) {
        if (used[first] || arcEnd[first] < 0)
            continue;
        DEVORU2_BUFFER& polygon = IntersectionNewPolygon(out);
        int at = first;
        // An entering crossing continues along A and a leaving one along B. The step limit and the
        // used marks end the trace even if the arcs do not lead back to first.
        for (int steps = 0; steps < count && !used[at] && arcEnd[at] >= 0; ++steps) {
            used[at] = 1;
            walk.appendArc(polygon, x[at], x[arcEnd[at]], x[at].entering != 0);
            at = arcEnd[at];
            if (at == first)
                break;
        }
        IntersectionClosePolygon(out);
    }
    return true;
}
