#pragma once
// The description of a plain fancy plug-in over the shared plain code.
// Included by the one plug-in source of each plain library.

#include "cutplugins/fancy/plain/Plain.h"
#include "cutplugins/skeleton/CuttingPlugin.h"

namespace fancy {

template <const PlainLayout& Layout>
using PlainExports =
    BoundCutting<PlainLayout, Layout, &buildPlainVertices, &isPlainCorrect,
                 &getPlainParameter, &setPlainParameter>;

#define PLAIN_METRIC_NAMES                                                                                \
    {4136, "Sec. diameter", false}, {4137, "Total Height mm", false}, { 4138, "TotalHeightFix %", false }

template <const PlainLayout& Layout, size_t IdCount, size_t NameCount>
constexpr CuttingPluginDescription plainDescription(GUID classId, const char* name, const double* defaults,
                                                    const int32_t (&ids)[IdCount],
                                                    const CuttingParameterName (&names)[NameCount], int32_t symmetry)
{
    return DescribeCutting<PlainExports<Layout>>(Layout.slots * 8, classId, kPlainFacets.entries.data(),
                                                 kPlainVertices, name, defaults, ids, names, symmetry);
}

// Below π/2, the pavilion angle's bound in every plain cut.
constexpr double kPlainSteepest = 1.5707963267948966;

}  // namespace fancy
