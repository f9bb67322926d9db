/*
 * Holds the unexplored part of a space as convex cells and keeps the cell with the best vertex in
 * front. A plane that crosses a cell takes three steps: classify separates the vertices,
 * makeCutVertices puts a new one on each crossing edge, and linkCutVertices joins the new ones.
 * cut drops the removed side, while split turns it into a second cell. CellSearch runs these over
 * its active list, and resolvePending then splits the front cell until its best point lies in none
 * of its queued regions. The pools and the lists' current pointers are shared state, so the order
 * of list calls matters.
 */
#include "optimise/search/CellSearch.h"

#include <cmath>

namespace {

// Also keeps the division in makeCutVertices away from zero: a kept vertex lies at -1e-10 or
// lower, a removed one at 0 or higher.
constexpr double kCellOnPlane = 1e-10;

template <int D>
CELL_VERTEX<D>* CellVertexOf(LIST_ITEM* item)
{
    return static_cast<CELL_VERTEX<D>*>(item);
}

template <int D>
SEARCH_CELL<D>* CellOf(LIST_ITEM* item)
{
    return static_cast<SEARCH_CELL<D>*>(item);
}

// Moves the current item of pool to the front of list, or adds a new one
// there; answers it.
template <class T>
T* CellTakeFront(LIST& pool, LIST& list)
{
    // A recycled record keeps its old field values, so callers must set every field they read
    // later.
    if (pool.cPtr)
        pool.moveCurrentToFront(list);
    else
        list.addFirst(new T);
    return static_cast<T*>(list.fPtr);
}

// The hash and bucket of the ridge made of v's first D - 1 facet ids
// without position skip.
template <int D>
uint32_t CellRidgeHash(const CELL_VERTEX<D>& v, int skip)
{
    // FNV-1a constants, applied to whole ids instead of bytes. For D = 2 no id is left after the
    // skip, so both new vertices of a cut polygon get the start value and match.
    uint32_t h = 2166136261u;
    for (int k = 0; k < D - 1; ++k)
        if (k != skip)
            h = (h ^ static_cast<uint32_t>(v.facetIds[k])) * 16777619u;
    return h;
}

// Compares position by position, which works because the ids ascend. With D = 4, {1, 2, 5}
// skipping position 0 and {2, 5, 7} skipping position 2 both read 2, 5 and run out together, so
// they match.
template <int D>
bool CellSameRidge(const CELL_VERTEX<D>& a, int skipA, const CELL_VERTEX<D>& b, int skipB)
{
    for (int i = 0, j = 0;; ++i, ++j) {
        i += i == skipA;
        j += j == skipB;
        if (i >= D - 1 || j >= D - 1)
            return i >= D - 1 && j >= D - 1;
        if (a.facetIds[i] != b.facetIds[j])
            return false;
    }
}

// The cell must have a best vertex, so emptied cells have to be released before any ordering.
template <int D>
double CellBestValue(const LIST_ITEM* cell)
{
    return static_cast<const SEARCH_CELL<D>*>(cell)->best->value;
}

template <int D>
bool CellBestNotLower(const LIST_ITEM* a, const LIST_ITEM* b)
{
    return CellBestValue<D>(a) >= CellBestValue<D>(b);
}

// Moves pool's current cell into list before the first cell whose best
// value is not above its own.
template <int D>
void CellInsertPiece(LIST& pool, LIST& list)
{
    const double value = CellOf<D>(pool.cPtr)->best->value;
    // An equal value stops the walk too: a piece of value 5 entering 9, 5, 3 lands before the old
    // 5, whereas mergeByBest puts its newcomer after equals.
    for (LIST_ITEM* q = list.fPtr; q; q = q->nextPtr)
        if (!(CellBestValue<D>(q) > value)) {
            list.cPtr = q;
            pool.moveCurrentBefore(list);
            return;
        }
    pool.moveCurrentToEnd(list);
}

template <int D>
void CellPlaneOf(const HALF_SPACE_ITEM<D>& h, double (&plane)[D + 1])
{
    for (int k = 0; k < D; ++k)
        plane[k] = CoordD(h.normal, k);
    plane[D] = h.offset;
}

}  // namespace

