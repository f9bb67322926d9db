#pragma once
// cutpear01: the moon pear whose pavilion carries eight moon facets on each
// side from the round apex to the point, over a ring of sixteen triangles
// and four mains (133 facets over 163 vertices).

#include "cutplugins/fancy/MoonCut.h"

namespace fancy {

extern const FacetTableWriter<kMoonTableEntries> kEightMoonsFacets;

// A MoonCutting's buildMains, checkPavilion and scaleDepth for the eight
// moons: break points on the rotate plane through the point, main ring
// points on the axis from the end chords.
void buildEightMoons(const MoonCutting& cut, const CuttingInstance& instance, MoonModel& model);
int checkEightMoonsPavilion(const CuttingInstance& instance, const MoonModel& model);
// The pavilion depth times k, μ and ρ turned so that the break point P144
// keeps its place in plan (the rotate plane anchored at the point); 1.
int scalePavilionDepthAtPoint(const MoonCutting& cut, const CuttingInstance& instance, double k);

}  // namespace fancy
