/*
 * Turns the edge lines seen in the views of a turning stone into facet geometry: ranges of
 * neighbouring views that share one corner, and from these the planes between the corners. An edge
 * line's slope du / dz, taken over the view angle, is a sinusoid for a fixed spatial line, so a
 * range of views is fitted by one point with two unknowns. Ranges are grown by cheapest-first
 * merging through a heap, then refitted, merged or split, and the slope polygon turns neighbouring
 * points into plane normals before solving the plane offsets. A second route fits range points at
 * two heights and lays planes through neighbouring point pairs. Item indices and most vertex lists
 * are cyclic, so the last element neighbours the first.
 */
#include "scan/ReconSolvers.h"

#include "Geometry/numeric/fits/Sinusoid.h"
#include "Geometry/numeric/fits/SpaceFits.h"
#include "Geometry/numeric/fits/TwoUnknowns.h"
#include "Geometry/numeric/plane/MinimaxCircle2D.h"
#include "Geometry/numeric/DenseSolvers.h"
#include "scan/ProfileZones.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// i reduced into [0, n).
int wrapIndex(int i, int n)
{
    // The remainder takes the sign of i, so a negative index needs n added: i = -1, n = 10 gives
    // -1, then 9. n must be positive.
    const int r = i % n;
    return r < 0 ? r + n : r;
}

// The number of items in [first, last]: last - first + 1, plus n when that
// is negative.
int rangeCount(int first, int last, int n)
{
    // For n = 10, the range 8 .. 2 gives -5, then 5 (items 8, 9, 0, 1, 2). With last = first - 1
    // the count is 0 and stays 0, so such a range is empty here, while cycleCount makes it n.
    const int count = last - first + 1;
    return count < 0 ? count + n : count;
}

// The same where last = first - 1 is the full cycle.
int cycleCount(int first, int last, int n) { return wrapIndex(last - first, n) + 1; }

// Neighbours on the closed chain: past either end the walk continues at the other. In a list of
// one item the item is its own neighbour.
LIST_ITEM* nextOf(const LIST& list, LIST_ITEM* item) { return item->nextPtr ? item->nextPtr : list.fPtr; }
LIST_ITEM* prevOf(const LIST& list, LIST_ITEM* item) { return item->prevPtr ? item->prevPtr : list.lPtr; }

// An unchecked cast, so the lists passed here must hold RANGE_VERTEX items.
RANGE_VERTEX* vertexOf(LIST_ITEM* item) { return static_cast<RANGE_VERTEX*>(item); }

// The item's view direction: sine and cosine of its contour (angle 0
// without one).
void itemDirection(const ZONE_LINE& line, double& s, double& c)
{
    s = line.contour ? line.contour->sine : 0;
    c = line.contour ? line.contour->cosine : 1;
}

double itemAngle(const ZONE_LINE& line) { return line.contour ? line.contour->angle : 0; }

// Slope of an edge line, du / dz.
double lineSlope(const ZONE_LINE& line) { return line.dx / line.dy; }

// The view's equation for a vertex (x, y): c x + s y - slope = 0. Here x goes with the cosine and
// y with the sine; fitSectorVertices and fitRangeHeights pair x with the sine instead, so points
// of the two kinds must not be mixed.
DEVORU slopeLine(const ZONE_LINE& line)
{
    double s, c;
    itemDirection(line, s, c);
    return DEVORU(c, s, -lineSlope(line));
}

LINE2 lineOf(const DEVORU& l) { return LINE2(DEVORU2(l.x, l.y), l.z); }

// Lines without a valid intersection answer the point (0, 0) with valid still false, so a caller
// that ignores the flag reads a defined point.
POINT2_RESULT intersectLines(const DEVORU& p, const DEVORU& q)
{
    POINT2_RESULT at = IntersectLines2D(lineOf(p), lineOf(q));
    if (!at.valid)
        at.point = DEVORU2(0, 0);
    return at;
}

}  // namespace

// ---------------------------------------------------------------------------
// Range vertices.

bool SlopeLinesOfSet(const ZONE_LINE_SET& set, DEVORU_ARRAY& lines)
{
    // Line i belongs to item i, with no item left out, because the vertex ranges index this array
    // directly.
    const int n = set.count();
    lines.resize(n > 0 ? n : 0);
    for (int i = 0; i < lines.count; ++i)
        lines.data[i] = slopeLine(set.itemLine(i));
    return lines.count > 0;
}

// The point whose largest distance to the range's lines is smallest, with that distance as err.
// The normals are (cosine, sine), so the distance is the slope error in that view. An empty set or
// a failed fit costs infinity and therefore stays above any finite merge tolerance.
MINIMAX_FIT fitRangeMinimax(const DEVORU* lines, int n, GROWABLE_ARRAY<LINE2>& buffer, int first, int last)
{
    constexpr double kNoFit = std::numeric_limits<double>::infinity();
    if (n <= 0)
        return {0, 0, kNoFit};
    // cycleCount rather than rangeCount: with three vertices left that share their end lines,
    // joining two may cover the full circle, last = first - 1, and this must count as n lines and
    // not as none.
    const int count = cycleCount(first, last, n);
    buffer.setCount(0);
    for (int k = 0, i = wrapIndex(first, n); k < count; ++k, i = i + 1 < n ? i + 1 : 0)
        *buffer.addNew() = lineOf(lines[i]);
    const CIRCLE2 circle = MinimaxCircleOfLines2D(buffer.data, static_cast<int>(buffer.count));
    if (!circle.valid)
        return {0, 0, kNoFit};
    return {circle.centre.x, circle.centre.y, circle.radius};
}