template <int D>
void SEARCH_CELL<D>::reset(CELL_POOLS<D>& pools)
{
    pending.moveAllToEnd(pools.pendingPool);
    vertices.moveAllToEnd(pools.vertexPool);
    // Ids 0 to D belong to the facets of the starting simplex, so cuts number theirs from D + 1.
    nextFacetId = D + 1;
    best = nullptr;
}

template <int D>
void SEARCH_CELL<D>::initSimplex(double size, CELL_POOLS<D>& pools)
{
    reset(pools);
    pools.vertexPool.moveFirstItems(D + 1, vertices);
    while (vertices.listSize < D + 1)
        vertices.addFirst(new CELL_VERTEX<D>);
    CELL_VERTEX<D>* v[D + 1];
    int n = 0;
    for (LIST_ITEM* q = vertices.fPtr; q; q = q->nextPtr)
        v[n++] = CellVertexOf<D>(q);
    // Vertex j lies on every facet except facet j, so leaving facet i leads to vertex i, the one
    // vertex not on it. For D = 2, vertex 0 is (size, 0) with facets {1, 2} and neighbours vertex
    // 1 and vertex 2. Running i upward gives the ascending ids that ridge matching needs.
    for (int j = 0; j <= D; ++j) {
        v[j]->point = FilledD<D>(0.0);
        if (j < D)
            CoordD(v[j]->point, j) = size;
        for (int i = 0, k = 0; i <= D; ++i) {
            if (i == j)
                continue;
            v[j]->facetIds[k] = i;
            v[j]->neighbours[k] = v[i];
            ++k;
        }
    }
}

// An empty cell ends with best null, which is how cutAll and splitByRegion see that nothing is
// left of it.
template <int D>
void SEARCH_CELL<D>::findBest()
{
    best = nullptr;
    for (LIST_ITEM* q = vertices.fPtr; q; q = q->nextPtr)
        if (!best || CellVertexOf<D>(q)->value > best->value)
            best = CellVertexOf<D>(q);
}

template <int D>
void SEARCH_CELL<D>::classify(const double* plane, LIST& out)
{
    for (LIST_ITEM* q = vertices.fPtr; q;) {
        LIST_ITEM* next = q->nextPtr;
        CELL_VERTEX<D>& v = *CellVertexOf<D>(q);
        double h = plane[D];
        for (int i = 0; i < D; ++i)
            h += plane[i] * CoordD(v.point, i);
        if (h > -kCellOnPlane && h < kCellOnPlane)
            h = 0;
        v.distance = h;
        // A vertex on the plane goes with the removed side; the cut then puts a new vertex at that
        // point for each of its edges to a kept vertex.
        if (h >= 0) {
            vertices.cPtr = q;
            vertices.moveCurrentToEnd(out);
        }
        q = next;
    }
}

