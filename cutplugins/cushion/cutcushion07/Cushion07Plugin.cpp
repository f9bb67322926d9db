// cutcushion07: cutcushion01's crown over four pavilion girdle facets on the
// axes, eight mains and sixteen halves (125 facets over 157 vertices).

#include "cutplugins/cushion/common/CushionCut.h"
#include "cutplugins/cushion/cutcushion07/Cushion07Geometry.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

constexpr CushionCut kCushion07{
    cushion07::kSlots, 0.8, {nullptr, &cushion07::ScalePavilionHeights}, &cushion07::CheckModel, 1.3,
    &cushion07::kLayout};

const CuttingPluginDescription kCutting = DescribeCushionCutting<kCushion07, &cushion07::BuildVertices>(
    {0xE7337F56, 0x97C3, 0x4520, {0x87, 0x2D, 0xEF, 0x6E, 0x22, 0x48, 0x08, 0xAD}}, "cutcushion07",
    cushion07::kFacetTable, cushion07::kVertices, cushion07::kDefaultBlock, cushion07::kParameterIds,
    cushion07::kNames);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