// Slots run from 1 to capacity, so the parent of a slot is slot / 2; the array has one more
// element for the unused slot 0.
MERGE_HEAP::MERGE_HEAP(int capacity)
        : entries_(0, static_cast<uint32_t>(capacity > 0 ? capacity + 1 : 1)), capacity_(capacity > 0 ? capacity : 0)
{
}

// The vertex must come with key = size() before the push, since swapEntries exchanges keys and
// does not compute them. The rule kept throughout is key = slot - 1, which lets refitEntry find a
// vertex's entry without a search.
bool MERGE_HEAP::push(const MERGE_ENTRY& entry)
{
    if (size_ >= capacity_)
        return false;
    ++size_;
    entries_.data[size_] = entry;
    siftUp(size_);
    return true;
}

// The heap must not be empty. The last entry moves to slot 1 and sinks from there; its key is set
// to 0 by hand because this move does not go through swapEntries. The key of the returned vertex
// no longer refers to a slot.
MERGE_ENTRY MERGE_HEAP::popTop()
{
    const MERGE_ENTRY top = entries_.data[1];
    entries_.data[1] = entries_.data[size_];
    --size_;
    if (size_ > 0) {
        entries_.data[1].vertex->key = 0;
        siftDown(1);
    }
    return top;
}

void MERGE_HEAP::siftUp(int slot)
{
    while (slot > 1 && entries_.data[slot / 2].cost > entries_.data[slot].cost) {
        swapEntries(slot / 2, slot);
        slot /= 2;
    }
}

// The cheaper child is the one to rise, otherwise it would end up below its costlier sibling.
// Equal costs stop the descent.
void MERGE_HEAP::siftDown(int slot)
{
    while (2 * slot <= size_) {
        int child = 2 * slot;
        if (child + 1 <= size_ && entries_.data[child].cost > entries_.data[child + 1].cost)
            ++child;
        if (!(entries_.data[slot].cost > entries_.data[child].cost))
            return;
        swapEntries(slot, child);
        slot = child;
    }
}

// The keys travel with the entries; without the second swap a later refitEntry would overwrite the
// entry of another vertex.
void MERGE_HEAP::swapEntries(int p, int q)
{
    std::swap(entries_.data[p], entries_.data[q]);
    std::swap(entries_.data[p].vertex->key, entries_.data[q].vertex->key);
}

namespace {

// The entry of vertex v refitted over v.first .. next.last, moved by its
// new cost.
void refitEntry(MERGE_HEAP& heap, const DEVORU* lines, int n, GROWABLE_ARRAY<LINE2>& buffer, RANGE_VERTEX* v,
                const RANGE_VERTEX* next)
{
    // The entry of v describes the merge of v with its successor, so it goes stale when the range
    // of either changes. It is rewritten in place, and comparing the new cost with the old one
    // tells which direction can break the heap order.
    const int slot = v->key + 1;
    MERGE_ENTRY& e = heap.at(slot);
    const MINIMAX_FIT f = fitRangeMinimax(lines, n, buffer, v->first, next->last);
    const double old = e.cost;
    e.x = f.x;
    e.y = f.y;
    e.cost = f.err;
    if (f.err > old)
        heap.siftDown(slot);
    else
        heap.siftUp(slot);
}

}  // namespace

namespace {

// Starts with one vertex per pair of neighbouring lines and merges neighbours while the cheapest
// merge stays below tau. Neighbouring vertices share a line: the last of one is the first of the
// next. Afterwards isolated two-line vertices are dropped and shared lines are assigned to one
// side where the costs differ enough.
void buildChain(const ZONE_LINE_SET& set, LIST& vertices, double relTol)
{
    DEVORU_ARRAY lines;
    if (!SlopeLinesOfSet(set, lines))
        return;
    const int n = lines.count;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        vertices.addLast(new RANGE_VERTEX(i == 0 ? n - 1 : i - 1, i));
        sum += lines.data[i].z;
    }
    // The tolerance is relative to the absolute mean slope. Slopes 0.9, 1.0 and 1.1 with relTol
    // 0.01 give tau = 0.01.
    const double tau = relTol * std::fabs(sum) / n;

    GROWABLE_ARRAY<LINE2> buffer;
    MERGE_HEAP heap(static_cast<int>(vertices.listSize));
    int entry = 0;
    // The first merge candidate joins the last vertex with the first, so the circle is closed from
    // the start. Each initial candidate spans three lines: (4, 5) and (5, 6) are fitted over 4 ..
    // 6. The entry number is the key that push relies on.
    for (LIST_ITEM* item = vertices.fPtr; item; item = item->nextPtr, ++entry) {
        RANGE_VERTEX* left = vertexOf(prevOf(vertices, item));
        const MINIMAX_FIT f = fitRangeMinimax(lines.data, n, buffer, left->first, vertexOf(item)->last);
        left->key = entry;
        heap.push({f.err, f.x, f.y, left});
    }

