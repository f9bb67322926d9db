#pragma once
// Plane polygons as lists of directed edges.
//
// An EDGE2_LIST holds one closed loop, several loops, or an unordered soup
// of edges that takeLoop or ChainEdgesToLoops chains into loops again.
// Loops run counter-clockwise (interior on the left). Points compare with
// an absolute tolerance of 1e-9 per coordinate unless a routine says
// otherwise. Routines that take a spare list draw new edges from it (from
// its current item on) and put removed edges into it, so that repeated work
// allocates nothing once the spare list is warm.

#include "Geometry/base/Arrays.h"
#include "Geometry/base/List.h"
#include "devoru/Devoru.h"

#include <utility>

// Both coordinate differences below 1e-9.
bool SamePoint2(const DEVORU2& a, const DEVORU2& b);
// Both coordinates below 1e-9 in absolute value.
bool IsZero2(const DEVORU2& v);
// |u & v| < 1e-9, the vectors taken as they are.
bool Parallel2(const DEVORU2& u, const DEVORU2& v);

class EDGE2 : public LIST_ITEM {
public:
    DEVORU2 start{0, 0};
    DEVORU2 end{0, 0};

    EDGE2() = default;
    EDGE2(const DEVORU2& s, const DEVORU2& e) : start(s), end(e) {}

    bool operator==(const EDGE2& other) const;
    bool operator!=(const EDGE2& other) const { return !(*this == other); }
    bool isReverseOf(const EDGE2& other) const;
    bool isParallelTo(const EDGE2& other) const;
    // Parallel, and lying on one line.
    bool isCollinearWith(const EDGE2& other) const;
};

class EDGE2_LIST : public LIST {
public:
    EDGE2_LIST() = default;
    // The closed polygon of n points: edges (n-1 -> 0), (0 -> 1), ...,
    // skipping those whose two points are exactly equal. With a spare list
    // the edges come from it while it has any (keeping their keys).
    EDGE2_LIST(const DEVORU2* points, int n, LIST* spare = nullptr);
    EDGE2_LIST(int n, const DEVORU2* points) : EDGE2_LIST(points, n) {}
    // A copy of other's edges (ends and keys), items from spare first.
    EDGE2_LIST(const EDGE2_LIST& other, LIST& spare);
    EDGE2_LIST& operator=(const EDGE2_LIST&) = delete;

    EDGE2* first() const { return static_cast<EDGE2*>(fPtr); }
    EDGE2* last() const { return static_cast<EDGE2*>(lPtr); }

    // Exactly n edges, k running from point k to point k + 1 and the last
    // back to point 0; no duplicate test. With a spare list every edge goes
    // there first and n are taken back.
    EDGE2_LIST& setPoints(const DEVORU2* points, int n);
    EDGE2_LIST& setPoints(const DEVORU2* points, int n, LIST& spare);
    // Every edge's start, in order.
    DEVORU2_ARRAY& toPoints(DEVORU2_ARRAY& array) const;
    // Ends and keys of other, item by item; a self-assignment does nothing.
    EDGE2_LIST& assign(const EDGE2_LIST& other);
    EDGE2_LIST& assign(const EDGE2_LIST& other, LIST& spare);

    // Squared distance from p to the nearest point of the edges, negative
    // inside a counter-clockwise loop; 0 for an empty list.
    double signedSquaredDistance(const DEVORU2& p) const;

    // Exchanges the ends of every edge and reverses the order.
    EDGE2_LIST& reverse();
    // Joins consecutive parallel edges (a spike folds into one edge) and
    // drops zero-length edges; a polygon left with fewer than three edges
    // vanishes.
    EDGE2_LIST& mergeCollinear();
    // Keeps the part where the line's value is negative and closes the gaps
    // along the line with edges keyed key.
    EDGE2_LIST& clipByLine(const LINE2& line, int key);
    EDGE2_LIST& clipByLine(const LINE2& line, int key, LIST& spare);
    // Moves incoming's edges (from its current item on) into this soup,
    // cancelling collinear overlaps of opposite direction.
    EDGE2_LIST& addCancelling(EDGE2_LIST& incoming);
    // Clears this list and chains one loop out of the soup. An open chain
    // of two or more edges is closed by a new edge; single edges that fit
    // nothing are deleted.
    EDGE2_LIST& takeLoop(EDGE2_LIST& soup);

