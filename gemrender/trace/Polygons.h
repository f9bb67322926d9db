// Polygon routines of the tracer and the light-cone engine: areas, edge
// splitting and refinement, outlines around a centre, joining and clipping
// of point polygons, central projection, apparent positions behind a
// refracting plane, path keys and the visibility of a flash.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/geometry/EdgeLoops.h"

#include <cstdint>
#include <vector>

namespace gemrender {

// The engine settings these routines read, loaded from the render pass
// parameters and the objective before the engine runs.
struct ConeSettings {
    double sphereRadius = 2000;  // Rs
    double minFlashSize = 5;     // Ro, and the minimum flash size
    bool defocus = true;
    bool sizeWeighting = true;
    double focusDistance = 600;
};

// Unlinks the first item of from (null when it has none) and puts it after
// to's cursor, as to's cursor.
TarlItem* MoveFirstAfterCursor(TarlList& from, TarlList& to);

// Half the length of the sum of start x end.
double LoopArea(const RList& loop);
// Half the length of the sum of p(i) x p(i+1), closing pair included.
double PolygonArea(int n, const DEVORU* points);
// The parameter of P's projection on AB when strictly inside, else 0.
double SegmentParameter(const DEVORU& A, const DEVORU& B, const DEVORU& P);
// Exactly n edges from the points, recycling through the pool.
void LoopFromPoints(RList& loop, RList& pool, const DEVORU* points, int n);
// Splits the cursor edge at (1 - x) start + x end; the new edge follows it.
void SplitCursorEdge(RList& pool, RList& loop, double x);
// Loops of 3 to 20 edges: edges split near X, then long edges cut into
// pieces of about the mean length.
void RefineLoop(RList& loop, RList& pool, const DEVORU& X);
DEVORU MirrorPoint(const DEVORU& P, const PLANE& plane);

void DilateAroundCentre(DEVORU* points, int n, const DEVORU& C, double Ro);
void OrderAroundCentre(DEVORU* points, int n, const DEVORU& C);

struct PositiveRun {
    int start = 0, end = 0, length = 0;
    bool none = true;  // no positive point, or all of them
};
// The maximal cyclic run of points with N . (p - A) > 0.
PositiveRun FindPositiveRun(const DEVORU* points, int n, const DEVORU& A, const DEVORU& N);

struct PointPolygon {
    std::vector<DEVORU> points;
    double area = 0;
    bool failed = false;
};
// Joins two polygons across the segment AB with two bridge points.
PointPolygon BridgePolygons(const std::vector<DEVORU>& P1, const std::vector<DEVORU>& P2, const DEVORU& A,
                            const DEVORU& B, const DEVORU& M);
// P clipped by the planes through M and each edge of W.
PointPolygon ClipPolygonByApexPlanes(const std::vector<DEVORU>& P, const std::vector<DEVORU>& W,
                                     const DEVORU& M, RList& pool);
// The side planes of the pyramid from the apex through the polygon, normals
// of the given length (the pyramid on their negative side for a polygon
// counter-clockwise seen from the apex); edges shorter than 1e-4 and edges
// in line with the apex give none.
std::vector<PLANE> PyramidSidePlanes(const RList& polygon, const DEVORU& apex, double length);
// Where a ray from P inside the engine's sphere leaves it; zero outside.
DEVORU IntersectSphereFromInside(const DEVORU& P, const DEVORU& D, double Rs);

// Every vertex replaced by the meeting point of the line from c through it
// with the plane. A vertex on the plane through c parallel to the target
// has no image: false, and the polygon is left as it was.
bool ProjectPolygonFromPoint(const DEVORU& c, const PLANE& plane, RList& polygon);
// The apparent position of a point seen through a refracting plane; false,
// with the point unchanged, on total internal reflection.
bool RefractPointThroughPlane(const PLANE& plane, DEVORU& point, double k);
// Compares keys from the start index up to the shorter count; equal there,
// the shorter key is the smaller.
bool PathKeyLess(int start, const std::vector<uint16_t>& a, const std::vector<uint16_t>& b);
// Contrast sensitivity at spatial frequency f, 1 at its peak.
double FlashVisibility(double f);
double FlashVisibilityOfSize(double a, double b, double c, const ConeSettings& settings);
// Moves p along u so its distances to the polygon's vertices grow k times
// (or shrink); false, p unchanged, when no such place exists.
bool ShiftPointByIndex(const DEVORU& u, DEVORU& p, const RList& polygon, double k);
void ScaleWeightBySize(double& w, double a, double b, double c, double d, double e, const ConeSettings& settings);

}  // namespace gemrender