    if (heap.size() > 3) {
        while (heap.size() > 3 && heap.at(1).cost < tau) {
            // The successor r survives and takes over p's start and the fitted point: p = 2 .. 5
            // and r = 5 .. 7 leave r = 2 .. 7. The entry of p has already left the heap, so p may
            // be deleted. The merges of r with its neighbours on both sides now span other lines
            // and need new costs.
            const MERGE_ENTRY top = heap.popTop();
            RANGE_VERTEX* p = top.vertex;
            RANGE_VERTEX* r = vertexOf(nextOf(vertices, p));
            r->first = p->first;
            r->x = top.x;
            r->y = top.y;
            vertices.deleteItem(p);
            RANGE_VERTEX* o = vertexOf(prevOf(vertices, r));
            refitEntry(heap, lines.data, n, buffer, o, r);
            RANGE_VERTEX* w = vertexOf(nextOf(vertices, r));
            refitEntry(heap, lines.data, n, buffer, r, w);
        }
    }

    // Two-line vertices survive only between two-line neighbours.
    for (LIST_ITEM* item = vertices.fPtr; item; item = item->nextPtr) {
        const RANGE_VERTEX* v = vertexOf(item);
        // The keys are no longer heap slots from here on: 1 marks a two-line vertex, 0 a longer
        // one. A two-line vertex beside a longer one then becomes 2, which is still not 0, so the
        // mark does not spread along the chain: 0 1 1 1 0 becomes 0 2 1 2 0 and the middle vertex
        // stays.
        item->key = wrapIndex(v->last - v->first, n) == 1 ? 1 : 0;
    }
    for (LIST_ITEM* item = vertices.fPtr; item; item = item->nextPtr)
        if (item->key != 0 && (prevOf(vertices, item)->key == 0 || nextOf(vertices, item)->key == 0))
            item->key = 2;
    {
        LIST removed;
        vertices.moveIfToEnd(KEY_EQUAL(2), removed);
    }
    for (LIST_ITEM* item = vertices.fPtr; item; item = item->nextPtr) {
        if (item->key == 0)
            continue;
        RANGE_VERTEX* v = vertexOf(item);
        // A merged vertex got its point from the fit; a two-line vertex was never fitted, so its
        // point is the crossing of its two lines.
        const POINT2_RESULT at = intersectLines(lines.data[wrapIndex(v->first, n)], lines.data[wrapIndex(v->last, n)]);
        v->x = at.point.x;
        v->y = at.point.y;
    }

    // Boundary exchange: a shared line goes to the side whose cost drops
    // more.
    const int m = static_cast<int>(vertices.listSize);
    if (m < 3)
        return;
    std::vector<double> cost;
    cost.reserve(m);
    for (LIST_ITEM* item = vertices.fPtr; item; item = item->nextPtr)
        cost.push_back(fitRangeMinimax(lines.data, n, buffer, vertexOf(item)->first, vertexOf(item)->last).err);
    int k = 0;
    for (LIST_ITEM* item = vertices.fPtr; item; item = item->nextPtr, ++k) {
        RANGE_VERTEX* v = vertexOf(item);
        RANGE_VERTEX* w = vertexOf(nextOf(vertices, item));
        const int kw = k + 1 < m ? k + 1 : 0;
        const int a = v->last;
        // Removing vertices above can leave gaps, and then the two neighbours have no line in
        // common.
        if (w->first != a)
            continue;
        // The spans count steps, one less than the lines: n = 10 and 7 .. 1 give 1 - 7 + 10 = 4,
        // which is five lines. Both ranges need at least four lines, so that three remain for the
        // one that gives a line up.
        const int spanV = a - v->first + (v->first >= a ? n : 0);
        const int spanW = w->last - a + (a >= w->last ? n : 0);
        if (spanV <= 2 || spanW <= 2)
            continue;
        const int before = a == 0 ? n - 1 : a - 1;
        const int after = a == n - 1 ? 0 : a + 1;
        const double errV = fitRangeMinimax(lines.data, n, buffer, v->first, before).err;
        const double errW = fitRangeMinimax(lines.data, n, buffer, after, w->last).err;
        // The gains are how far each cost falls without the shared line. The vertex that gains
        // more gives the line up and the other keeps it. A near tie leaves the line shared, and
        // the negated test also skips a NaN from infinite costs. The costs are updated because the
        // next pair compares against them; the points stay as they were.
        const double gV = cost[k] - errV, gW = cost[kw] - errW;
        if (!(std::fabs(gV - gW) >= 0.001 * tau))
            continue;
        if (gV > gW) {
            v->last = before;
            cost[k] = errV;
        } else {
            w->first = after;
            cost[kw] = errW;
        }
    }
}

}  // namespace

void buildRangeVertices(const ZONE_LINE_SET& set, LIST& vertices, double relTol)
{
    if (!set.isValid())
        return;
    // The chain is built in a list of its own, because items already in vertices would count as
    // cyclic neighbours. An invalid set leaves vertices untouched.
    LIST chain;
    buildChain(set, chain, relTol);
    chain.moveAllToEnd(vertices);
}

