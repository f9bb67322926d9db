#pragma once
// Support planes of a body (the side planes that no vertex passes by more
// than a tolerance) and the cut of a body by a list of planes, deepest
// first.
//
// The collectors write every vertex's planeValue (a squared distance) and
// sort the body's vertex list by it: a caller's vertex order and those
// values do not survive them.

#include "Geometry/Body.h"
#include "Geometry/polyhedron/Polyhedron.h"

// An item of a plane list: the plane and the depth the cuts sort by.
class SUPPORT_PLANE_ITEM : public LIST_ITEM {
public:
    PLANE plane{DEVORU(0, 0, 0), 0};
    double depth = 0;

    SUPPORT_PLANE_ITEM() = default;
    explicit SUPPORT_PLANE_ITEM(const PLANE& p) : plane(p) {}
};

// Empties planes, then appends, in side order, the plane of every side
// that no vertex exceeds by more than tolerance; quickest with the origin
// inside the body. Reorders the vertex list.
void CollectSupportPlanes(BODY& body, double tolerance, LIST& planes);
// The same for the sides that turn their inner side to point; each item
// carries its side's key. Nothing for fewer than four vertices or sides.
// Reorders the vertex list.
void CollectSupportPlanesFrom(BODY& body, const DEVORU& point, double tolerance, LIST& planes);
// The same test on a polyhedron's side planes, without sorting.
void CollectPolyhedronSupportPlanes(const POLYHEDRON& polyhedron, double tolerance, LIST& planes);

// Cuts the body by the planes, the one reaching deepest into it first,
// while that depth (the largest n | v + d over the vertices, at least 0)
// is at least threshold; a threshold of 0 or less cuts by every plane.
// Planes cut by are deleted; those left stay in the list. New sides carry
// newSideKey.
void CutBodyBySupportPlanes(BODY& body, double threshold, LIST& planes, int newSideKey);

// A new polyhedron: target cut by the support planes of source; null when
// either is null.
POLYHEDRON* CutPolyhedronBySupportPlanes(const POLYHEDRON* source, const POLYHEDRON* target, double supportTolerance,
                                         double cutThreshold);

// Scales the body by factor about its centroid, then cuts it by the side
// planes of its unscaled support hull (a cube of half size 256 cut by the
// support planes with cutThreshold); the sides those cuts make carry
// newSideKey. Planes the scaled body does not pass by more than 1e-9 make no
// cut. Reorders the vertex list, as the collectors do.
void ScaleBodyInsideSupportHull(BODY& body, double tolerance, double cutThreshold, double factor, int newSideKey = 0);

// The largest distance of a side's start vertex from that side's plane.
double MaxPlaneDeviation(const LIST& sides);
