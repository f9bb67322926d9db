#pragma once
// What distinguishes one first-series cushion cut's parameter handling from
// another's: its block length, its girdleRatio lower bound, its pavilion
// solvers and its model check. CushionCutHooks turns one into the
// description hooks of the skeleton.

#include "cutplugins/cushion/common/Cushion01Parameters.h"

struct CushionCut {
    int slots;
    double minGirdleRatio;
    CushionPavilionSolvers solvers;
    int (*checkModel)(const CuttingInstance& instance);
    double maxGirdleRatio = 1.2;
    const CushionLayout* layout = nullptr;  // cutcushion01's slots when null
};

template <const CushionCut& cut>
struct CushionCutHooks {
    static int isCorrect(const CuttingInstance& instance)
    {
        return CheckCushionRanges(instance, cut.minGirdleRatio, cut.maxGirdleRatio, cut.slots) && cut.checkModel(instance) == 1;
    }
    static int get(int32_t id, const CuttingInstance& instance, double* out)
    {
        return GetCushionParameter(id, instance, out, cut.slots, cut.layout);
    }
    static int set(int32_t id, double value, const CuttingInstance& instance)
    {
        return SetCushionParameter(id, value, instance, cut.solvers, cut.slots, cut.layout);
    }
};

// The description of a first-series cushion cut whose vertices Build makes.
template <const CushionCut& cut, int (*Build)(double*, const CuttingInstance&), size_t IdCount, size_t NameCount>
constexpr CuttingPluginDescription DescribeCushionCutting(GUID classId, const char* name,
                                                          const CuttingFacetTable* facets, int32_t vertices,
                                                          const void* defaults, const int32_t (&ids)[IdCount],
                                                          const CuttingParameterName (&names)[NameCount])
{
    using Hooks = CushionCutHooks<cut>;
    return DescribeCutting<ModuleCutting<Build, &Hooks::isCorrect, &Hooks::get, &Hooks::set>>(
        cut.slots * 8, classId, facets, vertices, name, defaults, ids, names, 2);
}
