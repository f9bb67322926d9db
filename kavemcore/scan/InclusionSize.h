#pragma once
// The size of inclusion pieces and the clarity grade it gives: the extents
// of a piece's vertices, one size from the extents, clarity points from a
// micrometre table and a grade name from the points.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <string>

class POLYHEDRON;
class PtrArray;

// Extent statistics of a vertex set; index 0, 1, 2 is x, y, z (or the
// axes of a frame).
struct BoxStats {
    double minimum[3];
    double maximum[3];
    double extent[3];  // maximum - minimum
    double mean[3];    // of the plain coordinates
    double largestExtent;
};

// Over the vertices in the polyhedron's own axes; false without vertices
// (or for null).
KAVEM_API bool PolyhedronBoxStats(const POLYHEDRON* polyhedron, BoxStats& stats);
// Minimum, maximum and extent along each axis over the projections of the
// vertices on it; the mean of the plain coordinates. False without
// vertices.
KAVEM_API bool PolyhedronBoxStatsInFrame(const POLYHEDRON* polyhedron, BoxStats& stats, const DEVORU axes[3]);
// Over every vertex of the listed polyhedra (null entries and empty ones
// skipped); false when there is no vertex at all.
KAVEM_API bool PolyhedraBoxStats(BoxStats& stats, const PtrArray& polyhedra);

// The mean of the largest extent and the next smaller distinct one (the
// smallest when two extents share the largest value).
KAVEM_API double BoxSizeMeasure(const BoxStats& stats);
// Clarity points of a size in millimetres: 0.5 i + 0.25, i the first entry
// of the micrometre table above the size (33 past its end).
KAVEM_API double SizeToPoints(double size);
// The grade index 0-7 of the points in a threshold row 0-3 (7 for any
// other row).
KAVEM_API int PointsToGradeIndex(double points, int row);
// "IF" ... "I1" for 0-7, "n/a" otherwise.
KAVEM_API const char* ClarityGradeName(int index);

// The axes (direction, u, w) in which a piece along the direction is
// measured: h, a unit step next to the direction's largest component with
// that component's sign, u = unit(direction x h), w = direction x u.
KAVEM_API void PieceFrame(const DEVORU& direction, DEVORU axes[3], DEVORU* h = nullptr);
// The grade name of the largest connected piece of the polyhedra, its
// size taken in the frame of the direction when one is given and
// multiplied by scale; "n/a" without a measurable piece.
KAVEM_API std::string PiecesClarityText(const PtrArray& polyhedra, double scale, const DEVORU* direction);
