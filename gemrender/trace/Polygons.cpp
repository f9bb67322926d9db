/*
 * Supplies the geometry and weighting helpers for polygons, held either as closed edge loops or as
 * plain point arrays. Loops draw their edges from a pool the caller passes in, and an edge's end
 * must equal the next edge's start, which the splitting and projecting code preserves. Other
 * functions clip, join and order outlines, shift points for refraction, and turn angular size into
 * a visibility or weight. No state is kept between calls.
 */
#include "gemrender/trace/Polygons.h"

#include "gemrender/Geometry.h"
#include "gemrender/colour/Colour.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace gemrender {

namespace {

Rebro* nextEdge(const Rebro* e) { return static_cast<Rebro*>(e->next); }

// An edge from the pool's front, or a new one.
Rebro* takeEdge(RList& pool)
{
    // A pooled edge still holds old data, so the caller must set its ends.
    if (Rebro* e = pool.First()) {
        pool.UnlinkKeep(e);
        return e;
    }
    return new (std::nothrow) Rebro();
}

double length(const Rebro* e) { return abs(e->end - e->start); }

}  // namespace

TarlItem* MoveFirstAfterCursor(TarlList& from, TarlList& to)
{
    TarlItem* item = from.cursor ? from.first : nullptr;
    if (!item)
        return nullptr;
    from.UnlinkKeep(item);
    to.InsertAfterCursor(item);
    return item;
}

double LoopArea(const RList& loop)
{
    // For a closed flat loop the position of the origin cancels out. The unit square with a corner
    // at the origin sums to length 2, hence area 1. The winding's sign is lost.
    DEVORU sum(0, 0, 0);
    for (const Rebro* e = loop.First(); e; e = nextEdge(e))
        sum = sum + (e->start & e->end);
    return abs(sum) / 2;
}

double PolygonArea(int n, const DEVORU* p)
{
    DEVORU sum(0, 0, 0);
    for (int i = 0; i < n; ++i)
        sum = sum + (p[i] & p[(i + 1) % n]);
    return abs(sum) / 2;
}

double SegmentParameter(const DEVORU& A, const DEVORU& B, const DEVORU& P)
{
    const DEVORU ab = B - A;
    const double t = ((P - A) | ab) / (ab | ab);
    // 0 stands for any foot outside the open segment, and also for an edge of zero length, where t
    // is NaN and both tests fail.
    return t > 0 && t < 1 ? t : 0;
}

void LoopFromPoints(RList& loop, RList& pool, const DEVORU* points, int n)
{
    if (!RefillFromPool<Rebro>(loop, pool, n) || n <= 0)
        return;
    int k = 0;
    for (Rebro* e = loop.First(); e; e = nextEdge(e), ++k) {
        e->start = points[k];
        e->end = points[(k + 1) % n];
    }
}

void SplitCursorEdge(RList& pool, RList& loop, double x)
{
    Rebro* cur = loop.Current();
    if (!cur)
        return;
    Rebro* e = takeEdge(pool);
    if (!e)
        return;
    const DEVORU S = (1 - x) * cur->start + x * cur->end;
    e->start = S;
    e->end = cur->end;
    cur->end = S;
    loop.InsertAfterCursor(e);
}

void RefineLoop(RList& loop, RList& pool, const DEVORU& X)
{
    if (loop.count < 3 || loop.count > 20)
        return;
    double s = 0, e = HUGE_VAL;
    for (const Rebro* r = loop.First(); r; r = nextEdge(r)) {
        const double l = length(r);
        s += l;
        e = std::min(e, l);
    }
    // Half the mean length of the edges other than the shortest. Sides 3, 4 and 5 give f = 2.25
    // and h = 1.485; an edge is split at the foot of X when both parts are at least h long.
    const double f = (s - e) * 0.5 / (loop.count - 1);
    const double h = 0.66 * f;
    for (Rebro* r = loop.First(); r;) {
        Rebro* following = nextEdge(r);
        const double l = length(r);
        const double g = SegmentParameter(r->start, r->end, X);
        if (h <= g * l && h <= l - g * l) {
            loop.cursor = r;
            SplitCursorEdge(pool, loop, g);
        }
        r = following;
    }
    // Pieces of length f; nothing to cut into when f is not positive.
    if (!(f > 0))
        return;
    for (Rebro* r = loop.First(); r;) {
        double l = length(r);
        // Cuts f off the front while more than about 1.5 * f remains, so no tiny rest is left.
        // With f = 2.25 a length of 5 becomes 2.25 and 2.75, while a length of 3 stays whole.
        while (l > 0 && f / l < 0.66) {
            loop.cursor = r;
            SplitCursorEdge(pool, loop, f / l);
            if (loop.Current() == r)
                break;  // no edge to be had
            r = loop.Current();
            l -= f;
        }
        r = nextEdge(r);
    }
}

