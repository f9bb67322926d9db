#pragma once
// Loose directed edges between numbered points, kept in intrusive lists and
// assembled into closed loops.
//
// An edge list is a LIST of EDGE_ITEMs. Routines that create edges take
// spare items from a pool list first and give cancelled items back to it.
// ChainEdgesIntoLoops turns an edge list into closed loops; it is generic
// over the item and loop classes, so other edge classes whose two ends
// compare with == (indices, or point addresses compared by identity) chain
// through the same code.

#include "Geometry/base/List.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

// A directed edge from -> to between point indices. from and to are 0
// until set; ToggleTaggedEdge keeps a tag in the key.
class EDGE_ITEM : public LIST_ITEM {
public:
    int from = 0;
    int to = 0;
};

// A closed chain of edges: each item's end is the next item's start and the
// last item's end the first item's start.
class LOOP_LIST : public LIST {
};

// Adds the edge from -> to at the end of list, unless list holds its
// reverse, which then moves to the pool instead (after the pool's current
// item). The new item comes from the pool's current item when the pool is
// not empty. An edge equal to one in the list is added again. The added
// item becomes list's current item; a cancellation leaves it on a
// neighbour of the cancelled item.
void ToggleEdge(int from, int to, LIST& list, LIST& pool);
// As ToggleEdge; an added edge takes tag as its key.
void ToggleTaggedEdge(int from, int to, int tag, LIST& list, LIST& pool);

// Take the pool's last item (a new one when the pool is empty), put it at
// the end (front) of list with the given ends and return it.
EDGE_ITEM* AppendEdgeFromPool(LIST& list, int from, int to, LIST& pool);
EDGE_ITEM* PrependEdgeFromPool(LIST& list, int from, int to, LIST& pool);

// An item carrying a double, for lists sorted by value with LIST::sort.
class VALUE_ITEM : public LIST_ITEM {
public:
    double value = 0;
};

// LIST::sort predicates over VALUE_ITEMs (true keeps a pair in order). An
// unordered pair (NaN) stays in order ascending and is swapped descending.
bool ValueAscending(const LIST_ITEM* a, const LIST_ITEM* b);
bool ValueDescending(const LIST_ITEM* a, const LIST_ITEM* b);

// How ChainEdgesIntoLoops reads the two ends of an item. Specialise it for
// an item class whose ends have other names.
template <class Item>
struct EDGE_ENDS {
    static auto from(const Item* e) { return e->from; }
    static auto to(const Item* e) { return e->to; }
};

// Consumes every item of edges and appends each closed loop found to loops
// as a new Loop (a LIST of Items). Edges that never close are deleted;
// edges is left empty.
//
// Each edge a -> b, taken at edges' current item, joins the open chains
// kept so far: it goes to the end of the first chain T ending at a, or else
// to the front of the first chain H starting at b, or else starts a chain
// of its own. A chain that closes moves to loops whole; a chain that meets
// a point a second time hands the closed part over and keeps the rest. When
// the edge joins two different chains, the second one's items go back to
// the front of edges to be chained again one by one. The chains left open
// go, as Loops, to the end of openChains when it is given.
template <class Item, class Loop, class Ends = EDGE_ENDS<Item>>
void ChainEdgesIntoLoops(LIST& edges, LIST& loops, LIST* openChains = nullptr);

// The edge-list form: EDGE_ITEMs into LOOP_LISTs.
void ChainEdgesIntoLoops(LIST& edges, LIST& loops);

// ---------------------------------------------------------------------------

// From this many edges on, the open chains' edges are counted by their ends
// when the points are small indices: below kCountedChainPoints, and below
// a mesh's 16-bit range or kCountedChainSpread times the edges' count, so
// that a few edges between large indices make no large counts (see below).
constexpr uint32_t kCountedChainEdges = 64;
constexpr int64_t kCountedChainPoints = int64_t(1) << 22;
constexpr int64_t kCountedChainSpread = 16;

