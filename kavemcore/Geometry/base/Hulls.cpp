#include "Geometry/base/Hulls.h"

#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/base/RandomDraws.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

double hullCross(double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; }

// hullCross(b - a, c - b) > 0: a -> b -> c turns strictly left.
bool turnsLeft(const DEVORU2& a, const DEVORU2& b, const DEVORU2& c)
{
    return hullCross(b.x - a.x, b.y - a.y, c.x - b.x, c.y - b.y) > 0;
}

bool turnsRight(const DEVORU2& a, const DEVORU2& b, const DEVORU2& c)
{
    return hullCross(b.x - a.x, b.y - a.y, c.x - b.x, c.y - b.y) < 0;
}

bool samePoint(const DEVORU2& a, const DEVORU2& b) { return a.x == b.x && a.y == b.y; }

// ------------------------------------------------------------------------
// Monotone chain

// a after b: greater in x, or equal in x and greater in y.
bool after(const DEVORU2& a, const DEVORU2& b) { return a.x > b.x || (a.x == b.x && a.y > b.y); }

// Sorts from[lo, hi) into to[lo, hi); both hold the same indices on entry.
// Stable: an element of the right half goes first only when the left one
// is after it.
void mergeSort(const DEVORU2* p, int* from, int* to, int lo, int hi)
{
    if (hi - lo < 2)
        return;
    const int mid = lo + (hi - lo) / 2;
    mergeSort(p, to, from, lo, mid);
    mergeSort(p, to, from, mid, hi);
    int i = lo, j = mid;
    for (int k = lo; k < hi; ++k) {
        if (i < mid && (j >= hi || !after(p[from[i]], p[from[j]])))
            to[k] = from[i++];
        else
            to[k] = from[j++];
    }
}

