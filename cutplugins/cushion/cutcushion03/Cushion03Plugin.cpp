// cutcushion03: cutcushion01's crown and parameters over eight pavilion
// girdle facets on the chords between the half points (133 facets over 173
// vertices).

#include "cutplugins/cushion/common/CushionCut.h"
#include "cutplugins/cushion/cutcushion03/Cushion03Geometry.h"
#include "cutplugins/skeleton/CuttingExports.h"

#include <iterator>

namespace {

constexpr CushionCut kCushion03{
    kCushion01Slots, 0.9, {&cushion03::TestHalfFacetFold, &cushion03::ScalePavilionHeights}, &cushion03::CheckModel};
using Hooks = CushionCutHooks<kCushion03>;

const CuttingPluginDescription kCutting{
    kCushion01BlockBytes,
    {0x950FB640, 0xEE0F, 0x4836, {0x9A, 0xAF, 0x2B, 0x6F, 0xDC, 0x31, 0x89, 0xAA}},
    cushion03::kFacets.entries.data(),
    cushion03::kVertices,
    "cutcushion03",
    kCushion01DefaultBlock,
    kCushion01ParameterIds,
    static_cast<int32_t>(std::size(kCushion01ParameterIds)),
    kCushion01Names,
    static_cast<int32_t>(std::size(kCushion01Names)),
    &cushion03::BuildVertices,
    &Hooks::isCorrect,
    &Hooks::get,
    &Hooks::set,
};

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
