// cutcushion09: the master cut of the second cushion series, whose pavilion
// mains cut through the girdle (133 facets over 173 vertices).

#include "cutplugins/cushion/cutcushion09/Cushion09Geometry.h"
#include "cutplugins/skeleton/CuttingExports.h"

namespace {

using Cutting = ModuleCutting<&cushion09::BuildVertices, &cushion09::IsCorrect, &cushion09::GetParameterById,
                              &cushion09::SetParameterById>;

const CuttingPluginDescription kCutting = DescribeCutting<Cutting>(
    cushion09::kSlots * 8, {0x740B9493, 0xD0AA, 0x4BB7, {0x90, 0xE3, 0xF3, 0xF9, 0xAD, 0x50, 0xD7, 0x2E}},
    cushion09::kFacets.entries.data(), cushion09::kVertices, "cutcushion09", cushion09::kDefaultBlock,
    cushion09::kParameterIds, cushion09::kNames, 2);

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
