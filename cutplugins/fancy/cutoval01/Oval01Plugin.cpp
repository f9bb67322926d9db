// cutoval01: the moon oval with its mains on the axes.

#include "cutplugins/fancy/MoonPlugin.h"
#include "cutplugins/fancy/cutoval01/AxialMains.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

using namespace fancy;

// Turns no block away, whatever its slots hold.
int alwaysBuildable(const CuttingInstance&) { return 1; }

// buildAxialMains numbers its points for kAxialMainsFacets, so the builder here and the table
// passed below have to stay together.
constexpr MoonCutting kCut{&ovalGirdleOutline, 49,    &alwaysBuildable, false, false,
                           &buildAxialMains,   &checkAxialMainsPavilion};

const CuttingPluginDescription kCutting = moonDescription<kCut>(
    {0xF1E2BCCA, 0x181F, 0x450C, {0xB8, 0xA2, 0x4E, 0x88, 0xA9, 0xD4, 0xD9, 0x62}}, "cutoval01", kMoonParameterIds,
    kMoonNames, 2, kAxialMainsFacets.entries.data());

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
