// cutcushion12: twelve split pavilion mains through the girdle over four
// five-cornered lower facets at the pavilion angle (121 facets over 161
// vertices).

#include "cutplugins/cushion/cutcushion12/Cushion12Geometry.h"
#include "cutplugins/skeleton/CuttingExports.h"

#include <iterator>

namespace {

const CuttingPluginDescription kCutting{
    cushion12::kSlots * 8,
    {0x33282C7C, 0x3589, 0x4A86, {0x9D, 0x2D, 0xBD, 0xC4, 0x21, 0xC7, 0xFB, 0x08}},
    cushion12::kFacetTable,
    cushion12::kVertices,
    "cutcushion12",
    cushion12::kDefaultBlock,
    cushion12::kParameterIds,
    static_cast<int32_t>(std::size(cushion12::kParameterIds)),
    cushion12::kNames,
    splitmains::kSharedNames,
    &cushion12::BuildVertices,
    &cushion12::IsCorrect,
    &cushion12::GetParameterById,
    &cushion12::SetParameterById,
};

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
