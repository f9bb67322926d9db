#pragma once
// Facet tables of scanned polyhedra (every side in one facet, or one facet
// along each of several directions) and the axis of a scanned four-sided
// pyramid, on the side-cluster kernel.

#include "Geometry/polyhedron/Polyhedron.h"

class CALLBACK_LIST;
class PLACED_POLYHEDRON;

// One entry per facet; the arrays are allocated here and given back by
// FreeFacetTable.
struct FACET_TABLE {
    int count = 0;
    int** sides = nullptr;       // side numbers of the polyhedron; null when not found
    int* sideCount = nullptr;    // 0 when not found
    double* weight = nullptr;    // |sum of area x normal|, 0 when not found
    PLANE* plane = nullptr;
};
void FreeFacetTable(FACET_TABLE& table);

// Every side of the polyhedron in exactly one facet: clusters grown from
// the largest side left, with its own plane, epsVolume and thickness. The
// table is freed first.
void ClusterPolyhedronSides(FACET_TABLE& out, const POLYHEDRON& poly, double epsVolume, double thickness);
// One facet per direction of the model's world copy: a cluster grown from
// the best remaining side facing the direction (epsVolume 15, thickness
// epsMaximum 14), its plane fitted at position kind 27; an empty entry
// when every remaining side faces away. The table is freed first.
void FindFacetsAlongDirections(FACET_TABLE& out, const PLACED_POLYHEDRON* model, const DEVORU* dirs, int count,
                               CALLBACK_LIST* parameters);
// The unit sum of the four side normals of a scanned pyramid found from
// its first direction (0.3 < n_z < 0.8); the zero axis when there is none.
void PyramidAxisFromScan(const POLYHEDRON& poly, DEVORU& axis, CALLBACK_LIST* parameters);

// The star callback of the pyramid: the start direction and its turns by
// 360 / count degrees about z, counter-clockwise from +z; count is 4 for a
// user value of 4 and 8 otherwise. Answers the count.
int DefaultStarDirections(int* count, DEVORU** directions, int zoneKind, DEVORU* firstDirection, int userValue);
