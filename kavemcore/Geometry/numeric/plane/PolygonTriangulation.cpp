/*
 * Polygons are cut into triangles in two ways: ear clipping into linked half-edges followed by
 * weight-driven edge flips, or a table search over the possible splits that needs no geometry but
 * the weight. Weights score a triangle by its vertex indices and a combiner merges scores, so the
 * small functions near the end merely pair the two. The half-edge count m doubles as the marker
 * for a missing twin, and origin n marks a triangle already read out. Reading triangles out
 * therefore destroys the half-edges and must come last. The convex decomposition starts from the
 * flipped triangles and removes diagonals between them.
 */
#include "Geometry/numeric/plane/PolygonTriangulation.h"

#include "Geometry/base/Arrays.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

namespace {

inline double stripCross(double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; }

// Twice the signed area, positive for a counter-clockwise triangle: (0,0), (1,0), (0,1) gives 1.
// The weights below take their sign from it.
inline double doubleArea(const DEVORU2* p, int i, int j, int k)
{
    return (p[i].x - p[k].x) * (p[j].y - p[i].y) - (p[i].y - p[k].y) * (p[j].x - p[i].x);
}

// A block count that a fixed array can hold.
int stripBlockCount(size_t n)
{
    // The table of TriangulateOptimal has n(n - 1) / 2 cells, so n = 65536 still passes with
    // 2147450880 while n = 65537 throws.
    if (n > size_t(INT_MAX))
        throw std::bad_alloc();
    return static_cast<int>(n);
}

bool triangulable(int n) { return n >= 3 && n <= MAX_TRIANGULATED_CORNERS; }

// The side value of q for the directed edge u -> v: positive on the left.
inline double side(const DEVORU2& u, const DEVORU2& v, const DEVORU2& q)
{
    return stripCross(v.x - u.x, v.y - u.y, q.x - v.x, q.y - v.y);
}

// Does the ring segment R -> Q overlap the triangle b, c, f? It does when
// no edge line of the triangle has both ends on its right (or on it) and the
// segment's line strictly separates the triangle's corners. sR holds R's
// side values for the edges b -> c, c -> f, f -> b.
bool overlaps(const DEVORU2& b, const DEVORU2& c, const DEVORU2& f, const DEVORU2& R, const DEVORU2& Q,
              const double sR[3])
{
    // Written as a negated "greater than", so a value that is not a number counts as not on the
    // left and the edge reports no overlap.
    if (!(sR[0] > 0 || side(b, c, Q) > 0))
        return false;
    if (!(sR[1] > 0 || side(c, f, Q) > 0))
        return false;
    if (!(sR[2] > 0 || side(f, b, Q) > 0))
        return false;
    const double qx = Q.x - R.x, qy = Q.y - R.y;
    // The three values tell on which side of the segment's line the corners lie. Just their spread
    // matters: a line that touches a corner or runs along an edge leaves lo or hi at 0 and does
    // not count.
    const double vb = stripCross(qx, qy, Q.x - b.x, Q.y - b.y);
    const double vc = stripCross(qx, qy, Q.x - c.x, Q.y - c.y);
    const double vf = stripCross(qx, qy, Q.x - f.x, Q.y - f.y);
    double lo = vb, hi = vb;
    if (vc < lo)
        lo = vc;
    if (vc > hi)
        hi = vc;
    if (vf < lo)
        lo = vf;
    if (vf > hi)
        hi = vf;
    return lo < 0 && hi > 0;
}

// A queued interior edge of the flip pass: key is its half-edge (raised by
// m once visited), value the combined weight of its two triangles.
class FLIP_NODE : public LIST_ITEM {
public:
    double value = 0;
};

// Appends the triangles of the half-edges in the order of their lowest
// half-edge; the origins of emitted half-edges are overwritten with n.
void emitTriangles(HALF_EDGE* he, int m, int n, TRIPLE_BUFFER& out)
{
    for (int e = 0; e < m; ++e) {
        // Real origins are 0 .. n - 1, so n can mark a triangle as written. After flips a
        // triangle's half-edges are no longer three neighbours in the block, hence the walk along
        // next.
        if (he[e].origin == n)
            continue;
        const int e1 = he[e].next, e2 = he[e1].next;
        INDEX_TRIPLE* t = out.addNew();
        *t = {{he[e].origin, he[e1].origin, he[e2].origin}};
        he[e].origin = he[e1].origin = he[e2].origin = n;
    }
}

// Ear clipping and flips into a fresh half-edge block; returns m.
int triangulateHalfEdges(const TRIANGLE_WEIGHT& weight, const WEIGHT_COMBINER& combiner, const DEVORU2* points, int n,
                         FIXED_ARRAY<HALF_EDGE>& halfEdges)
{
    // A polygon of n corners has n - 2 triangles of three half-edges each. Callers check n first,
    // since the size is meaningless below 3.
    halfEdges.resize(3 * n - 6);
    const int m = EarClipTriangulate(points, n, halfEdges.data);
    ImproveTriangulationByFlips(weight, combiner, halfEdges.data, m);
    return m;
}

// Sorts pairs ascending by key as unsigned numbers: quicksort around the
// middle element with an explicit stack of ranges, insertion sort for short
// ranges. The larger part waits on the stack, so 64 places always suffice.
void sortByKey(KEY_PAIR* a, int n)
{
    struct RANGE {
        int lo, hi;
    } stack[64];
    int top = 0;
    if (n > 1)
        stack[top++] = {0, n - 1};
    while (top > 0) {
        int lo = stack[top - 1].lo, hi = stack[top - 1].hi;
        --top;
        while (hi - lo + 1 > 40) {
            const uintptr_t pivot = a[lo + (hi - lo) / 2].key;
            int i = lo, j = hi;
            while (i <= j) {
                // Both scans stop at keys equal to the pivot, so they cannot run out of the range,
                // and long runs of equal keys are shared between the two parts.
                while (a[i].key < pivot)
                    ++i;
                while (a[j].key > pivot)
                    --j;
                if (i <= j) {
                    std::swap(a[i], a[j]);
                    ++i;
                    --j;
                }
            }
            // Work goes on with the smaller part, which is at most about half the range, so the
            // number of waiting ranges grows with the logarithm of n.
            if (j - lo < hi - i) {
                stack[top++] = {i, hi};
                hi = j;
            } else {
                stack[top++] = {lo, j};
                lo = i;
            }
        }
        // Also finishes ranges that were short from the start; a single element passes through
        // untouched.
        for (int i = lo + 1; i <= hi; ++i) {
            const KEY_PAIR x = a[i];
            int j = i - 1;
            while (j >= lo && a[j].key > x.key) {
                a[j + 1] = a[j];
                --j;
            }
            a[j + 1] = x;
        }
    }
}

// One corner of a piece ring of the convex decomposition.
struct CORNER {
    int vertex;
    int face;
    int next;
    int prev;
};

}  // namespace

