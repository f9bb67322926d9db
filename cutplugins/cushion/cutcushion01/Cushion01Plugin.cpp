// cutcushion01: a cushion with an octagonal table and a brilliant-style
// pavilion with lower girdle facets (149 facets over 173 vertices).

#include "cutplugins/cushion/common/CushionCut.h"
#include "cutplugins/cushion/cutcushion01/Cushion01Geometry.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

constexpr CushionCut kCushion01{
    kCushion01Slots, 0.8, {&cushion01::TestHalfFacetFold, &cushion01::ScalePavilionHeights}, &cushion01::CheckModel};

const CuttingPluginDescription kCutting = DescribeCushionCutting<kCushion01, &cushion01::BuildVertices>(
    {0x6C19CC18, 0x8F14, 0x4463, {0x91, 0xE2, 0x11, 0x5F, 0x59, 0x50, 0x83, 0x8B}}, "cutcushion01",
    cushion01::kFacets.entries.data(), cushion01::kVertices, kCushion01DefaultBlock, kCushion01ParameterIds,
    kCushion01Names);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
