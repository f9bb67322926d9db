/*
 * Supplies the parameter names, the range check and the main planes for cuts whose block follows
 * SlotSplit. The functions read the instance's slots directly and keep no state of their own;
 * SplitMains also needs a finished girdle outline, whose lower ring gives the chords.
 */
#include "cutplugins/cushion/common/CushionSplitMains.h"

namespace splitmains {

// Keep 4113 and 4119 at indices 18 and 19: a cut that passes only the first kSharedNames entries
// drops exactly these two.
const CuttingParameterName kNames[20] = {
    {19, "Total Height %", true},         {4106, "Girdle facet par. 1", false},
    {4107, "RoundFirstDir", false},       {4108, "RoundSecondDir", false},
    {4109, "Corner roundness ", false},   {4110, "Lower facets depth", false},
    {4111, "Square table", false},        {4112, "Pav. front facet h0", false},
    {4114, "Pav. flank facet h0", false}, {4116, "Pav. front angle", false},
    {4117, "Pav. flank angle", false},    {4118, "Pav. corner angle", false},
    {4136, "Sec. diameter", false},       {4137, "Total Height mm", false},
    {4138, "TotalHeightFix %", false},    {4146, "Star facets", true},
    {4147, "Girdle facet par. 2", true},  {4148, "TotalHeightFix mm", true},
    {4113, "Pav. cut depth", false},      {4119, "Del. pav. angle", false},
};

double StoredPavilionDepth(const CuttingInstance& instance) { return Slot(instance, kPavilionDepth); }

bool SplitMainRanges(const CuttingInstance& instance)
{
    const double cut = Slot(instance, kPavCutDepth);
    // The bounds on the cut depth are strict: with a lower facets' depth of 0.88, a cut of 0.87
    // passes and 0.88 fails, as does a NaN.
    return CheckCushionRanges(instance, 0.8, 1.3, kSlots, kPavilionDepth, kLowerFacetsDepth) &&
           Slot(instance, kGirdleRatio) > 1e-6 && cut > 0 && cut < Slot(instance, kLowerFacetsDepth);
}

CushionMains SplitMains(const CuttingInstance& instance, const GirdleOutline& o)
{
    return BuildMains(o.lower(0), o.lower(4), o.lower(12), o.lower(16),
                      {Slot(instance, kPavFrontAngle), Slot(instance, kPavCornerAngle), Slot(instance, kPavFlankAngle)});
}

}  // namespace splitmains
