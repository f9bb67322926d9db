// Segment outlines: directed two-dimensional segments, cut by lines and
// polygons, intersected and chained back into contours.
#include "gemrender/Tarl.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace gemrender {

namespace {

constexpr double kTol = 1e-9;

Otrezok* seg(TarlItem* t) { return static_cast<Otrezok*>(t); }
const Otrezok* seg(const TarlItem* t) { return static_cast<const Otrezok*>(t); }

bool samePoint(double ax, double ay, double bx, double by)
{
    return std::fabs(ax - bx) < kTol && std::fabs(ay - by) < kTol;
}

// Where segment nodes come from and go to: the heap, or a pool.
struct Heap {
    Otrezok* take() { return new (std::nothrow) Otrezok(); }
    void give(TarlList& from, Otrezok* s)
    {
        from.UnlinkKeep(s);
        delete s;
    }
};

struct Pool {
    ZOList& pool;
    Otrezok* take()
    {
        // The unlink below takes the cursor's node, so a pool without one first gets a fresh
        // segment, relying on Append to make it the cursor.
        if (!pool.cursor) {
            Otrezok* s = new (std::nothrow) Otrezok();
            if (!s)
                return nullptr;
            pool.Append(s);
        }
        return seg(TarlList::UnlinkCurrentKeep(pool));
    }
    void give(TarlList& from, Otrezok* s)
    {
        from.UnlinkKeep(s);
        pool.Append(s);
    }
};

// Positive to the left of the direction (L[0], L[1]) with y up: for L = {1, 0, -2}, the line y =
// 2, the point (5, 3) gives 1.
double lineValue(const double L[3], double x, double y) { return y * L[0] - x * L[1] + L[2]; }

// Whether (ax, ay) comes before (bx, by) along the line's direction.
bool precedes(const double L[3], double ax, double ay, double bx, double by)
{
    return (ax - bx) * L[0] + (ay - by) * L[1] < 0;
}

template <class Source>
void clipByLine(const double L[3], const ZOList& outline, ZOList& chords, Source& source)
{
    // chords must come in empty, since the pairing pass below runs over the whole list. Pairing
    // follows the even-odd rule: sorted crossings at 1, 4, 6 and 9 become the chords 1 to 4 and 6
    // to 9.
    for (const TarlItem* t = outline.first; t; t = t->next) {
        const Otrezok& s = *seg(t);
        const double c = lineValue(L, s.x1, s.y1), f = lineValue(L, s.x2, s.y2);
        if ((c > kTol && f > kTol) || (c < -kTol && f < -kTol))
            continue;
        double x, y;
        if (std::fabs(c) < kTol) {
            // A vertex on the line counts only for segments whose other end lies to the left. A
            // contour passing through it is thus counted once, one touching from the left twice,
            // one touching from the right not at all, which keeps the crossings of a closed
            // outline even. Segments along the line are skipped and leave the decision to their
            // neighbours.
            if (std::fabs(f) < kTol || f < c)
                continue;
            x = s.x1, y = s.y1;
        } else if (std::fabs(f) < kTol) {
            if (c < f)
                continue;
            x = s.x2, y = s.y2;
        } else {
            const double k = c / (c - f);
            x = s.x1 + k * (s.x2 - s.x1);
            y = s.y1 + k * (s.y2 - s.y1);
        }
        Otrezok* point = source.take();
        if (!point)
            return;
        // A crossing starts out as a zero-length segment; setting both ends also overwrites what a
        // pooled segment held before.
        point->x1 = point->x2 = x;
        point->y1 = point->y2 = y;
        TarlItem* at = chords.first;
        while (at && !precedes(L, x, y, seg(at)->x1, seg(at)->y1))
            at = at->next;
        if (at) {
            chords.cursor = at;
            chords.InsertBeforeCursor(point);
        } else {
            chords.Append(point);
        }
    }
    for (TarlItem* t = chords.first; t && t->next; t = t->next) {
        Otrezok* s = seg(t);
        Otrezok* absorbed = seg(t->next);
        s->x2 = absorbed->x2;
        s->y2 = absorbed->y2;
        source.give(chords, absorbed);
    }
    chords.cursor = chords.first;
}

template <class Source>
void clipSegment(const ZOList& outline, const Otrezok& s, ZOList& out, Source& source)
{
    if (std::fabs(s.x2 - s.x1) < kTol && std::fabs(s.y2 - s.y1) < kTol)
        return;
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, len = std::sqrt(dx * dx + dy * dy);
    const double ux = dx / len, uy = dy / len;
    // The constant makes the line pass through s's start, and the unit direction makes line values
    // distances. Chords come back sorted along s, so t below compares positions on it.
    const double L[3] = {ux, uy, uy * s.x1 - ux * s.y1};
    ZOList chords;
    // For a counter-clockwise outline with y up, a segment along a side in that side's direction
    // survives and a reversed one yields nothing. For the square from (0,0) to (4,4), 1 to 3 on y
    // = 0 gets the chord 0 to 4; 3 to 1 gets none.
    clipByLine(L, outline, chords, source);
    auto t = [&](double x, double y) { return x * ux + y * uy; };
    while (TarlItem* item = chords.first) {
        Otrezok* c = seg(item);
        const double ta = t(s.x1, s.y1), tb = t(s.x2, s.y2);
        // With s from 2 to 8, the chords 0 to 3 and 5 to 9 are trimmed to 2 to 3 and 5 to 8. Every
        // pass removes the first chord, which ends the loop.
        if (ta > t(c->x2, c->y2) || tb < t(c->x1, c->y1)) {
            source.give(chords, c);
            continue;
        }
        if (ta > t(c->x1, c->y1))
            c->x1 = s.x1, c->y1 = s.y1;
        if (tb < t(c->x2, c->y2))
            c->x2 = s.x2, c->y2 = s.y2;
        if (std::fabs(c->x2 - c->x1) < kTol && std::fabs(c->y2 - c->y1) < kTol) {
            source.give(chords, c);
            continue;
        }
        chords.UnlinkKeep(c);
        out.InsertAfterCursor(c);
    }
}

template <class Source>
void intersectOutlines(const ZOList& A, const ZOList& B, ZOList& out, Source& source)
{
    if (!A.first || !B.first)
        return;
    auto clipAll = [&](const ZOList& from, const ZOList& by, ZOList& pieces) {
        double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
        // Starts alone give the bounds, because in a closed outline every end is some segment's
        // start.
        for (const TarlItem* t = by.first; t; t = t->next) {
            minX = std::min(minX, seg(t)->x1), maxX = std::max(maxX, seg(t)->x1);
            minY = std::min(minY, seg(t)->y1), maxY = std::max(maxY, seg(t)->y1);
        }
        for (const TarlItem* t = from.first; t; t = t->next) {
            const Otrezok& s = *seg(t);
            if ((s.x1 > maxX && s.x2 > maxX) || (s.x1 < minX && s.x2 < minX) || (s.y1 > maxY && s.y2 > maxY) ||
                (s.y1 < minY && s.y2 < minY))
                continue;
            clipSegment(by, s, pieces, source);
        }
    };
    // PA takes the parts of A inside B, PB the parts of B inside A; a side the outlines share can
    // turn up in both.
    ZOList PA, PB;
    clipAll(A, B, PA);
    clipAll(B, A, PB);
    while (TarlItem* pt = PB.first) {
        Otrezok* p = seg(pt);
        const double dx = p->x2 - p->x1, dy = p->y2 - p->y1;
        auto t = [&](double x, double y) { return x * dx + y * dy; };
        for (TarlItem* qt = PA.first; qt;) {
            Otrezok* q = seg(qt);
            qt = qt->next;
            if (!Otrezok::IsCollinear(*p, *q))
                continue;
            if ((q->x2 - q->x1) * dx + (q->y2 - q->y1) * dy <= 0)
                continue;
            if (t(q->x1, q->y1) > t(p->x2, p->y2) || t(q->x2, q->y2) < t(p->x1, p->y1))
                continue;
            // p grows to the union of both and q goes, so a shared side stays once: 0 to 4 and 3
            // to 7 become 0 to 7. Pieces that only touch end to end join too.
            if (t(q->x1, q->y1) < t(p->x1, p->y1))
                p->x1 = q->x1, p->y1 = q->y1;
            if (t(q->x2, q->y2) > t(p->x2, p->y2))
                p->x2 = q->x2, p->y2 = q->y2;
            source.give(PA, q);
        }
        PB.UnlinkKeep(p);
        PA.Append(p);
    }
    while (TarlItem* pt = PA.first) {
        Otrezok* p = seg(pt);
        PA.UnlinkKeep(p);
        // A segment and its reverse enclose nothing, so both are dropped.
        Otrezok* twin = nullptr;
        for (TarlItem* o = out.first; o && !twin; o = o->next)
            if (samePoint(seg(o)->x1, seg(o)->y1, p->x2, p->y2) && samePoint(seg(o)->x2, seg(o)->y2, p->x1, p->y1))
                twin = seg(o);
        if (twin) {
            source.give(out, twin);
            // give unlinks from a list, and p is in none at this point.
            ZOList holder;
            holder.Append(p);
            source.give(holder, p);
            continue;
        }
        out.Append(p);
    }
}

}  // namespace