DEVORU MirrorPoint(const DEVORU& P, const PLANE& plane)
{
    return P - 2 * ((plane.normal | P) + plane.d) * plane.normal;
}

void DilateAroundCentre(DEVORU* points, int n, const DEVORU& C, double Ro)
{
    if (n <= 0)
        return;
    // Moves are gathered first, as each depends on the neighbours' old positions.
    std::vector<DEVORU> moves(n);
    for (int i = 0; i < n; ++i) {
        const DEVORU p = points[(i + n - 1) % n] - C, c = points[i] - C, q = points[(i + 1) % n] - C;
        const DEVORU N1 = c & q, d1 = q - c, N2 = p & c, d2 = c - p;
        // Sums the outward normals of the two adjoining edges, weighted by edge length and by the
        // triangle each forms with C. The vertex then moves by exactly Ro; if the sum is zero it
        // stays put.
        DEVORU m = ((d1 & N1) + (d2 & N2)) / 2;
        const double len = abs(m);
        if (len > 0)
            m = m / len;
        moves[i] = Ro * m;
    }
    for (int i = 0; i < n; ++i)
        points[i] = points[i] + moves[i];
}

void OrderAroundCentre(DEVORU* v, int n, const DEVORU& C)
{
    if (n < 2)
        return;
    // The sign tells which way a and b turn about C as seen from the origin. Neighbours that turn
    // against the pair (last, first) are swapped; a product of 0 never causes a swap.
    auto orient = [&C](const DEVORU& a, const DEVORU& b) { return C | ((a - C) & (b - C)); };
    const double r = orient(v[n - 1], v[0]);
    // A swap sorts, so this ends; the cap only guards against a cycle of
    // rounding on degenerate outlines.
    long budget = 4L * n * n + 16;
    for (int i = 0; i < n && budget-- > 0;) {
        if (orient(v[i], v[(i + 1) % n]) * r < 0) {
            std::swap(v[i], v[(i + 1) % n]);
            i = i <= 1 ? 1 : i - 1;
        } else {
            ++i;
        }
    }
}

PositiveRun FindPositiveRun(const DEVORU* p, int n, const DEVORU& A, const DEVORU& N)
{
    PositiveRun run;
    if (n <= 0)
        return run;
    auto pos = [&](int i) { return (N | (p[i] - A)) > 0; };
    int positives = 0;
    for (int i = 0; i < n; ++i)
        positives += pos(i);
    // No boundary exists here; length, 0 or n, tells which of the two cases it is.
    if (positives == 0 || positives == n) {
        run.none = true;
        run.start = 0;
        run.end = n - 1;
        run.length = positives;
        return run;
    }
    run.none = false;
    if (!pos(0)) {
        int i = 1;
        while (!pos(i))
            ++i;
        run.start = i;
        while (i + 1 < n && pos(i + 1))
            ++i;
        run.end = i;
    } else {
        // The run holds point 0 and may wrap past the end. Signs + + - - + give end = 1, start = 4
        // and length 3. The positives must form a single run, as on a convex polygon.
        int end = 0;
        while (end + 1 < n && pos(end + 1))
            ++end;
        run.end = end;
        int i = end + 1;
        while (i < n && !pos(i))
            ++i;
        run.start = i < n ? i : 0;
    }
    run.length = (run.end - run.start + n) % n + 1;
    return run;
}

