/*
 * Intersects two convex rings of points lying in one plane. IntersectConvexRings collects where
 * the edges cross; with two or more crossings it gathers them with the corners of either ring that
 * lie inside the other and wraps these points into one convex ring, otherwise it looks for a ring
 * lying inside the other. Rings are circular and doubly linked, and a node also stands for the
 * edge from it to its next node. A ring marked borrowed uses nodes that belong elsewhere, so
 * free() leaves them alone.
 */
#include "scan/defects/PointRings.h"

#include "Geometry/polyhedron/PlaneSection.h"
#include "crystal/SurfaceDistance.h"

#include <cmath>

namespace {

// Serves in three measures: as the bound of a determinant, as a fraction of an edge and as a
// distance between points. As a fraction it grows with the edge: on one 100 long it allows 0.001.
constexpr double kCrossingTolerance = 0.00001;

// Takes the node out of its ring, leaving it linked to itself.
void Unlink(RING_NODE* node)
{
    node->previous->next = node->next;
    node->next->previous = node->previous;
    node->next = node->previous = node;
}

// Links the lone node in directly after where.
void InsertAfter(RING_NODE* where, RING_NODE* node)
{
    // The node's own links are set first, while where->next still leads to the old neighbour. A
    // node still in a ring must be unlinked before, or that ring breaks.
    node->next = where->next;
    node->previous = where;
    where->next->previous = node;
    where->next = node;
}

// The two nodes must differ: moving a node after itself would drop it out of the ring.
void MoveAfter(RING_NODE* where, RING_NODE* node)
{
    if (where->next == node)
        return;
    Unlink(node);
    InsertAfter(where, node);
}

// p lies left of x -> y about the normal (on the line counts as left).
bool LiesLeft(const DEVORU& normal, const DEVORU& x, const DEVORU& y, const DEVORU& p)
{
    // normal x (y - x) points to the left of the direction. With normal (0, 0, 1), x at the origin
    // and y at (1, 0, 0) it is (0, 1, 0), so p = (0, 2, 0) gives 2 and lies left.
    return ((normal & (y - x)) | (p - x)) >= 0;
}

bool SamePoint(const DEVORU& a, const DEVORU& b)
{
    const DEVORU d = a - b;
    return (d | d) <= kCrossingTolerance * kCrossingTolerance;
}

// Every node of the ring but x and y (x itself lies on the line) lies left
// of x -> y.
bool AllLeftOf(RING_NODE* x, RING_NODE* y, const DEVORU& normal)
{
    // Nodes that share a point with x or y give a product of 0 and do not spoil the result.
    for (RING_NODE* p = y->next; p != y; p = p->next)
        if (p != x && !LiesLeft(normal, *x->point, *y->point, *p->point))
            return false;
    return true;
}

// The unit normal (p - previous) x (next - p) at the first node of the ring
// whose neighbours do not lie on one line with it; false when none.
bool RingNormal(const POINT_RING& ring, DEVORU& normal)
{
    RING_NODE* node = ring.head;
    if (!node)
        return false;
    do {
        // For a convex ring the normal follows the winding, so its inside lies left of the edges
        // as LiesLeft sees it.
        const DEVORU in = *node->point - *node->previous->point, out = *node->next->point - *node->point;
        const DEVORU n = in & out;
        const double length2 = n | n;
        // The squared length of the product is compared with the squared edge lengths, so the test
        // bounds the sine of the angle (about 1e-12) whatever the size of the ring. Edges of zero
        // length fail it.
        if (length2 > 1e-24 * (in | in) * (out | out) && length2 > 0) {
            normal = n / std::sqrt(length2);
            return true;
        }
        node = node->next;
    } while (node != ring.head);
    return false;
}

// Deletes the lone chain of nodes from first up to and including last.
void DeleteChain(RING_NODE* first, RING_NODE* last)
{
    // The caller must have cut the chain out of its ring first. The successor and the end test are
    // taken before the node is deleted.
    for (RING_NODE* node = first;;) {
        RING_NODE* following = node->next;
        const bool end = node == last;
        delete node;
        if (end)
            return;
        node = following;
    }
}

}  // namespace

void POINT_RING::free()
{
    if (!head || borrowed)
        return;
    RING_NODE* node = head;
    do {
        RING_NODE* following = node->next;
        delete node;
        node = following;
    } while (node != head);
    head = nullptr;
}

