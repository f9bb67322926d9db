#pragma once
// Outlines (silhouettes) of bodies and face sets seen along a direction, as
// closed plane polygons in image coordinates.
//
// The view is a placement: the view direction is its first rotation row r0
// and a point p has the image (s1 | p + t.y, s2 | p + t.z). A side (face) is
// front when r0 | normal > 0; the silhouette edges separate front sides
// from the others and run the way the front side walks them, so an
// outline runs counter-clockwise. The edges are chained into closed loops
// (open chains are dropped); the loop with the most edges is the outline,
// starting at the edge whose start point has the smallest z (the first of
// equal ones).

#include "Geometry/base/Arrays.h"
#include "Geometry/Body.h"
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/Hulls.h"

class FACE_SET;

// A silhouette edge between two vertex positions of a body, which it does
// not own; ends compare by address.
class OUTLINE_SEGMENT : public LIST_ITEM {
public:
    const DEVORU* start = nullptr;
    const DEVORU* end = nullptr;
};

// The outline of the body; no front side or no closed loop gives an empty
// out. Segments come from segmentStock's current item first and go back
// to it after the call; segments of chains that do not close are deleted.
// Keys and current items of the body are not touched.
DEVORU2_ARRAY& SilhouetteOutline(const BODY& body, const PLACEMENT_MATRIX& placement, LIST& segmentStock,
                                 DEVORU2_ARRAY& out);
DEVORU2_ARRAY& SilhouetteOutlineOfConform(const BODY& body, const CONFORM& view, LIST& segmentStock,
                                          DEVORU2_ARRAY& out);

// The outline as above, cleaned of points closer than minEdge to the last
// kept one (and of a last point that close to the first), and of
// self-intersection loops while it does not turn once. Side keys, the
// sides' current references and the bone list's current bone are as
// before the call. The SPIN forms use scale 1 and no shift.
DEVORU2_ARRAY& OutlineOfBody(const BODY& body, const CONFORM& view, double minEdge, DEVORU2_ARRAY& out);
DEVORU2_ARRAY& OutlineOfBody(const BODY& body, const SPIN& view, double minEdge, DEVORU2_ARRAY& out);

// The same for a linked face set: the edge j of a front face is a
// silhouette edge when the face across it is not front or there is none.
DEVORU2_ARRAY& OutlineOfFaceSet(const FACE_SET& faces, const CONFORM& view, double minEdge, DEVORU2_ARRAY& out);
DEVORU2_ARRAY& OutlineOfFaceSet(const FACE_SET& faces, const SPIN& view, double minEdge, DEVORU2_ARRAY& out);

// Cuts self-intersection loops out of an open polyline: for k from n - 3
// down to 1, every later segment (i - 1, i), i >= k + 2, that crosses the
// segment (k - 1, k) makes point k the crossing point and drops the points
// k + 1 .. i - 1. The closing segment is not examined. Answers the number
// of loops cut.
int RemovePolylineLoops(DEVORU2_ARRAY& points);

// The convex hull of the body vertices seen through the placement
// (ViewImage) reduced by area, as SimplifyConvexOutline (Hulls.h).
DEVORU2_BUFFER& SimplifyProjectedOutline(const LIST& vertices, const PLACEMENT_MATRIX& placement, double fraction,
                                         DEVORU2_BUFFER& out);
// SimplifyProjectedOutline's edges as lines, edge i through points i and
// i + 1 (the last back to the first); lines is resized to their number.
FIXED_ARRAY<LINE2>& SimplifiedOutlineLines(const LIST& vertices, const PLACEMENT_MATRIX& placement, double fraction,
                                           FIXED_ARRAY<LINE2>& lines);
