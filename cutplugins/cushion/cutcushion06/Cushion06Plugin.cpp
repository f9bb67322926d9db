// cutcushion06: cutcushion01's crown over eight steep pavilion girdle facets
// that the lower girdle edge lies on, with cutcushion05's parameters (125
// facets over 165 vertices).

#include "cutplugins/cushion/common/CushionCut.h"
#include "cutplugins/cushion/cutcushion06/Cushion06Geometry.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

constexpr CushionCut kCushion06{
    cushion06::kSlots, 0.8, {nullptr, &cushion06::ScalePavilionHeights}, &cushion06::CheckModel, 1.2,
    &cushion06::kLayout};

const CuttingPluginDescription kCutting = DescribeCushionCutting<kCushion06, &cushion06::BuildVertices>(
    {0x1C0059B2, 0xA630, 0x42AF, {0xA2, 0x04, 0x94, 0xA3, 0x07, 0x9C, 0xB9, 0x63}}, "cutcushion06",
    cushion06::kFacetTable, cushion06::kVertices, cushion06::kDefaultBlock, cushion06::kParameterIds,
    cushion06::kNames);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
