/*
 * Clips, tidies, measures and assembles closed edge loops and extrudes them into beams. Loose
 * edges can be gathered by ChainEdgeLoop, cut with planes and passed to a MakeBeam function, which
 * copies the vertices and leaves the loop alone. Clipping compares joints exactly, so code that
 * changes a loop must give neighbouring edges identical coordinates, not merely close ones. The
 * pooled variants share the plain ones' code but recycle edges through a second list. When an
 * allocation fails the work stops early, which can leave a loop open or a list short.
 */
#include "gemrender/geometry/EdgeLoops.h"

#include <cmath>
#include <new>
#include <utility>

namespace gemrender {

namespace {

double value(const PLANE& p, const DEVORU& x) { return (p.normal | x) + p.d; }

bool same(const DEVORU& a, const DEVORU& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool near(const DEVORU& a, const DEVORU& b)
{
    return std::fabs(a.x - b.x) <= 1e-9 && std::fabs(a.y - b.y) <= 1e-9 && std::fabs(a.z - b.z) <= 1e-9;
}

Rebro* nextEdge(const Rebro* e) { return static_cast<Rebro*>(e->next); }

// The clip with a source of closing edges and a sink for removed ones.
template <class Take, class Drop>
void clip(const PLANE& plane, RList& loop, Take take, Drop drop)
{
    if (!loop.first)
        return;
    // Each edge's start value is carried over from the previous edge's end, so the loop must come
    // in closed; the last edge supplies the first one.
    double vPrev = value(plane, loop.Last()->end);
    for (Rebro* e = loop.First(); e;) {
        // Fetched first, because drop deletes the edge or relinks it into the pool.
        Rebro* following = nextEdge(e);
        const double v = value(plane, e->end);
        if (vPrev >= 0 && v >= 0) {
            loop.UnlinkKeep(e);
            drop(e);
        } else if (vPrev < 0 && v > 0) {
            // The factor is negative and pulls the end back: with values -1 and 3 it is 3 / -4, so
            // the end retreats three quarters of the edge.
            e->end = e->end + (e->end - e->start) * (v / (vPrev - v));
        } else if (vPrev > 0 && v < 0) {
            e->start = e->start + (e->end - e->start) * (vPrev / (vPrev - v));
        }
        vPrev = v;
        e = following;
    }
    if (!loop.first)
        return;
    for (Rebro* e = nextEdge(loop.First()); e; e = nextEdge(e)) {
        const Rebro* prev = static_cast<Rebro*>(e->prev);
        // Removed and shortened edges show up here as neighbours that no longer meet; the seam
        // from last to first is handled after the walk.
        if (!same(e->start, prev->end)) {
            Rebro* gap = take();
            if (!gap)
                return;
            gap->start = prev->end;
            gap->end = e->start;
            // A pooled edge may still carry info from its earlier use.
            gap->info = 0;
            TarlItem* const keep = loop.cursor;
            loop.cursor = e;
            loop.InsertBeforeCursor(gap);
            loop.cursor = keep;
        }
    }
    if (!same(loop.First()->start, loop.Last()->end)) {
        Rebro* gap = take();
        if (!gap)
            return;
        gap->start = loop.Last()->end;
        gap->end = loop.First()->start;
        gap->info = 0;
        TarlList front;
        front.Append(gap);
        TarlList::MoveAllToFront(front, loop);
    }
}

DEVORU cross(const DEVORU& a, const DEVORU& b) { return a & b; }

}  // namespace

double Rebro::DistanceSquared(const DEVORU& p) const
{
    const DEVORU ab = end - start, ap = p - start;
    const double m = ab | ap;
    // A zero-length edge gives m = 0 and returns here, so the division below never meets len2 = 0.
    if (m <= 0)
        return ap | ap;
    const double len2 = ab | ab;
    if (m >= len2) {
        const DEVORU bp = p - end;
        return bp | bp;
    }
    // Pythagoras: for an edge from (0,0,0) to (4,0,0) and p = (1,3,0), 10 - 16 / 16 = 9. Rounding
    // can dip just below zero, hence fabs.
    return std::fabs((ap | ap) - m * m / len2);
}

void RList::ClipByPlane(const PLANE& plane, RList& loop)
{
    clip(
        plane, loop, [] { return new (std::nothrow) Rebro(); }, [](Rebro* e) { delete e; });
}

void RList::ClipByPlanePooled(const PLANE& plane, RList& loop, RList& pool)
{
    clip(
        plane, loop,
        [&pool]() -> Rebro* {
            if (pool.cursor)
                return static_cast<Rebro*>(TarlList::UnlinkCurrentKeep(pool));
            return new (std::nothrow) Rebro();
        },
        [&pool](Rebro* e) { pool.Append(e); });
}

namespace {

// Merged-away edges go to the pool, or are deleted without one.
void dropEdge(Rebro* e, RList* pool)
{
    if (pool)
        pool->Append(e);
    else
        delete e;
}

void mergeCollinear(RList& loop, RList* pool)
{
    if (loop.count < 3) {
        if (pool)
            TarlList::MoveAllTo(loop, *pool);
        else
            loop.Clear();
        return;
    }
    auto collinear = [](const Rebro* r, const DEVORU& to) {
        const DEVORU u = r->end - r->start, w = to - r->start;
        const DEVORU c = cross(u, w);
        // The distance of r's end from the line through r's start and the new end is |c| / |w|, so
        // up to 1e-9 passes. Direction is not tested: an edge doubling back along the line merges
        // too.
        return (c | c) <= 1e-18 * (w | w);
    };
    RList work;
    Rebro* e = loop.First();
    loop.UnlinkKeep(e);
    work.Append(e);
    while ((e = loop.First())) {
        loop.UnlinkKeep(e);
        Rebro* r = work.Last();
        if (collinear(r, e->end)) {
            r->end = e->end;
            dropEdge(e, pool);
        } else {
            work.Append(e);
        }
    }
    if (work.count > 1) {
        Rebro* r = work.Last();
        Rebro* f = work.First();
        // The last edge absorbs the first across the seam, so the loop then starts one edge later.
        if (collinear(r, f->end)) {
            r->end = f->end;
            work.UnlinkKeep(f);
            dropEdge(f, pool);
        }
    }
    TarlList::MoveAllTo(work, loop);
    loop.cursor = loop.first;
}

}  // namespace

void RList::MergeCollinear(RList& loop) { mergeCollinear(loop, nullptr); }

void RList::MergeCollinearPooled(RList& loop, RList& pool) { mergeCollinear(loop, &pool); }

DEVORU RList::Centroid(const RList& loop)
{
    if (!loop.first)
        return DEVORU(0, 0, 0);
    if (loop.count <= 3) {
        DEVORU sum(0, 0, 0);
        for (const Rebro* e = loop.First(); e; e = nextEdge(e))
            sum = sum + e->start;
        return sum / double(loop.count);
    }
    // Midpoints weighted by edge length: the centroid of the outline, not of the enclosed area.
    DEVORU sum(0, 0, 0);
    double total = 0;
    for (const Rebro* e = loop.First(); e; e = nextEdge(e)) {
        const double len = abs(e->end - e->start);
        sum = sum + len * (e->start + e->end);
        total += len;
    }
    return total > 0 ? sum / (2 * total) : DEVORU(0, 0, 0);
}

void RList::Reverse(RList& loop)
{
    for (TarlItem* p = loop.first; p;) {
        Rebro* e = static_cast<Rebro*>(p);
        TarlItem* following = p->next;
        std::swap(e->start, e->end);
        std::swap(p->prev, p->next);
        p = following;
    }
    std::swap(loop.first, loop.last);
}

void RList::Resize(RList& list, unsigned n)
{
    if (n == 0) {
        list.Clear();
        return;
    }
    while (unsigned(list.count) > n) {
        // Without a cursor, shrink from the last edge.
        if (!list.cursor)
            list.cursor = list.last;
        TarlList::UnlinkCurrent(list);
    }
    while (unsigned(list.count) < n) {
        Rebro* e = new (std::nothrow) Rebro();
        if (!e)
            return;
        list.Append(e);
    }
}

void RList::TakeFromPool(RList& pool, unsigned n, RList& list)
{
    if (unsigned(list.count) > n) {
        TarlList::MoveFirstNToFront(list, int(unsigned(list.count) - n), pool);
        return;
    }
    const unsigned missing = n - unsigned(list.count);
    if (missing && pool.first) {
        TarlList taken;
        TarlList::MoveFirstNToFront(pool, int(missing), taken);
        TarlList::MoveAllToFront(taken, list);
    }
    // Covers what the pool could not supply: n = 5 with 2 listed and 1 pooled allocates 2.
    while (unsigned(list.count) < n) {
        Rebro* e = new (std::nothrow) Rebro();
        if (!e)
            return;
        list.Append(e);
    }
}

void ChainEdgeLoop(RList& out, RList& loose)
{
    out.Clear();
    while (loose.first) {
        Rebro* e = loose.First();
        loose.UnlinkKeep(e);
        out.Append(e);
        const DEVORU S = e->start;
        DEVORU E = e->end;
        for (;;) {
            // A chain that closes with fewer than 3 edges is emptied by the merge, and the search
            // goes on with the next loose edge.
            if (near(E, S)) {
                out.Last()->end = S;
                RList::MergeCollinear(out);
                if (out.first)
                    return;
                break;
            }
            Rebro* found = nullptr;
            for (Rebro* c = loose.First(); c; c = nextEdge(c))
                if (near(c->start, E)) {
                    found = c;
                    break;
                }
            if (!found) {
                // A dead end deletes the whole chain; the first match is taken without
                // backtracking.
                out.Clear();
                break;
            }
            loose.UnlinkKeep(found);
            out.Append(found);
            // Snapped to the previous end, so the exact joint test of a later clip sees no gap.
            found->start = E;
            E = found->end;
        }
    }
}

PolyRay::PolyRay(std::unique_ptr<DEVORU[]> p, int32_t n, double s, double i)
    : count(n), share(s), intensity(i), points(std::move(p))
{
    if (n <= 0)
        return;
    DEVORU N(0, 0, 0);
    for (int k = 0; k < n; ++k)
        N = N + cross(points[k], points[(k + 1) % n]);
    // N is twice the near polygon's area vector. Both polygons are reversed alike so that point k
    // still pairs with n + k: for n = 4, 1-2 and 5-6 swap, then 0-3 and 4-7.
    if ((N | (points[n] - points[0])) < 0)
        for (int j = n / 2 - 1; j >= 0; --j) {
            std::swap(points[j], points[n - 1 - j]);
            std::swap(points[n + j], points[2 * n - 1 - j]);
        }
}

namespace {

template <class Far>
void makeBeam(const RList& loop, PolyRayList& out, double share, double intensity, Far far)
{
    const int n = loop.count;
    if (n <= 0)
        return;
    std::unique_ptr<DEVORU[]> points(new (std::nothrow) DEVORU[2 * size_t(n)]);
    if (!points)
        return;
    int k = 0;
    for (const Rebro* e = loop.First(); e; e = nextEdge(e), ++k) {
        points[k] = e->start;
        points[n + k] = far(e->start);
    }
    PolyRay* beam = new (std::nothrow) PolyRay(std::move(points), n, share, intensity);
    if (beam)
        out.InsertAfterCursor(beam);
}

}  // namespace

void MakeBeamAlong(const DEVORU& direction, const RList& loop, PolyRayList& out, double share,
                   double intensity, double length)
{
    makeBeam(loop, out, share, intensity, [&](const DEVORU& p) { return p + length * direction; });
}

void MakeBeamToPlane(const PLANE& plane, const DEVORU& direction, const RList& loop, PolyRayList& out,
                     double share, double intensity)
{
    const double c = plane.normal | direction;
    if (c == 0)
        return;
    // With normal (0,0,1), d = -10, direction (0,0,2) and p at z = 4, the value is -6 and c is 2,
    // so p moves by 3 directions to z = 10.
    makeBeam(loop, out, share, intensity, [&](const DEVORU& p) { return p - (value(plane, p) / c) * direction; });
}

DEVORU RefractDevoru(const DEVORU& s, const DEVORU& N, double x)
{
    const double c = s | N;
    const DEVORU t = s - c * N;
    const double L = s | s;
    const DEVORU tp = c >= 0 ? t * x : t / x;
    const double t2 = tp | tp;
    // The negated test also catches a zero s and a NaN. For s = (0.6,0,0.8) and N = (0,0,1), x =
    // 1.5 gives tp a length of 0.9, while x = 2 gives 1.2, longer than s.
    if (!(t2 < L))
        return DEVORU(0, 0, 0);
    return c >= 0 ? tp + std::sqrt(L - t2) * N : tp - std::sqrt(L - t2) * N;
}

DEVORU EdgeLoopCrossSum(const RList& loop)
{
    // The choice of origin cancels out only for a closed loop; a counter-clockwise unit square in
    // z = 0 sums to (0,0,-2).
    DEVORU sum(0, 0, 0);
    for (const Rebro* e = loop.First(); e; e = nextEdge(e))
        sum = sum + cross(e->end, e->start);
    return sum;
}

}  // namespace gemrender
