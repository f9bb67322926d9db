// cutmarquise01: the moon-facet marquise on a lens outline, 2 slot 2 - 1
// widths long.

#include "cutplugins/fancy/MoonPlugin.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

using namespace fancy;

constexpr MoonCutting kCut{&marquiseGirdleOutline, 49, &lensOutlineBuildable, true, false};

const CuttingPluginDescription kCutting = moonDescription<kCut>(
    {0xEF87513E, 0x480B, 0x41AF, {0xB1, 0x5A, 0x36, 0x2D, 0xA2, 0x95, 0x02, 0x72}}, "cutmarquise01",
    kMoonParameterIds, kMoonNames, 2);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
