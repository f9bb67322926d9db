#pragma once
// Canonical pose of a polyhedron by its volume moments, and the placement
// that brings one polyhedron onto another of the same shape.
//
// The canonical pose moves the centroid to the origin, scales the volume to
// 1 and turns the principal axes of inertia onto the coordinate axes; a body
// with two equal principal moments is turned about the remaining axis by its
// third- or fourth-order moments.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class POLYHEDRON;
struct TRIANGLE_PAGES;

// Codes of CanonicalPose (0 to 2 are successes).
enum : int {
    POSE_DISTINCT = 0,          // three distinct principal moments
    POSE_LARGEST_EQUAL = 1,     // the two largest equal
    POSE_SMALLEST_EQUAL = 2,    // the two smallest equal
    POSE_ALL_EQUAL = 3,         // all three equal
    POSE_NO_VOLUME = 4,         // zero volume (or sides that give no triangles)
    POSE_SMALLEST_NO_TURN = 5,  // two smallest equal, no preferred turn
    POSE_LARGEST_NO_TURN = 6,   // two largest equal, no preferred turn
};

// The map that carries first onto second: 0 and result written on success;
// 10 + the first's pose code, or 20 + the second's, when that exceeds 2.
KAVEM_API int AlignPolyhedra(const POLYHEDRON& first, const POLYHEDRON& second, BASIS& result);

// normalised (room for the vertex count) receives the vertices in the
// canonical pose and pose the map from the polyhedron's coordinates to it.
KAVEM_API int CanonicalPose(const POLYHEDRON& polyhedron, DEVORU* normalised, BASIS& pose);

// The inertia tensor (Ixx = integral of y^2 + z^2, Ixy = -integral of xy,
// ...) at density 1 of the first count triangles, each closed into a
// tetrahedron by the origin.
KAVEM_API void InertiaTensor(int count, const TRIANGLE_PAGES& pages, const DEVORU* vertices, double& ixx,
                             double& ixy, double& ixz, double& iyy, double& iyz, double& izz);
// Adds the inertia of the tetrahedron (p0, p1, p2, o), signed by its
// orientation.
KAVEM_API void TetrahedronInertia(const DEVORU& p0, const DEVORU& p1, const DEVORU& p2, const DEVORU& o, double& ixx,
                                  double& ixy, double& ixz, double& iyy, double& iyz, double& izz);

// The principal axes of the tensor: code 0 with e1, e2 of the largest and
// middle moments and e3 = e1 x e2; code 1 with e1 the axis of the smallest
// moment when the two largest agree within 0.1 %; code 2 with e1 the axis of
// the largest moment when the two smallest agree; code 3 when all agree.
KAVEM_API int PrincipalAxes(double ixx, double ixy, double ixz, double iyy, double iyz, double izz, DEVORU& e1,
                            DEVORU& e2, DEVORU& e3);

// The turn about z that fixes the third-order (fourth-order) moments in the
// xy plane; the n vertices are turned by it. False, nothing turned, when
// those moments vanish.
KAVEM_API bool ThirdOrderTurn(int count, const TRIANGLE_PAGES& pages, int n, DEVORU* vertices, double& angle);
KAVEM_API bool FourthOrderTurn(int count, const TRIANGLE_PAGES& pages, int n, DEVORU* vertices, double& angle);

// Of the sums of support differences with no turn and with the half turns
// about x, y and z: 1, 2 or 3 for the first half turn whose sum is not
// larger than any other, else 0 (no turn).
KAVEM_API int HalfTurnOfSums(const double* sums);

// values[j] = the larger of 0 and the greatest v | directions[j].
KAVEM_API void SupportValues(int n, const DEVORU* vertices, int k, const DEVORU* directions, double* values);
