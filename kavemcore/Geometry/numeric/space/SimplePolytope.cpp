/*
 * Cuts a bounded polytope in 4 or 6 dimensions by half-spaces, keeping a graph in which a vertex
 * lies on D facets and has one neighbour per facet. A cut evaluates its plane at the vertices,
 * sets aside those on the non-negative side, puts a new vertex on each edge between the two sides,
 * and joins the new vertices among themselves. Vertices circulate between the polytope and a
 * caller's pool. The value stored in a vertex by the classification steers the later steps, so
 * classification has to come first.
 */
#include "Geometry/numeric/space/SimplePolytope.h"

#include "glue_vc/ScopeGuards.h"

#include <cmath>

namespace {

constexpr double ZERO_VALUE = 1e-10;
constexpr int BUCKETS = 64;

// The test has a side effect: it stores the plane value in the vertex, which crossingEdges,
// splitEdges and splitEdge read afterwards.
template <int D>
class CUT_CLASSIFIER final : public ITEM_TEST {
public:
    const double* cut;
    explicit CUT_CLASSIFIER(const double* c) : cut(c) {}
    bool test(LIST_ITEM* item) const override
    {
        auto* v = static_cast<POLYTOPE_VERTEX_OF<D>*>(item);
        double value = cut[D];
        for (int i = 0; i < D; ++i)
            value += cut[i] * v->coords[i];
        // Near-zero values become exactly 0 and count as removed, so a kept vertex has a value of
        // at most -1e-10. This keeps the divisor in splitEdge positive.
        if (std::fabs(value) < ZERO_VALUE)
            value = 0;
        v->value = value;
        return value >= 0;
    }
};

template <int D>
int slotOf(const POLYTOPE_VERTEX_OF<D>* v, const POLYTOPE_VERTEX_OF<D>* neighbour)
{
    for (int k = 0; k < D; ++k)
        if (v->neighbours[k] == neighbour)
            return k;
    return -1;
}

// The number of edges from a vertex of the smaller side to one of the
// other; the walk of splitEdges makes one new vertex per edge.
template <int D>
int crossingEdges(const POLYTOPE_VERTEX_LIST_OF<D>& walked, bool walkedRemoved)
{
    int count = 0;
    for (auto* v = walked.first(); v; v = walked.after(v))
        for (int k = 0; k < D; ++k) {
            const auto* w = v->neighbours[k];
            // A null neighbour is a slot that link found no partner for, and it is not counted.
            if (w && (walkedRemoved ? w->value < 0 : w->value >= 0))
                ++count;
        }
    return count;
}

}  // namespace

template <int D>
typename POLYTOPE_VERTEX_LIST_OF<D>::VERTEX* POLYTOPE_VERTEX_LIST_OF<D>::take()
{
    // An empty list falls back to the heap; cut fills its pool beforehand so that this cannot
    // happen halfway through a change.
    if (listSize == 0)
        return new VERTEX;
    return static_cast<VERTEX*>(removeFirst());
}

// Only tops the list up, never shortens it. Coordinates, facets and neighbours of the added
// vertices are not set here.
template <int D>
void SIMPLE_POLYTOPE_OF<D>::reserveVertices(int n, VERTEX_LIST& pool)
{
    while (static_cast<int>(vertices.listSize) < n)
        vertices.addLast(pool.take());
}

template <int D>
void SIMPLE_POLYTOPE_OF<D>::makeStartSimplex(double size, const double* shift, VERTEX_LIST& pool)
{
    VERTEX* fresh[D + 1];
    for (auto*& v : fresh)
        v = pool.take();  // allocates before anything changes
    vertices.moveAllToEnd(pool);
    for (auto* v : fresh)
        vertices.addLast(v);
    // Vertex i lies on every facet except facet i, and leaving facet id leads to vertex id. With D
    // = 4, vertex 1 gets facets 0, 2, 3, 4. The ids ascend, which link relies on.
    for (int i = 0; i <= D; ++i) {
        VERTEX* v = fresh[i];
        for (int k = 0, id = 0; k < D; ++k, ++id) {
            if (id == i)
                ++id;
            v->facets[k] = id;
            v->neighbours[k] = fresh[id];
        }
        // Vertices 0 .. D - 1 sit at distance size along their axis and vertex D at the origin,
        // all moved by -shift.
        for (int a = 0; a < D; ++a)
            v->coords[a] = (a == i ? size : 0) - shift[a];
        v->value = 0;
    }
    nextFacet = D + 1;
}

template <int D>
void SIMPLE_POLYTOPE_OF<D>::classify(const double* cut, VERTEX_LIST& removed)
{
    vertices.moveIfToEnd(CUT_CLASSIFIER<D>(cut), removed);
}

template <int D>
typename SIMPLE_POLYTOPE_OF<D>::VERTEX* SIMPLE_POLYTOPE_OF<D>::splitEdge(VERTEX* r, int slot, VERTEX* k,
                                                                        int keptSlot, VERTEX_LIST& created,
                                                                        VERTEX_LIST& pool)
{
    VERTEX* n = pool.take();
    created.addLast(n);
    // Linear interpolation to value 0: with k at -1 and r at 3, t is -1/4 and the new vertex lies
    // a quarter of the way from k to r. If r has value 0, t is -1 and the new vertex falls on r.
    const double t = k->value / (r->value - k->value);
    for (int a = 0; a < D; ++a)
        n->coords[a] = k->coords[a] + t * (k->coords[a] - r->coords[a]);
    // The edge lies on all facets of r but the one at slot. Dropping that id and appending
    // nextFacet, larger than all earlier ids, keeps the list ascending.
    for (int s = 0, j = 0; s < D; ++s)
        if (s != slot)
            n->facets[j++] = r->facets[s];
    n->facets[D - 1] = nextFacet;
    for (int s = 0; s < D - 1; ++s)
        n->neighbours[s] = nullptr;
    // Leaving the new facet leads back to k, so k takes the slot matching nextFacet; the other
    // slots stay null until link fills them.
    n->neighbours[D - 1] = k;
    n->value = 0;
    k->neighbours[keptSlot] = n;
    return n;
}

