#pragma once
// Signed squared distance from a point to the surface of a polyhedron and
// the kind of surface feature nearest to it. Negative inside (below the
// nearest side's plane), positive outside.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class POLYHEDRON;

// Kinds of the nearest feature.
enum : int {
    FEATURE_NONE = 0,
    FEATURE_VERTEX = 1,
    FEATURE_BONE = 2,
    FEATURE_SIDE = 3,
};

// Stores the signed squared distance and the index of the nearest vertex,
// bone or side; answers the feature kind (0, nothing stored, when the
// polyhedron is null, has no bones or only degenerate ones).
KAVEM_API int NearestPolyhedronFeature(const POLYHEDRON* polyhedron, const DEVORU& point, double* distance,
                                       int* index);
// The signed squared distance; 0 for a null polyhedron or one without bones.
KAVEM_API double PointDistanceToPolyhedron(const POLYHEDRON* polyhedron, const DEVORU& point);
