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
};

template <const CushionCut& cut>
struct CushionCutHooks {
    static int isCorrect(const CuttingInstance& instance)
    {
        return CheckCushionRanges(instance, cut.minGirdleRatio, 1.2, cut.slots) && cut.checkModel(instance) == 1;
    }
    static int get(int32_t id, const CuttingInstance& instance, double* out)
    {
        return GetCushionParameter(id, instance, out, cut.slots);
    }
    static int set(int32_t id, double value, const CuttingInstance& instance)
    {
        return SetCushionParameter(id, value, instance, cut.solvers, cut.slots);
    }
};