// Walks one side and looks across each edge for an endpoint on the other, so a crossing edge is
// met once. It relies on the distances classify has just stored. Both sides lead to the same
// crossing edges, so cut walks the smaller one.
template <int D>
void SEARCH_CELL<D>::makeCutVertices(LIST& made, LIST& removed, bool walkRemoved, CELL_POOLS<D>& pools,
                                     PointEvaluator<D>& evaluator)
{
    LIST& walked = walkRemoved ? removed : vertices;
    for (LIST_ITEM* q = walked.fPtr; q; q = q->nextPtr) {
        CELL_VERTEX<D>* a = CellVertexOf<D>(q);
        for (int i = D - 1; i >= 0; --i) {
            CELL_VERTEX<D>* b = a->neighbours[i];
            if (walkRemoved ? !(b->distance < 0) : !(b->distance >= 0))
                continue;
            CELL_VERTEX<D>* p = CellTakeFront<CELL_VERTEX<D>>(pools.vertexPool, made);
            // Solves for distance 0 on the edge. With a at -1 and b at 3, t = 3 / (-1 - 3) =
            // -0.75, and b - 0.75 (b - a) lies a quarter of the way from a to b.
            const double t = b->distance / (a->distance - b->distance);
            for (int k = 0; k < D; ++k)
                CoordD(p->point, k) = CoordD(b->point, k) + t * (CoordD(b->point, k) - CoordD(a->point, k));
            p->value = evaluator.value(p->point.v);
            // The new vertex lies on the D - 1 facets that hold the edge, plus the cutting plane.
            // nextFacetId is above the cell's other ids, so appending it keeps the list ascending.
            for (int k = 0, m = 0; k < D; ++k)
                if (k != i)
                    p->facetIds[m++] = a->facetIds[k];
            p->facetIds[D - 1] = nextFacetId;
            for (CELL_VERTEX<D>*& n : p->neighbours)
                n = nullptr;
            p->distance = 0;
            CELL_VERTEX<D>* kept = walkRemoved ? b : a;
            // Leaving the cutting plane leads back along the edge to the kept endpoint. The other
            // slots wait for linkCutVertices.
            p->neighbours[D - 1] = kept;
            p->otherSide = walkRemoved ? a : b;
            // The kept endpoint must now lead to the new vertex. Its slot is known if it was the
            // walked one, otherwise it is found by searching for a.
            if (kept == a) {
                a->neighbours[i] = p;
            } else {
                for (int k = D - 1; k >= 0; --k)
                    if (b->neighbours[k] == a) {
                        b->neighbours[k] = p;
                        break;
                    }
            }
        }
    }
}

// Ridges are matched by their whole id list (a hash, then an exact
// compare), so facet ids may grow without bound. An entry left unmatched,
// or more ridges than a closed facet has, fails the pass.
template <int D>
bool SEARCH_CELL<D>::linkCutVertices(LIST& made, CELL_POOLS<D>& pools)
{
    for (RIDGE_ENTRY<D>*& head : pools.buckets)
        head = nullptr;
    // Each new vertex has D - 1 ridges within the new facet and two vertices share a ridge, so D =
    // 4 with 6 new vertices needs 3 * 6 / 2 = 9 entries.
    const int64_t need = int64_t(D - 1) * made.listSize / 2;
    if (pools.entryCapacity < need) {
        pools.entries.reset(new RIDGE_ENTRY<D>[need]);
        pools.entryCapacity = static_cast<int32_t>(need);
    }
    int64_t used = 0;
    bool closed = true;
    for (LIST_ITEM* q = made.fPtr; q && closed; q = q->nextPtr) {
        CELL_VERTEX<D>* v = CellVertexOf<D>(q);
        for (int i = D - 2; i >= 0; --i) {
            const uint32_t hash = CellRidgeHash(*v, i);
            // slot is the address of the link that leads to an entry, so a match is unlinked the
            // same way from the head or the middle of a chain.
            RIDGE_ENTRY<D>** slot = &pools.buckets[hash & 63];
            while (*slot && !((*slot)->hash == hash && CellSameRidge(*(*slot)->vertex, (*slot)->skip, *v, i)))
                slot = &(*slot)->next;
            // The second vertex on a ridge fills both links and takes the entry out, so a closed
            // facet leaves the table empty.
            if (RIDGE_ENTRY<D>* e = *slot) {
                *e->link = v;
                v->neighbours[i] = e->vertex;
                *slot = e->next;
                continue;
            }
            if (used >= need) {
                closed = false;
                break;
            }
            RIDGE_ENTRY<D>& e = pools.entries[used++];
            e = {hash, v, i, &v->neighbours[i], pools.buckets[hash & 63]};
            pools.buckets[hash & 63] = &e;
        }
    }
    // An entry still here is a ridge waiting for its second vertex. The heads are cleared even
    // after a failure, as the entries point to vertices that go back to the pool.
    for (RIDGE_ENTRY<D>*& head : pools.buckets) {
        closed = closed && !head;
        head = nullptr;
    }
    return closed;
}

