#include "Geometry/numeric/hull/ConvexHull.h"

#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/LinearSystems.h"
#include "Geometry/base/GrowableArray.h"

#include <climits>
#include <cmath>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

// Smallest score that keeps a point outside a start triangle.
constexpr double MIN_START_SCORE = 1e-12;

inline int Next3(int i) { return i == 2 ? 0 : i + 1; }
inline int Prev3(int i) { return i == 0 ? 2 : i - 1; }

// The order array while the start tetrahedron is chosen: the identity with
// a few entries swapped, kept aside so that a failed call leaves the
// caller's array as it was.
class StartOrder {
public:
    uint32_t at(uint32_t position) const
    {
        if (!(mask_ >> (position & 63) & 1))
            return position;  // not among the positions kept
        for (int k = 0; k < used_; ++k)
            if (positions_[k] == position)
                return values_[k];
        return position;
    }
    void swap(uint32_t a, uint32_t b)
    {
        if (a == b)
            return;
        const uint32_t va = at(a), vb = at(b);
        put(a, vb);
        put(b, va);
    }
    void writeTo(unsigned* order, uint32_t n) const
    {
        for (uint32_t k = 0; k < n; ++k)
            order[k] = k;
        for (int k = 0; k < used_; ++k)
            order[positions_[k]] = values_[k];
    }

private:
    void put(uint32_t position, uint32_t value)
    {
        for (int k = 0; k < used_; ++k)
            if (positions_[k] == position) {
                values_[k] = value;
                return;
            }
        positions_[used_] = position;
        values_[used_++] = value;
        mask_ |= uint64_t(1) << (position & 63);
    }

    // Five swaps at most, each adding at most two positions.
    uint32_t positions_[10];
    uint32_t values_[10];
    int used_ = 0;
    uint64_t mask_ = 0;  // bit p & 63 of every kept position p
};

struct EDGE_REF {
    int triangle;
    int edge;
};

// A point outside a triangle while the hull grows, with its coordinates, so
// that the walks over a triangle's points read one block in order. Its
// score is needed only while its triangle is queued, and is made then.
struct CONFLICT {
    DEVORU p;
    int key;  // input index
};

// A triangle while the hull grows; the caller's records are written once at
// the end. A triangle's points stand in one array, in the order of the
// linked lists they stand for: conflicts[front ..] and then
// conflicts[0 .. wrap), so that bringing the best point to the front and
// taking it out move nothing (wrap = front = 0 when the order is plain).
struct TRI {
    int v[3];
    int adj[3];
    int adjEdge[3];
    int heapPos;
    PLANE plane;
    std::vector<CONFLICT> conflicts;
    size_t front = 0;
    size_t wrap = 0;

    bool plain() const { return front == 0 && wrap == 0; }
    bool noConflicts() const { return conflicts.size() - front + wrap == 0; }
    // Calls f on every point in the list's order.
    template <class F>
    void forEach(F&& f) const
    {
        for (size_t k = front; k < conflicts.size(); ++k)
            f(conflicts[k]);
        for (size_t k = 0; k < wrap; ++k)
            f(conflicts[k]);
    }
    // Stores the points in the list's order from the array's start.
    void makePlain()
    {
        if (plain())
            return;
        conflicts.erase(conflicts.begin() + static_cast<std::ptrdiff_t>(wrap),
                        conflicts.begin() + static_cast<std::ptrdiff_t>(front));
        std::rotate(conflicts.begin(), conflicts.begin() + static_cast<std::ptrdiff_t>(wrap), conflicts.end());
        front = wrap = 0;
    }
};

// Room for points that the caller fills; it only grows.
class CONFLICT_BUFFER {
public:
    CONFLICT* room(size_t n)
    {
        if (n > capacity_) {
            capacity_ = std::max(n, 2 * capacity_);
            data_.reset(new CONFLICT[capacity_]);
        }
        return data_.get();
    }

private:
    std::unique_ptr<CONFLICT[]> data_;
    size_t capacity_ = 0;
};