// Joins the part of P1 beyond A to the part of P2 beyond B with one linking point on each side,
// giving r1.length + r2.length + 2 points. Both polygons must wind the same way. If A and B nearly
// coincide, P1 alone is returned.
PointPolygon BridgePolygons(const std::vector<DEVORU>& P1, const std::vector<DEVORU>& P2, const DEVORU& A,
                            const DEVORU& B, const DEVORU& M)
{
    PointPolygon out;
    const DEVORU ab = B - A;
    if ((ab | ab) < 1e-8) {
        out.points = P1;
        out.area = PolygonArea(int(P1.size()), P1.data());
        return out;
    }
    const int n1 = int(P1.size()), n2 = int(P2.size());
    const PositiveRun r1 = FindPositiveRun(P1.data(), n1, A, A - B);
    const PositiveRun r2 = FindPositiveRun(P2.data(), n2, B, B - A);
    if (r1.none || r2.none) {
        out.failed = true;
        return out;
    }
    const PLANE Q = PlaneThroughPoints(A, B, M);
    auto dist = [&Q](const DEVORU& p) { return std::fabs((Q.normal | p) + Q.d); };
    for (int k = 0; k < r1.length; ++k)
        out.points.push_back(P1[(r1.start + k) % n1]);
    const DEVORU& a1 = P1[(r1.end + 1) % n1];
    const DEVORU& b1 = P2[(r2.start - 1 + n2) % n2];
    // Of the two candidates next to the gap, the one farther from the plane through A, B and M is
    // kept, so the wider outline wins.
    out.points.push_back(dist(a1) > dist(b1) ? a1 : b1);
    for (int k = 0; k < r2.length; ++k)
        out.points.push_back(P2[(r2.start + k) % n2]);
    const DEVORU& a2 = P2[(r2.end + 1) % n2];
    const DEVORU& b2 = P1[(r1.start - 1 + n1) % n1];
    out.points.push_back(dist(a2) > dist(b2) ? a2 : b2);
    out.area = PolygonArea(int(out.points.size()), out.points.data());
    return out;
}

PointPolygon ClipPolygonByApexPlanes(const std::vector<DEVORU>& P, const std::vector<DEVORU>& W,
                                     const DEVORU& M, RList& pool)
{
    PointPolygon out;
    if (W.size() < 3) {
        out.points = P;
        out.area = PolygonArea(int(P.size()), P.data());
        return out;
    }
    RList loop;
    LoopFromPoints(loop, pool, P.data(), int(P.size()));
    // The order of W decides which side of each plane is kept. A result of fewer than 3 edges
    // leaves out without points.
    for (size_t k = 0; k < W.size() && loop.first; ++k)
        RList::ClipByPlanePooled(PlaneThroughPoints(M, W[k], W[(k + 1) % W.size()]), loop, pool);
    if (loop.count >= 3) {
        for (const Rebro* e = loop.First(); e; e = nextEdge(e))
            out.points.push_back(e->start);
        out.area = LoopArea(loop);
    }
    TarlList::MoveAllTo(loop, pool);
    return out;
}

std::vector<PLANE> PyramidSidePlanes(const RList& polygon, const DEVORU& apex, double length)
{
    std::vector<PLANE> sides;
    for (const Rebro* r = polygon.First(); r; r = nextEdge(r)) {
        const DEVORU d = r->end - r->start;
        if ((d | d) < 1e-8)
            continue;
        DEVORU N = (r->start - apex) & (r->end - apex);
        if (std::fabs(N.x) < 1e-9 && std::fabs(N.y) < 1e-9 && std::fabs(N.z) < 1e-9)
            continue;
        // The constant term is built from the scaled normal, so plane values come out as distances
        // times length. Skipped edges mean there can be fewer planes than edges.
        setLength(N, length);
        sides.push_back(PLANE(N, -(N | r->start)));
    }
    return sides;
}

DEVORU IntersectSphereFromInside(const DEVORU& P, const DEVORU& D, double Rs)
{
    const double p2 = P | P, R2 = Rs * Rs;
    if (p2 > R2)
        return DEVORU(0, 0, 0);
    const double w = P | D, a = D | D;
    // Solves |P + c * D| = Rs for a sphere about the origin; D need not have unit length but must
    // not be zero. P at the origin, D = (0, 0, 2) and Rs = 5 give disc = 100, c = 2.5 and the
    // point (0, 0, 5).
    const double disc = w * w - (p2 - R2) * a;
    if (disc < -1e-10)
        return DEVORU(0, 0, 0);
    if (std::fabs(disc) <= 1e-10)
        return P - D * (w / a);
    double c = (std::sqrt(disc) - w) / a;
    if (c <= 0)
        c = (-w - std::sqrt(disc)) / a;
    return P + c * D;
}

