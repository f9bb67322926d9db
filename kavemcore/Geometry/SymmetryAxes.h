#pragma once
// Mirror-symmetry axes of closed counter-clockwise plane polygons, measured
// by area: the polygon is intersected with its mirror image across a
// candidate line, and the share of the area the intersection misses is the
// asymmetry (0 symmetric, 1 nothing overlaps).
//
// Lines are LINE2 with a unit normal (a, b) and offset c; the mirror image
// of p is p - 2 (a p.x + b p.y + c) (a, b).

#include "Geometry/base/Arrays.h"
#include "Geometry/base/EdgeLists.h"
#include "devoru/Devoru.h"

// The working set of one search, reused between evaluations so that the
// clipping draws its edges from spare instead of allocating.
struct SYMMETRY_WORK {
    EDGE2_LIST spare;
    EDGE2_LIST polygon;  // after a measurement, the symmetric part
    EDGE2_LIST saved;    // the better order of a two-axis measurement
    DEVORU2_ARRAY corners;
    LINE2 axis1{DEVORU2(1, 0), 0};
    LINE2 axis2{DEVORU2(0, 1), 0};
};

// Clips polygon by the mirror image across line of the closed polygon of
// the n points; mirrored edges of squared length at most tol are skipped.
// Nothing happens for n < 3.
EDGE2_LIST& MirrorClipPolygon(const DEVORU2* points, int n, const LINE2& line, double tol, EDGE2_LIST& polygon,
                              LIST& spare);

// The asymmetry of the points' polygon about line, in [0, 1]; 0 for a zero
// area.
double PolygonAsymmetry(const DEVORU2* points, int n, const LINE2& line, EDGE2_LIST& polygon, LIST& spare);
double PolygonAsymmetry(const DEVORU2* points, int n, const LINE2& line);

// The unit direction of the symmetry axis through the area centroid, and
// the extents of the points along it and across it; false, outputs
// untouched, when the centroid does not exist.
bool FindSymmetryAxis(const DEVORU2* points, int n, DEVORU2& direction, double& length, double& width);

// line moved parallel to itself within 0.1 to the offset of least
// asymmetry.
LINE2 RefineAxisOffset(const DEVORU2* points, int n, const LINE2& line, SYMMETRY_WORK& work);

// The area symmetric under both mirrors, the better of the two orders;
// work.polygon holds that part.
double TwoLineOverlap(const DEVORU2* points, int n, const LINE2& line1, const LINE2& line2, SYMMETRY_WORK& work,
                      double tol);
// The same for a first axis through point with normal direction and a
// perpendicular second axis through the centroid of the first clip;
// work.axis1 and work.axis2 receive the lines of the better order.
double TwoAxisOverlapAt(const DEVORU2* points, int n, const DEVORU2& direction, const DEVORU2& point,
                        SYMMETRY_WORK& work, double tol);
// (A - overlap) / A, 0 for a zero area or no positive difference.
double TwoLineAsymmetry(const DEVORU2* points, int n, const LINE2& line1, const LINE2& line2, SYMMETRY_WORK& work);
double TwoAxisAsymmetryAt(const DEVORU2* points, int n, const DEVORU2& direction, const DEVORU2& point,
                          SYMMETRY_WORK& work);

// Moves both lines parallel to themselves within 0.1 to offsets of greatest
// two-mirror overlap.
void RefineTwoAxes(const DEVORU2* points, int n, LINE2& line1, LINE2& line2, SYMMETRY_WORK& work);

// Two perpendicular axes through the area centroid near the narrowest
// direction; false when they are not good enough (asymmetry above 0.046)
// or the centroid does not exist.
bool FindTwoSymmetryAxes(const DEVORU2* points, int n, SYMMETRY_WORK& work, LINE2& axis1, LINE2& axis2);
