#pragma once
// A simple convex polytope in four or six dimensions, kept as its vertices
// and edges, cut by one half-space at a time. The searches over four or six
// parameters start from a large simplex and cut it down to the feasible set
// of their linear constraints.
//
// Every vertex lies on d facets, named by ids kept in ascending order; its
// neighbour slot k holds the vertex at the other end of the edge that leaves
// the facet in id slot k. A cut is d coefficients and a constant; its value
// at a vertex is coefficients | coordinates + constant, and the kept side is
// value < 0 (values within 1e-10 of 0 count as 0). Removed vertices go to a
// pool list that the caller keeps, and new vertices come from it first.
// Facet ids are 32-bit: a long search never wraps them.

#include "Geometry/base/Arrays.h"
#include "Geometry/base/List.h"

#include <cstdint>

template <int D>
class POLYTOPE_VERTEX_OF : public LIST_ITEM {
public:
    POLYTOPE_VERTEX_OF* neighbours[D];  // null where no edge is known
    int32_t facets[D];                  // ascending
    double coords[D];
    double value;  // the most recent cut's value here
};

template <int D>
class POLYTOPE_VERTEX_LIST_OF : public LIST {
public:
    typedef POLYTOPE_VERTEX_OF<D> VERTEX;

    POLYTOPE_VERTEX_LIST_OF() = default;
    VERTEX* first() const { return static_cast<VERTEX*>(fPtr); }
    static VERTEX* after(const VERTEX* v) { return static_cast<VERTEX*>(v->nextPtr); }
    // Unlinks and returns the first vertex, or a new one when empty.
    VERTEX* take();
};

// An entry of the edge hash of a cut: d - 2 old facet ids, the new vertex
// and the slot that waits for its partner.
template <int D>
struct POLYTOPE_EDGE_ENTRY {
    int32_t key[D - 2];
    POLYTOPE_VERTEX_OF<D>* vertex;
    int slot;
    POLYTOPE_EDGE_ENTRY* next;
};

template <int D>
class SIMPLE_POLYTOPE_OF {
public:
    typedef POLYTOPE_VERTEX_OF<D> VERTEX;
    typedef POLYTOPE_VERTEX_LIST_OF<D> VERTEX_LIST;

    enum CUT_RESULT {
        CUT_REDUNDANT,  // no vertex removed: nothing changed
        CUT_EMPTIED,    // every vertex removed: the polytope is empty
        CUT_DONE,       // the polytope is smaller by a new facet
    };

    int32_t nextFacet = 0;
    VERTEX_LIST vertices;

    // The start simplex: vertex k (k < d) at size on axis k, vertex d at the
    // origin, every vertex shifted by -shift (d values); the facet counter
    // becomes d + 1. Vertices already held go to the pool first.
    void makeStartSimplex(double size, const double* shift, VERTEX_LIST& pool);

    // Moves pool vertices into the polytope, then allocates, until it holds
    // at least n.
    void reserveVertices(int n, VERTEX_LIST& pool);

    // Sets every vertex's value of cut (d coefficients and a constant) and
    // moves those with value >= 0 to removed.
    void classify(const double* cut, VERTEX_LIST& removed);

    // The vertices where the cut meets the edges from removed to kept
    // vertices, appended to created; the kept ends are joined to them.
    void splitEdges(VERTEX_LIST& removed, VERTEX_LIST& created, VERTEX_LIST& pool);

    // Joins the new vertices to each other.
    void linkNewVertices(VERTEX_LIST& created);

    // The whole cut: classify, then split and link when some but not all
    // vertices were removed. Removed vertices go to the pool. Every
    // allocation happens before the polytope changes.
    CUT_RESULT cut(const double* cut, VERTEX_LIST& pool);

    int vertexCount() const { return static_cast<int>(vertices.listSize); }

private:
    VERTEX* splitEdge(VERTEX* removed, int slot, VERTEX* kept, int keptSlot, VERTEX_LIST& created,
                      VERTEX_LIST& pool);
    void link(VERTEX_LIST& created, POLYTOPE_EDGE_ENTRY<D>* entries);
};

typedef POLYTOPE_VERTEX_OF<4> POLYTOPE_VERTEX4;
typedef POLYTOPE_VERTEX_OF<6> POLYTOPE_VERTEX6;
typedef POLYTOPE_VERTEX_LIST_OF<4> POLYTOPE_VERTEX_LIST4;
typedef POLYTOPE_VERTEX_LIST_OF<6> POLYTOPE_VERTEX_LIST6;
typedef SIMPLE_POLYTOPE_OF<4> SIMPLE_POLYTOPE4;
typedef SIMPLE_POLYTOPE_OF<6> SIMPLE_POLYTOPE6;
// The entry pools of the edge hashes.
typedef FIXED_ARRAY<POLYTOPE_EDGE_ENTRY<4>> RECORD16_ARRAY;
typedef FIXED_ARRAY<POLYTOPE_EDGE_ENTRY<6>> RECORD20_ARRAY;

extern template class POLYTOPE_VERTEX_LIST_OF<4>;
extern template class POLYTOPE_VERTEX_LIST_OF<6>;
extern template class SIMPLE_POLYTOPE_OF<4>;
extern template class SIMPLE_POLYTOPE_OF<6>;