// Moves the points through the nodes' pointers, so translating a borrowed ring moves the points of
// their owner.
void POINT_RING::translate(const DEVORU& v)
{
    if (!head)
        return;
    RING_NODE* node = head;
    do {
        *node->point = *node->point + v;
        node = node->next;
    } while (node != head);
}

void POINT_RING::append(const DEVORU& p)
{
    auto* node = new RING_NODE;
    node->value = p;
    // The node points into itself, so a plain copy of it would still refer to the original's
    // value.
    node->point = &node->value;
    node->next = node->previous = node;
    if (!head)
        head = node;
    else
        InsertAfter(head->previous, node);
}

int POINT_RING::count() const
{
    int n = 0;
    if (RING_NODE* node = head)
        do {
            ++n;
            node = node->next;
        } while (node != head);
    return n;
}

std::vector<DEVORU> POINT_RING::points() const
{
    std::vector<DEVORU> out;
    if (RING_NODE* node = head)
        do {
            out.push_back(*node->point);
            node = node->next;
        } while (node != head);
    return out;
}

// Lays a ring over the contour's own point array without copying points. The nodes live in a
// vector, so the ring is marked borrowed to keep free() from deleting them, and it is usable as
// long as the contour keeps its array.
CONTOUR_RING_VIEW::CONTOUR_RING_VIEW(SECTION_CONTOUR& contour) : nodes_(static_cast<size_t>(contour.pointCount()))
{
    ring.borrowed = 1;
    const size_t n = nodes_.size();
    DEVORU* points = contour.pointData();
    for (size_t i = 0; i < n; ++i) {
        nodes_[i].point = points + i;
        nodes_[i].next = &nodes_[(i + 1) % n];
        // Adding n before subtracting 1 keeps the unsigned index from wrapping: with 4 points,
        // node 0 gets 3 as its previous. A single point is linked to itself.
        nodes_[i].previous = &nodes_[(i + n - 1) % n];
    }
    ring.head = n ? nodes_.data() : nullptr;
}

void CROSSING_LIST::clear()
{
    while (head) {
        RING_CROSSING* following = head->next;
        delete head;
        head = following;
    }
}

// The list takes the crossing over; clear() and remove() delete it.
void CROSSING_LIST::pushFront(RING_CROSSING* crossing)
{
    crossing->next = head;
    head = crossing;
}

void CROSSING_LIST::remove(RING_CROSSING* crossing)
{
    if (!crossing)
        return;
    // Walking over the links instead of the elements lets the head be removed like any other. A
    // crossing that is not in the list is neither unlinked nor deleted.
    for (RING_CROSSING** at = &head; *at; at = &(*at)->next)
        if (*at == crossing) {
            *at = crossing->next;
            delete crossing;
            return;
        }
}

int CROSSING_LIST::count() const
{
    int n = 0;
    for (const RING_CROSSING* c = head; c; c = c->next)
        ++n;
    return n;
}

// Solves p0 + s * dA = q0 + u * dB in a coordinate plane. For p0 (0, 0), dA (2, 0), q0 (1, -1) and
// dB (0, 2), det is -4, s and u are both 0.5 and the point is (1, 0). On 1 the caller owns the new
// crossing; on 0 out is untouched.
int CrossRingEdges(RING_NODE* edgeA, RING_NODE* edgeB, RING_CROSSING*& out)
{
    const DEVORU& p0 = *edgeA->point;
    const DEVORU& q0 = *edgeB->point;
    const DEVORU dA = *edgeA->next->point - p0, dB = *edgeB->next->point - q0, w = q0 - p0;
    // Coordinate pairs (i, j) in the order x-y, y-z, x-z.
    static const int kPairs[3][2] = {{0, 1}, {1, 2}, {0, 2}};
    auto at = [](const DEVORU& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; };
    for (const auto& pair : kPairs) {
        const int i = pair[0], j = pair[1];
        const double det = at(dA, j) * at(dB, i) - at(dA, i) * at(dB, j);
        // In this projection the edges are parallel or seen end on, so the next pair is tried.
        // Edges parallel in space fail all three and give no crossing, even when they overlap.
        if (std::fabs(det) <= kCrossingTolerance)
            continue;
        const double s = (at(dB, i) * at(w, j) - at(dB, j) * at(w, i)) / det;
        const double u = (at(dA, i) * at(w, j) - at(dA, j) * at(w, i)) / det;
        // The first usable pair decides, and the third coordinate is not compared, which relies on
        // both rings lying in one plane. The slack lets a crossing at a corner count on both edges
        // that meet there.
        if (!(s > -kCrossingTolerance && s < 1 + kCrossingTolerance) ||
            !(u >= -kCrossingTolerance && u <= 1 + kCrossingTolerance))
            return 0;
        out = new RING_CROSSING;
        out->position = s;
        out->edgeA = edgeA;
        out->edgeB = edgeB;
        out->point = p0 + dA * s;
        return 1;
    }
    return 0;
}

