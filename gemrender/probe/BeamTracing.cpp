/*
 * Follows a flat polygon of parallel light through a stone given as facet planes, and appends each
 * stretch of light to a beam list. The outer tracers take the facets that face the light, and the
 * inner ones call themselves for reflected pieces. Both go through forEachPiece, which leaves the
 * current facet's piece in work; the callback must empty work before it returns, because the next
 * facet refills that list. Inside the stone the outline edges of the pieces are held back until
 * the last exit facet is done, then chained into the far end of the inside segment.
 */
#include "gemrender/probe/BeamTracing.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/Geometry.h"
#include "gemrender/Ray.h"
#include "gemrender/shade/PathColour.h"

#include <cmath>
#include <cstdint>

namespace gemrender {

namespace {

double value(const PLANE& p, const DEVORU& x) { return (p.normal | x) + p.d; }

// work = source moved along d onto the plane (c = N . d), every edge with
// the tag; edges from the pool first.
void projectLoop(RList& work, const RList& source, const PLANE& plane, const DEVORU& d, double c, RList& pool,
                 int32_t tag)
{
    // Work gets as many edges as source has. The loop below overwrites both ends and the tag, so
    // what a recycled edge held there before does not matter.
    RList::TakeFromPool(pool, unsigned(source.count), work);
    // Solves N . (p - s d) + plane.d = 0 for s, so c must not be 0. With the plane z = 0, p = (0,
    // 0, 5) and d = (0, 0, -1), c is -1 and s is -5, which lands on the origin.
    auto onto = [&](const DEVORU& p) { return p - (value(plane, p) / c) * d; };
    Rebro* w = work.First();
    for (const Rebro* e = source.First(); e && w; e = RList::Next(e), w = RList::Next(w)) {
        w->start = onto(e->start);
        w->end = onto(e->end);
        w->info = tag;
    }
}

// The loop clipped to facet j's edge planes; false when nothing is left.
bool beamClipToFacet(const FacetPlaneTable& planes, int j, RList& loop, RList& pool)
{
    // A facet's row holds four numbers that are skipped here, then its edge planes, four numbers
    // each. A first number of 2.0 ends the row, a value no unit normal can have as its x.
    for (const double* p = planes.Facets()[j] + 4; p[0] != 2.0 && loop.first; p += 4)
        RList::ClipByPlanePooled(PLANE(DEVORU(p[0], p[1], p[2]), p[3]), loop, pool);
    return loop.first != nullptr;
}

// For every facet whose c = N . d passes accept: the source moved along d
// onto the facet's plane and clipped to the facet, left in work for piece.
template <class Accept, class Piece>
void forEachPiece(const FacetPlaneTable& planes, const RList& source, const DEVORU& d, RList& pool, RList& work,
                  Accept accept, Piece piece)
{
    // Facets are not tested for shadowing one another, so the planes must bound a convex stone.
    for (int j = 0; j < planes.Count(); ++j) {
        const PLANE plane = planes.Plane(j);
        // With outward normals c is negative where the light meets the facet from outside and
        // positive where it meets it from inside. The accept test has to turn down 0, because
        // projectLoop divides by c.
        const double c = plane.normal | d;
        if (!accept(c))
            continue;
        // Tag 1 marks these edges as the beam's own outline, which is how collectOutline tells
        // them from the edges that clipping adds along the facet's border.
        projectLoop(work, source, plane, d, c, pool, 1);
        if (beamClipToFacet(planes, j, work, pool))
            piece(plane, c);
    }
}

double intensity(const PolarizedRay& a, const PolarizedRay& b) { return a.Intensity() + b.Intensity(); }

void scaleAmplitudes(PolarizedRay& r, double f)
{
    r.amplitude1 *= f;
    r.amplitude2 *= f;
}

// Area of the piece over the beam's, both seen along d.
double areaRatio(const RList& piece, double beamSum, const DEVORU& d)
{
    // Moving a loop along d does not change its area as seen along d, so the ratio is the part of
    // the beam that falls on this facet. A beam seen edge-on has no area and gives 0.
    return beamSum == 0 ? 0 : (EdgeLoopCrossSum(piece) | d) / beamSum;
}

// The edges of the piece on the beam's outline (tag not 0) to the
// collection, the rest to the pool.
void collectOutline(RList& piece, RList& collection, RList& pool)
{
    // Takes the first edge afresh each time, since appending it to another list changes its links.
    // The piece ends up empty, as forEachPiece needs.
    while (Rebro* e = piece.First()) {
        piece.UnlinkKeep(e);
        if (e->info != 0)
            collection.Append(e);
        else
            pool.Append(e);
    }
}

// The inside segment: the first loop the collected outline edges close,
// from the exit facets back to the entry plane.
void recordInsideSegment(const PLANE& entry, const DEVORU& d, RList& collection, RList& pool, PolyRayList& out,
                         double share, double intensity)
{
    // A beam falling across two facets leaves two pieces. Their common border is made of clip
    // edges, which went to the pool, so the remaining outline edges close into one loop folded
    // over both facets.
    RList loop;
    ChainEdgeLoop(loop, collection);
    if (loop.first)
        MakeBeamToPlane(entry, d, loop, out, share, intensity);
    TarlList::MoveAllTo(loop, pool);
    TarlList::MoveAllTo(collection, pool);
}

}  // namespace

// Here k is the number of reflections still to follow: k = 2 gives up to three inside segments in
// a row, and at k = 0 light can still leave but is not reflected on. The pool is local to each
// call.
void TraceBeamPolarizedInside(const FacetPlaneTable& planes, const PLANE& entry, const RList& P, const DEVORU& d,
                              const PolarizedRay& A, const PolarizedRay& B, int k, PolyRayList& out, double n,
                              const BeamLimits& limits)
{
    RList pool, collection, work;
    auto piece = [&](const PLANE& plane, double c) {
        const DEVORU& N = plane.normal;
        PolarizedRay Ar, Br, At, Bt;
        SplitPolarizedRay(A, n, N, Ar, At);
        SplitPolarizedRay(B, n, N, Br, Bt);
        const double T = intensity(At, Bt);
        if (T > limits.threshold) {
            const DEVORU t = RefractDevoru(d, N, n);
            const double Nt = N | t;
            if (Nt != 0) {
                // The same patch of facet cuts a beam of another width in the new direction, so
                // the intensity changes by the ratio of the cosines. For c = 0.8, Nt = 0.5 and T =
                // 0.25, J is 1.6 and the beam gets 0.4.
                const double J = c / Nt;
                scaleAmplitudes(At, std::sqrt(std::fabs(J)));
                scaleAmplitudes(Bt, std::sqrt(std::fabs(J)));
                MakeBeamAlong(t, work, out, 0, J * T, limits.length);
            }
        }
        // The recursive call reads work as its source beam, so the edges may be handed on only
        // after it returns. The new direction flips the part of d along N: (0.6, 0, 0.8) at N =
        // (0, 0, 1) becomes (0.6, 0, -0.8).
        if (k > 0 && intensity(Ar, Br) > limits.threshold)
            TraceBeamPolarizedInside(planes, plane, work, d - 2 * c * N, Ar, Br, k - 1, out, n, limits);
        collectOutline(work, collection, pool);
    };
    forEachPiece(planes, P, d, pool, work, [](double c) { return c > 0; }, piece);
    // This has to follow the loop over the facets, because the outline closes only once every exit
    // facet has given its edges.
    recordInsideSegment(entry, d, collection, pool, out, 0, intensity(A, B));
}

void TraceBeamPolarized(const FacetPlaneTable& planes, const PLANE& lightPlane, const RList& light, const DEVORU& d,
                        int depth, PolyRayList& out, double n, double s1, double p1, double s2, double p2,
                        const BeamLimits& limits)
{
    DEVORU u, v;
    // The amplitudes of both states refer to the axes u and v, which complete d to a frame.
    CompleteFrame(d, u, v);
    const PolarizedRay A(d, u, v, s1, p1), B(d, u, v, s2, p2);
    RList pool, work;
    auto piece = [&](const PLANE& plane, double c) {
        const DEVORU& N = plane.normal;
        PolarizedRay Ar, Br, At, Bt;
        SplitPolarizedRay(A, n, N, Ar, At);
        SplitPolarizedRay(B, n, N, Br, Bt);
        MakeBeamToPlane(lightPlane, d, work, out, 0, intensity(A, B));
        const double R = intensity(Ar, Br);
        if (R > limits.threshold)
            MakeBeamAlong(d - 2 * c * N, work, out, 0, R, limits.length);
        // The threshold is compared with the intensity before the cosine correction below.
        if (depth != 0 && intensity(At, Bt) > limits.threshold) {
            const DEVORU t = RefractDevoru(d, N, n);
            const double Nt = N | t;
            if (Nt != 0) {
                // Amplitudes take the square root because intensity goes with their square: c =
                // -0.5 and Nt = -0.8 give a ratio of 0.625 and a factor of about 0.79.
                const double f = std::sqrt(std::fabs(c / Nt));
                scaleAmplitudes(At, f);
                scaleAmplitudes(Bt, f);
                TraceBeamPolarizedInside(planes, plane, work, t, At, Bt, depth, out, n, limits);
            }
        }
        TarlList::MoveAllTo(work, pool);
    };
    forEachPiece(planes, light, d, pool, work, [](double c) { return c < 0; }, piece);
}

// Here w is the share of the whole light that this beam carries and v the cosine ratio from its
// entry into the stone. Reflection inside changes w with each piece, while v is passed on as it
// is.
void TraceBeamRaysInside(const FacetPlaneTable& planes, const CCrystal& crystal, const PLANE& entry, const RList& P,
                         const CRay& ray, int k, RList& pool, PolyRayList& out, bool noDispersion, double w, double v,
                         const BeamLimits& limits)
{
    const DEVORU d = ray.direction;
    const double beamSum = EdgeLoopCrossSum(P) | d;
    RList collection, work;
    auto piece = [&](const PLANE& plane, double c) {
        const DEVORU& N = plane.normal;
        // If the beam carries w = 0.5 and 40% of it falls on this facet, m is 0.2; an exit ray of
        // intensity 0.3 then shows a share of 0.06.
        const double m = w * areaRatio(work, beamSum, d);
        CRay E, Q1, Q2;
        crystal.SplitRay(ray, E, Q1, Q2, N, noDispersion);
        if (E.intensity > limits.threshold) {
            const double NE = N | E.direction;
            MakeBeamAlong(E.direction, work, out, E.intensity * m, NE != 0 ? E.intensity * v * c / NE : 0,
                          limits.length);
        }
        // Here k counts inside segments, not reflections: k = 3 gives three in a row with two
        // reflections between them. It must start at 1 or more, since from 0 the countdown would
        // pass the stop.
        if (k - 1 != 0)
            for (const CRay* Q : {&Q1, &Q2})
                if (Q->intensity > limits.threshold)
                    TraceBeamRaysInside(planes, crystal, plane, work, *Q, k - 1, pool, out, noDispersion, m, v,
                                        limits);
        collectOutline(work, collection, pool);
    };
    // The margin leaves out grazing facets, where dividing by c would throw the projected points
    // far away.
    forEachPiece(planes, P, d, pool, work, [](double c) { return c >= 1e-6; }, piece);
    recordInsideSegment(entry, d, collection, pool, out, w * ray.intensity, v * ray.intensity);
}

void TraceBeamRays(const FacetPlaneTable& planes, const CCrystal& crystal, const PLANE& lightPlane, const RList& light,
                   const CRay& ray, int depth, RList& pool, PolyRayList& out, bool noDispersion,
                   const BeamLimits& limits)
{
    const DEVORU d = ray.direction;
    const double I = ray.intensity;
    const double beamSum = EdgeLoopCrossSum(light) | d;
    double total = 0;
    // The beams of this call follow the one that was last before it.
    PolyRay* before = out.Last();
    RList work;
    auto piece = [&](const PLANE& plane, double c) {
        const DEVORU& N = plane.normal;
        const double f = areaRatio(work, beamSum, d);
        total += f;
        CRay R, Q1, Q2;
        crystal.SplitRay(ray, R, Q1, Q2, N, noDispersion);
        // The incoming beam starts at least one unit in front of the piece.
        double Z = 1e10;
        // Looking at the start points is enough, since in a closed loop every vertex is the start
        // of some edge.
        for (const Rebro* e = work.First(); e; e = RList::Next(e))
            Z = std::min(Z, value(lightPlane, e->start));
        // The plane is moved on a copy, so the next piece starts from the original. With Z = -4, d
        // grows by 5 and the nearest vertex, at -4 before, now lies at 1.
        PLANE shifted = lightPlane;
        if (Z < 1)
            shifted.d += 1 - Z;
        // Comparing the cursor before and after shows whether a beam was really added, so that an
        // older one is not marked by mistake. TraceProbeBeam looks for this mark.
        const PolyRay* last = out.Current();
        MakeBeamToPlane(shifted, d, work, out, I, I);
        if (out.Current() != last)
            out.Current()->direct = 1;
        if (R.intensity > limits.threshold)
            MakeBeamAlong(R.direction, work, out, R.intensity * f, R.intensity, limits.length);
        if (depth != 0)
            for (const CRay* Q : {&Q1, &Q2})
                if (Q->intensity > limits.threshold) {
                    // Both cosines are negative on entry, so their ratio is positive; it becomes v
                    // for everything that follows inside.
                    const double NQ = N | Q->direction;
                    TraceBeamRaysInside(planes, crystal, plane, work, *Q, depth, pool, out, noDispersion, f,
                                        NQ != 0 ? c / NQ : 0, limits);
                }
        TarlList::MoveAllTo(work, pool);
    };
    forEachPiece(planes, light, d, pool, work, [](double c) { return c + 1e-6 <= 0; }, piece);
    // When part of the light misses the stone, shares are turned into parts of the light that hits
    // it: with total = 0.5, a share of 0.2 becomes 0.4. Shares of total or more, such as an
    // incoming beam's 1, stay as they are.
    if (total > 0 && total < 0.999)
        for (PolyRay* b = before ? PolyRayList::Next(before) : out.First(); b; b = PolyRayList::Next(b))
            if (b->share < total)
                b->share /= total;
}

void TraceBeamRaysAnisotropicInside(const FacetPlaneTable& planes, const CCrystal& crystal, const PLANE& entry,
                                    const RList& P, const CRay& ray, const DEVORU& axis, int k, RList& pool,
                                    PolyRayList& out, bool noDispersion, const BeamLimits& limits)
{
    const DEVORU d = ray.direction;
    RList collection, work;
    auto piece = [&](const PLANE& plane, double) {
        CRay E, Q1, Q2;
        // The plane and the axis travel as addresses cast to integers, so both objects must
        // outlive the call; plane is a local of forEachPiece and is gone at the next facet.
        crystal.SplitRayEx(ray, &E, &Q1, &Q2, intptr_t(&plane), intptr_t(&axis), intptr_t(noDispersion));
        if (E.intensity > limits.threshold)
            MakeBeamAlong(E.direction, work, out, 0, E.intensity, limits.length);
        // The same countdown as in TraceBeamRaysInside, so k must again be at least 1.
        if (k - 1 != 0)
            for (const CRay* Q : {&Q1, &Q2})
                if (Q->intensity > limits.threshold)
                    TraceBeamRaysAnisotropicInside(planes, crystal, plane, work, *Q, axis, k - 1, pool, out,
                                                   noDispersion, limits);
        collectOutline(work, collection, pool);
    };
    forEachPiece(planes, P, d, pool, work, [](double c) { return c >= 1e-6; }, piece);
    recordInsideSegment(entry, d, collection, pool, out, 0, ray.intensity);
}

void TraceBeamRaysAnisotropic(const CRay& ray, const FacetPlaneTable& planes, const CCrystal& crystal,
                              const PLANE& lightPlane, const RList& light, const DEVORU& axis, int depth, RList& pool,
                              PolyRayList& out, bool noDispersion, const BeamLimits& limits)
{
    const DEVORU d = ray.direction;
    RList work;
    auto piece = [&](const PLANE& plane, double) {
        CRay R, Q1, Q2;
        crystal.SplitRayEx(ray, &R, &Q1, &Q2, intptr_t(&plane), intptr_t(&axis), intptr_t(noDispersion));
        // The incoming beam starts at the light plane itself here, without the shift TraceBeamRays
        // makes, and it is not marked direct.
        MakeBeamToPlane(lightPlane, d, work, out, 0, ray.intensity);
        if (R.intensity > limits.threshold)
            MakeBeamAlong(R.direction, work, out, 0, R.intensity, limits.length);
        if (depth != 0)
            for (const CRay* Q : {&Q1, &Q2})
                if (Q->intensity > limits.threshold)
                    TraceBeamRaysAnisotropicInside(planes, crystal, plane, work, *Q, axis, depth, pool, out,
                                                   noDispersion, limits);
        TarlList::MoveAllTo(work, pool);
    };
    forEachPiece(planes, light, d, pool, work, [](double c) { return c + 1e-6 <= 0; }, piece);
}

}  // namespace gemrender
