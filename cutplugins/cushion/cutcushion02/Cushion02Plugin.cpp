// cutcushion02: a cushion whose eight pavilion girdle facets reach the
// girdle on whole chords, without lower girdle facets (125 facets over 165
// vertices).

#include "cutplugins/cushion/common/CushionCut.h"
#include "cutplugins/cushion/cutcushion02/Cushion02Geometry.h"
#include "cutplugins/skeleton/CuttingExports.h"

#include <iterator>

namespace {

constexpr CushionCut kCushion02{
    cushion02::kSlots, 0.9, {&cushion02::TestHalfFacetFold, &cushion02::ScalePavilionHeights}, &cushion02::CheckModel};
using Hooks = CushionCutHooks<kCushion02>;

const CuttingPluginDescription kCutting{
    cushion02::kSlots * 8,
    {0xE699BD22, 0x2555, 0x46E7, {0x93, 0xC5, 0x4D, 0xA5, 0xD9, 0xDA, 0xE5, 0x24}},
    cushion02::kFacets.entries.data(),
    cushion02::kVertices,
    "cutcushion02",
    cushion02::kDefaultBlock,
    cushion02::kParameterIds,
    static_cast<int32_t>(std::size(cushion02::kParameterIds)),
    kCushion01Names,  // without the last, "Pav. corn. facet ht": the block has no such word
    static_cast<int32_t>(std::size(kCushion01Names)) - 1,
    &cushion02::BuildVertices,
    &Hooks::isCorrect,
    &Hooks::get,
    &Hooks::set,
};

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