bool Otrezok::IsCollinear(const Otrezok& s, const Otrezok& t)
{
    // The first product tests for parallel directions, the other two for a common line. For
    // (0,0)-(2,0) and (0,1)-(2,1) the first and third are 0 but the second is -4; with the second
    // segment reversed, the third catches it.
    const double ax = s.x1, ay = s.y1, bx = s.x2, by = s.y2, cx = t.x1, cy = t.y1, dx = t.x2, dy = t.y2;
    auto small = [](double v) { return v > -kTol && v < kTol; };
    return small((cy - dy) * (ax - bx) - (cx - dx) * (ay - by)) &&
           small((cy - by) * (ax - dx) - (cx - bx) * (ay - dy)) &&
           small((dy - by) * (ax - cx) - (dx - bx) * (ay - cy));
}

ZOList::ZOList(int n, const double* p)
{
    for (int i = 0; i < n; ++i) {
        // The closing segment from the last point to the first comes first. Exactly repeated
        // points add no segment, so a single point gives an empty outline.
        const int prev = i == 0 ? n - 1 : i - 1;
        if (p[2 * prev] == p[2 * i] && p[2 * prev + 1] == p[2 * i + 1])
            continue;
        Otrezok* s = new (std::nothrow) Otrezok();
        if (!s)
            return;
        s->x1 = p[2 * prev], s->y1 = p[2 * prev + 1];
        s->x2 = p[2 * i], s->y2 = p[2 * i + 1];
        InsertAfterCursor(s);
    }
}

