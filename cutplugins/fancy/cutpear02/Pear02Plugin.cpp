// cutpear02: the moon-facet pear; its model check and solvers work on the
// pear outline its vertices are built on.

#include "cutplugins/fancy/MoonPlugin.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

using namespace fancy;

constexpr MoonCutting kCut{&pearGirdleOutline, 54, &pearOutlineBuildable, false, true, nullptr, nullptr, 8, false,
                           true};

const CuttingPluginDescription kCutting = moonDescription<kCut>(
    {0xB86B970A, 0x4790, 0x47C8, {0x94, 0xEC, 0x73, 0x97, 0xD9, 0x5A, 0x4E, 0x10}}, "cutpear02",
    kPearMoonParameterIds, kPearMoonNames, 1);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