// ---------------------------------------------------------------------------
// Weights

double TriangleDoubleArea::weight(int i, int j, int k) const { return doubleArea(p_, i, j, k); }

// Double area over the sum of the squared sides, so scale does not matter. The largest value is
// that of an equilateral triangle, about 0.289, and flat triangles give 0.
double TriangleShapeRatio::weight(int i, int j, int k) const
{
    const DEVORU2 &a = p_[i], &b = p_[j], &c = p_[k];
    const double ab = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    const double bc = (c.x - b.x) * (c.x - b.x) + (c.y - b.y) * (c.y - b.y);
    const double ca = (a.x - c.x) * (a.x - c.x) + (a.y - c.y) * (a.y - c.y);
    const double sum = ab + bc + ca;
    // Three coincident points, or coordinates that are not numbers, score 0 instead of dividing by
    // zero.
    if (!(sum > 0))
        return 0;
    return doubleArea(p_, i, j, k) / sum;
}

// At a corner the dot product is |u||v|cos and the double area |u||v|sin, so their quotient is the
// tangent. The double area is the same at the three corners, so the largest dot product belongs to
// the smallest angle. For (0,0), (4,0), (0,3) the dots are 0, 16 and 9, and the result is 12 / 16
// = 0.75.
double TriangleCornerTangent::weight(int i, int j, int k) const
{
    const DEVORU2 &a = p_[i], &b = p_[j], &c = p_[k];
    const double di = (b.x - a.x) * (c.x - a.x) + (b.y - a.y) * (c.y - a.y);
    const double dj = (c.x - b.x) * (a.x - b.x) + (c.y - b.y) * (a.y - b.y);
    const double dk = (a.x - c.x) * (b.x - c.x) + (a.y - c.y) * (b.y - c.y);
    double d = di;
    if (dj > d)
        d = dj;
    if (dk > d)
        d = dk;
    if (!(d > 0))
        return 0;
    return doubleArea(p_, i, j, k) / d;
}

