#pragma once
// Segments traced over the facets of a stone as the laser sees them, loose
// segments chained into strokes, the planes of a layer turned into section
// lines, and the test that blocks a line near an obstacle.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

class FIGURE_ENTRY;
class LINE_SET;
class OBJECT_LAYER;
class POLYHEDRON;
class PtrArray;
struct BURN_LINE;
struct PLANE_LINE_OPTIONS;

// A side order kept by the caller between calls: side indexes searched in
// order, the side found last moved to the front. One whose size is not the
// polyhedron's side count is refilled with 0 .. count-1 first.
typedef std::vector<int> SIDE_ORDER;

// The burn lines of the segment a-b (stone frame) traced over the figure's
// polyhedron along beam (pointing towards the laser): one line per facet
// crossed, each on its facet's plane, facets within 2 degrees of parallel
// to the beam left out. Beam direction: unit beam; surface normal: the
// facet's. Answers the number of lines appended to set.
KAVEM_API int TraceSegmentOnFacets(LINE_SET& set, SIDE_ORDER* order, const DEVORU& a, const DEVORU& b,
                                   const DEVORU& beam, FIGURE_ENTRY& figure);
// The first side (in order, or index order without one) whose plane lies at
// least 0.001 from the point, whose outward normal has a positive dot with
// direction, and that the line through the point along direction meets
// inside its polygon; moved to the front of order. -1 when none.
KAVEM_API int FirstSideOnBeam(POLYHEDRON& polyhedron, SIDE_ORDER* order, const DEVORU& point,
                              const DEVORU& direction);

// With chain clear, the BURN_LINE pointers of segments in order into out;
// with chain set, as strokes: the lowest segment (in z), then the segments
// that continue it, again until none is left. Lines may be turned round.
// segments is emptied; out takes the lines.
KAVEM_API void ChainSegments(PtrArray& out, PtrArray& segments, int chain);
// Removes and answers the segment with the lowest end (the first such),
// turned to start there; null for an empty list.
KAVEM_API BURN_LINE* TakeLowestSegment(PtrArray& segments);
// Removes and answers the first segment that starts within 1e-6 of the
// previous one's end and rises, or falls by at most 0.01, towards its own
// end; turned round when it is its end that meets. Null when none does.
KAVEM_API BURN_LINE* TakeNextSegment(PtrArray& segments, const BURN_LINE& previous);

// Plane flags of a layer: the middle plane (the first normal, the mean
// offset), the first, the second; then, with both normals turned upwards
// first when the first points down, the upper plane (the first, or the
// second reversed) and the lower one (the other of the two).
enum : int {
    LAYER_PLANE_MIDDLE = 1,
    LAYER_PLANE_FIRST = 2,
    LAYER_PLANE_SECOND = 4,
    LAYER_PLANE_UPPER = 8,
    LAYER_PLANE_LOWER = 16,
};
// The section lines (AddPlaneLines) of the model figure by each plane of
// the layer that the flags select, the planes taken into the station frame
// by the layer's owner figure and moved by shift (subtracted from their
// offsets). 1 when some plane was built, else 0.
KAVEM_API int LayerPlaneLines(LINE_SET& set, OBJECT_LAYER& layer, FIGURE_ENTRY& model, int flags,
                              const PLANE_LINE_OPTIONS& options, double shift);

// The blocked test of a line near an obstacle polyhedron: the box (xmin,
// ymin, zmin, xmax, ymax, zmax) and the obstacle lie in the frame the
// three axes and the first axis's offset map a point into.
struct LINE_NEAR_TEST {
    double box[6];
    DEVORU axes[3];
    double axisOffset;
    const POLYHEDRON* obstacle;
    const double* threshold;
};
// 1 when the segment a-b counts as blocked: not both ends beyond one face
// of the box, and no end farther from the obstacle than the threshold plus
// the segment's length (so that every point of it clears the threshold).
KAVEM_API int IsLineNearObstacle(const LINE_NEAR_TEST& test, const DEVORU& a, const DEVORU& b);
// 1 when both points lie at or beyond the same face of the box (xmin,
// ymin, zmin, xmax, ymax, zmax).
KAVEM_API int BothBeyondBoxFace(const double box[6], const DEVORU& a, const DEVORU& b);
// Whether the segment a-b keeps margin from the polyhedron, from its ends
// alone: 1 blocked when an end lies inside or nearer than margin, 0 clear
// when an end lies farther than margin plus the length, else ambiguous.
KAVEM_API int SegmentNearPolyhedron(const POLYHEDRON* polyhedron, const DEVORU& a, const DEVORU& b, double margin,
                                    int ambiguous);
