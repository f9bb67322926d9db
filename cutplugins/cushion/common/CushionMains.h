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

// The vertices of a cut of the series: outline about reference and crown,
// the cut's pavilion of the first quadrant (with its mains), the lower
// girdle dropped onto the mains, all mirrored into the other quadrants and
// scaled by diameter. 0 when the outline or the pavilion fails.
template <class Pavilion>
int BuildSeriesVertices(double* vertices, const CuttingInstance& instance, CutPoint2 reference,
                        int (*buildPavilion)(const CuttingInstance&, const GirdleOutline&, Pavilion&),
                        void (*mirrorPavilion)(Pavilion&), int lastFront)
{
    GirdleOutline outline;
    CushionCrown crown;
    Pavilion p;
    if (!BuildOutlineAndCrown(instance, reference, outline, crown) || !buildPavilion(instance, outline, p)) {
        return 0;
    }
    DropGirdleOntoMains(outline, p.mains, lastFront);
    MirrorGirdleQuadrant(outline);
    mirrorPavilion(p);
    const double diameter = Slot(instance, kDiameter);
    WriteCushionCrownVertices(crown, outline, diameter, vertices);
    for (int v = 144; v < Pavilion::kVertices; ++v) {
        WriteVertex(vertices, v, p.at(v), diameter);
    }
    return 1;
}
