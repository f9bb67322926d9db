#pragma once
// Whole-body projections and measures: a side projected to a coordinate
// plane, support values, vertex images under a placement, moving and
// turning a body, clipping it to the prism over a plane outline, checksums
// and the count of duplicated directed edges.

#include "Geometry/base/Arrays.h"
#include "Geometry/Body.h"
#include "Geometry/base/DevoruHelpers.h"

#include <cstdint>

// A support value; value is written only when valid is 1.
struct SUPPORT_RESULT {
    double value;
    uint8_t valid;
};

// A segment of a plane outline.
class PLANE_SEGMENT_ITEM : public LIST_ITEM {
public:
    DEVORU2 a{0, 0};
    DEVORU2 b{0, 0};
};

// The start vertices of the side's references, the dominant coordinate of
// its normal dropped so that the boundary stays counter-clockwise
// (DominantAxisProjection). The side's current reference stays.
DEVORU2_ARRAY& SideProjectedPolygon(const BODY_SIDE& side, DEVORU2_ARRAY& out);

// The largest (smallest) d | p over a list of BODY_VERTEX items, the first
// of equal ones; not valid for an empty list.
SUPPORT_RESULT& VertexListMaxAlong(SUPPORT_RESULT& out, const LIST& vertices, const DEVORU& d);
SUPPORT_RESULT& VertexListMinAlong(SUPPORT_RESULT& out, const LIST& vertices, const DEVORU& d);
// The same over the start vertices of the body's last side; not valid
// without a side or for an empty last side.
SUPPORT_RESULT& LastSideMaxAlong(SUPPORT_RESULT& out, const BODY& body, const DEVORU& d);
SUPPORT_RESULT& LastSideMinAlong(SUPPORT_RESULT& out, const BODY& body, const DEVORU& d);

// The view-plane images (ViewImage) of the vertices in list order; out is
// resized only when its count differs.
DEVORU2_ARRAY& ProjectVertexList(const LIST& vertices, const PLACEMENT_MATRIX& placement, DEVORU2_ARRAY& out);

// Every vertex and side plane mapped by the conform (turned by the spin).
BODY& TransformBody(BODY& body, const CONFORM& map);
BODY& RotateBody(BODY& body, const SPIN& spin);

// Cuts the body by the vertical plane through every segment (a, b) of the
// list (PLANE_SEGMENT_ITEMs) whose |b.x - a.x| + |b.y - a.y| is at least
// minLength, keeping the part left of a -> b; the cuts close with sides of
// key 0. A counter-clockwise convex outline clips the body to the prism over
// it.
BODY& ClipBodyByOutline(BODY& body, const LIST& segments, double minLength);

// Wrapping 32-bit sums of the words of every vertex position, of every side
// key, of every side plane; 0 for an empty list.
uint32_t BodyVertexChecksum(const BODY& body);
uint32_t BodySideKeyChecksum(const BODY& body);
uint32_t BodySidePlaneChecksum(const BODY& body);

// How many directed edges (start, end) the sides walk more than once: 0
// for a consistent closed body. Vertex keys become their list positions.
int CountDuplicateDirectedEdges(BODY& body);
