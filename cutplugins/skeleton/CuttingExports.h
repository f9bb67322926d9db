/*
 * Each export hands its arguments unchanged to the matching skeleton function, puts the plug-in's
 * description in front, and returns that function's answer. No state is kept here: what lasts
 * between calls lives in the caller's instance, whose parameter block InitDiamond fills and
 * SetParameter changes, while InitVertex, IsCorrect and GetParameter work from it.
 */
#pragma once
// The seven exports of a cut plug-in, answered by the skeleton from the
// plug-in's ThisCutting(). Included by exactly one source file of each
// plug-in.

#include "cutplugins/skeleton/CuttingPlugin.h"

CUTTING_EXPORT int32_t GetCuttingList(int32_t* ids, int32_t capacity)
{
    return SkeletonGetCuttingList(ThisCutting(), ids, capacity);
}

CUTTING_EXPORT int32_t GetCuttingInfo(void* record, int32_t cuttingId, int32_t query)
{
    return SkeletonGetCuttingInfo(ThisCutting(), record, cuttingId, query);
}

CUTTING_EXPORT int32_t InitDiamond(CuttingInstance* instance, int32_t cuttingId)
{
    return SkeletonInitDiamond(ThisCutting(), instance, cuttingId);
}

CUTTING_EXPORT int32_t InitVertex(CuttingInstance* instance, int32_t cuttingId)
{
    return SkeletonInitVertex(ThisCutting(), instance, cuttingId);
}

CUTTING_EXPORT int32_t IsCorrect(CuttingInstance* instance, int32_t cuttingId)
{
    return SkeletonIsCorrect(ThisCutting(), instance, cuttingId);
}

// out and ids run in parallel: out[i] receives the value of ids[i], so both need room for n
// entries.
CUTTING_EXPORT int32_t GetParameter(double* out, const int32_t* ids, int32_t n, CuttingInstance* instance,
                                    int32_t cuttingId)
{
    return SkeletonGetParameter(ThisCutting(), out, ids, n, instance, cuttingId);
}

CUTTING_EXPORT int32_t SetParameter(const double* values, const int32_t* ids, int32_t n,
                                    CuttingInstance* instance, int32_t cuttingId)
{
    return SkeletonSetParameter(ThisCutting(), values, ids, n, instance, cuttingId);
}