// ---------------------------------------------------------------------------
// Refits, merges and boundary lines.

VERTEX_FIT::VERTEX_FIT(const ZONE_LINE_SET& set) : set_(set) { SlopeLinesOfSet(set, lines_); }

// Collects the range's equations and leaves the norm to the derived class's solve. The slope lines
// were computed once in the constructor, so repeated fits over the same set only copy. A failed
// fit answers (0, 0) with valid unset.
POINT2_RESULT VERTEX_FIT::fit(int first, int last)
{
    const int n = lines_.count;
    if (n <= 0)
        return {DEVORU2(0, 0), 0};
    const int count = rangeCount(wrapIndex(first, n), wrapIndex(last, n), n);
    buffer_.setCount(0);
    for (int k = 0, i = wrapIndex(first, n); k < count; ++k, i = i + 1 < n ? i + 1 : 0)
        *buffer_.addNew() = lines_.data[i];
    POINT2_RESULT r = solve(buffer_.data, static_cast<int>(buffer_.count));
    if (!r.valid)
        r.point = DEVORU2(0, 0);
    return r;
}

POINT2_RESULT LSQ_VERTEX_FIT::solve(const DEVORU* equations, int n) const { return SolveTwoUnknownsL2(equations, n); }

POINT2_RESULT L1_VERTEX_FIT::solve(const DEVORU* equations, int n) const
{
    int first = 0, second = 0;
    return SolveTwoUnknownsL1(equations, n, first, second);
}

namespace {

// The range is stored even when the fit fails, and as given, without wrapping; readers of first
// and last reduce them with wrapIndex.
void refitVertex(VERTEX_FIT& fit, RANGE_VERTEX& vertex, int first, int last)
{
    const POINT2_RESULT r = fit.fit(first, last);
    vertex.x = r.point.x;
    vertex.y = r.point.y;
    vertex.first = first;
    vertex.last = last;
}

void mergeClose(VERTEX_FIT& fit, LIST& vertices, double maxSq)
{
    // Each round merges the closest pair of cyclic neighbours and searches anew, because the refit
    // moves the merged point and changes its distances to both sides. Distances are squared, as
    // maxSq is: maxSq = 0.04 merges points up to 0.2 apart.
    while (vertices.listSize > 1) {
        double best = 1e10;
        RANGE_VERTEX* bestP = nullptr;
        for (LIST_ITEM* item = vertices.fPtr; item; item = item->nextPtr) {
            const RANGE_VERTEX* c = vertexOf(item);
            RANGE_VERTEX* p = vertexOf(prevOf(vertices, item));
            const double dx = c->x - p->x, dy = c->y - p->y;
            const double d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                bestP = p;
            }
        }
        if (!bestP || best > maxSq)
            return;
        RANGE_VERTEX* r = vertexOf(nextOf(vertices, bestP));
        refitVertex(fit, *bestP, bestP->first, r->last);
        vertices.deleteItem(r);
    }
}

}  // namespace

// Each call builds the slope lines of the complete set for this single fit; for many refits one
// fit object serves better, as in mergeCloseVertices.
void refitVertexLeastSquares(RANGE_VERTEX& vertex, const ZONE_LINE_SET& set, int first, int last)
{
    LSQ_VERTEX_FIT fit(set);
    refitVertex(fit, vertex, first, last);
}

void refitVertexL1(RANGE_VERTEX& vertex, const ZONE_LINE_SET& set, int first, int last)
{
    L1_VERTEX_FIT fit(set);
    refitVertex(fit, vertex, first, last);
}

void mergeCloseVertices(const ZONE_LINE_SET& set, LIST& vertices, double maxSq)
{
    LSQ_VERTEX_FIT fit(set);
    mergeClose(fit, vertices, maxSq);
}

void mergeCloseVerticesL1(const ZONE_LINE_SET& set, LIST& vertices, double maxSq)
{
    L1_VERTEX_FIT fit(set);
    mergeClose(fit, vertices, maxSq);
}

// Moves the border between the ranges of neighbouring vertices p and s to where the view direction
// is perpendicular to the step between the two points. There both points predict the same slope,
// so it is the natural change from one corner to the other.
void splitSharedLines(const ZONE_LINE_SET& set, LIST& vertices, uint8_t orient)
{
    const int n = set.count();
    if (n <= 0)
        return;
    std::vector<DEVORU2> directions(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double s, c;
        itemDirection(set.itemLine(i), s, c);
        directions[i] = DEVORU2(c, s);
    }
    for (LIST_ITEM* item = vertices.fPtr; item; item = item->nextPtr) {
        RANGE_VERTEX* s = vertexOf(item);
        RANGE_VERTEX* p = vertexOf(prevOf(vertices, item));
        // The sign of the cross product p x s, compared with orient, fixes the sense of the
        // vector, so that d is meant to be positive on the side of s and negative on the side of
        // p.
        const bool turn = p->x * s->y - p->y * s->x > 0;
        const double vx = turn == (orient != 0) ? s->x - p->x : p->x - s->x;
        const double vy = turn == (orient != 0) ? s->y - p->y : p->y - s->y;
        auto d = [&](int i) {
            const DEVORU2& u = directions[wrapIndex(i, n)];
            return vx * u.x + vy * u.y;
        };
        if (d(s->first) >= 0) {
            if (!(d(p->last) > 0))
                continue;
            int m = p->last;
            const int lo = (p->last < p->first ? p->first - n : p->first) + 2;
            while (m > lo) {
                --m;
                if (d(m) <= 0)
                    break;
            }
            m = wrapIndex(m, n);
            p->last = m;
            s->first = m + 1 < n ? m + 1 : 0;
        } else {
            int e = s->first;
            // The mirrored walk: s gives lines to p until d is no longer negative, and a range of
            // three or more lines keeps its last three. The end is unwrapped by n so that e can be
            // compared across the zero index.
            const int hi = s->last < s->first ? s->last + n : s->last;
            while (e + 2 < hi) {
                ++e;
                if (d(e) >= 0)
                    break;
            }
            e = wrapIndex(e, n);
            s->first = e;
            p->last = e == 0 ? n - 1 : e - 1;
        }
    }
}