void ZOList::Reverse(ZOList& outline)
{
    for (TarlItem* t = outline.first; t;) {
        Otrezok* s = seg(t);
        TarlItem* following = t->next;
        std::swap(s->x1, s->x2);
        std::swap(s->y1, s->y2);
        std::swap(t->prev, t->next);
        t = following;
    }
    std::swap(outline.first, outline.last);
}

double ZOList::DistanceTo(const ZOList& outline, double px, double py)
{
    if (!outline.first)
        return 0;
    // best is a squared distance with a sign, negative inside a counter-clockwise outline with y
    // up. In the square from (0,0) to (4,4), the point (2,1) gives o = -4 and -16 / 16 = -1, while
    // (2,-3) gives 9.
    double best = 0;
    const Otrezok* vertexOf = nullptr;
    for (const TarlItem* t = outline.first; t; t = t->next) {
        const Otrezok& s = *seg(t);
        const double ex = px - s.x1, ey = py - s.y1;
        const double e = ex * ex + ey * ey;
        if (t == outline.first || e < std::fabs(best)) {
            vertexOf = &s;
            best = e;
        }
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
        const double d2 = dx * dx + dy * dy;
        const double l = dx * ex + dy * ey;
        if (l >= 0 && d2 != 0 && l <= d2) {
            const double o = dy * ex - dx * ey;
            const double v = o * std::fabs(o) / d2;
            if (std::fabs(v) < std::fabs(best)) {
                best = v;
                vertexOf = nullptr;
            }
        }
    }
    if (!vertexOf)
        return best;
    const Otrezok* prev = seg(vertexOf->prev ? vertexOf->prev : outline.last);
    const double ex = vertexOf->x1 - prev->x1, ey = vertexOf->y1 - prev->y1;
    const double dx = vertexOf->x2 - vertexOf->x1, dy = vertexOf->y2 - vertexOf->y1;
    // A corner has no side to read the sign from, so the turn decides: a right turn is a reflex
    // corner, and the points nearest to it lie inside.
    return ex * dy - ey * dx < 0 ? -best : best;
}

