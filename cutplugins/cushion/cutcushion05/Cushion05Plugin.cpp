// cutcushion05: cutcushion01's crown over a brilliant-style pavilion without
// intermediate corners (141 facets over 165 vertices).

#include "cutplugins/cushion/common/CushionCut.h"
#include "cutplugins/cushion/cutcushion05/Cushion05Geometry.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

// The null entry means this cut supplies no half facet fold test, only the pavilion scaling. The
// layout is named explicitly because the block has its own slots.
constexpr CushionCut kCushion05{
    cushion05::kSlots, 0.8, {nullptr, &cushion05::ScalePavilionHeights}, &cushion05::CheckModel, 1.3,
    &cushion05::kLayout};

// The table indexes vertices up to 164, so it has to match both kVertices and the numbering
// BuildVertices uses.
const CuttingPluginDescription kCutting = DescribeCushionCutting<kCushion05, &cushion05::BuildVertices>(
    {0x7FF06F7B, 0x8C8B, 0x40E3, {0x89, 0x27, 0x4E, 0x7B, 0x23, 0x29, 0x8F, 0x33}}, "cutcushion05",
    cushion05::kFacetTable, cushion05::kVertices, cushion05::kDefaultBlock, cushion05::kParameterIds,
    cushion05::kNames);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
