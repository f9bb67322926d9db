// cutoval02: the moon-facet oval on a superellipse outline.

#include "cutplugins/fancy/MoonPlugin.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

using namespace fancy;

// Puts no condition on the block, whatever its slots hold.
int alwaysBuildable(const CuttingInstance&) { return 1; }

// The members left out keep their defaults, so no builder or pavilion check is named here.
constexpr MoonCutting kCut{&ovalGirdleOutline, 49, &alwaysBuildable, false, false};

const CuttingPluginDescription kCutting = moonDescription<kCut>(
    {0x41644482, 0xC736, 0x4E9B, {0x94, 0x89, 0x36, 0xE2, 0x7E, 0x1D, 0x06, 0x63}}, "cutoval02", kMoonParameterIds,
    kMoonNames, 2);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
