// cutcushion10: eight pavilion mains through the girdle, each ending in a low
// point, over a culet set by the pavilion angle (129 facets over 169
// vertices).

#include "cutplugins/cushion/common/Cushion10Cut.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

using Cutting = ModuleCutting<&cushion10::BuildVertices, &cushion10::IsCorrect, &cushion10::GetParameterById,
                              &cushion10::SetParameterById>;

const CuttingPluginDescription kCutting = DescribeCutting<Cutting>(
    cushion10::kSlots * 8, {0x7647CD32, 0x8758, 0x44AE, {0x89, 0xD8, 0xC8, 0xA4, 0x1D, 0x3E, 0x7F, 0x7E}},
    cushion10::kFacets.entries.data(), cushion10::kVertices, "cutcushion10", cushion10::kDefaultBlock,
    cushion10::kParameterIds, cushion10::kNames, 2);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
