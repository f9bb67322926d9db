#pragma once
// The pavilion mains of the second cushion series: three main facets per
// quadrant that hold chords in the girdle's lower plane and cut through the
// rounded girdle, so that the lower girdle edge lies on them.

#include "cutplugins/cushion/common/CushionCrown.h"
#include "cutplugins/cushion/common/CushionFacets.h"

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

// The split-main ring of twelve points (144 front axis point, 145 and 146
// the quadrant's two junctions, 147 flank axis point) mirrored round the
// stone, with the lower axis points 156 (+y) and 157 (+x) into 158 and 159.
template <class Pavilion>
void MirrorTwelvePointRing(Pavilion& p)
{
    p.at(148) = MirrorInY(p.at(146));
    p.at(149) = MirrorInY(p.at(145));
    p.at(150) = MirrorInY(p.at(144));
    p.at(151) = MirrorInX(p.at(149));
    p.at(152) = MirrorInX(p.at(148));
    p.at(153) = MirrorInX(p.at(147));
    p.at(154) = MirrorInX(p.at(146));
    p.at(155) = MirrorInX(p.at(145));
    p.at(158) = MirrorInY(p.at(156));
    p.at(159) = MirrorInX(p.at(157));
}

// The twelve mains of the split-main cuts: main j from ring point 144 + j
// to 144 + j + 1 over the lower girdle from its chord ends.
template <size_t N>
constexpr void WriteSplitMainLoops(FacetTableWriter<N>& table)
{
    constexpr int ends[13] = {0, 4, 12, 16, 20, 28, 32, 36, 44, 48, 52, 60, 64};
    for (int j = 0; j < 12; ++j) {
        int loop[12] = {144 + (j + 1) % 12, 144 + j};
        int n = 2;
        for (int i = ends[j]; i <= ends[j + 1]; ++i) {
            loop[n++] = LowerGirdleVertex(i);
        }
        // Short mains span four segments, corner mains eight.
        if (n == 7) {
            table.loop({loop[0], loop[1], loop[2], loop[3], loop[4], loop[5], loop[6]});
        } else {
            table.loop({loop[0], loop[1], loop[2], loop[3], loop[4], loop[5], loop[6], loop[7], loop[8], loop[9],
                        loop[10]});
        }
    }
}

// The first quadrant's pavilion rebuilt from the block, for a solver that
// stretches it vertically by factor about the girdle's lower plane.
template <class Pavilion>
struct StretchedPavilion {
    GirdleOutline outline;  // flat: the lower ring at z0
    Pavilion pavilion;
    double z0 = 0, factor = 1;

    // The rebuilt point v moved to factor times its depth below z0.
    CutPoint3 at(int v) const
    {
        CutPoint3 q = pavilion.at(v);
        q.z = z0 + factor * (q.z - z0);
        return q;
    }
};

template <class Pavilion>
void RebuildForStretch(const CuttingInstance& instance, double factor, CutPoint2 reference,
                       int (*buildPavilion)(const CuttingInstance&, const GirdleOutline&, Pavilion&),
                       StretchedPavilion<Pavilion>& out)
{
    out.z0 = -Slot(instance, kGirdleThicknessBezel) / 2;
    out.factor = factor;
    BuildGirdleOutline(instance, out.outline, reference);
    buildPavilion(instance, out.outline, out.pavilion);
}
