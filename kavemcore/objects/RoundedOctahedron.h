#pragma once
// A convex approximation of a rounded octahedron: the body where
// F(p) = sum over the four pairs of opposite faces of |s_j(p)|^(e_j m) is at
// most 1, s_j running from -1 on one face of the pair to +1 on the other.
// The sharp octahedron is cut by tangent planes of that surface until every
// vertex lies within the tolerance of its own tangent plane.
#include "KavemApi.h"
#include "devoru/Devoru.h"

class POLYHEDRON;

struct ROUNDED_OCTAHEDRON_PARAMS {
    double distances[8];  // of faces k = 0..7 from the origin
    double exponents[4];  // of the face pairs (j, 7 - j)
    double exponentScale;
    double tolerance;
};

// The per-pair terms derived from the parameters.
struct ROUNDED_OCTAHEDRON_COEFFICIENTS {
    double shift[4];     // (d_(7-j) - d_j) sqrt(3) / 2
    double factor[4];    // (2 / sqrt(3)) / (d_j + d_(7-j))
    double power[4];     // e_j m
    explicit ROUNDED_OCTAHEDRON_COEFFICIENTS(const ROUNDED_OCTAHEDRON_PARAMS& params);
};

KAVEM_API bool RoundedOctahedronInside(const ROUNDED_OCTAHEDRON_COEFFICIENTS& c, const DEVORU& p);
// The plane through p whose normal is the surface gradient direction at p.
KAVEM_API PLANE RoundedOctahedronTangentPlane(const ROUNDED_OCTAHEDRON_COEFFICIENTS& c, const DEVORU& p);
// The tangent plane at the vertex when it is inside, else at the surface
// point found by bisection from the origin towards it (steps down to
// sqrt(tolerance2)).
KAVEM_API void RoundedOctahedronSurfacePlane(const DEVORU& vertex, const ROUNDED_OCTAHEDRON_COEFFICIENTS& c,
                                             double tolerance2, PLANE& out);

// A new polyhedron (the caller's), at most 1000 cuts deep; null when a
// distance is not positive (the origin must lie inside the octahedron).
KAVEM_API POLYHEDRON* MakeRoundedOctahedron(const ROUNDED_OCTAHEDRON_PARAMS& params);
// Number of tangent planes the last MakeRoundedOctahedron on this thread
// computed (one per vertex that appeared).
KAVEM_API int RoundedOctahedronPlanesComputed();
