#pragma once
// The four-main moon pavilion: one main facet per quadrant from the culet
// between a main ring point on the width axis (P154, mirror P156) and one
// on the length axis (P155, P157) up to a break point (129 facets over 159
// vertices with the moon crown).

#include "cutplugins/fancy/MoonCut.h"

namespace fancy {

constexpr int kFourMainsVertices = 159;
constexpr int kFourMainsLoops = 129;
constexpr size_t kFourMainsTableEntries = 701 + 1;
extern const FacetTableWriter<kFourMainsTableEntries> kFourMainsFacets;

// Steps after the break points: keel points P155 and P157 on the chords
// Gb7-Gb9 and Gb57-Gb55, the main ring point P154, the moon facets and the
// mirror P156. A MoonCutting's buildMains.
void buildFourMains(const MoonCutting& cut, const CuttingInstance& instance, MoonModel& model);

// How the pavilion chain judges the moon facets and the break triangles.
struct FourMainsTests {
    bool strictInclination;  // an inclination equal to μ fails
    int success;             // the answer when every test passes
};
// The chain from the -x tip to the +x tip, then the break point on the
// width axis not above the girdle bottom: tests.success when both pass,
// else 0.
int checkFourMainsPavilion(const FourMainsTests& tests, const CuttingInstance& instance, const MoonModel& model);

}  // namespace fancy
