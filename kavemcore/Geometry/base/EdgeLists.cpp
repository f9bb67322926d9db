/*
 * Treats polygon boundaries as linked lists of directed edges and clips, splits, simplifies,
 * measures and combines them. Edges mostly move between lists instead of being copied, and an
 * optional spare list takes discarded edges and supplies new ones. The boolean operations cut each
 * boundary into the pieces inside the other polygon, merge or cancel coinciding pieces, and then
 * combine the reversed overlap with copies of the operands. Their results are unordered edges,
 * which takeLoop or ChainEdgesToLoops can join into closed loops. Several routines start at a
 * list's current item, so cPtr has to be set before they are called.
 */
#include "Geometry/base/EdgeLists.h"

#include "Geometry/base/EdgeLoops.h"

#include <cmath>
#include <utility>

namespace {

constexpr double tolerance = 1e-9;

EDGE2* Edge(LIST_ITEM* item) { return static_cast<EDGE2*>(item); }

// Unlinks item, which must be in list; list's current item moves on.
LIST_ITEM* Unlink(LIST& list, LIST_ITEM* item)
{
    list.cPtr = item;
    return list.removeCurrent();
}

// An edge from spare's current item, or a new one.
EDGE2* TakeEdge(LIST* spare)
{
    // Reuse depends on spare's current item, not on its length: a filled spare list whose cPtr is
    // null still leads to a new edge. A reused edge is not reset here, so the caller sets what it
    // relies on.
    if (spare && spare->cPtr)
        return Edge(spare->removeCurrent());
    return new EDGE2;
}

EDGE2* TakeEdge(LIST* spare, const DEVORU2& s, const DEVORU2& e, int key)
{
    EDGE2* edge = TakeEdge(spare);
    edge->start = s;
    edge->end = e;
    edge->key = key;
    return edge;
}

void Discard(EDGE2* edge, LIST* spare)
{
    if (spare)
        spare->addLast(edge);
    else
        delete edge;
}

double LineValue(const LINE2& line, const DEVORU2& p) { return line.normal.x * p.x + line.normal.y * p.y + line.c; }

// Closes the gaps with edges keyed key.
void CloseGaps(LIST& list, int key, LIST* spare)
{
    CloseEdgeGaps<EDGE2>(list, [&](const DEVORU2& a, const DEVORU2& b) { return TakeEdge(spare, a, b, key); });
}

// Resizes list to n edges: from spare when given, else deleting from the
// end or appending new ones.
void ResizeEdges(LIST& list, uint32_t n, LIST* spare)
{
    if (spare) {
        // The list's own edges join spare first and are then drawn again one by one. The current
        // item has to be set because TakeEdge draws from there.
        list.moveAllToEnd(*spare);
        if (!spare->cPtr)
            spare->cPtr = spare->fPtr;
    }
    while (list.listSize > n)
        delete list.removeLast();
    while (list.listSize < n)
        list.addLast(TakeEdge(spare));
}

// A point compared with the 1e-9 tolerance, for the generic loop chaining.
struct TOLERANT_POINT {
    // This equality is not transitive: with x at 0, 0.6e-9 and 1.2e-9, neighbours match but the
    // outer two do not.
    DEVORU2 p;
    bool operator==(const TOLERANT_POINT& other) const { return SamePoint2(p, other.p); }
};

struct EDGE2_ENDS {
    static TOLERANT_POINT from(const EDGE2* e) { return {e->start}; }
    static TOLERANT_POINT to(const EDGE2* e) { return {e->end}; }
};

}  // namespace

bool SamePoint2(const DEVORU2& a, const DEVORU2& b)
{
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance;
}

bool IsZero2(const DEVORU2& v) { return std::fabs(v.x) < tolerance && std::fabs(v.y) < tolerance; }

bool Parallel2(const DEVORU2& u, const DEVORU2& v)
{
    // The cross product is not divided by the lengths, so the tolerance bounds an area rather than
    // an angle. Opposite vectors count as parallel, and so does a zero vector with any finite one.
    const double c = u.x * v.y - u.y * v.x;
    return c > -tolerance && c < tolerance;
}

// --- EDGE2 -------------------------------------------------------------------

bool EDGE2::operator==(const EDGE2& other) const
{
    // The key takes no part in the comparison.
    return SamePoint2(start, other.start) && SamePoint2(end, other.end);
}