// The hull as point indices, counter-clockwise from the smallest point.
std::vector<int> monotoneChain(const DEVORU2* p, int n)
{
    std::vector<int> hull;
    if (n <= 0)
        return hull;
    std::vector<int> work(2 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        work[i] = work[n + i] = i;
    int* sorted = work.data();
    mergeSort(p, work.data() + n, sorted, 0, n);

    const int first = sorted[0], last = sorted[n - 1];
    const DEVORU2& a = p[first];
    const DEVORU2& b = p[last];
    if (samePoint(a, b)) {
        hull.push_back(first);
        return hull;
    }
    const double chordX = b.x - a.x, chordY = b.y - a.y;
    std::vector<int> lower{first}, upper{first};
    for (int k = 1; k < n; ++k) {
        const int i = sorted[k];
        const DEVORU2& q = p[i];
        // The ends lie on the chord by definition.
        const double side = k == n - 1 ? 0 : hullCross(chordX, chordY, q.x - b.x, q.y - b.y);
        if (side <= 0) {
            while (lower.size() >= 2 && !turnsLeft(p[lower[lower.size() - 2]], p[lower.back()], q))
                lower.pop_back();
            lower.push_back(i);
        }
        if (side >= 0) {
            while (upper.size() >= 2 && !turnsRight(p[upper[upper.size() - 2]], p[upper.back()], q))
                upper.pop_back();
            upper.push_back(i);
        }
    }
    hull = lower;
    for (size_t k = upper.size() - 1; k-- > 1;)
        hull.push_back(upper[k]);
    return hull;
}

// ------------------------------------------------------------------------
// Gift wrapping

int giftWrap(DEVORU2* p, int n)
{
    if (n <= 1)
        return n < 0 ? 0 : n;
    int start = 0;
    for (int i = 1; i < n; ++i)
        if (p[i].y < p[start].y || (p[i].y == p[start].y && p[i].x >= p[start].x))
            start = i;
    std::swap(p[0], p[start]);

    double dx = 1, dy = 0;
    int h = 1;
    while (h < n) {
        const DEVORU2 last = p[h - 1];
        // The start point competes for closing the hull.
        const double sx = p[0].x - last.x, sy = p[0].y - last.y;
        double bestDistance = sx * sx + sy * sy;
        double bestKey = -2;
        if (h > 1 && bestDistance > 0) {
            const double dv = dx * sx + dy * sy;
            bestKey = dv * std::fabs(dv) / bestDistance;
        }
        int best = -1;
        for (int i = h; i < n; ++i) {
            const double vx = p[i].x - last.x, vy = p[i].y - last.y;
            const double vv = vx * vx + vy * vy;
            if (!(vv > 0))
                continue;
            const double dv = dx * vx + dy * vy;
            const double key = dv * std::fabs(dv) / vv;
            if (key > bestKey || (key == bestKey && vv > bestDistance)) {
                best = i;
                bestKey = key;
                bestDistance = vv;
            }
        }
        if (best < 0)
            break;
        std::swap(p[h], p[best]);
        dx = p[h].x - last.x;
        dy = p[h].y - last.y;
        ++h;
    }
    return h;
}

// ------------------------------------------------------------------------
// Hull of a simple polygon

// The lowest vertex: smallest y, the largest x among equal y.
int lowestVertex(const DEVORU2* p, int n)
{
    int low = 0;
    for (int i = 1; i < n; ++i)
        if (p[i].y < p[low].y || (p[i].y == p[low].y && p[i].x > p[low].x))
            low = i;
    return low;
}

// The strict hull vertices of a simple counter-clockwise ring of n >= 4
// points, as indices in ring order starting from `from`.
//
// The ring is walked from its lowest vertex, a strict hull vertex, keeping
// the hull of the vertices seen so far in a double-ended queue whose two
// ends hold the last vertex. A vertex inside the hull (left of the edges at
// both ends) lies in a pocket and is skipped; any other vertex pops the
// edges it sees from either end. Since the ring does not cross itself,
// vertices in a pocket can only leave it across the edges at the ends.
// Collinear vertices that survive on the hull's edges are removed at the
// end. Input that is not simple gives some subset of the points.
std::vector<int> simplePolygonHull(const DEVORU2* p, int n, int from)
{
    const int low = lowestVertex(p, n);
    auto ring = [&](int k) -> const DEVORU2& { return p[(low + k) % n]; };
    std::vector<char> onHull(n, 0);
    auto result = [&]() {
        std::vector<int> hull;
        for (int c = 0; c < n; ++c) {
            const int i = (from + c) % n;
            if (onHull[i])
                hull.push_back(i);
        }
        return hull;
    };

    // The run of points collinear with the first one: its two extremes
    // and the first point off its line.
    int j = 1;
    while (j < n && samePoint(ring(j), ring(0)))
        ++j;
    if (j == n) {
        onHull[from] = 1;
        return result();
    }
    const double ux = ring(j).x - ring(0).x, uy = ring(j).y - ring(0).y;
    int k = j + 1;
    while (k < n && hullCross(ux, uy, ring(k).x - ring(j).x, ring(k).y - ring(j).y) == 0)
        ++k;
    int lo = 0, hi = 0;
    for (int i = 1; i < k; ++i) {
        const double t = ux * ring(i).x + uy * ring(i).y;
        if (t < ux * ring(lo).x + uy * ring(lo).y)
            lo = i;
        if (t > ux * ring(hi).x + uy * ring(hi).y)
            hi = i;
    }
    if (k == n) {
        // All on one line: its two ends.
        onHull[(low + lo) % n] = 1;
        onHull[(low + hi) % n] = 1;
        return result();
    }

    std::vector<int> deque(2 * static_cast<size_t>(n) + 4);
    int bottom = n, top = n + 3;
    if (turnsLeft(ring(lo), ring(hi), ring(k))) {
        deque[n] = k, deque[n + 1] = lo, deque[n + 2] = hi, deque[n + 3] = k;
    } else {
        deque[n] = k, deque[n + 1] = hi, deque[n + 2] = lo, deque[n + 3] = k;
    }
    for (int i = k + 1; i < n; ++i) {
        const DEVORU2& v = ring(i);
        if (turnsLeft(ring(deque[top - 1]), ring(deque[top]), v) &&
            turnsLeft(ring(deque[bottom]), ring(deque[bottom + 1]), v))
            continue;
        while (top - bottom >= 2 && !turnsLeft(ring(deque[top - 1]), ring(deque[top]), v))
            --top;
        deque[++top] = i;
        while (top - bottom >= 2 && !turnsLeft(v, ring(deque[bottom]), ring(deque[bottom + 1])))
            ++bottom;
        deque[--bottom] = i;
    }

    // The hull from the lowest vertex (ring position 0) round, without the
    // repeated last vertex, dropping vertices that do not turn strictly.
    const int count = top - bottom;
    int origin = 0;
    for (int c = 0; c < count; ++c)
        if (deque[bottom + c] == 0)
            origin = c;
    std::vector<int> stack;
    stack.reserve(count + 1);
    for (int c = 0; c <= count; ++c) {
        const int v = deque[bottom + (origin + c) % count];
        while (stack.size() >= 2 && !turnsLeft(ring(stack[stack.size() - 2]), ring(stack.back()), ring(v)))
            stack.pop_back();
        stack.push_back(v);
    }
    stack.pop_back();
    for (int v : stack)
        onHull[(low + v) % n] = 1;
    return result();
}

template <class Emit>
int emitAllOrHull(int n, const DEVORU2* points, int from, Emit emit)
{
    if (n <= 0)
        return 0;
    if (n <= 3) {
        for (int i = 0; i < n; ++i)
            emit(i, i);
        return n;
    }
    const std::vector<int> hull = simplePolygonHull(points, n, from);
    for (size_t c = 0; c < hull.size(); ++c)
        emit(static_cast<int>(c), hull[c]);
    return static_cast<int>(hull.size());
}

// Each generator has a source of its own, made on first use.
LCG_SQUARE_SOURCE& convexPolygonSource()
{
    static LCG_SQUARE_SOURCE source(0, 1);
    return source;
}

LCG_SQUARE_SOURCE& simplePolygonSource()
{
    static LCG_SQUARE_SOURCE source(0, 1);
    return source;
}

// True when the edge (p[a], p[b]) crosses or touches one of the edges
// (p[j], p[j+1]) for j = first .. last.
bool crossesEdges(const DEVORU2* p, int a, int b, int first, int last)
{
    for (int j = first; j <= last; ++j)
        if (SegmentsIntersect2D(p[a], p[b], p[j], p[j + 1]))
            return true;
    return false;
}

}  // namespace