struct HEAP_ENTRY {
    double key;
    int triangle;
};

// n := n minus its components along u and w, unless the two are nearly
// parallel.
void OrthogonalizeToEdges(const DEVORU& u, const DEVORU& w, double uu, double ww, DEVORU& n)
{
    const double uw = u | w;
    const double g = uu * ww - uw * uw;
    if (!(g > 1e-8 * uu * ww))
        return;
    const double un = u | n, wn = w | n;
    const double alpha = (ww * un - uw * wn) / g;
    const double beta = (uu * wn - uw * un) / g;
    n = n - alpha * u - beta * w;
}

class HullBuilder {
public:
    HullBuilder(const DEVORU* points, unsigned* order, uint32_t heapCapacity, const DEVORU& interior, double eps)
        : P_(points), order_(order), heapCapacity_(heapCapacity), E_(interior), eps_(eps)
    {
        heap_.resize(1);
    }

    const DEVORU& corner(const TRI& t, int k) const { return P_[order_[t.v[k]]]; }

    std::vector<TRI>& triangles() { return tri_; }
    // Queues the triangle by its point at place best of its plain list,
    // whose score is top; the list then starts at that point.
    void queue(int t, size_t best, double top);
    // Inserts the best point of the best triangle.
    void insertBest(uint32_t vertex);
    bool heapEmpty() const { return heapCount_ == 0; }

private:
    void requeue(int t);
    int pop();
    void removeFromHeap(TRI& t);
    void passConflictsAcrossEdge(int t, int edge);
    void setPlane(int t, const PLANE& from, const PLANE& outer, double h, const DEVORU& e);
    void flips();
    void place(uint32_t at, const HEAP_ENTRY& entry)
    {
        heap_[at] = entry;
        tri_[static_cast<size_t>(entry.triangle)].heapPos = static_cast<int>(at - 1);
    }
    // A max-heap from place 1: raise while the parent's key is strictly
    // smaller, lower while a child's is strictly larger, taking the right
    // child only when the left one's key is strictly smaller.
    void siftUp(uint32_t place);
    void siftDown(uint32_t place);

    const DEVORU* P_;
    unsigned* order_;
    std::vector<TRI> tri_;
    std::vector<HEAP_ENTRY> heap_;
    uint32_t heapCount_ = 0;
    uint32_t heapCapacity_;
    DEVORU E_;
    double eps_;
    GROWABLE_ARRAY<int> touched_;
    GROWABLE_ARRAY<EDGE_REF> edges_;
    CONFLICT_BUFFER kept_, passed_;  // a list being split
};

void HullBuilder::siftUp(uint32_t at)
{
    const HEAP_ENTRY moving = heap_[at];
    while (at > 1 && heap_[at / 2].key < moving.key) {
        place(at, heap_[at / 2]);
        at /= 2;
    }
    place(at, moving);
}

void HullBuilder::siftDown(uint32_t at)
{
    const HEAP_ENTRY moving = heap_[at];
    for (;;) {
        const uint64_t left = 2 * static_cast<uint64_t>(at);
        if (left > heapCount_)
            break;
        uint32_t child = static_cast<uint32_t>(left);
        if (child + 1 <= heapCount_ && heap_[child].key < heap_[child + 1].key)
            ++child;
        if (!(moving.key < heap_[child].key))
            break;
        place(at, heap_[child]);
        at = child;
    }
    place(at, moving);
}

void HullBuilder::queue(int t, size_t best, double top)
{
    TRI& tr = tri_[static_cast<size_t>(t)];
    if (tr.conflicts.empty())
        return;
    tr.front = tr.wrap = best;
    if (heapCount_ < heapCapacity_) {
        ++heapCount_;
        if (heap_.size() <= heapCount_)
            heap_.resize(heapCount_ + 1);
        heap_[heapCount_] = HEAP_ENTRY{top, t};
        siftUp(heapCount_);
    }
}

