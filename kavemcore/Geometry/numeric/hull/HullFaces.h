#pragma once
// The convex hull of points as a linked face set or as a plane list, and a
// convexity test of linked face sets.
#include "Geometry/base/Face.h"
#include "Geometry/base/GrowableArray.h"

// The hull vertices and one triangle per hull triangle with its plane,
// closed ring and neighbours. Empty for fewer than four points or
// degenerate input (coincident, collinear, coplanar). Point 0 is the input
// point farthest from the origin.
FACE_SET& ConvexHullFaces(const DEVORU* points, int n, FACE_SET& out);
// The planes of the hull triangles in triangle order (coplanar triangles
// repeat their plane); empty on the failures of ConvexHullFaces.
RECORD32_BUFFER& ConvexHullPlanes(const DEVORU* points, int n, RECORD32_BUFFER& out);
// True when every edge between two faces is convex; false when a
// neighbour entry is missing (-1) or out of range.
bool IsConvexFaceSet(const FACE_SET& set);
