#include "viewer/gem/ClarityEstimator.h"

namespace {

ClarityEstimatorMaker gMaker = nullptr;

}  // namespace

void SetClarityEstimatorMaker(ClarityEstimatorMaker maker)
{
    gMaker = maker;
}

IClarityEstimator* MakeClarityEstimator()
{
    return gMaker ? gMaker() : nullptr;
}
