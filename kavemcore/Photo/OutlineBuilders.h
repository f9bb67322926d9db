#pragma once
// Lines of a figure for a line-and-label sink: the silhouette of a
// polyhedron as the viewer sees it, the edges of one side, and the edges of
// a body with those of back-facing sides marked hidden. The viewer looks
// along the x axis of the view (the scenes draw y to the right and z up);
// a missing placement or view is the identity.

#include "KavemApi.h"

class BODY;
class OBJECT;
class CONFORM;
class FIGURE_ENTRY;
class LINE_LABEL_SINK;
class POLYHEDRON;
struct DEVORU;
struct PLANE;

// The edges between a side facing the viewer and one that does not, both
// ends flattened onto the plane through the origin across the viewing
// direction, then mapped by the view after the placement.
KAVEM_API void AddPolyhedronSilhouette(LINE_LABEL_SINK& sink, const POLYHEDRON& polyhedron, const CONFORM* placement,
                                       int colour, const CONFORM* view);
// The same with the figure's polyhedron and placement; nothing without one.
KAVEM_API void AddFigureSilhouette(LINE_LABEL_SINK& sink, const FIGURE_ENTRY& figure, int colour,
                                   const CONFORM* view);
// The edges of side k once around its loop, mapped by the figure's
// placement; nothing for a side out of range.
KAVEM_API void AddSideOutline(LINE_LABEL_SINK& sink, const FIGURE_ENTRY& figure, int side, int colour);
// Every bone of the body (its list once, first to last) mapped by the view
// after the figure's placement, hidden (flag 1) unless a side of the
// figure's polyhedron it lies on faces the viewer. The sides are counted
// by their place in the body's side list (as PolyhedronToBody makes
// them). Nothing for an empty body.
KAVEM_API void AddBodyOutline(LINE_LABEL_SINK& sink, const BODY& body, int colour, const FIGURE_ENTRY& figure,
                              const CONFORM* view);

// The silhouette edge of the figure nearest the pick ray (origin, direction
// into the scene), both seen across the ray: the index of the bone, or -1
// when the ray passes between the ends of none (or the figure has no
// polyhedron). plane: the plane through that edge holding the ray's
// direction, its offset not positive, in stone coordinates; distance: the
// ray's distance from the edge there, in stone units.
KAVEM_API int NearestSilhouetteEdgePlane(const FIGURE_ENTRY& figure, const DEVORU& origin, const DEVORU& direction,
                                         PLANE* plane, double* distance);

enum : int {
    LINE_LABEL_OVERLAY_TYPE = 8459,
    LINE_LABEL_SOURCE_TYPE = 8205,  // the engine objects the overlay shows
};
// 1 for an object of type code 8205.
KAVEM_API int IsLineLabelSource(const OBJECT* object);
// The overlay's factory (8459).
KAVEM_API void RegisterLineLabelOverlay();