// The arc tangent keeps the order and sign of the tangent but turns it into radians, so that
// adding weights adds angles. It changes nothing for a comparison of single triangles.
double TriangleCornerAngle::weight(int i, int j, int k) const { return std::atan(tangent_.weight(i, j, k)); }

// ---------------------------------------------------------------------------
// Ear clipping

int EarClipTriangulate(const DEVORU2* p, int n, HALF_EDGE* he)
{
    // Walks the shrinking ring with b as the first corner of the candidate ear b, c, f. For an
    // accepted n it fills exactly m half-edges, however degenerate the polygon, because the last
    // mode clips unconditionally.
    if (!triangulable(n))
        return 0;
    const int m = 3 * n - 6;
    // The remaining ring: successor of each vertex, and the half-edge that
    // borders the ring edge leaving it (the marker while that is a side).
    INT_ARRAY succ(n), ringId(n);
    for (int i = 0; i < n; ++i) {
        succ.data[i] = i + 1 < n ? i + 1 : 0;
        ringId.data[i] = m;
    }
    int t = 0;
    // The twin is stored just on the newer triangle's side; the older half-edge keeps m. The flip
    // pass relies on this to queue each diagonal once. For a square cut at 0, 1, 2 first,
    // half-edge 2 runs 2 to 0 with twin m = 6, and half-edge 3 runs 0 to 2 with twin 2.
    auto emit = [&](int b, int c, int f, int twinBC, int twinCF, int twinFB) {
        const int e = 3 * t++;
        he[e] = {e + 1, twinBC, b, 0};
        he[e + 1] = {e + 2, twinCF, c, 0};
        he[e + 2] = {e, twinFB, f, 0};
        return e;
    };

    // Modes move forward and are not reset: an ear must first be clear of the ring, then merely
    // turn left, and at last anything is cut.
    enum {
        TESTED,
        UNTESTED,
        FAN
    } mode = TESTED;
    int count = n, b = 0, misses = 0;
    while (count > 3) {
        const int c = succ.data[b], f = succ.data[c];
        const DEVORU2 &B = p[b], &C = p[c], &F = p[f];
        const double ux = C.x - B.x, uy = C.y - B.y, vx = F.x - C.x, vy = F.y - C.y;
        const double turn = stripCross(ux, uy, vx, vy);
        bool clip;
        // A spike turns back on itself or has an edge of zero length, so cutting it loses no area.
        // A straight corner is not a spike and is passed over until its neighbours change.
        if (mode == FAN || (turn == 0 && !(ux * vx + uy * vy > 0))) {
            clip = true;  // fan, or a spike
        } else if (turn > 0) {
            clip = true;
            if (mode == TESTED) {
                // These are the side values of f itself: the turn for edge b to c, and 0 for the
                // two edges that end or start at f. The walk covers the ring from f round to b,
                // leaving out the ear's own two sides.
                double sR[3] = {turn, 0, 0};
                for (int r = f; r != b && clip; r = succ.data[r]) {
                    const int q = succ.data[r];
                    if (r != f) {
                        sR[0] = side(B, C, p[r]);
                        sR[1] = side(C, F, p[r]);
                        sR[2] = side(F, B, p[r]);
                    }
                    clip = !overlaps(B, C, F, p[r], p[q], sR);
                }
            }
        } else {
            clip = false;
        }
        if (clip) {
            // The new ring edge b to f is a diagonal, bordered by the ear's third half-edge e + 2.
            // That number becomes the twin for the triangle that later uses this edge.
            const int e = emit(b, c, f, ringId.data[b], ringId.data[c], m);
            succ.data[b] = f;
            ringId.data[b] = e + 2;
            --count;
            misses = 0;
            continue;
        }
        // After a clip b stays and is tried with its new successor; after a miss it moves on.
        // Misses equal to the ring size mean a full round found no ear under the current mode.
        b = c;
        if (++misses >= count) {
            mode = mode == TESTED ? UNTESTED : FAN;
            misses = 0;
        }
    }
    const int c = succ.data[b], f = succ.data[c];
    // The last three corners close the triangulation, so each of the three sides takes whatever
    // its ring edge borders, a diagonal or the marker m.
    emit(b, c, f, ringId.data[b], ringId.data[c], ringId.data[f]);
    return m;
}

