#pragma once
// The calibration plate's dot grid: from the measured dot centres
// (image coordinates, y downwards), the expected spacing in pixels and a
// dot near the middle, the grid's centre and its two step vectors, and the
// ideal place of every dot on the undistorted grid. A check reports when
// the dots do not fill a whole rectangle of grid places.
//
// Every operation works on its own data and the caller's; calls may run
// on several threads at once.

#include "Geometry/numeric/streams/TextStream.h"
#include "devoru/Devoru.h"

#include <vector>

// The dual basis of u, v (u* . u = 1, u* . v = 0, v* . v = 1,
// v* . u = 0); false, outputs untouched, when u and v are parallel.
bool GridDualBasis(const DEVORU2& u, const DEVORU2& v, DEVORU2& uStar, DEVORU2& vStar);

// The steps and centre from the 3 x 3 dots around centre (dot k its
// middle): exactly 3 dots on each side are needed. False with the
// outputs partly written otherwise.
bool EstimateGrid3x3(double spacing, int count, const DEVORU2* points, int k, DEVORU2& centre, DEVORU2& u,
                     DEVORU2& v);
// The same from the 5 x 5 dots: five dots in each of the eight classes.
bool EstimateGrid5x5(double spacing, int count, const DEVORU2* points, int k, DEVORU2& centre, DEVORU2& u,
                     DEVORU2& v);

// How well the dots are point-symmetric about dot i: the mean squared
// mismatch of the mirrored pairs found within half a spacing, with the
// centre of dot i and those pairs; 1e300 for fewer than 4 pairs.
double GridSymmetryScore(double spacing, int count, const DEVORU2* points, int i, DEVORU2& centre);

// The estimates, the most symmetric dot near dot k as the centre, the
// 5 x 5 mean when exactly 25 dots lie around it, and the steps refined
// along the row and the column through it.
bool FindGridCentre(double spacing, int count, const DEVORU2* points, int k, DEVORU2& centre, DEVORU2& u,
                    DEVORU2& v);

// The ideal positions (steps a u and b v) ring by ring around the centre,
// the working steps rescaled after each ring; then the rectangle check on
// out.
std::vector<DEVORU2> AssignGridByRings(const DEVORU2& centre, int count, const DEVORU2* points, const DEVORU2& u,
                                       const DEVORU2& v, double a, double b, TEXT_STREAM& out = TerminalTextOut);
// The same by growing from the dot nearest the centre through the
// neighbours of the dots placed in the round before (8, 16, 24 ... per
// round). Dots never reached keep their measured place.
std::vector<DEVORU2> AssignGridByNeighbours(const DEVORU2& centre, int count, const DEVORU2* points,
                                            const DEVORU2& u, const DEVORU2& v, double a, double b,
                                            TEXT_STREAM& out = TerminalTextOut);

// Prints "Not rectangular grid" as one line on out when the rounded grid
// places of the ideal positions do not fill their bounding rectangle.
void CheckRectangularGrid(const DEVORU2& centre, int count, const DEVORU2* ideal, const DEVORU2& stepU,
                          const DEVORU2& stepV, TEXT_STREAM& out = TerminalTextOut);