// After a cut that removes vertices, best may point to a recycled one, so the caller must run
// findBest before reading it.
template <int D>
bool SEARCH_CELL<D>::cut(const double* plane, PointEvaluator<D>& evaluator, CELL_POOLS<D>& pools)
{
    if (!vertices.fPtr)
        return true;
    LIST removed;
    classify(plane, removed);
    if (!removed.fPtr)
        return true;
    if (!vertices.fPtr) {
        // The whole cell is gone, which counts as success; the caller has to notice that no vertex
        // is left.
        removed.moveAllToEnd(pools.vertexPool);
        best = nullptr;
        return true;
    }
    LIST made;
    makeCutVertices(made, removed, removed.listSize < vertices.listSize, pools, evaluator);
    const bool closed = linkCutVertices(made, pools);
    made.moveAllToEnd(closed ? vertices : pools.vertexPool);
    removed.moveAllToEnd(pools.vertexPool);
    ++nextFacetId;
    if (!closed)
        reset(pools);
    return closed;
}

// target must come without vertices, because classify moves the removed ones straight into it.
template <int D>
bool SEARCH_CELL<D>::split(const double* plane, PointEvaluator<D>& evaluator, CELL_POOLS<D>& pools,
                           SEARCH_CELL& target)
{
    if (!vertices.fPtr)
        return true;
    classify(plane, target.vertices);
    LIST made;
    makeCutVertices(made, target.vertices, false, pools, evaluator);
    // Both cells hold the plane under the same id, so both must number later facets above it.
    target.nextFacetId = ++nextFacetId;
    // Without a crossing edge the whole cell is on one side, and the other cell has no vertices.
    if (!made.fPtr)
        return true;
    if (!linkCutVertices(made, pools)) {
        made.moveAllToEnd(pools.vertexPool);
        reset(pools);
        target.reset(pools);
        return false;
    }
    // Both ways of inserting have to leave the copy as the current item, because it is read back
    // through cPtr.
    target.vertices.cPtr = target.vertices.fPtr;
    for (LIST_ITEM* q = made.fPtr; q; q = q->nextPtr) {
        CELL_VERTEX<D>* p = CellVertexOf<D>(q);
        if (pools.vertexPool.cPtr)
            pools.vertexPool.moveCurrentBefore(target.vertices);
        else
            target.vertices.insertBefore(new CELL_VERTEX<D>);
        CELL_VERTEX<D>* t = CellVertexOf<D>(target.vertices.cPtr);
        t->point = p->point;
        t->value = p->value;
        for (int k = 0; k < D; ++k)
            t->facetIds[k] = p->facetIds[k];
        p->copy = t;
    }
    // This needs a second pass: a link can be carried over only when the neighbour at its far end
    // has its copy.
    for (LIST_ITEM* q = made.fPtr; q; q = q->nextPtr) {
        CELL_VERTEX<D>* p = CellVertexOf<D>(q);
        CELL_VERTEX<D>* t = p->copy;
        for (int k = 0; k < D - 1; ++k)
            t->neighbours[k] = p->neighbours[k]->copy;
        CELL_VERTEX<D>* b = p->otherSide;
        t->neighbours[D - 1] = b;
        // The moved endpoint still links to the kept vertex across the plane. Turning that link to
        // the copy keeps links from leading out of one cell into the other.
        for (int k = D - 1; k >= 0; --k)
            if (b->neighbours[k] == p->neighbours[D - 1]) {
                b->neighbours[k] = t;
                break;
            }
    }
    made.moveAllToEnd(vertices);
    return true;
}