DEVORU2_BUFFER& ConvexHull2D(const DEVORU2* points, int n, DEVORU2_BUFFER& collector)
{
    const std::vector<int> hull = monotoneChain(points, n);
    collector.setCount(0);
    for (int i : hull)
        *collector.addNew() = points[i];
    return collector;
}

INDEX_BUFFER& ConvexHullIndexes(const DEVORU2* points, int n, INDEX_BUFFER& buffer)
{
    const std::vector<int> hull = monotoneChain(points, n);
    buffer.setCount(0);
    for (int i : hull)
        *buffer.addNew() = static_cast<unsigned>(i);
    return buffer;
}

int ConvexHullToArray(int n, const DEVORU2* points, DEVORU2* out)
{
    const std::vector<int> hull = monotoneChain(points, n);
    for (size_t c = 0; c < hull.size(); ++c)
        out[c] = points[hull[c]];
    return static_cast<int>(hull.size());
}

int ConvexHullIndexesToArray(int n, const DEVORU2* points, int* indices)
{
    const std::vector<int> hull = monotoneChain(points, n);
    for (size_t c = 0; c < hull.size(); ++c)
        indices[c] = hull[c];
    return static_cast<int>(hull.size());
}

int OrderedConvexHull2D(const DEVORU2* points, int n, DEVORU2_ARRAY& out)
{
    if (n <= 3) {
        out.resize(n > 0 ? n : 0);
        for (int i = 0; i < n; ++i)
            out.data[i] = points[i];
        return out.count;
    }
    const std::vector<int> hull = monotoneChain(points, n);
    const int h = static_cast<int>(hull.size());
    int first = 0;
    for (int c = 1; c < h; ++c)
        if (hull[c] < hull[first])
            first = c;
    out.resize(h);
    for (int c = 0; c < h; ++c)
        out.data[c] = points[hull[(first + c) % h]];
    return out.count;
}

