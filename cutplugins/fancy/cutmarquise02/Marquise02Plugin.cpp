// cutmarquise02: the moon marquise with four pavilion mains; id 19 serves
// the total height as 4109 does.

#include "cutplugins/fancy/FourMains.h"
#include "cutplugins/fancy/MoonPlugin.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

using namespace fancy;

int checkPavilion(const CuttingInstance& instance, const MoonModel& model)
{
    return checkFourMainsPavilion({false, 1}, instance, model);
}

// The 4 is mainPoints, which puts the culet at vertex 158 and makes 159 vertices in all.
constexpr MoonCutting kCut{&marquiseGirdleOutline, 49, &lensOutlineBuildable, true, false, &buildFourMains,
                           &checkPavilion,         4,  true};

const CuttingParameterName kNames[] = {{19, "Total Height %", false}, MOON_NAMES_BEFORE_PEAR, MOON_NAMES_AFTER_PEAR};

// 19 stands in for 4109 in this list, but 4109 is still answered because moonId passes it through
// unchanged.
const int32_t kParameterIds[] = {1,  4138, 19, 10,   4136, 4137, 4110, 38,   43,   7,
                                 48, 4,    37, 4111, 4108, 4116, 4117, 4107, 4106, 56};

// The facet table is named explicitly because the default one describes eight mains and would
// refer to vertices this cut does not write.
const CuttingPluginDescription kCutting = moonDescription<kCut>(
    {0xEA7BE78E, 0x20B2, 0x47F6, {0x89, 0xC1, 0xA7, 0xCF, 0x24, 0x39, 0x99, 0xE6}}, "cutmarquise02", kParameterIds,
    kNames, 2, kFourMainsFacets.entries.data());

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