bool EDGE2::isReverseOf(const EDGE2& other) const
{
    return SamePoint2(other.start, end) && SamePoint2(other.end, start);
}

bool EDGE2::isParallelTo(const EDGE2& other) const { return Parallel2(other.start - other.end, start - end); }

bool EDGE2::isCollinearWith(const EDGE2& other) const
{
    // Equal direction is not enough, since parallel edges may lie apart, so the vectors joining
    // their ends are tested crosswise as well. Both of these tests are needed: (0,0)-(1,0) against
    // (0,1)-(1,1) passes the last one and fails the middle one, and against (1,1)-(0,1) it is the
    // other way round.
    return Parallel2(start - end, other.start - other.end) && Parallel2(other.start - end, start - other.end) &&
           Parallel2(other.start - start, end - other.end);
}

// --- construction and copying -------------------------------------------------

EDGE2_LIST::EDGE2_LIST(const DEVORU2* points, int n, LIST* spare)
{
    for (int k = 0; k < n; ++k) {
        // Edge k ends at point k, so the list begins with the closing edge: points A, B, C give
        // CA, AB, BC, whereas setPoints gives AB, BC, CA. Exactly repeated points add no edge
        // here, while setPoints keeps an edge of length zero for them.
        const DEVORU2& a = points[k == 0 ? n - 1 : k - 1];
        const DEVORU2& b = points[k];
        if (a == b)
            continue;
        EDGE2* edge = TakeEdge(spare);
        edge->start = a;
        edge->end = b;
        addLast(edge);
    }
}

EDGE2_LIST::EDGE2_LIST(const EDGE2_LIST& other, LIST& spare) : LIST() { assign(other, spare); }

EDGE2_LIST& EDGE2_LIST::setPoints(const DEVORU2* points, int n)
{
    // A negative n counts as 0 and empties the list. Only the ends are written below; keys are not
    // touched.
    ResizeEdges(*this, static_cast<uint32_t>(n < 0 ? 0 : n), nullptr);
    int k = 0;
    for (LIST_ITEM* p = fPtr; p; p = p->nextPtr, ++k) {
        Edge(p)->start = points[k];
        Edge(p)->end = points[k + 1 < n ? k + 1 : 0];
    }
    return *this;
}

EDGE2_LIST& EDGE2_LIST::setPoints(const DEVORU2* points, int n, LIST& spare)
{
    ResizeEdges(*this, static_cast<uint32_t>(n < 0 ? 0 : n), &spare);
    int k = 0;
    for (LIST_ITEM* p = fPtr; p; p = p->nextPtr, ++k) {
        Edge(p)->start = points[k];
        Edge(p)->end = points[k + 1 < n ? k + 1 : 0];
    }
    return *this;
}

DEVORU2_ARRAY& EDGE2_LIST::toPoints(DEVORU2_ARRAY& array) const
{
    array.resize(static_cast<int>(listSize));
    int k = 0;
    // Only the starts are stored, so the edges can be recovered from the points only if each edge
    // ends where the next one starts.
    for (const LIST_ITEM* p = fPtr; p; p = p->nextPtr)
        array.data[k++] = Edge(const_cast<LIST_ITEM*>(p))->start;
    return array;
}

static void CopyEdges(EDGE2_LIST& to, const EDGE2_LIST& from, LIST* spare)
{
    // With a spare list, the resize would first move the source's own edges away, so copying a
    // list to itself has to stop here.
    if (&to == &from)
        return;
    ResizeEdges(to, from.listSize, spare);
    for (LIST_ITEM *p = to.fPtr, *q = from.fPtr; p; p = p->nextPtr, q = q->nextPtr) {
        Edge(p)->start = Edge(q)->start;
        Edge(p)->end = Edge(q)->end;
        p->key = q->key;
    }
}

EDGE2_LIST& EDGE2_LIST::assign(const EDGE2_LIST& other)
{
    CopyEdges(*this, other, nullptr);
    return *this;
}

EDGE2_LIST& EDGE2_LIST::assign(const EDGE2_LIST& other, LIST& spare)
{
    CopyEdges(*this, other, &spare);
    return *this;
}

// --- measures ------------------------------------------------------------------