void ConvexHullGiftWrap(DEVORU2_BUFFER& buffer)
{
    const int n = buffer.count > 0x7fffffffu ? 0x7fffffff : static_cast<int>(buffer.count);
    buffer.setCount(static_cast<uint32_t>(giftWrap(buffer.data, n)));
}

int ConvexHullGiftWrapArray(int n, DEVORU2* points) { return giftWrap(points, n); }

INDEX_BUFFER& SimplePolygonHullIndexes(const DEVORU2* points, int n, INDEX_BUFFER& buffer)
{
    buffer.setCount(0);
    int a = 0;
    for (int i = 1; i < n; ++i)
        if (points[i].x > points[a].x || (points[i].x == points[a].x && points[i].y > points[a].y))
            a = i;
    emitAllOrHull(n, points, a, [&](int, int i) { *buffer.addNew() = static_cast<unsigned>(i); });
    return buffer;
}

int SimplePolygonHull(const DEVORU2* points, int n, DEVORU2_ARRAY& out)
{
    // Walking the ring from index 0 starts at the hull vertex of smallest
    // index.
    std::vector<int> hull;
    emitAllOrHull(n, points, 0, [&](int, int i) { hull.push_back(i); });
    out.resize(static_cast<int>(hull.size()));
    for (size_t c = 0; c < hull.size(); ++c)
        out.data[c] = points[hull[c]];
    return out.count;
}

int SimplePolygonHullByStack(int n, const DEVORU2* points, int* indices)
{
    const int from = n > 3 ? lowestVertex(points, n) : 0;
    return emitAllOrHull(n, points, from, [&](int c, int i) { indices[c] = i; });
}

int SimplePolygonHullByStackCopy(int n, const DEVORU2* points, DEVORU2* out)
{
    return emitAllOrHull(n, points, 0, [&](int c, int i) { out[c] = points[i]; });
}

void RandomConvexPolygon(DEVORU2_BUFFER& buffer)
{
    LCG_SQUARE_SOURCE& source = convexPolygonSource();
    for (uint32_t i = 0; i < buffer.count; ++i)
        source.next(buffer.data[i]);
    ConvexHullGiftWrap(buffer);
}

DEVORU2_ARRAY_REF& RandomSimplePolygon(DEVORU2_ARRAY_REF& view, DEVORU2* points, int n)
{
    view.data = points;
    view.count = n > 0 ? static_cast<uint32_t>(n) : 0;
    LCG_SQUARE_SOURCE& source = simplePolygonSource();
    if (n <= 2) {
        for (int i = 0; i < n; ++i)
            source.next(points[i]);
        return view;
    }
    for (;;) {
        bool simple = true;
        source.next(points[0]);
        source.next(points[1]);
        source.next(points[2]);
        for (int i = 3; i < n && simple; ++i) {
            source.next(points[i]);
            simple = !crossesEdges(points, i - 1, i, 0, i - 3);
        }
        if (simple && !crossesEdges(points, n - 1, 0, 1, n - 3))
            break;
    }
    if (PolygonArea2D(points, n) < 0)
        for (int i = 0; i < n; ++i)
            points[i].x = -points[i].x;
    return view;
}

// ---------------------------------------------------------------------------
// Outline simplification.

namespace {

// A node of the deviation ring; heap is its entry's 0-based position.
struct RING_NODE {
    int prev;
    int index;
    int next;
    int heap;
};

struct HEAP_ENTRY {
    double cost;
    RING_NODE* node;
};

// A binary min-heap on cost with entries at 1 .. size; every move writes
// the entry's position into its node.
class DEVIATION_HEAP {
public:
    explicit DEVIATION_HEAP(int capacity) : entries_(static_cast<size_t>(capacity) + 1) {}