void HullBuilder::requeue(int t)
{
    TRI& tr = tri_[static_cast<size_t>(t)];
    // Listed twice among the touched triangles: queued already.
    if (tr.heapPos >= 0)
        return;
    if (tr.noConflicts())
        return;
    tr.makePlain();
    const DEVORU& n = tr.plane.normal;
    const double d = tr.plane.d;
    const double depth = -((n | E_) + d);
    // The first point of the highest score. With a positive depth a score
    // grows with the height, so only a point higher than all before it can
    // raise the best score.
    std::vector<CONFLICT>& list = tr.conflicts;
    size_t kept = 0, best = 0;
    double top = 0;
    if (depth > 0) {
        double highest = -HUGE_VAL;
        for (size_t k = 0; k < list.size(); ++k) {
            const CONFLICT c = list[k];
            const double height = (n | c.p) + d;
            const bool keep = height >= eps_;
            if (keep && height > highest) {
                const double score = height / depth;
                if (kept == 0 || score > top)
                    best = kept, top = score;
                highest = height;
            }
            list[kept] = c;  // kept only when counted
            kept += keep;
        }
    } else {
        for (size_t k = 0; k < list.size(); ++k) {
            const CONFLICT c = list[k];
            const double height = (n | c.p) + d;
            if (height >= eps_) {
                const double score = height / depth;
                if (kept == 0 || score > top)
                    best = kept, top = score;
                list[kept++] = c;
            }
        }
    }
    list.resize(kept);
    queue(t, best, top);
}

int HullBuilder::pop()
{
    const int top = heap_[1].triangle;
    heap_[1] = heap_[heapCount_];
    tri_[static_cast<size_t>(heap_[1].triangle)].heapPos = 0;
    tri_[static_cast<size_t>(top)].heapPos = -1;
    --heapCount_;
    if (heapCount_ > 0)
        siftDown(1);
    return top;
}

void HullBuilder::removeFromHeap(TRI& t)
{
    const uint32_t at = static_cast<uint32_t>(t.heapPos) + 1;
    t.heapPos = -1;
    if (at == heapCount_) {
        --heapCount_;
        return;
    }
    const double removed = heap_[at].key;
    place(at, heap_[heapCount_]);
    --heapCount_;
    if (!(heap_[at].key < removed))
        siftUp(at);
    else
        siftDown(at);
}

// Points beyond the wedge plane through E and the edge go to the neighbour
// across it, in their order.
void HullBuilder::passConflictsAcrossEdge(int t, int edge)
{
    TRI& tr = tri_[static_cast<size_t>(t)];
    const DEVORU q = corner(tr, edge) - E_;
    const DEVORU r = corner(tr, Next3(edge)) - E_;
    const DEVORU m = q & r;
    const double mE = m | E_;
    std::vector<CONFLICT>& src = tr.conflicts;
    TRI& across = tri_[static_cast<size_t>(tr.adj[edge])];
    across.makePlain();
    // Every point is written to both sides and counted on its own, which
    // spares a branch that the points' sides would make unforeseeable.
    const size_t count = src.size() - tr.front + tr.wrap;
    CONFLICT* passed = passed_.room(count);
    size_t kept = 0, moved = 0;
    if (tr.plain()) {
        for (size_t k = 0; k < count; ++k) {
            const CONFLICT c = src[k];
            const bool beyond = !((m | c.p) - mE >= 0);
            src[kept] = c;
            passed[moved] = c;
            kept += !beyond;
            moved += beyond;
        }
        src.resize(kept);
    } else {
        CONFLICT* keep = kept_.room(count);
        tr.forEach([&](const CONFLICT& c) {
            const bool beyond = !((m | c.p) - mE >= 0);
            keep[kept] = c;
            passed[moved] = c;
            kept += !beyond;
            moved += beyond;
        });
        src.assign(keep, keep + kept);
        tr.front = tr.wrap = 0;
    }
    across.conflicts.insert(across.conflicts.end(), passed, passed + moved);
}

