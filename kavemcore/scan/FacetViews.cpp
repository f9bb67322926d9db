/*
 * Follows a line of sight into a faceted stone and finds the regions of one side in which other
 * sides are seen, directly or after reflections. The view is refracted at the side, then
 * TraceFacetPieces recurses along mirrored directions and, on the way back, projects what it found
 * onto the side before and clips it there. The public functions differ mainly in what they hand
 * over: polygons, edge segments, records, a per-thread list, or grey image pieces with their chain
 * of sides. For concave stones a prepared CONCAVE_TRACE adds a check that no nearer side hides a
 * piece.
 */
#include "scan/FacetViews.h"

#include "crystal/StoneRays.h"
#include "Geometry/polyhedron/PlaneRegions.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "Geometry/polyhedron/SidePolygons.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this cosine a plane counts as edge-on to the direction. Projection and ray hits divide by
// that cosine, so such planes are left out.
constexpr double kFacetViewGrazing = 1e-9;

// Report pictures and recognition trace on worker threads: each thread
// passes its results through its own list.
thread_local std::vector<FacetPolygon> tRefractionResults;

// A box starts inside out, so the first point sets both ends of each range. A box that received no
// point overlaps nothing. The comparisons in overlaps are strict: ranges 0 to 1 and 1 to 2 merely
// touch and share no area.
struct FacetViewBox {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    // A NaN coordinate is passed by.
    void add(double x, double y)
    {
        if (x < x0)
            x0 = x;
        if (x > x1)
            x1 = x;
        if (y < y0)
            y0 = y;
        if (y > y1)
            y1 = y;
    }
    bool overlaps(const FacetViewBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// View coordinates (W | p, U | p) across the direction.
struct FacetViewFrame {
    // Two axes perpendicular to the direction and to each other. They are not scaled to length 1,
    // which does not matter as long as boxes are compared within the same frame.
    DEVORU U, W;
    explicit FacetViewFrame(const DEVORU& d) : U(0, 0, 0), W(0, 0, 0)
    {
        // Picks the coordinate axis of the smallest component of d, which cannot be parallel to d,
        // so the cross product does not vanish. For d = (0, 0, -1) e is the y axis, U = (1, 0, 0)
        // and W = (0, -1, 0).
        const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
        DEVORU e(0, 0, 0);
        if (ax >= ay)
            (ay < az ? e.y : e.z) = 1;
        else
            (ax >= az ? e.z : e.x) = 1;
        U = d & e;
        W = d & U;
    }
    FacetViewBox box(const POLYHEDRON& p, const uint16_t* loop) const
    {
        FacetViewBox b;
        // The last counted loop entry closes the loop and is left out. Without a loop the box
        // covers all vertices of the polyhedron.
        const int n = loop ? std::max(BoundedSideLoopLength(loop, p.vertexCount) - 1, 0) : p.vertexCount;
        for (int k = 0; k < n; ++k) {
            const DEVORU& v = p.vertices[loop ? loop[k] : k];
            b.add(W | v, U | v);
        }
        return b;
    }
};

// The polygon moved along d onto the plane.
void ProjectPolygonAlong(FacetPolygon& polygon, const PLANE& plane, const DEVORU& d)
{
    // For a plane z = 0, d = (0, 0, -1) and p = (1, 2, 3), along is -1 and the quotient -3, so p
    // moves to (1, 2, 0). For an edge-on plane the polygon stays unchanged.
    const double along = plane.normal | d;
    if (std::fabs(along) < kFacetViewGrazing)
        return;
    for (DEVORU& p : polygon)
        p = p - d * (((plane.normal | p) + plane.d) / along);
}

// Twice the area of the polygon about the normal (positive when it turns
// counter-clockwise seen from the normal's side).
double FacetViewTurn(const FacetPolygon& polygon, const DEVORU& normal)
{
    // The cross products of successive corners add up to twice the area vector wherever the origin
    // lies, because the polygon is closed. A counter-clockwise unit square about its normal gives
    // 2.
    DEVORU sum(0, 0, 0);
    for (size_t i = 0; i < polygon.size(); ++i)
        sum = sum + (polygon[i] & polygon[(i + 1) % polygon.size()]);
    return sum | normal;
}

// Whether the plane polygon turns one way at every corner.
bool FacetViewConvex(const FacetPolygon& polygon, const DEVORU& normal)
{
    const size_t n = polygon.size();
    if (n < 3)
        return false;
    // Corners that are straight within the tolerance have no sense and are passed over. If no
    // corner has one, the polygon is a line or a point and does not count as convex.
    int sense = 0;
    for (size_t i = 0; i < n; ++i) {
        const DEVORU& a = polygon[i];
        const DEVORU& b = polygon[(i + 1) % n];
        const DEVORU& c = polygon[(i + 2) % n];
        const double turn = ((b - a) & (c - b)) | normal;
        const int s = turn > 1e-12 ? 1 : turn < -1e-12 ? -1 : 0;
        if (s && sense && s != sense)
            return false;
        if (s)
            sense = s;
    }
    return sense != 0;
}

// The convex polygon cut to the convex facet (both in the facet's plane),
// counter-clockwise about the normal; empty when less than a sliver is
// left.
FacetPolygon ClipToConvexFacet(FacetPolygon polygon, const FacetPolygon& facet, const DEVORU& normal)
{
    const double facetTurn = FacetViewTurn(facet, normal);
    // A clockwise facet flips the sense, so that inward points into the facet for either winding.
    const double sense = facetTurn >= 0 ? 1 : -1;
    FacetPolygon next;
    // Each facet edge cuts away the part of the polygon outside it, and the rest goes on to the
    // next edge. This is right for a convex facet only, hence the convexity test in the caller.
    for (size_t e = 0; e < facet.size() && polygon.size() >= 3; ++e) {
        const DEVORU& a = facet[e];
        const DEVORU inward = (normal & (facet[(e + 1) % facet.size()] - a)) * sense;
        next.clear();
        for (size_t i = 0; i < polygon.size(); ++i) {
            const DEVORU& p = polygon[i];
            const DEVORU& q = polygon[(i + 1) % polygon.size()];
            const double dp = inward | (p - a), dq = inward | (q - a);
            if (dp >= 0)
                next.push_back(p);
            // A crossing is added only when the ends lie strictly on opposite sides, so a corner
            // exactly on the edge is not entered twice. With dp = 1 and dq = -3 the new point lies
            // a quarter of the way from p to q.
            if ((dp > 0 && dq < 0) || (dp < 0 && dq > 0))
                next.push_back(p + (q - p) * (dp / (dp - dq)));
        }
        polygon.swap(next);
    }
    // The sliver limit is relative to the facet's own area, so it does not depend on the size of
    // the stone.
    const double turn = polygon.size() >= 3 ? FacetViewTurn(polygon, normal) : 0;
    if (std::fabs(turn) <= 1e-12 * std::fabs(facetTurn))
        return {};
    if (turn < 0)
        std::reverse(polygon.begin(), polygon.end());
    return polygon;
}

// Expects a loop the callers have already found to be at least 4 entries long, which gives three
// or more points.
FacetPolygon FacetViewLoopPoints(const POLYHEDRON& p, const uint16_t* loop)
{
    FacetPolygon points;
    const int n = BoundedSideLoopLength(loop, p.vertexCount) - 1;
    for (int k = 0; k < n; ++k)
        points.push_back(p.vertices[loop[k]]);
    return points;
}

}  // namespace

namespace {

// A region of a facet with the sides its view passed (the facet first,
// the side seen last), the direction the last side is met in and the
// count of reflections on the way.
struct FacetTracePiece {
    // The points lie in the plane of the side being traced. They are projected anew on each step
    // back through the reflections, while sides and level grow by one per step.
    FacetPolygon points;
    std::vector<int> sides;
    DEVORU direction{0, 0, 0};
    int level = 0;
};

// The tracer of TraceFacetView; with chains each piece also gets its
// sides, direction and level.
void TraceFacetPieces(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& d, int depth,
                      bool chains, std::vector<FacetTracePiece>& out)
{
    // Sides whose loops are damaged or name missing vertices are passed by.
    if (side < 0 || side >= stone.sideCount || BoundedSideLoopLength(stone.sides[side].loop, stone.vertexCount) < 4)
        return;
    const POLY_SIDE& facet = stone.sides[side];
    if (std::fabs(d | facet.plane.normal) < kFacetViewGrazing)
        return;
    // The limit bounds a recursion that branches over the sides of the stone at each level.
    // TraceSideImagesWith applies the same limit, and its comparison of levels relies on that.
    depth = std::min(depth, kMostFacetViewDepth);
    const FacetViewFrame frame(d);
    const FacetViewBox facetBox = frame.box(stone, facet.loop);

    std::vector<FacetTracePiece> candidates;
    // The box tests are a cheap sieve before projection; the clipping further down decides what is
    // really seen.
    if (target.vertexCount && facetBox.overlaps(frame.box(target, nullptr))) {
        for (int j = target.sideCount - 1; j >= 0; --j) {
            const POLY_SIDE& s = target.sides[j];
            // A side beside the facet along d would be clipped away.
            if (!((d | s.plane.normal) > 0) || BoundedSideLoopLength(s.loop, target.vertexCount) < 4 ||
                !facetBox.overlaps(frame.box(target, s.loop)))
                continue;
            // A side of the target whose outward normal goes with d is one the sight line leaves
            // through, so it is seen from inside. Its outline is brought back along d onto the
            // facet and clipped later with the rest.
            candidates.emplace_back();
            FacetTracePiece& c = candidates.back();
            c.points = FacetViewLoopPoints(target, s.loop);
            ProjectPolygonAlong(c.points, facet.plane, d);
            if (chains) {
                c.sides = {side, j};
                c.direction = d;
            }
        }
    }
    if (depth > 0) {
        for (int y = 0; y < stone.sideCount; ++y) {
            const POLY_SIDE& mirror = stone.sides[y];
            // Only sides the line runs out through can reflect it. After mirroring, the product
            // with the same normal is -z, so the side just used is not picked again as the next
            // mirror.
            const double z = d | mirror.plane.normal;
            if (!(z > 0) || BoundedSideLoopLength(mirror.loop, stone.vertexCount) < 4 ||
                !facetBox.overlaps(frame.box(stone, mirror.loop)))
                continue;
            std::vector<FacetTracePiece> reflected;
            // Mirrors the direction at the side: d = (0, 0.6, 0.8) at the normal (0, 0, 1) has z =
            // 0.8 and becomes (0, 0.6, -0.8). This needs normals of length 1. The pieces come back
            // clipped to side y and lying in its plane.
            TraceFacetPieces(y, stone, target, d - mirror.plane.normal * (2 * z), depth - 1, chains, reflected);
            for (FacetTracePiece& piece : reflected) {
                // Projected along d, not along the mirrored direction, because d is the line that
                // joins the facet to the mirror.
                ProjectPolygonAlong(piece.points, facet.plane, d);
                if (chains) {
                    // The facet goes to the front, so the chain reads in the order in which the
                    // line of sight meets the sides.
                    piece.sides.insert(piece.sides.begin(), side);
                    ++piece.level;
                }
                candidates.push_back(std::move(piece));
            }
        }
    }

    EDGE2_LIST facetRegion, candidateRegion, clipped, loop;
    const FacetPolygon facetPoints = FacetViewLoopPoints(stone, facet.loop);
    PolygonSegments2D(facetRegion, facetPoints, facet.plane);
    // Two convex polygons are cut directly; others go through the regions.
    const bool facetConvex = FacetViewConvex(facetPoints, facet.plane.normal);
    for (FacetTracePiece& candidate : candidates) {
        // Both outlines lie in the facet's plane by now, so the direct cut applies. An empty
        // result drops the candidate and does not fall through to the regions.
        if (facetConvex && FacetViewConvex(candidate.points, facet.plane.normal)) {
            FacetPolygon cut = ClipToConvexFacet(std::move(candidate.points), facetPoints, facet.plane.normal);
            if (cut.size() >= 3) {
                candidate.points = std::move(cut);
                out.push_back(std::move(candidate));
            }
            continue;
        }
        PolygonSegments2D(candidateRegion, candidate.points, facet.plane);
        IntersectRegions2D(candidateRegion, facetRegion, clipped);
        // The intersection of regions that are not convex can fall apart into several loops. Each
        // turn takes one out of clipped, which ends the loop, and loops of fewer than three edges
        // are dropped.
        while (clipped.fPtr) {
            loop.takeLoop(clipped);
            if (loop.listSize < 3)
                continue;
            out.emplace_back();
            FacetTracePiece& piece = out.back();
            Loop2DToPolygon(piece.points, loop, facet.plane);
            // Copied rather than moved, because further loops of the same candidate need the chain
            // too.
            piece.sides = candidate.sides;
            piece.direction = candidate.direction;
            piece.level = candidate.level;
        }
    }
}

}  // namespace

void TraceFacetView(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& d, int depth,
                    std::vector<FacetPolygon>& out)
{
    // Traces without chains, which saves building the side lists, and adds the polygons behind
    // whatever out already holds.
    std::vector<FacetTracePiece> pieces;
    TraceFacetPieces(side, stone, target, d, depth, false, pieces);
    for (FacetTracePiece& piece : pieces)
        out.push_back(std::move(piece.points));
}

namespace {

// Appends what is seen through the side to out.
void FacetViewFromViewer(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& towardsViewer,
                     int depth, double index, std::vector<FacetPolygon>& out)
{
    if (side < 0 || side >= stone.sideCount)
        return;
    DEVORU light(0, 0, 0);
    // Without a refracted direction nothing is appended, which callers see as an empty view. The
    // refracted light runs inside the stone towards the side, so its negative is the line of sight
    // into the stone.
    if (!RefractDirection(light, towardsViewer, stone.sides[side].plane.normal, index))
        return;
    TraceFacetView(side, stone, target, -light, depth, out);
}

}  // namespace

int RefractedViewPolygons(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& towardsViewer,
                          int depth, double index, std::vector<FacetPolygon>& out)
{
    out.clear();
    FacetViewFromViewer(side, stone, target, towardsViewer, depth, index, out);
    return static_cast<int>(out.size());
}

int TraceBodyEdgesThroughSide(int side, const POLYHEDRON& stone, const POLYHEDRON& target,
                              const DEVORU& towardsViewer, int depth, double index, std::vector<DEVORU>& segments)
{
    std::vector<FacetPolygon> polygons;
    RefractedViewPolygons(side, stone, target, towardsViewer, depth, index, polygons);
    for (const FacetPolygon& polygon : polygons) {
        // Each polygon of n corners gives n segments, the closing one included, as n pairs of
        // points: a triangle adds 6 points. The segments are appended, and the return value counts
        // polygons, not segments.
        for (size_t i = 0; polygon.size() > 1 && i < polygon.size(); ++i) {
            segments.push_back(polygon[i]);
            segments.push_back(polygon[(i + 1) % polygon.size()]);
        }
    }
    return static_cast<int>(polygons.size());
}

VIEW_POLYGON_RECORD* NewViewPolygonRecords(unsigned n)
{
    return new VIEW_POLYGON_RECORD[n]();
}

void FreeViewPolygonRecords(VIEW_POLYGON_RECORD* records)
{
    // Frees the record array; the point arrays set in the records have their own release in
    // FreeViewPolygonPoints.
    delete[] records;
}

void FreeViewPolygonPoints(DEVORU* points)
{
    delete[] points;
}

int RefractedViewPolygons(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& towardsViewer,
                          int depth, double index, unsigned& capacity, VIEW_POLYGON_RECORD*& records)
{
    std::vector<FacetPolygon> polygons;
    FacetViewFromViewer(side, stone, target, towardsViewer, depth, index, polygons);
    const unsigned count = static_cast<unsigned>(polygons.size());
    // The caller's array is kept while it is large enough. When it is not, the new one is
    // allocated before the old one is freed, so a failed allocation leaves records and capacity as
    // they were. With no polygons both stay untouched, and records may still be null.
    if (count > 0 && (!records || capacity < count)) {
        VIEW_POLYGON_RECORD* fresh = NewViewPolygonRecords(count);
        FreeViewPolygonRecords(records);
        records = fresh;
        capacity = count;
    }
    for (unsigned k = 0; k < count; ++k) {
        const FacetPolygon& polygon = polygons[k];
        // Each record receives a fresh array owned by the caller. A pointer already in the record
        // is overwritten, so arrays of an earlier call have to be released before the records are
        // used again. Records beyond the returned count keep their old contents.
        records[k].points = new DEVORU[polygon.size()];
        std::copy(polygon.begin(), polygon.end(), records[k].points);
        records[k].count = static_cast<int>(polygon.size());
    }
    return static_cast<int>(count);
}

int TraceRefractedView(int side, const POLYHEDRON& stone, const POLYHEDRON& target, const DEVORU& towardsViewer,
                       int depth, double index)
{
    // New polygons are added behind those still waiting in this thread's list, and the maximum
    // below covers both. The result is the room, in points, that one TakeRefractedPolygon call can
    // need.
    FacetViewFromViewer(side, stone, target, towardsViewer, depth, index, tRefractionResults);
    size_t largest = 0;
    for (const FacetPolygon& polygon : tRefractionResults)
        largest = std::max(largest, polygon.size());
    return static_cast<int>(largest);
}

int TakeRefractedPolygon(DEVORU* points)
{
    // Zero tells the caller that the list is empty. It has to be called on the thread that ran
    // TraceRefractedView, because each thread has its own list.
    if (tRefractionResults.empty())
        return 0;
    // Taken from the end, so the polygon traced last comes out first. The copy has no bound of its
    // own: points must hold as many entries as TraceRefractedView returned.
    const FacetPolygon polygon = std::move(tRefractionResults.back());
    tRefractionResults.pop_back();
    std::copy(polygon.begin(), polygon.end(), points);
    return static_cast<int>(polygon.size());
}

// Holds a pointer to the stone, not a copy, so the stone has to outlive the trace and keep its
// sides unchanged. The polygons are indexed by side number.
struct CONCAVE_TRACE {
    const POLYHEDRON* stone;
    std::vector<SIDE_POLYGON> polygons;  // own, one per side
};

namespace {

// The grey of light reaching the viewer through a side of outward normal
// n: sum of max(0, -(n . light)), at most 1; 1 without lights.
double SideImageGrey(const DEVORU& n, const DEVORU* lights, int lightCount)
{
    double grey = lightCount > 0 ? 0 : 1;
    // Lights are directions of travel: for n = (0, 0, 1) a light (0, 0, -1) adds 1, while (0, 0,
    // 1) adds 0 and does not dim the others.
    for (int i = 0; i < lightCount; ++i)
        grey += std::max(0.0, -(n | lights[i]));
    return std::min(grey, 1.0);
}

// The nearest side the ray from p along d meets beyond p; -1 for none.
int NearestSideHit(const CONCAVE_TRACE& trace, const DEVORU& p, const DEVORU& d, DEVORU& hit)
{
    const POLYHEDRON& stone = *trace.stone;
    int best = -1;
    double bestT = HUGE_VAL;
    for (int s = 0; s < stone.sideCount; ++s) {
        const PLANE& plane = stone.sides[s].plane;
        const double along = plane.normal | d;
        if (!(along > kFacetViewGrazing))
            continue;  // only sides the ray leaves through
        // The distance along d: from the origin along (0, 0, 1), the plane with normal (0, 0, 1)
        // and d = -5 gives t = 5. The small lower bound keeps the side p lies on from being hit
        // again.
        const double t = -((plane.normal | p) + plane.d) / along;
        if (!(t > 1e-9) || t >= bestT)
            continue;
        const DEVORU q = p + d * t;
        // The containment test comes last, after the plane tests have ruled out sides behind p or
        // beyond the best hit. The hit point is written only for a side that passes.
        if (!SidePolygonHolds(trace.polygons[static_cast<size_t>(s)], q))
            continue;
        best = s;
        bestT = t;
        hit = q;
    }
    return best;
}

// Whether the path of the piece's centre meets the piece's sides in order,
// each first along its way (in a concave stone a nearer side can hide it).
bool PieceCentreSeen(const CONCAVE_TRACE& trace, const FacetPolygon& points, const std::vector<int>& sides,
                     const DEVORU& start)
{
    if (points.empty())
        return false;
    // One path stands for the whole piece: it starts at the mean of the corners, so a piece hidden
    // only in part is kept or dropped as a whole.
    DEVORU p(0, 0, 0);
    for (const DEVORU& q : points)
        p = p + q;
    p = p * (1.0 / static_cast<double>(points.size()));
    DEVORU d = start;
    // Starts at 1 because side 0 of the chain is the facet the path begins on. For the chain 4, 7,
    // 2 the ray from side 4 must meet 7 before anything else and, once mirrored there, must meet
    // 2.
    for (size_t k = 1; k < sides.size(); ++k) {
        DEVORU hit{};
        if (NearestSideHit(trace, p, d, hit) != sides[k])
            return false;
        const DEVORU& n = trace.stone->sides[sides[k]].plane.normal;
        d = d - n * (2 * (d | n));
        p = hit;
    }
    return true;
}

int TraceSideImagesWith(const CONCAVE_TRACE* concave, int side, const POLYHEDRON& stone, const DEVORU& view, int depth,
                        double index, int selection, const DEVORU* lights, int lightCount,
                        std::vector<SIDE_IMAGE_PIECE>& out)
{
    if (side < 0 || side >= stone.sideCount || !stone.vertices ||
        BoundedSideLoopLength(stone.sides[side].loop, stone.vertexCount) < 4)
        return 0;
    const POLY_SIDE& s = stone.sides[side];
    // A side seen from behind or almost edge-on yields nothing, not even its outline.
    if ((s.plane.normal | view) <= 0.001)
        return 0;
    // The list may already hold pieces of other sides, so the return values count from here.
    const size_t first = out.size();
    // A negative depth asks for the plain side, so the outline is then added even if the selection
    // does not name it. It goes in first and is therefore drawn below the traced pieces.
    if (depth < 0 || (selection & SIDE_IMAGE_OUTLINE)) {
        SIDE_IMAGE_PIECE piece;
        piece.points = FacetViewLoopPoints(stone, s.loop);
        piece.r = piece.g = piece.b = SideImageGrey(s.plane.normal, lights, lightCount);
        piece.sides.push_back(side);
        out.push_back(std::move(piece));
    }
    DEVORU light(0, 0, 0);
    if (depth < 0 || !RefractDirection(light, view, s.plane.normal, index))
        return static_cast<int>(out.size() - first);
    std::vector<FacetTracePiece> traced;
    // The stone is its own target, and chains are requested because the last side, the direction
    // and the level are needed below.
    TraceFacetPieces(side, stone, stone, -light, depth, true, traced);
    // Must match the limit inside the tracer. With a larger depth kept here, no piece would reach
    // it and all of them would be classed as shallow.
    depth = std::min(depth, kMostFacetViewDepth);
    // Shallower levels first, so that the deepest view is drawn on top.
    std::stable_sort(traced.begin(), traced.end(),
                     [](const FacetTracePiece& a, const FacetTracePiece& b) { return a.level < b.level; });
    for (FacetTracePiece& t : traced) {
        const int last = t.sides.back();
        const DEVORU& n = stone.sides[last].plane.normal;
        // The length is divided out so that the cosine holds for a direction that is not of unit
        // length; a zero direction counts as perpendicular to the side.
        const double length = std::sqrt(t.direction | t.direction);
        const double cosine = length > 0 ? (t.direction | n) / length : 1;
        // Light from outside reaches the path through its last side unless
        // that side reflects it totally.
        const bool total = index * index * (1 - cosine * cosine) > 1;
        // The level is judged first: with depth 2, pieces of levels 0 and 1 are shallow whatever
        // their last side does, and only level 2 is split into reflected and leaving. The grey
        // below still follows total for shallow pieces too.
        const int kind = t.level < depth ? SIDE_IMAGE_SHALLOW : total ? SIDE_IMAGE_REFLECTED : SIDE_IMAGE_LEAVING;
        if (!(selection & kind))
            continue;
        // Has to run before the points and sides are moved into the piece below.
        if (concave && !PieceCentreSeen(*concave, t.points, t.sides, -light))
            continue;
        SIDE_IMAGE_PIECE piece;
        piece.points = std::move(t.points);
        piece.r = piece.g = piece.b = total ? 0 : SideImageGrey(n, lights, lightCount);
        piece.sides = std::move(t.sides);
        out.push_back(std::move(piece));
    }
    return static_cast<int>(out.size() - first);
}

}  // namespace

int TraceSideImages(int side, const POLYHEDRON& stone, const DEVORU& view, int depth, double index, int selection,
                    const DEVORU* lights, int lightCount, std::vector<SIDE_IMAGE_PIECE>& out)
{
    // Without a trace no piece is tested for being hidden by a nearer side, which suits a convex
    // stone.
    return TraceSideImagesWith(nullptr, side, stone, view, depth, index, selection, lights, lightCount, out);
}

CONCAVE_TRACE* PrepareConcaveTrace(const POLYHEDRON& stone)
{
    auto* trace = new CONCAVE_TRACE{&stone, std::vector<SIDE_POLYGON>(static_cast<size_t>(stone.sideCount))};
    for (int s = 0; s < stone.sideCount; ++s) {
        SIDE_POLYGON& polygon = trace->polygons[static_cast<size_t>(s)];
        polygon = SIDE_POLYGON{};
        // The edges are built from the polygon, so this order matters. SidePolygonHolds uses the
        // result for each ray test, and building it once here spares that work for every traced
        // side. The caller gives the trace back with FreeConcaveTrace.
        BuildSidePolygon(&stone, s, &polygon);
        BuildSidePolygonEdges(&polygon);
    }
    return trace;
}

void FreeConcaveTrace(CONCAVE_TRACE* trace)
{
    if (!trace)
        return;
    // The contents of the polygons are released one by one before the trace that holds them is
    // deleted. A null trace is accepted.
    for (SIDE_POLYGON& polygon : trace->polygons)
        FreeSidePolygon(&polygon);
    delete trace;
}

int TraceSideImagesConcave(const CONCAVE_TRACE& trace, int side, const DEVORU& view, int depth, double index,
                           int selection, const DEVORU* lights, int lightCount, std::vector<SIDE_IMAGE_PIECE>& out)
{
    // The stone is taken from the trace itself, so the side numbers in the chains match the
    // prepared polygons.
    return TraceSideImagesWith(&trace, side, *trace.stone, view, depth, index, selection, lights, lightCount, out);
}
