#pragma once
// Where a straight line origin + t direction crosses the sides of a
// polyhedron: for every side in index order whose plane the line is not
// parallel to (|n . direction| of 1e-8 or more), the crossing point when
// it lies in the side's polygon (1e-8 tolerance). A line through an edge
// gives its crossing once per side; t is in units of direction's length.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

class POLYHEDRON;
class PtrArray;

// An affine map p -> matrix p + shift.
struct LINE_TRANSFORM {
    MATRIX matrix;
    DEVORU shift;
};

// Appends t of every crossing to out.
KAVEM_API void IntersectLineWithPolyhedron(std::vector<double>& out, POLYHEDRON* polyhedron, const DEVORU& origin,
                                           const DEVORU& direction);
// The unit direction u of the line from rough's centroid through point and
// the crossings t of point + t u with rough. False, nothing appended, when
// the point lies within 1e-8 of the centroid.
KAVEM_API bool CentroidLineCrossings(std::vector<double>& t, DEVORU& u, const POLYHEDRON& rough, const DEVORU& point);
// The middles of the gaps between the sorted crossings t, widest gap
// first (the first of equal widths first); gaps of width 0 are left out.
KAVEM_API std::vector<double> GapMiddlesWidestFirst(std::vector<double> t);
// Appends a new DEVORU per crossing (owned by the caller): the point, or
// its image under transform when one is given.
KAVEM_API void CollectLineCrossings(PtrArray& out, POLYHEDRON* polyhedron, const DEVORU& origin,
                                    const DEVORU& direction, const LINE_TRANSFORM* transform);