// ---------------------------------------------------------------------------
// Slope polygon.

namespace {

// One projection's sample of the slope polygon.
struct SLOPE_SAMPLE {
    double angle, s, c, slope, weight, u0, z0;
};

SLOPE_SAMPLE sampleOf(const ZONE_LINE& line, double weight)
{
    SLOPE_SAMPLE p;
    p.angle = itemAngle(line);
    itemDirection(line, p.s, p.c);
    p.slope = lineSlope(line);
    p.weight = weight;
    p.u0 = line.x;
    p.z0 = line.y;
    return p;
}

// The sum of the weights of the item's zone points.
double itemWeight(const ZONE_PROFILE_ITEM& item)
{
    const RECON_CONTOUR* contour = item.contour;
    // Without a contour or a zone the weight is 0; a zone reaching past the stored weights is
    // summed as far as they go.
    if (!contour || item.count <= 0 || item.first < 0)
        return 0;
    double w = 0;
    for (int i = item.first; i < item.first + item.count && i < contour->weights.count; ++i)
        w += contour->weights.data[i];
    return w;
}

// Fits each sector's vertex to the slopes of its projections; a sector
// whose fit fails keeps its point.
void fitSectorVertices(const std::vector<SLOPE_SAMPLE>& samples, LIST& sectors, bool weighted)
{
    // The slope over the view angle is x sin a + y cos a, so the sine coefficient becomes x and
    // the cosine coefficient y.
    const int n = static_cast<int>(samples.size());
    std::vector<double> values, angles, weights;
    for (LIST_ITEM* item = sectors.fPtr; item; item = item->nextPtr) {
        RANGE_VERTEX* v = vertexOf(item);
        values.clear();
        angles.clear();
        weights.clear();
        const int count = rangeCount(wrapIndex(v->first, n), wrapIndex(v->last, n), n);
        for (int k = 0, i = wrapIndex(v->first, n); k < count; ++k, i = i + 1 < n ? i + 1 : 0) {
            values.push_back(samples[i].slope);
            angles.push_back(samples[i].angle);
            weights.push_back(samples[i].weight);
        }
        double cosCoefficient, sinCoefficient;
        const bool fitted = weighted
            ? FitCosSinWeighted(count, values.data(), angles.data(), weights.data(), cosCoefficient, sinCoefficient)
            : FitCosSin(count, values.data(), angles.data(), cosCoefficient, sinCoefficient);
        if (fitted) {
            v->x = sinCoefficient;
            v->y = cosCoefficient;
        }
    }
}

PLANE_ITEM* edgeOf(LIST_ITEM* item) { return static_cast<PLANE_ITEM*>(item); }

// Refits every sector's vertex to the projections between the normals of
// its two edges. False when some edge has fewer than 3 and required is set
// (such a sector keeps its vertex otherwise).
bool refitOnEdges(const std::vector<SLOPE_SAMPLE>& samples, LIST& sectors, const LIST& edges, bool required)
{
    // Edge j joins the vertices j and j + 1, so vertex j lies between the edges j - 1 and j and
    // both lists advance together; they must have been built from each other. Both comparisons
    // include 0, so a view exactly along an edge normal supports the vertices on both sides.
    std::vector<double> values, angles;
    LIST_ITEM* edge = edges.fPtr;
    LIST_ITEM* sector = sectors.fPtr;
    for (; edge && sector; edge = edge->nextPtr, sector = sector->nextPtr) {
        const PLANE_ITEM* cur = edgeOf(edge);
        const PLANE_ITEM* prev = edgeOf(prevOf(edges, edge));
        values.clear();
        angles.clear();
        for (const SLOPE_SAMPLE& p : samples)
            if (p.c * prev->a - p.s * prev->b <= 0 && p.c * cur->a - p.s * cur->b >= 0) {
                values.push_back(p.slope);
                angles.push_back(p.angle);
            }
        if (values.size() < 3) {
            if (required)
                return false;
            continue;
        }
        double cosCoefficient, sinCoefficient;
        if (FitCosSin(static_cast<int>(values.size()), values.data(), angles.data(), cosCoefficient, sinCoefficient)) {
            vertexOf(sector)->x = sinCoefficient;
            vertexOf(sector)->y = cosCoefficient;
        }
    }
    return true;
}

// The intercept of every edge, solved in least squares from the lines'
// points; false for a polygon that is not strictly convex in the edges'
// turning sense, or too many rows.
bool solveEdgeIntercepts(const std::vector<SLOPE_SAMPLE>& samples, LIST& edges)
{
    const int m = static_cast<int>(edges.listSize);
    const int n = static_cast<int>(samples.size());
    if (m <= 2 || m > n)
        return false;
    std::vector<const PLANE_ITEM*> e;
    for (LIST_ITEM* item = edges.fPtr; item; item = item->nextPtr)
        e.push_back(edgeOf(item));
    // Every neighbouring pair must turn the same way. This makes d below negative, and the sectors
    // between neighbouring normals can then be told apart by the signs of pp and qq.
    for (int j = 0; j < m; ++j) {
        const PLANE_ITEM* prev = e[j == 0 ? m - 1 : j - 1];
        if (!(prev->a * e[j]->b - prev->b * e[j]->a < 0))
            return false;
    }
    // A view usually falls between one pair of normals and gives one row; one exactly on a normal
    // gives two. The m extra rows leave room for that, and running out of room rejects the
    // polygon.
    const int room = n + m;
    MATRIX_N matrix(static_cast<unsigned>(room), m);
    std::vector<double> right(static_cast<size_t>(room), 0.0);
    int rows = 0;
    for (int j = 0; j < m; ++j) {
        const PLANE_ITEM* cur = e[j];
        const PLANE_ITEM* next = e[j + 1 < m ? j + 1 : 0];
        const double d = cur->a * next->b - cur->b * next->a;
        if (std::fabs(d) < 1e-5)
            return false;
        for (const SLOPE_SAMPLE& p : samples) {
            if (rows == room)
                return false;
            // Writes the view direction (s, c) as -alpha times the normal of edge j minus beta
            // times that of edge j + 1; a negative pp or qq means it lies outside this pair. With
            // normals (0, 1) and (1, 0), d = -1, and (s, c) = (0.6, 0.8) gives pp = 0.8, qq = 0.6,
            // alpha = -0.8, beta = -0.6.
            const double pp = next->a * p.c - next->b * p.s;
            const double qq = p.s * cur->b - p.c * cur->a;
            if (pp < 0 || qq < 0)
                continue;
            const double alpha = pp / d, beta = qq / d;
            // The projection sees the corner of edges j and j + 1: their
            // intercepts are the unknowns j and j + 1.
            matrix.rows[rows][j] = alpha;
            matrix.rows[rows][j + 1 < m ? j + 1 : 0] = beta;
            // At the corner both planes satisfy a x + b y + c z + d = 0, so u0 = alpha (c z0 + d)
            // of edge j plus beta (c z0 + d) of edge j + 1. The known c z0 parts move to the right
            // and leave the two offsets d as unknowns.
            right[rows] = p.u0 - (beta * next->c + alpha * cur->c) * p.z0;
            ++rows;
        }
    }
    if (rows < m)
        return false;
    MATRIX_N used(matrix.rows, static_cast<unsigned>(rows), m);
    std::vector<double> solution(static_cast<size_t>(m));
    if (!SolveLeastSquares(used, right.data(), rows, solution.data(), m))
        return false;
    // The offsets are written after the solve has succeeded, so a rejected polygon leaves the
    // edges as they came.
    int i = 0;
    for (LIST_ITEM* item = edges.fPtr; item; item = item->nextPtr, ++i)
        edgeOf(item)->d = solution[i];
    return true;
}

// Steps 2 to 6 shared by both entries.
void buildSlopePolygon(const std::vector<SLOPE_SAMPLE>& samples, LIST& sectors, double orientation, bool weighted,
                       bool strict, LIST& edges)
{
    // The corner points give first normals, the normals decide which views see which corner, and
    // the refitted corners give the final normals. edges must be empty on entry, because the refit
    // pairs it with sectors item by item; on failure it is left empty.
    fitSectorVertices(samples, sectors, weighted);
    edgesFromVertices(sectors, orientation, edges);
    if (!refitOnEdges(samples, sectors, edges, strict)) {
        edges.deleteAll();
        return;
    }
    edges.deleteAll();
    edgesFromVertices(sectors, orientation, edges);
    if (!solveEdgeIntercepts(samples, edges))
        edges.deleteAll();
}

}  // namespace

