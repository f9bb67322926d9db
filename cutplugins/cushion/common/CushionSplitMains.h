#pragma once
// The block of the split-main cuts cutcushion11 and cutcushion12: the
// series head, then the culet facets' angle, the pavilion depth and the
// split mains' words.

#include "cutplugins/cushion/common/CushionCutBuild.h"
#include "cutplugins/cushion/common/CushionMains.h"
#include "cutplugins/cushion/common/CushionSeriesParameters.h"
#include "cutplugins/skeleton/CuttingPlugin.h"

namespace splitmains {

enum SlotSplit : int {
    kPavilionAngle = kCushionHeadSlots,
    kPavilionDepth,
    kLowerFacetsDepth,
    kPavFrontAngle,
    kPavCornerAngle,
    kPavFlankAngle,
    kPavFrontFacetH0,
    kPavFlankFacetH0,
    kPavCutDepth,
    kDelPavAngle,
    kSlots
};

// The display names of cutcushion11; cutcushion12 names the first
// kSharedNames, without the cut depth and the culet facets' turn.
extern const CuttingParameterName kNames[20];
constexpr int kSharedNames = 18;

// The stored pavilion depth.
double StoredPavilionDepth(const CuttingInstance& instance);

// Range checks of IsCorrect: cutcushion01's with girdleRatio in [0.8, 1.3]
// on this layout, and 0 < pavCutDepth < lowerFacetsDepth.
bool SplitMainRanges(const CuttingInstance& instance);

// The mains of the first quadrant: front on L0-L4, corner on L4-L12, flank
// on L12-L16.
CushionMains SplitMains(const CuttingInstance& instance, const GirdleOutline& outline);

// The culet, the pavilion depth under the girdle's lower plane.
inline CutPoint3 Culet(const CuttingInstance& instance)
{
    return {0, 0, -Slot(instance, kGirdleThicknessBezel) / 2 - Slot(instance, kPavilionDepth)};
}

// The first quadrant's pavilion round lower, a plane through the culet:
// the mains, the culet 160, the front junction 145 on lower, the flank
// junction 146 on flankCut, the lower axis points 156 and 157 on lower at
// the lower facets' depth and the axis points 144 and 147 at their
// heights. 1 when every point is finite.
template <class Pavilion>
int BuildPavilionRound(const CuttingInstance& instance, const GirdleOutline& o, const CutPlane3& lower,
                       const CutPlane3& flankCut, Pavilion& p)
{
    const double g = Slot(instance, kGirdleThicknessBezel);
    const double D = Slot(instance, kPavilionDepth);
    const CutPlane3 x0 = MakePlane3({1, 0, 0}, 0);
    const CutPlane3 y0 = MakePlane3({0, 1, 0}, 0);
    p.mains = SplitMains(instance, o);
    const CushionMains& m = p.mains;
    p.at(160) = Culet(instance);
    IntersectPlanes3(lower, m.front, m.corner, p.at(145));
    IntersectPlanes3(flankCut, m.flank, m.corner, p.at(146));
    const CutPlane3 tips = DepthPlane(g, Slot(instance, kLowerFacetsDepth) * D);
    IntersectPlanes3(tips, x0, lower, p.at(156));
    IntersectPlanes3(tips, y0, lower, p.at(157));
    IntersectPlanes3(DepthPlane(g, Slot(instance, kPavFrontFacetH0)), m.front, x0, p.at(144));
    IntersectPlanes3(DepthPlane(g, Slot(instance, kPavFlankFacetH0)), m.flank, y0, p.at(147));
    return PavilionFinite(p, {144, 145, 146, 147, 156, 157, 160}) ? 1 : 0;
}

// The front, corner and flank main angles read back from the stretched
// pavilion (front axis point 144, junctions 145 and 146 over the chords
// L0-L4, L4-L12 and L12-L16); an angle stays where its points give none.
template <class Pavilion>
void ReadMainAngles(const StretchedPavilion<Pavilion>& s, double* block)
{
    const GirdleOutline& o = s.outline;
    block[kPavFrontAngle] = InclinationOr(block[kPavFrontAngle], s.at(144), o.lower(0), o.lower(4), s.z0);
    block[kPavCornerAngle] = InclinationOr(block[kPavCornerAngle], s.at(145), o.lower(4), o.lower(12), s.z0);
    block[kPavFlankAngle] = InclinationOr(block[kPavFlankAngle], s.at(146), o.lower(12), o.lower(16), s.z0);
}

}  // namespace splitmains
