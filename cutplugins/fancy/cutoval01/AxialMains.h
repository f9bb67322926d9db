#pragma once
// cutoval01: the moon oval whose eight pavilion mains lie two on the length
// axis (reaching the tips), two across the width axis and four through the
// outer break points (133 facets over 163 vertices).

#include "cutplugins/fancy/MoonCut.h"

namespace fancy {

extern const FacetTableWriter<kMoonTableEntries> kAxialMainsFacets;

// The break line's horizontal direction at the culet's x: the slope of the
// break polyline P152-P153-P144-P145-P146 there, 0 on the width axis and
// blended towards the next chord; zero beyond P152 or P146. *which tells
// the case (1 centred, 2-5 the chord, 6 beyond).
CutPoint3 axialBreakDirection(const MoonModel& model, double cx, int* which = nullptr);

// A MoonCutting's buildMains and checkPavilion for the axial mains.
void buildAxialMains(const MoonCutting& cut, const CuttingInstance& instance, MoonModel& model);
int checkAxialMainsPavilion(const CuttingInstance& instance, const MoonModel& model);

}  // namespace fancy
