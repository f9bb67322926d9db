// cutcushion04: cutcushion01's crown over sixteen pavilion girdle facets,
// twenty-four halves and four main facets (141 facets over 169 vertices).

#include "cutplugins/cushion/common/CushionCut.h"
#include "cutplugins/cushion/cutcushion04/Cushion04Geometry.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

// Passed below as a template argument, so it has to stay a constant expression. It names its own
// slot count and layout because this block differs from the one cutcushion03 shares with
// cutcushion01.
constexpr CushionCut kCushion04{cushion04::kSlots,
                                0.9,
                                {&cushion04::TestHalfFacetFold, &cushion04::ScalePavilionHeights},
                                &cushion04::CheckModel,
                                1.2,
                                &cushion04::kLayout};

// Table, vertex count and builder belong together: the table's highest index is 168, the last of
// 169 vertices.
const CuttingPluginDescription kCutting = DescribeCushionCutting<kCushion04, &cushion04::BuildVertices>(
    {0xB5A1491B, 0x5C36, 0x4F62, {0x95, 0x3D, 0xA4, 0xE3, 0xFE, 0x4C, 0x9E, 0x2B}}, "cutcushion04",
    cushion04::kFacets.entries.data(), cushion04::kVertices, cushion04::kDefaultBlock, cushion04::kParameterIds,
    cushion04::kNames);

}  // namespace

// Returns a reference to a static object, so callers own nothing.
const CuttingPluginDescription& ThisCutting() { return kCutting; }
