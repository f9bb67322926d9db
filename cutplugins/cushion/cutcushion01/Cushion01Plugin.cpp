// cutcushion01: a cushion with an octagonal table and a brilliant-style
// pavilion with lower girdle facets (149 facets over 173 vertices).

#include "cutplugins/cushion/common/CushionCut.h"
#include "cutplugins/cushion/cutcushion01/Cushion01Geometry.h"
#include "cutplugins/skeleton/CuttingExports.h"

#include <iterator>

namespace {

constexpr CushionCut kCushion01{
    kCushion01Slots, 0.8, {&cushion01::TestHalfFacetFold, &cushion01::ScalePavilionHeights}, &cushion01::CheckModel};
using Hooks = CushionCutHooks<kCushion01>;

const CuttingPluginDescription kCutting{
    kCushion01BlockBytes,
    {0x6C19CC18, 0x8F14, 0x4463, {0x91, 0xE2, 0x11, 0x5F, 0x59, 0x50, 0x83, 0x8B}},
    cushion01::kFacets.entries.data(),
    cushion01::kVertices,
    "cutcushion01",
    kCushion01DefaultBlock,
    kCushion01ParameterIds,
    static_cast<int32_t>(std::size(kCushion01ParameterIds)),
    kCushion01Names,
    static_cast<int32_t>(std::size(kCushion01Names)),
    &cushion01::BuildVertices,
    &Hooks::isCorrect,
    &Hooks::get,
    &Hooks::set,
};

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
