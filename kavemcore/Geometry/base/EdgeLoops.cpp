/*
 * Builds directed-edge lists with items recycled through a pool, and hands them to the generic
 * chaining template to become closed loops. Toggling searches the whole list for a reverse, so its
 * cost grows with the list's length.
 */
#include "Geometry/base/EdgeLoops.h"

namespace {

// Adds from -> to after list's current item, or cancels its reverse;
// returns the added item (null when cancelled).
EDGE_ITEM* toggle(int from, int to, LIST& list, LIST& pool)
{
    for (LIST_ITEM* p = list.fPtr; p; p = p->nextPtr) {
        // Leaves the current item on the match to be moved, or on the last item, so an added edge
        // lands at the end.
        list.cPtr = p;
        const EDGE_ITEM* e = static_cast<const EDGE_ITEM*>(p);
        // With 1 -> 2 and 2 -> 3 listed, 2 -> 1 leaves only 2 -> 3. An edge 5 -> 5 is its own
        // reverse, so a second one cancels the first.
        if (e->from == to && e->to == from) {
            list.moveCurrentAfter(pool);
            return nullptr;
        }
    }
    if (pool.listSize)
        pool.moveCurrentAfter(list);
    else
        list.insertAfter(new EDGE_ITEM);
    EDGE_ITEM* e = static_cast<EDGE_ITEM*>(list.cPtr);
    e->from = from;
    e->to = to;
    return e;
}

EDGE_ITEM* takeFromPool(LIST& pool)
{
    if (pool.listSize)
        return static_cast<EDGE_ITEM*>(pool.removeLast());
    return new EDGE_ITEM;
}

}  // namespace

void ToggleEdge(int from, int to, LIST& list, LIST& pool) { toggle(from, to, list, pool); }

void ToggleTaggedEdge(int from, int to, int tag, LIST& list, LIST& pool)
{
    // Null after a cancellation, so the pooled item's key is not overwritten.
    if (EDGE_ITEM* e = toggle(from, to, list, pool))
        e->key = tag;
}

EDGE_ITEM* AppendEdgeFromPool(LIST& list, int from, int to, LIST& pool)
{
    EDGE_ITEM* e = takeFromPool(pool);
    list.addLast(e);
    e->from = from;
    e->to = to;
    return e;
}

EDGE_ITEM* PrependEdgeFromPool(LIST& list, int from, int to, LIST& pool)
{
    EDGE_ITEM* e = takeFromPool(pool);
    list.addFirst(e);
    e->from = from;
    e->to = to;
    return e;
}

bool ValueAscending(const LIST_ITEM* a, const LIST_ITEM* b)
{
    return !(static_cast<const VALUE_ITEM*>(a)->value > static_cast<const VALUE_ITEM*>(b)->value);
}

bool ValueDescending(const LIST_ITEM* a, const LIST_ITEM* b)
{
    return static_cast<const VALUE_ITEM*>(a)->value >= static_cast<const VALUE_ITEM*>(b)->value;
}

// The explicit template arguments matter: a plain call would pick this overload and recurse.
void ChainEdgesIntoLoops(LIST& edges, LIST& loops) { ChainEdgesIntoLoops<EDGE_ITEM, LOOP_LIST>(edges, loops); }