void edgesFromVertices(const LIST& sectors, double orientation, LIST& edges)
{
    for (LIST_ITEM* item = sectors.fPtr; item; item = item->nextPtr) {
        const RANGE_VERTEX* v = vertexOf(item);
        const RANGE_VERTEX* w = vertexOf(nextOf(sectors, item));
        // The cross product of (v.x, v.y, 1) and (w.x, w.y, 1): the normal of the plane that
        // contains both edge directions. Coinciding vertices give a zero vector, which is stored
        // undivided. The sign is chosen so that c agrees with orientation; an orientation of 0
        // flips nothing.
        double a = v->y - w->y, b = w->x - v->x, c = w->y * v->x - w->x * v->y;
        const double len = std::sqrt(a * a + b * b + c * c);
        if (len > 0) {
            a /= len;
            b /= len;
            c /= len;
        }
        if (c * orientation < 0) {
            a = -a;
            b = -b;
            c = -c;
        }
        edges.addLast(new PLANE_ITEM(a, b, c, 0));
    }
}

double sectorsOfCorners(const ZONE_PROFILE& profile, const LIST& corners, LIST& sectors)
{
    const int n = profile.nProj;
    double orientation = 0;
    if (!corners.lPtr)
        return orientation;
    // A sector holds the items strictly between two corners, beginning with the stretch from the
    // last corner round to the first. For n = 10 and corners 2, 5, 9 the sectors are 0 .. 1, 3 ..
    // 4 and 6 .. 8. Neighbouring corners such as 4 and 5 give 5 .. 4, which rangeCount counts as
    // empty.
    int p = corners.lPtr->key;
    for (LIST_ITEM* item = corners.fPtr; item; item = item->nextPtr) {
        const int a = item->key;
        orientation -= profile.items.data[a].line.dx;
        sectors.addLast(new RANGE_VERTEX(p >= n - 1 ? 0 : p + 1, a <= 0 ? n - 1 : a - 1));
        p = a;
    }
    return orientation;
}

