#include "optimise/DiamondProblems.h"

#include <new>

DiamondProblem::DiamondProblem(DIAMOND_PRICE* model_, const DIAMOND_VARIATION* variation_, int variationFlag_,
                               double crystalMass_, int diamondClass_)
    : model(model_),
      variation(variation_),
      variationFlag(variationFlag_),
      crystalMass(crystalMass_),
      diamondClass(diamondClass_)
{
}

DiamondProblem* MakeDiamondProblem(DIAMOND_PRICE* model, const DIAMOND_VARIATION* variation, int variationFlag,
                                   double crystalMass, int diamondClass)
{
    return new (std::nothrow) DiamondProblem(model, variation, variationFlag, crystalMass, diamondClass);
}

void AddZone(Zones& zones, const void* object, const BASIS& placement, int a, int b)
{
    zones.entries.push_back({object, placement, a, b});
}