// ---------------------------------------------------------------------------
// Edge flips

void ImproveTriangulationByFlips(const TRIANGLE_WEIGHT& weight, const WEIGHT_COMBINER& combiner, HALF_EDGE* he, int m)
{
    // With fewer than two triangles there is no diagonal to flip.
    if (m < 6 || m % 3 != 0)
        return;
    const int triangles = m / 3;
    // Flipping moves half-edges between triangles, so the slot is looked up rather than taken as e
    // / 3.
    INT_ARRAY slot(m);  // triangle slot of each half-edge
    DOUBLE_ARRAY slotWeight(triangles);
    for (int t = 0; t < triangles; ++t) {
        slot.data[3 * t] = slot.data[3 * t + 1] = slot.data[3 * t + 2] = t;
        slotWeight.data[t] = weight.weight(he[3 * t].origin, he[3 * t + 1].origin, he[3 * t + 2].origin);
    }
    auto edgeValue = [&](int e) {
        return combiner.combine(slotWeight.data[slot.data[e]], slotWeight.data[slot.data[he[e].twin]]);
    };

    int interior = 0;
    for (int e = 0; e < m; ++e)
        if (he[e].twin != m)
            ++interior;
    // The queue links nodes that live in this array, which is declared earlier and so outlives it.
    FIXED_ARRAY<FLIP_NODE> nodes(interior);
    FIXED_ARRAY<FLIP_NODE*> nodeOf(m);
    for (int e = 0; e < m; ++e)
        nodeOf.data[e] = nullptr;
    REF_LIST queue;
    for (int e = 0, k = 0; e < m; ++e) {
        if (he[e].twin == m)
            continue;
        FLIP_NODE* node = nodes.data + k++;
        node->key = e;
        node->value = edgeValue(e);
        // Both half-edges of a diagonal lead to the same node, so a neighbouring triangle finds it
        // from whichever side it holds. Polygon sides keep a null node.
        nodeOf.data[e] = nodeOf.data[he[e].twin] = node;
        queue.addLast(node);
    }

    for (FLIP_NODE* node = static_cast<FLIP_NODE*>(queue.fPtr); node;) {
        const int e = node->key;
        const int en = he[e].next, enn = he[en].next;
        // The diagonal runs a to b, with c the third corner on e's side and d the one on its
        // twin's. Flipping replaces it by c to d.
        const int et = he[e].twin, tn = he[et].next, tnn = he[tn].next;
        const int a = he[e].origin, b = he[en].origin, c = he[enn].origin, d = he[tnn].origin;
        // Corners are listed in the direction of the existing triangles, so in a quadrilateral
        // that is not convex one of the two weights of this file's signed kinds turns negative.
        const double w1 = weight.weight(d, b, c);
        const double w2 = weight.weight(c, a, d);
        const double value = combiner.combine(w1, w2);
        // Strictly greater, so that equally good diagonals are left alone and cannot flip back and
        // forth.
        if (value > node->value) {
            // e: c -> d in (c, d, b); et: d -> c in (d, c, a).
            he[e].origin = c;
            he[e].next = tnn;
            he[tnn].next = en;
            he[en].next = e;
            he[et].origin = d;
            he[et].next = enn;
            he[enn].next = tn;
            he[tn].next = et;
            // One half-edge changes sides in each direction: tnn joins e's triangle and enn joins
            // its twin's. Slots must be right before the weights and neighbour values below are
            // refreshed.
            slot.data[tnn] = slot.data[e];
            slot.data[enn] = slot.data[et];
            slotWeight.data[slot.data[e]] = w1;
            slotWeight.data[slot.data[et]] = w2;
            node->value = value;
            // The four outer edges now border other triangles, so their values are stale. Those
            // already visited get their plain key back and go to the end of the queue for another
            // look.
            for (const int outer : {enn, en, tnn, tn}) {
                FLIP_NODE* q = nodeOf.data[outer];
                if (!q)
                    continue;
                if (q->key >= m) {
                    q->key -= m;
                    queue.cPtr = q;
                    queue.addLast(queue.removeCurrent());
                }
                q->value = edgeValue(q->key);
            }
        }
        // Marks the node as visited while leaving it in the list. The end test comes after the
        // requeuing, so nodes just added behind this one are still reached.
        node->key += m;
        if (node == queue.lPtr)
            break;
        node = static_cast<FLIP_NODE*>(node->nextPtr);
    }
}

