/*
 * Keeps one maker and one stopper in file-level pointers; setting either replaces the previous
 * one, and the calls below forward to them.
 */
#include "viewer/gem/ClarityEstimator.h"

namespace {

ClarityEstimatorMaker gMaker = nullptr;
ClarityWorkersStopper gStopper = nullptr;

}  // namespace

void SetClarityEstimatorMaker(ClarityEstimatorMaker maker)
{
    gMaker = maker;
}

IClarityEstimator* MakeClarityEstimator(WorkSpace* workspace)
{
    return gMaker ? gMaker(workspace) : nullptr;
}

void SetClarityWorkersStopper(ClarityWorkersStopper stopper)
{
    gStopper = stopper;
}

void StopClarityWorkers()
{
    if (gStopper)
        gStopper();
}
