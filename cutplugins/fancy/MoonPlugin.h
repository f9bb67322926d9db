#pragma once
// The description of a moon-facet cut plug-in: the shared block, table,
// names and ids, answered through the cut's own outline and id variants.
// Included by the one plug-in source of each moon cut.

#include "cutplugins/fancy/MoonCut.h"
#include "cutplugins/skeleton/CuttingPlugin.h"

namespace fancy {

#define MOON_NAMES_BEFORE_PEAR                                                                                    \
    {4106, "Square table", false}, {4107, "Star facets", false}, {4108, "Lower facets depth", false},           \
        {4109, "Total Height %", false}, {4110, "TotalHeightFix mm", false}, {4111, "Square deviation", false}
#define MOON_NAMES_AFTER_PEAR                                                                                     \
    {4116, "Moon facet angle", false}, {4117, "Moon rotate angle", false}, {4136, "Total Height mm", false},    \
        {4137, "TotalHeightFix %", false}, {4138, "Sec. diameter", false}

// The display names and DC_ParameterList answers of the moon cuts; the
// pear adds "Lh", "vL" and "vs".
extern const CuttingParameterName kMoonNames[11];
extern const CuttingParameterName kPearMoonNames[14];
extern const int32_t kMoonParameterIds[20];
extern const int32_t kPearMoonParameterIds[23];

template <const MoonCutting& Cut>
using MoonExports =
    BoundCutting<MoonCutting, Cut, &buildMoonVertices, &isMoonCorrect,
                 &getMoonParameter, &setMoonParameter>;

template <const MoonCutting& Cut, size_t IdCount, size_t NameCount>
constexpr CuttingPluginDescription moonDescription(GUID classId, const char* name, const int32_t (&ids)[IdCount],
                                                   const CuttingParameterName (&names)[NameCount], int32_t symmetry,
                                                   const CuttingFacetTable* facets = kMoonFacets.entries.data(),
                                                   const double* defaults = kMoonDefaultBlock)
{
    return DescribeCutting<MoonExports<Cut>>(kMoonBlockBytes, classId, facets, 155 + Cut.mainPoints, name, defaults,
                                             ids, names, symmetry);
}

}  // namespace fancy