// ---------------------------------------------------------------------------
// Triangulators

TRIPLE_BUFFER& TriangulateByFlips(const TRIANGLE_WEIGHT& weight, const WEIGHT_COMBINER& combiner, const DEVORU2* points,
                                  int n, TRIPLE_BUFFER& triangles)
{
    triangles.setCount(0);
    if (!triangulable(n))
        return triangles;
    FIXED_ARRAY<HALF_EDGE> he;
    const int m = triangulateHalfEdges(weight, combiner, points, n, he);
    emitTriangles(he.data, m, n, triangles);
    return triangles;
}

// Solves each chain j .. c, closed by the edge from c to j, from its shorter chains: the triangle
// j, k, c splits it in two. Time grows with the cube of n and memory with its square. The weight
// must accept indices up to n - 1.
TRIPLE_BUFFER& TriangulateOptimal(const TRIANGLE_WEIGHT& weight, const WEIGHT_COMBINER& combiner, int n,
                                  TRIPLE_BUFFER& triangles)
{
    triangles.setCount(0);
    if (n <= 2)
        return triangles;
    if (n == 3) {
        *triangles.addNew() = {{0, 1, 2}};
        return triangles;
    }
    // Chain j .. c at c (c - 1) / 2 + j.
    const size_t cells = size_t(n) * size_t(n - 1) / 2;
    DOUBLE_ARRAY value(stripBlockCount(cells));
    INT_ARRAY split(stripBlockCount(cells));
    // Valid for j < c, and packs the pairs without gaps: for n = 4, (0,1) is cell 0, (1,3) is cell
    // 4 and (2,3) is cell 5, the last of 6.
    auto at = [](int j, int c) { return size_t(c) * size_t(c - 1) / 2 + size_t(j); };
    for (int j = 0; j + 2 < n; ++j) {
        value.data[at(j, j + 2)] = weight.weight(j, j + 1, j + 2);
        split.data[at(j, j + 2)] = j + 1;
    }
    // Chains are filled by increasing length, so the shorter ones read below are ready.
    for (int span = 3; span < n; ++span) {
        for (int j = 0; j + span < n; ++j) {
            const int c = j + span;
            // Cells of plain sides j .. j + 1 are not filled in. The splits next to either end
            // therefore combine one sub-chain instead of two.
            int best = j + 1;
            double bestValue = combiner.combine(weight.weight(j, j + 1, c), value.data[at(j + 1, c)]);
            for (int k = j + 2; k < c; ++k) {
                const double w = weight.weight(j, k, c);
                const double v = k == c - 1
                    ? combiner.combine(w, value.data[at(j, k)])
                    : combiner.combine(w, combiner.combine(value.data[at(j, k)], value.data[at(k, c)]));
                // On a tie the smallest k stays, so the result does not depend on anything but the
                // weights.
                if (v > bestValue) {
                    bestValue = v;
                    best = k;
                }
            }
            value.data[at(j, c)] = bestValue;
            split.data[at(j, c)] = best;
        }
    }
    // Pending chains are disjoint apart from their ends: at most n / 2.
    INT_ARRAY stack(2 * (n / 2 + 1));
    int top = 0;
    stack.data[top++] = 0;
    stack.data[top++] = n - 1;
    while (top > 0) {
        const int c = stack.data[--top];
        const int j = stack.data[--top];
        const int s = split.data[at(j, c)];
        *triangles.addNew() = {{j, s, c}};
        // A part spanning a single side holds no triangle. The left part is pushed last and so is
        // written out first, right after its parent.
        if (c - s >= 2) {
            stack.data[top++] = s;
            stack.data[top++] = c;
        }
        if (s - j >= 2) {
            stack.data[top++] = j;
            stack.data[top++] = s;
        }
    }
    return triangles;
}

