// cutcushion01: a cushion with an octagonal table and a brilliant-style
// pavilion with lower girdle facets (149 facets over 173 vertices).

#include "cutplugins/cushion/common/Cushion01Parameters.h"
#include "cutplugins/cushion/cutcushion01/Cushion01Geometry.h"
#include "cutplugins/skeleton/CuttingExports.h"

#include <iterator>

namespace {

constexpr CushionPavilionSolvers kSolvers{&TestHalfFacetFold, &ScalePavilionHeights};

int IsCushion01Correct(const CuttingInstance& instance)
{
    return CheckCushion01Ranges(instance, 0.8, 1.2) && CheckModel(instance) == 1;
}

int GetParameterById(int32_t id, const CuttingInstance& instance, double* out)
{
    return GetCushion01Parameter(id, instance, out);
}

int SetParameterById(int32_t id, double value, const CuttingInstance& instance)
{
    return SetCushion01Parameter(id, value, instance, kSolvers);
}

const CuttingPluginDescription kCutting{
    kCushion01BlockBytes,
    {0x6C19CC18, 0x8F14, 0x4463, {0x91, 0xE2, 0x11, 0x5F, 0x59, 0x50, 0x83, 0x8B}},
    kCushion01Facets.entries.data(),
    kCushion01Vertices,
    "cutcushion01",
    kCushion01DefaultBlock,
    kCushion01ParameterIds,
    static_cast<int32_t>(std::size(kCushion01ParameterIds)),
    kCushion01Names,
    static_cast<int32_t>(std::size(kCushion01Names)),
    &BuildVertices,
    &IsCushion01Correct,
    &GetParameterById,
    &SetParameterById,
};

}  // namespace

const CuttingPluginDescription& ThisCutting() { return kCutting; }