    int size() const { return size_; }
    const HEAP_ENTRY& top() const { return entries_[1]; }

    void push(double cost, RING_NODE* node)
    {
        ++size_;
        place(size_, HEAP_ENTRY{cost, node});
        siftUp(size_);
    }
    // Takes out the entry at position i (1-based).
    void remove(int i)
    {
        const int last = size_--;
        if (i == last)
            return;
        place(i, entries_[static_cast<size_t>(last)]);
        restore(i);
    }
    void update(RING_NODE* node, double cost)
    {
        const int i = node->heap + 1;
        entries_[static_cast<size_t>(i)].cost = cost;
        restore(i);
    }
    bool holds(const RING_NODE* node) const { return node->heap >= 0 && node->heap < size_; }

private:
    std::vector<HEAP_ENTRY> entries_;
    int size_ = 0;

    void place(int i, const HEAP_ENTRY& e)
    {
        entries_[static_cast<size_t>(i)] = e;
        e.node->heap = i - 1;
    }
    void swap(int i, int j)
    {
        const HEAP_ENTRY a = entries_[static_cast<size_t>(i)];
        place(i, entries_[static_cast<size_t>(j)]);
        place(j, a);
    }
    double cost(int i) const { return entries_[static_cast<size_t>(i)].cost; }
    void siftUp(int i)
    {
        while (i > 1 && cost(i / 2) > cost(i)) {
            swap(i, i / 2);
            i /= 2;
        }
    }
    void siftDown(int i)
    {
        for (;;) {
            int child = 2 * i;
            if (child > size_)
                return;
            if (child + 1 <= size_ && cost(child) > cost(child + 1))
                ++child;
            if (!(cost(i) > cost(child)))
                return;
            swap(i, child);
            i = child;
        }
    }
    // Down when the parent is not larger, else up.
    void restore(int i)
    {
        if (i > 1 && cost(i / 2) > cost(i))
            siftUp(i);
        else
            siftDown(i);
    }
};

// The largest distance of the points strictly between prev and next
// (forward around the ring) from the line through the two.
double DeviationCost(const DEVORU2* points, int n, const RING_NODE& node)
{
    LINE2 line;
    line.setThrough(points[node.prev], points[node.next]);
    double largest = 0;
    for (int k = (node.prev + 1) % n; k != node.next; k = (k + 1) % n) {
        const double v = std::fabs((line.normal | points[k]) + line.c);
        if (v > largest)
            largest = v;
    }
    return largest;
}

// The kept indices of the deviation method, in output order.
void DeviationKept(const DEVORU2* points, int n, double tolerance, bool closed, std::vector<int>& kept)
{
    kept.clear();
    if (n <= 0)
        return;
    if (n <= 3) {
        for (int i = 0; i < n; ++i)
            kept.push_back(i);
        return;
    }
    std::vector<RING_NODE> nodes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        nodes[static_cast<size_t>(i)] = RING_NODE{i == 0 ? n - 1 : i - 1, i, i == n - 1 ? 0 : i + 1, -1};
    DEVIATION_HEAP heap(n);
    for (RING_NODE& node : nodes)
        heap.push(DeviationCost(points, n, node), &node);
    int minimum = 3;
    if (!closed) {
        heap.remove(nodes.front().heap + 1);
        heap.remove(nodes.back().heap + 1);
        nodes.front().heap = nodes.back().heap = -1;
        minimum = 1;
    }
    while (heap.size() > minimum && heap.top().cost < tolerance) {
        RING_NODE* gone = heap.top().node;
        heap.remove(1);
        gone->heap = -1;
        RING_NODE& before = nodes[static_cast<size_t>(gone->prev)];
        RING_NODE& after = nodes[static_cast<size_t>(gone->next)];
        before.next = gone->next;
        after.prev = gone->prev;
        if (heap.holds(&before))
            heap.update(&before, DeviationCost(points, n, before));
        if (heap.holds(&after))
            heap.update(&after, DeviationCost(points, n, after));
    }
    const int first = closed ? heap.top().node->index : 0;
    int i = first;
    do {
        kept.push_back(i);
        i = nodes[static_cast<size_t>(i)].next;
    } while (i != first);
}

double Turn(const DEVORU2& a, const DEVORU2& b, const DEVORU2& c) { return (b - a) & (c - b); }

void SetArea(AREA_NODE* nodes, int i)
{
    AREA_NODE& node = nodes[i];
    node.area = Turn(nodes[node.prev].point, node.point, nodes[node.next].point);
}

}  // namespace

