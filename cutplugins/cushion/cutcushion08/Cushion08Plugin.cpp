// cutcushion08: cutcushion07's crown, axis facets and parameters over four
// corner mains with their tips on the axes (121 facets over 153 vertices).

#include "cutplugins/cushion/common/CushionCut.h"
#include "cutplugins/cushion/cutcushion08/Cushion08Geometry.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

constexpr CushionCut kCushion08{
    cushion08::kSlots, 0.8, {nullptr, &cushion08::ScalePavilionHeights}, &cushion08::CheckModel, 1.25,
    &cushion08::kLayout};

const CuttingPluginDescription kCutting = DescribeCushionCutting<kCushion08, &cushion08::BuildVertices>(
    {0xC283D6AF, 0x026E, 0x456B, {0x84, 0xEE, 0x74, 0x95, 0x93, 0x5A, 0xD2, 0x41}}, "cutcushion08",
    cushion08::kFacetTable, cushion08::kVertices, cushion08::kDefaultBlock, cushion08::kParameterIds,
    cushion08::kNames);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
