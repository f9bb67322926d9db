/*
 * Values a profile vertex by handing its coordinates 3 and 4 to profilePointValue.
 */
#include "optimise/single/RatioObjective.h"

#include "optimise/single/ProfileSearch.h"

double RATIO_OBJECTIVE::value(const double* vertex)
{
    return profilePointValue(callback_, context_, vertex[3], vertex[4]);
}