// The plane of a new triangle: from the member of the pencil of `from` and
// `outer` that passes through e, made orthogonal to the triangle's two
// longer edges and placed midway between its corners.
void HullBuilder::setPlane(int t, const PLANE& from, const PLANE& outer, double h, const DEVORU& e)
{
    TRI& tr = tri_[static_cast<size_t>(t)];
    DEVORU n = outer.normal;
    if (L1Norm(outer.normal - from.normal) >= 1e-14)
        n = h * outer.normal - ((outer.normal | e) + outer.d) * from.normal;

    const DEVORU c0 = corner(tr, 0), c1 = corner(tr, 1), c2 = corner(tr, 2);
    const DEVORU edge[3] = {c0 - c1, c1 - c2, c2 - c0};
    const double len[3] = {edge[0] | edge[0], edge[1] | edge[1], edge[2] | edge[2]};
    int shortest = 0;
    if (len[1] < len[shortest])
        shortest = 1;
    if (len[2] < len[shortest])
        shortest = 2;
    const int a = shortest == 0 ? 1 : 0;
    const int b = shortest == 2 ? 1 : 2;
    OrthogonalizeToEdges(edge[a], edge[b], len[a], len[b], n);
    n.setLength(1);

    const double v0 = n | c0, v1 = n | c1, v2 = n | c2;
    tr.plane.normal = n;
    tr.plane.d = -(*MaxOf3(v0, v1, v2) + *MinOf3(v0, v1, v2)) / 2;
}

void HullBuilder::insertBest(uint32_t vertex)
{
    const int t = pop();
    // Split T = (a, b, c) into (a, b, e), (b, c, e) and (c, a, e).
    const int k = static_cast<int>(tri_.size()), k1 = k + 1;
    tri_.resize(tri_.size() + 2);
    TRI& T = tri_[static_cast<size_t>(t)];
    const CONFLICT eye = T.conflicts[T.front];
    ++T.front;  // the rest, in order: after the point, then from the start
    const DEVORU e = eye.p;
    order_[vertex] = static_cast<unsigned>(eye.key);
    const double h = (T.plane.normal | e) + T.plane.d;
    const PLANE from = T.plane;

    const int a = T.v[0], b = T.v[1], c = T.v[2];
    const int nA = T.adj[0], nB = T.adj[1], nC = T.adj[2];
    const int eB = T.adjEdge[1], eC = T.adjEdge[2];
    const int ev = static_cast<int>(vertex);
    TRI& K = tri_[static_cast<size_t>(k)];
    TRI& K1 = tri_[static_cast<size_t>(k1)];
    K.heapPos = K1.heapPos = -1;

    T.v[2] = ev;
    T.adj[1] = k;
    T.adj[2] = k1;
    T.adjEdge[1] = 2;
    T.adjEdge[2] = 1;

    K.v[0] = b, K.v[1] = c, K.v[2] = ev;
    K.adj[0] = nB, K.adj[1] = k1, K.adj[2] = t;
    K.adjEdge[0] = eB, K.adjEdge[1] = 2, K.adjEdge[2] = 1;

    K1.v[0] = c, K1.v[1] = a, K1.v[2] = ev;
    K1.adj[0] = nC, K1.adj[1] = t, K1.adj[2] = k;
    K1.adjEdge[0] = eC, K1.adjEdge[1] = 2, K1.adjEdge[2] = 1;

    tri_[static_cast<size_t>(nB)].adj[eB] = k;
    tri_[static_cast<size_t>(nB)].adjEdge[eB] = 0;
    tri_[static_cast<size_t>(nC)].adj[eC] = k1;
    tri_[static_cast<size_t>(nC)].adjEdge[eC] = 0;

    setPlane(k1, from, tri_[static_cast<size_t>(nC)].plane, h, e);
    setPlane(k, from, tri_[static_cast<size_t>(nB)].plane, h, e);
    setPlane(t, from, tri_[static_cast<size_t>(nA)].plane, h, e);

    *touched_.addNew() = t;
    *touched_.addNew() = k;
    *touched_.addNew() = k1;

    passConflictsAcrossEdge(t, 1);
    passConflictsAcrossEdge(t, 2);
    passConflictsAcrossEdge(k, 1);

    *edges_.addNew() = EDGE_REF{t, 0};
    *edges_.addNew() = EDGE_REF{k, 0};
    *edges_.addNew() = EDGE_REF{k1, 0};
    flips();

    for (uint32_t m = 0; m < touched_.count; ++m)
        requeue(touched_.data[m]);
    touched_.count = 0;
}

