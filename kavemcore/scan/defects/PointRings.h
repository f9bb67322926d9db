#pragma once
// Rings of section points: closed doubly linked rings whose header says
// whether it owns its nodes or only looks at those of another structure,
// and the common part of two convex rings lying in one plane (the edge
// crossings and the corners of each inside the other, gift-wrapped about
// the plane's normal into a convex ring).

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <memory>
#include <vector>

class SECTION_CONTOUR;

// A node of a ring. An owned node's point is its own value; a viewing
// node's point lies in the structure it views.
struct RING_NODE {
    RING_NODE* next = nullptr;
    RING_NODE* previous = nullptr;
    DEVORU* point = nullptr;
    DEVORU value{0, 0, 0};
};

class KAVEM_API POINT_RING {
public:
    POINT_RING() = default;
    POINT_RING(const POINT_RING&) = delete;
    POINT_RING& operator=(const POINT_RING&) = delete;
    // Frees the nodes it owns.
    ~POINT_RING() { free(); }

    // Deletes every node of an owned ring (the head then null); a borrowed
    // ring is left as it is.
    void free();
    // Adds v to every point, also to those a borrowed ring views.
    void translate(const DEVORU& v);
    // A new owned node holding p, linked in before the head (at the end of
    // the ring); the head of an empty ring. The borrowed flag is not read.
    void append(const DEVORU& p);
    int count() const;
    // The points from the head in ring order.
    std::vector<DEVORU> points() const;

    int borrowed = 0;
    RING_NODE* head = nullptr;
};

// A borrowed ring over the points of a contour: moving the ring moves the
// contour's points. The contour must outlive the view.
class KAVEM_API CONTOUR_RING_VIEW {
public:
    explicit CONTOUR_RING_VIEW(SECTION_CONTOUR& contour);
    CONTOUR_RING_VIEW(const CONTOUR_RING_VIEW&) = delete;
    CONTOUR_RING_VIEW& operator=(const CONTOUR_RING_VIEW&) = delete;

    POINT_RING ring;

private:
    std::vector<RING_NODE> nodes_;
};

// Where the edge from edgeA (to its next node) of a first ring crosses the
// edge from edgeB of a second: position 0 at edgeA's point, 1 at its
// next's; the point lies on the first ring's edge.
struct RING_CROSSING {
    double position = 0;
    RING_NODE* edgeA = nullptr;
    RING_NODE* edgeB = nullptr;
    DEVORU point{0, 0, 0};
    RING_CROSSING* next = nullptr;
};

// A singly linked list owning its crossings.
class KAVEM_API CROSSING_LIST {
public:
    CROSSING_LIST() = default;
    CROSSING_LIST(const CROSSING_LIST&) = delete;
    CROSSING_LIST& operator=(const CROSSING_LIST&) = delete;
    ~CROSSING_LIST() { clear(); }

    void clear();
    void pushFront(RING_CROSSING* crossing);
    // Unlinks and deletes a crossing of the list; null does nothing.
    void remove(RING_CROSSING* crossing);
    int count() const;

    RING_CROSSING* head = nullptr;
};

// The convex ring of the common part of two convex rings in one plane: an
// owned ring of the crossings and contained corners, a borrowed header on
// the nodes of a ring lying inside the other, or an empty ring when they do
// not overlap. The inputs are left unchanged.
KAVEM_API std::unique_ptr<POINT_RING> IntersectConvexRings(const POINT_RING& a, const POINT_RING& b);
// 1 when the point lies inside the convex ring or on its border; 0 for a
// ring of fewer than three nodes. Either orientation.
KAVEM_API int IsInsideConvexRing(const DEVORU& point, const POINT_RING& ring);
// The crossings of a's edges with b's: of each edge of a the crossings of
// least and of largest position, the list ending in the reverse order of
// a's edges; then DropNearCrossings.
KAVEM_API std::unique_ptr<CROSSING_LIST> FindRingCrossings(const POINT_RING& a, const POINT_RING& b);
// Removes every crossing lying within 0.00001 of a later one.
KAVEM_API void DropNearCrossings(CROSSING_LIST& list);
// 1 and a new crossing in out when the edges cross in the first coordinate
// plane (x-y, y-z, x-z) where they are not parallel; 0 (nothing made) else.
// The first edge's parameter must lie strictly within (-0.00001,
// 1.00001), the second's within [-0.00001, 1.00001].
KAVEM_API int CrossRingEdges(RING_NODE* edgeA, RING_NODE* edgeB, RING_CROSSING*& out);
// An owned ring of the crossings' points, a's corners inside b and b's
// inside a, wrapped convex about the normal of a's first corner that does
// not lie on a line with its neighbours (none: an empty ring).
KAVEM_API std::unique_ptr<POINT_RING> BuildRingIntersection(const POINT_RING& a, const POINT_RING& b,
                                                           const CROSSING_LIST& crossings);
// Orders the ring holding start into a convex ring turning left about the
// normal, deletes the nodes off its hull and answers the new head. When no
// hull edge starts anywhere in one turn round the ring (a normal with no
// direction) the ring is answered unchanged.
KAVEM_API RING_NODE* WrapConvexRing(RING_NODE* start, const DEVORU& normal);