// A line meets a convex ring in at most two places, so an edge of a keeps just its two outermost
// crossings. Positions arriving as 0.6, 0.2, 0.4, 0.9 leave 0.2 and 0.9.
std::unique_ptr<CROSSING_LIST> FindRingCrossings(const POINT_RING& a, const POINT_RING& b)
{
    auto list = std::make_unique<CROSSING_LIST>();
    if (!a.head || !b.head)
        return list;
    RING_NODE* edgeA = a.head;
    do {
        // The crossings of least and of largest position on this edge.
        RING_CROSSING *least = nullptr, *largest = nullptr;
        RING_NODE* edgeB = b.head;
        do {
            RING_CROSSING* c = nullptr;
            if (CrossRingEdges(edgeA, edgeB, c)) {
                if (!least) {
                    least = c;
                } else if (c->position == least->position || (largest && c->position == largest->position)) {
                    delete c;
                } else if (c->position < least->position) {
                    // With a largest already known, the old least now lies between the two and is
                    // dropped; otherwise it becomes the largest.
                    if (largest)
                        delete least;
                    else
                        largest = least;
                    least = c;
                } else if (!largest || c->position > largest->position) {
                    delete largest;
                    largest = c;
                } else {
                    delete c;
                }
            }
            edgeB = edgeB->next;
        } while (edgeB != b.head);
        if (least)
            list->pushFront(least);
        if (largest)
            list->pushFront(largest);
        edgeA = edgeA->next;
    } while (edgeA != a.head);
    // A corner lying on the other ring is found from both of its edges, and such repeats would
    // spoil the count of crossings that IntersectConvexRings goes by.
    DropNearCrossings(*list);
    return list;
}

void DropNearCrossings(CROSSING_LIST& list)
{
    for (RING_CROSSING* c = list.head; c;) {
        bool near = false;
        for (const RING_CROSSING* later = c->next; later && !near; later = later->next)
            near = SamePoint(later->point, c->point);
        if (near) {
            list.remove(c);
            // remove() has deleted c, so the walk starts again from the head. It ends because the
            // list gets shorter with each restart. Of crossings at one point, the one furthest
            // back stays.
            c = list.head;
        } else {
            c = c->next;
        }
    }
}

int IsInsideConvexRing(const DEVORU& point, const POINT_RING& ring)
{
    if (ring.count() < 3)
        return 0;
    RING_NODE* q = ring.head;
    do {
        const DEVORU e = *q->next->point - *q->point, d = *q->point - point;
        // What remains of d is the way from the point straight to the edge's line. In a convex
        // ring the edge arriving at q runs outwards towards that line, so an inner point gives a
        // product of at least 0. For the edge (1, 0) to (1, 1) of the unit square, (0.25, 0.5)
        // gives 0.75 and (2, 0.5) gives -1. Points on the line count as inside, and the winding
        // does not matter.
        const DEVORU across = d - ProjectOnto(e, d, "is inside");
        if ((across | (*q->point - *q->previous->point)) < 0)
            return 0;
        q = q->next;
    } while (q != ring.head);
    return 1;
}