template <int D>
void SEARCH_CELL<D>::translate(const double* shift, PointEvaluator<D>& evaluator)
{
    for (LIST_ITEM* q = vertices.fPtr; q; q = q->nextPtr) {
        CELL_VERTEX<D>& v = *CellVertexOf<D>(q);
        for (int k = 0; k < D; ++k)
            CoordD(v.point, k) -= shift[k];
        v.value = evaluator.value(v.point.v);
    }
    findBest();
}

// ---------------------------------------------------------------------------

template <int D>
void CellSearch<D>::releaseCurrentCell(LIST& list)
{
    // Pooled cells have to be empty, as splitByRegion hands them to split without clearing them.
    CellOf<D>(list.cPtr)->reset(pools);
    list.moveCurrentToEnd(pools.cellPool);
}

template <int D>
void CellSearch<D>::releaseLastCell(LIST& list)
{
    list.cPtr = list.lPtr;
    releaseCurrentCell(list);
}

template <int D>
void CellSearch<D>::start(double size)
{
    if (!active.fPtr)
        active.addLast(pools.cellPool.cPtr ? pools.cellPool.removeCurrent() : new SEARCH_CELL<D>);
    while (active.listSize > 1)
        releaseCurrentCell(active);
    // The vertices have no values yet and best is null, so translateAll has to run before cells
    // are compared.
    firstCell()->initSimplex(size, pools);
}

template <int D>
void CellSearch<D>::translateAll(const double* shift, PointEvaluator<D>& evaluator)
{
    for (LIST_ITEM* q = active.fPtr; q; q = q->nextPtr)
        CellOf<D>(q)->translate(shift, evaluator);
    active.sort(CellBestNotLower<D>);
}

template <int D>
CELL_VERTEX<D>* CellSearch<D>::bestVertex()
{
    active.cPtr = active.fPtr;
    return active.fPtr ? firstCell()->best : nullptr;
}

template <int D>
void CellSearch<D>::cutAll(const double* plane, PointEvaluator<D>& evaluator)
{
    for (LIST_ITEM* q = active.fPtr; q;) {
        LIST_ITEM* next = q->nextPtr;
        SEARCH_CELL<D>& cell = *CellOf<D>(q);
        // The answer can be ignored: a failed cut empties the cell, so best ends up null and the
        // cell is released like one that was cut away.
        cell.cut(plane, evaluator, pools);
        cell.findBest();
        if (!cell.best) {
            active.cPtr = q;
            releaseCurrentCell(active);
        }
        q = next;
    }
    active.sort(CellBestNotLower<D>);
    resolvePending(evaluator);
}

template <int D>
void CellSearch<D>::addRegion(FORBIDDEN_REGION<D>& region, PointEvaluator<D>& evaluator)
{
    if (!region.fPtr)  // holds every point, but no plane to split by
        return;
    for (LIST_ITEM* q = active.fPtr; q; q = q->nextPtr) {
        LIST& pending = CellOf<D>(q)->pending;
        if (pools.pendingPool.cPtr)
            pools.pendingPool.moveCurrentToFront(pending);
        else
            pending.addFirst(new LIST_POINTER_ITEM(nullptr));
        pending.cPtr = pending.fPtr;
        static_cast<LIST_POINTER_ITEM*>(pending.fPtr)->pointer = &region;
    }
    resolvePending(evaluator);
}

template <int D>
void CellSearch<D>::pruneNotAbove(double bound)
{
    for (LIST_ITEM* q = active.fPtr; q;) {
        LIST_ITEM* next = q->nextPtr;
        // The negated test releases a NaN best value too. With bound 5, a best of 5 goes and 5.1
        // stays.
        if (!(CellBestValue<D>(q) > bound)) {
            active.cPtr = q;
            releaseCurrentCell(active);
        }
        q = next;
    }
}