// The signed areas of the triangles add up to that of the polygon, so a clockwise polygon has at
// least one triangle that is not positive and fails under the signed weights here.
bool TriangulationIsPositive(const TRIANGLE_WEIGHT& weight, const DEVORU2* points, int n)
{
    if (!triangulable(n))
        return false;
    FIXED_ARRAY<HALF_EDGE> he;
    const int m = triangulateHalfEdges(weight, CombineMin(), points, n, he);
    for (int e = 0; e < m; ++e) {
        if (he.data[e].origin == n)
            continue;
        const int e1 = he.data[e].next, e2 = he.data[e1].next;
        // A weight of 0 or one that is not a number fails too, so flat triangles are enough for
        // false.
        if (!(weight.weight(he.data[e].origin, he.data[e1].origin, he.data[e2].origin) > 0))
            return false;
        he.data[e].origin = he.data[e1].origin = he.data[e2].origin = n;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Convex decomposition

void ConvexDecomposePolygon(const DEVORU2* points, int n, LIST& pieces)
{
    // Nothing to decompose: the list is cut down to one piece, reused if present, holding the
    // indices 0 .. n - 1. For n = 0 that piece is empty.
    if (n <= 3) {
        while (pieces.listSize > 1)
            delete pieces.removeLast();
        if (!pieces.listSize)
            pieces.addLast(new LIST);
        LIST* piece = static_cast<LIST*>(pieces.fPtr);
        piece->deleteAll();
        for (int i = 0; i < n; ++i) {
            LIST_ITEM* item = new LIST_ITEM;
            item->key = i;
            piece->addLast(item);
        }
        return;
    }
    // From here on the list is rebuilt, so a polygon with too many corners leaves it empty.
    pieces.deleteAll();
    if (!triangulable(n))
        return;
    const TriangleCornerTangent tangent(points);
    const TriangleDoubleArea area(points);
    TRIPLE_BUFFER triangles;
    {
        // The half-edges serve just to obtain the triples, and the scope ends their life before
        // the corner arrays are made.
        FIXED_ARRAY<HALF_EDGE> he;
        const int m = triangulateHalfEdges(tangent, CombineMin(), points, n, he);
        triangles.reallocate(static_cast<uint32_t>(n - 2));
        emitTriangles(he.data, m, n, triangles);
    }
    const int faces = static_cast<int>(triangles.count);

    // Corner 3f + i of face f sits at vertex i of triangle f; its outgoing
    // side runs to the next corner. Diagonals are collected once per side,
    // the side starting at the smaller vertex in the first array.
    FIXED_ARRAY<CORNER> corners(3 * faces);
    INT_ARRAY anchor(faces);  // a live corner of each face, -1 once merged away
    // A polygon of n corners has n - 3 diagonals, and each contributes one side to each half of
    // the block.
    FIXED_ARRAY<KEY_PAIR> keyBlock(2 * (n - 3));
    BOUNDED_ARRAY<KEY_PAIR> lower(keyBlock.data, static_cast<uint32_t>(n - 3));
    BOUNDED_ARRAY<KEY_PAIR> upper(keyBlock.data + (n - 3), static_cast<uint32_t>(n - 3));
    for (int f = 0; f < faces; ++f) {
        anchor.data[f] = 3 * f;
        for (int i = 0; i < 3; ++i) {
            const int id = 3 * f + i;
            const int u = triangles.data[f].index[i], w = triangles.data[f].index[(i + 1) % 3];
            corners.data[id] = {u, f, 3 * f + (i + 1) % 3, 3 * f + (i + 2) % 3};
            if (w == u + 1 || (u == n - 1 && w == 0))
                continue;  // a polygon side
            const int lo = u < w ? u : w, hi = u < w ? w : u;
            // The key names the unordered vertex pair, since hi < n: with n = 6, the diagonal 1 to
            // 4 gives 4 + 6 * 1 = 10 from both sides. After sorting, its two sides stand at the
            // same index.
            const KEY_PAIR pair = {uintptr_t(hi) + uintptr_t(n) * uintptr_t(lo), id};
            *(u < w ? lower : upper).addNew() = pair;
        }
    }
    sortByKey(lower.data, static_cast<int>(lower.count));
    sortByKey(upper.data, static_cast<int>(upper.count));

    CORNER* k = corners.data;
    const uint32_t diagonals = lower.count < upper.count ? lower.count : upper.count;
    for (uint32_t i = 0; i < diagonals; ++i) {
        const int p = lower.data[i].value;  // u -> w in face F1
        const int q = upper.data[i].value;  // w -> u in face F2
        const int u = k[p].vertex, w = k[q].vertex;
        // Only the two sides of one diagonal between two faces can go (a
        // degenerate triangulation may pair them otherwise).
        if (lower.data[i].key != upper.data[i].key || k[k[p].next].vertex != w || k[k[q].next].vertex != u ||
            k[p].face == k[q].face)
            continue;
        const int p1 = k[p].next, q1 = k[q].next;  // w in F1, u in F2
        // Without the diagonal, the corner at u lies between the vertex before it in F1 and the
        // one after it in F2, and likewise at w. Both must turn left or run straight, or the
        // merged piece would not be convex. In the square 0, 1, 2, 3 the diagonal 0 to 2 passes
        // both tests and goes.
        if (!(area.weight(k[k[p].prev].vertex, u, k[k[q1].next].vertex) >= 0) ||
            !(area.weight(k[k[q].prev].vertex, w, k[k[p1].next].vertex) >= 0))
            continue;
        // Splice the rings round the diagonal; p and q drop out.
        const int pp = k[p].prev, qp = k[q].prev;
        // F1 now continues at u into F2's ring, and F2 returns at w into F1's. One corner per
        // vertex remains, q1 for u and p1 for w.
        k[pp].next = q1;
        k[q1].prev = pp;
        k[qp].next = p1;
        k[p1].prev = qp;
        const int f1 = k[p].face, f2 = k[q].face;
        const int kept = f1 < f2 ? f1 : f2, gone = f1 < f2 ? f2 : f1;
        // Later diagonals compare face numbers, so the whole merged ring must carry the kept one;
        // otherwise a piece could be joined to itself.
        int c = q1;
        do {
            k[c].face = kept;
            c = k[c].next;
        } while (c != q1);
        // The old anchors may have been p or q, which are no longer in any ring, so a corner known
        // to be in it takes over.
        anchor.data[kept] = q1;
        anchor.data[gone] = -1;
    }

    for (int f = 0; f < faces; ++f) {
        if (anchor.data[f] < 0)
            continue;
        int start = anchor.data[f];
        // Each piece is written from its smallest vertex index on, in ring direction, so the
        // output does not depend on which corner the anchor happens to be.
        for (int c = k[start].next; c != anchor.data[f]; c = k[c].next)
            if (k[c].vertex < k[start].vertex)
                start = c;
        LIST* piece = new LIST;
        pieces.addLast(piece);
        int c = start;
        do {
            LIST_ITEM* item = new LIST_ITEM;
            item->key = k[c].vertex;
            piece->addLast(item);
            c = k[c].next;
        } while (c != start);
    }
}

// ---------------------------------------------------------------------------
// Fixed combinations

TRIPLE_BUFFER& TriangulateMaxMinArea(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles)
{
    // The weight and combiner are temporaries passed by reference; they live until the end of the
    // full expression, which covers the call.
    return TriangulateByFlips(TriangleDoubleArea(points), CombineMin(), points, n, triangles);
}

TRIPLE_BUFFER& TriangulateMaxMinShape(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles)
{
    return TriangulateByFlips(TriangleShapeRatio(points), CombineMin(), points, n, triangles);
}

TRIPLE_BUFFER& TriangulateMaxShapeSum(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles)
{
    return TriangulateByFlips(TriangleShapeRatio(points), CombinePositiveSum(), points, n, triangles);
}

TRIPLE_BUFFER& TriangulateMaxMinCornerTangent(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles)
{
    return TriangulateByFlips(TriangleCornerTangent(points), CombineMin(), points, n, triangles);
}

TRIPLE_BUFFER& TriangulateMaxCornerAngleSum(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles)
{
    return TriangulateByFlips(TriangleCornerAngle(points), CombinePositiveSum(), points, n, triangles);
}

TRIPLE_BUFFER& OptimalTriangulationMaxMinArea(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles)
{
    // Takes the table search, so the weight alone sees the points, and the limit on corners is
    // that of the table instead of triangulable.
    return TriangulateOptimal(TriangleDoubleArea(points), CombineMin(), n, triangles);
}

TRIPLE_BUFFER& OptimalTriangulationMaxMinShape(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles)
{
    return TriangulateOptimal(TriangleShapeRatio(points), CombineMin(), n, triangles);
}

TRIPLE_BUFFER& OptimalTriangulationMaxShapeSum(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles)
{
    return TriangulateOptimal(TriangleShapeRatio(points), CombinePositiveSum(), n, triangles);
}

TRIPLE_BUFFER& OptimalTriangulationMaxMinCornerTangent(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles)
{
    return TriangulateOptimal(TriangleCornerTangent(points), CombineMin(), n, triangles);
}

TRIPLE_BUFFER& OptimalTriangulationMaxCornerAngleSum(const DEVORU2* points, int n, TRIPLE_BUFFER& triangles)
{
    return TriangulateOptimal(TriangleCornerAngle(points), CombinePositiveSum(), n, triangles);
}

bool IsPolygonPositiveByArea(const DEVORU2* points, int n)
{
    // True when the flipped triangles have positive area throughout. The shape and tangent
    // variants below steer the flips by other weights and so may end with different triangles.
    return TriangulationIsPositive(TriangleDoubleArea(points), points, n);
}

bool IsPolygonPositiveByShape(const DEVORU2* points, int n)
{
    return TriangulationIsPositive(TriangleShapeRatio(points), points, n);
}

bool IsPolygonPositiveByCornerTangent(const DEVORU2* points, int n)
{
    return TriangulationIsPositive(TriangleCornerTangent(points), points, n);
}

int TriangulatePolygon(const DEVORU2* points, int n, TRIANGLE2* out)
{
    if (!points || n < 3)
        return 0;
    // Room for n - 2 triangles, the number an n-gon splits into; out needs the same room, as
    // nothing may be discarded.
    std::vector<TRIANGLE2> all(static_cast<size_t>(n - 2));
    const int made = threeangulation(all.data(), points, n);
    int kept = 0;
    for (int i = 0; i < made; ++i) {
        // Each corner lies on two of the lines; an edge's length is the
        // distance between its two corners.
        const TRIANGLE2& t = all[static_cast<size_t>(i)];
        DEVORU2 corner[3];
        for (int e = 0; e < 3; ++e)
            corner[e] = lines_intersect(t.edges[e], t.edges[(e + 1) % 3]);
        // Corners e and e + 1 both lie on line e + 1, so their distance is that edge's length. The
        // negated test also discards triangles whose corners are not numbers, as from parallel
        // lines.
        bool shortEdge = false;
        for (int e = 0; e < 3 && !shortEdge; ++e) {
            const double dx = corner[e].x - corner[(e + 1) % 3].x;
            const double dy = corner[e].y - corner[(e + 1) % 3].y;
            shortEdge = !(std::sqrt(dx * dx + dy * dy) >= 1e-8);
        }
        if (!shortEdge)
            out[kept++] = t;
    }
    return kept;
}

// A hit is moved to the front, so a following query nearby finds it at once. The order of the
// caller's array changes, and the result is 1 or 0, not an index.
int PointInTriangles(TRIANGLE2* triangles, int count, const DEVORU2& p)
{
    for (int i = 0; triangles && i < count; ++i) {
        const TRIANGLE2& t = triangles[i];
        bool inside = true;
        // Edge normals point outwards, so inside means not positive on the three lines. The small
        // margin lets points on a shared edge count as inside.
        for (int e = 0; e < 3 && inside; ++e)
            inside = (t.edges[e].normal | p) + t.edges[e].c <= 1e-8;
        if (!inside)
            continue;
        // A copy is needed because t refers to slot i, which the shift overwrites. A hit at index
        // 2 turns A, B, C into C, A, B.
        const TRIANGLE2 hit = t;
        for (int k = i; k > 0; --k)
            triangles[k] = triangles[k - 1];
        triangles[0] = hit;
        return 1;
    }
    return 0;
}