INDEX_BUFFER& SimplifyByDeviation(const DEVORU2* points, int n, double tolerance, bool closed, INDEX_BUFFER& out)
{
    std::vector<int> kept;
    DeviationKept(points, n, tolerance, closed, kept);
    out.count = 0;
    for (int i : kept)
        *out.addNew() = static_cast<unsigned>(i);
    return out;
}

DEVORU2_ARRAY& SimplifyByDeviationPoints(const DEVORU2* points, int n, double tolerance, bool closed,
                                         DEVORU2_ARRAY& out)
{
    std::vector<int> kept;
    DeviationKept(points, n, tolerance, closed, kept);
    out.resize(static_cast<int>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        out.data[i] = points[kept[i]];
    return out;
}

int ReduceByArea(AREA_NODE* nodes, int n, double fraction)
{
    if (n <= 2)
        return n;
    double budget = 0;
    for (int i = 0; i < n; ++i)
        budget += nodes[i].point & nodes[(i + 1) % n].point;
    if (!(budget > 0))
        return n;
    budget *= fraction;
    int left = n;
    while (left > 2) {
        int chosen = -1;
        for (int i = 0; i < n; ++i) {
            const AREA_NODE& node = nodes[i];
            if (node.prev == node.next)
                continue;  // removed
            if (node.area < budget && (chosen < 0 || node.area < nodes[chosen].area))
                chosen = i;
        }
        if (chosen < 0)
            break;
        AREA_NODE& gone = nodes[chosen];
        const int before = gone.prev, after = gone.next;
        nodes[before].next = after;
        nodes[after].prev = before;
        gone.prev = gone.next = chosen;
        --left;
        if (left > 2) {
            SetArea(nodes, before);
            SetArea(nodes, after);
        }
        budget -= gone.area;
    }
    return left;
}

void ReduceHull(const DEVORU2* points, int count, double fraction, DEVORU2_BUFFER& out)
{
    out.count = 0;
    if (count <= 2)
        return;
    INDEX_BUFFER hull;
    ConvexHullIndexes(points, count, hull);
    const int n = static_cast<int>(hull.count);
    if (n <= 2)
        return;
    std::vector<AREA_NODE> nodes(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j)
        nodes[static_cast<size_t>(j)] =
            AREA_NODE{j == 0 ? n - 1 : j - 1, j == n - 1 ? 0 : j + 1, points[hull.data[j]], 0};
    for (int j = 0; j < n; ++j)
        SetArea(nodes.data(), j);
    if (ReduceByArea(nodes.data(), n, fraction) <= 2)
        return;
    int first = 0;
    while (nodes[static_cast<size_t>(first)].prev == nodes[static_cast<size_t>(first)].next)
        ++first;
    int j = first;
    do {
        *out.addNew() = nodes[static_cast<size_t>(j)].point;
        j = nodes[static_cast<size_t>(j)].next;
    } while (j != first);
}

DEVORU2_BUFFER& SimplifyConvexOutline(const LIST& points, double fraction, DEVORU2_BUFFER& out)
{
    std::vector<DEVORU2> copy;
    copy.reserve(points.listSize);
    for (const LIST_ITEM* p = points.fPtr; p; p = p->nextPtr)
        copy.push_back(static_cast<const POINT2_ITEM*>(p)->point);
    ReduceHull(copy.data(), static_cast<int>(copy.size()), fraction, out);
    return out;
}