    // The parts of the direction line (dx, dy, c), value dx p.y - dy p.x + c,
    // inside the polygon, running along (dx, dy), appended to out in order.
    void lineChords(double dx, double dy, double c, EDGE2_LIST& out) const;
    // The parts of segment inside the polygon, in its direction.
    void insideParts(const EDGE2& segment, EDGE2_LIST& out) const;
};

// 2 x the signed area of the loops (positive counter-clockwise).
double EdgeListArea2(const EDGE2_LIST& list);

// polygon keeps its negative side, other (cleared first) gets the positive
// side; both are closed along the line with edges keyed key.
void SplitByLine(EDGE2_LIST& polygon, const LINE2& line, EDGE2_LIST& other, int key);

// The pieces of segment inside a polygon whose interior lies on the right
// of its edges, found through the sorted crossings of the segment's line.
void SegmentInsidePieces(const EDGE2_LIST& polygon, const EDGE2& segment, EDGE2_LIST& out);
// Clears out; with both polygons non-empty, the pieces of each one's edges
// inside the other (SegmentInsidePieces).
void IntersectionBoundary2(const EDGE2_LIST& first, const EDGE2_LIST& second, EDGE2_LIST& out);

// Edge soups of boolean operations on counter-clockwise polygons; chain
// them with EDGE2_LIST::takeLoop. Each clears out first.
void OverlapBoundary(const EDGE2_LIST& first, const EDGE2_LIST& second, EDGE2_LIST& out);
void DifferenceBoundary(const EDGE2_LIST& first, const EDGE2_LIST& second, EDGE2_LIST& out);
// Empty when the two do not overlap.
void UnionBoundary(const EDGE2_LIST& first, const EDGE2_LIST& second, EDGE2_LIST& out);

// The area centroid of the loops; the first edge's midpoint for one or two
// edges; false for an empty list.
bool EdgeListCentroid(const EDGE2_LIST& list, DEVORU2& centroid);
// Replaces the edges by the counter-clockwise square of side 2h about the
// origin, each keyed key.
void MakeSquareEdgeList(EDGE2_LIST& list, double h, int key);
// Empties soup into closed loops, each a new EDGE2_LIST at the end of
// loops. Open chains of two or more edges are closed by an edge taken from
// the end of spare (a new one when it is empty); single edges go to spare.
void ChainEdgesToLoops(EDGE2_LIST& soup, LIST& spare, LIST& loops);

// --- shared by the plane and the space edge lists ---------------------------

inline bool ExactlySame(const DEVORU2& a, const DEVORU2& b) { return a.x == b.x && a.y == b.y; }
inline bool ExactlySame(const DEVORU& a, const DEVORU& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Exchanges the ends of every Edge of list, then reverses the order.
template <class Edge>
void ReverseEdges(LIST& list)
{
    for (LIST_ITEM* p = list.fPtr; p; p = p->nextPtr)
        std::swap(static_cast<Edge*>(p)->start, static_cast<Edge*>(p)->end);
    list.reverse();
}

// Moves the edges of list to the end of work in order; an edge for which
// joins(work's last edge, edge) holds is joined to that edge instead (which
// takes its end) and deleted.
template <class Edge, class Joins>
void JoinConsecutiveEdges(LIST& list, LIST& work, Joins joins)
{
    while (list.fPtr) {
        Edge* edge = static_cast<Edge*>(list.removeFirst());
        Edge* last = static_cast<Edge*>(work.lPtr);
        if (last && joins(*last, *edge)) {
            last->end = edge->end;
            delete edge;
        } else {
            work.addLast(edge);
        }
    }
}

// Closes the gaps of a clipped loop: where an end differs (exactly) from
// the next start, the edge make(end, start) is inserted between them, and
// where the last end differs from the first start, in front of the first.
template <class Edge, class Make>
void CloseEdgeGaps(LIST& list, Make make)
{
    if (!list.fPtr)
        return;
    for (LIST_ITEM* p = list.fPtr; p->nextPtr; p = p->nextPtr) {
        const Edge* a = static_cast<const Edge*>(p);
        const Edge* b = static_cast<const Edge*>(p->nextPtr);
        if (!ExactlySame(a->end, b->start)) {
            list.cPtr = p;
            list.insertAfter(make(a->end, b->start));
            p = p->nextPtr;
        }
    }
    const Edge* first = static_cast<const Edge*>(list.fPtr);
    const Edge* last = static_cast<const Edge*>(list.lPtr);
    if (!ExactlySame(last->end, first->start))
        list.addFirst(make(last->end, first->start));
}