// Flips the edges opposite the new vertex as long as the triangle across
// one sees the vertex by more than eps.
void HullBuilder::flips()
{
    while (edges_.count > 0) {
        const EDGE_REF ref = edges_.data[--edges_.count];
        const int y = ref.triangle, i = ref.edge;
        TRI& Y = tri_[static_cast<size_t>(y)];
        const int z = Y.adj[i], j = Y.adjEdge[i];
        TRI& Z = tri_[static_cast<size_t>(z)];
        const int i1 = Next3(i), j1 = Next3(j), j2 = Next3(j1);
        const int ev = Y.v[Prev3(i)];
        const DEVORU e = corner(Y, Prev3(i));
        const double hZ = (Z.plane.normal | e) + Z.plane.d;
        if (!(hZ > eps_))
            continue;

        // Replace the edge (Y.v[i], Y.v[i1]) by (e, c).
        const int cv = Z.v[j2];
        const PLANE zPlane = Z.plane;
        const int yn = Y.adj[i1], ye = Y.adjEdge[i1];
        const int zn = Z.adj[j1], ze = Z.adjEdge[j1];
        Y.v[i1] = cv;
        Z.v[j1] = ev;
        Y.adj[i] = zn;
        Y.adjEdge[i] = ze;
        tri_[static_cast<size_t>(zn)].adj[ze] = y;
        tri_[static_cast<size_t>(zn)].adjEdge[ze] = i;
        Z.adj[j] = yn;
        Z.adjEdge[j] = ye;
        tri_[static_cast<size_t>(yn)].adj[ye] = z;
        tri_[static_cast<size_t>(yn)].adjEdge[ye] = j;
        Y.adj[i1] = z;
        Y.adjEdge[i1] = j1;
        Z.adj[j1] = y;
        Z.adjEdge[j1] = i1;

        setPlane(y, zPlane, tri_[static_cast<size_t>(Y.adj[i])].plane, hZ, e);
        setPlane(z, zPlane, tri_[static_cast<size_t>(Z.adj[j2])].plane, hZ, e);

        *edges_.addNew() = EDGE_REF{y, i};
        *edges_.addNew() = EDGE_REF{z, j2};
        *touched_.addNew() = z;

        if (!Z.conflicts.empty()) {
            removeFromHeap(Z);
            Y.makePlain();
            if (Y.conflicts.empty()) {
                Y.conflicts.swap(Z.conflicts);
                Y.front = Z.front;
                Y.wrap = Z.wrap;
            } else {
                Z.forEach([&](const CONFLICT& c) { Y.conflicts.push_back(c); });
            }
            std::vector<CONFLICT>().swap(Z.conflicts);
            Z.front = Z.wrap = 0;
        }
        passConflictsAcrossEdge(y, i1);
    }
}

inline double Score(const PLANE& plane, double depth, const DEVORU& p) { return ((plane.normal | p) + plane.d) / depth; }

