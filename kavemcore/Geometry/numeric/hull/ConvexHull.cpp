#include "Geometry/numeric/hull/ConvexHull.h"

#include "Geometry/DevoruHelpers.h"
#include "Geometry/numeric/LinearSystems.h"
#include "Geometry/numeric/arrays/GrowableArray.h"

#include <climits>
#include <cmath>
#include <memory>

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
    }

    // Five swaps at most, each adding at most two positions.
    uint32_t positions_[10];
    uint32_t values_[10];
    int used_ = 0;
};

struct EDGE_REF {
    int triangle;
    int edge;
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
    HullBuilder(const DEVORU* points, unsigned* order, HULL_TRIANGLE* triangles, uint32_t heapCapacity,
                const DEVORU& interior, double eps)
        : P_(points), order_(order), tri_(triangles), heap_(heapCapacity), E_(interior), eps_(eps) {}

    const DEVORU& corner(const HULL_TRIANGLE& t, int k) const { return P_[order_[t.v[k]]]; }

    void queue(int t);
    void requeue(int t);
    HULL_TRIANGLE* pop();
    void removeFromHeap(HULL_TRIANGLE& t);
    void passConflictsAcrossEdge(int t, int edge);
    void setPlane(int t, const PLANE& from, const PLANE& outer, double h, const DEVORU& e);
    // Inserts the best point of the triangle just taken from the heap.
    void insert(HULL_TRIANGLE& T, uint32_t vertex, uint32_t& triangleCount);
    bool heapEmpty() const { return heap_.count == 0; }

private:
    void flips();

    const DEVORU* P_;
    unsigned* order_;
    HULL_TRIANGLE* tri_;
    KEY_HEAP heap_;
    DEVORU E_;
    double eps_;
    GROWABLE_ARRAY<int> touched_;
    GROWABLE_ARRAY<EDGE_REF> edges_;
};

void HullBuilder::queue(int t)
{
    HULL_TRIANGLE& tr = tri_[t];
    if (!tr.conflicts.fPtr)
        return;
    CONFLICT_POINT* best = static_cast<CONFLICT_POINT*>(tr.conflicts.fPtr);
    for (LIST_ITEM* it = best->nextPtr; it; it = it->nextPtr) {
        CONFLICT_POINT* c = static_cast<CONFLICT_POINT*>(it);
        if (c->score > best->score)
            best = c;
    }
    tr.conflicts.rotateToFirst(best);
    if (heap_.count < heap_.capacity) {
        tr.heapPos = static_cast<int>(heap_.count);
        heap_.entries[++heap_.count] = KEY_HEAP_ENTRY{best->score, &tr};
        heap_.siftUp<HULL_TRIANGLE>(heap_.count - 1);
    }
}

void HullBuilder::requeue(int t)
{
    HULL_TRIANGLE& tr = tri_[t];
    // Listed twice among the touched triangles: queued already.
    if (tr.heapPos >= 0)
        return;
    if (!tr.conflicts.fPtr)
        return;
    const DEVORU& n = tr.plane.normal;
    const double d = tr.plane.d;
    const double depth = -((n | E_) + d);
    LIST_ITEM* next = nullptr;
    for (LIST_ITEM* it = tr.conflicts.fPtr; it; it = next) {
        next = it->nextPtr;
        CONFLICT_POINT* c = static_cast<CONFLICT_POINT*>(it);
        const double height = (n | P_[c->key]) + d;
        if (height >= eps_) {
            c->score = height / depth;
        } else {
            tr.conflicts.cPtr = it;
            tr.conflicts.removeCurrent();  // the record stays in the pool
        }
    }
    queue(t);
}

HULL_TRIANGLE* HullBuilder::pop()
{
    KEY_HEAP_ENTRY* e = heap_.entries;
    HULL_TRIANGLE* top = static_cast<HULL_TRIANGLE*>(e[1].owner);
    e[1] = e[heap_.count];
    static_cast<HULL_TRIANGLE*>(e[1].owner)->heapPos = 0;
    top->heapPos = -1;
    --heap_.count;
    heap_.siftDown<HULL_TRIANGLE>(0);
    return top;
}