double EdgeListArea2(const EDGE2_LIST& list)
{
    // The sum is twice the signed area, positive for a counter-clockwise boundary: the unit square
    // from the origin gives 0 + 1 + 1 + 0 = 2. The order of the edges does not matter, but the
    // boundary must be closed for the result to be independent of the origin.
    double sum = 0;
    for (const LIST_ITEM* p = list.fPtr; p; p = p->nextPtr) {
        const EDGE2* e = static_cast<const EDGE2*>(p);
        sum += e->start.x * e->end.y - e->start.y * e->end.x;
    }
    return sum;
}

double EDGE2_LIST::signedSquaredDistance(const DEVORU2& p) const
{
    double best = 1e300;
    const LIST_ITEM* nearestVertexEdge = nullptr;
    for (const LIST_ITEM* q = fPtr; q; q = q->nextPtr) {
        const EDGE2* e = static_cast<const EDGE2*>(q);
        const DEVORU2 v = p - e->start;
        const double vv = v | v;
        // A vertex is tried before the inside of its edge, and both tests are strict. When the
        // foot falls on the vertex itself, the vertex therefore stays the nearest feature and its
        // corner decides the sign.
        if (vv < std::fabs(best)) {
            best = vv;
            nearestVertexEdge = q;
        }
        const DEVORU2 d = e->end - e->start;
        const double t = d | v;
        const double dd = d | d;
        if (0 <= t && dd != 0 && t <= dd) {
            // c is |d| times the signed distance from the edge's line, so c |c| / dd is the
            // squared distance with the sign kept. For the edge (0,0)-(2,0) and p = (1,0.5), c =
            // -1 and the value is -0.25: negative to the left, the inside of a counter-clockwise
            // polygon.
            const double c = v.x * d.y - v.y * d.x;
            const double value = c * std::fabs(c) / dd;
            if (std::fabs(value) < std::fabs(best)) {
                best = value;
                nearestVertexEdge = nullptr;
            }
        }
    }
    if (!fPtr)
        return 0;
    if (nearestVertexEdge) {
        const EDGE2* q = static_cast<const EDGE2*>(nearestVertexEdge);
        // At a vertex no single edge gives the sign, so the turn between its two edges does: a
        // right turn makes the result negative. The first edge's predecessor is the last one,
        // which requires the list to be in loop order.
        const EDGE2* before = static_cast<const EDGE2*>(q->prevPtr ? q->prevPtr : lPtr);
        if (((q->start - before->start) & (q->end - q->start)) < 0)
            return -best;
    }
    return best;
}

// --- edits ---------------------------------------------------------------------

EDGE2_LIST& EDGE2_LIST::reverse()
{
    ReverseEdges<EDGE2>(*this);
    return *this;
}

EDGE2_LIST& EDGE2_LIST::mergeCollinear()
{
    if (listSize < 3) {
        deleteAll();
        return *this;
    }
    EDGE2_LIST work;
    JoinConsecutiveEdges<EDGE2>(*this, work, [](const EDGE2& r, const EDGE2& e) { return r.isParallelTo(e); });
    if (work.listSize < 3)
        return *this;
    // The last and first edges meet across the seam of the list and are joined here. Parallel
    // includes opposite: (0,0)-(3,0) followed by (3,0)-(0,0) becomes an edge of length zero, which
    // the loop below takes out.
    if (work.last()->isParallelTo(*work.first())) {
        work.last()->end = work.first()->end;
        delete work.removeFirst();
    }
    if (work.listSize < 3)
        return *this;
    for (LIST_ITEM* p = work.fPtr; p;) {
        LIST_ITEM* next = p->nextPtr;
        if (ExactlySame(Edge(p)->start, Edge(p)->end))
            work.deleteItem(p);
        p = next;
    }
    work.moveAllToEnd(*this);
    return *this;
}