// The build behind both entry points, after their checks of the arrays:
// on success the order array holds the vertices and write(triangles) is
// called with the hull's triangles before true is returned.
template <class WRITE>
bool BuildHull(const DEVORU* points, uint32_t n, const UINT_ARRAY_REF& order, uint32_t& vertexCount, WRITE&& write)
{
    for (uint32_t k = 0; k < n; ++k)
        if (!std::isfinite(points[k].x) || !std::isfinite(points[k].y) || !std::isfinite(points[k].z))
            return false;

    // Start tetrahedron; every search keeps the first of equal values.
    StartOrder start;
    uint32_t best = 0;
    double bestValue = points[0] | points[0];
    for (uint32_t k = 1; k < n; ++k) {
        const double v = points[k] | points[k];
        if (v > bestValue)
            best = k, bestValue = v;
    }
    start.swap(0, best);
    const double eps = std::sqrt(bestValue) * 1e-12;
    const DEVORU p0 = points[start.at(0)];

    best = 1;
    bestValue = -1;
    for (uint32_t k = 1; k < n; ++k) {
        const DEVORU w = points[start.at(k)] - p0;
        const double v = w | w;
        if (v > bestValue)
            best = k, bestValue = v;
    }
    if (bestValue == 0)
        return false;  // all points coincide
    start.swap(1, best);
    const DEVORU u = points[start.at(1)] - p0;
    const double uu = u | u;

    best = 2;
    bestValue = -1;
    for (uint32_t k = 2; k < n; ++k) {
        const DEVORU w = points[start.at(k)] - p0;
        const double uw = u | w;
        const double v = uu * (w | w) - uw * uw;
        if (v > bestValue)
            best = k, bestValue = v;
    }
    if (bestValue < eps * eps)
        return false;  // all points on a line
    start.swap(2, best);

    DEVORU n0 = u & (points[start.at(2)] - p0);
    n0.setLength(1);
    const double d0 = -(n0 | p0);
    best = 3;
    bestValue = -1;
    for (uint32_t k = 3; k < n; ++k) {
        const double v = std::fabs((n0 | points[start.at(k)]) + d0);
        if (v > bestValue)
            best = k, bestValue = v;
    }
    if (bestValue < eps)
        return false;  // all points in a plane
    start.swap(3, best);
    if ((n0 | points[start.at(3)]) + d0 > 0)
        start.swap(1, 2);

    // Triangle k is the one without vertex k; its plane faces away from it.
    static const int startV[4][3] = {{2, 1, 3}, {3, 0, 2}, {0, 3, 1}, {1, 2, 0}};
    static const int startAdj[4][3] = {{3, 2, 1}, {2, 3, 0}, {1, 0, 3}, {0, 1, 2}};
    DEVORU corners[4];
    for (int k = 0; k < 4; ++k)
        corners[k] = points[start.at(static_cast<uint32_t>(k))];
    PLANE planes[4];
    for (int k = 0; k < 4; ++k)
        planes[k].setThrough(corners[startV[k][0]], corners[startV[k][1]], corners[startV[k][2]]);

    // E: the point at equal signed distance from the four start planes.
    LINEAR_SYSTEM3 system;
    for (int k = 0; k < 3; ++k) {
        system.a[k][0] = planes[k].normal.x - planes[3].normal.x;
        system.a[k][1] = planes[k].normal.y - planes[3].normal.y;
        system.a[k][2] = planes[k].normal.z - planes[3].normal.z;
        system.a[k][3] = planes[3].d - planes[k].d;
    }
    DEVORU E;
    if (!system.solve(E.x, E.y, E.z))
        return false;

    start.writeTo(order.data, n);
    HullBuilder builder(points, order.data, n - 4, E, eps);
    std::vector<TRI>& tri = builder.triangles();
    tri.resize(4);
    double depth[4];
    for (int k = 0; k < 4; ++k) {
        TRI& t = tri[static_cast<size_t>(k)];
        for (int m = 0; m < 3; ++m) {
            t.v[m] = startV[k][m];
            t.adj[m] = startAdj[k][m];
            t.adjEdge[m] = m;
        }
        t.plane = planes[k];
        t.heapPos = -1;
        depth[k] = -((planes[k].normal | E) + planes[k].d);
    }

    // Every other point goes to the start triangle it lies highest above,
    // or is dropped for good: first the owners (4 for none) and each
    // triangle's count and first best point, then the lists at their sizes.
    std::vector<unsigned char> owners(n);
    size_t counts[4] = {0, 0, 0, 0}, best4[4] = {0, 0, 0, 0};
    double top4[4] = {0, 0, 0, 0};
    for (uint32_t pos = 4; pos < n; ++pos) {
        const DEVORU& p = points[order.data[pos]];
        int owner = 0;
        double top = Score(planes[0], depth[0], p);
        for (int k = 1; k < 4; ++k) {
            const double s = Score(planes[k], depth[k], p);
            if (s > top)
                owner = k, top = s;
        }
        if (!(top > MIN_START_SCORE)) {
            owners[pos] = 4;
            continue;
        }
        owners[pos] = static_cast<unsigned char>(owner);
        if (counts[owner] == 0 || top > top4[owner])
            best4[owner] = counts[owner], top4[owner] = top;
        ++counts[owner];
    }
    for (int k = 0; k < 4; ++k)
        tri[static_cast<size_t>(k)].conflicts.reserve(counts[k]);
    for (uint32_t pos = 4; pos < n; ++pos)
        if (owners[pos] < 4) {
            const unsigned index = order.data[pos];
            tri[owners[pos]].conflicts.push_back(CONFLICT{points[index], static_cast<int>(index)});
        }
    std::vector<unsigned char>().swap(owners);

    for (int k = 0; k < 4; ++k)
        builder.queue(k, best4[k], top4[k]);
    uint32_t vertices = 4;
    while (!builder.heapEmpty())
        builder.insertBest(vertices++);

    write(static_cast<const std::vector<TRI>&>(tri));
    vertexCount = vertices;
    return true;
}