void buildSlopePolygonFromCorners(const ZONE_PROFILE& profile, const LIST& corners, LIST& edges)
{
    // Too few corners return with edges unchanged, whereas unusable input below empties it. The
    // keys are checked before sectorsOfCorners uses them as indices into the items.
    if (corners.listSize < 3)
        return;
    const int n = profile.nProj;
    if (n <= 0 || profile.items.count < n) {
        edges.deleteAll();
        return;
    }
    for (LIST_ITEM* item = corners.fPtr; item; item = item->nextPtr)
        if (item->key < 0 || item->key >= n) {
            edges.deleteAll();
            return;
        }
    std::vector<SLOPE_SAMPLE> samples;
    samples.reserve(n);
    for (int k = 0; k < n; ++k)
        samples.push_back(sampleOf(profile.items.data[k].line, itemWeight(profile.items.data[k])));

    LIST sectors;
    const double orientation = sectorsOfCorners(profile, corners, sectors);
    buildSlopePolygon(samples, sectors, orientation, true, true, edges);
    // Sector j ends just before corner j and edge j leads to sector j + 1, so edge j belongs to
    // corner j and takes its key.
    LIST_ITEM* corner = corners.fPtr;
    for (LIST_ITEM* edge = edges.fPtr; edge && corner; edge = edge->nextPtr, corner = corner->nextPtr)
        edge->key = corner->key;
}

void buildSlopePolygonFromLines(int n, const ZONE_LINE* lines, LIST& sectors, LIST& edges)
{
    if (sectors.listSize < 3)
        return;
    if (n <= 0 || !lines) {
        edges.deleteAll();
        return;
    }
    std::vector<SLOPE_SAMPLE> samples;
    samples.reserve(n);
    for (int k = 0; k < n; ++k)
        samples.push_back(sampleOf(lines[k], 1));
    // Unlike the corner entry, the sign comes from the first line of each sector, views weigh the
    // same, and a sector seen by fewer than three views keeps its vertex. The points in sectors
    // are overwritten by the fits.
    double orientation = 0;
    for (LIST_ITEM* item = sectors.fPtr; item; item = item->nextPtr)
        orientation -= lines[wrapIndex(vertexOf(item)->first, n)].dx;
    buildSlopePolygon(samples, sectors, orientation, false, false, edges);
}

// ---------------------------------------------------------------------------
// Sinusoid fits over item ranges.

namespace {

// The range's start and count; false when the set or the range is refused.
bool normaliseRange(const ZONE_LINE_SET& set, int first, int last, int& start, int& count)
{
    // Sets of four items or fewer and ranges of a single item are refused. A range with last =
    // first - 1 counts as the full circle: n = 10, 3 .. 2 gives 12 - 3 + 1 = 10.
    const int n = set.count();
    if (n <= 4 || !set.isValid())
        return false;
    first = wrapIndex(first, n);
    last = wrapIndex(last, n);
    count = (last < first ? last + n : last) - first + 1;
    start = first;
    return count > 1;
}

POINT2_RESULT fitSamples(const DEVORU_BUFFER& samples, RANGE_FIT fit)
{
    const int m = static_cast<int>(samples.count);
    if (fit == RANGE_FIT::LeastSquares)
        return SolveTwoUnknownsL2(samples.data, m);
    int first = 0, second = 0;
    return SolveTwoUnknownsL1(samples.data, m, first, second);
}

}  // namespace

// Fits the spatial point behind the range at two heights, from x = X s + Y c with x the line's
// position at that height. Invalid lines are left out at both heights. The outputs are written
// when both fits succeed, so a failure leaves them unchanged.
bool fitRangeHeights(const ZONE_LINE_SET& set, int n, int start, int count, double z1, double z2, DEVORU2& out1,
                     DEVORU2& out2, RANGE_FIT fit)
{
    if (n <= 0 || n > set.count() || count <= 0 || count > n)
        return false;
    DEVORU_BUFFER samples;
    std::vector<double> second;
    for (int k = 0, i = wrapIndex(start, n); k < count; ++k, i = i + 1 < n ? i + 1 : 0) {
        const ZONE_LINE& line = set.itemLine(i);
        if (!line.valid)
            continue;
        double s, c;
        itemDirection(line, s, c);
        second.push_back(-line.xAt(z2));
        *samples.addNew() = DEVORU(s, c, -line.xAt(z1));
    }
    const POINT2_RESULT p1 = fitSamples(samples, fit);
    if (!p1.valid)
        return false;
    // The directions are the same at the second height, so just the right-hand sides are
    // exchanged; second was filled in step with samples and the indices agree.
    for (uint32_t k = 0; k < samples.count; ++k)
        samples.data[k].z = second[k];
    const POINT2_RESULT p2 = fitSamples(samples, fit);
    if (!p2.valid)
        return false;
    out1 = p1.point;
    out2 = p2.point;
    return true;
}