template <class Item, class Loop, class Ends>
void ChainEdgesIntoLoops(LIST& edges, LIST& loops, LIST* openChains)
{
    auto first = [](const LIST* chain) { return static_cast<const Item*>(chain->fPtr); };
    auto last = [](const LIST* chain) { return static_cast<const Item*>(chain->lPtr); };

    // With many edges between small indices, the edges in open chains are
    // counted by from and by to point: a point that no open edge starts
    // (ends) at needs no walk along a chain for a second meeting.
    using POINT = std::decay_t<decltype(Ends::from(first(&edges)))>;
    std::vector<uint32_t> fromCount, toCount;
    bool counted = false;
    if constexpr (std::is_integral_v<POINT>) {
        if (edges.listSize >= kCountedChainEdges) {
            int64_t top = -1;
            bool small = true;
            for (const LIST_ITEM* p = edges.fPtr; p && small; p = p->nextPtr) {
                const int64_t f = int64_t(Ends::from(static_cast<const Item*>(p)));
                const int64_t t = int64_t(Ends::to(static_cast<const Item*>(p)));
                small = f >= 0 && t >= 0 && f < kCountedChainPoints && t < kCountedChainPoints;
                top = std::max(top, std::max(f, t));
            }
            if (small && top >= 0 && top < std::max<int64_t>(kCountedChainSpread * edges.listSize, 65536)) {
                fromCount.assign(size_t(top) + 1, 0);
                toCount.assign(size_t(top) + 1, 0);
                counted = true;
            }
        }
    }
    auto index = [](const auto& point) {
        if constexpr (std::is_integral_v<POINT>)
            return size_t(point);
        else
            return size_t(0);
    };
    auto enter = [&](const LIST_ITEM* p) {
        if (counted) {
            ++fromCount[index(Ends::from(static_cast<const Item*>(p)))];
            ++toCount[index(Ends::to(static_cast<const Item*>(p)))];
        }
    };
    auto leave = [&](const LIST* chain) {
        if (counted)
            for (const LIST_ITEM* p = chain->fPtr; p; p = p->nextPtr) {
                --fromCount[index(Ends::from(static_cast<const Item*>(p)))];
                --toCount[index(Ends::to(static_cast<const Item*>(p)))];
            }
    };
    auto mayStart = [&](const POINT& point) { return !counted || fromCount[index(point)] > 0; };
    auto mayEnd = [&](const POINT& point) { return !counted || toCount[index(point)] > 0; };

    LIST chains;  // open chains; deleted with their edges at the end
    while (edges.cPtr) {
        const Item* e = static_cast<const Item*>(edges.cPtr);
        const auto a = Ends::from(e);
        const auto b = Ends::to(e);

        LIST* head = nullptr;
        LIST* tail = nullptr;
        for (LIST_ITEM* c = chains.fPtr; c && !(head && tail); c = c->nextPtr) {
            LIST* chain = static_cast<LIST*>(c);
            if (!head && Ends::from(first(chain)) == b)
                head = chain;
            if (!tail && Ends::to(last(chain)) == a)
                tail = chain;
        }

        if (tail) {
            enter(e);
            edges.moveCurrentToEnd(*tail);
            if (Ends::from(first(tail)) == b) {
                leave(tail);
                chains.cPtr = tail;
                chains.moveCurrentAfter(loops);
                continue;
            }
            if (head) {
                leave(head);
                head->moveAllToFront(edges);
                chains.deleteItem(head);
            }
            // A point met twice: split off the closed part at the end.
            uint32_t c = 1;
            for (const LIST_ITEM* p = mayStart(b) ? tail->lPtr : tail->fPtr; p != tail->fPtr; p = p->prevPtr, ++c) {
                if (Ends::from(static_cast<const Item*>(p)) == b) {
                    Loop* loop = new Loop;
                    loops.addLast(loop);
                    tail->moveLastItems(c, *loop);
                    leave(loop);
                    break;
                }
            }
        } else if (head) {
            enter(e);
            edges.moveCurrentToFront(*head);
            uint32_t c = 1;
            for (const LIST_ITEM* p = mayEnd(a) ? head->fPtr : head->lPtr; p != head->lPtr; p = p->nextPtr, ++c) {
                if (Ends::to(static_cast<const Item*>(p)) == a) {
                    Loop* loop = new Loop;
                    loops.addLast(loop);
                    head->moveFirstItems(c, *loop);
                    leave(loop);
                    break;
                }
            }
        } else {
            enter(e);
            Loop* chain = new Loop;
            chains.insertAfter(chain);
            edges.moveCurrentToEnd(*chain);
        }
    }
    if (openChains)
        chains.moveAllToEnd(*openChains);
}
