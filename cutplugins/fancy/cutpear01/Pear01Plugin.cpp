// cutpear01: the moon pear with eight moon facets a side; its depth solver
// anchors the rotate plane at the point.

#include "cutplugins/fancy/MoonPlugin.h"
#include "cutplugins/fancy/cutpear01/EightMoons.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

using namespace fancy;

constexpr MoonCutting kCut{&pearGirdleOutline,  54,    &pearOutlineBuildable, false, true,
                           &buildEightMoons,    &checkEightMoonsPavilion,     8,     false,
                           false,               &scalePavilionDepthAtPoint};

// The moon block with a moon facet angle of 60°.
const double kDefaultBlock[kMoonSlots] = {
    kBlockVersionOne, 6.0, 1.5, 0.6108652381979, 0.6, 0.05, 0, 0.34, 0, 0.44, 0.8, 1.0471975511964,
    0.29670597283898, 0,   0,   0,               0};

const CuttingPluginDescription kCutting = moonDescription<kCut>(
    {0x465FADDC, 0x6A40, 0x485C, {0x98, 0x4F, 0x85, 0x7C, 0x9C, 0x58, 0xC8, 0xE0}}, "cutpear01",
    kPearMoonParameterIds, kPearMoonNames, 1, kEightMoonsFacets.entries.data(), kDefaultBlock);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
