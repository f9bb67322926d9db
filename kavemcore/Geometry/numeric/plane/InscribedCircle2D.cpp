/*
 * Finds the largest circle inside a convex polygon in two ways, both working on edge lines and
 * reporting failure through NOT_FOUND. The first keeps one event per edge in a heap, removes the
 * edge that vanishes soonest and relinks its two neighbours until three lines remain. The second
 * narrows a chain of lines between two ends. Events and heap are tied together: an event stores
 * its own slot, so a changed key has to be followed by an update.
 */
#include "Geometry/numeric/plane/InscribedCircle2D.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

const CIRCLE2 NOT_FOUND{0, DEVORU2(0, 0), 0};

// Consecutive normals turn counter-clockwise by more than minCross.
bool turnsLeft(const LINE2* lines, int n, double minCross, bool strict)
{
    for (int i = 0; i < n; ++i) {
        const double cross = lines[(i + n - 1) % n].normal & lines[i].normal;
        // Negated comparisons make a NaN cross product count as a failure. At i = 0 the partner is
        // line n-1, so the pair that closes the ring is tested too.
        if (strict ? !(cross > minCross) : !(cross >= minCross))
            return false;
    }
    return true;
}

// A binary min-heap of events keyed by t, 1-based; each event knows its
// place.
class EVENT_HEAP {
public:
    // Borrows the events, which must outlive the heap; slot 0 stays unused so that the parent of a
    // position is position / 2.
    EVENT_HEAP(TANGENT_EVENT* events, int n) : events_(events), slots_(static_cast<size_t>(n) + 1) {}

    int size() const { return size_; }
    int at(int position) const { return slots_[static_cast<size_t>(position)]; }

    void insert(int event)
    {
        place(event, ++size_);
        siftUp(size_);
    }

    int removeRoot()
    {
        const int root = at(1);
        place(at(size_), 1);
        --size_;
        siftDown(1);
        return root;
    }

    // Restores the order after the event's key changed.
    void update(int event)
    {
        const int position = events_[event].heapPosition;
        siftUp(position);
        if (events_[event].heapPosition == position)
            siftDown(position);
    }

private:
    double key(int position) const { return events_[at(position)].t; }
    void place(int event, int position)
    {
        slots_[static_cast<size_t>(position)] = event;
        events_[event].heapPosition = position;
    }
    void exchange(int a, int b)
    {
        const int ea = at(a), eb = at(b);
        place(eb, a);
        place(ea, b);
    }
    void siftUp(int position)
    {
        while (position > 1 && key(position / 2) >= key(position)) {
            exchange(position, position / 2);
            position /= 2;
        }
    }
    void siftDown(int position)
    {
        for (;;) {
            const int left = 2 * position, right = left + 1;
            if (left > size_)
                return;
            const int child = right <= size_ && key(left) >= key(right) ? right : left;
            if (!(key(child) < key(position)))
                return;
            exchange(position, child);
            position = child;
        }
    }

    TANGENT_EVENT* events_;
    std::vector<int> slots_;
    int size_ = 0;
};

CIRCLE2 circleOf(const DEVORU2& centre, double radius) { return CIRCLE2{radius, centre, 1}; }

// The raw form's outputs, written only for a valid circle.
bool split(const CIRCLE2& circle, DEVORU2& centre, double& radius)
{
    if (!circle.valid)
        return false;
    centre = circle.centre;
    radius = circle.radius;
    return true;
}

}  // namespace

bool PolygonEdgeLines2D(const DEVORU2* points, int n, LINE2_ARRAY& lines)
{
    lines.resize(std::max(n, 0));
    for (int i = 0; i < n; ++i) {
        const DEVORU2& a = points[i];
        const DEVORU2& b = points[(i + 1) % n];
        // The edge turned clockwise, which points outwards on a counter-clockwise ring: (0,0) to
        // (2,0) gives (0,-1) with offset 0, and the point (1,1) has the value -1 there.
        DEVORU2 normal(b.y - a.y, a.x - b.x);
        const double length = abs(normal);
        if (length == 0)
            return false;
        normal /= length;
        lines.data[i] = LINE2(normal, -std::max(normal | a, normal | b));
    }
    return true;
}

bool TangentEventOfThreeLines2D(int i, int j, int k, const LINE2* lines, TANGENT_EVENT& event)
{
    DEVORU2 centre;
    if (!EqualValuePoint2D(lines[j], lines[i], lines[k], centre))
        return false;
    // Sets the solved fields only; heapPosition has to survive because the heap uses it to find
    // the event again after its key changes.
    event.x = centre.x;
    event.y = centre.y;
    event.t = -LineValue2D(lines[j], centre);
    event.previous = i;
    event.own = j;
    event.next = k;
    return true;
}

