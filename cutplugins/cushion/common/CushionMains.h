#pragma once
// The pavilion mains of the second cushion series: three main facets per
// quadrant that hold chords in the girdle's lower plane and cut through the
// rounded girdle, so that the lower girdle edge lies on them.

#include "cutplugins/cushion/common/CushionCrown.h"

struct CushionMains {
    CutPlane3 front, corner, flank;
};

// The main angles of a block: front, corner, flank.
struct MainAngles {
    double front, corner, flank;
};

// Front main on the chord frontFrom -> a, corner main on a -> b, flank main
// on b -> flankTo (each taken clockwise, through its first point), falling
// towards the axis at their angles.
CushionMains BuildMains(CutPoint3 frontFrom, CutPoint3 a, CutPoint3 b, CutPoint3 flankTo, MainAngles angles);

// The lower girdle of the first quadrant: upper points 0..lastFront dropped
// onto the front main, lastFront + 1..11 onto the corner main, 12..16 onto
// the flank main, as the lower points below them.
void DropGirdleOntoMains(GirdleOutline& outline, const CushionMains& mains, int lastFront);

// Outline about reference and the crown of the first series.
int BuildOutlineAndCrown(const CuttingInstance& instance, CutPoint2 reference, GirdleOutline& outline,
                         CushionCrown& crown);

// The inclination of the plane through three points, or keep when they
// give no plane or the lowest lies at no depth below z0 (its chord's plane).
double InclinationOr(double keep, CutPoint3 lowest, CutPoint3 a, CutPoint3 b, double z0);