template <int D>
void SIMPLE_POLYTOPE_OF<D>::splitEdges(VERTEX_LIST& removed, VERTEX_LIST& created, VERTEX_LIST& pool)
{
    // Walks the smaller side; both branches find the same edges. New vertices go to created, so
    // neither walk meets them.
    if (removed.listSize < vertices.listSize) {
        for (VERTEX* r = removed.first(); r; r = removed.after(r))
            for (int s = 0; s < D; ++s) {
                VERTEX* k = r->neighbours[s];
                if (!k || !(k->value < 0))
                    continue;
                const int t = slotOf(k, r);
                if (t >= 0)
                    splitEdge(r, s, k, t, created, pool);
            }
        return;
    }
    for (VERTEX* k = vertices.first(); k; k = vertices.after(k))
        for (int t = 0; t < D; ++t) {
            VERTEX* r = k->neighbours[t];
            if (!r || !(r->value >= 0))
                continue;
            const int s = slotOf(r, k);
            if (s >= 0)
                splitEdge(r, s, k, t, created, pool);
        }
}

template <int D>
void SIMPLE_POLYTOPE_OF<D>::linkNewVertices(VERTEX_LIST& created)
{
    // Every slot stores at most one entry, so the block never runs short.
    FIXED_ARRAY<POLYTOPE_EDGE_ENTRY<D>> entries(static_cast<int>(created.listSize) * (D - 1));
    link(created, entries.data);
}

// Two new vertices are neighbours when they share the new facet and D - 2 older ones. Each vertex
// therefore looks itself up once per older facet left out, under the remaining ids. With D = 4,
// older facets 0, 2, 5 and j = 1 give the key 0, 5 in bucket 5. Keys compare position by position,
// which works because facet ids ascend.
template <int D>
void SIMPLE_POLYTOPE_OF<D>::link(VERTEX_LIST& created, POLYTOPE_EDGE_ENTRY<D>* entries)
{
    typedef POLYTOPE_EDGE_ENTRY<D> ENTRY;
    ENTRY* buckets[BUCKETS] = {};
    int used = 0;
    for (VERTEX* n = created.first(); n; n = created.after(n))
        for (int j = 0; j < D - 1; ++j) {
            int32_t key[D - 2];
            uint32_t sum = 0;
            for (int s = 0, m = 0; s < D - 1; ++s)
                if (s != j) {
                    key[m++] = n->facets[s];
                    sum += static_cast<uint32_t>(n->facets[s]);
                }
            ENTRY** link = &buckets[sum % BUCKETS];
            while (*link) {
                bool same = true;
                for (int m = 0; m < D - 2 && same; ++m)
                    same = (*link)->key[m] == key[m];
                if (same)
                    break;
                link = &(*link)->next;
            }
            if (ENTRY* match = *link) {
                // An edge has two ends, so a matched entry is linked both ways and then unchained,
                // leaving it out of later lookups.
                n->neighbours[j] = match->vertex;
                match->vertex->neighbours[match->slot] = n;
                *link = match->next;
                continue;
            }
            ENTRY& e = entries[used++];
            for (int m = 0; m < D - 2; ++m)
                e.key[m] = key[m];
            e.vertex = n;
            e.slot = j;
            e.next = buckets[sum % BUCKETS];
            buckets[sum % BUCKETS] = &e;
        }
}

template <int D>
typename SIMPLE_POLYTOPE_OF<D>::CUT_RESULT SIMPLE_POLYTOPE_OF<D>::cut(const double* cut, VERTEX_LIST& pool)
{
    VERTEX_LIST removed;
    classify(cut, removed);
    // A plane that merely touches a vertex is not redundant: that vertex has value 0 and is
    // replaced by one new vertex per kept neighbour, at the same place.
    if (removed.listSize == 0)
        return CUT_REDUNDANT;
    if (vertices.listSize == 0) {
        removed.moveAllToEnd(pool);
        return CUT_EMPTIED;
    }
    const bool walkRemoved = removed.listSize < vertices.listSize;
    const int needed = crossingEdges<D>(walkRemoved ? removed : vertices, walkRemoved);
    FIXED_ARRAY<POLYTOPE_EDGE_ENTRY<D>> entries;
    {
        // Nothing changed but the order.
        const OnThrow undoOnThrow([&] { vertices.takeAllToEnd(removed); });
        // All memory is obtained here, while putting the removed vertices back is still enough to
        // undo the cut; splitEdges then overwrites neighbours of kept vertices.
        while (static_cast<int>(pool.listSize) < needed)
            pool.addLast(new VERTEX);
        entries.resize(needed * (D - 1));
    }
    VERTEX_LIST created;
    splitEdges(removed, created, pool);
    link(created, entries.data);
    vertices.takeAllToEnd(created);
    // Removed vertices may be recycled only now, since splitEdge reads their coordinates and
    // facets.
    removed.moveAllToEnd(pool);
    ++nextFacet;
    return CUT_DONE;
}

// The template bodies are in this source file, so another dimension needs its own instantiation
// here.
template class POLYTOPE_VERTEX_LIST_OF<4>;
template class POLYTOPE_VERTEX_LIST_OF<6>;
template class SIMPLE_POLYTOPE_OF<4>;
template class SIMPLE_POLYTOPE_OF<6>;
