#pragma once
// The old defect process's bodies. An area of a photo seen through the
// model: its outline, carried onto the facet through which the camera sees
// it, swept along the refracted viewing direction into a prism; the
// defect's prisms intersected into its body; and the candidate viewing
// directions scored by how narrow the prisms look from them.
//
// Everything here is in model coordinates.

#include "KavemApi.h"
#include "crystal/StoneRays.h"
#include "devoru/Devoru.h"

#include <vector>

class AREA_LINK;
class AREA_SET;
class COUNTED_CALLBACK_LIST;
class FIGURE_ENTRY;
class IMAGE_AREA;
class POLYHEDRON;

// The camera of an area set in model coordinates: a pixel (px, py) of its
// photo lies at camera(0, (px - half) / half, (half - py) / half).
struct AREA_SET_VIEW {
    CONFORM camera;
    DEVORU direction;  // the camera's first axis, unit
    double half;       // (S - 1) / 2 for a photo of S pixels (512 for an unknown resolution)
    DEVORU pixel(double px, double py) const;
};
KAVEM_API AREA_SET_VIEW ViewOfAreaSet(const AREA_SET& set, const BASIS& modelPlacement);

// The area's outline in doubled pixel units, traced over its bounding box
// and simplified within tolerance; fewer than 3 points: none.
KAVEM_API std::vector<DEVORU2> ImageAreaOutline(const IMAGE_AREA& area, double tolerance);

// The located rays of a defect, one entry per area set of its link.
struct DEFECT_RAYS {
    std::vector<RAY_LINE> camera;     // through the area's centre, unit direction
    std::vector<RAY_LINE> refracted;  // entry point, unit refracted direction
    std::vector<PLANE> planes;        // the entry side's plane
    std::vector<int> use;             // 0: the ray met no side
    void resize(size_t n);
};

// The rays sized to the link's sets: the camera ray of each set through
// its first area's centre, use 1; a set without areas keeps use 0.
KAVEM_API void CameraRaysOfLink(const AREA_LINK& link, const BASIS& modelPlacement, DEFECT_RAYS& rays);

// The prisms of the link's areas around the point (model coordinates,
// depth below the surface), intersected into the figure "Defect %.3f"
// (depth times the model's scale) on the model's placement; then the
// direction report ("Devoru ..." and "Maximum answer ..."). Parameters 16
// polygonOffset, 17 polygonMagn and 23 polygonDelta. Once an intersection
// is empty no figure is made. Answers the new figure or null.
KAVEM_API FIGURE_ENTRY* MakeDefectBody(const AREA_LINK& link, const DEVORU& point, double depth,
                                       const DEFECT_RAYS& rays, const DEVORU* directions, int directionCount,
                                       FIGURE_ENTRY* model, COUNTED_CALLBACK_LIST* parameters);

// The prism of an area outline (doubled pixels) of the view: each point
// carried onto the plane along the view's direction, scaled by magn about
// the point about, moved by move, then swept by sweep (MakeRingPrism).
// Null below 3 points or for a view along the plane.
KAVEM_API POLYHEDRON* AreaOutlinePrism(const std::vector<DEVORU2>& outline, const AREA_SET_VIEW& view,
                                       const PLANE& plane, const DEVORU& about, double magn, const DEVORU& move,
                                       const DEVORU& sweep);

// The way out of the stone from the point along dir: the offset to the
// first side (in index order, or in cache order when a cache is given,
// the found side then moving to its front) through which the line leaves;
// 8 * dir when none.
KAVEM_API DEVORU ExitOffset(POLYHEDRON* stone, const DEVORU& point, const DEVORU& dir, int* cache = nullptr);