// The walk shared by clipByLine and SplitByLine. The value at an edge's
// start is carried from the previous edge's end before any cut.
template <class OnDrop, class OnEnterCut, class OnLeaveCut>
static void WalkByLine(EDGE2_LIST& list, const LINE2& line, OnDrop drop, OnEnterCut cutEnd, OnLeaveCut cutStart)
{
    if (!list.fPtr)
        return;
    double b = LineValue(line, list.first()->start);
    for (LIST_ITEM* p = list.fPtr; p;) {
        // The successor is read first, because drop may move the edge to another list or delete
        // it.
        LIST_ITEM* next = p->nextPtr;
        EDGE2* edge = Edge(p);
        const double e = LineValue(line, edge->end);
        // An edge lying on the line counts as outside and is dropped, while one that only touches
        // it from the negative side is kept whole. Cuts are interpolated from the two values: b =
        // -1 and e = 3 put the new end a quarter of the way along the edge.
        if (b >= 0 && e >= 0) {
            drop(edge);
        } else if (b < 0 && e > 0) {
            cutEnd(edge, edge->end + (edge->end - edge->start) * (e / (b - e)));
        } else if (b > 0 && e < 0) {
            cutStart(edge, edge->start + (edge->end - edge->start) * (b / (b - e)));
        }
        // Each vertex is evaluated once, so the edges on both sides of it see the same sign. This
        // requires the list to be in loop order.
        b = e;
        p = next;
    }
}

static void ClipByLine(EDGE2_LIST& list, const LINE2& line, int key, LIST* spare)
{
    WalkByLine(
        list, line, [&](EDGE2* edge) { Discard(static_cast<EDGE2*>(Unlink(list, edge)), spare); },
        [](EDGE2* edge, const DEVORU2& x) { edge->end = x; }, [](EDGE2* edge, const DEVORU2& x) { edge->start = x; });
    // Cutting leaves gaps along the line. Clipping the square (0,0)-(2,2) by x - 1 ends the lower
    // edge at (1,0) and starts the upper one at (1,2), and the edge between these points gets the
    // given key.
    CloseGaps(list, key, spare);
}

EDGE2_LIST& EDGE2_LIST::clipByLine(const LINE2& line, int key)
{
    ClipByLine(*this, line, key, nullptr);
    return *this;
}

EDGE2_LIST& EDGE2_LIST::clipByLine(const LINE2& line, int key, LIST& spare)
{
    ClipByLine(*this, line, key, &spare);
    return *this;
}

void SplitByLine(EDGE2_LIST& polygon, const LINE2& line, EDGE2_LIST& other, int key)
{
    // other is emptied before the walk, so it must not be the polygon itself.
    other.deleteAll();
    WalkByLine(
        polygon, line, [&](EDGE2* edge) { other.addLast(Unlink(polygon, edge)); },
        [&](EDGE2* edge, const DEVORU2& x) {
            // The outer part is made before edge->end is overwritten, since it needs the old end.
            // Both parts keep the edge's key; only the edges closing the gaps get the key passed
            // in.
            other.addLast(TakeEdge(nullptr, x, edge->end, edge->key));
            edge->end = x;
        },
        [&](EDGE2* edge, const DEVORU2& x) {
            other.addLast(TakeEdge(nullptr, edge->start, x, edge->key));
            edge->start = x;
        });
    CloseGaps(polygon, key, nullptr);
    CloseGaps(other, key, nullptr);
}