template <class TO>
void CopyLinks(const TRI& from, TO& to)
{
    for (int m = 0; m < 3; ++m) {
        to.v[m] = from.v[m];
        to.adj[m] = from.adj[m];
        to.adjEdge[m] = from.adjEdge[m];
    }
    to.plane = from.plane;
}

}  // namespace

bool BuildConvexHull(const DEVORU* points, uint32_t n, uint32_t& vertexCount, const UINT_ARRAY_REF& order,
                     uint32_t& triangleCount, HULL_TRIANGLE_ARRAY& triangles)
{
    if (n < 4 || !points || !order.data || order.count < 0 || static_cast<uint32_t>(order.count) < n)
        return false;
    const uint64_t maxTriangles = 2 * static_cast<uint64_t>(n) - 4;
    if (!triangles.data || triangles.count < 0 || static_cast<uint64_t>(triangles.count) < maxTriangles)
        return false;
    return BuildHull(points, n, order, vertexCount, [&](const std::vector<TRI>& tri) {
        for (size_t k = 0; k < tri.size(); ++k) {
            HULL_TRIANGLE& to = triangles.data[k];
            CopyLinks(tri[k], to);
            to.heapPos = -1;
            to.conflicts.deleteAll();
        }
        triangleCount = static_cast<uint32_t>(tri.size());
    });
}

bool BuildConvexHullLinks(const DEVORU* points, uint32_t n, uint32_t& vertexCount, const UINT_ARRAY_REF& order,
                          std::vector<HULL_LINKS>& triangles)
{
    if (n < 4 || !points || !order.data || order.count < 0 || static_cast<uint32_t>(order.count) < n)
        return false;
    return BuildHull(points, n, order, vertexCount, [&](const std::vector<TRI>& tri) {
        triangles.resize(tri.size());
        for (size_t k = 0; k < tri.size(); ++k)
            CopyLinks(tri[k], triangles[k]);
    });
}