CIRCLE2 InscribedCircleOfConvexLines2D(const LINE2* lines, int n)
{
    if (n < 3 || !turnsLeft(lines, n, 0, true))
        return NOT_FOUND;
    TANGENT_EVENT_ARRAY events(n);
    TANGENT_EVENT* e = events.data;
    EVENT_HEAP heap(e, n);
    for (int j = 0; j < n; ++j) {
        if (!TangentEventOfThreeLines2D((j + n - 1) % n, j, (j + 1) % n, lines, e[j]))
            return NOT_FOUND;
        heap.insert(j);
    }
    // A 4 by 2 rectangle has t = 1 for its short edges and t = 2 for its long ones. One short edge
    // goes, and solving its neighbours again with the three lines left gives the radius 1.
    while (heap.size() > 3) {
        const int gone = heap.removeRoot();
        const int p = e[gone].previous, q = e[gone].next;
        if (!TangentEventOfThreeLines2D(e[p].previous, p, q, lines, e[p]) ||
            !TangentEventOfThreeLines2D(p, q, e[q].next, lines, e[q]))
            return NOT_FOUND;
        heap.update(p);
        heap.update(q);
    }
    // The three remaining events all describe the same three lines, so they differ by rounding at
    // most, and position 3 is the last one filled.
    const TANGENT_EVENT& last = e[heap.at(3)];
    return circleOf(DEVORU2(last.x, last.y), last.t);
}

CIRCLE2 InscribedCircleOfConvexPolygon2D(const DEVORU2* points, int n)
{
    LINE2_ARRAY lines;
    if (!PolygonEdgeLines2D(points, n, lines))
        return NOT_FOUND;
    return InscribedCircleOfConvexLines2D(lines.data, n);
}

bool InscribedCircleOfConvexLinesRaw2D(int n, const LINE2* lines, DEVORU2& centre, double& radius)
{
    return split(InscribedCircleOfConvexLines2D(lines, n), centre, radius);
}

bool InscribedCircleOfConvexPolygonRaw2D(int n, const DEVORU2* points, DEVORU2& centre, double& radius)
{
    return split(InscribedCircleOfConvexPolygon2D(points, n), centre, radius);
}

CIRCLE2 InscribedCircleBySearch2D(const LINE2* lines, int n)
{
    if (n < 3 || !turnsLeft(lines, n, 1e-12, false))
        return NOT_FOUND;
    int left = 0, right = n - 1;
    // Lines left + 1 to right - 1 are the candidates. Consecutive normals turn left, so neither
    // end can land next to the other, and exactly one line is left between them when the loop runs
    // out.
    while (left + 2 < right) {
        int w = -1;
        double best = -std::numeric_limits<double>::infinity();
        DEVORU2 at;
        for (int j = left + 1; j < right; ++j) {
            DEVORU2 e;
            if (!EqualValuePoint2D(lines[left], lines[right], lines[j], e))
                return NOT_FOUND;
            // Each e has equal values on the left and right lines; the largest h is nearest to the
            // left line, so w is the line that limits the circle most.
            const double h = lines[left].normal | e;
            if (w < 0 || h > best) {
                best = h;
                w = j;
                at = e;
            }
        }
        // A negative cross product means the turn from left to w exceeds a half turn, so the lines
        // beyond w are dropped. The next test does the same from the other end; when neither
        // applies, the three lines close round the circle and it is final.
        if ((lines[left].normal & lines[w].normal) < 0)
            right = w;
        else if ((lines[w].normal & lines[right].normal) < 0)
            left = w;
        else
            return circleOf(at, -(best + lines[left].c));
    }
    DEVORU2 centre;
    if (!EqualValuePoint2D(lines[left], lines[left + 1], lines[right], centre))
        return NOT_FOUND;
    return circleOf(centre, -LineValue2D(lines[left], centre));
}

CIRCLE2 InscribedCircleOfPolygonBySearch2D(const DEVORU2* points, int n)
{
    if (n < 3)
        return NOT_FOUND;
    // The edge from p[n-1] first, then those from p[0], p[1], ...
    int start = n - 1;
    double straightest = -std::numeric_limits<double>::infinity();
    for (int step = 0; step < n; ++step) {
        const int i = (n - 1 + step) % n;
        const DEVORU2& from = points[i];
        const DEVORU2 edge = points[(i + 1) % n] - from;
        const DEVORU2 previous = from - points[(i + n - 1) % n];
        const double dot = edge | previous;
        // Dot products are not divided by length, so long edges weigh more; the strict > keeps the
        // first of equal ones.
        if (step == 0 || dot > straightest) {
            straightest = dot;
            start = i;
        }
    }
    DEVORU2_ARRAY turned(n);
    for (int k = 0; k < n; ++k)
        turned.data[k] = points[(start + k) % n];
    LINE2_ARRAY lines;
    if (!PolygonEdgeLines2D(turned.data, n, lines))
        return NOT_FOUND;
    return InscribedCircleBySearch2D(lines.data, n);
}