EDGE2_LIST& EDGE2_LIST::addCancelling(EDGE2_LIST& incoming)
{
    // Consumes incoming from its current item on, so a caller sets cPtr to the first edge
    // beforehand; with a null cPtr nothing is added.
    while (incoming.cPtr) {
        EDGE2* e = Edge(incoming.removeCurrent());
        const DEVORU2 d = e->end - e->start;
        if (IsZero2(d)) {
            delete e;
            continue;
        }
        if (!fPtr) {
            addLast(e);
            continue;
        }
        // u has length 1, so a and b are positions along the edge with a < b, and onLine measures
        // a true distance from its line.
        const DEVORU2 u = d / abs(d);
        const double off = u.x * e->start.y - u.y * e->start.x;
        const double a = u | e->start;
        const double b = u | e->end;
        auto onLine = [&](const DEVORU2& p) { return std::fabs(u.x * p.y - u.y * p.x - off) < tolerance; };

        EDGE2_LIST against, along;
        for (LIST_ITEM* p = fPtr; p;) {
            LIST_ITEM* next = p->nextPtr;
            const EDGE2* f = Edge(p);
            const double f0 = u | f->start;
            const double f1 = u | f->end;
            // Selects edges on the same line that run the other way (f1 < f0) and share more than
            // an end point with the range a to b. Edges in the same direction are left alone, so
            // duplicates remain.
            if (onLine(f->start) && onLine(f->end) && f1 < f0 && f1 < b && a < f0)
                against.addLast(Unlink(*this, p));
            p = next;
        }
        along.addLast(e);
        while (against.fPtr) {
            EDGE2* f = against.first();
            const double f0 = u | f->start;
            const double f1 = u | f->end;
            EDGE2* g = nullptr;
            for (LIST_ITEM* q = along.fPtr; q && !g; q = q->nextPtr)
                if ((u | Edge(q)->start) < f0 && f1 < (u | Edge(q)->end))
                    g = Edge(q);
            if (!g) {
                addLast(against.removeFirst());
                continue;
            }
            // Swapping the ends removes the stretch covered in both directions. With g from 0 to
            // 10 and f from 6 to 4, g becomes 0 to 4 and f becomes 6 to 10. Either one may turn
            // round or shrink to nothing, so both are then deleted or refiled by their new
            // direction.
            std::swap(f->end, g->end);
            if (SamePoint2(g->start, g->end))
                delete Unlink(along, g);
            else if ((u | g->end) < (u | g->start))
                against.addLast(Unlink(along, g));
            // f is still the first item of against, because g was appended at the end, so
            // removeFirst takes f. If f still runs backwards, it stays there and is tried against
            // the remaining edges again.
            if (SamePoint2(f->start, f->end))
                delete against.removeFirst();
            else if (f0 < (u | f->end))
                along.addLast(against.removeFirst());
        }
        along.moveAllToEnd(*this);
    }
    return *this;
}

EDGE2_LIST& EDGE2_LIST::takeLoop(EDGE2_LIST& soup)
{
    deleteAll();
    if (!soup.fPtr)
        return *this;
    addLast(soup.removeFirst());
    DEVORU2 head = first()->start;
    DEVORU2 tail = first()->end;
    for (;;) {
        bool extended = false;
        for (LIST_ITEM* p = soup.fPtr; p && !extended; p = p->nextPtr) {
            EDGE2* f = Edge(p);
            if (SamePoint2(f->start, tail)) {
                // The joint is set to exactly the same point, so gaps below the tolerance
                // disappear from the loop. After the move p belongs to this list, and the search
                // of soup starts again from its front.
                addLast(Unlink(soup, f));
                f->start = tail;
                tail = f->end;
                extended = true;
            } else if (SamePoint2(f->end, head)) {
                addFirst(Unlink(soup, f));
                f->end = head;
                head = f->start;
                extended = true;
            }
        }
        if (extended) {
            if (SamePoint2(tail, head)) {
                last()->end = first()->start;
                return *this;
            }
            continue;
        }
        // No edge continues the chain. Two or more edges are closed by a new edge from tail to
        // head; a single edge is deleted and the search starts afresh with soup's last edge.
        if (listSize >= 2) {
            addLast(new EDGE2(tail, head));
            return *this;
        }
        deleteAll();
        if (!soup.fPtr)
            return *this;
        addLast(soup.removeLast());
        head = first()->start;
        tail = first()->end;
    }
}

// --- chords and inside parts ---------------------------------------------------------

