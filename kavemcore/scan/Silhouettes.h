#pragma once
// Plane polygon services of the model building from outlines.

#include "devoru/Devoru.h"

#include <vector>

// Thins a closed polygon of count points (the first not repeated at the
// end) at tolerance d: clusters of points closer than d merge, spikes that
// turn back within d are cut and self-crossings are cut off. count is
// updated; answers the number of points removed. Fewer than 4 points are
// left alone.
int ThinPolygonPoints(int& count, DEVORU2* points, double d);

struct FaceMesh;
class POLYHEDRON;
class BASIS;
struct CAMERA_FRAME;
struct CONTOUR_POLYGON;

// The silhouette of the mesh under the placement (v' = s R v + t; depth
// v'x, picture (v'y, v'z)): the longest loop of bones between a side
// facing along R's first row and one that does not, from its lowest
// point; points within 1e-8 of the previous one collapse. Closed by
// repeating the first point (count without it); null without a loop.
CONTOUR_POLYGON* FaceMeshSilhouette(const FaceMesh& mesh, const BASIS& placement);
// The same of a polyhedron, one point per loop edge, through the camera's
// perspective when frame is given; count includes the closing repeat.
CONTOUR_POLYGON* PolyhedronSilhouette(const POLYHEDRON& polyhedron, const BASIS& placement, const CAMERA_FRAME* frame);
// The part of a closed silhouette (count with the closing repeat) at or
// above the height level (picture y): the longest run of points there, its
// ends where the outline crosses the level. The whole outline, closed, when
// nothing lies below; empty when nothing lies at or above.
std::vector<DEVORU2> ClipSilhouette(const CONTOUR_POLYGON& polygon, double level);

// Whole turns of the closed polyline (signed turning angles summed); 1 for
// fewer than 4 points.
int PolylineTurnCount(int n, const DEVORU2* points);

// The direction of (x, y) in degrees, [0, 360); 0 for the zero vector.
double DevoruAngleDegrees(double x, double y);
