#pragma once
// The ellipse of greatest area inside a convex polygon: the counterpart of
// the least-area enclosing ellipse with edge lines (unit outward normals,
// inside negative) in place of points. The polygon is first pruned to a
// triangle or to four lines with parallel opposite sides, which give the
// start ellipse; a line the ellipse crosses then joins a support set of
// three to five tangent lines until the ellipse clears every line.

#include "Geometry/numeric/hull/KeyHeap.h"
#include "Geometry/numeric/plane/EnclosingEllipse2D.h"

// An edge line with the previous and next remaining lines; place is the
// line's index, reused as its 1-based place in the pruning heap.
struct EDGE_LINE_RECORD {
    LINE2 line;
    int previous, next;
    int place;
};

typedef FIXED_ARRAY<EDGE_LINE_RECORD> EDGE_LINE_ARRAY;

// The pruning heap as a min-heap of turn keys; every move stores the
// entry's new place in its record.
void EdgeHeapSwap(KEY_HEAP& heap, uint32_t i, uint32_t j);
void EdgeHeapSiftDown(KEY_HEAP& heap, uint32_t place);
void EdgeHeapSiftUp(KEY_HEAP& heap, uint32_t place);

// Pseudo-angle in [0, 4) of the turn from normal a to normal b.
double TurnKey2D(const DEVORU2& a, const DEVORU2& b);

// True when the lines taken in ascending index order, cyclically, turn
// counter-clockwise by less than a half turn each (they close a convex
// polygon). Sorts indices.
bool LinesFormClosedChain2D(const EDGE_LINE_RECORD* records, int* indices, int k);

// s^2 det / h of the line against the form (s the line value at the centre,
// h the normal with the form's adjugate): at least 1 when the ellipse lies
// inside the line; negative when the centre is not on the inside.
double ClearanceRatio2D(const ELLIPSE_FORM2& form, const LINE2& line);

// The ellipse inscribed in the triangle of three lines, centred at its
// centroid; invalid when two lines are parallel.
ELLIPSE_FORM2 SteinerInellipseOfThreeLines2D(const LINE2& l1, const LINE2& l2, const LINE2& l3);
// The largest ellipse tangent to four lines that follow each other round a
// convex quadrilateral (l1 meets l2, l2 meets l3, ...).
ELLIPSE_FORM2 EllipseTangentToFourLines2D(const LINE2& l1, const LINE2& l2, const LINE2& l3, const LINE2& l4);
// The conic tangent to five lines, valid only when it is an ellipse.
ELLIPSE_FORM2 EllipseTangentToFiveLines2D(const LINE2& l1, const LINE2& l2, const LINE2& l3, const LINE2& l4,
                                          const LINE2& l5);

// The largest ellipse inside the lines, whose previous and next links close
// one ring (the links are changed by the pruning). Valid only when the
// ellipse clears every line (ratio at least 1 - 1e-9).
ELLIPSE_FORM2 MaxInscribedEllipseOfLines2D(EDGE_LINE_RECORD* records, int n);

// The largest ellipse in the convex polygon of counter-clockwise vertices;
// not valid for fewer than three points, a repeated vertex or a clockwise
// ring.
ELLIPSE2_RESULT MaxInscribedEllipse2D(const DEVORU2* points, int n);