void EDGE2_LIST::lineChords(double dx, double dy, double c, EDGE2_LIST& out) const
{
    if (!fPtr)
        return;
    auto value = [&](const DEVORU2& p) { return dx * p.y - dy * p.x + c; };
    const DEVORU2 along(dx, dy);
    EDGE2_LIST points;
    double b = value(first()->start);
    for (const LIST_ITEM* p = fPtr; p; p = p->nextPtr) {
        const EDGE2* edge = static_cast<const EDGE2*>(p);
        const double e = value(edge->end);
        const double bs = b;
        b = e;
        if ((bs > tolerance && e > tolerance) || (bs < -tolerance && e < -tolerance))
            continue;
        DEVORU2 x;
        // A vertex on the line counts once for each adjacent edge on the positive side, and an
        // edge lying on the line does not count itself. Passing through a vertex thus gives one
        // point, touching it from the positive side two and from the negative side none, which
        // keeps the points paired.
        if (std::fabs(bs) < tolerance) {
            if (!(e >= tolerance))
                continue;
            x = edge->start;
        } else if (std::fabs(e) < tolerance) {
            if (!(bs > e))
                continue;
            x = edge->end;
        } else {
            x = edge->start + (edge->end - edge->start) * (bs / (bs - e));
        }
        // Insertion keeps the points sorted in the direction (dx, dy); the length of that vector
        // does not affect the order.
        LIST_ITEM* after = points.fPtr;
        while (after && !(((Edge(after)->start - x) | along) > 0))
            after = after->nextPtr;
        EDGE2* point = new EDGE2(x, x);
        if (after) {
            points.cPtr = after;
            points.insertBefore(point);
        } else {
            points.addLast(point);
        }
    }
    for (LIST_ITEM* p = points.fPtr; p && p->nextPtr; p = p->nextPtr) {
        // Sorted points are paired into chords: positions 1, 3, 5, 8 become 1 to 3 and 5 to 8.
        // Deleting the second point of a pair makes p->nextPtr the start of the next pair.
        Edge(p)->end = Edge(p->nextPtr)->start;
        points.deleteItem(p->nextPtr);
    }
    points.moveAllToEnd(out);
}

void EDGE2_LIST::insideParts(const EDGE2& segment, EDGE2_LIST& out) const
{
    const DEVORU2 d = segment.end - segment.start;
    if (IsZero2(d))
        return;
    const DEVORU2 u = d / abs(d);
    EDGE2_LIST chords;
    // The constant makes the line value zero at segment.start. With a unit direction the tolerance
    // in lineChords is a distance.
    lineChords(u.x, u.y, u.y * segment.start.x - u.x * segment.start.y, chords);
    const double h = u | segment.start;
    const double l = u | segment.end;
    while (chords.fPtr) {
        EDGE2* chord = Edge(chords.removeFirst());
        const double m = u | chord->start;
        const double o = u | chord->end;
        // Chords are limited to the segment: for 0 to 10, the chords -2 to 3 and 7 to 12 give 0 to
        // 3 and 7 to 10. A chord that merely touches an end shrinks to a point and is deleted.
        if (o >= h && m <= l) {
            if (m < h)
                chord->start = segment.start;
            if (o > l)
                chord->end = segment.end;
            if (!SamePoint2(chord->start, chord->end)) {
                out.addLast(chord);
                continue;
            }
        }
        delete chord;
    }
}

void SegmentInsidePieces(const EDGE2_LIST& polygon, const EDGE2& segment, EDGE2_LIST& out)
{
    const DEVORU2 a = segment.start;
    const DEVORU2 d = segment.end - a;
    const double dd = d | d;
    auto value = [&](const DEVORU2& p) { return d & (p - a); };
    EDGE2_LIST rising, falling;
    for (const LIST_ITEM* p = polygon.fPtr; p; p = p->nextPtr) {
        const EDGE2* edge = static_cast<const EDGE2*>(p);
        const double ls = value(edge->start);
        const double le = value(edge->end);
        // Zero counts with the positive side, exactly and without tolerance, so a line through a
        // vertex is not counted twice where the boundary crosses it. An edge lying on the line
        // gives no crossing.
        if (!((ls < 0 && le >= 0) || (le < 0 && ls >= 0)))
            continue;
        DEVORU2 x = ls == 0 ? edge->start
                  : le == 0 ? edge->end
                            : (le * edge->start - ls * edge->end) / (le - ls);
        EDGE2* crossing = new EDGE2(x, x);
        const double t = d | (x - a);
        // The key serves here as a marker for before, on or past the segment; the finished piece
        // gets KEY_UNSET back.
        crossing->key = t < 0 ? -1 : t > dd ? 1 : 0;
        EDGE2_LIST& sorted = ls < le ? rising : falling;
        LIST_ITEM* at = sorted.fPtr;
        while (at && (d | Edge(at)->start) < (d | x))
            at = at->nextPtr;
        if (at) {
            sorted.cPtr = at;
            sorted.insertBefore(crossing);
        } else {
            sorted.addLast(crossing);
        }
    }
    // Each piece runs from a rising crossing to the falling one of the same rank, so the result
    // depends on the direction in which the polygon runs. Rising at 1 and 5 with falling at 3 and
    // 8 gives 1 to 3 and 5 to 8.
    while (rising.fPtr && falling.fPtr) {
        EDGE2* up = rising.first();
        EDGE2* down = falling.first();
        if (down->key < 0 || up->key > 0) {
            rising.deleteItem(up);
            falling.deleteItem(down);
            continue;
        }
        EDGE2* piece = Edge(rising.removeFirst());
        piece->start = piece->key < 0 ? segment.start : piece->start;
        piece->end = down->key > 0 ? segment.end : down->start;
        piece->key = KEY_UNSET;
        if (piece->start == piece->end)
            delete piece;
        else
            out.addLast(piece);
        falling.deleteItem(down);
    }
}

