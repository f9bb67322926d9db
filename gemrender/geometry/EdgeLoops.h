// Edge loops and polygon beams: the two shapes the renderer's beam tracing
// is made of, and the vector operations the beam tracers share.
//
// An edge loop is an RList of Rebro edges, each edge's end equal to the
// next edge's start and the last end equal to the first start. A beam is a
// prism or frustum between a near and a far polygon of n vertices each.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/Tarl.h"

#include <memory>

namespace gemrender {

// An edge; tag 1 (any non-zero) for an edge of the beam outline, 0 for a
// closing edge made by a clip.
class Rebro : public TarlItem {
public:
    Rebro() = default;
    Rebro(const DEVORU& s, const DEVORU& e) : start(s), end(e) {}
    // Squared distance from p to the segment.
    double DistanceSquared(const DEVORU& p) const;

    DEVORU start{0, 0, 0};
    DEVORU end{0, 0, 0};
};

class RList : public List<Rebro> {
public:
    // Keeps the part where the plane value is negative, closed again with
    // closing edges of tag 0; an edge lying in the plane is removed.
    static void ClipByPlane(const PLANE& plane, RList& loop);
    // The same, removed edges going to the end of the pool and closing
    // edges taken from the pool's cursor while it has any.
    static void ClipByPlanePooled(const PLANE& plane, RList& loop, RList& pool);
    // Consecutive collinear edges merged; fewer than 3 edges: emptied.
    static void MergeCollinear(RList& loop);
    // The same, merged-away edges going to the end of the pool.
    static void MergeCollinearPooled(RList& loop, RList& pool);
    static DEVORU Centroid(const RList& loop);
    static void Reverse(RList& loop);
    // Exactly n edges: removed from the cursor on (from the last edge when
    // there is no cursor), fresh ones appended.
    static void Resize(RList& list, unsigned n);
    // Exactly n edges, surplus to the pool's front, shortfall from it.
    static void TakeFromPool(RList& pool, unsigned n, RList& list);
};

class ZRList : public RList {};

// The first closed loop the loose edges form (tolerance 1e-9 a coordinate);
// empty when none closes. Used edges are consumed, the rest stay.
void ChainEdgeLoop(RList& out, RList& loose);

class PolyRay : public TarlItem {
public:
    // Points 0..n-1 the near polygon, n..2n-1 the far one; both reversed
    // when the near polygon winds clockwise seen along the beam.
    PolyRay(std::unique_ptr<DEVORU[]> points, int32_t n, double share, double intensity);

    int32_t count;
    uint8_t direct = 0;
    double share;
    double intensity;
    std::unique_ptr<DEVORU[]> points;
};

class PolyRayList : public List<PolyRay> {};

// Far polygon: the loop moved by length times the direction. The beam goes
// after the list's cursor and becomes it.
void MakeBeamAlong(const DEVORU& direction, const RList& loop, PolyRayList& out, double share,
                   double intensity, double length);
// Far polygon: the loop projected along the direction onto the plane;
// nothing for a direction parallel to it.
void MakeBeamToPlane(const PLANE& plane, const DEVORU& direction, const RList& loop, PolyRayList& out,
                     double share, double intensity);

// The direction s refracted at a unit normal N with index ratio x, its
// length kept; the zero vector on total internal reflection.
DEVORU RefractDevoru(const DEVORU& s, const DEVORU& N, double x);
// Sum over the edges of end x start: minus twice a planar loop's area
// vector.
DEVORU EdgeLoopCrossSum(const RList& loop);

}  // namespace gemrender
