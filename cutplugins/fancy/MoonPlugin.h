#pragma once
// The description of a moon-facet cut plug-in: the shared block, table,
// names and ids, answered through the cut's own outline and id variants.
// Included by the one plug-in source of each moon cut.

#include "cutplugins/fancy/MoonCut.h"
#include "cutplugins/skeleton/CuttingPlugin.h"

namespace fancy {

// The display names and DC_ParameterList answers of the moon cuts; the
// pear adds "Lh", "vL" and "vs".
extern const CuttingParameterName kMoonNames[11];
extern const CuttingParameterName kPearMoonNames[14];
extern const int32_t kMoonParameterIds[20];
extern const int32_t kPearMoonParameterIds[23];

template <const MoonCutting& Cut>
struct MoonExports {
    static int build(double* vertices, const CuttingInstance& instance)
    {
        return buildMoonVertices(Cut, vertices, instance);
    }
    static int isCorrect(const CuttingInstance& instance) { return isMoonCorrect(Cut, instance); }
    static int get(int32_t id, const CuttingInstance& instance, double* out)
    {
        return getMoonParameter(Cut, id, instance, out);
    }
    static int set(int32_t id, double value, const CuttingInstance& instance)
    {
        return setMoonParameter(Cut, id, value, instance);
    }
};

template <const MoonCutting& Cut, size_t IdCount, size_t NameCount>
constexpr CuttingPluginDescription moonDescription(GUID classId, const char* name, const int32_t (&ids)[IdCount],
                                                   const CuttingParameterName (&names)[NameCount], int32_t symmetry)
{
    return {kMoonBlockBytes,
            classId,
            kMoonFacets.entries.data(),
            kMoonVertices,
            name,
            kMoonDefaultBlock,
            ids,
            static_cast<int32_t>(IdCount),
            names,
            static_cast<int32_t>(NameCount),
            &MoonExports<Cut>::build,
            &MoonExports<Cut>::isCorrect,
            &MoonExports<Cut>::get,
            &MoonExports<Cut>::set,
            true,
            symmetry};
}

}  // namespace fancy