void IntersectionBoundary2(const EDGE2_LIST& first, const EDGE2_LIST& second, EDGE2_LIST& out)
{
    out.deleteAll();
    if (!first.fPtr || !second.fPtr)
        return;
    // Unlike OverlapBoundary, this neither merges nor cancels pieces where the two boundaries
    // coincide.
    for (const LIST_ITEM* p = first.fPtr; p; p = p->nextPtr)
        SegmentInsidePieces(second, *static_cast<const EDGE2*>(p), out);
    for (const LIST_ITEM* p = second.fPtr; p; p = p->nextPtr)
        SegmentInsidePieces(first, *static_cast<const EDGE2*>(p), out);
}

// --- boolean operations ----------------------------------------------------------------

// The pieces of the edges of from inside polygon, skipping edges that lie
// wholly to one side of polygon's box.
static void PiecesInside(const EDGE2_LIST& from, const EDGE2_LIST& polygon, EDGE2_LIST& pieces)
{
    // The polygon must not be empty. The starts alone give the box, because in a closed boundary
    // each end is also a start.
    DEVORU2 lo = polygon.first()->start, hi = lo;
    for (const LIST_ITEM* p = polygon.fPtr; p; p = p->nextPtr) {
        const DEVORU2& s = static_cast<const EDGE2*>(p)->start;
        lo = DEVORU2(std::fmin(lo.x, s.x), std::fmin(lo.y, s.y));
        hi = DEVORU2(std::fmax(hi.x, s.x), std::fmax(hi.y, s.y));
    }
    for (const LIST_ITEM* p = from.fPtr; p; p = p->nextPtr) {
        const EDGE2* e = static_cast<const EDGE2*>(p);
        if ((e->start.x > hi.x && e->end.x > hi.x) || (e->start.x < lo.x && e->end.x < lo.x) ||
            (e->start.y > hi.y && e->end.y > hi.y) || (e->start.y < lo.y && e->end.y < lo.y))
            continue;
        polygon.insideParts(*e, pieces);
    }
}

void OverlapBoundary(const EDGE2_LIST& first, const EDGE2_LIST& second, EDGE2_LIST& out)
{
    out.deleteAll();
    if (!first.fPtr || !second.fPtr)
        return;
    EDGE2_LIST pieces1, pieces2;
    PiecesInside(first, second, pieces1);
    PiecesInside(second, first, pieces2);
    while (pieces2.fPtr) {
        EDGE2* f = pieces2.first();
        const DEVORU2 d = f->end - f->start;
        for (LIST_ITEM* q = pieces1.fPtr; q;) {
            LIST_ITEM* next = q->nextPtr;
            const EDGE2* h = Edge(q);
            // A stretch shared by both boundaries in the same direction would appear twice. f
            // absorbs such pieces when they overlap or touch: 2 to 6 with 0 to 3 becomes 0 to 6.
            // It then joins pieces1, so later pieces can merge with it too.
            if (f->isCollinearWith(*h) && (d | h->end) >= (d | h->start) && (d | h->start) <= (d | f->end) &&
                (d | h->end) >= (d | f->start)) {
                if ((d | h->start) < (d | f->start))
                    f->start = h->start;
                if ((d | h->end) > (d | f->end))
                    f->end = h->end;
                pieces1.deleteItem(q);
            }
            q = next;
        }
        pieces1.addLast(pieces2.removeFirst());
    }
    while (pieces1.fPtr) {
        EDGE2* f = Edge(pieces1.removeFirst());
        LIST_ITEM* reverse = out.fPtr;
        // Two pieces that run the same way back and forth enclose nothing, so both are dropped.
        while (reverse && !Edge(reverse)->isReverseOf(*f))
            reverse = reverse->nextPtr;
        if (reverse) {
            out.deleteItem(reverse);
            delete f;
        } else {
            out.addLast(f);
        }
    }
}

