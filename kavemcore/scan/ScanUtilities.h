#pragma once
// Small routines of the scan geometry: the eigenvalues of a symmetric 3 x 3
// matrix, a polyline cut down to the points that matter at a tolerance,
// and a figure's sides coloured by the direction of their loops.

#include "devoru/Devoru.h"

#include <cstdint>

class PLACED_POLYHEDRON;

// The eigenvalues of the symmetric matrix of rows r0, r1, r2, largest
// first (Eigenvalues3x3 over its upper triangle); equal values included.
void SymmetricEigenvalues(const DEVORU& r0, const DEVORU& r1, const DEVORU& r2, double& largest, double& middle,
                          double& smallest);

// Flags the points of the polyline to keep at the tolerance: the two ends,
// and between them every point whose range split is needed (see
// SimplifyRange). Answers the kept count; 0, nothing flagged, for n < 2.
int SimplifyPolyline(int n, const DEVORU2* points, uint8_t* flags, double tolerance);
// Between flagged points first and last: the point farthest from their
// chord is flagged when it lies beyond the tolerance (squared: s), the two
// halves are split alike, and the point is unflagged again when the chord
// of its nearest flagged neighbours holds every point between them. An
// explicit stack, however long the polyline.
void SimplifyRange(const DEVORU2* points, uint8_t* flags, int first, int last, double s);

// Every side back to defaultColour, then colour on each side whose loop's
// second index is below its first.
void ColourSidesByLoop(PLACED_POLYHEDRON& figure, int colour, int defaultColour);