void HullBuilder::removeFromHeap(HULL_TRIANGLE& t)
{
    const uint32_t place = static_cast<uint32_t>(t.heapPos) + 1;
    t.heapPos = -1;
    KEY_HEAP_ENTRY* e = heap_.entries;
    if (place == heap_.count) {
        --heap_.count;
        return;
    }
    const double removed = e[place].key;
    e[place] = e[heap_.count];
    static_cast<HULL_TRIANGLE*>(e[place].owner)->heapPos = static_cast<int>(place - 1);
    --heap_.count;
    if (!(e[place].key < removed))
        heap_.siftUp<HULL_TRIANGLE>(place - 1);
    else
        heap_.siftDown<HULL_TRIANGLE>(place - 1);
}

// Points beyond the wedge plane through E and the edge go to the neighbour
// across it.
void HullBuilder::passConflictsAcrossEdge(int t, int edge)
{
    HULL_TRIANGLE& tr = tri_[t];
    const DEVORU q = corner(tr, edge) - E_;
    const DEVORU r = corner(tr, Next3(edge)) - E_;
    const DEVORU m = q & r;
    const double mE = m | E_;
    LIST& dest = tri_[tr.adj[edge]].conflicts;
    LIST_ITEM* next = nullptr;
    for (LIST_ITEM* it = tr.conflicts.fPtr; it; it = next) {
        next = it->nextPtr;
        if (!((m | P_[it->key]) - mE >= 0)) {
            tr.conflicts.cPtr = it;
            tr.conflicts.moveCurrentToEnd(dest);
        }
    }
}

// The plane of a new triangle: from the member of the pencil of `from` and
// `outer` that passes through e, made orthogonal to the triangle's two
// longer edges and placed midway between its corners.
void HullBuilder::setPlane(int t, const PLANE& from, const PLANE& outer, double h, const DEVORU& e)
{
    HULL_TRIANGLE& tr = tri_[t];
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

void HullBuilder::insert(HULL_TRIANGLE& T, uint32_t vertex, uint32_t& triangleCount)
{
    const int t = static_cast<int>(&T - tri_);
    CONFLICT_POINT* eye = static_cast<CONFLICT_POINT*>(T.conflicts.removeFirst());
    const DEVORU e = P_[eye->key];
    order_[vertex] = static_cast<unsigned>(eye->key);
    const double h = (T.plane.normal | e) + T.plane.d;
    const PLANE from = T.plane;

    // Split T = (a, b, c) into (a, b, e), (b, c, e) and (c, a, e).
    const int k = static_cast<int>(triangleCount), k1 = k + 1;
    triangleCount += 2;
    const int a = T.v[0], b = T.v[1], c = T.v[2];
    const int nA = T.adj[0], nB = T.adj[1], nC = T.adj[2];
    const int eB = T.adjEdge[1], eC = T.adjEdge[2];
    const int ev = static_cast<int>(vertex);
    HULL_TRIANGLE& K = tri_[k];
    HULL_TRIANGLE& K1 = tri_[k1];
    K.conflicts.deleteAll();
    K1.conflicts.deleteAll();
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

    tri_[nB].adj[eB] = k;
    tri_[nB].adjEdge[eB] = 0;
    tri_[nC].adj[eC] = k1;
    tri_[nC].adjEdge[eC] = 0;

    setPlane(k1, from, tri_[nC].plane, h, e);
    setPlane(k, from, tri_[nB].plane, h, e);
    setPlane(t, from, tri_[nA].plane, h, e);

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
        HULL_TRIANGLE& Y = tri_[y];
        const int z = Y.adj[i], j = Y.adjEdge[i];
        HULL_TRIANGLE& Z = tri_[z];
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
        tri_[zn].adj[ze] = y;
        tri_[zn].adjEdge[ze] = i;
        Z.adj[j] = yn;
        Z.adjEdge[j] = ye;
        tri_[yn].adj[ye] = z;
        tri_[yn].adjEdge[ye] = j;
        Y.adj[i1] = z;
        Y.adjEdge[i1] = j1;
        Z.adj[j1] = y;
        Z.adjEdge[j1] = i1;

        setPlane(y, zPlane, tri_[Y.adj[i]].plane, hZ, e);
        setPlane(z, zPlane, tri_[Z.adj[j2]].plane, hZ, e);

        *edges_.addNew() = EDGE_REF{y, i};
        *edges_.addNew() = EDGE_REF{z, j2};
        *touched_.addNew() = z;

        if (Z.conflicts.fPtr) {
            removeFromHeap(Z);
            Y.conflicts.takeAllToEnd(Z.conflicts);
        }
        passConflictsAcrossEdge(y, i1);
    }
}