// Orders the nodes into their convex hull about the normal, in place, and returns the new head.
// Nodes that are not corners of the hull are deleted, so the ring must own nodes made with new.
// The corners of a square with its centre among them come back as the four corners. Rings of up to
// two nodes are returned unchanged.
RING_NODE* WrapConvexRing(RING_NODE* start, const DEVORU& normal)
{
    if (!start || start->next == start || start->next->next == start)
        return start;
    // The first hull edge: a start that has a node every other lies left
    // of, within one turn round the ring.
    RING_NODE* s = start;
    RING_NODE* first = nullptr;
    // An inner point has no node that leaves all the others on its left, so the start moves on
    // until one is found. If a whole turn finds none, the ring is left as it was.
    do {
        for (RING_NODE* c = s->next; c != s && !first; c = c->next)
            if (AllLeftOf(s, c, normal))
                first = c;
        if (!first)
            s = s->next;
    } while (!first && s != start);
    if (!first)
        return start;
    // From here the ring has two parts: the placed hull from s to last, then the nodes still to be
    // judged, up to s.
    MoveAfter(s, first);
    RING_NODE* last = first;
    // The next edges among the nodes not yet placed, between last and s.
    while (last->next != s) {
        RING_NODE* k = nullptr;
        for (RING_NODE* c = last->next; c != s && !k; c = c->next)
            if (AllLeftOf(last, c, normal))
                k = c;
        // A node at the start's point closes the ring: further nodes at
        // the corners' points would wind it a second time.
        if (!k || SamePoint(*k->point, *s->point))
            break;
        MoveAfter(last, k);
        last = k;
    }
    if (last->next != s) {
        RING_NODE* cutFirst = last->next;
        // Read before s->previous is overwritten, since it is the only way to the end of the
        // leftover chain.
        RING_NODE* cutLast = s->previous;
        last->next = s;
        s->previous = last;
        DeleteChain(cutFirst, cutLast);
    }
    return s;
}

// The corners of the common area are the crossings and the corners of one ring inside the other.
// Unit squares shifted by (0.5, 0.5) give the crossings (1, 0.5) and (0.5, 1) and the corners (1,
// 1) and (0.5, 0.5). Points are collected in no useful order; the wrap sorts them about the normal
// of a, whichever way b winds. The result owns copies of the points.
std::unique_ptr<POINT_RING> BuildRingIntersection(const POINT_RING& a, const POINT_RING& b,
                                                  const CROSSING_LIST& crossings)
{
    auto result = std::make_unique<POINT_RING>();
    DEVORU normal;
    // A ring a whose points all lie on one line has no normal, and the result is then empty.
    if (!RingNormal(a, normal))
        return result;
    // A point already collected (a crossing at a corner, a corner of both
    // rings) is taken once: the wrap would wind twice round repeats.
    std::vector<DEVORU> taken;
    auto take = [&](const DEVORU& p) {
        for (const DEVORU& q : taken)
            if (SamePoint(p, q))
                return;
        taken.push_back(p);
        result->append(p);
    };
    for (const RING_CROSSING* c = crossings.head; c; c = c->next)
        take(c->point);
    for (const POINT_RING* ring : {&a, &b}) {
        const POINT_RING& other = ring == &a ? b : a;
        if (RING_NODE* node = ring->head)
            do {
                if (IsInsideConvexRing(*node->point, other))
                    take(*node->point);
                node = node->next;
            } while (node != ring->head);
    }
    result->head = WrapConvexRing(result->head, normal);
    return result;
}

std::unique_ptr<POINT_RING> IntersectConvexRings(const POINT_RING& a, const POINT_RING& b)
{
    auto empty = std::make_unique<POINT_RING>();
    // With at least two nodes, head->next below is a second corner and not the head again.
    if (a.count() < 2 || b.count() < 2)
        return empty;
    const std::unique_ptr<CROSSING_LIST> crossings = FindRingCrossings(a, b);
    if (crossings->count() >= 2)
        return BuildRingIntersection(a, b, *crossings);
    // Fewer than two crossings mean that the rings are apart, touch, or lie one within the other.
    // Two neighbouring corners are tested because one alone may merely touch the other ring from
    // outside.
    for (const POINT_RING* ring : {&a, &b}) {
        const POINT_RING& other = ring == &a ? b : a;
        if (IsInsideConvexRing(*ring->head->point, other) && IsInsideConvexRing(*ring->head->next->point, other)) {
            // The result shares the nodes of the inner ring, so it must not outlive that ring, and
            // translating it moves that ring's points too.
            auto view = std::make_unique<POINT_RING>();
            view->borrowed = 1;
            view->head = ring->head;
            return view;
        }
    }
    return empty;
}
