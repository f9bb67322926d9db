#pragma once
// Best-first search over convex cells in D dimensions (D = 2, 4, 5, 8, 9,
// 10).
//
// A cell is a bounded simple polytope held by its vertices: every vertex
// lies on D facets, known by integer ids in ascending order, and has one
// neighbour for each (neighbours[k] is reached by leaving facetIds[k]). A
// plane cuts a cell by vertex enumeration: the vertices on the removed side
// go, a new vertex is made on every crossing edge, and the new vertices are
// joined through a table of their shared ridges. Every vertex carries its
// point's value from a PointEvaluator.
//
// CellSearch keeps the part of the space not yet excluded as cells ordered
// by their best vertex, largest first. cutAll cuts every cell by a violated
// plane; addRegion attaches a convex forbidden region, which is tested
// lazily: only the top cell, at its best vertex, and a cell inside it is
// split into pieces each outside one of its planes. The number of cells is
// capped; cells beyond the cap wait in a reserve. Records are recycled
// through pools: once warm, nothing is allocated.
//
// A plane is D coefficients and a constant; its value at x is a.x + b and a
// cut keeps the side where it is below 0.

#include "Geometry/base/VertexSearch.h"
#include "KavemApi.h"

#include <cstdint>
#include <memory>

template <int D>
class PointEvaluator {
public:
    virtual double value(const double* point) = 0;

protected:
    ~PointEvaluator() = default;
};

template <int D>
class CELL_VERTEX : public LIST_ITEM {
public:
    CELL_VERTEX* neighbours[D]{};
    int32_t facetIds[D]{};
    double distance = 0;  // the plane being applied (scratch)
    DEVORU_D<D> point = FilledD<D>(0.0);
    double value = 0;
    CELL_VERTEX* otherSide = nullptr;  // during a split: the moved endpoint
    CELL_VERTEX* copy = nullptr;       // during a split: the copy in the other cell
};

template <int D>
struct RIDGE_ENTRY {
    uint32_t hash;
    CELL_VERTEX<D>* vertex;  // its old facet ids without position skip are the ridge
    int skip;
    CELL_VERTEX<D>** link;  // the neighbour link still to be filled
    RIDGE_ENTRY* next;
};

template <int D>
class CELL_POOLS {
public:
    LIST pendingPool, vertexPool, cellPool;
    RIDGE_ENTRY<D>* buckets[64]{};
    std::unique_ptr<RIDGE_ENTRY<D>[]> entries{new RIDGE_ENTRY<D>[1000]};
    int32_t entryCapacity = 1000;
};

template <int D>
class KAVEM_API SEARCH_CELL : public LIST_ITEM {
public:
    int32_t nextFacetId = D + 1;
    LIST pending;   // LIST_POINTER_ITEMs to FORBIDDEN_REGION<D>s not yet tested, newest first
    LIST vertices;  // CELL_VERTEX<D>, owned
    CELL_VERTEX<D>* best = nullptr;

    void reset(CELL_POOLS<D>& pools);
    // The simplex {x[i] >= 0, x[0] + ... + x[D-1] <= size}; values unset.
    void initSimplex(double size, CELL_POOLS<D>& pools);
    // The first vertex of the largest value.
    void findBest();
    // Every vertex's distance; the ones at or above 0 (within 1e-10 counts
    // as 0) move to the end of out.
    void classify(const double* plane, LIST& out);
    // Keeps the part below the plane. A plane that removes nothing uses no
    // facet id. False when the new vertices could not be joined (a
    // degenerate cut): the cell is then emptied.
    bool cut(const double* plane, PointEvaluator<D>& evaluator, CELL_POOLS<D>& pools);
    // Keeps the part below the plane and moves the rest into the empty cell
    // target; always uses a facet id. False as for cut, both cells emptied.
    bool split(const double* plane, PointEvaluator<D>& evaluator, CELL_POOLS<D>& pools, SEARCH_CELL& target);
    // point -= shift and re-evaluates every vertex, then findBest.
    void translate(const double* shift, PointEvaluator<D>& evaluator);

    CELL_VERTEX<D>* firstVertex() const { return static_cast<CELL_VERTEX<D>*>(vertices.fPtr); }

private:
    void makeCutVertices(LIST& made, LIST& removed, bool walkRemoved, CELL_POOLS<D>& pools,
                         PointEvaluator<D>& evaluator);
    bool linkCutVertices(LIST& made, CELL_POOLS<D>& pools);
};

template <int D>
class KAVEM_API CellSearch {
public:
    double regionTolerance;
    int32_t capacity;
    CELL_POOLS<D> pools;
    LIST active;   // SEARCH_CELL<D>, best value descending
    LIST reserve;  // cells beyond capacity

    CellSearch(double tolerance, int32_t cap) : regionTolerance(tolerance), capacity(cap) {}
    CellSearch(const CellSearch&) = delete;
    CellSearch& operator=(const CellSearch&) = delete;

    // One active cell, the simplex of the given size.
    void start(double size);
    void translateAll(const double* shift, PointEvaluator<D>& evaluator);
    // The best vertex of the first active cell; null when there is none.
    CELL_VERTEX<D>* bestVertex();
    void cutAll(const double* plane, PointEvaluator<D>& evaluator);
    // region must outlive the search; a region without planes is ignored.
    void addRegion(FORBIDDEN_REGION<D>& region, PointEvaluator<D>& evaluator);
    // Releases every active cell whose best value is not above bound.
    void pruneNotAbove(double bound);
    // After the caller changed vertex's value: re-finds the best of the
    // first cell whose best it is, and re-sorts.
    void refreshCellOf(const CELL_VERTEX<D>* vertex);

    SEARCH_CELL<D>* firstCell() const { return static_cast<SEARCH_CELL<D>*>(active.fPtr); }

    // Keys of region planes (value times one million, truncated toward 0,
    // clamped to the 32-bit range); sorts region's planes by them.
    static void orderPlanesByValue(FORBIDDEN_REGION<D>& region, const DEVORU_D<D>& point);
    static int32_t planeKey(double value);
    // Merges from into into, both best value descending: a cell of from
    // goes after the cells of into of equal value. from ends empty.
    static void mergeByBest(LIST& into, LIST& from);

private:
    void resolvePending(PointEvaluator<D>& evaluator);
    void splitByRegion(LIST& list, FORBIDDEN_REGION<D>& region, PointEvaluator<D>& evaluator);
    void copyPendingList(const LIST& from, LIST& to);
    void releaseCurrentCell(LIST& list);
    void releaseLastCell(LIST& list);
};

template <int D>
inline void cutAll(CellSearch<D>& search, const double* plane, PointEvaluator<D>& evaluator)
{
    search.cutAll(plane, evaluator);
}
template <int D>
inline void addRegion(CellSearch<D>& search, FORBIDDEN_REGION<D>& region, PointEvaluator<D>& evaluator)
{
    search.addRegion(region, evaluator);
}

#define CELL_SEARCH_EXTERN(D)                  \
    extern template class SEARCH_CELL<D>;      \
    extern template class CellSearch<D>;
CELL_SEARCH_EXTERN(2)
CELL_SEARCH_EXTERN(4)
CELL_SEARCH_EXTERN(5)
CELL_SEARCH_EXTERN(8)
CELL_SEARCH_EXTERN(9)
CELL_SEARCH_EXTERN(10)
#undef CELL_SEARCH_EXTERN
