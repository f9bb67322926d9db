// cutcushion11: twelve pavilion mains through the girdle, the front and flank
// ones split on the axes, over four tilted culet facets (125 facets over 161
// vertices).

#include "cutplugins/cushion/cutcushion11/Cushion11Geometry.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

using Cutting = ModuleCutting<&cushion11::BuildVertices, &cushion11::IsCorrect, &cushion11::GetParameterById,
                              &cushion11::SetParameterById>;

const CuttingPluginDescription kCutting = DescribeCutting<Cutting>(
    cushion11::kSlots * 8, {0xD8C1536E, 0x1DA6, 0x4797, {0xB0, 0xB6, 0xB6, 0x7C, 0x0D, 0x57, 0x12, 0x56}},
    cushion11::kFacetTable, cushion11::kVertices, "cutcushion11", cushion11::kDefaultBlock, cushion11::kParameterIds,
    cushion11::kNames, 2);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