bool ProjectPolygonFromPoint(const DEVORU& c, const PLANE& plane, RList& polygon)
{
    if (!polygon.first)
        return true;
    const DEVORU& n = plane.normal;
    const double l = n | c, m = l + plane.d;
    // New ends are collected first, so a ray parallel to the plane returns false with the polygon
    // unchanged.
    std::vector<DEVORU> ends;
    for (const Rebro* e = polygon.First(); e; e = nextEdge(e)) {
        const double den = l - (n | e->end);
        if (den == 0)
            return false;
        const double t = m / den;
        ends.push_back(c + t * (e->end - c));
    }
    size_t k = 0;
    for (Rebro* e = polygon.First(); e; e = nextEdge(e), ++k) {
        e->end = ends[k];
        if (e->next)
            nextEdge(e)->start = ends[k];
    }
    polygon.First()->start = ends.back();
    return true;
}

bool RefractPointThroughPlane(const PLANE& plane, DEVORU& point, double k)
{
    const DEVORU& n = plane.normal;
    const double s = (n | point) + plane.d;
    // Shifts the point so that the plane passes through the origin, which lets it be refracted as
    // a direction; the shift is undone afterwards. On failure the point keeps its value.
    const DEVORU v = point + plane.d * n;
    if (s > 0) {
        const DEVORU w = RefractDevoru(v, n, 1 / k);
        if (isZero(w))
            return false;
        point = k * w - plane.d * n;
    } else {
        const DEVORU w = RefractDevoru(v, -n, k);
        if (isZero(w))
            return false;
        point = w / k - plane.d * n;
    }
    return true;
}

// Entries before start are ignored, but length still counts in full: with start = 1, {7, 2} sorts
// before {3, 2, 5} because entry 1 ties and the first key is shorter.
bool PathKeyLess(int start, const std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
{
    const size_t shorter = std::min(a.size(), b.size());
    for (size_t i = size_t(std::max(start, 0)); i < shorter; ++i)
        if (a[i] != b[i])
            return a[i] < b[i];
    return a.size() < b.size();
}

double FlashVisibility(double f)
{
    // The formula gives about 0.998 at this limit, so the two branches nearly meet.
    if (f < 3.1814)
        return 1.0;
    return 1.76 * SafePow(1 - std::exp(-f / 2.366), 0.79065) * std::exp(-f / 8.4957) / 0.955;
}

double FlashVisibilityOfSize(double a, double b, double c, const ConeSettings& settings)
{
    double theta = std::atan2(a, c);
    if (settings.defocus)
        theta += std::fabs(std::atan2(b, c) - std::atan2(b, settings.focusDistance));
    // f falls as the angle grows: theta = 0.002 gives about 2.18 and full visibility, theta =
    // 0.001 about 4.36 and less than 1.
    const double f = 0.5 / (theta * 114.59155902616465);
    return FlashVisibility(f);
}

bool ShiftPointByIndex(const DEVORU& u, DEVORU& p, const RList& polygon, double k)
{
    if (!polygon.first)
        return false;
    const DEVORU v0 = polygon.First()->start;
    // The side of the first vertex picks the direction of the shift. For k = 2, a point 2 in front
    // of a lone vertex along u moves to 4, and one 4 behind it moves to -2. p changes only after
    // every vertex passed the root test.
    const bool behind = ((p - v0) | u) < 0;
    const double q = behind ? 1 / (k * k) - 1 : k * k - 1;
    double sum = 0;
    for (const Rebro* e = polygon.First(); e; e = nextEdge(e)) {
        const DEVORU D = p - e->start;
        const double d = D | u;
        const double disc = (D | D) * q + d * d;
        if (disc < 0)
            return false;
        sum += (behind ? -std::sqrt(disc) : std::sqrt(disc)) - d;
    }
    p = p + (sum / polygon.count) * u;
    return true;
}

// Multiplies w by the square of l over the smaller of r and v, and leaves it alone once l reaches
// that limit. With l = 1, r = 4 and v = 2 the factor is 1/4; when e is not positive v plays no
// part and it is 1/16.
void ScaleWeightBySize(double& w, double a, double b, double c, double d, double e, const ConeSettings& settings)
{
    if (!settings.sizeWeighting)
        return;
    const double l = a / b, r = c / d;
    if (!(l < r))
        return;
    const double m = settings.minFlashSize;
    if (e > 0) {
        const double v = m / e;
        if (!(l < v))
            return;
        if (r >= v) {
            w = w * (e * e * a * a) / (b * b * m * m);
            return;
        }
    }
    w = w * (d * d * a * a) / (b * b * c * c);
}

}  // namespace gemrender
