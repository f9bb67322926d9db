#pragma once
// Body helpers of the rebuilds and outline clips: marked plane cuts and
// the clean-up after a series of them.

#include "Geometry/Body.h"

#include <vector>

// Cuts the body by the plane (keeping n | p + d <= 0); the new sides carry
// mark. The cut-off part is collected in a temporary body and destroyed.
// Answers the body.
BODY& CutBodyByMarkedPlane(BODY* body, const PLANE* plane, int mark);

// After a series of plane cuts: a cut through an existing corner leaves a
// second vertex there; every bone shorter than 1e-9 is collapsed and the
// sides left without area are removed.
void MergeCoincidentCorners(BODY& body);

// The cube of the given half size cut by the cube's own side planes and
// then by planes in order, built at once from the hull of the planes' dual
// points: each side keeps the plane and key the cut would give it, side
// order is plane order, and corners closer than 1e-9 are one vertex.
// keys has one entry per plane. False, with the body unchanged, when inside
// is not clearly inside every half-space or the planes are too degenerate.
bool IntersectHalfSpaces(const std::vector<PLANE>& planes, const std::vector<int>& keys, const DEVORU& inside,
                         BODY& body);
// The cube of half size cut by the planes: IntersectHalfSpaces of the
// cube's side planes and the planes about the mean of the points, or,
// where that declines, CutCubeByPlanesInOrder.
void CutCubeByPlanes(BODY& body, double halfSize, const std::vector<PLANE>& planes, const DEVORU* points,
                     int pointCount);
// The cube of half size cut by the planes of the hull triangles that keep
// marks (one entry per face of hull, a linked hull of triangles), made from
// the hull itself when the cube holds the result: a kept triangle and the
// triangles joined to it across edges whose planes match it give one side
// with the kept plane, sides in the order of their kept triangles, a corner
// where three or more sides meet and corners closer than 1e-9 one vertex,
// as IntersectHalfSpaces would make them. False, with the body unchanged,
// where that correspondence cannot be read off the hull (a joined group of
// no or two kept triangles, a side touching itself, four sides whose
// planes miss their common point) or a corner reaches the cube. With a
// reach, four or more sides whose planes pass within it of their hull
// point meet at that point (which the cuts would split into corners and
// bones of that size).
bool BodyOfPointHull(const FACE_SET& hull, const std::vector<char>& keep,
                     bool (*match)(const PLANE& a, const PLANE& b), double halfSize, BODY& body,
                     double reach = 0);
// The cube of half size cut by one plane after the other.
void CutCubeByPlanesInOrder(BODY& body, double halfSize, const std::vector<PLANE>& planes);