template <int D>
void CellSearch<D>::refreshCellOf(const CELL_VERTEX<D>* vertex)
{
    for (LIST_ITEM* q = active.fPtr; q; q = q->nextPtr)
        if (CellOf<D>(q)->best == vertex) {
            CellOf<D>(q)->findBest();
            active.sort(CellBestNotLower<D>);
            return;
        }
}

template <int D>
void CellSearch<D>::mergeByBest(LIST& into, LIST& from)
{
    if (!from.fPtr)
        return;
    if (!into.fPtr) {
        into.swap(from);
        return;
    }
    // position only moves forward, because both lists descend. Merging 7, 5 into 9, 5 puts 7
    // before the old 5; the new 5 passes the old one, reaches the end and is appended.
    LIST_ITEM* position = into.fPtr;
    while (from.fPtr) {
        const double value = CellBestValue<D>(from.fPtr);
        while (position && !(value > CellBestValue<D>(position)))
            position = position->nextPtr;
        if (!position) {
            from.moveAllToEnd(into);
            return;
        }
        into.cPtr = position;
        into.insertBefore(from.removeFirst());
    }
}

template <int D>
int32_t CellSearch<D>::planeKey(double value)
{
    const double scaled = value * 1000000.0;
    // Converting NaN or an out-of-range double to an integer is undefined, so these cases come
    // first. A value of 3000 scales to 3e9 and gives INT32_MAX.
    if (std::isnan(scaled))
        return INT32_MAX;
    if (scaled >= 2147483647.0)
        return INT32_MAX;
    if (scaled <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

template <int D>
void CellSearch<D>::orderPlanesByValue(FORBIDDEN_REGION<D>& region, const DEVORU_D<D>& point)
{
    for (LIST_ITEM* q = region.fPtr; q; q = q->nextPtr)
        q->key = planeKey(static_cast<HALF_SPACE_ITEM<D>*>(q)->valueAt(point));
    region.sortByKey();
}

template <int D>
void CellSearch<D>::copyPendingList(const LIST& from, LIST& to)
{
    to.moveAllToEnd(pools.pendingPool);
    const uint32_t n = from.listSize;
    // Takes what the pool has and allocates the rest: 5 items wanted with 3 pooled means 3 moved
    // and 2 new.
    pools.pendingPool.moveLastItems(n < pools.pendingPool.listSize ? n : pools.pendingPool.listSize, to);
    while (to.listSize < n)
        to.addLast(new LIST_POINTER_ITEM(nullptr));
    LIST_ITEM* t = to.fPtr;
    for (const LIST_ITEM* f = from.fPtr; f; f = f->nextPtr, t = t->nextPtr)
        static_cast<LIST_POINTER_ITEM*>(t)->pointer = static_cast<const LIST_POINTER_ITEM*>(f)->pointer;
    to.cPtr = to.fPtr;
}

// list comes in with one cell and goes out with its pieces, best first. At each plane but the
// last, the part below is finished and the rest goes on to the next plane. The third piece thus
// lies above planes 1 and 2 and below plane 3, so pieces meet only at their borders.
template <int D>
void CellSearch<D>::splitByRegion(LIST& list, FORBIDDEN_REGION<D>& region, PointEvaluator<D>& evaluator)
{
    orderPlanesByValue(region, CellOf<D>(list.fPtr)->best->point);
    LIST result;
    LIST& pool = pools.cellPool;
    for (LIST_ITEM* q = region.fPtr; q; q = q->nextPtr) {
        double plane[D + 1];
        CellPlaneOf<D>(*static_cast<HALF_SPACE_ITEM<D>*>(q), plane);
        list.cPtr = list.fPtr;
        SEARCH_CELL<D>* cell = CellOf<D>(list.cPtr);
        // What is at or above every plane is the forbidden part, so the last plane cuts instead of
        // splitting and that remainder is dropped.
        if (!q->nextPtr) {
            cell->cut(plane, evaluator, pools);
            cell->findBest();
            if (cell->best) {
                list.cPtr = cell;
                CellInsertPiece<D>(list, result);
            } else {
                releaseCurrentCell(list);
            }
            break;
        }
        if (!pool.cPtr)
            pool.insertAfter(new SEARCH_CELL<D>);
        SEARCH_CELL<D>* target = CellOf<D>(pool.cPtr);
        cell->split(plane, evaluator, pools, *target);
        cell->findBest();
        list.swapCurrent(pool);  // target goes on in the list, the finished part waits in the pool
        // cell is now the pool's current item. If some of it is left, both parts need the
        // remaining regions, so target gets a copy. Otherwise target takes over the list and cell
        // stays in the pool, emptied.
        if (cell->best) {
            copyPendingList(cell->pending, target->pending);
            CellInsertPiece<D>(pool, result);
        } else {
            cell->pending.moveAllToEnd(target->pending);
            cell->reset(pools);
        }
    }
    list.swap(result);
}

template <int D>
void CellSearch<D>::resolvePending(PointEvaluator<D>& evaluator)
{
    // Waiting cells return when there is room. They kept their pending regions, so the loop below
    // tests them once they reach the front.
    while (active.listSize < static_cast<uint32_t>(capacity > 0 ? capacity : 0) && reserve.fPtr) {
        LIST one;
        reserve.cPtr = reserve.fPtr;
        reserve.moveCurrentToEnd(one);
        mergeByBest(active, one);
    }
    // Each round takes one region off the front cell and its pieces inherit only the others, so
    // the loop ends. Cells further back may keep untested regions.
    for (;;) {
        SEARCH_CELL<D>* cell = firstCell();
        if (!cell || !cell->pending.fPtr)
            return;
        LIST_ITEM* violated = nullptr;
        for (LIST_ITEM* q = cell->pending.fPtr; q && !violated; q = q->nextPtr) {
            auto& region = *static_cast<FORBIDDEN_REGION<D>*>(static_cast<LIST_POINTER_ITEM*>(q)->pointer);
            // A region that does not hold the best point stays pending, because a later best
            // vertex of the cell may lie in it.
            if (minPlaneValue<D>(region, cell->best->point) >= regionTolerance)
                violated = q;
        }
        if (!violated)
            return;
        auto& region = *static_cast<FORBIDDEN_REGION<D>*>(static_cast<LIST_POINTER_ITEM*>(violated)->pointer);
        cell->pending.cPtr = violated;
        cell->pending.moveCurrentToEnd(pools.pendingPool);
        LIST local;
        active.cPtr = cell;
        active.moveCurrentToEnd(local);
        splitByRegion(local, region, evaluator);
        mergeByBest(active, local);
        while (active.listSize > static_cast<uint32_t>(capacity > 0 ? capacity : 0)) {
            // Overflow leaves from the low end of active, but the reserve is ordered by vertex
            // count, not by value. Cells beyond capacity there are released for good.
            active.lPtr->key = static_cast<int>(CellOf<D>(active.lPtr)->vertices.listSize);
            active.cPtr = active.lPtr;
            active.moveCurrentToEnd(reserve);
        }
        reserve.sortByKey();
        while (reserve.listSize > static_cast<uint32_t>(capacity > 0 ? capacity : 0))
            releaseLastCell(reserve);
    }
}

#define CELL_SEARCH_INSTANCE(D)                 \
    template class SEARCH_CELL<D>;    \
    template class CellSearch<D>;
// One line for each dimension the header declares extern; a new dimension needs an entry in both
// lists.
CELL_SEARCH_INSTANCE(2)
CELL_SEARCH_INSTANCE(4)
CELL_SEARCH_INSTANCE(5)
CELL_SEARCH_INSTANCE(8)
CELL_SEARCH_INSTANCE(9)
CELL_SEARCH_INSTANCE(10)
#undef CELL_SEARCH_INSTANCE
