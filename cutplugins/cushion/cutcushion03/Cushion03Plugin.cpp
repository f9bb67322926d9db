// cutcushion03: cutcushion01's crown and parameters over eight pavilion
// girdle facets on the chords between the half points (133 facets over 173
// vertices).

#include "cutplugins/cushion/common/CushionCut.h"
#include "cutplugins/cushion/cutcushion03/Cushion03Geometry.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

constexpr CushionCut kCushion03{
    kCushion01Slots, 0.9, {&cushion03::TestHalfFacetFold, &cushion03::ScalePavilionHeights}, &cushion03::CheckModel};

const CuttingPluginDescription kCutting = DescribeCushionCutting<kCushion03, &cushion03::BuildVertices>(
    {0x950FB640, 0xEE0F, 0x4836, {0x9A, 0xAF, 0x2B, 0x6F, 0xDC, 0x31, 0x89, 0xAA}}, "cutcushion03",
    cushion03::kFacets.entries.data(), cushion03::kVertices, kCushion01DefaultBlock, kCushion01ParameterIds,
    kCushion01Names);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
