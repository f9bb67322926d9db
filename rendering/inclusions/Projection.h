// Projection of polyhedron sides into photo pixels through a stone facet,
// and the plane-polygon helpers the texture code shares.
#pragma once

#include "devoru/Devoru.h"

#include <vector>

namespace gemrender {
class POLYHEDRON;
}

namespace rendering {

struct Point2 {
    double x = 0, y = 0;
};

// A camera map: 3x3 matrix row by row, then the shift.
struct CameraMap {
    double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    DEVORU operator()(const DEVORU& p) const;
};

// Moves every point along direction onto the plane (n, offset); a
// direction parallel to the plane leaves the point as it is.
void MoveOntoPlane(std::vector<DEVORU>& points, const DEVORU& direction, const PLANE& plane);

// The direction after crossing a plane with normal n and relative index.
DEVORU RefractDirection(const DEVORU& direction, const DEVORU& normal, double index);

double PolygonArea(const std::vector<Point2>& polygon);
// False for no points; see the rules for 1, 2 and degenerate polygons.
bool PolygonCentroid(const std::vector<Point2>& polygon, Point2& centre);

// Rotates direction by the map's rotation and carries plane by the map.
void CarryDirectionAndPlane(DEVORU& direction, PLANE& plane, const CONFORM& map);

// The pixels of one side: its loop (with the closing repeat) moved along
// viewDirection onto facetPlane, mapped by modelToRegion and camera, then
// x = 256 cy, y = -256 verticalScale cz. False when the side has fewer
// than 2 distinct vertices.
bool ProjectSide(int sideIndex, const gemrender::POLYHEDRON& polyhedron, const DEVORU& viewDirection,
                 const PLANE& facetPlane, const CONFORM& modelToRegion, const CameraMap& camera,
                 double verticalScale, std::vector<Point2>& points);

// Minimum x, minimum y, maximum x, maximum y over the projected sides that
// give 3 or more points; frontOnly skips sides whose normal . viewDirection
// is at most 0.01. False when no side counted.
bool ProjectedBounds(const gemrender::POLYHEDRON& polyhedron, const DEVORU& viewDirection, const PLANE& facetPlane,
                     const CONFORM& modelToRegion, const CameraMap& camera, double verticalScale, bool frontOnly,
                     double bounds[4]);

}  // namespace rendering