inline double Score(const PLANE& plane, double depth, const DEVORU& p) { return ((plane.normal | p) + plane.d) / depth; }

}  // namespace

bool BuildConvexHull(const DEVORU* points, uint32_t n, uint32_t& vertexCount, const UINT_ARRAY_REF& order,
                     uint32_t& triangleCount, HULL_TRIANGLE_ARRAY& triangles)
{
    if (n < 4 || !points || !order.data || order.count < 0 || static_cast<uint32_t>(order.count) < n)
        return false;
    const uint64_t maxTriangles = 2 * static_cast<uint64_t>(n) - 4;
    if (!triangles.data || triangles.count < 0 || static_cast<uint64_t>(triangles.count) < maxTriangles)
        return false;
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
    HULL_TRIANGLE* tri = triangles.data;
    double depth[4];
    for (int k = 0; k < 4; ++k) {
        HULL_TRIANGLE& t = tri[k];
        for (int m = 0; m < 3; ++m) {
            t.v[m] = startV[k][m];
            t.adj[m] = startAdj[k][m];
            t.adjEdge[m] = m;
        }
        t.plane = planes[k];
        t.heapPos = -1;
        t.conflicts.deleteAll();
        depth[k] = -((planes[k].normal | E) + planes[k].d);
    }

    // Every other point goes to the start triangle it lies highest above,
    // or is dropped for good. The conflict records live in one block that
    // the lists only link; they are unlinked before it goes.
    std::unique_ptr<CONFLICT_POINT[]> pool(new CONFLICT_POINT[n - 4]);
    uint32_t pooled = 0;
    struct UNLINK {
        HULL_TRIANGLE* tri;
        int count;
        ~UNLINK()
        {
            for (int t = 0; t < count; ++t)
                tri[t].conflicts.forget();
        }
    } unlink{tri, triangles.count};
    for (uint32_t pos = 4; pos < n; ++pos) {
        const unsigned index = order.data[pos];
        const DEVORU& p = points[index];
        int owner = 0;
        double top = Score(planes[0], depth[0], p);
        for (int k = 1; k < 4; ++k) {
            const double s = Score(planes[k], depth[k], p);
            if (s > top)
                owner = k, top = s;
        }
        if (top > MIN_START_SCORE) {
            CONFLICT_POINT* c = &pool[pooled++];
            c->key = static_cast<int>(index);
            c->score = top;
            tri[owner].conflicts.addLast(c);
        }
    }

    HullBuilder builder(points, order.data, tri, n - 4, E, eps);
    for (int k = 0; k < 4; ++k)
        builder.queue(k);

    uint32_t vertices = 4;
    uint32_t triangleTotal = 4;
    while (!builder.heapEmpty()) {
        HULL_TRIANGLE* T = builder.pop();
        builder.insert(*T, vertices, triangleTotal);
        ++vertices;
    }
    vertexCount = vertices;
    triangleCount = triangleTotal;
    return true;
}