void ZOList::ChainContour(ZOList& destination, ZOList& source)
{
    // The chain grows at both ends, E being its open end and S its open start. A call removes at
    // least one segment from a non-empty source, so repeated calls drain it contour by contour.
    destination.Clear();
    if (!source.first)
        return;
    Otrezok* r = seg(source.first);
    source.UnlinkKeep(r);
    destination.InsertAfterCursor(r);
    double Sx = r->x1, Sy = r->y1, Ex = r->x2, Ey = r->y2;
    Otrezok* lastMoved = r;
    bool closed = false;
    for (TarlItem* t = source.first; !closed;) {
        if (!t) {
            // Nothing fits: a longer chain ends here, but a lone segment is deleted and the search
            // restarts from the source's last one.
            if (destination.count > 1 || !source.first)
                break;
            destination.Clear();
            r = seg(source.last);
            source.UnlinkKeep(r);
            destination.InsertAfterCursor(r);
            Sx = r->x1, Sy = r->y1, Ex = r->x2, Ey = r->y2;
            lastMoved = r;
            t = source.first;
            continue;
        }
        Otrezok* c = seg(t);
        if (samePoint(Ex, Ey, c->x1, c->y1)) {
            source.UnlinkKeep(c);
            destination.Append(c);
            c->x1 = Ex, c->y1 = Ey;
            Ex = c->x2, Ey = c->y2;
            lastMoved = c;
            closed = samePoint(Ex, Ey, Sx, Sy);
            t = source.first;
        } else if (samePoint(Sx, Sy, c->x2, c->y2)) {
            source.UnlinkKeep(c);
            TarlList front;
            front.Append(c);
            TarlList::MoveAllToFront(front, destination);
            c->x2 = Sx, c->y2 = Sy;
            Sx = c->x1, Sy = c->y1;
            lastMoved = c;
            closed = samePoint(Ex, Ey, Sx, Sy);
            t = source.first;
        } else {
            t = t->next;
        }
    }
    if (closed) {
        // The free end of the segment that closed the loop is snapped, so the last joint is exact
        // like the others.
        if (lastMoved == destination.last)
            lastMoved->x2 = Sx, lastMoved->y2 = Sy;
        else
            lastMoved->x1 = Ex, lastMoved->y1 = Ey;
        return;
    }
    // An open chain of two or more gets a straight closing segment; a lone one stays as it is.
    if (destination.count >= 2) {
        Otrezok* s = new (std::nothrow) Otrezok();
        if (!s)
            return;
        s->x1 = Ex, s->y1 = Ey, s->x2 = Sx, s->y2 = Sy;
        destination.Append(s);
    }
}

void ZOList::ClipByLine(const double line[3], const ZOList& outline, ZOList& chords)
{
    Heap heap;
    clipByLine(line, outline, chords, heap);
}

void ZOList::ClipByLinePooled(const double line[3], ZOList& chords, ZOList& pool, const ZOList& outline)
{
    Pool p{pool};
    clipByLine(line, outline, chords, p);
}

void ZOList::ClipSegment(const ZOList& outline, const Otrezok& segment, ZOList& out)
{
    Heap heap;
    clipSegment(outline, segment, out, heap);
}

void ZOList::ClipSegmentPooled(ZOList& pool, const ZOList& outline, const Otrezok& segment, ZOList& out)
{
    Pool p{pool};
    clipSegment(outline, segment, out, p);
}

void ZOList::IntersectOutlines(const ZOList& a, const ZOList& b, ZOList& out)
{
    out.Clear();
    Heap heap;
    intersectOutlines(a, b, out, heap);
}

void ZOList::IntersectOutlinesPooled(const ZOList& a, const ZOList& b, ZOList& out, ZOList& pool)
{
    // Recycles the old result instead of deleting it; a and b must be lists other than out, which
    // is emptied before they are read.
    TarlList::MoveAllTo(out, pool);
    Pool p{pool};
    intersectOutlines(a, b, out, p);
}

void ZOList::SetCount(ZOList& list, int n)
{
    if (n <= 0) {
        list.Clear();
        return;
    }
    while (list.count > n) {
        TarlItem* last = list.last;
        const bool wasCursor = list.cursor == last;
        list.UnlinkKeep(last);
        delete last;
        // Keeps the cursor off the deleted segment.
        if (wasCursor)
            list.cursor = list.last;
    }
    while (list.count < n) {
        Otrezok* s = new (std::nothrow) Otrezok();
        if (!s)
            return;
        list.Append(s);
    }
}

}  // namespace gemrender
