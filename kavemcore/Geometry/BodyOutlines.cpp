// Outlines of bodies and face sets.
#include "Geometry/BodyOutlines.h"

#include "Geometry/base/Face.h"
#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/base/EdgeLoops.h"

#include <vector>

namespace {

// Gives the chaining the ends of a segment as addresses, so two separate vertices at the same
// position do not join.
struct OUTLINE_ENDS {
    static const DEVORU* from(const OUTLINE_SEGMENT* s) { return s->start; }
    static const DEVORU* to(const OUTLINE_SEGMENT* s) { return s->end; }
};

// A side seen exactly edge-on gives 0 and counts as not front, so each side falls into one of two
// classes and the border between them is well defined.
bool IsFront(const PLACEMENT_MATRIX& m, const PLANE& plane) { return (m.r0 | plane.normal) > 0; }

// Appends the silhouette segment of every bone whose one side is front.
template <class Front>
void CollectSegments(const BODY& body, const Front& front, LIST& segments, LIST& stock)
{
    for (const LIST_ITEM* p = body.bones.fPtr; p; p = p->nextPtr) {
        const BODY_BONE* b = static_cast<const BODY_BONE*>(p);
        // A missing side counts as not front, so a bone with a single front side is on the
        // silhouette.
        const bool f0 = b->side0 && front(b->side0);
        const bool f1 = b->side1 && front(b->side1);
        if (f0 == f1)
            continue;
        OUTLINE_SEGMENT* s;
        // Takes a used segment from the stock before allocating one. Its old ends do not matter,
        // as both are set below.
        if (stock.cPtr) {
            stock.moveCurrentAfter(segments);
            s = static_cast<OUTLINE_SEGMENT*>(segments.cPtr);
        } else {
            s = new OUTLINE_SEGMENT;
            segments.insertAfter(s);
        }
        // side0 walks the bone from vertex0 to vertex1 and side1 walks it back, so the segment
        // follows whichever of them is front. Without the swap the segments would not join head to
        // tail.
        s->start = f0 ? &b->vertex0->position : &b->vertex1->position;
        s->end = f0 ? &b->vertex1->position : &b->vertex0->position;
    }
}

// The loop with the most edges (the first of equal ones), rotated to start
// at the edge whose start point has the smallest z; null when there is no
// loop. point(edge) is the start point of an edge.
template <class Point>
LIST* LongestLoopFromLowest(LIST& loops, const Point& point)
{
    LIST* best = nullptr;
    for (LIST_ITEM* p = loops.fPtr; p; p = p->nextPtr)
        if (!best || static_cast<LIST*>(p)->listSize > best->listSize)
            best = static_cast<LIST*>(p);
    if (!best)
        return nullptr;
    LIST_ITEM* lowest = nullptr;
    // Start value above any expected coordinate. If no point lies below it, lowest stays null and
    // the loop keeps its order.
    double z = 1e100;
    for (LIST_ITEM* e = best->fPtr; e; e = e->nextPtr)
        if (point(e).z < z) {
            z = point(e).z;
            lowest = e;
        }
    if (lowest)
        best->rotateToFirst(lowest);
    return best;
}

// The images of the loop's start points.
template <class Point>
void LoopImages(const LIST& loop, const PLACEMENT_MATRIX& m, const Point& point, DEVORU2_ARRAY& out)
{
    // The array is sized from listSize and filled by walking the links, so the two must agree.
    out.resize(static_cast<int>(loop.listSize));
    int i = 0;
    for (const LIST_ITEM* e = loop.fPtr; e; e = e->nextPtr)
        out.data[i++] = ViewImage(m, point(e));
}

// The outline of the segments of a body into out (emptied without a
// loop); the segments go back to the stock.
void BodyLoopOutline(LIST& segments, const PLACEMENT_MATRIX& m, LIST& stock, DEVORU2_ARRAY& out)
{
    LIST loops;
    // Chaining is entered with the first segment current, whatever item the collecting left there.
    segments.cPtr = segments.fPtr;
    ChainEdgesIntoLoops<OUTLINE_SEGMENT, LOOP_LIST, OUTLINE_ENDS>(segments, loops);
    auto start = [](const LIST_ITEM* e) -> const DEVORU& { return *static_cast<const OUTLINE_SEGMENT*>(e)->start; };
    if (LIST* loop = LongestLoopFromLowest(loops, start))
        LoopImages(*loop, m, start, out);
    else
        out.resize(0);
    // The images are already in out, so the loops may be emptied now. Every loop is returned, not
    // only the chosen one, which lets the next call with this stock reuse its segments.
    for (LIST_ITEM* p = loops.fPtr; p; p = p->nextPtr)
        static_cast<LIST*>(p)->moveAllAfterCurrent(stock);
}

// Compares squared lengths, which needs no root; the caller passes the limit already squared. A
// distance equal to the limit is not farther.
bool FartherThan(const DEVORU2& a, const DEVORU2& b, double limit2)
{
    const DEVORU2 d = a - b;
    return (d | d) > limit2;
}

// Keeps the first point and every later one farther than minEdge from the
// last kept; a last kept point that close to the first goes too.
void DropShortEdges(DEVORU2_ARRAY& out, double minEdge)
{
    const int n = out.count;
    if (n < 2)
        return;
    // With minEdge 0 the limit is 0, and exact repeats of the last kept point are still dropped.
    const double limit2 = minEdge * minEdge;
    std::vector<DEVORU2> kept;
    kept.reserve(static_cast<size_t>(n));
    kept.push_back(out.data[0]);
    // Measured from the last kept point, not from the previous one, so many tiny steps still add
    // up. With minEdge 1 and points at x = 0, 0.6 and 1.2, the middle one goes and 1.2 stays.
    for (int i = 1; i < n; ++i)
        if (FartherThan(out.data[i], kept.back(), limit2))
            kept.push_back(out.data[i]);
    // Checks the closing edge, which the loop above does not see. One point is removed at most,
    // and the first is never dropped.
    if (kept.size() > 1 && !FartherThan(kept.back(), kept.front(), limit2))
        kept.pop_back();
    if (static_cast<int>(kept.size()) == n)
        return;
    // The survivors are written back from kept, so nothing depends on resize preserving the old
    // contents.
    out.resize(static_cast<int>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        out.data[i] = kept[i];
}

void CleanOutline(DEVORU2_ARRAY& out, double minEdge)
{
    DropShortEdges(out, minEdge);
    // Stops once the polygon turns exactly once, has four points or fewer, or yields no further
    // loop. A cut removes at least one point, so the loop ends. The crossing point put in by a cut
    // may lie close to a neighbour, hence the short edges are dropped again after each pass.
    while (out.count > 4 && PolygonTurningNumber(out.data, out.count) != 1 && RemovePolylineLoops(out) > 0)
        DropShortEdges(out, minEdge);
}

// Side keys, the sides' current references and the bone list's current
// bone, put back when it goes out of scope.
class BODY_STATE_GUARD {
public:
    explicit BODY_STATE_GUARD(const BODY& body) : body_(body), bone_(body.bones.cPtr)
    {
        for (const LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr)
            saved_.push_back({p->key, static_cast<const BODY_SIDE*>(p)->cPtr});
    }
    // Values are matched to sides by list position, so sides must not be added, removed or
    // reordered while the guard lives.
    ~BODY_STATE_GUARD()
    {
        size_t i = 0;
        for (LIST_ITEM* p = body_.sides.fPtr; p && i < saved_.size(); p = p->nextPtr, ++i) {
            p->key = saved_[i].key;
            static_cast<BODY_SIDE*>(p)->cPtr = saved_[i].current;
        }
        // The items are reachable as non-const through the list's links, but the list's own
        // current pointer is const here and needs the cast.
        const_cast<LIST&>(body_.bones).cPtr = bone_;
    }
    BODY_STATE_GUARD(const BODY_STATE_GUARD&) = delete;
    BODY_STATE_GUARD& operator=(const BODY_STATE_GUARD&) = delete;

private:
    struct SAVED {
        int key;
        LIST_ITEM* current;
    };
    const BODY& body_;
    LIST_ITEM* bone_;
    std::vector<SAVED> saved_;
};

}  // namespace

DEVORU2_ARRAY& SilhouetteOutline(const BODY& body, const PLACEMENT_MATRIX& placement, LIST& segmentStock,
                                 DEVORU2_ARRAY& out)
{
    LIST segments;
    // The planes are tested anew for each bone instead of storing flags in the side keys, so this
    // path needs no guard.
    CollectSegments(
        body, [&placement](const BODY_SIDE* s) { return IsFront(placement, s->plane); }, segments, segmentStock);
    BodyLoopOutline(segments, placement, segmentStock, out);
    return out;
}

DEVORU2_ARRAY& SilhouetteOutlineOfConform(const BODY& body, const CONFORM& view, LIST& segmentStock, DEVORU2_ARRAY& out)
{
    return SilhouetteOutline(body, PlacementOfConform(view), segmentStock, out);
}

namespace {

DEVORU2_ARRAY& BodyOutline(const BODY& body, const PLACEMENT_MATRIX& m, double minEdge, DEVORU2_ARRAY& out)
{
    {
        // Lives only in this inner block, so the body is restored before the outline is cleaned,
        // which works on out alone.
        BODY_STATE_GUARD guard(body);
        // The front flags go into the side keys, as the saved state allows.
        for (LIST_ITEM* p = body.sides.fPtr; p; p = p->nextPtr)
            p->key = IsFront(m, static_cast<const BODY_SIDE*>(p)->plane) ? 1 : 0;
        // The stock starts empty, so each segment of this call is newly allocated.
        LIST segments, stock;
        CollectSegments(
            body, [](const BODY_SIDE* s) { return s->key == 1; }, segments, stock);
        BodyLoopOutline(segments, m, stock, out);
    }
    CleanOutline(out, minEdge);
    return out;
}

DEVORU2_ARRAY& FaceSetOutline(const FACE_SET& set, const PLACEMENT_MATRIX& m, double minEdge, DEVORU2_ARRAY& out)
{
    const int faceCount = set.faces.count;
    const int pointCount = set.points.count;
    // One flag per face, worked out beforehand because the edge test below also looks up the faces
    // across by index.
    std::vector<char> front(static_cast<size_t>(faceCount));
    for (int f = 0; f < faceCount; ++f)
        front[static_cast<size_t>(f)] = IsFront(m, set.faces.data[f].plane);
    LIST edges, pool;
    for (int f = 0; f < faceCount; ++f) {
        if (!front[static_cast<size_t>(f)])
            continue;
        const FACE& face = set.faces.data[f];
        const int* ring = face.ring();
        const int* across = face.neighbours();
        for (int j = 0; j < face.count; ++j) {
            // Edge j runs from ring[j] to ring[j + 1], so for the last edge the ring must hold one
            // entry more than count, the closing one.
            if (ring[j] < 0 || ring[j] >= pointCount || ring[j + 1] < 0 || ring[j + 1] >= pointCount)
                continue;  // a ring entry outside the point array
            // An index outside the face array, such as a negative one, counts as no face across,
            // which puts the edge on the outline.
            const int g = across[j];
            if (g >= 0 && g < faceCount && front[static_cast<size_t>(g)])
                continue;
            // The edge carries point indices, so chaining joins edges by index and not by
            // position.
            AppendEdgeFromPool(edges, ring[j], ring[j + 1], pool);
        }
    }
    LIST loops;
    edges.cPtr = edges.fPtr;
    ChainEdgesIntoLoops(edges, loops);
    auto start = [&set](const LIST_ITEM* e) -> const DEVORU& {
        return set.points.data[static_cast<const EDGE_ITEM*>(e)->from];
    };
    if (LIST* loop = LongestLoopFromLowest(loops, start))
        LoopImages(*loop, m, start, out);
    else
        out.resize(0);
    CleanOutline(out, minEdge);
    return out;
}

}  // namespace

DEVORU2_ARRAY& OutlineOfBody(const BODY& body, const CONFORM& view, double minEdge, DEVORU2_ARRAY& out)
{
    return BodyOutline(body, PlacementOfConform(view), minEdge, out);
}

DEVORU2_ARRAY& OutlineOfBody(const BODY& body, const SPIN& view, double minEdge, DEVORU2_ARRAY& out)
{
    return BodyOutline(body, PlacementOfSpin(view, 1, DEVORU(0, 0, 0)), minEdge, out);
}

DEVORU2_ARRAY& OutlineOfFaceSet(const FACE_SET& faces, const CONFORM& view, double minEdge, DEVORU2_ARRAY& out)
{
    return FaceSetOutline(faces, PlacementOfConform(view), minEdge, out);
}

DEVORU2_ARRAY& OutlineOfFaceSet(const FACE_SET& faces, const SPIN& view, double minEdge, DEVORU2_ARRAY& out)
{
    return FaceSetOutline(faces, PlacementOfSpin(view, 1, DEVORU(0, 0, 0)), minEdge, out);
}

int RemovePolylineLoops(DEVORU2_ARRAY& points)
{
    int n = points.count;
    DEVORU2* p = points.data;
    int cut = 0;
    // With fewer than four points the loop body never runs and the answer is 0.
    for (int k = n - 3; k >= 1; --k) {
        // Starts at k + 2 because the segment from k to k + 1 shares point k and would always
        // count as crossing.
        for (int i = k + 2; i < n;) {
            const DEVORU2 a = p[k - 1];
            const DEVORU2 da = p[k] - a;
            const DEVORU2 b = p[i - 1];
            const DEVORU2 db = p[i] - b;
            const double det = da & db;
            bool crosses = false;
            double s = 0;
            // A zero determinant means parallel segments; these are passed over even where they
            // overlap on one line.
            if (det != 0) {
                const DEVORU2 ab = b - a;
                // Solves a + s * da = b + t * db. For the segments (0, 0) to (2, 0) and (1, 2) to
                // (1, -1), s is 1/2 and t is 2/3, so they cross at (1, 0).
                s = (ab & db) / det;
                const double t = (ab & da) / det;
                // The ends are included, so a segment that merely touches the other also closes a
                // loop.
                crosses = s >= 0 && s <= 1 && t >= 0 && t <= 1;
            }
            if (!crosses) {
                ++i;
                continue;
            }
            p[k] = a + s * da;
            // With k = 1 and i = 4, points 2 and 3 go and point 4 moves to index 2.
            const int removed = i - 1 - k;
            for (int j = i; j < n; ++j)
                p[j - removed] = p[j];
            n -= removed;
            ++cut;
            // Segment (k - 1, k) is now shorter and the later indices have moved, so its tests
            // start over. Each cut lowers n, which bounds the repeats.
            i = k + 2;
        }
    }
    if (n != points.count) {
        // p points into the storage of the array itself, so the remaining points are copied out
        // before the resize.
        std::vector<DEVORU2> kept(p, p + n);
        points.resize(n);
        for (int j = 0; j < n; ++j)
            points.data[j] = kept[static_cast<size_t>(j)];
    }
    return cut;
}

DEVORU2_BUFFER& SimplifyProjectedOutline(const LIST& vertices, const PLACEMENT_MATRIX& placement, double fraction,
                                         DEVORU2_BUFFER& out)
{
    std::vector<DEVORU2> images;
    images.reserve(vertices.listSize);
    for (const LIST_ITEM* v = vertices.fPtr; v; v = v->nextPtr)
        images.push_back(ViewImage(placement, static_cast<const BODY_VERTEX*>(v)->position));
    // The images go in as an unordered point set in vertex list order; the hull is formed from
    // them here, so the bones and sides of the body play no part.
    ReduceHull(images.data(), static_cast<int>(images.size()), fraction, out);
    return out;
}

FIXED_ARRAY<LINE2>& SimplifiedOutlineLines(const LIST& vertices, const PLACEMENT_MATRIX& placement, double fraction,
                                           FIXED_ARRAY<LINE2>& lines)
{
    DEVORU2_BUFFER outline;
    SimplifyProjectedOutline(vertices, placement, fraction, outline);
    const int n = static_cast<int>(outline.count);
    lines.resize(n);
    for (int i = 0; i < n; ++i)
        lines.data[i].setThrough(outline.data[i], outline.data[(i + 1) % n]);
    return lines;
}