bool fitRangeAtHeight(const ZONE_LINE_SET& set, int first, int last, double z, DEVORU2& point)
{
    int start, count;
    if (!normaliseRange(set, first, last, start, count))
        return false;
    DEVORU2 second;
    // One fit: the second height is the first.
    return fitRangeHeights(set, set.count(), start, count, z, z, point, second, RANGE_FIT::LeastSquares);
}

bool fitRangeAtTwoHeights(const ZONE_LINE_SET& set, int first, int last, double z1, double z2, DEVORU2& point1,
                          DEVORU2& point2)
{
    int start, count;
    if (!normaliseRange(set, first, last, start, count))
        return false;
    return fitRangeHeights(set, set.count(), start, count, z1, z2, point1, point2, RANGE_FIT::LeastSquares);
}

bool fitRangeAtMeanLevels(const ZONE_LINE_SET& set, int first, int last, RANGE_POINT& r1, RANGE_POINT& r2)
{
    int start, count;
    if (!normaliseRange(set, first, last, start, count))
        return false;
    const LEVEL* lower = set.lowerLevel();
    const LEVEL* upper = set.upperLevel();
    if (!lower || !upper)
        return false;
    const int n = set.count();
    double h1 = 0, h2 = 0;
    // The levels may vary with the view angle, so their means over the range serve as the two
    // common heights. Both h values are set even when the fit afterwards fails.
    for (int k = 0, i = start; k < count; ++k, i = i + 1 < n ? i + 1 : 0) {
        const double angle = itemAngle(set.itemLine(i));
        h1 += lower->value(angle);
        h2 += upper->value(angle);
    }
    r1.h = h1 / count;
    r2.h = h2 / count;
    DEVORU2 p1, p2;
    if (!fitRangeHeights(set, n, start, count, r1.h, r2.h, p1, p2, RANGE_FIT::Robust))
        return false;
    r1.x = p1.x;
    r1.y = p1.y;
    r2.x = p2.x;
    r2.y = p2.y;
    return true;
}

void pointPairsOfRanges(const ZONE_LINE_SET& set, const LIST& ranges, LIST& pairs)
{
    for (LIST_ITEM* item = ranges.fPtr; item; item = item->nextPtr) {
        RANGE_POINT r1, r2;
        // A range without a fit adds no pair, so neighbours in pairs need not come from
        // neighbouring ranges.
        if (!fitRangeAtMeanLevels(set, vertexOf(item)->first, vertexOf(item)->last, r1, r2))
            continue;
        auto* pair = new POINT_PAIR_ITEM;
        pair->p1 = DEVORU(r1.x, r1.y, r1.h);
        pair->p2 = DEVORU(r2.x, r2.y, r2.h);
        pairs.addLast(pair);
    }
}

void planesOfPointPairs(const LIST& pairs, LIST& planes)
{
    if (pairs.listSize < 3)
        return;
    DEVORU centroid(0, 0, 0);
    for (LIST_ITEM* item = pairs.fPtr; item; item = item->nextPtr) {
        const auto* pair = static_cast<const POINT_PAIR_ITEM*>(item);
        centroid = centroid + pair->p1 + pair->p2;
    }
    // Each pair contributes two points, hence the division by twice the number of pairs. The
    // centroid serves as an interior reference for orienting the planes.
    centroid = centroid * (1.0 / (2.0 * pairs.listSize));
    for (LIST_ITEM* item = pairs.fPtr; item; item = item->nextPtr) {
        const auto* cur = static_cast<const POINT_PAIR_ITEM*>(item);
        const auto* prev = static_cast<const POINT_PAIR_ITEM*>(prevOf(pairs, item));
        const DEVORU points[4] = {prev->p1, prev->p2, cur->p1, cur->p2};
        const PLANE_RESULT fit = PrincipalPlaneOfPoints(points, 4);
        if (!fit.valid)
            continue;
        const DEVORU& nrm = fit.plane.normal;
        // The signed distance of the centroid. A positive one flips the normal together with d,
        // which keeps the same plane but turns its normal away from the centroid: distance 2
        // becomes -2.
        const double side = nrm.x * centroid.x + nrm.y * centroid.y + nrm.z * centroid.z + fit.plane.d;
        if (side <= 0)
            planes.addLast(new PLANE_ITEM(nrm.x, nrm.y, nrm.z, fit.plane.d));
        else
            planes.addLast(new PLANE_ITEM(-nrm.x, -nrm.y, -nrm.z, -fit.plane.d));
    }
}
