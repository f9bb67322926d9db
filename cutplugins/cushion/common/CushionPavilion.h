#pragma once
// Pavilion constructions and model-check tests that the first-series
// cushion cuts share, in units of the stone's width.

#include "cutplugins/cushion/common/CushionCrown.h"

#include <cstddef>

// Whether a height factor stretches (+1), shrinks (-1) or keeps (0) the
// pavilion; a factor within rounding of 1, as writing back a height read
// gives, keeps it.
int StretchDirection(double factor);
// The corner angle after a pavilion stretch by factor: theta is the slope,
// seen along x, from the old culet to the stretched corner point, slope the
// stretched corner facet's. Stretching, it grows by margin when theta has
// come within margin of slope; shrinking, it becomes theta + margin when
// theta lies further below.
double CornerAngleAfterStretch(double factor, double corner, double theta, double slope, double margin);

// Azimuth atan2(nx, ny) and slope π - acos(nz) of a normalised plane, read
// from its stored normal as it stands (PlaneAzimuth renormalises first).
double Azimuth(const CutPlane3& plane);
double Slope(const CutPlane3& plane);
// Whether a comes strictly before b going round by azimuth.
bool AzimuthBefore(const CutPlane3& a, const CutPlane3& b);

// The plane through p that holds the horizontal chord from -> to and falls
// towards the axis at angle to the girdle plane (its azimuth is that of the
// chord turned a quarter counter-clockwise).
CutPlane3 ChordPlane(CutPoint3 from, CutPoint3 to, double angle, CutPoint3 p);
// The vertical plane through p along the horizontal direction (dx, dy).
CutPlane3 VerticalPlane(CutPoint3 p, double dx, double dy);
// The vertical plane through the z axis and p.
CutPlane3 DiagonalPlane(CutPoint3 p);

// The vertical planes that halve the angles at the culet-facet tips: at the
// front tip between the +y axis and the direction to frontJunction, at the
// flank tip between the +x axis and the direction to flankJunction.
void HalvingPlanes(CutPoint3 frontTip, CutPoint3 frontJunction, CutPoint3 flankTip, CutPoint3 flankJunction,
                   CutPlane3& front, CutPlane3& flank);

// The pavilion girdle planes of the chord cuts: front on the chord between
// lower points 60 and 4, corner between 4 and 12, flank between 12 and 20.
struct ChordPlanes {
    CutPlane3 front, corner, flank;
};
ChordPlanes BuildChordPlanes(const CuttingInstance& instance, const GirdleOutline& outline);
// Lower points 0..3 onto the front plane, 5..11 onto the corner plane and
// 13..16 onto the flank plane; the chord ends 4 and 12 stay (and so does a
// point whose plane is vertical).
int DropLowerGirdleOntoChords(GirdleOutline& outline, const ChordPlanes& planes);
// Lower points 0..last onto the quarter planes, point i onto quarters[i / 4]
// (16 onto the last); with keepQuarterPoints 0, 4, 8, 12 and 16 stay.
void DropLowerGirdleOntoQuarters(GirdleOutline& outline, const CutPlane3 (&quarters)[4], int last,
                                 bool keepQuarterPoints);

// Model-check tests on the first quadrant.
// Star tips 8 and 15 on or inside the vertical chords U0-U8 and U0-U56.
bool StarTipsInsideGirdle(const GirdleOutline& outline, const CushionCrown& crown);
// Girdle points 0..16 finite, each upper one at least least above the lower
// one below it.
bool GirdleHasThickness(const GirdleOutline& outline, double least = 0);
// The girdle facets through U[k], U[k+1], L[k], k = 0..8, turn steadily.
bool GirdleFacetsTurn(const GirdleOutline& outline);
// Each value strictly greater than the one before.
bool StrictlyIncreasing(const double* values, size_t count);