// Copies of list's edges (ends only) appended to copies.
static void CopyEdgeEnds(const EDGE2_LIST& list, EDGE2_LIST& copies)
{
    for (const LIST_ITEM* p = list.fPtr; p; p = p->nextPtr)
        copies.addLast(new EDGE2(static_cast<const EDGE2*>(p)->start, static_cast<const EDGE2*>(p)->end));
}

void DifferenceBoundary(const EDGE2_LIST& first, const EDGE2_LIST& second, EDGE2_LIST& out)
{
    OverlapBoundary(first, second, out);
    if (!out.fPtr) {
        CopyEdgeEnds(first, out);
        return;
    }
    // The difference is the boundary of first minus that of the overlap. Reversing the overlap
    // lets addCancelling remove the stretches it shares with first and leaves the rest as the new
    // border. Copies are used because addCancelling consumes its input.
    out.reverse();
    EDGE2_LIST copies;
    CopyEdgeEnds(first, copies);
    copies.cPtr = copies.fPtr;
    out.addCancelling(copies);
}

void UnionBoundary(const EDGE2_LIST& first, const EDGE2_LIST& second, EDGE2_LIST& out)
{
    OverlapBoundary(first, second, out);
    if (!out.fPtr)
        return;
    // Both boundaries together count the overlap twice, so its reversed boundary is added once to
    // cancel that.
    out.reverse();
    EDGE2_LIST copies;
    CopyEdgeEnds(first, copies);
    CopyEdgeEnds(second, copies);
    copies.cPtr = copies.fPtr;
    out.addCancelling(copies);
}

// --- centroid, square and chaining ---------------------------------------------------------

bool EdgeListCentroid(const EDGE2_LIST& list, DEVORU2& centroid)
{
    if (!list.fPtr)
        return false;
    const EDGE2* first = list.first();
    if (list.listSize <= 2) {
        centroid = (first->start + first->end) * 0.5;
        return true;
    }
    const DEVORU2 o = first->start;
    DEVORU2 sum(0, 0);
    double weight = 0;
    // Sums triangles fanned out from o, weighted by twice their signed area; the first and last
    // edges contain o and would add nothing. For the unit square from the origin, sum is (3,3) and
    // weight 2, giving (0.5,0.5). The signs cancel for a clockwise loop.
    for (const LIST_ITEM* p = first->nextPtr; p != list.lPtr; p = p->nextPtr) {
        const EDGE2* e = static_cast<const EDGE2*>(p);
        const double h = (e->start - o) & (e->end - o);
        sum += h * (o + e->start + e->end);
        weight += h;
    }
    sum /= 3;
    if (weight != 0)
        sum /= weight;
    centroid = sum;
    return true;
}

void MakeSquareEdgeList(EDGE2_LIST& list, double h, int key)
{
    list.deleteAll();
    // The corners run counter-clockwise and h is half the side.
    const DEVORU2 corners[4] = {DEVORU2(h, h), DEVORU2(-h, h), DEVORU2(-h, -h), DEVORU2(h, -h)};
    for (int k = 0; k < 4; ++k)
        list.addLast(TakeEdge(nullptr, corners[k], corners[(k + 1) % 4], key));
}

void ChainEdgesToLoops(EDGE2_LIST& soup, LIST& spare, LIST& loops)
{
    LIST open;
    ChainEdgesIntoLoops<EDGE2, EDGE2_LIST, EDGE2_ENDS>(soup, loops, &open);
    while (open.fPtr) {
        EDGE2_LIST* chain = static_cast<EDGE2_LIST*>(open.removeFirst());
        // A lone edge cannot form a loop, so it goes to spare and its chain is deleted. Longer
        // chains are closed with an edge from their end back to their start and handed over to
        // loops.
        if (chain->listSize < 2) {
            chain->moveAllToEnd(spare);
            delete chain;
            continue;
        }
        EDGE2* closing = spare.lPtr ? Edge(spare.removeLast()) : new EDGE2;
        closing->start = chain->last()->end;
        closing->end = chain->first()->start;
        chain->addLast(closing);
        loops.addLast(chain);
    }
}
